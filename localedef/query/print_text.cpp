// Text category printers: a value printed by its kind, from the category's
// database through vxlocale::category_values, or the C value from the table
// when the category has none.
#include "localedef/query/print_text.h"

#include <cctype>
#include <cstddef>
#include <cstring>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "format/records.h"
#include "format/text_records.h"
#include "localedef/query/query.h"
#include "localedef/query/source_form.h"
#include "localedef/query/source_read.h"

namespace {

using vxformat::keyword_info_t;
using vxformat::value_kind;

// Prints text categories from the rows of the format's keyword table, as query answers or as
// source statements. print_text_category walks the rows and decides which ones appear;
// print_text_keyword prints one row, choosing the printer by the row's kind of value. Values come
// from the category_values held in the query context. A null pointer from this lookup means the
// category has no database, and the row's C value, -1 or an empty list is printed instead. The
// keyword name goes out before the value, so a row that must stay out has to be dropped before
// that.
const vxlocale::category_values* values_of(const QueryContext& q, vxformat::category_id id) {
    const auto& v = q.text_values[static_cast<int>(id)];
    return v ? &*v : nullptr;
}

std::string text_value(const QueryContext& q, const vxlocale::text& t, Charmap* cm) {
    return format_value(q, t.narrow.c_str(), t.wide.c_str(), cm);
}

// A list value on one line: print_item(i) prints each of the n items,
// ";" goes between them; no items print "".
template <class F>
void print_list(std::size_t n, F print_item) {
    if (n == 0) {
        std::puts("\"\"");
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        print_item(i);
        // The last item brings the newline, so callers add none.
        std::fputs(i + 1 < n ? ";" : "\n", stdout);
    }
}

void print_quoted(const std::string& v) { std::printf("\"%s\"", v.c_str()); }

// The minus sign is written apart because %04lld would count it in the width: year -5 gives -0005,
// not -005. The long long parameter lets even the smallest int be negated.
std::string era_date(long long year, int month, int mday) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%04lld/%02d/%02d", year < 0 ? "-" : "",
                  year < 0 ? -year : year, month, mday);
    return buf;
}

// Joins direction, offset, start, end, name and format with colons inside one pair of quotes.
// Direction '+', offset 1, start 1990/01/01 and end year INT_MAX begin as +:1:1990/01/01:+*: and
// the two texts follow.
std::string era_line(const QueryContext& q, const vxlocale::era& e, Charmap* cm) {
    std::string line = "\"";
    line += e.direction == '-' ? "-:" : "+:";
    line += std::to_string(e.offset);
    line += ':';
    line += era_date(e.start_year, e.start_month, e.start_day);
    line += ':';
    // INT_MIN and INT_MAX mark an era open towards the past or the future; they must be tested
    // before era_date, which would print them as ordinary years.
    if (e.end_year == INT_MIN)
        line += "-*";
    else if (e.end_year == INT_MAX)
        line += "+*";
    else
        line += era_date(e.end_year, e.end_month, e.end_day);
    line += ':';
    line += text_value(q, e.name, cm);
    line += ':';
    line += text_value(q, e.format, cm);
    line += "\"";
    return line;
}

// The group sizes as signed numbers separated by ';', or "-1" without a
// database.
void print_grouping(const vxlocale::category_values* v, const keyword_info_t& k) {
    if (!v) {
        std::puts("-1");
        return;
    }
    const std::string g = read_value([&] { return v->grouping(k.name); });
    // Sizes 3 and 3 print as 3;3 and a byte 0xFF as -1, whatever the sign of plain char. An empty
    // grouping leaves a blank value.
    for (std::size_t i = 0; i < g.size(); ++i)
        std::printf("%d%s", static_cast<int>(static_cast<signed char>(g[i])),
                    i + 1 < g.size() ? ";" : "");
    std::putchar('\n');
}

// The group sizes in source form: every byte the database stores for them
// counts (docs/source_form.md), up to the category's own record that
// follows the punctuation record's data.
void print_source_grouping(const vxlocale::category_values* v, const keyword_info_t& k) {
    // The offsets read below belong to the punctuation record's layout, so a grouping kept in
    // another record takes the plain form, as does a category without a database.
    if (!v || k.part != vxformat::record_part::punct) return print_grouping(v, k);
    const loaded_db_t db = query_db(v->file().data(), v->file().size());
    const std::string text = read_value([&] {
        const vxformat::text_records_t records(db.area, k.category);
        const vxformat::area_t punct = records.record(k.part);
        // Stored offsets count from the end of the fixed record, so base is added to reach the
        // bytes. With base 40, start 6 and end 9, the three bytes at 46 to 48 are taken.
        const std::uint64_t base = records.record_size(k.part);
        const std::uint32_t start = punct.word(k.field, k.name);
        const std::uint32_t end = punct.word(offsetof(__vx_punct_t, ext_off), "ext_off");
        // Must come before the subtraction: both offsets are unsigned, and start 12 with end 8
        // would wrap to a length of 4294967292.
        if (end < start) punct.fail("grouping after the record that follows it");
        // The range is checked before the pointer to it is formed and read.
        punct.need(base + start, end - start, k.name);
        const char* bytes = reinterpret_cast<const char*>(punct.base() + base + start);
        return source_grouping(std::string_view(bytes, end - start), start);
    });
    std::printf("%s\n", text.c_str());
}

// positive_sign and negative_sign under sign position 0: the sign the
// source gave is the wide form (docs/source_form.md).
bool print_source_sign(const QueryContext& q, const vxlocale::category_values& v,
                       const keyword_info_t& k) {
    // A false return means nothing was printed, and the caller goes on to print the value as
    // ordinary text. That happens for other keywords and when source_sign turns the pair down.
    const bool positive = std::strcmp(k.name, "positive_sign") == 0;
    if (!positive && std::strcmp(k.name, "negative_sign") != 0) return false;
    const char* local = positive ? "p_sign_posn" : "n_sign_posn";
    const char* intl = positive ? "int_p_sign_posn" : "int_n_sign_posn";
    const vxlocale::text t = read_value([&] { return v.value(k.name); });
    // Both the local and the international sign position take part in the decision, as the two
    // share one sign string.
    const int lp = read_value([&] { return v.number(local); });
    const int ip = read_value([&] { return v.number(intl); });
    std::string bytes;
    if (!source_sign(t.narrow, t.wide, lp, ip, codeset_charset_t(q, nullptr), bytes)) return false;
    std::printf("%s\n", source_string(bytes).c_str());
    return true;
}

// Source form leaves out the lists that have no items: "" would compile
// to one empty item.
bool empty_list(const vxlocale::category_values* v, const keyword_info_t& k) {
    // A missing database counts as an empty list, since eras and alternative digits have no C
    // value to print.
    if (k.kind == value_kind::eras) return !v || read_value([&] { return v->eras(); }).empty();
    if (k.kind == value_kind::alt_digits)
        return !v || read_value([&] { return v->alt_digits(); }).empty();
    // Other kinds are never reported empty here; an empty category list is filtered in
    // print_text_category.
    return false;
}

// "# monetary data:" and the names of the category's own record (-h).
void print_names_dump(const vxformat::category_info_t& c, const vxlocale::category_values& v) {
    std::string kind = c.name + 3;  // past "LC_"
    // The cast to unsigned char is needed because tolower is undefined for negative values other
    // than EOF.
    for (char& ch : kind) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const std::string cs = read_value([&] { return v.codeset_name(); });
    const std::string cm = read_value([&] { return v.charmap_name(); });
    std::printf("# %s data:\n#   codeset: \"%s\"\n#   charmap: \"%s\"\n#   codeset_off: %u\n"
                "#   charmap_off: %u\n",
                kind.c_str(), cs.c_str(), cm.c_str(), static_cast<unsigned>(v.codeset_off()),
                static_cast<unsigned>(v.charmap_off()));
}

}  // namespace

void print_text_keyword(QueryContext& q, const keyword_info_t& k, int arg) {
    const vxformat::category_info_t& c = vxformat::category(k.category);
    if (arg) print_category_line(q, c.name, false);
    const vxlocale::category_values* v = values_of(q, k.category);
    const bool source = source_form(q);
    // Has to come before the keyword name is printed, or the name would stand on the line without
    // a value.
    if (source && empty_list(v, k)) return;
    print_keyword_name(q, k.name);

    if (k.kind == value_kind::number) {
        // Without a database the number is unspecified, which prints as -1.
        std::printf("%d\n", v ? read_value([&] { return v->number(k.name); }) : -1);
        return;
    }
    if (k.kind == value_kind::int32 || k.kind == value_kind::int32_list) {
        // Items come from the database by index, or from the same position in the row's C value
        // list, which is already text and is copied as it stands.
        for (unsigned i = 0; i < k.count; ++i) {
            if (v)
                std::printf("%d", read_value([&] { return v->number(k.name, i); }));
            else
                std::fputs(std::string(vxformat::list_item(k.c_value, i)).c_str(), stdout);
            std::fputs(i + 1 < k.count ? ";" : "\n", stdout);
        }
        return;
    }
    if (k.kind == value_kind::grouping)
        return source ? print_source_grouping(v, k) : print_grouping(v, k);

    // The charmap is looked up only for a category with a database; C values are formatted without
    // one.
    Charmap* cm = v ? category_charmap(q, c_category(k.category)) : nullptr;
    // The sign's own bytes are written here, so this path is closed when a charmap asks for
    // symbolic names. On false nothing has been printed yet and the switch takes over.
    if (source && !cm && v && k.kind == value_kind::text && print_source_sign(q, *v, k)) return;
    switch (k.kind) {
    case value_kind::text: {
        const std::string s =
            v ? text_value(q, read_value([&] { return v->value(k.name); }), cm)
              : format_value(q, k.c_value ? k.c_value : "", nullptr, nullptr);
        std::printf("\"%s\"\n", s.c_str());
        break;
    }
    case value_kind::text_array:
        print_list(k.count, [&](std::size_t i) {
            const unsigned item = static_cast<unsigned>(i);
            print_quoted(v ? text_value(q, read_value([&] { return v->value(k.name, item); }), cm)
                           : format_value(q, std::string(vxformat::list_item(k.c_value, item)).c_str(), nullptr, nullptr));
        });
        break;
    case value_kind::eras: {
        const std::vector<vxlocale::era> eras =
            v ? read_value([&] { return v->eras(); }) : std::vector<vxlocale::era>();
        print_list(eras.size(),
                   [&](std::size_t i) { std::fputs(era_line(q, eras[i], cm).c_str(), stdout); });
        break;
    }
    case value_kind::category_list: {
        // "standard;category" for each statement, as the source writes it.
        const std::vector<vxlocale::identification_category> cats =
            v ? read_value([&] { return v->categories(); })
              : std::vector<vxlocale::identification_category>();
        if (!q.opt_equals && !cats.empty()) {
            // Source form: one statement a line, as a source writes them.
            for (std::size_t i = 0; i < cats.size(); ++i) {
                // The first statement's keyword name was printed before the switch, so the loop
                // repeats it from the second item on.
                if (i > 0) print_keyword_name(q, k.name);
                print_quoted(text_value(q, cats[i].standard, cm));
                if (!cats[i].name.narrow.empty()) std::printf(";%s", cats[i].name.narrow.c_str());
                std::putchar('\n');
            }
            break;
        }
        print_list(cats.size(), [&](std::size_t i) {
            std::string item = text_value(q, cats[i].standard, cm);
            if (!cats[i].name.narrow.empty()) {
                // A bare semicolon separates list items, so the one inside an item is escaped:
                // standard i18n:2012 with category LC_TIME prints as "i18n:2012\;LC_TIME".
                item += "\\;";
                item += text_value(q, cats[i].name, cm);
            }
            print_quoted(item);
        });
        break;
    }
    case value_kind::alt_digits: {
        const std::vector<vxlocale::text> digits =
            v ? read_value([&] { return v->alt_digits(); }) : std::vector<vxlocale::text>();
        print_list(digits.size(),
                   [&](std::size_t i) { print_quoted(text_value(q, digits[i], cm)); });
        break;
    }
    // Numbers, integer lists and groupings have returned before the switch.
    default: break;
    }
}

// Prints the category between its opening and closing lines. With opt_equals each row marked for
// queries is answered, given or not, so defaults show up; otherwise the row must pass the source
// filters below.
void print_text_category(QueryContext& q, vxformat::category_id id) {
    const vxformat::category_info_t& c = vxformat::category(id);
    print_category_line(q, c.name, false);
    if (const vxlocale::category_values* v = values_of(q, id); v && q.opt_charmaps)
        print_names_dump(c, *v);
    for (const keyword_info_t& k : vxformat::keywords_of(id)) {
        if (!vxformat::text_value_kind(k.kind)) continue;
        if (q.opt_equals) {
            if (k.query) print_text_keyword(q, k, 0);
            continue;
        }
        // Source form (-l): the statements a source would hold, and none of
        // those it left out that a default stands in for, so that the text
        // compiles back to the same bytes.
        if (!k.statement) continue;  // week-ndays ...: the query's names
        // Integer lists pass without the query mark, so a source dump can hold statements that a
        // query of the whole category does not show.
        if (!k.query && k.kind != value_kind::int32_list) continue;
        const vxlocale::category_values* v = values_of(q, id);
        // With a database the row must have been given in the source. Without one, rows of the ext
        // record are left out and the others print their C value.
        if (v ? !read_value([&] { return v->given(k.name); })
              : k.part == vxformat::record_part::ext)
            continue;
        // An empty list would otherwise print its keyword with "", as empty_list does not cover
        // this kind.
        if (k.kind == value_kind::category_list &&
            (!v || read_value([&] { return v->categories(); }).empty()))
            continue;
        print_text_keyword(q, k, 0);
    }
    print_category_line(q, c.name, true);
}
