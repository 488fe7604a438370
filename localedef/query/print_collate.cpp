// LC_COLLATE printer (placeholder until the real one lands).
#include "localedef/query/print_ctype_collate.h"

unsigned element_counter = 0;
void reset_element_counter() { element_counter = 0; }

void print_collate(const char*) {}
void print_collate_elements(unsigned, std::string&, element_names&) {}
void print_collate_chars(std::string&, unsigned, unsigned) {}
void print_weights(const uint32_t*, unsigned, unsigned) {}
