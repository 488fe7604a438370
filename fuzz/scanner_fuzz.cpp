// Arbitrary bytes as a locale source: every token is read to the end.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "localedef/scanner/diag.h"
#include "localedef/scanner/scanner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vxfuzz::reset_process_state();
    // Notes exercise the open/close messages too.
    issue_diag(800, false, nullptr, nullptr);
    const std::string path = vxfuzz::scratch_dir() + "/src";
    vxfuzz::write_bytes(path, data, size);
    try {
        Scanner s;
        s.open(path, '#', '\\');
        for (;;) {
            Scanner::token_t t = s.next_token();
            if (t.token == Scanner::tok_end_tokens) break;
            if (t.token == Scanner::tok_char_value) {
                const char* end = nullptr;
                s.convert_escape(t.name.c_str(), &end, true);
            }
        }
        s.close();
    } catch (const loc_exception&) {
    }
    return 0;
}
