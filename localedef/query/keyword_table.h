// The keyword table: every operand of the query mode and its printers.
#pragma once

#include <cstddef>

struct QueryContext;

using keyword_printer_t = void (*)(QueryContext& q, const char* name, int arg);
struct keyword_t {
    const char* name;           // the operand
    keyword_printer_t printer;  // called with the name and arg
    int arg;                    // -1: replaced by the -c flag at the call
};
extern const keyword_t keyword_table[];
extern const size_t keyword_table_size;
// Calls every row named `operand`; returns the number of rows called.
int print_operand(QueryContext& q, const char* operand);

// LC_ALL: every category, separated by empty lines.
void print_all(QueryContext& q, const char* name, int arg);
// The `charmap` keyword: the map name LC_CTYPE was built from.
void print_charmap_keyword(QueryContext& q, const char* name, int arg);
