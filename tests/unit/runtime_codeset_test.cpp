// The runtime's conversions on the bundled encodings: multibyte to wide and
// back with split input, UCS-4 values, UTF-8, transliteration.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/runtime_support.h"
#include "vxlocale/locale.h"

namespace {

using vxlocale::codeset;
using vxlocale::compiled_locale;

std::shared_ptr<const codeset> conv(const std::string& locale) {
    compiled_locale loc(runtime_test::bundled(locale));
    EXPECT_TRUE(loc.conv()) << locale;
    return loc.conv();
}

TEST(RuntimeCodeset, NamesAndWidthOfEachBundledEncoding) {
    struct case_t {
        const char* locale;
        const char* codeset;
        int mb_cur_max;
    } cases[] = {{"de_DE.ISO-8859-1", "ISO-8859-1", 1},
                 {"de_DE.ISO-8859-15", "ISO-8859-15", 1},
                 {"ja_JP.EUC-JP", "EUC-JP", 3},
                 {"ja_JP.UTF-8", "UTF-8", 3}};
    for (const case_t& c : cases) {
        auto cs = conv(c.locale);
        ASSERT_TRUE(cs);
        EXPECT_EQ(cs->name(), c.codeset);
        EXPECT_EQ(cs->charmap_name(), c.codeset);
        EXPECT_EQ(cs->mb_cur_max(), c.mb_cur_max) << c.locale;
    }
}

// Each text converts to the same UCS-4 values in every encoding that has
// them, and back to its own bytes.
TEST(RuntimeCodeset, StringsRoundTripThroughWideAndUtf8) {
    struct case_t {
        const char* locale;
        std::string bytes;
        std::u32string ucs;
    } cases[] = {
        {"de_DE.ISO-8859-1", "Stra\xdf" "e \xe4", U"Straße ä"},
        {"de_DE.ISO-8859-15", "\xa4 \xbd", U"€ œ"},
        {"ja_JP.EUC-JP", "\xc6\xfc\xcb\xdc", U"日本"},
        {"ja_JP.EUC-JP", "\x8e\xb1", U"ｱ"},
        {"ja_JP.UTF-8", "\xe6\x97\xa5 \xe2\x82\xac", U"日 €"},
    };
    for (const case_t& c : cases) {
        auto cs = conv(c.locale);
        std::wstring w = cs->to_wstring(c.bytes);
        ASSERT_EQ(w.size(), c.ucs.size()) << c.locale;
        for (std::size_t i = 0; i < w.size(); ++i) {
            EXPECT_EQ(cs->ucs4(w[i]), c.ucs[i]) << c.locale << " at " << i;
            std::string enc;
            EXPECT_TRUE(cs->from_ucs4(c.ucs[i], enc));
        }
        EXPECT_EQ(cs->to_string(w), c.bytes) << c.locale;
        std::string utf8 = cs->to_utf8(c.bytes);
        EXPECT_EQ(cs->from_utf8(utf8), c.bytes) << c.locale;
    }
}

// A character fed one byte at a time waits in the state; the last byte
// completes it and uses only itself.
TEST(RuntimeCodeset, SplitInputWaitsInTheState) {
    struct case_t {
        const char* locale;
        std::string bytes;
        char32_t ucs;
    } cases[] = {{"ja_JP.EUC-JP", "\xc6\xfc", U'日'},
                 {"ja_JP.EUC-JP", "\x8f\xb0\xa1", U'丂'},
                 {"ja_JP.UTF-8", "\xe2\x82\xac", U'€'}};
    for (const case_t& c : cases) {
        auto cs = conv(c.locale);
        vxlocale::mbstate st;
        wchar_t wc = 0;
        for (std::size_t i = 0; i + 1 < c.bytes.size(); ++i) {
            EXPECT_EQ(cs->to_wide(&wc, &c.bytes[i], 1, st), codeset::incomplete);
            EXPECT_EQ(st.count, i + 1);
        }
        EXPECT_EQ(cs->to_wide(&wc, &c.bytes.back(), 1, st), 1u) << c.locale;
        EXPECT_TRUE(st.initial());
        EXPECT_EQ(cs->ucs4(wc), c.ucs);
        // All at once, with a byte to spare: only the character's bytes.
        std::string more = c.bytes + "x";
        EXPECT_EQ(cs->to_wide(&wc, more.data(), more.size(), st), c.bytes.size());
    }
}

TEST(RuntimeCodeset, InvalidBytesAreReportedAndResetTheState) {
    auto cs = conv("ja_JP.UTF-8");
    vxlocale::mbstate st;
    wchar_t wc;
    EXPECT_EQ(cs->to_wide(&wc, "\xe6", 1, st), codeset::incomplete);
    EXPECT_EQ(cs->to_wide(&wc, "a", 1, st), codeset::invalid);
    EXPECT_TRUE(st.initial());
    EXPECT_EQ(cs->to_wide(&wc, "\xff", 1, st), codeset::invalid);
    EXPECT_THROW(cs->to_wstring("ab\xff"), vxlocale::error);
    EXPECT_THROW(cs->to_wstring("ab\xe6\x97"), vxlocale::error);
    auto latin = conv("de_DE.ISO-8859-1");
    std::string out;
    EXPECT_FALSE(latin->from_ucs4(U'€', out));
    EXPECT_FALSE(latin->from_wide(L'日', out));
    EXPECT_EQ(out, "");
    EXPECT_THROW(latin->from_utf8("\xe2\x82\xac"), vxlocale::error);
}

// The transliteration of the locale that wrote the codeset database.
TEST(RuntimeCodeset, TransliterationReplacesWhatTheEncodingLacks) {
    auto latin = conv("de_DE.ISO-8859-1");
    EXPECT_EQ(latin->transliterate(U'€'), std::optional<std::string>("EUR"));
    EXPECT_EQ(latin->from_utf8("5 \xe2\x82\xac", true), "5 EUR");
    EXPECT_EQ(latin->transliterate(U'a'), std::nullopt);
    EXPECT_TRUE(latin->transliterations(U'日').empty());
}

// The NUL character converts like any other.
TEST(RuntimeCodeset, TheNulCharacterHasItsByte) {
    auto cs = conv("ja_JP.EUC-JP");
    std::string s("a\0b", 3);
    std::wstring w = cs->to_wstring(s);
    ASSERT_EQ(w.size(), 3u);
    EXPECT_EQ(w[1], L'\0');
    EXPECT_EQ(cs->to_string(w), s);
}

}  // namespace
