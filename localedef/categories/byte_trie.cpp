#include "localedef/categories/byte_trie.h"

#include <algorithm>

void trie_table_t::set(unsigned char b, std::uint32_t v) {
    if (off.empty()) {
        lo = b;
    } else if (b < lo) {
        off.insert(off.begin(), lo - b, __vx_tab_invalid);
        lo = b;
    }
    const std::size_t i = b - lo;
    if (i >= off.size()) off.resize(i + 1, __vx_tab_invalid);
    off[i] = v;
}

byte_trie_t::byte_trie_t(std::vector<trie_table_t>* tables, unsigned root)
    : tabs_(tables), root_(root), chain_{0} {
    if (tabs_) tabs_->assign(1, trie_table_t());
}

void byte_trie_t::set(std::size_t depth, unsigned char b, std::uint32_t v) {
    if (tabs_) (*tabs_)[chain_[depth]].set(b, v);
}

// Tables for the prefixes of `key` shorter than `limit` bytes that the
// chain does not have yet. Sorted keys meet their prefixes in the order of
// a depth first walk, so numbering them as they come numbers them so.
void byte_trie_t::make_tables(std::string_view key, std::size_t limit) {
    for (std::size_t d = chain_key_.size(); d + 1 < limit; ++d) {
        const std::size_t i = count_++;
        set(d, static_cast<unsigned char>(key[d]),
            __vx_tab_continue | static_cast<std::uint32_t>(root_ + i));
        if (tabs_) tabs_->emplace_back();
        chain_.push_back(i);
        chain_key_.push_back(key[d]);
    }
}

// Leaves whose table the chain has now.
void byte_trie_t::place_waiting() {
    auto placed = [&](const waiting_t& w) {
        if (w.key.size() - 1 > chain_key_.size()) return false;
        set(w.key.size() - 1, static_cast<unsigned char>(w.key.back()), w.value);
        ++leaves_;
        return true;
    };
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), placed), waiting_.end());
}

bool byte_trie_t::add(std::string_view key, std::uint32_t value, unsigned what) {
    if (key.empty()) return false;
    // The chain keeps the tables of the prefixes this key shares; later
    // keys share no more with the rest.
    std::size_t common = 0;
    const std::size_t n = std::min(chain_key_.size(), key.size());
    while (common < n && chain_key_[common] == key[common]) ++common;
    chain_.resize(common + 1);
    chain_key_.resize(common);
    // A waiting leaf whose table this key does not lie under never gets it.
    if (!waiting_.empty())
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [&](const waiting_t& w) {
                                          return key.compare(0, w.key.size() - 1, w.key, 0,
                                                             w.key.size() - 1) != 0;
                                      }),
                       waiting_.end());

    const bool blocked = have_blocker_ && key.substr(0, blocker_.size()) == blocker_;
    if (what & path) {
        make_tables(key, blocked ? blocker_.size() : key.size());
        if (!waiting_.empty()) place_waiting();
    }
    if (blocked) return false;
    if (what & (leaf | stop)) {
        blocker_.assign(key.data(), key.size());
        have_blocker_ = true;
    }
    if (what & leaf) {
        if (key.size() - 1 <= chain_key_.size()) {
            set(key.size() - 1, static_cast<unsigned char>(key.back()), value);
            ++leaves_;
        } else {
            waiting_.push_back({std::string(key), value});
        }
    }
    return true;
}
