// Conversion of a stream of blocks from one encoding to another through
// UCS-4; a character split between two blocks waits for the next one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vxlocale/codeset.h"

namespace vxconv {

// What happens to a character the target cannot encode.
enum class policy_t {
    stop,      // the conversion ends with an error
    translit,  // its first transliteration, else '?'
    skip,      // left out, as are bytes that are no character
};

class transcoder {
public:
    // A null side is plain UTF-8.
    transcoder(const vxlocale::codeset* src, const vxlocale::codeset* dst, policy_t policy);

    // Appends the conversion of `in` (after the bytes kept from the last
    // call) to `out`; false when it stopped at an error (message()).
    bool feed(std::string_view in, std::string& out);
    // The end of the input: bytes still kept are an incomplete character.
    void finish(std::string& out);

    bool failed() const { return !message_.empty(); }
    const std::string& message() const { return message_; }

private:
    // Byte or character lookups made once and kept.
    // Two source bytes that are one character whose target encoding is
    // short: eight bytes, copied as one word.
    struct pair_t {
        char out[6] = {};
        std::uint8_t out_len = 0;  // 0: not known yet, 0xFF: no such character
        std::uint8_t len = 0;      // source bytes; 0xFF: a longer character begins so
    };
    // A character of three or four bytes, by the four bytes at its start.
    struct quad_t {
        std::uint32_t key = 0;
        std::uint8_t len = 0;  // 0: empty
        std::uint8_t out_len = 0;
        char out[6] = {};
    };
    struct encoded_t {
        std::uint8_t len = 0;  // 0 unknown, 0xFF none, else the byte count
        char bytes[7] = {};
    };
    // Fills the pair entry of p[0], p[1].
    void learn_pair(const unsigned char* p, pair_t& e);
    // True with q filled when p[0..4) begins a character with a short
    // encoding.
    bool learn_quad(const unsigned char* p, std::size_t n, quad_t& q);
    // Decodes at p[0..n): bytes used (0: incomplete, -1: invalid, -2: a
    // character without a UCS-4 value).
    int decode(const unsigned char* p, std::size_t n, std::uint32_t* ucs);
    // Appends the target's encoding of u; false when it has none.
    bool encode(std::uint32_t u, std::string& out);
    bool unconvertible(std::uint32_t u, std::size_t at, std::string& out);
    bool fail(const char* what, std::size_t at);

    const vxlocale::codeset* src_;
    const vxlocale::codeset* dst_;
    policy_t policy_;
    std::int16_t single_[256];        // a byte that converts to one byte, else -1
    std::vector<pair_t> pairs_;       // by the first two bytes (codeset source)
    std::vector<quad_t> quads_;       // by a hash of four bytes (codeset source)
    std::vector<encoded_t> bmp_;      // by the value, below 0x10000 (codeset target)
    std::string carry_, joined_;
    std::uint64_t offset_ = 0;        // input bytes before carry_
    std::string message_;
};

}  // namespace vxconv
