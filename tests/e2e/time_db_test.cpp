// localedef compiles an LC_TIME section into the database, byte for byte.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "format/records.h"
#include "tests/unit/records_support.h"

namespace {

using records_test::Bytes;
using records_test::compile;
using records_test::fixture;

// Narrow and wide form of one value.
struct Text {
    std::string n;
    std::wstring w;
};
// Widening goes char by char, which is right for ASCII alone: a multibyte UTF-8 character would
// become one wide character per byte. Other text therefore has both forms written out by hand.
Text ascii(const std::string& s) { return {s, std::wstring(s.begin(), s.end())}; }

struct Era {
    // In order: offset, first year and last year as 32-bit numbers, then first month, last month,
    // first day and last day as single bytes. Months count from 0.
    Bytes fixed;  // offset .. mday: 16 bytes
    Text name, format;
};

// The expected file: header, era records, digit pairs, wide strings, narrow
// strings, names, with offsets as running sums over the value list.
std::string expected_time(const std::vector<Text>& names_and_formats,  // 47 values
                          const std::vector<Era>& eras, const std::vector<Text>& digits) {
    // This order is shared by the offsets, the header and the string areas: the 47 values, then
    // name and format of each era, then the digits. Changing it in one place breaks the others.
    std::vector<Text> values = names_and_formats;
    for (const Era& e : eras) {
        values.push_back(e.name);
        values.push_back(e.format);
    }
    for (const Text& d : digits) values.push_back(d);
    // Offsets count from the end of the header. An era record takes 32 bytes and a digit pair 8,
    // so three eras and four digits put the first string at 96 + 32 = 128.
    std::uint32_t off = 32 * eras.size() + 8 * digits.size();
    std::vector<std::uint32_t> woff, noff;
    // Wide strings come before narrow ones, which keeps each at a multiple of 4. An empty value
    // still takes its terminator, 4 bytes here and 1 in the narrow area.
    for (const Text& v : values) {
        woff.push_back(off);
        off += 4 * (v.w.size() + 1);
    }
    for (const Text& v : values) {
        noff.push_back(off);
        off += v.n.size() + 1;
    }
    const std::uint32_t codeset = off;
    const std::uint32_t charmap = off + 6;  // "UTF-8"

    Bytes f;
    // The last two words are the offsets of the era records, which start right after the header,
    // and of the digit pairs behind them.
    f.u32(codeset).u32(charmap).u32(eras.size()).u32(digits.size()).u32(0).u32(32 * eras.size());
    std::size_t i = 0;
    // These five groups, 40 values, list all their narrow offsets and then all their wide ones.
    // The seven formats after them are stored as narrow and wide pairs instead.
    for (int count : {7, 7, 12, 12, 2}) {
        for (int k = 0; k < count; ++k) f.u32(noff[i + k]);
        for (int k = 0; k < count; ++k) f.u32(woff[i + k]);
        i += count;
    }
    for (int k = 0; k < 7; ++k, ++i) f.u32(noff[i]).u32(woff[i]);
    f.u32(0);
    // Four offsets and the 16 fixed bytes make up the 32 counted above. The index goes on from the
    // formats, two values per era, and ends where the digits begin.
    for (const Era& e : eras) {
        f.u32(noff[i]).u32(woff[i]).u32(noff[i + 1]).u32(woff[i + 1]).raw(e.fixed.s);
        i += 2;
    }
    for (std::size_t k = 0; k < digits.size(); ++k, ++i) f.u32(noff[i]).u32(woff[i]);
    for (const Text& v : values) f.wide(v.w);
    for (const Text& v : values) f.narrow(v.n);
    f.narrow("UTF-8").narrow("utf8.cm");
    return f.s;
}

TEST(TimeDb, ErasAltDigitsAndShortList) {
    vxtest::TempDir out;
    const std::string src = fixture("time/ja_JP");
    vxtest::RunResult r = compile(src, out.file("ja_JP"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // the short abday list warns at its end; the warning does not stop output
    EXPECT_EQ(r.err.rfind(src + ":3: Warning 704: expected string", 0), 0u) << r.err;

    std::vector<Text> v;
    // The two days missing from the source are stored as empty strings, so the entries after them
    // keep their places.
    for (const char* d : {"Sun", "Mon", "Tue", "Wed", "Thu", "", ""}) v.push_back(ascii(d));
    for (const char* d : {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                          "Saturday"})
        v.push_back(ascii(d));
    for (const char* m : {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                          "Nov", "Dec"})
        v.push_back(ascii(m));
    for (int k = 0; k < 12; ++k) v.push_back(ascii(""));
    v.push_back(ascii("AM"));
    v.push_back(ascii("PM"));
    const std::string nen = "\xe5\xb9\xb4";  // U+5E74
    const std::wstring wnen(1, wchar_t(0x5E74));
    v.push_back({"%Y" + nen + "%m/%d %H:%M:%S", L"%Y" + wnen + L"%m/%d %H:%M:%S"});
    v.push_back(ascii("%Y/%m/%d"));
    v.push_back(ascii("%H:%M:%S"));
    v.push_back(ascii("%p%I:%M:%S"));
    v.push_back(ascii(""));     // era_d_t_fmt
    v.push_back(ascii("%EY"));  // era_d_fmt
    v.push_back(ascii(""));     // era_t_fmt

    const Text heisei{"\xe5\xb9\xb3\xe6\x88\x90", {wchar_t(0x5E73), wchar_t(0x6210)}};
    std::vector<Era> eras(3);
    // Offset 2 from 1 January 1990 with no end: an open end is the largest value in each field,
    // INT32_MAX for the year and 127 for month and day.
    eras[0].fixed.i32(2).i32(1990).i32(INT32_MAX).u8(0).u8(127).u8(1).u8(127);
    eras[0].name = heisei;
    eras[0].format = {"%EC%Ey" + nen, L"%EC%Ey" + wnen};
    // Month 0, day 8 to month 11, day 31: 8 January to 31 December 1989, the first year of the era
    // with a format of its own.
    eras[1].fixed.i32(1).i32(1989).i32(1989).u8(0).u8(11).u8(8).u8(31);
    eras[1].name = heisei;
    eras[1].format = {"%EC\xe4\xb8\x80" + nen, L"%EC" + std::wstring(1, wchar_t(0x4E00)) + wnen};
    // This era runs backward from 31 December of year -1, so its open end is the smallest value in
    // each field.
    eras[2].fixed.i32(-1).i32(-1).i32(INT32_MIN).u8(11).u8(-128).u8(31).u8(-128);
    eras[2].name = ascii("BC");
    eras[2].format = ascii("%Ey %EC");

    std::vector<Text> digits = {{"\xe3\x80\x87", {wchar_t(0x3007)}},
                                {"\xe4\xb8\x80", {wchar_t(0x4E00)}},
                                {"\xe4\xba\x8c", {wchar_t(0x4E8C)}},
                                {"\xe4\xb8\x89", {wchar_t(0x4E09)}}};
    // expected_time indexes by position, so one value too few or too many would shift every era
    // and digit after it.
    ASSERT_EQ(v.size(), 47u);
    records_test::expect_only_database(out.file("ja_JP"), "LC_TIME",
                                       expected_time(v, eras, digits));
}

TEST(TimeDb, OnlyDateFormat) {
    vxtest::TempDir out;
    vxtest::write_file(out.file("src"), "LC_TIME\nd_fmt \"%d.%m.%Y\"\nEND LC_TIME\n");
    vxtest::RunResult r = compile(out.file("src"), out.file("xx"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<Text> v(47, ascii(""));
    // The groups of 7, 7, 12, 12 and 2 fill 0 to 39. The date and time format is at 40, the date
    // format at 41 and the time format at 42.
    v[41] = ascii("%d.%m.%Y");
    EXPECT_EQ(vxtest::read_file(out.file("xx/LC_TIME")), expected_time(v, {}, {}));
}

// With `escape_char /`, a doubled slash in a format or an era is one slash
// and an escaped quote is part of the value.
TEST(TimeDb, EscapeCharacterInFormatsAndEras) {
    vxtest::TempDir out;
    // With / as escape character, /: gives a plain colon and /d32 is the character with decimal
    // code 32, a space, so the era format becomes "%EC %Ey".
    vxtest::write_file(out.file("src"),
                       "escape_char /\n"
                       "LC_TIME\n"
                       "d_fmt \"%d//%m//%Y\"\n"
                       "t_fmt \"%H/:%M /\"x/\"\"\n"
                       "era \"+:1:2019//05//01:+*:R:%EC/d32%Ey\"\n"
                       "END LC_TIME\n");
    vxtest::RunResult r = compile(out.file("src"), out.file("xx"));
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    std::vector<Text> v(47, ascii(""));
    v[41] = ascii("%d/%m/%Y");
    v[42] = ascii("%H:%M \"x\"");
    std::vector<Era> eras(1);
    eras[0].fixed.i32(1).i32(2019).i32(INT32_MAX).u8(4).u8(127).u8(1).u8(127);
    eras[0].name = ascii("R");
    eras[0].format = ascii("%EC %Ey");
    EXPECT_EQ(vxtest::read_file(out.file("xx/LC_TIME")), expected_time(v, eras, {}));
}

TEST(TimeDb, BadEraStopsWithoutDatabase) {
    vxtest::TempDir out;
    // The definition breaks off after the end date, with the name and format fields still due.
    vxtest::write_file(out.file("src"), "LC_TIME\nera \"+:1:2000/01/01:+*\"\nEND LC_TIME\n");
    vxtest::RunResult r = compile(out.file("src"), out.file("xx"));
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.err.rfind(out.file("src") + ":2: Error 312: expected ':' in era definition\n", 0),
              0u)
        << r.err;
    EXPECT_FALSE(vxtest::file_exists(out.file("xx/LC_TIME")));
}

// The bundled Japanese source: eleven eras and the kanji numerals 0 to 99,
// in both bundled encodings.
TEST(TimeDb, BundledJapaneseEras) {
    const std::string nls = std::string(vxtest::source_dir()) + "/nls";
    for (const char* map : {"EUC-JP", "UTF-8"}) {
        SCOPED_TRACE(map);
        vxtest::TempDir out;
        vxtest::RunResult r = vxtest::run({vxtest::localedef_path(), "--ucs", "-f",
                                           nls + "/charmaps/" + map, "-i", nls + "/src/ja_JP",
                                           out.file("ja_JP")});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string file = vxtest::read_file(out.file("ja_JP/LC_TIME"));
        // The words give the buffer the alignment the cast below needs, which a string's bytes do
        // not promise. The extra word rounds a size that is not a multiple of 4 upward: 10 bytes
        // need 3 words.
        std::vector<std::uint32_t> words(file.size() / 4 + 1);
        std::memcpy(words.data(), file.data(), file.size());
        const __vx_time_t* t = reinterpret_cast<const __vx_time_t*>(words.data());
        // The counts are asserted first because era 10 and digit 99 are read below without another
        // check.
        ASSERT_EQ(t->era_count, 11u);
        ASSERT_EQ(t->alt_digits_count, 100u);
        EXPECT_EQ(t->era(0)->year[0], 2020);
        EXPECT_EQ(t->era(0)->year[1], INT32_MAX);
        EXPECT_EQ(t->era(10)->year[1], INT32_MIN);
        // Heisei (U+5E73 U+6210) is the third era; 99 is U+4E5D U+5341 U+4E5D
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(t->era_name(2, true))),
                  (std::wstring{wchar_t(0x5E73), wchar_t(0x6210)}));
        EXPECT_EQ(std::wstring(static_cast<const wchar_t*>(t->alt_digits(99, true))),
                  (std::wstring{wchar_t(0x4E5D), wchar_t(0x5341), wchar_t(0x4E5D)}));
        // The wide name is the same under both maps, while the narrow one follows the encoding of
        // the map.
        const std::string heisei = std::string(map) == "EUC-JP" ? "\xca\xbf\xc0\xae"
                                                                : "\xe5\xb9\xb3\xe6\x88\x90";
        EXPECT_EQ(std::string(static_cast<const char*>(t->era_name(2, false))), heisei);
        EXPECT_EQ(std::string(t->codeset_name()), map);
    }
}

}  // namespace
