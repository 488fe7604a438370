// LC_COLLATE as the standard tables write it: symbols declared by a name
// alone in the top-level order, tables written for a larger map than the one compiled, and
// definitions reordered after a symbol of the top-level order.
#include "tests/unit/collate_test_support.h"

namespace {

using collate_test::CollateTest;
using collate_test::Compilation;

std::string wrap(const std::string& body) { return "LC_COLLATE\n" + body + "END LC_COLLATE\n"; }

using collate_test::ch;
using collate_test::level;


// What a case checks: collation values of characters and symbols, the
// first weight of some characters, and the diagnostics (exactly; "" none).
struct Expect {
    // The cases fill these fields by position, so their order here is part of every table below.
    std::vector<std::pair<wchar_t, std::uint32_t>> chars;
    std::vector<std::pair<const char*, std::uint32_t>> symbols;
    // The first level must hold exactly this one value; a weight of several values would not
    // match.
    std::vector<std::pair<wchar_t, std::uint32_t>> first_weight;
    // The text SRC stands for the path of the source file, which is not known until the test runs.
    const char* err;
    // Kept apart from err because a warning can be printed without being recorded, as Warning 710
    // is.
    bool recorded;  // warnings_issued
};

struct Case {
    const char* name;
    const char* body;
    Expect want;
};

void check(const Compilation& c, const Case& k, const std::string& src) {
    ASSERT_FALSE(c.threw) << c.err;
    for (auto [wc, v] : k.want.chars) EXPECT_EQ(ch(c, wc).coll_value, v) << int(wc);
    for (auto [n, v] : k.want.symbols) {
        ASSERT_TRUE(c.def->collate.symbol_values().count(n)) << n;
        EXPECT_EQ(c.def->collate.symbol_values().at(n), v) << n;
    }
    for (auto [wc, v] : k.want.first_weight)
        EXPECT_EQ(level(c, ch(c, wc).weights, 0), std::vector<std::uint32_t>{v}) << int(wc);
    std::string want = k.want.err;
    for (std::size_t p; (p = want.find("SRC")) != std::string::npos;) want.replace(p, 3, src);
    EXPECT_EQ(c.err, want);
    EXPECT_EQ(c.def->warnings_issued, k.want.recorded);
}

class CollateTablesTest : public CollateTest {
protected:
    // The number of cases comes from the array's type, so a new case needs no count to be changed.
    template <std::size_t N>
    void run_cases(const Case (&cases)[N]) {
        for (const auto& k : cases) {
            // Names the case in every failure reported from check(), whose own lines are the same
            // for all cases.
            SCOPED_TRACE(k.name);
            auto c = compile(wrap(k.body));
            check(c, k, dir.file("src"));
        }
    }
};

TEST_F(CollateTablesTest, BareTopLevelNamesTable) {
    const Case cases[] = {
        {"bare names declare symbols in their order",
         "<k1>\n<k2>\norder_start forward\n<a> <k2>\nUNDEFINED\norder_end\n",
         {{{L'a', 4}}, {{"<k1>", 2}, {"<k2>", 3}}, {{L'a', 3}}, "", false}},
        {"declared and bare symbols share one order",
         "collating-symbol <k2>\n<k1>\n<k2>\n<k3>\norder_start forward\n<a> <k3>\nUNDEFINED\n"
         "order_end\n",
         {{{L'a', 5}}, {{"<k1>", 2}, {"<k2>", 3}, {"<k3>", 4}}, {{L'a', 4}}, "", false}},
        {"a character there is a definition, not a symbol",
         "<k1>\n<b>\norder_start forward\n<a> <b>\nUNDEFINED\norder_end\n",
         {{{L'b', 3}, {L'a', 4}}, {{"<k1>", 2}}, {{L'a', 3}, {L'b', 3}}, "", false}},
        {"after an order block too",
         "order_start forward\n<a>\nUNDEFINED\norder_end\n<zz>\n",
         {{{L'a', 3}}, {{"<zz>", 2}}, {}, "", false}},
        {"and where a reorder puts it",
         "<k1>\norder_start forward\n<a>\nUNDEFINED\norder_end\n"
         "reorder-after <k1>\n<zz>\n<b>\nreorder-end\n",
         {{{L'b', 4}, {L'a', 5}}, {{"<k1>", 2}, {"<zz>", 3}}, {}, "", false}},
        {"a name with weights in an order block still has to be defined",
         "order_start forward\n<zz> <a>\n<a>\nUNDEFINED\norder_end\n",
         {{{L'a', 3}}, {{"<zz>", 2}}, {}, "SRC:3: Warning 703: unknown symbol name <zz> found in "
                                          "LC_COLLATE definition\n\t\t<zz> <a>\n\t\t^^^^\n",
          false}},  // said, not recorded: the name takes a place nothing has
    };
    run_cases(cases);
    // A bare element name is the element's definition.
    auto c = compile(wrap("collating-element <ch> from \"<c><h>\"\n<k1>\n<ch>\n"
                          "order_start forward\n<a>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(c.def->collate.symbol_values().count("<ch>"), 0u);
    EXPECT_EQ(c.def->collate.ce_map.at("<ch>").coll_value, 3u);
    EXPECT_EQ(c.def->collate.ce_map.at("<ch>").offset, 0u);
}

TEST_F(CollateTablesTest, TablesForALargerMapTable) {
    // The map has U+0000-U+007F and U+00C0-U+00C5 only.
    const Case cases[] = {
        {"an entry of a character the map lacks keeps its place quietly",
         "order_start forward\n<U4E00>\n<a> <U4E00>\nUNDEFINED\norder_end\n",
         {{{L'a', 3}}, {{"<U4E00>", 2}}, {{L'a', 2}}, "", false}},
        {"a range by name between ends the map lacks: its characters of the map",
         "order_start forward\n<U00A0>\n..\n<U00FF>\nUNDEFINED\norder_end\n",
         {{{0xC0, 3}, {0xC5, 8}}, {{"<U00A0>", 2}, {"<U00FF>", 9}}, {{0xC0, 3}}, "", false}},
        {"a range by name with none of them: left out, warning not recorded",
         "order_start forward\n<U4E00>\n..\n<U9FA5>\n<a>\nUNDEFINED\norder_end\n",
         {{{L'a', 4}},
          {{"<U4E00>", 2}, {"<U9FA5>", 3}},
          {},
          "SRC:4: Warning 710: range from <U4E00> to <U9FA5> left out: the character map has "
          "none of its characters\n\t\t..\n\t\t^^\n",
          false}},
        {"a range by encoding needs both ends",
         "order_start forward\n<a>\n...\n<U4E00>\n<b>\nUNDEFINED\norder_end\n",
         {{{L'a', 2}, {L'b', 4}},
          {{"<U4E00>", 3}},
          {},
          "SRC:4: Warning 710: range from <a> to <U4E00> left out: <U4E00> is not a character "
          "of the character map\n\t\t...\n\t\t^^^\n",
          false}},
        {"an element of characters the map lacks goes quietly",
         "collating-element <U4E00_4E01> from \"<U4E00><U4E01>\"\n"
         "order_start forward\n<U4E00_4E01>\n<a> <U4E00_4E01>\nUNDEFINED\norder_end\n",
         {{{L'a', 3}}, {{"<U4E00_4E01>", 2}}, {{L'a', 2}}, "", false}},
        {"an unknown name of another form still warns",
         "collating-element <zz> from \"<a><nosuch>\"\norder_start forward\n<zz>\n<a>\n"
         "UNDEFINED\norder_end\n",
         {{{L'a', 3}},
          {{"<zz>", 2}},
          {},
          "SRC:2: Warning 709: character in collating element definition not found in "
          "character map\n\t\tcollating-element <zz> from \"<a><nosuch>\"\n"
          "\t\t                            ^^^^^^^^^^^^^\n"
          "SRC:4: Warning 703: unknown symbol name <zz> found in LC_COLLATE definition\n"
          "\t\t<zz>\n\t\t^^^^\n",
          false}},
        {"'..' as the weight of a range line is each character's own value",
         "order_start forward\n<U00C0> <U00C0>\n.. ..\n<U00C3> <U00C3>\nUNDEFINED\norder_end\n",
         {{{0xC1, 3}, {0xC3, 6}}, {}, {{0xC1, 3}, {0xC2, 4}, {0xC3, 6}}, "", false}},
    };
    run_cases(cases);
}

TEST_F(CollateTablesTest, ReorderAfterATopLevelSymbolTable) {
    const Case cases[] = {
        {"definitions take their values between that symbol and the next",
         "collating-symbol <s1>\ncollating-symbol <s2>\ncollating-symbol <odd>\n<s1>\n<s2>\n"
         "order_start forward;backward\n<a> <s1>;<a>\n<b> <s2>;<b>\n<c> <s2>;<c>\n"
         "UNDEFINED\norder_end\n"
         "reorder-after <s1>\n<odd>\n<c> <odd>;<c>\nreorder-end\n",
         {{{L'c', 4}, {L'a', 6}, {L'b', 7}},
          {{"<s1>", 2}, {"<odd>", 3}, {"<s2>", 5}},
          {{L'c', 3}, {L'a', 2}},
          "",
          false}},
        {"a character covered by a range leaves the range",
         "collating-symbol <before>\n<before>\n"
         "order_start forward;forward\n<U00C0>\n..\n<U00C5>\nUNDEFINED\norder_end\n"
         "reorder-after <before>\n<U00C3> <U00C3>;IGNORE\nreorder-end\n",
         {{{0xC3, 3}, {0xC0, 4}, {0xC2, 6}, {0xC4, 7}, {0xC5, 9}},
          {{"<before>", 2}},
          {{0xC3, 3}},
          "",
          false}},
    };
    run_cases(cases);
    // The moved character has its element (first in the array), its weights
    // and the order types of the section it came from.
    auto c = compile(wrap(cases[0].body));
    ASSERT_FALSE(c.threw);
    EXPECT_EQ(ch(c, L'c').offset, 0u);
    EXPECT_EQ(level(c, ch(c, L'c').weights, 1), std::vector<std::uint32_t>{4});
    EXPECT_EQ(ch(c, L'c').order, 1u);
    EXPECT_EQ(c.def->collate.undefined_offset, 3u);
    auto d = compile(wrap(cases[1].body));
    ASSERT_FALSE(d.threw);
    EXPECT_EQ(level(d, ch(d, 0xC3).weights, 1), std::vector<std::uint32_t>{0});
    EXPECT_EQ(d.def->collate.element_owners.size(), 7u);  // <U00C5> twice: by the range and its own line
}

// A weight can name something that gets its value later, so it must end up with the final value.
// In the first case <a> is 2, UNDEFINED takes 3 and <b> is 4, so the weight of <a> is 4.
TEST_F(CollateTablesTest, ForwardReferencesTakeFinalValuesTable) {
    const Case cases[] = {
        {"across a shared UNDEFINED",
         "order_start forward;forward\n<a> <b>;<a>\nUNDEFINED\n<b>\norder_end\n",
         {{{L'a', 2}, {L'b', 4}}, {}, {{L'a', 4}}, "", false}},
        {"to a definition moved after a top-level symbol",
         "collating-symbol <s1>\n<s1>\norder_start forward\n<a> <b>\n<b>\nUNDEFINED\n"
         "order_end\nreorder-after <s1>\n<b>\nreorder-end\n",
         {{{L'b', 3}, {L'a', 4}}, {{"<s1>", 2}}, {{L'a', 3}}, "", false}},
    };
    // In the second case the move changes the value referred to: <b> goes to 3, directly after
    // <s1>, and <a> at 4 has the weight 3.
    run_cases(cases);
    // Across UNDEFINED with "...", which gives every other character a value
    // of its own first.
    auto c = compile(wrap("order_start forward\n<a> <c>\nUNDEFINED ...\n<c>\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    // The map has 128 + 6 = 134 characters, and all but <a> and <c> get a value before <c>. The
    // bound shows this without fixing the exact number.
    EXPECT_GT(ch(c, L'c').coll_value, 100u);
    // Compared with the value <c> really has, so a weight set before UNDEFINED was spread out
    // would fail.
    EXPECT_EQ(level(c, ch(c, L'a').weights, 0), std::vector<std::uint32_t>{ch(c, L'c').coll_value});
}

}  // namespace
