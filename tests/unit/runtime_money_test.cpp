// std::money_put over our moneypunct writes what the host's strfmon
// writes, for every sign position, symbol placement and space rule.
#include <gtest/gtest.h>

#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "tests/unit/runtime_support.h"
#include "vxlocale/facets.h"

namespace {

// Positive and negative amounts get the same sign position, symbol placement and space rule, so
// one triple fixes both patterns. The positive sign is empty and the negative one is "-". `extra`
// lands just before END LC_MONETARY, so a caller's text has to be whole lines, each with its own
// newline.
std::string source(int posn, int cs, int sep, const std::string& extra = "") {
    std::ostringstream s;
    s << "LC_MONETARY\n"
         "int_curr_symbol \"USD \"\n"
         "currency_symbol \"$\"\n"
         "mon_decimal_point \".\"\n"
         "mon_thousands_sep \",\"\n"
         "mon_grouping 3\n"
         "positive_sign \"\"\n"
         "negative_sign \"-\"\n"
         "frac_digits 2\n"
      << "p_cs_precedes " << cs << "\np_sep_by_space " << sep << "\nn_cs_precedes " << cs
      << "\nn_sep_by_space " << sep << "\np_sign_posn " << posn << "\nn_sign_posn " << posn
      << "\n" << extra << "END LC_MONETARY\n";
    return s.str();
}

// The amount counts the smallest unit: with frac_digits 2, 123456789 comes out as 1,234,567.89.
// std::showbase is needed, as std::put_money leaves the currency symbol out without it. `intl`
// picks the international pattern and symbol.
template <class CharT>
std::basic_string<CharT> put(const std::locale& loc, long double units, bool intl) {
    std::basic_ostringstream<CharT> out;
    out.imbue(loc);
    out << std::showbase << std::put_money(units, intl);
    return out.str();
}

// Copies each char to one wchar_t without decoding, which is enough because the expected texts are
// plain ASCII.
std::wstring widen(const std::string& s) { return std::wstring(s.begin(), s.end()); }

}  // namespace

TEST(RuntimeMoney, EveryPatternAsStrfmon) {
    struct case_t {
        int posn, cs, sep;
        const char *pos, *neg;
    } cases[] = {
        // What the host's strfmon("%n") writes for 1234567.89 and its negative.
        {0, 0, 0, "1,234,567.89$", "(1,234,567.89$)"},
        {0, 0, 1, "1,234,567.89 $", "(1,234,567.89 $)"},
        {0, 0, 2, "1,234,567.89$", "(1,234,567.89$)"},
        {0, 1, 0, "$1,234,567.89", "($1,234,567.89)"},
        {0, 1, 1, "$ 1,234,567.89", "($ 1,234,567.89)"},
        {0, 1, 2, "$1,234,567.89", "($1,234,567.89)"},
        {1, 0, 0, "1,234,567.89$", "-1,234,567.89$"},
        {1, 0, 1, "1,234,567.89 $", "-1,234,567.89 $"},
        {1, 0, 2, "1,234,567.89$", "-1,234,567.89$"},
        {1, 1, 0, "$1,234,567.89", "-$1,234,567.89"},
        {1, 1, 1, "$ 1,234,567.89", "-$ 1,234,567.89"},
        {1, 1, 2, " $1,234,567.89", "- $1,234,567.89"},
        {2, 0, 0, "1,234,567.89$", "1,234,567.89$-"},
        {2, 0, 1, "1,234,567.89 $", "1,234,567.89 $-"},
        {2, 0, 2, "1,234,567.89$ ", "1,234,567.89$ -"},
        {2, 1, 0, "$1,234,567.89", "$1,234,567.89-"},
        {2, 1, 1, "$ 1,234,567.89", "$ 1,234,567.89-"},
        {2, 1, 2, "$1,234,567.89", "$1,234,567.89-"},
        {3, 0, 0, "1,234,567.89$", "1,234,567.89-$"},
        {3, 0, 1, "1,234,567.89 $", "1,234,567.89 -$"},
        {3, 0, 2, "1,234,567.89 $", "1,234,567.89- $"},
        {3, 1, 0, "$1,234,567.89", "-$1,234,567.89"},
        {3, 1, 1, "$ 1,234,567.89", "-$ 1,234,567.89"},
        {3, 1, 2, " $1,234,567.89", "- $1,234,567.89"},
        {4, 0, 0, "1,234,567.89$", "1,234,567.89$-"},
        {4, 0, 1, "1,234,567.89 $", "1,234,567.89 $-"},
        {4, 0, 2, "1,234,567.89$ ", "1,234,567.89$ -"},
        {4, 1, 0, "$1,234,567.89", "$-1,234,567.89"},
        {4, 1, 1, "$ 1,234,567.89", "$- 1,234,567.89"},
        {4, 1, 2, "$ 1,234,567.89", "$ -1,234,567.89"},
    };
    vxtest::TempDir dir;
    for (const case_t& c : cases) {
        SCOPED_TRACE(testing::Message() << "sign_posn " << c.posn << " cs_precedes " << c.cs
                                        << " sep_by_space " << c.sep);
        // All thirty locales are compiled into one directory, so each triple needs its own name:
        // 3, 1, 2 becomes "m312". With a shared name each compile would write to the same source
        // and output paths as the one before.
        std::string name = "m" + std::to_string(c.posn) + std::to_string(c.cs) + std::to_string(c.sep);
        std::locale loc =
            vxlocale::make_std_locale(runtime_test::compile(dir, source(c.posn, c.cs, c.sep), "UTF-8", name));
        EXPECT_EQ(put<char>(loc, 123456789, false), c.pos);
        EXPECT_EQ(put<char>(loc, -123456789, false), c.neg);
        // Wide alike: parentheses too, where the narrow sign is stored as "()".
        EXPECT_EQ(put<wchar_t>(loc, 123456789, false), widen(c.pos));
        EXPECT_EQ(put<wchar_t>(loc, -123456789, false), widen(c.neg));
        // Without int_* values the international form follows the national
        // one, with the three letters of int_curr_symbol.
        std::string ipos = c.pos, ineg = c.neg;
        // Each expected text holds exactly one '$', so find cannot miss; if it did, replace would
        // throw std::out_of_range. The spacing around the symbol is kept: "-$ 1,234,567.89"
        // becomes "-USD 1,234,567.89".
        ipos.replace(ipos.find('$'), 1, "USD");
        ineg.replace(ineg.find('$'), 1, "USD");
        EXPECT_EQ(put<char>(loc, 123456789, true), ipos);
        EXPECT_EQ(put<char>(loc, -123456789, true), ineg);

        // Both read back, narrow and wide (std::money_get reads by the
        // negative pattern: the positive text may lack its space).
        for (const char* text : {c.pos, c.neg}) {
            SCOPED_TRACE(text);
            // This compares pointers, not characters. It works because the loop copies c.pos and
            // c.neg themselves into `text`; a std::string copy or rebuilt text would need another
            // test for the sign.
            const long double want = text == c.pos ? 123456789 : -123456789;
            std::istringstream in(text);
            in.imbue(loc);
            long double back = 0;
            in >> std::showbase >> std::get_money(back);
            EXPECT_FALSE(in.fail());
            EXPECT_EQ(back, want);
            std::wistringstream win(widen(text));
            win.imbue(loc);
            // Cleared between the two reads, so that the value left by the narrow read cannot
            // satisfy the wide check.
            back = 0;
            win >> std::showbase >> std::get_money(back);
            EXPECT_FALSE(win.fail());
            EXPECT_EQ(back, want);
        }
    }
}

TEST(RuntimeMoney, GivenInternationalValuesWin) {
    vxtest::TempDir dir;
    // The national values put the symbol last with a space, while the int_* values put it first
    // and differ between positive and negative. A result built from the wrong set therefore shows
    // in the text.
    std::locale loc = vxlocale::make_std_locale(runtime_test::compile(
        dir,
        source(1, 0, 1,
               "int_p_cs_precedes 1\nint_p_sep_by_space 0\nint_n_cs_precedes 1\n"
               "int_n_sep_by_space 1\nint_p_sign_posn 1\nint_n_sign_posn 4\nint_frac_digits 3\n"),
        "UTF-8"));
    // int_frac_digits 3 turns 1234567 into 1,234.567. The positive form has no space and an empty
    // sign; the negative one has sign position 4, which puts "-" right after USD, and the space
    // follows it.
    EXPECT_EQ(put<char>(loc, 1234567, true), "USD1,234.567");
    EXPECT_EQ(put<char>(loc, -1234567, true), "USD- 1,234.567");
    // The national form must stay untouched by the int_* lines: two decimals, sign first, then the
    // amount, a space and "$".
    EXPECT_EQ(put<char>(loc, -123456, false), "-1,234.56 $");
}
