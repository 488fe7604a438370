// LC_COLLATE: order types, collation values, element indexes, ranges and the
// UNDEFINED rule.
#include <iterator>

#include "localedef/charmap/range_names.h"
#include "localedef/collate/collate.h"
#include "localedef/scanner/diag.h"

namespace {

bool is_range(Scanner::token_id id) {
    return id == Scanner::tok_abs_ellipsis || id == Scanner::tok_hex_ellipsis ||
           id == Scanner::tok_dec_ellipsis;
}

}  // namespace

// `<U` and 4 to 8 hexadecimal digits: the name of a character by its code
// point, which a table written for all of Unicode uses whatever the map.
bool CollateCompiler::names_foreign_character(const std::string& name) const {
    if (name.size() < 7 || name.size() > 11 || name.compare(0, 2, "<U") != 0 ||
        name.back() != '>')
        return false;
    for (std::size_t i = 2; i + 1 < name.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return charmap.get_w_cmap().count(name) == 0;
}

// Records are made as characters get values: a character without one
// costs nothing.
void CollateCompiler::init_coll_map() {
    coll_map.clear();
    weight_pool.clear();
    element_owners.clear();
}

std::uint32_t CollateCompiler::new_element(const element_owner_t& owner,
                                           const collate_info_t* rec) {
    element_owners.push_back(owner);
    element_owners.back().index = next_offset;
    if (owner.is_char) element_owners.back().rec = rec;
    return next_offset++;
}

// The owner of an element given to wc, as its name in the map resolves:
// with names defined more than once the name may stand for another value.
CollateCompiler::element_owner_t CollateCompiler::owner_of_char(wchar_t wc) const {
    if (charmap.keys_unique()) return {nullptr, wc, true};
    const auto& rnames = charmap.get_rw_cmap();
    auto name = rnames.find(wc);
    if (name == rnames.end()) return {};
    const auto& names = charmap.get_w_cmap();
    auto c = names.find(name->second);
    if (c != names.end()) return {nullptr, c->second, true};
    auto ce = ce_map.find(std::string(name->second));
    if (ce != ce_map.end()) return {&ce->second, 0, false};
    return {};
}

unsigned CollateCompiler::process_order_stmt(collate_section_t& s) {
    if (s.order.empty()) {
        num_weights = 1;
        weight_type[0] = 0;
        return 0;
    }
    unsigned count = 0;
    unsigned packed = 0;
    for (auto& t : s.order) {
        if (count == 255)
            issue_diag(312, true, &t, "more than 255 collation orders in a section\n");
        std::uint8_t type = 0;
        if (t.token == Scanner::tok_forward) {
            type = 0;
        } else if (t.token == Scanner::tok_backward) {
            type = 1;
        } else if (t.token == Scanner::tok_position) {
            type = no_position ? 0 : 2;
        } else {
            std::string::size_type comma = t.name.find(',');
            std::string a = comma == std::string::npos ? t.name : t.name.substr(0, comma);
            std::string b = comma == std::string::npos ? "" : t.name.substr(comma + 1);
            if (comma != std::string::npos && a == "forward" && b == "position")
                type = no_position ? 0 : 2;
            else if (comma != std::string::npos && a == "backward" && b == "position")
                type = 3;
            else
                issue_diag(133, true, &t, "unrecognized collating order\n");
        }
        weight_type[count++] = type;
        packed = packed * 4 + type;
    }
    num_weights = static_cast<std::uint8_t>(count);
    for (unsigned i = count; i < 256; ++i) weight_type[i] = 0;
    return packed;
}

// The characters a range entry stands for, in walk order. `start` is the
// previous named entry of the section, `end` the head of the next one. A
// table written for a larger map names ends this map lacks: a walk by name
// still finds the map's characters between them; with none (or a walk by
// encoding, which needs both ends) the range is left out, with warning 710
// when `warn`. Characters a reorder moved elsewhere are left to their new
// definition.
std::vector<wchar_t> CollateCompiler::walk_range(const std::string& start,
                                                 const Scanner::token_t& at, const std::string& end,
                                                 bool warn) {
    const auto& names = charmap.get_w_cmap();
    if (start.empty())
        issue_diag(312, true, &at, "range without a start character in collation section\n");
    auto s = names.find(start);
    auto e = names.find(end);
    if (s == names.end() && !names_foreign_character(start))
        issue_diag(312, true, &at, "range start %s is not a character of the character map\n",
                   start.c_str());
    if (e == names.end() && !names_foreign_character(end))
        issue_diag(312, true, &at, "range end %s is not a character of the character map\n",
                   end.c_str());
    auto left_out = [&](const char* why, const std::string& which) {
        if (warn)
            issue_diag(710, false, &at, "range from %s to %s left out: %s%s\n", start.c_str(),
                       end.c_str(), which.c_str(), why);
        return std::vector<wchar_t>();
    };
    auto moved = [&](std::string_view name) {
        return moved_out_of_ranges.count(std::string(name)) != 0;
    };

    std::vector<wchar_t> out;
    if (at.token == Scanner::tok_abs_ellipsis) {
        if (s == names.end())
            return left_out(" is not a character of the character map", start);
        if (e == names.end()) return left_out(" is not a character of the character map", end);
        // By encoding: bounded by the number of characters, so a range that
        // never meets its end stops there.
        std::size_t limit = charmap.get_mb_cmap().size();
        const auto& rnames = charmap.get_rw_cmap();
        wchar_t wc = s->second;
        for (std::size_t n = 0;; ++n) {
            wc = charmap.increment_wchar(wc);
            if (wc == static_cast<wchar_t>(-1) || n >= limit)
                issue_diag(312, true, &at, "range from %s to %s never reaches its end\n",
                           start.c_str(), end.c_str());
            auto name = rnames.find(wc);
            if (moved_out_of_ranges.empty() || name == rnames.end() || !moved(name->second))
                out.push_back(wc);
            if (wc == e->second) break;
        }
        return out;
    }

    // By name. The generated names share prefix, width and suffix, and their
    // digits sort like their numbers, so the names of the map between the
    // two ends, in map order, are exactly the walk.
    const int base = at.token == Scanner::tok_hex_ellipsis ? 16 : 10;
    const name_digits_t d = find_name_digits(start, base);
    const name_form_t form(std::string_view(start).substr(0, d.begin), d.width,
                           std::string_view(start).substr(d.begin + d.width), base);
    unsigned long long last = 0;
    // A field this wide could not be counted through anyway.
    if (d.width == 0 || d.width > (base == 16 ? 15u : 18u) || !form.number_of(end, last) ||
        last <= d.value)
        issue_diag(312, true, &at, "range from %s to %s never reaches its end\n", start.c_str(),
                   end.c_str());
    // Each name of the range formed and looked up by hashing, while the
    // names so formed stay within twice the map's size; past that, the
    // map's names in name order, which costs one sort of the whole map.
    const unsigned long long span = last - d.value;
    if (range_names_formed + span <= 2 * std::uint64_t(names.size())) {
        range_names_formed += span;
        std::string name = form.name(d.value + 1);
        for (unsigned long long n = d.value + 1;; form.step(name, ++n)) {
            auto found = names.find(name);
            if (found != names.end() && !moved(name)) out.push_back(found->second);
            if (n == last) break;
        }
    } else {
        form.for_each_entry(names, d.value + 1, last,
                            [&](unsigned long long, const auto& name, wchar_t wc) {
                                if (!moved(name)) out.push_back(wc);
                            });
    }
    if (out.empty() && (s == names.end() || e == names.end()))
        return left_out("the character map has none of its characters", "");
    return out;
}

void CollateCompiler::process_collation_definition(bool with_weights, const entry_t& e,
                                                   unsigned value, unsigned order) {
    const std::string n(entry_text(e, 0));
    name_use_t& use = use_of(coll_tokens.name(e.first), n);
    if (use.kind == name_use_t::character) {
        collate_info_t& rec = coll_map[use.wc];
        rec.coll_value = value;
        rec.order = order;
        if (with_weights) {
            rec.offset = new_element({nullptr, use.wc, true}, &rec);
            process_weights(e);
        }
        return;
    }
    if (use.kind == name_use_t::element) {
        ce_info_t* ce = use.ce;
        ce->coll_value = value;
        ce->order = order;
        if (with_weights) {
            ce->offset = new_element({ce, 0, false});
            process_weights(e);
        }
        return;
    }
    if (use.kind == name_use_t::symbol) {
        use.value = value;
        return;
    }
    // From here on the name is a symbol. A character this map lacks keeps
    // its place (weights may name it) without a word: the table was
    // written for a larger map.
    use.kind = name_use_t::symbol;
    use.value = value;
    if (names_foreign_character(n) || foreign_elements.count(n)) return;
    // Said, not recorded: the name takes a place no character has, which
    // is all an entry for nothing can mean (the standard sources have
    // such entries; refusing them would leave those locales unwritten).
    const Scanner::token_t head = entry_token(e, 0);
    issue_diag(703, false, &head, "unknown symbol name %s found in LC_COLLATE definition\n",
               n.c_str());
}

void CollateCompiler::preprocess_collation_definitions() {
    if (!sections.empty()) {
        std::size_t n = sections.front().order.size();
        for (auto& s : sections)
            if (s.order.size() != n)
                issue_diag(114, true, s.order.empty() ? nullptr : &s.order.front(),
                           "number of collation orders different for this section\n");
    }
    unsigned a = 2;
    assign_list(nullptr, a, false);
    for (auto& s : sections) assign_list(&s, a, false);
}

void CollateCompiler::add_to_coll(const wchar_t wc, const Weights_t* w, const unsigned value,
                      const std::vector<bool>& own, bool undefined) {
    collate_info_t& rec = coll_map[wc];
    // A character an entry further down defines again keeps the value the
    // pre-assignment pass gave it there: a weight naming it in between means
    // its final place, not this interim element.
    if (!undefined || rec.coll_value == 0xFFFFFFFFu || rec.coll_value <= value)
        rec.coll_value = value;
    // Characters given their own element at UNDEFINED take that line's order
    // types, as the shared element does.
    if (undefined) rec.order = undefined_order;
    const element_owner_t owner = owner_of_char(wc);
    rec.offset = new_element(owner, owner.is_char && owner.wc == wc ? &rec : nullptr);
    rec.weights = weight_pool.add(w, num_weights, &own, value);
}

void CollateCompiler::add_missing_values(const std::vector<bool>& explicit_level,
                                         const Weights_t* w, unsigned& value, bool warn) {
    std::vector<bool> own(explicit_level.size());
    for (std::size_t i = 0; i < own.size(); ++i) own[i] = !explicit_level[i];
    auto has_element = [this](wchar_t wc) {
        auto rec = coll_map.find(wc);
        return rec != coll_map.end() && rec->second.offset != 0xFFFFFFFFu;
    };
    if (undefined_optimization == 1) {
        // The characters without an element share one: only the warning
        // needs to know whether there are any.
        if (warn) {
            bool missing = false;
            charmap.for_each_name_value([&](wchar_t wc) {
                if (!missing && !has_element(wc)) missing = true;
            });
            // The standard places such characters after all others, and
            // every table written for all of Unicode leaves some out of a
            // smaller map: worth saying once, no reason to refuse output.
            if (missing)
                issue_diag(704, false, nullptr,
                           "some characters in the codeset were not explicitly given a "
                           "collation value in %s; they sort after all others\n",
                           locale_label().c_str());
        }
        undefined_offset = next_offset++;
        undefined_value = value++;
        std::vector<bool> shared(num_weights);
        for (std::size_t i = 0; i < shared.size(); ++i)
            shared[i] = i >= explicit_level.size() || !explicit_level[i];
        undefined_weights = weight_pool.add(w, num_weights, &shared, undefined_value);
        return;
    }
    // Each character without an element gets its own, in map order; after
    // that every character has one, so a later such line has nothing to do.
    if (undefined_gave_all) return;
    charmap.for_each_name_value([&](wchar_t wc) {
        if (has_element(wc)) return;
        add_to_coll(wc, w, value, own, true);
        ++value;
    });
    undefined_gave_all = true;
}

// The values an UNDEFINED line takes, for the pre-assignment pass: one for
// the shared element, or with "..." one for each character that has none
// yet, in map order, as the main pass gives them. So a weight that names a
// character further down sees its final value.
void CollateCompiler::prevalue_undefined(const entry_t& e, unsigned& value) {
    bool each = false;
    for (std::uint32_t i = 0; i < e.weights && i < num_weights; ++i)
        if (entry_kind(e, 1 + i) == Scanner::tok_abs_ellipsis) each = true;
    if (!each) {
        ++value;
        return;
    }
    // After the first such line every character has a value.
    if (prevalued_all) return;
    prevalued_all = true;
    charmap.for_each_name_value([&](wchar_t wc) {
        collate_info_t& rec = coll_map[wc];
        if (rec.coll_value == 0xFFFFFFFFu) rec.coll_value = value++;
    });
}

void CollateCompiler::declare_top_symbol(std::uint32_t id, const std::string& name) {
    name_use_t& use = use_of(id, name);
    if (use.kind != name_use_t::nothing || foreign_elements.count(name)) return;
    use.kind = name_use_t::symbol;
    use.value = 0;
}

std::map<std::string, std::uint32_t> CollateCompiler::symbol_values() const {
    std::map<std::string, std::uint32_t> out;
    for (std::uint32_t id = 0; id < name_uses.size(); ++id)
        if (name_uses[id].kind == name_use_t::symbol)
            out.emplace(coll_tokens.name_pool().view(id), name_uses[id].value);
    return out;
}

CollateCompiler::name_use_t& CollateCompiler::use_of(std::uint32_t id, std::string_view name) {
    if (name_uses.size() <= id) name_uses.resize(coll_tokens.name_pool().size());
    name_use_t& use = name_uses[id];
    if (use.kind != name_use_t::unknown) return use;
    const auto& names = charmap.get_w_cmap();
    if (auto c = names.find(name); c != names.end()) {
        use.kind = name_use_t::character;
        use.wc = c->second;
    } else if (auto ce = ce_map.find(std::string(name)); ce != ce_map.end()) {
        use.kind = name_use_t::element;
        use.ce = &ce->second;
    } else {
        use.kind = name_use_t::nothing;
    }
    return use;
}

void CollateCompiler::process_order(collate_section_t& s, unsigned& value) {
    assign_list(&s, value, true);
}

// One pass over the entries of a section (none: the top level). The
// pre-assignment pass (`main` false) gives values only; the main pass gives
// the same values again with element indexes and weights.
void CollateCompiler::assign_list(collate_section_t* s, unsigned& value, bool main) {
    entry_list_t& entries = entries_of(s);
    unsigned b = s ? process_order_stmt(*s) : 0;
    static collate_section_t none(nullptr);
    const collate_section_t* order_of = s;
    // The last named entry: its head token in coll_tokens.
    std::uint32_t last = entry_list_t::none;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        const entry_t& e = *it;
        if (!s) {
            // The top level: each definition has the order types of the
            // section it came from, else those of the first section.
            collate_section_t* home = e.home                ? section_by_id[e.home - 1]
                                      : sections.empty()    ? &none
                                                            : &sections.front();
            // Without any order block there are no levels: nothing to pack.
            if (home != order_of) {
                b = home == &none ? 0 : process_order_stmt(*home);
                order_of = home;
            }
        }
        const Scanner::token_id kind = entry_kind(e, 0);
        if (kind == Scanner::tok_sym_name) {
            last = e.first;
            // The top-level order is the order of the symbols: a name alone
            // there that names nothing else is one, as the standard tables
            // declare most of theirs (also when a reorder puts it there).
            if (!s && e.weights == 0 && !main)
                declare_top_symbol(coll_tokens.name(e.first), std::string(entry_text(e, 0)));
            process_collation_definition(main, e, value, b);
            ++value;
        } else if (is_range(kind)) {
            auto next = std::next(it);
            if (next == entries.end()) {
                if (!main) {
                    const Scanner::token_t head = entry_token(e, 0);
                    issue_diag(312, true, &head,
                               "unexpected end of collation section while processing ellipsis "
                               "during scan_ahead\n");
                }
                continue;
            }
            assign_range(e, last, *next, value, b, main);
            last = next->first;
        } else if (kind == Scanner::tok_dbl_ellipsis) {
            if (!main) {
                const Scanner::token_t head = entry_token(e, 0);
                issue_diag(713, false, &head,
                           "ellipsis not supported processing ellipsis during scan_ahead\n");
            }
        } else if (!main && kind == Scanner::tok_UNDEFINED) {
            prevalue_undefined(e, value);
        } else if (main && kind == Scanner::tok_UNDEFINED) {
            assign_undefined(e, value, b);
        }
    }
}

// The characters of range entry `e` from the named entry `last` (its head
// token; none at the start of a list) to the entry `next`.
void CollateCompiler::assign_range(const entry_t& e, std::uint32_t last, const entry_t& next,
                       unsigned& value, unsigned order, bool main) {
    weights_array_t w(num_weights);
    std::vector<bool> own(num_weights, true);
    if (main) {
        for (std::uint32_t i = 0; i < e.weights && i < num_weights; ++i)
            own[i] = get_weight_at(e.first + 1 + i, w.data(), static_cast<int>(i));
    }
    const std::string start(last == entry_list_t::none ? std::string_view()
                                                       : coll_tokens.text(last));
    const std::string end(entry_text(next, 0));
    for (wchar_t wc : walk_range(start, entry_token(e, 0), end, !main)) {
        if (main) {
            add_to_coll(wc, w.data(), value, own, false);
        } else {
            collate_info_t& rec = coll_map[wc];
            rec.coll_value = value;
            rec.order = order;
        }
        ++value;
    }
}

// An UNDEFINED line in the main pass.
void CollateCompiler::assign_undefined(const entry_t& e, unsigned& value, unsigned order) {
    undefined_optimization = 1;
    undefined_seen = true;
    undefined_order = order;
    weights_array_t w(num_weights);
    std::vector<bool> explicit_level(num_weights, false);
    for (std::uint32_t i = 0; i < e.weights && i < num_weights; ++i) {
        if (entry_kind(e, 1 + i) == Scanner::tok_abs_ellipsis) undefined_optimization = 0;
        explicit_level[i] = !get_weight_at(e.first + 1 + i, w.data(), static_cast<int>(i));
    }
    add_missing_values(explicit_level, w.data(), value, false);
}

void CollateCompiler::process_collate() {
    issue_diag(801, false, nullptr, "processing LC_COLLATE section\n");
    if (collate_defined) {
        // A further LC_COLLATE section extends the description read so far;
        // everything derived from it is computed again.
        ce_map.clear();
        ce_mb_map.clear();
        ce_utf8_map.clear();
        foreign_elements.clear();
        coll_map.clear();
        next_offset = 0;
        longest_weight = 1;
        undefined_seen = false;
        undefined_optimization = 0;
        undefined_offset = undefined_value = undefined_order = 0;
        undefined_weights = weight_pool_t::none;
        undefined_gave_all = false;
        prevalued_all = false;
    }
    collate_defined = true;
    init_coll_map();
    preprocess_collate();
    // What the names stand for starts anew with the registration. (Sized
    // once: the passes hold references into it.)
    name_uses.assign(coll_tokens.name_pool().size(), name_use_t{});
    register_collate_names();
    preprocess_collation_definitions();

    unsigned value = 2;
    assign_list(nullptr, value, true);
    for (auto& s : sections) process_order(s, value);

    if (!undefined_seen) {
        undefined_optimization = 1;
        std::vector<bool> explicit_level(num_weights, false);
        add_missing_values(explicit_level, nullptr, value, true);
    }
    // Without the shared element every character of the map is in the
    // tables, those without an element too.
    if (undefined_optimization == 0)
        for (const auto& [wc, name] : charmap.get_rw_cmap()) {
            (void)name;
            coll_map[wc];
        }
    // The values are complete: their room to grow is not needed while the
    // database is written.
    weight_pool.shrink_to_fit();
    element_owners.shrink_to_fit();
}
