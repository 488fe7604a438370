// Errors of the helpers below the scanner, which cannot reach the numbered
// diagnostics (scanner/diag.h) directly: they go to the diagnostics in use
// through this interface, which DiagSink implements.
#pragma once

#include <exception>
#include <string>

// What an error throws once it is printed; its text is the message's first
// line, for callers that report the failure once more (the batch driver).
class loc_exception : public std::exception {
public:
    loc_exception() = default;
    explicit loc_exception(const std::string& msg) : msg_(msg) {}
    ~loc_exception() override = default;
    const char* what() const noexcept override { return msg_.c_str(); }

private:
    std::string msg_;
};

class DiagReport {
public:
    virtual ~DiagReport() = default;
    // Prints error `code` with `text` as issue_diag does, then throws
    // loc_exception.
    [[noreturn]] virtual void error(int code, const std::string& text) = 0;
};

// Error `code` (printf format) through the DiagReport installed
// (Installed<DiagReport>); without one it is printed plainly. Throws
// loc_exception.
[[noreturn]] void report_error(int code, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 2, 3)))
#endif
    ;
