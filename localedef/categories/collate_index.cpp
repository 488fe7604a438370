// LC_COLLATE: the entry lists (the top level and the order blocks) with an
// index by name, so that each reorder finds, removes and inserts in
// logarithmic time even when one name is defined many times.
//
// Every entry carries a label that increases along its list; the index
// keeps, per name and list, the entries of that name ordered by label, so
// the first one is at hand. Labels are handed out with room between them;
// when an insertion finds none, the smallest window around it whose label
// range is roomy enough for its size is spread out again (the usual list
// labelling scheme: amortised O(log^2 n) relabels per insertion, and the
// relative order of labels never changes, so the index stays sorted).
#include <iterator>

#include "localedef/def/def.h"

namespace {

using entry_it = std::list<Def::entry>::iterator;

constexpr std::uint64_t label_limit = std::uint64_t(1) << 62;
constexpr std::uint64_t append_gap = std::uint64_t(1) << 32;

// Gives `x` a label between its neighbours.
void place_label(std::list<Def::entry>& list, entry_it x) {
    const bool at_begin = x == list.begin();
    const bool at_end = std::next(x) == list.end();
    const std::uint64_t lo = at_begin ? 0 : std::prev(x)->label;
    const std::uint64_t hi = at_end ? label_limit : std::next(x)->label;
    if (at_end && hi - lo > append_gap) {
        x->label = lo + append_gap;
        return;
    }
    if (hi - lo >= 2) {
        x->label = lo + (hi - lo) / 2;
        return;
    }
    // Widen a window [first, last] around x until its labels leave room
    // for its size, then spread it out evenly.
    entry_it first = x, last = x;
    std::uint64_t count = 1;
    for (;;) {
        for (std::uint64_t i = 0, n = count; i < n; ++i) {
            bool moved = false;
            if (first != list.begin()) --first, ++count, moved = true;
            if (std::next(last) != list.end()) ++last, ++count, moved = true;
            if (!moved) break;
        }
        const bool whole = first == list.begin() && std::next(last) == list.end();
        const std::uint64_t wlo = first == list.begin() ? 0 : std::prev(first)->label;
        const std::uint64_t whi = std::next(last) == list.end() ? label_limit
                                                                : std::next(last)->label;
        const std::uint64_t step = (whi - wlo) / (count + 1);
        if (whole || step > count) {
            std::uint64_t label = wlo;
            for (entry_it it = first;; ++it) {
                label += step;
                it->label = label;
                if (it == last) break;
            }
            return;
        }
    }
}

}  // namespace

std::list<Def::entry>& Def::entries_of(collate_section_t* section) {
    return section ? section->entries : top_definitions;
}

Def::entry_it_t Def::add_entry(collate_section_t* section, entry_it_t before, entry e) {
    auto& list = entries_of(section);
    entry_it_t it = list.insert(before, std::move(e));
    place_label(list, it);
    auto& places = entry_index[it->head.name];
    for (auto& p : places) {
        if (p.section == section) {
            p.entries.insert(it);
            return it;
        }
    }
    places.push_back(name_places_t{section, {}});
    places.back().entries.insert(it);
    return it;
}

void Def::erase_entry(const entry_loc_t& where) {
    auto found = entry_index.find(where.it->head.name);
    if (found != entry_index.end()) {
        auto& places = found->second;
        for (auto p = places.begin(); p != places.end(); ++p) {
            if (p->section != where.section) continue;
            p->entries.erase(where.it);
            if (p->entries.empty()) places.erase(p);
            break;
        }
        if (places.empty()) entry_index.erase(found);
    }
    entries_of(where.section).erase(where.it);
}

bool Def::find_entry(const std::string& name, bool top, bool in_sections, bool top_first,
                     entry_loc_t& where) {
    auto found = entry_index.find(name);
    if (found == entry_index.end()) return false;
    // Few lists hold one name: take the earliest allowed one.
    const name_places_t* best = nullptr;
    auto key = [&](const name_places_t& p) -> std::size_t {
        if (p.section) return p.section->rank;
        return top_first ? 0 : static_cast<std::size_t>(-1);
    };
    for (const auto& p : found->second) {
        if (p.section ? !in_sections : !top) continue;
        if (!best || key(p) < key(*best)) best = &p;
    }
    if (!best) return false;
    where = entry_loc_t{best->section, *best->entries.begin()};
    return true;
}

void Def::rank_sections() {
    std::size_t rank = 0;
    for (auto& s : sections) s.rank = ++rank;
}
