// The working directory as a string, whatever its length.
#pragma once

#include <string>

// False when it cannot be had (removed, unreadable).
bool current_dir(std::string& out);
