// Keywords that a scanner's user adds to the scanner's own: the statements
// of the text categories, which the table of categories lists (the scanner
// does not know them). A word that is one is read as Scanner::tok_keyword,
// with its number here as the token's `row`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

class KeywordSet {
public:
    // Each name with its number.
    explicit KeywordSet(std::vector<std::pair<std::string_view, std::uint16_t>> names);
    // The number of the `len` bytes at `word`; false when they are none.
    bool find(const char* word, std::size_t len, std::uint16_t& row) const;

private:
    // By first byte, then length: a word is compared only with the names
    // of its first byte and length.
    std::vector<std::pair<std::string_view, std::uint16_t>> names_;
    std::uint32_t begin_[257] = {};
};
