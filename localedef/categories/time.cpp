// LC_TIME: the section reader, era definitions and the writer.
#include <climits>

#include "localedef/def/db_writer.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

namespace {

// Splits at every separator: "a::b" is three fields, the middle one empty.
template <class S>
std::vector<S> split_fields(const S& text, typename S::value_type sep) {
    std::vector<S> fields;
    typename S::size_type start = 0;
    for (;;) {
        typename S::size_type at = text.find(sep, start);
        if (at == S::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// Set by read_int when a number did not fit the int range.
bool int_overflow = false;

// A signed decimal integer at `pos` (blanks, a sign, digits), saturated to
// the int range. No digits: 0 and false; pos is left where reading stopped.
bool read_int(const std::string& s, std::size_t& pos, int& value) {
    while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
    bool negative = false;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) negative = s[pos++] == '-';
    long long v = 0;
    bool digits = false;
    for (; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos) {
        digits = true;
        if (v <= INT_MAX) v = v * 10 + (s[pos] - '0');
    }
    if (!digits) {
        value = 0;
        return false;
    }
    if (negative) v = -v;
    if (v > INT_MAX || v < INT_MIN) int_overflow = true;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

// A date "year/month/day"; a part that is not a number stores 0 (as do
// the parts after it).
void read_date(const std::string& s, std::int32_t& year, signed char& month, signed char& mday) {
    std::size_t pos = 0;
    int y = 0, m = 0, d = 0;
    bool ok = read_int(s, pos, y);
    bool have_month = ok && pos < s.size() && s[pos] == '/' && read_int(s, ++pos, m);
    bool have_day = have_month && pos < s.size() && s[pos] == '/' && read_int(s, ++pos, d);
    // The month (stored less one) and the day are one signed byte each.
    if ((have_month && (m - 1 < SCHAR_MIN || m - 1 > SCHAR_MAX)) ||
        (have_day && (d < SCHAR_MIN || d > SCHAR_MAX)))
        int_overflow = true;
    year = y;
    month = static_cast<signed char>(have_month ? m - 1 : 0);
    mday = static_cast<signed char>(have_day ? d : 0);
}

}  // namespace

Scanner::token_t Def::extract_string_array(std::string* narrow, std::wstring* wide,
                                           unsigned long count) {
    const std::string keyword = cur_tok.name;
    for (unsigned long i = 0; i < count; ++i) {
        next_token();
        if (cur_tok.token != Scanner::tok_string) {
            issue_diag(704, false, &cur_tok, "expected string");
            break;
        }
        convert_value(cur_tok, keyword, narrow[i], wide[i]);
    }
    return cur_tok;
}

void Def::parse_era(const Scanner::token_t& token) {
    std::string narrow;
    std::wstring wide;
    // An era that waits for the transliteration keeps its place.
    const std::size_t at = time_eras.size();
    time_eras.emplace_back();
    ++time_out.era_count;
    if (!convert_value(token, "era", narrow, wide,
                       [this, at, token](const std::string& n, const std::wstring& w) {
                           fill_era(time_eras[at], token, n, w);
                       }))
        return;
    if (narrow.empty()) {  // an empty string: no era
        time_eras.pop_back();
        --time_out.era_count;
        return;
    }
    fill_era(time_eras[at], token, narrow, wide);
}

void Def::fill_era(era_st& e, const Scanner::token_t& token, const std::string& narrow,
                   const std::wstring& wide) {
    // direction:offset:start:end:name[:format]; both forms split alike.
    const std::vector<std::string> f = split_fields(narrow, ':');
    if (f.size() < 5) issue_diag(312, true, &token, "expected ':' in era definition\n");
    const std::vector<std::wstring> wf = split_fields(wide, L':');

    std::size_t pos = 0;
    int offset = 0;
    int_overflow = false;
    read_int(f[1], pos, offset);
    if (!f[0].empty() && f[0][0] == '-') offset = offset == INT_MIN ? INT_MAX : -offset;
    e.era.offset = offset;

    read_date(f[2], e.era.year[0], e.era.month[0], e.era.mday[0]);
    if (f[3] == "-*") {
        e.era.year[1] = INT32_MIN;
        e.era.month[1] = e.era.mday[1] = -128;
    } else if (f[3] == "+*") {
        e.era.year[1] = INT32_MAX;
        e.era.month[1] = e.era.mday[1] = 127;
    } else {
        read_date(f[3], e.era.year[1], e.era.month[1], e.era.mday[1]);
    }

    // A number too large for its field would be stored cut or wrapped.
    if (int_overflow)
        issue_diag(399, true, &token, "number out of range in era definition: %s\n",
                   token.name.c_str());

    e.name = f[4];
    if (f.size() > 5) e.format = f[5];
    if (wf.size() > 4) e.wname = wf[4];
    if (wf.size() > 5) e.wformat = wf[5];
}

void Def::process_time() {
    section_t sec = begin_section(Scanner::tok_LC_TIME, "LC_TIME", false);
    while (cur_tok.token != sec.keyword) {
        switch (cur_tok.token) {
        case Scanner::tok_abday: extract_string_array(time_abday, time_wabday, 7); break;
        case Scanner::tok_day: extract_string_array(time_day, time_wday, 7); break;
        case Scanner::tok_abmon: extract_string_array(time_abmon, time_wabmon, 12); break;
        case Scanner::tok_mon: extract_string_array(time_mon, time_wmon, 12); break;
        case Scanner::tok_am_pm: extract_string_array(time_am_pm, time_wam_pm, 2); break;
        case Scanner::tok_d_t_fmt: read_text_value(time_d_t_fmt, time_wd_t_fmt); break;
        case Scanner::tok_d_fmt: read_text_value(time_d_fmt, time_wd_fmt); break;
        case Scanner::tok_t_fmt: read_text_value(time_t_fmt, time_wt_fmt); break;
        case Scanner::tok_t_fmt_ampm: read_text_value(time_t_fmt_ampm, time_wt_fmt_ampm); break;
        case Scanner::tok_era_d_t_fmt: read_text_value(time_era_d_t_fmt, time_wera_d_t_fmt); break;
        case Scanner::tok_era_d_fmt: read_text_value(time_era_d_fmt, time_wera_d_fmt); break;
        case Scanner::tok_era_t_fmt: read_text_value(time_era_t_fmt, time_wera_t_fmt); break;
        case Scanner::tok_era:
            for (next_token(); cur_tok.token == Scanner::tok_string; next_token())
                parse_era(cur_tok);
            break;
        case Scanner::tok_alt_digits:
            for (next_token(); cur_tok.token == Scanner::tok_string; next_token()) {
                const std::size_t at = time_alt_digits.size();
                alt_digit_t& d = time_alt_digits.emplace_back();
                convert_value(cur_tok, "alt_digits", d.n, d.w,
                              [this, at](const std::string& n, const std::wstring& w) {
                                  time_alt_digits[at].n = n;
                                  time_alt_digits[at].w = w;
                              });
            }
            break;
        default:
            if (section_protocol(sec)) return;
            break;
        }
        // A statement that met the end of input leaves nothing to read.
        if (cur_tok.token == Scanner::tok_end_tokens) section_eof(sec);
        next_token();
    }
}

void Def::write_time(std::string dir) {
    const std::string path = category_db_path(time_defined, "LC_TIME", dir);
    if (path.empty()) return;
    DbWriter out(path);

    __vx_time_t& t = time_out;
    t.era_count = static_cast<std::uint32_t>(time_eras.size());
    t.alt_digits_count = static_cast<std::uint32_t>(time_alt_digits.size());
    t.era_off = 0;
    t.alt_digits_off = static_cast<std::uint32_t>(sizeof(__vx_time_t::era_t) * time_eras.size());
    DbTextLayout data(t.alt_digits_off +
                      static_cast<std::uint32_t>(sizeof(__vx_time_t::alt_digit_off_t) *
                                                 time_alt_digits.size()));

    for (int i = 0; i < 7; ++i)
        data.add(time_abday[i], time_wabday[i], &t.abday_off[0][i], &t.abday_off[1][i]);
    for (int i = 0; i < 7; ++i)
        data.add(time_day[i], time_wday[i], &t.day_off[0][i], &t.day_off[1][i]);
    for (int i = 0; i < 12; ++i)
        data.add(time_abmon[i], time_wabmon[i], &t.abmon_off[0][i], &t.abmon_off[1][i]);
    for (int i = 0; i < 12; ++i)
        data.add(time_mon[i], time_wmon[i], &t.mon_off[0][i], &t.mon_off[1][i]);
    for (int i = 0; i < 2; ++i)
        data.add(time_am_pm[i], time_wam_pm[i], &t.am_pm_off[0][i], &t.am_pm_off[1][i]);
    data.add(time_d_t_fmt, time_wd_t_fmt, t.d_t_fmt_off);
    data.add(time_d_fmt, time_wd_fmt, t.d_fmt_off);
    data.add(time_t_fmt, time_wt_fmt, t.t_fmt_off);
    data.add(time_t_fmt_ampm, time_wt_fmt_ampm, t.t_fmt_ampm_off);
    data.add(time_era_d_t_fmt, time_wera_d_t_fmt, t.era_d_t_fmt_off);
    data.add(time_era_d_fmt, time_wera_d_fmt, t.era_d_fmt_off);
    data.add(time_era_t_fmt, time_wera_t_fmt, t.era_t_fmt_off);
    for (era_st& e : time_eras) {
        data.add(e.name, e.wname, e.era.name_off);
        data.add(e.format, e.wformat, e.era.format_off);
    }
    for (alt_digit_t& d : time_alt_digits) data.add(d.n, d.w, &d.n_off, &d.w_off);
    finish_text_area(data, &t.codeset_off, &t.charmap_off);
    t.reserved = 0;

    out.write_record(t);
    for (const era_st& e : time_eras) out.write_record(e.era);
    for (const alt_digit_t& d : time_alt_digits) {
        __vx_time_t::alt_digit_off_t pair{d.n_off, d.w_off};
        out.write_record(pair);
    }
    data.write(out);
    out.commit();
}
