// Keys that are also the start of longer keys, end to end: collating
// elements that extend others (hu_HU's dz and dzs), a map whose two-byte
// encodings begin with a one-byte character (ISO 6937's accents), and
// LC_COLLATE sections that copy one file twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/collate_test_support.h"

namespace {

using vxtest::read_file;
using vxtest::run;
using vxtest::RunOptions;
using vxtest::RunResult;
using vxtest::TempDir;
using vxtest::write_file;

// Host-dependent warnings about the map (no iconv converter, no host
// locale of the code set, portable characters missing) are not the subject.
const std::vector<std::string> quiet = {"-w701", "-w702", "-w706"};

RunOptions in_root(const TempDir& dir, const std::string& locale, const std::string& input) {
    RunOptions o;
    o.set_env = {"VXSTD_LOCALE_ROOT=" + dir.path(), "LC_ALL=" + locale};
    o.unset_env = {"LC_COLLATE", "LANG"};
    o.input = input;
    return o;
}

TEST(CollateExtend, ElementsThatExtendOthersSortAndPrint) {
    TempDir dir;
    write_file(dir.file("src"),
               "LC_COLLATE\n"
               "collating-element <dz> from \"<d><z>\"\n"
               "collating-element <dzs> from \"<d><z><s>\"\n"
               "collating-element <ddzs> from \"<d><d><z><s>\"\n"
               "order_start forward\n<a>\n<d>\n<ddzs>\n<dz>\n<dzs>\n<e>\n<s>\n<z>\n"
               "UNDEFINED\norder_end\nEND LC_COLLATE\n");
    RunResult c = vxtest::compile_locale(quiet, collate_test::fixture("ISO-8859-1"),
                                         dir.file("src"), dir.file("hu"));
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");
    // The longest match wins: dzs is one element after dz, ddzs one after
    // every d...; ddz is a d and a dz.
    RunResult s = run({VX_VXSORT},
                      in_root(dir, "hu", "dzs\nz\ndza\ne\ndz\ndzsa\nd\nds\na\ndzz\nde\nddzs\nddz\n"));
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.err, "");
    EXPECT_EQ(s.out, "a\nd\nddz\nde\nds\nddzs\ndz\ndza\ndzz\ndzs\ndzsa\ne\nz\n");

    RunResult q = vxtest::localedef({"--locale-mode", "-k", "LC_COLLATE"}, in_root(dir, "hu", ""));
    EXPECT_EQ(q.status, 0) << q.err;
    EXPECT_EQ(q.out.substr(0, q.out.find("\norder_start")),
              "collating-element <VX_CE_0> from \"ddzs\"\n"
              "collating-element <VX_CE_1> from \"dz\"\n"
              "collating-element <VX_CE_2> from \"dzs\"\n");
}

TEST(CollateExtend, EncodingsThatBeginWithACharacter) {
    TempDir dir;
    write_file(dir.file("cm"),
               "<code_set_name> X-ACCENT\n<mb_cur_max> 2\nCHARMAP\n<U0000> \\x00\n"
               "<U0041> \\x41\n<U0061> \\x61\n<U0300> \\xc1\n<U00C0> \\xc1\\x41\n"
               "<U00E0> \\xc1\\x61\n<U00C2> \\xc3\\x41\nEND CHARMAP\n");
    write_file(dir.file("src"),
               "LC_COLLATE\norder_start forward\n<U0041>\n<U0061>\n<U00C0>\n<U00E0>\n"
               "<U0300>\n<U0000>\nUNDEFINED\norder_end\nEND LC_COLLATE\n");
    RunResult c = vxtest::compile_locale(quiet, dir.file("cm"), dir.file("src"), dir.file("acc"));
    ASSERT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");

    struct Case {
        std::string from, to, input, out, err;
        int status;
    } cases[] = {
        // The longest encoding wins; the accent alone is a character too,
        // also before a NUL byte and at the end of the input.
        {dir.file("acc"), "UTF-8", std::string("\xc1\x41\xc1\x61\xc1\xc3\x41\x41\xc1\x00\xc1", 11),
         std::string("\xc3\x80\xc3\xa0\xcc\x80\xc3\x82\x41\xcc\x80\x00\xcc\x80", 14), "", 0},
        {dir.file("acc"), "UTF-8", "\xc3", "", "vxconv: incomplete input at byte 0\n", 1},
        {"UTF-8", dir.file("acc"), "\xc3\x80\xcc\x80\x41", "\xc1\x41\xc1\x41", "", 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.from + " " + k.to);
        RunOptions o;
        o.input = k.input;
        RunResult r = run({VX_VXCONV, "-f", k.from, "-t", k.to}, o);
        EXPECT_EQ(r.status, k.status);
        EXPECT_EQ(r.out, k.out);
        EXPECT_EQ(r.err, k.err);
    }

    RunResult s = run({VX_VXSORT}, in_root(dir, "acc", "A\n\xc1\n\xc1\x41\na\n\xc1\x61\n"));
    EXPECT_EQ(s.status, 0) << s.err;
    EXPECT_EQ(s.out, "A\na\n\xc1\x41\n\xc1\x61\n\xc1\n");

    // The accent's own element stands at entry 0x00 below its byte.
    RunResult k = vxtest::localedef({"--locale-mode", "-k", "LC_COLLATE"}, in_root(dir, "acc", ""));
    EXPECT_EQ(k.status, 0) << k.err;
    EXPECT_NE(k.out.find("\\d97  \\x03;\n\\d193  \\x06;\n\\d193;\\d65  \\x04;\n"
                         "\\d193;\\d97  \\x05;\nUNDEFINED \\x08;\n"),
              std::string::npos)
        << k.out;

    RunResult m = vxtest::localedef({"--locale-mode", "--charmap"}, in_root(dir, "acc", ""));
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_NE(m.out.find("<U0300>                     \\xc1   # L'\\x300'\n"
                         "<U00C0>                     \\xc1\\x41   # L'\\xc0'\n"),
              std::string::npos)
        << m.out;
    EXPECT_NE(m.out.find("#   1 byte characters: 4 (1 tables, 98% waste)\n"
                         "#   2 byte characters: 3 (2 tables, 99% waste)\n"),
              std::string::npos)
        << m.out;
}

// A file copied a second time into one LC_COLLATE section is read once:
// in the section itself warning 723 (recorded: no output without -c),
// inside a copied file only a note, so that the reordering the second
// copy brings applies to the first copy's order (om_ET).
TEST(CollateExtend, AFileIsCopiedOncePerSection) {
    TempDir dir;
    write_file(dir.file("base"),
               "LC_COLLATE\norder_start forward\n<a>\n<b>\n<c>\n<d>\nUNDEFINED\norder_end\n"
               "END LC_COLLATE\n");
    write_file(dir.file("tail"),
               "LC_COLLATE\ncopy \"base\"\nreorder-after <a>\n<d>\nreorder-end\nEND LC_COLLATE\n");
    write_file(dir.file("twice"), "LC_COLLATE\ncopy \"base\"\ncopy \"tail\"\nEND LC_COLLATE\n");
    write_file(dir.file("again"), "LC_COLLATE\ncopy \"base\"\ncopy \"base\"\nEND LC_COLLATE\n");
    const std::string map = collate_test::fixture("ISO-8859-1");

    RunResult t = vxtest::compile_locale(quiet, map, dir.file("twice"), dir.file("twice.loc"));
    EXPECT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(t.err, "");
    RunResult s = run({VX_VXSORT}, in_root(dir, "twice.loc", "c\nd\nb\na\n"));
    EXPECT_EQ(s.out, "a\nd\nb\nc\n");
    std::vector<std::string> notes = quiet;
    notes.push_back("--notes");
    RunResult n = vxtest::compile_locale(notes, map, dir.file("twice"), dir.file("twice.notes"));
    EXPECT_EQ(n.status, 0);
    EXPECT_NE(n.err.find(dir.file("tail") + ":2: Note 801: \"base\" already copied into this "
                                            "LC_COLLATE section, skipped\n"),
              std::string::npos)
        << n.err;

    RunResult a = vxtest::compile_locale(quiet, map, dir.file("again"), dir.file("again.loc"));
    EXPECT_EQ(a.status, 4);
    EXPECT_EQ(a.err, dir.file("again") + ":3: Warning 723: \"base\" already copied into this "
                                           "LC_COLLATE section, skipped\n"
                                           "\t\tcopy \"base\"\n"
                                           "\t\t     ^^^^^^\n"
                                           "Warnings occurred - No output produced\n");
    EXPECT_FALSE(vxtest::file_exists(dir.file("again.loc/LC_COLLATE")));
}

}  // namespace
