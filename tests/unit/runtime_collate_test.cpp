// The runtime's collation: directions, position, IGNORE, collating
// elements and undefined characters on small sources, and the bundled
// locales; narrow and wide keys agree, and compare agrees with the keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/runtime_support.h"
#include "vxlocale/locale.h"

namespace {

using vxlocale::compiled_locale;

// A collation with accents on level 2 and case on level 3; <ch> is one
// letter after <h>; the hyphen has no weight at all; x is undefined.
std::string source(const char* orders) {
    return std::string(
               "LC_COLLATE\n"
               "collating-symbol <BASE>\ncollating-symbol <ACUTE>\ncollating-symbol <CIRC>\n"
               "collating-symbol <MIN>\ncollating-symbol <CAP>\n"
               "collating-element <ch> from \"<c><h>\"\n"
               "<BASE>\n<ACUTE>\n<CIRC>\n<MIN>\n<CAP>\n"
               "order_start ") +
           orders +
           "\n"
           "<hyphen> IGNORE;IGNORE;IGNORE\n"
           "<a> <a>;<BASE>;<MIN>\n<A> <a>;<BASE>;<CAP>\n"
           "<b> <b>;<BASE>;<MIN>\n<c> <c>;<BASE>;<MIN>\n<e> <e>;<BASE>;<MIN>\n"
           "<U00E9> <e>;<ACUTE>;<MIN>\n<h> <h>;<BASE>;<MIN>\n<ch> <ch>;<BASE>;<MIN>\n"
           "<o> <o>;<BASE>;<MIN>\n<U00F4> <o>;<CIRC>;<MIN>\n<t> <t>;<BASE>;<MIN>\n"
           "<z> <z>;<BASE>;<MIN>\n"
           "UNDEFINED\n"
           "order_end\nEND LC_COLLATE\n"
           "LC_CTYPE\nEND LC_CTYPE\n";
}

// `sorted` is in collation order, each string before the next.
void expect_order(const compiled_locale& loc, const std::vector<std::string>& sorted) {
    auto coll = loc.collation();
    ASSERT_TRUE(coll);
    auto cs = loc.conv();
    ASSERT_TRUE(cs);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const std::string key = coll->sort_key(sorted[i]);
        EXPECT_EQ(key.find('\0'), std::string::npos) << sorted[i];
        EXPECT_EQ(coll->sort_key(cs->to_wstring(sorted[i])), key) << sorted[i];
        if (i == 0) continue;
        const std::string& a = sorted[i - 1];
        const std::string& b = sorted[i];
        EXPECT_LT(coll->sort_key(a), key) << a << " / " << b;
        EXPECT_LT(coll->compare(a, b), 0) << a << " / " << b;
        EXPECT_GT(coll->compare(b, a), 0) << a << " / " << b;
        EXPECT_LT(coll->compare(cs->to_wstring(a), cs->to_wstring(b)), 0) << a << " / " << b;
    }
}

TEST(RuntimeCollate, DirectionsPositionAndElements) {
    struct case_t {
        const char* orders;
        std::vector<std::string> sorted;
    } cases[] = {
        // A backward second level reads the accents from the end.
        {"forward;backward;forward",
         {"cote", "c\xf4te", "cot\xe9", "c\xf4t\xe9"}},
        {"forward;forward;forward",
         {"cote", "cot\xe9", "c\xf4te", "c\xf4t\xe9"}},
        // Case on the third level; IGNOREd characters do not count at all.
        {"forward;forward;forward",
         {"ab", "Ab", "a-c", "ad"}},
        // With position, where an ignored character stands counts.
        {"forward;forward;forward,position",
         {"ab", "a-b", "-ab"}},
        // <ch> is one element after <h>; x (undefined) after every letter.
        {"forward;forward;forward",
         {"ca", "cz", "ha", "hz", "cha", "z", "x"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.orders);
        vxtest::TempDir dir;
        compiled_locale loc(runtime_test::compile(dir, source(c.orders), "ISO-8859-1"));
        expect_order(loc, c.sorted);
    }
}

TEST(RuntimeCollate, WithoutPositionIgnoredCharactersLeaveTheStringsEqual) {
    vxtest::TempDir dir;
    compiled_locale loc(
        runtime_test::compile(dir, source("forward;forward;forward"), "ISO-8859-1"));
    auto coll = loc.collation();
    EXPECT_EQ(coll->compare("ab", "a-b"), 0);
    EXPECT_EQ(coll->compare("-ab", "a-b"), 0);
    EXPECT_EQ(coll->sort_key("-ab"), coll->sort_key("ab"));
    EXPECT_EQ(coll->compare("", "-"), 0);
    EXPECT_LT(coll->compare("", "a"), 0);
    EXPECT_EQ(coll->levels(), 3u);
}

TEST(RuntimeCollate, BundledLocalesInEveryEncoding) {
    struct case_t {
        const char* locale;
        std::vector<std::string> utf8_sorted;  // converted to the locale's encoding
    } cases[] = {
        {"de_DE.UTF-8", {"abc", "ähre", "Apfel", "Äpfel", "bar", "strasse", "Strasse", "Straße", "Zebra"}},
        {"de_DE.ISO-8859-1", {"abc", "ähre", "Apfel", "Äpfel", "bar", "strasse", "Strasse", "Straße", "Zebra"}},
        {"de_DE.ISO-8859-15", {"abc", "ähre", "Apfel", "Äpfel", "bar", "strasse", "Strasse", "Straße", "Zebra"}},
        {"en_US.UTF-8", {"a b", "ab", "a-c", "Ac", "ad"}},
        {"fr_FR.UTF-8", {"cote", "coté", "côte", "côté", "od", "œ", "of"}},
        {"ja_JP.UTF-8", {"き", "きゃ", "きあ", "ぎ"}},
        {"ja_JP.EUC-JP", {"き", "きゃ", "きあ", "ぎ"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.locale);
        compiled_locale loc(runtime_test::bundled(c.locale));
        std::vector<std::string> native;
        for (const std::string& s : c.utf8_sorted) native.push_back(loc.conv()->from_utf8(s));
        expect_order(loc, native);
    }
}

}  // namespace
