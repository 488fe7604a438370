// The -l notation of characters, texts, group sizes and signs.
#include "localedef/query/source_form.h"

#include <cstdio>

namespace {

// Tells append_source_bytes which printable bytes could be read as one more digit of the \xhh
// before them.
bool hex_digit(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Always writes two digits, so 0x0A becomes \x0a. The parameter is unsigned, which keeps both
// halves within 0..15 as indexes; a negative char would not be.
void append_hex(std::string& out, unsigned char b) {
    const char digits[] = "0123456789abcdef";
    out += '\\';
    out += 'x';
    out += digits[b >> 4];
    out += digits[b & 0xF];
}

}  // namespace

void source_char_list_t::add(std::string encoding, wchar_t wc, std::int64_t ucs) {
    if (encoding.size() > longest_) longest_ = static_cast<unsigned>(encoding.size());
    // A duplicate keeps its first entry in either map, and the maps are independent: a second wide
    // value for a known encoding can still be encoded, while decoding gives the first one. The
    // encoding is copied here before the next line moves it away.
    by_encoding_.emplace(encoding, wc);
    by_wide_.emplace(wc, char_t{std::move(encoding), ucs});
}

bool source_char_list_t::code_point(wchar_t wc, std::uint32_t& ucs) const {
    auto it = by_wide_.find(wc);
    if (it == by_wide_.end() || it->second.ucs < 0) return false;
    ucs = static_cast<std::uint32_t>(it->second.ucs);
    return true;
}

bool source_char_list_t::encode(wchar_t wc, std::string& bytes) const {
    auto it = by_wide_.find(wc);
    if (it == by_wide_.end()) return false;
    bytes = it->second.encoding;
    return true;
}

bool source_char_list_t::decode(std::string_view bytes, wchar_t& wc) const {
    auto it = by_encoding_.find(std::string(bytes));
    if (it == by_encoding_.end()) return false;
    wc = it->second;
    return true;
}

std::string source_char_name(const source_charset_t& cs, wchar_t wc) {
    std::string name = cs.map_name(wc);
    if (!name.empty()) return name;
    std::uint32_t ucs;
    if (!cs.code_point(wc, ucs)) return name;
    return source_code_point_name(ucs);
}

std::string source_code_point_name(std::uint32_t ucs) {
    char buf[16];
    // 0x41 gives <U0041> and 0x1F600 gives <U0001F600>, at most 11 characters and the NUL.
    std::snprintf(buf, sizeof buf, ucs > 0xFFFF ? "<U%08X>" : "<U%04X>",
                  static_cast<unsigned>(ucs));
    return buf;
}

void append_source_bytes(std::string& out, std::string_view bytes) {
    // Stays set along a run of escapes: the bytes 01 'a' 'b' 'g' become \x01\x61\x62g, since each
    // digit follows an escape and 'g' is no digit.
    bool after_hex = false;
    for (const char ch : bytes) {
        const unsigned char b = static_cast<unsigned char>(ch);
        if (b < 0x20 || b > 0x7E || (after_hex && hex_digit(b))) {
            append_hex(out, b);
            after_hex = true;
            continue;
        }
        // '<' would start a symbolic name, ';' separate list elements.
        if (b == '"' || b == '\\' || b == ';' || b == '<') out += '\\';
        out += static_cast<char>(b);
        after_hex = false;
    }
}

void append_escaped_bytes(std::string& out, std::string_view bytes) {
    for (const char c : bytes) append_hex(out, static_cast<unsigned char>(c));
}

std::string source_string(std::string_view bytes) {
    std::string out = "\"";
    append_source_bytes(out, bytes);
    out += '"';
    return out;
}

std::string source_grouping(std::string_view area, std::uint32_t start) {
    const std::size_t nul = area.find('\0');
    // Sizes up to the first NUL, and then as many 0 sizes as the stored
    // string needs to end where the padding after it ends.
    std::size_t count = nul == std::string_view::npos ? area.size() : nul;
    if (nul != std::string_view::npos &&
        area.find_first_not_of('\0', nul) == std::string_view::npos) {
        const std::uint64_t end = std::uint64_t(start) + area.size();
        // True when n sizes and their NUL, rounded up to a multiple of 4, reach the end. With
        // start 0 and the 8 bytes 03 00 .. 00, one to three sizes reach only 4 and four reach 8,
        // so the result is "3;0;0;0". The count stays below area.size(), because that many bytes
        // less one already fill the area.
        auto fills = [&](std::size_t n) {
            return (std::uint64_t(start) + n + 1 + 3) / 4 * 4 >= end;
        };
        while (!fills(count)) ++count;
        // "0" reads better than no sizes at all where it takes the same bytes.
        if (count == 0 && area.size() >= 2 && (std::uint64_t(start) + 2 + 3) / 4 * 4 == end)
            count = 1;
    }
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) out += ';';
        // Sizes are signed bytes: 0xFF prints as -1, not 255.
        out += std::to_string(static_cast<int>(static_cast<signed char>(area[i])));
    }
    return out;
}

bool source_sign(std::string_view narrow, std::wstring_view wide, int local_posn, int intl_posn,
                 const source_charset_t& cs, std::string& bytes) {
    bytes.clear();
    if (local_posn != 0 && intl_posn != 0) {
        bytes = narrow;
        return true;
    }
    // On failure `bytes` keeps the characters converted so far, so the caller must look at the
    // result first.
    for (const wchar_t wc : wide) {
        std::string enc;
        if (!cs.encode(wc, enc)) return false;
        bytes += enc;
    }
    return true;
}
