// The narrow or the wide form of a stored text, for the facet templates.
#pragma once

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

}  // namespace vxlocale::detail
