// Reading a whole input file of the runtime's programs ("-" is the
// standard input).
#pragma once

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

namespace vxtools {

// Appends the bytes of `name` to `out`; false when it cannot be read.
inline bool read_input(const char* name, std::string& out) {
    if (std::strcmp(name, "-") == 0) {
        out.append(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        return !std::cin.bad();
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) return false;
    // A read error (a directory, an I/O fault) throws from the stream buffer.
    try {
        out.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return false;
    }
    return !in.bad();
}

}  // namespace vxtools
