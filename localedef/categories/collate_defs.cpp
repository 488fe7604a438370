// LC_COLLATE: reading the section body into symbols, elements and order
// blocks, and applying reorder-after / reorder-section-after while reading.
#include <iterator>
#include <set>

#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"

namespace {

// Reads the LC_COLLATE section token by token into lists of symbols, elements and order sections,
// applying each reorder block as it is read. preprocess_collate dispatches: order and reorder
// blocks go to their own readers, which pull tokens from the same next_token stream. top_index and
// entry_index hold list iterators by name, so an insertion or removal has to update list and index
// together. register_collate_names works from the finished symbol and element lists, so it has to
// run after the reading.
bool is_ellipsis(Scanner::token_id id) {
    return id == Scanner::tok_abs_ellipsis || id == Scanner::tok_hex_ellipsis ||
           id == Scanner::tok_dec_ellipsis || id == Scanner::tok_dbl_ellipsis;
}

}  // namespace

// The file of the current token ended inside the section.
void Def::collate_eof() { section_eof(section_t{Scanner::tok_LC_COLLATE, "LC_COLLATE"}); }

// The rest of the line after `head`, up to (not including) its end.
Def::entry Def::read_entry_line(const Scanner::token_t& head) {
    // The newline is consumed but not stored, so a line with nothing after its head gives empty
    // weights, which remove_entry takes as a bare symbol. collate_eof does not return, so a
    // cut-off file cannot keep the loop running.
    entry e;
    e.head = head;
    for (;;) {
        Scanner::token_t t = next_token();
        if (t.token == Scanner::tok_nl) break;
        if (t.token == Scanner::tok_end_tokens) collate_eof();
        e.weights.push_back(t);
    }
    return e;
}

// Appends whatever the token's place in the list, so a name's vector is in order of indexing, not
// list order; find_top allows for that.
void Def::index_top(std::list<Scanner::token_t>::iterator it) {
    top_index[it->name].push_back(it);
}

// Must run before the token is erased from top_definitions, since it reads the name through the
// iterator and compares iterators.
void Def::unindex_top(std::list<Scanner::token_t>::iterator it) {
    auto found = top_index.find(it->name);
    if (found == top_index.end()) return;
    auto& v = found->second;
    for (auto i = v.begin(); i != v.end(); ++i) {
        if (*i == it) {
            v.erase(i);
            break;
        }
    }
    if (v.empty()) top_index.erase(found);
}

// Keeps the section's address beside the iterator. Both outlast a section move, because sections
// is a std::list and splice relinks nodes without copying them.
void Def::index_entry(collate_section_t& s, std::list<entry>::iterator it) {
    entry_index[it->head.name].push_back(entry_loc_t{&s, it});
}

// Matches the very node, not just the name, so other definitions of the name stay indexed. Call it
// before erasing the entry.
void Def::unindex_entry(const entry_loc_t& where) {
    auto found = entry_index.find(where.it->head.name);
    if (found == entry_index.end()) return;
    auto& v = found->second;
    for (auto i = v.begin(); i != v.end(); ++i) {
        if (i->it == where.it) {
            v.erase(i);
            break;
        }
    }
    if (v.empty()) entry_index.erase(found);
}

// First top-level token of that name, in list order.
bool Def::find_top(const std::string& name, std::list<Scanner::token_t>::iterator& where) {
    auto found = top_index.find(name);
    if (found == top_index.end() || found->second.empty()) return false;
    if (found->second.size() == 1) {
        where = found->second.front();
        return true;
    }
    // Several definitions: rare, so finding the first by walking is fine.
    for (auto it = top_definitions.begin(); it != top_definitions.end(); ++it) {
        if (it->name == name) {
            where = it;
            return true;
        }
    }
    return false;
}

// First entry of that name, section by section and entry by entry.
bool Def::find_entry(const std::string& name, entry_loc_t& where) {
    auto found = entry_index.find(name);
    if (found == entry_index.end() || found->second.empty()) return false;
    const auto& v = found->second;
    if (v.size() == 1) {
        where = v.front();
        return true;
    }
    // The vector is in order of indexing, so the sections list decides which definition comes
    // first. If the vector holds a record in section B and then one in A, but A stands before B,
    // the result is the one in A.
    for (auto& s : sections) {
        std::size_t here = 0;
        const entry_loc_t* one = nullptr;
        for (const auto& loc : v) {
            if (loc.section == &s) {
                ++here;
                one = &loc;
            }
        }
        if (here == 0) continue;
        if (here == 1) {
            where = *one;
            return true;
        }
        for (auto it = s.entries.begin(); it != s.entries.end(); ++it) {
            if (it->head.name == name) {
                where = entry_loc_t{&s, it};
                return true;
            }
        }
    }
    return false;
}

// Each case consumes the tokens its directive needs; leftovers such as the newline fall to default
// and are skipped.
void Def::preprocess_collate() {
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
            entry e;
            e.head = name;
            if (first.token == Scanner::tok_string) {
                e.weights.push_back(first);
            } else if (first.token == Scanner::tok_sym_name) {
                // The first token is already taken from the line, so the rest is read and the
                // first put back in front. For an element ch made of c and h, read_entry_line
                // returns h alone and push_front makes it c, h.
                e = read_entry_line(name);
                e.weights.push_front(first);
            } else {
                issue_diag(312, true, &cur_tok, "illegal collating-element expression\n");
            }
            collating_elements.push_back(std::move(e));
            break;
        }
        case Scanner::tok_collating_symbol: {
            Scanner::token_t n = next_token();
            if (n.token != Scanner::tok_sym_name)
                issue_diag(312, true, &cur_tok,
                           "symbolic name expected following collating-symbol\n");
            collating_symbols.push_back(n);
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
        case Scanner::tok_sym_name:
            top_definitions.push_back(t);
            index_top(std::prev(top_definitions.end()));
            break;
        case Scanner::tok_copy:
            // The copied body is read by this same loop, so that what
            // follows the copy line may reorder it.
            section_copy(sec);
            break;
        case Scanner::tok_end_tokens:
            // collate_eof is declared noreturn, so control does not run on into default.
            collate_eof();
        default:
            break;
        }
    }
}

// First section of that name, in list order.
std::list<Def::collate_section_t>::iterator Def::find_section(const std::string& name) {
    auto found = section_index.find(name);
    if (found == section_index.end()) return sections.end();
    // Sections sharing a name, such as several unnamed ones, may have been moved since they were
    // indexed, so beyond this case only a walk of the list tells which is first.
    if (found->second.size() == 1) return found->second.front();
    for (auto it = sections.begin(); it != sections.end(); ++it)
        if (it->name == name) return it;
    return sections.end();
}

// One call may read several sections: an order_start met inside a section opens the next one with
// no order_end between them.
void Def::preprocess_order() {
    if (cur_tok.token == Scanner::tok_order_end) return;
    for (;;) {
        sections.emplace_back();
        collate_section_t& s = sections.back();
        for (;;) {
            Scanner::token_t t = next_token();
            if (t.token == Scanner::tok_nl) break;
            if (t.token == Scanner::tok_end_tokens) collate_eof();
            // A symbolic name on the order_start line names the section, the last one winning if
            // there are several; other tokens are kept in order.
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
                s.entries.push_back(read_entry_line(t));
                index_entry(s, std::prev(s.entries.end()));
                break;
            default:
                // An ellipsis line is kept as an entry in its place between its neighbours; other
                // tokens, such as the newline of a blank line, are dropped.
                if (is_ellipsis(t.token)) {
                    s.entries.push_back(read_entry_line(t));
                    index_entry(s, std::prev(s.entries.end()));
                }
                break;
            }
        }
    }
}

// Handles a chain of blocks in one call: a further reorder_after applies the lines collected so
// far and starts again with a new reference, and reorder_end applies the last ones and returns. A
// later block therefore sees the order left by the earlier ones.
void Def::preprocess_reorder() {
    for (;;) {
        Scanner::token_t reference = next_token();
        if (reference.token == Scanner::tok_end_tokens) collate_eof();
        if (reference.token != Scanner::tok_sym_name)
            issue_diag(312, true, &cur_tok, "expecting symbolic name, got %s\n",
                       reference.name.c_str());
        std::list<entry> moved;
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
                // insert_entries reads the front of the list, so it must not be given an empty
                // one.
                if (!moved.empty()) insert_entries(reference, moved);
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

// Takes out only the first definition found. A bare symbol is looked for at the top level and then
// in the sections, an entry with weights in the sections only. A name found nowhere is no error,
// so a reorder can also bring in new entries.
void Def::remove_entry(entry& e) {
    if (e.weights.empty()) {
        std::list<Scanner::token_t>::iterator it;
        if (find_top(e.head.name, it)) {
            unindex_top(it);
            top_definitions.erase(it);
            return;
        }
    }
    entry_loc_t where;
    if (find_entry(e.head.name, where)) {
        unindex_entry(where);
        where.section->entries.erase(where.it);
    }
}

bool Def::insert_entries(Scanner::token_t& reference, std::list<entry>& entries) {
    // The old definitions go before the reference is looked up. In the other order, a block that
    // moves its own reference would erase the node the lookup had returned.
    for (auto& e : entries) remove_entry(e);

    std::list<Scanner::token_t>::iterator top;
    if (find_top(reference.name, top)) {
        if (!entries.front().weights.empty())
            issue_diag(291, true, &reference,
                       "requested reorder-after: reference symbol %s was found outside section "
                       "boundaries and the objects to be reordered are collation definitions\n",
                       reference.name.c_str());
        // pos stays on the node after the reference and each insert goes before it, which keeps
        // the order of the block: with a, b, c and x, y moved after a, pos is b and the result is
        // a, x, y, b, c.
        auto pos = std::next(top);
        for (auto& e : entries) index_top(top_definitions.insert(pos, e.head));
        return true;
    }

    entry_loc_t where;
    if (find_entry(reference.name, where)) {
        // The entries join the section that holds the reference, whichever section they came from.
        auto pos = std::next(where.it);
        for (auto& e : entries) index_entry(*where.section, where.section->entries.insert(pos, e));
        return true;
    }

    issue_diag(705, false, &reference,
               "requested reorder-after: reference symbol %s was not found \n",
               reference.name.c_str());
    return false;
}

void Def::preprocess_reorder_section() {
    if (cur_tok.token == Scanner::tok_reorder_section_end) return;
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
            Scanner::token_t s = next_token();
            if (s.token != Scanner::tok_sym_name)
                issue_diag(312, true, &cur_tok, "expecting section name, got %s\n",
                           s.name.c_str());
            auto r_it = find_section(reference);
            auto s_it = find_section(s.name);
            if (r_it == sections.end() || s_it == sections.end())
                issue_diag(312, true, &cur_tok, "missing sections %s %s requested\n",
                           reference.c_str(), s.name.c_str());
            // splice relinks the node, so the pointers in entry_index and the iterators in
            // section_index stay valid. Nothing changes when the section already follows the
            // reference.
            sections.splice(std::next(r_it), sections, s_it);
            // The section just moved becomes the next reference, so sections keep their listed
            // order: from A, B, C, D with D and then C after A, the list becomes A, D, B, C and
            // then A, D, C, B.
            reference = s.name;
        }
    }
}

void Def::register_collate_names() {
    const auto& names = charmap.get_w_cmap();
    std::set<std::string> element_names;
    for (const auto& e : collating_elements) element_names.insert(e.head.name);

    for (const auto& t : collating_symbols) {
        if (names.count(t.name))
            issue_diag(312, true, &t, "collating-symbol %s found in character map\n",
                       t.name.c_str());
        if (element_names.count(t.name))
            issue_diag(312, true, &t,
                       "collating-symbol %s has already been defined as a collating-element\n",
                       t.name.c_str());
        symbol_map.emplace(t.name, 0u);
    }

    for (const auto& e : collating_elements) {
        if (names.count(e.head.name))
            issue_diag(312, true, &e.head, "collating element %s found in charmap\n",
                       e.head.name.c_str());
        // front needs a non-empty list; preprocess_collate stores a first token for both accepted
        // forms, a string or a run of symbolic names.
        const Scanner::token_t& first = e.weights.front();
        std::wstring wide;
        if (first.token == Scanner::tok_string) {
            wide = convert_wstring(first);
        } else if (first.token == Scanner::tok_sym_name) {
            std::vector<std::string> list;
            for (const auto& t : e.weights) list.push_back(t.name);
            wide = convert_wstring(list);
        } else {
            issue_diag(312, true, &first, "illegal collating-element expression: %s\n",
                       first.name.c_str());
        }
        if (wide.size() > 255)
            issue_diag(312, true, &first,
                       "collating element %s expands to more than 255 characters\n",
                       e.head.name.c_str());
        // An element that converts to nothing is reported and left out of all three element maps.
        if (wide.empty()) {
            issue_diag(709, false, &first,
                       "character in collating element definition not found in character map\n");
            continue;
        }
        ce_info_t info;
        info.elm = wide;
        ce_map.emplace(e.head.name, std::move(info));
        std::string mb, utf8;
        for (wchar_t wc : wide) {
            mb += convert_to_ext(wc);
            utf8 += utf8_encode(wc);
        }
        // If two elements spell the same characters, emplace keeps the name of the first here and
        // in the UTF-8 map, though each has its own record in ce_map.
        ce_mb_map.emplace(mb, e.head.name);
        ce_utf8_map.emplace(utf8, e.head.name);
    }
}
