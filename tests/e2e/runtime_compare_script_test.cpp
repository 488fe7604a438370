// scripts/runtime-compare.sh: its counting and report on stub programs and
// written trees, and a run on a few host locales (where the host has them).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {

using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

std::string script() { return std::string(vxtest::source_dir()) + "/scripts/runtime-compare.sh"; }

// The interpreter line goes first and the execute bit is set after writing, so that the body can
// be started by its path. A second call for the same path replaces the program, which the failure
// case below relies on.
void write_program(const std::string& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    chmod(path.c_str(), 0755);
}

TEST(RuntimeCompareScript, CountsPerCheckAndShowsTheDifferences) {
    TempDir dir;
    const std::string build = dir.file("build"), i18n = dir.file("i18n");
    fs::create_directories(build);
    fs::create_directories(i18n);
    // This localedef always fails, so a run that ends with status 0 has taken its locales from the
    // trees written below.
    write_program(build + "/localedef", "exit 1\n");
    // Two checks; bb_BB differs in one case of the second.
    write_program(build + "/compare_time_host",
                  "printf 'one\\tc1\\tx\\none\\tc2\\ty\\ntwo\\tc1\\tz\\n'\n");
    // The first argument is a path ending in the locale's name. For bb_BB.UTF-8 alone, case c1 of
    // check two prints Z where the host stub prints z. Each output line is check, case and value,
    // separated by tabs.
    write_program(build + "/compare_time_vx",
                  "case $1 in */bb_BB.UTF-8) z=Z ;; *) z=z ;; esac\n"
                  "printf 'one\\tc1\\tx\\none\\tc2\\ty\\ntwo\\tc1\\t%s\\n' $z\n");
    // cc_CC has trees on both sides but another charset, so it must not be counted. The other
    // three make up the "3 UTF-8 locales" of the report.
    write_file(i18n + "/SUPPORTED",
               "aa_AA.UTF-8 UTF-8\nbb_BB.UTF-8 UTF-8\ncc_CC ISO-8859-1\ndd_DD.UTF-8 UTF-8\n");
    // Our tree repeats the locale name as a second directory level, while the host's has one. The
    // files can be empty because the stubs never open them.
    for (const char* n : {"aa_AA.UTF-8", "bb_BB.UTF-8", "dd_DD.UTF-8", "cc_CC"}) {
        fs::create_directories(dir.file("ours") + "/" + n + "/" + n);
        write_file(dir.file("ours") + "/" + n + "/" + n + "/LC_TIME", "");
    }
    // dd_DD.UTF-8 is left out here, which puts it in the skipped list.
    for (const char* n : {"aa_AA.UTF-8", "bb_BB.UTF-8", "cc_CC"}) {
        fs::create_directories(dir.file("host") + "/" + n);
        write_file(dir.file("host") + "/" + n + "/LC_TIME", "");
    }
    vxtest::RunResult r = run({script(), "--families", "time", "--build", build, "--i18n", i18n, "--ours",
                               dir.file("ours"), "--host", dir.file("host"), "--jobs", "2"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string head = "runtime-compare: 3 UTF-8 locales; ours in " + dir.file("ours") +
                             ", the host's in " + dir.file("host") + "\n";
    // The whole report is compared. Check one agrees for aa_BB's two neighbours in the list, aa_AA
    // and bb_BB, giving 2 and 0; check two agrees for aa_AA only, giving 1 and 1. dd_DD is in
    // neither column.
    EXPECT_EQ(r.out, head +
                         "\n"
                         "check            identical differing\n"
                         "one                      2         0\n"
                         "two                      1         1\n"
                         "\n"
                         "two, differing locales (first 3):\n"
                         "    bb_BB.UTF-8:c1 host [z] ours [Z]\n"
                         "\n"
                         "runtime-compare: skipped 1:\n"
                         "    dd_DD.UTF-8: no host build\n");
    EXPECT_EQ(r.err, "");

    // A program that fails on a locale is reported, with what it said, and
    // exit status 1.
    write_program(build + "/compare_time_vx", "echo 'cannot read it' >&2; exit 3\n");
    r = run({script(), "--families", "time", "--build", build, "--i18n", i18n, "--ours", dir.file("ours"), "--host",
             dir.file("host"), "--only", "aa_AA"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("a program failed on: aa_AA.UTF-8 time \n    cannot read it\n"),
              std::string::npos)
        << r.out;

    // Bad usage has its own status, 2, apart from the 1 of a failed program.
    EXPECT_EQ(run({script(), "--jobs", "0"}).status, 2);
    EXPECT_EQ(run({script(), "--bogus"}).status, 2);
}

TEST(RuntimeCompareScript, HostLocalesAgreeWithTheCLibrary) {
    if (!fs::exists("/usr/share/i18n/SUPPORTED") || !fs::exists("/usr/bin/localedef"))
        GTEST_SKIP() << "no host locale data";
    TempDir dir;
    const char* names[] = {"ja_JP", "th_TH", "zh_TW", "cs_CZ", "de_DE"};
    fs::create_directories(dir.file("host"));
    for (const char* n : names) {
        vxtest::RunResult h = run({"/usr/bin/localedef", "-c", "-f", "UTF-8", "-i", n,
                                   dir.file("host") + "/" + n + ".UTF-8"});
        // The built file decides, not the exit status, since localedef may report warnings through
        // its status and still write the locale with -c.
        if (!fs::exists(dir.file("host") + "/" + n + ".UTF-8/LC_TIME"))
            GTEST_SKIP() << "the host's localedef cannot build " << n << ": " << h.err;
    }
    const std::string build = fs::path(vxtest::localedef_path()).parent_path().string();
    vxtest::RunResult r =
        run({script(), "--build", build, "--host", dir.file("host"), "--only",
             "^(ja_JP|th_TH|zh_TW|cs_CZ|de_DE)\\.UTF-8 "});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    // The space ending each name keeps "strftime " from matching the row of "strftime-E".
    for (const char* check : {"strftime ", "strftime-E ", "strftime-O ", "strftime-flags ",
                              "era-boundaries ", "before-1900 ", "wcsftime ", "wcsftime-flags ",
                              "parse ", "parse-eras ", "parse-wide "}) {
        const std::size_t at = r.out.find(std::string("\n") + check);
        ASSERT_NE(at, std::string::npos) << check << "\n" << r.out;
        // The search began at the newline before the row, so the row itself starts one character
        // later.
        const std::string line = r.out.substr(at + 1, r.out.find('\n', at + 1) - at - 1);
        // The last 19 characters are the two count columns: all five locales identical, none
        // differing.
        EXPECT_EQ(line.substr(line.size() - 19), "        5         0") << line;
    }
}

}  // namespace
