// Line-oriented tokenizer: one line at a time, every line end is a token.
#include "localedef/scanner/scanner.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>

#include <sys/stat.h>

#include "localedef/scanner/diag.h"
#include "localedef/scanner/digits.h"
#include "localedef/base/text_file.h"
#include "localedef/scanner/keyword_set.h"

namespace {

constexpr Scanner::keyword_t keywords[] = {
    {"CHARMAP", Scanner::tok_CHARMAP},
    {"END", Scanner::tok_END},
    {"IGNORE", Scanner::tok_IGNORE},
    {"LC_ADDRESS", Scanner::tok_LC_ADDRESS},
    {"LC_COLLATE", Scanner::tok_LC_COLLATE},
    {"LC_CTYPE", Scanner::tok_LC_CTYPE},
    {"LC_IDENTIFICATION", Scanner::tok_LC_IDENTIFICATION},
    {"LC_MEASUREMENT", Scanner::tok_LC_MEASUREMENT},
    {"LC_MESSAGES", Scanner::tok_LC_MESSAGES},
    {"LC_MONETARY", Scanner::tok_LC_MONETARY},
    {"LC_NAME", Scanner::tok_LC_NAME},
    {"LC_NUMERIC", Scanner::tok_LC_NUMERIC},
    {"LC_PAPER", Scanner::tok_LC_PAPER},
    {"LC_TELEPHONE", Scanner::tok_LC_TELEPHONE},
    {"LC_TIME", Scanner::tok_LC_TIME},
    {"UNDEFINED", Scanner::tok_UNDEFINED},
    {"WIDTH", Scanner::tok_WIDTH},
    {"alpha", Scanner::tok_alpha},
    {"backward", Scanner::tok_backward},
    {"blank", Scanner::tok_blank},
    {"cntrl", Scanner::tok_cntrl},
    {"collating-element", Scanner::tok_collating_element},
    {"collating-symbol", Scanner::tok_collating_symbol},
    {"comment_char", Scanner::tok_comment_char},
    {"copy", Scanner::tok_copy},
    {"digit", Scanner::tok_digit},
    {"escape_char", Scanner::tok_escape_char},
    {"forward", Scanner::tok_forward},
    {"from", Scanner::tok_from},
    {"graph", Scanner::tok_graph},
    {"include", Scanner::tok_include},
    {"lower", Scanner::tok_lower},
    {"order_end", Scanner::tok_order_end},
    {"order_start", Scanner::tok_order_start},
    {"position", Scanner::tok_position},
    {"print", Scanner::tok_print},
    {"punct", Scanner::tok_punct},
    {"reorder-after", Scanner::tok_reorder_after},
    {"reorder-end", Scanner::tok_reorder_end},
    {"reorder-section-after", Scanner::tok_reorder_section_after},
    {"reorder-section-end", Scanner::tok_reorder_section_end},
    {"script", Scanner::tok_script},
    {"space", Scanner::tok_space},
    {"tolower", Scanner::tok_tolower},
    {"toupper", Scanner::tok_toupper},
    {"translit_end", Scanner::tok_translit_end},
    {"translit_start", Scanner::tok_translit_start},
    {"upper", Scanner::tok_upper},
    {"xdigit", Scanner::tok_xdigit},
};

constexpr std::size_t n_keywords = sizeof keywords / sizeof keywords[0];

constexpr int byte_compare(const char* a, const char* b) {
    while (*a && *a == *b) ++a, ++b;
    return static_cast<unsigned char>(*a) - static_cast<unsigned char>(*b);
}

constexpr bool keywords_sorted() {
    for (std::size_t i = 1; i < n_keywords; ++i)
        if (byte_compare(keywords[i - 1].name, keywords[i].name) >= 0) return false;
    return true;
}

static_assert(n_keywords == 49, "the keyword table has 49 rows");
static_assert(keywords_sorted(), "the runs of one first byte need the keywords in strcmp order");

// The keywords of each first byte, a run of the sorted table, with their
// lengths: a word is compared only with those of its first byte and length.
struct keyword_index_t {
    std::uint8_t begin[256] = {};
    std::uint8_t end[256] = {};
    std::uint8_t length[n_keywords] = {};
};

constexpr keyword_index_t make_keyword_index() {
    keyword_index_t index;
    for (std::size_t i = n_keywords; i-- > 0;) {
        const auto first = static_cast<unsigned char>(keywords[i].name[0]);
        if (index.end[first] == 0) index.end[first] = static_cast<std::uint8_t>(i + 1);
        index.begin[first] = static_cast<std::uint8_t>(i);
        std::size_t n = 0;
        while (keywords[i].name[n]) ++n;
        index.length[i] = static_cast<std::uint8_t>(n);
    }
    return index;
}

constexpr keyword_index_t keyword_index = make_keyword_index();

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ';' || c == '\n'; }

// Every context with an open file, for the diagnostic echo. Never
// destroyed: scanners owned by static objects (the character map cache)
// close their files while the statics are destroyed.
std::vector<const ScannerContext*>& open_contexts() {
    static auto* all = new std::vector<const ScannerContext*>;
    return *all;
}

}  // namespace

std::size_t Scanner::keyword_count() { return n_keywords; }

const Scanner::keyword_t& Scanner::keyword(std::size_t i) { return keywords[i]; }

namespace {

// How messages name a file of this kind: "character map NOPE".
std::string kind_and_name(Scanner::file_kind kind, const char* file) {
    switch (kind) {
    case Scanner::file_kind::charmap: return std::string("character map ") + file;
    case Scanner::file_kind::source: return std::string("locale source ") + file;
    case Scanner::file_kind::copy: return std::string("copied source ") + file;
    case Scanner::file_kind::include: return std::string("include file ") + file;
    case Scanner::file_kind::file: break;
    }
    return file;
}

// Error 500, with the system's reason: the batch driver names it too.
[[noreturn]] void cannot_open(Scanner::file_kind kind, const char* file, int err) {
    issue_diag(500, true, nullptr, "%s could not be opened for reading: %s\n",
               kind_and_name(kind, file).c_str(), std::strerror(err));
    std::abort();  // not reached: an error always throws
}

}  // namespace

const char Scanner::stdin_name[] = "<stdin>";

ScannerContext::ScannerContext(const char* file, const char* opened, char comment, char escape,
                               Scanner::file_kind kind_arg)
    : path(file), kind(kind_arg), comment_char(comment), escape_char(escape) {
    struct stat st;
    if (::stat(opened, &st) == 0 && S_ISDIR(st.st_mode)) cannot_open(kind, file, EISDIR);
    errno = 0;
    input = open_text_file(opened);
    if (!input) cannot_open(kind, file, errno ? errno : ENOENT);
    stream.rdbuf(input.get());
    input_error = text_file_error(*input);
    block.reset(new char[block_size]);
    if (std::strcmp(file, opened) != 0) set_echo_file(file, opened);
    // A compressed file is never read again for the echo.
    regular = ::stat(opened, &st) == 0 && S_ISREG(st.st_mode) && !is_compressed_name(opened);
    open_contexts().push_back(this);
    issue_diag(802, false, nullptr, "reading %s\n", file);
    // A name that was looked up: which file it is.
    if (std::strcmp(file, opened) != 0) issue_diag(812, false, nullptr, "%s is %s\n", file, opened);
}

ScannerContext::ScannerContext(char comment, char escape)
    : path(Scanner::stdin_name), comment_char(comment), escape_char(escape) {
    stream.rdbuf(std::cin.rdbuf());
    regular = false;
    open_contexts().push_back(this);
    issue_diag(802, false, nullptr, "reading %s\n", Scanner::stdin_name);
}

ScannerContext::~ScannerContext() {
    auto& all = open_contexts();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

const std::string* Scanner::held_line(const std::string& file, std::uint32_t line,
                                      bool& streamed) {
    streamed = false;
    const std::string* held = nullptr;
    for (const ScannerContext* cx : open_contexts()) {
        if (cx->path != file) continue;
        if (!cx->regular) streamed = true;
        if (cx->line_no == line && !cx->line_buf.empty()) held = &cx->line_buf;
    }
    return held;
}

Scanner::Scanner() = default;

Scanner::~Scanner() {
    delete context;
    for (ScannerContext* c : context_stack) delete c;
}

void Scanner::open(std::string path, char comment, char escape, const std::string& opened,
                   file_kind kind) {
    std::replace(path.begin(), path.end(), '\\', '/');
    // Made before anything changes, so a file that cannot be opened leaves
    // the current one current.
    ScannerContext* next =
        new ScannerContext(path.c_str(), opened.empty() ? path.c_str() : opened.c_str(), comment,
                           escape, kind);
    if (context) context_stack.push_back(context);
    context = next;
    lines = 0;
    tokens = 0;
}

void Scanner::open_stdin(char comment, char escape) {
    ScannerContext* next = new ScannerContext(comment, escape);
    if (context) context_stack.push_back(context);
    context = next;
    lines = 0;
    tokens = 0;
}

void Scanner::close() {
    if (!context) return;
    issue_diag(802, false, nullptr, "%s: %u tokens, %u lines\n", context->path.c_str(),
               static_cast<unsigned>(tokens), static_cast<unsigned>(lines));
    delete context;
    context = nullptr;
    if (!context_stack.empty()) {
        context = context_stack.back();
        context_stack.pop_back();
    }
}

std::size_t Scanner::depth() const { return (context ? 1 : 0) + context_stack.size(); }

char Scanner::escape_char() const { return context ? context->escape_char : '\0'; }

void Scanner::set_known_name(std::function<bool(const std::string&)> known) {
    known_name = std::move(known);
}

void Scanner::resolve_name(std::string& text, std::size_t begin, std::size_t end) const {
    // Only <U...> with hex digits, a lower-case one among them, can change.
    if (!known_name || end - begin < 4 || text[begin + 1] != 'U' || text[end - 1] != '>') return;
    bool lower = false;
    for (std::size_t i = begin + 2; i + 1 < end; ++i) {
        const char c = text[i];
        if (c >= 'a' && c <= 'f')
            lower = true;
        else if (digit_in_base(c, 16) < 0)
            return;
    }
    if (!lower) return;
    std::string name = text.substr(begin, end - begin);
    if (known_name(name)) return;
    for (std::size_t i = 2; i + 1 < name.size(); ++i)
        if (name[i] >= 'a' && name[i] <= 'f') name[i] = static_cast<char>(name[i] - 'a' + 'A');
    if (known_name(name)) text.replace(begin, name.size(), name);
}

namespace {

// A damaged compressed file ends its input early: that is an error, not
// the end of the file.
void check_input(const ScannerContext& cx) {
    if (!cx.input_error || cx.input_error->empty()) return;
    issue_diag(500, true, nullptr, "%s could not be read: %s\n",
               kind_and_name(cx.kind, cx.path.c_str()).c_str(), cx.input_error->c_str());
}

// Far above any real source line; without a bound an endless line
// (/dev/zero) would take all memory before anything could be said.
constexpr std::size_t max_line_bytes = std::size_t(64) << 20;

// One line of the standard input without its newline; false when it
// exceeds max_line_bytes.
bool read_bounded_line(std::istream& in, std::string& line) {
    line.clear();
    char chunk[16384];
    for (;;) {
        in.getline(chunk, sizeof chunk);
        const auto got = static_cast<std::size_t>(in.gcount());
        // Neither flag: the newline ended the line (and was counted). Only
        // failbit: the chunk filled up and the line goes on.
        const bool newline = !in.fail() && !in.eof();
        const bool more = in.fail() && !in.eof();
        line.append(chunk, newline ? got - 1 : got);
        if (line.size() > max_line_bytes) return false;
        if (!more) return true;
        in.clear();
    }
}

// More of the file into the block; false at its end.
bool fill_block(ScannerContext& cx) {
    cx.block_pos = 0;
    cx.block_end = static_cast<std::size_t>(cx.input->sgetn(cx.block.get(), cx.block_size));
    return cx.block_end > 0;
}

// The same for a file, cut out of its block.
bool read_bounded_line(ScannerContext& cx, std::string& line) {
    if (!cx.input) return read_bounded_line(cx.stream, line);
    line.clear();
    for (;;) {
        if (cx.block_pos == cx.block_end && !fill_block(cx)) return true;
        const char* from = cx.block.get() + cx.block_pos;
        const std::size_t left = cx.block_end - cx.block_pos;
        const char* nl = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t take = nl ? static_cast<std::size_t>(nl - from) : left;
        line.append(from, take);
        cx.block_pos += nl ? take + 1 : take;
        if (line.size() > max_line_bytes) return false;
        if (nl) return true;
    }
}

}  // namespace

bool ScannerContext::more_input() {
    if (!input) return stream.peek() != std::istream::traits_type::eof();
    return block_pos < block_end || fill_block(*this);
}

void Scanner::read_line() {
    if (!read_bounded_line(*context, context->line_buf))
        issue_diag(312, true, nullptr, "line %u of %s is longer than %lu bytes\n",
                   static_cast<unsigned>(context->line_no + 1), context->path.c_str(),
                   static_cast<unsigned long>(max_line_bytes));
    check_input(*context);
    // A CRLF line end is a line end.
    if (!context->line_buf.empty() && context->line_buf.back() == '\r') context->line_buf.pop_back();
    context->line_buf += '\n';
    context->pos = 0;
    ++context->line_no;
    ++lines;
}

namespace {

// No further line: the final newline of a file does not start another one.
bool exhausted(ScannerContext& cx) {
    if (cx.more_input()) return false;
    check_input(cx);
    return true;
}

void skip_blanks(const std::string& buf, std::size_t& pos) {
    while (buf[pos] == ' ' || buf[pos] == '\t') ++pos;
}

}  // namespace

// One reader per kind of token, chosen by the token's first character.
// Readers that return false produced no token (blanks, a comment, a line
// continuation): read_token goes on from the new position.
void Scanner::read_token(token_t& tok) {
    tok.name.clear();
    tok.token = tok_word;
    tok.line = tok.column = 0;
    tok.row = 0;
    tok.file = source_name();
    if (!context) {
        tok.token = tok_end_tokens;
        return;
    }
    ScannerContext& cx = *context;
    tok.file = cx.shared_path;
    std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;

    for (;;) {
        if (pos >= buf.size()) {
            if (exhausted(cx)) {
                tok.token = tok_end_tokens;
                return;
            }
            read_line();
        }

        tok.line = cx.line_no;
        tok.column = static_cast<std::uint32_t>(pos);
        const char c = buf[pos];
        if (c != cx.comment_char) continued = false;

        if (c == '<')
            read_symbolic_name(tok);
        else if (c == ' ' || c == '\t' || c == ';') {
            while (buf[pos] == ' ' || buf[pos] == '\t' || buf[pos] == ';') ++pos;
            continue;
        } else if (c == '\n') {
            ++pos;
            tok.token = tok_nl;
        } else if (c == cx.comment_char) {
            if (!read_comment(tok)) continue;
        } else if (c == '(')
            read_grouping(tok);
        else if (c == '.')
            read_ellipsis(tok);
        else if (c == '"')
            read_string(tok);
        else if (c == cx.escape_char) {
            if (!read_escaped_word(tok)) continue;
        } else
            read_word(tok);

        ++tokens;
        return;
    }
}

// `<escape_char> c`, `<comment_char> c` and the keywords `escape_char c`,
// `comment_char c`: the character after the blanks becomes the file's new
// one and the rest of the line is dropped; the token is the line end.
// `missing` is the message when the line has no character.
void Scanner::set_directive_char(token_t& tok, bool escape, const std::string& missing) {
    ScannerContext& cx = *context;
    skip_blanks(cx.line_buf, cx.pos);
    if (cx.line_buf[cx.pos] == '\n') issue_diag(312, true, &tok, "%s", missing.c_str());
    (escape ? cx.escape_char : cx.comment_char) = cx.line_buf[cx.pos];
    cx.pos = cx.line_buf.size();
    tok.name.clear();
    tok.token = tok_nl;
}

// <name>: the escape character takes the next character into the name.
void Scanner::read_symbolic_name(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    // Most names hold no escape: taken whole once their '>' is found (the
    // line always ends in a newline). Any other goes byte by byte.
    std::size_t end = pos + 1;
    while (buf[end] != '>' && buf[end] != cx.escape_char && buf[end] != '\n') ++end;
    if (buf[end] == '>') {
        tok.name.assign(buf, pos, end + 1 - pos);
        pos = end + 1;
    } else
        read_escaped_name(tok);
    // The names with a meaning of their own are 12 to 15 bytes long.
    const bool special = tok.name.size() >= 12 && tok.name.size() <= 15;
    if (special && tok.name == "<code_set_name>")
        tok.token = tok_code_set_name;
    else if (special && tok.name == "<mb_cur_max>")
        tok.token = tok_mb_cur_max;
    else if (special && tok.name == "<mb_cur_min>")
        tok.token = tok_mb_cur_min;
    else if (special && (tok.name == "<escape_char>" || tok.name == "<comment_char>"))
        set_directive_char(tok, tok.name == "<escape_char>",
                           "missing value for " + tok.name + "\n");
    else {
        tok.token = tok_sym_name;
        resolve_name(tok.name, 0, tok.name.size());
    }
}

// A name with an escape in it, or none closing it: the escape character
// takes the next character into the name.
void Scanner::read_escaped_name(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    tok.name = '<';
    ++pos;
    for (;;) {
        char ch = buf[pos];
        if (ch == cx.escape_char) {
            ch = buf[++pos];
            if (ch == '\n') issue_diag(312, true, &tok, " unterminated symbolic name\n");
            tok.name += ch;
            ++pos;
            continue;
        }
        if (ch == '\n') issue_diag(312, true, &tok, " unterminated symbolic name\n");
        tok.name += ch;
        ++pos;
        if (ch == '>') break;
    }
}

// A comment runs to the line end and reads as the line end, except inside
// a continued statement.
bool Scanner::read_comment(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    // A comment after code that ends in the escape character continues the
    // statement, as the escape ending a code line does: lists written one
    // element a line with a note after each.
    const bool after_code = buf.find_first_not_of(" \t;") < pos;
    const std::size_t n = buf.size();
    if (after_code && n >= 2 && buf[n - 1] == '\n' && buf[n - 2] == cx.escape_char && n - 2 > pos) {
        pos = n;
        continued = true;
        return false;
    }
    pos = n;
    if (continued) return false;  // a comment inside a continued statement
    tok.name.assign(1, '\n');  // not = "\n": GCC 12 warns falsely (-Wrestrict)
    tok.token = tok_nl;
    return true;
}

// (...): a ')' inside a <name> of the group does not end it.
void Scanner::read_grouping(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    tok.name = '(';
    ++pos;
    for (;;) {
        char ch = buf[pos];
        if (ch == '\n') issue_diag(312, true, &tok, " unterminated grouping ");
        if (ch == '<') {
            const std::size_t name_start = tok.name.size();
            tok.name += ch;
            ++pos;
            for (;;) {
                char nc = buf[pos];
                if (nc == '\n') issue_diag(312, true, &tok, " unterminated symbolic name");
                tok.name += nc;
                ++pos;
                if (nc == cx.escape_char) {
                    nc = buf[pos];
                    if (nc == '\n') issue_diag(312, true, &tok, " unterminated symbolic name");
                    tok.name += nc;
                    ++pos;
                    continue;
                }
                if (nc == '>') break;
            }
            resolve_name(tok.name, name_start, tok.name.size());
            continue;
        }
        tok.name += ch;
        ++pos;
        if (ch == ')') break;
    }
    tok.token = tok_grouping;
}

// "..", "...", "....", "..(2)..": the range notations.
void Scanner::read_ellipsis(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    std::size_t n = 0;
    while (buf[pos + n] == '.') ++n;
    tok.name.assign(n, '.');
    pos += n;
    if (n == 2 && buf.compare(pos, 5, "(2)..") == 0) {
        pos += 5;
        tok.token = tok_dbl_ellipsis;
    } else if (n == 2)
        tok.token = tok_hex_ellipsis;
    else if (n == 3)
        tok.token = tok_abs_ellipsis;
    else if (n == 4)
        tok.token = tok_dec_ellipsis;
    else
        issue_diag(312, true, &tok, "illegal ellipsis\n");
}

// "...": kept with its quotes and escapes; the escape character at a line
// end continues the string on the next line.
void Scanner::read_string(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    tok.name = '"';
    ++pos;
    std::size_t name_start = std::string::npos;  // of a '<' not yet closed
    for (;;) {
        char ch = buf[pos];
        if (ch == '\n') issue_diag(312, true, &tok, "unterminated string");
        if (ch == cx.escape_char) {
            if (buf[pos + 1] == '\n') {
                if (exhausted(cx)) issue_diag(312, true, &tok, "unterminated string");
                if (tok.name.size() > max_line_bytes)
                    issue_diag(312, true, nullptr,
                               "string at line %u of %s is longer than %lu bytes\n",
                               static_cast<unsigned>(tok.line), cx.path.c_str(),
                               static_cast<unsigned long>(max_line_bytes));
                read_line();
                continue;
            }
            tok.name += ch;
            tok.name += buf[pos + 1];
            pos += 2;
            continue;
        }
        if (ch == '<') name_start = tok.name.size();
        tok.name += ch;
        ++pos;
        if (ch == '>' && name_start != std::string::npos) {
            resolve_name(tok.name, name_start, tok.name.size());
            name_start = std::string::npos;
        }
        if (ch == '"') break;
    }
    tok.token = tok_string;
}

// The escape character: at a line end it continues the statement (no
// token); else it starts a word such as a character constant.
bool Scanner::read_escaped_word(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    if (buf[pos + 1] == '\n') {
        pos = buf.size();
        continued = true;
        return false;
    }
    const std::size_t start = pos;
    ++pos;
    while (!is_separator(buf[pos])) ++pos;
    tok.name.assign(buf, start, pos - start);
    tok.token = process_token(tok.name.c_str());
    return true;
}

// A keyword or a plain word; a continuation right after the word is left
// for the next call.
void Scanner::read_word(token_t& tok) {
    ScannerContext& cx = *context;
    const std::string& buf = cx.line_buf;
    std::size_t& pos = cx.pos;
    const std::size_t start = pos;
    while (!is_separator(buf[pos]) && !(buf[pos] == cx.escape_char && buf[pos + 1] == '\n')) ++pos;
    tok.name.assign(buf, start, pos - start);
    tok.token = process_token(tok.name.c_str(), &tok.row);
    if (tok.token == tok_comment_char || tok.token == tok_escape_char)
        set_directive_char(tok, tok.token == tok_escape_char, "unterminated statement");
}

// ignore_line drops a line of the text that is read, so it goes through the
// conditional-text filter.
void Scanner::ignore_line() {
    for (;;) {
        token_id t = next_token().token;
        if (t == tok_nl || t == tok_end_tokens) return;
    }
}

Scanner::token_id Scanner::process_token(const char* word, std::uint16_t* row) {
    const char esc = escape_char();
    if (esc && word[0] == esc) {
        const char c = word[1];
        return (c >= '0' && c <= '7') || c == 'd' || c == 'x' ? tok_char_value : tok_word;
    }
    const std::size_t len = std::strlen(word);
    const auto first = static_cast<unsigned char>(word[0]);
    for (std::size_t i = keyword_index.begin[first]; i < keyword_index.end[first]; ++i)
        if (keyword_index.length[i] == len && std::memcmp(word, keywords[i].name, len) == 0)
            return keywords[i].token;
    std::uint16_t number = 0;
    if (statement_keywords && statement_keywords->find(word, len, number)) {
        if (row) *row = number;
        return tok_keyword;
    }
    return tok_word;
}

unsigned long Scanner::convert_escape(const char* text, const char** end, bool multi) const {
    const char esc = escape_char();
    if (!text || !esc || *text != esc)
        issue_diag(312, true, nullptr, "expected the escape character ('%c'), got \"%s\"\n", esc,
                   text ? text : "");

    unsigned long result = 0;
    const char* p = text;
    for (;;) {
        int base;
        const char* digits;
        const char* base_name;
        switch (p[1]) {
        case 'd': base = 10, digits = p + 2, base_name = "decimal"; break;
        case 'o': base = 8, digits = p + 2, base_name = "octal"; break;
        case 'x': base = 16, digits = p + 2, base_name = "hexadecimal"; break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
            base = 8, digits = p + 1, base_name = "octal";
            break;
        default:
            issue_diag(312, true, nullptr,
                       "one of { 'o', 'd', 'x' } expected following the escape character: %s\n",
                       text);
            return 0;
        }

        // Longest run of digits; once past a byte's range the value only
        // needs to stay out of it.
        unsigned long value = 0;
        const char* q = digits;
        for (int d; (d = digit_in_base(*q, base)) >= 0; ++q)
            if (value <= 0xFFFF) value = value * base + d;

        const bool more = multi && *q == esc;
        if (!end && *q && !more) issue_diag(312, true, nullptr, "%s constant expected: %s\n", base_name, text);
        if (value > 255)
            issue_diag(399, true, nullptr, "%s byte value must be in the range [0, %d]: %s\n",
                       base_name, 255, text);
        if (result >> 56) issue_diag(399, true, nullptr, "integer overflow: %s\n", text);

        result = result * 256 + value;
        if (end) *end = q;
        if (!more) return result;
        p = q;
    }
}
