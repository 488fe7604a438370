/*
 * Checks localedef both as a program and as a function. Through vxtest::localedef, tests run
 * command lines and compare exit status, standard output and standard error; the LocaledefRun
 * tests do this in a temporary directory and also look for the databases written. The
 * LocaledefMain tests call localedef_main in this process instead, so that the diagnostics
 * settings it leaves behind can be probed with issue_diag. The help text is fetched from the
 * program once and then serves as expected output in several tests, so only HelpListsEveryOption
 * and the synopsis check hold it to fixed wording.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localedef/driver/compile_session.h"
#include "localedef/driver/localedef_main.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

// Relative paths in the arguments are resolved from cwd. A test that must also feed standard input
// fills its own RunOptions and calls vxtest::localedef directly.
vxtest::RunResult localedef(const std::vector<std::string>& args, const std::string& cwd = "") {
    vxtest::RunOptions opts;
    opts.cwd = cwd;
    return vxtest::localedef(args, opts);
}

// Labels a failed table row. The quotes keep empty arguments and blanks visible: {"-r", ""}
// becomes " '-r' ''".
std::string joined(const std::vector<std::string>& args) {
    std::string s;
    for (const auto& a : args) s += " '" + a + "'";
    return s;
}

// The help as the program prints it; HelpListsEveryOption checks its text.
const std::string& help() {
    // The static is filled on the first call only, so the program runs once for its help and later
    // callers share the same string.
    static const std::string text = localedef({"--help"}).out;
    return text;
}

}  // namespace

TEST(LocaledefCli, HelpListsEveryOption) {
    // The :: is needed: from its own declaration on, the local name hides the function, and a
    // plain help() would refer to the string being declared.
    const std::string& help = ::help();
    // rfind with start position 0 can match only at the very beginning, so a result of 0 means
    // that the help starts with this text.
    EXPECT_EQ(help.rfind("NAME\n\tlocaledef - generate a locale environment\n\nSYNOPSIS\n"
                         "\tlocaledef [-c][-v][-w[###]][-f charmap_file][-i locale_defintion]\n"
                         "\t\t[--ucs][--no_position][--aliases][--notes] locale_name\n\n"
                         "\tlocaledef -g [-m creation_list]\n"
                         "\t\t[-d output_dir][-r charmap_dir][-s src_dir][-j jobs][--ucs]\n"
                         "\t\t[--no_position][--aliases]\n\n\tlocaledef --version\n\n",
                         0),
              0u)
        << help;
    // The newline and tab in front of each option restrict the match to its own entry in the
    // description; the synopsis lines start with the program name or with two tabs and a bracket.
    // The character after the option tells whether its explanation starts on the same line (tab)
    // or on the next (newline).
    for (const char* option :
         {"\n\t-c\t", "\n\t-f charmap_file\n", "\n\t-i locale_definition\n", "\n\t-g\t",
          "\n\t--no-hard-links\n",
          "\n\t--ucs\t", "\n\t--no_position\n", "\n\t--aliases\n", "\n\t-m creation_list\n",
          "\n\t-r charmap_dir\n", "\n\t-s src_dir\n", "\n\t-d output_dir\n", "\n\t-j jobs\n",
          "\n\t-a value\n",
          "\n\t-w\t", "\n\t-w###\n", "\n\t--notes\t", "\n\t-v\n\t--verbose\n", "\n\t-?\n", "\n\t--help\t",
          "\n\t--version\n"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
    EXPECT_NE(help.find("\t-i locale_definition\n\t\tUse locale_definition as input, instead of "
                        "standard input\n\t\t(default).\n"),
              std::string::npos);
    const std::string tail =
        "EXIT STATUS\n\t0\tThe locale (every locale of the creation list) was created.\n"
        "\t4\tAn error occurred, or warnings occurred and no output was\n"
        "\t\tproduced, or a locale of the creation list was not created.\n";
    // Must stop the test here: with a help shorter than tail the unsigned subtraction below would
    // wrap round, and substr would throw.
    ASSERT_GE(help.size(), tail.size());
    EXPECT_EQ(help.substr(help.size() - tail.size()), tail);
}

// Command lines that end before any file is read.
TEST(LocaledefCli, OptionAndOperandChecks) {
    // No locale name: the error, then the synopsis of the help.
    const std::string synopsis =
        "\tlocaledef [-c][-v][-w[###]][-f charmap_file][-i locale_defintion]\n"
        "\t\t[--ucs][--no_position][--aliases][--notes] locale_name\n"
        "\n"
        "\tlocaledef -g [-m creation_list]\n"
        "\t\t[-d output_dir][-r charmap_dir][-s src_dir][-j jobs][--ucs]\n"
        "\t\t[--no_position][--aliases]\n"
        "\n"
        "\tlocaledef --version\n";
    // Ties the literal above to the real help, so that the usage text expected after error 403
    // cannot drift away from what --help prints.
    ASSERT_NE(help().find("SYNOPSIS\n" + synopsis + "\nDESCRIPTION\n"), std::string::npos);
    const std::string missing = "Error 403: missing command line argument\nUsage:\n" + synopsis +
                                "Try 'localedef --help' for more information.\n";
    // Arguments are taken from left to right and the first one that ends the run decides. So "-?
    // --bogus" prints the help with status 0, while "--bogus -?" is error 401; in "-?x" the x is
    // not reached. The first operand ends the options, which makes the -c in "a -c" an extra
    // operand. The batch rows give away the order of the checks: -m, then -r, -s and -d, with an
    // empty value counting as missing.
    struct {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{}, 4, "", missing},
        {{"-?", "x", "y"}, 0, help(), ""},
        {{"--help", "x", "y"}, 0, help(), ""},
        {{"-c", "--ucs", "-w", "-?", "--bogus"}, 0, help(), ""},
        {{"-?x"}, 0, help(), ""},
        {{"--ucsx", "name"}, 4, "", "Error 401: invalid option --ucsx\n"},
        {{"--help2"}, 4, "", "Error 401: invalid option --help2\n"},
        {{"--"}, 4, "", missing},  // the end of the options
        {{"-c", "--", "a", "b"}, 4, "", "Error 402: extra command line arguments after a\n"},
        {{"-x", "a", "b"}, 4, "", "Error 401: invalid option -x\n"},
        {{"-"}, 4, "", "Error 401: invalid option -\n"},
        {{"--bogus", "-?"}, 4, "", "Error 401: invalid option --bogus\n"},
        {{"-c", "--locale-mode"}, 4, "", "Error 401: invalid option --locale-mode\n"},
        {{"-f", "cm", "-i", "src", "a", "b"}, 4, "", "Error 402: extra command line arguments after a\n"},
        {{"a", "-c"}, 4, "", "Error 402: extra command line arguments after a\n"},
        // a value option takes the next argument whatever it is, or is ignored
        {{"-f"}, 4, "", missing},
        {{"-f", "-x"}, 4, "", missing},
        {{"-a", "-?"}, 4, "", missing},
        {{"-c", "-w", "-w702", "--notes", "--ucs", "--no_position", "--aliases"}, 4, "",
         missing},
        // batch generation needs the list and all three directories
        {{"-g"}, 4, "", "Error 403: option -m requires a string argument\n"},
        {{"-g", "-r", "cm", "-s", "src", "-d", "out"}, 4, "", "Error 403: option -m requires a string argument\n"},
        {{"-g", "-m", "list"}, 4, "", "Error 403: option -r requires a string argument\n"},
        {{"-g", "-m", "list", "-r", "cm"}, 4, "", "Error 403: option -s requires a string argument\n"},
        {{"-g", "-m", "list", "-r", "cm", "-s", "src"}, 4, "", "Error 403: option -d requires a string argument\n"},
        {{"-g", "-m", "list", "-r", "", "-s", "src", "-d", "out"}, 4, "", "Error 403: option -r requires a string argument\n"},
        {{"-g", "-m", "list", "-r", "cm", "-s", "src", "-d", "out", "a", "b"}, 4, "",
         "Error 402: extra command line arguments after a\n"},
        // letters group; an unknown one anywhere is error 401 naming it
        {{"-gx", "-m", "list", "-r", "cm", "-s", "src"}, 4, "", "Error 401: invalid option -x\n"},
        {{"-cx", "name"}, 4, "", "Error 401: invalid option -x\n"},
        {{"-xc", "name"}, 4, "", "Error 401: invalid option -x\n"},
        {{"-wx", "name"}, 4, "", "Error 401: invalid option -x\n"},
        {{"-w702q", "name"}, 4, "", "Error 401: invalid option -q\n"},
        {{"-c?", "-x"}, 0, help(), ""},
        {{"-gm", "list", "-r", "cm", "-s", "src"}, 4, "", "Error 403: option -d requires a string argument\n"},
        {{"-gmlist", "-rcm", "-ssrc"}, 4, "", "Error 403: option -d requires a string argument\n"},
        {{"-g", "-m", "list", "-r", "cm", "-sd", "out"}, 4, "", "Error 403: option -d requires a string argument\n"},
        // --version: the program's name (without its directories) and version
        {{"--version", "x", "y"}, 0, std::string("localedef (vxlocale) ") + VX_VERSION + "\n", ""},
        {{"-c", "--version", "--bogus"}, 0, std::string("localedef (vxlocale) ") + VX_VERSION + "\n", ""},
        {{"--version2"}, 4, "", "Error 401: invalid option --version2\n"},
    };
    // Two rows are easy to misread. In "-sd out" the letter s takes the rest of its group, "d", as
    // its value, so out is an operand and -d is still missing. In "-w702q" the digits belong to w
    // and q is read as the next letter, hence error 401 for -q.
    for (const auto& c : cases) {
        auto r = localedef(c.args);
        EXPECT_EQ(r.status, c.status) << joined(c.args);
        EXPECT_EQ(r.out, c.out) << joined(c.args);
        EXPECT_EQ(r.err, c.err) << joined(c.args);
    }
}

namespace {

// Each test first lets run_main parse options into the session, then uses emit to see which
// diagnostics still print. emit passes no session, so its answer reflects the latest run only
// while that session is alive.
class LocaledefMain : public vxtest::DiagTest {
protected:
    // The run's session; its diagnostics settings stay for the checks after it.
    std::unique_ptr<CompileSession> session = std::make_unique<CompileSession>();

    // Runs localedef_main in this process; the help keeps it from compiling.
    int run_main(std::vector<std::string> args) {
        // The program name has to go in before the pointers are collected, since an insert can
        // move the strings. args is a by-value copy, which gives localedef_main writable
        // characters that last until it returns.
        args.insert(args.begin(), "localedef");
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        // The closing null follows the C convention for argv; the count passed below comes from
        // args and leaves it out.
        argv.push_back(nullptr);
        CaptureStdout();
        int rc = localedef_main(*session, static_cast<int>(args.size()), argv.data());
        // Any list given to run_main must therefore reach -? without an error. An error would
        // throw instead, and a list without -? would not print the help.
        EXPECT_EQ(GetCapturedStdout(), help());
        return rc;
    }

    // Returns what issuing this code prints on standard error; an empty string means that it is
    // switched off.
    static std::string emit(int code) {
        CaptureStderr();
        issue_diag(code, false, nullptr, "m\n");
        return GetCapturedStderr();
    }
};

}  // namespace

// The rows mark the limits of -w. Without a number it mutes every warning probed, and 700 does the
// same, while 701 to 799 mute one code. 699 and 1702 lie outside and change nothing, so 1702 must
// not be cut down to 702. The 20-digit number exceeds 64 bits and must not wrap into the range. In
// "-w702w703" and "-w702c?" the number ends at the first non-digit, where the next letter starts.
TEST_F(LocaledefMain, DiagnosticsOptionsActWhileParsing) {
    struct {
        std::vector<std::string> args;
        std::vector<std::pair<int, bool>> printed;  // code, printed?
    } cases[] = {
        {{"-?"}, {{702, true}, {705, true}, {801, false}}},
        {{"-w", "-?"}, {{702, false}, {705, false}, {801, false}}},
        {{"-w702", "-?"}, {{702, false}, {705, true}}},
        {{"-w702", "-w705", "-?"}, {{702, false}, {705, false}, {706, true}}},
        {{"-w702w703", "-?"}, {{702, false}, {703, false}, {704, true}}},
        {{"-cw", "-?"}, {{702, false}, {705, false}, {801, false}}},
        {{"-w702c?"}, {{702, false}, {703, true}}},
        {{"--notes", "-?"}, {{801, true}, {802, true}, {702, true}}},
        {{"-w700", "-?"}, {{702, false}, {713, false}}},
        // Only warning codes: -w800 must not turn the notes on.
        {{"-w800", "-?"}, {{801, false}, {702, true}}},
        {{"-w899", "-?"}, {{899, false}, {702, true}}},
        {{"-w699", "-?"}, {{702, true}, {799, true}}},
        {{"-w1702", "-?"}, {{702, true}}},
        {{"-w99999999999999999999", "-?"}, {{702, true}, {801, false}}},
        {{"-w799", "-?"}, {{799, false}, {702, true}}},
        {{"-gw?"}, {{702, false}, {801, false}}},
    };
    for (const auto& c : cases) {
        // A fresh session per row keeps the muted codes from adding up: the row with a plain -w
        // mutes 705, yet the next one, -w702, expects 705 to print.
        session = std::make_unique<CompileSession>();
        EXPECT_EQ(run_main(c.args), 0) << joined(c.args);
        for (const auto& [code, shown] : c.printed)
            EXPECT_EQ(emit(code).empty(), !shown) << joined(c.args) << " code " << code;
    }
}

// The -? makes run_main return 0 without compiling, leaving 701 muted. The call after it passes a
// null message for that same code and must get false.
TEST_F(LocaledefMain, WarningSuppressedTwiceIsAlreadySuppressed) {
    EXPECT_EQ(run_main({"-w701", "-?"}), 0);
    EXPECT_FALSE(issue_diag(701, false, nullptr, nullptr));
}

// Called in this process, a bad command line leaves localedef_main as a loc_exception; run as a
// program, the same kind of error ends with status 4. run_main is no use here, because it expects
// the help and a normal return.
TEST_F(LocaledefMain, CommandLineErrorsThrow) {
    std::vector<std::string> args = {"localedef", "--what"};
    std::vector<char*> argv = {args[0].data(), args[1].data(), nullptr};
    // The message is written before the exception gets out, so the capture has to start ahead of
    // the call.
    CaptureStderr();
    EXPECT_THROW(localedef_main(*session, 2, argv.data()), loc_exception);
    EXPECT_EQ(GetCapturedStderr(), "Error 401: invalid option --what\n");
}

namespace {

// A small source and character maps in a fresh directory; the runs use
// paths relative to it, so the messages are predictable.
class LocaledefRun : public testing::Test {
protected:
    // Provides two maps and two sources: cm and cm-no-A differ only in the line for <A>, and good
    // and bad are both LC_NUMERIC sources, of which bad lacks a closing quote on its third line.
    void SetUp() override {
        vxtest::make_charmap("ISO-8859-1", dir.file("cm"));
        std::string cm = vxtest::read_file(dir.file("cm"));
        // The same map without <A>, which is a portable character (warning 702).
        std::size_t a = cm.find("\n<A> ");
        // Without this stop a missing line would give npos, and a + 1 would wrap to 0, so the
        // erase would hit the start of the map.
        ASSERT_NE(a, std::string::npos);
        // a is the newline before the line, which stays; the erase covers the line and its own
        // newline. In "x\n<A> 65\ny" a is 1 and the next newline is at 8, so 8 - 1 = 7 characters
        // go, from position 2 on.
        cm.erase(a + 1, cm.find('\n', a + 1) - a);
        vxtest::write_file(dir.file("cm-no-A"), cm);
        vxtest::write_file(dir.file("good"),
                           "LC_NUMERIC\ndecimal_point \"<comma>\"\nthousands_sep \"<period>\"\n"
                           "grouping 3;3\nEND LC_NUMERIC\n");
        vxtest::write_file(dir.file("bad"),
                           "LC_NUMERIC\ndecimal_point \"<comma>\"\n\tthousands_sep \"<period>\n"
                           "END LC_NUMERIC\n");
        mkdir_out();
    }

    // Two output trees are needed because the codeset database is written next to the locale
    // (out/ISO-8859-1 for out/d) and both maps have the same code set. A failed ASSERT leaves only
    // this function, not SetUp, so the call comes last there.
    void mkdir_out() {
        ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("out"), dir.file("noA")}).status, 0);
    }

    vxtest::RunResult run(const std::vector<std::string>& args) { return localedef(args, dir.path()); }

    // GoogleTest builds a new fixture object for each test, so names such as out/a can be used
    // again in another test.
    vxtest::TempDir dir;
};

}  // namespace

// Grouped letters, attached values and "--" act as the separate options;
// a run that writes nothing because of warnings exits with 4.
TEST_F(LocaledefRun, GroupedOptionsAndTheWarningsOutcome) {
    vxtest::write_file(dir.file("warn"), "LC_CTYPE\nupper A;B\nEND LC_CTYPE\n");
    const std::string w702 =
        "Warning 702: member of portable character set <A> not found in the character map\n";
    // Only A is reported: the last name of the list, here B, draws no warning. The caret line
    // repeats the two tabs of the echo and then six blanks, the width of "upper ", to stand under
    // A.
    const std::string w707 =
        "warn:2: Warning 707: non-symbolic character A found in ctype definition.\n"
        "\t\tupper A;B\n\t\t      ^\n";
    const std::string refused = "Warnings occurred - No output produced\n";
    // Warning 707 holds back the output unless -c is given, and once muted it no longer does:
    // "-w701w707" writes the database without -c. Warning 702 is printed but does not hold it
    // back, as the cm-no-A row shows with status 0. The grouped "-cw701" reads as -c and -w701,
    // and "-fcm" as -f with the value cm.
    struct {
        std::vector<std::string> args;
        int status;
        std::string err;
        const char* written;  // the database expected, or null for none
    } cases[] = {
        {{"-w701", "-f", "cm", "-i", "warn", "out/a"}, 4, w707 + refused, nullptr},
        {{"-w701c", "-f", "cm", "-i", "warn", "out/b"}, 0, w707, "out/b/LC_CTYPE"},
        {{"-cw701", "-fcm", "-iwarn", "out/c"}, 0, w707, "out/c/LC_CTYPE"},
        {{"-cw", "-f", "cm", "-i", "warn", "out/d"}, 0, "", "out/d/LC_CTYPE"},
        {{"-w701w707", "-f", "cm", "-i", "warn", "out/e"}, 0, "", "out/e/LC_CTYPE"},
        // cm-no-A has the code set of cm: a tree of its own.
        {{"-w701", "-f", "cm-no-A", "-i", "good", "noA/f"}, 0, w702, "noA/f/LC_NUMERIC"},
        {{"-w701", "-cf", "cm", "-i", "good", "--", "out/g"}, 0, "", "out/g/LC_NUMERIC"},
        {{"-w701", "-cf", "cm", "-i", "good", "-z", "out/h"}, 4, "Error 401: invalid option -z\n",
         nullptr},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.status, c.status) << joined(c.args);
        EXPECT_EQ(r.out, "") << joined(c.args);
        EXPECT_EQ(r.err, c.err) << joined(c.args);
        // Each row has to end with the locale name, since the path looked at is built from the
        // last argument.
        const std::string locale = dir.file(c.args.back());
        if (c.written)
            EXPECT_TRUE(vxtest::file_exists(dir.file(c.written))) << joined(c.args);
        else
            EXPECT_FALSE(vxtest::file_exists(locale + "/LC_CTYPE")) << joined(c.args);
    }
}

// Without -i the source is read from the standard input; messages name it
// <stdin> and echo the line the scanner holds (it cannot be read twice).
TEST_F(LocaledefRun, NoSourceOptionReadsStandardInput) {
    // The first three inputs match the sources good, bad and warn, so the messages expected are
    // those of a file with <stdin> in place of its name. None of these rows uses -c, which is why
    // the warning in the third ends in status 4.
    struct {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string err;
    } cases[] = {
        {{"-w701", "-f", "cm", "out/in1"}, vxtest::read_file(dir.file("good")), 0, ""},
        {{"-w701", "-f", "cm", "out/in2"}, vxtest::read_file(dir.file("bad")), 4,
         "<stdin>:3: Error 312: unterminated string\t\t\tthousands_sep \"<period>\n"
         "\t\t\t              ^^^^^^^^^\n"},
        {{"-w701", "-f", "cm", "out/in3"}, "LC_CTYPE\nupper A;B\nEND LC_CTYPE\n", 4,
         "<stdin>:2: Warning 707: non-symbolic character A found in ctype definition.\n"
         "\t\tupper A;B\n\t\t      ^\n"
         "Warnings occurred - No output produced\n"},
        {{"-w701", "--notes", "-f", "cm", "out/in4"}, "", 4, ""},  // no section: 716
    };
    for (const auto& c : cases) {
        vxtest::RunOptions opts;
        opts.cwd = dir.path();
        opts.input = c.input;
        auto r = vxtest::localedef(c.args, opts);
        EXPECT_EQ(r.status, c.status) << joined(c.args);
        // The row with notes is recognised by its second argument, so --notes must stay in that
        // place. Its err field is not compared; only the two notes are looked for, one straight
        // after the other.
        if (c.args[1] == "--notes") {
            EXPECT_NE(r.err.find("Note 801: processing locale definition file <stdin>\n"
                                 "Note 802: reading <stdin>\n"),
                      std::string::npos)
                << r.err;
        } else {
            EXPECT_EQ(r.err, c.err) << joined(c.args);
        }
    }
    // The first source compiled exactly as from the file.
    auto from_file = run({"-w701", "-f", "cm", "-i", "good", "out/file"});
    ASSERT_EQ(from_file.status, 0) << from_file.err;
    // The first row above and this run used the same text and the same map, so the databases must
    // agree byte for byte.
    EXPECT_EQ(vxtest::read_file(dir.file("out/in1/LC_NUMERIC")),
              vxtest::read_file(dir.file("out/file/LC_NUMERIC")));
}

// The map lacks <A> and would draw warning 702; a plain -w silences it, and the locale is still
// written without -c.
TEST_F(LocaledefRun, DisabledWarningsPrintNothing) {
    auto r = run({"-w", "-f", "cm-no-A", "-i", "good", "out/de_DE"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(vxtest::file_exists(dir.file("out/de_DE/LC_NUMERIC")));
}

TEST_F(LocaledefRun, SuppressedWarningStaysSilentForTheWholeRun) {
    // 701 depends on the host's installed locales, so it is always silenced.
    auto loud = run({"-w701", "-c", "-f", "cm-no-A", "-i", "good", "out/a"});
    EXPECT_EQ(loud.status, 0);
    EXPECT_NE(loud.err.find("Warning 702: "), std::string::npos) << loud.err;

    // Several -w options add up: 701 and 702 are both muted, which leaves standard error empty.
    auto quiet = run({"-w701", "-w702", "-f", "cm-no-A", "-i", "good", "out/b"});
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

TEST_F(LocaledefRun, WarningOptionOutsideTheWarningsDoesNothing) {
    for (const char* w : {"-w800", "-w802", "-w0", "-w900"}) {
        // w + 2 skips the "-w", so "-w800" writes to out/w800 and each turn has a locale of its
        // own.
        auto r = run({"-w701", w, "-f", "cm", "-i", "good", std::string("out/w") + (w + 2)});
        EXPECT_EQ(r.status, 0) << w;
        EXPECT_EQ(r.err, "") << w;  // no notes
    }
    // And a warning code next to them still silences its warning.
    auto r = run({"-w800", "-w701", "-w702", "-f", "cm-no-A", "-i", "good", "noA/w702"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(vxtest::file_exists(dir.file("noA/w702/LC_NUMERIC")));
}

TEST_F(LocaledefRun, NotesShowTheFilesRead) {
    auto r = run({"--notes", "-w701", "-f", "cm", "-i", "good", "out/n"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Note 802: reading cm\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Note 802: reading good\n"), std::string::npos) << r.err;
    // The character map has to be read before the source. Comparing positions means something only
    // when both notes were found, which the two checks above report.
    EXPECT_LT(r.err.find("Note 802: reading cm\n"), r.err.find("Note 802: reading good\n"));

    auto silent = run({"-w701", "-f", "cm", "-i", "good", "out/s"});
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
}

TEST_F(LocaledefRun, SourceErrorIsEchoedAndExits4) {
    // In the echo two tabs are put before the source line, which starts with a tab itself, hence
    // three. The caret line has 14 blanks for "thousands_sep " and then nine carets, one for each
    // character of the unterminated "<period> including its opening quote.
    auto r = run({"-w701", "-f", "cm", "-i", "bad", "out/x"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, "");
    // The message has no newline of its own; the tab before the token stays a tab.
    EXPECT_EQ(r.err,
              "bad:3: Error 312: unterminated string\t\t\tthousands_sep \"<period>\n"
              "\t\t\t              ^^^^^^^^^\n");
    EXPECT_FALSE(vxtest::file_exists(dir.file("out/x/LC_NUMERIC")));
}

TEST_F(LocaledefRun, WriteFailureIsError520) {
    // A directory where the codeset database should go makes writing it
    // fail: one numbered line naming the file and the system's reason.
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("out/ISO-8859-1/x")}).status, 0);
    auto r = run({"-w", "-f", "cm", "-i", "good", "out/d"});
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err, "Error 520: could not write out/ISO-8859-1: Is a directory\n");
    // The failed codeset database takes the locale with it: nothing is left under the locale's own
    // name.
    EXPECT_FALSE(vxtest::file_exists(dir.file("out/d")));
}

TEST_F(LocaledefRun, BatchDirectoriesGetTheirSlash) {
    ASSERT_EQ(vxtest::run({"mkdir", "-p", dir.file("maps"), dir.file("srcs")}).status, 0);
    vxtest::write_file(dir.file("maps/ISO-8859-1"), vxtest::read_file(dir.file("cm")));
    vxtest::write_file(dir.file("srcs/de_DE"), vxtest::read_file(dir.file("good")));
    // Each entry pairs a source with a map: srcs/de_DE and maps/ISO-8859-1 here, giving the locale
    // out/de_DE.ISO-8859-1. If the directory and the name were joined without a slash, srcs and
    // de_DE would become srcsde_DE and not be found.
    vxtest::write_file(dir.file("list"), "de_DE ISO-8859-1\n");
    // No operand is needed with -g; the directories are given without '/'.
    auto r = run({"-w", "-g", "-m", "list", "-r", "maps", "-s", "srcs", "-d", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(vxtest::file_exists(dir.file("out/de_DE.ISO-8859-1/LC_NUMERIC"))) << r.out;
}

// --locale-mode as the first argument selects the query personality; its
// own options then apply.
TEST(LocaledefCli, LocaleModeIsTheQueryTool) {
    auto help = localedef({"--locale-mode", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("NAME\n\tlocale - ", 0), 0u) << help.out;

    // An unknown option is error 504 in this mode and 401 when compiling, which shows whose option
    // parser answered. The message still names localedef, the program that was run.
    auto bad = localedef({"--locale-mode", "-Z"});
    EXPECT_EQ(bad.status, 4);
    EXPECT_EQ(bad.err, "Error 504: localedef: invalid option -Z\n");
}

// Of one warning number 20 are shown per locale, then one line counts the
// rest; -v, --verbose and --notes show every one. The count is said also
// when the locale fails, and -w717 silences it.
TEST_F(LocaledefRun, RepeatedWarningsAreCappedPerLocale) {
    std::string list;
    // 30 warnings 707 (the list's last name draws none today).
    for (int i = 0; i < 31; ++i) list += (i ? ";" : "") + std::string("A");
    vxtest::write_file(dir.file("many"), "LC_CTYPE\nupper " + list + "\nEND LC_CTYPE\n");
    // Just the first line of the message: the echo after it has its caret in a different column
    // for each A, so the whole text would not repeat.
    const std::string one =
        "many:2: Warning 707: non-symbolic character A found in ctype definition.\n";
    // Counts the occurrences by searching again one character past each hit; the message cannot
    // overlap itself, so none is counted twice.
    auto count = [&](const std::string& err) {
        std::size_t n = 0;
        for (std::size_t at = err.find(one); at != std::string::npos; at = err.find(one, at + 1))
            ++n;
        return n;
    };
    // 30 warnings less the 20 shown leaves 10. The name is that of the locale without its
    // directory, so this line fits only a run that writes out/m1.
    const std::string more =
        "Warning 717: 10 more warnings 707 for m1 not shown (--notes or -v shows them all)\n";
    // All rows use -c, so the warnings do not change the status of 0. The last one shows that
    // -w717 silences only the counting line: the limit of 20 still applies.
    struct {
        std::vector<std::string> args;
        std::size_t shown;
        bool summary;
    } cases[] = {
        {{"-w701", "-c", "-f", "cm", "-i", "many", "out/m1"}, 20, true},
        {{"-w701", "-cv", "-f", "cm", "-i", "many", "out/m2"}, 30, false},
        {{"-w701", "-c", "--verbose", "-f", "cm", "-i", "many", "out/m3"}, 30, false},
        {{"-w701", "-c", "--notes", "-f", "cm", "-i", "many", "out/m4"}, 30, false},
        {{"-w701", "-w717", "-c", "-f", "cm", "-i", "many", "out/m5"}, 20, false},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.status, 0) << joined(c.args) << r.err;
        EXPECT_EQ(count(r.err), c.shown) << joined(c.args);
        EXPECT_EQ(r.err.find("Warning 717") != std::string::npos, c.summary) << r.err;
    }
    // The count closes the locale's messages, after the refusal too.
    auto r = run({"-w701", "-f", "cm", "-i", "many", "out/m1"});
    EXPECT_EQ(r.status, 4);
    const std::string tail = "Warnings occurred - No output produced\n" + more;
    // As in the help test, a shorter text would make the subtraction below wrap round.
    ASSERT_GE(r.err.size(), tail.size());
    EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
}
