// LC_NUMERIC keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "localedef/def/db_records.h"
#include "localedef/query/print_common.h"

void print_numeric_keyword(const char* name, int arg) {
    begin_keyword("LC_NUMERIC", name, arg);
    if (std::strcmp(name, "grouping") == 0) {
        print_grouping(numeric_db, num_punct_st ? num_punct_st->grouping() : nullptr);
        return;
    }
    bool point = std::strcmp(name, "decimal_point") == 0;
    std::string value;
    if (num_punct_st) {
        Charmap* cm = category_charmap(LC_NUMERIC);
        value = point ? db_text(numeric_db, num_punct_st->decimal_point(false),
                                num_punct_st->decimal_point(true), cm)
                      : db_text(numeric_db, num_punct_st->thousands_sep(false),
                                num_punct_st->thousands_sep(true), cm);
    } else {
        value = default_text(point ? "." : "");
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_numeric(const char* name, int) {
    print_category_line(name, false);
    if (num_st && opt_charmaps)
        print_names_dump("numeric", numeric_db, num_st->codeset_name(), num_st->charmap_name(),
                         num_st->codeset_off, num_st->charmap_off);
    for (const char* k : {"decimal_point", "thousands_sep", "grouping"})
        print_numeric_keyword(k, 0);
    print_category_line(name, true);
}
