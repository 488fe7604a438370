// Locale directories, links and locating files named by copy/include.
#pragma once

#include <string>

int makedir(const char* path);
void create_symlink(const std::string& dir, const std::string& target, const std::string& link);
std::string get_pathname(const std::string& name, const std::string& current_file);
