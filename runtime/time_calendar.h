// Calendar arithmetic of the time facets: the proleptic Gregorian calendar
// with a year 0, week numbers, and the eras of a locale.
#pragma once

#include <ctime>

#include "vxlocale/values.h"

namespace vxlocale::detail {

// The year of a tm (1900 + tm_year) without overflow.
inline long long tm_year_of(const std::tm& t) { return 1900LL + t.tm_year; }

bool leap_year(long long year);
int days_in_year(long long year);
// Day of the year 0..365 and day of the week 0..6 (Sunday 0) of a date,
// month 1..12.
int year_day(long long year, int month, int mday);
int week_day(long long year, int month, int mday);

// The ISO 8601 week-based year and week 1..53 of a tm's yday and wday.
struct iso_week {
    long long year;
    int week;
};
iso_week iso_week_of(long long year, int yday, int wday);

// Era dates count years as the sources write them: there is no year 0, and
// -1 is 1 BC, that is year 0 here.
long long era_source_year(int year);

// The first era that holds the date (month 1..12), or null.
const era* era_of(const time_values& v, long long year, int month, int mday);
// The number of `year` within era `e`, and back.
long long era_year(const era& e, long long year);
long long year_in_era(const era& e, long long n);

}  // namespace vxlocale::detail
