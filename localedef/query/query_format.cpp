// The value notation of the query mode: characters and strings as a
// localedef reader accepts them.
#include <cstdio>
#include <cstring>
#include <string>

#include "localedef/charmap/charmap.h"
#include "format/records.h"
#include "localedef/query/query.h"
#include "localedef/query/source_form.h"

namespace {

// The notation of every byte value on its own (at most 4 characters) and the
// \xhh form of every byte, built once: the printers format millions of
// characters for a large UTF-8 locale, and a formatted print per byte was
// most of their time.
struct byte_notation_t {
    char text[256][4];
    unsigned char len[256];
    char hex[256][4];

    byte_notation_t() {
        const char digits[] = "0123456789abcdef";
        for (unsigned b = 0; b < 256; ++b) {
            char* h = hex[b];
            h[0] = '\\';
            h[1] = 'x';
            h[2] = digits[b >> 4];
            h[3] = digits[b & 0xF];
            if (b == ';' || b == '"' || b == '\\') {
                text[b][0] = '\\';
                text[b][1] = static_cast<char>(b);
                len[b] = 2;
            } else if (b >= 0x20 && b <= 0x7E) {
                text[b][0] = static_cast<char>(b);
                len[b] = 1;
            } else {
                std::memcpy(text[b], h, 4);
                len[b] = 4;
            }
        }
    }
};

const byte_notation_t& notation() {
    static const byte_notation_t table;
    return table;
}

}  // namespace

void append_char(const QueryContext& q, std::string& out, unsigned value) {
    const byte_notation_t& t = notation();
    if (value <= 0xFF) {
        // The escaped three come before the portable names.
        if (q.opt_portable && value <= 0x7E && value != ';' && value != '"' &&
            value != '\\' && Charmap::portable_charset[value]) {
            out += Charmap::portable_charset[value];
            return;
        }
        out.append(t.text[value], t.len[value]);
        return;
    }
    // Written in place: building it in a scratch buffer and copying that
    // stalled on the reload of the bytes just stored.
    const unsigned bytes = value > 0xFFFFFFu ? 4 : value > 0xFFFFu ? 3 : 2;
    const size_t at = out.size();
    out.resize(at + 2 + 4 * bytes);
    char* d = out.data() + at;
    *d++ = '"';
    for (int shift = int(bytes - 1) * 8; shift >= 0; shift -= 8, d += 4)
        std::memcpy(d, t.hex[(value >> shift) & 0xFFu], 4);
    *d = '"';
}

void write_text(std::string& out) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    out.clear();
}

std::string format_char(const QueryContext& q, unsigned value) {
    std::string out;
    append_char(q, out, value);
    return out;
}

std::string format_value(const QueryContext& q, const char* narrow, const wchar_t* wide,
                         Charmap* charmap) {
    std::string out;
    if (source_form(q) && !charmap) {
        if (narrow) append_source_bytes(out, narrow);
        return out;
    }
    if (charmap && q.ctype_st && q.ctype_st->mb_cur_max != 1) {
        const auto& names = charmap->get_rw_cmap();
        for (const wchar_t* w = wide; w && *w; ++w) {
            auto it = names.find(*w);
            if (it != names.end())
                out += it->second;
            else
                append_char(q, out, static_cast<unsigned>(*w));
        }
        return out;
    }
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(narrow); p && *p; ++p) {
        if (charmap) {
            const auto& names = charmap->get_rn_cmap();
            auto it = names.find(*p);
            if (it != names.end()) {
                out += it->second;
                continue;
            }
        }
        append_char(q, out, *p);
    }
    return out;
}

void print_category_line(const QueryContext& q, const char* name, bool end) {
    if (!q.opt_categories) return;
    std::printf("%s%s\n", end ? "END " : "", name);
}

void print_keyword_name(const QueryContext& q, const char* name) {
    if (!q.opt_keywords) return;
    std::printf("%s%c", name, q.opt_equals ? '=' : ' ');
}
