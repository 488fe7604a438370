// The time facets: time_put writes and time_get reads with the locale's
// LC_TIME values.
#include <climits>

#include "facet_text.h"
#include "vxlocale/facets.h"

namespace vxlocale {

using detail::pick;

// ---- time_get and time_put ----

template <class CharT>
time_get_facet<CharT>::time_get_facet(locale_ptr loc, std::size_t refs)
    : std::time_get<CharT>(refs), loc_(std::move(loc)) {
    const time_values* v = loc_->time();
    // The other members use loc_->time() without a test, so a locale lacking these values has to
    // be refused here.
    if (!v) throw vxlocale::error(loc_->path() + ": no LC_TIME database");
    // Full names come first and short ones 7 places later, so an index modulo 7 is the tm_wday
    // whichever form matched. The months do the same with 12.
    for (int k = 0; k < 7; ++k) {
        names_[0][k] = pick<CharT>(v->day[k]);
        names_[0][7 + k] = pick<CharT>(v->abday[k]);
    }
    for (int k = 0; k < 12; ++k) {
        names_[1][k] = pick<CharT>(v->mon[k]);
        names_[1][12 + k] = pick<CharT>(v->abmon[k]);
    }
    // The order of %d, %m and %y (or %Y) in d_fmt.
    const std::string& f = v->d_fmt.narrow;
    // In "%d/%m/%Y" the three are found at 0, 3 and 6, which gives dmy. This is a plain text
    // search: a format that writes the day as %e or the whole date as %F leaves no_order.
    std::size_t d = f.find("%d"), m = f.find("%m"), y = f.find("%y");
    if (y == std::string::npos) y = f.find("%Y");
    using tb = std::time_base;
    order_ = tb::no_order;
    if (d != std::string::npos && m != std::string::npos && y != std::string::npos) {
        if (d < m && m < y) order_ = tb::dmy;
        else if (m < d && d < y) order_ = tb::mdy;
        else if (y < m && m < d) order_ = tb::ymd;
        else if (y < d && d < m) order_ = tb::ydm;
    }
}

template <class CharT>
std::time_base::dateorder time_get_facet<CharT>::do_date_order() const {
    return order_;
}

// Reads the longest of the names that the input spells; *field is its
// index modulo `modulo`.
template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::match(
    iter_type beg, iter_type end, const string_type* names, int count, int modulo,
    std::ios_base::iostate& err, int* field) const {
    // alive[k] stays true while names[k] agrees with all the input read so far. All names are
    // followed at once because an input iterator can't go back to try the next one.
    std::vector<bool> alive(count, true);
    int best = -1;
    for (std::size_t pos = 0; beg != end; ++pos) {
        const CharT c = *beg;
        bool any = false;
        for (int k = 0; k < count; ++k) {
            if (alive[k] && pos < names[k].size() && names[k][pos] == c)
                any = true;
            else
                alive[k] = false;
        }
        // Leaves before the character is consumed, so what follows the name is still there for the
        // caller.
        if (!any) break;
        ++beg;
        // Of equal names the later index wins. An English "May" matches at 4 and at 16, and 16 %
        // 12 is 4 again, so the result is the same.
        for (int k = 0; k < count; ++k)
            if (alive[k] && names[k].size() == pos + 1) best = k;
        bool longer = false;
        for (int k = 0; k < count; ++k)
            if (alive[k] && names[k].size() > pos + 1) longer = true;
        // Once no live name can grow, reading on could only take input that belongs to the next
        // field.
        if (!longer) break;
    }
    // On failure *field keeps its old value. An empty input comes here too, with best still -1,
    // and gets both failbit and eofbit.
    if (best < 0)
        err |= std::ios_base::failbit;
    else
        *field = best % modulo;
    // Reaching the end is reported after a successful match as well, as the standard facet does.
    if (beg == end) err |= std::ios_base::eofbit;
    return beg;
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_weekday(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    return match(beg, end, names_[0], 14, 7, err, &t->tm_wday);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_monthname(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    return match(beg, end, names_[1], 24, 12, err, &t->tm_mon);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get(
    iter_type beg, iter_type end, std::ios_base& io, std::ios_base::iostate& err, std::tm* t,
    char format, char modifier) const {
    // Full and short names are accepted alike for either conversion, and the modifier plays no
    // part. Everything else is parsed by the base facet.
    switch (format) {
    case 'a':
    case 'A': return do_get_weekday(beg, end, io, err, t);
    case 'b':
    case 'B':
    case 'h': return do_get_monthname(beg, end, io, err, t);
    }
    return std::time_get<CharT>::do_get(beg, end, io, err, t, format, modifier);
}

template <class CharT>
time_put_facet<CharT>::time_put_facet(locale_ptr loc, std::size_t refs)
    : std::time_put<CharT>(refs), loc_(std::move(loc)) {
    if (!loc_->time()) throw vxlocale::error(loc_->path() + ": no LC_TIME database");
}

namespace {

// The locale's own format behind %c, %x, %X and %r (with %E, the era
// form when there is one); null for any other conversion.
const text* pattern_for(const time_values& v, char format, char modifier) {
    // Without an era form %Ec, %Ex and %EX use the plain format. The narrow text decides for both
    // character types.
    auto era_or = [&](const text& era, const text& plain) {
        return modifier == 'E' && !era.narrow.empty() ? &era : &plain;
    };
    switch (format) {
    case 'c': return era_or(v.era_d_t_fmt, v.d_t_fmt);
    case 'x': return era_or(v.era_d_fmt, v.d_fmt);
    case 'X': return era_or(v.era_t_fmt, v.t_fmt);
    case 'r': return &v.t_fmt_ampm;
    }
    return nullptr;
}

// The era a date falls in (either end may be open, and an era may run
// backwards), or null.
const era* era_of(const time_values& v, const std::tm* t) {
    // The date as one number in year, month, day order: 1 May 2019 is 20190501. tm_mon counts from
    // 0, hence the + 1.
    const long long date =
        (1900LL + t->tm_year) * 10000 + (t->tm_mon + 1) * 100 + t->tm_mday;
    for (const era& e : v.eras) {
        const long long start = static_cast<long long>(e.start_year) * 10000 +
                                e.start_month * 100 + e.start_day;
        long long end;
        // An open end becomes the smallest or largest key, so that one of the two range tests
        // below covers it.
        if (e.end_year == INT_MIN)
            end = LLONG_MIN;
        else if (e.end_year == INT_MAX)
            end = LLONG_MAX;
        else
            end = static_cast<long long>(e.end_year) * 10000 + e.end_month * 100 + e.end_day;
        if ((start <= date && date <= end) || (end <= date && date <= start)) return &e;
    }
    return nullptr;
}

}  // namespace

// Expands a whole pattern. Conversions that stand for another locale pattern are expanded here by
// recursion, and the rest go to put_one, which may call back with an era's format; depth is passed
// along both ways to bound the nesting.
template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::put_pattern(
    iter_type s, std::ios_base& io, CharT fill, const std::tm* t, const string_type& pattern,
    int depth) const {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A lone '%' at the end of the pattern has no conversion and is written as it is.
        if (pattern[i] != CharT('%') || i + 1 == pattern.size()) {
            *s++ = pattern[i];
            continue;
        }
        char modifier = 0;
        CharT f = pattern[++i];
        // E or O is a modifier only when a conversion follows; as the last character it is taken
        // as the conversion itself.
        if ((f == CharT('E') || f == CharT('O')) && i + 1 < pattern.size()) {
            modifier = static_cast<char>(f);
            f = pattern[++i];
        }
        // A plain cast could turn a wide character into an unrelated conversion: 0x163 would
        // become 'c' where char has 8 bits. Anything outside ASCII is treated as '%' instead.
        const char format = f >= 0 && f < 0x80 ? static_cast<char>(f) : '%';
        if (const text* inner = pattern_for(*loc_->time(), format, modifier)) {
            // A format that names itself again must not recurse for ever.
            if (depth < 4 && !pick<CharT>(*inner).empty())
                s = put_pattern(s, io, fill, t, pick<CharT>(*inner), depth + 1);
            continue;
        }
        s = put_one(s, io, fill, t, format, modifier, depth);
    }
    return s;
}

template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::do_put(
    iter_type s, std::ios_base& io, CharT fill, const std::tm* t, char format,
    char modifier) const {
    // A conversion asked for from outside starts at depth 0; each pattern entered from here adds
    // one.
    return put_one(s, io, fill, t, format, modifier, 0);
}

template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::put_one(
    iter_type s, std::ios_base& io, CharT fill, const std::tm* t, char format, char modifier,
    int depth) const {
    const time_values& v = *loc_->time();
    // Writes the text straight to s, which is captured by reference and so moves on; fill and the
    // stream's width are not applied.
    auto text_out = [&](const text& x) {
        for (CharT c : pick<CharT>(x)) *s++ = c;
        return s;
    };
    // A tm field out of range must not index the name arrays; such a conversion drops out of the
    // switch and ends in the base facet.
    auto in = [](int n, int lo, int hi) { return n >= lo && n <= hi; };
    switch (format) {
    case 'a':
        if (in(t->tm_wday, 0, 6)) return text_out(v.abday[t->tm_wday]);
        break;
    case 'A':
        if (in(t->tm_wday, 0, 6)) return text_out(v.day[t->tm_wday]);
        break;
    case 'b':
    case 'h':
        if (in(t->tm_mon, 0, 11)) return text_out(v.abmon[t->tm_mon]);
        break;
    case 'B':
        if (in(t->tm_mon, 0, 11)) return text_out(v.mon[t->tm_mon]);
        break;
    case 'p': return text_out(v.am_pm[t->tm_hour >= 12 ? 1 : 0]);
    }
    if (const text* p = pattern_for(v, format, modifier)) {
        if (depth >= 4) return s;
        // With an empty pattern the base facet writes the conversion instead.
        if (!pick<CharT>(*p).empty())
            return put_pattern(s, io, fill, t, pick<CharT>(*p), depth + 1);
    }
    // An era's format for %EY may itself hold %EC and %Ey, which come back here through
    // put_pattern. When no era holds the date, or its format is empty, the base facet gets the
    // conversion with its E.
    if (modifier == 'E' && (format == 'C' || format == 'y' || format == 'Y')) {
        if (const era* e = era_of(v, t)) {
            if (format == 'C') return text_out(e->name);
            if (format == 'Y') {
                // Stops a format that contains %EY itself.
                if (depth >= 4) return s;
                if (!pick<CharT>(e->format).empty())
                    return put_pattern(s, io, fill, t, pick<CharT>(e->format), depth + 1);
            } else {
                const long long year = 1900LL + t->tm_year;
                // With offset 1, start year 2019 and direction '+', 2021 gives 1 + 2 = 3.
                const long long n = e->offset + (e->direction == '-' ? e->start_year - year
                                                                     : year - e->start_year);
                for (char c : std::to_string(n)) *s++ = static_cast<CharT>(c);
                return s;
            }
        }
    }
    // alt_digits is indexed by the value itself, entry 0 being zero. The conversions not listed
    // leave n at -1 and are written by the base facet.
    if (modifier == 'O' && !v.alt_digits.empty()) {
        int n = -1;
        switch (format) {
        case 'd':
        case 'e': n = t->tm_mday; break;
        case 'H': n = t->tm_hour; break;
        // Hours 0 and 12 both show as 12, and 13 as 1.
        case 'I': n = t->tm_hour % 12 == 0 ? 12 : t->tm_hour % 12; break;
        case 'm': n = t->tm_mon + 1; break;
        case 'M': n = t->tm_min; break;
        case 'S': n = t->tm_sec; break;
        case 'y': n = t->tm_year % 100; break;
        case 'w': n = t->tm_wday; break;
        }
        // A value past the end of the list, or a negative one such as %Oy before 1900, is written
        // in ordinary digits below.
        if (n >= 0 && static_cast<std::size_t>(n) < v.alt_digits.size())
            return text_out(v.alt_digits[n]);
    }
    // O is dropped because the alternative digits have already been tried; E is passed on.
    return std::time_put<CharT>::do_put(s, io, fill, t, format, modifier == 'O' ? 0 : modifier);
}

// The member templates are defined in this source file, so the two character types are
// instantiated here for other sources to link against.
template class time_get_facet<char>;
template class time_get_facet<wchar_t>;
template class time_put_facet<char>;
template class time_put_facet<wchar_t>;

}  // namespace vxlocale
