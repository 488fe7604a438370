// The values of LC_NUMERIC, LC_MONETARY, LC_TIME and LC_MESSAGES, copied out
// of their databases: every text narrow (the locale's encoding) and wide.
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
    std::string codeset_name, charmap_name;
};

struct messages_values {
    text yesexpr, noexpr;
    std::string codeset_name, charmap_name;
};

// One text category's database read by keyword, as the source names the
// keywords ("positive_sign", "abday" ...): a keyword the format gains is
// read without a change of the library. The read_* functions below are
// made of it. Every read is checked against the file; a keyword that is
// not of the category or not of the kind asked, and a value outside the
// file, throw vxlocale::error.
class category_values {
public:
    // `category` is "LC_MONETARY", "LC_NUMERIC", "LC_TIME" or "LC_MESSAGES".
    category_values(std::shared_ptr<const database> file, std::string_view category);
    // Maps the file at `path` (which must be there).
    static category_values open(const std::string& path, std::string_view category);

    // A text; for a list of texts (abday, mon ...) its item `index`.
    text value(std::string_view keyword, unsigned index = 0) const;
    // The items of a list of texts (7 for abday); 1 for a text.
    unsigned count(std::string_view keyword) const;
    // A one-byte number; -1 where the source gave none.
    int number(std::string_view keyword) const;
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
