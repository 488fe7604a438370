// Compiles one locale from a source and a character map.
#pragma once

#include <string>

class CompileSession;

// What to compile and how: the -i source (empty: the standard input), the
// -f map (empty: ISO-8859-1), where the locale goes (`output_dir`, empty
// or ending in '/', then `name`), and the switches of the command line.
struct LocaleOptions {
    std::string source;
    std::string charmap;
    std::string output_dir;
    std::string name;
    bool force = false;        // -c: output despite warnings
    bool use_ucs = false;      // --ucs
    bool no_position = false;  // --no_position
    bool aliases = false;      // --aliases: links of the matching host locales
};

// Returns false when warnings kept the databases from being written.
bool create_locale(CompileSession& session, const LocaleOptions& options);
