// Collation by a compiled LC_COLLATE: comparison and sort keys.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vxlocale {

class codeset;
class database;

class collator {
public:
    // `chars`, when given, is the codeset of the same encoding: it tells
    // the length of a character that has no element of its own.
    explicit collator(const std::string& path, std::shared_ptr<const codeset> chars = nullptr);

    const std::string& codeset_name() const { return codeset_; }
    const std::string& charmap_name() const { return charmap_; }
    unsigned levels() const { return levels_; }

    // Negative, zero or positive as a sorts before, with or after b.
    // Narrow strings are in the locale's encoding.
    int compare(std::string_view a, std::string_view b) const;
    int compare(std::wstring_view a, std::wstring_view b) const;
    // Keys without NUL bytes whose bytewise order (strcmp, memcmp, or
    // std::string's <) is the collation order of the strings.
    std::string sort_key(std::string_view s) const;
    std::string sort_key(std::wstring_view s) const;
    // The first `limit` bytes of sort_key(s) (all of it when shorter), at
    // the cost of those bytes only.
    std::string sort_key(std::string_view s, std::size_t limit) const;

    // The elements a string is made of, in order (an index into the element
    // array; `no_element` for a character the tables do not know).
    static constexpr std::uint32_t no_element = 0xFFFFFFFFu;
    std::vector<std::uint32_t> elements(std::string_view s) const;
    std::vector<std::uint32_t> elements(std::wstring_view s) const;

private:
    friend class compiled_locale;  // attaches the codeset once it is known

    struct family_t {
        std::uint32_t area = 0, area_words = 0;  // data offset, size in words
        std::uint32_t idx = 0, first = 0, last = 0;  // data offsets of the arrays
        std::uint32_t count = 0;                     // tables
        bool trimmed_last = false;                   // element tables
    };
    bool entry(const family_t& f, std::uint32_t table, unsigned b, std::uint32_t* e) const;
    bool walk(const family_t& f, const unsigned char* s, std::size_t n, std::size_t* used,
              std::uint32_t* elm, bool* prefix_seen) const;
    std::string key_of(const std::vector<std::uint32_t>& elms, std::size_t limit) const;
    void load_family(family_t& f, std::uint32_t area, std::uint32_t area_end, std::uint32_t idx,
                     std::uint32_t count, std::uint32_t first, std::uint32_t last);

    std::shared_ptr<const database> file_;
    std::shared_ptr<const codeset> chars_;
    const unsigned char* data_ = nullptr;
    std::size_t data_size_ = 0;
    family_t n_ce_, w_ce_, n_tab_, w_tab_;
    std::uint32_t coll_ = 0, elm_words_ = 0, num_elms_ = 0;
    std::uint32_t undefined_ = no_element;
    unsigned levels_ = 0, longest_ = 0, largest_ce_ = 1;
    unsigned char weight_type_[256] = {};
    std::string codeset_, charmap_;
};

}  // namespace vxlocale
