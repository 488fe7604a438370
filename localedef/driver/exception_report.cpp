// The closing line for a run ended by an unexpected exception.
#include "localedef/driver/exception_report.h"

#include <cstdio>
#include <exception>
#include <ios>

#include "localedef/scanner/diag.h"

void report_current_exception() {
    // In a batch the report names the locale, as the diagnostics do.
    const char* locale = diag_locale_prefix().c_str();
    try {
        throw;
    } catch (const loc_exception&) {
        // already reported
    } catch (const std::ios_base::failure& e) {
        std::fprintf(stderr, "%sError: I/O exception: %s\n", locale, e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%sError: %s\n", locale, e.what());
    } catch (...) {
        std::fprintf(stderr, "%sError: unknown exception\n", locale);
    }
}
