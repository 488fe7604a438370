// Transliteration: the translit_start ... translit_end block with its
// included files, and the lookup tables built from it.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <set>
#include <utility>
#include <vector>

#include "localedef/categories/xlit.h"
#include "localedef/def/utf8_text.h"
#include "localedef/base/input_lookup.h"
#include "localedef/scanner/diag.h"

namespace {

// Bounds the files open at once along one chain of includes.
constexpr unsigned max_include_depth = 64;

[[noreturn]] void xlit_eof(const Scanner::token_t& tok) {
    issue_diag(312, true, nullptr, "end of file reached inside transliteration block in %s\n",
               tok.file.c_str());
    throw loc_exception();  // not reached: an error always throws
}

// Device and inode: one file under any of its names.
using file_id_t = std::pair<dev_t, ino_t>;

bool identify(const std::string& path, file_id_t& id) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    id = {st.st_dev, st.st_ino};
    return true;
}

}  // namespace

// The included files of the block being read.
struct XlitCompiler::xlit_includes_t {
    // For every include line being worked through, innermost last: its
    // names not yet opened (the name tokens, which also locate messages).
    std::vector<std::deque<Scanner::token_t>> lines;
    // The files of the chain that are open (the block's own file first;
    // a file that cannot be identified has no entry).
    std::vector<file_id_t> chain;
    // A finished file with the directory it was named in: its own includes
    // are found from there, so only the pair is sure to add nothing again.
    std::set<std::pair<file_id_t, std::string>> finished;
    // The included files open now, innermost last.
    struct open_include_t {
        bool in_chain;    // identified, so the last entry of `chain`
        std::string dir;  // the directory part of its path
    };
    std::vector<open_include_t> open_files;
};

// Included files are read in source order: an include line's files one
// after the other, each with everything it includes, before the rest of the
// file that named them. Within one block a file read first ranks before
// every file read after it but those it includes (xlit.h), so a file
// read once already adds nothing when it is named again and is passed over
// (a lattice of includes then costs one reading per file); a file that is
// still open further up the chain is a cycle.
void XlitCompiler::process_xlit() {
    issue_diag(801, false, nullptr, "processing transliteration\n");
    xlit_includes_t inc;
    unsigned long count = 0;
    std::uint32_t code;
    file_id_t id;
    if (identify(cur_tok.file, id)) inc.chain.push_back(id);
    for (;;) {
        next_token();
        switch (cur_tok.token) {
        case Scanner::tok_include: read_xlit_include(inc); break;
        case Scanner::tok_sym_name:
            process_xlit_statement(count);
            if (cur_tok.token == Scanner::tok_end_tokens) xlit_eof(cur_tok);
            break;
        case Scanner::tok_word:
            // A source character written as UTF-8 text, or default_missing.
            if (cur_tok.name == "default_missing")
                process_default_missing();
            else if (utf8_char(cur_tok.name, code))
                process_xlit_statement(count);
            else
                break;
            if (cur_tok.token == Scanner::tok_end_tokens) xlit_eof(cur_tok);
            break;
        case Scanner::tok_translit_end:
            if (inc.open_files.empty()) return;
            close_xlit_include(inc);
            break;
        case Scanner::tok_end_tokens: xlit_eof(cur_tok);
        default: break;
        }
    }
}

// An include line: its file names, the first of them opened.
void XlitCompiler::read_xlit_include(xlit_includes_t& inc) {
    std::deque<Scanner::token_t> names;
    for (;;) {
        next_token();
        if (cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens) break;
        // A name with a NUL byte names no file (opening it would open the
        // part before the NUL): passed over like a word.
        if (cur_tok.token == Scanner::tok_string && cur_tok.name.size() > 2 &&
            cur_tok.name.find('\0') == std::string::npos)
            names.push_back(cur_tok);
    }
    if (cur_tok.token == Scanner::tok_end_tokens) xlit_eof(cur_tok);
    if (names.empty()) return;  // nothing to include
    inc.lines.push_back(std::move(names));
    open_next_xlit_include(inc);
}

// The end of an included file's block: back to the file that named it,
// whose include line may name more.
void XlitCompiler::close_xlit_include(xlit_includes_t& inc) {
    scanner.close();
    xlit_files.pop_back();
    if (inc.open_files.back().in_chain) {
        inc.finished.insert({inc.chain.back(), inc.open_files.back().dir});
        inc.chain.pop_back();
    }
    inc.open_files.pop_back();
    open_next_xlit_include(inc);
}

// Opens the next name of the innermost include line and reads up to its
// translit_start; false when the line has none left (reading goes on in
// the file that holds it).
bool XlitCompiler::open_next_xlit_include(xlit_includes_t& inc) {
    std::deque<Scanner::token_t>& names = inc.lines.back();
    while (!names.empty()) {
        const Scanner::token_t where = names.front();
        names.pop_front();
        if (inc.open_files.size() >= max_include_depth)
            issue_diag(312, true, &where, "include files nested more than %u deep\n",
                       max_include_depth);
        std::string path = get_pathname(strip_quotes(where.name), where.file);
        std::replace(path.begin(), path.end(), '\\', '/');  // as Scanner::open does
        file_id_t id;
        const bool known = identify(path, id);
        if (known && std::find(inc.chain.begin(), inc.chain.end(), id) != inc.chain.end())
            issue_diag(312, true, &where, "include cycle: %s is already being read\n",
                       path.c_str());
        const std::string dir = path.substr(0, path.rfind('/') + 1);
        if (known && inc.finished.count({id, dir})) continue;
        scanner.open(path, '#', '\\', {}, Scanner::file_kind::include);
        if (known) inc.chain.push_back(id);
        inc.open_files.push_back({known, dir});
        xlit_enter_file(false);
        for (next_token(); cur_tok.token != Scanner::tok_translit_start; next_token())
            if (cur_tok.token == Scanner::tok_end_tokens)
                issue_diag(312, true, nullptr, "no translit_start found in included file %s\n",
                           path.c_str());
        return true;
    }
    inc.lines.pop_back();
    return false;
}

void XlitCompiler::process_xlit_statement(unsigned long& count) {
    const std::string& name = cur_tok.name;
    std::uint32_t code = 0;
    if (cur_tok.token == Scanner::tok_word) {
        utf8_char(name, code);  // the caller saw that it is one
    } else {
        if (name.size() < 4 || name[0] != '<' || name[1] != 'U')
            issue_diag(136, true, &cur_tok,
                       "Symbol could not be converted to UCS-4 value(literal form should have "
                       "been <Uxxxxxxxx>)");
        const long value = std::strtol(name.c_str() + 2, nullptr, 16);
        if (value < 0 || value > 0x7FFFFFFF)
            issue_diag(136, true, &cur_tok,
                       "symbol could not be converted to UCS-4 value (value outside wchar_t "
                       "range)\n");
        code = static_cast<std::uint32_t>(value);
    }
    const wchar_t src = static_cast<wchar_t>(code);

    // A rule of a file that wins over this one is there already, or one of
    // this file (the first statement wins).
    const unsigned file = xlit_files.back();
    auto ranked = xlit_rank.find(src);
    if (ranked != xlit_rank.end() &&
        (xlit_before(ranked->second, file) ||
         (ranked->second == file && xlit_map.count(src)))) {
        scanner.ignore_line();
        return;
    }
    std::list<std::string> repl;
    bool ended = false;  // an empty replacement: the rest is never used
    read_xlit_replacements([&](std::string&& s) {
        if (ended) return;
        ended = s.empty();
        repl.push_back(std::move(s));
        ++count;
    });
    xlit_rank[src] = file;
    if (repl.empty())
        xlit_map.erase(src);
    else
        xlit_map[src] = std::move(repl);
}

bool XlitCompiler::xlit_replacement(std::string& s, bool& unexpected) {
    if (cur_tok.token == Scanner::tok_sym_name) {
        const auto& w = charmap.get_w_cmap();
        auto it = w.find(cur_tok.name);
        if (it == w.end()) return false;
        s = convert_to_ext(it->second);
    } else if (cur_tok.token == Scanner::tok_string) {
        if (cur_tok.name.size() <= 2) {
            s.clear();  // "": the character is deleted
            return true;
        }
        s = convert_string(cur_tok.name);
        if (s.empty()) return false;
    } else if (cur_tok.token == Scanner::tok_word && utf8_text(cur_tok.name)) {
        s = convert_string(cur_tok.name);
        if (s.empty()) return false;
    } else {
        unexpected = true;
        return false;
    }
    // The data area holds NUL-terminated strings: a NUL inside one would
    // end the character's block early.
    if (s.find('\0') != std::string::npos) {
        unexpected = true;
        return false;
    }
    return true;
}

// default_missing and its replacements: the first that the map can encode.
void XlitCompiler::process_default_missing() {
    const unsigned file = xlit_files.back();
    bool taken = xlit_default_given && !xlit_before(file, xlit_default_file);
    read_xlit_replacements([&](std::string&& s) {
        if (taken) return;
        xlit_default_missing = std::move(s);
        xlit_default_given = true;
        xlit_default_file = file;
        taken = true;
    });
}

void XlitCompiler::read_xlit_replacements(const std::function<void(std::string&&)>& take) {
    for (;;) {
        next_token();
        if (cur_tok.token == Scanner::tok_nl || cur_tok.token == Scanner::tok_end_tokens) return;
        std::string s;
        bool unexpected = false;
        if (xlit_replacement(s, unexpected))
            take(std::move(s));
        else if (unexpected)
            issue_diag(709, false, &cur_tok,
                       "ignoring unexpected token in transliteration statement\n");
    }
}

void XlitCompiler::xlit_enter_file(bool copied) {
    xlit_file_t& parent = xlit_file_list[xlit_files.back()];
    xlit_file_t child;
    child.place = parent.place;
    child.place.push_back(copied ? 0x80000000u | parent.copies++ : parent.includes++);
    xlit_files.push_back(static_cast<unsigned>(xlit_file_list.size()));
    xlit_file_list.push_back(std::move(child));
}

void XlitCompiler::xlit_follow_copy(unsigned depth) {
    while (xlit_files.size() > depth + 1) xlit_files.pop_back();
    while (xlit_files.size() < depth + 1) xlit_enter_file(true);
}

bool XlitCompiler::transliterate(wchar_t wc, std::string& narrow, std::wstring& wide) const {
    auto it = xlit_map.find(wc);
    const std::string* repl = nullptr;
    if (it != xlit_map.end() && !it->second.empty())
        repl = &it->second.front();
    else if (xlit_default_given)
        repl = &xlit_default_missing;
    if (!repl) return false;
    std::wstring w;
    if (!decode_ext(*repl, w)) return false;
    narrow += *repl;
    wide += w;
    return true;
}

void XlitCompiler::gen_xlit_data() {
    xlit_data_off.clear();
    xlit_tables.clear();

    unsigned offset = 0;
    for (const auto& e : xlit_map) {
        xlit_data_off.emplace_hint(xlit_data_off.end(), e.first, offset);
        for (const auto& s : e.second)
            if (!s.empty()) offset += static_cast<unsigned>(s.size()) + 1;
        offset += 1;
    }

    byte_trie_t trie(&xlit_tables);
    // UTF-8 keeps the order of the values.
    for (const auto& e : xlit_data_off) trie.add(utf8_encode(e.first), e.second);
    trie.finish();
}
