// Value conversion shared by every category: quoted values to narrow and
// wide strings, wide characters to their encodings, UTF-8, character pairs.
#include <cstdint>

#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"
#include "localedef/scanner/digits.h"

namespace {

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

// The escape character starts a byte constant when a digit of its base
// follows where the scanner's constants have their digits.
bool starts_constant(const std::string& text, std::size_t pos) {
    if (pos + 1 >= text.size()) return false;
    const char c = text[pos + 1];
    if (c >= '0' && c <= '7') return true;
    if (pos + 2 >= text.size()) return false;
    if (c == 'd') return digit_in_base(text[pos + 2], 10) >= 0;
    if (c == 'x') return digit_in_base(text[pos + 2], 16) >= 0;
    return false;
}

}  // namespace

// Splits a value's text into symbolic names and bytes, in order: inside the
// quotes of a string (up to the closing quote that the scanner found), or
// the whole text of any other token. The escape character followed by a
// byte constant is that byte, followed by any other character that
// character, so that neither a quote nor a '<' after it is special. Both
// conversions walk a value this way, so they always agree.
template <class Name, class Byte>
void Def::walk_value(const std::string& text, Name&& on_name, Byte&& on_byte) const {
    const bool quoted = !text.empty() && text[0] == '"';
    const char esc = scanner.escape_char();
    const std::size_t n = text.size();
    std::size_t pos = quoted ? 1 : 0;
    while (pos < n) {
        const char c = text[pos];
        if (quoted && c == '"') return;
        if (c == '<') {
            bool closed;
            const std::string name = collect_name(text, pos, esc, closed);
            if (!on_name(name, closed)) return;
            continue;
        }
        if (esc && c == esc && pos + 1 < n) {
            if (starts_constant(text, pos)) {
                const char* end = nullptr;
                const unsigned long v = scanner.convert_escape(text.c_str() + pos, &end, false);
                on_byte(static_cast<unsigned char>(v));
                pos = static_cast<std::size_t>(end - text.c_str());
            } else {
                on_byte(static_cast<unsigned char>(text[pos + 1]));
                pos += 2;
            }
            continue;
        }
        on_byte(static_cast<unsigned char>(c));
        ++pos;
    }
}

std::string Def::convert_string(const std::string& text, std::string* unknown) {
    const auto& w_cmap = charmap.get_w_cmap();
    std::string out;
    bool ok = true;
    walk_value(
        text,
        [&](const std::string& name, bool) {
            auto it = w_cmap.find(name);
            if (it == w_cmap.end()) {
                if (unknown) *unknown = name;
                return ok = false;
            }
            out += convert_to_ext(it->second);
            return true;
        },
        [&](unsigned char b) { out += static_cast<char>(b); });
    return ok ? out : std::string();
}

std::wstring Def::convert_wstring(const Scanner::token_t& token, std::string* unknown) {
    const auto& w_cmap = charmap.get_w_cmap();
    const auto& mb_cmap = charmap.get_mb_cmap();
    const std::size_t max_len = charmap.get_mb_cur_max() > 0 ? charmap.get_mb_cur_max() : 1;
    std::wstring out;
    bool ok = true;
    // Bytes outside names, kept until a name or the end: a character above
    // the portable set is the map's character whose encoding they spell.
    std::string bytes;
    auto flush = [&]() {
        std::size_t pos = 0;
        while (ok && pos < bytes.size()) {
            const unsigned char c = static_cast<unsigned char>(bytes[pos]);
            if (c < 0x80) {
                out += static_cast<wchar_t>(c);
                ++pos;
                continue;
            }
            ok = false;
            for (std::size_t len = 1; len <= max_len && pos + len <= bytes.size(); ++len) {
                auto it = mb_cmap.find(bytes.substr(pos, len));
                if (it != mb_cmap.end()) {
                    out += it->second;
                    pos += len;
                    ok = true;
                    break;
                }
            }
        }
        bytes.clear();
        return ok;
    };
    walk_value(
        token.name,
        [&](const std::string& name, bool closed) {
            if (!closed) issue_diag(127, true, &token, "end of symbolic name not found\n");
            if (!flush()) return false;
            auto it = w_cmap.find(name);
            if (it == w_cmap.end()) {
                if (unknown) *unknown = name;
                return ok = false;
            }
            out += it->second;
            return true;
        },
        [&](unsigned char b) { bytes += static_cast<char>(b); });
    if (ok) flush();
    return ok ? out : std::wstring();
}

void Def::convert_value(const Scanner::token_t& value, const std::string& keyword,
                        std::string& narrow, std::wstring& wide) {
    std::string unknown;
    narrow = convert_string(value.name, &unknown);
    wide = convert_wstring(value);
    if (!unknown.empty())
        issue_diag(715, false, &value, "unknown symbolic name %s in the value of %s\n",
                   unknown.c_str(), keyword.c_str());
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
    return std::string(it->second);
}

std::string Def::utf8_encode(wchar_t wc) { return encode_utf8(static_cast<std::uint32_t>(wc)); }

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
