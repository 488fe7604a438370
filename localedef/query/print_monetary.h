// LC_MONETARY printer of the query mode.
#pragma once

struct QueryContext;

// The whole category (also run by LC_ALL).
void print_monetary(QueryContext& q, const char* name, int arg);
// One keyword of the category; with `arg` the category line comes first.
void print_monetary_keyword(QueryContext& q, const char* name, int arg);
