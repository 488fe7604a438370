// Compiles every (source, charmap) pair of a creation list.
#pragma once

// Goes through the whole list, `jobs` pairs at a time (1: one after another
// in this process); the output is that of one after another either way.
// Ends with a summary line: on the standard output when every locale was
// created, else on the standard error, naming the locales not created and
// counting the malformed lines of the list. False in that case.
bool generate_locales(const char* list, const char* ignored, const char* charmap_dir,
                      const char* source_dir, const char* output_dir, bool use_ucs,
                      bool no_position, bool aliases, unsigned jobs = 1);
