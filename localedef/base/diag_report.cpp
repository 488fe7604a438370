// Errors of the helpers below the scanner, passed to the diagnostics in use.
#include "localedef/base/diag_report.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "localedef/base/installed.h"

// Formats a printf-style message in two passes, the first only measuring it, and hands it to the
// installed DiagReport, whose error throws; without one, stderr gets the text and loc_exception
// its first line.
void report_error(int code, const char* fmt, ...) {
    va_list args, again;
    va_start(args, fmt);
    // The measuring pass uses up args, so the second pass needs a copy.
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, fmt, args);
    va_end(args);
    std::vector<char> buf(n > 0 ? std::size_t(n) + 1 : 1);
    std::vsnprintf(buf.data(), buf.size(), fmt, again);
    va_end(again);
    const std::string text(buf.data(), n > 0 ? std::size_t(n) : 0);
    if (DiagReport* report = Installed<DiagReport>::get()) report->error(code, text);
    std::fprintf(stderr, "Error %-3d: %s", code, text.c_str());
    throw loc_exception(text.substr(0, text.find('\n')));
}
