// Compiling a small source in-process for the LC_MONETARY, LC_TIME and
// LC_MESSAGES tests, and building expected database bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"
#include "tests/support/bytes.h"
#include "tests/support/compiled.h"
#include "tests/support/test_support.h"

namespace records_test {

inline std::string fixture(const std::string& rel) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/" + rel;
}

// The built localedef on `src` with the small UTF-8 fixture map and UCS-4
// wide values, writing the locale `out`.
inline vxtest::RunResult compile(const std::string& src, const std::string& out,
                                 const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = {"--ucs"};
    options.insert(options.end(), extra.begin(), extra.end());
    return vxtest::compile_locale(options, fixture("time/utf8.cm"), src, out);
}

// The locale directory `locale` holds the one database `category`, of
// `bytes`, and nothing else (no temporary either).
inline void expect_only_database(const std::string& locale, const std::string& category,
                                 const std::string& bytes) {
    EXPECT_EQ(vxtest::read_file(locale + "/" + category), bytes);
    vxtest::RunResult ls = vxtest::run({"ls", "-A", locale});
    EXPECT_EQ(ls.out, category + "\n");
}

using vxtest::Compiled;
using vxtest::MapFile;

using vxtest::Bytes;

template <class R>
R record_at(const std::string& file, std::size_t off) {
    R r;
    std::memcpy(&r, file.data() + off, sizeof r);
    return r;
}

}  // namespace records_test
