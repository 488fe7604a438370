// Def core: value conversion, pairs, and the section dispatch with END/copy.
#include "localedef/compiler/def.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "localedef/scanner/diag.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

namespace {

using vxtest::TempDir;
using vxtest::write_file;

// Builds the path from the source directory, so the tests do not depend on the directory they are
// started from.
std::string fixture(const std::string& name) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/def/" + name;
}

// One UTF-8 map (U+0000-U+00FF and the hiragana block) with UCS-4 wide values.
Charmap& test_map() {
    // Loaded on first use and then shared by every Def in these tests, so a change made to it in
    // one test would be seen by the later ones.
    static std::unique_ptr<Charmap> cm;
    if (!cm) cm = std::make_unique<Charmap>("", fixture("utf8.cm").c_str(), true, true, true, true);
    return *cm;
}

// Gives each test its own directory for source and copied files, and builds Defs that all refer to
// the one shared character map.
class DefCore : public vxtest::DiagTest {
protected:

    // A Def on a source file holding `text`.
    std::unique_ptr<Def> make_def(const std::string& text, const std::string& name = "src") {
        // The source has to be on disk before the Def is constructed on its path. A second call
        // with the default name overwrites the first source.
        write_file(dir.file(name), text);
        return std::make_unique<Def>(dir.file(name).c_str(), dir.file("out").c_str(),
                                     test_map(), false);
    }

    // Runs process_input; returns the diagnostics printed, and whether it threw.
    std::string run_input(Def& def, bool& threw) {
        const vxtest::StderrOf r = vxtest::stderr_and_error([&] { def.process_input(); });
        threw = r.threw;
        return r.err;
    }

    // Builds a token by hand, with a leading quote deciding between string and word, so a bare
    // <comma> is passed as a word here. No file or line is set, which is why the errors expected
    // from these tokens carry no location. The size test comes first so that empty text is not
    // indexed.
    Scanner::token_t tok(const std::string& text) {
        Scanner::token_t t;
        t.name = text;
        t.token = text.size() && text[0] == '"' ? Scanner::tok_string : Scanner::tok_word;
        return t;
    }

    // Each Def is given paths inside this directory, and files named in copy directives are placed
    // here too.
    TempDir dir;
};

TEST_F(DefCore, ConvertStringTable) {
    auto def = make_def("");
    struct Case {
        const char* text;
        std::string want;
    } cases[] = {
        {"\"<comma><period>\"", ",."},
        {"\"<comma><nosuch>\"", ""},       // one unknown name empties the value
        {"\"\"", ""},
        {"\"<comma\"", ""},                // no '>': the name runs to the end, unknown
        {"\"x<U00E9>y\"", "x\xc3\xa9y"},   // multibyte encoding of a name
        {"\"<U3042>\"", "\xe3\x81\x82"},
        {"\"\xc3\xa9t\xc3\xa9\"", "\xc3\xa9t\xc3\xa9"},  // literal bytes kept
        {"<comma>", ","},                  // not a string: its own text in full
        {"ab", "ab"},
        {"\"<a\\>b>\"", ""},               // escaped '>' belongs to the name <a>b>
        {"\"<\\c\\o\\m\\m\\a>\"", ","},    // escapes inside a name are dropped
    };
    for (const auto& c : cases) EXPECT_EQ(def->reader.convert_string(c.text), c.want) << c.text;
}

TEST_F(DefCore, ConvertWstringTable) {
    auto def = make_def("");
    struct Case {
        const char* text;
        std::wstring want;
    } cases[] = {
        {"\"<comma><period>\"", L",."},
        {"\"<comma><nosuch>\"", L""},
        {"\"\"", L""},
        {"\"x<U00E9>y\"", L"x\u00e9y"},
        {"\"\xc3\xa9t\xe3\x81\x82\"", L"\u00e9t\u3042"},  // literal UTF-8 characters
        {"\"a\xff\"", L""},                // bytes that spell no character
        {"\"\xe3\x81\"", L""},             // incomplete character
        {"<comma>", L","},
        {"plain", L"plain"},
    };
    for (const auto& c : cases) EXPECT_EQ(def->reader.convert_wstring(tok(c.text)), c.want) << c.text;

    EXPECT_EQ(def->reader.convert_wstring(std::vector<std::string>{"<comma>", "<U3042>"}), L",\u3042");
    EXPECT_EQ(def->reader.convert_wstring(std::vector<std::string>{"<comma>", "<nosuch>"}), L"");
    EXPECT_EQ(def->reader.convert_wstring(std::vector<std::string>{}), L"");
}

// The source's escape character inside a value: a byte constant is that
// byte, any other character stands for itself. Narrow and wide agree.
TEST_F(DefCore, EscapesInValuesTable) {
    struct Case {
        const char* escape_line;  // the source's first line
        const char* text;
        std::string narrow;
        std::wstring wide;
    } cases[] = {
        {"", "\"a\\\"b\"", "a\"b", L"a\"b"},
        {"", "\"\\\\\"", "\\", L"\\"},
        {"", "\"\\d65\\x42\\103\"", "ABC", L"ABC"},
        {"", "\"\\xc3\\xa9<U00E9>\"", "\xc3\xa9\xc3\xa9", L"\u00e9\u00e9"},
        {"", "\"\\xe3\\x81\\x82\"", "\xe3\x81\x82", L"\u3042"},  // constants spell one character
        {"", "\"\\<comma>\"", "<comma>", L"<comma>"},          // an escaped '<' starts no name
        {"", "\"\\q\\d\\x\"", "qdx", L"qdx"},                // no digits: the letter itself
        {"", "\"\\x4g\"", "\x04g", L"\x04g"},
        {"", "\"<c\\omma>\\\"\"", ",\"", L",\""},
        {"", "\\d65", "A", L"A"},                              // an unquoted value
        {"escape_char /\n", "\"%d//%m//%Y\"", "%d/%m/%Y", L"%d/%m/%Y"},
        {"escape_char /\n", "\"a/\"b\"", "a\"b", L"a\"b"},
        {"escape_char /\n", "\"/d65/x42\\d65\"", "AB\\d65", L"AB\\d65"},
        {"escape_char /\n", "\"<U00/E9>\"", "\xc3\xa9", L"\u00e9"},
        {"escape_char /\n", "\"+:1:2019//05//01:+*:R\"", "+:1:2019/05/01:+*:R",
         L"+:1:2019/05/01:+*:R"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.escape_line) + c.text);
        auto def = make_def(c.escape_line);
        if (*c.escape_line) def->reader.next_token();  // reads the directive
        EXPECT_EQ(def->reader.convert_string(c.text), c.narrow);
        EXPECT_EQ(def->reader.convert_wstring(tok(c.text)), c.wide);
    }

    auto def = make_def("");
    testing::internal::CaptureStderr();
    EXPECT_THROW(def->reader.convert_string("\"\\d256\""), loc_exception);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error 399: decimal byte value must be in the range [0, 255]: \\d256\"\n");
}

// An unknown name inside a value: warning 715 naming it and the keyword, not
// recorded.
TEST_F(DefCore, UnknownNameInValueWarns715) {
    struct Case {
        const char* section;
        const char* statement;
        const char* keyword;
    } cases[] = {
        {"LC_NUMERIC", "decimal_point \"<nosuch>\"", "decimal_point"},
        {"LC_MONETARY", "currency_symbol \"E<nosuch>\"", "currency_symbol"},
        {"LC_TIME", "abday \"a\";\"b<nosuch>\"", "abday"},
        {"LC_TIME", "era \"+:1:2000/1/1:+*:<nosuch>\"", "era"},
        {"LC_TIME", "alt_digits \"0\";\"<nosuch>\"", "alt_digits"},
        {"LC_MESSAGES", "noexpr \"^[<nosuch>]\"", "noexpr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        auto def = make_def(std::string(c.section) + "\n" + c.statement + "\nEND " + c.section + "\n");
        bool threw;
        const std::string err = run_input(*def, threw);
        EXPECT_FALSE(threw);
        const std::string want = dir.file("src") + ":2: Warning 715: character <nosuch> is not in the "
                                 "character map and has no transliteration: left out of the "
                                 "value of " + c.keyword + "\n";
        EXPECT_EQ(err.substr(0, want.size()), want);
        EXPECT_FALSE(def->warnings_issued);
    }
}

TEST_F(DefCore, ConvertWstringUnterminatedNameIsError127) {
    auto def = make_def("");
    for (const char* text : {"\"<comma\"", "<comma", "<comma\\"}) {
        testing::internal::CaptureStderr();
        EXPECT_THROW(def->reader.convert_wstring(tok(text)), loc_exception) << text;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Error 127: end of symbolic name not found\n")
            << text;
    }
}

TEST_F(DefCore, ConvertToExt) {
    auto def = make_def("");
    EXPECT_EQ(def->reader.convert_to_ext(L','), ",");
    EXPECT_EQ(def->reader.convert_to_ext(0x3042), "\xe3\x81\x82");
    testing::internal::CaptureStderr();
    EXPECT_THROW(def->reader.convert_to_ext(0x4E00), loc_exception);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Error 123: unable to convert character 19968 to external representation\n");
}

TEST_F(DefCore, Utf8EncodeTable) {
    auto def = make_def("");
    struct Case {
        unsigned v;
        std::string want;
    } cases[] = {
        {0x0, std::string(1, '\0')},
        {0x7F, "\x7f"},
        {0x80, "\xc2\x80"},
        {0x7FF, "\xdf\xbf"},
        {0x800, "\xe0\xa0\x80"},
        {0xFFFF, "\xef\xbf\xbf"},
        {0x10000, "\xf0\x90\x80\x80"},
        {0x10FFFF, "\xf4\x8f\xbf\xbf"},
        {0x1FFFFF, "\xf7\xbf\xbf\xbf"},
        {0x200000, "\xf8\x88\x80\x80\x80"},
        {0x3FFFFFF, "\xfb\xbf\xbf\xbf\xbf"},
        {0x4000000, "\xfc\x84\x80\x80\x80\x80"},
        {0x7FFFFFFF, "\xfd\xbf\xbf\xbf\xbf\xbf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(def->reader.utf8_encode(static_cast<wchar_t>(c.v)), c.want) << std::hex << c.v;
}

TEST_F(DefCore, StripPair) {
    auto def = make_def("");
    struct Case {
        const char* pair;
        const char* first;
        const char* second;
    } ok[] = {
        {"(<a>,<B>)", "<a>", "<B>"},
        {"(a,b)", "a", "b"},
        {"(<a>,b)", "<a>", "b"},
        {"(<a\\>>,<\\,>)", "<a>>", "<,>"},  // escaped characters taken literally
        {"(a,b", "a", "b"},                  // the closing parenthesis is not checked
        {"x(a,b)", "", ""},                  // not a pair: nothing appended
        {"", "", ""},
    };
    for (const auto& c : ok) {
        std::string first = "1", second = "2";
        def->reader.strip_pair(c.pair, first, second);
        EXPECT_EQ(first, std::string("1") + c.first) << c.pair;
        EXPECT_EQ(second, std::string("2") + c.second) << c.pair;
    }
    for (const char* bad : {"(a;b)", "(<a>;<b>)", "(<a", "(<a>,<b", "(a,", "(", "(ab,c)"}) {
        std::string first, second;
        testing::internal::CaptureStderr();
        EXPECT_THROW(def->reader.strip_pair(bad, first, second), loc_exception) << bad;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string("Error 111: invalid pair ") + bad + "\n");
        EXPECT_EQ(first, "");
        EXPECT_EQ(second, "");
    }
}

// At most one quote is removed from each end, and either may be absent. Inner quotes stay, and a
// lone quote is removed once, leaving an empty string.
TEST(StripQuotes, Table) {
    EXPECT_EQ(strip_quotes("\"de_DE\""), "de_DE");
    EXPECT_EQ(strip_quotes("\"a\"b\""), "a\"b");
    EXPECT_EQ(strip_quotes("\"\""), "");
    EXPECT_EQ(strip_quotes("\"abc"), "abc");
    EXPECT_EQ(strip_quotes("\""), "");
    EXPECT_EQ(strip_quotes(""), "");
}

TEST_F(DefCore, OnlyNumericSectionSetsOnlyItsFlag) {
    auto def = make_def("LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n");
    bool threw;
    run_input(*def, threw);
    ASSERT_FALSE(threw);
    EXPECT_TRUE(def->numeric.defined);
    EXPECT_FALSE(def->ctype.ctype_defined || def->collate.collate_defined || def->monetary.defined ||
                 def->time.defined || def->messages.defined);
    EXPECT_EQ(def->numeric.values.text("decimal_point").narrow, ",");
}

TEST_F(DefCore, UnknownSectionsAndStrayLinesAreDropped) {
    auto def = make_def(
        "decimal_point \"<period>\"\n"
        "LC_ADDRESS\n"
        "copy \"nowhere\"\n"
        "decimal_point \"<period>\"\n"
        "END LC_ADDRESS\n"
        "stray words here\n"
        "here LC_NUMERIC is not the first token\n"
        "LC_PAPER\nheight 297\nEND LC_PAPER\n"
        "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n"
        "LC_TELEPHONE\ncopy 42\nEND LC_TELEPHONE\n");
    bool threw;
    std::string err = run_input(*def, threw);
    ASSERT_FALSE(threw) << err;
    EXPECT_EQ(err, "");
    EXPECT_EQ(def->numeric.values.text("decimal_point").narrow, ",");
}

TEST_F(DefCore, CopyThenOverride) {
    write_file(dir.file("base"),
               "LC_NUMERIC\ndecimal_point \"<period>\"\nthousands_sep \"<comma>\"\n"
               "END LC_NUMERIC\n");
    auto def = make_def(
        "LC_NUMERIC\ncopy \"base\"\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n");
    bool threw;
    std::string err = run_input(*def, threw);
    ASSERT_FALSE(threw) << err;
    // the statement after the copy wins
    EXPECT_EQ(def->numeric.values.text("decimal_point").narrow, ",");
    EXPECT_EQ(def->numeric.values.text("thousands_sep").narrow, ",");  // from the copied section
}

TEST_F(DefCore, CopySkipsIdentificationAndNestsAndAbandonsTheRest) {
    // The identification section names LC_NUMERIC as a keyword in its
    // category list; that must not start the copied section.
    write_file(dir.file("inner"),
               "LC_IDENTIFICATION\ncategory LC_NUMERIC\ntitle \"x\"\nEND LC_IDENTIFICATION\n"
               "LC_NUMERIC\ntruename \"<y><e><s>\"\nEND LC_NUMERIC\n"
               "LC_NUMERIC\ntruename \"<n><o><p><e>\"\nEND LC_NUMERIC\n");
    write_file(dir.file("middle"),
               "LC_IDENTIFICATION\ncategory LC_NUMERIC\nEND LC_IDENTIFICATION\n"
               "LC_NUMERIC\nfalsename \"<n><o>\"\ncopy \"inner\"\nEND LC_NUMERIC\n"
               "LC_NUMERIC\nfalsename \"<l><a><t><e>\"\nEND LC_NUMERIC\n");
    auto def = make_def("LC_NUMERIC\ncopy \"middle\"\ngrouping 3\nEND LC_NUMERIC\n");
    bool threw;
    std::string err = run_input(*def, threw);
    ASSERT_FALSE(threw) << err;
    EXPECT_EQ(def->numeric.values.text("truename").narrow, "yes");
    EXPECT_EQ(def->numeric.values.text("falsename").narrow, "no");
    EXPECT_EQ(def->numeric.values.grouping("grouping"), "\x03");
    EXPECT_EQ(def->reader.scanner.depth(), 1u);
}

TEST_F(DefCore, SectionErrors) {
    // The helper files each break one rule: no LC_NUMERIC section at all, a section without END, a
    // file that copies itself, and LC_NUMERIC appearing only as an argument inside another
    // section.
    write_file(dir.file("nonum"), "LC_TIME\nEND LC_TIME\n");
    write_file(dir.file("open"), "LC_NUMERIC\ndecimal_point \"<comma>\"\n");
    write_file(dir.file("self"), "LC_NUMERIC\ncopy \"self\"\nEND LC_NUMERIC\n");
    write_file(dir.file("idonly"), "LC_IDENTIFICATION\ncategory LC_NUMERIC\n");
    // The section keyword again before any END: the copied section stops
    // there, with the copied file still open.
    write_file(dir.file("again"),
               "LC_NUMERIC\ndecimal_point \"<comma>\"\nLC_NUMERIC\nEND LC_NUMERIC\n");
    const std::string src = dir.file("src");
    // Errors tied to a token show the file, line and echoed text with carets. Those found at the
    // end of a file, or after searching a whole copied file, have no token to point at and only
    // name the file. An END without a name is echoed with blanks but no caret, because the missing
    // token has no width.
    struct Case {
        std::string text;
        std::string err;
    } cases[] = {
        {"LC_NUMERIC\nEND LC_TIME\n",
         src + ":2: Error 312: wrong section name in END directive\n\t\tEND LC_TIME\n\t\t    "
               "^^^^^^^\n"},
        {"LC_NUMERIC\nEND\n",
         src + ":2: Error 312: wrong section name in END directive\n\t\tEND\n\t\t   \n"},
        {"LC_NUMERIC\ncopy nonum\nEND LC_NUMERIC\n",
         src + ":2: Error 312: expected string following \"copy\" directive\n\t\tcopy nonum\n"
               "\t\t     ^^^^^\n"},
        {"LC_NUMERIC\ncopy \"nonum\"\nEND LC_NUMERIC\n",
         "Error 312: no LC_NUMERIC section found in copied file " + dir.file("nonum") + "\n"},
        {"LC_NUMERIC\ncopy \"idonly\"\nEND LC_NUMERIC\n",
         "Error 312: no LC_NUMERIC section found in copied file " + dir.file("idonly") + "\n"},
        {"LC_NUMERIC\ndecimal_point \"<comma>\"\n",
         "Error 312: end of file reached inside LC_NUMERIC section in " + src + "\n"},
        {"LC_NUMERIC\ngrouping 3;3",
         "Error 312: end of file reached inside LC_NUMERIC section in " + src + "\n"},
        {"LC_NUMERIC\ncopy \"open\"\nEND LC_NUMERIC\n",
         "Error 312: end of file reached inside LC_NUMERIC section in " + dir.file("open") +
             "\n"},
        {"LC_NUMERIC\ncopy \"again\"\nEND LC_NUMERIC\nLC_TIME\nEND LC_TIME\n",
         dir.file("again") + ":3: Error 312: END directive expected before LC_NUMERIC in copied "
                             "file " + dir.file("again") + "\n\t\tLC_NUMERIC\n\t\t^^^^^^^^^^\n"},
    };
    for (const auto& c : cases) {
        // A fresh Def for each row, since the previous one stopped with an exception partway
        // through its input.
        auto def = make_def(c.text);
        bool threw;
        std::string err = run_input(*def, threw);
        EXPECT_TRUE(threw) << c.text;
        EXPECT_EQ(err, c.err) << c.text;
    }

    // A copy cycle stops with an error instead of opening files forever.
    auto def = make_def("LC_NUMERIC\ncopy \"self\"\nEND LC_NUMERIC\n");
    bool threw;
    std::string err = run_input(*def, threw);
    EXPECT_TRUE(threw);
    // Searches for the message instead of comparing all output, so its location and echo are left
    // open.
    EXPECT_NE(err.find("Error 312: copy directives nested more than 64 deep in LC_NUMERIC section"),
              std::string::npos)
        << err;
}

TEST_F(DefCore, CopiedFileThatCannotBeOpenedIsError500) {
    auto def = make_def("LC_NUMERIC\ncopy \"missing\"\nEND LC_NUMERIC\n");
    bool threw;
    std::string err = run_input(*def, threw);
    EXPECT_TRUE(threw);
    EXPECT_NE(err.find("Error 500: copied source missing could not be opened for reading: No such file or "
                         "directory\n"), std::string::npos)
        << err;
}

}  // namespace
