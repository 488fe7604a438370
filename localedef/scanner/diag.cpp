// Numbered diagnostics with the echo of the offending source line.
#include "localedef/scanner/diag.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "localedef/base/installed.h"
#include "localedef/base/text_file.h"

namespace {

DiagSink& diag_state() {
    if (DiagSink* installed = dynamic_cast<DiagSink*>(Installed<DiagReport>::get()))
        return *installed;
    // Code run with no session or context (unit tests of one reader).
    static DiagSink unowned;
    return unowned;
}

enum class diag_kind { error, warning, note };

diag_kind kind_of(int code) {
    if (code >= 800 && code <= 899) return diag_kind::note;
    if (code >= 700 && code <= 799) return diag_kind::warning;
    return diag_kind::error;
}

using echo_mark_t = DiagSink::echo_mark_t;

bool same_file(const echo_mark_t& m, const struct stat& st) {
    return m.dev == st.st_dev && m.ino == st.st_ino && m.size == st.st_size &&
           m.mtime.tv_sec == st.st_mtim.tv_sec && m.mtime.tv_nsec == st.st_mtim.tv_nsec;
}

// An echoed line longer than this is cut around the token, with a marker
// where text is left out: a token of megabytes must not print megabytes.
constexpr std::size_t max_echo = 4096;
constexpr char cut_marker[] = "[...]";

// Appends the line and, under it, a caret under each of the token's
// characters.
void add_echo(const char* text, std::size_t len, const Scanner::token_t& where, std::string& out) {
    if (len && text[len - 1] == '\n') --len;
    if (len && text[len - 1] == '\r') --len;  // a CRLF line end
    const std::size_t column = where.column;
    std::size_t from = 0, to = len;
    if (len > max_echo) {
        if (column > max_echo / 2) from = std::min<std::size_t>(column - max_echo / 2, len);
        to = std::min(len, from + max_echo);
    }
    const bool cut_before = from > 0, cut_after = to < len;
    out += "\t\t";
    if (cut_before) out += cut_marker;
    out.append(text + from, to - from);
    if (cut_after) out += cut_marker;
    out += "\n\t\t";
    if (cut_before) out.append(sizeof cut_marker - 1, ' ');
    for (std::size_t i = from; i < column && i < to + max_echo; ++i)
        out += i < len && text[i] == '\t' ? '\t' : ' ';
    std::size_t carets = where.name.size();
    if (cut_after) carets = column < to ? std::min(carets, to - column) : 0;
    out.append(std::min(carets, max_echo), '^');
    out += '\n';
}

// Opens `path` for the echo only when it is a regular file: a pipe or a
// FIFO would hand over input meant for the scanner, or block.
std::FILE* open_regular(const std::string& path, struct stat& st) {
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat now;
    if (::fstat(fd, &now) != 0 || !S_ISREG(now.st_mode) || now.st_dev != st.st_dev ||
        now.st_ino != st.st_ino) {
        ::close(fd);
        return nullptr;
    }
    st = now;
    std::FILE* f = ::fdopen(fd, "r");
    if (!f) ::close(fd);
    return f;
}

// Appends the source line that holds the token, taken from what a scanner
// holds when it can be, else read again from the file when that is a
// regular file; a line of a pipe that has gone by is not echoed. Any line
// length is fine, so the line found is always the one the scanner counted.
void echo_line(DiagSink& sink, const Scanner::token_t& where, std::string& out) {
    bool streamed = false;
    if (const std::string* held = Scanner::held_line(where.file, where.line, streamed)) {
        add_echo(held->data(), held->size(), where, out);
        return;
    }
    // A pipe, the standard input or a compressed file (finding a line would
    // mean decompressing it from its start) is not read again.
    if (streamed || where.file == Scanner::stdin_name) return;
    auto opened = sink.echo_files.find(where.file);
    const std::string& file = opened == sink.echo_files.end() ? where.file.str() : opened->second;
    if (is_compressed_name(file)) return;

    struct stat st;
    std::FILE* f = open_regular(file, st);
    if (!f) return;

    std::uint32_t n = 0;
    auto& marks = sink.echo_marks;
    auto mark = marks.find(where.file);
    if (mark != marks.end() && same_file(mark->second, st) && mark->second.line < where.line &&
        ::fseeko(f, mark->second.offset, SEEK_SET) == 0)
        n = mark->second.line;

    char* buf = nullptr;
    std::size_t cap = 0;
    ssize_t len = -1;
    for (; n < where.line; ++n) {
        len = ::getline(&buf, &cap, f);
        if (len < 0) break;
    }
    if (len > 0) {
        const off_t next = ::ftello(f);
        if (next >= 0)
            marks[where.file] = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, where.line, next};
        add_echo(buf, static_cast<std::size_t>(len), where, out);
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
    diag_state().echo_files[shown] = opened;
}

namespace {

// A note while notes are off, a warning while warnings are off or that one
// is suppressed: nothing to format.
bool silenced(const DiagSink& st, int code) {
    const diag_kind kind = kind_of(code);
    if (kind == diag_kind::note) return !st.notes_enabled;
    return kind == diag_kind::warning &&
           (!st.warnings_enabled || st.suppressed_warnings.count(code));
}

// Prints one formatted diagnostic that is not silenced (an error then throws).
bool emit(DiagSink& sink, int code, const Scanner::token_t* where, const std::string& text) {
    const diag_kind kind = kind_of(code);

    // The whole diagnostic goes out in one write.
    std::string out = sink.locale_prefix;
    char head[64];
    const bool located = where && !where->file.empty();
    if (located) {
        out += where->file;
        std::snprintf(head, sizeof head, ":%d: ", static_cast<int>(where->line));
        out += head;
    }
    switch (kind) {
    case diag_kind::error: std::snprintf(head, sizeof head, "Error %-3d: ", code); break;
    case diag_kind::warning: std::snprintf(head, sizeof head, "Warning %-3d: ", code); break;
    case diag_kind::note: std::snprintf(head, sizeof head, "Note %-3d: ", code); break;
    }
    out += head;

    // A message longer than the echo's limit (a huge token named in it) is
    // cut the same way; it keeps its own line end.
    out.append(text, 0, std::min(text.size(), max_echo));
    if (text.size() > max_echo) {
        out += cut_marker;
        if (text.back() == '\n') out += '\n';
    }

    if (located && where->line >= 1) echo_line(sink, *where, out);
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);

    if (kind == diag_kind::error) throw loc_exception(reason_of(text.substr(0, max_echo)));
    return true;
}

// A source with one fault per line (a whole table of undefined names)
// would otherwise print gigabytes: past this many of one warning code in
// one scope only their number is given, at the scope's end.
constexpr unsigned long repeat_cap = 20;

// True when the warning is counted but not shown.
bool capped(DiagSink& st, int code) {
    if (kind_of(code) != diag_kind::warning || st.show_all || st.notes_enabled || code == 717)
        return false;
    if (++st.issued[code] <= repeat_cap) return false;
    st.count_at_end = true;
    return true;
}

bool sink_diag(DiagSink& sink, int code, const Scanner::token_t* where, const char* fmt, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 4, 5)))
#endif
    ;

// One warning 717 per code of the scope with more than the cap, through
// the sink itself (which may be on its way out).
void end_scope(DiagSink& st) {
    std::map<int, unsigned long> issued;
    issued.swap(st.issued);
    const std::string scope = st.scope;
    st.scope.clear();
    for (const auto& [code, count] : issued) {
        if (count <= repeat_cap) continue;
        if (scope.empty())
            sink_diag(st, 717, nullptr,
                      "%lu more warnings %d not shown (--notes or -v shows them all)\n",
                      count - repeat_cap, code);
        else
            sink_diag(st, 717, nullptr,
                      "%lu more warnings %d for %s not shown (--notes or -v shows them all)\n",
                      count - repeat_cap, code, scope.c_str());
    }
}

bool sink_vdiag(DiagSink& sink, int code, const Scanner::token_t* where, const char* fmt,
                va_list args) {
    if (silenced(sink, code)) return false;
    // Counted as printed: a capped warning still counts against the output.
    if (capped(sink, code)) return true;
    return emit(sink, code, where, format_message(fmt, args));
}

bool sink_diag(DiagSink& sink, int code, const Scanner::token_t* where, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const bool r = sink_vdiag(sink, code, where, fmt, args);
    va_end(args);
    return r;
}

}  // namespace

DiagSink::~DiagSink() {
    if (count_at_end) end_scope(*this);
}

void DiagSink::error(int code, const std::string& text) {
    emit(*this, code, nullptr, text);
    throw loc_exception(reason_of(text));  // not reached: an error throws
}

void begin_diag_scope(const std::string& name) {
    end_diag_scope();
    diag_state().scope = name;
}

void end_diag_scope() { end_scope(diag_state()); }

void show_all_diagnostics() { diag_state().show_all = true; }

bool issue_diag(int code, bool /*is_error*/, const Scanner::token_t* where, const char* fmt, ...) {
    DiagSink& st = diag_state();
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
    va_list args;
    va_start(args, fmt);
    const bool r = sink_vdiag(st, code, where, fmt, args);
    va_end(args);
    return r;
}

bool issue_vdiag(int code, const Scanner::token_t* where, const char* fmt, va_list args) {
    return sink_vdiag(diag_state(), code, where, fmt, args);
}

void apply_warning_option(long code) {
    if (code >= 700 && code <= 799) issue_diag(static_cast<int>(code), false, nullptr, nullptr);
}

void set_diag_locale(const std::string& name) {
    diag_state().locale_prefix = name.empty() ? std::string() : name + ": ";
}

const std::string& diag_locale_prefix() { return diag_state().locale_prefix; }
