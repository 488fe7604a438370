// Locale directories, links and locating files named by copy/include.
#pragma once

#include <string>

int makedir(const char* path);
void create_symlink(const std::string& dir, const std::string& target, const std::string& link);
std::string get_pathname(const std::string& name, const std::string& current_file);
// A new file without a name (already unlinked) under $TMPDIR or /tmp, open
// for reading and writing; -1 when none can be made.
int unnamed_temp_file();
