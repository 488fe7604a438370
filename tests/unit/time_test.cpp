/*
 * Compiles small LC_TIME sections in process and checks what becomes of them: the bytes of the
 * written database, the fields seen through its record, and the values, eras and diagnostics the
 * compiler holds in memory. A body is wrapped into a section and given to Compiled; process()
 * reads it, and only after that are there values to inspect or a database to write. Tests of the
 * file layout go on to write_time and either compare the whole file or lay it over the record in
 * aligned memory.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "format/records.h"
#include "tests/unit/records_support.h"

namespace {

using records_test::Bytes;
using records_test::Compiled;
using records_test::fixture;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Its code set name and file name, UTF-8 and utf8.cm, are stored in the database, so the expected
// offsets and sizes below depend on them.
const records_test::MapFile utf8{fixture("time/utf8.cm")};

std::string section(const std::string& body) { return "LC_TIME\n" + body + "END LC_TIME\n"; }

std::string compile_and_write(Compiled& c) {
    c.process();
    std::string out = c.out_dir();
    c.def->write_time(out);
    return vxtest::read_file(out + "/LC_TIME");
}

// The file in 4-byte aligned memory, read through the record accessors.
struct Mapped {
    std::vector<std::uint32_t> words;
    // One word more than size / 4 leaves at least one zero byte after the file (8 bytes get 3
    // words, 10 bytes also 3), so reading a string at the very end still stops.
    explicit Mapped(const std::string& file) : words(file.size() / 4 + 1) {
        std::memcpy(words.data(), file.data(), file.size());
    }
    // The pointer is into words and is good only as long as this object lives.
    const __vx_time_t* t() const { return reinterpret_cast<const __vx_time_t*>(words.data()); }
};
std::string n(const void* p) { return static_cast<const char*>(p); }
// Takes the stored 4-byte characters as wchar_t, so it needs a 4-byte wchar_t and the alignment
// Mapped provides.
std::wstring w(const void* p) { return static_cast<const wchar_t*>(p); }

TEST(Time, OnlyDateFormatByteForByte) {
    Compiled c(section("d_fmt \"%d.%m.%Y\"\n"), utf8);
    std::string file = compile_and_write(c);

    const std::uint32_t nw = 40;  // abday, day, abmon, mon, am_pm: all empty
    Bytes want;
    // Offsets count from the end of the 404-byte header. The code set name is at 275 and takes 6
    // bytes with its terminator, so the map name is at 281. The zeros stand for no eras and no
    // alternative digits.
    want.u32(275).u32(281).u32(0).u32(0).u32(0).u32(0);
    // An empty string is just its terminator, 1 byte narrow and 4 wide, and the narrow strings
    // start at 220, after all the wide ones. For mon, first is 26: its first narrow offset is 246
    // and its first wide one 104.
    auto names = [&](std::uint32_t first, int count) {
        for (int i = 0; i < count; ++i) want.u32(220 + first + i);  // narrow
        for (int i = 0; i < count; ++i) want.u32(4 * (first + i));  // wide
    };
    names(0, 7);
    names(7, 7);
    names(14, 12);
    names(26, 12);
    names(38, 2);
    want.u32(260).u32(160);  // d_t_fmt
    // 41 empty strings come before it: 41 * 4 = 164 wide, 220 + 41 = 261 narrow. Its 8 characters
    // and terminator take 36 and 9 bytes, which puts t_fmt at 200 and 270.
    want.u32(261).u32(164);  // d_fmt
    want.u32(270).u32(200);  // t_fmt
    want.u32(271).u32(204);  // t_fmt_ampm
    want.u32(272).u32(208);  // era_d_t_fmt
    want.u32(273).u32(212);  // era_d_fmt
    want.u32(274).u32(216);  // era_t_fmt
    want.u32(0);
    ASSERT_EQ(want.size(), 404u);
    // The one beyond the 40 names is the empty d_t_fmt.
    for (std::uint32_t i = 0; i < nw + 1; ++i) want.wide(L"");
    want.wide(L"%d.%m.%Y");
    for (int i = 0; i < 5; ++i) want.wide(L"");
    for (std::uint32_t i = 0; i < nw + 1; ++i) want.narrow("");
    want.narrow("%d.%m.%Y");
    for (int i = 0; i < 5; ++i) want.narrow("");
    want.narrow("UTF-8").narrow("utf8.cm");
    EXPECT_EQ(file, want.s);
}

// A short list warns at the token that ends it and keeps the entries it
// did not reach, here from an earlier statement.
TEST(Time, ShortListWarns704AndKeepsRest) {
    Compiled c(section("abday \"1\";\"2\";\"3\";\"4\";\"5\";\"6\";\"7\"\n"
                       "abday \"a\";\"b\";\"c\";\"d\";\"e\"\n"
                       "mon \"M\"\nam_pm \"AM\";\"PM\";\"extra\"\n"),
               utf8);
    CaptureStderr();
    c.process();
    std::string err = GetCapturedStderr();
    const std::string warn = "Warning 704: expected string";
    ASSERT_NE(err.find(":3: " + warn), std::string::npos) << err;
    EXPECT_NE(err.find(":4: " + warn), std::string::npos) << err;
    EXPECT_EQ(err.find(":5: "), std::string::npos) << err;  // the stray third am_pm string
    // The warning is printed but does not count as issued for this flag.
    EXPECT_FALSE(c.def->warnings_issued);
    // The first five come from the second statement, the last two from the first.
    const std::string want[7] = {"a", "b", "c", "d", "e", "6", "7"};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(c.def->time.values.text("abday", i).narrow, want[i]) << i;
    EXPECT_EQ(c.def->time.values.text("abday", 4).wide, L"e");
    EXPECT_EQ(c.def->time.values.text("mon", 0).narrow, "M");
    EXPECT_EQ(c.def->time.values.text("mon", 1).narrow, "");
    EXPECT_EQ(c.def->time.values.text("am_pm", 1).narrow, "PM");
}

// The text of an era and what is stored for it. Months count from 0 and days from 1, so 1989/01/08
// becomes 1989, 0, 8. An open end is the largest value of each field for +* and the smallest for
// -*.
struct EraCase {
    const char* text;
    std::int32_t offset, y0;
    int m0, d0;
    std::int32_t y1;
    int m1, d1;
    const char* name;
    const char* format;
};

TEST(Time, EraFields) {
    // A minus sign negates the offset, and leading zeros do not make a number octal: 0010 is year
    // 10. A month that is absent stays 0 and does not become -1. In y/1/1 reading stops at the y,
    // so the month and day after it are 0 too.
    const EraCase cases[] = {
        {"+:0:1900/01/01:+*:Name:Fmt", 0, 1900, 0, 1, INT32_MAX, 127, 127, "Name", "Fmt"},
        {"-:10:0010/12/31:-*:BC", -10, 10, 11, 31, INT32_MIN, -128, -128, "BC", ""},
        {"+:2:1989/01/08:2019/04/30:H:%EC%Ey", 2, 1989, 0, 8, 2019, 3, 30, "H", "%EC%Ey"},
        {"+:1:-5/2/3:+*:neg", 1, -5, 1, 3, INT32_MAX, 127, 127, "neg", ""},
        // every ':' separates: empty fields stay empty, a format keeps its first field
        {"+:1::+*:E:", 1, 0, 0, 0, INT32_MAX, 127, 127, "E", ""},
        {"+:1:2000/1/1:+*::%H:%M", 1, 2000, 0, 1, INT32_MAX, 127, 127, "", "%H"},
        // not a number: 0
        {"+:x:y/1/1:2000/z:N", 0, 0, 0, 0, 2000, 0, 0, "N", ""},
        {"+:7:2000:+*:N", 7, 2000, 0, 0, INT32_MAX, 127, 127, "N", ""},
    };
    for (const EraCase& ec : cases) {
        SCOPED_TRACE(ec.text);
        Compiled c(section(std::string("era \"") + ec.text + "\"\n"), utf8);
        c.process();
        ASSERT_EQ(c.def->time.eras.size(), 1u);
        EXPECT_EQ(c.def->time.out.era_count, 1u);
        const TimeCompiler::era_st& e = c.def->time.eras[0];
        EXPECT_EQ(e.era.offset, ec.offset);
        EXPECT_EQ(e.era.year[0], ec.y0);
        EXPECT_EQ(e.era.month[0], ec.m0);
        EXPECT_EQ(e.era.mday[0], ec.d0);
        EXPECT_EQ(e.era.year[1], ec.y1);
        EXPECT_EQ(e.era.month[1], ec.m1);
        EXPECT_EQ(e.era.mday[1], ec.d1);
        EXPECT_EQ(e.name, ec.name);
        EXPECT_EQ(e.format, ec.format);
        // the wide forms are split the same way
        EXPECT_EQ(e.wname, std::wstring(e.name.begin(), e.name.end()));
        // Widening char by char is enough here because the texts are ASCII.
        EXPECT_EQ(e.wformat, std::wstring(e.format.begin(), e.format.end()));
    }
}

TEST(Time, EraWithoutNameIsError312) {
    // The name follows the fourth colon; these have two, three and none. A missing format is no
    // error, as the BC era of the previous test shows.
    for (const char* text : {"+:0:1900/01/01", "+:0:1900/01/01:+*", "+"}) {
        SCOPED_TRACE(text);
        Compiled c(section(std::string("era \"") + text + "\"\n"), utf8);
        CaptureStderr();
        EXPECT_THROW(c.process(), loc_exception);
        std::string err = GetCapturedStderr();
        EXPECT_NE(err.find(":2: Error 312: expected ':' in era definition\n"), std::string::npos)
            << err;
    }
}

TEST(Time, ErasAccumulateAndUnknownNamesLeaveTheirCharacterOut) {
    Compiled c(section("era \"+:1:1/1/1:+*:A\";\"+:2:1/1/1:+*:B\"\n"
                       "era \"+:3:1/1/1:+*:<nosuch>E\";\"+:4:1/1/1:+*:C\"\n"
                       "era \"+:5:1/1/1:+*:D\"\n"),
               utf8);
    c.process();
    ASSERT_EQ(c.def->time.eras.size(), 5u);
    // Only the unknown name drops out of the third era, leaving E; its other fields and its place
    // in the order stay.
    const char* names[] = {"A", "B", "E", "C", "D"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(c.def->time.eras[i].name, names[i]);
    EXPECT_EQ(c.def->time.eras[2].era.offset, 3);
    EXPECT_EQ(c.def->time.out.era_count, 5u);
}

// Eras and alternative digits with multibyte text: records, offset pairs,
// then the strings, every offset consistent with the data.
TEST(Time, ErasAndAltDigitsLayout) {
    Compiled c(section("era \"+:1:1989/01/08:+*:<U5E73><U6210>:%EC%Ey<U5E74>\";\\\n"
                       "    \"+:1:1926/12/25:1989/01/07:<U662D><U548C>:%EC%Ey<U5E74>\"\n"
                       "alt_digits \"<U3007>\";\"<U4E00>\";\"<U4E8C>\"\n"
                       "alt_digits \"<U4E09>\"\n"
                       "d_t_fmt \"%c\"\n"),
               utf8);
    std::string file = compile_and_write(c);
    Mapped m(file);
    const __vx_time_t* t = m.t();
    EXPECT_EQ(t->era_count, 2u);
    EXPECT_EQ(t->alt_digits_count, 4u);
    EXPECT_EQ(t->era_off, 0u);
    // An era record is 32 bytes: four string offsets, three 32-bit numbers and four single bytes.
    // Two of them make 64. Each digit then takes a pair of offsets, 8 bytes.
    EXPECT_EQ(t->alt_digits_off, 64u);
    // the wide strings follow the 2 records and the 4 pairs
    EXPECT_EQ(t->abday_off[1][0], 64u + 32u);

    const __vx_time_t::era_t* e0 = t->era(0);
    EXPECT_EQ(e0->year[0], 1989);
    EXPECT_EQ(e0->year[1], INT32_MAX);
    EXPECT_EQ(t->era(1)->year[1], 1989);
    EXPECT_EQ(t->era(1)->month[1], 0);
    EXPECT_EQ(t->era(1)->mday[1], 7);
    EXPECT_EQ(n(t->era_name(0, false)), "\xe5\xb9\xb3\xe6\x88\x90");
    EXPECT_EQ(w(t->era_name(0, true)), (std::wstring{wchar_t(0x5E73), wchar_t(0x6210)}));
    EXPECT_EQ(n(t->era_fmt(1, false)), "%EC%Ey\xe5\xb9\xb4");
    EXPECT_EQ(w(t->era_fmt(1, true)), L"%EC%Ey" + std::wstring(1, wchar_t(0x5E74)));
    const wchar_t digits[] = {0x3007, 0x4E00, 0x4E8C, 0x4E09};
    const char* ndigits[] = {"\xe3\x80\x87", "\xe4\xb8\x80", "\xe4\xba\x8c", "\xe4\xb8\x89"};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(w(t->alt_digits(i, true)), std::wstring(1, digits[i])) << i;
        EXPECT_EQ(n(t->alt_digits(i, false)), ndigits[i]) << i;
    }
    EXPECT_EQ(n(t->d_t_fmt(false)), "%c");
    EXPECT_EQ(w(t->d_t_fmt(true)), L"%c");
    EXPECT_EQ(n(t->codeset_name()), "UTF-8");
    EXPECT_EQ(n(t->charmap_name()), "utf8.cm");
    EXPECT_EQ(t->reserved, 0u);

    // every wide string is 4-byte aligned in the file; the names end it
    for (int i = 0; i < 7; ++i) EXPECT_EQ((404 + t->day_off[1][i]) % 4, 0u);
    EXPECT_EQ(404 + t->charmap_off + std::strlen("utf8.cm") + 1, file.size());
    // the records and pairs, byte for byte
    Bytes rec;
    // The string offsets are taken from the file itself, as the accessor checks above cover them;
    // the remaining fields are spelled out.
    rec.u32(e0->name_off[0]).u32(e0->name_off[1]).u32(e0->format_off[0]).u32(e0->format_off[1]);
    // Start and end are paired field by field: both years, both months, then both days.
    rec.i32(1).i32(1989).i32(INT32_MAX).u8(0).u8(127).u8(8).u8(127);
    EXPECT_EQ(file.substr(404, 32), rec.s);
}

// A copy in LC_TIME prints no "processing copy directive" note.
TEST(Time, CopyWithoutNote) {
    Compiled c("", utf8);
    vxtest::write_file(c.dir.file("base"), section("d_fmt \"base\"\nt_fmt \"base\"\n"));
    vxtest::write_file(c.dir.file("src"),
                       section("copy \"" + c.dir.file("base") + "\"\nd_fmt \"own\"\n"));
    // The source has to name base by its path in c's own directory, which exists only once c is
    // built, so the Def is made anew here.
    c.def = std::make_unique<Def>(c.dir.file("src").c_str(), c.dir.file("out").c_str(), *c.cm,
                                  false);
    issue_diag(800, false, nullptr, nullptr);
    CaptureStderr();
    c.process();
    std::string err = GetCapturedStderr();
    // Seeing this note shows that notes are printed at all, without which the next check would
    // prove nothing.
    EXPECT_NE(err.find("Note 801: processing LC_TIME section\n"), std::string::npos) << err;
    EXPECT_EQ(err.find("copy directive"), std::string::npos) << err;
    // The statement after the copy replaces the copied value, while t_fmt, not given again, keeps
    // it.
    EXPECT_EQ(c.def->time.values.text("d_fmt").narrow, "own");
    EXPECT_EQ(c.def->time.values.text("t_fmt").narrow, "base");
}

}  // namespace
