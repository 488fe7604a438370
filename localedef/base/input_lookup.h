// Locating the files a run reads: the character map (-f) and source (-i)
// the user named, and the files named by copy and include directives.
#pragma once

#include <string>
#include <vector>

// Where names are looked for besides the places the user gave. A session
// installs its own (Installed<InputSearch>) while it lives; without one the
// installed and the host's data directories are searched.
struct InputSearch {
    // The installed and the host's data directories (on by default). The
    // fuzzers turn it off: a mutated input must not pull in the host's full
    // tables.
    bool system_data = true;
};

// The base name of a path cut before its first '.': a map's code set, a
// source's language.
std::string path_stem(const std::string& path);

std::string get_pathname(const std::string& name, const std::string& current_file);

// The bundled data of an installed program (share/vxlocale beside its bin
// directory); empty when the program's location is unknown.
std::string installed_data_dir();

// The file to read for the character map (-f) or source (-i) the user
// named: the name itself when it is a file; a name without a '/' is then
// looked for in the directories of its kind. Everywhere NAME.gz stands in
// for a missing NAME. Nothing found gives `name`, which then fails to open
// under the name the user gave.
std::string find_charmap(const std::string& name);
// The names -f finds through its search (not the current directory), each
// once, sorted, without ".gz": the files of the map directories that read
// as character maps.
std::vector<std::string> findable_charmaps();
// Whether `path` or, in its place, `path`.gz is a file.
bool input_file_exists(const std::string& path);
std::string find_source(const std::string& name);
