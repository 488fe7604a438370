#include <gtest/gtest.h>

#include <string>

#include "format/records.h"
#include "localedef/def/db_writer.h"
#include "localedef/scanner/diag.h"
#include "tests/unit/records_support.h"
#include "tests/support/failing_output_files.h"

namespace {

using records_test::Bytes;
using records_test::Compiled;
using records_test::fixture;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const records_test::MapFile utf8{fixture("time/utf8.cm")};

// process() has to run first, since it fills the values write_messages() stores.
std::string write(Compiled& c) {
    c.process();
    std::string out = c.out_dir();
    c.def->write_messages(out);
    return vxtest::read_file(out + "/LC_MESSAGES");
}

TEST(Messages, BothExpressionsByteForByte) {
    Compiled c("LC_MESSAGES\nyesexpr \"^[yY<U4E00>]\"\nnoexpr \"^[nN]\"\n"
               "yesstr \"yes\"\nEND LC_MESSAGES\n",
               utf8);
    std::string file = write(c);
    // Offsets count from the end of the record: wide yes takes 7 * 4 = 28 bytes, so wide no starts
    // at 28 and narrow yes at 28 + 24 = 52. The yesstr value is not stored.
    Bytes want;
    // wide yes 6 + 1 chars, wide no 5 + 1, narrow yes 8 + 1 bytes, no 5 + 1
    want.u32(67).u32(73).u32(52).u32(0).u32(61).u32(28).u32(0);
    want.wide(L"^[yY" + std::wstring(1, wchar_t(0x4E00)) + L"]").wide(L"^[nN]");
    want.narrow("^[yY\xe4\xb8\x80]").narrow("^[nN]").narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(file, want.s);
}

TEST(Messages, MissingExpressionIsStoredEmpty) {
    Compiled c("LC_MESSAGES\nyesexpr \"^[yY]\"\nEND LC_MESSAGES\n", utf8);
    std::string file = write(c);
    Bytes want;
    // The missing noexpr still takes a terminator in each form: 4 bytes at 24, 1 byte at 34.
    want.u32(35).u32(41).u32(28).u32(0).u32(34).u32(24).u32(0);
    want.wide(L"^[yY]").wide(L"").narrow("^[yY]").narrow("");
    want.narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(file, want.s);
}

TEST(Messages, EmptySectionOffsets) {
    Compiled c("LC_MESSAGES\nEND LC_MESSAGES\n", utf8);
    std::string file = write(c);
    __vx_messages_t m = records_test::record_at<__vx_messages_t>(file, 0);
    EXPECT_EQ(m.yesexpr_off[1], 0u);
    EXPECT_EQ(m.noexpr_off[1], 4u);
    EXPECT_EQ(m.yesexpr_off[0], 8u);
    EXPECT_EQ(m.noexpr_off[0], 9u);
    EXPECT_EQ(m.codeset_off, 10u);
    EXPECT_EQ(m.charmap_off, 16u);
    EXPECT_EQ(m.reserved, 0u);
    // Record, then charmap_off, then "utf8.cm" with its NUL.
    EXPECT_EQ(file.size(), 28u + 16 + 8);
}

// An unknown symbolic name is left out of the value, with warning 715; a
// later statement replaces an earlier one.
TEST(Messages, UnknownNameAndReplacement) {
    Compiled c("LC_MESSAGES\nyesexpr \"^[<nosuch>]\"\nnoexpr \"a\"\nnoexpr \"b\"\n"
               "END LC_MESSAGES\n",
               utf8);
    CaptureStderr();
    c.process();
    const std::string err = GetCapturedStderr();
    EXPECT_NE(err.find(":2: Warning 715: character <nosuch> is not in the character map and has "
                       "no transliteration: left out of the value of yesexpr\n"),
              std::string::npos)
        << err;
    EXPECT_FALSE(c.def->warnings_issued);
    EXPECT_EQ(c.def->messages.values.text("yesexpr").narrow, "^[]");
    EXPECT_EQ(c.def->messages.values.text("yesexpr").wide, L"^[]");
    EXPECT_EQ(c.def->messages.values.text("noexpr").narrow, "b");
}

// A failed write leaves the earlier database of the locale as it was.
TEST(Messages, FailedRewriteKeepsEarlierFile) {
    Compiled c("LC_MESSAGES\nyesexpr \"y\"\nEND LC_MESSAGES\n", utf8);
    std::string first = write(c);
    std::string out = c.dir.file("out");
    {
        vxtest::InstalledFailingOutput faults;
        faults.files.fail_at_write = 3;
        EXPECT_THROW(c.def->write_messages(out), loc_exception);
    }
    records_test::expect_only_database(out, "LC_MESSAGES", first);
}

}  // namespace
