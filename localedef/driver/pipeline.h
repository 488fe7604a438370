// Compiles one locale from a source and a character map.
#pragma once

#include <string>

// An empty source reads the standard input. Returns false when warnings
// kept the databases from being written.
bool create_locale(const std::string& source, const std::string& charmap,
                   const std::string& output_dir, const std::string& name, bool force,
                   bool use_ucs, bool no_position, bool aliases);

// Drops every cached character map. The cache normally lives until the
// process ends; only tests and fuzz harnesses call this, never while a Def
// built on a cached map is alive.
void reset_charmap_cache();

class Charmap;

// Parallel batches: reads the character map as create_locale would (the
// host locale of its code set is made the process's locale first) and keeps
// it in the cache, with everything its reading printed held back until the
// first locale that uses it prints it in its place. Null when it cannot be
// read (that locale then reads it and reports the failure itself).
const Charmap* read_ahead_charmap(const std::string& charmap, bool use_ucs);
// Later locales of the map print nothing of its reading.
void forget_charmap_report(const std::string& charmap);
// Drops one map from the cache once no later locale needs it.
void drop_charmap(const std::string& charmap);

// Called by the program alone: the tables of the last locale compiled are
// left for the end of the process instead of being freed one node at a
// time (they stay reachable, so leak checkers stay quiet).
void keep_tables_at_exit();
