// The statements of a text category (every category but LC_CTYPE and
// LC_COLLATE), one value per row of the keyword table: read by the row's
// kind and placed in the database at the row's field.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "format/categories.h"
#include "localedef/def/section_reader.h"

class DbTextLayout;

class TextStatements {
public:
    explicit TextStatements(vxformat::category_id category);
    TextStatements(const TextStatements&) = delete;
    TextStatements& operator=(const TextStatements&) = delete;

    // The row of the statement whose keyword is `tok`, when it is one of
    // this category; null otherwise.
    const vxformat::keyword_info_t* row_of(const Scanner::token_t& tok) const;
    // Reads the statement of the current token when its row is of kind
    // text, text_array, grouping or number: a number goes into the byte at
    // its field of `own_record` (the category's own record). False, with
    // nothing read, for any other token.
    bool read(SectionReader& in, const SectionReader::section_t& sec, void* own_record);

    // The rest of a section whose statements are all rows of the table
    // (LC_MONETARY, LC_NUMERIC, LC_MESSAGES and the later categories), from
    // its first token to its
    // END. `eof_after_statement`: a statement that met the end of input is
    // error 312 at once (else the next token says so).
    void read_section(SectionReader& in, SectionReader::section_t& sec, void* own_record,
                      bool eof_after_statement);

    // The value of a text statement (element `i` of a text_array).
    SectionReader::text_value_t& text(std::string_view keyword, std::size_t i = 0);
    const SectionReader::text_value_t& text(std::string_view keyword, std::size_t i = 0) const;
    // The group sizes of a grouping statement.
    const std::string& grouping(std::string_view keyword) const;
    // A 32-bit number (item `i` of a list of them); -1 when not given.
    std::int32_t int32(std::string_view keyword, std::size_t i = 0) const;
    // Whether a statement of the rows of `part` gave a value (an extension
    // record is written only then); an empty text is none.
    bool given(vxformat::record_part part) const;

    // LC_IDENTIFICATION's `category "i18n:2012";LC_TIME`, in source order.
    struct category_st {
        SectionReader::text_value_t standard, name;
    };
    const std::deque<category_st>& categories() const { return categories_; }

    // Adds the values of the rows of `part` to `data`, in the order of the
    // rows, each with its offsets to be placed at its field of `record`.
    void add_to(DbTextLayout& data, vxformat::record_part part, void* record) const;

private:
    struct slot_t {
        std::vector<SectionReader::text_value_t> texts;  // a text, or a text_array's
        std::string grouping = std::string(1, '\x7f');   // one byte 127: no grouping
        std::vector<std::int32_t> numbers;              // an int32 or an int32_list's
        bool given = false;
    };
    // One number of `row` (a part of it for a list) in its range.
    std::int32_t read_int32(SectionReader& in, const vxformat::keyword_info_t& row,
                            std::size_t item) const;
    const slot_t& slot(std::string_view keyword) const;

    vxformat::keyword_range_t rows_;
    // By row; never resized, so that a value waiting for the
    // transliteration keeps its place.
    std::vector<slot_t> slots_;
    // A deque: a value waiting for the transliteration keeps its place.
    std::deque<category_st> categories_;
};
