// Numbered diagnostics: errors throw loc_exception, warnings and notes print.
#pragma once

#include <sys/stat.h>

#include <cstdarg>
#include <cstdint>
#include <exception>
#include <map>
#include <set>
#include <string>

#include "localedef/base/diag_report.h"
#include "localedef/scanner/scanner.h"

// code 800-899 note, 700-799 warning, anything else error (throws a
// loc_exception whose text is the message's first line, for callers that
// report the failure once more, such as the batch driver).
// With fmt null it is a control call (700: disable warnings, 800: enable
// notes, other: suppress that code). Returns true when something printed
// (or, for control calls, as documented per call).
bool issue_diag(int code, bool is_error, const Scanner::token_t* where, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// issue_diag for a caller that has its arguments as a va_list (never a
// control call).
bool issue_vdiag(int code, const Scanner::token_t* where, const char* fmt, va_list args);

// Messages about tokens of the file shown as `shown` echo their line from
// `opened` (a file the user named by a name that was found elsewhere).
// Compressed files are not echoed.
void set_echo_file(const std::string& shown, const std::string& opened);

// The -w### option: a warning code 700-799 is suppressed (700 silences
// every warning). Other numbers do nothing: 800 would turn the notes on.
void apply_warning_option(long code);

// The locale a batch is compiling: while set (not empty), every diagnostic
// starts with "NAME: ", so that each message of a batch names its locale.
void set_diag_locale(const std::string& name);
// "NAME: " of the locale set, or empty.
const std::string& diag_locale_prefix();

// Repeated warnings: past 20 of one code between these two calls (one
// locale) the rest are counted, not shown, and end_diag_scope prints one
// warning 717 per such code with the number left out and the scope's name.
// Notes on (--notes) or show_all_diagnostics (-v) show every one.
void begin_diag_scope(const std::string& name);
void end_diag_scope();
void show_all_diagnostics();

// The state of the numbered diagnostics of one run: the policy of the
// command line (-w, -c's notes, -v), the batch's locale prefix, the counts
// of repeated warnings per scope, and where the echo of each file stopped.
// A run's session (or the query's context) owns one and installs it
// (Installed<DiagReport>): the functions above act on the one installed,
// or on one of the process when none is. A new one is the start state:
// warnings on, notes off, nothing suppressed.
class DiagSink : public DiagReport {
public:
    DiagSink() = default;
    // Prints the count of the repeated warnings not shown outside any scope.
    ~DiagSink() override;
    [[noreturn]] void error(int code, const std::string& text) override;
    DiagSink(const DiagSink&) = delete;
    DiagSink& operator=(const DiagSink&) = delete;

    // Where the last echo in a file stopped. Diagnostics usually run down a
    // file, so the next echo goes on from there instead of rereading the
    // file from its first line (which made a run with one warning per line
    // quadratic). Only used while the file is unchanged.
    struct echo_mark_t {
        dev_t dev;
        ino_t ino;
        off_t size;
        struct timespec mtime;
        std::uint32_t line;  // lines read before `offset`
        off_t offset;
    };

    bool warnings_enabled = true;
    bool notes_enabled = false;
    std::set<int> suppressed_warnings;
    std::string locale_prefix;  // "NAME: " while a batch compiles NAME
    bool show_all = false;      // -v: no cap on repeated warnings
    // Warnings of each code issued in the current scope (one locale), and
    // the scope's name for the line that counts those not shown.
    std::map<int, unsigned long> issued;
    std::string scope;
    // A warning was capped outside any scope: its count comes at the end.
    bool count_at_end = false;
    std::map<std::string, echo_mark_t> echo_marks;
    std::map<std::string, std::string> echo_files;  // shown name -> file opened
};
