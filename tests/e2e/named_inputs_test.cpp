// Character maps and sources named without a path are looked up in the
// directories of their kind, and files compressed with gzip are read as
// they are shipped.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using vxtest::read_file;
using vxtest::run;
using vxtest::RunOptions;
using vxtest::RunResult;
using vxtest::TempDir;
using vxtest::write_file;

void write_gz(const std::string& path, const std::string& text) {
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    ASSERT_EQ(gzwrite(f, text.data(), unsigned(text.size())), int(text.size()));
    ASSERT_EQ(gzclose(f), Z_OK);
}

const char* const numeric =
    "LC_NUMERIC\n"
    "copy \"base_XX\"\n"
    "thousands_sep \"<U00B7>\"\n"
    "END LC_NUMERIC\n";
const char* const base = "LC_NUMERIC\ndecimal_point \",\"\nEND LC_NUMERIC\n";

class NamedInputs : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* d : {"plain", "root", "root/charmaps", "root/src", "out", "work"})
            ASSERT_EQ(mkdir(dir.file(d).c_str(), 0755), 0) << d;
        vxtest::make_charmap("ISO-8859-1", dir.file("plain/MAP-XX"));
        map_text = read_file(dir.file("plain/MAP-XX"));
        write_file(dir.file("plain/src_XX"), numeric);
        write_file(dir.file("plain/base_XX"), base);
    }

    // localedef run in dir/work with VXSTD_SRC_ROOT at dir/root.
    RunResult localedef(const std::vector<std::string>& args) {
        std::vector<std::string> argv = {"--ucs", "-w701"};
        argv.insert(argv.end(), args.begin(), args.end());
        RunOptions o;
        o.cwd = dir.file("work");
        o.set_env = {"VXSTD_SRC_ROOT=" + dir.file("root")};
        return vxtest::localedef(argv, o);
    }

    TempDir dir;
    std::string map_text;
};

// The map and both sources compressed under the source root, named without
// a path: the same databases as the plain files given by path.
TEST_F(NamedInputs, CompressedFilesUnderTheSourceRootByName) {
    write_gz(dir.file("root/charmaps/MAP-XX.gz"), map_text);
    write_gz(dir.file("root/src/src_XX.gz"), numeric);
    write_gz(dir.file("root/src/base_XX.gz"), base);

    RunResult r = localedef({"-f", "MAP-XX", "-i", "src_XX", dir.file("out/named")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    r = localedef({"-f", dir.file("plain/MAP-XX"), "-i", dir.file("plain/src_XX"),
                   dir.file("out/plain")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string want = read_file(dir.file("out/plain/LC_NUMERIC"));
    EXPECT_NE(want.find("MAP-XX"), std::string::npos);  // the map's name, never MAP-XX.gz
    EXPECT_EQ(read_file(dir.file("out/named/LC_NUMERIC")), want);
    EXPECT_EQ(read_file(dir.file("out/ISO-8859-1")).size() > 0, true);
}

// Messages name a file found elsewhere as the user gave it; the line is
// echoed for a compressed file too (from the line the scanner holds).
TEST_F(NamedInputs, DiagnosticsNameTheFileAsGiven) {
    const std::string bad = "LC_NUMERIC\ndecimal_point \"<nosuch>\"\nEND LC_NUMERIC\n";
    write_file(dir.file("root/charmaps/MAP-XX"), map_text);
    write_file(dir.file("root/src/plain_XX"), bad);
    write_gz(dir.file("root/src/packed_XX.gz"), bad);
    const std::string msg =
        ":2: Warning 715: character <nosuch> is not in the character map and has no "
        "transliteration: left out of the value of decimal_point\n";

    RunResult r = localedef({"-f", "MAP-XX", "-i", "plain_XX", dir.file("out/a")});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string echo = "\t\tdecimal_point \"<nosuch>\"\n\t\t              ^^^^^^^^^^\n";
    EXPECT_EQ(r.err, "plain_XX" + msg + echo);
    r = localedef({"-f", "MAP-XX", "-i", "packed_XX", dir.file("out/b")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "packed_XX" + msg + echo);

    r = localedef({"-f", "NO-SUCH-MAP", "-i", "plain_XX", dir.file("out/c")});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 500: character map NO-SUCH-MAP could not be opened for reading: No such file or "
                     "directory\n");
    r = localedef({"-f", "MAP-XX", "-i", "no_such_XX", dir.file("out/d")});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 500: locale source no_such_XX could not be opened for reading: No such file "
                     "or directory\n");
}

// --notes names every file read: a name that was looked up with the file
// it turned out to be, copied files by their paths.
TEST_F(NamedInputs, NotesNameEveryFileRead) {
    write_gz(dir.file("root/charmaps/MAP-XX.gz"), map_text);
    write_file(dir.file("root/src/src_XX"), numeric);
    write_file(dir.file("root/src/base_XX"), base);
    RunResult r = localedef({"--notes", "-f", "MAP-XX", "-i", "src_XX", dir.file("out/n")});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files;
    for (std::size_t at = 0; (at = r.err.find("Note 8", at)) != std::string::npos; ++at) {
        const std::string line = r.err.substr(at, r.err.find('\n', at) - at);
        if (line.rfind("Note 802: reading ", 0) == 0 || line.rfind("Note 812: ", 0) == 0)
            files.push_back(line);
    }
    const std::vector<std::string> want = {
        "Note 802: reading MAP-XX",
        "Note 812: MAP-XX is " + dir.file("root/charmaps/MAP-XX.gz"),
        "Note 802: reading src_XX",
        "Note 812: src_XX is " + dir.file("root/src/src_XX"),
        "Note 802: reading " + dir.file("root/src/base_XX"),
    };
    EXPECT_EQ(files, want) << r.err;
}

// Compiling in the directory that holds an earlier run's codeset database,
// a file named like the map: the map is still the one looked up.
TEST_F(NamedInputs, CodesetDatabaseInTheWorkingDirectoryIsNotTheMap) {
    write_file(dir.file("root/charmaps/MAP-XX"), map_text);
    write_file(dir.file("root/src/src_XX"), base);
    RunResult r = localedef({"-f", "MAP-XX", "-i", "src_XX", "one"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The generated map's code set is ISO-8859-1: give its database the
    // map's name, as a map named after its code set would.
    write_file(dir.file("work/MAP-XX"), read_file(dir.file("work/ISO-8859-1")));
    r = localedef({"-f", "MAP-XX", "-i", "src_XX", "two"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(read_file(dir.file("work/two/LC_NUMERIC")), read_file(dir.file("work/one/LC_NUMERIC")));
}

// A damaged compressed file is an error naming it, not a short input.
TEST_F(NamedInputs, DamagedCompressedFileIsError500) {
    write_gz(dir.file("root/charmaps/MAP-XX.gz"), map_text);
    const std::string packed = read_file(dir.file("root/charmaps/MAP-XX.gz"));
    write_file(dir.file("root/charmaps/CUT-XX.gz"), packed.substr(0, packed.size() / 2));
    std::string flipped = packed;
    flipped[flipped.size() / 2] = char(flipped[flipped.size() / 2] ^ 0x55);
    write_file(dir.file("root/charmaps/BAD-XX.gz"), flipped);
    write_file(dir.file("root/src/src_XX"), base);
    for (const char* map : {"CUT-XX", "BAD-XX"}) {
        RunResult r = localedef({"-f", map, "-i", "src_XX", dir.file("out/x")});
        EXPECT_EQ(r.status, 4) << map;
        EXPECT_EQ(r.err.rfind(std::string("Error 500: character map ") + map + " could not be read: ", 0), 0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    RunResult r = localedef({"-f", "CUT-XX", "-i", "src_XX", dir.file("out/x")});
    EXPECT_EQ(r.err, "Error 500: character map CUT-XX could not be read: unexpected end of file\n");
}

// The host's maps are shipped compressed and named without the suffix.
TEST_F(NamedInputs, HostCharmapByName) {
    if (!vxtest::file_exists("/usr/share/i18n/charmaps/ISO-8859-1.gz"))
        GTEST_SKIP() << "no host character maps";
    write_file(dir.file("root/src/src_XX"), base);
    RunResult r = localedef({"-f", "ISO-8859-1", "-i", "src_XX", dir.file("out/h")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string db = read_file(dir.file("out/h/LC_NUMERIC"));
    EXPECT_NE(db.find(std::string("ISO-8859-1\0ISO-8859-1\0", 22)), std::string::npos);
}

}  // namespace

namespace {

// Error 500 says what the file is to the compiler and why it cannot be
// read; the locale is not made.
TEST_F(NamedInputs, UnreadableFilesSayWhatTheyAreAndWhy) {
    write_file(dir.file("root/charmaps/MAP-XX"), map_text);
    write_file(dir.file("work/copier"), "LC_NUMERIC\ncopy \"nosuch_XX\"\nEND LC_NUMERIC\n");
    write_file(dir.file("work/includer"),
               "LC_CTYPE\ntranslit_start\ninclude \"nosuch_xlit\";\"\"\ntranslit_end\n"
               "END LC_CTYPE\n");
    write_file(dir.file("work/locked"), base);
    chmod(dir.file("work/locked").c_str(), 0);
    mkdir(dir.file("work/adir").c_str(), 0755);
    const std::string enoent = " could not be opened for reading: No such file or directory\n";
    struct {
        std::vector<std::string> args;
        std::string err;  // the end of the standard error
        bool needs_non_root;
    } cases[] = {
        {{"-f", "NOPE", "-i", "src_XX", "out"}, "Error 500: character map NOPE" + enoent, false},
        {{"-f", "adir", "-i", "src_XX", "out"},
         "Error 500: character map adir could not be opened for reading: Is a directory\n", false},
        {{"-f", "MAP-XX", "-i", "NOPE", "out"}, "Error 500: locale source NOPE" + enoent, false},
        {{"-f", "MAP-XX", "-i", "locked", "out"},
         "Error 500: locale source locked could not be opened for reading: Permission denied\n",
         true},
        {{"-f", "MAP-XX", "-i", "copier", "out"}, "Error 500: copied source nosuch_XX" + enoent,
         false},
        {{"-f", "MAP-XX", "-i", "includer", "out"},
         "Error 500: include file nosuch_xlit" + enoent, false},
    };
    for (const auto& c : cases) {
        if (c.needs_non_root && geteuid() == 0) continue;  // root reads anything
        RunResult r = localedef(c.args);
        EXPECT_EQ(r.status, 4) << c.args[3];
        ASSERT_GE(r.err.size(), c.err.size()) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - c.err.size()), c.err) << r.err;
        EXPECT_FALSE(vxtest::file_exists(dir.file("work/out/LC_NUMERIC"))) << c.args[3];
    }
}

// locale -m lists what -f finds by name, by that name: the maps of the
// source root, compressed or not, and nothing else there.
TEST_F(NamedInputs, LocaleListsTheMapsThatDashFFinds) {
    write_file(dir.file("root/charmaps/MAP-XX"), map_text);
    write_gz(dir.file("root/charmaps/PACKED-XX.gz"), map_text);
    write_file(dir.file("root/charmaps/regenerate.sh"), "#!/bin/sh\n# writes the CHARMAP files\n");
    write_file(dir.file("root/charmaps/.hidden"), map_text);
    write_file(dir.file("root/charmaps/README"), "");
    mkdir(dir.file("root/charmaps/subdir").c_str(), 0755);
    RunOptions o;
    o.cwd = dir.file("work");
    o.set_env = {"VXSTD_SRC_ROOT=" + dir.file("root")};
    RunResult r = run({vxtest::locale_path(), "-m"}, o);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    std::vector<std::string> names;
    for (std::size_t at = 0, nl; (nl = r.out.find('\n', at)) != std::string::npos; at = nl + 1)
        names.push_back(r.out.substr(at, nl - at));
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end()) << "listed twice";
    auto listed = [&](const std::string& n) {
        return std::find(names.begin(), names.end(), n) != names.end();
    };
    EXPECT_TRUE(listed("MAP-XX"));
    EXPECT_TRUE(listed("PACKED-XX"));
    for (const char* n : {"regenerate.sh", ".hidden", "README", "subdir", "PACKED-XX.gz"})
        EXPECT_FALSE(listed(n)) << n;
    for (const std::string& n : names)
        EXPECT_FALSE(n.size() > 3 && n.compare(n.size() - 3, 3, ".gz") == 0) << n;
    // What is listed compiles with -f by that name.
    write_file(dir.file("root/src/base_XX"), base);
    RunResult c = localedef({"-f", "PACKED-XX", "-i", "base_XX", dir.file("out/p")});
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_TRUE(vxtest::file_exists(dir.file("out/p/LC_NUMERIC")));
    // The host's maps are found by -f, so they are listed too.
    if (vxtest::file_exists("/usr/share/i18n/charmaps/ISO-8859-15.gz")) {
        EXPECT_TRUE(listed("ISO-8859-15"));
    }
}

}  // namespace
