// Entry point of localedef: picks the compiler or the query personality and
// turns every escaped exception into exit status 4.
#include <cstdio>
#include <cstring>
#include <exception>
#include <ios>

#include "localedef/driver/localedef_main.h"
#include "localedef/driver/pipeline.h"
#include "localedef/query/locale_main.h"
#include "localedef/scanner/diag.h"

namespace {

int dispatch(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--locale-mode") == 0) {
        for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
        return locale_main(argc - 1, argv);
    }
    keep_tables_at_exit();
    return localedef_main(argc, argv);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return dispatch(argc, argv);
    } catch (const std::ios_base::failure& e) {
        std::fprintf(stderr, "Error: I/O exception: %s\n", e.what());
    } catch (const loc_exception&) {
        // already reported
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
    } catch (...) {
        std::fputs("Error: unknown exception\n", stderr);
    }
    return 4;
}
