// LC_COLLATE: the compiler of the section (collating symbols, elements,
// orders, reorders, weights) and its database.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "localedef/categories/byte_trie.h"
#include "localedef/categories/char_map.h"
#include "localedef/collate/collate_desc.h"
#include "format/records.h"
#include "localedef/def/section_client.h"

class DbChunks;

class CollateCompiler : public SectionClient {
public:
    // `label` names the locale in diagnostics; `no_position`: the order
    // type `position` is read as `forward`.
    CollateCompiler(SectionReader& in, std::string label, bool no_position_arg)
        : SectionClient(in), no_position(no_position_arg), label_(std::move(label)) {}

    // Entered with LC_COLLATE as the current token; a further section
    // extends the description read so far.
    void process_collate();
    // Writes the database into the locale directory `dir`.
    void write_collate(std::string dir);

    bool collate_defined = false;  // a section was read
    std::string locale_label() const { return label_; }
    bool no_position;

    // ---- Records -------------------------------------------------------------

    // The weights of one level while an entry is read (records keep theirs in
    // the weight pool below). The first weight is held inline and only string
    // weights use the heap.
    struct Weights_t {
        std::uint8_t size = 0;          // weights used
        std::uint32_t first = 0;        // weight 0
        std::vector<std::uint32_t> rest;  // weights 1 .. size-1

        void set_one(std::uint32_t w) {
            size = 1;
            first = w;
            rest.clear();
        }
        std::uint32_t at(unsigned i) const { return i == 0 ? first : rest[i - 1]; }
        std::vector<std::uint32_t> values() const {
            std::vector<std::uint32_t> v;
            if (size > 0) v.push_back(first);
            v.insert(v.end(), rest.begin(), rest.end());
            return v;
        }
    };
    using weights_array_t = std::vector<Weights_t>;  // one record per level; empty: none

    // The weights of every element, out of line in one array, so that a record
    // holds one word for them. An id names a run: the number of levels, then
    // for each level the number of its weights and the weights.
    class weight_pool_t {
public:
        static constexpr std::uint32_t none = 0xFFFFFFFFu;  // no levels
        struct level_t {
            const std::uint32_t* w = nullptr;
            unsigned n = 0;
        };
        // Stores `levels` levels of `w` (none: each empty); a level i where
        // `own[i]` holds `value` alone instead.
        std::uint32_t add(const Weights_t* w, unsigned levels,
                          const std::vector<bool>* own = nullptr, std::uint32_t value = 0) {
            const std::size_t id = words.size();
            if (id >= none) throw std::length_error("weight pool");
            words.push_back(levels);
            for (unsigned i = 0; i < levels; ++i) {
                if (own && i < own->size() && (*own)[i]) {
                    words.push_back(1);
                    words.push_back(value);
                    continue;
                }
                const unsigned n = w ? w[i].size : 0;
                words.push_back(n);
                for (unsigned k = 0; k < n; ++k) words.push_back(w[i].at(k));
            }
            return static_cast<std::uint32_t>(id);
        }
        unsigned levels(std::uint32_t id) const { return id == none ? 0 : words[id]; }
        // Level i of run id (none or past its levels: no weights).
        level_t level(std::uint32_t id, unsigned i) const {
            if (i >= levels(id)) return {};
            std::size_t at = id + 1;
            for (unsigned k = 0; k < i; ++k) at += 1 + words[at];
            return {words.data() + at + 1, words[at]};
        }
        void clear() { std::vector<std::uint32_t>().swap(words); }
        void shrink_to_fit() { words.shrink_to_fit(); }

private:
        std::vector<std::uint32_t> words;
    };

    // One line of an order block, of a reorder block or of a collating-element
    // definition: a run of tokens of `coll_tokens`, its first token (the head)
    // and the rest of the line (the weights); entry_text and entry_token read
    // them.
    struct entry_t {
        // Increases along the list that holds the entry, so that two places in
        // it compare without walking it (collate_index.cpp).
        std::uint64_t label = 0;
        std::uint32_t first = 0;    // the head in coll_tokens; the weights follow it
        std::uint32_t weights = 0;  // number of weight tokens
        std::uint32_t prev = UINT32_MAX, next = UINT32_MAX;  // links in its list
        std::uint32_t list = 0;     // the section holding it (id + 1); 0: the top level
        // A definition moved to the top level takes the order types of the
        // section read last (id + 1); 0: those of the first section.
        std::uint32_t home = 0;
    };
    using entry_list_t = node_list<entry_t>;

    struct collate_section_t {
        explicit collate_section_t(block_array<entry_t>* arena) : entries(arena) {}
        std::string name;
        std::vector<Scanner::token_t> order;
        entry_list_t entries;
        std::size_t rank = 0;  // place in `sections`, from 1; the top level is 0
        std::uint32_t id = 0;  // place in `section_by_id`
    };

    // A character's collation record: its element index, value, order types
    // and weights (an id in weight_pool). Only characters given a value have one.
    struct collate_info_t {
        std::uint32_t offset = 0xFFFFFFFFu;
        std::uint32_t coll_value = 0xFFFFFFFFu;
        std::uint32_t order = 0;
        std::uint32_t weights = weight_pool_t::none;
    };

    struct ce_info_t {
        std::uint32_t offset = 0xFFFFFFFFu;
        std::uint32_t coll_value = 0xFFFFFFFFu;
        std::uint32_t order = 0;
        std::uint32_t weights = weight_pool_t::none;  // in weight_pool
        std::wstring elm;
    };

    // Whose element an element index is: a character (by wide value), a
    // multi-character element, or neither (written empty). A character's
    // record, when it is at hand as the element is made, saves the writer
    // a lookup (records never move: coll_map keeps its values in place).
    struct element_owner_t {
        union {
            const ce_info_t* ce = nullptr;
            const collate_info_t* rec;  // is_char: its record, or null
        };
        wchar_t wc = 0;
        bool is_char = false;
        std::uint32_t index = 0;  // the element index
    };

    // ---- The collation description (definitions and reordering) --------------

    // All of it is dropped by release_collate_description once the values are
    // assigned.
    std::vector<Scanner::token_t> scripts;
    // Files this section has copied, resolved: each is read once.
    std::set<std::string> collate_copied;
    std::vector<std::uint32_t> collating_symbols;  // their tokens in coll_tokens
    // The tokens of every entry, and the entries (erased ones are reused).
    token_pool_t coll_tokens;
    block_array<entry_t> coll_entries;
    std::vector<std::uint32_t> free_entries;
    // The top level: symbols in their order, and definitions moved there by
    // reorder-after a symbol of it (which keep their weights).
    entry_list_t top_definitions{&coll_entries};
    // Characters moved by a reorder that no entry defined (a range covered
    // them): the range leaves them to their new definition.
    std::set<std::string> moved_out_of_ranges;
    // Collating elements left out because their characters are not in the map.
    std::set<std::string> foreign_elements;
    std::vector<entry_t> collating_elements;
    std::list<collate_section_t> sections;
    std::vector<collate_section_t*> section_by_id;

    std::map<std::string, ce_info_t> ce_map;
    std::map<std::string, std::string> ce_mb_map;
    std::map<std::string, std::string> ce_utf8_map;

    // What each name of the description stands for (by name id): a character
    // of the map or a collating element, looked up once for both passes, or a
    // collating symbol with its collation value (0 until it has one). The
    // symbols are marked by the registration and by the passes (a name that
    // stands for nothing else is one).
    struct name_use_t {
        enum kind_t : std::uint8_t { unknown, character, element, symbol, nothing };
        kind_t kind = unknown;
        union {
            wchar_t wc = 0;        // character
            ce_info_t* ce;         // element
            std::uint32_t value;   // symbol
        };
    };
    std::vector<name_use_t> name_uses;
    // The collating symbols and their values, by name.
    std::map<std::string, std::uint32_t> symbol_values() const;

    // Where each name is defined, so that reordering never walks the
    // description. By name id: 0 nowhere; the entry + 1 for a name defined
    // once; else `many_entries` | the place of its record in `many_places`.
    static constexpr std::uint32_t many_entries = std::uint32_t(1) << 31;
    std::vector<std::uint32_t> entry_index;
    // A name defined more than once: its entries in each list (top level or
    // section), ordered by label, the lists keyed by place: 0 the top level,
    // then the section's rank.
    struct by_label_t {
        const block_array<entry_t>* arena;
        bool operator()(std::uint32_t a, std::uint32_t b) const {
            return (*arena)[a].label < (*arena)[b].label;
        }
    };
    struct name_places_t {
        collate_section_t* section;  // none: the top level
        std::set<std::uint32_t, by_label_t> entries;
    };
    struct name_entries_t {
        std::map<std::size_t, name_places_t> places;
        std::size_t count = 0;  // entries in all places
    };
    std::deque<name_entries_t> many_places;
    std::vector<std::uint32_t> free_many_places;
    // A section moved since the ranks were given: ranks and index keys wait
    // for the next lookup, so a run of section moves costs one renumbering.
    bool ranks_stale = false;
    std::map<std::string, std::vector<std::list<collate_section_t>::iterator>> section_index;

    // ---- Collation values ----------------------------------------------------

    char_map<collate_info_t> coll_map;
    weight_pool_t weight_pool;
    // In element index order; the shared UNDEFINED elements have none.
    std::vector<element_owner_t> element_owners;
    std::uint32_t next_offset = 0;
    std::uint8_t num_weights = 0;
    std::uint8_t weight_type[256] = {};
    std::uint8_t longest_weight = 1;
    std::uint8_t largest_ce = 1;
    bool undefined_seen = false;
    std::uint32_t undefined_optimization = 0;
    std::uint32_t undefined_offset = 0;
    std::uint32_t undefined_value = 0;
    std::uint32_t undefined_order = 0;
    std::uint32_t undefined_weights = weight_pool_t::none;  // in weight_pool
    // Names walk_range formed one by one (it stops at twice the map's size).
    std::uint64_t range_names_formed = 0;
    // An UNDEFINED line has given every character of the map an element.
    bool undefined_gave_all = false;
    bool prevalued_all = false;  // the pre-assignment pass met UNDEFINED with "..."

    // ---- Database tables -----------------------------------------------------

    // By table number: character tables (narrow, wide) and element tables.
    trie_tables_t n_tabs;
    trie_tables_t w_tabs;
    trie_tables_t n_ce_tabs;
    trie_tables_t w_ce_tabs;
    std::set<std::string> ce_prefix_warned;  // elements left out of the element tables
    bool ce_tabs_built = false;  // the element tables, built once before the write decision

    // ---- Reading the section -------------------------------------------------

    void preprocess_collate();
    void collate_copy(section_t& sec);
    void preprocess_order();
    void preprocess_reorder();
    void preprocess_reorder_section();
    bool insert_entries(const Scanner::token_t& reference, std::vector<entry_t>& entries);
    void remove_entry(entry_t& e);
    void register_collate_names();
    // Frees the description (the values keep what they need of it).
    void release_collate_description();
    // Token i of an entry: 0 the head, then its weights.
    std::string_view entry_text(const entry_t& e, std::uint32_t i) const {
        return coll_tokens.text(e.first + i);
    }
    Scanner::token_id entry_kind(const entry_t& e, std::uint32_t i) const {
        return coll_tokens.kind(e.first + i);
    }
    Scanner::token_t entry_token(const entry_t& e, std::uint32_t i) const {
        return coll_tokens.token(e.first + i);
    }

    // ---- Collation values and weights ----------------------------------------

    void init_coll_map();
    unsigned process_order_stmt(collate_section_t& s);
    void preprocess_collation_definitions();
    void process_order(collate_section_t& s, unsigned& value);
    void process_collation_definition(bool with_weights, const entry_t& e, unsigned value,
                                      unsigned order);
    void add_to_coll(const wchar_t wc, const Weights_t* w, const unsigned value,
                     const std::vector<bool>& own, bool undefined);
    void add_missing_values(const std::vector<bool>& explicit_level, const Weights_t* w,
                            unsigned& value, bool warn);
    bool get_weight(Scanner::token_t& t, Weights_t* w, int level);
    // get_weight of token `token` of coll_tokens.
    bool get_weight_at(std::uint32_t token, Weights_t* w, int level);
    void process_weights(const entry_t& e);

    // ---- Writing the database ------------------------------------------------

    // The complete LC_COLLATE image (tests); write_collate streams it. Its
    // steps: tables, header layout (with the check of the element indices),
    // then element array, character tables and positions.
    std::string build_collate_image();
    __vx_collate_t prepare_collate_image();
    void gen_collate_tables();
    // The element tables alone (gen_collate_tables builds them first).
    void gen_element_tables();
    __vx_collate_t collate_layout() const;
    void put_collate_image(const __vx_collate_t& h, DbChunks& out) const;
    // Without `out`, only checks the indices (error 311).
    void put_collate_elements(DbChunks* out) const;
    void put_collate_tables(DbChunks& out) const;

private:
    // Helpers of the compiler above (collate_*.cpp).
    [[noreturn]] void collate_eof();
    // The entry of `head` and the rest of its line (`first`, when given, read
    // already).
    entry_t read_entry_line(const Scanner::token_t& head, const Scanner::token_t* first = nullptr);
    // The entry lists and their index (collate_index.cpp).
    struct entry_loc_t {
        collate_section_t* section;  // none: the top level
        std::uint32_t it;            // in coll_entries
    };
    entry_list_t& entries_of(collate_section_t* section);
    collate_section_t* section_of(const entry_t& e) const {
        return e.list ? section_by_id[e.list - 1] : nullptr;
    }
    // Inserts `e` before entry `before` (none: at the end) in the list of
    // `section` and indexes it.
    std::uint32_t add_entry(collate_section_t* section, std::uint32_t before, const entry_t& e);
    void index_entry(std::uint32_t name, std::uint32_t x, collate_section_t* section);
    void add_place(name_entries_t& many, std::uint32_t x, collate_section_t* section);
    void erase_entry(const entry_loc_t& where);
    // The first entry of the name with that id: at the top level and/or in the
    // sections, the top level first or last.
    bool find_entry(std::uint32_t name, bool top, bool in_sections, bool top_first,
                    entry_loc_t& where);
    std::size_t definitions_of(std::uint32_t name) const;
    void sections_moved();
    void refresh_ranks();
    std::list<collate_section_t>::iterator find_section(const std::string& name);
    std::vector<wchar_t> walk_range(const std::string& start, const Scanner::token_t& at,
                                    const std::string& end, bool warn);
    void assign_list(collate_section_t* s, unsigned& value, bool main);
    void assign_range(const entry_t& e, std::uint32_t last, const entry_t& next, unsigned& value,
                      unsigned order, bool main);
    void assign_undefined(const entry_t& e, unsigned& value, unsigned order);
    void prevalue_undefined(const entry_t& e, unsigned& value);
    void declare_top_symbol(std::uint32_t id, const std::string& name);
    name_use_t& use_of(std::uint32_t id, std::string_view name);
    bool names_foreign_character(const std::string& name) const;
    bool expansion_is_foreign(const entry_t& e) const;
    // The weights (an id in weight_pool) of the character or element `name`.
    std::uint32_t* weights_slot(const std::string& name, std::uint32_t* own_value);
    // A new element index for the owner; `rec` is the record of a
    // character owner.
    std::uint32_t new_element(const element_owner_t& owner, const collate_info_t* rec = nullptr);
    element_owner_t owner_of_char(wchar_t wc) const;
    std::uint32_t weight_of_name(const std::string& name, const Scanner::token_t& where);
    void string_weight(const Scanner::token_t& t, Weights_t& w);
    void gen_ce_tables(const std::set<std::string>& strings, bool wide);
    void gen_char_tables(bool wide, const std::vector<std::uint32_t>& off,
                         const std::vector<bool>& has);
    void add_narrow_char_keys(byte_trie_t& trie, const std::vector<std::uint32_t>& off,
                              const std::vector<bool>& has);
    void add_wide_char_keys(byte_trie_t& trie, const std::vector<std::uint32_t>& off);

    std::string label_;
};
