// Compiles every (source, charmap) pair of a creation list.
#pragma once

void generate_locales(const char* list, const char* ignored, const char* charmap_dir,
                      const char* source_dir, const char* output_dir, bool use_ucs,
                      bool no_position, bool aliases);
