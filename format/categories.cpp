// The rows of the category and keyword table.
#include "format/categories.h"

#include <cstdint>

#include "format/records.h"

namespace vxformat {

namespace {

using K = value_kind;
using P = record_part;
constexpr category_id C_CTYPE = category_id::ctype,
                      C_MON = category_id::monetary, C_NUM = category_id::numeric,
                      C_TIME = category_id::time, C_MSG = category_id::messages,
                      C_PAPER = category_id::paper, C_NAME = category_id::name,
                      C_ADDR = category_id::address, C_TEL = category_id::telephone,
                      C_MEAS = category_id::measurement, C_ID = category_id::identification;

#define VX_PUNCT(f) static_cast<std::uint16_t>(offsetof(__vx_punct_t, f))
#define VX_NUM(f) static_cast<std::uint16_t>(offsetof(__vx_num_t, f))
#define VX_MON(f) static_cast<std::uint16_t>(offsetof(__vx_mon_t, f))
#define VX_TIME(f) static_cast<std::uint16_t>(offsetof(__vx_time_t, f))
#define VX_MSG(f) static_cast<std::uint16_t>(offsetof(__vx_messages_t, f))
#define VX_TIME_EXT(f) static_cast<std::uint16_t>(offsetof(__vx_time_ext_t, f))
#define VX_MSG_EXT(f) static_cast<std::uint16_t>(offsetof(__vx_messages_ext_t, f))
#define VX_PAPER(f) static_cast<std::uint16_t>(offsetof(__vx_paper_t, f))
#define VX_NAME(f) static_cast<std::uint16_t>(offsetof(__vx_name_t, f))
#define VX_ADDR(f) static_cast<std::uint16_t>(offsetof(__vx_address_t, f))
#define VX_TEL(f) static_cast<std::uint16_t>(offsetof(__vx_telephone_t, f))
#define VX_MEAS(f) static_cast<std::uint16_t>(offsetof(__vx_measurement_t, f))
#define VX_ID(f) static_cast<std::uint16_t>(offsetof(__vx_identification_t, f))
// The text rows of the six later categories, all in their one record.
#define VX_TEXT(cat, rec, kw, ...) \
    {.name = #kw, .category = cat, .kind = K::text, .part = P::own, \
     .field = rec(kw##_off) __VA_OPT__(, .c_value = __VA_ARGS__)}
// The international element [1] of a pair of one-byte numbers or of offset pairs.
constexpr std::uint16_t intl_byte = 1;
constexpr std::uint16_t intl_pair = 2 * sizeof(std::uint32_t);

}  // namespace

const category_info_t categories[category_count] = {
    {category_id::collate, "LC_COLLATE", "LC_COLLATE", false},
    {category_id::ctype, "LC_CTYPE", "LC_CTYPE", false},
    {category_id::monetary, "LC_MONETARY", "LC_MONETARY", true},
    {category_id::numeric, "LC_NUMERIC", "LC_NUMERIC", true},
    {category_id::time, "LC_TIME", "LC_TIME", true},
    {category_id::messages, "LC_MESSAGES", "LC_MESSAGES", true},
    {category_id::paper, "LC_PAPER", "LC_PAPER", true},
    {category_id::name, "LC_NAME", "LC_NAME", true},
    {category_id::address, "LC_ADDRESS", "LC_ADDRESS", true},
    {category_id::telephone, "LC_TELEPHONE", "LC_TELEPHONE", true},
    {category_id::measurement, "LC_MEASUREMENT", "LC_MEASUREMENT", true},
    {category_id::identification, "LC_IDENTIFICATION", "LC_IDENTIFICATION", true},
};

const keyword_info_t keywords[] = {
    // LC_CTYPE
    {.name = "upper", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_upper},
    {.name = "lower", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_lower},
    {.name = "space", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_space},
    {.name = "print", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_print},
    {.name = "cntrl", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_cntrl},
    {.name = "alpha", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_alpha},
    {.name = "digit", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_digit},
    {.name = "punct", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_punct},
    {.name = "graph", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_graph},
    {.name = "xdigit", .category = C_CTYPE, .kind = K::char_class, .field = __vx_class_xdigit},
    {.name = "blank", .category = C_CTYPE, .kind = K::char_class, .query = false},
    {.name = "toupper", .category = C_CTYPE, .kind = K::case_map},
    {.name = "tolower", .category = C_CTYPE, .kind = K::case_map},
    {.name = "charmap", .category = C_CTYPE, .kind = K::ctype_other},

    // LC_MONETARY
    {.name = "int_curr_symbol", .category = C_MON, .kind = K::text, .part = P::own,
     .field = VX_MON(curr_symbol_off) + intl_pair},
    {.name = "currency_symbol", .category = C_MON, .kind = K::text, .part = P::own,
     .field = VX_MON(curr_symbol_off)},
    {.name = "mon_decimal_point", .category = C_MON, .kind = K::text, .part = P::punct,
     .field = VX_PUNCT(decimal_point_off)},
    {.name = "mon_thousands_sep", .category = C_MON, .kind = K::text, .part = P::punct,
     .field = VX_PUNCT(thousand_sep_off)},
    {.name = "mon_grouping", .category = C_MON, .kind = K::grouping, .part = P::punct,
     .field = VX_PUNCT(grouping_off)},
    {.name = "positive_sign", .category = C_MON, .kind = K::text, .part = P::own,
     .field = VX_MON(positive_sign_off)},
    {.name = "negative_sign", .category = C_MON, .kind = K::text, .part = P::own,
     .field = VX_MON(negative_sign_off)},
    {.name = "int_frac_digits", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(frac_digits) + intl_byte, .max = 127},
    {.name = "frac_digits", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(frac_digits), .max = 127},
    {.name = "p_cs_precedes", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(p_cs_precedes), .max = 1},
    {.name = "p_sep_by_space", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(p_sep_by_space), .max = 2},
    {.name = "n_cs_precedes", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(n_cs_precedes), .max = 1},
    {.name = "n_sep_by_space", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(n_sep_by_space), .max = 2},
    {.name = "p_sign_posn", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(p_sign_posn), .max = 4},
    {.name = "n_sign_posn", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(n_sign_posn), .max = 4},
    {.name = "int_p_cs_precedes", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(p_cs_precedes) + intl_byte, .max = 1},
    {.name = "int_p_sep_by_space", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(p_sep_by_space) + intl_byte, .max = 2},
    {.name = "int_n_cs_precedes", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(n_cs_precedes) + intl_byte, .max = 1},
    {.name = "int_n_sep_by_space", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(n_sep_by_space) + intl_byte, .max = 2},
    {.name = "int_p_sign_posn", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(p_sign_posn) + intl_byte, .max = 4},
    {.name = "int_n_sign_posn", .category = C_MON, .kind = K::number, .part = P::own,
     .field = VX_MON(n_sign_posn) + intl_byte, .max = 4},

    // LC_NUMERIC
    {.name = "decimal_point", .category = C_NUM, .kind = K::text, .part = P::punct,
     .field = VX_PUNCT(decimal_point_off), .c_value = "."},
    {.name = "thousands_sep", .category = C_NUM, .kind = K::text, .part = P::punct,
     .field = VX_PUNCT(thousand_sep_off)},
    {.name = "grouping", .category = C_NUM, .kind = K::grouping, .part = P::punct,
     .field = VX_PUNCT(grouping_off)},
    {.name = "truename", .category = C_NUM, .kind = K::text, .part = P::own,
     .field = VX_NUM(truename_off), .query = false},
    {.name = "falsename", .category = C_NUM, .kind = K::text, .part = P::own,
     .field = VX_NUM(falsename_off), .query = false},

    // LC_TIME
    {.name = "abday", .category = C_TIME, .kind = K::text_array, .part = P::own,
     .field = VX_TIME(abday_off), .count = 7, .c_value = "Sun;Mon;Tue;Wed;Thu;Fri;Sat"},
    {.name = "day", .category = C_TIME, .kind = K::text_array, .part = P::own,
     .field = VX_TIME(day_off), .count = 7,
     .c_value = "Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday"},
    {.name = "abmon", .category = C_TIME, .kind = K::text_array, .part = P::own,
     .field = VX_TIME(abmon_off), .count = 12,
     .c_value = "Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec"},
    {.name = "mon", .category = C_TIME, .kind = K::text_array, .part = P::own,
     .field = VX_TIME(mon_off), .count = 12,
     .c_value = "January;February;March;April;May;June;July;August;September;October;"
                "November;December"},
    {.name = "am_pm", .category = C_TIME, .kind = K::text_array, .part = P::own,
     .field = VX_TIME(am_pm_off), .count = 2, .c_value = "AM;PM"},
    {.name = "d_t_fmt", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(d_t_fmt_off), .c_value = "%a %b %e %H:%M:%S %Y"},
    {.name = "d_fmt", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(d_fmt_off), .c_value = "%m/%d/%y"},
    {.name = "t_fmt", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(t_fmt_off), .c_value = "%H:%M:%S"},
    {.name = "t_fmt_ampm", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(t_fmt_ampm_off), .c_value = "%I:%M:%S %p"},
    {.name = "era", .category = C_TIME, .kind = K::eras, .part = P::own,
     .field = VX_TIME(era_off)},
    {.name = "era_d_t_fmt", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(era_d_t_fmt_off)},
    {.name = "era_d_fmt", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(era_d_fmt_off)},
    {.name = "era_t_fmt", .category = C_TIME, .kind = K::text, .part = P::own,
     .field = VX_TIME(era_t_fmt_off)},
    {.name = "alt_digits", .category = C_TIME, .kind = K::alt_digits, .part = P::own,
     .field = VX_TIME(alt_digits_off)},
    // LC_TIME's extension record. The source's `week` holds three numbers;
    // the query mode answers to each by the host's name for it.
    {.name = "week", .category = C_TIME, .kind = K::int32_list, .part = P::ext,
     .field = VX_TIME_EXT(week), .count = 3, .query = false, .c_value = "7;19971130;4",
     .low = 0, .high = INT32_MAX, .unset_value = "7;19971130;7"},
    {.name = "week-ndays", .category = C_TIME, .kind = K::int32, .part = P::ext,
     .field = VX_TIME_EXT(week), .c_value = "7", .statement = false, .low = 1, .high = 7},
    {.name = "week-1stday", .category = C_TIME, .kind = K::int32, .part = P::ext,
     .field = VX_TIME_EXT(week) + 4, .c_value = "19971130", .statement = false, .low = 0,
     .high = 99991231},
    {.name = "week-1stweek", .category = C_TIME, .kind = K::int32, .part = P::ext,
     .field = VX_TIME_EXT(week) + 8, .c_value = "4", .statement = false, .low = 1, .high = 7,
     .unset_value = "7"},
    {.name = "first_weekday", .category = C_TIME, .kind = K::int32, .part = P::ext,
     .field = VX_TIME_EXT(first_weekday), .c_value = "1", .low = 1, .high = 7},
    {.name = "first_workday", .category = C_TIME, .kind = K::int32, .part = P::ext,
     .field = VX_TIME_EXT(first_workday), .c_value = "2", .low = 1, .high = 7},
    {.name = "cal_direction", .category = C_TIME, .kind = K::int32, .part = P::ext,
     .field = VX_TIME_EXT(cal_direction), .c_value = "1", .low = 1, .high = 3},
    {.name = "timezone", .category = C_TIME, .kind = K::text, .part = P::ext,
     .field = VX_TIME_EXT(timezone_off)},
    {.name = "date_fmt", .category = C_TIME, .kind = K::text, .part = P::ext,
     .field = VX_TIME_EXT(date_fmt_off), .c_value = "%a %b %e %H:%M:%S %Z %Y"},
    {.name = "alt_mon", .category = C_TIME, .kind = K::text_array, .part = P::ext,
     .field = VX_TIME_EXT(alt_mon_off), .count = 12,
     .c_value = "January;February;March;April;May;June;July;August;September;October;"
                "November;December",
     .fallback = "mon"},
    {.name = "ab_alt_mon", .category = C_TIME, .kind = K::text_array, .part = P::ext,
     .field = VX_TIME_EXT(ab_alt_mon_off), .count = 12,
     .c_value = "Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec", .fallback = "abmon"},

    // LC_MESSAGES
    {.name = "yesexpr", .category = C_MSG, .kind = K::text, .part = P::own,
     .field = VX_MSG(yesexpr_off), .c_value = "^[yY]"},
    {.name = "noexpr", .category = C_MSG, .kind = K::text, .part = P::own,
     .field = VX_MSG(noexpr_off), .c_value = "^[nN]"},
    {.name = "yesstr", .category = C_MSG, .kind = K::text, .part = P::ext,
     .field = VX_MSG_EXT(yesstr_off)},
    {.name = "nostr", .category = C_MSG, .kind = K::text, .part = P::ext,
     .field = VX_MSG_EXT(nostr_off)},

    // LC_PAPER
    {.name = "height", .category = C_PAPER, .kind = K::int32, .part = P::own,
     .field = VX_PAPER(height), .c_value = "297", .low = 1, .high = INT32_MAX},
    {.name = "width", .category = C_PAPER, .kind = K::int32, .part = P::own,
     .field = VX_PAPER(width), .c_value = "210", .low = 1, .high = INT32_MAX},

    // LC_NAME
    VX_TEXT(C_NAME, VX_NAME, name_fmt, "%p%t%g%t%m%t%f"),
    VX_TEXT(C_NAME, VX_NAME, name_gen),
    VX_TEXT(C_NAME, VX_NAME, name_mr),
    VX_TEXT(C_NAME, VX_NAME, name_mrs),
    VX_TEXT(C_NAME, VX_NAME, name_miss),
    VX_TEXT(C_NAME, VX_NAME, name_ms),

    // LC_ADDRESS
    VX_TEXT(C_ADDR, VX_ADDR, postal_fmt, "%a%N%f%N%d%N%b%N%s %h %e %r%N%C-%z %T%N%c%N"),
    VX_TEXT(C_ADDR, VX_ADDR, country_name),
    VX_TEXT(C_ADDR, VX_ADDR, country_post),
    VX_TEXT(C_ADDR, VX_ADDR, country_ab2),
    VX_TEXT(C_ADDR, VX_ADDR, country_ab3),
    VX_TEXT(C_ADDR, VX_ADDR, country_car),
    {.name = "country_num", .category = C_ADDR, .kind = K::int32, .part = P::own,
     .field = VX_ADDR(country_num), .c_value = "0", .low = 0, .high = 999, .unset_value = "0"},
    VX_TEXT(C_ADDR, VX_ADDR, country_isbn),
    VX_TEXT(C_ADDR, VX_ADDR, lang_name),
    VX_TEXT(C_ADDR, VX_ADDR, lang_ab),
    VX_TEXT(C_ADDR, VX_ADDR, lang_term),
    // The host shows the terminology code where a source gives no
    // bibliographic one.
    {.name = "lang_lib", .category = C_ADDR, .kind = K::text, .part = P::own,
     .field = VX_ADDR(lang_lib_off), .fallback = "lang_term"},

    // LC_TELEPHONE
    VX_TEXT(C_TEL, VX_TEL, tel_int_fmt, "+%c %a %l"),
    VX_TEXT(C_TEL, VX_TEL, tel_dom_fmt),
    VX_TEXT(C_TEL, VX_TEL, int_select),
    VX_TEXT(C_TEL, VX_TEL, int_prefix),

    // LC_MEASUREMENT
    {.name = "measurement", .category = C_MEAS, .kind = K::int32, .part = P::own,
     .field = VX_MEAS(measurement), .c_value = "1", .low = 1, .high = 2},

    // LC_IDENTIFICATION
    VX_TEXT(C_ID, VX_ID, title, "ISO/IEC 14652 i18n FDCC-set"),
    VX_TEXT(C_ID, VX_ID, source, "ISO/IEC JTC1/SC22/WG20 - internationalization"),
    VX_TEXT(C_ID, VX_ID, address, "C/o Keld Simonsen, Skt. Jorgens Alle 8, DK-1615 Kobenhavn V"),
    VX_TEXT(C_ID, VX_ID, contact, "Keld Simonsen"),
    VX_TEXT(C_ID, VX_ID, email, "keld@dkuug.dk"),
    VX_TEXT(C_ID, VX_ID, tel, "+45 3122-6543"),
    VX_TEXT(C_ID, VX_ID, fax, "+45 3325-6543"),
    VX_TEXT(C_ID, VX_ID, language),
    VX_TEXT(C_ID, VX_ID, territory, "ISO"),
    VX_TEXT(C_ID, VX_ID, audience),
    VX_TEXT(C_ID, VX_ID, application),
    VX_TEXT(C_ID, VX_ID, abbreviation),
    VX_TEXT(C_ID, VX_ID, revision, "1.0"),
    VX_TEXT(C_ID, VX_ID, date, "1997-12-20"),
    {.name = "category", .category = C_ID, .kind = K::category_list, .part = P::own,
     .field = VX_ID(category_count)},
};

const std::size_t keyword_count = sizeof keywords / sizeof keywords[0];

#undef VX_PUNCT
#undef VX_NUM
#undef VX_MON
#undef VX_TIME
#undef VX_MSG
#undef VX_TIME_EXT
#undef VX_MSG_EXT
#undef VX_PAPER
#undef VX_NAME
#undef VX_ADDR
#undef VX_TEL
#undef VX_MEAS
#undef VX_ID
#undef VX_TEXT

const category_info_t& category(category_id id) { return categories[static_cast<int>(id)]; }

const category_info_t* find_category(std::string_view name) {
    for (const category_info_t& c : categories)
        if (name == c.name || name == c.file) return &c;
    return nullptr;
}

const keyword_info_t* find_keyword(std::string_view name) {
    for (const keyword_info_t& k : keywords)
        if (name == k.name) return &k;
    return nullptr;
}

keyword_range_t keywords_of(category_id id) {
    const keyword_info_t* first = keywords;
    const keyword_info_t* const end = keywords + keyword_count;
    while (first != end && first->category != id) ++first;
    const keyword_info_t* last = first;
    while (last != end && last->category == id) ++last;
    return {first, last};
}

std::string_view list_item(const char* list, unsigned i) {
    std::string_view s = list ? list : "";
    for (; i > 0; --i) {
        const std::size_t semi = s.find(';');
        if (semi == std::string_view::npos) return {};
        s.remove_prefix(semi + 1);
    }
    return s.substr(0, s.find(';'));
}

}  // namespace vxformat
