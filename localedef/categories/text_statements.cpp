// The statements of a text category, read and placed by their rows.
#include "localedef/categories/text_statements.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "localedef/def/db_writer.h"
#include "localedef/scanner/diag.h"

using vxformat::keyword_info_t;
using vxformat::value_kind;

namespace {

// The 32-bit field at byte offset `field` of a record.
std::uint32_t* field_at(void* record, std::size_t field) {
    // A row's field is a byte offset, so the sum is done on a char pointer; adding it to a 32-bit
    // pointer would step four times too far.
    return reinterpret_cast<std::uint32_t*>(static_cast<char*>(record) + field);
}

}  // namespace

// Makes one slot per row, in row order, so a row's distance from rows_.begin() is also its slot's
// index. The other methods rely on this pairing.
TextStatements::TextStatements(vxformat::category_id category)
    : rows_(vxformat::keywords_of(category)),
      slots_(static_cast<std::size_t>(rows_.end() - rows_.begin())) {
    // Taken by reference on purpose: the index comes from the row's address in the table, which a
    // copy would not have.
    for (const keyword_info_t& row : rows_) {
        slot_t& s = slots_[static_cast<std::size_t>(&row - rows_.begin())];
        if (row.kind == value_kind::text) s.texts.resize(1);
        if (row.kind == value_kind::text_array) s.texts.resize(row.count);
        // -1 marks a number not given; given() tests for it, and add_to() writes it out as it
        // stands.
        if (row.kind == value_kind::int32 || row.kind == value_kind::int32_list)
            s.numbers.assign(row.count, -1);
    }
}

const keyword_info_t* TextStatements::row_of(const Scanner::token_t& tok) const {
    const keyword_info_t* row = nullptr;
    if (tok.token == Scanner::tok_keyword) {
        // tok.row counts from the start of the whole keyword table, so this can be a row of
        // another category.
        row = &vxformat::keywords[tok.row];
    } else if (tok.token == Scanner::tok_grouping) {
        // A parenthesized group where a statement starts has always been
        // read as `grouping` (the two shared a token).
        for (const keyword_info_t& r : rows_)
            if (std::string_view(r.name) == "grouping") row = &r;
    }
    // Turns down a keyword of another category, whose distance from rows_.begin() would index
    // outside slots_.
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
        // Stored straight in the record, not in the slot, so own_record must not be null for a
        // category with a number row; TableCategoryCompiler passes null.
        static_cast<char*>(own_record)[row->field] = in.read_number(row->max);
        break;
    case value_kind::int32:
        in.next_token();
        s.numbers[0] = read_int32(in, *row, 0);
        break;
    // `week 7;19971130;4`: up to `count` numbers on the line.
    case value_kind::int32_list:
        // Each token before the newline counts as an item. Those past `count` are skipped without
        // a range check, and a short line leaves the later items as they were: `week 7` in a fresh
        // section gives 7, -1, -1.
        for (std::size_t i = 0; in.next_token().token != Scanner::tok_nl; ++i) {
            // Comes before read_int32, which would take the end of input for an empty number and
            // report a range error.
            if (in.cur_tok.token == Scanner::tok_end_tokens) in.section_eof(sec);
            if (i < row->count) s.numbers[i] = read_int32(in, *row, i);
        }
        break;
    // `category "i18n:2012";LC_TIME`: a standard and the category's name
    // (a section keyword); a line of strings alone gives an entry each.
    case value_kind::category_list:
        // The header does not advance, because the body may stop on a token that the next round
        // has to look at.
        for (in.next_token(); in.cur_tok.token != Scanner::tok_nl;) {
            if (in.cur_tok.token == Scanner::tok_end_tokens) in.section_eof(sec);
            if (in.cur_tok.token != Scanner::tok_string) {
                in.next_token();
                continue;
            }
            category_st& c = categories_.emplace_back();
            in.convert_value(in.cur_tok, row->name, c.standard.narrow, c.standard.wide);
            in.next_token();
            const Scanner::token_id t = in.cur_tok.token;
            // The token stays current: a newline ends the loop, the end of input meets the check
            // above, and a string starts the next entry. So `"a";"b"` gives two entries with empty
            // names.
            if (t == Scanner::tok_nl || t == Scanner::tok_end_tokens || t == Scanner::tok_string)
                continue;
            c.name.narrow = in.cur_tok.name;
            c.name.wide.assign(in.cur_tok.name.begin(), in.cur_tok.name.end());
            in.next_token();
        }
        break;
    // Eras and alternative digits end here with nothing read; TimeCompiler::read sees false and
    // handles them itself.
    default: return false;
    }
    // Set even for an empty value, so given() goes on to look at the value itself.
    s.given = true;
    return true;
}

void TextStatements::read_section(SectionReader& in, SectionReader::section_t& sec,
                                  void* own_record, bool eof_after_statement) {
    while (in.cur_tok.token != sec.keyword) {
        // section_protocol sees only the tokens that are no statement here; when it returns true,
        // the section is over.
        if (!read(in, sec, own_record) && in.section_protocol(sec)) return;
        if (eof_after_statement && in.cur_tok.token == Scanner::tok_end_tokens)
            in.section_eof(sec);
        // Steps past the last token of the statement, such as the number of an int32 or the
        // newline that ended a list.
        in.next_token();
    }
}

std::int32_t TextStatements::read_int32(SectionReader& in, const keyword_info_t& row,
                                        std::size_t item) const {
    // The range of a list's item is its row's that the query answers to
    // (week-ndays ...), which lies at the item's field.
    const keyword_info_t* range = &row;
    // For a list at field 40, item 2 looks for a query-only row at field 48. If none is found, the
    // list's own range applies.
    if (row.kind == value_kind::int32_list)
        for (const keyword_info_t& r : rows_)
            if (!r.statement && r.part == row.part && r.field == row.field + 4 * item) range = &r;
    const Scanner::token_t& tok = in.cur_tok;
    // A missing number becomes an empty text, so strtoll stops where it began and the range error
    // below is raised.
    const std::string text =
        tok.token == Scanner::tok_nl || tok.token == Scanner::tok_end_tokens ? "" : tok.name;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(begin, &end, 10);
    // Refuses overflow, a text without digits, and trailing characters as in `7x`, as well as a
    // value outside the range.
    if (errno != 0 || end == begin || *end != '\0' || value < range->low || value > range->high)
        issue_diag(399, true, &tok, "%s value must be in the range [%ld, %ld]: %s\n",
                   range->name, static_cast<long>(range->low), static_cast<long>(range->high),
                   text.c_str());
    return static_cast<std::int32_t>(value);
}

// Searches by name among this category's rows only. An unknown name is a mistake in the calling
// code, not in the locale source, hence an exception and no diagnostic.
const TextStatements::slot_t& TextStatements::slot(std::string_view keyword) const {
    for (const keyword_info_t& row : rows_)
        if (keyword == row.name) return slots_[static_cast<std::size_t>(&row - rows_.begin())];
    throw std::logic_error("no statement " + std::string(keyword) + " in this category");
}

SectionReader::text_value_t& TextStatements::text(std::string_view keyword, std::size_t i) {
    // The cast is sound because this overload runs only on a non-const object. at() throws when
    // `i` is too large or the keyword has no texts.
    return const_cast<slot_t&>(slot(keyword)).texts.at(i);
}

const SectionReader::text_value_t& TextStatements::text(std::string_view keyword,
                                                        std::size_t i) const {
    return slot(keyword).texts.at(i);
}

const std::string& TextStatements::grouping(std::string_view keyword) const {
    return slot(keyword).grouping;
}

std::int32_t TextStatements::int32(std::string_view keyword, std::size_t i) const {
    return slot(keyword).numbers.at(i);
}

bool TextStatements::given(vxformat::record_part part) const {
    for (const keyword_info_t& row : rows_) {
        const slot_t& s = slots_[static_cast<std::size_t>(&row - rows_.begin())];
        if (row.part != part || !s.given) continue;
        // An empty text and -1 read as not given: `yesstr ""` alone writes
        // what a source without it writes.
        for (const SectionReader::text_value_t& t : s.texts)
            if (!t.narrow.empty() || !t.wide.empty()) return true;
        // One item other than -1 is enough for a list to count as given.
        for (std::int32_t n : s.numbers)
            if (n != -1) return true;
    }
    return false;
}

// Text offsets are only registered here and get filled in when `data` is placed, so `record` must
// stay at the same address until then. Numbers are written at once.
void TextStatements::add_to(DbTextLayout& data, vxformat::record_part part,
                            void* record) const {
    for (const keyword_info_t& row : rows_) {
        // A name only the query answers reads part of a statement's field.
        if (row.part != part || !row.statement) continue;
        const slot_t& s = slots_[static_cast<std::size_t>(&row - rows_.begin())];
        switch (row.kind) {
        // With 7 texts at field f, the narrow offsets take f to f+24 and the wide ones f+28 to
        // f+52. A single text has its narrow offset at f and its wide one at f+4.
        case value_kind::text:
        case value_kind::text_array:
            // A text_array's narrow offsets, then its wide ones.
            for (std::size_t i = 0; i < s.texts.size(); ++i)
                data.add(s.texts[i].narrow, s.texts[i].wide, field_at(record, row.field + 4 * i),
                         field_at(record, row.field + 4 * (s.texts.size() + i)));
            break;
        case value_kind::grouping: data.add_narrow(s.grouping, field_at(record, row.field)); break;
        case value_kind::int32:
        case value_kind::int32_list:
            for (std::size_t i = 0; i < s.numbers.size(); ++i)
                *field_at(record, row.field + 4 * i) = static_cast<std::uint32_t>(s.numbers[i]);
            break;
        // A number is already in the record since read(); categories, eras and alternative digits
        // are added by the compilers that own their tables.
        default: break;
        }
    }
}
