// Built-in code set and locale name aliases, and the installed locales.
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

// get_installed_locales category that selects every listed name.
inline constexpr int installed_locales_all = int(0xDEADBEEFu);

int ci_compare(const char* a, const char* b);
int ci_compare(const std::string& a, const std::string& b);
void get_cname_aliases(const std::string& name, std::vector<std::string>& out);
void get_lname_aliases(const std::string& name, std::vector<std::string>& out);
// True when a and b agree, ignoring ASCII case, over the shorter length.
bool prefix_match(const std::string& a, const std::string& b);
void get_same_encoding_C_locale(const std::string& locale, const std::string& codeset,
                                std::vector<std::string>& out);
std::string get_C_encoding_locale(const std::string& codeset);
// A host locale of the code set found by name alone, without the listing
// (which means starting a program): `language` (such as "de_DE") and "C",
// each with every alias of the code set. Empty when none can be set;
// LC_CTYPE is then as before, else it is the locale found.
std::string find_C_encoding_locale(const std::string& codeset, const std::string& language);
// Consecutive NUL-terminated names ending with an empty one; valid until
// the next call. The listing program runs at the first call only; later
// calls reuse its output (warning 713, when it fails, comes once).
const char* get_installed_locales(int category);

// Program run (with "-a") to list the installed locales; empty restores
// /usr/bin/locale. Drops the remembered listing. For tests.
void set_locale_listing_program(const std::string& path);
