// LC_MONETARY keywords and category.
#include <clocale>
#include <cstdio>
#include <cstring>

#include "format/records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_monetary.h"

namespace {

// Prints LC_MONETARY values from two records: the monetary record holds the currency symbols,
// signs and one-byte numbers, the punctuation record the separators and the grouping.
// print_monetary_keyword tries the grouping first, then print_number, and takes what is left as a
// string. print_monetary hands this list and that printer to print_keyword_category.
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
    // Keyword without the int_ prefix, since print_number strips it before comparing.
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

// Strips an int_ prefix and looks the rest up in numbers: int_p_sep_by_space finds p_sep_by_space
// and reads index 1. The string keyword int_curr_symbol becomes curr_symbol, matches no row and
// returns false with nothing printed, so the caller can go on to the strings.
bool print_number(const QueryContext& q, const char* name) {
    bool international = std::strncmp(name, "int_", 4) == 0;
    const char* local = international ? name + 4 : name;
    for (const number_t& n : numbers) {
        if (std::strcmp(local, n.local) != 0) continue;
        int v = -1;
        if (q.mon_st) {
            // The signed char cast makes a stored byte 0xFF print as -1 even where plain char is
            // unsigned.
            v = static_cast<signed char>((q.mon_st->*n.field)[international ? 1 : 0]);
            // 127 is the largest signed char, C's mark for an unspecified value; it prints as -1,
            // the same as a missing record.
            if (v == 127) v = -1;
        }
        std::printf("%d\n", v);
        return true;
    }
    return false;
}

}  // namespace

void print_monetary_keyword(QueryContext& q, const char* name, int arg) {
    begin_keyword(q, "LC_MONETARY", name, arg);
    if (std::strcmp(name, "mon_grouping") == 0) {
        print_grouping(q.monetary_db, q.mon_punct_st ? q.mon_punct_st->grouping() : nullptr);
        return;
    }
    if (print_number(q, name)) return;

    // Stays empty without a monetary record, so the string keywords then print "".
    std::string value;
    if (const __vx_mon_t* mon = q.mon_st) {
        const __vx_punct_t* punct = q.mon_punct_st;
        Charmap* cm = category_charmap(q, LC_MONETARY);
        const void* n = nullptr;
        const void* w = nullptr;
        if (std::strcmp(name, "int_curr_symbol") == 0) {
            n = mon->curr_symbol(true, false), w = mon->curr_symbol(true, true);
        } else if (std::strcmp(name, "currency_symbol") == 0) {
            n = mon->curr_symbol(false, false), w = mon->curr_symbol(false, true);
        } else if (std::strcmp(name, "mon_decimal_point") == 0) {
            n = punct->decimal_point(false), w = punct->decimal_point(true);
        } else if (std::strcmp(name, "mon_thousands_sep") == 0) {
            n = punct->thousands_sep(false), w = punct->thousands_sep(true);
        } else if (std::strcmp(name, "positive_sign") == 0) {
            n = mon->positive_sign(false), w = mon->positive_sign(true);
        } else {
            // Reached by any name not matched above; of the listed keywords that is negative_sign.
            n = mon->negative_sign(false), w = mon->negative_sign(true);
        }
        value = db_text(q, q.monetary_db, n, w, cm);
    }
    std::printf("\"%s\"\n", value.c_str());
}

void print_monetary(QueryContext& q, const char* name, int) {
    print_keyword_category(q, name, "monetary", q.monetary_db, q.mon_st, monetary_keywords,
                           print_monetary_keyword);
}
