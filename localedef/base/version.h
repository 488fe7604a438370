// --version of both personalities: the program's name and the project version.
#pragma once

#include <cstdio>
#include <cstring>

#ifndef VX_VERSION
#error "VX_VERSION comes from the build (the CMake project version)"
#endif

// `program` is the path the program was started under; only its last
// component is printed.
inline void print_version(const char* program) {
    const char* slash = program ? std::strrchr(program, '/') : nullptr;
    const char* name = slash ? slash + 1 : program && *program ? program : "localedef";
    std::printf("%s (vxlocale) %s\n", name, VX_VERSION);
}
