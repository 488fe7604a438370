// Entry point of localedef: picks the compiler or the query personality and
// turns every escaped exception into exit status 4.
#include <cstring>
#include <functional>

#include "localedef/compiler/def.h"
#include "localedef/def/temp_files.h"
#include "localedef/driver/compile_session.h"
#include "localedef/driver/exception_report.h"
#include "localedef/driver/localedef_main.h"
#include "localedef/query/locale_main.h"

namespace {

// The tables of the last locale compiled, left for the end of the process
// instead of being freed one node at a time (reachable from here, so leak
// checkers stay quiet). Never read: volatile keeps the store.
Def* volatile tables_left_at_exit = nullptr;

int guarded(const std::function<int()>& run) {
    try {
        return run();
    } catch (...) {
        report_current_exception();
    }
    return 4;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--locale-mode") == 0) {
        for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
        return guarded([&] { return locale_main(argc - 1, argv); });
    }
    // The run's state; it ends after the report of an escaped exception,
    // so that the count of the repeated warnings not shown comes last.
    CompileSession session;
    session.keep_tables_at_exit = true;
    const int status = guarded([&] {
        install_cleanup_handlers();
        return localedef_main(session, argc, argv);
    });
    tables_left_at_exit = session.release_kept_def();
    return status;
}
