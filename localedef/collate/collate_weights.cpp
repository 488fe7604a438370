// LC_COLLATE: evaluating the weight tokens of an entry.
#include <algorithm>

#include "localedef/collate/collate.h"
#include "localedef/scanner/diag.h"

namespace {

// A weight must fit the 32-bit word and must not read as padding.
std::uint32_t checked_constant(unsigned long v, const Scanner::token_t& t) {
    if (v >= 0xFFFFFFFFul)
        issue_diag(312, true, &t, "weight %s is out of range\n", t.name.c_str());
    return static_cast<std::uint32_t>(v);
}

}  // namespace

// The collation value a symbolic name stands for as a weight.
std::uint32_t CollateCompiler::weight_of_name(const std::string& name,
                                              const Scanner::token_t& where) {
    // A name of the description: what it stands for is known by its id.
    const std::uint32_t id = coll_tokens.name_pool().find(name);
    const name_use_t* use = id == name_pool_t::none ? nullptr : &use_of(id, name);
    if (use && use->kind == name_use_t::symbol) return use->value;
    const auto& names = charmap.get_w_cmap();
    auto c = use ? names.end() : names.find(name);
    if (use ? use->kind == name_use_t::character : c != names.end()) {
        // A character without a record has no value yet. A missing value
        // would be written as the padding word and vanish.
        auto rec = coll_map.find(use ? use->wc : c->second);
        if (rec == coll_map.end() || rec->second.coll_value == 0xFFFFFFFFu)
            issue_diag(101, true, &where,
                       "symbolic name %s used as weight before being assigned a collation "
                       "value\n",
                       name.c_str());
        return rec->second.coll_value;
    }
    auto ce = ce_map.find(name);
    if (ce != ce_map.end()) {
        if (ce->second.coll_value == 0xFFFFFFFFu)
            issue_diag(101, true, &where,
                       "symbolic name %s used as weight before being assigned a collation "
                       "value\n",
                       name.c_str());
        return ce->second.coll_value;
    }
    // Every symbol is a name of the description.
    issue_diag(312, true, &where, "symbolic name %s not found\n", name.c_str());
    return 0;
}

void CollateCompiler::string_weight(const Scanner::token_t& t, Weights_t& w) {
    const std::string& text = t.name;
    const char esc = scanner.escape_char();
    std::vector<std::uint32_t> out;
    auto add = [&](std::uint32_t v) {
        if (out.size() == 255)
            issue_diag(312, true, &t, "string weight %s has more than 255 weights\n",
                       text.c_str());
        out.push_back(v);
    };
    std::size_t pos = text.empty() ? 0 : 1;
    while (pos < text.size() && text[pos] != '"') {
        char c = text[pos];
        if (c == '<') {
            std::string name(1, '<');
            ++pos;
            while (pos < text.size() && text[pos] != '>') {
                if (text[pos] == esc && pos + 1 < text.size()) ++pos;
                name += text[pos++];
            }
            if (pos >= text.size())
                issue_diag(312, true, &t, "illegal string content as a weight");
            name += '>';
            ++pos;
            add(weight_of_name(name, t));
        } else if (esc != 0 && c == esc) {
            const char* end = nullptr;
            unsigned long v = scanner.convert_escape(text.c_str() + pos, &end, true);
            add(checked_constant(v, t));
            break;  // nothing after a run of constants is read
        } else {
            issue_diag(312, true, &t, "illegal string content as a weight");
        }
    }
    w.size = static_cast<std::uint8_t>(out.size());
    w.first = out.empty() ? 0 : out.front();
    w.rest.assign(out.size() > 1 ? out.begin() + 1 : out.end(), out.end());
    longest_weight = std::max(longest_weight, w.size);
}

// True when the level takes the entry's own collation value: for "...", and
// for a token that is no weight at all (warning 709), so that no undefined
// weight reaches the database.
bool CollateCompiler::get_weight(Scanner::token_t& t, Weights_t* w, int level) {
    Weights_t& lw = w[level];
    lw.set_one(0);
    switch (t.token) {
    case Scanner::tok_sym_name:
        lw.set_one(weight_of_name(t.name, t));
        return false;
    case Scanner::tok_IGNORE:
        lw.set_one(0);
        return false;
    case Scanner::tok_abs_ellipsis:
    case Scanner::tok_hex_ellipsis:  // as the standard tables write it on a range line
        return true;
    case Scanner::tok_char_value: {
        const char* end = nullptr;
        lw.set_one(checked_constant(scanner.convert_escape(t.name.c_str(), &end, true), t));
        return false;
    }
    case Scanner::tok_string:
        string_weight(t, lw);
        return false;
    default:
        record_warning(709, &t, "illegal token %s found in collation definition\n",
                       t.name.c_str());
        return true;
    }
}

// A symbol, the usual weight of a table, takes its value by its name id;
// any other token is read whole.
bool CollateCompiler::get_weight_at(std::uint32_t token, Weights_t* w, int level) {
    if (coll_tokens.kind(token) == Scanner::tok_sym_name) {
        const name_use_t& use = use_of(coll_tokens.name(token), coll_tokens.text(token));
        if (use.kind == name_use_t::symbol) {
            w[level].set_one(use.value);
            return false;
        }
        // A character or element with its value: as weight_of_name finds
        // it, without the name looked up again. Without one, that reports.
        std::uint32_t v = 0xFFFFFFFFu;
        if (use.kind == name_use_t::character) {
            auto rec = coll_map.find(use.wc);
            if (rec != coll_map.end()) v = rec->second.coll_value;
        } else if (use.kind == name_use_t::element) {
            v = use.ce->coll_value;
        }
        if (v != 0xFFFFFFFFu) {
            w[level].set_one(v);
            return false;
        }
    }
    Scanner::token_t t = coll_tokens.token(token);
    return get_weight(t, w, level);
}

// The weights record of the character or element `name`, and its value.
std::uint32_t* CollateCompiler::weights_slot(const std::string& name, std::uint32_t* own_value) {
    const auto& names = charmap.get_w_cmap();
    auto c = names.find(name);
    if (c != names.end()) {
        collate_info_t& rec = coll_map[c->second];
        *own_value = rec.coll_value;
        return &rec.weights;
    }
    auto ce = ce_map.find(name);
    if (ce != ce_map.end()) {
        *own_value = ce->second.coll_value;
        return &ce->second.weights;
    }
    return nullptr;
}

void CollateCompiler::process_weights(const entry_t& e) {
    std::uint32_t own = 0;
    const std::string name(entry_text(e, 0));
    std::uint32_t* slot = weights_slot(name, &own);
    weights_array_t w(num_weights);
    auto not_defined = [&] {
        const Scanner::token_t head = entry_token(e, 0);
        record_warning(703, &head,
                       "symbolic name %s not defined as character or collating-element, "
                       "ignoring\n",
                       name.c_str());
    };
    std::uint32_t i = 0;
    for (; i < e.weights && i < num_weights; ++i)
        if (get_weight_at(e.first + 1 + i, w.data(), static_cast<int>(i)) && slot)
            w[i].set_one(own);
    for (; i < num_weights; ++i) {
        if (slot)
            w[i].set_one(own);
        else
            not_defined();
    }
    if (!slot) {
        not_defined();
        return;
    }
    *slot = weight_pool.add(w.data(), num_weights);
}
