// Query-mode printers of LC_CTYPE, the character map and LC_COLLATE.
// They read the databases mapped by load_databases and write localedef
// source notation to the standard output.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Charmap;

// Class list of the class `bit` (one of the ten class bits prints; any
// other value only counts). Returns the number of characters in the class.
int print_class(const char* name, int bit);

// `toupper` / `tolower` pairs; with `flag` the LC_CTYPE category line
// comes first. Returns the number of pairs.
int print_case_map(const char* name, int flag);

// The whole LC_CTYPE category.
void print_ctype(const char* name);

// One wide character in source notation (symbolic name when a map is given).
std::string format_wide_char(wchar_t wc, Charmap* charmap);
// format_wide_char appended to `out`.
void append_wide_char(std::string& out, wchar_t wc, Charmap* charmap);

// --charmap: the codeset database as a charmap source.
void print_charmap();

// Printed collating-element name -> element index, per print_collate call.
using element_names = std::map<std::string, unsigned>;

// The whole LC_COLLATE category.
void print_collate(const char* operand);
void print_collate_elements(unsigned table, std::string& prefix, element_names& names);
void print_collate_chars(std::string& prefix, unsigned depth, unsigned table);
// `element` points at an element's words: the order word, then the weights.
void print_weights(const uint32_t* element, unsigned num_weights, unsigned longest_weight);


// Guard of the trie walks, for a table already checked to lie in the file:
// error 399 when `table` was walked before (a loop or a shared table) or
// lies deeper than `max_depth` bytes; otherwise marks it in `seen`.
void check_table_visit(std::vector<bool>& seen, uint32_t table, unsigned depth,
                       unsigned max_depth);
