// Numbered diagnostics with the echo of the offending source line.
#include "localedef/scanner/diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include <sys/stat.h>

#include "localedef/scanner/text_file.h"

namespace {

// Process-wide settings; the command line changes them before any file is read.
struct diag_state_t {
    bool warnings_enabled = true;
    bool notes_enabled = false;
    std::set<int> suppressed_warnings;
};

diag_state_t& diag_state() {
    static diag_state_t state;
    return state;
}

enum class diag_kind { error, warning, note };

diag_kind kind_of(int code) {
    if (code >= 800 && code <= 899) return diag_kind::note;
    if (code >= 700 && code <= 799) return diag_kind::warning;
    return diag_kind::error;
}

// Where the last echo in a file stopped. Diagnostics usually run down a
// file, so the next echo goes on from there instead of rereading the file
// from its first line (which made a run with one warning per line
// quadratic). Only used while the file is unchanged.
struct echo_mark_t {
    dev_t dev;
    ino_t ino;
    off_t size;
    struct timespec mtime;
    std::uint32_t line;  // lines read before `offset`
    off_t offset;
};

std::map<std::string, echo_mark_t>& echo_marks() {
    static std::map<std::string, echo_mark_t> marks;
    return marks;
}

bool same_file(const echo_mark_t& m, const struct stat& st) {
    return m.dev == st.st_dev && m.ino == st.st_ino && m.size == st.st_size &&
           m.mtime.tv_sec == st.st_mtim.tv_sec && m.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

std::map<std::string, std::string>& echo_files() {
    static std::map<std::string, std::string> files;
    return files;
}

// Prints the source line that holds the token and a caret under each of the
// token's characters. Any line length is fine, so the line found is always
// the one the scanner counted.
void echo_line(const Scanner::token_t& where) {
    // The standard input cannot be read again.
    if (where.file == Scanner::stdin_name) return;
    auto opened = echo_files().find(where.file);
    const std::string& file = opened == echo_files().end() ? where.file : opened->second;
    // Finding a line would mean decompressing the file from its start.
    if (is_compressed_name(file)) return;
    std::FILE* f = std::fopen(file.c_str(), "r");
    if (!f) return;

    struct stat st;
    const bool have_stat = ::fstat(::fileno(f), &st) == 0;
    std::uint32_t n = 0;
    auto& marks = echo_marks();
    auto mark = marks.find(where.file);
    if (have_stat && mark != marks.end() && same_file(mark->second, st) &&
        mark->second.line < where.line && ::fseeko(f, mark->second.offset, SEEK_SET) == 0)
        n = mark->second.line;

    char* buf = nullptr;
    std::size_t cap = 0;
    ssize_t len = -1;
    for (; n < where.line; ++n) {
        len = ::getline(&buf, &cap, f);
        if (len < 0) break;
    }
    if (len > 0) {
        if (have_stat) {
            const off_t next = ::ftello(f);
            if (next >= 0)
                marks[where.file] = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, where.line, next};
        }
        std::fputs("\t\t", stderr);
        std::fwrite(buf, 1, static_cast<std::size_t>(len), stderr);
        if (buf[len - 1] != '\n') std::fputc('\n', stderr);
        std::fputs("\t\t", stderr);
        for (std::uint32_t i = 0; i < where.column; ++i) {
            bool tab = static_cast<ssize_t>(i) < len && buf[i] == '\t';
            std::fputc(tab ? '\t' : ' ', stderr);
        }
        for (std::size_t i = 0; i < where.name.size(); ++i) std::fputc('^', stderr);
        std::fputc('\n', stderr);
    }
    std::free(buf);
    std::fclose(f);
}

std::string format_message(const char* fmt, va_list args) {
    va_list again;
    va_copy(again, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string text;
    if (n < 0) {
        text = fmt;
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        text.assign(small, static_cast<std::size_t>(n));
    } else {
        text.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(text.data(), text.size(), fmt, again);
        text.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    return text;
}

// The first line of a message without its surrounding blanks: what a caller
// that reports the failure again (the batch driver) names as the reason.
std::string reason_of(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) return std::string();
    const std::size_t last = line.find_last_not_of(" \t");
    return line.substr(first, last - first + 1);
}

}  // namespace

void set_echo_file(const std::string& shown, const std::string& opened) {
    echo_files()[shown] = opened;
}

bool issue_diag(int code, bool /*is_error*/, const Scanner::token_t* where, const char* fmt, ...) {
    diag_state_t& st = diag_state();

    if (!fmt) {
        if (code == 700) {
            bool prev = st.warnings_enabled;
            st.warnings_enabled = false;
            return prev;
        }
        if (code == 800) {
            bool prev = st.notes_enabled;
            st.notes_enabled = true;
            return prev;
        }
        return st.suppressed_warnings.insert(code).second;
    }

    const diag_kind kind = kind_of(code);
    if (kind == diag_kind::note && !st.notes_enabled) return false;
    if (kind == diag_kind::warning &&
        (!st.warnings_enabled || st.suppressed_warnings.count(code)))
        return false;

    const bool located = where && !where->file.empty();
    if (located) std::fprintf(stderr, "%s:%d: ", where->file.c_str(), static_cast<int>(where->line));

    switch (kind) {
    case diag_kind::error: std::fprintf(stderr, "Error %-3d: ", code); break;
    case diag_kind::warning: std::fprintf(stderr, "Warning %-3d: ", code); break;
    case diag_kind::note: std::fprintf(stderr, "Note %-3d: ", code); break;
    }

    va_list args;
    va_start(args, fmt);
    const std::string text = format_message(fmt, args);
    va_end(args);
    std::fwrite(text.data(), 1, text.size(), stderr);

    if (located && where->line >= 1) echo_line(*where);
    std::fflush(stderr);

    if (kind == diag_kind::error) throw loc_exception(reason_of(text));
    return true;
}

void reset_diag_state() {
    diag_state() = diag_state_t{};
    echo_marks().clear();
}
