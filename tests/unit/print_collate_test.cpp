// LC_COLLATE printer on database images built in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "localedef/scanner/diag.h"
#include "tests/support/db_images.h"

using vximg::capture;

namespace {

// The same marker serves two purposes: an unused slot in an element's weights and an entry without
// a target in an element table.
constexpr std::uint32_t PAD = __vx_tab_invalid;

// A character table starting at `first` with the given leaves.
std::pair<unsigned, std::vector<std::uint32_t>> char_table(
    unsigned first, std::vector<std::pair<unsigned, std::uint32_t>> leaves) {
    // Bytes below first are not stored, so position 0 belongs to first and the table runs up to
    // 255. A leaf below first would index outside the vector.
    std::vector<std::uint32_t> t(256 - first, __vx_tab_invalid);
    for (auto [b, e] : leaves) t[b - first] = e;
    return {first, t};
}

// Single level, one weight: a, b, c with weights a, b, c.
vximg::CollateContents simple() {
    vximg::CollateContents s;
    // A row is one leading word followed by the weights, num_weights times longest_weight of them.
    // The table leaves are row numbers.
    s.elements = {{0, 'a'}, {0, 'b'}, {0, 'c'}};
    s.n_tabs = {char_table('a', {{'a', 0}, {'b', 1}, {'c', 2}})};
    return s;
}

// The operand is the category name to print; the default suits the tests here.
std::string run_collate(QueryContext& q, const char* operand = "LC_COLLATE") {
    return capture([&] { print_collate(q, operand); });
}

// The category lines frame the same output and are added only when opt_categories is set.
TEST(PrintCollate, OneForwardLevelWithoutElements) {
    vximg::Loaded l;
    l.collate(vximg::collate_file(simple()));
    EXPECT_EQ(run_collate(l.q),
              "\norder_start forward\n\\d97  a;\n\\d98  b;\n\\d99  c;\n\norder_end\n");
    l.q.opt_categories = true;
    EXPECT_EQ(run_collate(l.q), "LC_COLLATE\n\norder_start forward\n\\d97  a;\n\\d98  b;\n"
                             "\\d99  c;\n\norder_end\nEND LC_COLLATE\n");
}

// Unlike the charmap printer, this one still writes the category lines when no database is loaded.
TEST(PrintCollate, WithoutDatabaseOnlyCategoryLines) {
    vximg::Loaded l;
    EXPECT_EQ(run_collate(l.q), "");
    l.q.opt_categories = true;
    EXPECT_EQ(run_collate(l.q), "LC_COLLATE\nEND LC_COLLATE\n");
}

// Three levels of two weights make rows of seven words. A weight of 0 prints as IGNORE and the
// invalid marker prints nothing, so the second row shows no text at all for its middle level.
// Semicolon and quote get a backslash, 0x80 becomes a hexadecimal escape, and 0x101 becomes two
// escaped bytes in quotes.
TEST(PrintCollate, OrderTypesIgnoreAndPadding) {
    vximg::CollateContents s;
    s.num_weights = 3;
    s.longest_weight = 2;
    // 0 is forward, 1 backward and 3 backward,position.
    s.weight_type = {0, 1, 3};
    // level 0: one weight and padding; level 1: IGNORE; level 2: two weights.
    s.elements = {{0, 'a', PAD, 0, PAD, 'a', 'b'},
                  {0, ';', '"', PAD, PAD, 0x101, 0x80}};
    s.n_tabs = {char_table('a', {{'a', 0}, {'b', 1}})};
    vximg::Loaded l;
    l.collate(vximg::collate_file(s));
    EXPECT_EQ(run_collate(l.q), "\norder_start forward;backward;backward,position\n"
                             "\\d97  a;IGNORE;a;b;\n"
                             "\\d98  \\;;\\\";\"\\x01\\x01\";\\x80;\n"
                             "\norder_end\n");
}

TEST(PrintCollate, EveryOrderTypeName) {
    vximg::CollateContents s = simple();
    s.num_weights = 4;
    s.weight_type = {3, 2, 1, 0};
    // The rows must grow along with num_weights. The new list is complete before the assignment
    // replaces the row, so reading e[1] from the old one works.
    for (auto& e : s.elements) e = {0, e[1], e[1], e[1], e[1]};
    vximg::Loaded l;
    l.collate(vximg::collate_file(s));
    std::string out = run_collate(l.q);
    // The output starts with a newline, so the search begins at 1 to find the end of the
    // order_start line.
    EXPECT_EQ(out.substr(0, out.find('\n', 1) + 1),
              "\norder_start backward,position;forward,position;backward;forward\n");
}

// The types 0 to 3 have names, so 4 is the first value without one.
TEST(PrintCollate, InvalidOrderTypeIsError502) {
    vximg::CollateContents s = simple();
    s.weight_type = {4};
    vximg::Loaded l;
    l.collate(vximg::collate_file(s));
    testing::internal::CaptureStderr();
    EXPECT_THROW(run_collate(l.q), loc_exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(
                  "invalid order type found in collate definition"),
              std::string::npos);
}

// The root table starts at 'x' and sends 0xC3 on to a table that starts at 0xA9. The bytes passed
// on the way are printed in decimal, joined by semicolons.
TEST(PrintCollate, MultibyteCharactersInDecimalNotation) {
    vximg::CollateContents s;
    s.elements = {{0, 'x'}, {0, 0xE9}};
    s.n_tabs = {char_table('x', {{'x', 0}, {0xC3, __vx_tab_continue | 1}}),
                char_table(0xA9, {{0xA9, 1}})};
    vximg::Loaded l;
    l.collate(vximg::collate_file(s));
    EXPECT_EQ(run_collate(l.q),
              "\norder_start forward\n\\d120  x;\n\\d195;\\d169  \\xe9;\n\norder_end\n");
}

// The table does lead to the element, yet a database with a single element yields only the order
// lines.
TEST(PrintCollate, SingleElementPrintsNoCharacters) {
    vximg::CollateContents s;
    s.elements = {{0, 'a'}};
    s.n_tabs = {char_table('a', {{'a', 0}})};
    vximg::Loaded l;
    l.collate(vximg::collate_file(s));
    EXPECT_EQ(run_collate(l.q), "\norder_start forward\n\norder_end\n");
}

// Row 3 is reached through undefined_elm_idx and not through a character table, so it appears
// once, after the characters.
TEST(PrintCollate, UndefinedLineUsesTheSharedElement) {
    vximg::CollateContents s = simple();
    s.elements.push_back({0, 'z'});
    s.undefined_optimization = 1;
    s.undefined_elm_idx = 3;
    vximg::Loaded l;
    l.collate(vximg::collate_file(s));
    EXPECT_EQ(run_collate(l.q), "\norder_start forward\n\\d97  a;\n\\d98  b;\n\\d99  c;\n"
                             "UNDEFINED z;\n\norder_end\n");
}

// Elements "ab" -> 3, "ca" -> 4, "cb" -> 5 in two levels of element tables.
vximg::CollateContents with_elements() {
    vximg::CollateContents s = simple();
    s.largest_ce = 2;
    s.elements.push_back({0, 'X'});
    s.elements.push_back({0, 'Y'});
    s.elements.push_back({0, 'Z'});
    // Each table gives its first byte, its last byte and the entries between them. Starting at
    // table 0, 'a' leads to table 1 and 'c' to table 2, while 'b' begins no element.
    s.n_ce_tabs = {{'a', 'c', {__vx_tab_continue | 1, PAD, __vx_tab_continue | 2}},
                   {'b', 'b', {3}},
                   {'a', 'b', {4, 5}}};
    return s;
}

// Definitions come first, then the weight lines, then the plain characters. The counter behind the
// names lives in the QueryContext, so names do not repeat within one context.
TEST(PrintCollate, CollatingElementsNamedInByteOrderListedByName) {
    vximg::Loaded l;
    l.collate(vximg::collate_file(with_elements()));
    const std::string tail = "\\d97  a;\n\\d98  b;\n\\d99  c;\n\norder_end\n";
    EXPECT_EQ(run_collate(l.q), "collating-element <VX_CE_0> from \"ab\"\n"
                             "collating-element <VX_CE_1> from \"ca\"\n"
                             "collating-element <VX_CE_2> from \"cb\"\n"
                             "\norder_start forward\n"
                             "<VX_CE_0>  X;\n<VX_CE_1>  Y;\n<VX_CE_2>  Z;\n" +
                                 tail);
    // The numbering goes on in the next call.
    EXPECT_EQ(l.q.element_counter, 3u);
    EXPECT_EQ(run_collate(l.q), "collating-element <VX_CE_3> from \"ab\"\n"
                             "collating-element <VX_CE_4> from \"ca\"\n"
                             "collating-element <VX_CE_5> from \"cb\"\n"
                             "\norder_start forward\n"
                             "<VX_CE_3>  X;\n<VX_CE_4>  Y;\n<VX_CE_5>  Z;\n" +
                                 tail);
    // Weight lines are sorted by name as strings: 10 before 8 and 9.
    l.q.element_counter = 8;
    EXPECT_EQ(run_collate(l.q), "collating-element <VX_CE_8> from \"ab\"\n"
                             "collating-element <VX_CE_9> from \"ca\"\n"
                             "collating-element <VX_CE_10> from \"cb\"\n"
                             "\norder_start forward\n"
                             "<VX_CE_10>  Z;\n<VX_CE_8>  X;\n<VX_CE_9>  Y;\n" +
                                 tail);
}

// The header lines go to the standard output and the complaint about the character map goes to
// standard error, hence two captures around one call.
TEST(PrintCollate, HeaderDumpWithH) {
    // Takes away the directory setting needed to find the character map, so the outcome does not
    // depend on the environment the tests run in.
    unsetenv("VXSTD_SRC_ROOT");
    vximg::Loaded l;
    vximg::CollateContents s = simple();
    l.collate(vximg::collate_file(s));
    l.q.opt_charmaps = true;
    testing::internal::CaptureStderr();
    std::string out = run_collate(l.q);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out.substr(0, out.find("\norder_start")),
              "# collate data:\n"
              "#   codeset: \"ISO-8859-1\"\n"
              "#   charmap: \"latin1.cm\"\n"
              "#   codeset_off: 665\n"
              "#   charmap_off: 676\n"
              "#   elm_size: 8\n"
              "#   num_elms: 3\n"
              "#   num_wchars: 0\n"
              "#   longest_weight: 1\n"
              "#   num_weights: 1\n"
              "#   largest_ce: 1\n");
    // No character map could be read: the decimal notation stays.
    EXPECT_NE(out.find("\norder_start forward\n\\d97  a;\n"), std::string::npos) << out;
    EXPECT_NE(err.find("VXSTD_SRC_ROOT not set"), std::string::npos) << err;
}

// The damage is done to the finished image, so header offsets have to be turned into file
// positions by adding 352. Each damage must surface as an exception while printing, with a message
// that fits it.
TEST(PrintCollate, BrokenTablesAreError399) {
    struct Case {
        const char* what;
        void (*damage)(std::string& file);
        const char* message;
    } cases[] = {
        {"character table leading to itself",
         [](std::string& f) {
             // Entry 'b' of the root character table (stored from 'a').
             auto& h = vximg::field_at<__vx_collate_t>(f, 0);
             // One word past the start of the table, which begins at 'a', is the entry for 'b'. It
             // now continues in the root table itself.
             vximg::field_at<std::uint32_t>(f, 352 + h.n_tab_off + 4) = __vx_tab_continue | 0;
         },
         "table 0"},
        {"element index beyond the file",
         [](std::string& f) {
             auto& h = vximg::field_at<__vx_collate_t>(f, 0);
             vximg::field_at<std::uint32_t>(f, 352 + h.n_tab_off) = 0x7FFFFFF0;
         },
         "invalid address"},
        {"element table index beyond the file",
         [](std::string& f) {
             auto& h = vximg::field_at<__vx_collate_t>(f, 0);
             // Changes the second word of the index array and leaves the first alone, so the walk
             // can begin before it meets the bad value.
             vximg::field_at<std::uint32_t>(f, 352 + h.n_ce_tab_idx_off + 4) = 0x10000000;
         },
         "invalid address"},
        {"element table array offset beyond the file",
         [](std::string& f) {
             vximg::field_at<__vx_collate_t>(f, 0).n_ce_tab_first_off = 0xFFFFFFF0;
         },
         "invalid address"},
        {"element tables in a loop",
         [](std::string& f) {
             // Entry 'b' of table 1 leads back to table 1.
             vximg::field_at<std::uint32_t>(f, 352 + 3 * 4) = __vx_tab_continue | 1;
         },
         "invalid table chain"},
        {"misaligned elements",
         [](std::string& f) { vximg::field_at<__vx_collate_t>(f, 0).coll_off += 2; },
         "invalid address"},
    };
    for (const Case& c : cases) {
        std::string f = vximg::collate_file(with_elements());
        c.damage(f);
        vximg::Loaded l;
        // Loading stands outside the expected throw, as only print_collate() is meant to notice
        // the damage.
        l.collate(f);
        testing::internal::CaptureStderr();
        EXPECT_THROW(run_collate(l.q), loc_exception) << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.message), std::string::npos) << c.what << ": " << err;
    }
}

TEST(PrintCollate, SurvivesDamagedDatabases) {
    // Combines collating elements, two levels, an ignored weight and an UNDEFINED line, so that
    // damage can strike more paths of the printer than the simple image offers.
    vximg::CollateContents s = with_elements();
    s.num_weights = 2;
    s.weight_type = {0, 3};
    // With two levels a row needs three words; the added 0 is the second weight, which prints as
    // IGNORE.
    for (auto& e : s.elements) e = {0, e[1], 0};
    s.undefined_optimization = 1;
    s.undefined_elm_idx = 1;
    vximg::survive_damage(
        vximg::collate_file(s), sizeof(__vx_collate_t),
        [](vximg::Loaded& l, const std::string& f) { l.collate(f); },
        [](QueryContext& q) { print_collate(q, "LC_COLLATE"); });
}

}  // namespace
