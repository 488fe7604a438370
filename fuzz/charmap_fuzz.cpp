// Arbitrary bytes as a character map, read with every reader option.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::charmap_input(data, size);
    return 0;
}
