// The statements of a text category, read and placed by their rows.
#include "localedef/categories/text_statements.h"

#include <cstdint>
#include <stdexcept>

#include "localedef/def/db_writer.h"

using vxformat::keyword_info_t;
using vxformat::value_kind;

namespace {

// The 32-bit field at byte offset `field` of a record.
std::uint32_t* field_at(void* record, std::size_t field) {
    return reinterpret_cast<std::uint32_t*>(static_cast<char*>(record) + field);
}

}  // namespace

TextStatements::TextStatements(vxformat::category_id category)
    : rows_(vxformat::keywords_of(category)),
      slots_(static_cast<std::size_t>(rows_.end() - rows_.begin())) {
    for (const keyword_info_t& row : rows_) {
        slot_t& s = slots_[static_cast<std::size_t>(&row - rows_.begin())];
        if (row.kind == value_kind::text) s.texts.resize(1);
        if (row.kind == value_kind::text_array) s.texts.resize(row.count);
    }
}

const keyword_info_t* TextStatements::row_of(const Scanner::token_t& tok) const {
    const keyword_info_t* row = nullptr;
    if (tok.token == Scanner::tok_keyword) {
        row = &vxformat::keywords[tok.row];
    } else if (tok.token == Scanner::tok_grouping) {
        // A parenthesized group where a statement starts has always been
        // read as `grouping` (the two shared a token).
        for (const keyword_info_t& r : rows_)
            if (std::string_view(r.name) == "grouping") row = &r;
    }
    return row && row >= rows_.begin() && row < rows_.end() ? row : nullptr;
}

bool TextStatements::read(SectionReader& in, const SectionReader::section_t& sec,
                          void* own_record) {
    const keyword_info_t* row = row_of(in.cur_tok);
    if (!row) return false;
    slot_t& s = slots_[static_cast<std::size_t>(row - rows_.begin())];
    switch (row->kind) {
    case value_kind::text: in.read_text_value(s.texts[0].narrow, s.texts[0].wide); break;
    case value_kind::text_array: in.read_text_array(s.texts.data(), row->count); break;
    // The values up to the end of the line, one byte each (-1 is 255).
    case value_kind::grouping: s.grouping = in.read_grouping(sec); break;
    case value_kind::number:
        static_cast<char*>(own_record)[row->field] = in.read_number(row->max);
        break;
    default: return false;
    }
    return true;
}

void TextStatements::read_section(SectionReader& in, SectionReader::section_t& sec,
                                  void* own_record, bool eof_after_statement) {
    while (in.cur_tok.token != sec.keyword) {
        if (!read(in, sec, own_record) && in.section_protocol(sec)) return;
        if (eof_after_statement && in.cur_tok.token == Scanner::tok_end_tokens)
            in.section_eof(sec);
        in.next_token();
    }
}

const TextStatements::slot_t& TextStatements::slot(std::string_view keyword) const {
    for (const keyword_info_t& row : rows_)
        if (keyword == row.name) return slots_[static_cast<std::size_t>(&row - rows_.begin())];
    throw std::logic_error("no statement " + std::string(keyword) + " in this category");
}

SectionReader::text_value_t& TextStatements::text(std::string_view keyword, std::size_t i) {
    return const_cast<slot_t&>(slot(keyword)).texts.at(i);
}

const SectionReader::text_value_t& TextStatements::text(std::string_view keyword,
                                                        std::size_t i) const {
    return slot(keyword).texts.at(i);
}

const std::string& TextStatements::grouping(std::string_view keyword) const {
    return slot(keyword).grouping;
}

void TextStatements::add_to(DbTextLayout& data, vxformat::record_part part,
                            void* record) const {
    for (const keyword_info_t& row : rows_) {
        if (row.part != part) continue;
        const slot_t& s = slots_[static_cast<std::size_t>(&row - rows_.begin())];
        switch (row.kind) {
        case value_kind::text:
        case value_kind::text_array:
            // A text_array's narrow offsets, then its wide ones.
            for (std::size_t i = 0; i < s.texts.size(); ++i)
                data.add(s.texts[i].narrow, s.texts[i].wide, field_at(record, row.field + 4 * i),
                         field_at(record, row.field + 4 * (s.texts.size() + i)));
            break;
        case value_kind::grouping: data.add_narrow(s.grouping, field_at(record, row.field)); break;
        default: break;
        }
    }
}
