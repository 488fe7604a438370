// The character map's definition lines read whole: a map of every code
// point is a million lines of one shape, and the general tokenizer builds
// and compares a token string for each of their words.
#include <array>
#include <cstring>

#include "localedef/scanner/scanner.h"

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == ';'; }
bool ends_word(char c) { return is_blank(c) || c == '\n'; }

// Escape and comment characters the shapes below can be read with: no
// character that starts or ends a token of its own, no letter or digit.
bool plain_punctuation(char c) {
    return c > ' ' && c < 0x7F && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') &&
           !(c >= 'A' && c <= 'Z') && c != '<' && c != '>' && c != '(' && c != ')' &&
           c != '.' && c != '"' && c != ';';
}

// The names read_token turns into header tokens or directives.
bool special_name(const char* p, std::size_t n) {
    static const char* const names[] = {"<code_set_name>", "<mb_cur_max>", "<mb_cur_min>",
                                        "<escape_char>", "<comment_char>"};
    for (const char* s : names)
        if (std::strlen(s) == n && std::memcmp(s, p, n) == 0) return true;
    return false;
}

// The keywords read_word turns into directives.
bool directive_word(const char* p, std::size_t n) {
    return (n == 12 && std::memcmp(p, "comment_char", 12) == 0) ||
           (n == 11 && std::memcmp(p, "escape_char", 11) == 0);
}

// The value of each digit of base 16 (either case), 16 for any other byte.
constexpr auto digit_value = [] {
    std::array<unsigned char, 256> t{};
    t.fill(16);
    for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<unsigned char>(c);
    for (int c = 0; c < 6; ++c) {
        t['a' + c] = static_cast<unsigned char>(10 + c);
        t['A' + c] = static_cast<unsigned char>(10 + c);
    }
    return t;
}();

constexpr std::size_t max_bytes = Scanner::definition_t::max_bytes;

// The constants of the word at p as bytes, as Charmap::encoding_to_mbchar
// reads them; null for anything it would refuse or read otherwise (a value
// above a byte, a constant without digits, text between constants), else
// the word's end.
const char* constant_bytes(const char* p, char esc, char* bytes, std::size_t& n) {
    n = 0;
    while (!ends_word(*p)) {
        if (*p != esc || n == max_bytes) return nullptr;
        unsigned base;
        const char* digits;
        switch (p[1]) {
        case 'd': base = 10, digits = p + 2; break;
        case 'x': base = 16, digits = p + 2; break;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7':
            base = 8, digits = p + 1;
            break;
        default: return nullptr;
        }
        unsigned value = 0;
        const char* q = digits;
        for (unsigned d; (d = digit_value[static_cast<unsigned char>(*q)]) < base; ++q)
            if ((value = value * base + d) > 255) return nullptr;
        if (q == digits) return nullptr;
        bytes[n++] = static_cast<char>(value);
        p = q;
    }
    return p;
}

}  // namespace

bool Scanner::read_definition(definition_t& def) {
    if (!context || conditionals) return false;
    ScannerContext& cx = *context;
    const char esc = cx.escape_char, com = cx.comment_char;
    if (esc == com || !plain_punctuation(esc) || !plain_punctuation(com)) return false;
    if (cx.pos < cx.line_buf.size()) return false;  // not at a line start
    // The end of the file, and its errors, are next_token's to report.
    if (!cx.more_input()) return false;
    read_line();

    const std::string& buf = cx.line_buf;  // ends in '\n'
    const std::size_t size = buf.size();
    // An escape at the line end continues the line, in any token.
    if (size >= 2 && buf[size - 2] == esc) return false;
    const char* p = buf.data();
    while (is_blank(*p)) ++p;
    if (*p != '<') return false;
    const char* const name = p;
    for (++p; *p != '>'; ++p)
        if (*p == esc || *p == '\n') return false;
    const std::size_t name_size = static_cast<std::size_t>(++p - name);
    if ((name[1] == 'c' || name[1] == 'm' || name[1] == 'e') && special_name(name, name_size))
        return false;

    while (is_blank(*p)) ++p;
    if (*p != esc) return false;
    const char kind = p[1];
    if (!(kind == 'd' || kind == 'x' || (kind >= '0' && kind <= '7'))) return false;
    p = constant_bytes(p, esc, def.bytes, def.bytes_size);
    if (!p) return false;

    // The rest of the line: words (a note on the character) and a comment,
    // each one token; the line end is one more unless a comment took it.
    std::uint32_t count = 2;
    for (;;) {
        while (is_blank(*p)) ++p;
        const char c = *p;
        ++count;
        if (c == '\n' || c == com) break;
        if (c == '<' || c == '(' || c == '.' || c == '"') return false;
        const char* const word = p;
        while (!ends_word(*p)) ++p;
        // Keywords are compared as C strings: up to a NUL byte.
        if ((c == 'c' || c == 'e') &&
            directive_word(word, strnlen(word, static_cast<std::size_t>(p - word))))
            return false;
    }

    def.name.assign(name, name_size);
    resolve_name(def.name, 0, def.name.size());
    def.line = cx.line_no;
    def.column = static_cast<std::uint32_t>(name - buf.data());
    def.file = cx.shared_path;
    cx.pos = size;
    continued = false;
    tokens += count;
    return true;
}
