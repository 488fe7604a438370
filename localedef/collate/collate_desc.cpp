// The storage of the collation description: the name pool and the token pool.
#include "localedef/collate/collate_desc.h"

#include <algorithm>
#include <cstring>

#include "localedef/charmap/name_hash.h"

namespace {

std::size_t hash_of(std::string_view s) { return static_cast<std::size_t>(name_hash(s)); }

// The tag is the top byte of the hash while the slot index comes from the low bits, so names that
// collide on a slot still tend to differ in tag. Zero marks a free slot, hence a top byte of 0
// becomes 1.
std::uint8_t tag_of(std::size_t hash) {
    const auto tag = static_cast<std::uint8_t>(hash >> (8 * sizeof hash - 8));
    return tag == 0 ? 1 : tag;
}

}  // namespace

std::uint32_t name_pool_t::store(std::string_view s, std::uint32_t id) {
    const std::size_t need = 2 * sizeof(std::uint32_t) + s.size() + 1;
    // A record longer than a chunk has one of its own.
    const bool own = need > chunk_size;
    // chunk_used starts at chunk_size, so the first record opens a chunk without a special case.
    if (own || need > chunk_size - chunk_used) {
        // A position keeps the chunk number in its upper 16 bits, which allows 65536 chunks.
        if (chunks.size() >= (std::size_t(1) << (32 - chunk_bits)))
            throw std::length_error("too many collation names");
        chunks.emplace_back(new char[own ? need : chunk_size]);
        chunk_used = 0;
    }
    // Offset 14 in chunk 2 gives 2 << 16 | 14 = 131086.
    const auto at = static_cast<std::uint32_t>(((chunks.size() - 1) << chunk_bits) | chunk_used);
    char* r = chunks.back().get() + chunk_used;
    const auto n = static_cast<std::uint32_t>(s.size());
    // Records are packed without alignment, so the numbers are copied bytewise.
    std::memcpy(r, &n, sizeof n);
    std::memcpy(r + sizeof n, &id, sizeof id);
    std::memcpy(r + 2 * sizeof n, s.data(), s.size());
    r[2 * sizeof n + s.size()] = '\0';
    // A chunk holding one long record counts as full, so the next record opens another.
    chunk_used = own ? chunk_size : chunk_used + static_cast<std::uint32_t>(need);
    return at;
}

// Doubles the table when it is three quarters full: the tags keep a probe
// short (they rule out almost every other name unread), and the common
// table then needs one doubling less.
void name_pool_t::grow() {
    const std::size_t size = slots.empty() ? 1024 : slots.size() * 2;
    std::vector<std::uint8_t> new_tags(size, 0);
    std::vector<std::uint32_t> new_slots(size, 0);
    const std::size_t mask = size - 1;
    // The names are distinct, so a free slot is all each needs and no texts are compared. Records
    // stay put; only slots change.
    for (std::uint32_t at : texts) {
        const std::size_t hash = hash_of(text_at(at));
        std::size_t i = hash & mask;
        while (new_tags[i] != 0) i = (i + 1) & mask;
        new_tags[i] = tag_of(hash);
        new_slots[i] = at;
    }
    tags = std::move(new_tags);
    slots = std::move(new_slots);
}

// Needs a table with at least one free slot, or the probe for an absent name would not end; intern
// keeps a quarter free.
std::size_t name_pool_t::slot_of(std::string_view s, std::size_t hash) const {
    const std::size_t mask = slots.size() - 1;
    const std::uint8_t tag = tag_of(hash);
    std::size_t i = hash & mask;
    while (tags[i] != 0 && (tags[i] != tag || text_at(slots[i]) != s)) i = (i + 1) & mask;
    return i;
}

std::uint32_t name_pool_t::find(std::string_view s) const {
    if (slots.empty()) return none;
    const std::size_t i = slot_of(s, hash_of(s));
    return tags[i] == 0 ? none : field(slots[i], 1);
}

std::uint32_t name_pool_t::intern(std::string_view s) {
    // With 1024 slots the 769th name triggers growth (769 * 4 > 3072). This comes before the probe
    // because growing renumbers the slots.
    if ((texts.size() + 1) * 4 > slots.size() * 3) grow();
    const std::size_t hash = hash_of(s);
    const std::size_t i = slot_of(s, hash);
    if (tags[i] != 0) return field(slots[i], 1);
    if (texts.size() >= none - 1) throw std::length_error("too many collation names");
    const auto id = static_cast<std::uint32_t>(texts.size());
    // The slot is filled only after the record is stored, so a throw from store leaves the table
    // unchanged.
    texts.push_back(store(s, id));
    tags[i] = tag_of(hash);
    slots[i] = texts.back();
    return id;
}

std::uint32_t token_pool_t::add(const Scanner::token_t& t) {
    static_assert(sizeof(coll_token_t) == 12 && Scanner::tok_end_tokens < 256);
    coll_token_t c;
    c.name = names.intern(t.name);
    c.line = t.line;
    // Column 5 with kind 3 packs to 5 << 8 | 3 = 1283; larger columns are capped at the marker
    // value.
    const std::uint32_t column = std::min(t.column, coll_token_t::long_column);
    c.column_kind = column << 8 | static_cast<std::uint8_t>(t.token);
    const std::uint32_t i = tokens.push_back(c);
    // Indexes only rise, so both side lists stay sorted for the searches in token().
    if (column == coll_token_t::long_column) long_columns.emplace_back(i, t.column);
    if (files.empty() || files.back().second != t.file) files.emplace_back(i, t.file);
    return i;
}

Scanner::token_t token_pool_t::token(std::uint32_t i) const {
    Scanner::token_t t;
    const coll_token_t& c = tokens[i];
    t.name = std::string(names.view(c.name));
    t.token = static_cast<Scanner::token_id>(c.token());
    t.line = c.line;
    t.column = c.column();
    if (t.column == coll_token_t::long_column) {
        // The pair (i, 0) sorts just before token i's own pair, whose column is never 0.
        auto at = std::lower_bound(long_columns.begin(), long_columns.end(),
                                   std::make_pair(i, std::uint32_t(0)));
        t.column = at->second;
    }
    // The last run that starts at or before i.
    std::size_t lo = 0, hi = files.size();
    // With runs starting at 0, 10 and 25, token 12 moves lo to 1, then hi to 2, and run 1 is
    // taken.
    while (hi - lo > 1) {
        std::size_t mid = lo + (hi - lo) / 2;
        if (files[mid].first <= i)
            lo = mid;
        else
            hi = mid;
    }
    t.file = files[lo].second;
    return t;
}
