// LC_CTYPE through `locale` on a locale compiled from a fixture: class
// lists, the option prefixes, case map wrapping, -h names, the category dump.
#include <gtest/gtest.h>

#include <string>

#include "tests/fixtures/query2/compiled_locale.h"

namespace {

// Queries LC_CTYPE of compiled locales and compares the printed class lists, case maps and dump
// with text built by two small helpers. The helpers spell a run of letters or case pairs, plain or
// as bracketed names, with semicolons between the items but none at the end, so each expectation
// adds its own ending. The fixture compiles one ASCII locale for each test, and single tests then
// alter its character map or the compiled file before querying. The last test uses its own root
// with a large UTF-8 map.
std::string join(char from, char to, bool names) {
    std::string s;
    for (char c = from; c <= to; ++c) {
        if (c != from) s += ';';
        s += names ? std::string("<") + c + ">" : std::string(1, c);
    }
    return s;
}

// Spells case pairs for a run of letters, each with its counterpart second: pairs('a', 'b', false)
// gives "(a,A);(b,B)". The run must stay within one case.
std::string pairs(char from, char to, bool names) {
    std::string s;
    for (char c = from; c <= to; ++c) {
        if (c != from) s += ';';
        // ASCII cases lie 32 apart: 'a' (97) becomes 'A' (65), and the other way round for
        // capitals.
        char other = c >= 'a' ? c - 32 : c + 32;
        std::string a(1, c), b(1, other);
        // The comma operator puts both assignments under the one if, so either both sides get
        // brackets or neither does.
        if (names) a = "<" + a + ">", b = "<" + b + ">";
        s += "(" + a + "," + b + ")";
    }
    return s;
}

class QueryCtype : public ::testing::Test {
protected:
    void SetUp() override {
        std::string cm = root.charmap("ISO-8859-1", "ascii.cm", {"--range", "0-7F"});
        root.compile(cm, q2::fixture("letters.src"), "xx_XX");
    }
    vxtest::RunResult query(const std::vector<std::string>& args, bool src = false) {
        return root.query("xx_XX", args, src);
    }
    // The root belongs to the fixture object, so a test may damage its files without affecting the
    // others.
    q2::LocaleRoot root;
};

TEST_F(QueryCtype, ClassListsWithAndWithoutNames) {
    vxtest::RunResult r = query({"upper", "lower"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A..Z is followed by more elements, z ends the table.
    EXPECT_EQ(r.out, join('A', 'Z', false) + ";\n" + join('a', 'z', false) + "\n");
    EXPECT_EQ(r.err, "");

    r = query({"-h", "upper", "lower"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, join('A', 'Z', true) + ";\n" + join('a', 'z', true) + "\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(QueryCtype, OptionPrefixes) {
    const std::string list = join('A', 'Z', false) + ";\n";
    // -c puts the class name on a line of its own, -k puts "name=" before the list, and -l turns
    // the equals sign into a blank. The order of joined letters does not matter, as -kc and -ck
    // show. An empty class such as digit still prints its newline.
    struct Case {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{"-c", "upper"}, "upper\n" + list},
        {{"-k", "upper"}, "upper=" + list},
        {{"-k", "-l", "upper"}, "upper " + list},
        {{"-kl", "upper"}, "upper " + list},
        {{"-kc", "upper"}, "upper\nupper=" + list},
        {{"-ck", "upper"}, "upper\nupper=" + list},
        {{"digit"}, "\n"},
    };
    for (const Case& c : cases) {
        vxtest::RunResult r = query(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
}

TEST_F(QueryCtype, CaseMapsWrapInLocaledefForm) {
    vxtest::RunResult r = query({"-k", "toupper"});
    // Without -l all 26 pairs stay on one line.
    EXPECT_EQ(r.out, "toupper=" + pairs('a', 'z', false) + "\n");

    // Nine (a,A) pairs a line, each wrapped line ending in ";\".
    r = query({"-k", "-l", "toupper"});
    // The 26 pairs split as 9 + 9 + 8, and the last line carries no continuation mark.
    EXPECT_EQ(r.out, "toupper " + pairs('a', 'i', false) + ";\\\n" + pairs('j', 'r', false) +
                         ";\\\n" + pairs('s', 'z', false) + "\n");

    // Six (<a>,<A>) pairs a line with names.
    r = query({"-h", "-k", "-l", "tolower"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    // With names the split is 6 * 4 + 2, so Y and Z are left for the fifth line.
    EXPECT_EQ(r.out, "tolower " + pairs('A', 'F', true) + ";\\\n" + pairs('G', 'L', true) +
                         ";\\\n" + pairs('M', 'R', true) + ";\\\n" + pairs('S', 'X', true) +
                         ";\\\n" + pairs('Y', 'Z', true) + "\n");

    // -c on the keyword brings the category line.
    r = query({"-c", "toupper"});
    EXPECT_EQ(r.out, "LC_CTYPE\n" + pairs('a', 'z', false) + "\n");
}

TEST_F(QueryCtype, CategoryWithDumpAndStatistics) {
    vxtest::RunResult r = query({"-c", "-k", "-h", "LC_CTYPE"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The three tables start 208 bytes apart, at 0, 208 and 416. The map name follows the code set
    // name after 843 - 832 = 11 bytes: ten characters and a zero byte.
    const std::string names = "# ctype data:\n"
                              "#   codeset: \"ISO-8859-1\"\n"
                              "#   charmap: \"ascii.cm\"\n"
                              "#   codeset_off: 832\n"
                              "#   charmap_off: 843\n"
                              "#   wmask_s: 52\n"
                              "#   wtoupper_off: 0\n"
                              "#   wtolower_off: 208\n"
                              "#   wmask_off: 416\n"
                              "#   ctype_ext_off: 0\n"
                              "#   mb_cur_max: 1\n";
    // print, alpha and graph hold all 52 letters, capitals first because they have the lower
    // codes.
    const std::string both = join('A', 'Z', true) + ";" + join('a', 'z', true);
    // Only the upper list ends in a semicolon, since further characters follow Z in the table,
    // while the lists that end with z reach its last entry. Empty classes keep their "name=" line.
    EXPECT_EQ(r.out, "LC_CTYPE\n" + names +
                         "upper=" + join('A', 'Z', true) + ";\n"
                         "lower=" + join('a', 'z', true) + "\n"
                         "space=\n"
                         "print=" + both + "\n"
                         "cntrl=\n"
                         "alpha=" + both + "\n"
                         "digit=\n"
                         "punct=\n"
                         "graph=" + both + "\n"
                         "xdigit=\n"
                         "toupper=" + pairs('a', 'z', true) + "\n"
                         "tolower=" + pairs('A', 'Z', true) + "\n"
                         "\n# ctype stats:\n"
                         "#   total characters: 52\n"
                         "#   upper characters: 26\n"
                         "#   lower characters: 26\n"
                         "#   space characters: 0\n"
                         "#   print characters: 52\n"
                         "#   cntrl characters: 0\n"
                         "#   alpha characters: 52\n"
                         "#   digit characters: 0\n"
                         "#   punct characters: 0\n"
                         "#   graph characters: 52\n"
                         "#   xdigit characters: 0\n"
                         "#   unclassified: 0\n"
                         "#   tolower pairs: 26\n"
                         "#   toupper pairs: 26\n"
                         "END LC_CTYPE\n");
}

TEST_F(QueryCtype, CharacterMissingFromTheMapIsWarning708) {
    // The -h map of the same name lacks Z: that character keeps its value.
    std::string cm = root.src_root() + "/charmaps/ascii.cm";
    std::string text = vxtest::read_file(cm);
    // The newline in front and the blank behind tie the match to a line that starts with the name
    // <Z>.
    size_t z = text.find("\n<Z> ");
    ASSERT_NE(z, std::string::npos);
    // Removes the line together with its newline: if z is 10 and the next newline is at 20, the
    // ten characters 11 to 20 go.
    text.erase(z + 1, text.find('\n', z + 1) - z);
    vxtest::write_file(cm, text);

    vxtest::RunResult r = query({"-h", "upper"}, true);
    EXPECT_EQ(r.status, 0) << r.err;
    // Z stays in the list without brackets, so a missing name loses no element and leaves the exit
    // status at 0.
    EXPECT_EQ(r.out, join('A', 'Y', true) + ";Z;\n");
    EXPECT_NE(r.err.find("wide character L'\\5a' not found in character map"), std::string::npos)
        << r.err;

    // -w hides the warning, and nothing else is reported.
    r = query({"-w", "-h", "upper"}, true);
    EXPECT_EQ(r.err, "");
}

TEST_F(QueryCtype, OffsetsOutsideTheFileEndTheRunWith399) {
    // wmask_off (header byte 20) far beyond the file.
    q2::patch_u32(root.path() + "/xx_XX/LC_CTYPE", 20, 0x7FFFFF00);
    vxtest::RunResult r = query({"upper"});
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("399"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("invalid address"), std::string::npos) << r.err;
}

TEST(QueryCtypeLarge, ClassListLongerThanAnOutputChunkIsWhole) {
    // 20,992 ideographs print about 290 KB on one line: the printers write
    // such a list in pieces, which must join without a byte lost or doubled.
    q2::LocaleRoot root;
    // The map covers ASCII and the whole block from 4E00 to 9FFF, which is 0x5200 characters.
    std::string cm = root.charmap("UTF-8", "cjk.cm", {"--ranges", "--range", "0-7F",
                                                      "--range", "4E00-9FFF"});
    root.compile(cm, q2::fixture("cjk_alpha.src"), "xx_XX");
    std::string list;
    const char* hex = "0123456789abcdef";
    for (unsigned c = 0x4E00; c <= 0x9FFF; ++c) {
        if (c != 0x4E00) list += ';';
        // Each item is the character's two bytes as quoted hex escapes: 0x4E00 becomes "\x4e\x00",
        // the high byte first. The shifts pick the four hex digits from left to right.
        list += "\"\\x";
        list += hex[c >> 12];
        list += hex[(c >> 8) & 0xF];
        list += "\\x";
        list += hex[(c >> 4) & 0xF];
        list += hex[c & 0xF];
        list += '"';
    }
    vxtest::RunResult r = root.query("xx_XX", {"-k", "alpha", "upper"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The empty upper list right after the long one shows that the next operand starts on a line
    // of its own. Comparing the whole text catches a lost or repeated byte at any join.
    EXPECT_EQ(r.out, "alpha=" + list + "\nupper=\n");
    EXPECT_EQ(r.err, "");
}

}  // namespace
