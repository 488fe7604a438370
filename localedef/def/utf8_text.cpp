// UTF-8 text in a source.
#include "localedef/def/utf8_text.h"

// Decodes UTF-8 strictly, one sequence at a time: the lead byte fixes the length and the second
// byte's range, and both callers below rely on the returned length, where 0 means empty, malformed
// or cut short.
std::size_t utf8_sequence(const unsigned char* s, std::size_t n, std::uint32_t& cp) {
    if (n == 0) return 0;
    const unsigned char b = s[0];
    std::size_t len;
    // The range of the second byte: narrower after E0, ED, F0 and F4.
    unsigned char lo = 0x80, hi = 0xBF;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F;
        // E0 9F BF would give 7FF, which fits in two bytes.
        if (b == 0xE0) lo = 0xA0;
        if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07;
        if (b == 0xF0) lo = 0x90;
        if (b == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (n < len) return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const unsigned char c = s[i];
        if (c < (i == 1 ? lo : 0x80) || c > (i == 1 ? hi : 0xBF)) return 0;
        // E2 82 AC goes 2, 82, 20AC; a bad byte midway leaves `cp` half built.
        cp = cp << 6 | (c & 0x3F);
    }
    return len;
}

bool utf8_text(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    bool multi = false;
    for (std::size_t i = 0; i < text.size();) {
        std::uint32_t cp;
        const std::size_t n = utf8_sequence(p + i, text.size() - i, cp);
        if (n == 0) return false;
        multi |= n > 1;
        i += n;
    }
    // Plain ASCII and empty text also give false.
    return multi;
}

bool utf8_char(std::string_view text, std::uint32_t& cp) {
    std::uint32_t v;
    const std::size_t n =
        utf8_sequence(reinterpret_cast<const unsigned char*>(text.data()), text.size(), v);
    // Rejects ASCII and trailing bytes; `cp` stays untouched on failure.
    if (n < 2 || n != text.size()) return false;
    cp = v;
    return true;
}
