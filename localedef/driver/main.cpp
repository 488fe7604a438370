// Entry point of localedef: picks the compiler or the query personality and
// turns every escaped exception into exit status 4.
#include <cstring>

#include "localedef/def/temp_files.h"
#include "localedef/driver/exception_report.h"
#include "localedef/driver/localedef_main.h"
#include "localedef/driver/pipeline.h"
#include "localedef/query/locale_main.h"

namespace {

int dispatch(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--locale-mode") == 0) {
        for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
        return locale_main(argc - 1, argv);
    }
    keep_tables_at_exit();
    install_cleanup_handlers();
    return localedef_main(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return dispatch(argc, argv);
    } catch (...) {
        report_current_exception();
    }
    return 4;
}
