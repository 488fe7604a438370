// The character maps a run has read, reused by the later locales of a
// batch that name the same map.
#pragma once

#include <list>
#include <memory>
#include <string>

class Charmap;

class CharmapCache {
public:
    struct setup_t;
    CharmapCache();
    ~CharmapCache();
    CharmapCache(const CharmapCache&) = delete;
    CharmapCache& operator=(const CharmapCache&) = delete;

    // The map -f names (empty: ISO-8859-1), read at its first use under a
    // host locale of its code set (looked up with `language` first, such as
    // "de_DE"), or with --ucs values. What the reading of a map read ahead
    // printed comes out now, at its first use.
    Charmap& get(const std::string& charmap, const std::string& language, bool use_ucs);

    // Parallel batches: reads the map as get() would and keeps it, with
    // everything its reading printed held back until its first use. Null
    // when it cannot be read (that locale then reads it and reports the
    // failure itself).
    const Charmap* read_ahead(const std::string& charmap, bool use_ucs);
    // Later locales of the map print nothing of its reading.
    void forget_report(const std::string& charmap);
    // Drops one map once no later locale needs it.
    void drop(const std::string& charmap);

private:
    struct entry_t;
    entry_t* find(const std::string& path);
    void read(const setup_t& m, const std::string& language, bool use_ucs);

    std::list<entry_t> maps_;
};
