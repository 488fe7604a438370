// The runtime's classes, case maps and category values on the bundled
// locales, narrow and wide.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "tests/unit/runtime_support.h"
#include "vxlocale/locale.h"

namespace {

using vxlocale::class_mask;
using vxlocale::compiled_locale;

TEST(RuntimeCtype, ClassesAndCaseOfWideCharactersAndBytes) {
    compiled_locale utf8(runtime_test::bundled("de_DE.UTF-8"));
    auto ct = utf8.ctype();
    ASSERT_TRUE(ct);
    EXPECT_EQ(ct->codeset_name(), "UTF-8");
    EXPECT_EQ(ct->mb_cur_max(), 3);
    struct case_t {
        wchar_t wc;
        std::uint32_t has, lacks;
        wchar_t upper, lower;
    } cases[] = {
        {L'a', class_mask::lower | class_mask::alpha | class_mask::xdigit | class_mask::print,
         class_mask::upper | class_mask::digit, L'A', L'a'},
        {L'ä', class_mask::lower | class_mask::alpha, class_mask::xdigit, L'Ä', L'ä'},
        {L'Ä', class_mask::upper | class_mask::alpha, class_mask::lower, L'Ä', L'ä'},
        {L'7', class_mask::digit | class_mask::xdigit, class_mask::alpha, L'7', L'7'},
        {L' ', class_mask::space | class_mask::print, class_mask::graph, L' ', L' '},
        {L'\n', class_mask::space | class_mask::cntrl, class_mask::print, L'\n', L'\n'},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.wc));
        // Every bit in has must be set and every bit in lacks clear; classes named in neither are
        // left unchecked, so a new row should list what matters in one of them.
        EXPECT_EQ(ct->classes(c.wc) & c.has, c.has);
        EXPECT_EQ(ct->classes(c.wc) & c.lacks, 0u);
        EXPECT_EQ(ct->toupper(c.wc), c.upper);
        EXPECT_EQ(ct->tolower(c.wc), c.lower);
    }
    // A character without an entry has no classes and maps to itself, so callers need no check
    // before converting case.
    EXPECT_EQ(ct->classes(0x10FFFF), 0u);
    EXPECT_EQ(ct->toupper(0x10FFFF), 0x10FFFF);

    compiled_locale latin(runtime_test::bundled("de_DE.ISO-8859-1"));
    auto lt = latin.ctype();
    EXPECT_EQ(lt->toupper_byte(0xE4), 0xC4);
    EXPECT_EQ(lt->tolower_byte(0xC4), 0xE4);
    // ß has no single-byte capital in this encoding, so the byte comes back unchanged, unlike ä
    // (0xE4), which becomes Ä (0xC4).
    EXPECT_EQ(lt->toupper_byte(0xDF), 0xDF);
    EXPECT_TRUE(lt->byte_classes(0xE4) & class_mask::alpha);
    EXPECT_EQ(lt->byte_classes(0x00) & class_mask::print, 0u);
}

TEST(RuntimeValues, NumericMonetaryMessagesNarrowAndWide) {
    compiled_locale de(runtime_test::bundled("de_DE.ISO-8859-1"));
    ASSERT_TRUE(de.numeric());
    // Each value is held as a pair, the narrow bytes in the locale's encoding and the wide string,
    // and both halves are compared.
    EXPECT_EQ(de.numeric()->decimal_point, (vxlocale::text{",", L","}));
    EXPECT_EQ(de.numeric()->thousands_sep, (vxlocale::text{".", L"."}));
    EXPECT_EQ(de.numeric()->grouping, "\x03\x03");
    EXPECT_EQ(de.numeric()->codeset_name, "ISO-8859-1");
    ASSERT_TRUE(de.messages());
    EXPECT_EQ(de.messages()->yesexpr.narrow, "^[+1jJyY]");
    EXPECT_EQ(de.messages()->noexpr.wide, L"^[-0nN]");
    ASSERT_TRUE(de.monetary());
    // Index 0 holds the local format, index 1 the international one. These three values put the
    // sign first, then the amount, a space and the currency symbol.
    EXPECT_EQ(de.monetary()->p_sign_posn[0], 1);
    EXPECT_EQ(de.monetary()->p_cs_precedes[0], 0);
    EXPECT_EQ(de.monetary()->p_sep_by_space[0], 1);

    compiled_locale ja(runtime_test::bundled("ja_JP.EUC-JP"));
    const vxlocale::monetary_values* m = ja.monetary();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->curr_symbol[0].wide, L"\xFFE5");
    // The fourth character of the international symbol is the separator from the amount, so the
    // trailing space belongs to the value.
    EXPECT_EQ(m->curr_symbol[1].narrow, "JPY ");
    EXPECT_EQ(m->frac_digits[0], 0);
    EXPECT_EQ(m->p_cs_precedes[0], 1);
    EXPECT_EQ(m->mon_grouping, "\x03\x03");
}

TEST(RuntimeValues, TimeNamesErasAndAlternativeDigits) {
    compiled_locale de(runtime_test::bundled("de_DE.ISO-8859-1"));
    ASSERT_TRUE(de.time());
    // Months and weekdays count from 0, with Sunday as the first day, as in struct tm.
    EXPECT_EQ(de.time()->mon[2].narrow, "M\xe4rz");
    EXPECT_EQ(de.time()->mon[2].wide, L"März");
    EXPECT_EQ(de.time()->day[0].narrow, "Sonntag");
    EXPECT_EQ(de.time()->d_t_fmt.narrow, "%a %d %b %Y %T");
    EXPECT_TRUE(de.time()->eras.empty());

    compiled_locale ja(runtime_test::bundled("ja_JP.UTF-8"));
    const vxlocale::time_values* t = ja.time();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->abday[0].wide, L"日");
    EXPECT_EQ(t->d_fmt.wide, L"%Y年%m月%d日");
    // The index is the number itself, 0 to 99, so entry 21 is the numeral for twenty-one.
    ASSERT_EQ(t->alt_digits.size(), 100u);
    EXPECT_EQ(t->alt_digits[0].wide, L"〇");
    EXPECT_EQ(t->alt_digits[21].wide, L"二十一");
    ASSERT_EQ(t->eras.size(), 11u);
    // The newest era comes first. offset is the era year at the start date, so 2024 is 2024 - 2020
    // + 2 = 6. INT_MAX as end year means the era is still open.
    const vxlocale::era& reiwa = t->eras[0];
    EXPECT_EQ(reiwa.direction, '+');
    EXPECT_EQ(reiwa.offset, 2);
    EXPECT_EQ(reiwa.start_year, 2020);
    EXPECT_EQ(reiwa.start_month, 1);
    EXPECT_EQ(reiwa.start_day, 1);
    EXPECT_EQ(reiwa.end_year, INT_MAX);
    EXPECT_EQ(reiwa.name.wide, L"令和");
    EXPECT_EQ(reiwa.format.narrow, "%EC%Ey\xe5\xb9\xb4");
    // The first year of this era has a record of its own, from 8 January to 31 December 1989,
    // which lets it carry a different format from the later years.
    const vxlocale::era& heisei1 = t->eras[3];
    EXPECT_EQ(heisei1.start_year, 1989);
    EXPECT_EQ(heisei1.start_day, 8);
    EXPECT_EQ(heisei1.end_year, 1989);
    EXPECT_EQ(heisei1.end_month, 12);
    EXPECT_EQ(heisei1.end_day, 31);
    // The oldest record runs backwards from year -1, and INT_MIN marks that it has no end in that
    // direction.
    EXPECT_EQ(t->eras[10].start_year, -1);
    EXPECT_EQ(t->eras[10].end_year, INT_MIN);
}

TEST(RuntimeLocale, MissingCategoriesAndTheEnvironment) {
    vxtest::TempDir dir;
    // A category absent from the source gives a null accessor, not an error; a missing directory
    // throws.
    std::string loc = runtime_test::compile(dir, "LC_NUMERIC\ndecimal_point \"<comma>\"\nEND LC_NUMERIC\n",
                                            "ISO-8859-1");
    compiled_locale only(loc);
    EXPECT_TRUE(only.numeric());
    EXPECT_FALSE(only.collation());
    EXPECT_FALSE(only.ctype());
    EXPECT_FALSE(only.time());
    EXPECT_TRUE(only.conv());  // the codeset database is written for every locale
    EXPECT_THROW(compiled_locale(dir.file("none")), vxlocale::error);

    setenv("VXSTD_LOCALE_ROOT", "/r", 1);
    unsetenv("LC_ALL");
    unsetenv("LC_COLLATE");
    setenv("LANG", "de_DE.UTF-8", 1);
    // LC_ALL and LC_COLLATE are unset, so LANG supplies the name, which is appended to the root.
    EXPECT_EQ(vxlocale::locale_dir_from_env("LC_COLLATE"), "/r/de_DE.UTF-8");
    setenv("LC_COLLATE", "/x/fr", 1);
    // The category's variable outranks LANG, and a value that is already an absolute path is used
    // without the root.
    EXPECT_EQ(vxlocale::locale_dir_from_env("LC_COLLATE"), "/x/fr");
    setenv("LC_ALL", "POSIX", 1);
    // LC_ALL outranks both. POSIX has no compiled directory, which the empty string reports.
    EXPECT_EQ(vxlocale::locale_dir_from_env("LC_COLLATE"), "");
    setenv("LC_ALL", "", 1);
    // An empty LC_ALL is passed over, so LC_COLLATE decides again.
    EXPECT_EQ(vxlocale::locale_name_from_env("LC_COLLATE"), "/x/fr");
    setenv("LC_COLLATE", "", 1);
    EXPECT_EQ(vxlocale::locale_dir_from_env("LC_COLLATE"), "");
    // The environment belongs to the whole process, so the variables are removed before later
    // tests run; the last check also relies on that, as C is the name when none is set.
    unsetenv("LC_ALL");
    unsetenv("LC_COLLATE");
    unsetenv("LANG");
    unsetenv("VXSTD_LOCALE_ROOT");
    EXPECT_EQ(vxlocale::locale_name_from_env("LC_COLLATE"), "C");
}

}  // namespace
