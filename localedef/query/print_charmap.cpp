// --charmap printer (placeholder until the real one lands).
#include "localedef/query/print_ctype_collate.h"

void print_charmap() {}
