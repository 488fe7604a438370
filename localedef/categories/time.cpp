// LC_TIME: the section reader, era definitions and the writer.
#include <climits>

#include "localedef/categories/time.h"

#include "localedef/categories/text_db.h"
#include "localedef/scanner/diag.h"

namespace {

// Splits at every separator: "a::b" is three fields, the middle one empty.
template <class S>
std::vector<S> split_fields(const S& text, typename S::value_type sep) {
    std::vector<S> fields;
    typename S::size_type start = 0;
    for (;;) {
        typename S::size_type at = text.find(sep, start);
        // The text after the last separator is a field too, so an empty text gives one empty field
        // and "a:" gives two.
        if (at == S::npos) {
            fields.push_back(text.substr(start));
            return fields;
        }
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

// A signed decimal integer at `pos` (blanks, a sign, digits), saturated to
// the int range (setting `overflow`). No digits: 0 and false; pos is left
// where reading stopped.
bool read_int(const std::string& s, std::size_t& pos, int& value, bool& overflow) {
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
    if (v > INT_MAX || v < INT_MIN) overflow = true;
    value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

// A date "year/month/day"; a part that is not a number stores 0 (as do
// the parts after it).
void read_date(const std::string& s, std::int32_t& year, signed char& month, signed char& mday,
               bool& overflow) {
    std::size_t pos = 0;
    int y = 0, m = 0, d = 0;
    bool ok = read_int(s, pos, y, overflow);
    bool have_month = ok && pos < s.size() && s[pos] == '/' && read_int(s, ++pos, m, overflow);
    bool have_day =
        have_month && pos < s.size() && s[pos] == '/' && read_int(s, ++pos, d, overflow);
    // The month (stored less one) and the day are one signed byte each.
    if ((have_month && (m - 1 < SCHAR_MIN || m - 1 > SCHAR_MAX)) ||
        (have_day && (d < SCHAR_MIN || d > SCHAR_MAX)))
        overflow = true;
    year = y;
    month = static_cast<signed char>(have_month ? m - 1 : 0);
    mday = static_cast<signed char>(have_day ? d : 0);
}

}  // namespace

void TimeCompiler::parse_era(SectionReader& in, const Scanner::token_t& token) {
    std::string narrow;
    std::wstring wide;
    // An era that waits for the transliteration keeps its place.
    const std::size_t at = eras.size();
    eras.emplace_back();
    ++out.era_count;
    if (!in.convert_value(token, "era", narrow, wide,
                          [this, at, token](const std::string& n, const std::wstring& w) {
                              fill_era(eras[at], token, n, w);
                          }))
        return;
    if (narrow.empty()) {  // an empty string: no era
        eras.pop_back();
        --out.era_count;
        return;
    }
    fill_era(eras[at], token, narrow, wide);
}

void TimeCompiler::fill_era(era_st& e, const Scanner::token_t& token, const std::string& narrow,
                            const std::wstring& wide) {
    // direction:offset:start:end:name[:format]; both forms split alike.
    const std::vector<std::string> f = split_fields(narrow, ':');
    if (f.size() < 5) issue_diag(312, true, &token, "expected ':' in era definition\n");
    const std::vector<std::wstring> wf = split_fields(wide, L':');

    std::size_t pos = 0;
    int offset = 0;
    bool overflow = false;
    read_int(f[1], pos, offset, overflow);
    if (!f[0].empty() && f[0][0] == '-') offset = offset == INT_MIN ? INT_MAX : -offset;
    e.era.offset = offset;

    read_date(f[2], e.era.year[0], e.era.month[0], e.era.mday[0], overflow);
    if (f[3] == "-*") {
        e.era.year[1] = INT32_MIN;
        e.era.month[1] = e.era.mday[1] = -128;
    } else if (f[3] == "+*") {
        e.era.year[1] = INT32_MAX;
        e.era.month[1] = e.era.mday[1] = 127;
    } else {
        read_date(f[3], e.era.year[1], e.era.month[1], e.era.mday[1], overflow);
    }

    // A number too large for its field would be stored cut or wrapped.
    if (overflow)
        issue_diag(399, true, &token, "number out of range in era definition: %s\n",
                   token.name.c_str());

    e.name = f[4];
    if (f.size() > 5) e.format = f[5];
    if (wf.size() > 4) e.wname = wf[4];
    if (wf.size() > 5) e.wformat = wf[5];
}

void TimeCompiler::read(SectionReader& in) {
    SectionReader::section_t sec = in.begin_section(Scanner::tok_LC_TIME, "LC_TIME", false);
    defined = true;
    const Scanner::token_t& cur_tok = in.cur_tok;
    while (cur_tok.token != sec.keyword) {
        const vxformat::keyword_info_t* row = values.row_of(cur_tok);
        if (values.read(in, sec, &out)) {
            // a text or a list of texts
        } else if (row && row->kind == vxformat::value_kind::eras) {
            for (in.next_token(); cur_tok.token == Scanner::tok_string; in.next_token())
                parse_era(in, cur_tok);
        } else if (row && row->kind == vxformat::value_kind::alt_digits) {
            for (in.next_token(); cur_tok.token == Scanner::tok_string; in.next_token()) {
                const std::size_t at = alt_digits.size();
                alt_digit_t& d = alt_digits.emplace_back();
                in.convert_value(cur_tok, "alt_digits", d.n, d.w,
                                 [this, at](const std::string& n, const std::wstring& w) {
                                     alt_digits[at].n = n;
                                     alt_digits[at].w = w;
                                 });
            }
        } else if (in.section_protocol(sec)) {
            return;
        }
        // A statement that met the end of input leaves nothing to read.
        if (cur_tok.token == Scanner::tok_end_tokens) in.section_eof(sec);
        in.next_token();
    }
}

void TimeCompiler::write(const std::string& dir, const Charmap& charmap) {
    const std::string path = category_db_path(defined, "LC_TIME", dir);
    if (path.empty()) return;
    DbWriter file(path);

    __vx_time_t& t = out;
    t.era_count = static_cast<std::uint32_t>(eras.size());
    t.alt_digits_count = static_cast<std::uint32_t>(alt_digits.size());
    t.era_off = 0;
    t.alt_digits_off = static_cast<std::uint32_t>(sizeof(__vx_time_t::era_t) * eras.size());
    DbTextLayout data(t.alt_digits_off +
                      static_cast<std::uint32_t>(sizeof(__vx_time_t::alt_digit_off_t) *
                                                 alt_digits.size()));

    // The texts in the order of their rows, then the eras' and the digits'.
    values.add_to(data, vxformat::record_part::own, &t);
    for (era_st& e : eras) {
        data.add(e.name, e.wname, e.era.name_off);
        data.add(e.format, e.wformat, e.era.format_off);
    }
    for (alt_digit_t& d : alt_digits) data.add(d.n, d.w, &d.n_off, &d.w_off);
    finish_text_area(data, charmap, &t.codeset_off, &t.charmap_off);
    t.reserved = 0;

    file.write_record(t);
    for (const era_st& e : eras) file.write_record(e.era);
    for (const alt_digit_t& d : alt_digits) {
        __vx_time_t::alt_digit_off_t pair{d.n_off, d.w_off};
        file.write_record(pair);
    }
    data.write(file);
    file.commit();
}
