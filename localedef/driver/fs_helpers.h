// Locale directories, links and locating files named by copy/include.
#pragma once

#include <string>
#include <vector>

int makedir(const char* path);
void create_symlink(const std::string& dir, const std::string& target, const std::string& link);
std::string get_pathname(const std::string& name, const std::string& current_file);

// The bundled data of an installed program (share/vxlocale beside its bin
// directory); empty when the program's location is unknown.
std::string installed_data_dir();

// Whether names are also looked for in the installed and the host's data
// directories (on by default). The fuzzers turn it off: a mutated input
// must not pull in the host's full tables.
void set_system_data_search(bool on);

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

// A locale operand as the directory that holds the locale (empty or ending
// in '/') and the locale's name, so that the files beside the locale and
// the links to them can be placed: "." and ".." components, repeated and
// trailing slashes are resolved on the text ("a/../b" is "b"), and a path
// that still ends in "." or ".." ends in the directory's own name instead
// ("." in /w/x is "../x").
void split_locale_path(const std::string& path, std::string& dir, std::string& name);

// The directory that holds the locale directory `dir` (empty or ending in
// '/'), taken from the text: "out/loc/" is the locale "loc" too.
std::string locale_parent_dir(const std::string& dir);

// A new file without a name (already unlinked) under $TMPDIR or /tmp, open
// for reading and writing; -1 when none can be made.
int unnamed_temp_file();
