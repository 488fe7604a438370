// LC_NUMERIC printer of the query mode.
#pragma once

struct QueryContext;

// The whole category (also run by LC_ALL).
void print_numeric(QueryContext& q, const char* name, int arg);
// One keyword of the category; with `arg` the category line comes first.
void print_numeric_keyword(QueryContext& q, const char* name, int arg);
