// Keywords added to a scanner's own, looked up by first byte and length.
#include "localedef/scanner/keyword_set.h"

#include <algorithm>
#include <cstring>

KeywordSet::KeywordSet(std::vector<std::pair<std::string_view, std::uint16_t>> names)
    : names_(std::move(names)) {
    auto key = [](const std::pair<std::string_view, std::uint16_t>& n) {
        return std::make_pair(static_cast<unsigned char>(n.first.empty() ? 0 : n.first[0]),
                              n.first.size());
    };
    std::sort(names_.begin(), names_.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    // begin_[c] is the first name whose first byte is c or more.
    std::size_t i = 0;
    for (unsigned c = 0; c < 257; ++c) {
        while (i < names_.size() && key(names_[i]).first < c) ++i;
        begin_[c] = static_cast<std::uint32_t>(i);
    }
}

bool KeywordSet::find(const char* word, std::size_t len, std::uint16_t& row) const {
    if (len == 0) return false;
    const auto first = static_cast<unsigned char>(word[0]);
    for (std::uint32_t i = begin_[first]; i < begin_[first + 1]; ++i) {
        const std::string_view name = names_[i].first;
        if (name.size() == len && std::memcmp(word, name.data(), len) == 0) {
            row = names_[i].second;
            return true;
        }
    }
    return false;
}
