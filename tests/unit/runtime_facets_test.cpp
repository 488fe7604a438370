// std::locale facets over compiled locales: std::sort with the locale sorts
// as vxsort does, std::codecvt converts as the library does, and the other
// facets hand out the databases' values.
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/runtime_support.h"
#include "vxlocale/facets.h"

namespace {

// The bytes are ISO-8859-1, the encoding of both locales tested below. The literal after \xdf is
// split because a hex escape would otherwise take the following 'e' as another digit.
const std::vector<std::string> words = {
    "Zebra", "\xe4hre", "Apfel", "abc", "\xc4pfel", "bar", "Stra\xdf" "e", "Strasse", "strasse",
    "a-b", "ab", "Ab", "Za", "z"};

// The order is obtained in three ways that must agree: std::stable_sort with the locale as
// comparator, the vxsort program run on the same lines, and a byte comparison of the transformed
// keys.
TEST(RuntimeFacets, StdSortWithTheLocaleSortsAsVxsort) {
    const std::string root = runtime_test::bundled();
    for (const char* name : {"de_DE.ISO-8859-1", "en_US.ISO-8859-1"}) {
        SCOPED_TRACE(name);
        std::locale loc = vxlocale::make_std_locale(root + "/" + name);
        std::vector<std::string> sorted = words;
        // std::locale is itself a comparator: its call operator asks the collate facet whether one
        // string sorts before the other. Strings that compare equal keep their order from words,
        // which the loop below then replaces by byte order.
        std::stable_sort(sorted.begin(), sorted.end(), loc);
        // vxsort breaks ties by bytes: so do the equal runs of std::sort.
        for (std::size_t i = 1; i < sorted.size(); ++i) {
            // One pass over neighbours is enough to put a pair of equal strings in byte order.
            // Strings that compare unequal are left where the sort placed them.
            const auto& c = std::use_facet<std::collate<char>>(loc);
            const std::string& a = sorted[i - 1];
            const std::string& b = sorted[i];
            if (c.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()) == 0 &&
                b < a)
                std::swap(sorted[i - 1], sorted[i]);
        }
        std::string input, expect;
        for (const std::string& w : words) input += w + "\n";
        for (const std::string& w : sorted) expect += w + "\n";
        vxtest::RunOptions o;
        o.input = input;
        // The child process does not share this process's locale object. It finds the same
        // databases through the root directory and picks the locale by name from LC_ALL.
        o.set_env = {"VXSTD_LOCALE_ROOT=" + root, std::string("LC_ALL=") + name};
        vxtest::RunResult r = vxtest::run({VX_VXSORT}, o);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, expect);

        // The transformed strings sort the same way.
        const auto& coll = std::use_facet<std::collate<char>>(loc);
        std::vector<std::string> by_key = words;
        // Equal keys fall back to the bytes, the same tie rule as above. Without it, strings with
        // equal keys would stay in input order and could differ from sorted.
        std::stable_sort(by_key.begin(), by_key.end(), [&](const std::string& a, const std::string& b) {
            std::string ka = coll.transform(a.data(), a.data() + a.size());
            std::string kb = coll.transform(b.data(), b.data() + b.size());
            return ka != kb ? ka < kb : a < b;
        });
        EXPECT_EQ(by_key, sorted);
    }
}

// The base letters of the two words tie, so the accents decide. In this locale ô against o at the
// second letter counts before é against e at the fourth, so côte sorts after coté.
TEST(RuntimeFacets, WideCollateAgreesWithNarrow) {
    std::locale loc = vxlocale::make_std_locale(runtime_test::bundled("fr_FR.UTF-8"));
    const auto& n = std::use_facet<std::collate<char>>(loc);
    const auto& w = std::use_facet<std::collate<wchar_t>>(loc);
    const std::wstring a = L"côte", b = L"coté";
    const std::string na = "c\xc3\xb4te", nb = "cot\xc3\xa9";
    // The results can be compared directly because std::collate::compare returns exactly -1, 0 or
    // 1.
    EXPECT_EQ(w.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()),
              n.compare(na.data(), na.data() + na.size(), nb.data(), nb.data() + nb.size()));
    EXPECT_GT(w.compare(a.data(), a.data() + a.size(), b.data(), b.data() + b.size()), 0);
    EXPECT_LT(w.transform(b.data(), b.data() + b.size()), w.transform(a.data(), a.data() + a.size()));
}

// std::codecvt used directly, the input handed over in pieces that split
// characters, gives the library's wide string; out gives the bytes back.
TEST(RuntimeFacets, CodecvtConvertsAsTheLibrary) {
    // The texts are written in UTF-8 and converted to each locale's encoding first, so one
    // notation serves all three. They mix characters of one byte and of several where the encoding
    // has them.
    const std::pair<const char*, const char*> cases[] = {{"ja_JP.EUC-JP", "Ab 日本 ｱ"},
                                                         {"ja_JP.UTF-8", "Ab 日本 ½ ü €"},
                                                         {"de_DE.ISO-8859-15", "Ab € ü œ"}};
    for (const auto& [name, utf8] : cases) {
        SCOPED_TRACE(name);
        auto compiled = std::make_shared<const vxlocale::compiled_locale>(runtime_test::bundled(name));
        std::locale loc = vxlocale::make_std_locale(compiled);
        using cvt_t = std::codecvt<wchar_t, char, std::mbstate_t>;
        const cvt_t& cvt = std::use_facet<cvt_t>(loc);
        const std::string text = compiled->conv()->from_utf8(utf8);
        const std::wstring expect = compiled->conv()->to_wstring(text);
        EXPECT_EQ(cvt.max_length(), compiled->conv()->mb_cur_max());

        // With pieces of one byte each multibyte character is split: the three bytes of 日 in UTF-8
        // take three calls, and the wide character appears on the last. The state is fresh for
        // each piece size but carried from piece to piece, since it holds the bytes seen so far.
        for (std::size_t piece : {1u, 2u, 5u}) {
            std::mbstate_t st{};
            std::wstring got;
            for (std::size_t at = 0; at < text.size(); at += piece) {
                const char* from = text.data() + at;
                const char* end = text.data() + std::min(text.size(), at + piece);
                const char* next;
                // Eight wide characters are enough, because a piece has at most five bytes and
                // each character is completed by at least one of them.
                wchar_t buf[8];
                wchar_t* to_next;
                std::codecvt_base::result r = cvt.in(st, from, end, next, buf, buf + 8, to_next);
                // Only error is ruled out, since a piece may end inside a character and need not
                // report ok. The facet must still take all the bytes it was given, as the next
                // call starts at the next piece.
                EXPECT_NE(r, std::codecvt_base::error);
                EXPECT_EQ(next, end);
                got.append(buf, to_next);
            }
            EXPECT_EQ(got, expect) << "pieces of " << piece;
            // An initial state at the end means that no half-read character is left over.
            EXPECT_TRUE(std::mbsinit(&st));
        }
        std::mbstate_t st{};
        // Room for four bytes per wide character, more than the longest character of these
        // encodings, so out cannot stop for lack of space.
        std::string back(expect.size() * 4, '\0');
        const wchar_t* wnext;
        char* next;
        EXPECT_EQ(cvt.out(st, expect.data(), expect.data() + expect.size(), wnext, back.data(),
                          back.data() + back.size(), next),
                  std::codecvt_base::ok);
        back.resize(next - back.data());
        EXPECT_EQ(back, text);
        std::mbstate_t lst{};
        // length answers in bytes, with its limit in wide characters. The limit is exactly what
        // the text holds, so the whole text must be counted.
        EXPECT_EQ(cvt.length(lst, text.data(), text.data() + text.size(), expect.size()),
                  static_cast<int>(text.size()));
    }
    // A byte that is no character is an error.
    std::locale loc = vxlocale::make_std_locale(runtime_test::bundled("ja_JP.UTF-8"));
    const auto& cvt = std::use_facet<std::codecvt<wchar_t, char, std::mbstate_t>>(loc);
    std::mbstate_t st{};
    const char bad[] = "a\xff";
    const char* next;
    wchar_t buf[4];
    wchar_t* to_next;
    // The good 'a' is converted first, and next then points at the offending byte, not past it.
    EXPECT_EQ(cvt.in(st, bad, bad + 2, next, buf, buf + 4, to_next), std::codecvt_base::error);
    EXPECT_EQ(next, bad + 1);
}

// The file streams cut the input wherever their buffers end, so characters
// are split between calls of the facet.
TEST(RuntimeFacets, WideFileStreamsReadAndWriteTheLocalesEncoding) {
    auto compiled =
        std::make_shared<const vxlocale::compiled_locale>(runtime_test::bundled("ja_JP.EUC-JP"));
    std::string text;
    // A line is 23 bytes in EUC-JP: nine characters of two bytes and five of one. The text is
    // 115000 bytes long, and the odd line length makes buffer ends fall at varying places within
    // the line.
    for (int i = 0; i < 5000; ++i) text += compiled->conv()->from_utf8("日本語のテキストｱ abc\n");
    const std::wstring wide = compiled->conv()->to_wstring(text);
    vxtest::TempDir dir;
    vxtest::write_file(dir.file("in"), text);

    std::wifstream in;
    // The locale is set before the file is opened, so the first buffer is already converted with
    // the right facet. The output stream below does the same.
    in.imbue(vxlocale::make_std_locale(compiled));
    in.open(dir.file("in"));
    std::wstringstream got;
    got << in.rdbuf();
    // EXPECT_TRUE with == keeps a failure from printing both long strings; the size is reported
    // instead.
    EXPECT_TRUE(got.str() == wide) << got.str().size() << " wide characters";

    std::wofstream out;
    out.imbue(vxlocale::make_std_locale(compiled));
    out.open(dir.file("out"));
    out << wide;
    // Closing flushes the converted characters still held in the buffer, so it has to come before
    // the file is read back.
    out.close();
    EXPECT_EQ(vxtest::read_file(dir.file("out")), text);
}

TEST(RuntimeFacets, CtypeNumpunctMoneypunctAndTimeNames) {
    std::locale de = vxlocale::make_std_locale(runtime_test::bundled("de_DE.UTF-8"));
    const auto& ct = std::use_facet<std::ctype<wchar_t>>(de);
    EXPECT_EQ(ct.toupper(L'ä'), L'Ä');
    EXPECT_TRUE(ct.is(std::ctype_base::alpha, L'ß'));
    EXPECT_FALSE(ct.is(std::ctype_base::upper, L'ß'));
    EXPECT_TRUE(ct.is(std::ctype_base::blank, L' '));
    EXPECT_EQ(ct.widen('a'), L'a');
    EXPECT_EQ(ct.narrow(L'ä', '?'), '?');  // two bytes in UTF-8

    const auto& np = std::use_facet<std::numpunct<char>>(de);
    EXPECT_EQ(np.decimal_point(), ',');
    EXPECT_EQ(np.thousands_sep(), '.');
    // Group sizes are stored as byte values, 3 and 3, not as digit characters. The number printed
    // below shows them in use: 1234567.50 becomes 1.234.567,50.
    EXPECT_EQ(np.grouping(), "\x03\x03");
    std::ostringstream num;
    num.imbue(de);
    num << std::fixed << std::setprecision(2) << 1234567.5;
    EXPECT_EQ(num.str(), "1.234.567,50");

    std::locale ja = vxlocale::make_std_locale(runtime_test::bundled("ja_JP.UTF-8"));
    const auto& mp = std::use_facet<std::moneypunct<wchar_t, false>>(ja);
    EXPECT_EQ(mp.curr_symbol(), L"\xFFE5");
    EXPECT_EQ(mp.frac_digits(), 0);
    const auto& ip = std::use_facet<std::moneypunct<char, true>>(ja);
    EXPECT_EQ(ip.curr_symbol(), "JPY");  // its separator is the pattern's space

    // std::tm counts years from 1900 and months from 0, so this is 5 March 2024. put_time does not
    // work out the weekday, so tm_wday has to be set to 2, Tuesday, to match.
    std::tm t{};
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_wday = 2;
    t.tm_hour = 14;
    std::wostringstream w;
    w.imbue(de);
    w << std::put_time(&t, L"%A %d. %B %Y");
    EXPECT_EQ(w.str(), L"Dienstag 05. März 2024");
    std::ostringstream j;
    j.imbue(ja);
    // %Od writes the day with the locale's alternative digits: 5 comes out as 五.
    j << std::put_time(&t, "%x %Od");
    EXPECT_EQ(j.str(), "2024\xe5\xb9\xb4" "03\xe6\x9c\x88" "05\xe6\x97\xa5 \xe4\xba\x94");

    // Japanese eras: the era of the date, its name and its year.
    struct era_case_t {
        int year, mon, mday;
        const char* format;
        const char* out;
    } eras[] = {{2024, 3, 5, "%EY", "令和06年"},  {2019, 6, 1, "%EY", "令和元年"},
                {1990, 5, 5, "%EC %Ey", "平成 02"}, {1989, 1, 7, "%EC", "昭和"},
                {1989, 1, 8, "%Ex", "平成元年01月08日"}};
    // The two dates in January 1989 lie on either side of an era change. An era's first year is
    // written 元年 and later years are counted from it, so 2024 in the era that began in 2019 is
    // year 6, written 06.
    for (const era_case_t& e : eras) {
        std::tm d{};
        d.tm_year = e.year - 1900;
        d.tm_mon = e.mon - 1;
        d.tm_mday = e.mday;
        std::ostringstream o;
        o.imbue(ja);
        o << std::put_time(&d, e.format);
        EXPECT_EQ(o.str(), e.out) << e.format << " " << e.year;
    }

    // Formats naming each other end: an era format that is "%EY" again.
    vxtest::TempDir dir;
    // The era starts in 1900 and has no end, so it covers the 2024 date in t. Its %EC is plain
    // text and still prints "Era", while %EY leads back to itself and must come out empty instead
    // of recursing without end.
    std::locale self = vxlocale::make_std_locale(runtime_test::compile(
        dir, "LC_TIME\nera \"+:1:1900/01/01:+*:Era:%EY\"\nEND LC_TIME\n", "ISO-8859-1"));
    std::ostringstream loop;
    loop.imbue(self);
    loop << std::put_time(&t, "%EC [%EY]");
    EXPECT_EQ(loop.str(), "Era []");

    std::wistringstream in(L"Mittwoch Dezember");
    in.imbue(de);
    // The same names are read back by parsing: Wednesday is 3 counted from Sunday, and December is
    // 11 counted from 0.
    std::tm got{};
    in >> std::get_time(&got, L"%A %B");
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(got.tm_wday, 3);
    EXPECT_EQ(got.tm_mon, 11);
}

}  // namespace
