// localedef compiles an LC_MESSAGES section into the database, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/records_support.h"

namespace {

using records_test::Bytes;
using records_test::compile;
using records_test::fixture;

TEST(MessagesDb, MissingNoExpressionIsEmpty) {
    vxtest::TempDir out;
    vxtest::RunResult r = compile(fixture("messages/en_US"), out.file("en_US"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Bytes want;
    // `reserved`: the extension record of yesstr, after 3 bytes of padding.
    want.u32(35).u32(41).u32(28).u32(0).u32(34).u32(24).u32(52);
    want.wide(L"^[yY]").wide(L"").narrow("^[yY]").narrow("");
    want.narrow("UTF-8").narrow("utf8.cm").narrow("").narrow("").narrow("");
    want.u32(20).u32(0).u32(24).u32(16).wide(L"yes").wide(L"").narrow("yes").narrow("");
    records_test::expect_only_database(out.file("en_US"), "LC_MESSAGES", want.s);
}

// Rebuilding replaces the file written and keeps one of a category not
// defined this time.
TEST(MessagesDb, RebuildReplacesOnlyWrittenFiles) {
    vxtest::TempDir out;
    vxtest::write_file(out.file("a"), "LC_MESSAGES\nnoexpr \"n\"\nEND LC_MESSAGES\n"
                                      "LC_TIME\nEND LC_TIME\n");
    vxtest::write_file(out.file("b"), "LC_MESSAGES\nnoexpr \"N\"\nEND LC_MESSAGES\n");
    ASSERT_EQ(compile(out.file("a"), out.file("xx")).status, 0);
    const std::string time = vxtest::read_file(out.file("xx/LC_TIME"));
    ASSERT_EQ(compile(out.file("b"), out.file("xx")).status, 0);
    EXPECT_EQ(vxtest::read_file(out.file("xx/LC_TIME")), time);
    EXPECT_EQ(vxtest::read_file(out.file("xx/LC_MESSAGES")).substr(28 + 4, 4),
              std::string("N\0\0\0", 4));
    vxtest::RunResult ls = vxtest::run({"ls", "-A", out.file("xx")});
    EXPECT_EQ(ls.out, "LC_MESSAGES\nLC_TIME\n");  // no temporary left behind
}

}  // namespace
