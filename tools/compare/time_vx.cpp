// The time checks on libvxlocale: time_put and time_get of a compiled
// locale. Usage: time_vx DIR (the compiled locale's directory).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iomanip>
#include <iostream>
#include <locale>
#include <sstream>
#include <string>

#include <vxlocale/vxlocale.h>

#include "time_cases.h"

namespace {

// Through the standard interface where it can take the format; flags,
// widths and a format that ends in the middle of a conversion (which
// std::time_put::put reads itself) through put_format.
template <class CharT>
std::basic_string<CharT> put(const std::locale& loc, const std::tm& t, const char* fmt) {
    // The formats are ASCII, so copying char by char also yields a correct wide format.
    std::basic_string<CharT> f(fmt, fmt + std::strlen(fmt));
    std::basic_ostringstream<CharT> o;
    o.imbue(loc);
    // An empty format has no last character; 0 then matches none of the tests below.
    const char last = *fmt ? fmt[std::strlen(fmt) - 1] : 0;
    // The character list does not contain '%', so "%" alone, "%E" and the like are caught by their
    // last character. "%%" takes this branch too.
    if (std::strpbrk(fmt, "-_0^#123456789") || last == '%' || last == 'E' || last == 'O') {
        // A reference cast throws std::bad_cast if the locale holds another time_put; main catches
        // it as a std::exception and exits with 2.
        const auto& tp = dynamic_cast<const vxlocale::time_put_facet<CharT>&>(
            std::use_facet<std::time_put<CharT>>(loc));
        tp.put_format(std::ostreambuf_iterator<CharT>(o), &t, f.data(), f.data() + f.size());
    } else {
        o << std::put_time(&t, f.c_str());
    }
    return o.str();
}

// Writes the date with put and reads that text with the same format and character type, so the
// wide check reads wide text here.
template <class CharT>
std::string parse_back(const std::locale& loc, const std::tm& t, const char* fmt) {
    std::basic_string<CharT> f(fmt, fmt + std::strlen(fmt));
    std::basic_istringstream<CharT> in(put<CharT>(loc, t, fmt));
    in.imbue(loc);
    std::tm r;
    // Every int field starts as -1, as in time_host.c, so a field the format does not set prints
    // the same in both programs. The zone pointer is then cleared because all-ones bytes are no
    // valid pointer.
    std::memset(&r, 0xff, sizeof r);
    r.tm_zone = nullptr;
    in >> std::get_time(&r, f.c_str());
    if (in.fail()) return "fail";
    char p[128];
    vx_parsed(p, sizeof p, &r);
    std::string out = p;
    // peek comes after the fail test, so leftover text adds a note without turning the read into a
    // failure.
    if (in.peek() != std::char_traits<CharT>::eof()) out += " +rest";
    return out;
}

void one(const std::locale& loc, const vxlocale::codeset* cs, const vx_time_check& c,
         const vx_date& d, const char* fmt) {
    std::tm t;
    vx_fill_tm(&t, &d);
    std::printf("%s\t%d-%d-%d %s\t", c.name, d.year, d.mon, d.mday, fmt);
    if (c.wide && !c.parse) {
        std::wstring w = put<wchar_t>(loc, t, fmt);
        std::basic_string<unsigned int> u;
        for (wchar_t wc : w) {
            // The codeset maps each wchar_t to its UCS-4 value; without a codeset or a value,
            // U+FFFD is printed in its place.
            auto v = cs ? cs->ucs4(wc) : std::nullopt;
            u.push_back(v ? *v : 0xFFFD);
        }
        vx_put_utf8(stdout, u.data(), u.size());
    } else if (!c.parse) {
        std::string s = put<char>(loc, t, fmt);
        vx_put_bytes(stdout, s.data(), s.size());
    } else {
        std::fputs((c.wide ? parse_back<wchar_t>(loc, t, fmt) : parse_back<char>(loc, t, fmt)).c_str(),
                   stdout);
    }
    std::putchar('\n');
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: time_vx DIR\n");
        return 2;
    }
    try {
        auto compiled = std::make_shared<const vxlocale::compiled_locale>(argv[1]);
        // Thrown inside the try so that a missing LC_TIME ends through the same message and exit
        // code as a load error.
        if (!compiled->time()) throw vxlocale::error(std::string(argv[1]) + ": no LC_TIME");
        std::locale loc = vxlocale::make_std_locale(compiled);
        // The same nesting as in time_host.c keeps the output lines of both programs in step.
        for (const vx_time_check& c : vx_time_checks)
            for (int k = 0; k < c.ndates; ++k)
                for (const char* const* f = c.formats; *f; ++f)
                    one(loc, compiled->conv().get(), c, c.dates[k], *f);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "time_vx: %s\n", e.what());
        return 2;
    }
    return 0;
}
