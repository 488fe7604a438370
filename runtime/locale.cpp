// A locale directory and the codeset database its categories name.
#include "vxlocale/locale.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "format/categories.h"
#include "runtime/table_text.h"
#include "vxlocale/names.h"

namespace vxlocale {

namespace {

// stat follows symbolic links, so a link to a regular file counts. Any failure of stat reads as
// "not there", which makes the category absent and raises no error.
bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A code set name may only name a file beside the locale directories.
bool plain_name(const std::string& s) {
    return !s.empty() && s.find('/') == std::string::npos && s != "." && s != "..";
}

}  // namespace

// Categories that are absent leave their pointers null, while one that is present but cannot be
// read throws. Trailing slashes go first because the parent directory is later found by the last
// slash; with "/x/loc/de/" that search would otherwise end in the locale itself. A lone "/" is
// kept.
compiled_locale::compiled_locale(const std::string& dir) : dir_(dir) {
    while (dir_.size() > 1 && dir_.back() == '/') dir_.pop_back();
    struct stat st;
    if (stat(dir_.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        throw error(dir_ + ": no such locale directory");
    auto file = [&](const char* category) {
        std::string path = dir_;
        path += '/';
        path += category;
        return path;
    };

    // The categories in the order whose first code set name is taken.
    std::vector<std::string> names;
    // Held as non-const until the codeset is known, since chars_ is still to be filled in; only
    // then does it become collate_.
    std::shared_ptr<collator> coll;
    if (is_file(file("LC_COLLATE"))) {
        coll = std::make_shared<collator>(file("LC_COLLATE"));
        names.push_back(coll->codeset_name());
    }
    if (is_file(file("LC_CTYPE"))) {
        ctype_ = std::make_shared<ctype_table>(file("LC_CTYPE"));
        names.push_back(ctype_->codeset_name());
    }
    // A text category's values, read whole.
    auto read_values = [&](const char* category, auto& values, auto read) {
        // An absent file leaves the values null and adds no name to the vote below.
        if (!is_file(file(category))) return;
        values = read(file(category));
        names.push_back(values->codeset_name);
    };
    read_values("LC_MONETARY", monetary_, read_monetary);
    read_values("LC_NUMERIC", numeric_, read_numeric);
    read_values("LC_TIME", time_, read_time);
    read_values("LC_MESSAGES", messages_, read_messages);
    // Every text category by keyword too (the later ones only so).
    values_.resize(vxformat::category_count);
    for (const vxformat::category_info_t& c : vxformat::categories)
        if (c.text && is_file(file(c.file)))
            values_[static_cast<std::size_t>(c.id)] =
                std::make_shared<const category_values>(category_values::open(file(c.file), c.name));

    // Names A, A, A settle on A, and A, A, B on nothing. With A, B, C the second name drops A and
    // the third starts anew, so C is taken; the order in which names were added therefore matters.
    std::string candidate;
    bool have = false;
    for (const std::string& n : names) {
        if (!have) {
            candidate = n;
            have = true;
        } else if (n != candidate) {
            // Disagreeing names drop the candidate; a later one may start anew.
            have = false;
            candidate.clear();
        }
    }
    // An empty name can get through the vote and is turned away here.
    if (have && plain_name(candidate)) {
        // For "/x/loc/de" the last slash is at index 6, so the path begins with "/x/loc/".
        std::size_t slash = dir_.rfind('/');
        // The directory above, with its slash ("./" for a bare name).
        std::string path = slash == std::string::npos ? std::string("./") : dir_.substr(0, slash + 1);
        path += candidate;
        // A missing codeset file is no error: codeset_ stays null, and users of it must test for
        // that.
        if (is_file(path)) codeset_ = std::make_shared<codeset>(path);
    }
    if (coll) {
        // Only for the length of a character without an element of its own.
        coll->chars_ = codeset_;
        collate_ = coll;
    }
}

// Null means that this locale lacks the category; a name that is unknown or has no text values
// throws instead.
const category_values* compiled_locale::values(std::string_view category) const {
    const vxformat::category_info_t* c = vxformat::find_category(category);
    if (!c || !c->text) throw error(std::string(category) + ": not a category of text values");
    const std::size_t i = static_cast<std::size_t>(c->id);
    // The bound makes a locale whose values_ was never sized answer null as well.
    return i < values_.size() ? values_[i].get() : nullptr;
}

namespace {

// The row of a keyword langinfo answers: a text, a list of texts or a number
// of a text category.
const vxformat::keyword_info_t& langinfo_row(std::string_view keyword) {
    using vxformat::value_kind;
    const vxformat::keyword_info_t* k = vxformat::find_keyword(keyword);
    if (!k || !vxformat::category(k->category).text ||
        (k->kind != value_kind::text && k->kind != value_kind::text_array &&
         k->kind != value_kind::number && k->kind != value_kind::int32))
        throw error(std::string(keyword) + ": no text or number keyword");
    return *k;
}

}  // namespace

text compiled_locale::langinfo(std::string_view keyword, unsigned index) const {
    const vxformat::keyword_info_t& k = langinfo_row(keyword);
    using vxformat::value_kind;
    // Tested before either source is consulted, so a keyword with a count of 1 accepts only index
    // 0.
    if (index >= k.count) throw error(std::string(keyword) + ": no item " + std::to_string(index));
    if (const category_values* v = values(vxformat::category(k.category).name)) {
        // Numbers are returned as their decimal text, and index plays no further part.
        if (k.kind == value_kind::number || k.kind == value_kind::int32)
            return detail::table_text(std::to_string(v->number(keyword)));
        return v->value(keyword, index);
    }
    // From here on the locale lacks the category. A plain number is reported as "-1"; texts, lists
    // and int32 values come from the keyword's C value.
    if (k.kind == value_kind::number) return detail::table_text("-1");
    return detail::table_text(vxformat::list_item(k.c_value, index));
}

int compiled_locale::langinfo_number(std::string_view keyword) const {
    const vxformat::keyword_info_t& k = langinfo_row(keyword);
    using vxformat::value_kind;
    if (k.kind != value_kind::number && k.kind != value_kind::int32)
        throw error(std::string(keyword) + ": not a number");
    if (const category_values* v = values(vxformat::category(k.category).name))
        return v->number(keyword);
    const std::string_view c = vxformat::list_item(k.c_value, 0);
    // An empty C value gives -1; "2" would give 2.
    return c.empty() ? -1 : std::stoi(std::string(c));
}

std::string locale_name_from_env(const char* category) {
    const char* all = std::getenv("LC_ALL");
    // LC_ALL outranks the category's own variable, which outranks LANG. An empty LC_ALL counts as
    // unset.
    if (all && *all) return all;
    if (category) {
        if (const char* v = std::getenv(category)) return v;
    }
    if (const char* lang = std::getenv("LANG")) return lang;
    return "C";
}

std::string locale_root_from_env() {
    const char* root = std::getenv("VXSTD_LOCALE_ROOT");
    return root ? root : ".";
}

std::string locale_dir_from_env(const char* category) {
    std::string name = locale_name_from_env(category);
    // An empty result means there is no directory to open, either for want of a name or, further
    // down, because the locale is built in.
    if (name.empty()) return "";
    // A name with a slash is already a path, so the root is not applied.
    if (name.find('/') != std::string::npos) return name;
    const std::string root = locale_root_from_env();
    // The root is searched before the built-in names, so a directory there takes precedence over a
    // built-in locale of the same name.
    std::string dir = find_locale_dir(root, name);
    if (!dir.empty()) return dir;
    if (!builtin_locale(name).empty()) return "";
    // Not there: the name under the root, which then fails to open.
    return root + "/" + name;
}

compiled_locale compiled_locale::named(const std::string& name, const std::string& root) {
    // Not the root itself.
    if (name.empty()) throw error("no locale name");
    // Follows the same order as locale_dir_from_env: path, directory under the root, built-in. The
    // last resort opens root/name so that the error thrown names the path that was expected.
    if (name.find('/') != std::string::npos) return compiled_locale(name);
    std::string dir = find_locale_dir(root, name);
    if (!dir.empty()) return compiled_locale(dir);
    const std::string b = builtin_locale(name);
    if (b.empty()) return compiled_locale((root.empty() ? std::string(".") : root) + "/" + name);
    // A built-in locale gets a character table and perhaps a codeset; this path loads no other
    // category.
    compiled_locale loc;
    loc.dir_ = b;
    loc.builtin_ = true;
    loc.ctype_ = std::make_shared<ctype_table>(builtin_database(b, "LC_CTYPE"));
    // The codeset is looked up by the name stored in the character table, so that table has to be
    // loaded first. If there is none, codeset_ stays null.
    if (auto ascii = builtin_database(b, loc.ctype_->codeset_name()))
        loc.codeset_ = std::make_shared<codeset>(ascii);
    return loc;
}

}  // namespace vxlocale
