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
enum class category_id : std::uint8_t { collate, ctype, monetary, numeric, time, messages };
constexpr std::size_t category_count = 6;

struct category_info_t {
    category_id id;
    const char* name;  // the section keyword and the query operand, "LC_TIME"
    const char* file;  // the database file in the locale's directory
    // Values read through `keyword_info_t` rows: a record of offsets and
    // numbers, then texts (LC_MONETARY, LC_NUMERIC, LC_TIME, LC_MESSAGES).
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
};

// Which record of a text category holds `field`: LC_NUMERIC and LC_MONETARY
// begin with the punctuation record and continue with their own at its
// `ext_off`; LC_TIME and LC_MESSAGES have one record.
enum class record_part : std::uint8_t { none, punct, own };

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
    // separated by ';'. Null: empty.
    const char* c_value = nullptr;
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

}  // namespace vxformat
