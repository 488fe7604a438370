// LC_NUMERIC, LC_MONETARY, LC_TIME and LC_MESSAGES values, each text read
// narrow and wide from the offsets of its record.
#include "vxlocale/values.h"

#include <cstring>

#include "format/records.h"
#include "runtime/mapped_file.h"

namespace vxlocale {

namespace {

using detail::area_t;
using detail::record_at;

// Calls `f` with each of `count` records of type R at `off`, after checking
// that all of them lie inside the area.
template <class R, class F>
void for_each_record(const area_t& a, std::uint64_t off, std::uint32_t count,
                     const std::string& path, const char* outside, F f) {
    if (!a.holds(off, sizeof(R) * std::uint64_t(count))) detail::damaged(path, outside);
    for (std::uint32_t i = 0; i < count; ++i) {
        R r;
        std::memcpy(&r, a.base + off + sizeof r * std::size_t(i), sizeof r);
        f(r);
    }
}

text text_at(const area_t& a, const std::uint32_t (&off)[2], const char* what) {
    return text{a.string(off[0], what), a.wstring(off[1], what)};
}

struct punct_part {
    text decimal_point, thousands_sep;
    std::string grouping;
    std::uint32_t ext_off;
};

// Maps the file into *f and reads the punctuation record it begins with.
punct_part read_punct(const std::string& path, std::shared_ptr<const database>* f) {
    area_t a;
    const auto p = detail::map_header<__vx_punct_t>(path, f, &a);
    return punct_part{text_at(a, p.decimal_point_off, "decimal point"),
                      text_at(a, p.thousand_sep_off, "thousands separator"),
                      a.string(p.grouping_off, "grouping"), p.ext_off};
}

// The category's own record R, which follows the punctuation record.
template <class R>
R record_after(const database& f, const punct_part& p, area_t* a) {
    return record_at<R>(f, sizeof(__vx_punct_t) + std::uint64_t(p.ext_off), a);
}

int number(signed char c) { return c == 127 ? -1 : c; }

// The code set and charmap names that every text category's record points to.
template <class R, class V>
void read_map_names(const area_t& a, const R& r, V& v) {
    v.codeset_name = a.string(r.codeset_off, "code set name");
    v.charmap_name = a.string(r.charmap_off, "character map name");
}

}  // namespace

numeric_values read_numeric(const std::string& path) {
    std::shared_ptr<const database> f;
    const punct_part p = read_punct(path, &f);
    area_t a;
    const __vx_num_t n = record_after<__vx_num_t>(*f, p, &a);
    numeric_values v;
    v.decimal_point = p.decimal_point;
    v.thousands_sep = p.thousands_sep;
    v.grouping = p.grouping;
    v.truename = text_at(a, n.truename_off, "true name");
    v.falsename = text_at(a, n.falsename_off, "false name");
    read_map_names(a, n, v);
    return v;
}

monetary_values read_monetary(const std::string& path) {
    std::shared_ptr<const database> f;
    const punct_part p = read_punct(path, &f);
    area_t a;
    const __vx_mon_t m = record_after<__vx_mon_t>(*f, p, &a);
    monetary_values v;
    v.mon_decimal_point = p.decimal_point;
    v.mon_thousands_sep = p.thousands_sep;
    v.mon_grouping = p.grouping;
    for (int i = 0; i < 2; ++i) {
        v.curr_symbol[i] = text_at(a, m.curr_symbol_off[i], "currency symbol");
        v.frac_digits[i] = number(m.frac_digits[i]);
        v.p_cs_precedes[i] = number(m.p_cs_precedes[i]);
        v.p_sep_by_space[i] = number(m.p_sep_by_space[i]);
        v.n_cs_precedes[i] = number(m.n_cs_precedes[i]);
        v.n_sep_by_space[i] = number(m.n_sep_by_space[i]);
        v.p_sign_posn[i] = number(m.p_sign_posn[i]);
        v.n_sign_posn[i] = number(m.n_sign_posn[i]);
        for (int k = 0; k < 4; ++k) {
            v.pos_format[i][k] = static_cast<signed char>(m.pos_format[i][k]);
            v.neg_format[i][k] = static_cast<signed char>(m.neg_format[i][k]);
        }
    }
    v.positive_sign = text_at(a, m.positive_sign_off, "positive sign");
    v.negative_sign = text_at(a, m.negative_sign_off, "negative sign");
    read_map_names(a, m, v);
    return v;
}

time_values read_time(const std::string& path) {
    std::shared_ptr<const database> f;
    area_t a;
    const auto t = detail::map_header<__vx_time_t>(path, &f, &a);
    time_values v;
    auto arr = [&](const auto& offs, text* out, int n, const char* what) {
        for (int k = 0; k < n; ++k)
            out[k] = text{a.string(offs[0][k], what), a.wstring(offs[1][k], what)};
    };
    arr(t.abday_off, v.abday, 7, "abday");
    arr(t.day_off, v.day, 7, "day");
    arr(t.abmon_off, v.abmon, 12, "abmon");
    arr(t.mon_off, v.mon, 12, "mon");
    arr(t.am_pm_off, v.am_pm, 2, "am_pm");
    v.d_t_fmt = text_at(a, t.d_t_fmt_off, "d_t_fmt");
    v.d_fmt = text_at(a, t.d_fmt_off, "d_fmt");
    v.t_fmt = text_at(a, t.t_fmt_off, "t_fmt");
    v.t_fmt_ampm = text_at(a, t.t_fmt_ampm_off, "t_fmt_ampm");
    v.era_d_t_fmt = text_at(a, t.era_d_t_fmt_off, "era_d_t_fmt");
    v.era_d_fmt = text_at(a, t.era_d_fmt_off, "era_d_fmt");
    v.era_t_fmt = text_at(a, t.era_t_fmt_off, "era_t_fmt");
    using era_t = __vx_time_t::era_t;
    for_each_record<era_t>(a, t.era_off, t.era_count, path, "era records outside the file",
                           [&](const era_t& r) {
        era e;
        e.direction = r.offset < 0 ? '-' : '+';
        e.offset = r.offset < 0 ? static_cast<int>(-static_cast<std::int64_t>(r.offset) > 0x7FFFFFFF
                                                       ? 0x7FFFFFFF
                                                       : -static_cast<std::int64_t>(r.offset))
                                : r.offset;
        e.start_year = r.year[0];
        e.start_month = r.month[0] + 1;
        e.start_day = r.mday[0];
        e.end_year = r.year[1];
        e.end_month = r.month[1] == 127 || r.month[1] == -128 ? r.month[1] : r.month[1] + 1;
        e.end_day = r.mday[1];
        e.name = text_at(a, r.name_off, "era name");
        e.format = text_at(a, r.format_off, "era format");
        v.eras.push_back(std::move(e));
    });
    using alt_t = __vx_time_t::alt_digit_off_t;
    for_each_record<alt_t>(a, t.alt_digits_off, t.alt_digits_count, path,
                           "alternative digits outside the file", [&](const alt_t& r) {
        v.alt_digits.push_back(
            text{a.string(r.n_off, "alternative digit"), a.wstring(r.w_off, "alternative digit")});
    });
    read_map_names(a, t, v);
    return v;
}

messages_values read_messages(const std::string& path) {
    std::shared_ptr<const database> f;
    area_t a;
    const auto m = detail::map_header<__vx_messages_t>(path, &f, &a);
    messages_values v;
    v.yesexpr = text_at(a, m.yesexpr_off, "yesexpr");
    v.noexpr = text_at(a, m.noexpr_off, "noexpr");
    read_map_names(a, m, v);
    return v;
}

}  // namespace vxlocale
