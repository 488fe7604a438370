/*
 * Rethrows the exception being handled to sort it by type: loc_exception adds no output, the
 * others put one line on stderr, and ios_base::failure is caught before its base std::exception.
 */
#include "localedef/driver/exception_report.h"

#include <cstdio>
#include <exception>
#include <ios>

#include "localedef/scanner/diag.h"

void report_current_exception() {
    try {
        throw;
    } catch (const loc_exception&) {
        // already reported
    } catch (const std::ios_base::failure& e) {
        std::fprintf(stderr, "Error: I/O exception: %s\n", e.what());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Error: %s\n", e.what());
    } catch (...) {
        std::fputs("Error: unknown exception\n", stderr);
    }
}
