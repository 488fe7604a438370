// vxsort's options end to end on the bundled locales.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/tools_env.h"
#include "vxlocale/locale.h"

namespace {

using namespace std::string_literals;
using tools_test::env;
using vxtest::RunResult;

RunResult vxsort(const std::vector<std::string>& args, const std::string& in,
                 const std::string& locale = "en_US.UTF-8") {
    std::vector<std::string> argv{VX_VXSORT};
    argv.insert(argv.end(), args.begin(), args.end());
    return vxtest::run(argv, env({"LC_ALL=" + locale}, in));
}

}  // namespace

TEST(VxsortOptions, TableOfCases) {
    const std::string in = "b\nB\na\nb\nA\n";
    struct case_t {
        std::vector<std::string> args;
        std::string locale, in, out;
    } cases[] = {
        // en_US: case is a later level, lower first.
        {{}, "en_US.UTF-8", in, "a\nA\nb\nb\nB\n"},
        {{"-r"}, "en_US.UTF-8", in, "B\nb\nb\nA\na\n"},
        {{"--reverse"}, "en_US.UTF-8", in, "B\nb\nb\nA\na\n"},
        {{"-u"}, "en_US.UTF-8", in, "a\nA\nb\nB\n"},
        {{"-ru"}, "en_US.UTF-8", in, "B\nb\nA\na\n"},
        // -f: the upper case of each line is compared; lines equal so go
        // by their own collation, then bytes; -u keeps the first of the input.
        {{"-f"}, "en_US.UTF-8", in, "a\nA\nb\nb\nB\n"},
        {{"-f", "-u"}, "en_US.UTF-8", in, "a\nb\n"},
        {{"-f", "-u"}, "en_US.UTF-8", "B\nb\nA\n", "A\nB\n"},
        {{"-f"}, "C", "b\nB\na\n", "a\nB\nb\n"},
        {{"-u"}, "C", in, "A\nB\na\nb\n"},
        // -z: NUL ends a line; newlines are bytes like others.
        {{"-z"}, "C", "b\nx\0a\0"s, "a\0b\nx\0"s},
        {{"--zero-terminated", "-r"}, "C", "a\0b"s, "b\0a\0"s},
        // Lines longer than a key window, alike far into their keys.
        {{}, "en_US.UTF-8", "abcdefghijklmnopqrstuvwxyz-2\nabcdefghijklmnopqrstuvwxyz1\nabcdefghijklmnopqrstuvwxyz\n",
         "abcdefghijklmnopqrstuvwxyz\nabcdefghijklmnopqrstuvwxyz1\nabcdefghijklmnopqrstuvwxyz-2\n"},
        {{}, "C", "aaaaaaaaaaaaaaaaaa\0\nbaaaaaaaaaaaaaaaaaa\naaaaaaaaaaaaaaaaaa\n"s,
         "aaaaaaaaaaaaaaaaaa\naaaaaaaaaaaaaaaaaa\0\nbaaaaaaaaaaaaaaaaaa\n"s},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << (c.args.empty() ? "" : c.args[0]));
        RunResult r = vxsort(c.args, c.in, c.locale);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
    }
}

TEST(VxsortOptions, OutputFileMayBeAnInput) {
    vxtest::TempDir dir;
    vxtest::write_file(dir.file("f"), "c\na\nb\n");
    RunResult r = vxsort({"-o", dir.file("f"), dir.file("f")}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(vxtest::read_file(dir.file("f")), "a\nb\nc\n");
    r = vxsort({"--output=" + dir.file("g"), "-r"}, "x\ny\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(vxtest::read_file(dir.file("g")), "y\nx\n");
    r = vxsort({"-o" + dir.file("h")}, "2\n1\n");
    EXPECT_EQ(vxtest::read_file(dir.file("h")), "1\n2\n");
}

TEST(VxsortOptions, VersionAndUsageErrors) {
    struct case_t {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"--version"}, 0, std::string("vxsort (vxlocale) ") + VX_VERSION + "\n", ""},
        {{"-o"}, 2, "", "vxsort: missing argument of -o\n"},
        {{"-rx"}, 2, "", "vxsort: unknown option -x\n"},
        {{"--bogus"}, 2, "", "vxsort: unknown option --bogus\n"},
        {{"-o", "/nonexistent/dir/out"}, 2, "", "vxsort: cannot write /nonexistent/dir/out: "},
    };
    for (const case_t& c : cases) {
        RunResult r = vxsort(c.args, "");  // input to a program that exits unread is a SIGPIPE
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
}

TEST(VxsortOptions, WindowsAgreeWithWholeKeys) {
    // Lines sharing long beginnings, with case, accents and hyphens that
    // weigh only on later levels: the order of whole keys, then bytes.
    // 100,000 of them share a beginning, more than one wide window takes.
    std::vector<std::string> lines;
    const char* parts[] = {"a", "A", "\xc3\xa4", "-", "b", "B", " ", "ab", "\xc3\x84"};
    unsigned seed = 7;
    for (int i = 0; i < 150000; ++i) {
        std::string s = i % 3 ? "common prefix that is long " : "";
        for (int k = 0; k < 1 + i % 9; ++k) {
            seed = seed * 1103515245u + 12345u;
            s += parts[(seed >> 16) % std::size(parts)];
        }
        lines.push_back(s);
    }
    vxlocale::compiled_locale loc(runtime_test::bundled("de_DE.UTF-8"));
    auto coll = loc.collation();
    std::vector<std::pair<std::string, std::string>> keyed;
    std::map<std::string, std::string> first;  // -u: the first line of each key
    std::string in;
    for (const std::string& l : lines) {
        keyed.emplace_back(coll->sort_key(l), l);
        first.emplace(keyed.back().first, l);
        in += l + "\n";
    }
    std::sort(keyed.begin(), keyed.end());
    std::string want, unique;
    for (const auto& k : keyed) want += k.second + "\n";
    for (const auto& k : first) unique += k.second + "\n";
    RunResult r = vxsort({}, in, "de_DE.UTF-8");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out == want);
    r = vxsort({"-u"}, in, "de_DE.UTF-8");
    EXPECT_TRUE(r.out == unique);
}
