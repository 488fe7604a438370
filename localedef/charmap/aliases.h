// Built-in code set and locale name aliases, and the installed locales.
#pragma once

#include <string>
#include <vector>

int ci_compare(const char* a, const char* b);
int ci_compare(const std::string& a, const std::string& b);
void get_cname_aliases(const std::string& name, std::vector<std::string>& out);
void get_lname_aliases(const std::string& name, std::vector<std::string>& out);
void get_same_encoding_C_locale(const std::string& locale, const std::string& codeset,
                                std::vector<std::string>& out);
std::string get_C_encoding_locale(const std::string& codeset);
const char* get_installed_locales(int category);
