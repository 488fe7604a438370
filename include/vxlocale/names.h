// Locale names as users write them, and the built-in locales C, POSIX and
// C.UTF-8 that need no files.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "vxlocale/database.h"

namespace vxlocale {

// A code set name with case and punctuation folded: "UTF-8", "utf8" and
// "UTF8" all give "utf8".
std::string normalise_codeset(std::string_view codeset);

// lang_TERR.codeset@modifier split into its parts; the order an older -g
// wrote, lang_TERR@modifier.codeset, is read as well.
struct locale_name_parts {
    std::string language;  // up to the first '.' or '@'
    std::string codeset;   // without the '.'
    std::string modifier;  // without the '@'
};
locale_name_parts split_locale_name(std::string_view name);

// The form two names of one locale share: language, normalised code set,
// modifier ("de_DE.iso885915@euro").
std::string locale_name_key(std::string_view name);

// Whether two names name the same locale: the same language and modifier,
// and code sets that are equal once normalised.
bool same_locale_name(std::string_view a, std::string_view b);

// The directory under `root` that holds the locale `name` (a plain name,
// without '/'): root/name when that is a directory, else the first entry
// of root, in byte order, that is a directory of the same locale name.
// Empty when there is none.
std::string find_locale_dir(const std::string& root, const std::string& name);

// The built-in locale a name stands for: "C" for C and POSIX, "C.UTF-8" for
// C or POSIX with a UTF-8 code set (C.utf8, C.UTF-8 ...); empty for any
// other name.
std::string builtin_locale(std::string_view name);

// A database of a built-in locale: "LC_CTYPE" (the classes and case maps
// of the C locale) or its codeset database ("ANSI_X3.4-1968" for C). Null
// for anything else: the other categories are absent and answer the C
// values, and C.UTF-8 has no codeset database (its conversion is plain
// UTF-8, which needs no tables).
std::shared_ptr<const database> builtin_database(std::string_view builtin,
                                                 std::string_view file);

}  // namespace vxlocale
