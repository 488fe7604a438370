// localedef compiles an LC_MONETARY section into the database, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/records_support.h"

namespace {

using records_test::Bytes;
using records_test::compile;
using records_test::fixture;

// The eight number pairs after the patterns: local value, then 127 for the
// international one never given.
void numbers(Bytes& b, std::initializer_list<int> local) {
    for (int v : local) b.u8(v).u8(127);
}

TEST(MonetaryDb, EuroLocale) {
    vxtest::TempDir out;
    vxtest::RunResult r = compile(fixture("monetary/de_DE"), out.file("de_DE"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Bytes want;
    want.u32(16).u32(0).u32(18).u32(8).u32(20).u32(24);
    want.wide(L",").wide(L".").narrow(",").narrow(".").narrow("\3\3").u8(0);
    want.u32(52).u32(58).u32(45).u32(20).u32(40).u32(0).u32(49).u32(28).u32(50).u32(32).u32(0);
    want.u8(3).u8(4).u8(1).u8(2).raw(std::string(4, '\x7f'));  // pos: sign value space symbol
    want.u8(3).u8(4).u8(1).u8(2).raw(std::string(4, '\x7f'));  // neg
    want.u8(2).u8(2);  // frac_digits, int_frac_digits
    numbers(want, {0, 1, 0, 1, 1, 1});
    want.u8(0).u8(0);
    want.wide(L"EUR ").wide(std::wstring(1, wchar_t(0x20AC))).wide(L"").wide(L"-");
    want.narrow("EUR ").narrow("\xe2\x82\xac").narrow("").narrow("-");
    want.narrow("UTF-8").narrow("utf8.cm");
    records_test::expect_only_database(out.file("de_DE"), "LC_MONETARY", want.s);
}

// Sign position 0 with a sign: warning 711, the narrow sign becomes "()"
// and every later offset follows the two-byte value; the wide sign stays.
TEST(MonetaryDb, ParenthesesWarning711) {
    vxtest::TempDir out;
    vxtest::RunResult r = compile(fixture("monetary/parens"), out.file("xx"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err,
              "Warning 711: invalid combination of negative_sign and n_sign_posn.  Ignoring "
              "negative_sign");
    Bytes want;
    want.u32(8).u32(0).u32(9).u32(4).u32(10).u32(12);
    want.wide(L"").wide(L"").narrow("").narrow("").narrow("\x7f");
    want.u32(31).u32(37).u32(25).u32(4).u32(24).u32(0).u32(27).u32(12).u32(28).u32(16).u32(0);
    want.raw(std::string(8, '\x7f'));
    want.u8(3).u8(2).u8(4).u8(0).raw(std::string(4, '\x7f'));  // neg: sign symbol value none
    want.u8(127).u8(127);
    want.u8(127).u8(127).u8(127).u8(127);        // p_cs_precedes, p_sep_by_space
    want.u8(1).u8(127).u8(0).u8(127);            // n_cs_precedes, n_sep_by_space
    want.u8(127).u8(127).u8(0).u8(127);          // p_sign_posn, n_sign_posn
    want.u8(0).u8(0);
    want.wide(L"").wide(L"$").wide(L"").wide(L"-");
    want.narrow("").narrow("$").narrow("").narrow("()");
    want.narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(vxtest::read_file(out.file("xx/LC_MONETARY")), want.s);
}

TEST(MonetaryDb, BadNumberIsError399AndNoDatabase) {
    vxtest::TempDir out;
    const std::string src = fixture("monetary/bad_number");
    vxtest::RunResult r = compile(src, out.file("xx"));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err.rfind(src + ":3: Error 399: expected integer in [0, 2], got: 3\n", 0), 0u)
        << r.err;
    vxtest::RunResult ls = vxtest::run({"ls", "-A", out.file("xx")});
    EXPECT_EQ(ls.out, "");
}

}  // namespace
