// Reading a character map file into the name, encoding, wide-character and
// UCS-4 lookup tables.
#include "localedef/charmap/charmap.h"

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include "localedef/charmap/range_names.h"
#include "localedef/base/input_lookup.h"
#include "localedef/scanner/diag.h"
#include "localedef/base/text_file.h"

namespace {

std::string base_name(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The map's name: its file's base name, without the suffix of compression.
std::string map_name(const std::string& path) {
    std::string name = base_name(path);
    if (is_compressed_name(name)) name.resize(name.size() - 3);
    return name;
}

// The code point that `bytes` spell as one whole UTF-8 sequence (up to six
// bytes, the form encode_utf8 writes); false for anything else.
bool utf8_code_point(const std::string& bytes, std::uint32_t& cp) {
    if (bytes.empty()) return false;
    const unsigned char lead = static_cast<unsigned char>(bytes[0]);
    std::size_t need;
    if (lead < 0x80) need = 1, cp = lead;
    else if (lead >= 0xC0 && lead <= 0xDF) need = 2, cp = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF) need = 3, cp = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF7) need = 4, cp = lead & 0x07;
    else if (lead >= 0xF8 && lead <= 0xFB) need = 5, cp = lead & 0x03;
    else if (lead >= 0xFC && lead <= 0xFD) need = 6, cp = lead & 0x01;
    else return false;
    if (bytes.size() != need) return false;
    for (std::size_t i = 1; i < need; ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) return false;
        cp = cp << 6 | (b & 0x3F);
    }
    return true;
}

}  // namespace

Charmap::Charmap(const char* locale, const char* file, bool is_utf8, bool forward,
                 bool reverse, bool ucs)
    : path(file ? file : ""),
      locale_name(locale ? locale : ""),
      utf8(is_utf8),
      forward_tables(forward),
      reverse_tables(reverse),
      use_ucs(ucs) {
    if (!use_ucs && !locale_name.empty()) host_locale = HostLocale(LC_CTYPE_MASK, locale_name);
    host_utf8 = host_locale && names_utf8(host_locale.codeset());
    code_set_name = map_name(path);
    open(path, '#', '\\', find_charmap(path), file_kind::charmap);
    // The converter is a plain handle: an error while reading must not leak it.
    try {
        read_file();
    } catch (...) {
        if (ic != iconv_t(-1)) iconv_close(ic);
        ic = iconv_t(-1);
        throw;
    }
}

void Charmap::read_file() {
    reading = true;
    for (;;) {
        next_token(cur_tok);
        switch (cur_tok.token) {
        case tok_end_tokens:
            reading = false;
            build_tables();
            if (!mb_cur_max_given && longest_encoding > 1) mb_cur_max = int(longest_encoding);
            return;
        case tok_nl:
            break;
        case tok_code_set_name:
            read_code_set_name();
            break;
        case tok_mb_cur_max:
            read_mb_cur_max();
            break;
        case tok_mb_cur_min:
            ignore_line();
            break;
        case tok_CHARMAP:
            ignore_line();
            process_chars();
            break;
        case tok_WIDTH:
            for (;;) {
                token_id t = next_token().token;
                if (t == tok_WIDTH || t == tok_end_tokens) break;
            }
            break;
        default:
            issue_diag(312, true, &cur_tok, "unknown token %s in character map file\n",
                       cur_tok.name.c_str());
        }
    }
}

void Charmap::read_code_set_name() {
    Scanner::token_t value = next_token();
    if (value.token == tok_string) {
        std::string v = value.name;
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"')
            v = v.substr(1, v.size() - 2);
        code_set_name = v;
    } else if (value.token == tok_word) {
        code_set_name = value.name;
    } else {
        issue_diag(312, true, &value, "string expected following <code_set_name>\n");
    }
    // The name becomes the codeset database's file name, which a NUL
    // byte would cut short.
    if (code_set_name.find('\0') != std::string::npos)
        issue_diag(312, true, &value, "string expected following <code_set_name>\n");
    if (code_set_name.size() > max_code_set_name_length)
        issue_diag(399, true, &value, "<code_set_name> is %lu bytes long, more than %lu bytes\n",
                   static_cast<unsigned long>(code_set_name.size()),
                   max_code_set_name_length);
    cur_tok = value;
    if (!utf8) open_iconv_to_utf8();
    ignore_line();
}

void Charmap::read_mb_cur_max() {
    Scanner::token_t value = next_token();
    long n = 0;
    for (char c : value.name) {
        if (c < '0' || c > '9') break;
        n = n * 10 + (c - '0');
        if (n > INT_MAX) n = INT_MAX;
    }
    // A value the one-byte header fields cannot hold, or that no
    // encoding could meet, would make every database unreadable.
    const bool none = value.token == tok_nl || value.token == tok_end_tokens;
    if (n < 1 || n > max_encoding_length)
        issue_diag(399, true, none ? &cur_tok : &value,
                   "<mb_cur_max> must be in the range [1, %d], got: %s\n",
                   max_encoding_length, none ? "" : value.name.c_str());
    if (longest_encoding > static_cast<std::size_t>(n))
        issue_diag(399, true, &value,
                   "<mb_cur_max> %ld is less than the longest encoding before it (%lu "
                   "bytes)\n",
                   n, static_cast<unsigned long>(longest_encoding));
    mb_cur_max = int(n);
    mb_cur_max_given = true;
    // With no value the line end is already read: skip nothing more.
    if (!none) ignore_line();
}

Charmap::~Charmap() {
    if (ic != iconv_t(-1)) iconv_close(ic);
}

std::string Charmap::get_charmap_name() const { return map_name(path); }

void Charmap::process_chars() {
    issue_diag(801, false, nullptr, "processing CHARMAP section\n");
    unsigned long ntokens = 0, nellipses = 0, nchars = 0;
    bool first_read = true;
    definition_t def;
    for (;;) {
        // Most lines are one plain definition; the rest go token by token.
        if (read_definition(def)) {
            if (!first_read) ++ntokens;
            first_read = false;
            cur_tok.name.swap(def.name);
            cur_tok.token = tok_sym_name;
            cur_tok.line = def.line;
            cur_tok.column = def.column;
            cur_tok.file = def.file;
            add_to_cmaps(cur_tok.name, def.encoding());
            ++nchars;
            ntokens += 3;
            continue;
        }
        next_token(cur_tok);
        if (!first_read) ++ntokens;
        first_read = false;
        if (cur_tok.token == tok_CHARMAP) break;
        if (cur_tok.token == tok_sym_name) {
            Scanner::token_t first = cur_tok;
            Scanner::token_t second = next_token();
            switch (second.token) {
            case tok_char_value:
                add_to_cmaps(first.name, encoding_to_mbchar(second.name));
                ++nchars;
                break;
            case tok_abs_ellipsis:
                nchars += process_ellipsis(first, 3);
                ++nellipses;
                break;
            case tok_hex_ellipsis:
                nchars += process_ellipsis(first, 2);
                ++nellipses;
                break;
            default:
                issue_diag(312, true, &first,
                           "byte value expected following symbolic name in character map file\n");
            }
            ntokens += 3;
            ignore_line();
            continue;
        }
        if (cur_tok.token == tok_END || cur_tok.token == tok_nl) continue;
        if (cur_tok.token == tok_end_tokens && cur_tok.line == 0) cur_tok.line = lines;
        issue_diag(312, true, &cur_tok, "symbolic name expected in character map file\n");
    }
    issue_diag(801, false, nullptr,
               "done processing CHARMAP section (%lu tokens, %lu ellipses, %lu characters)\n",
               ntokens, nellipses, nchars);
    build_tables();
    if (forward_tables) verify_portable_charset();
}

unsigned long Charmap::process_ellipsis(const Scanner::token_t& first, int kind) {
    const int base = kind == 2 ? 16 : 10;
    Scanner::token_t last = next_token();
    if (last.token != tok_sym_name)
        issue_diag(312, true, &last, "symbolic name expected in character map file\n");
    Scanner::token_t enc = next_token();
    if (enc.token != tok_char_value)
        issue_diag(312, true, &first,
                   "byte value expected following symbolic name in character map file\n");
    std::string bytes = encoding_to_mbchar(enc.name);
    add_to_cmaps(first.name, bytes);

    // The last name is read from its own first digit: its prefix is not
    // compared. The names formed end in ">" whatever the first one's did.
    const name_digits_t from = find_name_digits(first.name, base);
    const unsigned long long start = from.value, end = find_name_digits(last.name, base).value;
    if (end <= start) issue_diag(311, true, &last, "invalid range found in character map file\n");
    const name_form_t form(std::string_view(first.name).substr(0, from.begin), from.width, ">",
                           base);
    // In a UTF-8 map the characters of a range follow by code point: the
    // next encoding may differ in more than its last byte. Past U+10FFFF
    // there are no characters (and one line could otherwise define 2^31);
    // the surrogates U+D800..U+DFFF have no UTF-8 form to step through.
    std::uint32_t cp = 0;
    const bool by_code_point = code_set_is_utf8() && utf8_code_point(bytes, cp);
    if (by_code_point && (cp > 0x10FFFF || end - start > 0x10FFFF - cp ||
                          (cp < 0xDFFF && cp + (end - start) >= 0xD800)))
        issue_diag(311, true, &last, "invalid range found in character map file\n");
    unsigned long generated = 0;
    std::string name;
    char utf8[6];
    for (unsigned long long n = start + 1;; ++n) {
        std::string_view encoding = bytes;
        if (by_code_point) {
            encoding = std::string_view(utf8, encode_utf8(++cp, utf8));
        } else {
            unsigned char& tail = reinterpret_cast<unsigned char&>(bytes.back());
            if (tail == 0xFF)
                issue_diag(311, true, &cur_tok, "encoding of an element in range contains NUL\n");
            ++tail;
        }
        if (n == start + 1)
            name = form.name(n);
        else
            form.step(name, n);
        add_to_cmaps(name, encoding);
        ++generated;
        if (n == end) break;
    }
    return generated;
}

void Charmap::add_to_cmaps(const std::string& name, std::string_view bytes) {
    check_encoding_length(name, bytes);
    wchar_t wc = 0, ucs = 0;
    if (!utf8_values(bytes, wc, ucs)) {
        convert_to_wc(name, bytes, wc);
        convert_to_ucs(name, bytes, ucs);
    }
    entries.push_back(name, bytes, wc, ucs);
    tables_stale = true;
}

void Charmap::build_tables() {
    if (!tables_stale) return;
    tables_stale = false;
    // Which entries are one byte long, read once for the two tables that
    // take only those.
    std::vector<bool> single;
    if (forward_tables || reverse_tables) {
        single.resize(entries.size());
        for (std::size_t i = 0; i < entries.size(); ++i)
            single[i] = entries[i].bytes_size() == 1;
    }
    auto one_byte = [&single](std::size_t i) -> bool { return single[i]; };
    auto all = [](std::size_t) { return true; };
    if (forward_tables) {
        n_cmap.rebuild(one_byte);
        w_cmap.rebuild(all);
    }
    if (reverse_tables) {
        rn_cmap.rebuild(one_byte);
        rw_cmap.rebuild(all);
    }
    mb_cmap.rebuild(all);
    // Tables of one key over every entry have the same order.
    if (reverse_tables)
        rmb_cmap.share_order(rw_cmap);
    else
        rmb_cmap.rebuild(all);
    if (forward_tables)
        ucs4_cmap.share_order(w_cmap);
    else
        ucs4_cmap.rebuild(all);
    rucs4_cmap.rebuild(all);
}

void Charmap::check_encoding_length(const std::string& name, std::string_view bytes) {
    const std::size_t limit =
        mb_cur_max_given ? static_cast<std::size_t>(mb_cur_max) : max_encoding_length;
    if (bytes.size() > limit) {
        if (mb_cur_max_given)
            issue_diag(399, true, diag_where(),
                       "encoding of %s is %lu bytes long, more than <mb_cur_max> (%d)\n",
                       name.c_str(), static_cast<unsigned long>(bytes.size()), mb_cur_max);
        else
            issue_diag(399, true, diag_where(),
                       "encoding of %s is %lu bytes long, more than %d bytes\n", name.c_str(),
                       static_cast<unsigned long>(bytes.size()), max_encoding_length);
    }
    if (bytes.size() > longest_encoding) longest_encoding = bytes.size();
}

std::string Charmap::encoding_to_mbchar(const std::string& text) const {
    std::string bytes;
    const char* p = text.c_str();
    const char* const stop = p + text.size();
    while (p < stop) {
        const char* next = p;
        unsigned long v = convert_escape(p, &next, false);
        bytes += static_cast<char>(static_cast<unsigned char>(v));
        if (next <= p) break;  // cannot happen: a constant is at least two characters
        p = next;
    }
    return bytes;
}

unsigned long Charmap::mbcharlen(const std::string& text) const {
    const char esc = escape_char();
    unsigned long n = 1;
    for (char c : text)
        if (c == esc) ++n;
    return n;
}

wchar_t Charmap::increment_wchar(wchar_t wc) const {
    auto found = rmb_cmap.find(wc);
    if (found == rmb_cmap.end()) return wchar_t(-1);
    const std::size_t len = found->second.size();
    std::string cand(found->second);

    // Adds 1 to cand as a big-endian number of its length; false on carry out.
    auto bump = [](std::string& s) {
        for (std::size_t i = s.size(); i-- > 0;) {
            unsigned char& b = reinterpret_cast<unsigned char&>(s[i]);
            if (b != 0xFF) {
                ++b;
                return true;
            }
            b = 0;
        }
        return false;
    };

    // Same result as probing every following sequence one by one, but keys of
    // other lengths let whole stretches of absent sequences be skipped.
    if (len == 0 || !bump(cand)) return wchar_t(-1);
    for (;;) {
        auto it = mb_cmap.lower_bound(cand);
        if (it == mb_cmap.end()) return wchar_t(-1);
        const std::string_view key = it->first;
        if (key.size() == len) return it->second;
        if (key.size() > len) {
            // No key of this length lies before key's first len bytes.
            cand = key.substr(0, len);
            if (!bump(cand)) return wchar_t(-1);
        } else {
            // The least sequence of this length after a shorter key.
            cand = key;
            cand.append(len - key.size(), '\0');
        }
    }
}
