// The character map's definition lines read whole: a map of every code
// point is a million lines of one shape, and the general tokenizer builds
// and compares a token string for each of their words.
#include <cstring>

#include "localedef/scanner/digits.h"
#include "localedef/scanner/scanner.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == ';'; }
bool ends_word(char c) { return is_blank(c) || c == '\n'; }

// Escape and comment characters the shapes below can be read with: no
// character that starts or ends a token of its own, no letter or digit.
bool plain_punctuation(char c) {
    return c > ' ' && c < 0x7F && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') &&
           !(c >= 'A' && c <= 'Z') && std::strchr("<>().\";", c) == nullptr;
}

// The names read_token turns into header tokens or directives.
bool special_name(const char* p, std::size_t n) {
    static const char* const names[] = {"<code_set_name>", "<mb_cur_max>", "<mb_cur_min>",
                                        "<escape_char>", "<comment_char>"};
    for (const char* s : names)
        if (std::strlen(s) == n && std::memcmp(s, p, n) == 0) return true;
    return false;
}

// The constants of [p, end) as bytes, as Charmap::encoding_to_mbchar reads
// them; false for anything it would refuse or read oddly (a value above a
// byte, a constant without digits, text between constants).
bool constant_bytes(const char* p, const char* end, char esc, std::string& bytes) {
    bytes.clear();
    while (p < end) {
        if (*p != esc) return false;
        int base;
        const char* digits;
        switch (p[1]) {
        case 'd': base = 10, digits = p + 2; break;
        case 'x': base = 16, digits = p + 2; break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
            base = 8, digits = p + 1;
            break;
        default: return false;
        }
        unsigned value = 0;
        const char* q = digits;
        for (int d; q < end && (d = digit_in_base(*q, base)) >= 0 && value <= 255; ++q)
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        if (q == digits || value > 255) return false;
        bytes += static_cast<char>(value);
        p = q;
    }
    return true;
}

}  // namespace

bool Scanner::read_definition(definition_t& def) {
    if (!context || conditionals) return false;
    ScannerContext& cx = *context;
    const char esc = cx.escape_char, com = cx.comment_char;
    if (esc == com || !plain_punctuation(esc) || !plain_punctuation(com)) return false;
    if (cx.pos < cx.line_buf.size()) return false;  // not at a line start
    // The end of the file, and its errors, are next_token's to report.
    if (cx.stream.peek() == std::istream::traits_type::eof()) return false;
    read_line();

    const std::string& buf = cx.line_buf;  // ends in '\n'
    const std::size_t n = buf.size();
    // An escape at the line end continues the line, in any token.
    if (n >= 2 && buf[n - 2] == esc) return false;
    std::size_t i = 0;
    while (is_blank(buf[i])) ++i;
    if (buf[i] != '<') return false;
    const std::size_t name_begin = i;
    for (++i; buf[i] != '>'; ++i)
        if (buf[i] == esc || buf[i] == '\n') return false;
    const std::size_t name_end = ++i;
    if (special_name(buf.data() + name_begin, name_end - name_begin)) return false;

    while (is_blank(buf[i])) ++i;
    const std::size_t value_begin = i;
    if (buf[i] != esc) return false;
    while (!ends_word(buf[i])) ++i;
    const char kind = buf[value_begin + 1];
    if (!(kind == 'd' || kind == 'x' || (kind >= '0' && kind <= '7'))) return false;
    if (!constant_bytes(buf.data() + value_begin, buf.data() + i, esc, def.bytes)) return false;

    // The rest of the line: words (a note on the character) and a comment,
    // each one token; the line end is one more unless a comment took it.
    std::uint32_t count = 2;
    for (;;) {
        while (is_blank(buf[i])) ++i;
        const char c = buf[i];
        ++count;
        if (c == '\n' || c == com) break;
        if (c == '<' || c == '(' || c == '.' || c == '"') return false;
        const std::size_t word = i;
        while (!ends_word(buf[i])) ++i;
        if (c != esc) {
            const std::size_t len = i - word;
            if ((len == 12 && buf.compare(word, len, "comment_char") == 0) ||
                (len == 11 && buf.compare(word, len, "escape_char") == 0))
                return false;
        }
    }

    def.name.assign(buf, name_begin, name_end - name_begin);
    resolve_name(def.name, 0, def.name.size());
    def.line = cx.line_no;
    def.column = static_cast<std::uint32_t>(name_begin);
    def.file = cx.shared_path;
    cx.pos = n;
    continued = false;
    tokens += count;
    return true;
}
