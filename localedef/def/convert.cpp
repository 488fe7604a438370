// Value conversion shared by every category: quoted values to narrow and
// wide strings, wide characters to their encodings, UTF-8, character pairs.
#include <cstdint>

#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

namespace {

// The span of a value's text that holds characters: inside the quotes of a
// quoted string (up to the closing quote), or the whole text of any other
// token, which is converted in full.
struct value_span_t {
    std::size_t begin;
    bool quoted;
};

value_span_t value_span(const std::string& text) {
    if (!text.empty() && text[0] == '"') return {1, true};
    return {0, false};
}

// Collects the symbolic name that starts with the '<' at `pos`: the escape
// character is dropped and the character after it taken as it is. Stops
// after the '>' or at the end of the text; `closed` tells which.
std::string collect_name(const std::string& text, std::size_t& pos, char esc, bool& closed) {
    std::string name;
    closed = false;
    const std::size_t n = text.size();
    name += text[pos++];  // the '<'
    while (pos < n) {
        if (text[pos] == '>') {
            name += '>';
            ++pos;
            closed = true;
            return name;
        }
        if (esc && text[pos] == esc) {
            ++pos;
            if (pos >= n) break;
        }
        name += text[pos++];
    }
    return name;
}

}  // namespace

std::string Def::convert_string(const std::string& text) {
    const value_span_t span = value_span(text);
    const char esc = scanner.escape_char();
    const auto& w_cmap = charmap.get_w_cmap();
    std::string out;
    std::size_t pos = span.begin;
    while (pos < text.size()) {
        const char c = text[pos];
        if (span.quoted && c == '"') break;
        if (c != '<') {
            out += c;
            ++pos;
            continue;
        }
        bool closed;
        const std::string name = collect_name(text, pos, esc, closed);
        auto it = w_cmap.find(name);
        if (it == w_cmap.end()) return std::string();
        out += convert_to_ext(it->second);
    }
    return out;
}

std::wstring Def::convert_wstring(const Scanner::token_t& token) {
    const std::string& text = token.name;
    const value_span_t span = value_span(text);
    const char esc = scanner.escape_char();
    const auto& w_cmap = charmap.get_w_cmap();
    const auto& mb_cmap = charmap.get_mb_cmap();
    const std::size_t max_len = charmap.get_mb_cur_max() > 0 ? charmap.get_mb_cur_max() : 1;
    std::wstring out;
    std::size_t pos = span.begin;
    const std::size_t n = text.size();
    while (pos < n) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        if (span.quoted && c == '"') break;
        if (c == '<') {
            bool closed;
            const std::string name = collect_name(text, pos, esc, closed);
            if (!closed) issue_diag(127, true, &token, "end of symbolic name not found\n");
            auto it = w_cmap.find(name);
            if (it == w_cmap.end()) return std::wstring();
            out += it->second;
            continue;
        }
        if (c < 0x80) {
            out += static_cast<wchar_t>(c);
            ++pos;
            continue;
        }
        // A literal multibyte character: the wide value of the map's
        // character whose encoding these bytes spell.
        bool found = false;
        for (std::size_t len = 1; len <= max_len && pos + len <= n; ++len) {
            auto it = mb_cmap.find(text.substr(pos, len));
            if (it != mb_cmap.end()) {
                out += it->second;
                pos += len;
                found = true;
                break;
            }
        }
        if (!found) return std::wstring();
    }
    return out;
}

std::wstring Def::convert_wstring(const std::vector<std::string>& names) {
    const auto& w_cmap = charmap.get_w_cmap();
    std::wstring out;
    for (const std::string& name : names) {
        auto it = w_cmap.find(name);
        if (it == w_cmap.end()) return std::wstring();
        out += it->second;
    }
    return out;
}

std::string Def::convert_to_ext(wchar_t wc) {
    const auto& rmb = charmap.get_rmb_cmap();
    auto it = rmb.find(wc);
    if (it == rmb.end())
        issue_diag(123, true, nullptr, "unable to convert character %d to external representation\n",
                   static_cast<int>(wc));
    return it->second;
}

std::string Def::utf8_encode(wchar_t wc) {
    const std::uint32_t v = static_cast<std::uint32_t>(wc);
    if (v < 0x80) return std::string(1, static_cast<char>(v));
    int n;
    if (v < 0x800) n = 2;
    else if (v < 0x10000) n = 3;
    else if (v < 0x200000) n = 4;
    else if (v < 0x4000000) n = 5;
    else n = 6;
    static const unsigned char lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    std::string out(static_cast<std::size_t>(n), '\0');
    std::uint32_t rest = v;
    for (int i = n - 1; i > 0; --i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>(0x80 | (rest & 0x3F));
        rest >>= 6;
    }
    out[0] = static_cast<char>((lead[n] | rest) & 0xFF);
    return out;
}

void Def::strip_pair(const std::string& pair, std::string& first, std::string& second) {
    if (pair.empty() || pair[0] != '(') return;
    const char esc = scanner.escape_char();
    const std::size_t n = pair.size();
    auto bad = [&]() { issue_diag(111, true, nullptr, "invalid pair %s\n", pair.c_str()); };

    // One element at `pos`: a symbolic name up to its '>', or one character.
    auto element = [&](std::size_t& pos, std::string& out) {
        if (pos >= n) bad();
        if (pair[pos] != '<') {
            out += pair[pos++];
            return;
        }
        std::string elem;
        elem += pair[pos++];
        for (;;) {
            if (pos >= n) bad();
            if (esc && pair[pos] == esc) {
                if (++pos >= n) bad();
                elem += pair[pos++];
                continue;
            }
            const char c = pair[pos++];
            elem += c;
            if (c == '>') break;
        }
        out += elem;
    };

    std::size_t pos = 1;
    std::string a, b;
    element(pos, a);
    if (pos >= n || pair[pos] != ',') bad();
    ++pos;
    element(pos, b);
    first += a;
    second += b;
}
