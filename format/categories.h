// The categories of a compiled locale and the keywords of each: the one list
// that the compiler's section dispatch, the scanner, the query printers, the
// runtime's value readers and the tests share. A keyword of a text category
// is one row here, its record field and its line in docs/formats.md.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vxformat {

// In the order `locale -k LC_ALL` prints them.
enum class category_id : std::uint8_t {
    collate, ctype, monetary, numeric, time, messages,
    paper, name, address, telephone, measurement, identification
};
constexpr std::size_t category_count = 12;

struct category_info_t {
    category_id id;
    const char* name;  // the section keyword and the query operand, "LC_TIME"
    const char* file;  // the database file in the locale's directory
    // Values read through `keyword_info_t` rows: a record of offsets and
    // numbers, then texts (every category but LC_COLLATE and LC_CTYPE).
    bool text;
};

// The categories in `category_id` order.
extern const category_info_t categories[category_count];
const category_info_t& category(category_id id);
// By section or file name; null when `name` names no category.
const category_info_t* find_category(std::string_view name);

// How a keyword's value is stored and read.
enum class value_kind : std::uint8_t {
    text,        // one {narrow, wide} offset pair at `field`
    text_array,  // `count` texts: `count` narrow offsets at `field`, then `count` wide
    number,      // one signed byte at `field`; 127 is "not given" (read as -1)
    grouping,    // a 32-bit offset at `field` of the group sizes, NUL-terminated
    eras,        // LC_TIME's era records
    alt_digits,  // LC_TIME's alternative digits
    char_class,  // an LC_CTYPE class; `field` is its bit in the class mask
    case_map,    // toupper, tolower (LC_CTYPE)
    ctype_other, // charmap and the other LC_CTYPE statements printed specially
    collate,     // a statement of LC_COLLATE; no value of its own
    int32,       // one signed 32-bit number at `field`; -1 is "not given"
    int32_list,  // `count` signed 32-bit numbers from `field` (LC_TIME's week)
    category_list,  // LC_IDENTIFICATION's category statements: a count at `field`,
                    // then the offset of their entries
};

// Which record of a text category holds `field`: LC_NUMERIC and LC_MONETARY
// begin with the punctuation record and continue with their own at its
// `ext_off`; the other text categories have one record, LC_TIME and
// LC_MESSAGES perhaps an extension record at its `reserved` word (`ext`).
enum class record_part : std::uint8_t { none, punct, own, ext };

struct keyword_info_t {
    const char* name;  // the source statement and the query operand
    category_id category;
    value_kind kind;
    record_part part = record_part::none;
    std::uint16_t field = 0;  // byte offset in the record
    std::uint8_t count = 1;   // texts of a text_array
    // A number's largest value in a source (the smallest is -1, "not given").
    std::int16_t max = 0;
    // Answered by the query mode (`locale -k`); false for statements that
    // are stored but not printed (truename, falsename, blank).
    bool query = true;
    // What the query mode prints for a text or a list of texts when the
    // category has no database: the C locale's value, a list's items
    // separated by ';', a number's decimal digits. Null: empty.
    const char* c_value = nullptr;
    // A statement of the source; false for names that only the query mode
    // answers (the parts of LC_TIME's week: week-ndays, week-1stday,
    // week-1stweek).
    bool statement = true;
    // int32, int32_list: the values a source may give.
    std::int32_t low = 0;
    std::int32_t high = 0;
    // A keyword of an extension record that the source leaves out reads as
    // the host shows it: the value of the keyword `fallback` names (alt_mon:
    // mon), or else `unset_value`, or else `c_value`. A keyword of another
    // record does so when it has a `fallback` or an `unset_value` (lang_lib:
    // lang_term; country_num 0). The stored bytes keep "not given".
    const char* fallback = nullptr;
    const char* unset_value = nullptr;
};

// Every keyword, grouped by category in `category_id` order and, within a
// category, in the order `locale -k LC_xxx` prints them.
extern const keyword_info_t keywords[];
extern const std::size_t keyword_count;
// Null when `name` is no keyword; a name that two categories use (none
// today) returns the first.
const keyword_info_t* find_keyword(std::string_view name);
// The rows of one category, as [first, last).
struct keyword_range_t {
    const keyword_info_t* first;
    const keyword_info_t* last;
    const keyword_info_t* begin() const { return first; }
    const keyword_info_t* end() const { return last; }
};
keyword_range_t keywords_of(category_id id);
// Item `i` of a ';'-separated list of the table (`c_value`, `unset_value`);
// empty past its end or for null.
std::string_view list_item(const char* list, unsigned i);

}  // namespace vxformat
