// The records of a text category's file (every category but LC_CTYPE and
// LC_COLLATE) and its values read by keyword row: the table of
// format/categories.h says where each value lies, so that a keyword added
// there is read without a change here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/categories.h"
#include "format/reader.h"

namespace vxformat {

// The kinds of value a text category holds.
constexpr bool text_value_kind(value_kind k) {
    return k == value_kind::text || k == value_kind::text_array || k == value_kind::number ||
           k == value_kind::grouping || k == value_kind::eras || k == value_kind::alt_digits ||
           k == value_kind::int32 || k == value_kind::int32_list ||
           k == value_kind::category_list;
}

// The size of the record a text category's file begins with (the
// punctuation record of LC_NUMERIC and LC_MONETARY).
std::size_t first_record_size(category_id id);
// The size of the record of `part` in a file of the category `id`; 0 when
// the category has none of that part.
std::size_t record_size(category_id id, record_part part);

// One `category` statement of LC_IDENTIFICATION.
struct category_entry_t {
    std::string standard, name;
    std::wstring wide_standard, wide_name;
};

class text_records_t {
public:
    // The records of `file`, a whole database of the text category `id`;
    // damage when they lie outside it.
    text_records_t(const area_t& file, category_id id);

    category_id category() const { return id_; }
    // The record that holds a keyword's field, from its first byte to the
    // file's end; its data area starts `record_size(part)` bytes in.
    area_t record(record_part part) const {
        return part == record_part::punct ? punct_ : part == record_part::ext ? ext_ : own_;
    }
    std::size_t record_size(record_part part) const;
    // Whether the file holds the record of `k`: false for a keyword of an
    // extension record when the file has none (it was not given).
    bool holds(const keyword_info_t& k) const { return k.part != record_part::ext || ext_; }

    // A text (`index` 0) or an item of a text array, narrow and wide.
    std::string_view narrow(const keyword_info_t& k, unsigned index = 0) const;
    std::wstring wide(const keyword_info_t& k, unsigned index = 0) const;
    // A one-byte number; -1 when not given.
    int number(const keyword_info_t& k) const;
    // A 32-bit number (int32), or item `index` of an int32_list; -1 when
    // not given.
    std::int32_t int32(const keyword_info_t& k, unsigned index = 0) const;
    // The category statements of LC_IDENTIFICATION.
    std::uint32_t category_count(const keyword_info_t& k) const;
    category_entry_t category_entry(const keyword_info_t& k, std::uint32_t i) const;
    // The group sizes of a grouping, without their NUL.
    std::string_view grouping(const keyword_info_t& k) const;
    // The code set and charmap names of the category's own record, and
    // the offsets they are stored at.
    std::uint32_t codeset_off() const { return own_.word(0, "code set name"); }
    std::uint32_t charmap_off() const { return own_.word(4, "character map name"); }
    std::string_view codeset_name() const;
    std::string_view charmap_name() const;

private:
    // The text offset at byte `at` of the record of `k`, in its data area.
    std::uint64_t text_offset(const keyword_info_t& k, std::uint64_t at) const;

    category_id id_;
    area_t punct_;  // empty but for LC_NUMERIC and LC_MONETARY
    area_t own_;
    area_t ext_;    // empty when the file has no extension record
};

}  // namespace vxformat
