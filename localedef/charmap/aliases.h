// Built-in code set and locale name aliases, and comparing names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Each row: canonical name, up to eight aliases, unused slots null; each
// table ends with an all-null row.
inline constexpr std::size_t alias_row_slots = 9;
inline constexpr std::size_t codeset_alias_rows = 35;
inline constexpr std::size_t locale_alias_rows = 150;
extern const char* const codeset_alias_table[codeset_alias_rows + 1][alias_row_slots];
extern const char* const locale_alias_table[locale_alias_rows + 1][alias_row_slots];

int ci_compare(const char* a, const char* b);
int ci_compare(const std::string& a, const std::string& b);
void get_cname_aliases(const std::string& name, std::vector<std::string>& out);
void get_lname_aliases(const std::string& name, std::vector<std::string>& out);
// True when a and b agree, ignoring ASCII case, over the shorter length.
bool prefix_match(const std::string& a, const std::string& b);
