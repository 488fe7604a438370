// The builder of the 256-way byte tables from keys in order.
#include "localedef/categories/byte_trie.h"

#include <algorithm>

byte_trie_t::byte_trie_t(trie_tables_t* tables, unsigned root, bool extend)
    : tabs_(tables), root_(root), extend_(extend) {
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
    while (depth_ + 1 < limit) descend(key[depth_]);
}

// Entry b of the deepest table leads to a new table, now the deepest.
void byte_trie_t::descend(char b) {
    const std::size_t number = count_;
    set(depth_, static_cast<unsigned char>(b),
        __vx_tab_continue | static_cast<std::uint32_t>(root_ + number));
    chain_key_[depth_] = b;
    ++depth_;
    open(number);
}

// Leaves whose table the chain has now.
void byte_trie_t::place_waiting() {
    auto placed = [&](const waiting_t& w) {
        if (w.key.size() - 1 > depth_) return false;
        set(w.key.size() - 1, static_cast<unsigned char>(w.key.back()), w.value);
        ++leaves_;
        return true;
    };
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), placed), waiting_.end());
}

// `key` continues the blocker, whose entry is the last one set at the top
// of the chain: that entry becomes a table, entry 0x00 the blocker's leaf.
bool byte_trie_t::extend_blocker(std::string_view key) {
    const std::size_t d = blocker_len_ - 1;
    if (!extend_ || key.size() <= blocker_len_ || key[blocker_len_] == '\0' || depth_ != d)
        return false;
    for (const waiting_t& w : waiting_)
        if (w.key.size() == blocker_len_) return false;  // not placed yet
    descend(key[d]);
    if (blocker_leaf_) set(depth_, 0, __vx_tab_ends | blocker_value_);
    blocker_len_ = std::string::npos;
    return true;
}

bool byte_trie_t::add(std::string_view key, std::uint32_t value, unsigned what) {
    const std::size_t n = key.size();
    if (n == 0) return false;
    if (chain_key_.size() < n) {
        chain_key_.resize(n);
        blocker_.resize(n);
    }
    const char* k = key.data();
    // The chain keeps the tables of the prefixes this key shares; later
    // keys share no more with the others, which are complete.
    std::size_t common = 0;
    const std::size_t m = std::min(depth_, n);
    while (common < m && chain_key_[common] == k[common]) ++common;
    for (; depth_ > common; --depth_) close_top();
    // A waiting leaf whose table this key does not lie under never gets it.
    if (!waiting_.empty())
        waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(),
                                      [&](const waiting_t& w) {
                                          return key.compare(0, w.key.size() - 1, w.key, 0,
                                                             w.key.size() - 1) != 0;
                                      }),
                       waiting_.end());

    bool blocked = false;
    if (blocker_len_ <= n) {
        std::size_t i = 0;
        while (i < blocker_len_ && blocker_[i] == k[i]) ++i;
        blocked = i == blocker_len_;
    }
    if (what & path) {
        make_tables(key, blocked ? blocker_len_ : n);
        if (!waiting_.empty()) place_waiting();
        if (blocked && extend_blocker(key)) {
            blocked = false;
            make_tables(key, n);
            if (!waiting_.empty()) place_waiting();
        }
    }
    if (blocked) return false;
    if (what & (leaf | stop)) {
        for (std::size_t i = 0; i < n; ++i) blocker_[i] = k[i];
        blocker_len_ = n;
        blocker_leaf_ = (what & leaf) != 0;
        blocker_value_ = value;
    }
    if (what & leaf) {
        if (n - 1 <= depth_) {
            set(n - 1, static_cast<unsigned char>(k[n - 1]), value);
            ++leaves_;
        } else {
            waiting_.push_back({std::string(key), value});
        }
    }
    return true;
}
