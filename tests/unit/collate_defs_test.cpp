// LC_COLLATE section reading: order blocks, reorder-after, reorder-section-after,
// copy, symbol and element registration, and their diagnostics.
#include "tests/unit/collate_test_support.h"

namespace {

using collate_test::CollateTest;
using collate_test::dump;

// The END line is glued straight onto `body`, so a body has to end with a newline. Tests that need
// an unterminated section, or two sections in one source, hand raw text to compile() instead.
std::string wrap(const std::string& body) { return "LC_COLLATE\n" + body + "END LC_COLLATE\n"; }

// Three sections are opened, the second by an order_start that arrives while the first is still
// open. Names outside the blocks go to the top level. A leading token that is no symbolic name is
// passed over: `IGNORE <b>` yields <b> without weights, and `"x" <c> <a>` yields <c> with weight
// <a>. Three weights are kept for <d> although its section has two orders.
TEST_F(CollateTest, OrderBlocksAndTopLevel) {
    auto c = compile(wrap(
        "script <latin>\n"
        "collating-symbol <s1>\n"
        "collating-symbol <s2>\n"
        "<s1> <s2>\n"
        "order_start forward;backward\n"
        "<a> <b>;IGNORE\n"
        "IGNORE <b>\n"
        "\"x\" <c> <a>\n"
        "<d> <a> <b> IGNORE\n"
        "UNDEFINED IGNORE\n"
        "order_start <sec>;forward,position\n"
        "<e>\n"
        "order_end\n"
        "order_start\n"
        "<f>\n"
        "order_end\n"));
    // The description is complete; the sections' differing numbers of
    // orders are refused afterwards, at the first order of the odd section.
    EXPECT_TRUE(c.threw);
    EXPECT_NE(c.err.find(":12: Error 114: number of collation orders different for this "
                         "section\n\t\torder_start <sec>;forward,position\n"),
              std::string::npos)
        << c.err;
    // The definitions stay readable after the failed compile, which lets the dump check the parse
    // separately from the refusal.
    EXPECT_EQ(dump(c.def->collate),
              "top: <s1> <s2>\n"
              "section unnamed [forward backward]\n"
              "  <a> : <b> IGNORE\n"
              "  <b>\n"
              "  <c> : <a>\n"
              "  <d> : <a> <b> IGNORE\n"
              "  UNDEFINED : IGNORE\n"
              "section <sec> [forward,position]\n"
              "  <e>\n"
              "section unnamed []\n"
              "  <f>\n");
    // A fatal check, since front() on an empty container is undefined behaviour.
    ASSERT_EQ(c.def->collate.scripts.size(), 1u);
    EXPECT_EQ(c.def->collate.scripts.front().name, "<latin>");
    EXPECT_EQ(c.def->collate.symbol_values().size(), 2u);
}

// Four definitions cover a quoted string, a list of names, a character of several bytes and a
// repeated expansion. The name map keeps all four, while the maps keyed by bytes can hold one
// owner per expansion.
TEST_F(CollateTest, CollatingElementsGetTheirByteForms) {
    auto c = compile(wrap("collating-element <ch> from \"<c><h>\"\n"
                          "collating-element <ae> from <a> <e>\n"
                          "collating-element <CA> from \"<U00C0><A>\"\n"
                          "collating-element <dup> from \"<c><h>\"\n"
                          "order_start forward\n<a>\norder_end\nUNDEFINED\n"),
                     collate_test::utf8_map());
    ASSERT_FALSE(c.threw) << c.err;
    const auto& d = c.def->collate;
    ASSERT_EQ(d.ce_map.size(), 4u);
    EXPECT_EQ(d.ce_map.at("<ch>").elm, L"ch");
    EXPECT_EQ(d.ce_map.at("<ae>").elm, L"ae");
    EXPECT_EQ(d.ce_map.at("<CA>").elm, std::wstring(L"\u00C0A"));
    EXPECT_EQ(d.ce_mb_map.at("ch"), "<ch>");  // the first of two equal expansions owns it
    // The literal is split because a hex escape takes in as many hex digits as follow: "\x80A"
    // would be read as one oversized escape instead of byte 0x80 and the letter A.
    EXPECT_EQ(d.ce_mb_map.at("\xc3\x80" "A"), "<CA>");
    EXPECT_EQ(d.ce_utf8_map.at("\xc3\x80" "A"), "<CA>");
    // Four elements but three keys, as <ch> and <dup> both expand to "ch".
    EXPECT_EQ(d.ce_mb_map.size(), 3u);
}

// One unknown character discards the whole element, not just that character, yet the compile goes
// on. A script line with a number in place of a name is likewise only warned about.
TEST_F(CollateTest, ElementWithUnknownCharacterIsDropped) {
    auto c = compile(wrap("collating-element <zz> from \"<a><nosuch>\"\n"
                          "script 12\n"
                          "order_start forward\n<a>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_NE(c.err.find("Warning 709: character in collating element definition not found in "
                         "character map\n"),
              std::string::npos)
        << c.err;
    EXPECT_NE(c.err.find("Warning 709: expecting script name, got 12\n"), std::string::npos);
    EXPECT_TRUE(c.def->collate.ce_map.empty());
    EXPECT_FALSE(c.def->warnings_issued);  // neither warning is recorded
}

// One row of the two reorder tables. The '!' mark cannot be confused with a dump, because the
// dumps expected here begin with "top:".
struct Reorder {
    const char* name;
    const char* body;
    const char* want;  // dump, or "!" followed by the expected diagnostic
};

// A reorder block takes the old definitions of the listed names out and puts the new lines behind
// the reference in the order written. The rows also cover moves between sections and to and from
// the top level, where the dump shows an entry's weights in braces.
TEST_F(CollateTest, ReorderAfterTable) {
    // Within one block a later reorder-after sees the result of the earlier one. In the second row
    // a b c d becomes a d b c once <d> follows <a>, and then d b a c once <a> follows <b>.
    const Reorder cases[] = {
        {"move within a section",
         "order_start forward\n<a>\n<b>\n<c>\n<d>\norder_end\n"
         "reorder-after <a>\n<d> <a>\n<c>\nreorder-end\n",
         "top:\nsection unnamed [forward]\n  <a>\n  <d> : <a>\n  <c>\n  <b>\n"},
        {"several references in one block",
         "order_start forward\n<a>\n<b>\n<c>\n<d>\norder_end\n"
         "reorder-after <a>\n<d>\nreorder-after <b>\n<a>\nreorder-end\n",
         "top:\nsection unnamed [forward]\n  <d>\n  <b>\n  <a>\n  <c>\n"},
        {"into another section",
         "order_start forward\n<a>\n<b>\norder_start <two>;forward\n<c>\norder_end\n"
         "reorder-after <c>\n<a> <c>\nreorder-end\n",
         "top:\nsection unnamed [forward]\n  <b>\nsection <two> [forward]\n  <c>\n  <a> : <c>\n"},
        {"a range line moves too",
         "order_start forward\n<a>\n<b>\n<U00C0>\norder_end\n"
         "reorder-after <a>\n<U00C0>\n..\n<U00C3>\nreorder-end\n",
         "top:\nsection unnamed [forward]\n  <a>\n  <U00C0>\n  ..\n  <U00C3>\n  <b>\n"},
        {"names without weights into the top level",
         "collating-symbol <s1>\ncollating-symbol <t1>\n<s1>\n<t1>\n"
         "order_start forward\n<a>\n<b>\norder_end\n"
         "reorder-after <s1>\n<t1>\n<b> <a>\nreorder-end\n",
         "top: <s1> <t1> <b>{<a>}\nsection unnamed [forward]\n  <a>\n"},
        {"reference not found: old definitions removed anyway",
         "order_start forward\n<a>\n<b>\n<c>\norder_end\n"
         "reorder-after <zz>\n<b>\nreorder-end\n",
         "top:\nsection unnamed [forward]\n  <a>\n  <c>\n"},
        {"definitions with weights after a top-level symbol keep them",
         "collating-symbol <s1>\n<s1>\norder_start forward\n<a>\n<b>\norder_end\n"
         "reorder-after <s1>\n<b> <a>\nreorder-end\n",
         "top: <s1> <b>{<a>}\nsection unnamed [forward]\n  <a>\n"},
        {"moved again from the top level",
         "collating-symbol <s1>\n<s1>\norder_start forward\n<a>\n<b>\n<c>\norder_end\n"
         "reorder-after <s1>\n<b> <a>\nreorder-after <c>\n<b> <c>\nreorder-end\n",
         "top: <s1>\nsection unnamed [forward]\n  <a>\n  <c>\n  <b> : <c>\n"},
        {"the reference among the moved names stays in place",
         "order_start forward\n<a>\n<b>\n<c>\norder_end\n"
         "reorder-after <b>\n<c>\n<b>\nreorder-end\n",
         "top:\nsection unnamed [forward]\n  <a>\n  <b>\n  <c>\n"},
        {"reference is no symbolic name",
         "order_start forward\n<a>\norder_end\nreorder-after IGNORE\n<a>\nreorder-end\n",
         "!Error 312: expecting symbolic name, got IGNORE\n"},
        {"other ellipses are refused in a reorder block",
         "order_start forward\n<a>\n<b>\norder_end\nreorder-after <a>\n...\nreorder-end\n",
         "!Error 312: unexpected token : ... in a reorder block\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = compile(wrap(k.body));
        // Rows that expect a diagnostic must also have thrown. They skip the dump, and `want + 1`
        // steps over the mark.
        if (k.want[0] == '!') {
            EXPECT_TRUE(c.threw);
            EXPECT_NE(c.err.find(k.want + 1), std::string::npos) << c.err;
            continue;
        }
        // A fatal check leaves the whole test, so rows after an unexpected throw are not run; a
        // mere dump mismatch lets the loop go on.
        ASSERT_FALSE(c.threw) << c.err;
        EXPECT_EQ(dump(c.def->collate), k.want);
    }
}

// A missing reference is a warning, not an error, and it leaves warnings_issued unset. The blank
// before the newline belongs to the message and has to match.
TEST_F(CollateTest, ReorderNotFoundWarnsWithoutRecording) {
    auto c = compile(wrap("order_start forward\n<a>\n<b>\nUNDEFINED\norder_end\n"
                          "reorder-after <zz>\n<b>\nreorder-end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_NE(c.err.find("Warning 705: requested reorder-after: reference symbol <zz> was not "
                         "found \n"),
              std::string::npos)
        << c.err;
    EXPECT_FALSE(c.def->warnings_issued);
}

// Whole sections move with their entries. The section to move is the second name on a line; the
// <x> in front is defined nowhere and does not show in the result. `unnamed` as a reference stands
// for a section that was opened without a name.
TEST_F(CollateTest, ReorderSectionsTable) {
    // In the first row the lines form a chain, giving one, three, two. In the second row both
    // blocks insert directly behind <three>: one two three becomes two three one, then three two
    // one, so the block given last ends up nearest the reference.
    const Reorder cases[] = {
        {"chain of sections",
         "order_start <one>\n<a>\norder_start <two>\n<b>\norder_start <three>\n<c>\norder_end\n"
         "reorder-section-after <one>\n<x> <three>\n<x> <two>\nreorder-section-end\n",
         "top:\nsection <one> []\n  <a>\nsection <three> []\n  <c>\nsection <two> []\n  <b>\n"},
        {"two blocks in one",
         "order_start <one>\n<a>\norder_start <two>\n<b>\norder_start <three>\n<c>\norder_end\n"
         "reorder-section-after <three>\n<x> <one>\nreorder-section-after <three>\n<x> <two>\n"
         "reorder-section-end\n",
         "top:\nsection <three> []\n  <c>\nsection <two> []\n  <b>\nsection <one> []\n  <a>\n"},
        {"the first of two unnamed sections is found",
         "order_start\n<a>\norder_start\n<b>\norder_start <s>\n<c>\norder_end\n"
         "reorder-section-after unnamed\n<x> <s>\nreorder-section-end\n",
         "top:\nsection unnamed []\n  <a>\nsection <s> []\n  <c>\nsection unnamed []\n  <b>\n"},
        {"missing section",
         "order_start <one>\n<a>\norder_end\n"
         "reorder-section-after <one>\n<x> <nine>\nreorder-section-end\n",
         "!Error 312: missing sections <one> <nine> requested\n"},
        {"second name missing",
         "order_start <one>\n<a>\norder_end\n"
         "reorder-section-after <one>\n<x> IGNORE\nreorder-section-end\n",
         "!Error 312: expecting section name, got IGNORE\n"},
        {"stray token",
         "order_start <one>\n<a>\norder_end\n"
         "reorder-section-after <one>\nIGNORE\nreorder-section-end\n",
         "!Error 312: unexpected token : IGNORE in a reorder section block\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = compile(wrap(std::string(k.body)));
        if (k.want[0] == '!') {
            EXPECT_TRUE(c.threw);
            EXPECT_NE(c.err.find(k.want + 1), std::string::npos) << c.err;
            continue;
        }
        EXPECT_EQ(dump(c.def->collate), k.want) << c.err;
    }
}

// Copied entries become part of the section that copies them, so a later reorder in that section
// can name them. The copied file also holds another category ahead of LC_COLLATE, which must not
// get in the way.
TEST_F(CollateTest, CopyThenReorderWhatWasCopied) {
    vxtest::write_file(dir.file("base"),
                       "LC_IDENTIFICATION\ncategory \"x:2000\";LC_COLLATE\nEND LC_IDENTIFICATION\n"
                       "LC_COLLATE\norder_start forward\n<a>\n<b>\n<c>\nUNDEFINED\norder_end\n"
                       "END LC_COLLATE\n");
    auto c = compile(wrap("copy \"base\"\nreorder-after <a>\n<c>\nreorder-end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(dump(c.def->collate), "top:\nsection unnamed [forward]\n  <a>\n  <c>\n  <b>\n  UNDEFINED\n");
}

TEST_F(CollateTest, SecondSectionExtendsTheFirst) {
    // Its reorders move entries of the first, its symbols join those of
    // the first, and every value is given again over the whole.
    auto c = compile("LC_COLLATE\ncollating-symbol <s1>\n<s1>\norder_start forward;backward\n"
                     "<a> <s1>;<s1>\n<b> <b>;<a>\nUNDEFINED\norder_end\nEND LC_COLLATE\n"
                     "LC_COLLATE\ncollating-symbol <s2>\ncollating-symbol <s1>\n<s2>\n<zz>\n"
                     "reorder-after <a>\n<c> <s2>;<zz>\n<b> <s1>;\"<a><s2>\"\nreorder-end\n"
                     "order_start forward;backward\n<d> <zz>;<s1>\norder_end\nEND LC_COLLATE\n");
    ASSERT_FALSE(c.threw) << c.err;
    // <b> is taken out of the first section's block and reappears behind <c> with its new weights.
    // The second order_start adds a section of its own rather than reopening the first.
    EXPECT_EQ(dump(c.def->collate),
              "top: <s1> <s2> <zz>\n"
              "section unnamed [forward backward]\n"
              "  <a> : <s1> <s1>\n"
              "  <c> : <s2> <zz>\n"
              "  <b> : <s1> \"<a><s2>\"\n"
              "  UNDEFINED\n"
              "section unnamed [forward backward]\n"
              "  <d> : <zz> <s1>\n");
    // Values follow the top-level order and start at 2 here. Declaring <s1> again does not give it
    // a second value, and <zz> gets one merely by being listed at the top level.
    const std::map<std::string, std::uint32_t> want = {{"<s1>", 2}, {"<s2>", 3}, {"<zz>", 4}};
    EXPECT_EQ(c.def->collate.symbol_values(), want);
}

// A section body and a piece of the diagnostic it must cause.
struct Bad {
    const char* body;
    const char* message;
};

// Each body is wrapped, so a correct END LC_COLLATE follows the faulty line. The last three rows
// are name clashes: a symbol or element may not reuse a character map name, nor may one name be
// both symbol and element.
TEST_F(CollateTest, SyntaxErrorsTable) {
    const Bad cases[] = {
        {"END LC_CTYPE\n", "Error 312: wrong section name in END directive\n"},
        {"collating-element x from \"<a>\"\n",
         "Error 312: symbolic name expected following collating-element\n"},
        {"collating-element <x> to \"<a>\"\n", "Error 312: illegal collating-element expression\n"},
        {"collating-element <x> from IGNORE\n",
         "Error 312: illegal collating-element expression\n"},
        {"collating-symbol \"s\"\n", "Error 312: symbolic name expected following collating-symbol\n"},
        {"copy base\n", "Error 312: expected string following \"copy\" directive\n"},
        {"order_start forward\n<a>\nEND LC_COLLATE\n",
         "Error 312: unexpected END directive while parsing collate section\n"},
        {"collating-symbol <a>\n", "Error 312: collating-symbol <a> found in character map\n"},
        {"collating-symbol <zz>\ncollating-element <zz> from \"<a>\"\n",
         "Error 312: collating-symbol <zz> has already been defined as a collating-element\n"},
        {"collating-element <b> from \"<a><c>\"\n",
         "Error 312: collating element <b> found in charmap\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.body);
        auto c = compile(wrap(k.body));
        EXPECT_TRUE(c.threw);
        EXPECT_NE(c.err.find(k.message), std::string::npos) << c.err;
    }
}

TEST_F(CollateTest, OverlongElementIsRefused) {
    std::string names;
    // 256 characters, one more than the limit of 255. Each name brings its own leading blank,
    // which also separates the first from `from`.
    for (int i = 0; i < 256; ++i) names += " <a>";
    auto c = compile(wrap("collating-element <zz> from" + names + "\n"));
    EXPECT_TRUE(c.threw);
    EXPECT_NE(c.err.find("Error 312: collating element <zz> expands to more than 255 "
                         "characters\n"),
              std::string::npos)
        << c.err.substr(0, 200);
}

// The three cases compare the complete output, so nothing else may be printed. The message has to
// name the file at fault: the source itself in the first, the copied file in the other two.
TEST_F(CollateTest, FileEndingInsideTheSectionOrCopyWithoutSection) {
    // Raw text, because wrap() would supply the END line whose absence is being tested.
    auto c = compile("LC_COLLATE\norder_start forward\n<a>\n");
    EXPECT_TRUE(c.threw);
    EXPECT_EQ(c.err, "Error 312: end of file reached inside LC_COLLATE section in " +
                         dir.file("src") + "\n");

    vxtest::write_file(dir.file("other"), "LC_CTYPE\nEND LC_CTYPE\n");
    auto d = compile(wrap("copy \"other\"\n"));
    EXPECT_TRUE(d.threw);
    EXPECT_EQ(d.err, "Error 312: no LC_COLLATE section found in copied file " +
                         dir.file("other") + "\n");

    // The order block is closed here, so only the section's own END is missing.
    vxtest::write_file(dir.file("open"), "LC_COLLATE\norder_start forward\n<a>\norder_end\n");
    auto e = compile(wrap("copy \"open\"\n"));
    EXPECT_TRUE(e.threw);
    EXPECT_EQ(e.err, "Error 312: end of file reached inside LC_COLLATE section in " +
                         dir.file("open") + "\n");
}

TEST_F(CollateTest, ManyReordersStayCheap) {
    // Hundreds of reorder blocks over thousands of entries: each move is a
    // lookup, so this finishes at once (a linear search per move would not).
    std::string body = "order_start forward\n";
    for (int i = 0; i < 20000; ++i) body += "<x" + std::to_string(i) + ">\n";
    body += "order_end\n";
    // References run from <x0> to <x13993> and moved names from <x19999> down to <x18000>. The
    // ranges do not overlap, so no reference is itself moved and the outcome is easy to predict.
    for (int i = 0; i < 2000; ++i)
        body += "reorder-after <x" + std::to_string(i * 7) + ">\n<x" +
                std::to_string(19999 - i) + ">\nreorder-end\n";
    issue_diag(700, false, nullptr, nullptr);  // the unknown names warn 703
    // The extra block adds UNDEFINED in a section of its own, leaving the first with just the
    // 20000 names. It repeats the single `forward` because sections must agree on the number of
    // orders.
    auto c = compile(wrap(body + "order_start forward\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err.substr(0, 500);
    const auto& entries = c.def->collate.sections.front().entries;
    // Each move removes one entry and inserts one, so the count stays as it was.
    ASSERT_EQ(entries.size(), 20000u);
    auto it = entries.begin();
    EXPECT_EQ(c.def->collate.entry_text(*it, 0), "<x0>");
    EXPECT_EQ(c.def->collate.entry_text(*++it, 0), "<x19999>");
    EXPECT_EQ(c.def->collate.entry_text(*++it, 0), "<x1>");
}

TEST_F(CollateTest, DuplicatesReorderedOneByOneStayCheap) {
    // Many entries of one name, each moved by a reorder of its own: every
    // move finds the first of them through the index (a walk over the
    // duplicates would make this quadratic: many seconds).
    const int n = 50000;
    std::string body = "collating-symbol <sym>\ncollating-symbol <top>\n";
    for (int i = 0; i < n; ++i) body += "<sym>\n";
    body += "<top>\norder_start forward\n<b>\n";
    for (int i = 0; i < n; ++i) body += "<a> <b>\n";
    body += "<c>\nUNDEFINED\norder_end\n";
    // Every round does two moves in one block: an <a> within the section, then the first <sym> to
    // just behind <top>. After n rounds no <sym> is left in front of <top>.
    for (int i = 0; i < n; ++i) {
        // Alternately after the first <a> and after <c>.
        body += i % 2 ? "reorder-after <c>\n<a> <c>\n" : "reorder-after <a>\n<a> <sym>\n";
        body += "reorder-after <top>\n<sym>\nreorder-end\n";
    }
    auto c = compile(wrap(body));
    ASSERT_FALSE(c.threw) << c.err.substr(0, 500);
    // The top level: every <sym> was moved right after <top>.
    ASSERT_EQ(c.def->collate.top_definitions.size(), std::size_t(n) + 1);
    EXPECT_EQ(c.def->collate.entry_text(c.def->collate.top_definitions.front(), 0), "<top>");
    // Each move takes the first <a>: an even one puts it back after the
    // next <a>, an odd one after <c>.
    std::string got;
    // Text 0 is the entry's name and text 1 its first weight. <b>, <c> and UNDEFINED have no
    // weights, hence the test before asking for text 1.
    for (const auto& e : c.def->collate.sections.front().entries) {
        got += c.def->collate.entry_text(e, 0);
        got += e.weights == 0 ? "" : c.def->collate.entry_text(e, 1);
        got += " ";
    }
    std::string want = "<b> <a><sym> ";
    // With n = 4, round 0 puts <a><sym> behind the second <a>, round 1 sends that second one
    // behind <c>, round 2 moves <a><sym> behind the third, and round 3 sends the third behind <c>.
    // Left are <a><sym>, one <a><b>, <c> and two <a><c>, which matches n / 2 - 1 and n / 2.
    for (int i = 0; i < n / 2 - 1; ++i) want += "<a><b> ";
    want += "<c> ";
    for (int i = 0; i < n / 2; ++i) want += "<a><c> ";
    want += "UNDEFINED ";
    // Compared as a bool so that a failure prints a short extract instead of two strings with tens
    // of thousands of entries.
    EXPECT_TRUE(got == want) << got.substr(0, 300);
}

TEST_F(CollateTest, OneNameInManyMovedSectionsStaysCheap) {
    // One name in thousands of sections, the sections chained anew, then
    // moved one by one: each move finds the first section holding the name
    // without walking them (a walk would make this quadratic).
    const int n = 30000;
    std::string body;
    for (int i = 0; i < n; ++i)
        body += "order_start <s" + std::to_string(i) + ">;forward\n<a> w" + std::to_string(i) +
                "\n";
    body += "order_start <last>;forward\n<c>\nUNDEFINED\norder_end\nreorder-section-after <s0>\n";
    // The chain lists the sections backwards and stops before <s0>, which is the reference. The
    // result is s0, s(n-1), down to s1, with <last> still at the end as the chain does not name
    // it.
    for (int i = n - 1; i > 0; --i) body += "<x> <s" + std::to_string(i) + ">\n";
    body += "reorder-section-end\n";
    // n moves for n sections holding one <a> each. Because <last> stands behind them all, an <a>
    // already moved there is not picked again while an earlier section still has one, so every
    // other section ends up empty.
    for (int i = 0; i < n; ++i) body += "reorder-after <c>\n<a> moved\nreorder-end\n";
    issue_diag(700, false, nullptr, nullptr);  // the words as weights warn 709
    auto c = compile(wrap(body));
    ASSERT_FALSE(c.threw) << c.err.substr(0, 500);
    ASSERT_EQ(c.def->collate.sections.size(), std::size_t(n) + 1);
    EXPECT_EQ(c.def->collate.sections.front().name, "<s0>");
    EXPECT_EQ(std::next(c.def->collate.sections.begin())->name, "<s" + std::to_string(n - 1) + ">");
    for (const auto& s : c.def->collate.sections) {
        if (s.name != "<last>") {
            EXPECT_TRUE(s.entries.empty()) << s.name;
        }
    }
    // Every <a> moved after <c>, the last one moved right after it.
    const auto& last = c.def->collate.sections.back().entries;
    // The n moved entries plus <c> and UNDEFINED.
    ASSERT_EQ(last.size(), std::size_t(n) + 2);
    // The weight comes from the reorder line, not from the old definition, which had w0, w1 and so
    // on.
    EXPECT_EQ(c.def->collate.entry_text(*std::next(last.begin()), 1), "moved");
}

}  // namespace
