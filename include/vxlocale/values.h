// The values of LC_NUMERIC, LC_MONETARY, LC_TIME and LC_MESSAGES, copied out
// of their databases: every text narrow (the locale's encoding) and wide.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Each reads one database file; throw vxlocale::error.
numeric_values read_numeric(const std::string& path);
monetary_values read_monetary(const std::string& path);
time_values read_time(const std::string& path);
messages_values read_messages(const std::string& path);

}  // namespace vxlocale
