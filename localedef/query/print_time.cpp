// LC_TIME keywords (eras and alternative digits included) and category.
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "format/records.h"
#include "localedef/query/print_common.h"
#include "localedef/query/print_time.h"

namespace {

// Prints LC_TIME values from the time record, or the C locale's values when there is none.
// print_time_keyword sends era and alt_digits to their own printers and looks other names up in
// two tables, one for name arrays and one for single strings. Each table row pairs a keyword with
// a record accessor and a default, so a plain keyword is added by a row there and an entry in
// time_keywords. print_time hands that list and the one-keyword printer to print_keyword_category.
const char* const c_abday[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const c_day[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                             "Thursday", "Friday", "Saturday"};
const char* const c_abmon[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const c_mon[] = {"January", "February", "March",     "April",   "May",      "June",
                             "July",    "August",   "September", "October", "November", "December"};
const char* const c_am_pm[] = {"AM", "PM"};

using array_accessor = const void* (__vx_time_t::*)(int, bool) const;
// The accessor takes an item index and a flag, false for the narrow text and true for the wide
// one. count must not exceed the length of defaults, which is indexed up to it.
struct array_kw_t {
    const char* name;
    array_accessor get;
    int count;
    const char* const* defaults;
};
const array_kw_t arrays[] = {
    {"abday", &__vx_time_t::abday, 7, c_abday}, {"day", &__vx_time_t::day, 7, c_day},
    {"abmon", &__vx_time_t::abmon, 12, c_abmon}, {"mon", &__vx_time_t::mon, 12, c_mon},
    {"am_pm", &__vx_time_t::am_pm, 2, c_am_pm},
};

using string_accessor = const void* (__vx_time_t::*)(bool) const;
// As array_kw_t, but for one string, so the accessor takes just the wide flag.
struct string_kw_t {
    const char* name;
    string_accessor get;
    const char* deflt;
};
// The formats are the C locale's; the era formats are empty there.
const string_kw_t strings[] = {
    {"d_t_fmt", &__vx_time_t::d_t_fmt, "%a %b %e %H:%M:%S %Y"},
    {"d_fmt", &__vx_time_t::d_fmt, "%m/%d/%y"},
    {"t_fmt", &__vx_time_t::t_fmt, "%H:%M:%S"},
    {"t_fmt_ampm", &__vx_time_t::t_fmt_ampm, "%I:%M:%S %p"},
    {"era_d_t_fmt", &__vx_time_t::era_d_t_fmt, ""},
    {"era_d_fmt", &__vx_time_t::era_d_fmt, ""},
    {"era_t_fmt", &__vx_time_t::era_t_fmt, ""},
};

// era and alt_digits appear here but in neither table, because their item count comes from the
// record.
const char* const time_keywords[] = {"abday", "day",         "abmon",     "mon",      "am_pm",
                                     "d_t_fmt", "d_fmt",     "t_fmt",     "t_fmt_ampm", "era",
                                     "era_d_t_fmt", "era_d_fmt", "era_t_fmt", "alt_digits"};

// The stored month counts from 0 and the day from 1: year 1989, month 0, day 8 gives 1989/01/08.
// The sign is written apart so that the year keeps four digits, -5 giving -0005, and long long
// lets INT32_MIN be negated.
std::string era_date(std::int32_t year, signed char month, signed char mday) {
    char buf[48];
    long long y = year;
    std::snprintf(buf, sizeof buf, "%s%04lld/%02d/%02d", y < 0 ? "-" : "", y < 0 ? -y : y,
                  static_cast<int>(month) + 1, static_cast<int>(mday));
    return buf;
}

// A list value on one line: print_item(i) prints each of the n items,
// ";" goes between them; no items print "".
template <class F>
void print_list(std::uint32_t n, F print_item) {
    if (n == 0) {
        std::puts("\"\"");
        return;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        print_item(i);
        std::fputs(i + 1 < n ? ";" : "\n", stdout);
    }
}

void print_quoted(const std::string& v) { std::printf("\"%s\"", v.c_str()); }

void print_era(const QueryContext& q, Charmap* cm) {
    const __vx_time_t* st = q.time_st;
    // Without a record the count is 0 and the list prints as "".
    const std::uint32_t n = st ? st->era_count : 0;
    // Asked for only when there are eras, since st may be null otherwise.
    const auto* eras = n ? db_array(q.time_db, st->era(0), n) : nullptr;
    print_list(n, [&](std::uint32_t i) {
        const __vx_time_t::era_t& e = eras[i];
        // The sign of the offset is the era's direction: -1 prints as -:1 and 1 as +:1. Widening
        // first keeps the negation from overflowing.
        long long off = e.offset;
        std::string line = "\"";
        line += off < 0 ? "-:" : "+:";
        line += std::to_string(off < 0 ? -off : off);
        line += ':';
        line += era_date(e.year[0], e.month[0], e.mday[0]);
        line += ':';
        // The two extreme years mark an open end, so they are tested before the end date is
        // formatted; its month and day are then not used.
        if (e.year[1] == INT32_MIN)
            line += "-*";
        else if (e.year[1] == INT32_MAX)
            line += "+*";
        else
            line += era_date(e.year[1], e.month[1], e.mday[1]);
        line += ':';
        line += db_text(q, q.time_db, st->era_name(i, false), st->era_name(i, true), cm);
        line += ':';
        line += db_text(q, q.time_db, st->era_fmt(i, false), st->era_fmt(i, true), cm);
        line += "\"";
        std::fputs(line.c_str(), stdout);
    });
}

// The pointer db_array returns is dropped, as the call is there for its check; the items are then
// read through the record's own accessor.
void print_alt_digits(const QueryContext& q, Charmap* cm) {
    const __vx_time_t* st = q.time_st;
    const std::uint32_t n = st ? st->alt_digits_count : 0;
    // The offset pairs must lie in the file before any of them is read.
    if (n)
        db_array(q.time_db,
                 reinterpret_cast<const __vx_time_t::alt_digit_off_t*>(st->data() +
                                                                       st->alt_digits_off),
                 n);
    print_list(n, [&](std::uint32_t i) {
        print_quoted(
            db_text(q, q.time_db, st->alt_digits(i, false), st->alt_digits(i, true), cm));
    });
}

}  // namespace

void print_time_keyword(QueryContext& q, const char* name, int arg) {
    begin_keyword(q, "LC_TIME", name, arg);
    const __vx_time_t* st = q.time_st;
    // Stays null without a record, where default_text supplies the values and needs no charmap.
    Charmap* cm = st ? category_charmap(q, LC_TIME) : nullptr;
    if (std::strcmp(name, "era") == 0) return print_era(q, cm);
    if (std::strcmp(name, "alt_digits") == 0) return print_alt_digits(q, cm);
    // A name found in neither table prints no value after begin_keyword has run.
    for (const array_kw_t& a : arrays) {
        if (std::strcmp(name, a.name) != 0) continue;
        print_list(static_cast<std::uint32_t>(a.count), [&](std::uint32_t i) {
            // The same row serves both cases: its accessor is called on the record for the narrow
            // and the wide text, or its default at the same index is used.
            print_quoted(st ? db_text(q, q.time_db, (st->*a.get)(i, false), (st->*a.get)(i, true),
                                      cm)
                            : default_text(q, a.defaults[i]));
        });
        return;
    }
    for (const string_kw_t& s : strings) {
        if (std::strcmp(name, s.name) != 0) continue;
        std::string v = st ? db_text(q, q.time_db, (st->*s.get)(false), (st->*s.get)(true), cm)
                           : default_text(q, s.deflt);
        std::printf("\"%s\"\n", v.c_str());
        return;
    }
}

void print_time(QueryContext& q, const char* name, int) {
    print_keyword_category(q, name, "time", q.time_db, q.time_st, time_keywords,
                           print_time_keyword);
}
