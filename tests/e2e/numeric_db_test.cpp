// localedef writes LC_NUMERIC byte for byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "tests/unit/numeric_expect.h"

namespace {

using numeric_expect::u32;
using vxtest::file_exists;
using vxtest::read_file;
using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

// Small LC_NUMERIC sources are compiled with a generated character map, and the resulting file is
// compared with bytes built by numeric_expect. The fixture makes both maps in a temporary
// directory before each test. Every compile reuses the same source and output paths, so a result
// must be read before the next call.
class NumericDb : public ::testing::Test {
protected:
    void SetUp() override {
        vxtest::make_charmap("ISO-8859-1", dir.file("ISO-8859-1"));
        // The range reaches U+00B7 and U+00ED, which the UTF-8 cases need.
        vxtest::make_charmap("UTF-8", dir.file("UTF-8"), {"--range", "0-FF"});
    }

    // Compiles `source` with `map` into out/loc; returns the run.
    vxtest::RunResult compile(const std::string& source, const std::string& map,
                              std::vector<std::string> extra = {}) {
        write_file(dir.file("src"), source);
        return vxtest::compile_locale(extra, dir.file(map), dir.file("src"), dir.file("loc"));
    }

    TempDir dir;
};

// Two empty wide strings fill bytes 0 to 7 after the header and three empty narrow ones bytes 8 to
// 10; one byte of padding puts the last offset at 12.
TEST_F(NumericDb, EmptySection) {
    auto r = compile("LC_NUMERIC\nEND LC_NUMERIC\n", "ISO-8859-1");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string f = read_file(dir.file("loc/LC_NUMERIC"));
    EXPECT_EQ(f.substr(0, 24), u32(8) + u32(0) + u32(9) + u32(4) + u32(10) + u32(12));
    numeric_expect::values_t v;
    v.codeset = "ISO-8859-1";
    v.charmap = "ISO-8859-1";
    EXPECT_EQ(f, numeric_expect::file(v));
    EXPECT_EQ(f.size(), 24u + 12 + 28 + 8 + 2 + 11 + 11);
}

// An unknown symbolic name or an omitted keyword leaves an empty value and still exits with 0;
// grouping -1 is stored as byte 0xff.
TEST_F(NumericDb, ValuesGroupingAndAlignment) {
    struct Case {
        const char* map;
        const char* body;
        numeric_expect::values_t v;
    } cases[] = {
        {"ISO-8859-1",
         "decimal_point \"<comma>\"\nthousands_sep \"<period>\"\ngrouping 3;3\n"
         "truename \"<y><e><s>\"\nfalsename \"<n><o>\"\n",
         {",", L",", ".", L".", "\x03\x03", "yes", L"yes", "no", L"no", "", ""}},
        // No host locale for ISO-8859-1: UCS-4 wide values; a literal byte
        // takes the wide value of the map's character with that encoding.
        {"ISO-8859-1",
         "decimal_point <comma>\nthousands_sep \"<U00A0>\"\ngrouping -1\n"
         "truename \"vrai\"\nfalsename \"\xe9t\xe9\"\n",
         {",", L",", "\xa0", L"\u00a0", "\xff", "vrai", L"vrai", "\xe9t\xe9", L"\u00e9t\u00e9", "",
          ""}},
        {"UTF-8",
         "decimal_point \"<U00B7>\"\nthousands_sep \"\"\ngrouping\n"
         "truename \"s\xc3\xad\"\nfalsename \"<nosuch>\"\n",
         {"\xc2\xb7", L"\u00b7", "", L"", "", "s\xc3\xad", L"s\u00ed", "", L"", "", ""}},
        {"UTF-8", "thousands_sep \"<comma>\"\ngrouping 3;2;1\ntruename \"a\"\n",
         {"", L"", ",", L",", "\x03\x02\x01", "a", L"a", "", L"", "", ""}},
    };
    for (auto& c : cases) {
        auto r = compile(std::string("LC_NUMERIC\n") + c.body + "END LC_NUMERIC\n", c.map);
        ASSERT_EQ(r.status, 0) << r.err;
        // The table leaves both names empty because they equal the map's name in every case.
        c.v.codeset = c.map;
        c.v.charmap = c.map;
        std::string f = read_file(dir.file("loc/LC_NUMERIC"));
        EXPECT_EQ(f, numeric_expect::file(c.v)) << c.body;
        // The comparison above does not stop the test, so this guards the read of bytes 20 to 23.
        ASSERT_GE(f.size(), 24u);
        std::uint32_t ext;
        std::memcpy(&ext, f.data() + 20, 4);
        // The offset counts from the end of the 24-byte header: in the first case 23 bytes of
        // strings are padded to 24, giving position 48.
        EXPECT_EQ((24 + ext) % 4, 0u) << c.body;
    }
}

}  // namespace
