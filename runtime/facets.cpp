// The std::locale facets over a compiled locale.
#include "vxlocale/facets.h"

#include "runtime/facet_text.h"

#include <climits>
#include <cstring>
#include <functional>

namespace vxlocale {

using detail::pick;
using detail::single;
using detail::std_grouping;

namespace {

mbstate state_of(const std::mbstate_t& st) {
    static_assert(sizeof(std::mbstate_t) >= sizeof(mbstate));
    mbstate s;
    unsigned char raw[sizeof s];
    std::memcpy(raw, &st, sizeof raw);
    s.count = raw[0];
    std::memcpy(s.bytes, raw + 1, sizeof s.bytes);
    return s;
}

void store_state(std::mbstate_t& st, const mbstate& s) {
    unsigned char raw[sizeof s];
    raw[0] = s.count;
    std::memcpy(raw + 1, s.bytes, sizeof s.bytes);
    std::memcpy(&st, raw, sizeof raw);
}

}  // namespace

// ---- ctype<wchar_t> ----

ctype_facet::ctype_facet(locale_ptr loc, std::size_t refs) : std::ctype<wchar_t>(refs), loc_(std::move(loc)) {}

std::ctype_base::mask ctype_facet::classes(wchar_t c) const {
    std::uint32_t m = loc_->ctype() ? loc_->ctype()->classes(c) : 0;
    mask r = mask();
    if (m & class_mask::space) r |= space;
    if (m & class_mask::blank) r |= blank;
    if (m & class_mask::print) r |= print;
    if (m & class_mask::cntrl) r |= cntrl;
    if (m & class_mask::upper) r |= upper;
    if (m & class_mask::lower) r |= lower;
    if (m & class_mask::alpha) r |= alpha;
    if (m & class_mask::digit) r |= digit;
    if (m & class_mask::punct) r |= punct;
    if (m & class_mask::xdigit) r |= xdigit;
    return r;
}

bool ctype_facet::do_is(mask m, wchar_t c) const { return (classes(c) & m) != 0; }

const wchar_t* ctype_facet::do_is(const wchar_t* lo, const wchar_t* hi, mask* vec) const {
    for (; lo < hi; ++lo, ++vec) *vec = classes(*lo);
    return hi;
}

const wchar_t* ctype_facet::do_scan_is(mask m, const wchar_t* lo, const wchar_t* hi) const {
    while (lo < hi && !do_is(m, *lo)) ++lo;
    return lo;
}

const wchar_t* ctype_facet::do_scan_not(mask m, const wchar_t* lo, const wchar_t* hi) const {
    while (lo < hi && do_is(m, *lo)) ++lo;
    return lo;
}

wchar_t ctype_facet::do_toupper(wchar_t c) const {
    return loc_->ctype() ? loc_->ctype()->toupper(c) : c;
}

const wchar_t* ctype_facet::do_toupper(wchar_t* lo, const wchar_t* hi) const {
    for (; lo < hi; ++lo) *lo = do_toupper(*lo);
    return hi;
}

wchar_t ctype_facet::do_tolower(wchar_t c) const {
    return loc_->ctype() ? loc_->ctype()->tolower(c) : c;
}

const wchar_t* ctype_facet::do_tolower(wchar_t* lo, const wchar_t* hi) const {
    for (; lo < hi; ++lo) *lo = do_tolower(*lo);
    return hi;
}

wchar_t ctype_facet::do_widen(char c) const {
    std::shared_ptr<const codeset> cs = loc_->conv();
    if (!cs) return static_cast<unsigned char>(c) < 0x80 ? c : static_cast<wchar_t>(WEOF);
    std::uint32_t rank;
    return cs->decode(&c, 1, &rank) == 1 ? cs->wide_at(rank) : static_cast<wchar_t>(WEOF);
}

const char* ctype_facet::do_widen(const char* lo, const char* hi, wchar_t* to) const {
    for (; lo < hi; ++lo, ++to) *to = do_widen(*lo);
    return hi;
}

char ctype_facet::do_narrow(wchar_t c, char dfault) const {
    std::shared_ptr<const codeset> cs = loc_->conv();
    if (!cs) return c >= 0 && c < 0x80 ? static_cast<char>(c) : dfault;
    std::string enc;
    return cs->from_wide(c, enc) && enc.size() == 1 ? enc[0] : dfault;
}

const wchar_t* ctype_facet::do_narrow(const wchar_t* lo, const wchar_t* hi, char dfault,
                                      char* to) const {
    for (; lo < hi; ++lo, ++to) *to = do_narrow(*lo, dfault);
    return hi;
}

// ---- codecvt<wchar_t, char, mbstate_t> ----

codecvt_facet::codecvt_facet(locale_ptr loc, std::size_t refs)
    : std::codecvt<wchar_t, char, std::mbstate_t>(refs), loc_(std::move(loc)) {
    if (!loc_->conv()) throw vxlocale::error(loc_->path() + ": no codeset database");
}

std::codecvt_base::result codecvt_facet::do_out(state_type&, const wchar_t* from,
                                                const wchar_t* from_end,
                                                const wchar_t*& from_next, char* to,
                                                char* to_end, char*& to_next) const {
    const codeset& cs = *loc_->conv();
    std::string enc;
    result r = ok;
    for (; from < from_end; ++from) {
        enc.clear();
        if (!cs.from_wide(*from, enc)) {
            r = error;
            break;
        }
        if (enc.size() > static_cast<std::size_t>(to_end - to)) {
            r = partial;
            break;
        }
        std::memcpy(to, enc.data(), enc.size());
        to += enc.size();
    }
    from_next = from;
    to_next = to;
    return r;
}

std::codecvt_base::result codecvt_facet::do_in(state_type& st, const char* from,
                                               const char* from_end, const char*& from_next,
                                               wchar_t* to, wchar_t* to_end,
                                               wchar_t*& to_next) const {
    const codeset& cs = *loc_->conv();
    mbstate s = state_of(st);
    result r = ok;
    while (from < from_end && to < to_end) {
        std::size_t n = cs.to_wide(to, from, static_cast<std::size_t>(from_end - from), s);
        if (n == codeset::invalid) {
            r = error;
            break;
        }
        if (n == codeset::incomplete) {
            from = from_end;  // kept in the state
            break;
        }
        from += n;
        ++to;
    }
    if (r == ok && (from < from_end || !s.initial())) r = partial;
    store_state(st, s);
    from_next = from;
    to_next = to;
    return r;
}

std::codecvt_base::result codecvt_facet::do_unshift(state_type& st, char* to, char*,
                                                    char*& to_next) const {
    to_next = to;
    return state_of(st).initial() ? noconv : error;
}

int codecvt_facet::do_encoding() const noexcept {
    return loc_->conv()->mb_cur_max() == 1 ? 1 : 0;
}

bool codecvt_facet::do_always_noconv() const noexcept { return false; }

int codecvt_facet::do_length(state_type& st, const char* from, const char* end,
                             std::size_t max) const {
    const codeset& cs = *loc_->conv();
    mbstate s = state_of(st);
    const char* p = from;
    for (std::size_t k = 0; k < max && p < end; ++k) {
        mbstate before = s;
        std::size_t n = cs.to_wide(nullptr, p, static_cast<std::size_t>(end - p), s);
        if (n == codeset::invalid || n == codeset::incomplete) {
            s = before;
            break;
        }
        p += n;
    }
    store_state(st, s);
    return static_cast<int>(p - from);
}

int codecvt_facet::do_max_length() const noexcept { return loc_->conv()->mb_cur_max(); }

// ---- collate ----

template <class CharT>
collate_facet<CharT>::collate_facet(locale_ptr loc, std::size_t refs)
    : std::collate<CharT>(refs), loc_(std::move(loc)) {
    if (!loc_->collation()) throw vxlocale::error(loc_->path() + ": no LC_COLLATE database");
}

template <class CharT>
int collate_facet<CharT>::do_compare(const CharT* lo1, const CharT* hi1, const CharT* lo2,
                                     const CharT* hi2) const {
    using view = std::basic_string_view<CharT>;
    return loc_->collation()->compare(view(lo1, hi1 - lo1), view(lo2, hi2 - lo2));
}

template <class CharT>
typename collate_facet<CharT>::string_type collate_facet<CharT>::do_transform(
    const CharT* lo, const CharT* hi) const {
    std::string key = loc_->collation()->sort_key(std::basic_string_view<CharT>(lo, hi - lo));
    if constexpr (std::is_same_v<CharT, char>) {
        return key;
    } else {
        // One wide character per key byte keeps the order.
        string_type w;
        w.reserve(key.size());
        for (char c : key) w.push_back(static_cast<CharT>(static_cast<unsigned char>(c)));
        return w;
    }
}

template <class CharT>
long collate_facet<CharT>::do_hash(const CharT* lo, const CharT* hi) const {
    return static_cast<long>(std::hash<std::string>()(
        loc_->collation()->sort_key(std::basic_string_view<CharT>(lo, hi - lo))));
}

// ---- numpunct and moneypunct ----

template <class CharT>
numpunct_facet<CharT>::numpunct_facet(locale_ptr loc, std::size_t refs)
    : std::numpunct<CharT>(refs) {
    const numeric_values* v = loc->numeric();
    if (!v) throw vxlocale::error(loc->path() + ": no LC_NUMERIC database");
    decimal_point_ = single<CharT>(v->decimal_point, CharT('.'));
    thousands_sep_ = single<CharT>(v->thousands_sep, CharT(','));
    // A separator that is not one character cannot be put between groups.
    grouping_ = pick<CharT>(v->thousands_sep).size() == 1 ? std_grouping(v->grouping) : "";
    const CharT t[] = {'t', 'r', 'u', 'e', 0}, f[] = {'f', 'a', 'l', 's', 'e', 0};
    truename_ = pick<CharT>(v->truename).empty() ? string_type(t) : pick<CharT>(v->truename);
    falsename_ = pick<CharT>(v->falsename).empty() ? string_type(f) : pick<CharT>(v->falsename);
}

// ---- time_get and time_put ----

template <class CharT>
time_get_facet<CharT>::time_get_facet(locale_ptr loc, std::size_t refs)
    : std::time_get<CharT>(refs), loc_(std::move(loc)) {
    const time_values* v = loc_->time();
    if (!v) throw vxlocale::error(loc_->path() + ": no LC_TIME database");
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
        if (!any) break;
        ++beg;
        for (int k = 0; k < count; ++k)
            if (alive[k] && names[k].size() == pos + 1) best = k;
        bool longer = false;
        for (int k = 0; k < count; ++k)
            if (alive[k] && names[k].size() > pos + 1) longer = true;
        if (!longer) break;
    }
    if (best < 0)
        err |= std::ios_base::failbit;
    else
        *field = best % modulo;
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
    const long long date =
        (1900LL + t->tm_year) * 10000 + (t->tm_mon + 1) * 100 + t->tm_mday;
    for (const era& e : v.eras) {
        const long long start = static_cast<long long>(e.start_year) * 10000 +
                                e.start_month * 100 + e.start_day;
        long long end;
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

template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::put_pattern(
    iter_type s, std::ios_base& io, CharT fill, const std::tm* t, const string_type& pattern,
    int depth) const {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != CharT('%') || i + 1 == pattern.size()) {
            *s++ = pattern[i];
            continue;
        }
        char modifier = 0;
        CharT f = pattern[++i];
        if ((f == CharT('E') || f == CharT('O')) && i + 1 < pattern.size()) {
            modifier = static_cast<char>(f);
            f = pattern[++i];
        }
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
    return put_one(s, io, fill, t, format, modifier, 0);
}

template <class CharT>
typename time_put_facet<CharT>::iter_type time_put_facet<CharT>::put_one(
    iter_type s, std::ios_base& io, CharT fill, const std::tm* t, char format, char modifier,
    int depth) const {
    const time_values& v = *loc_->time();
    auto text_out = [&](const text& x) {
        for (CharT c : pick<CharT>(x)) *s++ = c;
        return s;
    };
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
        if (!pick<CharT>(*p).empty())
            return put_pattern(s, io, fill, t, pick<CharT>(*p), depth + 1);
    }
    if (modifier == 'E' && (format == 'C' || format == 'y' || format == 'Y')) {
        if (const era* e = era_of(v, t)) {
            if (format == 'C') return text_out(e->name);
            if (format == 'Y') {
                if (depth >= 4) return s;
                if (!pick<CharT>(e->format).empty())
                    return put_pattern(s, io, fill, t, pick<CharT>(e->format), depth + 1);
            } else {
                const long long year = 1900LL + t->tm_year;
                const long long n = e->offset + (e->direction == '-' ? e->start_year - year
                                                                     : year - e->start_year);
                for (char c : std::to_string(n)) *s++ = static_cast<CharT>(c);
                return s;
            }
        }
    }
    if (modifier == 'O' && !v.alt_digits.empty()) {
        int n = -1;
        switch (format) {
        case 'd':
        case 'e': n = t->tm_mday; break;
        case 'H': n = t->tm_hour; break;
        case 'I': n = t->tm_hour % 12 == 0 ? 12 : t->tm_hour % 12; break;
        case 'm': n = t->tm_mon + 1; break;
        case 'M': n = t->tm_min; break;
        case 'S': n = t->tm_sec; break;
        case 'y': n = t->tm_year % 100; break;
        case 'w': n = t->tm_wday; break;
        }
        if (n >= 0 && static_cast<std::size_t>(n) < v.alt_digits.size())
            return text_out(v.alt_digits[n]);
    }
    return std::time_put<CharT>::do_put(s, io, fill, t, format, modifier == 'O' ? 0 : modifier);
}

template class collate_facet<char>;
template class collate_facet<wchar_t>;
template class numpunct_facet<char>;
template class numpunct_facet<wchar_t>;
template class time_get_facet<char>;
template class time_get_facet<wchar_t>;
template class time_put_facet<char>;
template class time_put_facet<wchar_t>;

std::locale make_std_locale(locale_ptr loc, const std::locale& base) {
    std::locale out = base;
    if (loc->ctype()) {
        out = std::locale(out, new ctype_facet(loc));
        out = std::locale(out, new ctype_char_facet(loc));
    }
    if (loc->conv()) out = std::locale(out, new codecvt_facet(loc));
    if (loc->collation()) {
        out = std::locale(out, new collate_facet<char>(loc));
        out = std::locale(out, new collate_facet<wchar_t>(loc));
    }
    if (loc->numeric()) {
        out = std::locale(out, new numpunct_facet<char>(loc));
        out = std::locale(out, new numpunct_facet<wchar_t>(loc));
    }
    if (loc->monetary()) {
        out = std::locale(out, new moneypunct_facet<char, false>(loc));
        out = std::locale(out, new moneypunct_facet<char, true>(loc));
        out = std::locale(out, new moneypunct_facet<wchar_t, false>(loc));
        out = std::locale(out, new moneypunct_facet<wchar_t, true>(loc));
        out = std::locale(out, new money_put_facet<char>());
        out = std::locale(out, new money_put_facet<wchar_t>());
        out = std::locale(out, new money_get_facet<char>());
        out = std::locale(out, new money_get_facet<wchar_t>());
    }
    if (loc->time()) {
        out = std::locale(out, new time_get_facet<char>(loc));
        out = std::locale(out, new time_get_facet<wchar_t>(loc));
        out = std::locale(out, new time_put_facet<char>(loc));
        out = std::locale(out, new time_put_facet<wchar_t>(loc));
    }
    return out;
}

std::locale make_std_locale(const std::string& dir, const std::locale& base) {
    return make_std_locale(std::make_shared<const compiled_locale>(dir), base);
}

}  // namespace vxlocale
