// Locale directory creation, links inside a directory, and the search for
// files named by copy and include directives.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "localedef/base/input_lookup.h"
#include "localedef/base/output_paths.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

std::string cwd() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

using vxtest::error_of;

class LookupAndPaths : public vxtest::DiagTest {
protected:
    void SetUp() override {
        start = cwd();
        const char* r = std::getenv("VXSTD_SRC_ROOT");
        had_root = r != nullptr;
        if (r) old_root = r;
        unsetenv("VXSTD_SRC_ROOT");
    }
    void TearDown() override {
        if (chdir(start.c_str()) != 0) ADD_FAILURE() << "cannot return to " << start;
        if (had_root)
            setenv("VXSTD_SRC_ROOT", old_root.c_str(), 1);
        else
            unsetenv("VXSTD_SRC_ROOT");
    }

    std::string link_target(const std::string& p) {
        char buf[PATH_MAX];
        ssize_t n = readlink(p.c_str(), buf, sizeof buf);
        return n < 0 ? std::string() : std::string(buf, std::size_t(n));
    }

    vxtest::TempDir dir;
    std::string start, old_root;
    bool had_root = false;
};

TEST_F(LookupAndPaths, MakedirCreatesOneLevel) {
    const std::string d = dir.file("de_DE");
    mode_t old = umask(0);
    EXPECT_EQ(makedir(d.c_str()), 0);
    umask(old);
    struct stat st;
    ASSERT_EQ(stat(d.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0755u);

    // Existing directory or file of that name: success, silently.
    vxtest::write_file(dir.file("plain"), "x");
    CaptureStderr();
    EXPECT_EQ(makedir(d.c_str()), 0);
    EXPECT_EQ(makedir(dir.file("plain").c_str()), 0);
    EXPECT_EQ(GetCapturedStderr(), "");

    const std::string deep = dir.file("no/such");
    EXPECT_EQ(error_of([&] { makedir(deep.c_str()); }),
              "Error 405: failed to create directory " + deep + ": No such file or directory\n");
}

TEST_F(LookupAndPaths, SymlinkInsideDirectory) {
    create_symlink(dir.path(), "de_DE", "german");
    EXPECT_EQ(link_target(dir.file("german")), "de_DE");
    EXPECT_EQ(cwd(), start);

    // An existing file of the link's name is left alone, without a message.
    vxtest::write_file(dir.file("taken"), "keep");
    CaptureStderr();
    create_symlink(dir.path(), "de_DE", "german");
    create_symlink(dir.path(), "other", "german");
    create_symlink(dir.path(), "de_DE", "taken");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(link_target(dir.file("german")), "de_DE");
    EXPECT_EQ(vxtest::read_file(dir.file("taken")), "keep");
}

TEST_F(LookupAndPaths, SymlinkInCurrentDirectory) {
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    create_symlink("", "fr_FR", "french");
    EXPECT_EQ(link_target(dir.file("french")), "fr_FR");
}

TEST_F(LookupAndPaths, SymlinkErrors) {
    const std::string missing = dir.file("missing");
    EXPECT_EQ(error_of([&] { create_symlink(missing, "a", "b"); }),
              "Error 214: could not change directory to " + missing + "\n");
    EXPECT_EQ(cwd(), start);

    // The working directory is back before the error is reported.
    EXPECT_EQ(error_of([&] { create_symlink(dir.path(), "de_DE", "no/such/link"); }),
              "Error 215: could not create symbolic link to de_DE locale database (No such file "
              "or directory)\n");
    EXPECT_EQ(cwd(), start);
}

// Names the host's /usr/share/i18n/locales does not have, which is searched
// last (below).
TEST_F(LookupAndPaths, PathnameSearchOrder) {
    const std::string src = dir.file("src");
    const std::string root = dir.file("root");
    ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("loc").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("root/src").c_str(), 0755), 0);
    vxtest::write_file(dir.file("loc/dd_XX"), "");
    vxtest::write_file(dir.file("loc/ff_XX"), "");
    vxtest::write_file(dir.file("root/src/ii_XX"), "");
    ASSERT_EQ(mkdir(dir.file("loc/subdir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("root/src/subdir").c_str(), 0755), 0);
    const std::string loc_fr = dir.file("loc/ff_XX");

    struct Case {
        const char* root;  // null: unset
        std::string name, current, expect;
    } cases[] = {
        {nullptr, "dd_XX", loc_fr, dir.file("loc/dd_XX")},
        {nullptr, "/abs/x", loc_fr, "/abs/x"},  // returned without a test
        {"", "ii_XX", loc_fr, "ii_XX"},
        {root.c_str(), "ii_XX", loc_fr, dir.file("root/src/ii_XX")},
        {root.c_str(), "dd_XX", loc_fr, dir.file("loc/dd_XX")},  // sibling first
        {root.c_str(), "xx_YY", loc_fr, "xx_YY"},
        {nullptr, "subdir", loc_fr, "subdir"},                    // not a regular file
        {root.c_str(), "subdir", loc_fr, "subdir"},
        {nullptr, "dd_XX", "", "dd_XX"},
    };
    for (const auto& c : cases) {
        if (c.root)
            setenv("VXSTD_SRC_ROOT", c.root, 1);
        else
            unsetenv("VXSTD_SRC_ROOT");
        EXPECT_EQ(get_pathname(c.name, c.current), c.expect) << c.name << " in " << c.current;
    }
    unsetenv("VXSTD_SRC_ROOT");

    // A relative current file is taken from the working directory.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const std::string here = cwd();
    EXPECT_EQ(get_pathname("dd_XX", "loc/ff_XX"), here + "/loc/dd_XX");
    EXPECT_EQ(get_pathname("ff_XX", "loc/dd_XX"), here + "/loc/ff_XX");
    ASSERT_EQ(chdir("loc"), 0);
    EXPECT_EQ(get_pathname("dd_XX", "ff_XX"), here + "/loc/dd_XX");
}


// After the sibling, VXSTD_SRC_ROOT and the working directory, a copied or
// included name is looked for in the host's locale sources; everywhere
// NAME.gz stands in for a missing NAME.
TEST_F(LookupAndPaths, PathnameFindsCompressedFilesAndHostSources) {
    ASSERT_EQ(mkdir(dir.file("loc").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("root").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("root/src").c_str(), 0755), 0);
    vxtest::write_file(dir.file("loc/cur"), "");
    vxtest::write_file(dir.file("loc/aa_XX.gz"), "");
    vxtest::write_file(dir.file("loc/bb_XX"), "");
    vxtest::write_file(dir.file("loc/bb_XX.gz"), "");
    vxtest::write_file(dir.file("root/src/cc_XX.gz"), "");
    setenv("VXSTD_SRC_ROOT", dir.file("root").c_str(), 1);
    const std::string cur = dir.file("loc/cur");
    EXPECT_EQ(get_pathname("aa_XX", cur), dir.file("loc/aa_XX.gz"));
    EXPECT_EQ(get_pathname("bb_XX", cur), dir.file("loc/bb_XX"));  // the plain file first
    EXPECT_EQ(get_pathname("cc_XX", cur), dir.file("root/src/cc_XX.gz"));
    EXPECT_EQ(get_pathname(dir.file("loc/aa_XX"), "/x"), dir.file("loc/aa_XX.gz"));
    EXPECT_EQ(get_pathname("/abs/zz_XX", cur), "/abs/zz_XX");
    unsetenv("VXSTD_SRC_ROOT");

    const std::string host = "/usr/share/i18n/locales/";
    for (const char* name : {"en_US", "translit_combining"}) {
        std::string want;
        for (const std::string& p : {host + name, host + name + ".gz"})
            if (want.empty() && vxtest::file_exists(p)) want = p;
        if (want.empty()) continue;  // no host sources here
        EXPECT_EQ(get_pathname(name, cur), want);
    }
}

// -f and -i: the name itself, then (for a name without '/') the
// directories of its kind, the host's last; NAME.gz everywhere.
TEST_F(LookupAndPaths, CommandLineNamesAreLookedUp) {
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    for (const char* d : {"root", "root/charmaps", "root/src", "sub"})
        ASSERT_EQ(mkdir(dir.file(d).c_str(), 0755), 0);
    vxtest::write_file(dir.file("MAP-A.gz"), "");
    vxtest::write_file(dir.file("root/charmaps/MAP-B"), "");
    vxtest::write_file(dir.file("root/src/src_b.gz"), "");
    vxtest::write_file(dir.file("sub/MAP-C.gz"), "");
    setenv("VXSTD_SRC_ROOT", dir.file("root").c_str(), 1);
    struct Case {
        bool charmap;
        const char* name;
        std::string want;
    } cases[] = {
        {true, "MAP-A", "MAP-A.gz"},
        {true, "MAP-B", dir.file("root/charmaps/MAP-B")},
        {false, "MAP-B", "MAP-B"},                 // not a source: as given
        {false, "src_b", dir.file("root/src/src_b.gz")},
        {true, "sub/MAP-C", "sub/MAP-C.gz"},
        {true, "sub/MAP-B", "sub/MAP-B"},          // a path is not looked up
        {true, "NO-SUCH-MAP", "NO-SUCH-MAP"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.charmap ? find_charmap(c.name) : find_source(c.name), c.want) << c.name;
    unsetenv("VXSTD_SRC_ROOT");

    if (vxtest::file_exists("/usr/share/i18n/charmaps/UTF-8.gz")) {
        EXPECT_EQ(find_charmap("UTF-8"), "/usr/share/i18n/charmaps/UTF-8.gz");
    }
}

}  // namespace

TEST_F(LookupAndPaths, LocalePathsAreSplitAfterNormalising) {
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("w/x")}).status, 0);
    ASSERT_EQ(chdir(dir.file("w/x").c_str()), 0);
    struct {
        const char* path;
        const char* dir;
        const char* name;
    } cases[] = {
        {"loc", "", "loc"},
        {"out/loc", "out/", "loc"},
        {"out/loc/.", "out/", "loc"},
        {"out/loc/", "out/", "loc"},
        {"out//loc//", "out/", "loc"},
        {"./out/./loc/./", "out/", "loc"},
        {"a/../b", "", "b"},
        {"out/a/b/../../loc", "out/", "loc"},
        {"../y", "../", "y"},
        {"../../w/y/../z", "../../w/", "z"},
        {"/abs/./x/", "/abs/", "x"},
        {"/../abs", "/", "abs"},
        // Nothing names the directory: it is named from above.
        {".", "../", "x"},
        {"./", "../", "x"},
        {"a/..", "../", "x"},
        {"..", "../../", "w"},
        {"../.", "../../", "w"},
    };
    for (const auto& c : cases) {
        std::string d = "?", n = "?";
        split_locale_path(c.path, d, n);
        EXPECT_EQ(d, c.dir) << c.path;
        EXPECT_EQ(n, c.name) << c.path;
    }
}
