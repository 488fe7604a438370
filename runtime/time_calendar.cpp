// Calendar arithmetic of the time facets: days, weeks and eras.
#include "time_calendar.h"

#include <climits>

namespace vxlocale::detail {

bool leap_year(long long year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_year(long long year) { return leap_year(year) ? 366 : 365; }

// For 1 March 2024 this is 59 + 1 + 1 - 1 = 60. A month outside 1..12 gives 0 and keeps the table
// index in range; mday is not checked.
int year_day(long long year, int month, int mday) {
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    if (month < 1 || month > 12) return 0;
    return before[month - 1] + (month > 2 && leap_year(year) ? 1 : 0) + mday - 1;
}

int week_day(long long year, int month, int mday) {
    // Days from 0000-03-01, a Wednesday, counting March as the first month.
    long long y = month <= 2 ? year - 1 : year;
    // Rounds down for negative years too, so that yoe stays in 0..399: y = -1 gives era -1 and yoe
    // 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    const int mp = (month + 9) % 12;
    // With March as month 0 the leap day falls at the year's end, and this formula gives the days
    // before each month: 0, 31, 61 and so on. For 2000-01-01, y is 1999, doy 306 and days 730425,
    // and (730425 + 3) % 7 = 6, a Saturday.
    const long long doy = (153 * mp + 2) / 5 + mday - 1;
    const long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long w = (days + 3) % 7;
    return static_cast<int>(w < 0 ? w + 7 : w);
}

iso_week iso_week_of(long long year, int yday, int wday) {
    // The week belongs to the year of its Thursday.
    const int monday_based = (wday + 6) % 7;
    // Friday 1 January 2021 has yday 0 and wday 5, so thursday is -1; adding the 366 days of 2020
    // gives 365, which is week 53 of 2020.
    long long thursday = yday - monday_based + 3;
    if (thursday < 0) {
        --year;
        thursday += days_in_year(year);
    } else if (thursday >= days_in_year(year)) {
        // The old year's length is taken off before the year moves on.
        thursday -= days_in_year(year);
        ++year;
    }
    return {year, static_cast<int>(thursday / 7) + 1};
}

long long era_source_year(int year) { return year < 0 ? year + 1LL : year; }

namespace {

// Keys sort as dates do, negative years included, because month and day together stay below 10000.
long long date_key(long long year, int month, int mday) {
    return year * 10000 + month * 100 + mday;
}

long long start_key(const era& e) {
    return date_key(era_source_year(e.start_year), e.start_month, e.start_day);
}

long long end_key(const era& e) {
    // INT_MIN and INT_MAX mark an end open to the past or the future; they must be caught before
    // they are used as years.
    if (e.end_year == INT_MIN) return LLONG_MIN;
    if (e.end_year == INT_MAX) return LLONG_MAX;
    return date_key(era_source_year(e.end_year), e.end_month, e.end_day);
}

bool backwards(const era& e) { return end_key(e) < start_key(e); }

}  // namespace

const era* era_of(const time_values& v, long long year, int month, int mday) {
    const long long date = date_key(year, month, mday);
    for (const era& e : v.eras) {
        // Both ends are inclusive, and the second test accepts an era whose end lies before its
        // start.
        const long long start = start_key(e), end = end_key(e);
        if ((start <= date && date <= end) || (end <= date && date <= start)) return &e;
    }
    return nullptr;
}

// The years run from the start date towards the end date; with the
// direction '-' their numbers fall.
long long era_year(const era& e, long long year) {
    const long long start = era_source_year(e.start_year);
    const long long delta = backwards(e) ? start - year : year - start;
    return e.direction == '-' ? e.offset - delta : e.offset + delta;
}

// Solves era_year for the year: with start 2019, offset 1 and direction '+', n = 3 gives delta 2
// and so 2021.
long long year_in_era(const era& e, long long n) {
    const long long start = era_source_year(e.start_year);
    const long long delta = e.direction == '-' ? e.offset - n : n - e.offset;
    return backwards(e) ? start - delta : start + delta;
}

}  // namespace vxlocale::detail
