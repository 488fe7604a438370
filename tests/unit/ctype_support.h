// Compiling small LC_CTYPE sources in-process, and building expected
// database images, for the LC_CTYPE, transliteration and codeset tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"
#include "tests/support/bytes.h"
#include "tests/support/compiled.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

namespace ctype_test {

using vxtest::Bytes;

using vxtest::u32_at;

inline std::string hex2(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x", v & 0xFF);
    return buf;
}

inline std::string ucs_name(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "<U%04X>", v);
    return buf;
}

// ISO-8859-1 with every byte named <Uxxxx>; then the letters again under
// their portable names, and <j0101>..<j0105> for bytes 0xE0..0xE4.
inline std::string latin1_map() {
    std::string m = "<code_set_name> ISO-8859-1\n<mb_cur_max> 1\nCHARMAP\n";
    for (unsigned b = 0; b < 256; ++b) m += ucs_name(b) + " \\x" + hex2(b) + "\n";
    for (char c = 'a'; c <= 'z'; ++c) m += std::string("<") + c + "> \\x" + hex2(unsigned(c)) + "\n";
    for (char c = 'A'; c <= 'Z'; ++c) m += std::string("<") + c + "> \\x" + hex2(unsigned(c)) + "\n";
    for (unsigned i = 0; i < 5; ++i)
        m += "<j010" + std::to_string(i + 1) + "> \\x" + hex2(0xE0 + i) + "\n";
    m += "END CHARMAP\n";
    return m;
}

// A UTF-8 map of ASCII and U+00A0..U+017F.
inline std::string utf8_map() {
    std::string m = "<code_set_name> UTF-8\n<mb_cur_max> 6\nCHARMAP\n";
    for (unsigned v = 0; v < 0x80; ++v) m += ucs_name(v) + " \\x" + hex2(v) + "\n";
    for (unsigned v = 0xA0; v < 0x180; ++v)
        m += ucs_name(v) + " \\x" + hex2(0xC0 | (v >> 6)) + "\\x" + hex2(0x80 | (v & 0x3F)) + "\n";
    m += "END CHARMAP\n";
    return m;
}

using vxtest::Compiled;

// Runs `f`, which must end with loc_exception; returns what it printed.
using vxtest::error_of;

// Runs `f`; returns what it printed on the standard error stream.
inline std::string stderr_of(const std::function<void()>& f) {
    testing::internal::CaptureStderr();
    try {
        f();
    } catch (...) {
        std::string err = testing::internal::GetCapturedStderr();
        ADD_FAILURE() << "unexpected exception; stderr: " << err;
        return err;
    }
    return testing::internal::GetCapturedStderr();
}

}  // namespace ctype_test
