// The -l form of LC_COLLATE: a section that localedef turns back into the
// same element array and lookup tables.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "localedef/query/source_ctype.h"
#include "localedef/query/source_form.h"

struct collate_values_t {
    struct element_t {
        std::uint32_t order = 0;  // the order word: the order types of its section
        // num_weights levels, each its weights without the padding.
        std::vector<std::vector<std::uint32_t>> levels;
    };
    std::vector<std::uint8_t> weight_type;  // the header's order type of each level
    std::vector<element_t> elements;        // by element index
    bool undefined_shared = false;          // undefined_optimization 1
    std::uint32_t undefined_index = 0;      // its element, when shared
    // The keys of the narrow tables and the elements they lead to: the
    // characters by encoding, the collating elements by their expansion
    // (the encodings of their characters, one after the other).
    std::vector<std::pair<std::string, std::uint32_t>> chars;
    std::vector<std::pair<std::string, std::uint32_t>> expansions;
};

// The statements of an LC_COLLATE section (without its LC_COLLATE and END
// lines), appended to `out`.
void write_collate_source(std::string& out, const collate_values_t& v, const source_charset_t& cs,
                          source_flush_t flush = nullptr);
