// time_get: reads what time_put writes, with the locale's own formats.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <ctime>
#include <vector>

#include "facet_text.h"
#include "time_calendar.h"
#include "vxlocale/facets.h"

namespace vxlocale {

using detail::pick;
using detail::widen;

namespace {

// One conversion of a format: its letter and modifier; flags and widths
// are read over.
template <class CharT>
struct token {
    // A token with conv 0 is a literal, and step() and could_start() both branch on that. The
    // letter and the literal are thus never both set.
    CharT literal = 0;
    char conv = 0, modifier = 0;
    bool operator==(const token& o) const {
        return literal == o.literal && conv == o.conv && modifier == o.modifier;
    }
};

// Splits a format into literals and conversions without reading any input, so that formats can be
// compared token by token. "%-d.%m" gives d, '.', m; the flag is dropped.
template <class CharT>
std::vector<token<CharT>> tokens_of(const std::basic_string<CharT>& f) {
    std::vector<token<CharT>> r;
    for (std::size_t i = 0; i < f.size();) {
        token<CharT> t;
        // A '%' that ends the format has no letter to go with it and stands for itself.
        if (f[i] != CharT('%') || i + 1 == f.size()) {
            t.literal = f[i++];
            r.push_back(t);
            continue;
        }
        ++i;
        // The range test comes before strchr, which would also find the terminating null and so
        // take a zero character for a flag.
        while (i < f.size() && f[i] > 0 && f[i] < 0x80 && std::strchr("_-0^#", static_cast<char>(f[i])))
            ++i;
        while (i < f.size() && f[i] >= CharT('0') && f[i] <= CharT('9')) ++i;
        if (i < f.size() && (f[i] == CharT('E') || f[i] == CharT('O'))) t.modifier = static_cast<char>(f[i++]);
        // A format that ends after flags, a width or a modifier, such as "%E", gives no token for
        // that piece.
        if (i == f.size()) break;
        // A letter outside ASCII cannot be held in conv; '?' is no conversion, so conversion()
        // fails on it.
        t.conv = f[i] > 0 && f[i] < 0x80 ? static_cast<char>(f[i]) : '?';
        ++i;
        r.push_back(t);
    }
    return r;
}

// One call's reading: the input, what the conversions have read so far,
// and how it makes a date at the end.
template <class CharT>
class reader {
public:
    using It = typename time_get_facet<CharT>::iter_type;
    using string_type = std::basic_string<CharT>;

    // `beg` is held by reference, so what is read here moves the caller's iterator. loc.time()
    // must not be null: the facet's constructor has checked that. The ctype table may be null, and
    // is_space() and fold() then keep to ASCII.
    reader(const compiled_locale& loc, It& beg, It end, std::tm& t)
        : loc_(loc), v_(*loc.time()), ct_(loc.ctype().get()), beg_(beg), end_(end), t_(t) {}

    // Runs the tokens in order and stops at the first that fails. Fields stored before the failure
    // stay in the tm.
    bool format(const string_type& f, int depth) {
        // Ends a locale format that names itself, such as a d_fmt holding %x. The call starts at
        // depth 0 and sub() adds one per level, so the sixth nested format reads nothing and
        // counts as matched.
        if (depth > 4) return true;
        for (const token<CharT>& k : tokens_of(f))
            if (!step(k, depth)) return false;
        return true;
    }

    bool step(const token<CharT>& k, int depth) {
        if (k.conv) return conversion(k.conv, k.modifier, depth);
        // A blank in the format matches any run of blanks in the input, an empty one included.
        if (is_space(k.literal)) {
            skip_spaces();
            return true;
        }
        // Literals are compared exactly; case is ignored in names but not here.
        if (done() || cur() != k.literal) return false;
        next();
        return true;
    }

    // The fields that depend on more than one conversion.
    void finish() {
        // An era name or era year outranks %C, %y and a plain %Y. If no era fits, the year stays
        // as it was.
        if (!era_name_.empty() || have_era_year_) {
            if (const era* e = pick_era()) {
                // A name without a number takes the era's own offset as its year number.
                const long long n = have_era_year_ ? era_year_ : e->offset;
                set_year(detail::year_in_era(*e, n));
            }
        } else if (yy_ >= 0) {
            // With a century of 19, 85 gives 1985. Without one, 68 gives 2068 and 69 gives 1969.
            set_year(century_ != LLONG_MIN ? century_ * 100 + yy_ : yy_ < 69 ? 2000 + yy_ : 1900 + yy_);
        } else if (century_ != LLONG_MIN && !have_year_) {
            // %C alone gives the first year of the hundred, 20 becoming 2000, but it does not
            // override a full year that was read.
            set_year(century_ * 100);
        }
        if (hour12_ >= 0) t_.tm_hour = hour12_ % 12 + (pm_ == 1 ? 12 : 0);
        else if (pm_ == 1 && t_.tm_hour >= 0 && t_.tm_hour < 12) t_.tm_hour += 12;
        else if (pm_ == 0 && t_.tm_hour == 12) t_.tm_hour = 0;
        // The three fields must all come from this call, as the tm may hold anything else before
        // it. The computed weekday and day of the year then replace those read by %a or %j.
        if (have_year_ && have_mon_ && have_mday_) {
            const long long y = detail::tm_year_of(t_);
            t_.tm_yday = detail::year_day(y, t_.tm_mon + 1, t_.tm_mday);
            t_.tm_wday = detail::week_day(y, t_.tm_mon + 1, t_.tm_mday);
        }
    }

private:
    void set_year(long long y) {
        // A year that does not fit tm_year is dropped, and have_year_ stays as it was, so nothing
        // is computed from it.
        if (y - 1900 < INT_MIN || y - 1900 > INT_MAX) return;
        t_.tm_year = static_cast<int>(y - 1900);
        have_year_ = true;
    }

    // Among the eras of the name read (or all), the first in which the
    // era year falls; without a name, the current era first where the
    // number fits it as well.
    const era* pick_era() const {
        std::vector<const era*> cands;
        for (const era& e : v_.eras) {
            // An exact comparison is enough, because era_name_ is copied from the locale's table
            // and not from the input.
            if (!era_name_.empty() && pick<CharT>(e.name) != era_name_) continue;
            // After %EY, eras written in another format are ruled out, which separates eras that
            // share a name.
            if (era_format_ && pick<CharT>(e.format) != *era_format_) continue;
            cands.push_back(&e);
        }
        if (cands.empty()) return nullptr;
        // With no year number there is nothing to test, and the first era listed is taken.
        if (!have_era_year_) return cands.front();
        // A month or day that was not read counts as 1, so a bare era year is tested by its first
        // of January.
        const int mon = have_mon_ ? t_.tm_mon + 1 : 1, mday = have_mday_ ? t_.tm_mday : 1;
        if (era_name_.empty()) {
            // Today is taken in UTC, so near midnight it may differ from the local date.
            const std::time_t now = std::time(nullptr);
            std::tm today{};
            if (gmtime_r(&now, &today)) {
                const era* cur = detail::era_of(v_, detail::tm_year_of(today), today.tm_mon + 1,
                                                today.tm_mday);
                // The current era has to pass the same name and format filter, and the date read
                // has to fall inside it, or the search goes on below.
                if (cur && std::find(cands.begin(), cands.end(), cur) != cands.end() &&
                    detail::era_of(v_, detail::year_in_era(*cur, era_year_), mon, mday) == cur)
                    return cur;
            }
        }
        // An era fits when the date worked out from it leads back to the same entry. This rejects
        // a year number that runs past the era's end.
        for (const era* e : cands) {
            const long long y = detail::year_in_era(*e, era_year_);
            if (detail::era_of(v_, y, mon, mday) == e) return e;
        }
        // Where no era contains the date, the first candidate is still used and the reading does
        // not fail.
        return cands.front();
    }

    bool is_space(CharT c) const {
        // The ASCII blanks, with '\t' to '\r' as one range, count as blanks whatever the ctype
        // table says.
        if (c == CharT(' ') || (c >= CharT('\t') && c <= CharT('\r'))) return true;
        if (!ct_) return false;
        // The cast keeps bytes from 0x80 up from becoming negative where char is signed.
        if constexpr (sizeof(CharT) == 1) return ct_->byte_classes(static_cast<unsigned char>(c)) & class_mask::space;
        else return ct_->is(class_mask::space, c);
    }

    // Brings both sides of a name comparison to lower case. Narrow text is folded byte by byte;
    // without a table, characters outside ASCII stay as they are.
    CharT fold(CharT c) const {
        if constexpr (sizeof(CharT) == 1) {
            const unsigned char b = static_cast<unsigned char>(c);
            if (ct_) return static_cast<CharT>(ct_->tolower_byte(b));
            return static_cast<CharT>(b < 0x80 ? std::tolower(b) : b);
        } else {
            if (ct_) return ct_->tolower(c);
            return c >= 0 && c < 0x80 ? static_cast<CharT>(std::tolower(c)) : c;
        }
    }

    void skip_spaces() {
        while (!done() && is_space(cur())) next();
    }

    // The input: what a longer name read past a match comes first.
    bool done() const { return back_.empty() && beg_ == end_; }
    // Needs !done(). Characters put back come before the stream, and the next one to read is at
    // the end of back_.
    CharT cur() const { return back_.empty() ? *beg_ : back_.back(); }
    void next() {
        if (back_.empty()) ++beg_;
        else back_.pop_back();
    }

    // The longest of `names` (in any case) that the input spells, or -1.
    // What was read past it while a longer name was possible is read again
    // by the next conversion of this call (an input iterator cannot go
    // back, so a call that ends there loses it).
    int match(const std::vector<const string_type*>& names) {
        std::vector<char> alive(names.size());
        // alive[k] says that name k agrees with all the characters read so far; an empty name is
        // out from the start.
        for (std::size_t k = 0; k < names.size(); ++k) alive[k] = !names[k]->empty();
        int best = -1;
        string_type read;
        for (std::size_t pos = 0; !done(); ++pos) {
            const CharT c = fold(cur());
            bool any = false, longer = false;
            for (std::size_t k = 0; k < names.size(); ++k) {
                if (alive[k] && pos < names[k]->size() && fold((*names[k])[pos]) == c) any = true;
                else alive[k] = false;
            }
            // The character that ends the match has not been taken, so it is left for the next
            // conversion.
            if (!any) break;
            read.push_back(cur());
            next();
            for (std::size_t k = 0; k < names.size(); ++k) {
                if (!alive[k]) continue;
                // Names of equal length keep the lower index, since only a strictly longer one
                // replaces `best`.
                if (names[k]->size() == pos + 1 && (best < 0 || names[best]->size() < pos + 1))
                    best = static_cast<int>(k);
                if (names[k]->size() > pos + 1) longer = true;
            }
            // Stops without looking at another character once no longer name is possible, which
            // matters for a stream that would have to wait for input.
            if (!longer) break;
        }
        const std::size_t used = best < 0 ? 0 : names[best]->size();
        // Puts the surplus back in reverse, so that its first character is read first. With "Mon"
        // and "Monday" and the input "Mond", `best` has length 3 and the 'd' goes back. Without a
        // match everything read goes back.
        for (std::size_t k = read.size(); k > used; --k) back_.push_back(read[k - 1]);
        return best;
    }

    bool digit(CharT c) const { return c >= CharT('0') && c <= CharT('9'); }

    // A decimal number of up to `digits` digits after blanks, with a sign
    // where `sign`; with %O an alternative digit first.
    bool number(long long& n, int digits, char modifier, bool sign = false) {
        // An ordinary digit skips the table, so %O accepts plain numbers too.
        if (modifier == 'O' && !v_.alt_digits.empty() && !done() && !digit(cur())) {
            std::vector<const string_type*> alts;
            for (const text& a : v_.alt_digits) alts.push_back(&pick<CharT>(a));
            const int k = match(alts);
            if (k < 0) return false;
            // The position in the table is the value: the entry at index 5 reads as 5.
            n = k;
            return true;
        }
        skip_spaces();
        bool neg = false;
        // A sign is taken before it is known whether digits follow; a sign alone then fails
        // through count.
        if (sign && !done() && (cur() == CharT('-') || cur() == CharT('+'))) {
            neg = cur() == CharT('-');
            next();
        }
        int count = 0;
        n = 0;
        // The digit limit lets unseparated fields be split: "20240115" read with %Y%m%d gives
        // 2024, 01 and 15. It also prevents overflow, as the largest limit passed is 18.
        for (; count < digits && !done() && digit(cur()); ++count, next()) n = n * 10 + (cur() - CharT('0'));
        if (neg) n = -n;
        return count > 0;
    }

    // `n` is overwritten even when the range test fails, so callers use it after success alone.
    bool ranged(long long& n, int digits, char modifier, long long lo, long long hi) {
        return number(n, digits, modifier) && n >= lo && n <= hi;
    }

    bool field(int& f, int digits, char modifier, long long lo, long long hi, int bias = 0) {
        long long n;
        if (!ranged(n, digits, modifier, lo, hi)) return false;
        // The range is that of the text and the bias comes after it: month 12 passes 1 to 12 and
        // is stored as 11. On failure `f` is left alone.
        f = static_cast<int>(n + bias);
        return true;
    }

    // Matches both lists in one go, so the longest name wins whichever list holds it. The second
    // list must be empty or as long as the first, because the index is reduced modulo count: with
    // 7 and 7, the abbreviation at 1 is entry 8, and 8 % 7 = 1.
    bool names(const text* list, int count, const text* list2, int count2, int& f) {
        std::vector<const string_type*> all;
        for (int k = 0; k < count; ++k) all.push_back(&pick<CharT>(list[k]));
        for (int k = 0; k < count2; ++k) all.push_back(&pick<CharT>(list2[k]));
        const int k = match(all);
        if (k < 0) return false;
        f = k % count;
        return true;
    }

    bool sub(const text& fmt, const char* fallback, int depth) {
        // An empty format in the locale gives way to the fallback.
        return format(pick<CharT>(fmt).empty() ? widen<CharT>(fallback) : pick<CharT>(fmt), depth + 1);
    }

    // %EY: the era formats of the locale read side by side; where they part,
    // the next character chooses.
    bool era_year_format(int depth) {
        // Collects the distinct formats, as several eras may share one. The pointers lead into the
        // locale's own strings.
        std::vector<const string_type*> fmts;
        for (const era& e : v_.eras) {
            const string_type& f = pick<CharT>(e.format);
            if (f.empty()) continue;
            if (std::none_of(fmts.begin(), fmts.end(), [&](const string_type* g) { return *g == f; }))
                fmts.push_back(&f);
        }
        // Without an era format the year is read as a plain number.
        if (fmts.empty()) return conversion('Y', 0, depth);
        std::vector<std::vector<token<CharT>>> toks;
        for (const string_type* f : fmts) toks.push_back(tokens_of(*f));
        // Indices of the formats still possible. The tokens read so far are the same in all of
        // them, so one step() serves the whole set.
        std::vector<std::size_t> alive(fmts.size());
        for (std::size_t k = 0; k < alive.size(); ++k) alive[k] = k;
        for (std::size_t pos = 0;; ++pos) {
            std::vector<std::size_t> next;
            for (std::size_t k : alive)
                if (pos < toks[k].size()) next.push_back(k);
            if (next.empty()) break;
            // The input has to decide when a format has ended or the next tokens differ. With
            // "%EC%Ey" and "%ECfirst", both read the name, then a digit keeps the first and an 'f'
            // the second.
            if (next.size() < alive.size() || std::any_of(next.begin(), next.end(), [&](std::size_t k) {
                    return !(toks[k][pos] == toks[next[0]][pos]);
                })) {
                std::vector<std::size_t> keep;
                for (std::size_t k : next)
                    if (could_start(toks[k][pos])) keep.push_back(k);
                if (keep.empty()) {
                    // A format that has ended already wins.
                    if (next.size() < alive.size()) break;
                    return false;
                }
                // If different tokens fit the same character, the format listed first wins, and
                // the others stay only where their token equals its token.
                alive.assign(1, keep[0]);
                for (std::size_t k : keep)
                    if (toks[k][pos] == toks[keep[0]][pos] && k != keep[0]) alive.push_back(k);
            }
            if (!step(toks[alive[0]][pos], depth + 1)) return false;
        }
        // pick_era() uses this to drop eras with a different format.
        era_format_ = fmts[alive[0]];
        return true;
    }

    // Whether the input's next character can begin what the token reads.
    bool could_start(const token<CharT>& k) const {
        // At the end of the input no token fits, which lets a format that is already complete win.
        if (done()) return false;
        const CharT c = cur();
        // A blank always fits, since it may match nothing at all.
        if (!k.conv) return is_space(k.literal) ? true : c == k.literal;
        // The letters here begin with a number, so the next character can be checked. Other
        // conversions, names among them, are accepted untested and may still fail in step().
        if (std::strchr("CdeHIjklmMSyYuwUWVgG", k.conv)) {
            if (digit(c) || is_space(c) || c == CharT('-')) return true;
            if (k.modifier == 'O')
                for (const text& a : v_.alt_digits)
                    if (!pick<CharT>(a).empty() && pick<CharT>(a)[0] == c) return true;
            if (k.modifier == 'E' && k.conv == 'C')
                for (const era& e : v_.eras)
                    if (!pick<CharT>(e.name).empty() && fold(pick<CharT>(e.name)[0]) == fold(c)) return true;
            return false;
        }
        return true;
    }

    bool conversion(char c, char m, int depth) {
        long long n;
        switch (c) {
        case 'a':
        // %a and %A both take the full name or the abbreviation; so do the month conversions.
        case 'A': return names(v_.day, 7, v_.abday, 7, t_.tm_wday);
        case 'b':
        case 'B':
        case 'h':
            if (!names(v_.mon, 12, v_.abmon, 12, t_.tm_mon)) return false;
            have_mon_ = true;
            return true;
        case 'p':
        case 'P': {
            // Without AM/PM strings the hour of %I cannot be told: no match.
            int k;
            if (!names(v_.am_pm, 2, nullptr, 0, k)) return false;
            pm_ = k;
            return true;
        }
        case 'c':
            // A locale without the era format falls through to the ordinary one, so %Ec works
            // there as %c.
            if (m == 'E' && !pick<CharT>(v_.era_d_t_fmt).empty()) return sub(v_.era_d_t_fmt, "", depth);
            return sub(v_.d_t_fmt, "%a %b %e %H:%M:%S %Y", depth);
        case 'x':
            if (m == 'E' && !pick<CharT>(v_.era_d_fmt).empty()) return sub(v_.era_d_fmt, "", depth);
            return sub(v_.d_fmt, "%m/%d/%y", depth);
        case 'X':
            if (m == 'E' && !pick<CharT>(v_.era_t_fmt).empty()) return sub(v_.era_t_fmt, "", depth);
            return sub(v_.t_fmt, "%H:%M:%S", depth);
        case 'r': return sub(v_.t_fmt_ampm, "%I:%M:%S %p", depth);
        case 'D': return format(widen<CharT>("%m/%d/%y"), depth + 1);
        case 'F': return format(widen<CharT>("%Y-%m-%d"), depth + 1);
        case 'R': return format(widen<CharT>("%H:%M"), depth + 1);
        case 'T': return format(widen<CharT>("%H:%M:%S"), depth + 1);
        case 'C':
            // With no eras in the locale, %EC reads a plain century.
            if (m == 'E' && !v_.eras.empty()) {
                std::vector<const string_type*> all;
                for (const era& e : v_.eras) all.push_back(&pick<CharT>(e.name));
                const int k = match(all);
                if (k < 0) return false;
                // Kept until finish(), as the era year may come before or after the name.
                era_name_ = *all[k];
                return true;
            }
            if (!number(n, 2, m, true)) return false;
            century_ = n;
            return true;
        case 'y':
            if (m == 'E' && !v_.eras.empty()) {
                if (!number(era_year_, 4, 0, true)) return false;
                have_era_year_ = true;
                return true;
            }
            if (!ranged(n, 2, m, 0, 99)) return false;
            yy_ = n;
            return true;
        case 'Y':
            if (m == 'E' && !v_.eras.empty()) return era_year_format(depth);
            if (!number(n, 4, 0, true)) return false;
            set_year(n);
            // Drops an earlier %y, which finish() would otherwise put over this year. A %y that
            // comes later still wins.
            yy_ = -1;
            return true;
        case 'd':
        case 'e':
            if (!field(t_.tm_mday, 2, m, 1, 31)) return false;
            have_mday_ = true;
            return true;
        case 'H':
        case 'k': return field(t_.tm_hour, 2, m, 0, 23);
        case 'I':
        case 'l':
            if (!ranged(n, 2, m, 1, 12)) return false;
            // The tm is not touched until finish(), where this hour also replaces one read by %H.
            hour12_ = static_cast<int>(n);
            return true;
        // Day 1 of the text is 0 in the tm. When the full date is read too, finish() computes this
        // field anew.
        case 'j': return field(t_.tm_yday, 3, m, 1, 366, -1);
        case 'm':
            if (!field(t_.tm_mon, 2, m, 1, 12, -1)) return false;
            have_mon_ = true;
            return true;
        case 'M': return field(t_.tm_min, 2, m, 0, 59);
        // Allows 60 and 61 for leap seconds.
        case 'S': return field(t_.tm_sec, 2, m, 0, 61);
        case 'u':
            if (!ranged(n, 1, m, 1, 7)) return false;
            // Monday to Saturday keep 1 to 6, and 7 becomes 0, the tm's Sunday.
            t_.tm_wday = static_cast<int>(n % 7);
            return true;
        case 'w': return field(t_.tm_wday, 1, m, 0, 6);
        case 'U':
        // Week numbers, and the years that go with them below, are checked and read past but set
        // no field.
        case 'W': return ranged(n, 2, m, 0, 53);
        case 'V': return ranged(n, 2, m, 1, 53);
        case 'g': return ranged(n, 2, m, 0, 99);
        case 'G': return number(n, 4, 0, true);
        case 's': {
            // Eighteen digits are the most that surely fit in a long long.
            if (!number(n, 18, 0, true)) return false;
            const std::time_t secs = static_cast<std::time_t>(n);
            // Fills the whole tm in local time, replacing fields set by earlier conversions.
            return localtime_r(&secs, &t_) != nullptr;
        }
        case 'z': {
            skip_spaces();
            if (done() || (cur() != CharT('+') && cur() != CharT('-'))) return false;
            const bool neg = cur() == CharT('-');
            next();
            long long hh, mm = 0;
            // The colon and the minutes are optional: "+0530" and "+05:30" give 5 * 3600 + 30 * 60
            // = 19800, and "-08" gives -28800.
            if (!number(hh, 2, 0)) return false;
            if (!done() && cur() == CharT(':')) next();
            if (!done() && digit(cur()) && !number(mm, 2, 0)) return false;
            t_.tm_gmtoff = (neg ? -1 : 1) * (hh * 3600 + mm * 60);
            return true;
        }
        case 'Z':
            while (!done() && !is_space(cur())) next();
            // The zone's name is read up to the next blank and dropped. It matches even where
            // nothing stands.
            return true;
        case 'n':
        case 't': skip_spaces(); return true;
        case '%':
            if (done() || cur() != CharT('%')) return false;
            next();
            return true;
        }
        // An unknown letter fails the whole format.
        return false;
    }

    const compiled_locale& loc_;
    const time_values& v_;
    const ctype_table* ct_;
    It& beg_;
    It end_;
    string_type back_;  // last first
    std::tm& t_;
    // LLONG_MIN marks an unread century because %C accepts a sign, so -1 is a possible value. For
    // yy_, limited to 0 to 99, -1 is free.
    long long century_ = LLONG_MIN, yy_ = -1, era_year_ = 0;
    bool have_year_ = false, have_mon_ = false, have_mday_ = false, have_era_year_ = false;
    // -1 means not read; pm_ is 0 for AM and 1 for PM, the index in the locale's am_pm.
    int pm_ = -1, hour12_ = -1;
    string_type era_name_;
    // Null unless %EY has chosen a format; pick_era() then does not filter by it.
    const string_type* era_format_ = nullptr;
};

}  // namespace

template <class CharT>
time_get_facet<CharT>::time_get_facet(locale_ptr loc, std::size_t refs)
    : std::time_get<CharT>(refs), loc_(std::move(loc)) {
    const time_values* v = loc_->time();
    // The reader dereferences time() without a test, so a locale without this data must be refused
    // here.
    if (!v) throw vxlocale::error(loc_->path() + ": no LC_TIME database");
    // The order of the day, month and year in d_fmt, whatever their flags.
    int d = -1, m = -1, y = -1, pos = 0;
    // `pos` counts literals too, as the order alone matters, and the first mention of a field
    // decides. "%m/%d/%y" gives m = 0, d = 2, y = 4 and so mdy.
    for (const token<char>& k : tokens_of(v->d_fmt.narrow)) {
        if (k.conv == 'd' || k.conv == 'e') d = d < 0 ? pos : d;
        if (k.conv == 'm' || k.conv == 'b' || k.conv == 'B' || k.conv == 'h') m = m < 0 ? pos : m;
        if (k.conv == 'y' || k.conv == 'Y') y = y < 0 ? pos : y;
        ++pos;
    }
    using tb = std::time_base;
    // Stays when a field is missing, when the format uses a composite such as %F, which is not
    // opened here, or when the year stands in the middle.
    order_ = tb::no_order;
    if (d >= 0 && m >= 0 && y >= 0) {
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

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::get_format(
    iter_type beg, iter_type end, std::ios_base::iostate& err, std::tm* t, const CharT* fmt,
    const CharT* fmt_end) const {
    reader<CharT> r(*loc_, beg, end, *t);
    // finish() runs only after the whole format has matched. Bits are added to `err` and none
    // cleared, so its starting value is up to the caller.
    if (r.format(string_type(fmt, fmt_end), 0)) r.finish();
    else err |= std::ios_base::failbit;
    // Reaching the end is reported on success as well as on failure.
    if (beg == end) err |= std::ios_base::eofbit;
    return beg;
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::get_spec(
    iter_type beg, iter_type end, std::ios_base::iostate& err, std::tm* t, char format,
    char modifier) const {
    // Builds "%X" or "%EX" as a range with no terminating null; modifier 0 means there is none.
    CharT spec[3] = {CharT('%')};
    int n = 1;
    if (modifier) spec[n++] = static_cast<CharT>(modifier);
    spec[n++] = static_cast<CharT>(format);
    return get_format(beg, end, err, t, spec, spec + n);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_time(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    // Follows the locale's own time format, and %H:%M:%S where that is empty.
    return get_spec(beg, end, err, t, 'X', 0);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_date(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    return get_spec(beg, end, err, t, 'x', 0);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_weekday(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    return get_spec(beg, end, err, t, 'a', 0);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_monthname(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    return get_spec(beg, end, err, t, 'b', 0);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get_year(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t) const {
    // Reads up to four digits as they stand: "24" is the year 24, not 2024.
    return get_spec(beg, end, err, t, 'Y', 0);
}

template <class CharT>
typename time_get_facet<CharT>::iter_type time_get_facet<CharT>::do_get(
    iter_type beg, iter_type end, std::ios_base&, std::ios_base::iostate& err, std::tm* t,
    char format, char modifier) const {
    return get_spec(beg, end, err, t, format, modifier);
}

// The members are defined in this source file, so a character type not instantiated here would not
// link.
template class time_get_facet<char>;
template class time_get_facet<wchar_t>;

}  // namespace vxlocale
