// The rows of the category and keyword table.
#include "format/categories.h"

#include "format/records.h"

namespace vxformat {

namespace {

using K = value_kind;
using P = record_part;
// Short names keep each table row readable. LC_COLLATE has none because no row of the keyword
// table belongs to it, so a lookup of its keywords yields an empty range.
constexpr category_id C_CTYPE = category_id::ctype,
                      C_MON = category_id::monetary, C_NUM = category_id::numeric,
                      C_TIME = category_id::time, C_MSG = category_id::messages;

// Each macro turns a record member into its byte offset, narrowed to the 16 bits of `field`. The
// cast would wrap an offset above 65535 without a diagnostic, so a member named here must lie in
// the first 64 KiB of its record.
#define VX_PUNCT(f) static_cast<std::uint16_t>(offsetof(__vx_punct_t, f))
// The offset counts from the start of the category's own record, not of the punctuation record
// before it, so a row using this macro or the next says P::own while a VX_PUNCT row says P::punct.
#define VX_NUM(f) static_cast<std::uint16_t>(offsetof(__vx_num_t, f))
#define VX_MON(f) static_cast<std::uint16_t>(offsetof(__vx_mon_t, f))
#define VX_TIME(f) static_cast<std::uint16_t>(offsetof(__vx_time_t, f))
#define VX_MSG(f) static_cast<std::uint16_t>(offsetof(__vx_messages_t, f))
// The international element [1] of a pair of one-byte numbers or of offset pairs.
constexpr std::uint16_t intl_byte = 1;
// Two 32-bit offsets are 8 bytes, one whole {narrow, wide} pair. The currency_symbol pair starts
// at curr_symbol_off, so int_curr_symbol is read 8 bytes further on, past both the narrow and the
// wide national text.
constexpr std::uint16_t intl_pair = 2 * sizeof(std::uint32_t);

}  // namespace

// Row order must follow the enum, because category() uses the enum value as the index. A seventh
// row would not compile without raising category_count, but a dropped row would still compile and
// leave a zeroed last entry whose null names find_category() would then compare.
const category_info_t categories[category_count] = {
    {category_id::collate, "LC_COLLATE", "LC_COLLATE", false},
    {category_id::ctype, "LC_CTYPE", "LC_CTYPE", false},
    {category_id::monetary, "LC_MONETARY", "LC_MONETARY", true},
    {category_id::numeric, "LC_NUMERIC", "LC_NUMERIC", true},
    {category_id::time, "LC_TIME", "LC_TIME", true},
    {category_id::messages, "LC_MESSAGES", "LC_MESSAGES", true},
};

// Rows of one category must stay together, since keywords_of() returns a single contiguous run.
// Omitted members take the defaults of the struct: count 1, max 0, query true, no C value. For a
// char_class row `field` is a mask bit, not an offset. A text_array's c_value must list as many
// items as `count`: abday has 7, and its 14 offsets are 7 narrow ones followed by 7 wide, so the
// wide "Mon" is at index 8 counting from 0.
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

    // LC_MESSAGES
    {.name = "yesexpr", .category = C_MSG, .kind = K::text, .part = P::own,
     .field = VX_MSG(yesexpr_off), .c_value = "^[yY]"},
    {.name = "noexpr", .category = C_MSG, .kind = K::text, .part = P::own,
     .field = VX_MSG(noexpr_off), .c_value = "^[nN]"},
};

// Computed from the initialiser, so adding a row needs no second edit. Other files see the table
// only as an array of unknown bound and need this number to find its end.
const std::size_t keyword_count = sizeof keywords / sizeof keywords[0];

#undef VX_PUNCT
#undef VX_NUM
#undef VX_MON
#undef VX_TIME
#undef VX_MSG

// A direct index without a range check: `id` must be one of the six enumerators. For example, time
// has the value 4 and selects the LC_TIME row.
const category_info_t& category(category_id id) { return categories[static_cast<int>(id)]; }

// The match is exact and case-sensitive. The result points into the static table, so it stays
// valid for the whole run and must not be freed.
const category_info_t* find_category(std::string_view name) {
    // Both spellings are tried on each row, so a category whose file were named differently from
    // its section would still be found by either.
    for (const category_info_t& c : categories)
        if (name == c.name || name == c.file) return &c;
    // Reached for an empty name too, and for LC_ALL, which has no row of its own.
    return nullptr;
}

// Statements with `query` false are found as well, so "blank" or "truename" returns a row; a
// caller that prints values has to test that flag itself.
const keyword_info_t* find_keyword(std::string_view name) {
    // A linear scan in table order, which is why the first of two equal names would win.
    for (const keyword_info_t& k : keywords)
        if (name == k.name) return &k;
    // Category names such as "LC_TIME" also end here, because only keyword names are compared.
    return nullptr;
}

// Two scans find the edges of the category's run. For LC_NUMERIC the first stops at decimal_point
// and the second at abday, giving five rows.
keyword_range_t keywords_of(category_id id) {
    const keyword_info_t* first = keywords;
    // One past the last row. Both loops compare with it before they read a row, so neither reads
    // beyond the table.
    const keyword_info_t* const end = keywords + keyword_count;
    while (first != end && first->category != id) ++first;
    // Starting at `first` covers a category without rows: `first` is already `end`, the second
    // loop does not run, and the range is empty.
    const keyword_info_t* last = first;
    while (last != end && last->category == id) ++last;
    // The range is half-open and only borrows the table's rows. It includes those with `query`
    // false, which a printing caller must skip.
    return {first, last};
}

}  // namespace vxformat
