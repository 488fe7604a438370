// The blank class and std::ctype<char> over a compiled LC_CTYPE.
#include <gtest/gtest.h>

#include <locale>
#include <sstream>
#include <string>

#include "tests/unit/runtime_support.h"
#include "vxlocale/facets.h"

namespace {

// A map in UTF-8 and a locale whose spaces include the ideographic space
// (blank) and the line separator (not blank).
std::string compile_spaces(const vxtest::TempDir& dir) {
    // The map needs mb_cur_max 3 because U2028 and U3000 each take three bytes. It defines just
    // the ten characters the source below names, so a letter such as 'b' has no entry at all.
    vxtest::write_file(dir.file("map"),
                       "<code_set_name> UTF-8\n<mb_cur_max> 3\nCHARMAP\n"
                       "<U0009> \\x09\n<U000A> \\x0a\n<U000D> \\x0d\n<U0020> \\x20\n"
                       "<U0041> \\x41\n<U0061> \\x61\n<U00C4> \\xc3\\x84\n<U00E4> \\xc3\\xa4\n"
                       "<U2028> \\xe2\\x80\\xa8\n<U3000> \\xe3\\x80\\x80\nEND CHARMAP\n");
    vxtest::write_file(dir.file("src"),
                       "LC_CTYPE\n"
                       "space <U0009>;<U000A>;<U000D>;<U0020>;<U2028>;<U3000>\n"
                       "blank <U0009>;<U0020>;<U3000>\n"
                       "upper <U0041>;<U00C4>\nlower <U0061>;<U00E4>\n"
                       "alpha <U0041>;<U0061>;<U00C4>;<U00E4>\n"
                       "toupper (<U0061>,<U0041>);(<U00E4>,<U00C4>)\n"
                       "tolower (<U0041>,<U0061>);(<U00C4>,<U00E4>)\n"
                       "END LC_CTYPE\n");
    // The compiled locale is written below dir, so the caller has to keep its TempDir alive while
    // it opens the returned path.
    vxtest::RunResult r = vxtest::run(
        {vxtest::localedef_path(), "-c", "-f", dir.file("map"), "-i", dir.file("src"),
         dir.file("loc")});
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and this function
    // returns a string. After a failed compile the caller still gets the path, and localedef's own
    // message is in the output.
    EXPECT_EQ(r.status, 0) << r.err;
    return dir.file("loc");
}

}  // namespace

TEST(RuntimeCtype, BlankIsTheSpacesThatDoNotEndALine) {
    vxtest::TempDir dir;
    vxlocale::compiled_locale loc(compile_spaces(dir));
    const vxlocale::ctype_table& t = *loc.ctype();
    struct {
        wchar_t c;
        bool space, blank;
    } cases[] = {{L'\t', true, true},   {L'\n', true, false},   {L'\r', true, false},
                 {L' ', true, true},    {L'\x3000', true, true}, {L'\x2028', true, false},
                 {L'a', false, false}};
    // The same data is checked through two routes: the library's table directly, and the standard
    // wide facet, which has to map ctype_base::blank to the library's class.
    std::locale std_loc = vxlocale::make_std_locale(std::make_shared<const vxlocale::compiled_locale>(loc));
    const auto& wct = std::use_facet<std::ctype<wchar_t>>(std_loc);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.c));
        EXPECT_EQ(t.is(vxlocale::class_mask::space, c.c), c.space);
        EXPECT_EQ(t.is(vxlocale::class_mask::blank, c.c), c.blank);
        EXPECT_EQ(wct.is(std::ctype_base::blank, c.c), c.blank);
    }
    // byte_classes takes a byte instead of a wide character, so the per-byte table needs its own
    // check for tab and newline.
    EXPECT_TRUE(t.byte_classes('\t') & vxlocale::class_mask::blank);
    EXPECT_FALSE(t.byte_classes('\n') & vxlocale::class_mask::blank);
}

TEST(RuntimeCtype, NarrowFacetUsesTheByteTables) {
    vxtest::TempDir dir;
    std::locale loc = vxlocale::make_std_locale(compile_spaces(dir));
    const auto& ct = std::use_facet<std::ctype<char>>(loc);
    // use_facet would also succeed with the ctype<char> that any std::locale carries. The cast
    // proves that the locale's own facet was installed in its place.
    EXPECT_NE(dynamic_cast<const vxlocale::ctype_char_facet*>(&ct), nullptr);
    EXPECT_TRUE(ct.is(std::ctype_base::upper, 'A'));
    EXPECT_TRUE(ct.is(std::ctype_base::blank, ' '));
    EXPECT_FALSE(ct.is(std::ctype_base::blank, '\n'));
    // Letters the locale does not list have no class; a lead byte of a
    // multibyte character has none either.
    EXPECT_FALSE(ct.is(std::ctype_base::alpha, 'b'));
    // 0xC3 is the first byte of both U00C4 and U00E4 in the map, which are alpha as whole
    // characters.
    EXPECT_FALSE(ct.is(std::ctype_base::alpha, '\xc3'));
    EXPECT_EQ(ct.toupper('a'), 'A');
    EXPECT_EQ(ct.tolower('A'), 'a');
    EXPECT_EQ(ct.toupper('b'), 'b');
    std::string s = "aAb";
    // The range overload changes the string in place: 'a' becomes 'A', 'A' has no upper-case
    // partner and stays, and 'b' is not in the toupper list, giving "AAb".
    ct.toupper(&s[0], &s[0] + s.size());
    EXPECT_EQ(s, "AAb");
    EXPECT_EQ(ct.widen('x'), 'x');

    // The streams read with it: a tab ends a word, the line separator's
    // bytes do not.
    std::istringstream in("a\tb");
    // The stream takes its idea of a space from the imbued locale's ctype, so this must come
    // before the extraction.
    in.imbue(loc);
    std::string w;
    in >> w;
    EXPECT_EQ(w, "a");
}
