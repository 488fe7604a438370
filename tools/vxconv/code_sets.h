// The two sides of vxconv: a compiled locale, a code set database, or
// plain UTF-8.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vxlocale/locale.h"

namespace vxconv {

// The code set `name` stands for; null for plain UTF-8. A name with a '/'
// is a path (a locale directory or a code set database); another is looked
// up under $VXSTD_LOCALE_ROOT (default "."): a locale directory, a code set
// database file, or the database whose file or code set name matches
// ignoring case and the punctuation "-_.". Throws vxlocale::error.
std::shared_ptr<const vxlocale::codeset> open_side(const std::string& name);

// The code set names of the databases under $VXSTD_LOCALE_ROOT and UTF-8,
// sorted, each once.
std::vector<std::string> list_code_sets();

}  // namespace vxconv
