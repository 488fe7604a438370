// Value conversion shared by every category: quoted values to narrow and
// wide strings, wide characters to their encodings, UTF-8, character pairs.
#include <cstdint>
#include <cstdio>

#include "localedef/def/section_reader.h"
#include "localedef/def/utf8_text.h"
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

// A name of the form <Uxxxx>: its code point.
bool code_point_name(const std::string& name, std::uint32_t& code) {
    if (name.size() < 4 || name.size() > 11 || name[0] != '<' || name[1] != 'U' ||
        name.back() != '>')
        return false;
    std::uint32_t v = 0;
    for (std::size_t i = 2; i + 1 < name.size(); ++i) {
        const int d = digit_in_base(name[i], 16);
        if (d < 0) return false;
        v = v << 4 | static_cast<std::uint32_t>(d);
    }
    if (v > 0x7FFFFFFF) return false;
    code = v;
    return true;
}

}  // namespace

// Splits a value's text into symbolic names and bytes, in order: inside the
// quotes of a string (up to the closing quote that the scanner found), or
// the whole text of any other token. The escape character followed by a
// byte constant is that byte, followed by any other character that
// character, so that neither a quote nor a '<' after it is special.
// `on_byte` learns whether the byte was written as itself (not as a
// constant).
template <class Name, class Byte>
void SectionReader::walk_value(const std::string& text, Name&& on_name, Byte&& on_byte) const {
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
            on_name(name, closed);
            continue;
        }
        if (esc && c == esc && pos + 1 < n) {
            if (starts_constant(text, pos)) {
                const char* end = nullptr;
                const unsigned long v = scanner.convert_escape(text.c_str() + pos, &end, false);
                on_byte(static_cast<unsigned char>(v), false);
                pos = static_cast<std::size_t>(end - text.c_str());
            } else {
                on_byte(static_cast<unsigned char>(text[pos + 1]), true);
                pos += 2;
            }
            continue;
        }
        on_byte(static_cast<unsigned char>(c), true);
        ++pos;
    }
}

std::vector<SectionReader::value_piece_t> SectionReader::split_value(
    const std::string& text) const {
    std::vector<value_piece_t> pieces;
    // Literal bytes by piece index, for the UTF-8 test below.
    std::vector<bool> literal;
    bool high = false;
    walk_value(
        text,
        [&](const std::string& name, bool closed) {
            value_piece_t p;
            p.kind = value_piece_t::name;
            p.closed = closed;
            p.text = name;
            p.has_code = code_point_name(name, p.code);
            pieces.push_back(std::move(p));
            literal.push_back(false);
        },
        [&](unsigned char b, bool lit) {
            value_piece_t p;
            p.value = b;
            pieces.push_back(p);
            literal.push_back(lit);
            high |= lit && b >= 0x80;
        });
    if (!high || charmap.code_set_is_utf8()) return pieces;

    // Literal bytes that are all well-formed UTF-8, with a sequence of
    // several bytes among them, are text in UTF-8 (as sources of today
    // are written) and stand for their characters; any other byte above
    // 0x7F keeps its meaning of a byte in the map's encoding.
    std::vector<value_piece_t> out;
    for (std::size_t i = 0; i < pieces.size();) {
        if (!literal[i] || pieces[i].value < 0x80) {
            out.push_back(pieces[i++]);
            continue;
        }
        unsigned char seq[4];
        std::size_t len = 0;
        while (len < 4 && i + len < pieces.size() && literal[i + len])
            seq[len] = pieces[i + len].value, ++len;
        std::uint32_t cp;
        const std::size_t used = utf8_sequence(seq, len, cp);
        if (used < 2) return pieces;
        value_piece_t p;
        p.kind = value_piece_t::ucs;
        p.code = cp;
        p.has_code = true;
        out.push_back(std::move(p));
        i += used;
    }
    return out;
}

bool SectionReader::find_piece(const value_piece_t& piece, wchar_t& wc) const {
    const auto& w_cmap = charmap.get_w_cmap();
    auto it = w_cmap.end();
    if (piece.kind == value_piece_t::name) {
        it = w_cmap.find(piece.text);
    } else if (piece.kind == value_piece_t::ucs) {
        const auto& by_code = charmap.get_rucs4_cmap();
        auto named = by_code.find(static_cast<wchar_t>(piece.code));
        if (named != by_code.end()) it = w_cmap.find(named->second);
    }
    if (it == w_cmap.end()) return false;
    wc = it->second;
    return true;
}

bool SectionReader::decode_ext(const std::string& bytes, std::wstring& out) const {
    const auto& mb_cmap = charmap.get_mb_cmap();
    const std::size_t max_len = charmap.get_mb_cur_max() > 0 ? charmap.get_mb_cur_max() : 1;
    std::wstring wide;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[pos]);
        if (c < 0x80) {
            wide += static_cast<wchar_t>(c);
            ++pos;
            continue;
        }
        bool found = false;
        for (std::size_t len = 1; len <= max_len && pos + len <= bytes.size(); ++len) {
            auto it = mb_cmap.find(bytes.substr(pos, len));
            if (it != mb_cmap.end()) {
                wide += it->second;
                pos += len;
                found = true;
                break;
            }
        }
        if (!found) return false;
    }
    out += wide;
    return true;
}

void SectionReader::convert_pieces(const std::vector<value_piece_t>& pieces,
                                   const Scanner::token_t* where, bool check_closed,
                                   const missing_fn_t& on_missing, std::string& narrow,
                                   std::wstring& wide) {
    narrow.clear();
    wide.clear();
    // Bytes outside names, kept until a name or the end: in the wide form
    // a byte above the portable set is part of the encoding of the map's
    // character that they spell.
    std::string bytes;
    bool wide_ok = true;
    auto flush = [&]() {
        if (wide_ok && !bytes.empty()) wide_ok = decode_ext(bytes, wide);
        bytes.clear();
    };
    for (const value_piece_t& p : pieces) {
        if (p.kind == value_piece_t::byte) {
            narrow += static_cast<char>(p.value);
            bytes += static_cast<char>(p.value);
            continue;
        }
        if (check_closed && p.kind == value_piece_t::name && !p.closed)
            issue_diag(127, true, where, "end of symbolic name not found\n");
        flush();
        wchar_t wc;
        if (find_piece(p, wc)) {
            narrow += convert_to_ext(wc);
            wide += wc;
        } else if (!on_missing(p, narrow, wide)) {
            narrow.clear();
            wide.clear();
            return;
        }
    }
    flush();
    if (!wide_ok) wide.clear();
}

namespace {

// How a message names a piece: its name, or its code point as a name.
std::string piece_name(const SectionReader::value_piece_t& p) {
    if (p.kind == SectionReader::value_piece_t::name) return p.text;
    char buf[16];
    std::snprintf(buf, sizeof buf, p.code > 0xFFFF ? "<U%08X>" : "<U%04X>",
                  static_cast<unsigned>(p.code));
    return buf;
}

}  // namespace

void SectionReader::warn_left_out(const Scanner::token_t& where, const value_piece_t& p,
                        const std::string& keyword) {
    issue_diag(715, false, &where,
               "character %s is not in the character map and has no transliteration: left out "
               "of the value of %s\n",
               piece_name(p).c_str(), keyword.c_str());
}

std::string SectionReader::convert_string(const std::string& text, std::string* unknown) {
    std::string narrow;
    std::wstring wide;
    convert_pieces(
        split_value(text), nullptr, false,
        [&](const value_piece_t& p, std::string&, std::wstring&) {
            if (unknown) *unknown = piece_name(p);
            return false;
        },
        narrow, wide);
    return narrow;
}

std::wstring SectionReader::convert_wstring(const Scanner::token_t& token, std::string* unknown) {
    std::string narrow;
    std::wstring wide;
    convert_pieces(
        split_value(token.name), &token, true,
        [&](const value_piece_t& p, std::string&, std::wstring&) {
            if (unknown) *unknown = piece_name(p);
            return false;
        },
        narrow, wide);
    return wide;
}

void SectionReader::convert_value(const Scanner::token_t& value, const std::string& keyword,
                                  std::string& narrow, std::wstring& wide) {
    // A later statement for the same keyword replaces a value still waiting.
    auto waiting = pending_by_target.find(&narrow);
    if (waiting != pending_by_target.end()) {
        pending_values[waiting->second].store = nullptr;
        pending_by_target.erase(waiting);
    }
    if (convert_value(value, keyword, narrow, wide, [&narrow, &wide](const std::string& n,
                                                                     const std::wstring& w) {
            narrow = n;
            wide = w;
        }))
        return;
    pending_by_target[&narrow] = pending_values.size() - 1;
}

bool SectionReader::convert_value(const Scanner::token_t& value, const std::string& keyword,
                                  std::string& narrow, std::wstring& wide,
                                  value_setter_t later) {
    std::vector<value_piece_t> pieces = split_value(value.name);
    // A name without a code point has no transliteration: it is left out
    // at once (the message can echo the line the scanner holds).
    bool missing = false;
    convert_pieces(
        pieces, &value, true,
        [&](const value_piece_t& p, std::string&, std::wstring&) {
            if (p.has_code)
                missing = true;
            else
                warn_left_out(value, p, keyword);
            return true;
        },
        narrow, wide);
    if (!missing) return true;
    pending_values.push_back({value, keyword, std::move(pieces), std::move(later)});
    return false;
}

void SectionReader::resolve_pending_values(const transliterate_fn& transliterate) {
    for (const pending_value_t& v : pending_values) {
        if (!v.store) continue;  // replaced by a later statement
        std::string narrow;
        std::wstring wide;
        convert_pieces(
            v.pieces, &v.where, true,
            [&](const value_piece_t& p, std::string& n, std::wstring& w) {
                if (p.has_code && !transliterate(static_cast<wchar_t>(p.code), n, w))
                    warn_left_out(v.where, p, v.keyword);
                return true;  // a name without a code point was reported already
            },
            narrow, wide);
        v.store(narrow, wide);
    }
    pending_values.clear();
    pending_by_target.clear();
}

std::wstring SectionReader::convert_wstring(const std::vector<std::string>& names) {
    const auto& w_cmap = charmap.get_w_cmap();
    std::wstring out;
    for (const std::string& name : names) {
        auto it = w_cmap.find(name);
        if (it == w_cmap.end()) return std::wstring();
        out += it->second;
    }
    return out;
}

std::string SectionReader::convert_to_ext(wchar_t wc) {
    const auto& rmb = charmap.get_rmb_cmap();
    auto it = rmb.find(wc);
    if (it == rmb.end())
        issue_diag(123, true, nullptr, "unable to convert character %d to external representation\n",
                   static_cast<int>(wc));
    return std::string(it->second);
}

std::string SectionReader::utf8_encode(wchar_t wc) {
    return encode_utf8(static_cast<std::uint32_t>(wc));
}

void SectionReader::strip_pair(const std::string& pair, std::string& first,
                               std::string& second) {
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
