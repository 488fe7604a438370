// The time facets on the host's locale sources compiled by localedef: the
// eras, alternative digits and flags of the shipped formats, and reading
// back each locale's own dates (skipped where the host has no sources).
#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>
#include <string>

#include "tests/support/test_support.h"
#include "vxlocale/vxlocale.h"

namespace fs = std::filesystem;

namespace {

const char* const i18n = "/usr/share/i18n";

// LC_CTYPE and LC_TIME of a host source, compiled once per test program.
const std::locale* host_locale(const std::string& name) {
    // Both statics last until the program ends, so the tests share the compiled files and each
    // locale is compiled once.
    static vxtest::TempDir dir;
    static std::map<std::string, std::locale> done;
    auto it = done.find(name);
    // Elements of a std::map do not move when others are added, so pointers handed out earlier
    // stay valid.
    if (it != done.end()) return &it->second;
    const std::string src = std::string(i18n) + "/locales/" + name;
    const std::string map = std::string(i18n) + "/charmaps/UTF-8.gz";
    // A null result tells the caller to skip its test.
    if (!fs::exists(src) || !fs::exists(map)) return nullptr;
    std::string input;
    // The generated source has just these two categories, each a copy statement naming the host's
    // file by its full path.
    for (const char* c : {"LC_CTYPE", "LC_TIME"})
        input += std::string(c) + "\ncopy \"" + src + "\"\nEND " + c + "\n";
    vxtest::write_file(dir.file(name + ".src"), input);
    vxtest::RunResult r = vxtest::run({vxtest::localedef_path(), "-c", "-f", map, "-i",
                                       dir.file(name + ".src"), dir.file(name + ".UTF-8")});
    EXPECT_EQ(r.status, 0) << r.err;
    return &done.emplace(name, vxlocale::make_std_locale(dir.file(name + ".UTF-8"))).first->second;
}

// Takes the full year and a month from 1, and a day of the year from 0. The caller must supply
// matching weekday and day of the year, as nothing is computed: 5 March 2024 is 31 + 29 + 4 = 64.
// The time is always 14:07:09.
std::tm date(int year, int mon, int mday, int wday, int yday) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = mday;
    t.tm_wday = wday;
    t.tm_yday = yday;
    t.tm_hour = 14;
    t.tm_min = 7;
    t.tm_sec = 9;
    return t;
}

std::string put(const std::locale& loc, const std::tm& t, const char* fmt) {
    std::ostringstream o;
    o.imbue(loc);
    o << std::put_time(&t, fmt);
    return o.str();
}

TEST(RuntimeTimeHost, WritesAsTheCLibrary) {
    // The years check the era arithmetic: for zh_TW 2024 is 2024 - 1911 = 113 and 1900 is 12 years
    // before 1912; th_TH adds 543, giving 2567; in ja_JP 2024 is year 6 of the era begun in 2019,
    // whose first year has a name instead of a number. For de_DE the %r text ends in a space
    // because nothing is printed after it for the half of the day.
    struct case_t {
        const char* locale;
        std::tm t;
        const char* format;
        const char* out;
    } cases[] = {
        {"zh_TW", date(1900, 6, 15, 5, 165), "%EY", "民前12年"},
        {"zh_TW", date(1912, 6, 15, 6, 166), "%EY", "民國元年"},
        {"zh_TW", date(2024, 3, 5, 2, 64), "%EY", "民國113年"},
        {"th_TH", date(2024, 3, 5, 2, 64), "%x", "05/03/2567"},
        {"ja_JP", date(0, 6, 15, 4, 166), "%EY", "紀元前01年"},
        {"ja_JP", date(2024, 3, 5, 2, 64), "%EY", "令和06年"},
        {"ja_JP", date(2019, 5, 1, 3, 120), "%Ex", "令和元年05月01日"},
        {"ja_JP", date(1873, 3, 5, 3, 63), "%Oy", "七十三"},
        {"my_MM", date(2024, 3, 5, 2, 64), "%OC%Oy", "၂၀၂၄"},
        {"cs_CZ", date(2024, 3, 5, 2, 64), "%x", "5.3.2024"},
        {"de_DE", date(2024, 3, 5, 2, 64), "%r", "02:07:09 "},
    };
    for (const case_t& c : cases) {
        const std::locale* loc = host_locale(c.locale);
        if (!loc) GTEST_SKIP() << "no host sources in " << i18n;
        EXPECT_EQ(put(*loc, c.t, c.format), c.out) << c.locale << " " << c.format;
    }
}

// Reads `text` with `fmt` through std::get_time.
template <class CharT>
bool get(const std::locale& loc, const std::basic_string<CharT>& text, const char* fmt, std::tm* t) {
    std::basic_istringstream<CharT> in(text);
    in.imbue(loc);
    // Widens the format one character at a time, which suits the plain ASCII formats used here.
    const std::basic_string<CharT> f(fmt, fmt + std::strlen(fmt));
    in >> std::get_time(t, f.c_str());
    // Reaching the end of the text sets only eofbit, which fail() ignores, so a fully consumed
    // date counts as read.
    return !in.fail();
}

TEST(RuntimeTimeHost, ReadsDatesInTheLocalesOrder) {
    // Day before month where the locale says so, with the failbit where
    // the text is no date of the locale.
    struct {
        // The bad texts swap the order: 13 in second place would have to be a month.
        const char *name, *in, *bad;
    } cases[] = {{"fr_FR", "05/03/2024", "05/13/2024"}, {"en_GB", "05/03/24", "05/13/24"}};
    for (const auto& c : cases) {
        const std::locale* loc = host_locale(c.name);
        if (!loc) GTEST_SKIP() << "no host sources in " << i18n;
        std::tm t{};
        ASSERT_TRUE(get<char>(*loc, c.in, "%x", &t)) << c.name;
        EXPECT_EQ(t.tm_mday, 5) << c.name;
        EXPECT_EQ(t.tm_mon, 2) << c.name;
        // Both the four-digit 2024 and the two-digit 24 must give 2024 - 1900 = 124.
        EXPECT_EQ(t.tm_year, 124) << c.name;
        EXPECT_FALSE(get<char>(*loc, c.bad, "%x", &t)) << c.name;
    }
}

TEST(RuntimeTimeHost, OwnOutputReadsBack) {
    const std::tm t = date(2024, 3, 5, 2, 64);
    for (const char* name : {"de_DE", "ja_JP", "ko_KR", "zh_CN", "fr_FR", "cs_CZ", "th_TH", "my_MM", "zh_TW"}) {
        const std::locale* loc = host_locale(name);
        if (!loc) GTEST_SKIP() << "no host sources in " << i18n;
        for (const char* f : {"%c", "%x", "%X", "%Ec", "%Ex"}) {
            // A fresh zeroed tm for each format, so that no field left from an earlier read can
            // satisfy the checks.
            std::tm r{};
            const std::string text = put(*loc, t, f);
            ASSERT_TRUE(get<char>(*loc, text, f, &r)) << name << " " << f << " " << text;
            // The same round trip through the wide facets, on text they wrote themselves.
            std::wostringstream wo;
            wo.imbue(*loc);
            const std::wstring wf(f, f + std::strlen(f));
            wo << std::put_time(&t, wf.c_str());
            std::tm w{};
            ASSERT_TRUE(get<wchar_t>(*loc, wo.str(), f, &w)) << name << " " << f << " (wide)";
            for (const std::tm* got : {&r, &w}) {
                // A format ending in X holds only a time, so its date fields are not compared.
                // Among the others, the year must come back as 124 even where the locale writes
                // another calendar's year, such as 2567 for th_TH.
                if (f[std::strlen(f) - 1] != 'X') {
                    EXPECT_EQ(got->tm_year, t.tm_year) << name << " " << f << " " << text;
                    EXPECT_EQ(got->tm_mon, t.tm_mon) << name << " " << f << " " << text;
                    EXPECT_EQ(got->tm_mday, t.tm_mday) << name << " " << f << " " << text;
                }
                // Leaves out the date-only formats: f[1] catches %x and f[2] catches %Ex. For
                // two-character formats f[2] is the terminating null, so the index stays in
                // bounds. %c and %Ec pass both conditions and have date and time compared.
                if (f[1] != 'x' && f[2] != 'x') {
                    EXPECT_EQ(got->tm_hour, t.tm_hour) << name << " " << f << " " << text;
                    EXPECT_EQ(got->tm_min, t.tm_min) << name << " " << f << " " << text;
                    EXPECT_EQ(got->tm_sec, t.tm_sec) << name << " " << f << " " << text;
                }
            }
        }
    }
}

}  // namespace
