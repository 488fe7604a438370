// UTF-8 text in a source: sources of today write characters as UTF-8
// bytes, whatever the map they are compiled with (docs/values.md).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The well-formed UTF-8 sequence at the start of `s` (of `n` bytes): its
// length, with its code point in `cp`; 0 for none (no overlong forms,
// surrogates or values above U+10FFFF).
std::size_t utf8_sequence(const unsigned char* s, std::size_t n, std::uint32_t& cp);

// Well-formed UTF-8 with at least one sequence of several bytes.
bool utf8_text(std::string_view text);

// Exactly one character of several bytes in UTF-8: its code point.
bool utf8_char(std::string_view text, std::uint32_t& cp);
