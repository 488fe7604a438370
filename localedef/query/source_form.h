// The localedef source that `locale -l` prints: values written so that
// localedef, given the locale's own character map, compiles them back to
// the bytes of the database they came from. The writers take values
// already decoded from a database (texts, group sizes, classes, case
// pairs, collation elements), not its records, so that they do not depend
// on how the databases are read.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// What the writers need to know of the locale's code set.
class source_charset_t {
public:
    virtual ~source_charset_t() = default;
    // The code point of the character whose wide value is `wc`.
    virtual bool code_point(wchar_t wc, std::uint32_t& ucs) const = 0;
    // The encoding of the character whose wide value is `wc`.
    virtual bool encode(wchar_t wc, std::string& bytes) const = 0;
    // The character whose encoding is exactly `bytes`.
    virtual bool decode(std::string_view bytes, wchar_t& wc) const = 0;
    // The longest encoding, in bytes.
    virtual unsigned longest_encoding() const = 0;
    // The name the character map gives `wc` (-h); empty for the <U> form.
    virtual std::string map_name(wchar_t) const { return {}; }
};

// A code set given character by character (small maps, tests).
class source_char_list_t : public source_charset_t {
public:
    // `ucs` < 0: the character has no code point.
    void add(std::string encoding, wchar_t wc, std::int64_t ucs);

    bool code_point(wchar_t wc, std::uint32_t& ucs) const override;
    bool encode(wchar_t wc, std::string& bytes) const override;
    bool decode(std::string_view bytes, wchar_t& wc) const override;
    unsigned longest_encoding() const override { return longest_; }

private:
    struct char_t {
        std::string encoding;
        std::int64_t ucs;
    };
    std::map<wchar_t, char_t> by_wide_;
    std::unordered_map<std::string, wchar_t> by_encoding_;
    unsigned longest_ = 1;
};

// The symbolic name of a character in the source: the map's name, or
// <Uxxxx> (<Uxxxxxxxx> above U+FFFF) from its code point, as the maps of
// this system name their characters; empty when neither is known.
std::string source_char_name(const source_charset_t& cs, wchar_t wc);
// The <U> name of a code point.
std::string source_code_point_name(std::uint32_t ucs);

// The bytes of a text inside a string of the source: the portable
// printable characters as themselves except `"`, `\`, `;` and `<` (which
// get the escape character before them), every other byte as \xhh; a
// hexadecimal digit right after a \xhh is written as \xhh too, so that no
// escape runs on into the next character.
void append_source_bytes(std::string& out, std::string_view bytes);
// The same, between double quotes.
std::string source_string(std::string_view bytes);
// Every byte as \xhh: a run of byte constants, which localedef reads as
// one character's encoding, or as one number (a weight).
void append_escaped_bytes(std::string& out, std::string_view bytes);

// The group sizes of `grouping` or `mon_grouping` as a source line's
// value. `area` is every byte from the stored group sizes up to the next
// record (their NUL and the padding after it included) and `start` their
// offset in the data area: group sizes of 0 end the stored string but
// still take their bytes, so the shortest list of sizes that fills the
// same bytes is printed.
std::string source_grouping(std::string_view area, std::uint32_t start);

// The bytes to print for positive_sign or negative_sign. A sign position
// of 0 (parentheses) makes localedef store "()" as the narrow sign in
// place of the source's, while the wide form keeps the source's sign: so
// the source's sign is the encoding of the wide form. False when a wide
// character has no encoding.
bool source_sign(std::string_view narrow, std::wstring_view wide, int local_posn, int intl_posn,
                 const source_charset_t& cs, std::string& bytes);
