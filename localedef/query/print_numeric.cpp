// LC_NUMERIC keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "localedef/def/db_records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_numeric.h"

void print_numeric_keyword(const char* name, int arg) {
    begin_keyword("LC_NUMERIC", name, arg);
    if (std::strcmp(name, "grouping") == 0) {
        print_grouping(query_context().numeric_db, query_context().num_punct_st
                                                       ? query_context().num_punct_st->grouping()
                                                       : nullptr);
        return;
    }
    bool point = std::strcmp(name, "decimal_point") == 0;
    std::string value;
    if (query_context().num_punct_st) {
        Charmap* cm = category_charmap(LC_NUMERIC);
        value = point ? db_text(query_context().numeric_db,
                                query_context().num_punct_st->decimal_point(false),
                                query_context().num_punct_st->decimal_point(true), cm)
                      : db_text(query_context().numeric_db,
                                query_context().num_punct_st->thousands_sep(false),
                                query_context().num_punct_st->thousands_sep(true), cm);
    } else {
        value = default_text(point ? "." : "");
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_numeric(const char* name, int) {
    print_category_line(name, false);
    if (query_context().num_st && query_context().opt_charmaps)
        print_names_dump("numeric", query_context().numeric_db,
                         query_context().num_st->codeset_name(),
                         query_context().num_st->charmap_name(),
                         query_context().num_st->codeset_off, query_context().num_st->charmap_off);
    for (const char* k : {"decimal_point", "thousands_sep", "grouping"})
        print_numeric_keyword(k, 0);
    print_category_line(name, true);
}
