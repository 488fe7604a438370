// The printers of the text categories (LC_MONETARY, LC_NUMERIC, LC_TIME,
// LC_MESSAGES): one per kind of value, driven by the rows of the format's
// keyword table (format/categories.h), the values read through the
// runtime library's reader.
#pragma once

#include "format/categories.h"

struct QueryContext;

// The whole category: its category lines (-c) around the names dump (-h)
// and every keyword the query answers, in the table's order.
void print_text_category(QueryContext& q, vxformat::category_id id);
// One keyword; with `arg` the category line comes first.
void print_text_keyword(QueryContext& q, const vxformat::keyword_info_t& k, int arg);
