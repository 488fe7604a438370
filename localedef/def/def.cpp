// Def core: construction, the section dispatch, the END/copy protocol.
#include "localedef/def/def.h"

#include <cstdarg>

#include "localedef/base/input_lookup.h"
#include "localedef/scanner/diag.h"

namespace {

// A source that copies itself (directly or in a cycle) would otherwise open
// files until the descriptors run out.
constexpr unsigned max_copy_depth = 64;

}  // namespace

Def::Def(const char* source_file, const char* output_path_arg, Charmap& charmap_arg,
         bool no_position_arg)
    : output_path(output_path_arg ? output_path_arg : ""),
      source_path(source_file ? source_file : ""),
      charmap(charmap_arg),
      no_position(no_position_arg) {
    scanner.set_known_name([this](const std::string& name) {
        return charmap.get_w_cmap().count(name) != 0;
    });
    // No source name: the source comes from the standard input.
    if (source_file && *source_file)
        scanner.open(source_file, '#', '\\', find_source(source_file),
                     Scanner::file_kind::source);
    else
        scanner.open_stdin('#', '\\');
    scanner.enable_conditionals();
}

Def::~Def() = default;

const Scanner::token_t& Def::next_token() {
    cur_tok = scanner.next_token();
    return cur_tok;
}

void Def::record_warning(int code, const Scanner::token_t* where, const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    const bool printed = issue_vdiag(code, where, fmt, args);
    va_end(args);
    if (printed) warnings_issued = true;
}

std::string Def::locale_label() const {
    std::string path = output_path;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    if (path.empty()) path = source_path.empty() ? std::string(Scanner::stdin_name) : source_path;
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

void Def::check_output() {
    check_monetary_signs();
    if (collate_defined) gen_element_tables();
}

void Def::process_input() {
    // A section of a category compiled here or of one passed over.
    bool any_section = false;
    next_token();
    while (cur_tok.token != Scanner::tok_end_tokens) {
        if (cur_tok.token >= Scanner::tok_LC_COLLATE && cur_tok.token <= Scanner::tok_LC_TELEPHONE)
            any_section = true;
        switch (cur_tok.token) {
        case Scanner::tok_LC_COLLATE: process_collate(); break;
        case Scanner::tok_LC_CTYPE: process_ctype(); break;
        case Scanner::tok_LC_MESSAGES: process_messages(); break;
        case Scanner::tok_LC_MONETARY: process_monetary(); break;
        case Scanner::tok_LC_NUMERIC: process_numeric(); break;
        case Scanner::tok_LC_TIME: process_time(); break;
        case Scanner::tok_nl: break;
        default: scanner.ignore_line(); break;
        }
        // A section that stopped on its keyword inside a copied file (no END
        // there) leaves that file current: its rest would be read as top-level
        // lines and the including source would never resume.
        if (scanner.depth() > 1)
            issue_diag(312, true, &cur_tok, "END directive expected before %s in copied file %s\n",
                       cur_tok.name.c_str(), cur_tok.file.c_str());
        // A processor that hit the end of input has nothing left to read.
        if (cur_tok.token == Scanner::tok_end_tokens) break;
        next_token();
    }
    // Junk, an empty file or a file of another kind would otherwise give an
    // empty locale without a word.
    if (!any_section)
        record_warning(716, nullptr, "no category section found in %s\n", cur_tok.file.c_str());
    auto_fill();
    resolve_pending_values();
}

Def::section_t Def::begin_section(Scanner::token_id keyword, const char* name, bool copy_note) {
    issue_diag(801, false, nullptr, "processing %s section\n", name);
    switch (keyword) {
    case Scanner::tok_LC_CTYPE: ctype_defined = true; break;
    case Scanner::tok_LC_COLLATE: collate_defined = true; break;
    case Scanner::tok_LC_MONETARY: monetary_defined = true; break;
    case Scanner::tok_LC_NUMERIC: numeric_defined = true; break;
    case Scanner::tok_LC_TIME: time_defined = true; break;
    case Scanner::tok_LC_MESSAGES: messages_defined = true; break;
    default: break;
    }
    section_t sec{keyword, name, 0, copy_note};
    next_token();
    return sec;
}

bool Def::section_protocol(section_t& sec) {
    switch (cur_tok.token) {
    case Scanner::tok_END: return section_end(sec);
    case Scanner::tok_copy: section_copy(sec); return false;
    case Scanner::tok_end_tokens: section_eof(sec);
    default: return false;
    }
}

bool Def::section_end(section_t& sec) {
    next_token();
    if (cur_tok.token != sec.keyword)
        issue_diag(312, true, &cur_tok, "wrong section name in END directive\n");
    if (sec.depth == 0) return true;
    scanner.close();
    --sec.depth;
    return false;
}

void Def::section_copy(section_t& sec) { open_copy(sec, read_copy_target()); }

const Scanner::token_t& Def::read_copy_target() {
    next_token();
    // The name becomes a path (and, for LC_CTYPE, part of a file name): a
    // NUL byte would silently cut it short.
    if (cur_tok.token != Scanner::tok_string || cur_tok.name.find('\0') != std::string::npos)
        issue_diag(312, true, &cur_tok, "expected string following \"copy\" directive\n");
    return cur_tok;
}

void Def::open_copy(section_t& sec, const Scanner::token_t& target) {
    if (sec.copy_note) issue_diag(801, false, nullptr, "processing copy directive\n");
    if (sec.depth >= max_copy_depth)
        issue_diag(312, true, &target, "copy directives nested more than %u deep in %s section\n",
                   max_copy_depth, sec.name);
    // Take both strings before cur_tok (which `target` may be) is replaced.
    const std::string name = strip_quotes(target.name);
    const std::string path = get_pathname(name, target.file);
    scanner.open(path, '#', '\\', {}, Scanner::file_kind::copy);
    ++sec.depth;

    auto missing = [&]() {
        issue_diag(312, true, nullptr, "no %s section found in copied file %s\n", sec.name,
                   path.c_str());
    };
    for (;;) {
        next_token();
        if (cur_tok.token == sec.keyword) return;
        if (cur_tok.token == Scanner::tok_end_tokens) missing();
        if (cur_tok.token != Scanner::tok_LC_IDENTIFICATION) continue;
        // Its category list may name the section keyword: skip to its END
        // and the section name after it.
        do {
            next_token();
            if (cur_tok.token == Scanner::tok_end_tokens) missing();
        } while (cur_tok.token != Scanner::tok_END);
        next_token();
        if (cur_tok.token == Scanner::tok_end_tokens) missing();
    }
}

void Def::section_eof(const section_t& sec) {
    issue_diag(312, true, nullptr, "end of file reached inside %s section in %s\n", sec.name,
               cur_tok.file.c_str());
    throw loc_exception();  // not reached: an error always throws
}

std::string strip_quotes(const std::string& text) {
    if (text.size() < 2) return std::string();
    std::string::size_type last = text.rfind('"');
    if (last == std::string::npos || last < 1) return text.substr(1);
    return text.substr(1, last - 1);
}

namespace {

// The decimal integer at the start of `text`, read as atoi reads it
// (leading blanks, a sign, digits; none gives 0), saturated so that huge
// values cannot overflow. `digits` tells whether there were any.
long leading_number(const std::string& text, bool& digits) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long value = 0;
    digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        digits = true;
        if (value < 1000000) value = value * 10 + (text[i] - '0');
    }
    return negative ? -value : value;
}

}  // namespace

void Def::read_text_value(std::string& narrow, std::wstring& wide) {
    const std::string keyword = cur_tok.name;
    next_token();
    convert_value(cur_tok, keyword, narrow, wide);
}

std::string Def::read_grouping(const section_t& sec) {
    const std::string keyword = cur_tok.name;
    std::string bytes;
    for (next_token(); cur_tok.token != Scanner::tok_nl; next_token()) {
        if (cur_tok.token == Scanner::tok_end_tokens) section_eof(sec);
        // Each size is one byte of a string: 300 would be stored as 44 and
        // 256 as the NUL that ends it. -1 (no further grouping) is 0xFF.
        bool digits = false;
        const long value = leading_number(cur_tok.name, digits);
        if (digits && (value < -1 || value > 127))
            issue_diag(399, true, &cur_tok, "%s value must be in the range [-1, 127]: %s\n",
                       keyword.c_str(), cur_tok.name.c_str());
        bytes += static_cast<char>(value);
    }
    return bytes;
}
