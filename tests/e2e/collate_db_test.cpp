// localedef end to end on LC_COLLATE sources: exit status, exact diagnostics
// and the bytes of the LC_COLLATE file.
#include <sstream>
#include <string>
#include <vector>

#include "format/records.h"
#include "tests/unit/collate_test_support.h"

namespace {

using collate_test::ch_tab;
using collate_test::CeTab;
using collate_test::encode;
using collate_test::expect_same_image;
using collate_test::Image;
using vxtest::file_exists;
using vxtest::read_file;
using vxtest::run;
using vxtest::RunResult;
using vxtest::TempDir;
using vxtest::write_file;

// Compiles LC_COLLATE sources with localedef and compares the file byte for byte with an image
// built by hand, or the diagnostics with their exact text. The hand-made images are turned into
// bytes by encode, so a difference in a single weight, table or header value fails the test. The
// last test compiles the bundled locales instead and reads their weights through the database
// struct: element_of turns a character's bytes into an element index, and level_of lists that
// element's weights on one level. The constant here marks an unused weight slot or a missing table
// entry.
constexpr std::uint32_t F = 0xFFFFFFFFu;
// Set in a table entry that leads to another table: 1 | T means table 1, while a plain 1 means
// element 1.
constexpr std::uint32_t T = 0x80000000u;

// Each compile in a test reuses the same source and locale paths, so a check that no database was
// written has to come before a compile that succeeds.
class CollateDb : public ::testing::Test {
protected:
    // localedef on `source` with the UTF-8 fixture map into dir/loc.
    RunResult compile(const std::string& source, std::vector<std::string> extra = {}) {
        write_file(dir.file("src"), source);
        return vxtest::compile_locale(extra, collate_test::fixture("UTF-8"), dir.file("src"),
                                      dir.file("loc"));
    }
    std::string db() const { return dir.file("loc/LC_COLLATE"); }

    TempDir dir;
};

// Uses both kinds of reordering at once. The first moves <ch> and <c> to just after <a>, ahead of
// <b>; the second moves the whole <digits> section behind <latin>. The weights in full_image
// follow the final order, not the order of these lines.
const char* const full_source =
    "LC_COLLATE\n"
    "collating-element <ch> from \"<c><h>\"\n"
    "collating-symbol <LOWER>\n"
    "<LOWER>\n"
    "order_start <digits>;forward;backward;forward,position\n"
    "<zero>\n"
    "<one>\n"
    "order_start <latin>;forward;backward;forward,position\n"
    "<a> <a>;<LOWER>;<a>\n"
    "<b>\n"
    "<U00C0> <a>;\"<U00C0><a>\";IGNORE\n"
    "UNDEFINED\n"
    "order_end\n"
    "reorder-after <a>\n"
    "<ch> <c>;<LOWER>;<ch>\n"
    "<c>\n"
    "reorder-end\n"
    "reorder-section-after <latin>\n"
    "<x> <digits>\n"
    "reorder-section-end\n"
    "END LC_COLLATE\n";

// The order word holds two bits per level, the last level lowest. Types 0, 1 and 2 (forward,
// backward, forward with position) give 0 * 16 + 1 * 4 + 2 = 6; without position the word is 4.
// Its low two bits are therefore the type of the third level.
Image full_image(std::uint32_t order) {
    Image im;
    im.codeset = "UTF-8";
    im.charmap = "UTF-8";
    im.num_weights = 3;
    // Set by the weight "<U00C0><a>", which has two parts; each level of every element then takes
    // two slots.
    im.longest_weight = 2;
    im.largest_ce = 2;
    im.weight_type = {0, 1, static_cast<std::uint8_t>(order & 3)};
    // latin (a, ch, c, b, U00C0, UNDEFINED) now comes before digits.
    im.elements = {
        {order, 3, F, 2, F, 3, F},    // <a>
        {order, 5, F, 2, F, 4, F},    // <ch>
        {order, 5, F, 5, F, 5, F},    // <c>
        {order, 6, F, 6, F, 6, F},    // <b>
        {order, 3, F, 7, 3, 0, F},    // <U00C0>
        {order, 8, F, 8, F, 8, F},    // UNDEFINED, shared
        {order, 9, F, 9, F, 9, F},    // <zero>
        {order, 10, F, 10, F, 10, F}, // <one>
    };
    im.undefined_elm_idx = 5;
    im.undefined_optimization = 1;
    // The path of <ch>: 0x63 in the first table leads to table 1, where 0x68 gives element 1.
    im.n_ce = {CeTab{0x63, 0x63, {1 | T}}, CeTab{0x68, 0x68, {1}}};
    im.w_ce = im.n_ce;
    // Table 0 starts at 0x30, its lowest byte in use. U+00C0 is encoded C3 80, so C3 leads to
    // table 1, whose entry for 0x80 is element 4.
    im.n_tabs = {ch_tab(0x30, {{0x30, 6}, {0x31, 7}, {0x61, 0}, {0x62, 3}, {0x63, 2},
                               {0xC3, 1 | T}}),
                 ch_tab(0x80, {{0x80, 4}})};
    im.w_tabs = im.n_tabs;
    return im;
}

TEST_F(CollateDb, LevelsElementsAndBothReorderings) {
    RunResult r = compile(full_source);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
    expect_same_image(read_file(db()), encode(full_image(6)));
}

TEST_F(CollateDb, NoPositionOption) {
    RunResult r = compile(full_source, {"--no_position"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Only the position bit of the third level is gone, so 6 becomes 4 and the weights stay the
    // same.
    expect_same_image(read_file(db()), encode(full_image(4)));
}

// Characters a table leaves out sort after all others, as the standard
// prescribes: warning 704 names the locale once and the locale is written
// (with -c the same bytes); -w704 silences it.
TEST_F(CollateDb, MissingUndefinedWarnsOnceAndWrites) {
    const std::string src =
        "LC_COLLATE\norder_start forward\n<b>\n<a>\norder_end\nEND LC_COLLATE\n";
    RunResult r = compile(src);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
              "Warning 704: some characters in the codeset were not explicitly given a collation "
              "value in loc; they sort after all others\n");
    const std::string plain = read_file(db());

    r = compile(src, {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(read_file(db()), plain);
    r = compile(src, {"-w704"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(db()), plain);
    Image im;
    im.codeset = im.charmap = "UTF-8";
    im.weight_type = {0};
    im.elements = {{0, 2}, {0, 3}, {0, 4}};  // the shared element last
    im.undefined_elm_idx = 2;
    im.undefined_optimization = 1;
    im.n_tabs = {ch_tab(0x61, {{0x61, 1}, {0x62, 0}})};
    im.w_tabs = im.n_tabs;
    expect_same_image(read_file(db()), encode(im));
}

// A warning the tables draw while they are built (an element its table
// cannot hold) is known before anything is written: without -c the locale
// is refused whole, with -c written, the warning printed once either way
// although the tables are built for the check and again for the file.
TEST_F(CollateDb, WarningsOfTheTablesComeBeforeTheDecision) {
    const std::string src =
        "LC_COLLATE\ncollating-element <ch> from \"<c><h>\"\n"
        "collating-element <chx> from \"<c><h><x>\"\n"
        "order_start forward\n<chx>\n<ch>\n<a>\nUNDEFINED\norder_end\nEND LC_COLLATE\n";
    auto count = [](const std::string& err) {
        std::size_t n = 0;
        for (std::size_t at = err.find("Warning 709"); at != std::string::npos;
             at = err.find("Warning 709", at + 1))
            ++n;
        return n;
    };
    RunResult r = compile(src);
    const std::size_t warned = count(r.err);
    EXPECT_LE(warned, 1u) << r.err;
    if (warned) {
        EXPECT_EQ(r.status, 4);
        const std::string refused = "Warnings occurred - No output produced\n";
        ASSERT_GE(r.err.size(), refused.size());
        EXPECT_EQ(r.err.substr(r.err.size() - refused.size()), refused);
        EXPECT_FALSE(file_exists(db()));
    } else {
        EXPECT_EQ(r.status, 0) << r.err;  // an element table that holds both
        EXPECT_TRUE(file_exists(db()));
    }
    r = compile(src, {"-c"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(count(r.err), warned) << r.err;
    EXPECT_TRUE(file_exists(db()));
}

TEST_F(CollateDb, AStandardTableCopiedWithAConditionAndReordered) {
    // The shapes of the standard tables: bare names declaring symbols,
    // order types chosen by a name the copying source defines, and a
    // definition reordered after a symbol of the top-level order.
    write_file(dir.file("table"),
               "LC_COLLATE\n<LOW>\n<HIGH>\n"
               "ifdef BACK\norder_start forward;backward\nelse\norder_start forward;forward\n"
               "endif\n<a> <a>;<LOW>\n<b> <b>;<LOW>\n<c> <c>;<LOW>\nUNDEFINED\norder_end\n"
               "END LC_COLLATE\n");
    for (bool back : {true, false}) {
        SCOPED_TRACE(back);
        // The define stands before the copy, since the ifdef inside the copied table is decided by
        // it.
        RunResult r = compile(std::string("LC_COLLATE\n") + (back ? "define BACK\n" : "") +
                              "copy \"table\"\nreorder-after <LOW>\n<c> <c>;<HIGH>\n"
                              "reorder-end\nEND LC_COLLATE\n");
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // Values: <LOW> 2, <c> 3 (after <LOW>), <HIGH> 4, <a> 5, <b> 6,
        // UNDEFINED 7; <c> has the first element.
        const std::uint32_t o = back ? 1 : 0;
        Image im;
        im.codeset = im.charmap = "UTF-8";
        im.num_weights = 2;
        // The second level is the last one here, so its type alone makes up the order word: 1 for
        // backward, 0 for forward.
        im.weight_type = {0, static_cast<std::uint8_t>(o)};
        im.elements = {{o, 3, 4}, {o, 5, 2}, {o, 6, 2}, {o, 7, 7}};
        im.undefined_elm_idx = 3;
        im.undefined_optimization = 1;
        im.n_tabs = {ch_tab(0x61, {{0x61, 1}, {0x62, 2}, {0x63, 0}})};
        im.w_tabs = im.n_tabs;
        expect_same_image(read_file(db()), encode(im));
    }
}

TEST_F(CollateDb, TwoSharedUndefinedLinesWriteNothing) {
    RunResult r = compile(
        "LC_COLLATE\norder_start forward\nUNDEFINED\n<a>\nUNDEFINED\norder_end\nEND LC_COLLATE\n");
    EXPECT_EQ(r.status, 4);
    // Unlike the errors tied to a source line, this one has no path and line in front.
    EXPECT_EQ(r.err, "Error 311: current_off : 1, index : 0, giving up\n");
    EXPECT_FALSE(file_exists(db()));
}

TEST_F(CollateDb, ErrorsWithTheirLines) {
    struct Case {
        const char* body;  // inside LC_COLLATE ... END LC_COLLATE
        const char* err;   // after "SRC:"
    } cases[] = {
        {"order_start forward\n<a> <b>\nUNDEFINED\norder_end\n",
         "3: Error 101: symbolic name <b> used as weight before being assigned a collation "
         "value\n\t\t<a> <b>\n\t\t    ^^^\n"},
        {"order_start forward\n<a>\norder_start forward;backward\n<b>\norder_end\n",
         "4: Error 114: number of collation orders different for this section\n"
         "\t\torder_start forward;backward\n\t\t            ^^^^^^^\n"},
        {"order_start forward;sideways\n<a>\norder_end\n",
         "2: Error 133: unrecognized collating order\n"
         "\t\torder_start forward;sideways\n\t\t                    ^^^^^^^^\n"},
        {"order_start forward\n<a>\nelse\norder_end\n",
         "4: Error 312: else without ifdef or ifndef\n\t\telse\n\t\t^^^^\n"},
        {"ifdef X\norder_start forward\n<a>\norder_end\nelse\nelse\nendif\n",
         "7: Error 312: second else for the ifdef of line 2\n\t\telse\n\t\t^^^^\n"},
        {"order_start forward\n<b>\n..\n<a>\norder_end\n",
         "4: Error 312: range from <b> to <a> never reaches its end\n\t\t..\n\t\t^^\n"},
        {"order_start forward\n<a> \"<a>b\"\norder_end\n",
         "3: Error 312: illegal string content as a weight\t\t<a> \"<a>b\"\n\t\t    ^^^^^^\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.body);
        RunResult r = compile(std::string("LC_COLLATE\n") + k.body + "END LC_COLLATE\n");
        EXPECT_EQ(r.status, 4);
        // The whole of stderr is compared, so a follow-up message after the first error fails the
        // case.
        EXPECT_EQ(r.err, dir.file("src") + ":" + k.err);
        EXPECT_FALSE(file_exists(db()));
    }
}

TEST_F(CollateDb, NotesOfTheSection) {
    RunResult r = compile(full_source, {"--notes"});
    EXPECT_EQ(r.status, 0) << r.err;
    for (const char* note :
         {"Note 801: processing LC_COLLATE section\n", "Note 801: processing <digits> order\n",
          "Note 801: processing <latin> order\n", "Note 801: generating LC_COLLATE database\n"}) {
        // Each note is searched for by itself, since other notes may stand between them; their
        // order is not checked.
        EXPECT_NE(r.err.find(note), std::string::npos) << note;
    }
    EXPECT_NE(r.err.find("Note 803: writing " + dir.file("loc") + "/LC_COLLATE\n"),
              std::string::npos)
        << r.err;
}

// The element index of the character encoded by `bytes`, through the narrow
// character tables.
std::uint32_t element_of(const __vx_collate_t* h, const std::string& bytes) {
    std::uint32_t table = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        unsigned b = static_cast<unsigned char>(bytes[i]);
        unsigned first = h->get_first_char_in_n_tab(table);
        // Each table starts at its own first byte. A lower byte has no entry, and the unsigned
        // subtraction below would wrap to a huge index.
        if (b < first) return F;
        std::uint32_t e = h->get_n_tab(table)[b - first];
        if (e == F || i + 1 == bytes.size()) return e;
        // An element reached before the last byte means that the bytes are not the encoding of one
        // character.
        if (!(e & T)) return F;
        table = e & ~T;
    }
    return F;
}

std::vector<std::uint32_t> level_of(const __vx_collate_t* h, std::uint32_t elm, unsigned level) {
    // The first word of a weight record is the order word, hence the 1. With two slots per level,
    // level 2 starts at word 1 + 2 * 2 = 5.
    const std::uint32_t* w = h->get_weight(elm) + 1 + level * h->longest_weight;
    std::vector<std::uint32_t> out;
    // F ends a list shorter than the slots; a list that fills them has no end mark, so the length
    // is checked first.
    for (unsigned i = 0; i < h->longest_weight && w[i] != F; ++i) out.push_back(w[i]);
    return out;
}

TEST(CollateBundled, EveryLocaleHasItsCollation) {
    TempDir out;
    const std::string nls = vxtest::bundled_nls();
    RunResult r = vxtest::compile_bundled(out.path());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    std::istringstream list(read_file(nls + "/creation_list"));
    std::string source, map;
    // The list holds pairs of source and map, and a locale directory is named after both, joined
    // by a dot.
    while (list >> source >> map) {
        const std::string name = source + "." + map;
        EXPECT_TRUE(file_exists(out.file(name + "/LC_COLLATE"))) << name;
    }

    // German: the umlaut sorts with its base letter on the first two levels
    // and after it on the third; sharp s weighs as two s.
    const std::string db = read_file(out.file("de_DE.UTF-8/LC_COLLATE"));
    // Checked before the cast, so that a short file fails here instead of being read past its end
    // through the struct.
    ASSERT_GE(db.size(), 352u);
    const auto* h = reinterpret_cast<const __vx_collate_t*>(db.data());
    EXPECT_EQ(h->num_weights, 3);
    const std::uint32_t a = element_of(h, "a"), ae = element_of(h, "\xc3\xa4"),
                        s = element_of(h, "s"), sz = element_of(h, "\xc3\x9f");
    // Both are used as element indexes below, so a failed lookup has to stop the test here.
    ASSERT_NE(a, F);
    ASSERT_NE(ae, F);
    EXPECT_EQ(level_of(h, ae, 0), level_of(h, a, 0));
    EXPECT_EQ(level_of(h, ae, 1), level_of(h, a, 1));
    // The next check reads the first weight, which an ignored or empty level might not have.
    ASSERT_EQ(level_of(h, a, 2).size(), 1u);
    EXPECT_EQ(level_of(h, ae, 2)[0], level_of(h, a, 2)[0] + 1);
    // The first-level weight of s, twice: if s weighs n there, sharp s must give exactly n, n.
    std::vector<std::uint32_t> ss{level_of(h, s, 0)[0], level_of(h, s, 0)[0]};
    EXPECT_EQ(level_of(h, sz, 0), ss);

    // Japanese: the two-kana element has its entry in the element tables.
    const std::string ja = read_file(out.file("ja_JP.EUC-JP/LC_COLLATE"));
    const auto* j = reinterpret_cast<const __vx_collate_t*>(ja.data());
    EXPECT_EQ(j->largest_ce, 2);
    EXPECT_NE(j->coll_off, 0u);
}

}  // namespace
