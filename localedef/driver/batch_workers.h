// Compiling the pairs of a creation list side by side in worker processes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class CompileSession;

// One pair as the workers see it.
struct batch_item_t {
    std::string charmap_path;  // the map as create_locale gets it
    std::string name;          // the locale name
};

// Runs `compile(i)` for every item in its own child process, at most `jobs`
// at a time. Before a child starts, its character map is read once in this
// process and shared with every child that uses it (copy-on-write), and
// dropped once the last of them has started. Each child's standard output
// and error are kept and replayed in list order after `announce(i)`, so the
// output is that of a run one item after another. Returns which items were
// created.
std::vector<bool> run_batch_workers(CompileSession& session,
                                    const std::vector<batch_item_t>& items, unsigned jobs,
                                    bool use_ucs, const std::function<void(std::size_t)>& announce,
                                    const std::function<bool(std::size_t)>& compile);
