// Character classes and case mappings of a compiled LC_CTYPE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vxlocale {

class database;

// Class bits as the database stores them.
enum class_mask : std::uint32_t {
    space = 1,
    print = 2,
    cntrl = 4,
    upper = 8,
    lower = 16,
    alpha = 32,
    digit = 64,
    punct = 128,
    xdigit = 256,
    graph = 512,
    // Not stored: the space characters that do not end a line (all but
    // newline, vertical tab, form feed, carriage return and U+2028,
    // U+2029), which is what the sources list as blank.
    blank = 1024,
};

class ctype_table {
public:
    explicit ctype_table(const std::string& path);  // throws vxlocale::error
    explicit ctype_table(std::shared_ptr<const database> file);  // a database at hand

    const std::string& codeset_name() const { return codeset_; }
    const std::string& charmap_name() const { return charmap_; }
    int mb_cur_max() const { return mb_cur_max_; }

    // Classes of a wide character (0 when it has none) and of a byte.
    std::uint32_t classes(wchar_t wc) const;
    std::uint32_t byte_classes(unsigned char c) const;
    bool is(std::uint32_t mask, wchar_t wc) const { return (classes(wc) & mask) != 0; }

    // A character without a mapping maps to itself.
    wchar_t toupper(wchar_t wc) const;
    wchar_t tolower(wchar_t wc) const;
    unsigned char toupper_byte(unsigned char c) const;
    unsigned char tolower_byte(unsigned char c) const;

private:
    std::shared_ptr<const database> file_;
    const unsigned char* head_ = nullptr;
    const unsigned char* upper_ = nullptr;  // 8-byte pairs
    const unsigned char* lower_ = nullptr;
    const unsigned char* mask_ = nullptr;
    std::uint32_t n_upper_ = 0, n_lower_ = 0, n_mask_ = 0;
    int mb_cur_max_ = 1;
    std::string codeset_, charmap_;
};

}  // namespace vxlocale
