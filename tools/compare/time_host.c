/* The time checks on the host's C library: strftime, wcsftime, strptime.
   Usage: time_host LOCALE (found through LOCPATH); TZ should be UTC. */
#define _GNU_SOURCE
#include <locale.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <wchar.h>

#include "time_cases.h"

/* Runs the shared table of time checks, where main walks checks, dates and formats in table order
   and one prints a line for each case. A case is written wide, written narrow, or written narrow
   and read back with the same format. The locale must be set before the loop, since the C
   functions take it from global state. */
static void one(const struct vx_time_check* c, const struct vx_date* d, const char* fmt) {
    struct tm t;
    vx_fill_tm(&t, d);
    printf("%s\t%d-%d-%d %s\t", c->name, d->year, d->mon, d->mday, fmt);
    char buf[4096];
    if (c->wide && !c->parse) {
        wchar_t wfmt[64], wbuf[4096];
        size_t k = 0;
        /* Widening byte by byte is enough because the formats are ASCII; the limit of 63 leaves
           room for the terminator. */
        for (; fmt[k] && k < 63; ++k) wfmt[k] = (unsigned char)fmt[k];
        wfmt[k] = 0;
        size_t n = wcsftime(wbuf, 4096, wfmt, &t);
        unsigned int u[4096];
        for (size_t i = 0; i < n; ++i) u[i] = (unsigned int)wbuf[i];
        vx_put_utf8(stdout, u, n);
    } else if (!c->parse) {
        size_t n = strftime(buf, sizeof buf, fmt, &t);
        vx_put_bytes(stdout, buf, n);
    } else {
        /* No wide strptime in C: the wide check reads the narrow text. */
        strftime(buf, sizeof buf, fmt, &t);
        struct tm r;
        /* Fields that strptime leaves alone stay -1 and show up in the result: %T at 14:07:09
           gives "1899-0--1 14:7:9" when the date is untouched. */
        memset(&r, 0xff, sizeof r);
        r.tm_zone = 0;
        const char* end = strptime(buf, fmt, &r);
        if (!end) {
            fputs("fail", stdout);
        } else {
            char p[128];
            vx_parsed(p, sizeof p, &r);
            fputs(p, stdout);
            /* Text left after the match is reported rather than counted as failure. */
            if (*end) fputs(" +rest", stdout);
        }
    }
    putchar('\n');
}

int main(int argc, char** argv) {
    if (argc != 2 || !setlocale(LC_ALL, argv[1])) {
        fprintf(stderr, "time_host: cannot use the locale %s\n", argc > 1 ? argv[1] : "(none)");
        return 2;
    }
    for (int i = 0; i < VX_N(vx_time_checks); ++i) {
        const struct vx_time_check* c = &vx_time_checks[i];
        for (int k = 0; k < c->ndates; ++k)
            for (const char* const* f = c->formats; *f; ++f) one(c, &c->dates[k], *f);
    }
    return 0;
}
