// Conversions of one compiled encoding (the codeset database): multibyte to
// wide and back, UCS-4 values, UTF-8, transliteration.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vxlocale {

class database;

// Bytes of a multibyte character split across calls of codeset::to_wide.
// Eight bytes, so that it fits in a std::mbstate_t.
struct mbstate {
    unsigned char count = 0;  // pending bytes
    unsigned char bytes[7] = {};
    bool initial() const { return count == 0; }
};

class codeset {
public:
    // to_wide results besides a byte count, as mbrtowc has them.
    static constexpr std::size_t invalid = static_cast<std::size_t>(-1);
    static constexpr std::size_t incomplete = static_cast<std::size_t>(-2);

    // Maps the codeset database at `path`; throws vxlocale::error.
    explicit codeset(const std::string& path);
    // The same for a database at hand (a built-in one).
    explicit codeset(std::shared_ptr<const database> file);

    const std::string& name() const { return name_; }
    const std::string& charmap_name() const { return charmap_; }
    int mb_cur_max() const { return mb_cur_max_; }
    std::size_t size() const { return chars_; }  // characters of the encoding

    // One character from s[0..n) after the bytes pending in st: the number
    // of bytes of s it used (at least 1; the NUL character counts like any
    // other), `incomplete` when all n bytes were taken into st and more are
    // needed, `invalid` when the bytes are no character (st is then reset).
    std::size_t to_wide(wchar_t* out, const char* s, std::size_t n, mbstate& st) const;
    // The length of the character at s[0..n) (0: incomplete, -1: invalid)
    // and its index in encoding order.
    int decode(const char* s, std::size_t n, std::uint32_t* rank) const;

    // Appends the encoding of wc; false when the encoding has no such
    // wide character.
    bool from_wide(wchar_t wc, std::string& out) const;
    // The UCS-4 value of a wide character, if the map gives one.
    std::optional<char32_t> ucs4(wchar_t wc) const;
    // Wide and UCS-4 values of the character of a rank.
    wchar_t wide_at(std::uint32_t rank) const;
    std::optional<char32_t> ucs4_at(std::uint32_t rank) const;
    // Appends the encoding of a UCS-4 value; false when there is none.
    bool from_ucs4(char32_t u, std::string& out) const;
    // The replacements of a UCS-4 value in this encoding, in their order;
    // one empty string for a character the transliteration deletes.
    std::vector<std::string> transliterations(char32_t u) const;
    // The first replacement, if any.
    std::optional<std::string> transliterate(char32_t u) const;

    // Whole strings; throw vxlocale::error at the first byte or character
    // that cannot be converted (with `translit`, a character without an
    // encoding is replaced by its first transliteration when it has one).
    std::wstring to_wstring(std::string_view s) const;
    std::string to_string(std::wstring_view s) const;
    std::string to_utf8(std::string_view s) const;
    std::string from_utf8(std::string_view s, bool translit = false) const;

private:
    bool walk(std::uint32_t area, std::uint32_t tables, const unsigned char* key,
              std::size_t n, std::uint32_t* leaf) const;
    bool encoding_at(std::uint32_t data_off, std::string& out) const;
    // Appends the encoding the trie at `area` gives the value v, keyed by
    // its UTF-8 form; false when it has none.
    bool encode_through(std::uint32_t area, std::uint32_t tables, std::uint32_t v,
                        std::string& out) const;

    std::shared_ptr<const database> file_;
    const unsigned char* data_ = nullptr;  // the data area
    std::size_t data_size_ = 0;
    std::uint32_t n_to_w_ = 0, n_to_w_tabs_ = 0;
    std::uint32_t w_to_n_ = 0, w_to_n_tabs_ = 0;
    std::uint32_t utf8_ = 0, utf8_tabs_ = 0;
    std::uint32_t xlit_ = 0, xlit_tabs_ = 0;
    std::uint32_t wchars_ = 0;
    std::size_t chars_ = 0;
    int mb_cur_max_ = 1;
    std::string name_, charmap_;
};

// UTF-8 of a value, classic form of up to six bytes (values up to
// 0x7FFFFFFF); the key form of the wide and UTF-8 tables.
std::size_t utf8_encode(std::uint32_t v, unsigned char out[6]);
// One UTF-8 sequence of at most six bytes: its length (0: incomplete,
// -1: invalid) and value.
int utf8_decode(const unsigned char* s, std::size_t n, std::uint32_t* value);

}  // namespace vxlocale
