// The runtime library's built-in C, POSIX and C.UTF-8: found by name without
// a directory, a directory of the name first, and usable through the
// standard library like any compiled locale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <locale>
#include <string>

#include "tests/support/test_support.h"
#include "vxlocale/vxlocale.h"

namespace {

using vxlocale::compiled_locale;

TEST(RuntimeBuiltin, CAndPosixAreAsciiCUtf8IsPlainUtf8) {
    vxtest::TempDir empty;
    struct case_t {
        const char* name;
        const char* codeset;
        int mb_cur_max;
    } cases[] = {
        {"C", "ANSI_X3.4-1968", 1},       {"POSIX", "ANSI_X3.4-1968", 1},
        {"C.ANSI_X3.4-1968", "ANSI_X3.4-1968", 1},
        {"C.UTF-8", "UTF-8", 6},          {"C.utf8", "UTF-8", 6},
        {"POSIX.UTF8", "UTF-8", 6},
    };
    for (const case_t& k : cases) {
        SCOPED_TRACE(k.name);
        const compiled_locale c = compiled_locale::named(k.name, empty.path());
        EXPECT_TRUE(c.builtin());
        ASSERT_TRUE(c.ctype());
        EXPECT_EQ(c.ctype()->codeset_name(), k.codeset);
        EXPECT_EQ(c.ctype()->mb_cur_max(), k.mb_cur_max);
        EXPECT_FALSE(c.collation());  // byte order
        EXPECT_FALSE(c.numeric());    // the C values come from the base locale
        EXPECT_TRUE(c.ctype()->is(vxlocale::class_mask::upper, L'Q'));
        EXPECT_TRUE(c.ctype()->is(vxlocale::class_mask::digit, L'7'));
        EXPECT_FALSE(c.ctype()->is(vxlocale::class_mask::alpha, 0xE4));
        EXPECT_EQ(c.ctype()->toupper(L'q'), L'Q');
        EXPECT_EQ(c.ctype()->tolower(L'A'), L'a');
        EXPECT_EQ(c.ctype()->toupper(0xE4), 0xE4);
        // UTF-8 needs no tables: only C has a codeset.
        EXPECT_EQ(bool(c.conv()), k.mb_cur_max == 1);
        if (!c.conv()) continue;
        EXPECT_EQ(c.conv()->name(), "ANSI_X3.4-1968");
        EXPECT_EQ(c.conv()->size(), 128u);
        EXPECT_EQ(c.conv()->to_wstring("az~"), L"az~");
        EXPECT_THROW(c.conv()->to_wstring("a\x80"), vxlocale::error);
        std::string out;
        EXPECT_FALSE(c.conv()->from_ucs4(0xE4, out));
    }
    // Through the standard library: the classes of C over the base locale.
    std::shared_ptr<const compiled_locale> c =
        std::make_shared<const compiled_locale>(compiled_locale::named("C", empty.path()));
    std::locale loc = vxlocale::make_std_locale(c);
    EXPECT_TRUE(std::isupper(L'A', loc));
    EXPECT_EQ(std::toupper(L'b', loc), L'B');
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(loc).decimal_point(), '.');
}

TEST(RuntimeBuiltin, OtherNamesAndDirectories) {
    vxtest::TempDir root;
    ASSERT_EQ(mkdir(root.file("C").c_str(), 0755), 0);
    // A directory of the name wins, even an empty one (no categories).
    const compiled_locale c = compiled_locale::named("C", root.path());
    EXPECT_FALSE(c.builtin());
    EXPECT_FALSE(c.ctype());
    EXPECT_EQ(compiled_locale::named("POSIX", root.path()).builtin(), true);
    for (const char* bad : {"", "xx_YY", "C.ISO-8859-1", "C@euro"})
        EXPECT_THROW(compiled_locale::named(bad, root.path()), vxlocale::error) << bad;
}

}  // namespace
