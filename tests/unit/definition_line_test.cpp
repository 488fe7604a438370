// A character map line read whole says what its tokens say: the same name,
// position, bytes and token count, and the same tokens after it; a line it
// refuses is left unread, for the tokens to read (and report) as before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "localedef/scanner/diag.h"
#include "localedef/scanner/scanner.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using namespace std::string_literals;

namespace {

// Reads the same generated character map line in two ways and compares the results: one scanner is
// asked for the whole line through read_definition, a second one opens the same file again and
// takes it token by token. Probe makes the inherited token counter public, so that the tokens a
// line costs can be measured as a difference around the reading. Lines that set the escape and
// comment characters are skipped on both scanners before the measuring starts. What remains in the
// file afterwards is turned into text and compared as well.
class Probe : public Scanner {
public:
    using Scanner::tokens;
};

// The tokens left in the file, with the message of an error among them.
std::string rest_of(Probe& s) {
    std::string out;
    // The capture has to be closed by GetCapturedStderr before another begins, because gtest
    // allows one stderr capture at a time.
    CaptureStderr();
    try {
        for (;;) {
            const Scanner::token_t t = s.next_token();
            out += std::to_string(t.token) + "[" + t.name + "]" + std::to_string(t.line) + ":" +
                   std::to_string(t.column) + " ";
            if (t.token == Scanner::tok_end_tokens) break;
        }
    } catch (const loc_exception&) {
        // An error ends the listing: tokens after it are not read, but the printed message still
        // goes into the result.
        out += "error";
    }
    return out + GetCapturedStderr();
}

// Positions the scanner after the lines that set its characters.
void skip_lines(Probe& s, int n) {
    // Needs n line ends ahead, since tok_nl is all it looks for; with n of 0 nothing is read.
    for (int i = 0; i < n; ++i)
        while (s.next_token().token != Scanner::tok_nl) {
        }
}

struct definition {
    std::string name, bytes;
    std::uint32_t line = 0, column = 0;
};

// The line as the character map reader takes it token by token.
bool by_tokens(Probe& s, definition& def) {
    // Held back so that an expected refusal prints nothing, and so that the last line can demand
    // silence. Each way out closes the capture.
    CaptureStderr();
    try {
        const Scanner::token_t name = s.next_token();
        const Scanner::token_t value = s.next_token();
        if (name.token != Scanner::tok_sym_name || value.token != Scanner::tok_char_value) {
            GetCapturedStderr();
            return false;
        }
        def.bytes.clear();
        // One escape is converted per turn and p moves to where it ended: \x41\x42 gives "A", then
        // "B".
        for (const char* p = value.name.c_str(); *p;) {
            const char* next = p;
            def.bytes += static_cast<char>(s.convert_escape(p, &next, false));
            p = next;
        }
        def.name = name.name;
        def.line = name.line;
        def.column = name.column;
        // Drops what follows the value, so that the next token comes from the following line,
        // where a whole read also has to leave the scanner.
        s.ignore_line();
    } catch (const loc_exception&) {
        GetCapturedStderr();
        return false;
    }
    // A line that printed a diagnostic counts as refused even if its tokens fitted, so a whole
    // read is accepted only for lines the tokens take in silence.
    return GetCapturedStderr().empty();
}

class DefinitionLineTest : public vxtest::DiagTest {
protected:
    vxtest::TempDir dir;
};

}  // namespace

// Builds 10 names by 21 values by 27 line ends, under 2 settings: 11340 lines in total.
TEST_F(DefinitionLineTest, AgreesWithTheTokensOfTheLine) {
    // $ stands for the escape character, & for the comment character.
    const std::vector<std::string> names = {"<A>",        "<U00$9>",       "<a$>b>",
                                            "<a b>",      "<x",            "<code_set_name>",
                                            "<mb_cur_min>", "<escape_char>", "<comment_char>", "<a\0b>"s};
    // The s suffix keeps the bytes from a NUL on; a plain literal would end there. $d256 and $x141
    // lie beyond the 255 a byte can hold.
    const std::vector<std::string> values = {
        "$x41",  "$d65", "$101", "$x41$x42", "$xc3$xa9$d130", "$x41$o101", "$x141", "$d256",
        "$x",    "$x41z", "$x41$", "$o101",  "<B>",           "...<B> $x41", "..",   "$",
        "$$x41", "x41",  "$x41&", "$x41\0"s, "$\0"s};
    const std::vector<std::string> rests = {"",
                                            " note",
                                            " LATIN capital letter a",
                                            " & comment",
                                            "\t& tight",
                                            " . x",
                                            " .. x",
                                            " ... x",
                                            " \"str",
                                            " \"str\"",
                                            " (g",
                                            " <n>",
                                            " <n",
                                            " comment_char !",
                                            " escape_char !",
                                            " comment_charx",
                                            " $x41",
                                            " $q",
                                            " word $",
                                            " & c $",
                                            " word$",
                                            ";;x;y",
                                            " a&b",
                                            " charmap end",
                                            // a keyword up to a NUL byte
                                            " comment_char\0x !"s,
                                            " escape_char\0 !"s,
                                            " note\0x"s};
    const std::vector<std::string> leads = {"", " ", "\t;"};
    const std::vector<std::string> gaps = {" ", "\t", ";", ""};
    // prefix_lines must equal the line ends in prefix, or the reading would start on the wrong
    // line.
    struct Setting {
        char esc, com;
        std::string prefix;
        int prefix_lines;
    } settings[] = {{'\\', '#', "", 0}, {'/', '%', "<escape_char> /\n<comment_char> %\n", 2}};

    const std::string path = dir.file("map");
    int read_whole = 0, left = 0, n = 0;
    for (const Setting& set : settings) {
        for (const std::string& name : names)
            for (const std::string& value : values)
                for (const std::string& rest : rests) {
                    ++n;
                    std::string line = leads[n % leads.size()] + name + gaps[n % gaps.size()] +
                                       value + rest;
                    for (char& c : line)
                        if (c == '$')
                            c = set.esc;
                        else if (c == '&')
                            c = set.com;
                    // The line after the tested one shows where the scanner stands: a reading that
                    // stopped early or went too far would list other tokens.
                    vxtest::write_file(path, set.prefix + line + "\n<next> " + set.esc +
                                                 "x42 after\nEND\n");

                    Scanner::definition_t whole;
                    bool got_whole;
                    std::uint32_t whole_tokens;
                    std::string after_whole;
                    {
                        Probe s;
                        // The comment character comes first here, the reverse of the order in
                        // Setting.
                        s.open(path, set.com, set.esc);
                        skip_lines(s, set.prefix_lines);
                        const std::uint32_t before = s.tokens;
                        got_whole = s.read_definition(whole);
                        // Taken before rest_of, whose tokens would otherwise be counted too.
                        whole_tokens = s.tokens - before;
                        after_whole = rest_of(s);
                    }
                    Probe s;
                    s.open(path, set.com, set.esc);
                    skip_lines(s, set.prefix_lines);
                    // The second scanner has read nothing of this line, so equal listings prove
                    // that the refusal consumed nothing.
                    if (!got_whole) {
                        // Nothing read: the tokens start at the line.
                        ++left;
                        EXPECT_EQ(whole_tokens, 0u) << line;
                        EXPECT_EQ(after_whole, rest_of(s)) << line;
                        continue;
                    }
                    ++read_whole;
                    const std::uint32_t before = s.tokens;
                    definition tokens;
                    ASSERT_TRUE(by_tokens(s, tokens)) << line;
                    EXPECT_EQ(whole.name, tokens.name) << line;
                    EXPECT_EQ(whole.encoding(), tokens.bytes) << line;
                    EXPECT_EQ(whole.line, tokens.line) << line;
                    EXPECT_EQ(whole.column, tokens.column) << line;
                    EXPECT_EQ(whole.file, path) << line;
                    // Compared before rest_of moves the counter on.
                    EXPECT_EQ(whole_tokens, s.tokens - before) << line;
                    EXPECT_EQ(after_whole, rest_of(s)) << line;
                }
    }
    // Both ways are taken, the whole line for most plain shapes.
    EXPECT_GT(read_whole, 200);
    // Without these two bounds a read_definition that refused everything would pass, as the
    // comparisons of the other branch would not run.
    EXPECT_GT(left, 200);
}

// The map's characters are read at the start of the line only, and never
// past the file's end.
TEST_F(DefinitionLineTest, OnlyAtALineStart) {
    const std::string path = dir.file("map");
    vxtest::write_file(path, "<A> \\x41 <B> \\x42\n");
    Probe s;
    s.open(path, '#', '\\');
    EXPECT_EQ(s.next_token().name, "<A>");
    Scanner::definition_t def;
    // After <A> the scanner stands inside the line, so the call is refused and \x41 is still the
    // next token.
    EXPECT_FALSE(s.read_definition(def));
    EXPECT_EQ(s.next_token().name, "\\x41");
    s.ignore_line();
    // Now at a line start, but with no line left.
    EXPECT_FALSE(s.read_definition(def));
    EXPECT_EQ(s.next_token().token, Scanner::tok_end_tokens);
}
