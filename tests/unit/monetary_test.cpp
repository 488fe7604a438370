/*
 * Checks how an LC_MONETARY source section turns into the bytes of the compiled database, and
 * which diagnostics appear on the way. A test wraps statements with section(), builds a Compiled
 * from them and the shared latin1 map, then either calls process() and reads the values in memory
 * or uses compile_and_write() to get the file. Expected files are a 24-byte __vx_punct_t with its
 * strings, padded to a multiple of 4, then a 76-byte __vx_mon_t with its strings. Offsets count
 * from the end of the record that holds them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/records.h"
#include "tests/unit/records_support.h"

namespace {

using records_test::Bytes;
using records_test::Compiled;
using records_test::fixture;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// A single-byte map, so <U00A3> becomes the one narrow byte A3. The two names that end each
// written file, ISO-8859-1 and latin1.cm, take 11 and 10 bytes with their terminators, which the
// size sums below depend on.
const records_test::MapFile latin1{fixture("monetary/latin1.cm")};

std::string section(const std::string& body) {
    return "LC_MONETARY\n" + body + "END LC_MONETARY\n";
}

// Runs the steps in pipeline order and returns the bytes of LC_MONETARY. Messages from reading,
// checking and writing all go to stderr here, so a test that wants them starts its capture before
// this call.
std::string compile_and_write(Compiled& c) {
    c.process();
    std::string out = c.out_dir();
    c.def->check_output();  // as the pipeline runs it, before any writer
    c.def->write_monetary(out);
    return vxtest::read_file(out + "/LC_MONETARY");
}

TEST(Monetary, FullSectionByteForByte) {
    Compiled c(section("int_curr_symbol \"<E><U><R><space>\"\n"
                       "currency_symbol \"<U00A3>\"\n"
                       "mon_decimal_point \"<comma>\"\n"
                       "mon_thousands_sep \"<period>\"\n"
                       "mon_grouping 3;3\n"
                       "positive_sign \"\"\n"
                       "negative_sign \"<hyphen>\"\n"
                       "int_frac_digits 3\n"
                       "frac_digits 2\n"
                       "p_cs_precedes 0\n"
                       "p_sep_by_space 1\n"
                       "n_cs_precedes 1\n"
                       "n_sep_by_space 1\n"
                       "p_sign_posn 1\n"
                       "n_sign_posn 0\n"
                       "int_p_sign_posn -1\n"),
               latin1);
    CaptureStderr();
    std::string file = compile_and_write(c);
    std::string err = GetCapturedStderr();
    EXPECT_EQ(err,
              "Warning 711: invalid combination of negative_sign and n_sign_posn.  Ignoring "
              "negative_sign");
    EXPECT_FALSE(c.def->warnings_issued);  // what the source means: not recorded

    // The two wide strings take 8 bytes each (one character and a terminator), so the narrow ones
    // start at 16 and 18 and the grouping at 20. Two values and a terminator end at 23, and the
    // extension starts at 24.
    Bytes want;
    // __vx_punct_t and its data; grouping ends at 23, one pad byte.
    want.u32(16).u32(0).u32(18).u32(8).u32(20).u32(24);
    want.wide(L",").wide(L".").narrow(",").narrow(".").narrow("\3\3").u8(0);
    ASSERT_EQ(want.size(), 48u);
    // __vx_mon_t
    want.u32(51).u32(62);                  // codeset, charmap
    // The wide strings come first: "EUR " takes 20 bytes, the pound sign 8, the empty sign 4 and
    // "-" 8. That puts the narrow strings at 40, 45, 47 and 48, and the code set name at 48 + 3 =
    // 51.
    want.u32(45).u32(20).u32(40).u32(0);   // curr_symbol_off[local][n,w], [int][n,w]
    want.u32(47).u32(28).u32(48).u32(32);  // positive, negative
    want.u32(0);
    // From p_sign_posn 1, p_cs_precedes 0 and p_sep_by_space 1. The part codes are 1 space, 2
    // symbol, 3 sign and 4 value.
    want.u8(3).u8(4).u8(1).u8(2);              // pos local: sign value space symbol
    want.u8(127).u8(127).u8(127).u8(127);      // pos int: not given
    // Sign position 0 gives the same order as position 1. The parentheses come from the replaced
    // sign string and not from the pattern.
    want.u8(3).u8(2).u8(1).u8(4);              // neg local: sign symbol space value
    want.u8(127).u8(127).u8(127).u8(127);
    // In these pairs the local value comes first and the international one second. int_p_sign_posn
    // was given as -1 and is stored as 127, the same as a keyword that was left out.
    want.u8(2).u8(3);      // frac_digits, int_frac_digits
    want.u8(0).u8(127);    // p_cs_precedes
    want.u8(1).u8(127);    // p_sep_by_space
    want.u8(1).u8(127);    // n_cs_precedes
    want.u8(1).u8(127);    // n_sep_by_space
    want.u8(1).u8(127);    // p_sign_posn
    want.u8(0).u8(127);    // n_sign_posn
    want.u8(0).u8(0);
    // The record is 11 words, 16 pattern bytes, 7 pairs and 2 bytes of padding: 44 + 16 + 14 + 2 =
    // 76.
    ASSERT_EQ(want.size(), 48u + 76u);
    want.wide(L"EUR ").wide(std::wstring(1, wchar_t(0xA3))).wide(L"").wide(L"-");
    want.narrow("EUR ").narrow("\xA3").narrow("").narrow("()");  // the sign became "()"
    want.narrow("ISO-8859-1").narrow("latin1.cm");
    EXPECT_EQ(file, want.s);
}

TEST(Monetary, EmptySectionDefaultsAndLayoutNote) {
    Compiled c(section(""), latin1);
    issue_diag(800, false, nullptr, nullptr);  // notes on
    CaptureStderr();
    std::string file = compile_and_write(c);
    std::string err = GetCapturedStderr();
    EXPECT_NE(err.find("Note 805: LC_MONETARY layout:\n__vx_punct_t {\n"
                       "    decimal_point_off[] = { 8, 0 }\n    thousand_sep_off[] = { 9, 4 }\n"
                       "    grouping_off = 10\n    ext_off = 12\n}\n__vx_moneypunct_t {\n"
                       "    curr_symbol_off[][] = { { 17, 4 }, { 16, 0 } }\n"
                       "    positive_sign_off[] = { 18, 8 }\n"
                       "    negative_sign_off[] = { 19, 12 }\n"
                       "    codeset_off = 20\n    charmap_off = 31\n}\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(c.def->warnings_issued);

    // The 12 after the first record are two wide terminators (8), two narrow ones (2) and the
    // grouping byte with its terminator (2). The 16 and 4 are the terminators of the four empty
    // monetary strings, wide and narrow.
    ASSERT_EQ(file.size(), 24u + 12 + 76 + 16 + 4 + 11 + 10);
    __vx_mon_t m = records_test::record_at<__vx_mon_t>(file, 36);
    // With no sign position there is nothing to build a pattern from, so the four parts stay at
    // 127.
    for (const char* f : {m.pos_format[0], m.pos_format[1], m.neg_format[0], m.neg_format[1]})
        EXPECT_EQ(std::string(f, 4), std::string(4, '\x7f'));
    for (const char* f : {m.frac_digits, m.p_cs_precedes, m.p_sep_by_space, m.n_cs_precedes,
                          m.n_sep_by_space, m.p_sign_posn, m.n_sign_posn}) {
        EXPECT_EQ(f[0], 127);
        EXPECT_EQ(f[1], 127);
    }
    EXPECT_EQ(file.substr(24 + 8, 4), std::string("\0\0\x7f\0", 4));  // grouping 127, no pad
    EXPECT_EQ(file.substr(36 + 74, 2), std::string(2, '\0'));
}

// The extension record starts at a multiple of 4 for every grouping length.
TEST(Monetary, ExtensionRecordAlignedForAnyGroupingLength) {
    struct {
        const char* grouping;
        std::uint32_t ext_off;  // grouping bytes end at 10 + values + 1
    } cases[] = {{"", 12}, {"3", 12}, {"3;3", 16}, {"3;2;1", 16}, {"1;2;3;4", 16},
                 {"1;1;1;1;1", 16}, {"0;1;1;1;1;1", 20}};
    for (const auto& gc : cases) {
        SCOPED_TRACE(gc.grouping);
        Compiled c(section(std::string("mon_grouping ") + gc.grouping + "\n"), latin1);
        std::string file = compile_and_write(c);
        __vx_punct_t p = records_test::record_at<__vx_punct_t>(file, 0);
        EXPECT_EQ(p.grouping_off, 10u);
        EXPECT_EQ(p.ext_off, gc.ext_off);
        // The values are single digits with a semicolon between them, so n values take 2n - 1
        // characters: "3;2;1" has 5, and (5 + 1) / 2 = 3. The empty string gives 0.
        std::size_t values = (std::string(gc.grouping).size() + 1) / 2;
        // Starts at the grouping terminator and runs through the padding. For "3;3" these are the
        // bytes at offsets 12 to 15.
        for (std::size_t i = 24 + 10 + values; i < 24 + p.ext_off; ++i) EXPECT_EQ(file[i], '\0');
        __vx_mon_t m = records_test::record_at<__vx_mon_t>(file, 24 + p.ext_off);
        // The strings are empty here, so the names start after 16 wide and 4 narrow bytes. Reading
        // 20 shows that ext_off leads to the real start of the record.
        EXPECT_EQ(m.codeset_off, 20u);
    }
}

// One combination of the three keywords. In want, 0 is an unused part and 1 to 4 are space,
// symbol, sign and value, so "3240" reads sign, symbol, value, nothing.
struct FormatCase {
    int sign_posn, cs_precedes, sep_by_space;
    const char* want;  // four parts as digits
};

TEST(Monetary, CreateFormatPatterns) {
    const FormatCase cases[] = {
        {1, 1, 0, "3240"}, {1, 1, 1, "3214"}, {1, 1, 2, "3124"},
        {1, 0, 0, "3420"}, {1, 0, 1, "3412"}, {1, 0, 2, "3142"},
        {0, 1, 0, "3240"}, {0, 0, 1, "3412"},
        {2, 1, 0, "2430"}, {2, 1, 1, "2143"}, {2, 1, 2, "2413"},
        {2, 0, 0, "4230"}, {2, 0, 1, "4123"}, {2, 0, 2, "4213"},
        {3, 1, 0, "3240"}, {3, 1, 1, "3214"}, {3, 1, 2, "3124"},
        {3, 0, 0, "4320"}, {3, 0, 1, "4132"}, {3, 0, 2, "4312"},
        {4, 1, 0, "2340"}, {4, 1, 1, "2314"}, {4, 1, 2, "2134"},
        {4, 0, 0, "4230"}, {4, 0, 1, "4123"}, {4, 0, 2, "4213"},
        // not given: 127 precedes like 1, separates like 2
        {1, 127, 0, "3240"}, {2, 0, 127, "4213"}, {127, 1, 1, "\x7f\x7f\x7f\x7f"},
    };
    Compiled c(section(""), latin1);
    c.process();
    CaptureStderr();  // the sign position 0 cases replace the sign
    for (const FormatCase& fc : cases) {
        SCOPED_TRACE(testing::Message() << fc.sign_posn << " " << fc.cs_precedes << " "
                                        << fc.sep_by_space);
        // 9 is no part code, so a slot that create_format leaves unwritten shows up in the
        // comparison.
        char pat[4] = {9, 9, 9, 9};
        c.def->monetary.create_format(pat, char(fc.sign_posn), char(fc.cs_precedes),
                             char(fc.sep_by_space), true);
        std::string got;
        // Codes turn into digits, but 127 is kept as its own byte, because adding '0' to it would
        // not give a readable or matching character.
        for (char p : pat) got += p == 127 ? '\x7f' : char('0' + p);
        EXPECT_EQ(got, fc.want);
    }
    // Ends the capture. The text is dropped, since this test is about patterns.
    GetCapturedStderr();
}

// Parentheses: a sign given with sign position 0 is replaced (warning 711,
// once per sign, also when both patterns have position 0); an empty one
// silently: the "()" the local pattern leaves is no sign of the source's.
TEST(Monetary, ParenthesesReplaceSign) {
    Compiled c(section("positive_sign \"\"\np_sign_posn 0\nint_p_sign_posn 0\n"
                       "negative_sign \"<hyphen>\"\nn_sign_posn 0\nint_n_sign_posn 0\n"),
               latin1);
    CaptureStderr();
    std::string file = compile_and_write(c);
    std::string err = GetCapturedStderr();
    // Comparing the whole text proves that the message came once for negative_sign and not at all
    // for the empty positive_sign.
    EXPECT_EQ(err,
              "Warning 711: invalid combination of negative_sign and n_sign_posn.  Ignoring "
              "negative_sign");
    EXPECT_EQ(c.def->monetary.values.text("positive_sign").narrow, "()");
    EXPECT_EQ(c.def->monetary.values.text("negative_sign").narrow, "()");
    // the wide sign keeps its value
    EXPECT_EQ(c.def->monetary.values.text("negative_sign").wide, L"-");
}

TEST(Monetary, WarningSilencedDoesNotRecord) {
    Compiled c(section("negative_sign \"<hyphen>\"\nn_sign_posn 0\n"), latin1);
    // Called with the warning's own number, this turns 711 off. The sign must still be replaced
    // without the message.
    issue_diag(711, false, nullptr, nullptr);
    CaptureStderr();
    compile_and_write(c);
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_FALSE(c.def->warnings_issued);
    EXPECT_EQ(c.def->monetary.values.text("negative_sign").narrow, "()");
}

TEST(Monetary, NumberKeywordsAcceptRangeAndMinusOne) {
    Compiled c(section("frac_digits -1\nint_frac_digits 127\np_cs_precedes 1\n"
                       "int_n_sep_by_space 2\nn_sign_posn 4\nint_p_sign_posn +3\n"
                       "p_sep_by_space 0\n"),
               latin1);
    c.process();
    const __vx_mon_t& m = c.def->monetary.ext;
    // -1 and 127 end up as the same stored value, so both mean not given.
    EXPECT_EQ(m.frac_digits[0], 127);
    EXPECT_EQ(m.frac_digits[1], 127);
    EXPECT_EQ(m.p_cs_precedes[0], 1);
    // The int_ keywords fill index 1 of the field that their plain form fills at index 0.
    EXPECT_EQ(m.n_sep_by_space[1], 2);
    EXPECT_EQ(m.n_sign_posn[0], 4);
    EXPECT_EQ(m.p_sign_posn[1], 3);
    EXPECT_EQ(m.p_sep_by_space[0], 0);
    EXPECT_EQ(m.p_sign_posn[0], 127);  // not given
}

// A statement that must be refused, and the text expected after the error number, which repeats
// the operand as it was written in the source.
struct BadNumber {
    const char* line;
    const char* message;
};

TEST(Monetary, Error399ForBadNumbers) {
    const BadNumber cases[] = {
        {"frac_digits 128", "expected integer in [0, 127], got: 128\n"},
        {"p_cs_precedes 2", "expected integer in [0, 1], got: 2\n"},
        {"p_sign_posn 5", "expected integer in [0, 4], got: 5\n"},
        {"p_sep_by_space -2", "expected integer in [0, 2], got: -2\n"},
        {"frac_digits 2x", "expected integer in [0, 127], got: 2x\n"},
        {"int_n_sign_posn \"1\"", "expected integer in [0, 4], got: \"1\"\n"},
        {"p_cs_precedes", "expected integer in [0, 1], got: \n"},
        {"int_frac_digits 99999999999999999999", "expected integer in [0, 127], got: 99999999999999999999\n"},
    };
    for (const BadNumber& bc : cases) {
        SCOPED_TRACE(bc.line);
        Compiled c(section(std::string(bc.line) + "\n"), latin1);
        CaptureStderr();
        EXPECT_THROW(c.process(), loc_exception);
        std::string err = GetCapturedStderr();
        // Searched for and not compared whole, because the source path stands before the line
        // number.
        EXPECT_NE(err.find(":2: Error 399: " + std::string(bc.message)), std::string::npos) << err;
    }
}

// A later statement replaces an earlier one, also over a copied section.
TEST(Monetary, CopyThenOverride) {
    // The empty source is a placeholder. The object is needed first for its directory, whose path
    // goes into the copy statement.
    Compiled c("", latin1);
    vxtest::write_file(c.dir.file("base"),
                       section("currency_symbol \"<E>\"\nfrac_digits 1\n"));
    vxtest::write_file(c.dir.file("src"), section("copy \"" + c.dir.file("base") +
                                                  "\"\nfrac_digits 2\n"));
    c.def = std::make_unique<Def>(c.dir.file("src").c_str(), c.dir.file("out").c_str(), *c.cm,
                                  false);
    c.process();
    // src does not set currency_symbol itself, so "E" can only have come through the copied file.
    EXPECT_EQ(c.def->monetary.values.text("currency_symbol").narrow, "E");
    EXPECT_EQ(c.def->monetary.ext.frac_digits[0], 2);
}

}  // namespace
