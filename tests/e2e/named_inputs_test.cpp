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
    EXPECT_EQ(r.err, "Error 500: NO-SUCH-MAP could not be opened for reading\n");
    r = localedef({"-f", "MAP-XX", "-i", "no_such_XX", dir.file("out/d")});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 500: no_such_XX could not be opened for reading\n");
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
        EXPECT_EQ(r.err.rfind(std::string("Error 500: ") + map + " could not be read: ", 0), 0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    RunResult r = localedef({"-f", "CUT-XX", "-i", "src_XX", dir.file("out/x")});
    EXPECT_EQ(r.err, "Error 500: CUT-XX could not be read: unexpected end of file\n");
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
