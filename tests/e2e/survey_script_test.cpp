// scripts/survey.sh and its value comparer, on small written trees: the
// per-pair report and summary, the byte-for-byte tree comparison, and the
// decoding of both query notations before values are compared.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace {

using vxtest::run;
using vxtest::TempDir;
using vxtest::write_file;

std::string script(const char* name) { return std::string(vxtest::source_dir()) + "/scripts/" + name; }

// The lookup goes through `sh -c` because `command -v` is a shell builtin with no program of its
// own to start. The name is pasted into the command unquoted, so pass plain tool names without
// spaces or shell characters.
bool have(const char* tool) {
    return run({"sh", "-c", std::string("command -v ") + tool}).status == 0;
}

// ---------------------------------------------------------------- comparer

struct ValueCase {
    const char* what;
    const char* ours;    // our `locale -k` lines
    const char* host;    // the host's lines
    // Decides between DIFF and EXPLAINED: the same pair of values can be an accepted difference
    // when the source does not give the keyword, and a real one when it does.
    const char* source;  // the locale source (a copy target "other" may follow)
    // Empty when both sides decode to the same value, since a match prints no line of its own.
    const char* expect;  // the lines after "COMPARED t"
};

// The rows lean on what is given here and what is absent. frac_digits is given directly and
// p_cs_precedes through the copy, so differences in them are DIFF. int_p_cs_precedes and
// t_fmt_ampm appear nowhere, which makes theirs EXPLAINED. Adding a keyword here can therefore
// change the expected line of a row that uses this source.
const char* const kSource =
    "comment_char %\nescape_char /\nLC_MONETARY\ncurrency_symbol \"<U20AC>\"\n"
    "frac_digits 2\ncopy \"other\"\nEND LC_MONETARY\nLC_NUMERIC\ngrouping 0;0\nEND LC_NUMERIC\n"
    "LC_TIME\nabday \"a\";/\n  \"<U00E9>\"\nEND LC_TIME\n";

const ValueCase kValueCases[] = {
    {"list elements: quoted one by one and escaped against one raw string",
     "abday=\"S\\xfcn\";\"M\\;o\";\"\\\"q\\\\\"\nday=\"x\"\n", "abday=\"S\xfcn;M;o;\"q\\\"\nday=\"x\"\n",
     kSource, ""},
    {"eras and alternative digits: both quoted one by one; dates without zero fill, counted",
     "era=\"+:1:1989/01/08:+*:H:%EC\";\"-:2:-0001/12/31:-*:B:%Ey\"\nalt_digits=\"0\";\"1\"\n",
     "era=\"+:1:1989/1/8:+*:H:%EC\";\"-:2:-1/12/31:-*:B:%Ey\"\nalt_digits=\"0\";\"1\"\n", kSource,
     "EXPLAINED t era ours=\"+:1:1989/01/08:+*:H:%EC;-:2:-0001/12/31:-*:B:%Ey\" "
     "host=\"+:1:1989/1/8:+*:H:%EC;-:2:-1/12/31:-*:B:%Ey\" [era: numbers without their zero "
     "fill]\n"},
    {"no eras and no alternative digits: an empty string against nothing",
     "era=\"\"\nalt_digits=\"\"\n", "era=\nalt_digits=\n", kSource, ""},
    {"a different era date", "era=\"+:1:1989/01/08:+*:H:%EC\"\n",
     "era=\"+:1:1989/01/09:+*:H:%EC\"\n", kSource,
     "DIFF t era ours=\"+:1:1989/01/08:+*:H:%EC\" host=\"+:1:1989/01/09:+*:H:%EC\"\n"},
    {"a different number the source gives", "frac_digits=2\n", "frac_digits=3\n", kSource,
     "DIFF t frac_digits ours=\"2\" host=\"3\"\n"},
    {"a number neither the source nor its copy gives", "int_p_cs_precedes=-1\n",
     "int_p_cs_precedes=1\n", kSource,
     "EXPLAINED t int_p_cs_precedes ours=\"-1\" host=\"1\" [int_* not in the source: left unset "
     "(the host copies the local value)]\n"},
    {"t_fmt_ampm the source does not give", "t_fmt_ampm=\"\"\n", "t_fmt_ampm=\"%r\"\n", kSource,
     "EXPLAINED t t_fmt_ampm ours=\"\" host=\"%r\" [t_fmt_ampm not in the source: left empty "
     "(the host has a default)]\n"},
    {"a number the copied source gives", "p_cs_precedes=-1\n", "p_cs_precedes=1\n", kSource,
     "DIFF t p_cs_precedes ours=\"-1\" host=\"1\"\n"},
    {"a string the section does not give: no documented default", "yesexpr=\"\"\n",
     "yesexpr=\"^[yY]\"\n", kSource, "DIFF t yesexpr ours=\"\" host=\"^[yY]\"\n"},
    {"grouping 0;0 ends the grouping at once", "grouping=\n", "grouping=-1;-1\n", kSource,
     "EXPLAINED t grouping ours=\"\" host=\"-1;-1\" [grouping 0: stored as 0, no grouping like "
     "the host's -1]\n"},
    {"a grouping that is not 0 in the source is no such case", "grouping=\n",
     "grouping=-1;-1\n", "LC_NUMERIC\ngrouping -1\nEND LC_NUMERIC\n",
     "DIFF t grouping ours=\"\" host=\"-1;-1\"\n"},
    {"a character the map lacks is a difference", "currency_symbol=\"\"\n",
     "currency_symbol=\"EUR\"\n", kSource, "DIFF t currency_symbol ours=\"\" host=\"EUR\"\n"},
    {"an empty value whose characters the map has", "d_fmt=\"\"\n", "d_fmt=\"%d\"\n",
     "LC_TIME\nd_fmt \"<U0025>d\"\nEND LC_TIME\n", "DIFF t d_fmt ours=\"\" host=\"%d\"\n"},
    {"sign position 0 stores the sign as parentheses", "negative_sign=\"()\"\n",
     "negative_sign=\"-\"\n", kSource,
     "EXPLAINED t negative_sign ours=\"()\" host=\"-\" [sign position 0: the sign is stored as "
     "\"()\"]\n"},
    {"UTF-8 bytes where the host has the map's", "mon=\"M\\xc3\\xa4rz\"\n",
     "mon=\"M\xe4rz\"\n", "LC_TIME\nmon \"M\xc3\xa4rz\"\nEND LC_TIME\n",
     "DIFF t mon ours=\"M\xc3\xa4rz\" host=\"M\\xe4rz\"\n"},
    {"bytes that are not UTF-8 are shown escaped", "mon_thousands_sep=\"\\xa0\"\n",
     "mon_thousands_sep=\".\"\n", kSource,
     "DIFF t mon_thousands_sep ours=\"\\xa0\" host=\".\"\n"},
    {"a keyword our side does not print", "", "noexpr=\"^[nN]\"\n", kSource,
     "DIFF t noexpr ours=\"(missing)\" host=\"^[nN]\"\n"},
};

TEST(SurveyValues, DecodesBothNotationsAndExplainsDocumentedDifferences) {
    if (!have("perl")) GTEST_SKIP() << "no perl";
    TempDir dir;
    // Written once, beside the per-row files, as the target of kSource's copy line. It is what
    // makes p_cs_precedes -1 against 1 a DIFF, although kSource itself never names that keyword.
    write_file(dir.file("other"),
               "LC_MONETARY\np_cs_precedes 1\nEND LC_MONETARY\n");
    for (const ValueCase& c : kValueCases) {
        SCOPED_TRACE(c.what);
        // The same three paths are overwritten for each row, so a row cannot see the values of the
        // one before it.
        write_file(dir.file("ours"), c.ours);
        write_file(dir.file("host"), c.host);
        write_file(dir.file("source"), c.source);
        auto r = run({"perl", script("survey-values.pl"), "t", dir.file("ours"), dir.file("host"),
                      dir.file("source")});
        // Rows that expect a DIFF line also expect status 0: a difference is told by the output
        // alone, not by the exit status.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // The whole output is compared, so an unexpected extra line fails a row just as a missing
        // one does.
        EXPECT_EQ(r.out, std::string("COMPARED t\n") + c.expect);
    }
}

// Our wide values spell characters as <Uxxxx>, and the host's file holds encoded bytes, so both
// must be brought to the same characters before they can be compared. Three keywords cover the
// outcomes: abmon agrees after decoding, abday differs, and frac_digits differs but is passed over
// in this mode.
TEST(SurveyValues, WideFormsAreComparedThroughTheMapsNames) {
    if (!have("perl")) GTEST_SKIP() << "no perl";
    TempDir dir;
    write_file(dir.file("source"), "LC_TIME\nabmon \"M<U00E4>r\";\"x\"\nEND LC_TIME\n");
    // What `locale -h -k` prints for a UTF-8 locale, and the host's bytes.
    write_file(dir.file("ours"),
               "# time data:\nabmon=\"<U004D><U00E4>r\";\"x\"\nabday=\"<U00E4>\"\n"
               "frac_digits=2\n");
    // C3 A4 is U+00E4 in UTF-8, so abmon matches our <U004D><U00E4>r and x. C3 A5 is U+00E5, one
    // character off our abday, and gives the single DIFF line expected below.
    write_file(dir.file("host"), "abmon=\"M\xc3\xa4r;x\"\nabday=\"\xc3\xa5\"\nfrac_digits=3\n");
    auto r = run({"perl", script("survey-values.pl"), "--wide", "t", dir.file("ours"),
                  dir.file("host"), dir.file("source")});
    EXPECT_EQ(r.status, 0) << r.err;
    // No COMPARED line (the narrow run gives it), numbers left to that run.
    EXPECT_EQ(r.out, "DIFF t abday(wide) ours=\"\xc3\xa4\" host=\"\xc3\xa5\"\n");
}

// ---------------------------------------------------------------- --compare

TEST(SurveyCompare, ReportsEveryDifferingOrMissingFileAndIgnoresTheLogs) {
    TempDir dir;
    // Parents come before their children in the list because mkdir creates one level at a time.
    for (const char* d : {"a", "a/x", "a/.survey", "b", "b/x", "b/.survey"})
        ASSERT_EQ(mkdir(dir.file(d).c_str(), 0755), 0);
    for (const char* t : {"a", "b"}) {
        const std::string root = dir.file(t);
        // The length is passed because a string built from the bare literal would end at the NUL
        // and hold just "ab". The later change to the byte after the NUL would then be invisible.
        write_file(root + "/x/LC_TIME", std::string("ab\0c", 4));
        write_file(root + "/UTF-8", "map");
        write_file(root + "/.survey/log", t);  // differs, but is not compared
        // The two link texts differ, since each names the UTF-8 file under its own root, yet the
        // trees must compare as identical. Comparing the raw link targets as strings would break
        // this.
        ASSERT_EQ(symlink((root + "/UTF-8").c_str(), (root + "/x/LC_CTYPE").c_str()), 0);
    }
    auto same = run({script("survey.sh"), "--compare", dir.file("a"), dir.file("b")});
    EXPECT_EQ(same.status, 0) << same.err;
    // The three are x/LC_TIME, UTF-8 and the link x/LC_CTYPE. Directories are not counted, and
    // neither is the differing log.
    EXPECT_EQ(same.out, "compare: 3 identical, 0 differing, 0 only in " + dir.file("a") +
                            ", 0 only in " + dir.file("b") + "\n");

    // Same length and same bytes up to the NUL, so neither a size check nor a C string comparison
    // would notice the change.
    write_file(dir.file("b/x/LC_TIME"), std::string("ab\0d", 4));
    // An empty file still counts as present, here and for `other` on the opposite side.
    write_file(dir.file("b/x/LC_NUMERIC"), "");
    write_file(dir.file("a/other"), "");
    // The old link has to go first, as symlink fails when the name already exists.
    unlink(dir.file("b/x/LC_CTYPE").c_str());
    ASSERT_EQ(symlink(dir.file("b/x/LC_TIME").c_str(), dir.file("b/x/LC_CTYPE").c_str()), 0);
    auto diff = run({script("survey.sh"), "--compare", dir.file("a"), dir.file("b")});
    EXPECT_EQ(diff.status, 1);
    EXPECT_EQ(diff.err, "");
    // Files found on one side come first, then the differing ones, then the totals. UTF-8 is the
    // one file left identical; LC_CTYPE and LC_TIME are the two that differ.
    EXPECT_EQ(diff.out, "only in " + dir.file("a") + ": other\n" + "only in " + dir.file("b") +
                            ": x/LC_NUMERIC\n" + "differs (link): x/LC_CTYPE\n" +
                            "differs: x/LC_TIME\n" + "compare: 1 identical, 2 differing, 1 only in " +
                            dir.file("a") + ", 1 only in " + dir.file("b") + "\n");
}

// ---------------------------------------------------------------- survey

// A host tree of its own: SUPPORTED, compressed maps and three sources.
class Survey : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* d : {"i18n", "i18n/charmaps", "i18n/locales"})
            ASSERT_EQ(mkdir(dir.file(d).c_str(), 0755), 0);
        vxtest::make_charmap("ISO-8859-1", dir.file("i18n/charmaps/ISO-8859-1"));
        vxtest::make_charmap("UTF-8", dir.file("i18n/charmaps/UTF-8"), {"--range", "0-FF"});
        // gzip replaces each file with a .gz one, so the survey finds no plain map in this tree
        // and has to unpack what it needs.
        for (const char* m : {"ISO-8859-1", "UTF-8"})
            ASSERT_EQ(run({"gzip", dir.file(std::string("i18n/charmaps/") + m)}).status, 0);
        // The UNDEFINED entry draws warning 701 with ISO-8859-1 and none with UTF-8, so one source
        // gives both a pair with warnings and a pair without.
        write_file(dir.file("i18n/locales/good"),
                   "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n"
                   "LC_COLLATE\norder_start forward\nUNDEFINED\norder_end\nEND LC_COLLATE\n");
        write_file(dir.file("i18n/locales/bad"), "LC_NUMERIC\nEND LC_TIME\n");
        // The upper list holds single characters and draws warning 707. With -c the locale is
        // still created; without it the pair is refused.
        write_file(dir.file("i18n/locales/warn@mod"),
                   "LC_CTYPE\nupper A;B\nEND LC_CTYPE\nLC_NUMERIC\nEND LC_NUMERIC\n");
        // Four pairs and a comment line that must not count as one. The name good.UTF-8 has no
        // source file of its own and is built from locales/good. The order here is not the order
        // of the report, which goes by name.
        write_file(dir.file("i18n/SUPPORTED"),
                   "good.UTF-8 UTF-8\n# a comment\ngood ISO-8859-1\nbad ISO-8859-1\n"
                   "warn@mod UTF-8\n");
    }

    // The extra arguments go last so that a test can repeat an option given here: later tests pass
    // a second --build or --i18n and rely on that one winning. With two jobs, pairs can finish in
    // either order, while the tests expect a fixed order in the report.
    vxtest::RunResult survey(std::vector<std::string> extra) {
        std::vector<std::string> argv = {script("survey.sh"), "--i18n", dir.file("i18n"),
                                         "--build", vxtest::binary_dir(), "--no-values",
                                         "--jobs", "2"};
        argv.insert(argv.end(), extra.begin(), extra.end());
        return run(argv);
    }

    // The per-pair lines of a run, each as "kind name charmap | detail"
    // (without the time it took).
    static std::string pair_lines(const std::string& out) {
        std::istringstream in(out);
        std::string line, result;
        while (std::getline(in, line)) {
            std::istringstream words(line);
            std::string kind, name, cmap, secs;
            words >> kind >> name >> cmap >> secs;
            // A pair line is known by its fourth word, a number with one final s. For "1.25s" the
            // first character outside digits and dots is at 4, which is size - 1, so it passes;
            // the "3" in "summary: 4 pairs: 3 created" does not. The size test comes first because
            // a line of fewer than four words leaves secs empty, and back() on an empty string is
            // undefined.
            if (secs.size() < 2 || secs.back() != 's' ||
                secs.find_first_not_of("0123456789.") != secs.size() - 1)
                continue;
            std::string rest;
            std::getline(words, rest);
            // Extraction stops before the space after the time, so one space is dropped. Any
            // further padding stays and would show up as a mismatch.
            if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
            result += kind + " " + name + " " + cmap + " | " + rest + "\n";
        }
        return result;
    }

    TempDir dir;
};

TEST_F(Survey, ReportsEveryPairAndKeepsItsTree) {
    if (!have("gzip")) GTEST_SKIP() << "no gzip";
    auto r = survey({"--keep", dir.file("out")});
    EXPECT_EQ(r.status, 1) << r.err;  // not every pair is created
    const std::string bad_diag =
        dir.file("i18n/locales/bad") + ":2: Error 312: wrong section name in END directive";
    EXPECT_EQ(pair_lines(r.out),
              "failed-312 bad ISO-8859-1 | " + bad_diag + "\n"
              "created good ISO-8859-1 | warnings: 701x1\n"
              "created good.UTF-8 UTF-8 | \n"
              "created warn@mod UTF-8 | warnings: 707x1\n")
        << r.out;
    // The leading newline pins the summary to the start of a line. The four counts add up to the
    // number of pairs, and pairs with warnings count as created.
    EXPECT_NE(r.out.find("\nsummary: 4 pairs: 3 created, 1 failed, 0 crashed, 0 timed out\n"
                         "      1 failed-312\n"
                         "failures by diagnostic:\n"
                         "      1 " + bad_diag + "\n"
                         "warnings in created locales (number x count, summed; locales):\n"
                         "  701 x1 in 1 locales\n"
                         "  707 x1 in 1 locales\n"),
              std::string::npos)
        << r.out;

    // Each pair has a root of its own; a failed pair leaves nothing.
    EXPECT_TRUE(vxtest::file_exists(dir.file("out/good/good/LC_NUMERIC")));
    EXPECT_TRUE(vxtest::file_exists(dir.file("out/good/ISO-8859-1")));
    EXPECT_TRUE(vxtest::file_exists(dir.file("out/warn@mod/warn@mod/LC_CTYPE")));
    EXPECT_FALSE(vxtest::file_exists(dir.file("out/bad")));
    vxtest::RunOptions env;
    // The root is the pair's own directory and the locale is looked up inside it, so this shows
    // that the kept tree can be queried as it stands. The comma comes from the <comma> name in the
    // source.
    env.set_env = {"VXSTD_LOCALE_ROOT=" + dir.file("out/good.UTF-8"), "LC_ALL=good.UTF-8"};
    auto q = run({vxtest::locale_path(), "decimal_point"}, env);
    EXPECT_EQ(q.out, "\",\"\n");

    // A second run gives the same bytes.
    auto again = survey({"--keep", dir.file("out2"), "--only", "good"});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_NE(again.out.find("summary: 2 pairs: 2 created, 0 failed, 0 crashed, 0 timed out\n"),
              std::string::npos);
    // The second run was limited to two pairs, so warn@mod would be reported as present on one
    // side and fail the comparison. The -f lets rm accept that out/bad does not exist.
    ASSERT_EQ(run({"rm", "-rf", dir.file("out/bad"), dir.file("out/warn@mod")}).status, 0);
    auto cmp = run({script("survey.sh"), "--compare", dir.file("out"), dir.file("out2")});
    EXPECT_EQ(cmp.status, 0) << cmp.out;
}

// Without -c a pair whose source draws a recorded warning is refused (and
// leaves no tree); the others are created as with -c.
TEST_F(Survey, WithoutForceReportsRefusedPairs) {
    if (!have("gzip")) GTEST_SKIP() << "no gzip";
    // The value is an alternation that leaves out `bad`, so a status of 1 can come from the
    // refused pair alone.
    auto r = survey({"--no-c", "--keep", dir.file("out"), "--only", "good|warn"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find(", without -c\n"), std::string::npos) << r.out;
    // Warning 701 does not stop a locale from being created without -c, whereas 707 does.
    EXPECT_EQ(pair_lines(r.out),
              "created good ISO-8859-1 | warnings: 701x1\n"
              "created good.UTF-8 UTF-8 | \n"
              "refused warn@mod UTF-8 | warnings: 707x1\n")
        << r.out;
    // A refused pair is counted among the failed ones under a kind of its own. It has no error
    // line, so its warning tally stands in as the diagnostic.
    EXPECT_NE(r.out.find("\nsummary: 3 pairs: 2 created, 1 failed, 0 crashed, 0 timed out\n"
                         "      1 refused\n"
                         "failures by diagnostic:\n"
                         "      1 warnings: 707x1\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(vxtest::file_exists(dir.file("out/warn@mod")));
}

TEST_F(Survey, TellsCrashesAndTimeoutsFromFailures) {
    if (!have("gzip")) GTEST_SKIP() << "no gzip";
    // A localedef that dies by a signal or hangs on two of the sources and
    // is the real one otherwise.
    ASSERT_EQ(mkdir(dir.file("bin").c_str(), 0755), 0);
    // The patterns need a space after the source path, so they match when another argument follows
    // it. `kill $$` makes the shell itself die by the signal, and `exec sleep` puts the sleeping
    // program in the shell's place, so stopping the timed process stops the sleep too. The last
    // exec passes "$@" quoted to keep each argument whole.
    write_file(dir.file("bin/localedef"),
               "#!/bin/sh\n"
               "case \"$*\" in\n"
               "  */crash\\ *) kill -SEGV $$ ;;\n"
               "  */hang\\ *) exec sleep 60 ;;\n"
               "esac\n"
               "exec '" + std::string(vxtest::localedef_path()) + "' \"$@\"\n");
    write_file(dir.file("bin/locale"), "#!/bin/sh\nexec '" + std::string(vxtest::locale_path()) +
                                           "' \"$@\"\n");
    chmod(dir.file("bin/localedef").c_str(), 0755);
    chmod(dir.file("bin/locale").c_str(), 0755);
    // The files can stay empty because the wrapper acts on the name before any source is read.
    for (const char* src : {"crash", "hang"}) write_file(dir.file(std::string("i18n/locales/") + src), "");
    write_file(dir.file("i18n/SUPPORTED"), "crash ISO-8859-1\nhang ISO-8859-1\ngood ISO-8859-1\n");
    // No memory limit: the wrapped localedef may be a sanitizer build.
    auto r = survey({"--build", dir.file("bin"), "--timeout", "3", "--mem", "0"});
    EXPECT_EQ(r.status, 1);
    // Signal 11 is SIGSEGV. Nothing follows the colon because the wrapper printed nothing before
    // it died.
    EXPECT_EQ(pair_lines(r.out),
              "crashed crash ISO-8859-1 | signal 11: \n"
              "created good ISO-8859-1 | warnings: 701x1\n"
              "timeout hang ISO-8859-1 | after 3s\n")
        << r.out;
    // Crashes and timeouts have counters of their own and are not added to the failed ones.
    EXPECT_NE(r.out.find("summary: 3 pairs: 1 created, 0 failed, 1 crashed, 1 timed out\n"),
              std::string::npos)
        << r.out;
}

TEST_F(Survey, SkipsWithoutHostDataAndKeepsForeignDirectories) {
    auto none = survey({"--i18n", dir.file("nosuch")});
    // 77 is the exit status that test harnesses conventionally take as skipped, distinct from 1
    // for failed pairs and 2 for a refused --keep directory.
    EXPECT_EQ(none.status, 77);
    EXPECT_EQ(none.out, "survey: " + dir.file("nosuch") + "/SUPPORTED not found: skipped\n");

    vxtest::RunOptions unasked;
    // Without this a developer who has VX_SURVEY set would start the full survey from inside the
    // test.
    unasked.unset_env = {"VX_SURVEY"};
    auto asked = run({script("survey.sh"), "--if-asked"}, unasked);
    EXPECT_EQ(asked.status, 77);
    EXPECT_EQ(asked.out, "survey: takes minutes; set VX_SURVEY=1 to run it: skipped\n");

    // --keep replaces only an earlier survey tree or an empty directory.
    ASSERT_EQ(mkdir(dir.file("mine").c_str(), 0755), 0);
    // One foreign file makes the directory neither empty nor a survey tree.
    write_file(dir.file("mine/precious"), "x");
    auto keep = survey({"--keep", dir.file("mine")});
    EXPECT_EQ(keep.status, 2);
    EXPECT_EQ(keep.err, "survey: " + dir.file("mine") +
                            " exists and is not a survey tree; not replacing it\n");
    EXPECT_TRUE(vxtest::file_exists(dir.file("mine/precious")));
}

}  // namespace
