// The statements of the text categories as the compiler reads them: each
// row of the keyword table is a keyword of the source reader's scanner,
// and a statement's value goes where its row says.
#include <gtest/gtest.h>

#include <string>

#include "format/categories.h"
#include "localedef/def/db_writer.h"
#include "localedef/scanner/diag.h"
#include "tests/unit/records_support.h"

namespace {

using records_test::Compiled;
using records_test::fixture;

const records_test::MapFile utf8{fixture("time/utf8.cm")};

// Every row of a text category, and none of the others, reaches its
// category's reader as that row: a word of the table needs no token of its own.
TEST(TextStatements, EveryTextRowIsAKeywordOfItsRow) {
    std::string text;
    for (std::size_t i = 0; i < vxformat::keyword_count; ++i)
        text += std::string(vxformat::keywords[i].name) + "\n";
    Compiled c(text, utf8);
    SectionReader& in = c.def->reader;
    for (std::size_t i = 0; i < vxformat::keyword_count; ++i) {
        const vxformat::keyword_info_t& k = vxformat::keywords[i];
        const Scanner::token_t& t = in.next_token();
        ASSERT_EQ(t.name, k.name);
        if (vxformat::category(k.category).text) {
            EXPECT_EQ(t.token, Scanner::tok_keyword) << k.name;
            EXPECT_EQ(t.row, i) << k.name;
            EXPECT_EQ(TextStatements(k.category).row_of(t), &k) << k.name;
            // Not a statement of another text category.
            const auto other = k.category == vxformat::category_id::time
                                   ? vxformat::category_id::numeric
                                   : vxformat::category_id::time;
            EXPECT_EQ(TextStatements(other).row_of(t), nullptr) << k.name;
        } else {
            EXPECT_NE(t.token, Scanner::tok_keyword) << k.name;
        }
        EXPECT_EQ(in.next_token().token, Scanner::tok_nl);
    }
}

// Values land at their rows' fields; a statement of another category, or
// one read as a word, is passed over; a parenthesized group where a
// statement starts is read as `grouping`, as it always was.
TEST(TextStatements, ValuesByRow) {
    Compiled c("LC_NUMERIC\ndecimal_point \",\"\nday \"x\"\n\\truename \"t\"\n"
               "(3)\nEND LC_NUMERIC\n"
               "LC_TIME\nam_pm \"a\" \"p\"\nd_fmt \"%d\"\nEND LC_TIME\n",
               utf8);
    c.process();
    const TextStatements& num = c.def->numeric.values;
    EXPECT_EQ(num.text("decimal_point").narrow, ",");
    EXPECT_EQ(num.text("truename").narrow, "");
    EXPECT_EQ(num.grouping("grouping"), "");  // the rest of the line after "(3)"
    const TextStatements& time = c.def->time.values;
    EXPECT_EQ(time.text("am_pm", 1).wide, L"p");
    EXPECT_EQ(time.text("day", 0).narrow, "");

    __vx_time_t t{};
    DbTextLayout data;
    time.add_to(data, vxformat::record_part::own, &t);
    data.place();
    // Narrow offsets of a list first, then its wide ones, each after the
    // values of the rows before it.
    EXPECT_EQ(data.narrow_off(0), t.abday_off[0][0]);
    EXPECT_EQ(data.wide_off(0), t.abday_off[1][0]);
    EXPECT_EQ(data.narrow_off(7 + 7 + 12 + 12 + 1), t.am_pm_off[0][1]);
    EXPECT_EQ(data.wide_off(7 + 7 + 12 + 12 + 1), t.am_pm_off[1][1]);
    EXPECT_EQ(data.narrow_off(7 + 7 + 12 + 12 + 2 + 1), t.d_fmt_off[0]);
}

}  // namespace
