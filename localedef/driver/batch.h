// Compiles every (source, charmap) pair of a creation list.
#pragma once

// Goes through the whole list, `jobs` pairs at a time (1: one after another
// in this process); the output is that of one after another either way.
// False when some locale was not created (the standard error then ends with
// a summary naming them).
bool generate_locales(const char* list, const char* ignored, const char* charmap_dir,
                      const char* source_dir, const char* output_dir, bool use_ucs,
                      bool no_position, bool aliases, unsigned jobs = 1);
