// The storage of the collation description: the name pool and the token pool.
#include "localedef/categories/collate_desc.h"

#include <cstring>
#include <functional>

namespace {

// Stores each distinct name once under a small id, and tokens as compact records that hold the id
// in place of the text. intern finds or adds a name through an open-addressing hash table whose
// slots hold id plus one, so that zero marks a free slot. token_pool_t interns through it and
// rebuilds a full token on request.
constexpr std::size_t chunk_bytes = 64 * 1024;

std::size_t hash_of(std::string_view s) { return std::hash<std::string_view>()(s); }

}  // namespace

// Writes a four-byte length, the text and a NUL, and returns the address of the text. For ab that
// is 4 + 2 + 1 = 7 bytes, so the next length may be unaligned, hence memcpy.
const char* name_pool_t::store(std::string_view s) {
    const std::size_t need = sizeof(std::uint32_t) + s.size() + 1;
    if (need > chunk_left) {
        const std::size_t size = need > chunk_bytes ? need : chunk_bytes;
        chunks.emplace_back(new char[size]);
        chunk_at = chunks.back().get();
        chunk_left = size;
    }
    const std::uint32_t n = static_cast<std::uint32_t>(s.size());
    std::memcpy(chunk_at, &n, sizeof n);
    char* text = chunk_at + sizeof n;
    std::memcpy(text, s.data(), s.size());
    text[s.size()] = '\0';
    chunk_at += need;
    chunk_left -= need;
    return text;
}

// Doubles the table when it is half full, so a probe stays short.
void name_pool_t::grow() {
    std::vector<std::uint32_t> bigger(slots.empty() ? 1024 : slots.size() * 2, 0);
    const std::size_t mask = bigger.size() - 1;
    for (std::uint32_t id = 0; id < texts.size(); ++id) {
        std::size_t at = hash_of(view(id)) & mask;
        while (bigger[at] != 0) at = (at + 1) & mask;
        bigger[at] = id + 1;
    }
    slots = std::move(bigger);
}

// Returns the slot holding s, or the free slot where it belongs. The table must not be empty; the
// probe ends because intern keeps at least half the slots free.
std::size_t name_pool_t::slot_of(std::string_view s) const {
    const std::size_t mask = slots.size() - 1;
    std::size_t at = hash_of(s) & mask;
    while (slots[at] != 0 && view(slots[at] - 1) != s) at = (at + 1) & mask;
    return at;
}

std::uint32_t name_pool_t::find(std::string_view s) const {
    if (slots.empty()) return none;
    const std::uint32_t id = slots[slot_of(s)];
    return id == 0 ? none : id - 1;
}

std::uint32_t name_pool_t::intern(std::string_view s) {
    // Growth comes before slot_of because it moves slots. 1024 slots take 512 names; the next
    // gives 513 * 2 = 1026 and doubles the table.
    if ((texts.size() + 1) * 2 > slots.size()) grow();
    const std::size_t at = slot_of(s);
    if (slots[at] != 0) return slots[at] - 1;
    if (texts.size() >= none - 1) throw std::length_error("too many collation names");
    texts.push_back(store(s));
    slots[at] = static_cast<std::uint32_t>(texts.size());
    return slots[at] - 1;
}

std::uint32_t token_pool_t::add(const Scanner::token_t& t) {
    coll_token_t c;
    c.name = names.intern(t.name);
    c.line = t.line;
    c.column = t.column;
    c.token = static_cast<std::uint8_t>(t.token);
    const std::uint32_t i = tokens.push_back(c);
    // Only a change of file adds a run, keyed by its first token. With runs starting at 0 and 10,
    // token(12) tries mid = 1, finds 10 <= 12 and takes the second.
    if (files.empty() || files.back().second != t.file) files.emplace_back(i, t.file);
    return i;
}

Scanner::token_t token_pool_t::token(std::uint32_t i) const {
    Scanner::token_t t;
    const coll_token_t& c = tokens[i];
    t.name = std::string(names.view(c.name));
    t.token = static_cast<Scanner::token_id>(c.token);
    t.line = c.line;
    t.column = c.column;
    // The last run that starts at or before i.
    std::size_t lo = 0, hi = files.size();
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
