// The keyword table: every operand of the query mode and its printers.
#include <cstdio>
#include <cstring>

#include "format/records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/keyword_table.h"
#include "localedef/query/print_collate.h"
#include "localedef/query/print_ctype.h"
#include "localedef/query/print_messages.h"
#include "localedef/query/print_monetary.h"
#include "localedef/query/print_numeric.h"
#include "localedef/query/print_time.h"
#include "localedef/query/query.h"
#include "localedef/query/query_env.h"

namespace {

void ctype_row(QueryContext& q, const char* name, int) { print_ctype(q, name); }
void collate_row(QueryContext& q, const char* name, int) { print_collate(q, name); }
void class_row(QueryContext& q, const char* name, int bit) { print_class(q, name, bit); }
void case_map_row(QueryContext& q, const char* name, int flag) { print_case_map(q, name, flag); }

}  // namespace

void print_charmap_keyword(QueryContext& q, const char* name, int) {
    if (!q.ctype_st) return;
    const char* cm = db_string(q.ctype_db, q.ctype_st->charmap_name());
    print_category_line(q, name, false);
    print_keyword_name(q, name);
    std::printf("\"%s\"\n", cm);
}

void print_all(QueryContext& q, const char*, int) {
    print_collate(q, "LC_COLLATE");
    std::putchar('\n');
    print_ctype(q, "LC_CTYPE");
    std::putchar('\n');
    print_monetary(q, "LC_MONETARY", 0);
    std::putchar('\n');
    print_numeric(q, "LC_NUMERIC", 0);
    std::putchar('\n');
    print_time(q, "LC_TIME", 0);
    std::putchar('\n');
    print_messages(q, "LC_MESSAGES", 0);
}

const keyword_t keyword_table[] = {
    {"LC_TIME", print_time, 0},
    {"LC_MONETARY", print_monetary, 0},
    {"LC_NUMERIC", print_numeric, 0},
    {"LC_CTYPE", ctype_row, 0},
    {"LC_COLLATE", collate_row, 0},
    {"LC_MESSAGES", print_messages, 0},
    {"LC_ALL", print_all, 0},

    {"abday", print_time_keyword, -1},
    {"day", print_time_keyword, -1},
    {"abmon", print_time_keyword, -1},
    {"mon", print_time_keyword, -1},
    {"am_pm", print_time_keyword, -1},
    {"d_t_fmt", print_time_keyword, -1},
    {"t_fmt", print_time_keyword, -1},
    {"d_fmt", print_time_keyword, -1},
    {"t_fmt_ampm", print_time_keyword, -1},
    {"era_d_t_fmt", print_time_keyword, -1},
    {"era_t_fmt", print_time_keyword, -1},
    {"era_d_fmt", print_time_keyword, -1},
    {"era", print_time_keyword, -1},
    {"alt_digits", print_time_keyword, -1},

    {"yesexpr", print_messages_keyword, -1},
    {"noexpr", print_messages_keyword, -1},

    {"int_curr_symbol", print_monetary_keyword, -1},
    {"currency_symbol", print_monetary_keyword, -1},
    {"mon_decimal_point", print_monetary_keyword, -1},
    {"mon_thousands_sep", print_monetary_keyword, -1},
    {"mon_grouping", print_monetary_keyword, -1},
    {"positive_sign", print_monetary_keyword, -1},
    {"negative_sign", print_monetary_keyword, -1},
    {"int_frac_digits", print_monetary_keyword, -1},
    {"frac_digits", print_monetary_keyword, -1},
    {"p_cs_precedes", print_monetary_keyword, -1},
    {"p_sep_by_space", print_monetary_keyword, -1},
    {"n_cs_precedes", print_monetary_keyword, -1},
    {"n_sep_by_space", print_monetary_keyword, -1},
    {"p_sign_posn", print_monetary_keyword, -1},
    {"n_sign_posn", print_monetary_keyword, -1},
    {"int_p_cs_precedes", print_monetary_keyword, -1},
    {"int_p_sep_by_space", print_monetary_keyword, -1},
    {"int_n_cs_precedes", print_monetary_keyword, -1},
    {"int_n_sep_by_space", print_monetary_keyword, -1},
    {"int_p_sign_posn", print_monetary_keyword, -1},
    {"int_n_sign_posn", print_monetary_keyword, -1},

    {"decimal_point", print_numeric_keyword, -1},
    {"thousands_sep", print_numeric_keyword, -1},
    {"grouping", print_numeric_keyword, -1},

    {"upper", class_row, __vx_class_upper},
    {"lower", class_row, __vx_class_lower},
    {"space", class_row, __vx_class_space},
    {"print", class_row, __vx_class_print},
    {"cntrl", class_row, __vx_class_cntrl},
    {"alpha", class_row, __vx_class_alpha},
    {"digit", class_row, __vx_class_digit},
    {"punct", class_row, __vx_class_punct},
    {"graph", class_row, __vx_class_graph},
    {"xdigit", class_row, __vx_class_xdigit},

    {"tolower", case_map_row, -1},
    {"toupper", case_map_row, -1},

    {"charmap", print_charmap_keyword, 0},
};

const size_t keyword_table_size = sizeof keyword_table / sizeof keyword_table[0];

int print_operand(QueryContext& q, const char* operand) {
    int calls = 0;
    for (const keyword_t& row : keyword_table) {
        if (std::strcmp(row.name, operand) != 0) continue;
        row.printer(q, row.name, row.arg == -1 ? static_cast<int>(q.opt_categories) : row.arg);
        ++calls;
    }
    return calls;
}
