// The source reader: the tokens, the END/copy protocol of a section and the
// values of statements (their conversion: convert.cpp).
#include "localedef/def/section_reader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdlib>

#include "format/categories.h"
#include "localedef/base/input_lookup.h"
#include "localedef/def/section_client.h"
#include "localedef/scanner/diag.h"
#include "localedef/scanner/keyword_set.h"

namespace {

// A source that copies itself (directly or in a cycle) would otherwise open
// files until the descriptors run out.
constexpr unsigned max_copy_depth = 64;

// The statements of the text categories, by their rows in the table.
const KeywordSet& text_statement_keywords() {
    static const KeywordSet set = [] {
        std::vector<std::pair<std::string_view, std::uint16_t>> names;
        for (std::size_t i = 0; i < vxformat::keyword_count; ++i) {
            const vxformat::keyword_info_t& k = vxformat::keywords[i];
            // Not the names only the query answers (week-ndays ...).
            if (vxformat::category(k.category).text && k.statement)
                names.emplace_back(k.name, static_cast<std::uint16_t>(i));
        }
        return KeywordSet(std::move(names));
    }();
    return set;
}

}  // namespace

SectionReader::SectionReader(const char* source_file, Charmap& charmap_arg)
    : charmap(charmap_arg) {
    scanner.set_statement_keywords(&text_statement_keywords());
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

const Scanner::token_t& SectionReader::next_token() {
    scanner.next_token(cur_tok);
    return cur_tok;
}

void SectionReader::record_warning(int code, const Scanner::token_t* where, const char* fmt,
                                   ...) {
    va_list args;
    va_start(args, fmt);
    vrecord_warning(code, where, fmt, args);
    va_end(args);
}

void SectionReader::vrecord_warning(int code, const Scanner::token_t* where, const char* fmt,
                                    va_list args) {
    if (issue_vdiag(code, where, fmt, args)) warnings_issued = true;
}

void SectionClient::record_warning(int code, const Scanner::token_t* where, const char* fmt,
                                   ...) {
    va_list args;
    va_start(args, fmt);
    reader.vrecord_warning(code, where, fmt, args);
    va_end(args);
}

SectionReader::section_t SectionReader::begin_section(Scanner::token_id keyword, const char* name,
                                                      bool copy_note) {
    issue_diag(801, false, nullptr, "processing %s section\n", name);
    section_t sec{keyword, name, 0, copy_note};
    next_token();
    return sec;
}

bool SectionReader::section_protocol(section_t& sec) {
    switch (cur_tok.token) {
    case Scanner::tok_END: return section_end(sec);
    case Scanner::tok_copy: section_copy(sec); return false;
    case Scanner::tok_end_tokens: section_eof(sec);
    default: return false;
    }
}

bool SectionReader::section_end(section_t& sec) {
    next_token();
    if (cur_tok.token != sec.keyword)
        issue_diag(312, true, &cur_tok, "wrong section name in END directive\n");
    if (sec.depth == 0) return true;
    scanner.close();
    --sec.depth;
    return false;
}

void SectionReader::section_copy(section_t& sec) { open_copy(sec, read_copy_target()); }

const Scanner::token_t& SectionReader::read_copy_target() {
    next_token();
    // The name becomes a path (and, for LC_CTYPE, part of a file name): a
    // NUL byte would silently cut it short.
    if (cur_tok.token != Scanner::tok_string || cur_tok.name.find('\0') != std::string::npos)
        issue_diag(312, true, &cur_tok, "expected string following \"copy\" directive\n");
    return cur_tok;
}

void SectionReader::open_copy(section_t& sec, const Scanner::token_t& target) {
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

void SectionReader::section_eof(const section_t& sec) {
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

void SectionReader::read_text_value(std::string& narrow, std::wstring& wide) {
    const std::string keyword = cur_tok.name;
    next_token();
    convert_value(cur_tok, keyword, narrow, wide);
}

std::string SectionReader::read_grouping(const section_t& sec) {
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

Scanner::token_t SectionReader::read_text_array(text_value_t* values, unsigned long count) {
    const std::string keyword = cur_tok.name;
    for (unsigned long i = 0; i < count; ++i) {
        next_token();
        if (cur_tok.token != Scanner::tok_string) {
            issue_diag(704, false, &cur_tok, "expected string");
            break;
        }
        convert_value(cur_tok, keyword, values[i].narrow, values[i].wide);
    }
    return cur_tok;
}

char SectionReader::read_number(long max) {
    next_token();
    // An end of line or of input is a missing value, shown as empty.
    const bool no_value =
        cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens;
    const std::string text = no_value ? std::string() : cur_tok.name;
    long value = 0;
    bool ok = false;
    if (!text.empty()) {
        const char* begin = text.c_str();
        char* end = nullptr;
        errno = 0;
        value = std::strtol(begin, &end, 10);
        ok = errno == 0 && end != begin && *end == '\0' &&
             static_cast<std::size_t>(end - begin) == text.size() && value >= -1 && value <= max;
    }
    if (!ok)
        issue_diag(399, true, &cur_tok, "expected integer in [0, %li], got: %s\n", max,
                   text.c_str());
    return value == -1 ? char(127) : static_cast<char>(value);
}
