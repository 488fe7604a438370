// Compiles every (source, charmap) pair of a creation list.
#pragma once

#include <string>

class CompileSession;

// The -g run: the creation list (-m), the directories of the maps (-r), the
// sources (-s) and the output (-d), each ending in '/', and the switches
// every pair is compiled with.
struct BatchOptions {
    std::string list;
    std::string charmap_dir;
    std::string source_dir;
    std::string output_dir;
    bool use_ucs = false;
    bool no_position = false;
    bool aliases = false;
    unsigned jobs = 1;
};

// Goes through the whole list, `jobs` pairs at a time (1: one after another
// in this process); the output is that of one after another either way.
// Ends with a summary line: on the standard output when every locale was
// created, else on the standard error, naming the locales not created and
// counting the malformed lines of the list. False in that case.
bool generate_locales(CompileSession& session, const BatchOptions& options);
