// LC_CTYPE printers on database images built in memory.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "localedef/scanner/diag.h"
#include "tests/support/db_images.h"

using vximg::capture;

namespace {

// Joins the characters from first to last, both included, with sep between neighbours and none at
// the end: ('A', 'C', ";") gives "A;B;C". The tests add a trailing ";" themselves where the
// printer is expected to write one. The upper bound must lie below the largest char value, or the
// loop counter could not pass it.
std::string letters(char from, char to, const char* sep) {
    std::string s;
    for (char c = from; c <= to; ++c) {
        if (c != from) s += sep;
        s += c;
    }
    return s;
}

// The semicolon after the last match depends on whether more elements follow in the table, not on
// whether a later one matches. The lower-case letters come after Z, so the upper list ends in ";",
// while the lower and alpha lists reach the end of the table and do not.
TEST(PrintClass, UpperEndsWithSemicolonWhenMoreElementsFollow) {
    vximg::Loaded l;
    l.ctype(vximg::ctype_file(vximg::latin_letters()));
    // Starting at -1, a value no count can have, shows that the printer's return value was really
    // stored.
    int n = -1;
    EXPECT_EQ(capture([&] { n = print_class(l.q, "upper", 8); }), letters('A', 'Z', ";") + ";\n");
    EXPECT_EQ(n, 26);
    EXPECT_EQ(capture([&] { n = print_class(l.q, "lower", 16); }), letters('a', 'z', ";") + "\n");
    EXPECT_EQ(n, 26);
    EXPECT_EQ(capture([&] { n = print_class(l.q, "alpha", 32); }),
              letters('A', 'Z', ";") + ";" + letters('a', 'z', ";") + "\n");
    EXPECT_EQ(n, 52);
    // A class without members still writes its line end and returns 0.
    EXPECT_EQ(capture([&] { n = print_class(l.q, "digit", 64); }), "\n");
    EXPECT_EQ(n, 0);
}

// With categories on, print_class writes the class name on a line of its own. Keywords put the
// name before the list, followed by "=" or a blank as opt_equals says. With both on, the name
// appears twice.
TEST(PrintClass, PrefixesOfTheOptions) {
    struct Case {
        bool c, k, equals;
        const char* prefix;
    } cases[] = {
        {false, false, true, ""},
        {true, false, true, "upper\n"},
        {false, true, true, "upper="},
        {false, true, false, "upper "},
        {true, true, false, "upper\nupper "},
    };
    for (const Case& c : cases) {
        // A new Loaded for each case keeps the options of one row from reaching the next.
        vximg::Loaded l;
        l.ctype(vximg::ctype_file(vximg::latin_letters()));
        l.q.opt_categories = c.c;
        l.q.opt_keywords = c.k;
        l.q.opt_equals = c.equals;
        EXPECT_EQ(capture([&] { print_class(l.q, "upper", 8); }),
                  c.prefix + letters('A', 'Z', ";") + ";\n")
            << c.c << c.k << c.equals;
    }
}

// A mask that matches no class name writes nothing, not even a line end, but its elements are
// still counted. Keywords are switched on to show that the prefix is left out too.
TEST(PrintClass, OtherBitsOnlyCount) {
    vximg::CtypeContents s = vximg::latin_letters();
    s.masks.push_back({0x100, 0x400});  // a bit no class names
    vximg::Loaded l;
    l.ctype(vximg::ctype_file(s));
    l.q.opt_keywords = true;
    int n = -1;
    EXPECT_EQ(capture([&] { n = print_class(l.q, nullptr, 0x400); }), "");
    EXPECT_EQ(n, 1);
    // With every bit set, the mask matches each element that has any bit: the 52 letters and the
    // one added here make 53.
    EXPECT_EQ(capture([&] { n = print_class(l.q, nullptr, -1); }), "");
    EXPECT_EQ(n, 53);
    // The last element is not upper, so lower's list now ends with ';'.
    EXPECT_EQ(capture([&] { print_class(l.q, nullptr, 16); }), "lower=" + letters('a', 'z', ";") + ";\n");
}

// No ctype image is loaded, so both printers must cope with a missing database: they write the
// keyword prefix and the line end and return 0.
TEST(PrintClass, WithoutDatabaseOnlyTheLineEnd) {
    vximg::Loaded l;
    l.q.opt_keywords = true;
    int n = -1;
    EXPECT_EQ(capture([&] { n = print_class(l.q, "space", 1); }), "space=\n");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(capture([&] { n = print_case_map(l.q, "toupper", 0); }), "toupper=\n");
    EXPECT_EQ(n, 0);
}

// The tab becomes an escape, the blank stays as it is, and a semicolon in the data gets a
// backslash so that it differs from the separator behind it. A value above 0xff is written byte by
// byte in quotes, so 0x3042 gives "\x30\x42".
TEST(PrintClass, SpecialCharactersUseTheValueNotation) {
    vximg::CtypeContents s;
    s.masks = {{0x09, 1}, {0x20, 1}, {';', 128}, {0xE9, 16}, {0x3042, 16}};
    vximg::Loaded l;
    l.ctype(vximg::ctype_file(s));
    EXPECT_EQ(capture([&] { print_class(l.q, nullptr, 1); }), "\\x09; ;\n");
    EXPECT_EQ(capture([&] { print_class(l.q, nullptr, 128); }), "\\;;\n");
    EXPECT_EQ(capture([&] { print_class(l.q, nullptr, 16); }), "\\xe9;\"\\x30\\x42\"\n");
}

// 26 (a,A) pairs: one line with '=', else wrapped after ~50 characters.
TEST(PrintCaseMap, WrapsNinePairsALineInLocaledefForm) {
    vximg::Loaded l;
    l.ctype(vximg::ctype_file(vximg::latin_letters()));
    // Builds the expected pair list for a range. The flag gives the direction: ('a', 'b', true)
    // yields (a,A);(b,B), and false maps capitals to small letters. ASCII keeps the two cases 32
    // apart.
    auto pairs = [](char from, char to, bool upper) {
        std::string s;
        for (char c = from; c <= to; ++c) {
            if (c != from) s += ';';
            char other = upper ? c - 32 : c + 32;
            s += std::string("(") + c + "," + other + ")";
        }
        return s;
    };
    l.q.opt_keywords = true;
    int n = -1;
    EXPECT_EQ(capture([&] { n = print_case_map(l.q, "toupper", 0); }),
              "toupper=" + pairs('a', 'z', true) + "\n");
    EXPECT_EQ(n, 26);

    // Turning "=" off selects the wrapped form. A pair and its separator take 6 characters, so
    // eight pairs give 48 and the ninth passes 50. The 26 pairs therefore split into 9, 9 and 8.
    // The keyword does not count towards the width, as the first line holds nine pairs like the
    // second.
    l.q.opt_equals = false;
    EXPECT_EQ(capture([&] { n = print_case_map(l.q, "toupper", 0); }),
              "toupper " + pairs('a', 'i', true) + ";\\\n" + pairs('j', 'r', true) + ";\\\n" +
                  pairs('s', 'z', true) + "\n");
    EXPECT_EQ(capture([&] { n = print_case_map(l.q, "tolower", 1); }),
              "tolower " + pairs('A', 'I', false) + ";\\\n" + pairs('J', 'R', false) + ";\\\n" +
                  pairs('S', 'Z', false) + "\n");
    EXPECT_EQ(n, 26);

    // The case maps write the category name here, unlike print_class, which writes the class name.
    // The first 17 characters are "LC_CTYPE" with its line end, 9, and "tolower " with its blank,
    // 8.
    l.q.opt_categories = true;
    EXPECT_EQ(capture([&] { print_case_map(l.q, "tolower", 1); }).substr(0, 17),
              "LC_CTYPE\ntolower ");
}

TEST(PrintCaseMap, ALastPairThatFillsTheLineLeavesAnEmptyLine) {
    // Nine pairs exactly: the ninth overflows the line and is written with
    // it, the final flush then adds only the line end.
    vximg::CtypeContents s;
    for (wchar_t c = 'a'; c <= 'i'; ++c) s.toupper.push_back({c, c - 32});
    vximg::Loaded l;
    l.ctype(vximg::ctype_file(s));
    // Wrapping depends on opt_equals alone. Keywords stay off, so the output starts directly with
    // the first pair.
    l.q.opt_equals = false;
    EXPECT_EQ(capture([&] { print_case_map(l.q, "toupper", 0); }),
              "(a,A);(b,B);(c,C);(d,D);(e,E);(f,F);(g,G);(h,H);(i,I)\n\n");
}

TEST(PrintCtype, DumpClassesCaseMapsAndStatistics) {
    vximg::CtypeContents s;
    // The last element has a bit that belongs to no printed class. It is the one counted as
    // unclassified, and because it stands at the end of the table, every class list that has
    // members ends with ";".
    s.masks = {{'0', 64 | 256 | 2 | 512}, {'A', 8 | 32 | 256 | 2 | 512}, {'a', 16 | 32 | 256 | 2 | 512},
               {0x80, 0x800}};
    s.toupper = {{'a', 'A'}};
    s.tolower = {{'A', 'a'}};
    // The warning expected below needs this variable unset, whatever the environment of the test
    // run holds.
    unsetenv("VXSTD_SRC_ROOT");
    vximg::Loaded l;
    l.ctype(vximg::ctype_file(s));
    l.q.opt_charmaps = true;
    // Within print_ctype the category name frames the whole output once. The class lines below do
    // not repeat their names on lines of their own, as a direct print_class call would.
    l.q.opt_categories = true;
    l.q.opt_keywords = true;
    l.q.opt_equals = false;
    testing::internal::CaptureStderr();
    std::string out = capture([&] { print_ctype(l.q, "LC_CTYPE"); });
    std::string err = testing::internal::GetCapturedStderr();
    // The offsets count from the end of the header. One case pair takes 8 bytes, so tolower starts
    // at 8 and the masks at 16. Four masks of 8 bytes end at 48, where the codeset name starts,
    // and its 14 characters and NUL put the charmap name at 63.
    EXPECT_EQ(out,
              "LC_CTYPE\n"
              "# ctype data:\n"
              "#   codeset: \"ANSI_X3.4-1968\"\n"
              "#   charmap: \"ascii.cm\"\n"
              "#   codeset_off: 48\n"
              "#   charmap_off: 63\n"
              "#   wmask_s: 4\n"
              "#   wtoupper_off: 0\n"
              "#   wtolower_off: 8\n"
              "#   wmask_off: 16\n"
              "#   ctype_ext_off: 0\n"
              "#   mb_cur_max: 1\n"
              "upper A;\n"
              "lower a;\n"
              "space \n"
              "print 0;A;a;\n"
              "cntrl \n"
              "alpha A;a;\n"
              "digit 0;\n"
              "punct \n"
              "graph 0;A;a;\n"
              "xdigit 0;A;a;\n"
              "toupper (a,A)\n"
              "tolower (A,a)\n"
              "\n# ctype stats:\n"
              "#   total characters: 4\n"
              "#   upper characters: 1\n"
              "#   lower characters: 1\n"
              "#   space characters: 0\n"
              "#   print characters: 3\n"
              "#   cntrl characters: 0\n"
              "#   alpha characters: 2\n"
              "#   digit characters: 1\n"
              "#   punct characters: 0\n"
              "#   graph characters: 3\n"
              "#   xdigit characters: 3\n"
              "#   unclassified: 1\n"
              "#   tolower pairs: 1\n"
              "#   toupper pairs: 1\n"
              "END LC_CTYPE\n");
    // -h without VXSTD_SRC_ROOT: a warning and the escape notation.
    EXPECT_NE(err.find("VXSTD_SRC_ROOT not set"), std::string::npos) << err;
}

// The 12 empty lines are the ten classes and the two case maps. Although opt_charmaps is on, no
// data header and no statistics appear without a database.
TEST(PrintCtype, WithoutDatabaseOnlyEmptyLines) {
    vximg::Loaded l;
    l.q.opt_categories = true;
    l.q.opt_charmaps = true;
    EXPECT_EQ(capture([&] { print_ctype(l.q, "LC_CTYPE"); }),
              "LC_CTYPE\n" + std::string(12, '\n') + "END LC_CTYPE\n");
}

TEST(PrintCtype, OffsetsOutsideTheFileAreError399) {
    struct Case {
        const char* what;
        size_t field;  // byte offset in the header
        std::uint32_t value;
        bool class_printer;
    } cases[] = {
        {"class table beyond the file", 20, 0x100000, true},
        {"class count beyond the file", 8, 0x40000000, true},
        {"tolower before toupper", 16, 0xFFFFFFF8, false},
        {"tolower table beyond the file", 20, 0xFFFFFFF0, false},
    };
    for (const Case& c : cases) {
        std::string f = vximg::ctype_file(vximg::latin_letters());
        vximg::field_at<std::uint32_t>(f, c.field) = c.value;
        vximg::Loaded l;
        l.ctype(f);
        // The capture starts and ends once per row. Googletest allows one stderr capture at a
        // time, and the text of one row must not satisfy the next.
        testing::internal::CaptureStderr();
        EXPECT_THROW(capture([&] {
                         if (c.class_printer) print_class(l.q, "upper", 8);
                         else print_case_map(l.q, "tolower", 0);
                     }),
                     loc_exception)
            << c.what;
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("invalid address"), std::string::npos) << c.what << ": " << err;
    }
}

TEST(PrintCtype, UnterminatedNamesInTheDumpAreError399) {
    std::string f = vximg::ctype_file(vximg::latin_letters());
    // The last byte is replaced and not just dropped, so the file keeps its length and the name
    // runs up to the very end of the image.
    f.pop_back();  // the charmap name loses its NUL
    f += 'x';
    vximg::Loaded l;
    l.ctype(f);
    l.q.opt_charmaps = true;
    testing::internal::CaptureStderr();
    EXPECT_THROW(capture([&] { print_ctype(l.q, "LC_CTYPE"); }), loc_exception);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no terminating NUL"), std::string::npos);
}

TEST(PrintCtype, SurvivesDamagedDatabases) {
    // The first callback installs an image, the second runs the printers on it. An exception from
    // print_ctype skips the two direct calls after it.
    vximg::survive_damage(
        vximg::ctype_file(vximg::latin_letters()), sizeof(__vx_ctype_t),
        [](vximg::Loaded& l, const std::string& f) { l.ctype(f); },
        [](QueryContext& q) {
            q.opt_keywords = true;
            print_ctype(q, "LC_CTYPE");
            print_class(q, "upper", 8);
            print_case_map(q, "tolower", 1);
        });
}

}  // namespace
