// The order of vxsort: lines sorted by a window of their sort keys, the
// next window computed only for lines whose windows tie, so that no full
// key is kept.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "vxlocale/collate.h"
#include "vxlocale/ctype.h"

namespace vxsort {

struct order_t {
    bool reverse = false;  // -r
    bool unique = false;   // -u
    bool fold = false;     // -f
};

class line_sorter {
public:
    // Null `coll`: by bytes. `ctype` gives -f its case (null: ASCII).
    line_sorter(const vxlocale::collator* coll, const vxlocale::ctype_table* ctype, order_t order)
        : coll_(coll), ctype_(ctype), order_(order) {}

    // The indexes of `lines` in output order (with -u, the kept ones).
    std::vector<std::uint32_t> sort(const std::vector<std::string_view>& lines);

private:
    static constexpr std::size_t window = 16;
    struct entry_t {
        std::uint64_t key[2];  // key bytes [depth, depth + 16), big-endian, 0-padded
        std::uint32_t line;
        bool more;  // the key goes on past the window
    };
    void fill(entry_t& e, std::size_t depth);
    // Sorts entries [a, b), which share their key bytes before `depth`.
    void sort_range(std::size_t a, std::size_t b, std::size_t depth);
    // Entries [a, b), equal in their keys' first `depth` bytes, by the rest
    // of their keys, when those fit in a small budget; false when not.
    bool sort_by_rest(std::size_t a, std::size_t b, std::size_t depth);
    // Lines [a, b) whose keys are equal: by their bytes (with -f, by the
    // collation of the unfolded lines first); -u keeps the first of the input.
    void sort_equal(std::size_t a, std::size_t b);
    std::string_view folded(std::string_view s);

    const vxlocale::collator* coll_;
    const vxlocale::ctype_table* ctype_;
    order_t order_;
    const std::vector<std::string_view>* lines_ = nullptr;
    std::vector<entry_t> entries_;
    std::vector<bool> dropped_;  // -u: lines equal to one before them
    std::string fold_buf_;
};

}  // namespace vxsort
