// Locale directories and the links beside them, and the parts of a locale
// operand.
#pragma once

#include <string>

int makedir(const char* path);
void create_symlink(const std::string& dir, const std::string& target, const std::string& link);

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
