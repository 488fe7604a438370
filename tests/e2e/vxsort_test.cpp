// vxsort and vxconv end to end on the bundled locales: exit status, exact
// standard output and standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tools_env.h"

namespace {

using vxtest::RunOptions;
using vxtest::RunResult;

using tools_test::env;

// The text is ISO-8859-1. "\xdf" "e" is split because a hex escape would take the e as another
// digit. The last line has no newline, yet the expected outputs end in one, so vxsort must add it.
const std::string words = "Zebra\n\xe4hre\nApfel\nabc\n\xc4pfel\nbar\nStra\xdf" "e\nStrasse\nstrasse";

TEST(Vxsort, TheLocaleComesFromLcAllLcCollateOrLang) {
    // Accent and case only decide between words with equal letters: Apfel stands before Äpfel and
    // strasse before Strasse.
    const std::string german = "abc\n\xe4hre\nApfel\n\xc4pfel\nbar\nstrasse\nStrasse\nStra\xdf" "e\nZebra\n";
    // In byte order capitals come before small letters, and \xc4 and \xe4 after both. Strasse
    // precedes Straße because s is 0x73 and ß is 0xDF.
    const std::string bytes = "Apfel\nStrasse\nStra\xdf" "e\nZebra\nabc\nbar\nstrasse\n\xc4pfel\n\xe4hre\n";
    struct case_t {
        // An empty LC_ALL counts as unset, so LC_COLLATE=POSIX decides in the fifth case. A value
        // may also be the path of a locale directory.
        std::vector<std::string> vars;
        std::string out;
    } cases[] = {
        {{"LC_ALL=de_DE.ISO-8859-1"}, german},
        {{"LC_COLLATE=de_DE.ISO-8859-1", "LANG=C"}, german},
        {{"LANG=de_DE.ISO-8859-1"}, german},
        {{"LC_ALL=C", "LANG=de_DE.ISO-8859-1"}, bytes},
        {{"LC_ALL=", "LC_COLLATE=POSIX", "LANG=de_DE.ISO-8859-1"}, bytes},
        {{"LC_ALL=" + runtime_test::bundled("de_DE.ISO-8859-1")}, german},
        {{}, bytes},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.vars.empty() ? "" : c.vars[0]);
        RunResult r = vxtest::run({VX_VXSORT}, env(c.vars, words));
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(Vxsort, FilesInOrderAndTiesBrokenByBytes) {
    vxtest::TempDir dir;
    // The argument - stands for standard input, read between the two files. Its last line, ab, has
    // no newline and must not run into -ab, the first line of the next file.
    vxtest::write_file(dir.file("a"), "a-b\nab\n");
    vxtest::write_file(dir.file("b"), "-ab\nb\n");
    // en_US ignores the hyphen on two levels and weighs it, lowest, on the
    // third; case is the second level.
    RunResult r = vxtest::run({VX_VXSORT, dir.file("a"), "-", dir.file("b")},
                              env({"LC_ALL=en_US.UTF-8"}, "Ab\nab"));
    EXPECT_EQ(r.status, 0) << r.err;
    // The first five lines tie on the first level. Ab falls behind on the second, and the third
    // puts -ab and a-b before plain ab. Both ab lines stay, since -u is not given.
    EXPECT_EQ(r.out, "-ab\na-b\nab\nab\nAb\nb\n");
}

TEST(Vxsort, Errors) {
    vxtest::TempDir dir;
    // This locale compiles but has no LC_COLLATE, which leads to the last case's error.
    const std::string numeric_only = runtime_test::compile(
        dir, "LC_NUMERIC\nEND LC_NUMERIC\n", "ISO-8859-1", "numeric_only");
    struct case_t {
        std::vector<std::string> argv;
        std::vector<std::string> vars;
        int status;
        std::string err;
    } cases[] = {
        {{VX_VXSORT}, {"LC_ALL=xx_YY"}, 2,
         "vxsort: " + runtime_test::bundled() + "/xx_YY: no such locale directory\n"},
        {{VX_VXSORT, "/nonexistent/file"}, {"LC_ALL=C"}, 2, "vxsort: cannot read /nonexistent/file\n"},
        {{VX_VXSORT, "-q"}, {"LC_ALL=C"}, 2, "vxsort: unknown option -q\n"},
        {{VX_VXSORT}, {"LC_ALL=" + numeric_only}, 2,
         "vxsort: " + numeric_only + ": no LC_COLLATE database\n"},
    };
    for (const case_t& c : cases) {
        // These runs get no input: writing to a child that has already exited would raise SIGPIPE
        // in the test process.
        RunResult r = vxtest::run(c.argv, env(c.vars));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
}

TEST(Vxconv, BetweenEncodingsAndUtf8) {
    // ISO-8859-1 has no €, so the last row needs -x to get EUR.
    struct case_t {
        std::vector<std::string> args;
        std::string in, out;
    } cases[] = {
        {{"-f", "de_DE.ISO-8859-1", "-t", "UTF-8"}, "Stra\xdf" "e\n", "Straße\n"},
        {{"-f", "UTF-8", "-t", "ja_JP.EUC-JP"}, "日本\n", "\xc6\xfc\xcb\xdc\n"},
        {{"-f", "ja_JP.EUC-JP", "-t", "ja_JP.UTF-8"}, "\xc6\xfc\x8e\xb1", "日ｱ"},
        {{"-f", "de_DE.ISO-8859-15", "-t", "de_DE.ISO-8859-1"}, "\xe4\xfc", "\xe4\xfc"},
        {{"-x", "-f", "UTF-8", "-t", "de_DE.ISO-8859-1"}, "5 €", "5 EUR"},
    };
    for (const case_t& c : cases) {
        std::vector<std::string> argv{VX_VXCONV};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = vxtest::run(argv, env({}, c.in));
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(Vxconv, UnconvertibleAndInvalidInputStopWithTheOffset) {
    struct case_t {
        std::vector<std::string> args;
        // out is what was converted before the stop: for ab€c it is ab, and the offset 2 counts
        // input bytes from 0. Status 1 means bad data, 2 a locale that was not found.
        std::string in, out, err;
        int status;
    } cases[] = {
        {{"-f", "UTF-8", "-t", "de_DE.ISO-8859-1"}, "ab€c", "ab",
         "vxconv: cannot convert U+20AC at byte 2\n", 1},
        {{"-f", "UTF-8", "-t", "de_DE.ISO-8859-1"}, "a\xff", "a", "vxconv: invalid input at byte 1\n", 1},
        {{"-f", "ja_JP.EUC-JP", "-t", "UTF-8"}, "a\xc6", "a", "vxconv: incomplete input at byte 1\n", 1},
        {{"-f", "xx", "-t", "UTF-8"}, "", "",
         "vxconv: " + runtime_test::bundled() + "/xx: no such locale directory\n", 2},
    };
    for (const case_t& c : cases) {
        std::vector<std::string> argv{VX_VXCONV};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = vxtest::run(argv, env({}, c.in));
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

}  // namespace
