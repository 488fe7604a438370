// LC_MESSAGES printer of the query mode.
#pragma once

struct QueryContext;

// The whole category (also run by LC_ALL).
void print_messages(QueryContext& q, const char* name, int arg);
// One keyword of the category; with `arg` the category line comes first.
void print_messages_keyword(QueryContext& q, const char* name, int arg);
