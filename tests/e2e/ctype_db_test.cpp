// localedef writes LC_CTYPE, shares the file of a copied section, and stops
// on bad LC_CTYPE input.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bytes.h"
#include "tests/support/test_support.h"

namespace {

using vxtest::file_exists;
using vxtest::read_file;
using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

using vxtest::u32_at;

// An empty result means readlink failed, whether the path is missing or is a regular file.
// readlink adds no terminating NUL, so the string is built from the returned length.
std::string link_of(const std::string& path) {
    char buf[4096];
    const ssize_t n = readlink(path.c_str(), buf, sizeof buf);
    return n < 0 ? std::string() : std::string(buf, static_cast<std::size_t>(n));
}

// lstat looks at the entry itself, where stat would follow it, so a link counts even when its
// target is missing.
bool is_link(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Fixture for runs inside a fresh directory: sources and the map lie at its top and locales go
// below out/. Tests call compile, which writes one source and passes it to localedef; further
// sources that a copy line needs must be written first.
class CtypeDb : public ::testing::Test {
protected:
    void SetUp() override {
        vxtest::make_charmap("ISO-8859-1", dir.file("ISO-8859-1"));
        run({"mkdir", "-p", dir.file("out")});
    }

    // Runs localedef in the test directory with relative paths.
    vxtest::RunResult localedef(const std::vector<std::string>& args) {
        // Whether the host has a locale of the map's code set is not the point.
        std::vector<std::string> argv = {"--ucs", "-w701"};
        // The caller's arguments follow the fixed options, because compile ends its list with the
        // locale name, which has to stay last.
        argv.insert(argv.end(), args.begin(), args.end());
        vxtest::RunOptions o;
        // Running in the test directory keeps names relative, so expected messages can say "w:2:"
        // and links can be compared as "../" paths.
        o.cwd = dir.path();
        // A value set in the caller's environment must not reach the run.
        o.unset_env = {"VXSTD_SRC_ROOT"};
        return vxtest::localedef(argv, o);
    }
    vxtest::RunResult compile(const std::string& src_name, const std::string& source,
                              const std::string& locale, std::vector<std::string> extra = {}) {
        write_file(dir.file(src_name), source);
        // extra is a by-value copy, so options such as -c or --notes come first and the fixed
        // arguments are appended behind them.
        extra.insert(extra.end(), {"-f", "ISO-8859-1", "-i", src_name, "out/" + locale});
        return localedef(extra);
    }

    TempDir dir;
};

// Kept small so the file's numbers can be counted by hand: two toupper pairs, one tolower pair,
// and three digits rather than ten. Several tests share it, so a changed line here shifts the
// counts and offsets they expect.
const char* xx_source =
    "LC_CTYPE\n"
    "upper <A>;...;<Z>\n"
    "lower <a>;...;<z>\n"
    "digit <zero>;<one>;<two>\n"
    "toupper (<a>,<A>);(<b>,<B>)\n"
    "tolower (<A>,<a>)\n"
    "END LC_CTYPE\n";

// Offsets follow from the table sizes: 256 one-byte toupper entries at 28, 256 tolower entries at
// 284, 256 four-byte class masks at 540, which end at 1564. From 1568 come 8-byte records, 3 case
// pairs and then 55 class elements, and the strings start after all 58.
TEST_F(CtypeDb, ClassesAndCaseMaps) {
    auto r = compile("xx_YY", xx_source, "xx_YY");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string f = read_file(dir.file("out/xx_YY/LC_CTYPE"));
    // 2 + 1 case pairs, 26 + 26 + 3 classified characters.
    EXPECT_EQ(u32_at(f, 0), 8u * (2 + 1 + 55));
    EXPECT_EQ(u32_at(f, 8), 55u);
    // Byte positions within the record area: the 2 toupper pairs take 16 bytes, and the tolower
    // pair brings the start of the class elements to 24.
    EXPECT_EQ(u32_at(f, 16), 16u);
    EXPECT_EQ(u32_at(f, 20), 24u);
    EXPECT_EQ(f[28 + 'a'], 'A');
    // Only a and b have toupper pairs, so c maps to itself although it is in lower.
    EXPECT_EQ(f[28 + 'c'], 'c');
    EXPECT_EQ(f[284 + 'A'], 'a');
    // The source puts Q in upper alone; the other bits of the mask are added by localedef.
    EXPECT_EQ(u32_at(f, 540 + 4 * 'Q'), 8u | 32 | 2 | 512);
    EXPECT_EQ(u32_at(f, 540 + 4 * '1'), 64u | 2 | 512);
    // The digit line stops at <two>, so 3 gets no class at all; the remaining digits are not
    // filled in.
    EXPECT_EQ(u32_at(f, 540 + 4 * '3'), 0u);
    EXPECT_EQ(static_cast<unsigned char>(f[1564]), 1u);
    // First wide class element: '0' (0x30) with digit|print|graph.
    EXPECT_EQ(u32_at(f, 1568 + 24), 0x30u);
    EXPECT_EQ(u32_at(f, 1568 + 28), 64u | 2 | 512);
    // The length 22 is needed because the literal holds NULs: twice 10 characters plus a
    // terminator. substr runs to the end of the file, so trailing bytes would fail too.
    EXPECT_EQ(f.substr(1568 + 8 * 58), std::string("ISO-8859-1\0ISO-8859-1\0", 22));
}

TEST_F(CtypeDb, CopyWritesTheSharedFileOnceAndLinksEveryLocale) {
    write_file(dir.file("xx_YY"), xx_source);
    auto a = compile("aa_AA", "LC_CTYPE\ncopy \"xx_YY\"\nEND LC_CTYPE\n", "aa_AA", {"--notes"});
    ASSERT_EQ(a.status, 0) << a.err;
    EXPECT_NE(a.err.find("Note 803: writing out/xx_YY.ctype.ISO-8859-1\n"), std::string::npos)
        << a.err;
    auto b = compile("bb_BB", "LC_CTYPE\ncopy \"xx_YY\"\nEND LC_CTYPE\n", "bb_BB", {"--notes"});
    ASSERT_EQ(b.status, 0) << b.err;
    // The first compile already left the shared file in out/, so the second one only links to it
    // and prints no note about writing it.
    EXPECT_EQ(b.err.find("writing out/xx_YY.ctype"), std::string::npos) << b.err;

    for (const char* loc : {"aa_AA", "bb_BB"}) {
        const std::string l = dir.file(std::string("out/") + loc + "/LC_CTYPE");
        EXPECT_TRUE(is_link(l)) << loc;
        // The target is relative to the directory holding the link: from out/aa_AA, ".." is out.
        EXPECT_EQ(link_of(l), "../xx_YY.ctype.ISO-8859-1") << loc;
    }
    // The shared file is what compiling xx_YY itself gives.
    auto own = compile("xx_YY", xx_source, "xx_YY");
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(read_file(dir.file("out/xx_YY.ctype.ISO-8859-1")),
              read_file(dir.file("out/xx_YY/LC_CTYPE")));
    EXPECT_EQ(read_file(dir.file("out/aa_AA/LC_CTYPE")), read_file(dir.file("out/xx_YY/LC_CTYPE")));
}

TEST_F(CtypeDb, LocaleNameWithATrailingSlashLinksTheSameSharedFile) {
    write_file(dir.file("xx_YY"), xx_source);
    auto r = compile("aa_AA", "LC_CTYPE\ncopy \"xx_YY\"\nEND LC_CTYPE\n", "aa_AA/");
    ASSERT_EQ(r.status, 0) << r.err;
    // The slash must not make out/aa_AA count as the parent, or the shared file would land inside
    // the locale.
    EXPECT_EQ(link_of(dir.file("out/aa_AA/LC_CTYPE")), "../xx_YY.ctype.ISO-8859-1");
    EXPECT_TRUE(file_exists(dir.file("out/xx_YY.ctype.ISO-8859-1")));
    EXPECT_FALSE(read_file(dir.file("out/aa_AA/LC_CTYPE")).empty());
}

// However the locale directory is named, the shared file lands next to it
// and the link reaches it: ".", "..", "x/." and "a/../b" name no sibling of
// their own.
TEST(CtypeDbNames, EveryFormOfTheLocaleNameLinksTheSharedFile) {
    // All nine pairs of cwd and name lead to out/aa, so one set of expectations serves them all.
    // out/zz is not among the directories made below, so "out/zz/../aa" tests a name whose middle
    // part the test does not provide.
    struct {
        const char* cwd;  // below the test directory, made first
        const char* name;
    } cases[] = {
        {"", "out/aa/."},     {"", "out/aa//"},   {"", "out/zz/../aa"}, {"", "./out/./aa/"},
        {"out/aa", "."},      {"out/aa", "./"},   {"out/bb", "../aa"},  {"out/aa/sub", ".."},
        {"out/aa/sub", "../."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.cwd) + " " + c.name);
        TempDir dir;
        vxtest::make_charmap("ISO-8859-1", dir.file("ISO-8859-1"));
        write_file(dir.file("xx_YY"), xx_source);
        write_file(dir.file("aa_AA"), "LC_CTYPE\ncopy \"xx_YY\"\nEND LC_CTYPE\n");
        run({"mkdir", "-p", dir.file("out/aa"), dir.file("out/bb"), dir.file("out/aa/sub")});
        vxtest::RunOptions o;
        o.cwd = dir.file(c.cwd);
        o.unset_env = {"VXSTD_SRC_ROOT"};
        // The map and source are absolute since cwd changes from case to case; only the locale
        // name under test stays relative.
        auto r = run({vxtest::localedef_path(), "--ucs", "-w701", "-f", dir.file("ISO-8859-1"),
                      "-i", dir.file("aa_AA"), c.name},
                     o);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(link_of(dir.file("out/aa/LC_CTYPE")), "../xx_YY.ctype.ISO-8859-1");
        // Reading through the link shows that it resolves; the offset is the start of the strings,
        // after the 58 records of xx_source.
        EXPECT_EQ(read_file(dir.file("out/aa/LC_CTYPE")).substr(1568 + 8 * 58),
                  std::string("ISO-8859-1\0ISO-8859-1\0", 22));
        EXPECT_TRUE(file_exists(dir.file("out/ISO-8859-1")));
        // Nothing anywhere else: not inside the locale, not above "out".
        std::set<std::string> files;
        // lexically_relative works on the text of the path alone, so the LC_CTYPE link is listed
        // under its own name and not under its target's.
        for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path()))
            if (!e.is_directory()) files.insert(e.path().lexically_relative(dir.path()).string());
        EXPECT_EQ(files, (std::set<std::string>{"ISO-8859-1", "xx_YY", "aa_AA", "out/aa/LC_CTYPE",
                                                "out/ISO-8859-1", "out/xx_YY.ctype.ISO-8859-1"}));
    }
}

TEST_F(CtypeDb, RebuildingALinkedLocaleReplacesTheLink) {
    write_file(dir.file("xx_YY"), xx_source);
    ASSERT_EQ(compile("aa_AA", "LC_CTYPE\ncopy \"xx_YY\"\nEND LC_CTYPE\n", "aa_AA").status, 0);
    ASSERT_EQ(compile("bb_BB", "LC_CTYPE\ncopy \"xx_YY\"\nEND LC_CTYPE\n", "bb_BB").status, 0);
    const std::string shared = read_file(dir.file("out/xx_YY.ctype.ISO-8859-1"));

    // Writing through the existing link would overwrite the shared file and change bb_BB with it,
    // so the link itself has to be replaced by a regular file.
    auto r = compile("aa_AA", "LC_CTYPE\nupper <a>\nEND LC_CTYPE\n", "aa_AA");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(is_link(dir.file("out/aa_AA/LC_CTYPE")));
    EXPECT_EQ(u32_at(read_file(dir.file("out/aa_AA/LC_CTYPE")), 540 + 4 * 'a'), 8u | 32 | 2 | 512);
    // The shared file, and the other locale linked to it, are unchanged.
    EXPECT_EQ(read_file(dir.file("out/xx_YY.ctype.ISO-8859-1")), shared);
    EXPECT_EQ(read_file(dir.file("out/bb_BB/LC_CTYPE")), shared);
}

TEST_F(CtypeDb, WarningsStopOutputUnlessForced) {
    // A and B are bare characters instead of <A> and <B>, which draws warning 707; the expected
    // text reports it once, for A.
    const std::string src = "LC_CTYPE\nupper A;B\nEND LC_CTYPE\n";
    auto r = compile("w", src, "w");
    EXPECT_EQ(r.status, 4);  // no output: a failure
    EXPECT_EQ(r.err,
              "w:2: Warning 707: non-symbolic character A found in ctype definition.\n"
              "\t\tupper A;B\n\t\t      ^\n"
              "Warnings occurred - No output produced\n");
    EXPECT_FALSE(file_exists(dir.file("out/w/LC_CTYPE")));

    auto forced = compile("w", src, "w", {"-c"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_TRUE(file_exists(dir.file("out/w/LC_CTYPE")));

    // A fresh locale name is needed: out/w already has an LC_CTYPE from the forced run, so its
    // existence would prove nothing.
    auto silenced = compile("w", src, "w2", {"-w707"});
    EXPECT_EQ(silenced.status, 0);
    EXPECT_EQ(silenced.err, "");
    EXPECT_TRUE(file_exists(dir.file("out/w2/LC_CTYPE")));
}

TEST_F(CtypeDb, BadRangeStopsTheLocaleButTheCodesetFileIsWritten) {
    auto r = compile("bad", "LC_CTYPE\nupper <U0041>..<U0039>\nEND LC_CTYPE\n", "bad");
    EXPECT_EQ(r.status, 4);
    // The range runs from 0x41 (65) down to 0x39 (57); the message gives the end value first.
    EXPECT_EQ(r.err,
              "bad:2: Error 311: illegal range [57, 65] in LC_CTYPE definition\n"
              "\t\tupper <U0041>..<U0039>\n\t\t      ^^^^^^^\n");
    // Not even the locale's directory may be left behind.
    EXPECT_FALSE(file_exists(dir.file("out/bad")));
    EXPECT_TRUE(file_exists(dir.file("out/ISO-8859-1")));
}

TEST_F(CtypeDb, CopiedFileWithoutTheSectionIsError312) {
    // The copied file exists and is well formed but holds only LC_NUMERIC, so the error concerns
    // the section and not a file that cannot be found.
    write_file(dir.file("empty_EE"), "LC_NUMERIC\nEND LC_NUMERIC\n");
    auto r = compile("cc", "LC_CTYPE\ncopy \"empty_EE\"\nEND LC_CTYPE\n", "cc");
    EXPECT_EQ(r.status, 4);
    EXPECT_NE(r.err.find("Error 312: no LC_CTYPE section found in copied file "), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("empty_EE"), std::string::npos) << r.err;
}

// The bundled tree: every locale gets its LC_CTYPE, the copying ones as
// links to one shared file per copied locale and map.
TEST(CtypeBundled, EveryLocaleHasItsClassesAndTheCopiesShareFiles) {
    TempDir out;
    auto r = vxtest::compile_bundled(out.path(), {"-w701"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    for (const char* loc : {"C.ISO-8859-1", "C.UTF-8", "de_DE.ISO-8859-1", "de_DE.ISO-8859-15",
                            "de_DE.UTF-8", "ja_JP.EUC-JP", "ja_JP.UTF-8"})
        EXPECT_FALSE(is_link(out.file(std::string(loc) + "/LC_CTYPE"))) << loc;
    // The output directory is absolute, and so are the links.
    const char* links[][2] = {{"en_US.ISO-8859-1", "C.ctype.ISO-8859-1"},
                              {"en_US.UTF-8", "C.ctype.UTF-8"},
                              {"fr_FR.ISO-8859-15", "de_DE.ctype.ISO-8859-15"},
                              {"fr_FR.UTF-8", "de_DE.ctype.UTF-8"}};
    for (const auto& l : links)
        EXPECT_EQ(link_of(out.file(std::string(l[0]) + "/LC_CTYPE")), out.file(l[1])) << l[0];
    // en_US shares C's tables; de_DE adds Latin-1 letters to them.
    EXPECT_EQ(read_file(out.file("C.ctype.ISO-8859-1")), read_file(out.file("C.ISO-8859-1/LC_CTYPE")));
    const std::string de = read_file(out.file("de_DE.ISO-8859-1/LC_CTYPE"));
    // ISO-8859-1 is a single-byte code set, so the byte indexes the table directly: 0xC4 is
    // capital A umlaut and 0xE4 its small form, which toupper maps back to 0xC4.
    EXPECT_EQ(u32_at(de, 540 + 4 * 0xC4), 8u | 32 | 2 | 512);
    // The cast matters where char is signed, as 0xC4 would otherwise compare as a negative number.
    EXPECT_EQ(static_cast<unsigned char>(de[28 + 0xE4]), 0xC4u);
    // Compared with the capital's mask, 16 stands in place of 8, which separates lower from upper;
    // the other bits are the same.
    EXPECT_EQ(u32_at(de, 540 + 4 * 'q'), 16u | 32 | 2 | 512);
}

}  // namespace
