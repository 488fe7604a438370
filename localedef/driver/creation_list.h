// The creation list of -g: which source is compiled with which character map.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

struct creation_pair_t {
    std::string source;   // with the source directory
    std::string charmap;  // with the map directory
    std::string name;     // the locale name
};

// Reads the list line by line. A line holds pairs of a source and a
// character map (mostly one); a word that starts with '#' begins a comment
// to the end of the line, and blank lines are skipped. The first word of a
// pair may also be a locale name as the host's SUPPORTED file writes it
// (de_DE.UTF-8, de_DE@euro): when no source of that name is in `source_dir`,
// the name without its code set part is the source (de_DE, de_DE@euro).
// A line with an unpaired word is error 530 naming the line; it is counted
// in `malformed` and the other lines keep their meaning. Directories end in
// '/' or are empty.
std::vector<creation_pair_t> read_creation_list(std::istream& in, const std::string& list_name,
                                                const std::string& source_dir,
                                                const std::string& charmap_dir,
                                                std::size_t& malformed);

// The locale name of a pair: the source's and the map's names as the list
// gives them, each cut before its first '.', joined by a '.'
// ("de_DE.src ISO-8859-1" is de_DE.ISO-8859-1).
std::string pair_locale_name(const std::string& source, const std::string& charmap);
