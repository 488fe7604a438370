// LC_COLLATE: reading the section body into symbols, elements and order
// blocks, and applying reorder-after / reorder-section-after while reading.
#include <filesystem>
#include <iterator>
#include <set>

#include "localedef/base/input_lookup.h"
#include "localedef/collate/collate.h"
#include "localedef/scanner/diag.h"

namespace {

// Turns the tokens of the section into entries, which are runs of tokens in coll_tokens rather
// than copies of text. The loop in preprocess_collate hands an entry to the top-level list or to
// the section of an order block, while collating elements and symbols wait in lists of their own.
// Reorders are carried out as soon as they are read, so they find just what came before them.
// register_collate_names has to run after the reading: it checks the waiting elements and symbols
// against the map and fills ce_map and name_uses.
bool is_ellipsis(Scanner::token_id id) {
    return id == Scanner::tok_abs_ellipsis || id == Scanner::tok_hex_ellipsis ||
           id == Scanner::tok_dec_ellipsis || id == Scanner::tok_dbl_ellipsis;
}

}  // namespace

// The file of the current token ended inside the section.
void CollateCompiler::collate_eof() {
    // Declared [[noreturn]], so callers put no break after it; if it came back, their switches
    // would fall through and read an entry headed by the end token.
    section_eof(section_t{Scanner::tok_LC_COLLATE, "LC_COLLATE"});
}

// The rest of the line after `head`, up to (not including) its end.
CollateCompiler::entry_t CollateCompiler::read_entry_line(const Scanner::token_t& head,
                                                          const Scanner::token_t* first) {
    entry_t e;
    // The head and then the rest of the line must be added with nothing in between, because
    // entry_text and entry_token find token i at e.first + i. A head followed by three tokens
    // gives weights = 3, at e.first + 1 to e.first + 3.
    e.first = coll_tokens.add(head);
    // The caller had to take this token to see which form the line has; it counts as weight token
    // 1.
    if (first) {
        coll_tokens.add(*first);
        ++e.weights;
    }
    for (;;) {
        const Scanner::token_t& t = next_token();
        // The newline is consumed but not stored, so the caller goes on with the next line. An end
        // of file here is an error, not an end of line.
        if (t.token == Scanner::tok_nl) break;
        if (t.token == Scanner::tok_end_tokens) collate_eof();
        coll_tokens.add(t);
        ++e.weights;
    }
    return e;
}

void CollateCompiler::preprocess_collate() {
    // Shared by the whole loop: section_end and collate_copy work on this same object, so the copy
    // depth kept in it carries over from one token to the next.
    section_t sec{Scanner::tok_LC_COLLATE, "LC_COLLATE"};
    for (;;) {
        Scanner::token_t t = next_token();
        switch (t.token) {
        case Scanner::tok_END:
            if (section_end(sec)) return;
            break;
        case Scanner::tok_script: {
            Scanner::token_t n = next_token();
            if (n.token != Scanner::tok_sym_name)
                issue_diag(709, false, &cur_tok, "expecting script name, got %s\n", n.name.c_str());
            scripts.push_back(n);
            break;
        }
        case Scanner::tok_collating_element: {
            Scanner::token_t name = next_token();
            if (name.token != Scanner::tok_sym_name)
                issue_diag(312, true, &cur_tok,
                           "symbolic name expected following collating-element\n");
            if (next_token().token != Scanner::tok_from)
                issue_diag(312, true, &cur_tok, "illegal collating-element expression\n");
            Scanner::token_t first = next_token();
            entry_t e;
            // A string holds the whole expansion in one token, hence weights = 1, and its newline
            // is left to the default case of this loop. A list such as <c> <h> takes the rest of
            // its line and gives weights = 2.
            if (first.token == Scanner::tok_string) {
                e.first = coll_tokens.add(name);
                coll_tokens.add(first);
                e.weights = 1;
            } else if (first.token == Scanner::tok_sym_name) {
                e = read_entry_line(name, &first);
            } else {
                issue_diag(312, true, &cur_tok, "illegal collating-element expression\n");
            }
            // Kept by value and outside the entry lists, so a collating-element line gives the
            // name no place in the order; an entry in a list does that.
            collating_elements.push_back(e);
            break;
        }
        case Scanner::tok_collating_symbol: {
            Scanner::token_t n = next_token();
            if (n.token != Scanner::tok_sym_name)
                issue_diag(312, true, &cur_tok,
                           "symbolic name expected following collating-symbol\n");
            // Only the place of the token is kept. A symbol declared twice appears twice here,
            // which register_collate_names allows for.
            collating_symbols.push_back(coll_tokens.add(n));
            break;
        }
        case Scanner::tok_reorder_after:
            preprocess_reorder();
            break;
        case Scanner::tok_reorder_section_after:
            preprocess_reorder_section();
            break;
        case Scanner::tok_order_start:
            preprocess_order();
            break;
        case Scanner::tok_sym_name: {
            entry_t e;
            // A top-level symbol is an entry with weights = 0. add_entry appends and indexes it,
            // so that a later reorder-after can name it as its reference.
            e.first = coll_tokens.add(t);
            add_entry(nullptr, entry_list_t::none, e);
            break;
        }
        case Scanner::tok_copy:
            // The copied body is read by this same loop, so that what
            // follows the copy line may reorder it.
            collate_copy(sec);
            break;
        case Scanner::tok_end_tokens:
            collate_eof();
        default:
            break;
        }
    }
}

// A file is read once per section: a second copy of it (directly, or in
// a file copied later, as om_ET copies two locales that both copy the
// common table) would define every character again over the reordering
// done since. The later copy line is skipped, with a word.
void CollateCompiler::collate_copy(section_t& sec) {
    const Scanner::token_t target = read_copy_target();
    const std::string path = get_pathname(strip_quotes(target.name), target.file);
    std::error_code ec;
    std::filesystem::path canon = std::filesystem::weakly_canonical(path, ec);
    const std::string key = ec ? path : canon.string();
    // The key goes in before the file is opened, so a copied file that copies itself, directly or
    // through another, meets its own key and is skipped instead of being opened without end.
    // Resolving the path first makes two spellings of it one key; when that fails, the plain path
    // serves.
    if (collate_copied.insert(key).second) {
        open_copy(sec, target);
        return;
    }
    // At depth 0 the skip is recorded as warning 723. Inside a copied file it is issued under 801,
    // the number preprocess_order uses for its progress line.
    if (sec.depth == 0)
        record_warning(723, &target, "%s already copied into this LC_COLLATE section, skipped\n",
                       target.name.c_str());
    else
        issue_diag(801, false, &target, "%s already copied into this LC_COLLATE section, skipped\n",
                   target.name.c_str());
}

// First section of that name, in list order.
std::list<CollateCompiler::collate_section_t>::iterator CollateCompiler::find_section(
    const std::string& name) {
    auto found = section_index.find(name);
    if (found == section_index.end()) return sections.end();
    // Several sections can share a name, "unnamed" for one. Their iterators are indexed in the
    // order of reading, which section moves do not update, so the list itself has to be walked to
    // find which comes first now.
    if (found->second.size() == 1) return found->second.front();
    for (auto it = sections.begin(); it != sections.end(); ++it)
        if (it->name == name) return it;
    return sections.end();
}

void CollateCompiler::preprocess_order() {
    if (cur_tok.token == Scanner::tok_order_end) return;
    for (;;) {
        // Each pass reads one order block. Ranks left stale by section moves are settled first,
        // since the rank given below is right only if the earlier sections are numbered 1 to size
        // - 1.
        refresh_ranks();
        sections.emplace_back(&coll_entries);
        collate_section_t& s = sections.back();
        // With two sections read before, the new one gets rank 3 and id 2. The rank follows the
        // place in the list and changes with moves; the id stays, which is why entries refer to
        // their section by id + 1.
        s.rank = sections.size();
        s.id = static_cast<std::uint32_t>(section_by_id.size());
        // The pointer stays good because a std::list does not move its nodes when it grows or is
        // spliced.
        section_by_id.push_back(&s);
        for (;;) {
            Scanner::token_t t = next_token();
            if (t.token == Scanner::tok_nl) break;
            if (t.token == Scanner::tok_end_tokens) collate_eof();
            // Of several symbolic names on the order_start line the last one becomes the section
            // name; all other tokens are kept, in order, as its order types.
            if (t.token == Scanner::tok_sym_name)
                s.name = t.name;
            else
                s.order.push_back(t);
        }
        if (s.name.empty()) s.name = "unnamed";
        section_index[s.name].push_back(std::prev(sections.end()));
        issue_diag(801, false, nullptr, "processing %s order\n", s.name.c_str());
        for (;;) {
            Scanner::token_t t = next_token();
            if (t.token == Scanner::tok_order_end) return;
            // Leaves only the inner loop: a new order_start closes this block without an
            // order_end, and the outer loop opens the next section.
            if (t.token == Scanner::tok_order_start) break;
            switch (t.token) {
            case Scanner::tok_END:
                issue_diag(312, true, &cur_tok,
                           "unexpected END directive while parsing collate section\n");
                break;
            case Scanner::tok_end_tokens:
                collate_eof();
            case Scanner::tok_UNDEFINED:
            case Scanner::tok_sym_name:
                add_entry(&s, entry_list_t::none, read_entry_line(t));
                break;
            default:
                // A line of a range is headed by its ellipsis and may have weights like any other.
                // Tokens that cannot head a line, newlines among them, are passed over.
                if (is_ellipsis(t.token)) add_entry(&s, entry_list_t::none, read_entry_line(t));
                break;
            }
        }
    }
}

void CollateCompiler::preprocess_reorder() {
    for (;;) {
        Scanner::token_t reference = next_token();
        if (reference.token == Scanner::tok_end_tokens) collate_eof();
        if (reference.token != Scanner::tok_sym_name)
            issue_diag(312, true, &cur_tok, "expecting symbolic name, got %s\n",
                       reference.name.c_str());
        // The lines are collected and moved together when the block ends, because insert_entries
        // must take all of them out before it looks for the place to put them.
        std::vector<entry_t> moved;
        bool next_reference = false;
        while (!next_reference) {
            Scanner::token_t t = next_token();
            switch (t.token) {
            case Scanner::tok_sym_name:
            case Scanner::tok_hex_ellipsis:
                moved.push_back(read_entry_line(t));
                break;
            case Scanner::tok_nl:
                break;
            case Scanner::tok_reorder_after:
                // Done before the next reference is read, so that reference may be a name this
                // block has just moved.
                if (!moved.empty()) insert_entries(reference, moved);
                // A break in here leaves only the switch; the flag is what ends the while loop.
                next_reference = true;
                break;
            case Scanner::tok_reorder_end:
                if (!moved.empty()) insert_entries(reference, moved);
                return;
            case Scanner::tok_end_tokens:
                collate_eof();
            default:
                issue_diag(312, true, &cur_tok, "unexpected token : %s in a reorder block\n",
                           t.name.c_str());
            }
        }
    }
}

void CollateCompiler::remove_entry(entry_t& e) {
    // A name alone is looked for at the top level first, a definition with
    // weights in the order blocks first.
    const bool top_first = e.weights == 0;
    entry_loc_t where;
    if (find_entry(coll_tokens.name(e.first), true, true, top_first, where)) {
        // Read before erase_entry, which frees the entry for reuse. An entry already at the top
        // level passes on the home it had, so repeated moves do not lose it.
        e.home = where.section ? where.section->id + 1 : coll_entries[where.it].home;
        erase_entry(where);
    } else if (entry_kind(e, 0) == Scanner::tok_sym_name) {
        // Only a symbolic name can stand for a character inside a range; an ellipsis head without
        // a definition needs no note.
        moved_out_of_ranges.emplace(entry_text(e, 0));
    }
}

bool CollateCompiler::insert_entries(const Scanner::token_t& reference,
                                     std::vector<entry_t>& entries) {
    const std::uint32_t ref = coll_tokens.name_pool().find(reference.name);
    // Moving the only definition of the reference after itself would lose
    // it and everything moved with it: it stays where it is.
    if (definitions_of(ref) == 1) {
        // Filters the vector in place; keep never runs ahead of the entry being read. A reference
        // defined more than once skips this, since another definition can remain to serve as the
        // place.
        std::size_t keep = 0;
        for (const entry_t& e : entries) {
            if (coll_tokens.name(e.first) != ref) {
                entries[keep++] = e;
                continue;
            }
            const Scanner::token_t head = entry_token(e, 0);
            issue_diag(705, false, &head,
                       "requested reorder-after: %s is moved after itself, left in place\n",
                       reference.name.c_str());
        }
        entries.resize(keep);
    }
    if (entries.empty()) return true;
    // All entries leave their old places before the reference is looked up. Otherwise the entry
    // after the reference could be one of those moved, and the insertion point would vanish with
    // it.
    for (auto& e : entries) remove_entry(e);

    entry_loc_t where;
    if (find_entry(ref, true, true, true, where)) {
        // After a symbol of the top level, definitions stay definitions: they
        // take their values in the one sequence of values there, between
        // that symbol and the next.
        const std::uint32_t pos = coll_entries[where.it].next;
        // Moved to the top level, they take the order types of the order
        // block read last, not those of their old place (the host orders
        // dz_BT's tsheg, moved out of the backward <SPECIAL> block, forward).
        if (!where.section && !section_by_id.empty())
            for (auto& e : entries) e.home = section_by_id.back()->id + 1;
        // Inserting each one before the same follower keeps them in written order. From A B C D,
        // moving D and B after A leaves A C, so pos is C, and the result is A D B C.
        for (auto& e : entries) add_entry(where.section, pos, e);
        return true;
    }

    issue_diag(705, false, &reference,
               "requested reorder-after: reference symbol %s was not found \n",
               reference.name.c_str());
    return false;
}

void CollateCompiler::preprocess_reorder_section() {
    if (cur_tok.token == Scanner::tok_reorder_section_end) return;
    // The inner loop stops at either reorder-section token, which is then still cur_tok; this test
    // tells another reference from the end of the block.
    while (cur_tok.token != Scanner::tok_reorder_section_end) {
        Scanner::token_t r = next_token();
        if (r.token == Scanner::tok_end_tokens) collate_eof();
        std::string reference = r.name;
        for (;;) {
            Scanner::token_t t = next_token();
            if (t.token == Scanner::tok_reorder_section_after ||
                t.token == Scanner::tok_reorder_section_end)
                break;
            if (t.token == Scanner::tok_nl) continue;
            if (t.token == Scanner::tok_end_tokens) collate_eof();
            if (t.token != Scanner::tok_sym_name)
                issue_diag(312, true, &cur_tok,
                           "unexpected token : %s in a reorder section block\n", t.name.c_str());
            // A line has two symbolic names: the first is only checked for its kind, the second is
            // the section to move.
            Scanner::token_t s = next_token();
            if (s.token != Scanner::tok_sym_name)
                issue_diag(312, true, &cur_tok, "expecting section name, got %s\n",
                           s.name.c_str());
            auto r_it = find_section(reference);
            auto s_it = find_section(s.name);
            // The splice needs two real iterators: std::next of the end iterator is undefined.
            if (r_it == sections.end() || s_it == sections.end())
                issue_diag(312, true, &cur_tok, "missing sections %s %s requested\n",
                           reference.c_str(), s.name.c_str());
            // Relinks the node without copying it, so section_by_id and section_index stay valid.
            // A section that is the reference itself, or already follows it, stays where it is.
            sections.splice(std::next(r_it), sections, s_it);
            sections_moved();
            // The next section goes after the one just moved. From A B C D, moving D and C after A
            // gives A D B C, then A D C B; with A kept as reference it would be A C D B.
            reference = s.name;
        }
    }
}

// Whether every name of an element's expansion that the map lacks names a
// character by its code point.
bool CollateCompiler::expansion_is_foreign(const entry_t& e) const {
    const auto& names = charmap.get_w_cmap();
    bool foreign = false;
    auto check = [&](std::string_view name) {
        // True lets the scan go on: the map has the name, or it is foreign. False settles the
        // answer, as the name is unknown for some other reason.
        if (names.count(name)) return true;
        if (!names_foreign_character(std::string(name))) return false;
        foreign = true;
        return true;
    };
    for (std::uint32_t i = 1; i <= e.weights; ++i) {
        const std::string_view text = entry_text(e, i);
        if (entry_kind(e, i) == Scanner::tok_sym_name) {
            if (!check(text)) return false;
            continue;
        }
        // A string: the names inside it.
        for (std::size_t p = text.find('<'); p != std::string::npos; p = text.find('<', p)) {
            // In "<U0041><U0042>" p is 0 and q is 6, so 7 characters are checked, and the search
            // resumes at 6 to find the next name at 7. A '<' never closed makes the answer false.
            std::size_t q = text.find('>', p);
            if (q == std::string::npos) return false;
            if (!check(text.substr(p, q - p + 1))) return false;
            p = q;
        }
    }
    // Still false when the map has every name; the caller then reports the element instead of
    // leaving it out quietly.
    return foreign;
}

void CollateCompiler::register_collate_names() {
    const auto& names = charmap.get_w_cmap();
    std::set<std::string> element_names;
    // Collected ahead of the symbol checks because ce_map is filled only further down, and without
    // the elements whose characters are not in the map.
    for (const auto& e : collating_elements) element_names.emplace(entry_text(e, 0));

    for (std::uint32_t i : collating_symbols) {
        const Scanner::token_t t = coll_tokens.token(i);
        if (names.count(t.name))
            issue_diag(312, true, &t, "collating-symbol %s found in character map\n",
                       t.name.c_str());
        if (element_names.count(t.name))
            issue_diag(312, true, &t,
                       "collating-symbol %s has already been defined as a collating-element\n",
                       t.name.c_str());
        // Neither a character nor an element: a symbol (declared again, it
        // keeps its value).
        name_use_t& use = name_uses[coll_tokens.name(i)];
        // The value shares a union with the character and the element pointer, so kind must be set
        // with it. name_uses is not grown here and must already cover the ids of these symbols.
        if (use.kind != name_use_t::symbol) {
            use.kind = name_use_t::symbol;
            use.value = 0;
        }
    }

    for (const auto& e : collating_elements) {
        const std::string name(entry_text(e, 0));
        if (names.count(name)) {
            const Scanner::token_t head = entry_token(e, 0);
            issue_diag(312, true, &head, "collating element %s found in charmap\n", name.c_str());
        }
        const Scanner::token_t first = entry_token(e, 1);
        std::wstring wide;
        // The first token after the name decides the form, as in preprocess_collate, which gives
        // each element at least one such token.
        if (first.token == Scanner::tok_string) {
            wide = convert_wstring(first);
        } else if (first.token == Scanner::tok_sym_name) {
            std::vector<std::string> list;
            for (std::uint32_t i = 1; i <= e.weights; ++i) list.emplace_back(entry_text(e, i));
            wide = convert_wstring(list);
        } else {
            issue_diag(312, true, &first, "illegal collating-element expression: %s\n",
                       first.name.c_str());
        }
        // 255 is the largest length that a std::uint8_t such as largest_ce can hold.
        if (wide.size() > 255)
            issue_diag(312, true, &first,
                       "collating element %s expands to more than 255 characters\n",
                       name.c_str());
        if (wide.empty()) {
            // An element of characters this map lacks (a table written for
            // a larger map) goes quietly; its name keeps its place in the
            // order like a character the map lacks.
            if (expansion_is_foreign(e))
                foreign_elements.insert(name);
            else
                issue_diag(709, false, &first,
                           "character in collating element definition not found in character "
                           "map\n");
            continue;
        }
        ce_info_t info;
        info.elm = wide;
        // Only the characters are filled in; the element index, value and weights keep their unset
        // defaults for the later passes.
        ce_map.emplace(name, std::move(info));
        std::string mb, utf8;
        for (wchar_t wc : wide) {
            mb += convert_to_ext(wc);
            utf8 += utf8_encode(wc);
        }
        // emplace leaves an existing key alone, so of two elements made of the same characters the
        // first one declared keeps the string, in both maps.
        ce_mb_map.emplace(mb, name);
        ce_utf8_map.emplace(utf8, name);
    }
}
