// The locale launcher: finds the localedef beside it, passes its arguments
// on verbatim after --locale-mode and hands back the child's exit status.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/support/test_support.h"

using vxtest::RunOptions;
using vxtest::RunResult;
using vxtest::TempDir;

namespace {

// A stand-in localedef: echoes its program path and arguments, one per line
// in brackets, then whatever FAKE_ACTION asks for.
const char* const kFakeLocaledef =
    "#!/bin/sh\n"
    "printf '[%s]\\n' \"$0\" \"$@\"\n"
    "case \"$FAKE_ACTION\" in\n"
    "  cat) cat ;;\n"
    "  env) printf 'env=%s\\n' \"$FAKE_VALUE\" ;;\n"
    "  stderr) echo 'to stderr' >&2 ;;\n"
    "  kill) kill -TERM $$ ;;\n"
    "esac\n"
    "exit ${FAKE_STATUS:-0}\n";

// Copies the launcher into `dir` under `name` and, with `with_fake`,
// puts the fake localedef beside it under `fake_name`.
void install(const std::string& dir, const std::string& name, const std::string& fake_name,
             bool with_fake = true, mode_t fake_mode = 0755) {
    namespace fs = std::filesystem;
    fs::copy_file(vxtest::locale_path(), dir + "/" + name);
    if (with_fake) {
        vxtest::write_file(dir + "/" + fake_name, kFakeLocaledef);
        ASSERT_EQ(chmod((dir + "/" + fake_name).c_str(), fake_mode), 0);
    }
}

}  // namespace

TEST(LocaleLauncher, PassesArgumentsVerbatimAfterLocaleMode) {
    TempDir t;
    install(t.path(), "locale", "localedef");
    RunResult r = vxtest::run({t.file("locale"), "-a", "a b", "", "*", "$HOME", "-k;x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[" + t.file("localedef") +
                         "]\n[--locale-mode]\n[-a]\n[a b]\n[]\n[*]\n[$HOME]\n[-k;x]\n");
    EXPECT_EQ(r.err, "");
}

TEST(LocaleLauncher, NoArgumentsGivesOnlyLocaleMode) {
    TempDir t;
    install(t.path(), "locale", "localedef");
    RunResult r = vxtest::run({t.file("locale")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "[" + t.file("localedef") + "]\n[--locale-mode]\n");
}

TEST(LocaleLauncher, ExitStatusIsTheChildsOwn) {
    TempDir t;
    install(t.path(), "locale", "localedef");
    for (int status : {0, 1, 4, 200}) {
        RunResult r = vxtest::run({t.file("locale"), "x"},
                                  RunOptions{{}, {"FAKE_STATUS=" + std::to_string(status)}, {}, {}});
        EXPECT_EQ(r.status, status);
    }
}

TEST(LocaleLauncher, StdioAndEnvironmentAreInherited) {
    TempDir t;
    install(t.path(), "locale", "localedef");
    RunResult r = vxtest::run({t.file("locale")},
                              RunOptions{{}, {"FAKE_ACTION=cat"}, {}, "input line\n"});
    EXPECT_EQ(r.out, "[" + t.file("localedef") + "]\n[--locale-mode]\ninput line\n");

    r = vxtest::run({t.file("locale")},
                    RunOptions{{}, {"FAKE_ACTION=env", "FAKE_VALUE=x y"}, {}, {}});
    EXPECT_EQ(r.out, "[" + t.file("localedef") + "]\n[--locale-mode]\nenv=x y\n");

    r = vxtest::run({t.file("locale")}, RunOptions{{}, {"FAKE_ACTION=stderr"}, {}, {}});
    EXPECT_EQ(r.err, "to stderr\n");
}

TEST(LocaleLauncher, SignalGives128PlusItsNumber) {
    TempDir t;
    install(t.path(), "locale", "localedef");
    RunResult r = vxtest::run({t.file("locale")}, RunOptions{{}, {"FAKE_ACTION=kill"}, {}, {}});
    EXPECT_EQ(r.status, 128 + SIGTERM);
}

TEST(LocaleLauncher, UnstartableLocaledefGives127Silently) {
    TempDir t;
    install(t.path(), "locale", "localedef", /*with_fake=*/false);
    RunResult r = vxtest::run({t.file("locale"), "-a"});
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");

    TempDir u;
    install(u.path(), "locale", "localedef", true, 0644);  // not executable
    r = vxtest::run({u.file("locale"), "-a"});
    EXPECT_EQ(r.status, 127);
    EXPECT_EQ(r.out, "");
}

TEST(LocaleLauncher, RenamedLauncherStillRunsLocaledef) {
    TempDir t;
    install(t.path(), "my-locale", "localedef");
    RunResult r = vxtest::run({t.file("my-locale"), "x"});
    EXPECT_EQ(r.out, "[" + t.file("localedef") + "]\n[--locale-mode]\n[x]\n");
}

TEST(LocaleLauncher, BareNameSearchesPath) {
    TempDir t;
    install(t.path(), "locale", "localedef");
    // env looks the launcher up through PATH, so its argv[0] is "locale".
    RunResult r = vxtest::run({"/usr/bin/env", "PATH=" + t.path(), "locale", "x"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[" + t.file("localedef") + "]\n[--locale-mode]\n[x]\n");
}

TEST(LocaleLauncher, BackslashSeparatesWhenNoSlash) {
    TempDir t;
    install(t.path(), "sub\\locale", "sub\\localedef");
    // Started as "sub\locale" from its directory: the program is "sub\localedef".
    RunOptions o;
    o.cwd = t.path();
    RunResult r = vxtest::run({"/usr/bin/env", "PATH=.", "sub\\locale", "y"}, o);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "[sub\\localedef]\n[--locale-mode]\n[y]\n");
}

// With the real localedef beside it.
namespace {

RunOptions clean_env(std::vector<std::string> set) {
    RunOptions o;
    o.unset_env = {"LANG",       "LC_ALL",      "LC_CTYPE",   "LC_COLLATE", "LC_TIME",
                   "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES", "VXSTD_LOCALE_ROOT",
                   "VXSTD_SRC_ROOT"};
    o.set_env = std::move(set);
    return o;
}

}  // namespace

TEST(LocaleLauncherReal, NoArgumentsPrintsTheEnvironmentSummary) {
    RunResult r = vxtest::run({vxtest::locale_path()}, clean_env({"LANG=de_DE", "LC_TIME=a b"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "LANG=de_DE\nLC_CTYPE=\"de_DE\"\nLC_COLLATE=\"de_DE\"\nLC_TIME=a\\ b\n"
                     "LC_MONETARY=\"de_DE\"\nLC_NUMERIC=\"de_DE\"\nLC_MESSAGES=\"de_DE\"\nLC_ALL=\n");
    EXPECT_EQ(r.err, "");
}

TEST(LocaleLauncherReal, ListsLocalesAndPassesErrorsOn) {
    TempDir t;
    std::filesystem::create_directories(t.file("de_DE"));
    vxtest::write_file(t.file("de_DE/LC_NUMERIC"), "x");
    std::filesystem::create_directories(t.file("fr_FR"));  // no database: no locale
    RunResult r = vxtest::run({vxtest::locale_path(), "-a"},
                              clean_env({"VXSTD_LOCALE_ROOT=" + t.path()}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "C\nC.utf8\nPOSIX\nde_DE\n");

    // An operand with a blank reaches localedef whole: it names no keyword.
    // The messages name the launcher, the program the user ran.
    const std::string self = vxtest::locale_path();
    r = vxtest::run({self, "LC_NUMERIC decimal_point"}, clean_env({}));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error 503: " + self + ": LC_NUMERIC decimal_point is neither a category nor a "
                     "keyword\n");

    r = vxtest::run({self, "-x"}, clean_env({}));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 504: " + self + ": invalid option -x\n");
    r = vxtest::run({self, "-k"}, clean_env({}));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 505: " + self + ": missing argument\n Try '" + self + " --help'\n");
    r = vxtest::run({self, "--version"}, clean_env({}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("locale (vxlocale) ") + VX_VERSION + "\n");
}
