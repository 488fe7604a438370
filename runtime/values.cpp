// LC_NUMERIC, LC_MONETARY, LC_TIME and LC_MESSAGES values, each read by its
// keyword's row of the format's table (format/categories.h): the row gives
// the record and field, the format's reader checks every read.
#include "vxlocale/values.h"

#include <cstring>

#include "format/categories.h"
#include "format/records.h"
#include "format/text_records.h"
#include "runtime/mapped_file.h"

namespace vxlocale {

namespace {

using vxformat::category_id;
using vxformat::keyword_info_t;
using vxformat::value_kind;

// Looks the name up in the format's table and refuses both unknown names and entries not marked as
// text, so the id the callers take from the result is that of a text category. The reference is to
// the table's own entry, not a copy.
const vxformat::category_info_t& text_category(std::string_view name) {
    const vxformat::category_info_t* c = vxformat::find_category(name);
    if (!c || !c->text) throw error(std::string(name) + ": not a category of text values");
    return *c;
}

detail::area_t whole(const database& f) { return detail::area_of(f.data(), f.size(), f.path()); }

// Makes a fresh view over the whole mapped file on each call; the methods below keep no reader
// between calls. The category arrives as the plain int held in the object and is turned back into
// the enum here.
vxformat::text_records_t records_of(const database& f, int category) {
    return vxformat::text_records_t(whole(f), static_cast<category_id>(category));
}

// The row of `keyword` in the category, of one of the kinds wanted.
const keyword_info_t& row(const database& f, int category, std::string_view keyword,
                          value_kind kind, value_kind or_kind) {
    const keyword_info_t* k = vxformat::find_keyword(keyword);
    // A keyword can exist in the table and still be refused: its row gives a field of one
    // category's record, so reading it through another category, or as another kind of value,
    // would pick up unrelated bytes.
    if (!k || k->category != static_cast<category_id>(category) ||
        (k->kind != kind && k->kind != or_kind))
        throw error(f.path() + ": " + std::string(keyword) + " is no such keyword of " +
                    vxformat::category(static_cast<category_id>(category)).name);
    return *k;
}

const keyword_info_t& row(const database& f, int category, std::string_view keyword,
                          value_kind kind) {
    // The single wanted kind is passed twice, which makes the second comparison of the longer
    // overload a repeat of the first.
    return row(f, category, keyword, kind, kind);
}

// Does no check of the index against the row; value() has done that before it calls here.
text text_of(const vxformat::text_records_t& r, const keyword_info_t& k, unsigned index) {
    return text{std::string(r.narrow(k, index)), r.wide(k, index)};
}

// Both offsets count from the start of the area, so a caller holding offsets relative to the end
// of a record must add the record's size first. The narrow text is copied into its own string.
text read_text(const detail::area_t& a, std::uint64_t narrow, std::uint64_t wide,
               const char* what) {
    return text{std::string(a.string(narrow, what)), a.wstring(wide, what)};
}

}  // namespace

// The category is checked in the initialiser list, so a bad name is reported before a null file
// is.
category_values::category_values(std::shared_ptr<const database> file, std::string_view category)
    : file_(std::move(file)), category_(static_cast<int>(text_category(category).id)) {
    // Must come before records_of, which dereferences the pointer.
    if (!file_) throw error("no database");
    // The records must lie in the file before any value is asked for.
    records_of(*file_, category_);
}

// Picks the header size from the category before the file is mapped, so a wrong category name
// throws without the file being touched. The constructor then looks the same name up again and
// checks the records.
category_values category_values::open(const std::string& path, std::string_view category) {
    // The punctuation record is the header of LC_NUMERIC and LC_MONETARY.
    const std::size_t header = text_category(category).id == category_id::time
                                   ? sizeof(__vx_time_t)
                               : text_category(category).id == category_id::messages
                                   ? sizeof(__vx_messages_t)
                                   : sizeof(__vx_punct_t);
    return category_values(detail::map_file(path, header, false), category);
}

text category_values::value(std::string_view keyword, unsigned index) const {
    const keyword_info_t& k = row(*file_, category_, keyword, value_kind::text,
                                  value_kind::text_array);
    // Valid indexes run from 0 to count - 1: with a count of 7, index 6 is the last item and 7
    // throws.
    if (index >= k.count) throw error(file_->path() + ": " + std::string(keyword) + ": no item " +
                                      std::to_string(index));
    return text_of(records_of(*file_, category_), k, index);
}

// The number comes from the keyword table, not from the file. A number or grouping keyword throws
// instead of giving 0.
unsigned category_values::count(std::string_view keyword) const {
    return row(*file_, category_, keyword, value_kind::text, value_kind::text_array).count;
}

int category_values::number(std::string_view keyword) const {
    const keyword_info_t& k = row(*file_, category_, keyword, value_kind::number);
    return records_of(*file_, category_).number(k);
}

std::string category_values::grouping(std::string_view keyword) const {
    return std::string(records_of(*file_, category_)
                           .grouping(row(*file_, category_, keyword, value_kind::grouping)));
}

// Any category other than LC_TIME gives an empty list, not an error. Eras have no fixed count, so
// they are read from an array inside the record's area and not through a keyword row.
std::vector<era> category_values::eras() const {
    std::vector<era> out;
    if (category_ != static_cast<int>(category_id::time)) return out;
    const detail::area_t a = records_of(*file_, category_).record(vxformat::record_part::own);
    const auto t = a.record<__vx_time_t>(0, "record outside the file");
    using era_t = __vx_time_t::era_t;
    // Offsets in the time record count from the end of its fixed part, hence the added size.
    // Widening first keeps the sum in 64 bits.
    const std::uint64_t at = sizeof t + std::uint64_t(t.era_off);
    // Checks the whole array at once, so a count too large for the file fails before the loop
    // builds anything.
    a.need(at, sizeof(era_t) * std::uint64_t(t.era_count), "era records outside the file");
    for (std::uint32_t i = 0; i < t.era_count; ++i) {
        const era_t r = a.record<era_t>(at + sizeof(era_t) * std::uint64_t(i), "era");
        era e;
        // Sign and size are split: -3 becomes '-' and 3, while 0 counts as '+'.
        e.direction = r.offset < 0 ? '-' : '+';
        // Widened before it is negated, because -2147483648 has no positive counterpart in 32
        // bits. Here it becomes 2147483648, and the next line cuts it to 2147483647 to fit an int.
        const std::int64_t magnitude = r.offset < 0 ? -std::int64_t(r.offset) : r.offset;
        e.offset = static_cast<int>(magnitude > 0x7FFFFFFF ? 0x7FFFFFFF : magnitude);
        e.start_year = r.year[0];
        // Months are stored from 0 and returned from 1, so a stored 0 gives 1; days are passed on
        // as stored.
        e.start_month = r.month[0] + 1;
        e.start_day = r.mday[0];
        e.end_year = r.year[1];
        // 127 and -128 are special values, not months, and pass through unchanged; adding one
        // would make them 128 and -127, which a caller could no longer recognise.
        e.end_month = r.month[1] == 127 || r.month[1] == -128 ? r.month[1] : r.month[1] + 1;
        e.end_day = r.mday[1];
        // Element 0 of each offset pair is the narrow text, element 1 the wide one.
        e.name = read_text(a, sizeof t + std::uint64_t(r.name_off[0]),
                           sizeof t + std::uint64_t(r.name_off[1]), "era name");
        e.format = read_text(a, sizeof t + std::uint64_t(r.format_off[0]),
                             sizeof t + std::uint64_t(r.format_off[1]), "era format");
        out.push_back(std::move(e));
    }
    return out;
}

// Works as eras() does: empty outside LC_TIME, offsets counted from the end of the fixed record,
// the whole array checked before the loop. Entry i of the file ends up at position i.
std::vector<text> category_values::alt_digits() const {
    std::vector<text> out;
    if (category_ != static_cast<int>(category_id::time)) return out;
    const detail::area_t a = records_of(*file_, category_).record(vxformat::record_part::own);
    const auto t = a.record<__vx_time_t>(0, "record outside the file");
    using alt_t = __vx_time_t::alt_digit_off_t;
    const std::uint64_t at = sizeof t + std::uint64_t(t.alt_digits_off);
    a.need(at, sizeof(alt_t) * std::uint64_t(t.alt_digits_count),
           "alternative digits outside the file");
    for (std::uint32_t i = 0; i < t.alt_digits_count; ++i) {
        const alt_t r = a.record<alt_t>(at + sizeof(alt_t) * std::uint64_t(i), "alternative digit");
        out.push_back(read_text(a, sizeof t + std::uint64_t(r.n_off),
                                sizeof t + std::uint64_t(r.w_off), "alternative digit"));
    }
    return out;
}

std::string category_values::codeset_name() const {
    return std::string(records_of(*file_, category_).codeset_name());
}

std::string category_values::charmap_name() const {
    return std::string(records_of(*file_, category_).charmap_name());
}

// Gives the offset as the records hold it, without resolving it to a string.
std::uint32_t category_values::codeset_off() const {
    return records_of(*file_, category_).codeset_off();
}

std::uint32_t category_values::charmap_off() const {
    return records_of(*file_, category_).charmap_off();
}

namespace {

// The values of one category: every text, number and grouping row of the
// table, in the table's order.
template <class V, class F>
V read_all(const std::string& path, const char* category, F fill) {
    const category_values c = category_values::open(path, category);
    V v;
    // The callback fills what is particular to the category; the two names common to all are added
    // afterwards. A throw from any read leaves the caller with no partly filled result.
    fill(c, v);
    v.codeset_name = c.codeset_name();
    v.charmap_name = c.charmap_name();
    return v;
}

}  // namespace

numeric_values read_numeric(const std::string& path) {
    return read_all<numeric_values>(path, "LC_NUMERIC", [](const category_values& c, auto& v) {
        v.decimal_point = c.value("decimal_point");
        v.thousands_sep = c.value("thousands_sep");
        v.grouping = c.grouping("grouping");
        v.truename = c.value("truename");
        v.falsename = c.value("falsename");
    });
}

monetary_values read_monetary(const std::string& path) {
    return read_all<monetary_values>(path, "LC_MONETARY", [&](const category_values& c, auto& v) {
        v.mon_decimal_point = c.value("mon_decimal_point");
        v.mon_thousands_sep = c.value("mon_thousands_sep");
        v.mon_grouping = c.grouping("mon_grouping");
        // Set by hand because these two keywords do not follow the "int_" plus name pattern that
        // the loop below relies on.
        v.curr_symbol[0] = c.value("currency_symbol");
        v.curr_symbol[1] = c.value("int_curr_symbol");
        v.positive_sign = c.value("positive_sign");
        v.negative_sign = c.value("negative_sign");
        // Local at [0], the int_ keyword at [1].
        const std::pair<int*, const char*> numbers[] = {
            {v.frac_digits, "frac_digits"},       {v.p_cs_precedes, "p_cs_precedes"},
            {v.p_sep_by_space, "p_sep_by_space"}, {v.n_cs_precedes, "n_cs_precedes"},
            {v.n_sep_by_space, "n_sep_by_space"}, {v.p_sign_posn, "p_sign_posn"},
            {v.n_sign_posn, "n_sign_posn"},
        };
        // Each pointer is the first element of a two-element array in v, so the writes land in the
        // result. For "frac_digits", [0] is read from that keyword and [1] from "int_frac_digits".
        for (const auto& [field, name] : numbers) {
            field[0] = c.number(name);
            field[1] = c.number(std::string("int_") + name);
        }
        // The sign patterns are no keyword: the compiler derives them.
        detail::area_t a;
        const database& f = c.file();
        const auto p = detail::record_at<__vx_punct_t>(f, 0, &a);
        // The monetary record is found through the punctuation record, which must be read first:
        // its extension offset counts from its own end, so an offset of 0 means directly after it.
        const auto m = detail::record_at<__vx_mon_t>(f, sizeof p + std::uint64_t(p.ext_off), &a);
        for (int i = 0; i < 2; ++i)
            for (int k = 0; k < 4; ++k) {
                v.pos_format[i][k] = static_cast<signed char>(m.pos_format[i][k]);
                v.neg_format[i][k] = static_cast<signed char>(m.neg_format[i][k]);
            }
    });
}

time_values read_time(const std::string& path) {
    return read_all<time_values>(path, "LC_TIME", [](const category_values& c, auto& v) {
        const std::pair<text*, const char*> lists[] = {
            {v.abday, "abday"}, {v.day, "day"}, {v.abmon, "abmon"}, {v.mon, "mon"},
            {v.am_pm, "am_pm"},
        };
        // The table's count bounds the loop, so each array in time_values must have room for at
        // least that many items.
        for (const auto& [items, name] : lists)
            for (unsigned i = 0; i < c.count(name); ++i) items[i] = c.value(name, i);
        v.d_t_fmt = c.value("d_t_fmt");
        v.d_fmt = c.value("d_fmt");
        v.t_fmt = c.value("t_fmt");
        v.t_fmt_ampm = c.value("t_fmt_ampm");
        v.era_d_t_fmt = c.value("era_d_t_fmt");
        v.era_d_fmt = c.value("era_d_fmt");
        v.era_t_fmt = c.value("era_t_fmt");
        // These two have lengths set by the file, so they go through their own readers and not
        // through value().
        v.eras = c.eras();
        v.alt_digits = c.alt_digits();
    });
}

messages_values read_messages(const std::string& path) {
    return read_all<messages_values>(path, "LC_MESSAGES", [](const category_values& c, auto& v) {
        v.yesexpr = c.value("yesexpr");
        v.noexpr = c.value("noexpr");
    });
}

}  // namespace vxlocale
