// The values of the text categories (every category but LC_CTYPE and
// LC_COLLATE), copied out of their databases: every text narrow (the
// locale's encoding) and wide.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vxlocale/database.h"

namespace vxlocale {

struct text {
    std::string narrow;
    std::wstring wide;
    bool operator==(const text&) const = default;
};

struct numeric_values {
    text decimal_point, thousands_sep;
    std::string grouping;  // group sizes, right to left; 255: no more groups
    text truename, falsename;
    std::string codeset_name, charmap_name;
};

struct monetary_values {
    text mon_decimal_point, mon_thousands_sep;
    std::string mon_grouping;
    // [0] local, [1] international (int_curr_symbol, int_frac_digits ...).
    text curr_symbol[2];
    text positive_sign, negative_sign;
    // -1 where the source gave none.
    int frac_digits[2], p_cs_precedes[2], p_sep_by_space[2], n_cs_precedes[2],
        n_sep_by_space[2], p_sign_posn[2], n_sign_posn[2];
    // Four parts each (none 0, space 1, symbol 2, sign 3, value 4); all 127
    // when the sign position was not given.
    signed char pos_format[2][4], neg_format[2][4];
    std::string codeset_name, charmap_name;
};

struct era {
    int direction;  // '+' or '-'
    int offset;
    int start_year, start_month, start_day;  // month 1..12
    // INT32_MIN / INT32_MAX in end_year for "-*" / "+*".
    int end_year, end_month, end_day;
    text name, format;
};

struct time_values {
    text abday[7], day[7], abmon[12], mon[12], am_pm[2];
    text d_t_fmt, d_fmt, t_fmt, t_fmt_ampm, era_d_t_fmt, era_d_fmt, era_t_fmt;
    std::vector<era> eras;
    std::vector<text> alt_digits;  // the digit 0 first
    // The month names in the nominative (%OB, %Ob): mon and abmon where the
    // source gives none.
    text alt_mon[12], ab_alt_mon[12];
    text date_fmt, timezone;
    // Days in a week, a first day of the week (YYYYMMDD), the rule of the
    // first week; the first day shown, the first working day (1 for the
    // day of week[1]); the calendar's direction. The host's defaults where
    // the source gives none.
    int week[3], first_weekday, first_workday, cal_direction;
    std::string codeset_name, charmap_name;
};

struct messages_values {
    text yesexpr, noexpr;
    text yesstr, nostr;
    std::string codeset_name, charmap_name;
};

// One `category` statement of LC_IDENTIFICATION: the standard a category
// follows ("i18n:2012") and the category's name.
struct identification_category {
    text standard, name;
    bool operator==(const identification_category&) const = default;
};

// One text category's database read by keyword, as the source names the
// keywords ("positive_sign", "abday" ...): a keyword the format gains is
// read without a change of the library. The read_* functions below are
// made of it. Every read is checked against the file; a keyword that is
// not of the category or not of the kind asked, and a value outside the
// file, throw vxlocale::error.
class category_values {
public:
    // `category` is "LC_MONETARY", "LC_NUMERIC", "LC_TIME", "LC_MESSAGES",
    // "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT"
    // or "LC_IDENTIFICATION".
    category_values(std::shared_ptr<const database> file, std::string_view category);
    // Maps the file at `path` (which must be there).
    static category_values open(const std::string& path, std::string_view category);

    // A text; for a list of texts (abday, mon ...) its item `index`. A
    // keyword of LC_TIME or LC_MESSAGES that the source left out reads as
    // the host shows it (alt_mon: the locale's mon; date_fmt: the host's).
    text value(std::string_view keyword, unsigned index = 0) const;
    // The items of a list of texts (7 for abday); 1 for a text.
    unsigned count(std::string_view keyword) const;
    // A number (one byte in LC_MONETARY, 32 bits in the later categories
    // and LC_TIME's week-ndays, first_weekday ...); -1 where the source gave
    // none, but the host's default for LC_TIME's. `index` picks an item of
    // a list of numbers (LC_TIME's week: 0 to 2).
    int number(std::string_view keyword, unsigned index = 0) const;
    // False for a keyword of LC_TIME or LC_MESSAGES that the source left out
    // (its value is then a default); true for every other.
    bool given(std::string_view keyword) const;
    // LC_IDENTIFICATION's category statements, in source order (empty in
    // other categories).
    std::vector<identification_category> categories() const;
    // Group sizes, right to left; 255: no more groups.
    std::string grouping(std::string_view keyword) const;
    // LC_TIME's eras and alternative digits (empty in other categories).
    std::vector<era> eras() const;
    std::vector<text> alt_digits() const;

    std::string codeset_name() const;
    std::string charmap_name() const;
    // Where the two names are stored in the data area of the category's
    // own record.
    std::uint32_t codeset_off() const;
    std::uint32_t charmap_off() const;
    const database& file() const { return *file_; }

private:
    std::shared_ptr<const database> file_;
    int category_;  // the category's number in the library's table
};

// Each reads one database file; throw vxlocale::error.
numeric_values read_numeric(const std::string& path);
monetary_values read_monetary(const std::string& path);
time_values read_time(const std::string& path);
messages_values read_messages(const std::string& path);

}  // namespace vxlocale
