// Text category values read by keyword row.
#include "format/text_records.h"

#include "format/records.h"

namespace vxformat {

namespace {

std::size_t own_record_size(category_id id) {
    switch (id) {
    case category_id::monetary: return sizeof(__vx_mon_t);
    case category_id::numeric: return sizeof(__vx_num_t);
    case category_id::time: return sizeof(__vx_time_t);
    case category_id::messages: return sizeof(__vx_messages_t);
    default: return 0;
    }
}

}  // namespace

text_records_t::text_records_t(const area_t& file, category_id id) : id_(id) {
    const std::size_t own = own_record_size(id);
    if (own == 0) file.fail("not a text category");
    std::uint64_t own_at = 0;
    if (id == category_id::monetary || id == category_id::numeric) {
        // The punctuation record first; the category's own one follows its
        // data area at ext_off.
        const auto p = file.record<__vx_punct_t>(0, "record outside the file");
        punct_ = file;
        own_at = sizeof(__vx_punct_t) + std::uint64_t(p.ext_off);
    }
    // Aligned as the writer places it, so that a reader may use it in place.
    file.need(own_at, own, "record outside the file", 4);
    own_ = file.from(own_at, "record outside the file");
}

std::size_t text_records_t::record_size(record_part part) const {
    return part == record_part::punct ? sizeof(__vx_punct_t) : own_record_size(id_);
}

std::uint64_t text_records_t::text_offset(const keyword_info_t& k, std::uint64_t at) const {
    return record_size(k.part) + std::uint64_t(record(k.part).word(at, k.name));
}

std::string_view text_records_t::narrow(const keyword_info_t& k, unsigned index) const {
    return record(k.part).string(text_offset(k, k.field + 4u * index), k.name);
}

std::wstring text_records_t::wide(const keyword_info_t& k, unsigned index) const {
    // A text is {narrow, wide}; an array holds its narrow offsets, then its wide ones.
    const std::uint64_t at = k.field + 4u * (std::uint64_t(k.count) + index);
    return record(k.part).wstring(text_offset(k, at), k.name);
}

int text_records_t::number(const keyword_info_t& k) const {
    return record(k.part).number(k.field, k.name);
}

std::string_view text_records_t::grouping(const keyword_info_t& k) const {
    return record(k.part).string(text_offset(k, k.field), k.name);
}

std::string_view text_records_t::codeset_name() const {
    return own_.string(record_size(record_part::own) + std::uint64_t(codeset_off()),
                       "code set name");
}

std::string_view text_records_t::charmap_name() const {
    return own_.string(record_size(record_part::own) + std::uint64_t(charmap_off()),
                       "character map name");
}

}  // namespace vxformat
