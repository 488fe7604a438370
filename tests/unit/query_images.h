// Database images for the query tests, laid out through the shared records
// the way the writers lay them out: wide strings first, then narrow ones,
// then the two names.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "localedef/def/db_records.h"

namespace qimg {

// A data area that hands out offsets.
struct Area {
    // Offsets handed out are positions in this string. It only grows, so they stay valid, but they
    // count from the start of the area and fit a record only if the area directly follows it.
    std::string bytes;
    std::uint32_t size() const { return static_cast<std::uint32_t>(bytes.size()); }
    // Wide form: every byte becomes one wchar_t of the same value.
    std::uint32_t wide(const std::string& s) {
        std::uint32_t off = size();
        // Reading through unsigned char keeps 0xa0 as 0xa0. With a signed char it would become a
        // negative wide character.
        for (unsigned char c : s) put<wchar_t>(static_cast<wchar_t>(c));
        put<wchar_t>(0);
        return off;
    }
    // This overload takes wide text as it is, for characters that do not fit in one byte.
    std::uint32_t wide(const std::wstring& s) {
        std::uint32_t off = size();
        for (wchar_t c : s) put<wchar_t>(c);
        put<wchar_t>(0);
        return off;
    }
    // Embedded NULs are copied too, but a reader that stops at the first NUL would see a shorter
    // string.
    std::uint32_t narrow(const std::string& s) {
        std::uint32_t off = size();
        bytes += s;
        bytes += '\0';
        return off;
    }
    // Appends the bytes of the value in the host's own byte order and returns where they start. It
    // must be trivially copyable. Nothing is aligned here: after narrow strings, call pad4 before
    // anything that needs a 4-byte boundary.
    template <class T>
    std::uint32_t put(const T& v) {
        std::uint32_t off = size();
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return off;
    }
    // Fills up with zero bytes to the next multiple of 4, so 23 becomes 24 while 24 stays.
    void pad4() {
        while (bytes.size() % 4) bytes += '\0';
    }
};

template <class T>
std::string raw(const T& v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

struct Names {
    std::string codeset = "ISO-8859-1";
    std::string charmap = "ISO-8859-1";
};

// The image holds two records, each followed by its own strings, and ext_off leads from the first
// to the second. In the offset arrays index 1 is the wide form and index 0 the narrow one.
inline std::string numeric(const std::string& dp, const std::string& ts,
                           const std::string& grouping, const Names& n = {}) {
    __vx_punct_t p{};
    Area a;
    p.decimal_point_off[1] = a.wide(dp);
    p.thousand_sep_off[1] = a.wide(ts);
    p.decimal_point_off[0] = a.narrow(dp);
    p.thousand_sep_off[0] = a.narrow(ts);
    p.grouping_off = a.narrow(grouping);
    // The second record must start on a 4-byte boundary, and ext_off has to be taken after the
    // padding. With ",", "." and "\3\3" the strings take 8 + 8 + 2 + 2 + 3 = 23 bytes, so ext_off
    // becomes 24.
    a.pad4();
    p.ext_off = a.size();
    __vx_num_t r{};
    // A second area is needed because the offsets in r count from the end of r and not from the
    // end of p. The wide words take 16 + 12 bytes and the narrow ones 4 + 3, which puts the
    // codeset name at 35.
    Area b;
    r.truename_off[1] = b.wide("yes");
    r.falsename_off[1] = b.wide("no");
    r.truename_off[0] = b.narrow("yes");
    r.falsename_off[0] = b.narrow("no");
    r.codeset_off = b.narrow(n.codeset);
    r.charmap_off = b.narrow(n.charmap);
    return raw(p) + a.bytes + raw(r) + b.bytes;
}

// The defaults give the local and the international values different numbers in several rows, so
// that a mix-up of the two columns shows.
struct Monetary {
    std::string int_curr = "EUR ", curr = "E", dp = ",", ts = ".", grouping = "\3\3";
    std::string pos = "", neg = "-";
    // frac, p_cs_precedes, p_sep, n_cs, n_sep, p_sign_posn, n_sign_posn:
    // {local, international}
    char numbers[7][2] = {{2, 2}, {1, 1}, {1, 0}, {1, 1}, {1, 0}, {1, 1}, {127, 4}};
    Names names;
};

inline std::string monetary(const Monetary& m) {
    __vx_punct_t p{};
    Area a;
    p.decimal_point_off[1] = a.wide(m.dp);
    p.thousand_sep_off[1] = a.wide(m.ts);
    p.decimal_point_off[0] = a.narrow(m.dp);
    p.thousand_sep_off[0] = a.narrow(m.ts);
    p.grouping_off = a.narrow(m.grouping);
    a.pad4();
    p.ext_off = a.size();
    __vx_mon_t r{};
    Area b;
    // The first index of curr_symbol_off selects the international symbol (1) or the local one
    // (0), the second the wide or the narrow form.
    r.curr_symbol_off[1][1] = b.wide(m.int_curr);
    r.curr_symbol_off[0][1] = b.wide(m.curr);
    r.positive_sign_off[1] = b.wide(m.pos);
    r.negative_sign_off[1] = b.wide(m.neg);
    r.curr_symbol_off[1][0] = b.narrow(m.int_curr);
    r.curr_symbol_off[0][0] = b.narrow(m.curr);
    r.positive_sign_off[0] = b.narrow(m.pos);
    r.negative_sign_off[0] = b.narrow(m.neg);
    r.codeset_off = b.narrow(m.names.codeset);
    r.charmap_off = b.narrow(m.names.charmap);
    // These member pointers must stay in the order of the rows of Monetary::numbers, since the
    // loop below pairs them by index alone.
    char (__vx_mon_t::*fields[7])[2] = {
        &__vx_mon_t::frac_digits,    &__vx_mon_t::p_cs_precedes, &__vx_mon_t::p_sep_by_space,
        &__vx_mon_t::n_cs_precedes,  &__vx_mon_t::n_sep_by_space, &__vx_mon_t::p_sign_posn,
        &__vx_mon_t::n_sign_posn};
    for (int i = 0; i < 7; ++i) {
        (r.*fields[i])[0] = m.numbers[i][0];
        (r.*fields[i])[1] = m.numbers[i][1];
    }
    std::memset(r.pos_format, 127, sizeof r.pos_format);
    std::memset(r.neg_format, 127, sizeof r.neg_format);
    return raw(p) + a.bytes + raw(r) + b.bytes;
}

// Months count from 0 and days from 1, so year0 1989, month0 0, mday0 8 is 8 January 1989. The end
// date uses the same scheme.
struct Era {
    std::int32_t offset;
    std::int32_t year0;
    signed char month0, mday0;
    std::int32_t year1;
    signed char month1, mday1;
    std::string name, format;
};

// time() reads fixed numbers of names: 7 for each day list, 12 for each month list and 2 for
// am_pm. A test may change the texts but must not shorten these lists. Eras and alternative digits
// may have any length, none included.
struct Time {
    std::vector<std::string> abday = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
    std::vector<std::string> day = {"Sonntag",    "Montag",  "Dienstag", "Mittwoch",
                                    "Donnerstag", "Freitag", "Samstag"};
    std::vector<std::string> abmon = {"Jan", "Feb", "M\xe4r", "Apr", "Mai", "Jun",
                                      "Jul", "Aug", "Sep",    "Okt", "Nov", "Dez"};
    std::vector<std::string> mon = {"Januar", "Februar", "M\xe4rz",    "April",   "Mai",      "Juni",
                                    "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    std::vector<std::string> am_pm = {"", ""};
    std::string d_t_fmt = "%a %d %b %Y %T", d_fmt = "%d.%m.%Y", t_fmt = "%T", t_fmt_ampm = "";
    std::string era_d_t_fmt = "", era_d_fmt = "", era_t_fmt = "";
    std::vector<Era> eras;
    std::vector<std::string> alt_digits;
    Names names;
};

// The data area begins with the era records of 32 bytes, then the digit records of 8 bytes, then
// the strings. With one era and two digits, alt_digits_off is 32 and the first string starts at
// 48.
inline std::string time(const Time& t) {
    __vx_time_t h{};
    Area a;
    h.era_count = static_cast<std::uint32_t>(t.eras.size());
    h.alt_digits_count = static_cast<std::uint32_t>(t.alt_digits.size());
    h.era_off = 0;
    h.alt_digits_off = 32 * h.era_count;
    // The records are built outside the area and copied in at the end. Appending strings can move
    // the buffer, so a pointer into it would not survive the loop below.
    std::vector<__vx_time_t::era_t> eras(t.eras.size());
    std::vector<__vx_time_t::alt_digit_off_t> digits(t.alt_digits.size());
    // Reserve the records; their offsets are filled below.
    a.bytes.resize(32 * eras.size() + 8 * digits.size());

    // Pass 0 writes every string wide and pass 1 writes them narrow. The index 1 - pass turns this
    // into slot 1 for wide and slot 0 for narrow.
    for (int pass = 0; pass < 2; ++pass) {
        auto str = [&](const std::string& s) { return pass == 0 ? a.wide(s) : a.narrow(s); };
        for (int i = 0; i < 7; ++i) h.abday_off[1 - pass][i] = str(t.abday[i]);
        for (int i = 0; i < 7; ++i) h.day_off[1 - pass][i] = str(t.day[i]);
        for (int i = 0; i < 12; ++i) h.abmon_off[1 - pass][i] = str(t.abmon[i]);
        for (int i = 0; i < 12; ++i) h.mon_off[1 - pass][i] = str(t.mon[i]);
        for (int i = 0; i < 2; ++i) h.am_pm_off[1 - pass][i] = str(t.am_pm[i]);
        h.d_t_fmt_off[1 - pass] = str(t.d_t_fmt);
        h.d_fmt_off[1 - pass] = str(t.d_fmt);
        h.t_fmt_off[1 - pass] = str(t.t_fmt);
        h.t_fmt_ampm_off[1 - pass] = str(t.t_fmt_ampm);
        h.era_d_t_fmt_off[1 - pass] = str(t.era_d_t_fmt);
        h.era_d_fmt_off[1 - pass] = str(t.era_d_fmt);
        h.era_t_fmt_off[1 - pass] = str(t.era_t_fmt);
        for (size_t i = 0; i < eras.size(); ++i) {
            eras[i].name_off[1 - pass] = str(t.eras[i].name);
            eras[i].format_off[1 - pass] = str(t.eras[i].format);
        }
        for (size_t i = 0; i < digits.size(); ++i)
            (pass == 0 ? digits[i].w_off : digits[i].n_off) = str(t.alt_digits[i]);
        if (pass == 0) a.pad4();
    }
    for (size_t i = 0; i < eras.size(); ++i) {
        const Era& e = t.eras[i];
        eras[i].offset = e.offset;
        eras[i].year[0] = e.year0;
        eras[i].year[1] = e.year1;
        eras[i].month[0] = e.month0;
        eras[i].month[1] = e.month1;
        eras[i].mday[0] = e.mday0;
        eras[i].mday[1] = e.mday1;
        // The string offsets were set in both passes, so the record is complete by now. It fills
        // the space reserved for it at 32 * i, in the order of the list.
        std::memcpy(&a.bytes[32 * i], &eras[i], 32);
    }
    for (size_t i = 0; i < digits.size(); ++i)
        std::memcpy(&a.bytes[h.alt_digits_off + 8 * i], &digits[i], 8);
    // The names come last and exist in narrow form only.
    h.codeset_off = a.narrow(t.names.codeset);
    h.charmap_off = a.narrow(t.names.charmap);
    return raw(h) + a.bytes;
}

// One record and one area are enough here. For "y" and "n" the strings take 8 + 8 + 2 + 2 bytes,
// so the codeset name starts at 20.
inline std::string messages(const std::string& yes, const std::string& no, const Names& n = {}) {
    __vx_messages_t h{};
    Area a;
    h.yesexpr_off[1] = a.wide(yes);
    h.noexpr_off[1] = a.wide(no);
    h.yesexpr_off[0] = a.narrow(yes);
    h.noexpr_off[0] = a.narrow(no);
    h.codeset_off = a.narrow(n.codeset);
    h.charmap_off = a.narrow(n.charmap);
    return raw(h) + a.bytes;
}

// An LC_CTYPE database with no wide tables, only the names.
inline std::string ctype(const Names& n = {}, unsigned char mb_cur_max = 1) {
    __vx_ctype_t h{};
    // Both byte tables map each value to itself, so no byte has a case partner.
    for (int i = 0; i < 256; ++i) h.toupper_tab[i] = h.tolower_tab[i] = static_cast<unsigned char>(i);
    h.mb_cur_max = mb_cur_max;
    Area a;
    h.codeset_off = a.narrow(n.codeset);
    h.charmap_off = a.narrow(n.charmap);
    return raw(h) + a.bytes;
}

// A codeset database with no tables, only the names.
inline std::string codecvt(const Names& n = {}) {
    // Fields not set below stay zero through the empty initializer, which is what leaves the
    // tables empty.
    __vx_codecvt_t h{};
    Area a;
    h.codeset_off = a.narrow(n.codeset);
    h.charmap_off = a.narrow(n.charmap);
    h.mb_cur_max = 1;
    return raw(h) + a.bytes;
}

}  // namespace qimg
