// A fresh `cmake --install` into a temporary prefix is a working tool set:
// the programs, the bundled character maps, sources and creation list, and
// the manual pages where man finds them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;
using vxtest::RunOptions;
using vxtest::RunResult;
using vxtest::TempDir;

namespace {

// Runs `cmake --install` on the build tree once for the suite, then uses the result as a user
// would: it starts the installed programs, reads the installed files and builds a small project
// against the package. The prefix, the directory that holds it and the outcome of the install are
// static, so the tests share one tree; they only read it and put what they produce in a TempDir of
// their own. SetUp checks the stored outcome before each test. The helpers build paths from the
// prefix and a controlled environment, so that the caller's locale settings do not change the
// answers.
class Install : public ::testing::Test {
protected:
    // gtest calls this once, before the first test of the suite. The result is only stored here
    // and judged in SetUp, so a failed install is reported by each test.
    static void SetUpTestSuite() {
        root_ = std::make_unique<TempDir>();
        prefix_ = root_->file("prefix");
        RunOptions opts;
        // CMake puts DESTDIR in front of every install path, so a value inherited from a packaging
        // shell would send the files outside the prefix.
        opts.unset_env = {"DESTDIR"};
        install_ = vxtest::run(
            {"cmake", "--install", vxtest::binary_dir(), "--prefix", prefix_}, opts);
    }
    // Lets go of the directory when the suite ends instead of during static destruction.
    static void TearDownTestSuite() { root_.reset(); }

    // A fatal failure in SetUp makes gtest leave out the test body, so a broken install shows its
    // own output rather than a trail of missing files.
    void SetUp() override {
        ASSERT_EQ(install_.status, 0) << install_.out << install_.err;
    }

    // This and share() read prefix_, so they give useful paths only once SetUpTestSuite has run.
    static std::string bin(const std::string& name) { return prefix_ + "/bin/" + name; }
    static std::string share() { return prefix_ + "/share/vxlocale"; }

    // The environment of a query of the locales compiled into `root`.
    static RunOptions query_env(const std::string& root, const std::string& lang) {
        RunOptions o;
        o.set_env = {"VXSTD_LOCALE_ROOT=" + root, "LANG=" + lang};
        // LC_ALL and the single LC_ variables take precedence over LANG; one left in the caller's
        // environment would override `lang`.
        o.unset_env = {"LC_ALL",     "LC_CTYPE", "LC_COLLATE",  "LC_TIME",
                       "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES", "VXSTD_SRC_ROOT"};
        return o;
    }

    // The installed localedef with `args`, run in `cwd` with no source
    // root, so that names are looked up as an installed program does.
    static RunResult installed_localedef(const TempDir& cwd, std::vector<std::string> args) {
        RunOptions o;
        // Relative names among the arguments, such as "-i th_XX", refer to files the test wrote in
        // this directory.
        o.cwd = cwd.path();
        o.unset_env = {"VXSTD_SRC_ROOT"};
        args.insert(args.begin(), bin("localedef"));
        return vxtest::run(args, o);
    }

    // A pointer, so that the directory is made in SetUpTestSuite and not during static
    // initialisation.
    static std::unique_ptr<TempDir> root_;
    static std::string prefix_;
    static RunResult install_;
};

std::unique_ptr<TempDir> Install::root_;
std::string Install::prefix_;
RunResult Install::install_;

// stat follows symbolic links, so a link to a program counts; a directory does not, and only the
// owner's execute bit is looked at.
bool executable(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

TEST_F(Install, PutsProgramsDataAndManualPagesInPlace) {
    EXPECT_EQ(install_.err, "");
    for (const char* p : {"localedef", "locale", "vx_mkcharmap", "vxsort", "vxconv"})
        EXPECT_TRUE(executable(bin(p))) << bin(p);
    // The runtime library: its headers, both builds and the package files.
    for (const auto& e : fs::directory_iterator(fs::path(vxtest::source_dir()) / "include/vxlocale"))
        EXPECT_EQ(vxtest::read_file(prefix_ + "/include/vxlocale/" + e.path().filename().string()),
                  vxtest::read_file(e.path().string()))
            << e.path();
    // Checked for presence only, unlike the headers above, which are compared with their sources.
    for (const char* p : {"lib/libvxlocale.a", "lib/libvxlocale.so", "lib/cmake/vxlocale/vxlocaleConfig.cmake",
                          "lib/cmake/vxlocale/vxlocaleConfigVersion.cmake",
                          "lib/cmake/vxlocale/vxlocaleTargets.cmake"})
        EXPECT_TRUE(vxtest::file_exists(prefix_ + "/" + p)) << p;

    // The whole bundled tree, byte for byte, but for the UTF-8 map.
    const fs::path nls = fs::path(vxtest::source_dir()) / "nls";
    int files = 0;
    for (const auto& e : fs::recursive_directory_iterator(nls)) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), nls).string();
        // The installed map has other contents than the bundled one; TheInstalledUtf8MapIsComplete
        // compares it with the generator's output.
        if (rel == "charmaps/UTF-8") continue;
        const std::string installed = share() + "/" + rel;
        ASSERT_TRUE(vxtest::file_exists(installed)) << rel;
        EXPECT_EQ(vxtest::read_file(installed), vxtest::read_file(e.path().string())) << rel;
        ++files;
    }
    // Without a count, a source tree with no files would pass the loop without comparing anything.
    EXPECT_GT(files, 0);
    // The loop only asks for what the source tree holds. These fixed names also fail when a file
    // is gone from both sides, and they cover the UTF-8 map skipped above.
    for (const char* p : {"creation_list", "charmaps/ISO-8859-1", "charmaps/UTF-8", "src/de_DE"})
        EXPECT_TRUE(vxtest::file_exists(share() + "/" + p)) << p;

    for (const char* page : {"localedef.1", "locale.1", "vxsort.1", "vxconv.1", "vx_mkcharmap.1"})
        EXPECT_EQ(vxtest::read_file(prefix_ + "/share/man/man1/" + page),
                  vxtest::read_file(std::string(vxtest::source_dir()) + "/man/" + page))
            << page;
}

TEST_F(Install, CompilesAndQueriesALocaleFromTheInstalledTree) {
    TempDir out;
    const std::string locale_dir = out.file("de_DE.ISO-8859-1");
    RunResult r = vxtest::run({bin("localedef"), "-w701", "-f", share() + "/charmaps/ISO-8859-1",
                               "-i", share() + "/src/de_DE", locale_dir});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // ISO-8859-1 has no euro sign: the locale's transliteration stands in.
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(vxtest::file_exists(locale_dir + "/LC_NUMERIC"));
    EXPECT_TRUE(vxtest::file_exists(out.file("ISO-8859-1")));  // the codeset database

    // LANG is empty because -a lists what the root holds and needs no current locale.
    r = vxtest::run({bin("locale"), "-a"}, query_env(out.path(), ""));
    EXPECT_EQ(r.status, 0) << r.err;
    // The locale only: not the codeset database beside it.
    EXPECT_EQ(r.out, "C\nC.utf8\nPOSIX\nde_DE.ISO-8859-1\n");
    EXPECT_EQ(r.err, "");

    r = vxtest::run({bin("locale"), "-k", "decimal_point", "thousands_sep"},
                    query_env(out.path(), "de_DE.ISO-8859-1"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "decimal_point=\",\"\nthousands_sep=\".\"\n");
    EXPECT_EQ(r.err, "");
    r = vxtest::run({bin("locale"), "-k", "currency_symbol"},
                    query_env(out.path(), "de_DE.ISO-8859-1"));
    EXPECT_EQ(r.out, "currency_symbol=\"EUR\"\n");
    EXPECT_EQ(r.err, "");
}

// The installed UTF-8 map is complete (the bundled one is a subset for the
// tests): a plain "-f UTF-8" gives Thai its names, whatever the host has.
TEST_F(Install, TheInstalledUtf8MapIsComplete) {
    const std::string map = vxtest::read_file(share() + "/charmaps/UTF-8");
    RunResult gen = vxtest::run({vxtest::mkcharmap_path(), "--ranges", "UTF-8"});
    ASSERT_EQ(gen.status, 0) << gen.err;
    // A plain comparison under EXPECT_TRUE, since EXPECT_EQ would print both maps in full on a
    // mismatch.
    EXPECT_TRUE(map == gen.out);
    TempDir out;
    vxtest::write_file(out.file("th_XX"),
                       "LC_TIME\nabday \"<U0E2D><U0E32>.\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"\n"
                       "END LC_TIME\n");
    RunResult r =
        installed_localedef(out, {"-w701", "-f", "UTF-8", "-i", "th_XX", out.file("th_XX.UTF-8")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Compiled as th_XX.UTF-8 but asked for as th_XX.utf8, so the query must accept the other
    // spelling of the codeset.
    r = vxtest::run({bin("locale"), "abday"}, query_env(out.path(), "th_XX.utf8"));
    // U+0E2D is e0 b8 ad in UTF-8 and U+0E32 is e0 b8 b2. The query writes these bytes as the text
    // \xe0 and so on, hence the doubled backslashes.
    EXPECT_EQ(r.out, "\"\\xe0\\xb8\\xad\\xe0\\xb8\\xb2.\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\"\n");
}

// The bundled transliteration subset has a name of its own: an include of
// translit_combining is the host's whole table, never the installed part.
TEST_F(Install, BundledPartsDoNotShadowTheHostsFiles) {
    // Comes before the skip, so it is checked even on a host without the table.
    EXPECT_FALSE(vxtest::file_exists(share() + "/src/translit_combining"));
    const std::string host = "/usr/share/i18n/locales/translit_combining";
    if (!vxtest::file_exists(host)) GTEST_SKIP() << "no " << host;
    TempDir out;
    vxtest::write_file(out.file("xl_XX"), "LC_CTYPE\ntranslit_start\ninclude \"translit_combining\";\"\"\n"
                                          "translit_end\nEND LC_CTYPE\n");
    RunResult r = installed_localedef(
        out, {"-c", "-w", "--notes", "-f", "UTF-8", "-i", "xl_XX", out.file("xl_XX.UTF-8")});
    EXPECT_EQ(r.status, 0) << r.err;
    // The note names the file that was read. Searching for the whole path and the newline tells
    // the host's file from an installed one, whatever other notes surround it.
    EXPECT_NE(r.err.find("Note 802: reading " + host + "\n"), std::string::npos) << r.err;
}

// Named without a path, the map and the source are the installed ones
// (before the host's), found from the program's own location.
TEST_F(Install, FindsTheInstalledMapsAndSourcesByName) {
    TempDir out;
    RunOptions o;
    o.cwd = out.path();
    o.unset_env = {"VXSTD_SRC_ROOT"};
    // This run goes first, while the working directory is still empty: compiling leaves a codeset
    // database called ISO-8859-1 there, the same name as the map looked up here.
    RunResult named = vxtest::run({bin("localedef"), "-w701", "-f", "ISO-8859-1", "-i", "de_DE",
                                   out.file("named")}, o);
    EXPECT_EQ(named.status, 0) << named.err;
    EXPECT_EQ(named.err, "");
    RunResult given = vxtest::run({bin("localedef"), "-w701", "-f",
                                   share() + "/charmaps/ISO-8859-1", "-i", share() + "/src/de_DE",
                                   out.file("given")}, o);
    EXPECT_EQ(given.status, 0) << given.err;
    for (const char* db : {"LC_CTYPE", "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME",
                           "LC_MESSAGES"}) {
        const std::string want = vxtest::read_file(out.file(std::string("given/") + db));
        // Two empty reads would compare equal below, so the reference must have contents.
        EXPECT_FALSE(want.empty()) << db;
        EXPECT_EQ(vxtest::read_file(out.file(std::string("named/") + db)), want) << db;
    }
}

TEST_F(Install, LauncherFoundThroughPathRunsTheLocaledefBesideIt) {
    TempDir out;
    ASSERT_EQ(vxtest::run({bin("localedef"), "-w701", "-f", share() + "/charmaps/ISO-8859-1",
                           "-i", share() + "/src/C", out.file("C.ISO-8859-1")})
                  .status,
              0);
    // Started by name, `locale` looks its program up in PATH too.
    RunResult r = vxtest::run({"env", "PATH=" + prefix_ + "/bin:/usr/bin:/bin", "locale", "-a"},
                              query_env(out.path(), ""));
    EXPECT_EQ(r.status, 0) << r.err;
    // Byte order: 'I' sorts before 'u', so the compiled locale comes between the built-in C and
    // C.utf8.
    EXPECT_EQ(r.out, "C\nC.ISO-8859-1\nC.utf8\nPOSIX\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(Install, CompilesTheBundledSet) {
    TempDir out;
    RunResult r = vxtest::run({bin("localedef"), "-w701", "-g", "-m", share() + "/creation_list",
                               "-r", share() + "/charmaps", "-s", share() + "/src", "-d",
                               out.path()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // One locale per pair of the list, each with its directory.
    const std::string list = vxtest::read_file(share() + "/creation_list");
    std::vector<std::string> words;
    // Splits the list at blanks, tabs and newlines. White space at the end leaves no further word
    // and ends the loop; a last word without a newline runs to the end of the text.
    for (std::size_t i = 0; i < list.size();) {
        i = list.find_first_not_of(" \t\n", i);
        if (i == std::string::npos) break;
        std::size_t j = list.find_first_of(" \t\n", i);
        if (j == std::string::npos) j = list.size();
        words.push_back(list.substr(i, j - i));
        i = j;
    }
    ASSERT_GE(words.size(), 2u);
    std::string expected;
    const std::string total = std::to_string(words.size() / 2);
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        // Each name is cut at its first dot, or kept whole without one: de_DE and ISO-8859-1 give
        // de_DE.ISO-8859-1.
        const std::string name = words[i].substr(0, words[i].find('.')) + "." +
                                 words[i + 1].substr(0, words[i + 1].find('.'));
        // i steps by two words, so i = 4 is the third pair and prints as [3/total].
        expected += "[" + std::to_string(i / 2 + 1) + "/" + total + "] creating locale " + name +
                    "\n";
        EXPECT_TRUE(fs::is_directory(out.file(name))) << name;
    }
    expected += total + " of " + total + " locales created\n";
    // Compared as a whole, so the locales must be reported in list order with nothing in between.
    EXPECT_EQ(r.out, expected);
}

TEST_F(Install, ManFindsTheInstalledPages) {
    for (const char* page : {"localedef", "locale"}) {
        RunOptions o;
        // A fixed width and locale keep the layout and messages independent of the caller.
        // MAN_KEEP_STDERR stops man from discarding the formatter's messages, which the
        // empty-stderr check below relies on.
        o.set_env = {"MANWIDTH=80", "LC_ALL=C.UTF-8", "MAN_KEEP_STDERR=1"};
        RunResult r =
            vxtest::run({"man", "--warnings", "-E", "UTF-8", "-M", prefix_ + "/share/man", page},
                        o);
        EXPECT_EQ(r.status, 0) << page << ": " << r.err;
        EXPECT_EQ(r.err, "") << page;
        std::string title = page;
        // toupper is undefined for negative values, hence the cast to unsigned char.
        for (char& c : title) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // rfind with position 0 can only match at the start, so the page must open with its
        // heading, such as LOCALE(1).
        EXPECT_EQ(r.out.rfind(title + "(1)", 0), 0u) << page << ":\n" << r.out.substr(0, 200);
    }
}

// A program built against the installed package with find_package, once
// with the shared and once with the static library, sorts and converts
// through a bundled locale compiled by the installed localedef.
TEST_F(Install, ConsumerBuildsAgainstThePackage) {
    TempDir work;
    const std::string project = work.file("consumer");
    fs::create_directories(project);
    vxtest::write_file(project + "/CMakeLists.txt",
                       "cmake_minimum_required(VERSION 3.20)\n"
                       "project(consumer CXX)\n"
                       "find_package(vxlocale 1 REQUIRED)\n"
                       "add_executable(shared main.cpp)\n"
                       "target_link_libraries(shared PRIVATE vxlocale::vxlocale)\n"
                       "add_executable(static main.cpp)\n"
                       "target_link_libraries(static PRIVATE vxlocale::vxlocale_static)\n");
    // The program sorts four words with the locale given as its argument, then prints the decimal
    // point and the wide length of the second sorted word.
    vxtest::write_file(project + "/main.cpp",
                       "#include <vxlocale/vxlocale.h>\n"
                       "#include <algorithm>\n#include <cstdio>\n#include <vector>\n"
                       "int main(int, char** argv) {\n"
                       "    auto loc = std::make_shared<const vxlocale::compiled_locale>(argv[1]);\n"
                       "    std::vector<std::string> w = {\"Zebra\", \"\\xc3\\xa4hre\", \"Apfel\", \"abc\"};\n"
                       "    std::sort(w.begin(), w.end(), vxlocale::make_std_locale(loc));\n"
                       "    for (auto& s : w) std::printf(\"%s\\n\", s.c_str());\n"
                       "    std::printf(\"%s %zu\\n\", loc->numeric()->decimal_point.narrow.c_str(),\n"
                       "                loc->conv()->to_wstring(w[1]).size());\n"
                       "}\n");
    const std::string out = work.file("out");
    fs::create_directories(out);
    RunResult c = vxtest::run({bin("localedef"), "-f", share() + "/charmaps/UTF-8", "-i",
                               share() + "/src/de_DE", out + "/de_DE.UTF-8"});
    ASSERT_EQ(c.status, 0) << c.err;

    const std::string b = work.file("build");
    // CMAKE_PREFIX_PATH is what leads find_package to the package files under the prefix. The
    // extra flags go to both compiling and linking, as options such as -fsanitize need.
    RunResult cfg = vxtest::run({"cmake", "-S", project, "-B", b, "-G", "Ninja",
                                 "-DCMAKE_PREFIX_PATH=" + prefix_,
                                 std::string("-DCMAKE_CXX_FLAGS=") + VX_CONSUMER_FLAGS,
                                 std::string("-DCMAKE_EXE_LINKER_FLAGS=") + VX_CONSUMER_FLAGS});
    ASSERT_EQ(cfg.status, 0) << cfg.out << cfg.err;
    RunResult bld = vxtest::run({"cmake", "--build", b});
    ASSERT_EQ(bld.status, 0) << bld.out << bld.err;
    for (const char* prog : {"shared", "static"}) {
        RunResult r = vxtest::run({b + "/" + prog, out + "/de_DE.UTF-8"});
        EXPECT_EQ(r.status, 0) << prog << ": " << r.err;
        // Byte order would give Apfel, Zebra, abc, ähre, so this order shows that the locale's
        // collation was used. The last line has the German decimal comma and 4, as "ähre" is five
        // bytes but four wide characters.
        EXPECT_EQ(r.out, "abc\n\xc3\xa4hre\nApfel\nZebra\n, 4\n") << prog;
    }
}

}  // namespace
