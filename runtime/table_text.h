// A text of the format's table (a C value, a default shown for a keyword a
// source left out): ASCII, so its wide form is its bytes widened.
#pragma once

#include <string>
#include <string_view>

#include "vxlocale/values.h"

namespace vxlocale::detail {

inline text table_text(std::string_view s) {
    return text{std::string(s), std::wstring(s.begin(), s.end())};
}

}  // namespace vxlocale::detail
