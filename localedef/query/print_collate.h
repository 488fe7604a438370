// LC_COLLATE printer of the query mode: the mapped collation database
// written back as an LC_COLLATE section.
#pragma once

#include <cstdint>
#include <map>
#include <string>

// Printed collating-element name -> element index, per print_collate call.
using element_names = std::map<std::string, unsigned>;

// The whole LC_COLLATE category.
void print_collate(const char* operand);
void print_collate_elements(unsigned table, std::string& prefix, element_names& names);
void print_collate_chars(std::string& prefix, unsigned depth, unsigned table);
// `element` points at an element's words: the order word, then the weights.
void print_weights(const uint32_t* element, unsigned num_weights, unsigned longest_weight);
