// The time facets on small LC_TIME sources: eras that run either way and
// start before year 1, alternative digits, flags, the POSIX defaults, and
// reading back what they write.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>

#include "tests/unit/runtime_support.h"
#include "vxlocale/vxlocale.h"

namespace {

const char* const names =
    "abday \"Sun\";\"Mon\";\"Tue\";\"Wed\";\"Thu\";\"Fri\";\"Sat\"\n"
    "day \"Sunday\";\"Monday\";\"Tuesday\";\"Wednesday\";\"Thursday\";\"Friday\";\"Saturday\"\n"
    "abmon \"Jan\";\"Feb\";\"Mar\";\"Apr\";\"May\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";\"Oct\";"
    "\"Nov\";\"Dec\"\n"
    "mon \"January\";\"February\";\"March\";\"April\";\"May\";\"June\";\"July\";\"August\";"
    "\"September\";\"October\";\"November\";\"December\"\n";

// Eras after and before a start date, one whose first year is a word, and
// alternative digits o0..o99; the date format has flags, t_fmt_ampm is
// empty.
std::string eras_source() {
    std::string alt = "alt_digits \"o0\"";
    for (int k = 1; k < 100; ++k) alt += ";\"o" + std::to_string(k) + "\"";
    return std::string("LC_TIME\n") + names +
           "am_pm \"am\";\"pm\"\n"
           "d_t_fmt \"%a %-d %b %Y %H:%M:%S\"\n"
           "d_fmt \"%-d.%-m.%Y\"\n"
           "t_fmt \"%H:%M:%S\"\n"
           "t_fmt_ampm \"\"\n"
           "era \"+:2:2020/01/01:+*:New:%EC %Ey\";\"+:1:2019/05/01:2019/12/31:New:%EC First\";"
           "\"+:1:1912/01/01:2019/04/30:Old:%EC %Ey\";\"+:1:1911/12/31:-*:Before:%EC %Ey\"\n"
           "era_d_fmt \"%EY, %-d.%-m.\"\n" +
           alt + "\nEND LC_TIME\n";
}

// Years counted from 543 BC (no year 0 in era dates), and before 1 AD.
std::string be_source() {
    return std::string("LC_TIME\n") + names +
           "am_pm \"AM\";\"PM\"\n"
           "d_fmt \"%d/%m/%Ey\"\n"
           "t_fmt_ampm \"%I:%M:%S %p\"\n"
           "era \"+:1:-0001/12/31:-*:BC:%EC%Ey\";\"+:1:-543/01/01:+*:BE:%EC %Ey\"\n"
           "END LC_TIME\n";
}

struct fixture {
    vxtest::TempDir dir;
    std::locale eras, be;
    fixture()
        : eras(vxlocale::make_std_locale(runtime_test::compile(dir, eras_source(), "UTF-8", "eras"))),
          be(vxlocale::make_std_locale(runtime_test::compile(dir, be_source(), "UTF-8", "be"))) {}
};

fixture& locales() {
    static fixture f;
    return f;
}

std::tm date(int year, int mon, int mday, int hour = 14, int min = 7, int sec = 9) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = mday;
    t.tm_hour = hour;
    t.tm_min = min;
    t.tm_sec = sec;
    // The weekday and day of the year by the calendar the facets use.
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    t.tm_yday = before[mon - 1] + (mon > 2 && leap) + mday - 1;
    long long y = mon <= 2 ? year - 1 : year;
    long long era = (y >= 0 ? y : y - 399) / 400, yoe = y - era * 400;
    long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + (153 * ((mon + 9) % 12) + 2) / 5 + mday - 1;
    t.tm_wday = static_cast<int>(((days + 3) % 7 + 7) % 7);
    return t;
}

template <class CharT>
std::basic_string<CharT> widen(const std::string& s) {
    return std::basic_string<CharT>(s.begin(), s.end());
}

// A whole format through put_format (flags and widths included).
template <class CharT>
std::basic_string<CharT> put(const std::locale& loc, const std::tm& t, const std::string& fmt) {
    const auto& tp = dynamic_cast<const vxlocale::time_put_facet<CharT>&>(
        std::use_facet<std::time_put<CharT>>(loc));
    std::basic_ostringstream<CharT> o;
    const std::basic_string<CharT> f = widen<CharT>(fmt);
    tp.put_format(std::ostreambuf_iterator<CharT>(o), &t, f.data(), f.data() + f.size());
    return o.str();
}

struct put_case {
    std::locale fixture::*loc;
    int year, mon, mday;
    const char* format;
    const char* out;
};

TEST(RuntimeTime, WritesErasAlternativeDigitsFlagsAndDefaults) {
    const put_case cases[] = {
        // An era that runs back from its start date counts up into the past.
        {&fixture::eras, 1900, 6, 15, "%EC %Ey", "Before 12"},
        {&fixture::eras, 1911, 12, 31, "%EY", "Before 01"},
        {&fixture::eras, 1912, 1, 1, "%EY", "Old 01"},
        {&fixture::eras, 2019, 4, 30, "%Ex", "Old 108, 30.4."},
        {&fixture::eras, 2019, 6, 1, "%EY", "New First"},
        // The era year has two digits at least, as %y.
        {&fixture::eras, 2024, 3, 5, "%EY", "New 06"},
        {&fixture::eras, 2024, 3, 5, "%-Ey|%_Ey|%4Ey", "6| 6|0006"},
        // Era dates before 1 AD: -543 is 543 BC, and -1 the year 0.
        {&fixture::be, 2024, 3, 5, "%x", "05/03/2567"},
        {&fixture::be, 1, 1, 1, "%EY", "BE 544"},
        {&fixture::be, 0, 6, 15, "%EY", "BC01"},
        {&fixture::be, -1, 6, 15, "%EY", "BC02"},
        // Alternative digits for every numeric conversion, before 1900 too.
        {&fixture::eras, 1873, 3, 5, "%Oy", "o73"},
        {&fixture::eras, 1873, 3, 5, "%OC%Oy", "o18o73"},
        {&fixture::eras, 2024, 3, 5, "%OC%Oy %Ou %OU %OV %OW %Ow", "o20o24 o2 o9 o10 o10 o2"},
        {&fixture::eras, 2024, 3, 5, "%Od %Oe %OH %OI %Om %OM %OS %Oj", "o5 o5 o14 o2 o3 o7 o9 o65"},
        {&fixture::eras, 2024, 3, 5, "[%5Od]", "[   o5]"},
        // Flags and widths, in the locale's formats and in the caller's.
        {&fixture::eras, 2024, 3, 5, "%x", "5.3.2024"},
        {&fixture::eras, 2024, 3, 5, "%c", "Tue 5 Mar 2024 14:07:09"},
        {&fixture::eras, 2024, 3, 5, "%^a %#B %^c", "TUE MARCH TUE 5 MAR 2024 14:07:09"},
        {&fixture::eras, 2024, 3, 5, "[%_5d][%-j][%010A][%-10e][%_-3m][%0_3m]",
         "[    5][65][000Tuesday][         5][  3][  3]"},
        {&fixture::eras, 2024, 3, 5, "%^p %#p %^#p %P", "PM pm pm pm"},
        {&fixture::eras, -5, 3, 5, "%Y %4Y %_4Y %C %y %G", "-5 -005   -5 -1 95 -5"},
        {&fixture::eras, 2021, 1, 3, "%G %g %V %U %W %u", "2020 20 53 01 00 7"},
        // What is no conversion is written as it stands, padded.
        {&fixture::eras, 2024, 3, 5, "%q|%5q|%Ea|%OY|%5", "%q|  %5q|%Ea|%OY|   %5"},
        // An empty t_fmt_ampm is "%I:%M:%S %p" with the locale's AM/PM.
        {&fixture::eras, 2024, 3, 5, "%r", "02:07:09 pm"},
        {&fixture::be, 2024, 3, 5, "%r", "02:07:09 PM"},
    };
    for (const put_case& c : cases) {
        const std::tm t = date(c.year, c.mon, c.mday);
        const std::locale& loc = locales().*c.loc;
        EXPECT_EQ(put<char>(loc, t, c.format), c.out) << c.format << " " << c.year;
        EXPECT_EQ(put<wchar_t>(loc, t, c.format), widen<wchar_t>(c.out)) << c.format << " " << c.year;
    }
}

TEST(RuntimeTime, PutTimeReachesTheFacetForEachConversion) {
    // std::put_time hands each conversion to do_put; the locale's own
    // formats carry their flags through.
    std::ostringstream o;
    o.imbue(locales().eras);
    const std::tm t = date(2024, 3, 5);
    o << std::put_time(&t, "%x|%EY|%Oy|%r");
    EXPECT_EQ(o.str(), "5.3.2024|New 06|o24|02:07:09 pm");
}

struct get_case {
    std::locale fixture::*loc;
    const char* format;
    const char* in;
    const char* fields;  // year-mon-mday hour:min:sec, "fail" for failbit
};

template <class CharT>
std::string get(const std::locale& loc, const char* format, const char* in) {
    std::basic_istringstream<CharT> s(widen<CharT>(in));
    s.imbue(loc);
    std::tm t;
    std::memset(&t, 0xff, sizeof t);
    s >> std::get_time(&t, widen<CharT>(format).c_str());
    if (s.fail()) return "fail";
    // What no conversion set is "?".
    auto f = [](int v, int bias) { return v == -1 ? std::string("?") : std::to_string(v + bias); };
    return f(t.tm_year, 1900) + "-" + f(t.tm_mon, 1) + "-" + f(t.tm_mday, 0) + " " +
           f(t.tm_hour, 0) + ":" + f(t.tm_min, 0) + ":" + f(t.tm_sec, 0);
}

TEST(RuntimeTime, ReadsWithTheLocalesOwnFormats) {
    const get_case cases[] = {
        {&fixture::eras, "%x", "5.3.2024", "2024-3-5 ?:?:?"},
        {&fixture::eras, "%x", "05.03.2024", "2024-3-5 ?:?:?"},
        {&fixture::eras, "%x", "5.13.2024", "fail"},
        {&fixture::eras, "%c", "Tue 5 Mar 2024 14:07:09", "2024-3-5 14:7:9"},
        // Names in any case, full or abbreviated.
        {&fixture::eras, "%c", "tUESDAY 5 march 2024 14:07:09", "2024-3-5 14:7:9"},
        {&fixture::eras, "%r", "02:07:09 PM", "?-?-? 14:7:9"},
        // std::get_time hands %I and %p over one by one: still the hour.
        {&fixture::eras, "%I:%M %p", "02:07 pm", "?-?-? 14:7:?"},
        {&fixture::eras, "%I:%M %p", "12:07 am", "?-?-? 0:7:?"},
        {&fixture::eras, "%I:%M %p", "12:07 pm", "?-?-? 12:7:?"},
        // Eras: the name, the number and the era's own format.
        {&fixture::eras, "%EY", "New 06", "2024-?-? ?:?:?"},
        {&fixture::eras, "%EY", "New First", "2019-?-? ?:?:?"},
        {&fixture::eras, "%EY", "Old 01", "1912-?-? ?:?:?"},
        {&fixture::eras, "%EY", "Before 12", "1900-?-? ?:?:?"},
        {&fixture::eras, "%Ex", "Old 108, 30.4.", "2019-4-30 ?:?:?"},
        {&fixture::eras, "%EY", "Later 06", "fail"},
        {&fixture::be, "%x", "05/03/2567", "2024-3-5 ?:?:?"},
        {&fixture::be, "%EY", "BC01", "0-?-? ?:?:?"},
        // Alternative digits, the longest that matches.
        {&fixture::eras, "%OC%Oy %Om", "o20o24 o3", "2024-3-? ?:?:?"},
        {&fixture::eras, "%Od.%Om.", "o15.o12.", "?-12-15 ?:?:?"},
    };
    for (const get_case& c : cases) {
        const std::locale& loc = locales().*c.loc;
        EXPECT_EQ(get<char>(loc, c.format, c.in), c.fields) << c.format << " " << c.in;
        EXPECT_EQ(get<wchar_t>(loc, c.format, c.in), c.fields) << c.format << " " << c.in;
    }
}

TEST(RuntimeTime, DateAndTimeMembersUseTheLocalesFormats) {
    const std::locale& loc = locales().eras;
    const auto& tg = std::use_facet<std::time_get<char>>(loc);
    EXPECT_EQ(tg.date_order(), std::time_base::dmy);
    std::istringstream in("5.3.2024");
    in.imbue(loc);
    std::ios_base::iostate err = std::ios_base::goodbit;
    std::tm t{};
    tg.get_date(std::istreambuf_iterator<char>(in), {}, in, err, &t);
    EXPECT_FALSE(err & std::ios_base::failbit);
    EXPECT_EQ(t.tm_year, 124);
    EXPECT_EQ(t.tm_mon, 2);
    EXPECT_EQ(t.tm_mday, 5);
    EXPECT_EQ(t.tm_wday, 2);  // a whole date gives its weekday and day of the year
    EXPECT_EQ(t.tm_yday, 64);

    std::istringstream tin("23:59:58");
    tin.imbue(loc);
    err = std::ios_base::goodbit;
    tg.get_time(std::istreambuf_iterator<char>(tin), {}, tin, err, &t);
    EXPECT_FALSE(err & std::ios_base::failbit);
    EXPECT_EQ(t.tm_hour * 10000 + t.tm_min * 100 + t.tm_sec, 235958);

    // A name read past by a longer one is read again by what follows.
    const auto& vg = dynamic_cast<const vxlocale::time_get_facet<char>&>(tg);
    std::istringstream word("Marcus");
    err = std::ios_base::goodbit;
    t = std::tm{};
    const char fmt[] = "%bcus";
    vg.get_format(std::istreambuf_iterator<char>(word), {}, err, &t, fmt, fmt + 5);
    EXPECT_FALSE(err & std::ios_base::failbit);
    EXPECT_EQ(t.tm_mon, 2);
}

TEST(RuntimeTime, WhatIsWrittenReadsBack) {
    // Every date of a few years, with each of the locale's formats.
    const auto& vg = dynamic_cast<const vxlocale::time_get_facet<char>&>(
        std::use_facet<std::time_get<char>>(locales().eras));
    const char* const formats[] = {"%c", "%x", "%Ex", "%EY", "%OC%Oy-%Om-%Od"};
    for (int year : {1850, 1911, 1912, 2019, 2024}) {
        for (int mon = 1; mon <= 12; mon += 5) {
            const std::tm t = date(year, mon, 28, 23, 5, 0);
            for (const char* f : formats) {
                // Whole formats through get_format: std::time_get::get hands
                // %C and %y to do_get one by one, which cannot combine them.
                const std::string text = put<char>(locales().eras, t, f);
                std::istringstream in(text);
                std::ios_base::iostate err = std::ios_base::goodbit;
                std::tm r{};
                vg.get_format(std::istreambuf_iterator<char>(in), {}, err, &r, f, f + std::strlen(f));
                ASSERT_FALSE(err & std::ios_base::failbit) << f << " " << text;
                EXPECT_TRUE(err & std::ios_base::eofbit) << f << " " << text;
                EXPECT_EQ(r.tm_year, t.tm_year) << f << " " << text;
                if (std::strcmp(f, "%EY") != 0) {
                    EXPECT_EQ(r.tm_mon, t.tm_mon) << f << " " << text;
                    EXPECT_EQ(r.tm_mday, t.tm_mday) << f << " " << text;
                }
            }
        }
    }
}

}  // namespace

namespace {

// Twelve names, the third (March) given: "<U...>" names or plain text.
std::string month_list(const char* keyword, const char* march) {
    std::string s = keyword;
    for (int m = 1; m <= 12; ++m) {
        s += m == 1 ? " \"" : ";\"";
        if (m == 3) {
            s += march;
        } else {
            s += 'm';
            s += std::to_string(m);
        }
        s += '"';
    }
    s += '\n';
    return s;
}

}  // namespace

// %OB and %Ob take the names in the nominative (alt_mon, ab_alt_mon), %B
// and %b the ones that follow a day; without alt_mon both are mon.
TEST(RuntimeTime, NominativeMonthNamesForOB) {
    vxtest::TempDir dir;
    const std::string head = std::string("LC_TIME\n") + names;
    const std::string ru =
        "LC_TIME\n" + month_list("mon", "<U043C><U0430><U0440><U0442><U0430>") +
        month_list("abmon", "<U043C><U0430><U0440>") +
        month_list("alt_mon", "<U041C><U0430><U0440><U0442>") +
        month_list("ab_alt_mon", "<U041C><U0430><U0440>") + "END LC_TIME\n";
    const std::locale with(vxlocale::make_std_locale(runtime_test::compile(dir, ru, "UTF-8", "ru")));
    const std::locale without(vxlocale::make_std_locale(
        runtime_test::compile(dir, head + "END LC_TIME\n", "UTF-8", "en")));
    std::tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 5;
    EXPECT_EQ(put<char>(with, t, "%-d %B|%OB|%b|%Ob"),
              "5 \xd0\xbc\xd0\xb0\xd1\x80\xd1\x82\xd0\xb0|\xd0\x9c\xd0\xb0\xd1\x80\xd1\x82|"
              "\xd0\xbc\xd0\xb0\xd1\x80|\xd0\x9c\xd0\xb0\xd1\x80");
    EXPECT_EQ(put<wchar_t>(with, t, "%OB"), L"\x041c\x0430\x0440\x0442");
    EXPECT_EQ(put<char>(without, t, "%B|%OB|%b|%Ob"), "March|March|Mar|Mar");
}
