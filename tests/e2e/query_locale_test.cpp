// localedef --locale-mode on locales compiled by localedef from fixtures.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "format/categories.h"
#include "format/text_records.h"
#include "tests/support/test_support.h"

namespace {

using vxtest::RunResult;

// Compiles a fixture locale with localedef, then asks localedef --locale-mode about it and
// compares the printed values, messages and exit status. The suite compiles once into a shared
// root, and query() runs the command against that root with the locale variables under control.
// Tests that add odd entries or damage databases mostly build a root of their own, so the shared
// one stays usable in whatever order the tests run. The last tests compile with a UTF-8 map and
// with a bundled locale. This list names the variables cleared before a run, so the caller's own
// locale settings cannot change the results.
const std::vector<std::string> locale_vars = {"LANG",        "LC_ALL",     "LC_CTYPE",
                                              "LC_COLLATE",  "LC_TIME",    "LC_MONETARY",
                                              "LC_NUMERIC",  "LC_MESSAGES", "VXSTD_LOCALE_ROOT",
                                              "VXSTD_SRC_ROOT"};

// The variables in the list are removed first and the given ones then put in place, so LANG can be
// in both lists. Unlike query(), it adds no VXSTD_LOCALE_ROOT, which the caller has to pass when a
// compiled locale is to be found.
vxtest::RunOptions only_env(const std::vector<std::string>& set) {
    vxtest::RunOptions o;
    o.unset_env = locale_vars;
    o.set_env = set;
    return o;
}

std::string fixture(const std::string& name) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/query/" + name;
}

// One compiled fixture locale for the whole suite:
//   <tmp>/root/xx_XX/LC_*, <tmp>/root/ISO-8859-1, <tmp>/src/charmaps/ISO-8859-1
class QueryLocale : public ::testing::Test {
protected:
    // googletest runs this once, before the first test of the suite. The map is placed under
    // src/charmaps so that src can later serve as VXSTD_SRC_ROOT. -c makes localedef write its
    // output in spite of warnings and -w keeps them from being printed.
    static void SetUpTestSuite() {
        dir = new vxtest::TempDir();
        mkdir(dir->file("src").c_str(), 0777);
        mkdir(dir->file("src/charmaps").c_str(), 0777);
        mkdir(dir->file("root").c_str(), 0777);
        vxtest::make_charmap("ISO-8859-1", charmap());
        RunResult r = vxtest::run({vxtest::localedef_path(), "-c", "-w", "-f", charmap(), "-i",
                                   fixture("xx_XX"), root() + "/xx_XX"});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Deleting the object ends the shared directory's life; root() and charmap() dereference the
    // pointer and must not be called after this.
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    static std::string root() { return dir->file("root"); }
    static std::string charmap() { return dir->file("src/charmaps/ISO-8859-1"); }

    // Runs the query mode with only the given variables set.
    static RunResult query(const std::vector<std::string>& args,
                           std::vector<std::string> env = {"LANG=xx_XX"},
                           const std::string& locale_root = "") {
        // --locale-mode comes first so that what follows is read as options and operands of the
        // query and not of the compiler.
        std::vector<std::string> argv = {"--locale-mode"};
        argv.insert(argv.end(), args.begin(), args.end());
        vxtest::RunOptions o;
        o.unset_env = locale_vars;
        // env is taken by value, so the caller's list does not grow. An empty locale_root means
        // the shared root; tests with their own tree pass its path. An env of {} leaves LANG
        // unset, which suits listings that need no current locale.
        env.push_back("VXSTD_LOCALE_ROOT=" + (locale_root.empty() ? root() : locale_root));
        o.set_env = env;
        return vxtest::localedef(argv, o);
    }

    // Static because SetUpTestSuite is static and the tests, each with its own fixture object,
    // share one compiled locale.
    static vxtest::TempDir* dir;
};
vxtest::TempDir* QueryLocale::dir = nullptr;

// The default for err makes silence part of the check: a stray warning fails the test even when
// the output and the status are right.
void expect_ok(const RunResult& r, const std::string& out, const std::string& err = "") {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, out);
    EXPECT_EQ(r.err, err);
}

TEST_F(QueryLocale, KeywordValues) {
    // The rows fix the notation. A byte outside ASCII prints as \xa0, and a semicolon inside a
    // value is escaped because a bare one separates list items. -k puts name= before the value, -l
    // with -k turns the equals sign into a space, and -c puts the category above. Letters may be
    // joined in either order, as in -ck and -kc. charmap belongs to no category and stands as its
    // own heading, while a whole category ends with an END line.
    struct Case {
        std::vector<std::string> args;
        const char* out;
    } cases[] = {
        {{"-k", "decimal_point", "thousands_sep", "grouping"},
         "decimal_point=\"\\xa0\"\nthousands_sep=\"\\;\"\ngrouping=3;-1\n"},
        {{"-l", "-k", "thousands_sep"}, "thousands_sep \"\\;\"\n"},
        {{"-c", "grouping"}, "LC_NUMERIC\n3;-1\n"},
        {{"-ck", "grouping"}, "LC_NUMERIC\ngrouping=3;-1\n"},
        {{"-kc", "grouping"}, "LC_NUMERIC\ngrouping=3;-1\n"},
        {{"-k", "int_p_sign_posn", "int_n_sign_posn", "frac_digits", "currency_symbol"},
         "int_p_sign_posn=-1\nint_n_sign_posn=4\nfrac_digits=2\ncurrency_symbol=\"\\xa4\"\n"},
        {{"era"},
         "\"+:1:1989/01/08:+*:Heisei:%EC%Ey\";\"+:1:1926/12/25:1989/01/07:Showa:%EC%Ey\"\n"},
        {{"-k", "alt_digits", "abday"},
         "alt_digits=\"0\";\"1\"\nabday=\"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"},
        {{"-k", "yesexpr", "charmap"}, "yesexpr=\"^[jJyY]\"\ncharmap=\"ISO-8859-1\"\n"},
        {{"-c", "charmap"}, "charmap\n\"ISO-8859-1\"\n"},
        {{"-c", "LC_MESSAGES"}, "LC_MESSAGES\n\"^[jJyY]\"\n\"^[nN]\"\nEND LC_MESSAGES\n"},
    };
    for (const Case& c : cases) expect_ok(query(c.args), c.out);
}

// The memory probe needs no writable directory: a TMPDIR that cannot hold
// a file changes nothing.
TEST_F(QueryLocale, UnusableTmpdirChangesNothing) {
    const std::string want = "decimal_point=\"\\xa0\"\ncharmap=\"ISO-8859-1\"\n";
    // The first directory does not exist, /proc takes no new files, and the last value is empty.
    // The same text is expected for the three.
    for (const char* tmp : {"TMPDIR=/nonexistent-vx", "TMPDIR=/proc", "TMPDIR="})
        expect_ok(query({"-k", "decimal_point", "charmap"}, {"LANG=xx_XX", tmp}), want);
}

TEST_F(QueryLocale, CLocaleWhateverTheFilesSay) {
    // LANG points at the fixture, whose decimal point is \xa0, so the "." shows that LC_ALL won
    // and that both names give the built-in values.
    for (const char* env : {"LC_ALL=C", "LC_ALL=POSIX"}) {
        expect_ok(query({"decimal_point", "grouping", "abday", "charmap"}, {"LANG=xx_XX", env}),
                  "\".\"\n-1\n\"Sun\";\"Mon\";\"Tue\";\"Wed\";\"Thu\";\"Fri\";\"Sat\"\n"
                  "\"ANSI_X3.4-1968\"\n");
    }
    // LC_ALL beats the category variable, which beats LANG.
    expect_ok(query({"decimal_point"}, {"LANG=C", "LC_NUMERIC=xx_XX"}), "\"\\xa0\"\n");
    // Swaps the roles of the line before: now LC_NUMERIC names the fixture, and LC_ALL=C still
    // overrides it.
    expect_ok(query({"decimal_point"}, {"LC_ALL=C", "LC_NUMERIC=xx_XX"}), "\".\"\n");
}

TEST_F(QueryLocale, AllCategoriesWithKeywords) {
    // LC_ALL as an operand stands for the whole set of categories.
    RunResult r = query({"-k", "LC_ALL"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The categories this fixture defines, in LC_ALL's order and with the
    // blank line between two categories.
    const std::string monetary =
        "\nint_curr_symbol=\"EUR \"\ncurrency_symbol=\"\\xa4\"\nmon_decimal_point=\",\"\n"
        "mon_thousands_sep=\".\"\nmon_grouping=3;3\npositive_sign=\"\"\nnegative_sign=\"-\"\n"
        "int_frac_digits=2\nfrac_digits=2\np_cs_precedes=0\np_sep_by_space=1\n"
        "n_cs_precedes=0\nn_sep_by_space=1\np_sign_posn=1\nn_sign_posn=1\n"
        "int_p_cs_precedes=1\nint_p_sep_by_space=0\nint_n_cs_precedes=1\n"
        "int_n_sep_by_space=0\nint_p_sign_posn=-1\nint_n_sign_posn=4\n\n"
        "decimal_point=\"\\xa0\"\nthousands_sep=\"\\;\"\ngrouping=3;-1\n\n"
        "abday=\"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
        "day=\"Sonntag\";\"Montag\";\"Dienstag\";\"Mittwoch\";\"Donnerstag\";\"Freitag\";"
        "\"Samstag\"\n"
        "abmon=\"Jan\";\"Feb\";\"M\\xe4r\";\"Apr\";\"Mai\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";"
        "\"Okt\";\"Nov\";\"Dez\"\n"
        "mon=\"Januar\";\"Februar\";\"M\\xe4rz\";\"April\";\"Mai\";\"Juni\";\"Juli\";"
        "\"August\";\"September\";\"Oktober\";\"November\";\"Dezember\"\n"
        "am_pm=\"\";\"\"\nd_t_fmt=\"%a %d %b %Y %T\"\nd_fmt=\"%d.%m.%Y\"\nt_fmt=\"%T\"\n"
        "t_fmt_ampm=\"\"\n"
        "era=\"+:1:1989/01/08:+*:Heisei:%EC%Ey\";\"+:1:1926/12/25:1989/01/07:Showa:%EC%Ey\"\n"
        "era_d_t_fmt=\"\"\nera_d_fmt=\"%EY/%m\"\nera_t_fmt=\"\"\nalt_digits=\"0\";\"1\"\n\n"
        "yesexpr=\"^[jJyY]\"\nnoexpr=\"^[nN]\"\n";
    // The expected text, despite its variable's name, runs from LC_MONETARY through LC_MESSAGES
    // and is matched against the end of the output. The size check keeps the subtraction in the
    // next line from wrapping.
    ASSERT_GE(r.out.size(), monetary.size());
    EXPECT_EQ(r.out.substr(r.out.size() - monetary.size()), monetary);
    // The part before LC_MONETARY is checked by a sample: the class line for upper must start with
    // A, B and C.
    EXPECT_NE(r.out.find("\nupper=A;B;C"), std::string::npos);
}

TEST_F(QueryLocale, SymbolicNamesWithTheSourceCharmap) {
    // Without the source tree: one warning, numeric notation.
    expect_ok(query({"-h", "decimal_point", "thousands_sep", "abmon"}),
              "\"\\xa0\"\n\"\\;\"\n\"Jan\";\"Feb\";\"M\\xe4r\";\"Apr\";\"Mai\";\"Jun\";"
              "\"Jul\";\"Aug\";\"Sep\";\"Okt\";\"Nov\";\"Dez\"\n",
              "Warning 709: VXSTD_SRC_ROOT not set\n");
    // With the source tree set, the names come from src/charmaps/ISO-8859-1. The yesexpr value
    // ^[jJyY] has seven characters and gives seven names, brackets included. -w keeps warnings out
    // because expect_ok requires an empty error text.
    RunResult r = query({"-w", "-h", "-k", "decimal_point", "thousands_sep", "negative_sign",
                         "yesexpr"},
                        {"LANG=xx_XX", "VXSTD_SRC_ROOT=" + dir->file("src")});
    expect_ok(r,
              "decimal_point=\"<U00A0>\"\nthousands_sep=\"<semicolon>\"\n"
              "negative_sign=\"<hyphen>\"\n"
              "yesexpr=\"<circumflex><left-square-bracket><j><J><y><Y>"
              "<right-square-bracket>\"\n");
}

TEST_F(QueryLocale, DumpsWithH) {
    // The source tree is not set here, so -w hides warning 709 and the values at the end stay in
    // numeric notation.
    RunResult r = query({"-w", "-h", "-c", "LC_NUMERIC"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Stops right before the first offset. The offsets depend on the layout of the database, so
    // their labels are checked and their values are not.
    const std::string head =
        "LC_NUMERIC\n# numeric data:\n#   codeset: \"ISO-8859-1\"\n"
        "#   charmap: \"ISO-8859-1\"\n#   codeset_off: ";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_NE(r.out.find("\n#   charmap_off: "), std::string::npos);
    // The tail is 32 bytes long: 7 for the decimal point line, 5 for the separator, 5 for the
    // grouping and 15 for the END line, newlines included. A change to one of these values needs a
    // new length.
    EXPECT_EQ(r.out.substr(r.out.size() - 32), "\"\\xa0\"\n\"\\;\"\n3;-1\nEND LC_NUMERIC\n");
}

TEST_F(QueryLocale, CharmapOptionPrintsTheCodesetDatabase) {
    // The operand is neither a category nor a keyword, yet no error 503 is expected: with
    // --charmap the operands are not looked up.
    RunResult r = query({"--charmap", "ignored"});
    ASSERT_EQ(r.status, 0) << r.err;
    // rfind with position 0 can match only at the very start, so this tests a prefix without
    // fixing the long list of characters after it.
    EXPECT_EQ(r.out.rfind("<escape_char>   \\\n<comment_char>  #\n<code_set_name> ISO-8859-1\n", 0),
              0u);
    // C is built in: ASCII.
    expect_ok(query({"--charmap"}, {"LANG=C"}),
              "<escape_char>   \\\n<comment_char>  #\n<code_set_name> ANSI_X3.4-1968\n"
              "<mb_cur_max>    1\nCHARMAP\n"
              "<U0000>..<U007F>            \\x00   # L'\\x00' (128 characters)\nEND CHARMAP\n"
              "\n# charmap stats:\n#   1 byte characters: 128 (1 tables, 50% waste)\n"
              "#   total characters:  128 (1 tables, 50% waste)\n");
}

TEST_F(QueryLocale, Version) {
    // The version is printed and nothing else, whether the option comes before an unknown name or
    // after another option; nosuch draws no error.
    expect_ok(query({"--version", "nosuch"}), std::string("localedef (vxlocale) ") + VX_VERSION + "\n");
    expect_ok(query({"-c", "--version"}), std::string("localedef (vxlocale) ") + VX_VERSION + "\n");
}

TEST_F(QueryLocale, CommandLineErrors) {
    // Joined letters are taken apart before they are judged: -kx complains about -x, not -kx. In
    // -cw702q the digits belong to w, so the letter at fault is q. A long option must match in
    // full, hence the error for --charmapx. -k with no operand is a different error, 505, which
    // adds a hint about --help.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--foo"}, std::string("Error 504: localedef") +
                        ": invalid option --foo\n"},
        {{"-x"}, std::string("Error 504: localedef") + ": invalid option -x\n"},
        {{"--charmapx"}, std::string("Error 504: localedef") +
                             ": invalid option --charmapx\n"},
        {{"-k"}, "Error 505: localedef: missing argument\n Try 'localedef --help'\n"},
        {{"-kx", "grouping"}, std::string("Error 504: localedef") +
                                  ": invalid option -x\n"},
        {{"-cw702q", "grouping"}, std::string("Error 504: localedef") +
                                      ": invalid option -q\n"},
    };
    for (const Case& c : cases) {
        RunResult r = query(c.args);
        EXPECT_EQ(r.status, 4);
        // Nothing may be printed on a bad command line, even where a valid keyword such as
        // grouping follows.
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
    }
}

// A name that is neither a category nor a keyword is error 503; the other
// operands still print and the exit status is 4.
TEST_F(QueryLocale, UnknownNamesAreReportedAndTheOthersPrinted) {
    const std::string e503 = "Error 503: localedef: ";
    // Names are matched with their case, so Grouping is unknown while grouping prints. After "--"
    // the text -k is an operand, and the value then prints without its name. The last row has no
    // unknown name and shows that status 0 remains possible with several operands.
    struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"-k", "decimal_point", "nosuch", "grouping"}, 4,
         "decimal_point=\"\\xa0\"\ngrouping=3;-1\n", e503 + "nosuch is neither a category nor a keyword\n"},
        {{"nosuchkeyword", "LC_NOTHING"}, 4, "",
         e503 + "nosuchkeyword is neither a category nor a keyword\n" + e503 +
             "LC_NOTHING is neither a category nor a keyword\n"},
        {{"-w", "Grouping", "grouping"}, 4, "3;-1\n",
         e503 + "Grouping is neither a category nor a keyword\n"},  // an error, not a warning
        {{"--", "-k", "grouping"}, 4, "3;-1\n", e503 + "-k is neither a category nor a keyword\n"},
        {{"-c", "grouping", "charmap"}, 0, "LC_NUMERIC\n3;-1\ncharmap\n\"ISO-8859-1\"\n", ""},
    };
    for (const auto& c : cases) {
        RunResult r = query(c.args);
        // args[1] labels the failing row, so a row added here needs at least two arguments.
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.out, c.out) << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
}

// A locale named by the environment that is not there draws warning 714
// naming the variable and its value; the C values follow, exit status 0.
TEST_F(QueryLocale, UnknownLocaleWarnsAndPrintsTheCValues) {
    // The messages are put together from this start, the value with its variable, and the common
    // end. Both points are kept ready to tell which locale answered: "." for C and \xa0 for the
    // fixture.
    const std::string w714 = "Warning 714: localedef: locale ";
    const std::string tail = ", the C values are printed\n";
    const std::string c_point = "decimal_point=\".\"\n";
    const std::string xx_point = "decimal_point=\"\\xa0\"\n";
    // A failed run leaves an empty directory: that is no locale either.
    mkdir(dir->file("root/failed").c_str(), 0777);
    // Only variables that take effect are checked. With LC_ALL=C a bad LANG is not mentioned, and
    // with LC_ALL=nope the message names LC_ALL alone. In the fourth row LANG and LC_TIME are both
    // bad and draw one warning each, while decimal_point still comes from the good LC_NUMERIC. A
    // value may also be a full path: the one into the root works, the one into nowhere is
    // reported. C, POSIX and an empty value draw no warning.
    struct {
        std::vector<std::string> env;
        std::vector<std::string> args;
        std::string out, err;
    } cases[] = {
        {{"LANG=zz_ZZ.UTF-8"}, {"-k", "decimal_point"}, c_point,
         w714 + "zz_ZZ.UTF-8 named by LANG not found" + tail},
        {{"LANG=xx_XX", "LC_ALL=nope"}, {"-k", "decimal_point"}, c_point,
         w714 + "nope named by LC_ALL not found" + tail},
        {{"LANG=xx_XX", "LC_NUMERIC=failed"}, {"-k", "decimal_point"}, c_point,
         w714 + "failed named by LC_NUMERIC not found" + tail},
        // every variable in use is checked, once, whatever the operands
        {{"LANG=nope", "LC_TIME=nope", "LC_NUMERIC=xx_XX"}, {"-k", "decimal_point"}, xx_point,
         w714 + "nope named by LANG not found" + tail + w714 + "nope named by LC_TIME not found" +
             tail},
        {{"LANG=" + dir->file("nowhere/xx_XX")}, {"-k", "decimal_point"}, c_point,
         w714 + dir->file("nowhere/xx_XX") + " named by LANG not found" + tail},
        {{"LANG=" + root() + "/xx_XX"}, {"-k", "decimal_point"}, xx_point, ""},
        {{"LANG=nope"}, {"-w", "-k", "decimal_point"}, c_point, ""},
        {{"LANG=nope"}, {"-w714", "-k", "decimal_point"}, c_point, ""},
        {{"LANG=nope", "LC_ALL=C"}, {"-k", "decimal_point"}, c_point, ""},
        {{"LANG=POSIX"}, {"-k", "decimal_point"}, c_point, ""},
        {{"LANG="}, {"-k", "decimal_point"}, c_point, ""},  // names no locale
        // listings and the help look at no locale
        {{"LANG=nope"}, {"-a"}, "C\nC.utf8\nPOSIX\nxx_XX\n", ""},
    };
    for (const auto& c : cases) {
        // query() adds the shared root to its own copy of env, so the rows list just the variables
        // under test.
        RunResult r = query(c.args, c.env);
        EXPECT_EQ(r.status, 0) << c.env[0];
        EXPECT_EQ(r.out, c.out) << c.env[0];
        EXPECT_EQ(r.err, c.err) << c.env[0];
    }
    // The root belongs to the whole suite, so the extra directory is taken away again for the
    // tests that follow.
    rmdir(dir->file("root/failed").c_str());
}

// -a lists the compiled locales of the root: directories holding at least
// one category database, after C.
TEST_F(QueryLocale, ListsCompiledLocalesOnly) {
    // A root of its own, because the entries added below would change what the other tests see in
    // the shared one.
    vxtest::TempDir t;
    const std::string r_ = t.file("root");
    mkdir(r_.c_str(), 0777);
    mkdir(t.file("src").c_str(), 0777);
    // The fixture source is placed in the same directory as cp, whose LC_CTYPE section copies it
    // by name.
    vxtest::write_file(t.file("src/xx_XX"), vxtest::read_file(fixture("xx_XX")));
    vxtest::write_file(t.file("src/cp"), "LC_CTYPE\ncopy \"xx_XX\"\nEND LC_CTYPE\n");
    // The section is closed under the wrong name, so compiling this source fails and leaves no
    // database.
    vxtest::write_file(t.file("src/bad"), "LC_NUMERIC\nEND LC_TIME\n");
    for (const char* name : {"xx_XX", "cp", "bad"})
        vxtest::run({vxtest::localedef_path(), "-w", "-f", charmap(), "-i", t.file("src/") + name,
                     r_ + "/" + name});
    // The empty directory a failed run of an earlier version left.
    mkdir((r_ + "/bad").c_str(), 0777);
    // A plain file in the root is no locale.
    vxtest::write_file(r_ + "/README", "not a locale\n");
    // A leading dot keeps a directory off the list even though it holds a category file.
    mkdir((r_ + "/.hidden").c_str(), 0777);
    vxtest::write_file(r_ + "/.hidden/LC_CTYPE", "x");
    mkdir((r_ + "/C").c_str(), 0777);  // C is listed once, first
    vxtest::write_file(r_ + "/C/LC_CTYPE", "x");
    // What the root holds now: the codeset database, the shared LC_CTYPE
    // file of the copy, the empty directory.
    ASSERT_TRUE(vxtest::file_exists(r_ + "/ISO-8859-1"));
    // The results of the compile loop are not looked at there, since bad is meant to fail. These
    // checks show that the listing runs over the mix it should: shared files next to locale
    // directories and one directory with no database.
    ASSERT_TRUE(vxtest::file_exists(r_ + "/xx_XX.ctype.ISO-8859-1"));
    ASSERT_TRUE(vxtest::file_exists(r_ + "/bad"));
    ASSERT_FALSE(vxtest::file_exists(r_ + "/bad/LC_NUMERIC"));
    // C, C.utf8 and POSIX come first although the root has no directory for the last two; the
    // compiled names follow in alphabetical order. The root's own C directory adds no second line.
    expect_ok(query({"-a"}, {}, r_), "C\nC.utf8\nPOSIX\ncp\nxx_XX\n");
    // An a joined to another letter still asks for the listing.
    expect_ok(query({"-ka"}, {}, r_), "C\nC.utf8\nPOSIX\ncp\nxx_XX\n");
}

TEST_F(QueryLocale, EnvironmentSummaryAndListing) {
    // With no operands the command prints the settings themselves. A value taken over from LANG or
    // LC_ALL stands in quotes; one whose own variable is set does not. That is why the space in
    // LANG needs a backslash while "a b" needs none. Neither a b nor de_DE exists as a locale, and
    // still no warning is expected.
    RunResult r = vxtest::run({vxtest::localedef_path(), "--locale-mode"},
                              only_env({"LANG=a b", "LC_TIME=de_DE"}));
    expect_ok(r, "LANG=a\\ b\nLC_CTYPE=\"a b\"\nLC_COLLATE=\"a b\"\nLC_TIME=de_DE\n"
                 "LC_MONETARY=\"a b\"\nLC_NUMERIC=\"a b\"\nLC_MESSAGES=\"a b\"\nLC_ALL=\n");
    // LC_NUMERIC is set but empty. Its value comes from LC_ALL, yet it prints without quotes
    // because the variable itself is in the environment.
    r = vxtest::run({vxtest::localedef_path(), "--locale-mode"},
                    only_env({"LC_ALL=fr_FR", "LC_NUMERIC="}));
    expect_ok(r, "LANG=\nLC_CTYPE=\"fr_FR\"\nLC_COLLATE=\"fr_FR\"\nLC_TIME=\"fr_FR\"\n"
                 "LC_MONETARY=\"fr_FR\"\nLC_NUMERIC=fr_FR\nLC_MESSAGES=\"fr_FR\"\nLC_ALL=fr_FR\n");

    vxtest::TempDir listing;
    for (const char* d : {"de_DE", "fr_FR", ".cache"}) {
        mkdir(listing.file(d).c_str(), 0777);
        // The file is empty: for the listing it is enough that a category file exists, and its
        // contents do not matter.
        vxtest::write_file(listing.file(d) + "/LC_TIME", "");
    }
    expect_ok(query({"-a"}, {}, listing.path()), "C\nC.utf8\nPOSIX\nde_DE\nfr_FR\n");
}

// A multibyte locale: -h names come from the wide strings.
TEST(QueryUtf8, SymbolicNamesFromWideValues) {
    vxtest::TempDir d;
    mkdir(d.file("src").c_str(), 0777);
    mkdir(d.file("src/charmaps").c_str(), 0777);
    std::string map = d.file("src/charmaps/UTF-8");
    // Copies the bundled map into a tree laid out like the source root, so the same file serves
    // the compiler now and the -h query later.
    vxtest::write_file(map, vxtest::read_file(std::string(vxtest::source_dir()) +
                                              "/nls/charmaps/UTF-8"));
    RunResult c = vxtest::run({vxtest::localedef_path(), "-c", "-w", "-f", map, "-i",
                               fixture("xx_XX"), d.file("xx_XX")});
    ASSERT_EQ(c.status, 0) << c.err;
    // The locale was compiled straight into d, so d itself is the root to search.
    std::vector<std::string> env = {"LANG=xx_XX", "VXSTD_LOCALE_ROOT=" + d.path()};
    // Without -h the bytes are shown as stored, and in UTF-8 a character beyond ASCII takes more
    // than one: U+00A0 prints as \xc2\xa0 where the ISO-8859-1 locale gives \xa0.
    RunResult r = vxtest::run(
        {vxtest::localedef_path(), "--locale-mode", "-k", "decimal_point", "abmon", "charmap"},
        only_env(env));
    expect_ok(r, "decimal_point=\"\\xc2\\xa0\"\nabmon=\"Jan\";\"Feb\";\"M\\xc3\\xa4r\";\"Apr\";"
                 "\"Mai\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";\"Okt\";\"Nov\";\"Dez\"\n"
                 "charmap=\"UTF-8\"\n");
    // Added after the first query, so the two runs differ in whether the source tree is known.
    env.push_back("VXSTD_SRC_ROOT=" + d.file("src"));
    // The two bytes of U+00A0 come out as one name, <U00A0>. In the era strings, letters and
    // percent signs get names while digits and the separators stay as they are.
    r = vxtest::run({vxtest::localedef_path(), "--locale-mode", "-w", "-h", "decimal_point",
                     "era"},
                    only_env(env));
    expect_ok(r, "\"<U00A0>\"\n\"+:1:1989/01/08:+*:<H><e><i><s><e><i>:"
                 "<percent-sign><E><C><percent-sign><E><y>\";\"+:1:1926/12/25:1989/01/07:"
                 "<S><h><o><w><a>:<percent-sign><E><C><percent-sign><E><y>\"\n");
}

// A copy of the compiled locale whose files the test may damage.
class DamagedLocale {
public:
    // Takes the root that holds xx_XX, reads the five databases into memory and writes them to a
    // directory of its own, so the shared locale is left untouched.
    explicit DamagedLocale(const std::string& from) {
        mkdir(dir_.file("xx_XX").c_str(), 0777);
        for (const char* f : {"LC_CTYPE", "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES"})
            files_.push_back({f, vxtest::read_file(from + "/xx_XX/" + f)});
        for (const auto& [name, bytes] : files_) vxtest::write_file(file(name), bytes);
    }
    std::string file(const std::string& name) const { return dir_.file("xx_XX/" + name); }
    // The reference points into files_ and lives as long as the object. A name that was not loaded
    // throws, so a mistyped row stops the test instead of damaging an empty string.
    const std::string& original(const std::string& name) const {
        for (const auto& f : files_)
            if (f.first == name) return f.second;
        throw std::runtime_error(name);
    }
    // The directory above xx_XX, in the form that VXSTD_LOCALE_ROOT expects.
    const std::string& root() const { return dir_.path(); }

private:
    vxtest::TempDir dir_;
    std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(QueryLocale, DamagedDatabasesEndWithError399) {
    // A row damages a file in one way: either it is cut to keep bytes, or four bytes at poke_at
    // are overwritten. The operand must be a keyword answered from that file, since otherwise the
    // damage might not be noticed.
    struct Case {
        const char* file;
        size_t keep;           // bytes kept (npos: all)
        size_t poke_at;        // where to write a far offset (npos: nowhere)
        const char* operand;
    } cases[] = {
        {"LC_NUMERIC", 10, std::string::npos, "decimal_point"},
        {"LC_NUMERIC", 30, std::string::npos, "decimal_point"},
        {"LC_NUMERIC", std::string::npos, 16, "grouping"},  // grouping_off
        {"LC_NUMERIC", std::string::npos, 20, "grouping"},  // ext_off
        {"LC_TIME", 200, std::string::npos, "abday"},
        {"LC_TIME", 700, std::string::npos, "abday"},
        {"LC_TIME", std::string::npos, 8, "era"},            // era_count
        {"LC_TIME", std::string::npos, 404, "era"},          // first era's name
        {"LC_TIME", std::string::npos, 12, "alt_digits"},    // alt_digits_count
        {"LC_MESSAGES", std::string::npos, 8, "yesexpr"},
        {"LC_MONETARY", 50, std::string::npos, "frac_digits"},
        {"LC_CTYPE", 1000, std::string::npos, "charmap"},
        {"LC_CTYPE", std::string::npos, 4, "charmap"},       // charmap_off
    };
    for (const Case& c : cases) {
        // A new copy for each row, so damage does not add up from one case to the next.
        DamagedLocale d(root());
        std::string bytes = d.original(c.file);
        // keep has to be smaller than the file; a larger value would make resize pad with zero
        // bytes instead of cutting.
        if (c.keep != std::string::npos) bytes.resize(c.keep);
        if (c.poke_at != std::string::npos) {
            // 0x40000000 is 1073741824, or 1 GiB as an offset, far past the end of these files.
            // The same value serves as an absurd count in the era_count and alt_digits_count rows.
            const uint32_t far = 0x40000000;
            // memcpy writes the four bytes at a position that need not be aligned. poke_at + 4
            // must lie within the file.
            std::memcpy(&bytes[c.poke_at], &far, 4);
        }
        vxtest::write_file(d.file(c.file), bytes);
        RunResult r = query({c.operand}, {"LANG=xx_XX"}, d.root());
        EXPECT_EQ(r.status, 4) << c.file << " " << c.keep << " " << c.poke_at << r.err;
        // The tables' reader names the address; the text categories, read
        // through the runtime library, name the file.
        const std::string start = std::string(c.file) == "LC_CTYPE"
                                      ? "Error 399: invalid "
                                      : "Error 399: " + d.file(c.file) + ": damaged database: ";
        EXPECT_EQ(r.err.rfind(start, 0), 0u)
            << c.file << " " << c.keep << " " << c.poke_at << ": " << r.err;
        // Damage has to be found before a value is printed; half an answer would be a failure too.
        EXPECT_EQ(r.out, "");
    }
}

// Every keyword of a bundled locale, compiled from the nls/ tree.
TEST(QueryBundled, EveryKeywordOfTheLocale) {
    vxtest::TempDir out;
    std::string nls = std::string(vxtest::source_dir()) + "/nls";
    // -c and -w again: the test is about what the query prints, so warnings from compiling the
    // bundled source must neither stop the output nor matter.
    RunResult c = vxtest::run({vxtest::localedef_path(), "-c", "-w", "-f",
                               nls + "/charmaps/ISO-8859-1", "-i", nls + "/src/de_DE",
                               out.file("de_DE")});
    ASSERT_EQ(c.status, 0) << c.err;
    vxtest::RunOptions o;
    o.unset_env = locale_vars;
    o.set_env = {"LANG=de_DE", "VXSTD_LOCALE_ROOT=" + out.path()};
    RunResult r = vxtest::run({vxtest::localedef_path(), "--locale-mode", "-k", "LC_ALL"}, o);
    ASSERT_EQ(r.status, 0) << r.err;
    std::set<std::string> printed;
    // Walks the output line by line and keeps what stands before the first equals sign:
    // "grouping=3;3" adds grouping. The blank lines between categories have no equals sign and add
    // nothing.
    for (size_t p = 0; p < r.out.size();) {
        size_t nl = r.out.find('\n', p);
        std::string line = r.out.substr(p, nl - p);
        size_t eq = line.find('=');
        if (eq != std::string::npos) printed.insert(line.substr(0, eq));
        p = nl + 1;
    }
    // Every keyword the table says the query answers.
    for (std::size_t i = 0; i < vxformat::keyword_count; ++i) {
        const vxformat::keyword_info_t& k = vxformat::keywords[i];
        // Keywords not marked for the query are passed over, and so are kinds other than text
        // values, character classes and case maps. A keyword added to the table with one of these
        // kinds is thus expected in the output without a change here.
        if (k.query && (vxformat::text_value_kind(k.kind) ||
                        k.kind == vxformat::value_kind::char_class ||
                        k.kind == vxformat::value_kind::case_map)) {
            // The check runs one way: a keyword missing from the output fails, while a printed
            // name that the table does not hold goes unnoticed.
            EXPECT_TRUE(printed.count(k.name)) << k.name;
        }
    }
    // The loop above looks at names alone, so one run of real values is compared as well.
    EXPECT_NE(r.out.find("decimal_point=\",\"\nthousands_sep=\".\"\ngrouping=3;3\n"),
              std::string::npos);
}

}  // namespace
