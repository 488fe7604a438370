// LC_COLLATE database images, byte for byte, against an encoder of the layout
// written independently in the test support.
#include "format/records.h"
#include "tests/unit/collate_test_support.h"

namespace {

using collate_test::ch_tab;
using collate_test::CollateTest;
using collate_test::CeTab;
using collate_test::encode;
using collate_test::expect_same_image;
using collate_test::Image;

constexpr std::uint32_t F = 0xFFFFFFFFu;
constexpr std::uint32_t T = 0x80000000u;  // next-table flag
constexpr std::uint32_t E = 0x40000000u;  // ends-at-the-parent flag

// The closing line is joined straight on, so a body has to end with its own newline.
std::string wrap(const std::string& body) { return "LC_COLLATE\n" + body + "END LC_COLLATE\n"; }

// Only the two names are set here. The other fields keep their defaults, so a test fills in just
// what its source changes; a test with one level, for example, leaves num_weights alone.
Image image_named(const std::string& code_set) {
    Image im;
    im.codeset = code_set;
    im.charmap = code_set;
    return im;
}

// The name expected when compile() is given no map of its own.
Image latin_image() { return image_named("ISO-8859-1"); }
Image utf8_image() { return image_named("UTF-8"); }

// The images here index their wide tables as their narrow ones: both are
// the narrow tables given.
std::string encode_alike(Image im) {
    // The image came in by value, so these copies stay out of the caller's. Setting a wide table
    // before the call has no effect, as it is overwritten here.
    im.w_tabs = im.n_tabs;
    im.w_ce = im.n_ce;
    return encode(im);
}

TEST_F(CollateTest, ImageOneForwardLevel) {
    auto c = compile(wrap("order_start forward\n<a>\n<b>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    Image im = latin_image();
    // Each row is the section's order types followed by the weights. Values start at 2 and follow
    // the order of the lines: <a> 2, <b> 3, UNDEFINED 4.
    im.elements = {{0, 2}, {0, 3}, {0, 4}};
    // An index into the rows above, not a collation value: UNDEFINED has value 4 but row 2.
    im.undefined_elm_idx = 2;
    im.undefined_optimization = 1;
    im.weight_type = {0};
    // Each pair is a byte and the row it selects, so 0x62 leads to row 1, the weights of <b>.
    im.n_tabs = {ch_tab(0x61, {{0x61, 0}, {0x62, 1}})};
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, ImageNeedsNoDescription) {
    // Elements, symbols, a range, a reorder and string weights: the image
    // written after the description is freed is the image written before.
    const std::string src = wrap(
        "collating-element <ch> from \"<c><h>\"\ncollating-symbol <s1>\n<s1>\n"
        "order_start forward;backward\n<a> <s1>;<a>\n<b>\n<c> \"<s1><a>\";<c>\n"
        "<U00C0>\n...\n<U00C3>\n<ch>\nUNDEFINED\norder_end\n"
        "reorder-after <a>\n<d> <s1>;<b>\nreorder-end\n");
    auto kept = compile(src);
    ASSERT_FALSE(kept.threw) << kept.err;
    auto freed = compile(src);
    ASSERT_FALSE(freed.threw) << freed.err;
    freed.def->collate.release_collate_description();
    EXPECT_TRUE(freed.def->collate.sections.empty());
    EXPECT_TRUE(freed.def->collate.top_definitions.empty());
    EXPECT_EQ(freed.def->collate.name_uses.capacity(), 0u);  // the memory itself goes
    EXPECT_EQ(freed.def->collate.entry_index.capacity(), 0u);
    expect_same_image(image(*freed.def), image(*kept.def));
}

TEST_F(CollateTest, ImageThreeLevelsOfTypes013) {
    auto c = compile(wrap("order_start forward;backward;backward,position\n<a>\n"
                          "<b> <a>;IGNORE;<b>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    Image im = latin_image();
    im.num_weights = 3;
    im.weight_type = {0, 1, 3};
    // The line of <b> gives the middle row: <a> is 2, IGNORE is 0 and its own value is 3. <a> and
    // UNDEFINED have no weights written, so they repeat their own value at all three levels.
    im.elements = {{7, 2, 2, 2}, {7, 2, 0, 3}, {7, 4, 4, 4}};
    im.undefined_elm_idx = 2;
    im.undefined_optimization = 1;
    im.n_tabs = {ch_tab(0x61, {{0x61, 0}, {0x62, 1}})};
    std::string got = image(*c.def);
    expect_same_image(got, encode_alike(im));
    // The reader's view of the same bytes.
    const auto* h = reinterpret_cast<const __vx_collate_t*>(got.data());
    // The header pointer looks into the buffer of got, so that string must stay alive and
    // unchanged while these checks run.
    EXPECT_STREQ(h->codeset_name(), "ISO-8859-1");
    // Item 0 of a row is the order types and the weights start at item 1, so item 2 below is the
    // second level, the IGNORE of <b>.
    EXPECT_EQ(h->get_weight(1)[0], 7u);
    EXPECT_EQ(h->get_weight(1)[2], 0u);
    // The table starts at its first byte, not at 0: 0x62 less 0x61 is entry 1, which holds row 1.
    EXPECT_EQ(h->get_n_tab(0)[0x62 - h->get_first_char_in_n_tab(0)], 1u);
}

TEST_F(CollateTest, ImageTwoCharacterElement) {
    auto c = compile(wrap("collating-element <ch> from \"<c><h>\"\n"
                          "order_start forward\n<ch>\n<c>\n<h>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    Image im = latin_image();
    // The root has the single byte 'c' and points to table 1, where 'h' ends the string at row 0,
    // the first line of the order.
    im.n_ce = {CeTab{0x63, 0x63, {1 | T}}, CeTab{0x68, 0x68, {0}}};
    im.largest_ce = 2;
    im.weight_type = {0};
    im.elements = {{0, 2}, {0, 3}, {0, 4}, {0, 5}};
    im.undefined_elm_idx = 3;
    im.undefined_optimization = 1;
    // 'c' and 'h' also keep rows of their own, 1 and 2, besides their part in the two-character
    // element.
    im.n_tabs = {ch_tab(0x63, {{0x63, 1}, {0x68, 2}})};
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, ImageElementsSharingAFirstByte) {
    // <ch> and <ck> share the root entry for 'c'; <ce> then <cf> under 'c' too.
    auto c = compile(wrap("collating-element <ch> from \"<c><h>\"\n"
                          "collating-element <ck> from \"<c><k>\"\n"
                          "collating-element <ab> from \"<a><b>\"\n"
                          "order_start forward\n<ck>\n<ab>\n<ch>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    // A table lists every byte from its first to its last, so 'b' between 'a' and 'c' gets F, and
    // so do 'i' and 'j' between 'h' and 'k'.
    Image im = latin_image();
    // Root: 'a' -> table 1, 'c' -> table 2; strings "ab" (index 1), "ch" (2), "ck" (0).
    im.n_ce = {CeTab{0x61, 0x63, {1 | T, F, 2 | T}}, CeTab{0x62, 0x62, {1}},
               CeTab{0x68, 0x6B, {2, F, F, 0}}};
    im.largest_ce = 2;
    im.weight_type = {0};
    // Rows follow the order lines, not the declarations: <ck> 0, <ab> 1, <ch> 2, UNDEFINED 3.
    im.elements = {{0, 2}, {0, 3}, {0, 4}, {0, 5}};
    im.undefined_elm_idx = 3;
    im.undefined_optimization = 1;
    im.n_tabs = {ch_tab(255, {})};  // no character has an element of its own
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, ImageStringWeightsArePadded) {
    auto c = compile(wrap("order_start forward;forward\n<a>\n<b> \"<a><b>\";<a>\nUNDEFINED\n"
                          "order_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    Image im = latin_image();
    im.num_weights = 2;
    // The longest weight sets the slots per level for all rows, so a row here is 1 + 2 * 2 = 5
    // numbers.
    im.longest_weight = 2;
    im.weight_type = {0, 0};
    // <b> fills both slots of its first level with 2 and 3, the values of <a> and <b>. Its second
    // level is <a> alone, 2 and then F.
    im.elements = {{0, 2, F, 2, F}, {0, 2, 3, 2, F}, {0, 4, F, 4, F}};
    im.undefined_elm_idx = 2;
    im.undefined_optimization = 1;
    im.n_tabs = {ch_tab(0x61, {{0x61, 0}, {0x62, 1}})};
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, ImageNothingOrderedKeepsOneEntry) {
    auto c = compile(wrap("order_start forward\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    Image im = latin_image();
    im.weight_type = {0};
    // UNDEFINED is the only line, so it takes the first value, 2, and row 0.
    im.elements = {{0, 2}};
    im.undefined_elm_idx = 0;
    im.undefined_optimization = 1;
    im.n_tabs = {ch_tab(255, {})};
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, ImageUndefinedWithEllipsisInUtf8) {
    auto& cm = collate_test::utf8_map();
    auto c = compile(wrap("order_start forward;backward\n<b>\nUNDEFINED IGNORE;...\norder_end\n"),
                     cm);
    ASSERT_FALSE(c.threw) << c.err;
    // <b> first, then every other character in the map's order, each with
    // its own value and the section's order types (1).
    Image im = utf8_image();
    // The undefined fields are left at their defaults, unlike in the tests with a shared
    // UNDEFINED: here each remaining character has a row of its own.
    im.num_weights = 2;
    im.weight_type = {0, 1};
    im.elements.push_back({1, 2, 2});
    // From character to row, so that the byte tables below can be built without repeating the
    // map's order.
    std::map<wchar_t, std::uint32_t> index{{L'b', 0}};
    std::uint32_t value = 3;
    for (const auto& name : cm.get_symnames_list()) {
        if (name == "<b>") continue;
        // The row number is taken before the push, while the size is still the index the new row
        // will get.
        index[cm.get_w_cmap().at(name)] = static_cast<std::uint32_t>(im.elements.size());
        // The first level is IGNORE, so 0; the second is the character's own value, counted on
        // from the 2 of <b>.
        im.elements.push_back({1, 0, value++});
    }
    std::vector<std::pair<int, std::uint32_t>> root, c3, e381;
    // Bytes below 0x80 are whole characters in UTF-8, so the root leads straight to their rows.
    for (int b = 0; b < 0x80; ++b) root.push_back({b, index.at(b)});
    root.push_back({0xC3, 1 | T});
    root.push_back({0xE3, 2 | T});
    // U+00C0 to U+00C5 are 0xC3 followed by 0x80 to 0x85, so the second byte gives the character.
    for (int b = 0x80; b <= 0x85; ++b) c3.push_back({b, index.at(0xC0 + b - 0x80)});
    // U+3042 is E3 81 82, so these characters take three steps: the root, table 2 for 0x81, then
    // table 3 for the last byte.
    for (int b = 0x82; b <= 0x84; ++b) e381.push_back({b, index.at(0x3042 + b - 0x82)});
    im.n_tabs = {ch_tab(0, root), ch_tab(0x80, c3), ch_tab(0x81, {{0x81, 3 | T}}),
                 ch_tab(0x82, e381)};
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, ImageUtf8SharedUndefinedLeavesOthersOut) {
    auto& cm = collate_test::utf8_map();
    auto c = compile(wrap("order_start forward\n<U00C1>\n<U3043>\n<a>\nUNDEFINED\norder_end\n"),
                     cm);
    ASSERT_FALSE(c.threw) << c.err;
    Image im = utf8_image();
    im.weight_type = {0};
    im.elements = {{0, 2}, {0, 3}, {0, 4}, {0, 5}};
    im.undefined_elm_idx = 3;
    im.undefined_optimization = 1;
    // U+00C1 is C3 81 and ends in table 1 at row 0; U+3043 is E3 81 83 and ends in table 3 at row
    // 1. Characters left to UNDEFINED have no entry.
    im.n_tabs = {ch_tab(0x61, {{0x61, 2}, {0xC3, 1 | T}, {0xE3, 2 | T}}),
                 ch_tab(0x81, {{0x81, 0}}), ch_tab(0x81, {{0x81, 3 | T}}),
                 ch_tab(0x83, {{0x83, 1}})};
    expect_same_image(image(*c.def), encode_alike(im));
}

TEST_F(CollateTest, TwoSharedUndefinedLinesGiveError311) {
    auto c = compile(wrap("order_start forward\nUNDEFINED\n<a>\nUNDEFINED\norder_end\n"));
    // The description itself compiles; the error comes only when the image is written.
    ASSERT_FALSE(c.threw) << c.err;
    std::string err;
    bool threw = false;
    image(*c.def, &err, &threw);
    EXPECT_TRUE(threw);
    EXPECT_EQ(err, "Error 311: current_off : 1, index : 0, giving up\n");
}

// An element that continues another: the shorter one's entry becomes a
// table whose entry 0x00 holds it, marked; one that continues it with a
// byte 0x00 still has no way in (709).
TEST_F(CollateTest, ElementExtendingAnotherGetsATableBelowIt) {
    auto c = compile(wrap("collating-element <ch> from \"<c><h>\"\n"
                          "collating-element <chx> from \"<c><h><x>\"\n"
                          "order_start forward\n<chx>\n<ch>\nUNDEFINED\norder_end\n"));
    ASSERT_FALSE(c.threw) << c.err;
    std::string err;
    std::string got = image(*c.def, &err);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(c.def->warnings_issued);
    Image im = latin_image();
    std::vector<std::uint32_t> below(0x79, 0xFFFFFFFFu);
    below[0] = E | 1;  // <ch>
    below[0x78] = 0;   // <chx>
    im.n_ce = {CeTab{0x63, 0x63, {1 | T}}, CeTab{0x68, 0x68, {2 | T}}, CeTab{0, 0x78, below}};
    im.largest_ce = 3;
    im.weight_type = {0};
    im.elements = {{0, 2}, {0, 3}, {0, 4}};
    im.undefined_elm_idx = 2;
    im.undefined_optimization = 1;
    im.n_tabs = {ch_tab(255, {})};
    expect_same_image(got, encode_alike(im));
}

}  // namespace
