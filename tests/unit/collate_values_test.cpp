// LC_COLLATE collation values: order types, ranges, UNDEFINED, and weights.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tests/unit/collate_test_support.h"

namespace {

using collate_test::CollateTest;
using collate_test::Compilation;

// Each test puts a small collation source together as text, has wrap() close it between the
// category's head and tail, compiles it in process and checks the resulting description: values,
// element offsets, weight lists, packed order types and messages. The first value handed out is 2,
// and every placed symbol or character takes the next one, while element offsets start at 0 and
// count characters only. Most expected numbers follow from these two counters. The body given to
// wrap() must end in a newline, or the closing keyword would join its last line.
std::string wrap(const std::string& body) { return "LC_COLLATE\n" + body + "END LC_COLLATE\n"; }


using collate_test::ch;
using collate_test::element_names;
using collate_test::level;

// A level's type is 0 for forward, plus 1 for backward and 2 for position. The levels pack two
// bits each with the first level highest, so {0, 1, 2} gives 0*16 + 1*4 + 2 = 6 and {1, 0, 2}
// gives 16 + 0 + 2 = 18.
TEST_F(CollateTest, OrderTypesTable) {
    struct Case {
        const char* order;
        // With this set, a level of "forward,position" or plain "position" drops to 0, but
        // "backward,position" keeps its 3.
        bool no_position;
        std::vector<int> types;
        unsigned packed;
    } cases[] = {
        {"forward;backward;forward,position", false, {0, 1, 2}, 6},
        {"forward;backward;forward,position", true, {0, 1, 0}, 4},
        {"backward;forward;position", false, {1, 0, 2}, 18},
        {"backward;forward;position", true, {1, 0, 0}, 16},
        {"backward,position", true, {3}, 3},
        {"", false, {0}, 0},
        {"<name>;forward;backward", false, {0, 1}, 1},
    };
    // A leading <name> in the order line names the section and takes no level, and an order line
    // without any directive yields one forward level.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.order);
        auto c = compile(wrap(std::string("order_start ") + k.order + "\n<a>\nUNDEFINED\norder_end\n"),
                         collate_test::latin_map(), k.no_position);
        // The Def is null when its construction threw, so the test has to stop here before
        // anything reads through it.
        ASSERT_FALSE(c.threw) << c.err;
        // The count must match before the loop below compares the types one by one.
        ASSERT_EQ(c.def->collate.num_weights, k.types.size());
        for (std::size_t i = 0; i < k.types.size(); ++i)
            EXPECT_EQ(c.def->collate.weight_type[i], k.types[i]) << i;
        EXPECT_EQ(ch(c, L'a').order, k.packed);
        EXPECT_EQ(c.def->collate.undefined_order, k.packed);
    }
    // Each bad directive stands at the second level, after a valid "forward;", so the error has to
    // come from the check of that level and not from a failure to read the order line at all.
    for (const char* bad : {"backward,forward", "forwards", "forward,", "position,forward"}) {
        SCOPED_TRACE(bad);
        auto c = compile(wrap(std::string("order_start forward;") + bad + "\n<a>\norder_end\n"));
        EXPECT_TRUE(c.threw);
        EXPECT_NE(c.err.find("Error 133: unrecognized collating order\n"), std::string::npos)
            << c.err;
    }
    // 256 directives is the smallest count over the limit. The image stores the number of levels
    // in a single byte, which can't hold 256.
    std::string many = "order_start";
    for (int i = 0; i < 256; ++i) many += " forward";
    auto c = compile(wrap(many + "\n<a>\norder_end\n"));
    EXPECT_TRUE(c.threw);
    EXPECT_NE(c.err.find("Error 312: more than 255 collation orders in a section\n"),
              std::string::npos);
}

// The top-level symbols use up values first: <s1> to <s3> take 2 to 4 and <nosym> takes 5, so the
// order block goes on at 6 with <b>.
TEST_F(CollateTest, ValuesStartAfterTopLevelSymbols) {
    auto c = compile(wrap("collating-symbol <s1>\ncollating-symbol <s2>\ncollating-symbol <s3>\n"
                          "<s1>\n<s2>\n<s3>\n<nosym>\n"
                          "order_start forward\n<b>\n<a> <s2>\n<s1>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(c.def->collate.symbol_values().at("<s2>"), 3u);
    EXPECT_EQ(c.def->collate.symbol_values().at("<s3>"), 4u);
    EXPECT_EQ(c.def->collate.symbol_values().at("<nosym>"), 5u);  // a bare name declares a symbol
    EXPECT_EQ(ch(c, L'b').coll_value, 6u);
    EXPECT_EQ(ch(c, L'a').coll_value, 7u);
    // The weight <s2> resolves to the value the symbol got at the top level.
    EXPECT_EQ(level(c, ch(c, L'a').weights, 0), std::vector<std::uint32_t>{3});
    // Placing <s1> a second time moves it: its earlier value 2 gives way to 8, the next free one
    // after <a>.
    EXPECT_EQ(c.def->collate.symbol_values().at("<s1>"), 8u);  // placed again in the order block
    EXPECT_EQ(ch(c, L'b').offset, 0u);
    EXPECT_EQ(ch(c, L'a').offset, 1u);
    EXPECT_EQ(c.def->collate.undefined_offset, 2u);        // symbols take no element
    EXPECT_EQ(c.def->collate.undefined_value, 9u);
}

// The end of a range is reached by the range and then defined by its own line, so it takes two
// elements and two values, and the later value wins. For <U00C0> to <U00C3> the range hands out 3,
// 4 and 5, then the end line gives <U00C3> 6. That makes five elements for four characters.
TEST_F(CollateTest, RangesTable) {
    struct Case {
        const char* name;
        const char* entries;
        std::vector<std::pair<wchar_t, std::uint32_t>> values;  // character, collation value
        // As the UNDEFINED line comes last in these sources, this is also its offset and the total
        // number of owners.
        unsigned elements;                                      // elements before UNDEFINED
    } cases[] = {
        {"by name, end defined again", "<U00C0>\n..\n<U00C3>\n",
         {{0xC0, 2}, {0xC1, 3}, {0xC2, 4}, {0xC3, 6}}, 5},
        {"by name, names not in the map skipped", "<U007F>\n..\n<U00C1>\n",
         {{0x7F, 2}, {0xC0, 3}, {0xC1, 5}}, 4},
        {"by encoding", "<a>\n...\n<d>\n", {{L'a', 2}, {L'b', 3}, {L'c', 4}, {L'd', 6}}, 5},
        {"range weights", "<a>\n... IGNORE;...\n<c>\n", {{L'b', 3}, {L'c', 5}}, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = compile(wrap(std::string("order_start forward;forward\n") + k.entries +
                              "UNDEFINED\norder_end\n"));
        ASSERT_FALSE(c.threw) << c.err;
        // Only the final value of a character is visible in its record. In the <U007F> case the
        // range skips straight from 0x7F to 0xC0, since names absent from the map use up no value.
        for (auto [wc, v] : k.values) EXPECT_EQ(ch(c, wc).coll_value, v) << int(wc);
        EXPECT_EQ(c.def->collate.undefined_offset, k.elements);
        EXPECT_EQ(c.def->collate.element_owners.size(), k.elements);
    }
    // The weights written on the ellipsis line apply to each character the range produces. <b>
    // lies inside the range, so it shows them. <c> would not, as its own line replaces them with
    // the defaults.
    auto c = compile(wrap("order_start forward;forward\n<a>\n... IGNORE;...\n<c>\nUNDEFINED\n"
                          "order_end\n"));
    ASSERT_FALSE(c.threw);
    // A range character: level 1 as given, level 2 its own value.
    EXPECT_EQ(level(c, ch(c, L'b').weights, 0), std::vector<std::uint32_t>{0});
    EXPECT_EQ(level(c, ch(c, L'b').weights, 1), std::vector<std::uint32_t>{3});
    EXPECT_EQ(ch(c, L'b').order, 0u);
}

// The values run as in a single-byte map: <U00C1> is 2, the range gives 3, 4 and 5, and the end's
// own line raises <U00C4> to 6.
TEST_F(CollateTest, EncodingRangeInUtf8StaysWithinOneLength) {
    auto c = compile(wrap("order_start forward\n<U00C1>\n...\n<U00C4>\nUNDEFINED\norder_end\n"),
                     collate_test::utf8_map());
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(ch(c, 0xC2).coll_value, 3u);
    EXPECT_EQ(ch(c, 0xC3).coll_value, 4u);
    EXPECT_EQ(ch(c, 0xC4).coll_value, 6u);
    EXPECT_EQ(c.def->collate.coll_map.count(0xC0), 0u);  // outside the range: no record
    // From a two-byte character to a three-byte one the walk never arrives.
    auto d = compile(wrap("order_start forward\n<U00C4>\n...\n<U3042>\nUNDEFINED\norder_end\n"),
                     collate_test::utf8_map());
    EXPECT_TRUE(d.threw);
    EXPECT_NE(d.err.find("Error 312: range from <U00C4> to <U3042> never reaches its end\n"),
              std::string::npos)
        << d.err;
}

// "...." counts in decimal and ".." in hexadecimal, both at the width of the start name: <j09> is
// followed by <j10>, while <h09> is followed by <h0A>. A formed name that the map lacks is passed
// over and does not end the range. The hex digits are formed in upper case, so <h0b> is a
// different name from <h0B>.
TEST_F(CollateTest, NameRangesKeepWidthAndCase) {
    // <j07> is missing from the map; <h0b> is not a name the walk forms.
    static std::unique_ptr<Charmap> cm;
    // The map is read once and kept in a static, and what it prints while being read is discarded
    // so that it can't mix with the diagnostics of the compilation.
    if (!cm) {
        testing::internal::CaptureStderr();
        cm = std::make_unique<Charmap>("", collate_test::fixture("numbered.cm").c_str(), false,
                                       true, true, true);
        testing::internal::GetCapturedStderr();
    }
    auto c = compile(wrap("order_start forward\n<j01>\n....\n<j12>\n<h08>\n..\n<h0C>\n"
                          "UNDEFINED\norder_end\n"),
                     *cm);
    ASSERT_FALSE(c.threw) << c.err;
    // <j12> and <h0C> appear twice because the range and the line that ends it each make an
    // element.
    EXPECT_EQ(element_names(c), (std::vector<std::string>{"<j01>", "<j02>", "<j03>", "<j04>", "<j05>",
                                                  "<j06>", "<j08>", "<j09>", "<j10>", "<j11>",
                                                  "<j12>", "<j12>", "<h08>", "<h09>", "<h0A>",
                                                  "<h0B>", "<h0C>", "<h0C>"}));
    // It has no element (nor a record).
    EXPECT_EQ(c.def->collate.coll_map.count(cm->get_w_cmap().at("<h0b>")), 0u);
}

// The range <j010> to <j999> spans 990 names. Without padding the map has 7 names, and twice that
// is 14, so the names are read from the map. With 1000 padding names the limit is 2014 and the
// names are formed.
TEST_F(CollateTest, NameRangeFormedOrWalkedInNameOrder) {
    // A range's names are formed one by one while that stays within twice
    // the map's size, else read from the map in name order: the same
    // characters either way. Padding names make the second map large
    // enough for forming; <j5> and <j0500> are not names the walk forms.
    auto read_map = [&](int padding) {
        std::string text = "<code_set_name> UTF-8\n<mb_cur_max> 6\nCHARMAP\n";
        // In plain character order <j0500> falls after <j010>, and <j5> falls between <j500> and
        // <j999>. A walk over the map therefore meets both inside the range and has to reject them
        // by the width of their digits.
        const char* named[] = {"<j001> \\x41", "<j002> \\x42", "<j010> \\x43", "<j5> \\x44",
                               "<j500> \\x45", "<j0500> \\x46", "<j999> \\x47"};
        for (const char* line : named) text += std::string(line) + "\n";
        for (int i = 0; i < padding; ++i) {
            char bytes[6];
            // The padding starts at U+0100, so its encodings are two bytes long and never collide
            // with the single bytes 0x41 to 0x47 of the named characters.
            const std::size_t n = encode_utf8(0x100 + static_cast<unsigned>(i), bytes);
            text += "<p" + std::to_string(i) + "> ";
            for (std::size_t k = 0; k < n; ++k) {
                char hex[8];
                // Without the cast a byte above 0x7F would be sign-extended where char is signed,
                // and would print as eight hex digits instead of two.
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(bytes[k]));
                text += hex;
            }
            text += "\n";
        }
        text += "END CHARMAP\n";
        const std::string path = dir.file("padded" + std::to_string(padding));
        vxtest::write_file(path, text);
        testing::internal::CaptureStderr();
        auto cm = std::make_unique<Charmap>("", path.c_str(), true, true, true, true);
        testing::internal::GetCapturedStderr();
        return cm;
    };
    const std::vector<std::string> want = {"<j001>", "<j002>", "<j010>", "<j500>", "<j999>",
                                           "<j999>"};
    for (int padding : {0, 1000}) {
        SCOPED_TRACE(padding);
        // The map is declared before the compilation, so it is destroyed after the Def that was
        // built on it.
        const auto cm = read_map(padding);
        auto c = compile(wrap("order_start forward\n<j001>\n<j002>\n<j010>\n....\n<j999>\n"
                              "UNDEFINED\norder_end\n"),
                         *cm);
        ASSERT_FALSE(c.threw) << c.err;
        std::vector<std::string> named = element_names(c);
        // Taking the smaller size keeps a list that is too short as it is, where a plain resize
        // would pad it with empty names.
        named.resize(std::min(named.size(), want.size()));
        EXPECT_EQ(named, want);
        EXPECT_EQ(c.def->collate.coll_map.count(cm->get_w_cmap().at("<j5>")), 0u);
        EXPECT_EQ(c.def->collate.coll_map.count(cm->get_w_cmap().at("<j0500>")), 0u);
    }
}

// A range needs a character of the map at both ends and an end that the walk can meet after
// leaving the start. Equal ends fail for that reason too: the walk's first step is already past
// <U00C3>. The symbol <zz> is declared for every case, so its failure is about not being a
// character and not about being unknown.
TEST_F(CollateTest, BrokenRangesStop) {
    struct Case {
        const char* entries;
        const char* message;
    } cases[] = {
        {"..\n<a>\n", "Error 312: range without a start character in collation section\n"},
        {"<zz>\n..\n<a>\n", "Error 312: range start <zz> is not a character of the character map\n"},
        {"<a>\n..\nUNDEFINED\n",
         "Error 312: range end UNDEFINED is not a character of the character map\n"},
        {"<U00C3>\n..\n<U00C0>\n", "Error 312: range from <U00C3> to <U00C0> never reaches its end\n"},
        {"<U00C3>\n..\n<U00C3>\n", "Error 312: range from <U00C3> to <U00C3> never reaches its end\n"},
        {"<U00C0>\n..\n<a>\n", "Error 312: range from <U00C0> to <a> never reaches its end\n"},
        {"<U007F>\n....\n<U00C1>\n",
         "Error 312: range from <U007F> to <U00C1> never reaches its end\n"},
        {"<d>\n...\n<a>\n", "Error 312: range from <d> to <a> never reaches its end\n"},
        {"<a>\n..\n",
         "Error 312: unexpected end of collation section while processing ellipsis during "
         "scan_ahead\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entries);
        auto c = compile(wrap(std::string("collating-symbol <zz>\norder_start forward\n") +
                              k.entries + "order_end\n"));
        EXPECT_TRUE(c.threw);
        EXPECT_NE(c.err.find(k.message), std::string::npos) << c.err;
    }
    // An ellipsis with a step is only warned about and the compilation goes on. This warning does
    // not set warnings_issued.
    auto c = compile(wrap("order_start forward\n<a>\n..(2)..\n<b>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_NE(c.err.find("Warning 713: ellipsis not supported processing ellipsis during "
                         "scan_ahead\n"),
              std::string::npos);
    EXPECT_FALSE(c.def->warnings_issued);
}

TEST_F(CollateTest, UndefinedAbsentAloneAndInTheMiddle) {
    // Absent: warning 704 once, not recorded; one shared element after all others.
    auto a = compile(wrap("order_start forward;backward;forward\n<a>\n<b>\norder_end\n"));
    ASSERT_FALSE(a.threw) << a.err;
    // The first and last occurrence being the same place means the warning was printed no more
    // than once; the next check makes sure that it was printed.
    EXPECT_EQ(a.err.find("Warning 704"), a.err.rfind("Warning 704"));
    EXPECT_NE(a.err.find("Warning 704: some characters in the codeset were not explicitly given a "
                         "collation value in "),
              std::string::npos);
    EXPECT_FALSE(a.def->warnings_issued);
    // 1 means that the characters not listed share a single element. With <a> and <b> at values 2
    // and 3 and offsets 0 and 1, the shared element takes value 4 and offset 2.
    EXPECT_EQ(a.def->collate.undefined_optimization, 1u);
    EXPECT_EQ(a.def->collate.undefined_offset, 2u);
    EXPECT_EQ(a.def->collate.undefined_value, 4u);
    // The section's own types, forward;backward;forward, would pack to 4, so 0 shows that they
    // were not taken over.
    EXPECT_EQ(a.def->collate.undefined_order, 0u);  // no UNDEFINED line: no order types
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(level(a, a.def->collate.undefined_weights, i), std::vector<std::uint32_t>{4});
    EXPECT_EQ(a.def->collate.coll_map.count(L'c'), 0u);  // no element, no record

    // Alone, in the middle: the shared element sits between <a> and <b>.
    auto m = compile(wrap("order_start forward;backward;forward\n<a>\nUNDEFINED\n<b>\norder_end\n"));
    ASSERT_FALSE(m.threw) << m.err;
    // Naming UNDEFINED anywhere in the block is enough to silence warning 704.
    EXPECT_EQ(m.err, "");
    EXPECT_EQ(m.def->collate.undefined_offset, 1u);
    EXPECT_EQ(m.def->collate.undefined_value, 3u);
    // Here the types do come from the section: 0*16 + 1*4 + 0 = 4.
    EXPECT_EQ(m.def->collate.undefined_order, 4u);
    EXPECT_EQ(ch(m, L'b').offset, 2u);
    EXPECT_EQ(ch(m, L'b').coll_value, 4u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(level(m, m.def->collate.undefined_weights, i), std::vector<std::uint32_t>{3});

    // Explicit weights stay, the others take the shared value.
    auto w = compile(wrap("order_start forward;backward\n<a>\nUNDEFINED IGNORE\norder_end\n"));
    ASSERT_FALSE(w.threw) << w.err;
    // IGNORE is stored as the weight 0, and the level left out falls back to 3, the value of the
    // UNDEFINED line.
    EXPECT_EQ(level(w, w.def->collate.undefined_weights, 0), std::vector<std::uint32_t>{0});
    EXPECT_EQ(level(w, w.def->collate.undefined_weights, 1), std::vector<std::uint32_t>{3});
}

// An ellipsis among the UNDEFINED weights asks for each character's own value, so one element
// can't serve them all and sharing is switched off. With n characters in the map, <b> takes value
// 2, the other n - 1 take 3 to n + 1, and the later line for <a> takes n + 2.
TEST_F(CollateTest, UndefinedWithEllipsisGivesEveryCharacterItsOwn) {
    auto c = compile(wrap("order_start forward;backward;backward,position\n<b>\n"
                          "UNDEFINED IGNORE;...;...\n<a>\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(c.def->collate.undefined_optimization, 0u);
    const auto& names = collate_test::latin_map().get_symnames_list();
    // Every character but <b> got an element at UNDEFINED, in map order;
    // <a> is defined again after it.
    const std::size_t n = names.size();
    // One element for <b>, n - 1 at the UNDEFINED line and one more for the second definition of
    // <a>.
    EXPECT_EQ(c.def->collate.element_owners.size(), 1 + (n - 1) + 1);
    EXPECT_EQ(element_names(c).at(1), names.front());
    const auto& nul = ch(c, 0);
    EXPECT_EQ(nul.offset, 1u);
    EXPECT_EQ(nul.coll_value, 3u);
    EXPECT_EQ(level(c, nul.weights, 0), std::vector<std::uint32_t>{0});
    EXPECT_EQ(level(c, nul.weights, 1), std::vector<std::uint32_t>{3});
    EXPECT_EQ(level(c, nul.weights, 2), std::vector<std::uint32_t>{3});
    // The order types of the UNDEFINED line's section, not 0.
    EXPECT_EQ(nul.order, 0u * 16 + 1 * 4 + 3);
    // Offsets 0 to n - 1 are used up by <b> and the UNDEFINED characters, so the new element for
    // <a> sits at n.
    EXPECT_EQ(ch(c, L'a').offset, n);
    EXPECT_EQ(ch(c, L'a').coll_value, 2 + n);
}

// A name defined twice, the second time with another value: UNDEFINED gives
// the name's value one element, and the value only the second definition
// has gets none, yet has its place in the tables as every character has
// without the shared element.
TEST_F(CollateTest, UndefinedWithEllipsisAndANameDefinedTwice) {
    vxtest::write_file(dir.file("twice.cm"),
                       "<code_set_name> UTF-8\n<escape_char> /\n<mb_cur_max> 2\nCHARMAP\n"
                       "<U0000> /x00\n<U0061> /x61\n<U0062> /x62\n<U00E9> /xc3/xa9\n"
                       "<U00E9> /xc4/x80\n<U00E8> /xc3/xa8\nEND CHARMAP\n");
    testing::internal::CaptureStderr();
    Charmap cm("", dir.file("twice.cm").c_str(), true, true, true, true);
    testing::internal::GetCapturedStderr();
    // The rest of the test means something only if the map really holds a name with two values.
    ASSERT_FALSE(cm.keys_unique());
    auto c = compile(wrap("order_start forward;backward\n<U0062>\nUNDEFINED ...;...\n<U0061>\n"
                          "order_end\n"),
                     cm);
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(c.def->collate.undefined_optimization, 0u);
    // The elements follow the order of the map file, which lists <U00E9> before <U00E8>, and
    // <U00E9> appears once despite its two lines.
    EXPECT_EQ(element_names(c), (std::vector<std::string>{"<U0062>", "<U0000>", "<U0061>",
                                                          "<U00E9>", "<U00E8>", "<U0061>"}));
    const wchar_t second = cm.get_mb_cmap().at("\xc4\x80");
    // 0xFFFFFFFF marks a record without an element. ch() needs the record to exist, so this also
    // shows that the second value has one.
    EXPECT_EQ(ch(c, second).offset, 0xFFFFFFFFu);
    std::string err;
    image(*c.def, &err);
    EXPECT_EQ(err, "");
    // The first table, and one for each lead byte: 0xC3 and 0xC4.
    EXPECT_EQ(c.def->collate.n_tabs.size(), 3u);
}

// A weight naming a character that UNDEFINED (with or without "...")
// covers and a later entry defines means that entry's value, not the
// UNDEFINED line's interim one.
TEST_F(CollateTest, ForwardWeightAcrossUndefinedTakesTheFinalValue) {
    // The three forms cover a separate interim value for every character, one shared value, and a
    // mix of IGNORE with own values.
    for (const char* undefined : {"UNDEFINED ...;...", "UNDEFINED", "UNDEFINED IGNORE;..."}) {
        SCOPED_TRACE(undefined);
        auto c = compile(wrap(std::string("order_start forward;forward\n") + undefined +
                              "\n<a> <b>;<a>\n<b> <b>\norder_end\n"));
        ASSERT_FALSE(c.threw) << c.err;
        const std::uint32_t b = ch(c, L'b').coll_value;
        // The check is relative because the starting point depends on the form. Plain UNDEFINED
        // takes 2, leaving 3 and 4 for <a> and <b>, while the forms with "..." first use up one
        // value for every character in the map.
        EXPECT_EQ(b, ch(c, L'a').coll_value + 1);
        EXPECT_EQ(level(c, ch(c, L'a').weights, 0), std::vector<std::uint32_t>{b});
        EXPECT_EQ(level(c, ch(c, L'b').weights, 0), std::vector<std::uint32_t>{b});
    }
}

// Without an order block there are no levels, whether or not a symbol is
// placed at the top level.
TEST_F(CollateTest, NoOrderBlockHasNoLevels) {
    for (const char* body : {"collating-symbol <S0>\n", "collating-symbol <S0>\n<S0>\n"}) {
        SCOPED_TRACE(body);
        auto c = compile(wrap(body));
        ASSERT_FALSE(c.threw) << c.err;
        EXPECT_EQ(c.def->collate.num_weights, 0u);
        const std::string got = image(*c.def);
        std::uint32_t elm_size;
        // Byte 72 is header word 18, the element size. The 23 header words end at byte 92, where
        // the longest weight is stored, and the number of levels follows at 93.
        std::memcpy(&elm_size, got.data() + 72, 4);
        // With no levels an element is just its four-byte index word.
        EXPECT_EQ(elm_size, 4u);
        EXPECT_EQ(static_cast<unsigned char>(got.at(93)), 0u);  // num_weights
    }
}

// Definitions moved after a top-level symbol take the order types of the
// order block read last, wherever they were defined before (as the host
// orders dz_BT's tsheg, moved out of the backward <SPECIAL> block).
TEST_F(CollateTest, MovedToTheTopLevelTheyTakeTheLastBlocksOrder) {
    struct Case {
        const char *first, *last;
        // Tells which of the two blocks defines <c> and <d> before reorder-after moves them behind
        // <P2>.
        bool in_first;
        unsigned packed;
    } cases[] = {
        {"forward;backward", "forward;forward", true, 0},
        {"forward;backward", "forward;forward", false, 0},
        {"forward;forward", "forward;backward", true, 1},
        {"forward;forward", "forward;backward", false, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.first) + " " + k.last + (k.in_first ? " first" : " last"));
        // These are the first definitions. The reorder block defines both characters again with
        // other weights, and those lines stand at the top level because <P2> was placed there.
        const std::string cd = "<c> <P2>;<W1>\n<d> <P2>;<W2>\n";
        auto c = compile(wrap("collating-symbol <W1>\ncollating-symbol <W2>\n"
                              "collating-symbol <P1>\ncollating-symbol <P2>\n"
                              "collating-symbol <P3>\n<W1>\n<W2>\n<P1>\n<P2>\n"
                              "order_start <one>;" + std::string(k.first) + "\n<a> <P1>;<W1>\n" +
                              (k.in_first ? cd : "") + "order_end\norder_start <two>;" + k.last +
                              "\n<b> <P1>;<W2>\n" + (k.in_first ? "" : cd) +
                              "UNDEFINED\norder_end\nreorder-after <P2>\n<P3>\n<c> <P1>;<W2>\n"
                              "<d> <P1>;<W1>\nreorder-end\n"));
        ASSERT_FALSE(c.threw) << c.err;
        EXPECT_EQ(ch(c, L'c').order, k.packed);
        EXPECT_EQ(ch(c, L'd').order, k.packed);
        // <a> is not moved, so it keeps the order types of the first block even when the last
        // block has others.
        EXPECT_EQ(ch(c, L'a').order, std::string(k.first) == "forward;backward" ? 1u : 0u);
    }
}

// The undeclared <new> takes value 2 as a symbol would, and using it afterwards as a weight brings
// no second warning.
TEST_F(CollateTest, UnknownNameWarnsAndBecomesASymbol) {
    auto c = compile(wrap("order_start forward;forward\n<new>\n<a> <new>;<a>\nUNDEFINED\n"
                          "order_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_NE(c.err.find("Warning 703: unknown symbol name <new> found in LC_COLLATE definition\n"),
              std::string::npos)
        << c.err;
    EXPECT_EQ(c.err.find("Warning 703"), c.err.rfind("Warning 703"));
    EXPECT_FALSE(c.def->warnings_issued);  // the symbol is what the entry can mean
    EXPECT_EQ(level(c, ch(c, L'a').weights, 0), std::vector<std::uint32_t>{2});
}

// Names used as weights may refer forward: <a> <c> gives 4 because <c> turns out to be the third
// entry. A level that is not written takes the entry's own value. Constants join their bytes with
// the first one highest, so \d195\d169 is 195*256 + 169 = 50089. An empty string gives an empty
// list, unlike IGNORE, which gives one weight of 0.
TEST_F(CollateTest, WeightsTable) {
    struct Case {
        const char* name;
        const char* entries;  // under three levels; <a> is inspected
        std::vector<std::vector<std::uint32_t>> want;
        unsigned longest;
    } cases[] = {
        {"name, IGNORE, own value", "<b>\n<a> <b>;IGNORE\n", {{2}, {0}, {3}}, 1},
        {"forward reference", "<a> <c>\n<b>\n<c>\n", {{4}, {2}, {2}}, 1},
        {"escaped constants", "<a> \\d195\\d169;\\x41;IGNORE\n", {{50089}, {0x41}, {0}}, 1},
        {"string of two names", "<b>\n<a> \"<b><a>\";<b>\n", {{2, 3}, {2}, {3}}, 2},
        {"string: name, constant, rest ignored", "<b>\n<a> \"<b>\\x20<zzz>\"\n",
         {{2, 0x20}, {3}, {3}}, 2},
        {"empty string", "<a> \"\"\n", {{}, {2}, {2}}, 1},
        {"declared symbol never placed", "<a> <sym>\n", {{0}, {2}, {2}}, 1},
        {"ellipsis takes the own value", "<b>\n<a> ...;<b>;...\n", {{3}, {2}, {3}}, 1},
        {"extra weights ignored", "<a> IGNORE;IGNORE;IGNORE;<b>\n<b>\n", {{0}, {0}, {0}}, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = compile(wrap(std::string("collating-symbol <sym>\n"
                                          "order_start forward;forward;forward\n") +
                              k.entries + "UNDEFINED\norder_end\n"));
        ASSERT_FALSE(c.threw) << c.err;
        // No diagnostics at all are expected, not even for the unknown <zzz> that follows the
        // constant in a string.
        EXPECT_EQ(c.err, "");
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(level(c, ch(c, L'a').weights, i), k.want[i]);
        // The longest list over all levels sets this, and it stays at 1 even when a level is
        // empty.
        EXPECT_EQ(c.def->collate.longest_weight, k.longest);
    }
}

// The bad token is replaced by the entry's own value, 3 here since <b> took 2. Unlike the warning
// for an unknown name, this one is recorded in warnings_issued.
TEST_F(CollateTest, IllegalWeightTokenWarnsAndTakesOwnValue) {
    auto c = compile(wrap("order_start forward;forward\n<b>\n<a> foo;<b>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_NE(c.err.find("Warning 709: illegal token foo found in collation definition\n"),
              std::string::npos)
        << c.err;
    EXPECT_TRUE(c.def->warnings_issued);
    EXPECT_EQ(level(c, ch(c, L'a').weights, 0), std::vector<std::uint32_t>{3});
}

// <d> is in the map but is covered only by UNDEFINED, so it has no value of its own to serve as a
// weight. The element <ce> is declared but never placed and fails in the same way, whereas a
// collating symbol that is never placed simply weighs 0.
TEST_F(CollateTest, WeightErrorsTable) {
    std::string long_string = "\"";
    // 256 weights in one level are one more than the single byte for the longest weight in the
    // image can express.
    for (int i = 0; i < 256; ++i) long_string += "<b>";
    long_string += "\"";
    struct Case {
        // This is an owning string because one of the entries is put together at run time from
        // long_string.
        std::string entries;
        const char* message;
    } cases[] = {
        {"<a> <d>\n", "Error 101: symbolic name <d> used as weight before being assigned a "
                      "collation value\n"},
        // Inside a string, too: the value would otherwise vanish as padding.
        {"<a> \"<b><d>\"\n<b>\n", "Error 101: symbolic name <d> used as weight before being "
                                  "assigned a collation value\n"},
        {"<a> <ce>\n", "Error 101: symbolic name <ce> used as weight before being assigned a "
                       "collation value\n"},
        {"<a> <nowhere>\n", "Error 312: symbolic name <nowhere> not found\n"},
        {"<a> \"<b>x\"\n<b>\n", "Error 312: illegal string content as a weight"},
        {"<a> \"<b\"\n<b>\n", "Error 312: illegal string content as a weight"},
        {"<b>\n<a> " + long_string + "\n",
         "Error 312: string weight \"<b><b><b>"},
        {"<a> \\xff\\xff\\xff\\xff\n", "Error 312: weight \\xff\\xff\\xff\\xff is out of range\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.entries.substr(0, 40));
        auto c = compile(wrap("collating-element <ce> from \"<c><h>\"\n"
                              "order_start forward\n" + k.entries + "UNDEFINED\norder_end\n"));
        EXPECT_TRUE(c.threw);
        EXPECT_NE(c.err.find(k.message), std::string::npos) << c.err.substr(0, 300);
    }
}

// Values and offsets carry on across the two category blocks: <a> and <b> hold offsets 0 and 1,
// <c> gets 2 and UNDEFINED 3.
TEST_F(CollateTest, SecondSectionExtendsTheFirst) {
    auto c = compile(wrap("order_start forward\n<a>\n<b>\norder_end\n") +
                     wrap("order_start forward\n<c>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    EXPECT_EQ(ch(c, L'a').offset, 0u);
    EXPECT_EQ(ch(c, L'c').offset, 2u);
    EXPECT_EQ(c.def->collate.undefined_offset, 3u);
    std::string err;
    bool threw = false;
    // Building the image as well shows that the joined description can be laid out, not only read.
    image(*c.def, &err, &threw);
    EXPECT_FALSE(threw) << err;
}

}  // namespace
