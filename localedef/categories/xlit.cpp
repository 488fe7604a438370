// Transliteration: the translit_start ... translit_end block with its
// included files, and the lookup tables built from it.
#include <cstdlib>
#include <deque>

#include "localedef/def/def.h"
#include "localedef/driver/fs_helpers.h"
#include "localedef/scanner/diag.h"

namespace {

// A file that includes itself (directly or in a cycle) would otherwise open
// files until the descriptors run out.
constexpr unsigned max_include_depth = 64;

[[noreturn]] void xlit_eof(const Scanner::token_t& tok) {
    issue_diag(312, true, nullptr, "end of file reached inside transliteration block in %s\n",
               tok.file.c_str());
    throw loc_exception();  // not reached: an error always throws
}

}  // namespace

void Def::process_xlit() {
    issue_diag(801, false, nullptr, "processing transliteration\n");
    // Include names not yet opened, next first, each with the file whose
    // include line named it (relative names are found beside that file).
    std::deque<std::pair<std::string, std::string>> pending;
    unsigned depth = 0;
    unsigned long count = 0;

    auto open_next = [&]() {
        if (depth >= max_include_depth)
            issue_diag(312, true, &cur_tok, "include files nested more than %u deep\n",
                       max_include_depth);
        const std::string name = strip_quotes(pending.front().first);
        const std::string path = get_pathname(name, pending.front().second);
        pending.pop_front();
        scanner.open(path, '#', '\\');
        ++depth;
        for (;;) {
            next_token();
            if (cur_tok.token == Scanner::tok_translit_start) return;
            if (cur_tok.token == Scanner::tok_end_tokens)
                issue_diag(312, true, nullptr, "no translit_start found in included file %s\n",
                           path.c_str());
        }
    };

    for (;;) {
        next_token();
        switch (cur_tok.token) {
        case Scanner::tok_include: {
            std::vector<std::pair<std::string, std::string>> names;
            for (;;) {
                next_token();
                if (cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens)
                    break;
                // A name with a NUL byte names no file (opening it would
                // open the part before the NUL): passed over like a word.
                if (cur_tok.token == Scanner::tok_string && cur_tok.name.size() > 2 &&
                    cur_tok.name.find('\0') == std::string::npos)
                    names.emplace_back(cur_tok.name, cur_tok.file);
            }
            if (cur_tok.token == Scanner::tok_end_tokens) xlit_eof(cur_tok);
            if (names.empty()) break;  // nothing to include
            pending.insert(pending.begin(), names.begin(), names.end());
            open_next();
            break;
        }
        case Scanner::tok_sym_name:
            process_xlit_statement(count);
            if (cur_tok.token == Scanner::tok_end_tokens) xlit_eof(cur_tok);
            break;
        case Scanner::tok_translit_end:
            if (depth == 0) return;
            scanner.close();
            --depth;
            if (!pending.empty()) open_next();
            break;
        case Scanner::tok_end_tokens: xlit_eof(cur_tok);
        default: break;
        }
    }
}

void Def::process_xlit_statement(unsigned long& count) {
    const std::string& name = cur_tok.name;
    if (name.size() < 4 || name[0] != '<' || name[1] != 'U')
        issue_diag(136, true, &cur_tok,
                   "Symbol could not be converted to UCS-4 value(literal form should have been "
                   "<Uxxxxxxxx>)");
    const long value = std::strtol(name.c_str() + 2, nullptr, 16);
    if (value < 0 || value > 0x7FFFFFFF)
        issue_diag(136, true, &cur_tok,
                   "symbol could not be converted to UCS-4 value (value outside wchar_t range)\n");
    const wchar_t src = static_cast<wchar_t>(value);

    auto ins = xlit_map.emplace(src, std::list<std::string>());
    if (!ins.second) {
        scanner.ignore_line();  // the first statement for a character wins
        return;
    }
    std::list<std::string>& repl = ins.first->second;
    const auto& w = charmap.get_w_cmap();
    auto unexpected = [&]() {
        issue_diag(709, false, &cur_tok, "ignoring unexpected token in transliteration statement\n");
    };
    for (;;) {
        next_token();
        if (cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens) break;
        std::string s;
        if (cur_tok.token == Scanner::tok_sym_name) {
            auto it = w.find(cur_tok.name);
            if (it == w.end()) continue;
            s = convert_to_ext(it->second);
        } else if (cur_tok.token == Scanner::tok_string) {
            if (cur_tok.name.size() <= 2) continue;
            s = convert_string(cur_tok.name);
            if (s.empty()) continue;
        } else {
            unexpected();
            continue;
        }
        // The data area holds NUL-terminated strings: a NUL inside one
        // would end the character's block early.
        if (s.find('\0') != std::string::npos) {
            unexpected();
            continue;
        }
        repl.push_back(std::move(s));
        ++count;
    }
    if (repl.empty()) xlit_map.erase(ins.first);
}

void Def::gen_xlit_data() {
    xlit_data_off.clear();
    xlit_tables.clear();

    unsigned offset = 0;
    for (const auto& e : xlit_map) {
        xlit_data_off.emplace_hint(xlit_data_off.end(), e.first, offset);
        for (const auto& s : e.second) offset += static_cast<unsigned>(s.size()) + 1;
        offset += 1;
    }

    codecvt_offset_tab_t empty;
    for (auto& v : empty.off) v = __vx_tab_invalid;
    xlit_tables.emplace(0, empty);
    for (const auto& e : xlit_data_off) {
        const std::string key = utf8_encode(e.first);
        unsigned tab = 0;
        for (std::size_t i = 0; i < key.size(); ++i) {
            std::uint32_t& entry = xlit_tables[tab].off[static_cast<unsigned char>(key[i])];
            const bool last = i + 1 == key.size();
            if (entry == __vx_tab_invalid) {
                if (last) {
                    entry = e.second;
                    break;
                }
                const unsigned n = static_cast<unsigned>(xlit_tables.size());
                entry = __vx_tab_continue | n;
                xlit_tables.emplace(n, empty);
                tab = n;
            } else if (!last && (entry & __vx_tab_continue)) {
                tab = entry & ~__vx_tab_continue;
            } else {
                break;  // a key that is a prefix of another: keep the first
            }
        }
    }
}
