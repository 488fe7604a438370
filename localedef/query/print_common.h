// Pieces shared by the keyword printers of LC_NUMERIC, LC_MONETARY,
// LC_TIME and LC_MESSAGES.
#pragma once

#include <cstdint>
#include <string>

#include "localedef/query/query.h"

class Charmap;

// A text value of a loaded database in value notation: the narrow form is
// checked against the file, the wide form too when it is the one printed.
std::string db_text(const QueryContext& q, const loaded_db_t& db, const void* narrow,
                    const void* wide, Charmap* cm);

// A text the C locale supplies, in value notation.
std::string default_text(const QueryContext& q, const char* text);

// The start of a keyword line: the category line when `arg` is set, then
// the keyword name.
void begin_keyword(const QueryContext& q, const char* category, const char* keyword, int arg);

// The "-h" dump of a category header: "# <kind> data:" and the names.
void print_names_dump(const char* kind, const loaded_db_t& db, const char* codeset,
                      const char* charmap, std::uint32_t codeset_off, std::uint32_t charmap_off);
// The same for a category header record.
template <class Header>
void print_names_dump(const char* kind, const loaded_db_t& db, const Header& st) {
    print_names_dump(kind, db, st.codeset_name(), st.charmap_name(), st.codeset_off,
                     st.charmap_off);
}

// A whole category of keyword values: its category lines (-c) around the
// names dump (-h, when `st` is loaded) and every keyword in order, each
// printed by `print_keyword`.
template <class Header, class Keywords>
void print_keyword_category(QueryContext& q, const char* name, const char* kind,
                            const loaded_db_t& db, const Header* st, const Keywords& keywords,
                            void (*print_keyword)(QueryContext&, const char*, int)) {
    print_category_line(q, name, false);
    if (st && q.opt_charmaps) print_names_dump(kind, db, *st);
    for (const char* k : keywords) print_keyword(q, k, 0);
    print_category_line(q, name, true);
}

// Grouping bytes (checked) as signed numbers separated by ';', or "-1"
// without a database, then a newline.
void print_grouping(const loaded_db_t& db, const char* grouping);
