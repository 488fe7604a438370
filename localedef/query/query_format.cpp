// The value notation of the query mode: characters and strings as a
// localedef reader accepts them.
#include <cstdio>
#include <string>

#include "localedef/charmap/charmap.h"
#include "localedef/def/db_records.h"
#include "localedef/query/query.h"

namespace {

void append_hex(std::string& out, unsigned byte) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02x", byte & 0xFFu);
    out += buf;
}

}  // namespace

std::string format_char(unsigned value) {
    std::string out;
    if (value == ';' || value == '"' || value == '\\') {
        out += '\\';
        out += static_cast<char>(value);
        return out;
    }
    if (opt_portable && value <= 0x7E && Charmap::portable_charset[value])
        return Charmap::portable_charset[value];
    if (value >= 0x20 && value <= 0x7E) return std::string(1, static_cast<char>(value));
    if (value <= 0xFF) {
        append_hex(out, value);
        return out;
    }
    out += '"';
    int shift = 24;
    while (((value >> shift) & 0xFFu) == 0) shift -= 8;
    for (; shift >= 0; shift -= 8) append_hex(out, value >> shift);
    out += '"';
    return out;
}

std::string format_value(const char* narrow, const wchar_t* wide, Charmap* charmap) {
    std::string out;
    if (charmap && ctype_st && ctype_st->mb_cur_max != 1) {
        const auto& names = charmap->get_rw_cmap();
        for (const wchar_t* w = wide; w && *w; ++w) {
            auto it = names.find(*w);
            out += it != names.end() ? it->second : format_char(static_cast<unsigned>(*w));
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
        out += format_char(*p);
    }
    return out;
}

void print_category_line(const char* name, bool end) {
    if (!opt_categories) return;
    std::printf("%s%s\n", end ? "END " : "", name);
}

void print_keyword_name(const char* name) {
    if (!opt_keywords) return;
    std::printf("%s%c", name, opt_equals ? '=' : ' ');
}
