// LC_MONETARY keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "localedef/def/db_records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_monetary.h"

namespace {

const char* const monetary_keywords[] = {
    "int_curr_symbol",    "currency_symbol",    "mon_decimal_point",  "mon_thousands_sep",
    "mon_grouping",       "positive_sign",      "negative_sign",      "int_frac_digits",
    "frac_digits",        "p_cs_precedes",      "p_sep_by_space",     "n_cs_precedes",
    "n_sep_by_space",     "p_sign_posn",        "n_sign_posn",        "int_p_cs_precedes",
    "int_p_sep_by_space", "int_n_cs_precedes",  "int_n_sep_by_space", "int_p_sign_posn",
    "int_n_sign_posn",
};

// The one-byte numbers: local value at index 0, the int_ keyword at 1.
struct number_t {
    const char* local;
    char (__vx_mon_t::*field)[2];
};
const number_t numbers[] = {
    {"frac_digits", &__vx_mon_t::frac_digits},
    {"p_cs_precedes", &__vx_mon_t::p_cs_precedes},
    {"p_sep_by_space", &__vx_mon_t::p_sep_by_space},
    {"n_cs_precedes", &__vx_mon_t::n_cs_precedes},
    {"n_sep_by_space", &__vx_mon_t::n_sep_by_space},
    {"p_sign_posn", &__vx_mon_t::p_sign_posn},
    {"n_sign_posn", &__vx_mon_t::n_sign_posn},
};

bool print_number(const char* name) {
    bool international = std::strncmp(name, "int_", 4) == 0;
    const char* local = international ? name + 4 : name;
    for (const number_t& n : numbers) {
        if (std::strcmp(local, n.local) != 0) continue;
        int v = -1;
        if (query_context().mon_st) {
            v = static_cast<signed char>((query_context().mon_st->*n.field)[international ? 1 : 0]);
            if (v == 127) v = -1;
        }
        std::printf("%d\n", v);
        return true;
    }
    return false;
}

}  // namespace

void print_monetary_keyword(const char* name, int arg) {
    begin_keyword("LC_MONETARY", name, arg);
    if (std::strcmp(name, "mon_grouping") == 0) {
        print_grouping(query_context().monetary_db, query_context().mon_punct_st
                                                        ? query_context().mon_punct_st->grouping()
                                                        : nullptr);
        return;
    }
    if (print_number(name)) return;

    std::string value;
    if (query_context().mon_st) {
        Charmap* cm = category_charmap(LC_MONETARY);
        const void* n = nullptr;
        const void* w = nullptr;
        if (std::strcmp(name, "int_curr_symbol") == 0) {
            n = query_context().mon_st->curr_symbol(true, false),
            w = query_context().mon_st->curr_symbol(true, true);
        } else if (std::strcmp(name, "currency_symbol") == 0) {
            n = query_context().mon_st->curr_symbol(false, false),
            w = query_context().mon_st->curr_symbol(false, true);
        } else if (std::strcmp(name, "mon_decimal_point") == 0) {
            n = query_context().mon_punct_st->decimal_point(false),
            w = query_context().mon_punct_st->decimal_point(true);
        } else if (std::strcmp(name, "mon_thousands_sep") == 0) {
            n = query_context().mon_punct_st->thousands_sep(false),
            w = query_context().mon_punct_st->thousands_sep(true);
        } else if (std::strcmp(name, "positive_sign") == 0) {
            n = query_context().mon_st->positive_sign(false),
            w = query_context().mon_st->positive_sign(true);
        } else {
            n = query_context().mon_st->negative_sign(false),
            w = query_context().mon_st->negative_sign(true);
        }
        value = db_text(query_context().monetary_db, n, w, cm);
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_monetary(const char* name, int) {
    print_category_line(name, false);
    if (query_context().mon_st && query_context().opt_charmaps)
        print_names_dump("monetary", query_context().monetary_db,
                         query_context().mon_st->codeset_name(),
                         query_context().mon_st->charmap_name(),
                         query_context().mon_st->codeset_off, query_context().mon_st->charmap_off);
    for (const char* k : monetary_keywords) print_monetary_keyword(k, 0);
    print_category_line(name, true);
}
