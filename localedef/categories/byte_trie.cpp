#include "localedef/categories/byte_trie.h"

#include <algorithm>

byte_trie_t::byte_trie_t(trie_tables_t* tables, unsigned root) : tabs_(tables), root_(root) {
    if (tabs_) tabs_->clear();
    open(0);
}

// A new table at depth depth_ of the chain, numbered next.
void byte_trie_t::open(std::size_t number) {
    ++count_;
    if (!tabs_) return;
    tabs_->index_.push_back({0, 0, 0});
    if (open_.size() <= depth_) {
        open_.emplace_back();
        std::fill(std::begin(open_.back().off), std::end(open_.back().off), __vx_tab_invalid);
    }
    open_t& t = open_[depth_];
    t.lo = 256;
    t.hi = -1;
    t.number = number;
}

// The deepest table of the chain is complete: its run goes to the block,
// and its entries are cleared for the next table at that depth.
void byte_trie_t::close_top() {
    if (!tabs_) return;
    open_t& t = open_[depth_];
    if (t.lo > t.hi) return;
    tabs_->index_[t.number] = {static_cast<unsigned>(t.lo),
                               static_cast<std::uint32_t>(tabs_->pool_.size()),
                               static_cast<std::uint32_t>(t.hi - t.lo + 1)};
    tabs_->pool_.insert(tabs_->pool_.end(), t.off + t.lo, t.off + t.hi + 1);
    std::fill(t.off + t.lo, t.off + t.hi + 1, __vx_tab_invalid);
}

void byte_trie_t::finish() {
    for (;; --depth_) {
        close_top();
        if (depth_ == 0) break;
    }
    chain_key_.clear();
    waiting_.clear();
}

void byte_trie_t::set(std::size_t depth, unsigned char b, std::uint32_t v) {
    if (!tabs_) return;
    open_t& t = open_[depth];
    t.off[b] = v;
    t.lo = std::min<int>(t.lo, b);
    t.hi = std::max<int>(t.hi, b);
}

// Tables for the prefixes of `key` shorter than `limit` bytes that the
// chain does not have yet. Sorted keys meet their prefixes in the order of
// a depth first walk, so numbering them as they come numbers them so.
void byte_trie_t::make_tables(std::string_view key, std::size_t limit) {
    for (std::size_t d = chain_key_.size(); d + 1 < limit; ++d) {
        const std::size_t number = count_;
        set(d, static_cast<unsigned char>(key[d]),
            __vx_tab_continue | static_cast<std::uint32_t>(root_ + number));
        ++depth_;
        open(number);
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
    const std::size_t n = key.size();
    if (n == 0) return false;
    // The chain keeps the tables of the prefixes this key shares; later
    // keys share no more with the others, which are complete.
    std::size_t common = 0;
    const std::size_t m = std::min(chain_key_.size(), n);
    while (common < m && chain_key_[common] == key[common]) ++common;
    for (; depth_ > common; --depth_) close_top();
    chain_key_.resize(common);
    // A waiting leaf whose table this key does not lie under never gets it.
    if (!waiting_.empty())
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [&](const waiting_t& w) {
                                          return key.compare(0, w.key.size() - 1, w.key, 0,
                                                             w.key.size() - 1) != 0;
                                      }),
                       waiting_.end());

    bool blocked = false;
    if (have_blocker_ && blocker_.size() <= n) {
        std::size_t i = 0;
        while (i < blocker_.size() && blocker_[i] == key[i]) ++i;
        blocked = i == blocker_.size();
    }
    if (what & path) {
        make_tables(key, blocked ? blocker_.size() : n);
        if (!waiting_.empty()) place_waiting();
    }
    if (blocked) return false;
    if (what & (leaf | stop)) {
        blocker_.resize(n);
        for (std::size_t i = 0; i < n; ++i) blocker_[i] = key[i];
        have_blocker_ = true;
    }
    if (what & leaf) {
        if (n - 1 <= chain_key_.size()) {
            set(n - 1, static_cast<unsigned char>(key[n - 1]), value);
            ++leaves_;
        } else {
            waiting_.push_back({std::string(key), value});
        }
    }
    return true;
}
