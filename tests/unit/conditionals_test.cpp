// Conditional text in locale sources: define, ifdef, ifndef, else, endif.
#include <gtest/gtest.h>

#include <string>

#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"
#include "localedef/scanner/scanner.h"
#include "tests/support/diag_capture.h"
#include "tests/support/test_support.h"

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Runs small locale sources through the scanner alone, and once through the whole compiler, to pin
// down how conditional text is resolved. words() writes a text to a file in the fixture's
// temporary directory, reads it back with a Scanner and flattens the tokens into one string, or
// the diagnostics into a string that starts with an exclamation mark. The table test compares
// those strings, and a call with conditionals off shows directives passing as plain words. The
// last test drives Charmap and Def instead and looks at the compiled numeric and monetary values.
class ConditionalsTest : public vxtest::DiagTest {
protected:

    // The words and line ends of `text` as one string ("|" for a line end),
    // or "!" and the diagnostics when reading it fails.
    std::string words(const std::string& text, bool conditionals = true) {
        vxtest::write_file(dir.file("src"), text);
        Scanner s;
        std::string out;
        // The capture is closed on both ways out, because GoogleTest allows one stderr capture at
        // a time and the next call opens another.
        CaptureStderr();
        try {
            s.open(dir.file("src"), '#', '\\');
            if (conditionals) s.enable_conditionals();
            for (;;) {
                Scanner::token_t t = s.next_token();
                if (t.token == Scanner::tok_end_tokens) break;
                out += t.token == Scanner::tok_nl ? "|" : t.name + " ";
            }
        } catch (const loc_exception&) {
            out = "!" + GetCapturedStderr();
            return out;
        }
        GetCapturedStderr();
        return out;
    }

    vxtest::TempDir dir;
};

TEST_F(ConditionalsTest, BranchesTable) {
    struct Case {
        const char* name;
        const char* text;
        const char* want;
    } cases[] = {
        {"undefined name takes the else branch", "ifdef X\na\nelse\nb\nendif\nc\n", "b |c |"},
        {"defined name takes the first branch", "define X\nifdef X\na\nelse\nb\nendif\n", "a |"},
        {"ifndef", "define X\nifndef X\na\nelse\nb\nendif\nifndef Y\nc\nendif\n", "b |c |"},
        {"nested, inner decided only when the outer is read",
         "define A\nifdef A\nifdef B\nx\nelse\ny\nendif\nelse\nifdef A\nz\nendif\nendif\n",
         "y |"},
        {"define inside a branch not taken has no effect",
         "ifdef A\ndefine B\nendif\nifdef B\nx\nendif\ny\n", "y |"},
        {"only at the start of a line", "a ifdef X\nb else\n", "a ifdef X |b else |"},
        {"comments after a directive", "ifdef X # no\na\nelse # yes\nb\nendif\n", "b |"},
        {"keywords and strings in a skipped branch", "ifdef X\nLC_CTYPE \"s\" <a>\nendif\n",
         ""},
        {"a last line without its line end", "ifdef X\na\nendif", ""},
        {"endif without ifdef", "a\nendif\n",
         "!" /* file prefix added below */ ":2: Error 312: endif without ifdef or ifndef\n"},
        {"else without ifdef", "else\n", "!:1: Error 312: else without ifdef or ifndef\n"},
        {"second else", "ifndef X\nelse\nelse\nendif\n",
         "!:3: Error 312: second else for the ifndef of line 1\n"},
        {"no endif", "a\nifdef X\nb\n", "!:2: Error 312: ifdef without endif\n"},
        {"no name", "ifdef\n", "!:1: Error 312: ifdef expects one name\n"},
        {"two names", "define A B\n", "!:1: Error 312: define expects one name\n"},
        {"words after endif", "ifdef A\nendif A\n", "!:2: Error 312: unexpected A after endif\n"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::string got = words(k.text);
        std::string want = k.want;
        // An empty want is fine here: operator[] at size() yields a null character, so the plain
        // comparison is taken.
        if (want[0] == '!') {
            ASSERT_EQ(got.substr(0, 1), "!");
            // The diagnostic line, without the echo of the source line.
            std::string first = got.substr(1, got.find('\n') + 1 - 1);
            // The count given to substr is the index of the line end in got; starting one past the
            // mark, it keeps that line end. For "!ab" plus a line end the index is 3, and three
            // characters are taken. The file name is added here because it depends on the
            // fixture's directory.
            EXPECT_EQ(first, dir.file("src") + want.substr(1)) << got;
        } else {
            EXPECT_EQ(got, want);
        }
    }
}

TEST_F(ConditionalsTest, CharacterMapsHaveNoDirectives) {
    // Without conditional text (the character map reader) the words pass.
    EXPECT_EQ(words("ifdef X\na\nendif\n", false), "ifdef X |a |endif |");
}

TEST_F(ConditionalsTest, NamesReachCopiedFilesAndEverySection) {
    // A source defines a name and copies a file that tests it; an open
    // condition of a copied file ends with that file at its END.
    vxtest::write_file(dir.file("base"),
                       "LC_NUMERIC\n"
                       "ifdef COMMA\ndecimal_point \",\"\nelse\ndecimal_point \".\"\nendif\n"
                       "ifdef COMMA\nEND LC_NUMERIC\nendif\n");
    vxtest::write_file(dir.file("src"),
                       "LC_NUMERIC\ndefine COMMA\ncopy \"base\"\nEND LC_NUMERIC\n"
                       "ifdef COMMA\nLC_MONETARY\nmon_decimal_point \",\"\nEND LC_MONETARY\n"
                       "endif\n");
    Charmap cm("", (std::string(vxtest::source_dir()) + "/tests/fixtures/collate/ISO-8859-1").c_str(),
               false, true, true, true);
    // Capturing starts after the Charmap is built, so the empty text expected below covers only
    // the work of Def.
    CaptureStderr();
    Def d(dir.file("src").c_str(), dir.file("out").c_str(), cm, false);
    d.process_input();
    std::string err = GetCapturedStderr();
    EXPECT_EQ(err, "");
    // The comma shows that the copied file saw COMMA; its else branch would have given a full
    // stop.
    EXPECT_EQ(d.numeric.values.text("decimal_point").narrow, ",");
    // The whole LC_MONETARY section stands inside an ifdef, so it is defined only if the name
    // outlives both the copied file and LC_NUMERIC.
    EXPECT_TRUE(d.monetary.defined);
    EXPECT_EQ(d.monetary.values.text("mon_decimal_point").narrow, ",");
}

}  // namespace
