// Mutated databases printed through the query mode's printers. The seed
// locales are compiled once; each input replaces one of their files.
// With VX_FUZZ_QUERY_CORPUS=dir set, the harness first writes one corpus
// entry per seed locale and file into dir.
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* dir = std::getenv("VX_FUZZ_QUERY_CORPUS")) vxfuzz::write_query_corpus(dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::query_input(data, size);
    return 0;
}
