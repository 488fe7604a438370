// Locale names as users write them: the code set part normalised, both
// orders of code set and modifier, the built-in names, and finding the
// directory of a name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/support/test_support.h"
#include "vxlocale/names.h"

namespace {

TEST(LocaleNames, CodeSetsFoldCaseAndPunctuation) {
    for (const char* cs : {"UTF-8", "utf8", "UTF8", "utf_8", "Utf-8"})
        EXPECT_EQ(vxlocale::normalise_codeset(cs), "utf8") << cs;
    EXPECT_EQ(vxlocale::normalise_codeset("ISO-8859-15"), "iso885915");
    EXPECT_EQ(vxlocale::normalise_codeset("ANSI_X3.4-1968"), "ansix341968");
}

TEST(LocaleNames, SameLocale) {
    struct case_t {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE.utf8", true},
        {"de_DE.UTF-8", "de_DE.UTF8", true},
        {"de_DE.ISO-8859-15@euro", "de_DE.iso885915@euro", true},
        // the order an older -g wrote
        {"de_DE@euro.ISO-8859-15", "de_DE.ISO-8859-15@euro", true},
        {"de_DE.UTF-8", "de_DE", false},           // a code set is not optional
        {"de_DE.UTF-8", "de_AT.UTF-8", false},
        {"de_DE.UTF-8", "DE_de.UTF-8", false},     // the language is not folded
        {"de_DE.UTF-8@euro", "de_DE.UTF-8", false},
        {"de_DE.", "de_DE", false},
        {"sr_RS@latin", "sr_RS@latin", true},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(vxlocale::same_locale_name(c.a, c.b), c.same) << c.a << " " << c.b;
    const vxlocale::locale_name_parts p = vxlocale::split_locale_name("de_DE@euro.ISO-8859-15");
    EXPECT_EQ(p.language, "de_DE");
    EXPECT_EQ(p.codeset, "ISO-8859-15");
    EXPECT_EQ(p.modifier, "euro");
}

TEST(LocaleNames, BuiltinNames) {
    struct case_t {
        const char *name, *builtin;
    } cases[] = {
        {"C", "C"},          {"POSIX", "C"},      {"C.UTF-8", "C.UTF-8"}, {"C.utf8", "C.UTF-8"},
        {"POSIX.UTF-8", "C.UTF-8"}, {"C.ANSI_X3.4-1968", "C"}, {"C.ISO-8859-1", ""},
        {"C.UTF-8@euro", ""}, {"c", ""},         {"", ""},            {"en_US.UTF-8", ""},
    };
    for (const case_t& c : cases) EXPECT_EQ(vxlocale::builtin_locale(c.name), c.builtin) << c.name;
    EXPECT_NE(vxlocale::builtin_database("POSIX", "LC_CTYPE"), nullptr);
    EXPECT_NE(vxlocale::builtin_database("C", "ANSI_X3.4-1968"), nullptr);
    // C.UTF-8 converts as plain UTF-8; no other category is held.
    EXPECT_EQ(vxlocale::builtin_database("C.UTF-8", "UTF-8"), nullptr);
    EXPECT_EQ(vxlocale::builtin_database("C", "LC_COLLATE"), nullptr);
    EXPECT_EQ(vxlocale::builtin_database("de_DE", "LC_CTYPE"), nullptr);
}

TEST(LocaleNames, FindsTheDirectoryOfAName) {
    vxtest::TempDir root;
    for (const char* d : {"de_DE.UTF-8", "de_DE.utf8x", "fr_FR.ISO-8859-15@euro",
                          "it_IT@euro.ISO-8859-15"})
        mkdir(root.file(d).c_str(), 0755);
    vxtest::write_file(root.file("es_ES.UTF-8"), "");  // a file, no locale
    const std::string base = root.path() + "/";
    struct case_t {
        const char *name, *dir;
    } cases[] = {
        {"de_DE.UTF-8", "de_DE.UTF-8"},  // as written
        {"de_DE.utf8", "de_DE.UTF-8"},
        {"de_DE.UTF8", "de_DE.UTF-8"},
        {"de_DE.utf8x", "de_DE.utf8x"},
        {"fr_FR.iso885915@euro", "fr_FR.ISO-8859-15@euro"},
        {"it_IT.ISO-8859-15@euro", "it_IT@euro.ISO-8859-15"},
        {"de_DE", ""},
        {"es_ES.utf8", ""},
        {"..", ""},
        {"a/b", ""},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(vxlocale::find_locale_dir(root.path(), c.name),
                  *c.dir ? base + c.dir : std::string())
            << c.name;
    // Two spellings there: the one asked for, else the first in byte order.
    mkdir(root.file("de_DE.utf-8").c_str(), 0755);
    EXPECT_EQ(vxlocale::find_locale_dir(root.path(), "de_DE.utf-8"), base + "de_DE.utf-8");
    EXPECT_EQ(vxlocale::find_locale_dir(root.path(), "de_DE.UTF8"), base + "de_DE.UTF-8");
}

}  // namespace
