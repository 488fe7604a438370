// A compiled locale: its directory, the category databases in it and the
// codeset database next to it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vxlocale/codeset.h"
#include "vxlocale/collate.h"
#include "vxlocale/ctype.h"
#include "vxlocale/error.h"
#include "vxlocale/values.h"

namespace vxlocale {

class compiled_locale {
public:
    // Maps the databases of the locale directory `dir`. A category without
    // a file is absent; a damaged file throws vxlocale::error. The codeset
    // database is the one the categories name (all that name one must name
    // the same), in the directory above `dir`.
    explicit compiled_locale(const std::string& dir);

    // The locale a name stands for: a name with a '/' is its directory;
    // another name is looked for under `root` (its code set part compared
    // normalised, find_locale_dir), and when there is no such directory a
    // built-in name (C, POSIX, C.UTF-8) gives the built-in locale. Throws
    // vxlocale::error when the name is neither.
    static compiled_locale named(const std::string& name, const std::string& root);

    // True for the built-in C and C.UTF-8: the classes and case maps of C,
    // no collation (byte order, which for UTF-8 is code point order), and
    // the C values for the other categories (their accessors are null). C
    // has the ASCII codeset; C.UTF-8 none, its conversion is plain UTF-8.
    bool builtin() const { return builtin_; }

    const std::string& path() const { return dir_; }
    // Null when the category (or the codeset database) is absent.
    std::shared_ptr<const codeset> conv() const { return codeset_; }
    std::shared_ptr<const ctype_table> ctype() const { return ctype_; }
    std::shared_ptr<const collator> collation() const { return collate_; }
    const numeric_values* numeric() const { return numeric_ ? &*numeric_ : nullptr; }
    const monetary_values* monetary() const { return monetary_ ? &*monetary_ : nullptr; }
    const time_values* time() const { return time_ ? &*time_ : nullptr; }
    const messages_values* messages() const { return messages_ ? &*messages_ : nullptr; }
    // Any text category (every one but LC_CTYPE and LC_COLLATE) read by
    // keyword; null when the locale has no file for it.
    const category_values* values(std::string_view category) const;

    // nl_langinfo for every keyword of a text category, by its name (the
    // source's, or the query's: "week-ndays"): the value as the locale
    // shows it, with the host's defaults where the source left a keyword
    // of LC_TIME or LC_MESSAGES out, and the C locale's values for a
    // category the locale has no file for. `index` picks an item of a
    // list (abday, alt_mon ...). Throws vxlocale::error for a name that is
    // no text or number keyword.
    text langinfo(std::string_view keyword, unsigned index = 0) const;
    // A number keyword (frac_digits, height, first_weekday ...); -1 where
    // the locale gives none.
    int langinfo_number(std::string_view keyword) const;

private:
    compiled_locale() = default;
    std::string dir_;
    bool builtin_ = false;
    std::shared_ptr<const codeset> codeset_;
    std::shared_ptr<const ctype_table> ctype_;
    std::shared_ptr<const collator> collate_;
    std::optional<numeric_values> numeric_;
    std::optional<monetary_values> monetary_;
    std::optional<time_values> time_;
    std::optional<messages_values> messages_;
    // By the category's number in the format's table; null when absent.
    std::vector<std::shared_ptr<const category_values>> values_;
};

// The locale a category uses under the environment: LC_ALL when set and
// not empty, else the category's variable when set, else LANG, else "C".
std::string locale_name_from_env(const char* category);
// Its directory: a name with a '/' is the directory itself, any other
// lies under $VXSTD_LOCALE_ROOT (default "."), its code set part compared
// normalised (find_locale_dir). Empty for the empty name and for a built-in
// name (C, POSIX, C.UTF-8) without a compiled directory of that name.
std::string locale_dir_from_env(const char* category);
// $VXSTD_LOCALE_ROOT, or "." when it is not set.
std::string locale_root_from_env();

}  // namespace vxlocale
