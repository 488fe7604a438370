/* Digit grouping of the host's C library (printf's ' flag), for
   comparison with grouping_vx.cpp: one line per check, "CHECK<TAB>RESULT".
   The locale is argv[1], found through LOCPATH. */
#include <locale.h>
#include <stdio.h>

static const long numbers[] = {0, 7, 999, 1000, 123456, -1234567, 1234567890, 2147483647};

int main(int argc, char** argv) {
    if (argc != 2 || !setlocale(LC_ALL, argv[1])) {
        fprintf(stderr, "grouping_host: cannot set locale %s\n", argc > 1 ? argv[1] : "");
        return 2;
    }
    for (unsigned k = 0; k < sizeof numbers / sizeof numbers[0]; ++k) {
        char out[128];
        snprintf(out, sizeof out, "%'ld", numbers[k]);
        printf("grouping\t%ld\t%s\n", numbers[k], out);
        printf("wgrouping\t%ld\t%s\n", numbers[k], out);
        snprintf(out, sizeof out, "%'.2f", numbers[k] + 0.25);
        printf("grouping\t%ld.25\t%s\n", numbers[k], out);
        printf("wgrouping\t%ld.25\t%s\n", numbers[k], out);
    }
    return 0;
}
