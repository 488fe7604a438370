// Reading hand-built images through the record accessors: the query mode and
// the runtime read the files only this way.
#include "format/records.h"

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A 4-byte aligned image of a record followed by its data area.
template <class R>
struct Image {
    // Storage in 32-bit words gives the record the 4-byte alignment its fields need, which a plain
    // character buffer would not promise.
    std::vector<std::uint32_t> words;
    explicit Image(const R& rec, const std::string& data) {
        // The size is rounded up to whole words, with one zero word more, so the data is always
        // followed by zero bytes.
        words.resize((sizeof(R) + data.size() + 3) / 4 + 1, 0);
        std::memcpy(words.data(), &rec, sizeof(R));
        std::memcpy(reinterpret_cast<char*>(words.data()) + sizeof(R), data.data(), data.size());
    }
    // The pointer refers into `words`, so it is valid as long as the image lives.
    const R* get() const { return reinterpret_cast<const R*>(words.data()); }
};

// Returns the string with its terminator as raw bytes, four per character. A one-character string
// takes 8 bytes, which is the spacing of the wide offsets in these tests.
std::string wide_bytes(const std::wstring& w) {
    return std::string(reinterpret_cast<const char*>(w.c_str()), (w.size() + 1) * 4);
}

TEST(DbRecords, PunctAndNumAccessors) {
    // punct data: wide ",", wide ".", narrow ",", narrow ".", grouping 3;3, pad, num
    __vx_punct_t p{};
    // Index 1 of each offset pair is the wide form and index 0 the narrow one. Offsets count from
    // the end of the record.
    p.decimal_point_off[1] = 0;
    p.thousand_sep_off[1] = 8;
    p.decimal_point_off[0] = 16;
    p.thousand_sep_off[0] = 18;
    p.grouping_off = 20;
    p.ext_off = 24;
    // The nested record has a data area of its own, so its offsets start again at 0 after it and
    // do not continue those of the outer record.
    __vx_num_t n{};
    n.truename_off[1] = 0;
    n.falsename_off[1] = 8;
    n.truename_off[0] = 16;
    n.falsename_off[0] = 18;
    n.codeset_off = 20;
    n.charmap_off = 26;
    // The explicit length keeps the embedded NULs, at which a plain C string would end.
    std::string num_data = wide_bytes(L"y") + wide_bytes(L"n") + std::string("y\0n\0UTF-8\0utf8\0", 16);
    std::string data = wide_bytes(L",") + wide_bytes(L".") + std::string(",\0.\0\3\3\0\0", 8) +
                       std::string(reinterpret_cast<const char*>(&n), sizeof n) + num_data;
    Image<__vx_punct_t> img(p, data);
    const __vx_punct_t* r = img.get();
    EXPECT_STREQ(static_cast<const char*>(r->decimal_point(false)), ",");
    EXPECT_EQ(std::wcscmp(static_cast<const wchar_t*>(r->thousands_sep(true)), L"."), 0);
    EXPECT_STREQ(r->grouping(), "\3\3");
    const __vx_num_t* x = static_cast<const __vx_num_t*>(r->get_ext());
    // The nested record is read in place, so its offset must be a multiple of 4; the padding after
    // the grouping bytes brings it to 24.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(x) % 4, 0u);
    EXPECT_STREQ(static_cast<const char*>(x->falsename(false)), "n");
    EXPECT_EQ(std::wcscmp(static_cast<const wchar_t*>(x->truename(true)), L"y"), 0);
    EXPECT_STREQ(x->codeset_name(), "UTF-8");
    EXPECT_STREQ(x->charmap_name(), "utf8");
}

TEST(DbRecords, MonetaryTextSelectsLocalOrInternational) {
    __vx_mon_t m{};
    // The first index selects international (1) or local (0), the second wide (1) or narrow (0).
    // The accessor takes its two flags in the same order, and four different offsets expose any
    // swap.
    m.curr_symbol_off[1][1] = 0;   // int, wide
    m.curr_symbol_off[0][1] = 8;   // local, wide
    m.curr_symbol_off[1][0] = 16;  // int, narrow
    m.curr_symbol_off[0][0] = 18;
    Image<__vx_mon_t> img(m, wide_bytes(L"I") + wide_bytes(L"L") + std::string("I\0L\0", 4));
    EXPECT_STREQ(static_cast<const char*>(img.get()->curr_symbol(true, false)), "I");
    EXPECT_STREQ(static_cast<const char*>(img.get()->curr_symbol(false, false)), "L");
    EXPECT_EQ(*static_cast<const wchar_t*>(img.get()->curr_symbol(false, true)), L'L');
    EXPECT_EQ(*static_cast<const wchar_t*>(img.get()->curr_symbol(true, true)), L'I');
}

TEST(DbRecords, TimeErasAndAltDigits) {
    __vx_time_t t{};
    t.era_count = 1;
    t.alt_digits_count = 2;
    t.era_off = 0;
    t.alt_digits_off = 32;
    __vx_time_t::era_t e{};
    e.name_off[0] = 48;
    e.name_off[1] = 0;
    e.format_off[0] = 50;
    e.format_off[1] = 8;
    e.year[1] = 2147483647;
    e.month[1] = 127;
    __vx_time_t::alt_digit_off_t d[2] = {{52, 16}, {54, 24}};
    // The era record fills the first 32 bytes and the two 8-byte digit entries the next 16,
    // matching `alt_digits_off` = 32 and a text area from 48.
    std::string data(reinterpret_cast<const char*>(&e), 32);
    data.append(reinterpret_cast<const char*>(d), 16);
    data += wide_bytes(L"E") + wide_bytes(L"F") + wide_bytes(L"0") + wide_bytes(L"1");
    data += std::string("E\0F\0" "0\0" "1\0", 8);
    // wide strings started at 48 in this image: shift wide offsets
    Image<__vx_time_t> img(t, data);
    const __vx_time_t* r = img.get();
    EXPECT_EQ(r->era(0)->year[1], 2147483647);
    EXPECT_EQ(r->era(0)->month[1], 127);
    // The result is measured as a distance from `data()`, so what is tested is the choice of
    // offset: entry 0 narrow is 52, entry 1 wide is 24.
    EXPECT_EQ(static_cast<const char*>(r->alt_digits(0, false)) - r->data(), 52);
    EXPECT_EQ(static_cast<const char*>(r->alt_digits(1, true)) - r->data(), 24);
    EXPECT_EQ(static_cast<const char*>(r->era_fmt(0, false)) - r->data(), 50);
}

TEST(DbRecords, CodecvtUcsAccessorClearsTopBit) {
    __vx_codecvt_t c{};
    c.wchar_off = 0;
    __vx_codecvt_t::wchar_elm_t pairs[2] = {{0x41, 0x41}, {0x1234, 0xC4}};
    Image<__vx_codecvt_t> img(c, std::string(reinterpret_cast<const char*>(pairs), 16));
    EXPECT_EQ(img.get()->get_internal_at_offset(1), 0x1234);
    // With the top bit cleared, 0x80000001 is index 1, the same pair as above, whose second member
    // is 0xC4. Used as it stands, the index would reach far beyond the image.
    EXPECT_EQ(img.get()->get_ucs4_at_offset(0x80000001u), 0xC4);
}

TEST(DbRecords, CollateTablesThroughIndexArrays) {
    __vx_collate_t c{};
    c.n_tab_off = 0;
    c.n_tab_idx_off = 8;      // two tables: 1 word and 1 word
    c.n_tab_first_off = 16;
    // The first two words are the tables and the last two their starting word indexes, 0 and 1, so
    // table 1 begins at the word 22.
    std::uint32_t words[4] = {11, 22, 0, 1};
    std::string data(reinterpret_cast<const char*>(words), 16);
    data += std::string("\xfe\xff", 2);
    Image<__vx_collate_t> img(c, data);
    EXPECT_EQ(img.get()->get_n_tab(1)[0], 22u);
    // Both bytes are above 0x7F, so a signed character would come back negative and fail the
    // comparison.
    EXPECT_EQ(img.get()->get_first_char_in_n_tab(0), 0xfe);
    EXPECT_EQ(img.get()->get_first_char_in_n_tab(1), 0xff);
}

}  // namespace
