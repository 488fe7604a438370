// `locale --charmap` on compiled locales: the codeset database written back
// as a character map, which localedef reads back to the same tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/fixtures/query2/compiled_locale.h"

namespace {

// Compiles locales from generated character maps, has the query program print the map back, and
// compares the text or the resulting tables. Each test owns its root directory, where the codeset
// database lies beside the locale under the name of its code set. Compiling has to come before
// querying, and some tests read or patch the database file between the two. The round trip also
// feeds the printed map into a second root, so printer and reader check each other.
const char* const kEmpty = "empty_ctype.src";

// Characters and bytes both rise in step from 0 to FF, so all 256 fold into a single range line.
// They fill one table of 256 entries, which gives 0% waste.
TEST(QueryCharmap, FullSingleByteMapIsOneLine) {
    q2::LocaleRoot root;
    root.compile(root.charmap("ISO-8859-1", "latin1.cm"), q2::fixture(kEmpty), "xx_XX");
    vxtest::RunResult r = root.query("xx_XX", {"--charmap"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "<escape_char>   \\\n<comment_char>  #\n<code_set_name> ISO-8859-1\n"
              "<mb_cur_max>    1\nCHARMAP\n"
              "<U0000>..<U00FF>            \\x00   # L'\\x00' (256 characters)\n"
              "END CHARMAP\n"
              "\n# charmap stats:"
              "\n#   1 byte characters: 256 (1 tables, 0% waste)"
              "\n#   total characters:  256 (1 tables, 0% waste)\n");
}

TEST(QueryCharmap, TwoByteEucLinesFollowTheOneByteLines) {
    q2::LocaleRoot root;
    std::string cm = root.charmap("EUC-JP", "eucjp.cm",
                                  {"--range", "0-7F", "--range", "3041-3093", "--range", "30A1-30F6"});
    root.compile(cm, q2::fixture(kEmpty), "ja_XX");
    vxtest::RunResult r = root.query("ja_XX", {"-h", "--charmap"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string codeset = vxtest::read_file(root.path() + "/EUC-JP");
    // Header fields are 4-byte words, so field(4) reads byte 16. Taking these offsets from the
    // file itself ties the test to what is printed, not to the exact layout.
    auto field = [&](int i) { return std::to_string(q2::read_u32(codeset, 4 * i)); };
    // The counts follow from the ranges: 0x3093 - 0x3041 + 1 = 83 and 0x30F6 - 0x30A1 + 1 = 86,
    // together 169. Three tables of 1024 bytes put the next one at 3072. The one-byte waste is
    // 49%, not 50%, because the lead bytes A4 and A5 also occupy entries: 256 - 128 - 2 = 126
    // unused, or 49.2%.
    EXPECT_EQ(r.out,
              "<escape_char>   \\\n<comment_char>  #\n<code_set_name> EUC-JP\n"
              "<mb_cur_max>    2\nCHARMAP\n"
              "# charmap data:\n"
              "#   charmap name: eucjp.cm\n"
              "#   n_to_w_tab_off: 0\n"
              "#   w_to_n_tab_off: 3072\n"
              "#   utf8_to_ext_tab_off: " + field(4) + "\n"
              "#   xliteration_off: " + field(6) + "\n"
              "#   wchar_off: " + field(5) + "\n"
              "#   codeset_off: " + field(0) + "\n"
              "#   charmap_off: " + field(1) + "\n"
              "#   codecvt_ext_off: 0\n"
              "<U0000>..<U007F>            \\x00   # L'\\x00' (128 characters)\n"
              "<U3041>..<U3093>            \\xa4\\xa1   # L'\\x3041' (83 characters)\n"
              "<U30A1>..<U30F6>            \\xa5\\xa1   # L'\\x30a1' (86 characters)\n"
              "END CHARMAP\n"
              "\n# charmap stats:"
              "\n#   1 byte characters: 128 (1 tables, 49% waste)"
              "\n#   2 byte characters: 169 (2 tables, 67% waste)"
              "\n#   total characters:  297 (3 tables, 61% waste)\n");
}

// The printed map, compiled again under the same file name in a fresh
// root, gives the same codeset database byte for byte.
void expect_round_trip(const std::string& code_set, const std::vector<std::string>& ranges,
                       const std::string& codeset_file) {
    q2::LocaleRoot first;
    first.compile(first.charmap(code_set, "map.cm", ranges), q2::fixture(kEmpty), "xx_XX");
    vxtest::RunResult r = first.query("xx_XX", {"--charmap"});
    // A failed ASSERT returns from this helper only, so the caller still goes on to the next code
    // set.
    ASSERT_EQ(r.status, 0) << r.err;

    // A separate root makes sure that the file compared below can only come from the printed map.
    q2::LocaleRoot second;
    // The printed map is written directly, not made by charmap(), so its directory has to be
    // created first.
    std::filesystem::create_directories(second.src_root());
    std::string printed = second.src_root() + "/map.cm";
    vxtest::write_file(printed, r.out);
    // The printed map names characters <Uxxxx> only: the portable-name
    // warnings are expected.
    second.compile(printed, q2::fixture(kEmpty), "xx_XX", {"-w"});
    EXPECT_EQ(vxtest::read_file(second.path() + "/" + codeset_file),
              vxtest::read_file(first.path() + "/" + codeset_file))
        << code_set << "\n" << r.out;
}

TEST(QueryCharmap, PrintedMapReadsBackToTheSameTables) {
    expect_round_trip("ISO-8859-1", {}, "ISO-8859-1");
    expect_round_trip("EUC-JP", {"--range", "0-7F", "--range", "3041-3093", "--range", "FF61-FF9F"},
                      "EUC-JP");
    // These ranges cover UTF-8 encodings of one, two, three and four bytes, so tables of each
    // depth are written and read back.
    expect_round_trip("UTF-8",
                      {"--range", "0-7F", "--range", "A0-17F", "--range", "3041-3093",
                       "--range", "1F600-1F64F"},
                      "UTF-8");
}

TEST(QueryCharmap, BrokenTablesEndTheRunWith399) {
    q2::LocaleRoot root;
    std::string cm = root.charmap("EUC-JP", "eucjp.cm", {"--range", "0-7F", "--range", "3041-3093"});
    root.compile(cm, q2::fixture(kEmpty), "ja_XX");
    const std::string path = root.path() + "/EUC-JP";
    const std::string original = vxtest::read_file(path);
    // Entry 0xA4 of the root table leads to table 1; entry 0x10 of table 1
    // is unused. Header 36 bytes, tables of 1024.
    struct Case {
        const char* what;
        size_t offset;
        // The top bit of a value marks a continuation, with the table number in the lower bits:
        // 0x80000001 placed in table 1 leads back to table 1. Without that bit the value is a
        // character index. The first offset is 36 + 4 * 0xA4 = 692.
        std::uint32_t value;
    } cases[] = {
        {"continuation beyond the file", 36 + 4 * 0xA4, 0x80000000u | 0x00FFFFFF},
        {"table leading to itself", 36 + 1024 + 4 * 0x10, 0x80000001u},
        {"table leading back to the root", 36 + 1024 + 4 * 0x10, 0x80000000u},
        {"character beyond the character table", 36 + 4 * 0x41, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        // The original bytes are put back before each patch, so every case has exactly one damaged
        // entry.
        vxtest::write_file(path, original);
        q2::patch_u32(path, c.offset, c.value);
        vxtest::RunResult r = root.query("ja_XX", {"--charmap"});
        EXPECT_EQ(r.status, 4) << c.what;
        EXPECT_NE(r.err.find("Error 399"), std::string::npos) << c.what << ": " << r.err;
    }
}

// The longest encodings accepted (16 bytes) give databases that the query
// mode reads back, whether <mb_cur_max> says 16 or is left out.
TEST(QueryCharmap, SixteenByteEncodingsReadBack) {
    std::string lead;
    // Spells fifteen lead bytes, 81 to 8f, as map escapes; for 0x8a, b >> 4 picks '8' and b & 15
    // picks 'a'. One more byte after them makes 16.
    for (unsigned b = 0x81; b <= 0x8f; ++b) lead += "\\x" + std::string(1, "0123456789abcdef"[b >> 4]) +
                                                  "0123456789abcdef"[b & 15];
    for (const std::string header : {"", "<mb_cur_max> 16\n"}) {
        SCOPED_TRACE(header);
        q2::LocaleRoot root;
        std::filesystem::create_directories(root.src_root() + "/charmaps");
        const std::string cm = root.src_root() + "/charmaps/long.cm";
        // A one-byte character shares the map with two 16-byte ones that differ only in their last
        // byte, so reading must follow the full chain of lead bytes.
        vxtest::write_file(cm, "<code_set_name> ISO-8859-1\n" + header + "CHARMAP\n<U0041> \\x41\n"
                               "<U0100> " + lead + "\\x41\n<U0101> " + lead + "\\x42\nEND CHARMAP\n");
        const std::string src = root.src_root() + "/deep.src";
        vxtest::write_file(src, "LC_CTYPE\nEND LC_CTYPE\nLC_COLLATE\norder_start forward\n<U0041>\n"
                                "<U0100>\n<U0101>\norder_end\nEND LC_COLLATE\n");
        // -c keeps warnings from stopping the output and -w hides them.
        root.compile(cm, src, "xx_XX", {"-w", "-c"});
        // The value must be 16 under both headers, so without the declaration it comes from the
        // encodings themselves. at() throws on a file that is too short.
        EXPECT_EQ(vxtest::read_file(root.path() + "/ISO-8859-1").at(32), 16);  // mb_cur_max
        vxtest::RunResult r = root.query("xx_XX", {"--charmap"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Cutting at the first blank line leaves out the statistics. The last bytes 41 and 42
        // follow each other, so both long characters share one range line, while <U0041> stands
        // alone without a count.
        EXPECT_EQ(r.out.substr(0, r.out.find("\n\n")),
                  "<escape_char>   \\\n<comment_char>  #\n<code_set_name> ISO-8859-1\n"
                  "<mb_cur_max>    16\nCHARMAP\n"
                  "<U0041>                     \\x41   # L'\\x41'\n"
                  "<U0100>..<U0101>            " + lead + "\\x41   # L'\\x100' (2 characters)\n"
                  "END CHARMAP");
        // The collation tables of the same depth read back too.
        r = root.query("xx_XX", {"-k", "LC_COLLATE"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The UNDEFINED line comes after the weight lines, so finding it shows that the listing
        // got through them.
        EXPECT_NE(r.out.find("UNDEFINED"), std::string::npos) << r.out;
    }
}

}  // namespace
