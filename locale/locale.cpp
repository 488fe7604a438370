// locale: the query personality of localedef, run in this process.
//
// It is the same code localedef runs for --locale-mode, linked in rather
// than started as a child, so a query costs one program start instead of
// two. argv[0] stays our own, so messages name the program the user ran.

#include "localedef/driver/exception_report.h"
#include "localedef/query/locale_main.h"

int main(int argc, char** argv) {
    try {
        return locale_main(argc, argv);
    } catch (...) {
        report_current_exception();
    }
    return 4;
}
