// Locale directories, links and locating files named by copy/include.
#pragma once

#include <string>

int makedir(const char* path);
void create_symlink(const std::string& dir, const std::string& target, const std::string& link);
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
std::string find_source(const std::string& name);
