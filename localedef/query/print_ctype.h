// LC_CTYPE printer of the query mode: the class lists, the case maps and
// the whole category in localedef source notation.
#pragma once

#include <string>

class Charmap;
struct QueryContext;

// Class list of the class `bit` (one of the ten class bits prints; any
// other value only counts). Returns the number of characters in the class.
int print_class(QueryContext& q, const char* name, int bit);

// `toupper` / `tolower` pairs; with `flag` the LC_CTYPE category line
// comes first. Returns the number of pairs.
int print_case_map(QueryContext& q, const char* name, int flag);

// The whole LC_CTYPE category.
void print_ctype(QueryContext& q, const char* name);

// One wide character in source notation (symbolic name when a map is given).
std::string format_wide_char(const QueryContext& q, wchar_t wc, Charmap* charmap);
// format_wide_char appended to `out`.
void append_wide_char(const QueryContext& q, std::string& out, wchar_t wc, Charmap* charmap);
