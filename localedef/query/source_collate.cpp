// LC_COLLATE in source form. The database keeps the weights, not the
// order they came from, so the section gives every element its weights
// explicitly, one entry per element in element order:
// - a weight is IGNORE (0), the escaped bytes of its number (the reader
//   turns \x01\x2c into 300), or, where a string of several weights needs
//   a name, a collating symbol <VX_Wn> whose collation value is n: the
//   symbols <VX_W2> .. <VX_Wm> stand at the top of the section, which
//   gives them the values 2 .. m, and name those values everywhere;
// - consecutive elements of the same order word share an order_start
//   line; the shared element of the characters without one of their own
//   is the UNDEFINED entry at its place;
// - an element no key leads to (a character defined twice keeps its first
//   element) is a collating element that shares the expansion of an
//   earlier one, which leaves it out of the tables.
#include "localedef/query/source_collate.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::uint32_t first_value = 2;  // the collation value of the first definition
constexpr std::size_t symbols_per_line = 8;
// The largest collation value written as a symbol.
constexpr std::uint32_t most_named = 1u << 21;

const char* order_type_name(unsigned type) {
    switch (type) {
    case 0: return "forward";
    case 1: return "backward";
    case 2: return "forward,position";
    default: return "backward,position";
    }
}

std::string order_line(const std::vector<unsigned>& types) {
    std::string line = "order_start ";
    for (std::size_t i = 0; i < types.size(); ++i) {
        if (i) line += ';';
        line += order_type_name(types[i]);
    }
    return line + "\n";
}

// The order types an order word packs, the first level most significant.
std::vector<unsigned> unpack_order(std::uint32_t order, std::size_t levels) {
    std::vector<unsigned> types(levels);
    for (std::size_t i = levels; i-- > 0; order /= 4) types[i] = order % 4;
    return types;
}

// A number as the bytes of its constants, the most significant first.
void append_number(std::string& out, std::uint32_t v) {
    std::string bytes;
    int shift = 24;
    while (shift > 0 && !(v >> shift)) shift -= 8;
    for (; shift >= 0; shift -= 8) bytes += static_cast<char>((v >> shift) & 0xFFu);
    append_escaped_bytes(out, bytes);
}

class collate_writer_t {
public:
    collate_writer_t(std::string& out, const collate_values_t& v, const source_charset_t& cs,
                     source_flush_t flush)
        : out_(out), v_(v), cs_(cs), flush_(flush) {}

    void write() {
        find_heads();
        find_named_values();
        write_elements();
        write_symbols();
        write_orders();
    }

private:
    void flush() {
        if (flush_) flush_(out_);
    }

    // The characters of `bytes` in the notation of a string: names, and
    // the escaped bytes of what has no name.
    std::string expansion_text(const std::string& bytes) const {
        std::string text = "\"";
        std::size_t start = 0;
        const std::size_t longest = std::max(1u, cs_.longest_encoding());
        while (start < bytes.size()) {
            std::size_t len = 1;
            wchar_t wc = 0;
            std::string name;
            for (; len <= longest && start + len <= bytes.size(); ++len) {
                if (cs_.decode(std::string_view(bytes).substr(start, len), wc)) {
                    name = source_char_name(cs_, wc);
                    break;
                }
            }
            if (name.empty()) {
                len = 1;
                append_number(text, static_cast<unsigned char>(bytes[start]));
            } else {
                text += name;
            }
            start += len;
        }
        return text + "\"";
    }

    // Who stands at each element index: a character, a collating element,
    // UNDEFINED, or nobody.
    void find_heads() {
        heads_.assign(v_.elements.size(), std::string());
        for (const auto& [enc, e] : v_.chars) {
            wchar_t wc;
            if (e >= heads_.size() || !cs_.decode(enc, wc)) continue;
            heads_[e] = source_char_name(cs_, wc);
        }
        std::vector<std::pair<std::string, std::uint32_t>> ces = v_.expansions;
        std::sort(ces.begin(), ces.end());
        for (const auto& [bytes, e] : ces) {
            if (e >= heads_.size() || !heads_[e].empty()) continue;
            const std::string name = "<VX_CE_" + std::to_string(element_lines_.size()) + ">";
            element_lines_.push_back("collating-element " + name + " from " +
                                     expansion_text(bytes) + "\n");
            if (first_expansion_.empty()) first_expansion_ = expansion_text(bytes);
            heads_[e] = name;
        }
        if (v_.undefined_shared && v_.undefined_index < heads_.size())
            heads_[v_.undefined_index] = "UNDEFINED";
        std::size_t unreached = 0;
        for (std::string& h : heads_) {
            if (!h.empty()) continue;
            if (first_expansion_.empty()) {
                // No collating element to share: one that is never placed.
                const std::string c = any_char_name();
                if (c.empty()) continue;
                first_expansion_ = "\"" + c + c + "\"";
                element_lines_.push_back("collating-element <VX_UNREACHED> from " +
                                         first_expansion_ + "\n");
            }
            h = "<VX_UNREACHED_" + std::to_string(unreached++) + ">";
            element_lines_.push_back("collating-element " + h + " from " + first_expansion_ + "\n");
        }
    }

    std::string any_char_name() const {
        for (const auto& [enc, e] : v_.chars) {
            wchar_t wc;
            if (!cs_.decode(enc, wc)) continue;
            std::string name = source_char_name(cs_, wc);
            if (!name.empty()) return name;
        }
        return {};
    }

    // The values that a string of several weights names (all but its
    // last, which may be escaped bytes) decide how many symbols are needed.
    // Collation values count the names of an order; one far beyond any
    // order (a damaged file) is left as a number rather than written as
    // millions of symbols.
    void find_named_values() {
        for (const auto& e : v_.elements)
            for (const auto& level : e.levels)
                for (std::size_t k = 0; k + 1 < level.size(); ++k)
                    if (level[k] <= most_named) top_named_ = std::max(top_named_, level[k]);
    }

    bool named(std::uint32_t w) const { return w >= first_value && w <= top_named_; }

    void append_weight(std::string& out, std::uint32_t w) const {
        if (named(w)) {
            out += "<VX_W" + std::to_string(w) + ">";
        } else {
            append_number(out, w);
        }
    }

    void append_level(std::string& out, const std::vector<std::uint32_t>& level) const {
        if (level.size() == 1 && level[0] == 0) {
            out += "IGNORE";
        } else if (level.size() == 1) {
            append_weight(out, level[0]);
        } else {
            out += '"';
            for (std::uint32_t w : level) append_weight(out, w);
            out += '"';
        }
    }

    void write_elements() {
        for (const std::string& line : element_lines_) out_ += line;
        flush();
    }

    void write_symbols() {
        if (top_named_ < first_value) return;
        for (std::uint32_t w = first_value; w <= top_named_; ++w) {
            out_ += "collating-symbol <VX_W" + std::to_string(w) + ">\n";
            flush();
        }
        // Placed at the top level, in order: their values are 2, 3, ...
        for (std::uint32_t w = first_value; w <= top_named_; ++w) {
            out_ += "<VX_W" + std::to_string(w) + ">";
            out_ += (w - first_value + 1) % symbols_per_line == 0 || w == top_named_ ? '\n' : ' ';
            flush();
        }
    }

    void write_orders() {
        const std::size_t levels = v_.weight_type.size();
        // No levels: the section had no order at all, and localedef made
        // the one shared element of every character by itself.
        if (levels == 0) return;
        std::vector<unsigned> header(v_.weight_type.begin(), v_.weight_type.end());
        out_ += '\n';
        bool open = false;
        std::vector<unsigned> types;
        for (std::size_t i = 0; i < v_.elements.size(); ++i) {
            const auto& e = v_.elements[i];
            std::vector<unsigned> own = unpack_order(e.order, levels);
            if (!open || own != types) {
                types = own;
                out_ += order_line(types);
                open = true;
            }
            out_ += heads_[i];
            for (std::size_t l = 0; l < e.levels.size(); ++l) {
                out_ += l ? ';' : ' ';
                append_level(out_, e.levels[l]);
            }
            out_ += '\n';
            flush();
        }
        if (!v_.undefined_shared) {
            // Every character has an element of its own: UNDEFINED with
            // "..." says so and finds no character left.
            if (!open || types != header) {
                types = header;
                out_ += order_line(types);
                open = true;
            }
            out_ += "UNDEFINED";
            for (std::size_t l = 0; l < levels; ++l) out_ += l ? ";..." : " ...";
            out_ += '\n';
        }
        // The header's order types are those of the last order_start line.
        if (!open || types != header) out_ += order_line(header);
        out_ += "order_end\n";
    }

    std::string& out_;
    const collate_values_t& v_;
    const source_charset_t& cs_;
    source_flush_t flush_;
    std::vector<std::string> heads_;
    std::vector<std::string> element_lines_;
    std::string first_expansion_;
    std::uint32_t top_named_ = 0;
};

}  // namespace

void write_collate_source(std::string& out, const collate_values_t& v, const source_charset_t& cs,
                          source_flush_t flush) {
    collate_writer_t(out, v, cs, flush).write();
}
