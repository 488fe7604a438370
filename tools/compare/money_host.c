/* Money formatting of the host's C library (strfmon), for comparison with
   money_vx.cpp: one line per check, "CHECK<TAB>RESULT". The locale is
   argv[1], found through LOCPATH. */
#include <limits.h>
#include <locale.h>
#include <math.h>
#include <monetary.h>
#include <stdio.h>

static const double amounts[] = {1234567.89, -1234567.89, 0.5, -7.0};
static const char* const labels[] = {"+1234567.89", "-1234567.89", "+0.5", "-7"};

int main(int argc, char** argv) {
    if (argc != 2 || !setlocale(LC_ALL, argv[1])) {
        fprintf(stderr, "money_host: cannot set locale %s\n", argc > 1 ? argv[1] : "");
        return 2;
    }
    struct lconv* lc = localeconv();
    for (int intl = 0; intl < 2; ++intl) {
        int frac = intl ? lc->int_frac_digits : lc->frac_digits;
        if (frac == CHAR_MAX) frac = 2;
        for (unsigned k = 0; k < sizeof amounts / sizeof amounts[0]; ++k) {
            char out[256];
            if (strfmon(out, sizeof out, intl ? "%i" : "%n", amounts[k]) < 0) out[0] = 0;
            /* The same text for narrow and wide: the output is UTF-8. */
            printf("money %c\t%s\t%s\n", intl ? 'i' : 'n', labels[k], out);
            printf("wmoney %c\t%s\t%s\n", intl ? 'i' : 'n', labels[k], out);
            /* What reading it back must give: the amount in units. */
            printf("money_get %c\t%s\t%.0f\n", intl ? 'i' : 'n', labels[k],
                   rint(amounts[k] * pow(10, frac)));
        }
    }
    return 0;
}
