// The records of a text category's file (LC_MONETARY, LC_NUMERIC, LC_TIME,
// LC_MESSAGES) and its values read by keyword row: the table of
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
           k == value_kind::grouping || k == value_kind::eras || k == value_kind::alt_digits;
}

class text_records_t {
public:
    // The records of `file`, a whole database of the text category `id`;
    // damage when they lie outside it.
    text_records_t(const area_t& file, category_id id);

    category_id category() const { return id_; }
    // The record that holds a keyword's field, from its first byte to the
    // file's end; its data area starts `record_size(part)` bytes in.
    area_t record(record_part part) const { return part == record_part::punct ? punct_ : own_; }
    std::size_t record_size(record_part part) const;

    // A text (`index` 0) or an item of a text array, narrow and wide.
    std::string_view narrow(const keyword_info_t& k, unsigned index = 0) const;
    std::wstring wide(const keyword_info_t& k, unsigned index = 0) const;
    // A one-byte number; -1 when not given.
    int number(const keyword_info_t& k) const;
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
    area_t punct_;  // empty for LC_TIME and LC_MESSAGES
    area_t own_;
};

}  // namespace vxformat
