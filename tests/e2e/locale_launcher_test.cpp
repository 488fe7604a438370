// The locale program: the query mode of localedef in a process of its own.
// Whatever it is asked, it answers as `localedef --locale-mode` does, with
// its own name in the messages.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

using vxtest::RunOptions;
using vxtest::RunResult;
using vxtest::TempDir;

namespace {

// Removes every locale variable of the caller, then sets the given ones. A name may be in both
// lists, as LANG is in the summary test, whose expected output needs the set value to win.
RunOptions clean_env(std::vector<std::string> set) {
    RunOptions o;
    o.unset_env = {"LANG",       "LC_ALL",      "LC_CTYPE",   "LC_COLLATE", "LC_TIME",
                   "LC_MONETARY", "LC_NUMERIC", "LC_MESSAGES", "VXSTD_LOCALE_ROOT",
                   "VXSTD_SRC_ROOT"};
    o.set_env = std::move(set);
    return o;
}

// Every occurrence of `from` in `s` replaced by `to`.
std::string replace_all(std::string s, const std::string& from, const std::string& to) {
    for (std::string::size_type at = 0; (at = s.find(from, at)) != std::string::npos; at += to.size())
        s.replace(at, from.size(), to);
    return s;
}

// The addresses in a damaged-file message differ from run to run.
std::string without_addresses(const std::string& s) {
    return std::regex_replace(s, std::regex("0x[0-9a-f]+"), "0x");
}

}  // namespace

TEST(LocaleProgram, AnswersAsTheQueryModeOfLocaledef) {
    TempDir t;
    std::filesystem::create_directories(t.file("de_DE"));
    vxtest::write_file(t.file("de_DE/LC_NUMERIC"), "x");  // too short: an error
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-a"},
        {"-m"},
        {"--help"},
        {"-k", "decimal_point", "LC_MONETARY", "nope"},
        {"-ck", "LC_TIME"},
        {"-x"},
        {"-k"},
        {"a b", "", "*", "$HOME"},
    };
    for (const std::string lang : {"", "LANG=de_DE", "LC_ALL=de_DE"}) {
        std::vector<std::string> env{"VXSTD_LOCALE_ROOT=" + t.path(), "LC_TIME=a b"};
        if (!lang.empty()) env.push_back(lang);
        for (const auto& args : cases) {
            std::vector<std::string> mine{vxtest::locale_path()};
            std::vector<std::string> theirs{vxtest::localedef_path(), "--locale-mode"};
            mine.insert(mine.end(), args.begin(), args.end());
            theirs.insert(theirs.end(), args.begin(), args.end());
            RunResult a = vxtest::run(mine, clean_env(env));
            RunResult b = vxtest::run(theirs, clean_env(env));
            const std::string what = lang + " " + (args.empty() ? "(none)" : args[0]);
            EXPECT_EQ(a.status, b.status) << what;
            EXPECT_EQ(a.out, b.out) << what;
            // Messages name the program by its base name.
            EXPECT_EQ(without_addresses(a.err),
                      without_addresses(replace_all(b.err, "localedef", "locale")))
                << what;
        }
    }
}

TEST(LocaleProgram, NeedsNoLocaledefBesideIt) {
    TempDir t;
    std::filesystem::copy_file(vxtest::locale_path(), t.file("locale"));
    const RunOptions env = clean_env({"VXSTD_LOCALE_ROOT=" + t.path()});
    RunResult r = vxtest::run({t.file("locale"), "-a"}, env);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, vxtest::run({vxtest::localedef_path(), "--locale-mode", "-a"}, env).out);
    EXPECT_EQ(r.err, "");
}

// The answers themselves.
TEST(LocaleLauncherReal, NoArgumentsPrintsTheEnvironmentSummary) {
    RunResult r = vxtest::run({vxtest::locale_path()}, clean_env({"LANG=de_DE", "LC_TIME=a b"}));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "LANG=de_DE\nLC_CTYPE=\"de_DE\"\nLC_NUMERIC=\"de_DE\"\nLC_TIME=a\\ b\n"
                     "LC_COLLATE=\"de_DE\"\nLC_MONETARY=\"de_DE\"\nLC_MESSAGES=\"de_DE\"\n"
                     "LC_PAPER=\"de_DE\"\nLC_NAME=\"de_DE\"\nLC_ADDRESS=\"de_DE\"\n"
                     "LC_TELEPHONE=\"de_DE\"\nLC_MEASUREMENT=\"de_DE\"\n"
                     "LC_IDENTIFICATION=\"de_DE\"\nLC_ALL=\n");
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
    // The messages name the launcher, the program the user ran, by its
    // base name.
    const std::string self = vxtest::locale_path();
    r = vxtest::run({self, "LC_NUMERIC decimal_point"}, clean_env({}));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Error 503: locale: LC_NUMERIC decimal_point is neither a category nor a "
                     "keyword\n");

    r = vxtest::run({self, "-x"}, clean_env({}));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 504: locale: invalid option -x\n");
    r = vxtest::run({self, "-k"}, clean_env({}));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 505: locale: missing argument\n Try 'locale --help'\n");
    r = vxtest::run({self, "--version"}, clean_env({}));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("locale (vxlocale) ") + VX_VERSION + "\n");
}
