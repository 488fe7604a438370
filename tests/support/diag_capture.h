// Diagnostics of code run in process, for the unit tests: a fixture with
// diagnostics of its own for each test, a token to point a diagnostic at, and the standard error of a call that may end with an
// error.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "localedef/base/installed.h"
#include "localedef/scanner/diag.h"

namespace vxtest {

// Each test has diagnostics of its own, in the start state (warnings on,
// notes off, nothing suppressed), in use while it runs.
class DiagTest : public testing::Test {
protected:
    DiagSink diags;
    Installed<DiagReport> use_diags{diags};
};

// The readers of character maps load the host locale they convert through
// for themselves: the process's locale plays no part.
using CLocaleDiagTest = DiagTest;

// What a call printed on the standard error stream, and whether it ended
// with an error (loc_exception).
struct StderrOf {
    std::string err;
    bool threw = false;
};

// A token of `name` at line/column of `file`, where a diagnostic points.
inline Scanner::token_t token_at(const std::string& file, std::uint32_t line,
                                 std::uint32_t column, const std::string& name) {
    Scanner::token_t t;
    t.file = file;
    t.line = line;
    t.column = column;
    t.name = name;
    return t;
}

// Runs `f`, catching a loc_exception; any other exception goes on.
inline StderrOf stderr_and_error(const std::function<void()>& f) {
    StderrOf r;
    testing::internal::CaptureStderr();
    try {
        f();
    } catch (const loc_exception&) {
        r.threw = true;
    } catch (...) {
        testing::internal::GetCapturedStderr();
        throw;
    }
    r.err = testing::internal::GetCapturedStderr();
    return r;
}

// Runs `f`, which must end with an error; returns what it printed.
inline std::string error_of(const std::function<void()>& f) {
    StderrOf r = stderr_and_error(f);
    EXPECT_TRUE(r.threw) << r.err;
    return r.err;
}

}  // namespace vxtest
