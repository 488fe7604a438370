/*
 * Runs the localedef scanner over small sources written to a temporary directory and checks the
 * tokens, positions, diagnostics and notes that come out. Most token checks turn the stream into
 * one line of text, so that a table row can hold an input beside its whole expected output. Files
 * form a stack in the scanner: open pushes one with its own comment and escape characters, the end
 * token repeats until close, and close returns to the file below. Errors are checked both as a
 * thrown loc_exception and as the text on stderr. The numeric values of token kinds are part of
 * what is tested, so renumbering them breaks the tables here.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "localedef/scanner/diag.h"
#include "localedef/scanner/keyword_set.h"
#include "localedef/scanner/scanner.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// One token as text: kind, then the name in brackets when it has one.
std::string render(const Scanner::token_t& t) {
    // Kinds without a case of their own are shown by number, so the tables also pin the enum
    // values: "upper" gives kw17[upper]. Statement keywords share one kind and all show as kw53,
    // told apart by name; their row is not shown.
    std::string kind;
    switch (t.token) {
    case Scanner::tok_word: kind = "word"; break;
    case Scanner::tok_nl: kind = "nl"; break;
    case Scanner::tok_end_tokens: kind = "end"; break;
    case Scanner::tok_sym_name: kind = "sym"; break;
    case Scanner::tok_string: kind = "str"; break;
    case Scanner::tok_char_value: kind = "cv"; break;
    case Scanner::tok_grouping: kind = "grp"; break;
    case Scanner::tok_abs_ellipsis: kind = "abs"; break;
    case Scanner::tok_hex_ellipsis: kind = "hex"; break;
    case Scanner::tok_dec_ellipsis: kind = "dec"; break;
    case Scanner::tok_dbl_ellipsis: kind = "dbl"; break;
    default: kind = "kw" + std::to_string(t.token); break;
    }
    // A newline token has a name only when it ends a comment. "x\n" thus ends in a bare nl, while
    // "x # trailing\n" ends in nl[\n], the name being spelled out to keep the result on one line.
    if (t.name.empty()) return kind;
    std::string name = t.name == "\n" ? "\\n" : t.name;
    return kind + "[" + name + "]";
}

// Every token of `text` up to and including the end of input.
std::string scan_all(Scanner& s) {
    std::string out;
    // The bound keeps a scanner that never reaches its end token from hanging the test. After
    // 10000 tokens the text ends in "<no end>", which matches no expected value.
    for (int guard = 0; guard < 10000; ++guard) {
        Scanner::token_t t = s.next_token();
        if (!out.empty()) out += ' ';
        out += render(t);
        if (t.token == Scanner::tok_end_tokens) return out;
    }
    return out + " <no end>";
}

// Gives each test its own directory and two helpers. Googletest builds a new fixture object for
// every test, so names such as "in" or "empty" can be used again in another test without the files
// meeting.
class ScannerTest : public vxtest::DiagTest {
protected:

    // Returns the full path, which is both what open takes and what tokens and messages are later
    // compared with.
    std::string put(const std::string& name, const std::string& text) {
        std::string path = dir.file(name);
        vxtest::write_file(path, text);
        return path;
    }

    // With a few statement keywords of the text categories added, as the
    // source reader adds them all.
    std::string scan(const std::string& text) {
        // The scanner is given the address of this set, so the set must live at least as long as
        // the scanner; being static, it outlives every one made here. The numbers are rows, which
        // scan's result does not show.
        static const KeywordSet statements({{"day", 0}, {"era", 1}, {"era_t_fmt", 2},
                                            {"t_fmt_ampm", 3}, {"d_fmt", 4}, {"yesexpr", 5},
                                            {"grouping", 6}});
        Scanner s;
        s.set_statement_keywords(&statements);
        s.open(put("in", text), '#', '\\');
        return scan_all(s);
    }

    vxtest::TempDir dir;
};

}  // namespace

// Each row is scanned by a new Scanner that starts with '#' and '\\', so a comment_char or
// escape_char line in one row cannot affect the next. Separators give no token of their own, which
// is why " ;;\t ; \n" yields only nl and end.
TEST_F(ScannerTest, TokenKinds) {
    struct {
        const char* input;
        const char* expected;
    } cases[] = {
        // separators
        {"abc;def ghi\n", "word[abc] word[def] word[ghi] nl end"},
        {" ;;\t ; \n", "nl end"},
        {"3;3\n", "word[3] word[3] nl end"},
        {"", "end"},
        {"\n\n", "nl nl end"},
        // a final line without a newline still ends with its nl
        {"a b", "word[a] word[b] nl end"},
        {"a\nb", "word[a] nl word[b] nl end"},
        // comments
        {"# comment\nx\n", "nl[\\n] word[x] nl end"},
        {"x # trailing\n", "word[x] nl[\\n] end"},
        {"comment_char %\n% c\n# not a comment\n", "nl nl[\\n] word[#] word[not] word[a] word[comment] nl end"},
        {"comment_char\t\t%  rest ignored\nx%\n", "nl word[x%] nl end"},
        {"<comment_char> %\n%x\n", "nl nl[\\n] end"},
        // continuations: no nl inside the statement, comment lines invisible
        {"upper <a>;\\\n# comment\n<b>\n", "kw17[upper] sym[<a>] sym[<b>] nl end"},
        {"abc\\\ndef\n", "word[abc] word[def] nl end"},
        // a comment after code that ends in the escape character continues
        // the statement; at the start of a line, or not at the very end, it
        // does not
        {"day \"a\"; # first \\\n  \"b\" # last\nx\n", "kw53[day] str[\"a\"] str[\"b\"] nl[\\n] word[x] nl end"},
        {"a # \\ \nb\n", "word[a] nl[\\n] word[b] nl end"},
        {"# \\\nb\n", "nl[\\n] word[b] nl end"},
        {"a #\\\n\n", "word[a] nl end"},
        // an escaped word runs to the next blank, a trailing escape included
        {"\\x41\\\n\\x42\n", "cv[\\x41\\] nl cv[\\x42] nl end"},
        {"\\\\\n", "word[\\\\] nl end"},
        {"ab\\\\\nc\n", "word[ab\\] word[c] nl end"},
        {"a \\\n\\\nb\n", "word[a] word[b] nl end"},
        // symbolic names and the reserved ones
        {"<U0041> <a\\>b> <a;b c>\n", "sym[<U0041>] sym[<a>b>] sym[<a;b c>] nl end"},
        {"<code_set_name> <mb_cur_max> <mb_cur_min>\n", "kw0[<code_set_name>] kw1[<mb_cur_max>] kw2[<mb_cur_min>] nl end"},
        {"<a><b>\n", "sym[<a>] sym[<b>] nl end"},
        // reserved only when spelled out whole, an escape or not
        {"<code_set_nam> <mb_cur_maxx> <comment_chars> <U0000004100>\n",
         "sym[<code_set_nam>] sym[<mb_cur_maxx>] sym[<comment_chars>] sym[<U0000004100>] nl end"},
        {"<code\\_set_name> <mb_cur_m\\in> <\\mb_cur_max>\n",
         "kw0[<code_set_name>] kw2[<mb_cur_min>] kw1[<mb_cur_max>] nl end"},
        // ellipses
        {"<U0041>...<U005A>\n", "sym[<U0041>] abs[...] sym[<U005A>] nl end"},
        {"<j0101>..<j0104>\n", "sym[<j0101>] hex[..] sym[<j0104>] nl end"},
        {"<a>....<b>\n", "sym[<a>] dec[....] sym[<b>] nl end"},
        {"<a>..(2)..<b>\n", "sym[<a>] dbl[..] sym[<b>] nl end"},
        {"<a>..(3)..<b>\n", "sym[<a>] hex[..] grp[(3)] hex[..] sym[<b>] nl end"},
        // groups
        {"(<a>,<A>)\n", "grp[(<a>,<A>)] nl end"},
        {"(<a)>,<b>)\n", "grp[(<a)>,<b>)] nl end"},
        {"(<a\\>)>;x y)z\n", "grp[(<a\\>)>;x y)] word[z] nl end"},
        {"(1;2) (\"a\" b)\n", "grp[(1;2)] grp[(\"a\" b)] nl end"},
        // strings keep their escapes; a continuation joins the next line
        {"\"a\\\"b\" \"x y;z\"\n", "str[\"a\\\"b\"] str[\"x y;z\"] nl end"},
        {"\"ab\\\ncd\" e\n", "str[\"abcd\"] word[e] nl end"},
        {"\"<a>#<b>\"\n", "str[\"<a>#<b>\"] nl end"},
        // escaped constants
        {"\\x41 \\d65 \\101 \\o101 x\\x41 \\q \\\\\n", "cv[\\x41] cv[\\d65] cv[\\101] word[\\o101] word[x\\x41] word[\\q] word[\\\\] nl end"},
        {"\\d195\\d169<x>\n", "cv[\\d195\\d169<x>] nl end"},
        // keywords are exact and case-sensitive
        {"LC_CTYPE lc_ctype END copy include IGNORE\n", "kw5[LC_CTYPE] word[lc_ctype] kw16[END] kw100[copy] kw101[include] kw47[IGNORE] nl end"},
        {"collating-element collating_element grouping\n", "kw31[collating-element] word[collating_element] kw53[grouping] nl end"},
        {"LC_CTYPEX LC_ CHARMAP yesexpr yesexpr2 ~\n", "word[LC_CTYPEX] word[LC_] kw3[CHARMAP] kw53[yesexpr] word[yesexpr2] word[~] nl end"},
        {"era era_ era_t_fmt t_fmt_ampm t_fmt_amp e z\n",
         "kw53[era] word[era_] kw53[era_t_fmt] kw53[t_fmt_ampm] word[t_fmt_amp] word[e] word[z] nl end"},
        // escape character directives
        {"escape_char /\n/x41 \\x41 \"a/\"b\"\n", "nl cv[/x41] word[\\x41] str[\"a/\"b\"] nl end"},
        {"escape_char /\nd_fmt \"%d//%m//%Y\" \"ab//\" \"/\"\"x\n",
         "nl kw53[d_fmt] str[\"%d//%m//%Y\"] str[\"ab//\"] str[\"/\"\"] word[x] nl end"},
        {"<escape_char> /\n<a/>b> x/\ny\n", "nl sym[<a>b>] word[x] word[y] nl end"},
    };
    // The rows share this one assertion, so the input has to be printed to tell which row failed.
    for (const auto& c : cases) EXPECT_EQ(scan(c.input), c.expected) << "input: " << c.input;
}

// A CRLF line end is a line end: the same tokens as with LF, a
// continuation still joins lines, and only a '\r' right before the newline
// is taken off.
TEST_F(ScannerTest, CrlfLineEndsAreLineEnds) {
    // The last input has no newline, so its CRLF form is the same text; it covers a file whose
    // final line is not ended.
    const char* const inputs[] = {
        "abc;def ghi\n",
        "# comment\nx\n",
        "upper <a>;\\\n# comment\n<b>\n",
        "\"ab\\\ncd\" e\n",
        "<U0041>...<U005A> \\x41\n",
        "LC_CTYPE\nEND LC_CTYPE\n",
        "a b",
    };
    for (const char* in : inputs) {
        std::string crlf;
        // Only line ends change: "a\nb" becomes "a\r\nb". Comparing with the scan of the LF text,
        // rather than with fixed strings, ties this test to equality alone; the tokens themselves
        // are pinned in TokenKinds.
        for (const char* p = in; *p; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
        EXPECT_EQ(scan(crlf), scan(in)) << "input: " << in;
    }
    // A '\r' inside a word or a string is ordinary data, neither a separator nor a line end.
    EXPECT_EQ(scan("a\rb \"x\ry\"\r\n"), "word[a\rb] str[\"x\ry\"] nl end");
    // Just one '\r' is taken off, so the first of the two stays in the word.
    EXPECT_EQ(scan("a\r\r\n"), "word[a\r] nl end");
    // A '\r' that is the last byte of the file is dropped too, although no newline follows it.
    EXPECT_EQ(scan("a b\r"), "word[a] word[b] nl end");
}

// With the map's names known, a <U...> name with lower-case hex digits that
// the map lacks as written takes the map's upper-case spelling: as a token,
// inside a group and inside a string. Other names stay as written.
TEST_F(ScannerTest, LowerCaseUcsNamesTakeTheMapsSpelling) {
    // The set mixes cases on purpose for the lookup: <U00ab> is present only in lower case and
    // must be kept as written, <U00ea> has no entry in either case and stays unknown, and <Ufoo>
    // is no hex name at all.
    const std::set<std::string> map = {"<U00E9>", "<U00C9>", "<U03C0>", "<U00ab>", "<Ufoo>"};
    // An escape matters differently by context. In a plain name it is removed before the lookup,
    // so <U00\e9> becomes <U00E9>. Groups and strings keep their escapes in the token, so the same
    // spelling there is left alone, as is a name whose '<' is escaped or that lacks its '>'.
    struct Case {
        const char* input;
        const char* expected;
    } cases[] = {
        {"<U00e9> <U03c0> <U03C0>\n", "sym[<U00E9>] sym[<U03C0>] sym[<U03C0>] nl end"},
        {"<U00ab> <U00AB> <U00ea> <u00e9> <U00e9x>\n",  // spelled as the map has it, or unknown
         "sym[<U00ab>] sym[<U00AB>] sym[<U00ea>] sym[<u00e9>] sym[<U00e9x>] nl end"},
        {"<U00\\e9> <Ufoo>\n", "sym[<U00E9>] sym[<Ufoo>] nl end"},  // escapes are gone first
        {"(<U00e9>,<U00c9>) (<U00\\e9>,x)\n", "grp[(<U00E9>,<U00C9>)] grp[(<U00\\e9>,x)] nl end"},
        {"\"a<U03c0>b<U00e9>\" \"\\<U03c0>\" \"<U03c0\" \"<U00\\e9>\"\n",
         "str[\"a<U03C0>b<U00E9>\"] str[\"\\<U03c0>\"] str[\"<U03c0\"] str[\"<U00\\e9>\"] nl end"},
    };
    for (const auto& c : cases) {
        Scanner s;
        // The lambda refers to `map`, which is declared outside the loop and so outlives each
        // scanner that may call it.
        s.set_known_name([&](const std::string& n) { return map.count(n) != 0; });
        s.open(put("in", c.input), '#', '\\');
        EXPECT_EQ(scan_all(s), c.expected) << "input: " << c.input;
    }
    // Without the map's names nothing changes.
    EXPECT_EQ(scan("<U00e9> \"<U03c0>\"\n"), "sym[<U00e9>] str[\"<U03c0>\"] nl end");
}

TEST_F(ScannerTest, PositionsAndFile) {
    const std::string path = put("pos", "  abc\tdef\n\n\"s\\\nt\" <x>\n");
    Scanner s;
    s.open(path, '#', '\\');
    struct {
        Scanner::token_id kind;
        std::uint32_t line, column;
    } expected[] = {
        {Scanner::tok_word, 1, 2},   {Scanner::tok_word, 1, 6},   {Scanner::tok_nl, 1, 9},
        {Scanner::tok_nl, 2, 0},     {Scanner::tok_string, 3, 0}, {Scanner::tok_sym_name, 4, 3},
        {Scanner::tok_nl, 4, 6},     {Scanner::tok_end_tokens, 0, 0},
    };
    for (const auto& e : expected) {
        Scanner::token_t t = s.next_token();
        EXPECT_EQ(t.token, e.kind) << render(t);
        EXPECT_EQ(t.line, e.line) << render(t);
        EXPECT_EQ(t.column, e.column) << render(t);
        // Holds for the end token as well, which carries line and column 0 but still names its
        // file.
        EXPECT_EQ(t.file, path);
    }
    // The end stays the end.
    EXPECT_EQ(s.next_token().token, Scanner::tok_end_tokens);
}

TEST_F(ScannerTest, SyntaxErrors) {
    struct {
        const char* input;
        std::uint32_t line;
        const char* message;
    } cases[] = {
        {"<abc\n", 1, " unterminated symbolic name\n"},
        {"x <abc\\\n", 1, " unterminated symbolic name\n"},
        {"<abc", 1, " unterminated symbolic name\n"},
        {"<escape_char>  \t\n", 1, "missing value for <escape_char>\n"},
        {"\n<comment_char>\n", 2, "missing value for <comment_char>\n"},
        {"(<a>,<b>\n", 1, " unterminated grouping "},
        {"(<a,b)\n", 1, " unterminated symbolic name"},
        {"(<a\\\n", 1, " unterminated symbolic name"},
        {"<a>.<b>\n", 1, "illegal ellipsis\n"},
        {"<a>.....<b>\n", 1, "illegal ellipsis\n"},
        {"\"abc\n", 1, "unterminated string"},
        {"\"abc\\\"\n", 1, "unterminated string"},
        {"\"abc\\\n", 1, "unterminated string"},
        {"\"abc\\\ndef\n", 1, "unterminated string"},
        {"comment_char   \n", 1, "unterminated statement"},
        {"escape_char", 1, "unterminated statement"},
    };
    for (const auto& c : cases) {
        const std::string path = put("err", c.input);
        Scanner s;
        s.open(path, '#', '\\');
        // Scanning runs until the throw, since several rows have good tokens before the bad one,
        // such as the x in "x <abc\\\n".
        const vxtest::StderrOf r = vxtest::stderr_and_error([&] { scan_all(s); });
        const std::string& err = r.err;
        EXPECT_TRUE(r.threw) << c.input;
        const std::string head = path + ":" + std::to_string(c.line) + ": Error 312: " + c.message;
        // Only the start is compared because an echo of the source can follow the message. If
        // stderr is shorter than the expected head, substr returns what there is and the
        // comparison fails without throwing.
        EXPECT_EQ(err.substr(0, head.size()), head) << c.input;
    }
}

TEST_F(ScannerTest, ErrorEchoUnderlinesTheTokenSoFar) {
    const std::string path = put("echo", "\tupper <ab\n");
    Scanner s;
    s.open(path, '#', '\\');
    // The first token has to be read before the capture starts, so that the error comes from <ab
    // and the echo has text in front of the marked part.
    EXPECT_EQ(s.next_token().name, "upper");
    CaptureStderr();
    EXPECT_THROW(s.next_token(), loc_exception);
    // The echo puts two tabs before the source line, which here has a tab of its own, making
    // three. The marker line repeats them, then has six blanks for "upper " and one caret for each
    // character of "<ab".
    EXPECT_EQ(GetCapturedStderr(), path + ":1: Error 312:  unterminated symbolic name\n"
                                          "\t\t\tupper <ab\n\t\t\t      ^^^\n");
}

TEST_F(ScannerTest, KeywordTableIsSortedAndEveryKeywordIsFound) {
    ASSERT_EQ(Scanner::keyword_count(), 49u);
    std::set<int> kinds;
    std::string text;
    for (std::size_t i = 0; i < Scanner::keyword_count(); ++i) {
        const auto& k = Scanner::keyword(i);
        if (i > 0) {
            // Strictly ascending strcmp order also rules out two entries with the same name.
            EXPECT_LT(std::strcmp(Scanner::keyword(i - 1).name, k.name), 0) << k.name;
        }
        kinds.insert(k.token);
        // Kind names follow the keyword with '-' as '_'; values outside the
        // scanner-made kinds.
        EXPECT_NE(k.token, Scanner::tok_word);
        EXPECT_NE(k.token, Scanner::tok_sym_name);
        // These two are directives: the scanner acts on them itself, and without a value they are
        // an error, as SyntaxErrors shows. One of them in the text would stop the scan before the
        // remaining keywords.
        if (std::strcmp(k.name, "comment_char") && std::strcmp(k.name, "escape_char"))
            text += std::string(k.name) + "\n";
    }
    // As many different kinds as entries means that no two keywords share a kind.
    EXPECT_EQ(kinds.size(), 49u);

    Scanner s;
    s.open(put("kw", text), '#', '\\');
    for (std::size_t i = 0; i < Scanner::keyword_count(); ++i) {
        const auto& k = Scanner::keyword(i);
        // Must skip the same two entries as the loop that built the text; otherwise the table and
        // the token stream fall out of step and each later comparison fails.
        if (!std::strcmp(k.name, "comment_char") || !std::strcmp(k.name, "escape_char")) continue;
        Scanner::token_t t = s.next_token();
        EXPECT_EQ(t.token, k.token) << k.name;
        EXPECT_EQ(t.name, k.name);
        EXPECT_EQ(s.next_token().token, Scanner::tok_nl);
    }
    EXPECT_EQ(s.next_token().token, Scanner::tok_end_tokens);
}

// Pins the numbers behind the enumerators, which the kwN texts in TokenKinds also rely on. The
// words are scanned from one line, so the loop meets no nl between them.
TEST_F(ScannerTest, SampleKeywordValues) {
    struct {
        const char* word;
        Scanner::token_id kind;
        int value;
    } cases[] = {
        {"CHARMAP", Scanner::tok_CHARMAP, 3},
        {"LC_TIME", Scanner::tok_LC_TIME, 9},
        {"LC_TELEPHONE", Scanner::tok_LC_TELEPHONE, 15},
        {"xdigit", Scanner::tok_xdigit, 26},
        {"reorder-section-end", Scanner::tok_reorder_section_end, 39},
        {"UNDEFINED", Scanner::tok_UNDEFINED, 45},
        {"WIDTH", Scanner::tok_WIDTH, 52},
        {"copy", Scanner::tok_copy, 100},
        {"include", Scanner::tok_include, 101},
    };
    std::string text;
    for (const auto& c : cases) text += std::string(c.word) + " ";
    Scanner s;
    s.open(put("kv", text), '#', '\\');
    for (const auto& c : cases) {
        Scanner::token_t t = s.next_token();
        EXPECT_EQ(t.token, c.kind) << c.word;
        EXPECT_EQ(static_cast<int>(t.token), c.value) << c.word;
    }
    EXPECT_EQ(Scanner::tok_keyword, 53);
    // This is the kind of a parenthesised group such as (<a>,<A>). The statement word "grouping"
    // is something else and comes as tok_keyword when the user's set has it.
    EXPECT_EQ(Scanner::tok_grouping, 76);
    EXPECT_EQ(Scanner::tok_sym_name, 95);
    EXPECT_EQ(Scanner::tok_char_value, 96);
    EXPECT_EQ(Scanner::tok_nl, 102);
    EXPECT_EQ(Scanner::tok_word, 103);
    EXPECT_EQ(Scanner::tok_end_tokens, 104);
}

TEST_F(ScannerTest, ConvertEscape) {
    Scanner s;
    // An empty file is opened just to give the scanner an escape character; with no file open it
    // is '\0', and convert_escape would not accept the backslash.
    s.open(put("empty", ""), '#', '\\');
    // With `multi`, adjacent constants are packed into one value, the first byte highest:
    // \xe9\d1\101 gives E9, 01 and 41, so 0xE90141, and the end offset is 4 + 3 + 4 = 11. Without
    // it, conversion stops after the first constant, at offset 4 for \x41\x42.
    struct {
        const char* text;
        bool multi;
        bool want_end;
        unsigned long value;
        std::size_t end;  // offset reported, when asked
    } cases[] = {
        {"\\x41", false, false, 0x41, 0},
        {"\\xFf", false, false, 0xFF, 0},
        {"\\d65", false, false, 65, 0},
        {"\\101", false, false, 65, 0},
        {"\\o101", false, false, 65, 0},
        {"\\0", false, false, 0, 0},
        {"\\x41\\x42", true, false, 0x4142, 0},
        {"\\x41\\x42", true, true, 0x4142, 8},
        {"\\x41\\x42", false, true, 0x41, 4},
        {"\\d195\\d169", true, false, 0xC3A9, 0},
        {"\\d195\\d169 rest", true, true, 0xC3A9, 10},
        {"\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08", true, false, 0x0102030405060708ul, 0},
        {"\\x4g", false, true, 4, 3},
        {"\\xe9\\d1\\101", true, true, 0xE90141, 11},
        {"\\x", false, false, 0, 0},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        // Passing an end pointer allows text to be left over: \x4g then gives 4 and stops at
        // offset 3. With a null pointer the whole text must be consumed, and the same input is an
        // error in ConvertEscapeErrors.
        EXPECT_EQ(s.convert_escape(c.text, c.want_end ? &end : nullptr, c.multi), c.value) << c.text;
        if (c.want_end) {
            EXPECT_EQ(static_cast<std::size_t>(end - c.text), c.end) << c.text;
        }
    }
}

// Malformed text is error 312; a value that does not fit is 399. A very long decimal must be
// caught as out of range and not wrap round to a small byte. Eight bytes still convert in
// ConvertEscape, so the ninth is what overflows here.
TEST_F(ScannerTest, ConvertEscapeErrors) {
    Scanner s;
    s.open(put("empty", ""), '#', '\\');
    struct {
        const char* text;
        bool multi;
        bool want_end;
        const char* err;
    } cases[] = {
        {"x41", false, false, "Error 312: expected the escape character ('\\'), got \"x41\"\n"},
        {"\\q41", false, true, "Error 312: one of { 'o', 'd', 'x' } expected following the escape character: \\q41\n"},
        {"\\x41\\q", true, true, "Error 312: one of { 'o', 'd', 'x' } expected following the escape character: \\x41\\q\n"},
        {"\\x4g", false, false, "Error 312: hexadecimal constant expected: \\x4g\n"},
        {"\\d12a", true, false, "Error 312: decimal constant expected: \\d12a\n"},
        {"\\108", false, false, "Error 312: octal constant expected: \\108\n"},
        {"\\x41\\x42", false, false, "Error 312: hexadecimal constant expected: \\x41\\x42\n"},
        {"\\d256", false, false, "Error 399: decimal byte value must be in the range [0, 255]: \\d256\n"},
        {"\\x100", false, true, "Error 399: hexadecimal byte value must be in the range [0, 255]: \\x100\n"},
        {"\\o777", false, false, "Error 399: octal byte value must be in the range [0, 255]: \\o777\n"},
        {"\\d99999999999999999999999", false, false, "Error 399: decimal byte value must be in the range [0, 255]: \\d99999999999999999999999\n"},
        {"\\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09", true, false, "Error 399: integer overflow: \\x01\\x02\\x03\\x04\\x05\\x06\\x07\\x08\\x09\n"},
    };
    for (const auto& c : cases) {
        const char* end = nullptr;
        CaptureStderr();
        EXPECT_THROW(s.convert_escape(c.text, c.want_end ? &end : nullptr, c.multi), loc_exception) << c.text;
        // The whole text is compared: these messages have no file or line in front and no echo
        // behind, although a file is open.
        EXPECT_EQ(GetCapturedStderr(), c.err);
    }
}

TEST_F(ScannerTest, ConvertEscapeUsesTheCurrentEscapeCharacter) {
    Scanner s;
    EXPECT_EQ(s.escape_char(), '\0');
    s.open(put("esc", "escape_char /\n"), '#', '\\');
    EXPECT_EQ(s.escape_char(), '\\');
    // The directive takes effect when its line is read, not when the file is opened, so the escape
    // character is still the backslash before this call.
    s.next_token();
    EXPECT_EQ(s.escape_char(), '/');
    // Both constants use the new character: /x41 is 0x41 and /d66 is 0x42, packed into 0x4142. The
    // backslash is then an ordinary character, which the next check relies on.
    EXPECT_EQ(s.convert_escape("/x41/d66", nullptr, true), 0x4142ul);
    CaptureStderr();
    EXPECT_THROW(s.convert_escape("\\x41", nullptr, false), loc_exception);
    EXPECT_EQ(GetCapturedStderr(), "Error 312: expected the escape character ('/'), got \"\\x41\"\n");
}

TEST_F(ScannerTest, NestedFilesKeepTheirOwnCharacters) {
    // Each file contains the other's comment character as plain text: '#' before b here, '%'
    // before d in the inner one. If the characters leaked from one file to the other, those words
    // would vanish as comments.
    const std::string outer = put("outer", "comment_char %\nescape_char /\na # b\nafter /x41\n");
    const std::string inner = put("inner", "# c\n\\x42 % d\ncomment_char !\n! e\n");
    Scanner s;
    EXPECT_EQ(s.depth(), 0u);
    s.open(outer, '#', '\\');
    EXPECT_EQ(s.depth(), 1u);
    // Each directive line yields only its nl, so two calls bring the scanner to the third line
    // with both new characters in force.
    EXPECT_EQ(s.next_token().token, Scanner::tok_nl);
    EXPECT_EQ(s.next_token().token, Scanner::tok_nl);
    EXPECT_EQ(render(s.next_token()), "word[a]");

    // The inner file starts with the characters passed to open.
    s.open(inner, '#', '\\');
    EXPECT_EQ(s.depth(), 2u);
    EXPECT_EQ(s.escape_char(), '\\');
    EXPECT_EQ(scan_all(s), "nl[\\n] cv[\\x42] word[%] word[d] nl nl nl[\\n] end");
    // Reaching the end of the inner file does not return to the outer one. The end token repeats,
    // still naming the inner file, until close is called.
    EXPECT_EQ(s.next_token().file, inner);
    s.close();

    // The outer file resumes where it was, with its own characters.
    EXPECT_EQ(s.depth(), 1u);
    EXPECT_EQ(s.escape_char(), '/');
    // The outer file was left in the middle of its third line, after a, and goes on from there.
    // '#' is a word because '%' is the comment character again.
    EXPECT_EQ(scan_all(s), "word[#] word[b] nl word[after] cv[/x41] nl end");
    s.close();
    EXPECT_EQ(s.depth(), 0u);
    EXPECT_EQ(s.escape_char(), '\0');
}

TEST_F(ScannerTest, TokensOutliveTheirFile) {
    Scanner::token_t kept;
    {
        Scanner s;
        s.open(put("short", "word\n"), '#', '\\');
        // The token is copied out and read only after the file is closed and the scanner
        // destroyed, so its name and file must not depend on the scanner's buffers or its open
        // file.
        kept = s.next_token();
        s.close();
    }
    EXPECT_EQ(kept.name, "word");
    EXPECT_EQ(kept.file, dir.file("short"));
}

TEST_F(ScannerTest, PathSeparatorsAreNormalised) {
    put("n", "x\n");
    Scanner s;
    // The literal is a backslash followed by the letter n, not a newline. It has to be turned into
    // '/' for the file "n" to be found, and the token reports the path in that form.
    s.open(dir.path() + "\\n", '#', '\\');
    EXPECT_EQ(s.next_token().file, dir.path() + "/n");
}

TEST_F(ScannerTest, UnreadableFileIsError500AndKeepsTheCurrentFile) {
    Scanner s;
    s.open(put("ok", "a b\n"), '#', '\\');
    // One token is taken first so that the last check can show the position survived: after the
    // failed opens the next token must be b, not a again.
    s.next_token();
    // The message says what the file is and the system's reason; the
    // exception carries the same line for the batch report.
    using kind = Scanner::file_kind;
    // The file kind changes only the words before the path, so a missing charmap reads "character
    // map <path> could not be opened for reading: ...". A plain file has no such words. A
    // directory must be refused by open itself, not at the first read.
    const struct {
        std::string bad;
        kind k;
        std::string named, reason;
    } cases[] = {
        {dir.file("missing"), kind::file, "", "No such file or directory"},
        {dir.path(), kind::file, "", "Is a directory"},
        {dir.file("missing"), kind::charmap, "character map ", "No such file or directory"},
        {dir.file("missing"), kind::source, "locale source ", "No such file or directory"},
        {dir.file("missing"), kind::copy, "copied source ", "No such file or directory"},
        {dir.path(), kind::include, "include file ", "Is a directory"},
    };
    for (const auto& c : cases) {
        CaptureStderr();
        // If open returns without throwing, this text reaches the comparison below and the test
        // fails with a readable reason.
        std::string what = "(not thrown)";
        try {
            s.open(c.bad, '#', '\\', {}, c.k);
        } catch (const loc_exception& e) {
            what = e.what();
        }
        const std::string line = c.named + c.bad + " could not be opened for reading: " + c.reason;
        EXPECT_EQ(GetCapturedStderr(), "Error 500: " + line + "\n");
        EXPECT_EQ(what, line);
        // A failed open must not leave a half-made entry on the stack; with one, the next token
        // would not come from the first file.
        EXPECT_EQ(s.depth(), 1u);
    }
    EXPECT_EQ(render(s.next_token()), "word[b]");
}

TEST_F(ScannerTest, Notes802CountTokensAndLines) {
    const std::string a = put("a", "x y\n# c\n\"s\\\nt\"\n");
    const std::string b = put("b", "z\n");
    issue_diag(800, false, nullptr, nullptr);
    Scanner s;
    CaptureStderr();
    s.open(a, '#', '\\');
    scan_all(s);
    // The first file is still open here, so its counts are replaced by those of the second: z and
    // its nl, 2 tokens on 1 line. The end token is not counted.
    s.open(b, '#', '\\');
    scan_all(s);
    s.close();
    s.close();
    // Counters restart with every open and are not restored by close.
    EXPECT_EQ(GetCapturedStderr(), "Note 802: reading " + a + "\nNote 802: reading " + b +
                                       "\nNote 802: " + b + ": 2 tokens, 1 lines\nNote 802: " + a +
                                       ": 2 tokens, 1 lines\n");
}

TEST_F(ScannerTest, Notes802CountWholeFile) {
    const std::string a = put("a", "x y\n# c\n\"s\\\nt\"\n");
    issue_diag(800, false, nullptr, nullptr);
    Scanner s;
    s.open(a, '#', '\\');
    scan_all(s);
    // Capturing starts only now, so the "reading" note written by open is not in the text and just
    // the note from close is compared.
    CaptureStderr();
    s.close();
    // x y nl, comment nl, string nl: 6 tokens over 4 lines
    EXPECT_EQ(GetCapturedStderr(), "Note 802: " + a + ": 6 tokens, 4 lines\n");
}

TEST_F(ScannerTest, IgnoreLine) {
    Scanner s;
    s.open(put("il", "a b <c> \"d\"\nnext\nlast"), '#', '\\');
    // Called before any token is read, it drops the whole first line together with its newline; no
    // nl token is left over for it.
    s.ignore_line();
    EXPECT_EQ(render(s.next_token()), "word[next]");
    // In the middle of a line only the rest is dropped, here nothing but the newline after "next".
    s.ignore_line();
    EXPECT_EQ(render(s.next_token()), "word[last]");
    s.ignore_line();
    s.ignore_line();  // stops at the end too
    EXPECT_EQ(s.next_token().token, Scanner::tok_end_tokens);
}

TEST_F(ScannerTest, LongLinesAreOneLine) {
    const std::string word(100000, 'w');
    Scanner s;
    s.open(put("long", word + " " + word + "\nx\n"), '#', '\\');
    Scanner::token_t t = s.next_token();
    EXPECT_EQ(t.name, word);
    t = s.next_token();
    // The first word fills columns 0 to 99999 and the blank is column 100000, so the second starts
    // at 100001. A column counted from the start of some inner buffer would differ.
    EXPECT_EQ(t.column, 100001u);
    EXPECT_EQ(s.next_token().token, Scanner::tok_nl);
    t = s.next_token();
    EXPECT_EQ(t.name, "x");
    EXPECT_EQ(t.line, 2u);
}

// Lines are read in pieces: a line that fills a piece exactly, or ends the
// file right after one, keeps every byte (NULs included).
TEST_F(ScannerTest, LinesAroundThePieceSizeKeepEveryByte) {
    // The sizes lie just below, on and above 16384 and 32768, and one below 49152, so an
    // off-by-one where pieces join shows up on either side.
    for (std::size_t n : {16382u, 16383u, 16384u, 16385u, 32766u, 32767u, 32768u, 49151u}) {
        for (bool final_newline : {true, false}) {
            std::string word(n, 'w');
            // The NUL in the middle would cut the line short if its length were taken from a C
            // string, and the different last byte shows whether the tail arrived.
            word[n / 2] = '\0';
            word[n - 1] = 'z';
            Scanner s;
            s.open(put("piece", "a\n" + word + (final_newline ? "\n" : "")), '#', '\\');
            EXPECT_EQ(s.next_token().name, "a");
            EXPECT_EQ(s.next_token().token, Scanner::tok_nl);
            Scanner::token_t t = s.next_token();
            EXPECT_EQ(t.name.size(), n) << n;
            EXPECT_TRUE(t.name == word) << n;
            EXPECT_EQ(t.line, 2u);
            // Expected with and without a final newline: a last line that just stops still gives
            // its nl before the end.
            EXPECT_EQ(s.next_token().token, Scanner::tok_nl) << n;
            EXPECT_EQ(s.next_token().token, Scanner::tok_end_tokens) << n;
        }
    }
}

// An endless line (/dev/zero as a source) ends with a message instead of
// taking all memory; 64 MiB is the most a line or a string may hold.
TEST_F(ScannerTest, OverlongLinesAndStringsAreErrors) {
    const std::size_t max = std::size_t(64) << 20;
    // Turns a scan into one string: the captured message if it threw, otherwise the first eight
    // characters of the last token that is no newline. A file that is accepted must also leave
    // stderr empty.
    auto scan_error = [&](const std::string& path) {
        Scanner s;
        s.open(path, '#', '\\');
        CaptureStderr();
        bool threw = false;
        std::string last;
        try {
            for (;;) {
                Scanner::token_t t = s.next_token();
                if (t.token == Scanner::tok_end_tokens) break;
                if (t.token != Scanner::tok_nl) last = t.name.substr(0, 8);
            }
        } catch (const loc_exception&) {
            threw = true;
        }
        std::string err = GetCapturedStderr();
        EXPECT_TRUE(threw || err.empty()) << path;
        return threw ? err : "read up to " + last;
    };
    {
        // A comment, so that the long line costs no tokenizing.
        const std::string path = put("max", "x\n#" + std::string(max - 1, 'm') + "\ny\n");
        // '#' and max - 1 characters make exactly 64 MiB, which is still allowed: the newline does
        // not count towards the limit, and the scan goes on to y.
        EXPECT_EQ(scan_error(path), "read up to y");
    }
    {
        const std::string path = put("over", "x\n" + std::string(max + 1, 'o') + "\ny\n");
        EXPECT_EQ(scan_error(path),
                  "Error 312: line 2 of " + path + " is longer than 67108864 bytes\n");
    }
    EXPECT_EQ(scan_error("/dev/zero"),
              "Error 312: line 1 of /dev/zero is longer than 67108864 bytes\n");
    {
        // Five lines of 16 MiB joined into one string.
        std::string text = "x\nname \"";
        for (int i = 0; i < 5; ++i) text += std::string(16 << 20, 's') + "\\\n";
        text += "\"\n";
        const std::string path = put("string", text);
        EXPECT_EQ(scan_error(path),
                  "Error 312: string at line 2 of " + path + " is longer than 67108864 bytes\n");
    }
}

namespace {

// Counts destructor calls, to show that deleting through a Scanner pointer runs the derived
// destructor too. That needs the virtual destructor in the base, which `override` makes the
// compiler check.
struct DerivedScanner : Scanner {
    static int destroyed;
    ~DerivedScanner() override { ++destroyed; }
};
int DerivedScanner::destroyed = 0;

}  // namespace

TEST_F(ScannerTest, DestroysEveryOpenFileThroughTheBase) {
    put("f", "x\n");
    // Held by the base type and deleted with three files open and no call to close, so releasing
    // them is left to the destructor.
    Scanner* s = new DerivedScanner;
    s->open(dir.file("f"), '#', '\\');
    s->open(dir.file("f"), '#', '\\');
    s->open(dir.file("f"), '#', '\\');
    EXPECT_EQ(s->depth(), 3u);
    delete s;  // sanitizer builds catch a leaked context
    EXPECT_EQ(DerivedScanner::destroyed, 1);
}

// Keywords added by the user come as tok_keyword with their number, in
// every file the scanner opens; the scanner's own keywords, escaped words
// and near names stay as they were, and without the set they are words.
TEST_F(ScannerTest, StatementKeywordsAddedByTheUser) {
    // The entries are chosen to collide: "mon" is a prefix of "mon_grouping", and "copy" is also a
    // keyword of the scanner, whose own meaning must win over row 9.
    const KeywordSet set({{"day", 7}, {"mon", 3}, {"mon_grouping", 12}, {"copy", 9}});
    Scanner s;
    s.set_statement_keywords(&set);
    s.open(put("outer", "day mon mo monx \\mon copy\n"), '#', '\\');
    // A row of -1 means that the row is not checked. For a newline the name is not compared
    // either, since it is empty unless a comment ended there.
    auto expect = [&](Scanner::token_id kind, const char* name, int row) {
        const Scanner::token_t t = s.next_token();
        EXPECT_EQ(t.token, kind) << name;
        if (kind != Scanner::tok_nl) {
            EXPECT_EQ(t.name, name);
        }
        if (row >= 0) {
            EXPECT_EQ(t.row, row) << name;
        }
    };
    expect(Scanner::tok_keyword, "day", 7);
    expect(Scanner::tok_keyword, "mon", 3);
    expect(Scanner::tok_word, "mo", -1);
    expect(Scanner::tok_word, "monx", -1);
    expect(Scanner::tok_word, "\\mon", -1);
    expect(Scanner::tok_copy, "copy", -1);  // the scanner's own comes first
    expect(Scanner::tok_nl, "\n", -1);
    // Opened on top of the first file without setting the keywords again: the set belongs to the
    // scanner, not to one open file.
    s.open(put("inner", "mon_grouping\n"), '#', '\\');
    expect(Scanner::tok_keyword, "mon_grouping", 12);

    Scanner bare;
    bare.open(put("bare", "day mon_grouping\n"), '#', '\\');
    EXPECT_EQ(scan_all(bare), "word[day] word[mon_grouping] nl end");
}
