// LC_COLLATE: the entry lists (the top level and the order blocks) with an
// index by name, so that each reorder finds, removes and inserts in
// logarithmic time even when one name is defined many times.
//
// Every entry carries a label that increases along its list; the index
// keeps, per name, its lists by their place (the top level, then the
// sections by rank) and in each the entries of that name ordered by label,
// so the first one is at hand. Labels are handed out with room between them;
// when an insertion finds none, the smallest window around it whose label
// range is roomy enough for its size is spread out again (the usual list
// labelling scheme: amortised O(log^2 n) relabels per insertion, and the
// relative order of labels never changes, so the index stays sorted).
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "localedef/collate/collate.h"

namespace {

constexpr std::uint32_t none = CollateCompiler::entry_list_t::none;
constexpr std::uint64_t label_limit = std::uint64_t(1) << 62;
constexpr std::uint64_t append_gap = std::uint64_t(1) << 32;

// Gives entry `x` a label between its neighbours.
void place_label(block_array<CollateCompiler::entry_t>& arena, std::uint32_t x) {
    auto label_before = [&](std::uint32_t i) {
        return arena[i].prev == none ? 0 : arena[arena[i].prev].label;
    };
    auto label_after = [&](std::uint32_t i) {
        return arena[i].next == none ? label_limit : arena[arena[i].next].label;
    };
    const std::uint64_t lo = label_before(x);
    const std::uint64_t hi = label_after(x);
    if (arena[x].next == none && hi - lo > append_gap) {
        arena[x].label = lo + append_gap;
        return;
    }
    if (hi - lo >= 2) {
        arena[x].label = lo + (hi - lo) / 2;
        return;
    }
    // Widen a window [first, last] around x until its labels leave room
    // for its size, then spread it out evenly.
    std::uint32_t first = x, last = x;
    std::uint64_t count = 1;
    for (;;) {
        for (std::uint64_t i = 0, n = count; i < n; ++i) {
            bool moved = false;
            if (arena[first].prev != none) first = arena[first].prev, ++count, moved = true;
            if (arena[last].next != none) last = arena[last].next, ++count, moved = true;
            if (!moved) break;
        }
        const bool whole = arena[first].prev == none && arena[last].next == none;
        const std::uint64_t wlo = label_before(first);
        const std::uint64_t whi = label_after(last);
        const std::uint64_t step = (whi - wlo) / (count + 1);
        if (whole || step > count) {
            std::uint64_t label = wlo;
            for (std::uint32_t it = first;; it = arena[it].next) {
                label += step;
                arena[it].label = label;
                if (it == last) break;
            }
            return;
        }
    }
}

}  // namespace

CollateCompiler::entry_list_t& CollateCompiler::entries_of(collate_section_t* section) {
    return section ? section->entries : top_definitions;
}

std::uint32_t CollateCompiler::add_entry(collate_section_t* section, std::uint32_t before,
                                         const entry_t& e) {
    refresh_ranks();
    std::uint32_t x;
    if (!free_entries.empty()) {
        x = free_entries.back();
        free_entries.pop_back();
        coll_entries[x] = e;
    } else {
        x = coll_entries.push_back(e);
        if (x >= many_entries - 1) throw std::length_error("collation description too large");
    }
    coll_entries[x].list = section ? section->id + 1 : 0;
    entries_of(section).link_before(x, before);
    place_label(coll_entries, x);
    index_entry(coll_tokens.name(e.first), x, section);
    return x;
}

void CollateCompiler::add_place(name_entries_t& many, std::uint32_t x, collate_section_t* section) {
    auto place = many.places.try_emplace(
        section ? section->rank : 0,
        name_places_t{section, std::set<std::uint32_t, by_label_t>(by_label_t{&coll_entries})});
    place.first->second.entries.insert(x);
    ++many.count;
}

// The usual name is defined once: its slot holds the entry; a second
// definition moves both into a record of places.
void CollateCompiler::index_entry(std::uint32_t name, std::uint32_t x, collate_section_t* section) {
    if (entry_index.size() <= name) entry_index.resize(coll_tokens.name_pool().size(), 0);
    std::uint32_t& slot = entry_index[name];
    if (slot == 0) {
        slot = x + 1;
        return;
    }
    if (!(slot & many_entries)) {
        const std::uint32_t old = slot - 1;
        std::uint32_t m;
        if (!free_many_places.empty()) {
            m = free_many_places.back();
            free_many_places.pop_back();
        } else {
            m = static_cast<std::uint32_t>(many_places.size());
            many_places.emplace_back();
        }
        add_place(many_places[m], old, section_of(coll_entries[old]));
        slot = many_entries | m;
    }
    add_place(many_places[slot & ~many_entries], x, section);
}

void CollateCompiler::erase_entry(const entry_loc_t& where) {
    refresh_ranks();
    const std::uint32_t name = coll_tokens.name(coll_entries[where.it].first);
    std::uint32_t& slot = entry_index[name];
    if (slot & many_entries) {
        name_entries_t& many = many_places[slot & ~many_entries];
        auto p = many.places.find(where.section ? where.section->rank : 0);
        if (p != many.places.end()) {
            many.count -= p->second.entries.erase(where.it);
            if (p->second.entries.empty()) many.places.erase(p);
        }
        if (many.count == 0) {
            many.places.clear();
            free_many_places.push_back(slot & ~many_entries);
            slot = 0;
        }
    } else if (slot == where.it + 1) {
        slot = 0;
    }
    entries_of(where.section).unlink(where.it);
    free_entries.push_back(where.it);
}

bool CollateCompiler::find_entry(std::uint32_t name, bool top, bool in_sections, bool top_first,
                     entry_loc_t& where) {
    refresh_ranks();
    if (name >= entry_index.size() || entry_index[name] == 0) return false;
    const std::uint32_t slot = entry_index[name];
    if (!(slot & many_entries)) {
        collate_section_t* section = section_of(coll_entries[slot - 1]);
        if (section ? !in_sections : !top) return false;
        where = entry_loc_t{section, slot - 1};
        return true;
    }
    const auto& places = many_places[slot & ~many_entries].places;
    const name_places_t* pick = nullptr;
    auto at_top = places.find(0);
    auto first_section = places.upper_bound(0);
    if (top && at_top != places.end() && (top_first || !in_sections))
        pick = &at_top->second;
    if (!pick && in_sections && first_section != places.end()) pick = &first_section->second;
    if (!pick && top && at_top != places.end()) pick = &at_top->second;
    if (!pick) return false;
    where = entry_loc_t{pick->section, *pick->entries.begin()};
    return true;
}

std::size_t CollateCompiler::definitions_of(std::uint32_t name) const {
    if (name >= entry_index.size() || entry_index[name] == 0) return 0;
    const std::uint32_t slot = entry_index[name];
    return slot & many_entries ? many_places[slot & ~many_entries].count : 1;
}

void CollateCompiler::sections_moved() { ranks_stale = true; }

void CollateCompiler::refresh_ranks() {
    if (!ranks_stale) return;
    ranks_stale = false;
    std::size_t rank = 0;
    for (auto& s : sections) s.rank = ++rank;
    for (name_entries_t& many : many_places) {
        std::map<std::size_t, name_places_t> rekeyed;
        for (auto& [old_rank, place] : many.places) {
            (void)old_rank;
            rekeyed.emplace(place.section ? place.section->rank : 0, std::move(place));
        }
        many.places = std::move(rekeyed);
    }
}

void CollateCompiler::release_collate_description() {
    // Each member is replaced by an empty one: clear() would keep the
    // vectors' capacity.
    auto drop = [](auto& member) {
        std::remove_reference_t<decltype(member)> empty;
        std::swap(member, empty);
    };
    drop(scripts);
    drop(collating_symbols);
    top_definitions = entry_list_t(&coll_entries);
    drop(collating_elements);
    drop(sections);
    drop(section_by_id);
    drop(section_index);
    drop(entry_index);
    drop(many_places);
    drop(free_many_places);
    drop(free_entries);
    drop(coll_entries);
    drop(coll_tokens);
    drop(moved_out_of_ranges);
    drop(foreign_elements);
    drop(name_uses);
}
