// Locale directory creation, links inside a directory, and the search for
// files named by copy and include directives.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "localedef/driver/fs_helpers.h"
#include "localedef/scanner/diag.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// A failed getcwd gives an empty string, which chdir refuses, so TearDown would then report that
// it cannot return.
std::string cwd() {
    char buf[PATH_MAX];
    return getcwd(buf, sizeof buf) ? buf : "";
}

// Guards the process-wide state these tests change: the working directory, VXSTD_SRC_ROOT and the
// diagnostic state. Each test starts with the variable unset, whatever the caller's environment
// holds.
class FsHelpers : public testing::Test {
protected:
    void SetUp() override {
        reset_diag_state();
        start = cwd();
        const char* r = std::getenv("VXSTD_SRC_ROOT");
        had_root = r != nullptr;
        // Copied before unsetenv, since the pointer from getenv need not outlive a change to the
        // environment. had_root keeps a variable that was set but empty apart from one that was
        // unset.
        if (r) old_root = r;
        unsetenv("VXSTD_SRC_ROOT");
    }
    void TearDown() override {
        // Done before the fixture's members are destroyed, so the process no longer stands inside
        // dir when it goes. ADD_FAILURE does not return, so the environment is restored even if
        // this fails.
        if (chdir(start.c_str()) != 0) ADD_FAILURE() << "cannot return to " << start;
        if (had_root)
            setenv("VXSTD_SRC_ROOT", old_root.c_str(), 1);
        else
            unsetenv("VXSTD_SRC_ROOT");
        reset_diag_state();
    }

    // Runs f, which must end with an error, and returns what it printed.
    template <class F>
    std::string error_of(F f) {
        CaptureStderr();
        bool threw = false;
        try {
            f();
        } catch (const loc_exception&) {
            threw = true;
        }
        std::string out = GetCapturedStderr();
        // An EXPECT, because the fatal ASSERT macros need a function returning void.
        EXPECT_TRUE(threw);
        return out;
    }

    std::string link_target(const std::string& p) {
        char buf[PATH_MAX];
        // readlink writes no terminating NUL, so the string is built from the returned length. A
        // missing path or one that is not a link gives -1 and hence an empty string.
        ssize_t n = readlink(p.c_str(), buf, sizeof buf);
        return n < 0 ? std::string() : std::string(buf, std::size_t(n));
    }

    vxtest::TempDir dir;
    std::string start, old_root;
    bool had_root = false;
};

TEST_F(FsHelpers, MakedirCreatesOneLevel) {
    const std::string d = dir.file("de_DE");
    // With a usual mask of 022, a request for 0777 would also end as 0755. Clearing the mask shows
    // the mode makedir itself asks for; the old mask is back before any ASSERT can leave the test.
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

    // The parent "no" does not exist either, so creating a single level must fail.
    const std::string deep = dir.file("no/such");
    EXPECT_EQ(error_of([&] { makedir(deep.c_str()); }),
              "Error 405: failed to create directory " + deep + ": No such file or directory\n");
}

TEST_F(FsHelpers, SymlinkInsideDirectory) {
    create_symlink(dir.path(), "de_DE", "german");
    EXPECT_EQ(link_target(dir.file("german")), "de_DE");
    EXPECT_EQ(cwd(), start);

    // An existing file of the link's name is left alone, without a message.
    vxtest::write_file(dir.file("taken"), "keep");
    CaptureStderr();
    create_symlink(dir.path(), "de_DE", "german");
    // A different target for an existing link: german must still point to de_DE afterwards.
    create_symlink(dir.path(), "other", "german");
    create_symlink(dir.path(), "de_DE", "taken");
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(link_target(dir.file("german")), "de_DE");
    EXPECT_EQ(vxtest::read_file(dir.file("taken")), "keep");
}

TEST_F(FsHelpers, SymlinkInCurrentDirectory) {
    // An empty directory argument means the current directory, so the test has to stand in dir
    // first.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    create_symlink("", "fr_FR", "french");
    EXPECT_EQ(link_target(dir.file("french")), "fr_FR");
}

TEST_F(FsHelpers, SymlinkErrors) {
    const std::string missing = dir.file("missing");
    EXPECT_EQ(error_of([&] { create_symlink(missing, "a", "b"); }),
              "Error 214: could not change directory to " + missing + "\n");
    EXPECT_EQ(cwd(), start);

    // The working directory is back before the error is reported.
    EXPECT_EQ(error_of([&] { create_symlink(dir.path(), "de_DE", "no/such/link"); }),
              "Error 215: could not create symbolic link to de_DE locale database (No such file "
              "or directory)\n");
    // Here the directory could be entered and the link itself failed, as no/such does not exist
    // below it, so there was a change to undo.
    EXPECT_EQ(cwd(), start);
}

// The order expected is the directory of the current file, then src under VXSTD_SRC_ROOT, and
// otherwise the name unchanged. An empty root counts as unset: it_IT exists only under root/src
// and comes back as it_IT.
TEST_F(FsHelpers, PathnameSearchOrder) {
    const std::string src = dir.file("src");
    const std::string root = dir.file("root");
    ASSERT_EQ(mkdir(src.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("loc").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(root.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("root/src").c_str(), 0755), 0);
    vxtest::write_file(dir.file("loc/de_DE"), "");
    vxtest::write_file(dir.file("loc/fr_FR"), "");
    vxtest::write_file(dir.file("root/src/it_IT"), "");
    // Directories bearing the wanted name in both searched places; neither may be taken as a
    // match.
    ASSERT_EQ(mkdir(dir.file("loc/subdir").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.file("root/src/subdir").c_str(), 0755), 0);
    const std::string loc_fr = dir.file("loc/fr_FR");

    struct Case {
        const char* root;  // null: unset
        std::string name, current, expect;
    } cases[] = {
        {nullptr, "de_DE", loc_fr, dir.file("loc/de_DE")},
        {nullptr, "/abs/x", loc_fr, "/abs/x"},  // returned without a test
        {"", "it_IT", loc_fr, "it_IT"},
        {root.c_str(), "it_IT", loc_fr, dir.file("root/src/it_IT")},
        {root.c_str(), "de_DE", loc_fr, dir.file("loc/de_DE")},  // sibling first
        {root.c_str(), "xx_YY", loc_fr, "xx_YY"},
        {nullptr, "subdir", loc_fr, "subdir"},                    // not a regular file
        {root.c_str(), "subdir", loc_fr, "subdir"},
        {nullptr, "de_DE", "", "de_DE"},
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
    // Asked from the system rather than taken from dir.path(), because getcwd resolves symbolic
    // links and the two spellings may differ.
    const std::string here = cwd();
    EXPECT_EQ(get_pathname("de_DE", "loc/fr_FR"), here + "/loc/de_DE");
    EXPECT_EQ(get_pathname("fr_FR", "loc/de_DE"), here + "/loc/fr_FR");
    ASSERT_EQ(chdir("loc"), 0);
    // The current file has no slash, so its sibling is sought in the working directory itself, now
    // loc.
    EXPECT_EQ(get_pathname("de_DE", "fr_FR"), here + "/loc/de_DE");
}

}  // namespace

TEST_F(FsHelpers, LocalePathsAreSplitAfterNormalising) {
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("w/x")}).status, 0);
    // The last two components are known, so "." can be expected to yield x and ".." to yield w.
    ASSERT_EQ(chdir(dir.file("w/x").c_str()), 0);
    // The directory part keeps its trailing slash and is empty for a bare name. In
    // out/a/b/../../loc the two ".." cancel b and a, leaving out/ and loc. Leading ".." have
    // nothing to cancel and stay, except after the root, where they vanish.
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
        // No case expects "?", so an output left unassigned shows up, even where the directory
        // should be empty.
        std::string d = "?", n = "?";
        split_locale_path(c.path, d, n);
        EXPECT_EQ(d, c.dir) << c.path;
        EXPECT_EQ(n, c.name) << c.path;
    }
}
