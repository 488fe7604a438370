// Arbitrary bytes as a locale source: every token is read to the end.
#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::scanner_input(data, size);
    return 0;
}
