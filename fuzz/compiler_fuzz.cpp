// One input = flags byte, a character map, "\n%%%%\n", a locale source;
// compiled by the real pipeline into a scratch directory.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::compiler_input(data, size);
    return 0;
}
