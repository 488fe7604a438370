// Reading a whole input file of the runtime's programs ("-" is the
// standard input).
#pragma once

#include <string>
#include <string_view>

#include "tools/common/input_blocks.h"

namespace vxtools {

// Appends the bytes of `name` to `out`; false when it cannot be read (a
// directory included).
inline bool read_input(const char* name, std::string& out) {
    input_t in(name);
    if (!in.ok()) return false;
    for (;;) {
        std::string_view block;
        if (!in.next(block)) return false;
        if (block.empty()) return true;
        out.append(block);
    }
}

}  // namespace vxtools
