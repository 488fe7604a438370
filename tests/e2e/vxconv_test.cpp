// vxconv's options end to end on the bundled locales and code sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/tools_env.h"

namespace {

using tools_test::env;
using vxtest::RunResult;

RunResult vxconv(const std::vector<std::string>& args, const std::string& in = "") {
    std::vector<std::string> argv{VX_VXCONV};
    argv.insert(argv.end(), args.begin(), args.end());
    return vxtest::run(argv, env({}, in));
}

}  // namespace

TEST(VxconvOptions, TableOfCases) {
    struct case_t {
        std::vector<std::string> args;
        std::string in, out, err;
        int status;
    } cases[] = {
        // A code set name is a side as a locale name is.
        {{"-f", "UTF-8", "-t", "ISO-8859-1"}, "Straße", "Stra\xdf" "e", "", 0},
        {{"-f", "iso8859_1", "-t", "euc-jp"}, "\xe4", "\x8f\xab\xa3", "", 0},
        {{"-f", "EUC-JP", "-t", "utf8"}, "\xc6\xfc", "日", "", 0},
        // Three-byte characters, again and again (they are looked up once).
        {{"-f", "EUC-JP", "-t", "UTF-8"}, "\x8f\xab\xa3\x8f\xab\xa3x\x8f\xab\xa3", "ääxä", "", 0},
        // -x: the transliteration, else '?', and on to the end.
        {{"-x", "-f", "UTF-8", "-t", "ISO-8859-1"}, "5 € ☃ ä", "5 EUR ? \xe4", "", 0},
        {{"--translit", "-f", "UTF-8", "-t", "de_DE.ISO-8859-1"}, "☃☃", "??", "", 0},
        // -c: characters without an encoding and invalid bytes left out.
        {{"-c", "-f", "UTF-8", "-t", "ISO-8859-1"}, "a€b\xff" "c", "abc", "", 0},
        // ... but an incomplete character at the end is still an error.
        {{"-c", "-f", "UTF-8", "-t", "ISO-8859-1"}, "a\xe2\x82", "a",
         "vxconv: incomplete input at byte 1\n", 1},
        // Without either, the first unconvertible character stops it.
        {{"-f", "UTF-8", "-t", "ISO-8859-1"}, "ab☃€", "ab", "vxconv: cannot convert U+2603 at byte 2\n",
         1},
        {{"--version"}, "", std::string("vxconv (vxlocale) ") + VX_VERSION + "\n", "", 0},
        {{"-f", "UTF-8", "-t"}, "", "", "vxconv: missing argument of -t\n", 2},
        {{"-f", "UTF-8", "-t", "KOI9-Q"}, "", "",
         "vxconv: " + runtime_test::bundled() + "/KOI9-Q: no such locale directory\n", 2},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args[0] + " " + c.args.back());
        RunResult r = vxconv(c.args, c.in);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        if (c.status == 0) {
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(VxconvOptions, ListsTheCodeSets) {
    RunResult r = vxconv({"-l"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "EUC-JP\nISO-8859-1\nISO-8859-15\nUTF-8\n");
}

TEST(VxconvOptions, OutputFile) {
    vxtest::TempDir dir;
    RunResult r = vxconv({"-f", "UTF-8", "-t", "ISO-8859-15", "-o", dir.file("out")}, "€uro");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(vxtest::read_file(dir.file("out")), "\xa4uro");
    // The output may not be an input: it would be emptied before it is read.
    r = vxconv({"-f", "UTF-8", "-t", "ISO-8859-15", "-o", dir.file("out"), dir.file("out")});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "vxconv: " + dir.file("out") + " is an input and the output\n");
    EXPECT_EQ(vxtest::read_file(dir.file("out")), "\xa4uro");
    r = vxconv({"-f", "UTF-8", "-t", "UTF-8", "-o", dir.file("no/such/dir")});  // no input: it exits unread
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, 27), "vxconv: cannot write " + dir.file("").substr(0, 6));
}

TEST(VxconvOptions, CharactersSplitAcrossBlocksAndFiles) {
    vxtest::TempDir dir;
    // The reading blocks are 1 MiB: a character on the boundary, and
    // one split between two files.
    const std::string head(1024 * 1024 - 1, 'a');
    vxtest::write_file(dir.file("big"), head + "日本");
    vxtest::write_file(dir.file("one"), "x\xc6");
    vxtest::write_file(dir.file("two"), "\xfcy\x8f\xab");
    vxtest::write_file(dir.file("three"), "\xa3");
    RunResult r = vxconv({"-f", "UTF-8", "-t", "EUC-JP", dir.file("big")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == head + "\xc6\xfc\xcb\xdc") << r.out.size();
    r = vxconv({"-f", "EUC-JP", "-t", "UTF-8", dir.file("one"), dir.file("two"), dir.file("three")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x日yä");
    // Offsets count from the start of the whole input.
    vxtest::write_file(dir.file("bad"), head + "ab\xff");
    r = vxconv({"-f", "UTF-8", "-t", "ISO-8859-1", dir.file("bad")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vxconv: invalid input at byte 1048577\n");
    EXPECT_EQ(r.out.size(), head.size() + 2);
}
