// Text category values read by keyword row.
#include "format/text_records.h"

#include <cstddef>

#include "format/records.h"

namespace vxformat {

namespace {

// Returns 0 for a category with no case here, which the constructor of text_records_t reports as a
// failure before it reads any record.
std::size_t own_record_size(category_id id) {
    switch (id) {
    case category_id::monetary: return sizeof(__vx_mon_t);
    case category_id::numeric: return sizeof(__vx_num_t);
    case category_id::time: return sizeof(__vx_time_t);
    case category_id::messages: return sizeof(__vx_messages_t);
    case category_id::paper: return sizeof(__vx_paper_t);
    case category_id::name: return sizeof(__vx_name_t);
    case category_id::address: return sizeof(__vx_address_t);
    case category_id::telephone: return sizeof(__vx_telephone_t);
    case category_id::measurement: return sizeof(__vx_measurement_t);
    case category_id::identification: return sizeof(__vx_identification_t);
    default: return 0;
    }
}

// The extension record of LC_TIME and LC_MESSAGES and where the own
// record's word that finds it lies; 0 for the other categories.
std::size_t ext_record_size(category_id id) {
    if (id == category_id::time) return sizeof(__vx_time_ext_t);
    if (id == category_id::messages) return sizeof(__vx_messages_ext_t);
    return 0;
}

// Meaningful only after ext_record_size() has given a nonzero size: every category but LC_TIME
// gets the LC_MESSAGES offset.
std::size_t ext_word_at(category_id id) {
    return id == category_id::time ? offsetof(__vx_time_t, reserved)
                                   : offsetof(__vx_messages_t, reserved);
}

}  // namespace

std::size_t first_record_size(category_id id) {
    if (id == category_id::monetary || id == category_id::numeric) return sizeof(__vx_punct_t);
    return own_record_size(id);
}

text_records_t::text_records_t(const area_t& file, category_id id) : id_(id) {
    const std::size_t own = own_record_size(id);
    if (own == 0) file.fail("not a text category");
    std::uint64_t own_at = 0;
    if (id == category_id::monetary || id == category_id::numeric) {
        // The punctuation record first; the category's own one follows its
        // data area at ext_off.
        const auto p = file.record<__vx_punct_t>(0, "record outside the file");
        // The punctuation record starts at byte 0, so its area is the whole file and needs no
        // shift.
        punct_ = file;
        own_at = sizeof(__vx_punct_t) + std::uint64_t(p.ext_off);
    }
    // Aligned as the writer places it, so that a reader may use it in place.
    file.need(own_at, own, "record outside the file", 4);
    // From here on, positions in own_ count from the first byte of the own record, not of the
    // file.
    own_ = file.from(own_at, "record outside the file");
    // 0: no extension (every file of the first layout).
    if (const std::size_t ext = ext_record_size(id)) {
        const std::uint32_t at = own_.word(ext_word_at(id), "extension record");
        if (at != 0) {
            // The stored word counts from the end of the own record. With an own record of 100
            // bytes, a word of 20 puts the extension at byte 120 of own_. The sum is made in 64
            // bits, so that a word near 0xFFFFFFFF fails the range check below instead of wrapping
            // to a small position.
            const std::uint64_t ext_at = own + std::uint64_t(at);
            own_.need(ext_at, ext, "extension record outside the file", 4);
            ext_ = own_.from(ext_at, "extension record outside the file");
        }
    }
}

std::size_t record_size(category_id id, record_part part) {
    if (part == record_part::punct) return sizeof(__vx_punct_t);
    return part == record_part::ext ? ext_record_size(id) : own_record_size(id);
}

std::size_t text_records_t::record_size(record_part part) const {
    // The namespace is spelled out because the member of the same name hides the free function
    // here.
    return vxformat::record_size(id_, part);
}

std::uint64_t text_records_t::text_offset(const keyword_info_t& k, std::uint64_t at) const {
    // Stored offsets count from the data area, while area_t is read from the record's first byte,
    // so the record's size is added. In a record of 100 bytes, a stored 12 means byte 112.
    return record_size(k.part) + std::uint64_t(record(k.part).word(at, k.name));
}

std::string_view text_records_t::narrow(const keyword_info_t& k, unsigned index) const {
    if (!holds(k)) return {};
    // Offsets are four bytes each, so item 2 has its offset at k.field + 8. The index has to stay
    // below k.count, since the wide offsets follow directly.
    return record(k.part).string(text_offset(k, k.field + 4u * index), k.name);
}

std::wstring text_records_t::wide(const keyword_info_t& k, unsigned index) const {
    // A text is {narrow, wide}; an array holds its narrow offsets, then its wide ones.
    if (!holds(k)) return {};
    // Skips the k.count narrow offsets first. With a count of 7, item 2 has its wide offset at
    // k.field + 36; with a count of 1, item 0 has it at k.field + 4.
    const std::uint64_t at = k.field + 4u * (std::uint64_t(k.count) + index);
    return record(k.part).wstring(text_offset(k, at), k.name);
}

int text_records_t::number(const keyword_info_t& k) const {
    return record(k.part).number(k.field, k.name);
}

std::int32_t text_records_t::int32(const keyword_info_t& k, unsigned index) const {
    if (!holds(k)) return -1;
    // The cast keeps the bit pattern, so a stored 0xFFFFFFFF also comes out as -1, the same answer
    // as for an absent extension record.
    return static_cast<std::int32_t>(record(k.part).word(k.field + 4u * index, k.name));
}

std::uint32_t text_records_t::category_count(const keyword_info_t& k) const {
    return record(k.part).word(k.field, k.name);
}

category_entry_t text_records_t::category_entry(const keyword_info_t& k, std::uint32_t i) const {
    using entry_t = __vx_identification_t::category_t;
    const area_t& r = record(k.part);
    const std::uint64_t base = record_size(k.part);
    const std::uint64_t count = category_count(k);
    // The field is a pair of words: the number of entries, then, four bytes on, the offset of the
    // entry array in the data area.
    const std::uint64_t at = base + std::uint64_t(r.word(k.field + 4u, k.name));
    // Checks the whole array, not just entry i. The count is held in 64 bits so that a huge value
    // cannot wrap the product. Keeping i below the count is up to the caller.
    r.need(at, count * sizeof(entry_t), "category entries outside the file");
    const entry_t e = r.record<entry_t>(at + sizeof(entry_t) * std::uint64_t(i), k.name);
    // Element 0 of each offset pair is the narrow text and element 1 the wide one. They count from
    // the data area, not from the entry. The narrow texts are copied into strings that the result
    // owns.
    return category_entry_t{std::string(r.string(base + e.standard_off[0], k.name)),
                            std::string(r.string(base + e.name_off[0], k.name)),
                            r.wstring(base + e.standard_off[1], k.name),
                            r.wstring(base + e.name_off[1], k.name)};
}

std::string_view text_records_t::grouping(const keyword_info_t& k) const {
    return record(k.part).string(text_offset(k, k.field), k.name);
}

std::string_view text_records_t::codeset_name() const {
    // Even for LC_MONETARY and LC_NUMERIC the offset counts from the end of the category's own
    // record, not of the punctuation record.
    return own_.string(record_size(record_part::own) + std::uint64_t(codeset_off()),
                       "code set name");
}

std::string_view text_records_t::charmap_name() const {
    return own_.string(record_size(record_part::own) + std::uint64_t(charmap_off()),
                       "character map name");
}

}  // namespace vxformat
