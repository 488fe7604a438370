// LC_CTYPE in source form. Every character is written by its symbolic
// name, which gives localedef both its narrow value (a one-byte encoding)
// and its wide value; a character without a name is written as the escaped
// bytes of its encoding, which give the same two values. Runs of
// consecutive code points are written as ranges of <U> names.
#include "localedef/query/source_ctype.h"

#include <algorithm>

#include "format/categories.h"

namespace {

constexpr std::size_t wrap_at = 72;

// One line of a class or case list: elements separated by ';', wrapped
// with the line continuation of the source syntax.
class list_line_t {
public:
    list_line_t(std::string& out, const char* keyword, source_flush_t flush)
        : out_(out), flush_(flush) {
        out_ += keyword;
        out_ += ' ';
        width_ = out_.size() - out_.rfind('\n', out_.size() - 1) - 1;
    }
    void add(const std::string& element) {
        if (count_) {
            if (width_ + element.size() + 1 > wrap_at) {
                out_ += ";\\\n";
                width_ = 0;
                if (flush_) flush_(out_);
            } else {
                out_ += ';';
                ++width_;
            }
        }
        out_ += element;
        width_ += element.size();
        ++count_;
    }
    void end() { out_ += '\n'; }

private:
    std::string& out_;
    source_flush_t flush_;
    std::size_t width_ = 0;
    std::size_t count_ = 0;
};

// A character as a list element: its name, or the escaped bytes of its
// encoding; empty when it has neither.
std::string element(const source_charset_t& cs, wchar_t wc) {
    std::string name = source_char_name(cs, wc);
    if (!name.empty()) return name;
    std::string enc;
    if (cs.encode(wc, enc)) append_escaped_bytes(name, enc);
    return name;
}

// The members of one class. Characters named by their code points go in
// code point order, where three or more consecutive ones make a range
// (never across U+FFFF, where the names change width); the others follow.
void write_class(std::string& out, const char* keyword, std::uint32_t bit, const ctype_values_t& v,
                 const source_charset_t& cs, source_flush_t flush) {
    std::vector<std::uint32_t> points;
    std::vector<std::string> others;
    for (const auto& e : v.classes) {
        if (!(e.mask & bit)) continue;
        std::uint32_t ucs;
        if (cs.map_name(e.ch).empty() && cs.code_point(e.ch, ucs)) {
            points.push_back(ucs);
            continue;
        }
        std::string name = element(cs, e.ch);
        if (!name.empty()) others.push_back(std::move(name));
    }
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    list_line_t line(out, keyword, flush);
    for (std::size_t i = 0; i < points.size();) {
        std::size_t j = i;
        while (j + 1 < points.size() && points[j + 1] == points[j] + 1 &&
               (points[j + 1] > 0xFFFF) == (points[i] > 0xFFFF))
            ++j;
        if (j - i >= 2) {
            line.add(source_code_point_name(points[i]) + ".." + source_code_point_name(points[j]));
        } else {
            for (std::size_t k = i; k <= j; ++k) line.add(source_code_point_name(points[k]));
        }
        i = j + 1;
    }
    for (const std::string& name : others) line.add(name);
    line.end();
}

// The narrow value of a character: its encoding when that is one byte.
bool narrow_byte(const source_charset_t& cs, wchar_t wc, unsigned char& b) {
    std::string enc;
    if (!cs.encode(wc, enc) || enc.size() != 1) return false;
    b = static_cast<unsigned char>(enc[0]);
    return true;
}

// The character whose encoding is the one byte `b`.
bool byte_char(const source_charset_t& cs, unsigned char b, wchar_t& wc) {
    const char c = static_cast<char>(b);
    return cs.decode(std::string_view(&c, 1), wc);
}

// One case map: a pair per wide entry; then, for a byte whose narrow
// mapping those pairs do not give, one more pair for that byte (the last
// pair for a byte sets its narrow mapping, the first the wide one).
void write_case_map(std::string& out, const char* keyword,
                    const std::vector<std::pair<wchar_t, wchar_t>>& pairs,
                    const unsigned char* narrow, const source_charset_t& cs, source_flush_t flush) {
    list_line_t line(out, keyword, flush);
    unsigned char given[256];
    for (unsigned b = 0; b < 256; ++b) given[b] = 0;
    std::vector<wchar_t> keys;
    keys.reserve(pairs.size());
    for (const auto& [from, to] : pairs) {
        const std::string a = source_char_name(cs, from), b = source_char_name(cs, to);
        if (a.empty() || b.empty()) continue;
        line.add("(" + a + "," + b + ")");
        keys.push_back(from);
        unsigned char na, nb;
        if (narrow_byte(cs, from, na) && narrow_byte(cs, to, nb)) given[na] = nb;
    }
    std::sort(keys.begin(), keys.end());
    for (unsigned b = 1; b < 256; ++b) {
        // The writer stores an unmapped byte as itself.
        const unsigned char want = narrow[b] ? narrow[b] : static_cast<unsigned char>(b);
        const unsigned char have = given[b] ? given[b] : static_cast<unsigned char>(b);
        if (want == have) continue;
        wchar_t from, to;
        if (!byte_char(cs, static_cast<unsigned char>(b), from) || !byte_char(cs, want, to))
            continue;
        if (!std::binary_search(keys.begin(), keys.end(), from)) continue;
        const std::string a = source_char_name(cs, from), n = source_char_name(cs, to);
        if (!a.empty() && !n.empty()) line.add("(" + a + "," + n + ")");
    }
    line.end();
}

}  // namespace

void write_ctype_source(std::string& out, const ctype_values_t& v, const source_charset_t& cs,
                        source_flush_t flush) {
    for (const vxformat::keyword_info_t& k : vxformat::keywords_of(vxformat::category_id::ctype)) {
        if (k.kind != vxformat::value_kind::char_class || !k.query) continue;
        write_class(out, k.name, k.field, v, cs, flush);
    }
    write_case_map(out, "toupper", v.toupper, v.narrow_toupper, cs, flush);
    write_case_map(out, "tolower", v.tolower, v.narrow_tolower, cs, flush);
}
