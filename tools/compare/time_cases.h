/* The time checks of scripts/runtime-compare.sh, shared by time_host.c
   (the host's C library) and time_vx.cpp (libvxlocale): each check is a
   list of formats written for a list of dates. Both programs print one
   line per case, "CHECK<TAB>DATE FORMAT<TAB>RESULT". */
#ifndef VX_COMPARE_TIME_CASES_H
#define VX_COMPARE_TIME_CASES_H

#include <string.h>
#include <time.h>

struct vx_date {
    int year, mon, mday, hour, min, sec; /* mon 1..12 */
};

/* Ordinary dates: a Tuesday afternoon, the ends of a leap year, a Sunday
   in the last ISO week of the year before, a morning with one-digit
   fields, a leap day. */
static const struct vx_date vx_common_dates[] = {
    {2024, 3, 5, 14, 7, 9},  {2024, 12, 31, 23, 59, 59}, {2024, 1, 1, 0, 0, 0},
    {2021, 1, 3, 12, 30, 0}, {1999, 7, 4, 9, 5, 1},      {2000, 2, 29, 11, 45, 30},
};

/* The era boundaries of ja_JP, zh_TW and th_TH, and years about year 1. */
static const struct vx_date vx_era_dates[] = {
    {2020, 1, 1, 8, 0, 0},    {2019, 12, 31, 8, 0, 0}, {2019, 5, 1, 8, 0, 0},
    {2019, 4, 30, 8, 0, 0},   {1989, 1, 8, 8, 0, 0},   {1989, 1, 7, 8, 0, 0},
    {1926, 12, 25, 8, 0, 0},  {1926, 12, 24, 8, 0, 0}, {1912, 7, 30, 8, 0, 0},
    {1912, 7, 29, 8, 0, 0},   {1913, 1, 1, 8, 0, 0},   {1912, 12, 31, 8, 0, 0},
    {1912, 1, 1, 8, 0, 0},    {1911, 12, 31, 8, 0, 0}, {1900, 6, 15, 8, 0, 0},
    {1873, 1, 1, 8, 0, 0},    {1872, 12, 31, 8, 0, 0}, {1, 1, 1, 8, 0, 0},
    /* The host's strptime reads no year before 1: the parse checks stop here. */
    {0, 12, 31, 8, 0, 0},     {-1, 6, 15, 8, 0, 0},    {-542, 1, 1, 8, 0, 0},
    {-543, 12, 31, 8, 0, 0},
};
#define VX_ERA_DATES_FROM_1 18

/* Before 1900 and before year 1. */
static const struct vx_date vx_old_dates[] = {
    {1873, 3, 5, 6, 7, 8}, {1850, 7, 14, 18, 0, 0}, {1, 1, 1, 0, 0, 0},
    {0, 6, 15, 12, 0, 0},  {-5, 3, 1, 1, 2, 3},     {-101, 12, 31, 23, 0, 0},
};

static const char* const vx_plain_formats[] = {
    "%a", "%A", "%b", "%B", "%c", "%C", "%d", "%D", "%e", "%F", "%g", "%G", "%h", "%H",
    "%I", "%j", "%k", "%l", "%m", "%M", "%n", "%p", "%P", "%r", "%R", "%S", "%t", "%T",
    "%u", "%U", "%V", "%w", "%W", "%x", "%X", "%y", "%Y", "%z", "%Z", "%%", 0};
static const char* const vx_era_formats[] = {"%Ec", "%EC", "%Ex", "%EX", "%Ey", "%EY", 0};
static const char* const vx_alt_formats[] = {
    "%Od", "%Oe", "%OH", "%OI", "%Om", "%OM", "%OS", "%Ou", "%OU", "%OV",
    "%Ow", "%OW", "%Oy", "%OC", "%Oj", "%Ok", "%Ol", "%Og", 0};
static const char* const vx_flag_formats[] = {
    "%-d", "%_d", "%0e", "%-e", "%-m", "%_H", "%-I", "%-j", "%3u", "%5j", "%_5Y",
    "%4Y", "%-y", "%10A", "%-10a", "%010b", "%^a", "%^A", "%^b", "%^B", "%#a", "%#B",
    "%^p", "%#p", "%^c", "%^x", "%20x", "%-Ey", "%_Ey", "%5Ey", "%5Od", "%-Oe",
    "%10EY", "%q", "%5q", "%Ea", "%OY", "%^P", "%#P", "%#Z", "%-l", "%0l", "%_y", "%^EC",
    "%#EC", "%^Ex", "%-OH", "%_OM", "%012Ec", "%-3d", "%_3e", "%^#b", "%#^p", "%-_5d",
    "%_-5d", "%0_4m", "%5%", "%3n", "%^r", "%E", "%", "%-", "%5", 0};
static const char* const vx_old_formats[] = {
    "%Y", "%C", "%y", "%G", "%g", "%V", "%U", "%W", "%j", "%u", "%Oy", "%OC",
    "%x", "%c", "%EY", "%Ey", "%EC", 0};
/* Written with the locale and read back with the same format. */
static const char* const vx_parse_formats[] = {
    "%c", "%x", "%X", "%r", "%Ec", "%Ex", "%EX", "%D", "%T", "%B %Y", "%a %d %b", 0};

struct vx_time_check {
    const char* name;
    const struct vx_date* dates;
    int ndates;
    const char* const* formats;
    int parse; /* 0 write, 1 write and read back, 2 the same in wide */
    int wide;  /* write with wcsftime / time_put<wchar_t> */
};

#define VX_N(a) ((int)(sizeof(a) / sizeof((a)[0])))
static const struct vx_time_check vx_time_checks[] = {
    {"strftime", vx_common_dates, VX_N(vx_common_dates), vx_plain_formats, 0, 0},
    {"strftime-E", vx_common_dates, VX_N(vx_common_dates), vx_era_formats, 0, 0},
    {"strftime-O", vx_common_dates, VX_N(vx_common_dates), vx_alt_formats, 0, 0},
    {"strftime-flags", vx_common_dates, VX_N(vx_common_dates), vx_flag_formats, 0, 0},
    {"era-boundaries", vx_era_dates, VX_N(vx_era_dates), vx_era_formats, 0, 0},
    {"before-1900", vx_old_dates, VX_N(vx_old_dates), vx_old_formats, 0, 0},
    {"wcsftime", vx_common_dates, VX_N(vx_common_dates), vx_plain_formats, 0, 1},
    {"wcsftime-E-O", vx_era_dates, VX_N(vx_era_dates), vx_era_formats, 0, 1},
    {"wcsftime-O", vx_common_dates, VX_N(vx_common_dates), vx_alt_formats, 0, 1},
    {"wcsftime-flags", vx_common_dates, VX_N(vx_common_dates), vx_flag_formats, 0, 1},
    {"parse", vx_common_dates, VX_N(vx_common_dates), vx_parse_formats, 1, 0},
    {"parse-eras", vx_era_dates, VX_ERA_DATES_FROM_1, vx_parse_formats, 1, 0},
    {"parse-wide", vx_common_dates, VX_N(vx_common_dates), vx_parse_formats, 1, 1},
};

/* The broken-down time of a date in UTC, weekday and day of the year
   included (the proleptic Gregorian calendar, year 0 included). */
static void vx_fill_tm(struct tm* t, const struct vx_date* d) {
    static const int before[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    long long y = d->year, m = d->mon;
    int leap = y % 4 == 0 && (y % 100 != 0 || y % 400 == 0);
    long long yy = m <= 2 ? y - 1 : y;
    long long era = (yy >= 0 ? yy : yy - 399) / 400;
    long long yoe = yy - era * 400;
    long long doy = (153 * ((m + 9) % 12) + 2) / 5 + d->mday - 1;
    long long days = era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
    memset(t, 0, sizeof *t);
    t->tm_year = (int)(y - 1900);
    t->tm_mon = (int)m - 1;
    t->tm_mday = d->mday;
    t->tm_hour = d->hour;
    t->tm_min = d->min;
    t->tm_sec = d->sec;
    t->tm_wday = (int)(((days + 3) % 7 + 7) % 7);
    t->tm_yday = before[m - 1] + (m > 2 && leap) + d->mday - 1;
    t->tm_gmtoff = 0;
    t->tm_zone = "UTC";
}

/* What a read-back gave: the fields of a date and a time. */
static int vx_parsed(char* out, size_t n, const struct tm* t) {
    return snprintf(out, n, "%d-%d-%d %d:%d:%d", t->tm_year + 1900, t->tm_mon + 1, t->tm_mday,
                    t->tm_hour, t->tm_min, t->tm_sec);
}

/* A text as UTF-8 with control characters escaped, so that a case is one
   line. */
static void vx_put_utf8(FILE* f, const unsigned int* u, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned int c = u[i];
        if (c == '\\') fputs("\\\\", f);
        else if (c < 0x20 || c == 0x7f) fprintf(f, "\\x%02x", c);
        else if (c < 0x80) fputc((int)c, f);
        else if (c < 0x800) fprintf(f, "%c%c", 0xC0 | (c >> 6), 0x80 | (c & 0x3F));
        else if (c < 0x10000)
            fprintf(f, "%c%c%c", 0xE0 | (c >> 12), 0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F));
        else
            fprintf(f, "%c%c%c%c", 0xF0 | (c >> 18), 0x80 | ((c >> 12) & 0x3F),
                    0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F));
    }
}

static void vx_put_bytes(FILE* f, const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = (unsigned char)s[i];
        if (c == '\\') fputs("\\\\", f);
        else if (c < 0x20 || c == 0x7f) fprintf(f, "\\x%02x", c);
        else fputc(c, f);
    }
}

#endif
