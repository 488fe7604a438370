// The operands of the query mode: the categories, LC_ALL and the keywords
// of the format's table (format/categories.h), each to its printer.
#pragma once

#include <vector>

struct QueryContext;

// Every operand print_operand answers: the categories, LC_ALL, then the
// keywords, in the table's order.
std::vector<const char*> query_operands();

// Prints the category or keyword `operand`; returns the number printed
// (0 when it is neither).
int print_operand(QueryContext& q, const char* operand);

// LC_ALL: every category, separated by empty lines.
void print_all(QueryContext& q);
// The `charmap` keyword: the map name LC_CTYPE was built from.
void print_charmap_keyword(QueryContext& q, const char* name);
