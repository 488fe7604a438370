// The notation of the source form: texts that read back byte for byte,
// group sizes that fill the stored bytes, signs under sign position 0,
// character names, and the LC_CTYPE and LC_COLLATE writers on small values.
#include "localedef/query/source_form.h"

#include <gtest/gtest.h>

#include <string>

#include "localedef/query/source_collate.h"
#include "localedef/query/source_ctype.h"

namespace {

using namespace std::string_literals;

// A hex escape takes every hex digit after it, so a digit that follows one must be escaped too,
// until some other character ends the run: after \xe9, both a and 1 become \x61\x31, while g stays
// plain. In the fourth case the space ends the run, so its a is untouched. The inputs split their
// own literals for the same reason.
TEST(SourceForm, TextBytesNeverRunOn) {
    struct {
        std::string bytes, text;
    } cases[] = {
        {"abc", "abc"},
        // A hexadecimal digit after \xhh would extend the escape.
        {"\xd8\xa8"
         "f]",
         "\\xd8\\xa8\\x66]"},
        {"\xe9"
         "a1g",
         "\\xe9\\x61\\x31g"},
        {"\xe9 a", "\\xe9 a"},
        // Quote, escape, separator and the start of a name.
        {"\"\\;<U0041>", "\\\"\\\\\\;\\<U0041>"},
        {"\t\x7f", "\\x09\\x7f"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string out;
        append_source_bytes(out, c.bytes);
        EXPECT_EQ(out, c.text) << c.text;
    }
    EXPECT_EQ(source_string("%d.%m"), "\"%d.%m\"");
}

// The start offset matters because the padding runs to the next multiple of 4. Eight bytes 03
// 00... at offset 20 end at 28: four sizes and a NUL take 5 bytes, to 25, and pad to 28, whereas
// three sizes would end at 24. Hence 3;0;0;0.
TEST(SourceForm, GroupingFillsTheStoredBytes) {
    struct {
        // The values need the s suffix: built from a plain literal, the string would stop at its
        // first NUL and lose the bytes under test.
        std::string area;
        std::uint32_t start;
        std::string text;
    } cases[] = {
        {"\x03\x03\0\0"s, 8, "3;3"},
        {"\xff\0\0\0"s, 8, "-1"},
        // 3;0 at offset 9 is stored as 03 00 00, as 3 and its padding are.
        {"\x03\0\0"s, 9, "3"},
        // Group sizes 0 end the string but keep their bytes.
        {"\0\0\0\0"s, 8, "0"},
        {"\0"s, 11, ""},
        {"\0\0\0\0\0\0\0\0"s, 8, "0;0;0;0"},
        {"\x03\0\0\0\0\0\0\0"s, 20, "3;0;0;0"},
        // Not the end of a string with padding: the sizes before the NUL.
        {"\x03\0\x05"s, 0, "3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(source_grouping(c.area, c.start), c.text) << c.text << " at " << c.start;
}

// Each entry gives the character's bytes, its wide value and its code point, with -1 for none. The
// tests below depend on a to d being consecutive, on z being absent and on one entry lying above
// 0xFFFF.
source_char_list_t latin() {
    source_char_list_t cs;
    cs.add("-", L'-', '-');
    cs.add("a", L'a', 'a');
    cs.add("A", L'A', 'A');
    cs.add("b", L'b', 'b');
    cs.add("c", L'c', 'c');
    cs.add("d", L'd', 'd');
    cs.add("\xe9", 0xE9, 0xE9);
    cs.add("\xc9", 0xC9, 0xC9);
    cs.add("\xa4\xa1", 0x3000, -1);  // no code point
    cs.add("\xf0", 0x1F600, 0x1F600);
    return cs;
}

TEST(SourceForm, SignUnderParenthesesIsTheWideForm) {
    const source_char_list_t cs = latin();
    std::string bytes;
    EXPECT_TRUE(source_sign("()", L"-", 1, 0, cs, bytes));
    EXPECT_EQ(bytes, "-");
    // The result replaces what bytes held: the "-" from the call before must be gone.
    EXPECT_TRUE(source_sign("()", L"", 0, -1, cs, bytes));
    EXPECT_EQ(bytes, "");
    EXPECT_TRUE(source_sign("-", L"-", 1, -1, cs, bytes));
    EXPECT_EQ(bytes, "-");
    // The wide sign is not in the list, so it has no bytes to be written with and the call reports
    // failure.
    EXPECT_FALSE(source_sign("()", L"\x2222", 0, 0, cs, bytes));
}

TEST(SourceForm, CharacterNames) {
    const source_char_list_t cs = latin();
    EXPECT_EQ(source_char_name(cs, L'a'), "<U0061>");
    // Values above 0xFFFF take eight digits instead of four.
    EXPECT_EQ(source_char_name(cs, 0x1F600), "<U0001F600>");
    // An empty name covers both a listed character without a code point and, next, one that is not
    // listed.
    EXPECT_EQ(source_char_name(cs, 0x3000), "");
    EXPECT_EQ(source_char_name(cs, L'z'), "");
}

TEST(SourceCtype, ClassesRangesAndNarrowCasePairs) {
    const source_char_list_t cs = latin();
    ctype_values_t v;
    // Classes are bit masks: 8 puts a character in upper, 16 in lower and 32 in alpha, while 2 and
    // 512 together put it in print and graph.
    const std::uint32_t upper = 8 | 32 | 2 | 512, lower = 16 | 32 | 2 | 512;
    v.classes = {{L'-', 128 | 2 | 512}, {L'A', upper}, {L'a', lower}, {L'b', lower},
                 {L'c', lower},         {L'd', lower}, {0xC9, upper}, {0xE9, lower},
                 {0x3000, 1},           {0x1F600, 128}};
    v.toupper = {{L'a', L'A'}, {0xE9, 0xC9}};
    v.tolower = {{L'A', L'a'}, {0xC9, 0xE9}};
    // Start from the identity, which yields no pairs; b, for instance, appears in neither mapping.
    for (unsigned b = 0; b < 256; ++b)
        v.narrow_toupper[b] = v.narrow_tolower[b] = static_cast<unsigned char>(b);
    // (a,A);(a,d) in a source: the first pair is a's wide mapping, the last
    // its narrow one.
    v.narrow_toupper['a'] = 'd';
    // This agrees with the wide mapping, so the pair is written once; only a, whose narrow result
    // differs, gets a second pair at the end.
    v.narrow_toupper[0xE9] = 0xC9;
    v.narrow_tolower['A'] = 'a';
    v.narrow_tolower[0xC9] = 0xE9;
    std::string out;
    write_ctype_source(out, v, cs);
    // Empty classes still get their keyword line, and the character without a code point appears
    // as escaped bytes.
    EXPECT_EQ(out,
              "upper <U0041>;<U00C9>\n"
              "lower <U0061>..<U0064>;<U00E9>\n"
              "space \\xa4\\xa1\n"
              "print <U002D>;<U0041>;<U0061>..<U0064>;<U00C9>;<U00E9>\n"
              "cntrl \n"
              "alpha <U0041>;<U0061>..<U0064>;<U00C9>;<U00E9>\n"
              "digit \n"
              "punct <U002D>;<U0001F600>\n"
              "graph <U002D>;<U0041>;<U0061>..<U0064>;<U00C9>;<U00E9>\n"
              "xdigit \n"
              "toupper (<U0061>,<U0041>);(<U00E9>,<U00C9>);(<U0061>,<U0064>)\n"
              "tolower (<U0041>,<U0061>);(<U00C9>,<U00E9>)\n");
}

TEST(SourceCtype, LongListsWrapWithContinuations) {
    source_char_list_t cs;
    ctype_values_t v;
    // Steps of 2 keep neighbours apart, so no range can shorten the list of 32 names.
    for (wchar_t c = 0x100; c < 0x140; c += 2) {
        cs.add(std::string(1, static_cast<char>(c - 0x100 + 1)), c, c);
        v.classes.push_back({c, 64});
    }
    std::string out;
    write_ctype_source(out, v, cs);
    // The cut relies on punct being written straight after digit.
    const std::string digit =
        out.substr(out.find("digit "), out.find("punct") - out.find("digit "));
    EXPECT_EQ(digit,
              "digit <U0100>;<U0102>;<U0104>;<U0106>;<U0108>;<U010A>;<U010C>;<U010E>;\\\n"
              "<U0110>;<U0112>;<U0114>;<U0116>;<U0118>;<U011A>;<U011C>;<U011E>;<U0120>;\\\n"
              "<U0122>;<U0124>;<U0126>;<U0128>;<U012A>;<U012C>;<U012E>;<U0130>;<U0132>;\\\n"
              "<U0134>;<U0136>;<U0138>;<U013A>;<U013C>;<U013E>\n");
}

TEST(SourceCollate, WeightsNamesUndefinedAndUnreachedElements) {
    const source_char_list_t cs = latin();
    collate_values_t v;
    v.weight_type = {0, 1};
    // 0: a, 1: A, 2: the element "cd", 3: b defined before (no key), 4:
    // UNDEFINED, 5: b again under another order, with a two-weight level.
    v.elements = {{1, {{10}, {2}}}, {1, {{10}, {3}}}, {1, {{12}, {0}}},
                  {1, {{11}, {2}}}, {1, {{0}, {3}}},  {0, {{11, 300}, {2}}}};
    v.undefined_shared = true;
    v.undefined_index = 4;
    // Values are indexes into elements. Output follows the index, not this order, so a comes
    // before A. Element 3 is named by neither map and gets a VX_UNREACHED name.
    v.chars = {{"A", 1}, {"a", 0}, {"b", 5}};
    v.expansions = {{"cd", 2}};
    std::string out;
    write_collate_source(out, v, cs);
    std::string symbols;
    for (int w = 2; w <= 11; ++w) symbols += "collating-symbol <VX_W" + std::to_string(w) + ">\n";
    // Weight 0 becomes IGNORE, and 300 in a two-weight level becomes the bytes \x01\x2c (1 * 256 +
    // 44). Element 5 carries 0 where the others carry 1, so it opens a forward;forward section;
    // the closing order_start returns to weight_type.
    EXPECT_EQ(out,
              "collating-element <VX_CE_0> from \"<U0063><U0064>\"\n"
              "collating-element <VX_UNREACHED_0> from \"<U0063><U0064>\"\n" +
                  symbols +
                  "<VX_W2> <VX_W3> <VX_W4> <VX_W5> <VX_W6> <VX_W7> <VX_W8> <VX_W9>\n"
                  "<VX_W10> <VX_W11>\n"
                  "\n"
                  "order_start forward;backward\n"
                  "<U0061> <VX_W10>;<VX_W2>\n"
                  "<U0041> <VX_W10>;<VX_W3>\n"
                  "<VX_CE_0> \\x0c;IGNORE\n"
                  "<VX_UNREACHED_0> <VX_W11>;<VX_W2>\n"
                  "UNDEFINED IGNORE;<VX_W3>\n"
                  "order_start forward;forward\n"
                  "<U0062> \"<VX_W11>\\x01\\x2c\";<VX_W2>\n"
                  "order_start forward;backward\n"
                  "order_end\n");
}

// Here undefined_shared is not set and each character has its own element, so the order ends with
// UNDEFINED and an ellipsis instead of a weighted UNDEFINED line.
TEST(SourceCollate, EveryCharacterOwnElementEndsWithUndefinedEllipsis) {
    const source_char_list_t cs = latin();
    collate_values_t v;
    v.weight_type = {0};
    v.elements = {{0, {{5}}}, {0, {{6}}}};
    v.chars = {{"a", 0}, {"b", 1}};
    std::string out;
    write_collate_source(out, v, cs);
    EXPECT_EQ(out,
              "\norder_start forward\n<U0061> \\x05\n<U0062> \\x06\nUNDEFINED ...\n"
              "order_end\n");
    // No levels at all: nothing to write.
    collate_values_t none;
    none.elements = {{0, {}}};
    none.undefined_shared = true;
    std::string empty;
    write_collate_source(empty, none, cs);
    EXPECT_EQ(empty, "");
}

}  // namespace
