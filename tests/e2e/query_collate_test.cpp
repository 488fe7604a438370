// LC_COLLATE through `locale` on locales compiled from fixtures: elements,
// order types, IGNORE and padding, UNDEFINED, -h names and the numbering of
// collating elements across operands.
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/query2/compiled_locale.h"

namespace {

// Compiles collation fixtures and compares the LC_COLLATE text printed by the query program with
// the exact text expected. The fixture compiles one ASCII locale before each test; tests with
// other needs compile further sources or build their own root. The expected listings share a fixed
// shape: collating elements, the order_start line, weights of the elements, weights of single
// characters, then UNDEFINED. The last test patches the compiled file between compiling and
// querying to check how damage is reported.
class QueryCollate : public ::testing::Test {
protected:
    void SetUp() override {
        cm = root.charmap("ISO-8859-1", "ascii.cm", {"--range", "0-7F"});
        root.compile(cm, q2::fixture("collate.src"), "cc_CC");
    }
    q2::LocaleRoot root;
    // Kept as a member so that a test can compile a second locale with the same map in the same
    // root.
    std::string cm;
};

// The weights are collation values: a=2, b=3, c=4, <c-h>=5, h=6, l=7,
// <l-l>=8, A=9.
const char* const kCollateBody =
    "\norder_start forward;backward;forward,position\n"
    "<VX_CE_0>  \\x05;\\x05;IGNORE;\n"
    "<VX_CE_1>  \\x08;\\x08;IGNORE;\n";
// UNDEFINED carries one IGNORE for each of the three levels named on the order_start line.
const char* const kCollateTail =
    "UNDEFINED IGNORE;IGNORE;IGNORE;\n"
    "\norder_end\n";

TEST_F(QueryCollate, SectionInDecimalNotation) {
    vxtest::RunResult r = root.query("cc_CC", {"-c", "LC_COLLATE"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Characters are listed by code, not by weight, so A (65) comes first although its value 9 is
    // the highest. Its line reads 2 for level one, 2 and 9 for level two and 9 for level three;
    // for the other characters the padding is not printed.
    EXPECT_EQ(r.out, std::string("LC_COLLATE\n"
                                 "collating-element <VX_CE_0> from \"ch\"\n"
                                 "collating-element <VX_CE_1> from \"ll\"\n") +
                         kCollateBody +
                         // A's second level has two weights, the others
                         // one and padding.
                         "\\d65  \\x02;\\x02;\\x09;\\x09;\n"
                         "\\d97  \\x02;\\x02;IGNORE;\n"
                         "\\d98  \\x03;\\x03;IGNORE;\n"
                         "\\d99  \\x04;\\x04;IGNORE;\n"
                         "\\d104  \\x06;\\x06;IGNORE;\n"
                         "\\d108  \\x07;\\x07;IGNORE;\n" +
                         kCollateTail + "END LC_COLLATE\n");
}

TEST_F(QueryCollate, SymbolicNamesAndDumpWithH) {
    vxtest::RunResult r = root.query("cc_CC", {"-h", "LC_COLLATE"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string db = vxtest::read_file(root.path() + "/cc_CC/LC_COLLATE");
    // Reads the 4-byte header word with index i, so the expected offsets follow the compiled file
    // instead of being fixed here.
    auto field = [&](int i) { return std::to_string(q2::read_u32(db, 4 * i)); };
    // Without -c there are no category lines around the listing, and -h turns characters into
    // names, as in "<c><h>" for "ch". The longest weight is 2 because of A's second level, and the
    // largest element is 2 because both elements have two characters.
    EXPECT_EQ(r.out, "# collate data:\n"
                     "#   codeset: \"ISO-8859-1\"\n"
                     "#   charmap: \"ascii.cm\"\n"
                     "#   codeset_off: " + field(0) + "\n"
                     "#   charmap_off: " + field(1) + "\n"
                     "#   elm_size: 28\n"
                     "#   num_elms: 9\n"
                     "#   num_wchars: 0\n"
                     "#   longest_weight: 2\n"
                     "#   num_weights: 3\n"
                     "#   largest_ce: 2\n"
                     "collating-element <VX_CE_0> from \"<c><h>\"\n"
                     "collating-element <VX_CE_1> from \"<l><l>\"\n" +
                         std::string(kCollateBody) +
                         "<A>  \\x02;\\x02;\\x09;\\x09;\n"
                         "<a>  \\x02;\\x02;IGNORE;\n"
                         "<b>  \\x03;\\x03;IGNORE;\n"
                         "<c>  \\x04;\\x04;IGNORE;\n"
                         "<h>  \\x06;\\x06;IGNORE;\n"
                         "<l>  \\x07;\\x07;IGNORE;\n" +
                         kCollateTail);
}

TEST_F(QueryCollate, ElementNumberingGoesOnAcrossOperands) {
    vxtest::RunResult r = root.query("cc_CC", {"LC_COLLATE", "LC_COLLATE"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The second listing shows the same two elements as the first, numbered 2 and 3 instead of 0
    // and 1.
    size_t second = r.out.find("collating-element <VX_CE_2> from \"ch\"\n"
                               "collating-element <VX_CE_3> from \"ll\"\n");
    ASSERT_NE(second, std::string::npos) << r.out;
    EXPECT_NE(r.out.find("<VX_CE_2>  \\x05;\\x05;IGNORE;\n<VX_CE_3>  \\x08;\\x08;IGNORE;\n",
                         second),
              std::string::npos);
    // Searching from the second listing onward makes sure that no weight line there still uses a
    // number from the first.
    EXPECT_EQ(r.out.find("<VX_CE_0>", second), std::string::npos);
}

TEST_F(QueryCollate, WeightLinesAreSortedByNameAsStrings) {
    root.compile(cm, q2::fixture("elements.src"), "el_EL");
    vxtest::RunResult r = root.query("el_EL", {"LC_COLLATE"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (int i = 0; i < 10; ++i)
        expected += "collating-element <VX_CE_" + std::to_string(i) + "> from \"x" +
                    std::to_string(i) + "\"\n";
    // The comparison includes the closing bracket: in "<VX_CE_10>" the '0' sorts before the '>' of
    // "<VX_CE_1>", so element 10 comes right after element 0 and before element 1. The
    // declarations above stay in numeric order.
    expected += "collating-element <VX_CE_10> from \"xx\"\n"
                "\norder_start forward\n"
                "<VX_CE_0>  \\x03;\n"
                "<VX_CE_10>  \\x0d;\n";
    for (int i = 1; i < 10; ++i) {
        char w[8];
        // Weight 2 belongs to x itself, so element i has 3 + i: 0x03 for the first, 0x0c for
        // element 9 and 0x0d for "xx".
        std::snprintf(w, sizeof w, "\\x%02x", 3 + i);
        expected += "<VX_CE_" + std::to_string(i) + ">  " + w + ";\n";
    }
    expected += "\\d120  \\x02;\nUNDEFINED IGNORE;\n\norder_end\n";
    EXPECT_EQ(r.out, expected);
}

TEST(QueryCollateUtf8, TwoByteCharacterInDecimalNotation) {
    q2::LocaleRoot root;
    std::string cm = root.charmap("UTF-8", "utf8.cm", {"--range", "0-7F", "--range", "E9-E9"});
    root.compile(cm, q2::fixture("utf8_collate.src"), "ee_EE");
    vxtest::RunResult r = root.query("ee_EE", {"LC_COLLATE"});
    EXPECT_EQ(r.status, 0) << r.err;
    // U+00E9 is encoded as C3 A9 in UTF-8, so its line shows both bytes in decimal, 195 and 169,
    // joined by a semicolon.
    EXPECT_EQ(r.out, "\norder_start forward\n"
                     "\\d101  \\x02;\n"
                     "\\d195;\\d169  \\x03;\n"
                     "UNDEFINED IGNORE;\n"
                     "\norder_end\n");
}

TEST(QueryCollateEuc, ElementSplitIntoTwoByteCharactersWithH) {
    q2::LocaleRoot root;
    std::string cm =
        root.charmap("EUC-JP", "euc.cm", {"--range", "0-7F", "--range", "3041-3093"});
    root.compile(cm, q2::fixture("euc_collate.src"), "jj_JJ");
    // The element has weight 4 on the first level; on the second it expands to 2 and 3, the
    // weights of its two characters.
    const std::string body =
        "\norder_start forward;backward\n"
        "<VX_CE_0>  \\x04;\\x02;\\x03;\n";
    vxtest::RunResult r = root.query("jj_JJ", {"LC_COLLATE"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Without -h the expansion is the raw bytes.
    EXPECT_EQ(r.out, "collating-element <VX_CE_0> from \"\xa4\xa2\xa4\xa4\"\n" + body +
                         "\\d164;\\d162  \\x02;\\x02;\n"
                         "\\d164;\\d164  \\x03;\\x03;\n"
                         "UNDEFINED IGNORE;IGNORE;\n\norder_end\n");

    r = root.query("jj_JJ", {"-h", "LC_COLLATE"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    // Skips the dump lines that -h prints first, since this test is about the names only.
    const std::string out = r.out.substr(r.out.find("collating-element"));
    EXPECT_EQ(out, "collating-element <VX_CE_0> from \"<U3042><U3044>\"\n" + body +
                       "<U3042>  \\x02;\\x02;\n"
                       "<U3044>  \\x03;\\x03;\n"
                       "UNDEFINED IGNORE;IGNORE;\n\norder_end\n");
}

TEST_F(QueryCollate, BrokenDatabasesEndTheRunWithStatus4) {
    const std::string path = root.path() + "/cc_CC/LC_COLLATE";
    const std::string original = vxtest::read_file(path);
    struct Case {
        const char* what;
        size_t offset;
        // The word at 92 is little-endian, so its top byte is header byte 95: 0x07020302 keeps the
        // three counts and sets only the first order type to 7. The other values push an offset
        // far beyond the end of the file.
        std::uint32_t value;
        const char* message;
    } cases[] = {
        // weight_type starts at header byte 95; the word at 92 holds
        // longest_weight, num_weights, largest_ce and weight_type[0].
        {"order type 7", 92, 0x07020302u, "Error 502: invalid order type found in collate definition"},
        {"element array beyond the file", 16, 0x7FFFFF00u, "Error 399"},
        {"character table index beyond the file", 24, 0x7FFFFF00u, "Error 399"},
        {"element table arrays beyond the file", 52, 0xFFFFFF00u, "Error 399"},
    };
    for (const Case& c : cases) {
        // Starting from the original each time keeps the damage of one case out of the next.
        vxtest::write_file(path, original);
        // Checks that the compiled header still holds the counts that the first patch writes back;
        // if they changed, that case would damage more than the order type.
        ASSERT_EQ(q2::read_u32(original, 92) & 0x00FFFFFFu, 0x020302u);  // 2 weights, 3 levels, ce 2
        q2::patch_u32(path, c.offset, c.value);
        vxtest::RunResult r = root.query("cc_CC", {"LC_COLLATE"});
        EXPECT_EQ(r.status, 4) << c.what;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    }
}

}  // namespace
