#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

#include "localedef/base/installed.h"
#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

using Diag = vxtest::DiagTest;

using vxtest::token_at;

// Runs one non-error diagnostic and returns what it printed.
std::string printed(int code, const Scanner::token_t* where, const char* msg, bool* result = nullptr) {
    CaptureStderr();
    bool r = issue_diag(code, false, where, "%s", msg);
    if (result) *result = r;
    return GetCapturedStderr();
}

// Runs one error and returns what it printed; fails unless it threw.
std::string error_output(int code, const Scanner::token_t* where, const char* msg) {
    SCOPED_TRACE("code " + std::to_string(code));
    return vxtest::error_of([&] { issue_diag(code, false, where, "%s", msg); });
}

}  // namespace

TEST_F(Diag, CodeAloneSelectsKindAndPrefix) {
    issue_diag(800, false, nullptr, nullptr);
    // The is_error flag callers pass is never consulted: each row passes the
    // opposite of what the code means.
    struct {
        int code;
        bool error;
        const char* expected;
    } cases[] = {
        {312, true, "Error 312: syntax\n"},
        {5, true, "Error 5  : syntax\n"},
        {42, true, "Error 42 : syntax\n"},
        {900, true, "Error 900: syntax\n"},
        {699, true, "Error 699: syntax\n"},
        {700, false, "Warning 700: syntax\n"},
        {799, false, "Warning 799: syntax\n"},
        {800, false, "Note 800: syntax\n"},
        {899, false, "Note 899: syntax\n"},
    };
    for (const auto& c : cases) {
        bool result = false;
        const vxtest::StderrOf r = vxtest::stderr_and_error(
            [&] { result = issue_diag(c.code, !c.error, nullptr, "syntax\n"); });
        EXPECT_EQ(r.err, c.expected) << c.code;
        EXPECT_EQ(r.threw, c.error) << c.code;
        EXPECT_EQ(result, !c.error) << c.code;
    }
}

TEST_F(Diag, MessageIsAPrintfFormatAndSuppliesItsOwnNewline) {
    CaptureStderr();
    EXPECT_TRUE(issue_diag(711, false, nullptr, "value %d of %s", 7, "x"));
    EXPECT_TRUE(issue_diag(702, false, nullptr, "member %s\n", "<A>"));
    EXPECT_EQ(GetCapturedStderr(), "Warning 711: value 7 of xWarning 702: member <A>\n");
}

TEST_F(Diag, NotesAreOffUntilEnabled) {
    bool r = true;
    EXPECT_EQ(printed(801, nullptr, "hidden\n", &r), "");
    EXPECT_FALSE(r);
    EXPECT_FALSE(issue_diag(800, false, nullptr, nullptr));  // previous value
    EXPECT_TRUE(issue_diag(800, false, nullptr, nullptr));
    EXPECT_EQ(printed(801, nullptr, "shown\n", &r), "Note 801: shown\n");
    EXPECT_TRUE(r);
}

TEST_F(Diag, DisablingWarningsSilencesEveryWarningButNoErrors) {
    EXPECT_TRUE(issue_diag(700, false, nullptr, nullptr));
    EXPECT_FALSE(issue_diag(700, false, nullptr, nullptr));
    bool r = true;
    EXPECT_EQ(printed(701, nullptr, "no compatible locale found\n", &r), "");
    EXPECT_FALSE(r);
    EXPECT_EQ(error_output(312, nullptr, "still\n"), "Error 312: still\n");
}

TEST_F(Diag, SuppressingOneWarningLeavesTheOthers) {
    EXPECT_TRUE(issue_diag(705, false, nullptr, nullptr));
    EXPECT_FALSE(issue_diag(705, false, nullptr, nullptr));  // already suppressed
    bool r = true;
    EXPECT_EQ(printed(705, nullptr, "quiet\n", &r), "");
    EXPECT_FALSE(r);
    EXPECT_EQ(printed(704, nullptr, "loud\n", &r), "Warning 704: loud\n");
    EXPECT_TRUE(r);
}

TEST_F(Diag, ANewSinkIsTheStartStateAndTheEarlierOneComesBack) {
    issue_diag(700, false, nullptr, nullptr);
    issue_diag(800, false, nullptr, nullptr);
    issue_diag(706, false, nullptr, nullptr);
    {
        DiagSink fresh;
        Installed<DiagReport> use(fresh);
        EXPECT_EQ(printed(706, nullptr, "w\n"), "Warning 706: w\n");
        EXPECT_EQ(printed(801, nullptr, "n\n"), "");
    }
    EXPECT_EQ(printed(706, nullptr, "w\n"), "");
    EXPECT_EQ(printed(801, nullptr, "n\n"), "Note 801: n\n");
}

TEST_F(Diag, EchoesTheLineWithCaretsUnderTheToken) {
    vxtest::TempDir dir;
    const std::string cm = dir.file("ISO-8859-1");
    vxtest::write_file(cm, "line one\n\tx\tyz\nabc <U00E9> \\xe9\nlast\n");

    struct {
        std::uint32_t line, column;
        std::string name;
        std::string echo;
    } cases[] = {
        // column 4 of line 3: four blanks, then one caret per character
        {3, 4, "<U00E9>", "\t\tabc <U00E9> \\xe9\n\t\t    ^^^^^^^\n"},
        // tabs before the token stay tabs so the carets line up
        {2, 3, "yz", "\t\t\tx\tyz\n\t\t\t \t^^\n"},
        // column 0: no leading blanks
        {1, 0, "line", "\t\tline one\n\t\t^^^^\n"},
        // a line past the end of the file: no echo
        {9, 0, "x", ""},
        // line 0: no echo
        {0, 0, "x", ""},
    };
    for (const auto& c : cases) {
        auto tok = token_at(cm, c.line, c.column, c.name);
        std::string expected =
            cm + ":" + std::to_string(c.line) + ": Error 312: byte value expected\n" + c.echo;
        EXPECT_EQ(error_output(312, &tok, "byte value expected\n"), expected) << c.line;
    }
}

TEST_F(Diag, WarningsAndNotesEchoToo) {
    vxtest::TempDir dir;
    const std::string src = dir.file("src");
    vxtest::write_file(src, "LC_CTYPE\nupper <Q>\n");
    auto tok = token_at(src, 2, 6, "<Q>");
    EXPECT_EQ(printed(707, &tok, "unknown\n"),
              src + ":2: Warning 707: unknown\n\t\tupper <Q>\n\t\t      ^^^\n");
}

TEST_F(Diag, TokenWithoutFileHasNoLocation) {
    auto tok = token_at("", 3, 2, "abc");
    EXPECT_EQ(error_output(399, &tok, "integer overflow\n"), "Error 399: integer overflow\n");
}

TEST_F(Diag, DeletedFileKeepsLocationButLosesEcho) {
    vxtest::TempDir dir;
    const std::string src = dir.file("gone");
    vxtest::write_file(src, "abc\n");
    unlink(src.c_str());
    auto tok = token_at(src, 1, 0, "abc");
    EXPECT_EQ(error_output(312, &tok, "m\n"), src + ":1: Error 312: m\n");
}

TEST_F(Diag, LongLinesCountAsOneLine) {
    vxtest::TempDir dir;
    const std::string src = dir.file("long");
    const std::string long_line(3000, 'a');
    vxtest::write_file(src, long_line + "\nbad token\n");
    auto tok = token_at(src, 2, 4, "token");
    EXPECT_EQ(error_output(312, &tok, "m\n"),
              src + ":2: Error 312: m\n\t\tbad token\n\t\t    ^^^^^\n");
    auto first = token_at(src, 1, 2999, "a");
    EXPECT_EQ(error_output(312, &first, "m\n"),
              src + ":1: Error 312: m\n\t\t" + long_line + "\n\t\t" + std::string(2999, ' ') +
                  "^\n");
}

TEST_F(Diag, LastLineWithoutNewlineStillEndsTheEchoLine) {
    vxtest::TempDir dir;
    const std::string src = dir.file("nonl");
    vxtest::write_file(src, "first\nEND LC_TIME");
    auto tok = token_at(src, 2, 4, "LC_TIME");
    EXPECT_EQ(error_output(312, &tok, "wrong section name in END directive\n"),
              src + ":2: Error 312: wrong section name in END directive\n\t\tEND LC_TIME\n\t\t    "
                    "^^^^^^^\n");
}

// The exception of an error carries the message's first line, trimmed, so
// that a caller reporting the failure again can name its reason.
TEST_F(Diag, ErrorExceptionCarriesTheFirstLineOfItsMessage) {
    const std::string long_text(300, 'x');
    struct {
        const char* fmt;
        const char* arg;
        const char* what;
    } cases[] = {
        {"%s could not be opened for reading\n", "a b", "a b could not be opened for reading"},
        {" unterminated symbolic name%s", "\n", "unterminated symbolic name"},
        {"unterminated string%s", "", "unterminated string"},
        {"%s: missing argument\n Try '%s --help'\n", "prog", "prog: missing argument"},
        {"%s\n", long_text.c_str(), nullptr},  // longer than the first buffer
        {"%s", "\n", ""},
    };
    for (const auto& c : cases) {
        std::string what = "(not thrown)";
        CaptureStderr();
        try {
            issue_diag(312, true, nullptr, c.fmt, c.arg, c.arg);
        } catch (const loc_exception& e) {
            what = e.what();
        }
        GetCapturedStderr();
        EXPECT_EQ(what, c.what ? c.what : long_text) << c.fmt;
    }
}

// A line longer than 4096 bytes is echoed as a window of 4096 bytes around
// the token, with a marker where text is left out; the carets stay under
// the token.
TEST_F(Diag, LongLinesAreCutAroundTheToken) {
    vxtest::TempDir dir;
    const std::string src = dir.file("long");
    std::string line;
    for (int i = 0; i < 20000; ++i) line += static_cast<char>('a' + i % 26);
    line[9000] = '\t';
    vxtest::write_file(src, line + "\n");
    struct {
        std::uint32_t column;
        std::size_t width;
        std::string echo;
    } cases[] = {
        {0, 10, "\t\t" + line.substr(0, 4096) + "[...]\n\t\t" + std::string(10, '^') + "\n"},
        // the token's own bytes past the window get no carets
        {4090, 3000, "\t\t[...]" + line.substr(2042, 4096) + "[...]\n\t\t     " +
                         std::string(2048, ' ') + std::string(2048, '^') + "\n"},
        {10000, 5, "\t\t[...]" + line.substr(7952, 4096) + "[...]\n\t\t     " +
                       std::string(1048, ' ') + "\t" + std::string(999, ' ') + "^^^^^\n"},
        {19995, 5, "\t\t[...]" + line.substr(17947) + "\n\t\t     " + std::string(2048, ' ') +
                       "^^^^^\n"},
        // a token longer than the window
        {0, 20000, "\t\t" + line.substr(0, 4096) + "[...]\n\t\t" + std::string(4096, '^') + "\n"},
    };
    for (const auto& c : cases) {
        auto tok = token_at(src, 1, c.column, std::string(c.width, 'x'));
        EXPECT_EQ(error_output(312, &tok, "m\n"), src + ":1: Error 312: m\n" + c.echo) << c.column;
    }
}

// A message longer than 4096 bytes (a huge token named in it) is cut too,
// and keeps its line end.
TEST_F(Diag, LongMessagesAreCut) {
    const std::string big(10000, 'y');
    CaptureStderr();
    EXPECT_THROW(issue_diag(312, true, nullptr, "unknown token %s here\n", big.c_str()), loc_exception);
    const std::string head = "Error 312: unknown token ";
    EXPECT_EQ(GetCapturedStderr(), head + big.substr(0, 4096 - 14) + "[...]\n");
    CaptureStderr();
    issue_diag(706, false, nullptr, "%s", big.c_str());
    EXPECT_EQ(GetCapturedStderr(), "Warning 706: " + big.substr(0, 4096) + "[...]");
}

// The echo of a line a scanner holds comes from the scanner: a FIFO is
// never opened again (which would take input from the scanner, or block),
// and a line of it that has gone by is not echoed.
TEST_F(Diag, EchoOfAFifoComesFromTheScanner) {
    vxtest::TempDir dir;
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::FILE* f = std::fopen(fifo.c_str(), "w");
        if (!f) return;
        std::fputs("first line\n\tsecond <x>\nthird\nfourth\n", f);
        std::fclose(f);
    });
    Scanner s;
    s.open(fifo, '#', '\\');
    const Scanner::token_t first = s.next_token();
    Scanner::token_t x = s.next_token();
    while (x.token != Scanner::tok_sym_name && x.token != Scanner::tok_end_tokens) x = s.next_token();
    EXPECT_EQ(printed(707, &x, "unknown\n"),
              fifo + ":2: Warning 707: unknown\n\t\t\tsecond <x>\n\t\t\t       ^^^\n");
    EXPECT_EQ(printed(707, &first, "gone by\n"), fifo + ":1: Warning 707: gone by\n");
    // Nothing of the FIFO was taken from the scanner.
    std::string rest;
    for (Scanner::token_t t = s.next_token(); t.token != Scanner::tok_end_tokens; t = s.next_token())
        if (t.token == Scanner::tok_word) rest += t.name + " ";
    EXPECT_EQ(rest, "third fourth ");
    s.close();
    writer.join();
    // Closed: nothing holds the line, and the FIFO is not opened.
    EXPECT_EQ(printed(707, &x, "closed\n"), fifo + ":2: Warning 707: closed\n");
}

TEST(LocException, HoldsItsMessage) {
    EXPECT_STREQ(loc_exception().what(), "");
    EXPECT_STREQ(loc_exception(std::string("abort.")).what(), "abort.");
    const std::exception& base = loc_exception("x");
    EXPECT_STREQ(base.what(), "x");
}
