// Texts and groupings of the value databases as the std facets want them:
// the narrow or the wide form of a stored text, for the facet templates.
#pragma once

#include <climits>
#include <string>

#include "vxlocale/values.h"

namespace vxlocale::detail {

template <class CharT>
const std::basic_string<CharT>& pick(const text& t);
template <>
inline const std::string& pick<char>(const text& t) {
    return t.narrow;
}
template <>
inline const std::wstring& pick<wchar_t>(const text& t) {
    return t.wide;
}

// An ASCII text as either string type.
template <class CharT>
std::basic_string<CharT> widen(const char* s) {
    std::basic_string<CharT> r;
    for (; *s; ++s) r.push_back(static_cast<CharT>(*s));
    return r;
}

// One character of a text, or `fallback` when it is not exactly one.
template <class CharT>
CharT single(const text& t, CharT fallback) {
    const std::basic_string<CharT>& s = pick<CharT>(t);
    return s.size() == 1 ? s[0] : fallback;
}

// The grouping of the database as std::numpunct has it: 255 (no further
// groups) is CHAR_MAX; the default 127 alone is no grouping.
inline std::string std_grouping(const std::string& g) {
    if (g.empty() || static_cast<unsigned char>(g[0]) == 127) return "";
    std::string out;
    for (char c : g) out.push_back(static_cast<unsigned char>(c) == 255 ? CHAR_MAX : c);
    return out;
}

}  // namespace vxlocale::detail
