// A quick hash of a symbolic name, for the tables that find names by
// hashing (the map's names, the collation's name pool). Names are short:
// a word at a time, then a final mix so that low and high bits both vary.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

inline std::uint64_t name_hash(std::string_view s) {
    constexpr std::uint64_t mul = 0x9E3779B97F4A7C15ull;
    std::uint64_t h = 0x6A09E667F3BCC909ull ^ s.size();
    const char* p = s.data();
    std::size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * mul;
        h ^= h >> 29;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * mul;
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}
