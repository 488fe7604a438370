// Arbitrary bytes as a character map, read as a plain map and as UTF-8.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "localedef/charmap/charmap.h"
#include "localedef/scanner/diag.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::reset_process_state();
    if (size == 0) return 0;
    // The first byte picks the reader's flags.
    const unsigned flags = data[0];
    const std::string path = vxfuzz::scratch_dir() + "/charmap";
    vxfuzz::write_bytes(path, data + 1, size - 1);
    try {
        Charmap cm("", path.c_str(), flags & 1, !(flags & 2), true, flags & 4);
        for (const auto& [wc, enc] : cm.get_rmb_cmap()) {
            cm.increment_wchar(wc);
            break;
        }
    } catch (const loc_exception&) {
    }
    return 0;
}
