// LC_NUMERIC printer of the query mode.
#pragma once

// The whole category (also run by LC_ALL).
void print_numeric(const char* name, int arg);
// One keyword of the category; with `arg` the category line comes first.
void print_numeric_keyword(const char* name, int arg);
