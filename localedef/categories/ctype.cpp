// LC_CTYPE section reader: character classes, ranges, case maps, copy, and
// the classes implied once the whole source is read.
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "localedef/charmap/range_names.h"
#include "localedef/categories/ctype.h"
#include "localedef/def/shared_files.h"
#include "localedef/base/input_lookup.h"
#include "localedef/base/output_paths.h"
#include "localedef/scanner/diag.h"

namespace {

constexpr __vx_ctype_mask m_space = __vx_class_space, m_print = __vx_class_print,
                          m_cntrl = __vx_class_cntrl, m_upper = __vx_class_upper,
                          m_lower = __vx_class_lower, m_alpha = __vx_class_alpha,
                          m_digit = __vx_class_digit, m_punct = __vx_class_punct,
                          m_xdigit = __vx_class_xdigit, m_graph = __vx_class_graph;

__vx_ctype_mask implied(__vx_ctype_mask m) {
    if (m & (m_upper | m_lower)) return m | m_alpha | m_print | m_graph;
    if (m & (m_alpha | m_digit | m_punct | m_xdigit)) return m | m_print | m_graph;
    return m;
}

struct class_keyword_t {
    Scanner::token_id token;
    __vx_ctype_mask bit;
    const char* name;
};

const class_keyword_t* class_keyword(Scanner::token_id t) {
    static const class_keyword_t table[] = {
        {Scanner::tok_upper, m_upper, "upper"}, {Scanner::tok_lower, m_lower, "lower"},
        {Scanner::tok_digit, m_digit, "digit"}, {Scanner::tok_space, m_space, "space"},
        {Scanner::tok_alpha, m_alpha, "alpha"}, {Scanner::tok_graph, m_graph, "graph"},
        {Scanner::tok_print, m_print, "print"}, {Scanner::tok_cntrl, m_cntrl, "cntrl"},
        {Scanner::tok_punct, m_punct, "punct"}, {Scanner::tok_xdigit, m_xdigit, "xdigit"},
    };
    for (const auto& k : table)
        if (k.token == t) return &k;
    return nullptr;
}

// A name of the form <U + hex digits + >: a character named by its code
// point, as tables written for every map of Unicode name them.
bool is_code_point_name(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 2, "<U") != 0 || name.back() != '>') return false;
    for (std::size_t i = 2; i + 1 < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

// The value of `key` in one of the map's tables; false when it has no such key.
template <class Table, class Key, class Value>
bool map_value(const Table& table, const Key& key, Value& val) {
    auto it = table.find(key);
    if (it == table.end()) return false;
    val = it->second;
    return true;
}

}  // namespace

void CtypeCompiler::process_ctype() {
    section_t sec = begin_section(Scanner::tok_LC_CTYPE, "LC_CTYPE");
    ctype_defined = true;
    while (cur_tok.token != Scanner::tok_LC_CTYPE) {
        const bool own = sec.depth == 0;
        xlit.xlit_follow_copy(sec.depth);
        switch (cur_tok.token) {
        case Scanner::tok_toupper:
        case Scanner::tok_tolower:
            process_upper_lower(cur_tok.token);
            ctype_own_statements |= own;
            break;
        case Scanner::tok_translit_start: xlit.process_xlit(); break;
        case Scanner::tok_copy: ctype_copy_directive(sec); break;
        case Scanner::tok_END:
            if (section_end(sec)) {
                xlit.xlit_follow_copy(0);
                wmask_map.compact();  // the classes are complete
                std::vector<wchar_t>().swap(ctype_named_chars);
                ctype_naming = ctype_naming_t::unknown;
                return;
            }
            break;
        case Scanner::tok_nl: break;
        case Scanner::tok_end_tokens: break;
        default:
            if (const class_keyword_t* k = class_keyword(cur_tok.token)) {
                process_mask(k->bit, k->name);
                ctype_own_statements |= own;
            } else {
                scanner.ignore_line();  // blank, and anything unknown
            }
            break;
        }
        if (cur_tok.token == Scanner::tok_end_tokens) section_eof(sec);
        next_token();
    }
}

void CtypeCompiler::ctype_copy_directive(section_t& sec) {
    const Scanner::token_t target = read_copy_target();
    if (sec.depth == 0) {
        if (ctype_copy) {
            // Two copies make a mix that no shared file describes.
            ctype_own_statements = true;
        } else {
            ctype_copy = true;
            // Only the last path component names the shared file, so that a
            // copy line cannot place it outside the output tree.
            std::string name = strip_quotes(target.name);
            const std::string::size_type slash = name.rfind('/');
            if (slash != std::string::npos) name.erase(0, slash + 1);
            ctype_path = locale_parent_dir(output_path) + name + ".ctype." +
                         charmap.get_charmap_name();
            std::ifstream probe(ctype_path, std::ios::binary);
            ctype_shared_exists = probe.is_open();
        }
    }
    // The copied source is read even when the shared file exists: lines of
    // this section beside the copy need the copied tables to add to. Only a
    // source that is not there is left to the shared file alone.
    if (sec.depth == 0 && (ctype_shared_exists || !ctype_path.empty())) {
        std::ifstream source(get_pathname(strip_quotes(target.name), target.file));
        if (!source.is_open()) {
            // Here it matters whether an earlier locale of a batch wrote
            // the shared file: look again once they have.
            if (!ctype_shared_exists) {
                wait_shared_turn(shared_file_t::ctype);
                ctype_shared_exists = std::ifstream(ctype_path, std::ios::binary).is_open();
            }
            if (ctype_shared_exists) {
                ctype_copy_unread = true;
                return;
            }
        }
    }
    open_copy(sec, target);
}

bool CtypeCompiler::get_n_val(const Scanner::token_t& tok, unsigned char& val) {
    switch (tok.token) {
    case Scanner::tok_sym_name:
        return map_value(charmap.get_n_cmap(), tok.name, val);
    case Scanner::tok_char_value: {
        const char* end = nullptr;
        const unsigned long v = scanner.convert_escape(tok.name.c_str(), &end, false);
        if (!end || *end) return false;  // more than one byte
        val = static_cast<unsigned char>(v);
        return true;
    }
    default:
        if (tok.name.empty() || tok.token == Scanner::tok_nl ||
            tok.token == Scanner::tok_end_tokens)
            return false;
        val = static_cast<unsigned char>(tok.name[0]);
        return true;
    }
}

bool CtypeCompiler::get_w_val(const Scanner::token_t& tok, wchar_t& val) {
    const auto& mb = charmap.get_mb_cmap();
    switch (tok.token) {
    case Scanner::tok_sym_name:
        return map_value(charmap.get_w_cmap(), tok.name, val);
    case Scanner::tok_char_value: {
        // Decode the constants with the source's own escape character, then
        // look the bytes up as an encoding of the map.
        const char esc = scanner.escape_char();
        std::string bytes;
        const char* p = tok.name.c_str();
        while (*p) {
            if (*p != esc) return false;
            const char* end = nullptr;
            bytes += static_cast<char>(scanner.convert_escape(p, &end, false));
            p = end;
        }
        return map_value(mb, bytes, val);
    }
    default: {
        if (tok.name.empty() || tok.token == Scanner::tok_nl ||
            tok.token == Scanner::tok_end_tokens)
            return false;
        const unsigned char b = static_cast<unsigned char>(tok.name[0]);
        if (b < 0x80) {
            val = static_cast<wchar_t>(b);
            return true;
        }
        // Outside the portable set the bytes name a character of the map.
        return map_value(mb, tok.name, val);
    }
    }
}

void CtypeCompiler::process_mask(__vx_ctype_mask bit, const char* name) {
    issue_diag(801, false, nullptr, "processing %s class\n", name);
    wmask_map.key_by(charmap.get_rw_cmap());
    unsigned long count = 0;
    auto done = [&]() {
        issue_diag(801, false, nullptr, "done processing %s class (%lu characters)\n", name, count);
    };

    next_token();
    // A class line without elements: the next line is not ours to read.
    if (cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens) {
        done();
        return;
    }
    Scanner::token_t ahead = scanner.next_token();
    while (cur_tok.token != Scanner::tok_nl) {
        switch (ahead.token) {
        case Scanner::tok_abs_ellipsis:
        case Scanner::tok_hex_ellipsis:
        case Scanner::tok_dec_ellipsis:
        case Scanner::tok_dbl_ellipsis: {
            const Scanner::token_t end = scanner.next_token();
            if (end.token == Scanner::tok_nl || end.token == Scanner::tok_end_tokens) {
                // The line ends before the range does.
                record_warning(710, &cur_tok,
                               "beginning or endpoint of range was not found in the character "
                               "map; ignoring range\n");
                cur_tok = end;
                break;
            }
            if (ahead.token == Scanner::tok_abs_ellipsis)
                count += process_abs_ellipsis(end, bit);
            else
                count += process_sym_ellipsis(cur_tok.name, end.name, ahead.token, bit);
            break;
        }
        case Scanner::tok_end_tokens: cur_tok = ahead; return;
        case Scanner::tok_sym_name:
        case Scanner::tok_char_value:
        case Scanner::tok_nl: {
            unsigned char n;
            wchar_t w;
            if (get_n_val(cur_tok, n)) {
                ctype_out.mask_tab[n] |= bit;
                ++count;
            }
            if (get_w_val(cur_tok, w)) {
                wmask_map[w] |= bit;
                ++count;
            }
            cur_tok = ahead;
            break;
        }
        default: {
            record_warning(707, &cur_tok, "non-symbolic character %s found in ctype definition.\n",
                           cur_tok.name.c_str());
            if (cur_tok.name.size() == 1) {
                unsigned char n;
                wchar_t w;
                if (get_n_val(cur_tok, n)) ctype_out.mask_tab[n] |= bit;
                if (get_w_val(cur_tok, w)) wmask_map[w] |= bit;
                ++count;
            } else {
                record_warning(707, &cur_tok,
                               "non-symbolic character %s in ctype definition is longer than "
                               "one char in length. Ignoring character\n",
                               cur_tok.name.c_str());
            }
            cur_tok = ahead;
            break;
        }
        }
        if (cur_tok.token == Scanner::tok_end_tokens) return;
        if (cur_tok.token != Scanner::tok_nl) ahead = scanner.next_token();
    }
    done();
}

unsigned long CtypeCompiler::process_abs_ellipsis(const Scanner::token_t& end,
                                                  __vx_ctype_mask bit) {
    unsigned long count = 0;
    unsigned char s, e;
    if (get_n_val(cur_tok, s) && get_n_val(end, e)) {
        if (e < s)
            issue_diag(311, true, &cur_tok, "illegal range [%u, %u] in LC_CTYPE definition\n",
                       unsigned(e), unsigned(s));
        for (unsigned i = s; i <= e; ++i) ctype_out.mask_tab[i] |= bit;
        count += e - s;
    }

    wchar_t ws, we;
    if (get_w_val(cur_tok, ws) && get_w_val(end, we)) {
        // Walk the encodings of the start's length from the start's to the
        // end's; a range that cannot reach its end is refused up front.
        const auto& rmb = charmap.get_rmb_cmap();
        const auto& mb = charmap.get_mb_cmap();
        auto is = rmb.find(ws), ie = rmb.find(we);
        if (is == rmb.end() || ie == rmb.end() || is->second.size() != ie->second.size() ||
            ie->second < is->second)
            issue_diag(311, true, &cur_tok, "illegal range [%u, %u] in LC_CTYPE definition\n",
                       unsigned(we), unsigned(ws));
        const std::string_view first = is->second;
        const std::string_view last = ie->second;
        for (auto it = mb.find(first); it != mb.end() && it->first <= last; ++it) {
            if (it->first.size() != first.size()) continue;
            wmask_map[it->second] |= bit;
            if (it->second == we) break;
            ++count;
        }
    } else {
        record_warning(710, &cur_tok,
                       "beginning or endpoint of range was not found in the character map; "
                       "ignoring range\n");
    }
    next_token();
    return count;
}

unsigned long CtypeCompiler::process_sym_ellipsis(const std::string& start, const std::string& end,
                                        Scanner::token_id kind, __vx_ctype_mask bit) {
    const int base = kind == Scanner::tok_dec_ellipsis ? 10 : 16;
    const unsigned long step = kind == Scanner::tok_dbl_ellipsis ? 2 : 1;

    // The field of the start runs from its first digit to its '>'; the
    // names formed end there.
    const std::size_t p = find_name_digits(start, base).begin;
    const std::size_t close = p < start.size() ? start.find('>', p) : std::string::npos;
    const std::size_t width = close == std::string::npos ? 0 : close - p;
    const unsigned long first =
        width ? std::strtoul(start.substr(p, width).c_str(), nullptr, base) : 0;
    const name_form_t form(std::string_view(start).substr(0, p), width, ">", base);

    // Names are formed up to the end name only: one the walk never forms
    // would make the range endless.
    unsigned long long last = 0;
    if (width == 0 || !form.number_of(end, last) || last < first || (last - first) % step != 0) {
        last = end.size() > p ? std::strtoul(end.c_str() + p, nullptr, base) : 0;
        issue_diag(311, true, &cur_tok, "illegal range [%u, %u] in LC_CTYPE definition\n",
                   unsigned(last), unsigned(first));
    }

    // The step is 1 or 2: no division for each name.
    auto on_step = [&](unsigned long long n) { return step == 1 || (n - first) % 2 == 0; };
    // Only the map's names are looked at: a range of 2^31 names costs no
    // more than the map's characters in it.
    form.for_each_entry(charmap.get_n_cmap(), first, last,
                        [&](unsigned long long n, const auto&, unsigned char b) {
                            if (on_step(n)) ctype_out.mask_tab[b] |= bit;
                        });
    std::size_t slot = 0;
    const std::vector<wchar_t>* chars =
        base == 16 && start.compare(0, p, "<U") == 0 ? code_point_named_chars() : nullptr;
    if (chars) {
        // The names of 4 digits end at U+FFFF, those of 8 begin after it;
        // names of other widths are none of the map's.
        const unsigned long long lo = width == 8 ? std::max<unsigned long long>(first, 0x10000)
                                                 : first;
        const unsigned long long hi = width == 4 ? std::min<unsigned long long>(last, 0xFFFF)
                                                 : last;
        auto number = [](wchar_t wc) { return static_cast<unsigned long long>(wc); };
        auto below = [&](wchar_t wc, unsigned long long n) { return number(wc) < n; };
        if (width == 4 || width == 8)
            for (auto it = std::lower_bound(chars->begin(), chars->end(), lo, below);
                 it != chars->end() && number(*it) <= hi; ++it)
                if (on_step(number(*it))) wmask_map.near(*it, slot) |= bit;
    } else {
        form.for_each_entry(charmap.get_w_cmap(), first, last,
                            [&](unsigned long long n, const auto&, wchar_t wc) {
                                if (on_step(n)) wmask_map.near(wc, slot) |= bit;
                            });
    }

    cur_tok.name = end;
    next_token();
    return static_cast<unsigned long>((last - first) / step + 1);
}

// When every character is named <U + its wide value in hexadecimal + >, as
// maps written from Unicode name them, a range of such names is a range of
// wide values, walked without reading a name. Null for other maps.
const std::vector<wchar_t>* CtypeCompiler::code_point_named_chars() {
    if (ctype_naming == ctype_naming_t::unknown) {
        ctype_naming = ctype_naming_t::other;
        const auto& by_wc = charmap.get_rw_cmap();
        const std::size_t n = charmap.get_symnames_list().size();
        // Each name and each wide value once.
        if (by_wc.size() != n || charmap.get_w_cmap().size() != n) return nullptr;
        ctype_named_chars.reserve(n);
        for (const auto& [wc, name] : by_wc) {
            if (wc < 0 || !names_code_point(name, static_cast<unsigned long long>(wc))) {
                std::vector<wchar_t>().swap(ctype_named_chars);
                return nullptr;
            }
            ctype_named_chars.push_back(wc);
        }
        ctype_naming = ctype_naming_t::code_points;
    }
    return ctype_naming == ctype_naming_t::code_points ? &ctype_named_chars : nullptr;
}

void CtypeCompiler::process_upper_lower(Scanner::token_id which) {
    const bool upper = which == Scanner::tok_toupper;
    const char* name = upper ? "upper" : "lower";
    issue_diag(801, false, nullptr, "processing ctype to%s map\n", name);
    unsigned char* tab = upper ? ctype_out.toupper_tab : ctype_out.tolower_tab;
    std::map<wchar_t, wchar_t>& wmap = upper ? wtoupper_map : wtolower_map;
    const auto& n = charmap.get_n_cmap();
    const auto& w = charmap.get_w_cmap();
    unsigned long count = 0;

    for (;;) {
        next_token();
        if (cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens) break;
        std::string a, b;
        strip_pair(cur_tok.name, a, b);

        auto na = n.find(a), nb = n.find(b);
        if (na != n.end() && nb != n.end()) {
            tab[na->second] = nb->second;  // the last pair for a byte wins
            ++count;
        }

        auto wa = w.find(a), wb = w.find(b);
        const std::string& unknown = wa == w.end() ? (a.empty() ? cur_tok.name : a) : b;
        if (wa == w.end() || wb == w.end()) {
            // A pair whose character the map lacks, named by its code point,
            // comes from a table written for a larger map: passed over
            // silently, as such names are in class lists.
            if (is_code_point_name(unknown)) continue;
            record_warning(707, &cur_tok, "unknown symbol name %s found in %s definition\n",
                           unknown.c_str(), "LC_CTYPE");
        } else {
            wmap.emplace(wa->second, wb->second);  // the first pair wins
            ++count;
        }
    }
    if (cur_tok.token == Scanner::tok_end_tokens) return;
    issue_diag(801, false, nullptr, "done processing to%s map (%lu characters)\n", name, count);
}

void CtypeCompiler::auto_fill() {
    wmask_map.compact();
    for (auto& m : ctype_out.mask_tab) m = implied(m);
    for (auto& e : wmask_map) e.second = implied(e.second);
}
