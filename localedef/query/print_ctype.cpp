// LC_CTYPE printers (placeholder until the real ones land).
#include "localedef/query/print_ctype_collate.h"

int print_class(const char*, int) { return 0; }
int print_case_map(const char*, int) { return 0; }
void print_ctype(const char*) {}
std::string format_wide_char(wchar_t, Charmap*) { return {}; }
