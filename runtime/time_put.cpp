// time_put: the strftime conversions with the locale's names, formats,
// eras and alternative digits, flags and field widths included.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>

#include "facet_text.h"
#include "time_calendar.h"
#include "vxlocale/facets.h"

namespace vxlocale {

using detail::pick;
using detail::widen;

namespace {

// Wider fields are cut to this, so that a format cannot ask for gigabytes.
constexpr int max_width = 4096;

// Used by sub() where the locale leaves the format empty.
const char* const posix_d_t_fmt = "%a %b %e %H:%M:%S %Y";
const char* const posix_d_fmt = "%m/%d/%y";
const char* const posix_t_fmt = "%H:%M:%S";
const char* const posix_t_fmt_ampm = "%I:%M:%S %p";

// The conversions that take the modifier E, and those that refuse O; the
// others print the whole specification as it stands, as strftime does.
bool takes_e(char c) { return std::strchr("cCxXyYpPntRTrzZsu%", c) != nullptr; }
// strchr also finds the terminating null, so both tests are true for conv 0; conversion() returns
// false for it on any path.
bool refuses_o(char c) { return std::strchr("aAcDFxXY", c) != nullptr; }

// Rounds down where C++ division rounds towards zero, so years before 0 work: for -1 and 100 the
// quotient is -1 and the remainder below is 99. `b` must not be 0.
long long floor_div(long long a, long long b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
long long floor_mod(long long a, long long b) { return a - floor_div(a, b) * b; }

// One call's work: a format written into `out`.
template <class CharT>
class writer {
public:
    using string_type = std::basic_string<CharT>;
    // Keeps references, so the locale and the tm must outlive the writer. loc.time() must not be
    // null, which the facet's constructor has checked.
    writer(const compiled_locale& loc, const std::tm& t) : loc_(loc), v_(*loc.time()), t_(t) {}

    void format(const CharT* p, const CharT* end, int depth, string_type& out) const {
        while (p < end) {
            if (*p != CharT('%')) {
                out.push_back(*p++);
                continue;
            }
            // Remembers where the specification starts, so that one that cannot be converted can
            // be printed as written.
            const CharT* spec = p++;
            spec_t s;
            // Flags may come in any number and order, and the last padding flag wins. A '0' is
            // taken as a flag here, so a width begins with another digit.
            for (; p < end; ++p) {
                if (*p == CharT('_') || *p == CharT('-') || *p == CharT('0')) s.pad = static_cast<char>(*p);
                else if (*p == CharT('^')) s.upper = true;
                else if (*p == CharT('#')) s.swap = true;
                else break;
            }
            for (; p < end && *p >= CharT('0') && *p <= CharT('9'); ++p)
                s.width = s.width >= max_width ? max_width : s.width * 10 + (*p - CharT('0'));
            // The loop stops multiplying once max_width is reached, so the value stays below 41000
            // and cannot overflow; this line makes the final cut.
            if (s.width > max_width) s.width = max_width;
            if (p < end && (*p == CharT('E') || *p == CharT('O'))) s.modifier = static_cast<char>(*p++);
            // The format ended before the letter, so the piece is printed as text.
            if (p == end) {
                put_text(s, string_type(spec, end), false, out);
                break;
            }
            const CharT c = *p++;
            // Characters outside ASCII become 0, which matches no case, and could not be told
            // apart after a narrowing cast.
            s.conv = c > 0 && c < 0x80 ? static_cast<char>(c) : '\0';
            // An unknown conversion is copied with its '%', and its width still applies: "%5Q"
            // comes out as two blanks and "%5Q".
            if (!conversion(s, depth, out)) put_text(s, string_type(spec, p), false, out);
        }
    }

private:
    struct spec_t {
        // 0 for pad means that no flag was given and the conversion's own fill applies.
        char pad = 0, modifier = 0, conv = 0;
        bool upper = false, swap = false;
        int width = 0;
    };

    // Pads `x` to the field width and writes it; `names`: '#' makes it
    // upper case (day and month names) or lower case (AM/PM, time zone).
    void put_text(const spec_t& s, string_type x, bool names, string_type& out,
              bool swap_lowers = false) const {
        // Where '#' means lower case it goes before '^', so both together give lower case.
        if (s.swap && swap_lowers) change_case(x, false);
        else if (s.upper || (s.swap && names)) change_case(x, true);
        // The width counts units of CharT, which for narrow text are bytes, not characters. Longer
        // text is not cut.
        if (static_cast<int>(x.size()) < s.width)
            out.append(s.width - x.size(), CharT(s.pad == '0' ? '0' : ' '));
        out += x;
    }

    // Narrow text is changed byte by byte. Without a ctype table only ASCII letters change.
    void change_case(string_type& x, bool upper) const {
        const ctype_table* ct = loc_.ctype().get();
        for (CharT& c : x) {
            if constexpr (sizeof(CharT) == 1) {
                const unsigned char b = static_cast<unsigned char>(c);
                if (ct) c = static_cast<CharT>(upper ? ct->toupper_byte(b) : ct->tolower_byte(b));
                else if (b < 0x80) c = static_cast<CharT>(upper ? std::toupper(b) : std::tolower(b));
            } else {
                if (ct) c = upper ? ct->toupper(c) : ct->tolower(c);
                else if (c >= 0 && c < 0x80) c = static_cast<CharT>(upper ? std::toupper(c) : std::tolower(c));
            }
        }
    }

    // A number of at least `digits` digits, padded with `fill` unless a
    // flag says otherwise; with %O and an alternative digit for it, that.
    void number(const spec_t& s, long long n, int digits, char fill, string_type& out,
                bool alt = true) const {
        // `n` is the index into the table, so a negative or larger number is printed in ordinary
        // digits. Callers pass `alt` as false for values that must stay ordinary, such as %s and
        // %G.
        if (alt && s.modifier == 'O' && n >= 0 && static_cast<unsigned long long>(n) < v_.alt_digits.size()) {
            spec_t plain = s;
            // Case flags must not alter an alternative digit, while width and padding still apply.
            plain.upper = plain.swap = false;
            put_text(plain, pick<CharT>(v_.alt_digits[static_cast<std::size_t>(n)]), false, out);
            return;
        }
        // '-' removes the minimum number of digits, but a width given with it still pads, with
        // blanks.
        if (s.pad == '-') digits = 1;
        else if (s.pad == '_') fill = ' ';
        else if (s.pad == '0') fill = '0';
        string_type d;
        // Negating as unsigned also works for the lowest long long, whose positive value does not
        // fit the signed type.
        unsigned long long u = n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
        // The loop runs at least once, so zero prints as "0".
        do {
            d.insert(d.begin(), static_cast<CharT>('0' + u % 10));
            u /= 10;
        } while (u);
        const int total = std::max(s.width, digits);
        const int len = static_cast<int>(d.size()) + (n < 0 ? 1 : 0);
        const int padding = total > len ? total - len : 0;
        // Zeros go between the sign and the digits, blanks before the sign: -5 in a width of 4 is
        // "-005" or "  -5".
        if (fill == '0' && s.pad != '-') {
            if (n < 0) out.push_back(CharT('-'));
            out.append(padding, CharT('0'));
        } else {
            out.append(padding, CharT(' '));
            if (n < 0) out.push_back(CharT('-'));
        }
        out += d;
    }

    // A format of the locale (or the POSIX one where it is empty), written
    // as one field.
    void sub(const spec_t& s, const string_type& fmt, const char* fallback, int depth,
             string_type& out) const {
        // Written to a string of its own first, so that the width and '^' act on the whole result:
        // "%10D" puts two blanks before the eight characters of the date. The inner conversions do
        // not inherit the outer flags.
        string_type x;
        // A format that names itself again ends here.
        if (depth < 4) {
            const string_type f = fmt.empty() && fallback ? widen<CharT>(fallback) : fmt;
            format(f.data(), f.data() + f.size(), depth + 1, x);
        }
        spec_t whole = s;
        whole.swap = false;
        put_text(whole, x, false, out);
    }

    // May return null when no era covers the date; callers then print the ordinary year or
    // century.
    const era* current_era() const {
        return detail::era_of(v_, detail::tm_year_of(t_), t_.tm_mon + 1, t_.tm_mday);
    }

    bool conversion(const spec_t& s, int depth, string_type& out) const {
        const char m = s.modifier;
        // Returning false makes format() print the specification unchanged, so "%Ed" appears as
        // "%Ed".
        if (m == 'E' && !takes_e(s.conv)) return false;
        if (m == 'O' && refuses_o(s.conv)) return false;
        const long long year = detail::tm_year_of(t_);
        auto name = [&](const text* names, int n, int k) {
            // A weekday or month outside the table prints "?" and does not index past its end.
            put_text(s, k >= 0 && k < n ? pick<CharT>(names[k]) : widen<CharT>("?"), true, out);
        };
        // Hours 0 and 12 both print as 12, and 13 prints as 1.
        auto hour12 = [&] { return t_.tm_hour % 12 == 0 ? 12 : t_.tm_hour % 12; };
        switch (s.conv) {
        case 'a': name(v_.abday, 7, t_.tm_wday); return true;
        case 'A': name(v_.day, 7, t_.tm_wday); return true;
        // %OB and %Ob: the names in the nominative, where a language's
        // mon holds the form that follows a day (Russian "марта", "Март").
        case 'b':
        case 'h': name(m == 'O' ? v_.ab_alt_mon : v_.abmon, 12, t_.tm_mon); return true;
        case 'B': name(m == 'O' ? v_.alt_mon : v_.mon, 12, t_.tm_mon); return true;
        case 'p':
        case 'P': {
            string_type x = pick<CharT>(v_.am_pm[t_.tm_hour >= 12 ? 1 : 0]);
            if (s.conv == 'P') {
                change_case(x, false);
                // The case flags are left out, so %P stays lower case even with '^'; padding and
                // width are kept.
                put_text(spec_t{s.pad, 0, 0, false, false, s.width}, x, false, out);
            } else {
                // The last argument makes '#' turn AM/PM to lower case, the opposite of its effect
                // on day names.
                put_text(s, x, true, out, true);
            }
            return true;
        }
        case 'c':
            sub(s, m == 'E' && !v_.era_d_t_fmt.narrow.empty() ? pick<CharT>(v_.era_d_t_fmt)
                                                               : pick<CharT>(v_.d_t_fmt),
                posix_d_t_fmt, depth, out);
            return true;
        case 'x':
            sub(s, m == 'E' && !v_.era_d_fmt.narrow.empty() ? pick<CharT>(v_.era_d_fmt)
                                                             : pick<CharT>(v_.d_fmt),
                posix_d_fmt, depth, out);
            return true;
        case 'X':
            sub(s, m == 'E' && !v_.era_t_fmt.narrow.empty() ? pick<CharT>(v_.era_t_fmt)
                                                             : pick<CharT>(v_.t_fmt),
                posix_t_fmt, depth, out);
            return true;
        case 'r': sub(s, pick<CharT>(v_.t_fmt_ampm), posix_t_fmt_ampm, depth, out); return true;
        // An empty format sends sub() to the fallback, which serves here as the fixed format.
        case 'D': sub(s, string_type(), "%m/%d/%y", depth, out); return true;
        case 'F': sub(s, string_type(), "%Y-%m-%d", depth, out); return true;
        case 'R': sub(s, string_type(), "%H:%M", depth, out); return true;
        case 'T': sub(s, string_type(), "%H:%M:%S", depth, out); return true;
        case 'C':
            if (m == 'E')
                if (const era* e = current_era()) {
                    put_text(s, pick<CharT>(e->name), false, out);
                    return true;
                }
            // Rounds down, so that this and the two digits of %y give back the year: 2024 is 20
            // and 24, -1 is -1 and 99.
            number(s, floor_div(year, 100), 1, '0', out);
            return true;
        case 'y':
            if (m == 'E')
                if (const era* e = current_era()) {
                    number(s, detail::era_year(*e, year), 2, '0', out, false);
                    return true;
                }
            number(s, floor_mod(year, 100), 2, '0', out);
            return true;
        case 'Y':
            if (m == 'E')
                if (const era* e = current_era(); e && !e->format.narrow.empty()) {
                    // The era's format usually holds %EC and %Ey, which come back through
                    // conversion() one level deeper.
                    sub(s, pick<CharT>(e->format), nullptr, depth, out);
                    return true;
                }
            number(s, year, 1, '0', out);
            return true;
        case 'd': number(s, t_.tm_mday, 2, '0', out); return true;
        case 'e': number(s, t_.tm_mday, 2, ' ', out); return true;
        case 'H': number(s, t_.tm_hour, 2, '0', out); return true;
        case 'I': number(s, hour12(), 2, '0', out); return true;
        case 'k': number(s, t_.tm_hour, 2, ' ', out); return true;
        case 'l': number(s, hour12(), 2, ' ', out); return true;
        // The tm counts from 0 and the text from 1. Adding a long long keeps the sum from
        // overflowing an int.
        case 'j': number(s, t_.tm_yday + 1LL, 3, '0', out); return true;
        case 'm': number(s, t_.tm_mon + 1LL, 2, '0', out); return true;
        case 'M': number(s, t_.tm_min, 2, '0', out); return true;
        case 'S': number(s, t_.tm_sec, 2, '0', out); return true;
        // The tm's Sunday is 0 and prints as 7 here, while %w below leaves it at 0.
        case 'u': number(s, t_.tm_wday == 0 ? 7 : t_.tm_wday, 1, '0', out); return true;
        case 'w': number(s, t_.tm_wday, 1, '0', out); return true;
        // Days before the first Sunday are week 0. If January 1 is a Wednesday, (0 - 3 + 7) / 7 =
        // 0, and for Sunday the 5th (4 - 0 + 7) / 7 = 1.
        case 'U': number(s, (t_.tm_yday - t_.tm_wday + 7LL) / 7, 2, '0', out); return true;
        // (wday + 6) % 7 counts from Monday as 0, so the same formula starts weeks on Monday. That
        // Sunday the 5th is still week 0: (4 - 6 + 7) / 7 = 0.
        case 'W': number(s, (t_.tm_yday - (t_.tm_wday + 6) % 7 + 7LL) / 7, 2, '0', out); return true;
        case 'V': number(s, detail::iso_week_of(year, t_.tm_yday, t_.tm_wday).week, 2, '0', out); return true;
        // The year the ISO week belongs to, which may differ from the calendar year: January 1,
        // 2021 lies in week 53 of 2020.
        case 'G': number(s, detail::iso_week_of(year, t_.tm_yday, t_.tm_wday).year, 1, '0', out, false); return true;
        case 'g':
            number(s, floor_mod(detail::iso_week_of(year, t_.tm_yday, t_.tm_wday).year, 100), 2, '0', out);
            return true;
        case 's': {
            // mktime normalises the tm it is given, so it works on a copy. It takes the fields as
            // local time.
            std::tm copy = t_;
            number(s, static_cast<long long>(std::mktime(&copy)), 1, '0', out, false);
            return true;
        }
        case 'z': {
            const long long off = t_.tm_gmtoff;
            const unsigned long long a = off < 0 ? 0ULL - static_cast<unsigned long long>(off)
                                                 : static_cast<unsigned long long>(off);
            string_type x(1, CharT(off < 0 ? '-' : '+'));
            spec_t plain;
            // Hours and minutes form one four-digit number: 19800 seconds give 5 * 100 + 30 = 530,
            // printed "+0530". Leftover seconds are dropped. The empty spec keeps the caller's
            // flags away from the digits; they apply to the whole text afterwards.
            number(plain, static_cast<long long>(a / 3600 * 100 + a / 60 % 60), 4, '0', x, false);
            put_text(s, x, false, out);
            return true;
        }
        // A null zone name prints as empty text, still padded to the width.
        case 'Z': put_text(s, widen<CharT>(t_.tm_zone ? t_.tm_zone : ""), true, out, true); return true;
        case 'n': put_text(s, string_type(1, CharT('\n')), false, out); return true;
        case 't': put_text(s, string_type(1, CharT('\t')), false, out); return true;
        case '%': put_text(s, string_type(1, CharT('%')), false, out); return true;
        }
        return false;
    }

    const compiled_locale& loc_;
    const time_values& v_;
    const std::tm& t_;
};

}  // namespace

template <class CharT>
time_put_facet<CharT>::time_put_facet(locale_ptr loc, std::size_t refs)
    : std::time_put<CharT>(refs), loc_(std::move(loc)) {
    // The writer dereferences time() without a test, so a locale without this data is refused
    // here.
    if (!loc_->time()) throw vxlocale::error(loc_->path() + ": no LC_TIME database");
}

template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::put_format(
    iter_type s, const std::tm* t, const CharT* fmt, const CharT* fmt_end) const {
    // The text is built in full before the first character goes to the iterator. `t` must not be
    // null.
    string_type out;
    writer<CharT>(*loc_, *t).format(fmt, fmt_end, 0, out);
    for (CharT c : out) *s++ = c;
    return s;
}

template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::do_put(
    iter_type s, std::ios_base&, CharT, const std::tm* t, char format, char modifier) const {
    // The stream's fill character is ignored, since padding comes from the flags of the format.
    // The range passed on has no terminating null, and modifier 0 is left out.
    CharT spec[3] = {CharT('%')};
    int n = 1;
    if (modifier) spec[n++] = static_cast<CharT>(modifier);
    spec[n++] = static_cast<CharT>(format);
    return put_format(s, t, spec, spec + n);
}

// The members are defined in this source file, so these two character types are the ones that
// link.
template class time_put_facet<char>;
template class time_put_facet<wchar_t>;

}  // namespace vxlocale
