// Storage of a map's characters, the name index and the sort of the tables.
#include "localedef/charmap/charmap_tables.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "localedef/charmap/name_hash.h"

// A character costs this and its text.
static_assert(sizeof(charmap_entry_t) == 16);

// Hands out n bytes in one piece, left for the caller to fill. A chunk is never reallocated, so
// the pointer holds for as long as the chunks do; when a new chunk is opened, the fewer than
// chunk_size / 4 bytes left in the old one are given up.
char* charmap_entries_t::text_room(std::size_t n) {
    if (n > text_left) {
        // A long text gets a chunk of its own; the open chunk stays open
        // for the next.
        const bool own = n > chunk_size / 4;
        std::unique_ptr<char[]> chunk(new char[own ? n : chunk_size]);
        chunks.push_back(std::move(chunk));
        if (own) return chunks.back().get();
        text_free = chunks.back().get();
        text_left = chunk_size;
    }
    char* at = text_free;
    text_free += n;
    text_left -= n;
    return at;
}

void charmap_entries_t::push_back(std::string_view name, std::string_view bytes, wchar_t wc,
                                  wchar_t ucs) {
    // Checked before anything is stored: the name's length must fit the four-byte field and the
    // encoding's the single byte, or the stored lengths would be cut short.
    if (name.size() > 0xFFFFFFFFu || bytes.size() > 0xFF)
        throw std::length_error("character map entry too long");
    // 0xFF marks the long form, so a name of 255 bytes already needs it and 254 is the longest
    // short one. A three-byte name with a one-byte encoding takes 2 + 3 + 1 = 6 bytes.
    const bool long_name = name.size() >= charmap_entry_t::long_name;
    const std::size_t head = long_name ? 6 : 2;
    char* text = text_room(head + name.size() + bytes.size());
    if (count % block_size == 0) {
        std::unique_ptr<charmap_entry_t[]> block(new charmap_entry_t[block_size]);
        blocks.push_back(std::move(block));
    }
    text[0] = static_cast<char>(long_name ? charmap_entry_t::long_name : name.size());
    text[1] = static_cast<char>(bytes.size());
    if (long_name) {
        const std::uint32_t size = static_cast<std::uint32_t>(name.size());
        // Copied bytewise because text may start at any address; name() reads it back the same
        // way.
        std::memcpy(text + 2, &size, sizeof size);
    }
    if (!name.empty()) std::memcpy(text + head, name.data(), name.size());
    if (!bytes.empty()) std::memcpy(text + head + name.size(), bytes.data(), bytes.size());
    charmap_entry_t& e = blocks.back()[count % block_size];
    e.text = text;
    e.wc = wc;
    e.ucs = ucs;
    // Counted last, so an allocation that throws above leaves the existing entries and their
    // number as they were.
    ++count;
}

// Four-digit names keep their value and eight-digit ones are moved up by 0x10000, so <U0041> gives
// 0x41 and <U00000041> gives 0x10041: different names never share a key. On false, key is left
// untouched.
bool charmap_name_index::code_point_key(std::string_view name, std::uint32_t& key) {
    const std::size_t n = name.size();
    if ((n != 7 && n != 11) || name[0] != '<' || name[1] != 'U' || name[n - 1] != '>')
        return false;
    // The value of each upper-case hexadecimal digit, 16 for any other byte.
    static constexpr auto digit = [] {
        std::array<std::uint8_t, 256> t{};
        t.fill(16);
        for (int c = 0; c < 10; ++c) t['0' + c] = static_cast<std::uint8_t>(c);
        for (int c = 0; c < 6; ++c) t['A' + c] = static_cast<std::uint8_t>(10 + c);
        return t;
    }();
    // Real digits stay below 16, so bit 16 in the collected bad tells after the loop whether one
    // byte was no digit. Eight digits just fill the 32 bits of v.
    std::uint32_t v = 0, bad = 0;
    for (std::size_t i = 2; i + 1 < n; ++i) {
        const std::uint32_t d = digit[static_cast<unsigned char>(name[i])];
        bad |= d;
        v = v << 4 | (d & 15);
    }
    if (bad & 16) return false;
    if (n == 7) {
        key = v;
        return true;
    }
    // Keeps the key below code_keys and thus inside page_at; larger values are left to the hash.
    if (v > 0x10FFFF) return false;
    key = 0x10000 + v;
    return true;
}

void charmap_name_index::start(std::size_t entry_count) {
    page_at.assign(page_count, none);
    pages.clear();
    // As many pages as there can be in use, each entry in its own at most.
    pages.reserve(std::min<std::size_t>(page_count, entry_count) << page_bits);
    tagged = entry_count <= 0x1000000;
    count = 0;
}

// Key 0x10041 uses page_at[0x100] and slot 0x41 of that page. build() comes in definition order,
// so a slot already filled holds the first definition and stays.
void charmap_name_index::insert_code_point(std::uint32_t key, std::uint32_t i) {
    // Pages are numbered as first used: only find() reads them.
    std::uint32_t& page = page_at[key >> page_bits];
    if (page == none) {
        page = static_cast<std::uint32_t>(pages.size() >> page_bits);
        pages.resize(pages.size() + (std::size_t(1) << page_bits), none);
    }
    std::uint32_t& slot = pages[std::size_t(page) << page_bits | (key & ((1u << page_bits) - 1))];
    if (slot == none) {
        slot = i;
        ++count;
    }
}

void charmap_name_index::allocate(std::size_t others, std::size_t entry_count) {
    // With no code point name the page memory is released, which clear() would not do; find()
    // takes an empty page_at as "no such names".
    if (pages.empty()) {
        std::vector<std::uint32_t>().swap(page_at);
        std::vector<std::uint32_t>().swap(pages);
    }
    // The hash at most three quarters full, at least 16 slots.
    unsigned bits = 4;
    while ((std::size_t(1) << bits) < others + others / 3) ++bits;
    // The slot comes from the top bits of the hash, the tag from its low seven, so names crowding
    // around one slot can still differ in tag.
    shift = 64 - bits;
    tagged = entry_count <= 0x1000000;
    // A tagged slot has its top bit set and is never 0. Untagged slots hold bare entry numbers,
    // where 0 is a valid one.
    empty = tagged ? 0 : none;
    slots.assign(others ? std::size_t(1) << bits : 0, empty);
}

void charmap_name_index::insert(const charmap_entries_t& entries, std::uint32_t i) {
    const std::string_view name = entries[i].name();
    const std::uint64_t h = name_hash(name);
    const std::uint32_t tag = tag_of(h);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t s = h >> shift;; s = (s + 1) & mask) {
        const std::uint32_t v = slots[s];
        if (!occupied(v)) {
            slots[s] = tag | i;
            ++count;
            return;
        }
        // An equal tag is only a hint, the name decides. A repeated name is dropped uncounted,
        // keeping its first entry.
        if ((v & tag_mask()) == tag && entries[entry_of(v)].name() == name) return;
    }
}

std::uint32_t charmap_name_index::find(const charmap_entries_t& entries,
                                       std::string_view name) const {
    std::uint32_t key;
    // A name of this form is never put in the hash, so a miss in the pages is final.
    if (code_point_key(name, key)) {
        if (page_at.empty()) return none;
        const std::uint32_t page = page_at[key >> page_bits];
        if (page == none) return none;
        return pages[std::size_t(page) << page_bits | (key & ((1u << page_bits) - 1))];
    }
    if (slots.empty()) return none;
    const std::uint64_t h = name_hash(name);
    const std::uint32_t tag = tag_of(h);
    const std::size_t mask = slots.size() - 1;
    for (std::size_t s = h >> shift;; s = (s + 1) & mask) {
        const std::uint32_t v = slots[s];
        if (!occupied(v)) return none;
        if ((v & tag_mask()) == tag && entries[entry_of(v)].name() == name) return entry_of(v);
    }
}

// Marks the held entries and reads the marks in order, which needs no sort. entry_count must cover
// every entry number indexed.
std::vector<std::uint32_t> charmap_name_index::ascending(std::size_t entry_count) const {
    std::vector<bool> held(entry_count);
    for (const std::uint32_t e : pages)
        if (e != none) held[e] = true;
    for (const std::uint32_t v : slots)
        if (occupied(v)) held[entry_of(v)] = true;
    std::vector<std::uint32_t> out;
    out.reserve(count);
    for (std::size_t i = 0; i < entry_count; ++i)
        if (held[i]) out.push_back(static_cast<std::uint32_t>(i));
    return out;
}

void sort_charmap_order(std::vector<std::uint32_t>& v,
                        bool (*less)(const charmap_entries_t&, std::uint32_t, std::uint32_t),
                        const charmap_entries_t& entries) {
    auto lt = [&](std::uint32_t a, std::uint32_t b) { return less(entries, a, b); };
    const std::size_t n = v.size();
    std::vector<std::size_t> starts{0};
    constexpr std::size_t max_runs = 64;
    // Equal neighbours do not end a run: 5 7 7 1 2 has starts 0 and 3. The scan gives up at the
    // 65th run, and an empty list counts as one run.
    for (std::size_t i = 1; i < n && starts.size() <= max_runs; ++i)
        if (lt(v[i], v[i - 1])) starts.push_back(i);
    if (starts.size() == 1) return;
    if (starts.size() > max_runs) {
        std::stable_sort(v.begin(), v.end(), lt);
        return;
    }
    // Merges neighbouring runs until one is left; a merge takes from the
    // earlier run first among equals.
    starts.push_back(n);
    std::vector<std::uint32_t> buf(n);
    // With n as the closing mark, two starts mean one run. Starts 0 3 5 8 become 0 5 8, then 0 8.
    while (starts.size() > 2) {
        std::vector<std::size_t> next;
        for (std::size_t r = 0; r + 1 < starts.size(); r += 2) {
            const std::size_t a = starts[r], m = starts[r + 1];
            // An odd last run is merged with an empty one: it must still be copied to buf, which
            // becomes v after the pass.
            const std::size_t b = r + 2 < starts.size() ? starts[r + 2] : m;
            std::merge(v.begin() + a, v.begin() + m, v.begin() + m, v.begin() + b,
                       buf.begin() + a, lt);
            next.push_back(a);
        }
        next.push_back(n);
        v.swap(buf);
        starts.swap(next);
    }
}
