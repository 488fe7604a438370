// Def members of the LC_COLLATE compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)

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

// One line of an order block or of a reorder block: its first token and the
// rest of the line.
struct collate_section_t;
struct entry_t {
    Scanner::token_t head;
    std::list<Scanner::token_t> weights;
    // Increases along the list that holds the entry, so that two places in
    // it compare without walking it (collate_index.cpp).
    std::uint64_t label = 0;
    // A definition moved to the top level keeps the order types of the
    // section it came from; none: those of the first section.
    const collate_section_t* home = nullptr;
};
using entry = entry_t;

struct collate_section_t {
    std::string name;
    std::list<Scanner::token_t> order;
    std::list<entry> entries;
    std::size_t rank = 0;  // place in `sections`, from 1; the top level is 0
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
// multi-character element, or neither (written empty).
struct element_owner_t {
    const ce_info_t* ce = nullptr;
    wchar_t wc = 0;
    bool is_char = false;
    std::uint32_t index = 0;  // the element index
};

struct offset_tab_t {
    std::uint32_t first = 0xFFFFFFFFu;
    std::uint32_t tab[256];
};

struct ce_offset_tab_t {
    std::uint32_t first = 0xFFFFFFFFu;
    std::uint32_t last = 0;
    std::uint32_t tab[256];
};

// ---- The collation description (definitions and reordering) --------------

std::list<Scanner::token_t> scripts;
std::list<Scanner::token_t> collating_symbols;
// The top level: symbols in their order, and definitions moved there by
// reorder-after a symbol of it (which keep their weights).
std::list<entry> top_definitions;
// Characters moved by a reorder that no entry defined (a range covered
// them): the range leaves them to their new definition.
std::set<std::string> moved_out_of_ranges;
// Collating elements left out because their characters are not in the map.
std::set<std::string> foreign_elements;
std::list<entry> collating_elements;
std::list<collate_section_t> sections;

std::map<std::string, std::uint32_t> symbol_map;
std::map<std::string, ce_info_t> ce_map;
std::map<std::string, std::string> ce_mb_map;
std::map<std::string, std::string> ce_utf8_map;

// Where each name is defined, so that reordering never walks the
// description: per name, its entries in each list (top level or section),
// ordered by label.
struct by_label_t {
    bool operator()(const std::list<entry>::iterator& a,
                    const std::list<entry>::iterator& b) const {
        return a->label < b->label;
    }
};
struct name_places_t {
    collate_section_t* section;  // none: the top level
    std::set<std::list<entry>::iterator, by_label_t> entries;
};
// Keyed by the list's place: 0 the top level, then the section's rank.
std::map<std::string, std::map<std::size_t, name_places_t>> entry_index;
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
// An UNDEFINED line has given every character of the map an element.
bool undefined_gave_all = false;
bool prevalued_all = false;  // the pre-assignment pass met UNDEFINED with "..."

// ---- Database tables -----------------------------------------------------

std::map<unsigned, offset_tab_t> n_tabs;
std::map<unsigned, offset_tab_t> w_tabs;
std::map<unsigned, ce_offset_tab_t> n_ce_tabs;
std::map<unsigned, ce_offset_tab_t> w_ce_tabs;
unsigned n_tab_count = 0;
unsigned w_tab_count = 0;
unsigned n_ce_tab_count = 0;
unsigned w_ce_tab_count = 0;
std::set<std::string> valid_mb_prefixes;
std::set<std::string> valid_utf8_prefixes;
std::map<std::string, std::string> utf8_to_mb;
std::set<std::string> ce_prefix_warned;  // elements left out of the element tables

// ---- Reading the section -------------------------------------------------

void preprocess_collate();
void preprocess_order();
void preprocess_reorder();
void preprocess_reorder_section();
bool insert_entries(Scanner::token_t& reference, std::list<entry>& entries);
void remove_entry(entry& e);
void register_collate_names();

// ---- Collation values and weights ----------------------------------------

void init_coll_map();
unsigned process_order_stmt(collate_section_t& s);
void preprocess_collation_definitions();
void process_order(collate_section_t& s, unsigned& value);
void process_collation_definition(bool with_weights, entry& e, unsigned value, unsigned order);
void add_to_coll(const wchar_t wc, const Weights_t* w, const unsigned value,
                 const std::vector<bool>& own, bool undefined);
void add_missing_values(const std::vector<bool>& explicit_level, const Weights_t* w,
                        unsigned& value, bool warn);
bool get_weight(Scanner::token_t& t, Weights_t* w, int level);
void process_weights(entry& e);

// ---- Writing the database ------------------------------------------------

void gen_n_to_w_coll_tables(const std::string& prefix, unsigned number);
void gen_w_to_n_coll_tables(const std::string& prefix, unsigned number);
void gen_n_ce_tables(const std::set<std::string> strings, unsigned pos, unsigned number);
void gen_w_ce_tables(const std::set<std::string> strings, unsigned pos, unsigned number);
void gen_valid_coll_mb_set();
void gen_valid_coll_wchar_set();
void create_wchar_utf8_table();
// The complete LC_COLLATE image; write_collate stores it. Its steps:
// tables, header layout, element array, character tables and positions.
std::string build_collate_image();
void gen_collate_tables();
__vx_collate_t collate_layout() const;
void put_collate_elements(std::string& out) const;
void put_collate_tables(std::string& out) const;

private:
// Helpers of the compiler above (collate_*.cpp).
[[noreturn]] void collate_eof();
entry read_entry_line(const Scanner::token_t& head);
// The entry lists and their index (collate_index.cpp).
struct entry_loc_t {
    collate_section_t* section;  // none: the top level
    std::list<entry>::iterator it;
};
using entry_it_t = std::list<entry>::iterator;
std::list<entry>& entries_of(collate_section_t* section);
// Inserts `e` before `before` in the list of `section` and indexes it.
entry_it_t add_entry(collate_section_t* section, entry_it_t before, entry e);
void erase_entry(const entry_loc_t& where);
// The first entry of that name: at the top level and/or in the sections,
// the top level first or last.
bool find_entry(const std::string& name, bool top, bool in_sections, bool top_first,
                entry_loc_t& where);
void sections_moved();
void refresh_ranks();
std::list<collate_section_t>::iterator find_section(const std::string& name);
std::vector<wchar_t> walk_range(const std::string& start, const entry& range,
                                const std::string& end, bool warn);
void assign_list(collate_section_t* s, unsigned& value, bool main);
void prevalue_undefined(const entry& e, unsigned& value);
void declare_top_symbol(const std::string& name);
bool names_foreign_character(const std::string& name) const;
bool expansion_is_foreign(const entry& e) const;
// The weights (an id in weight_pool) of the character or element `name`.
std::uint32_t* weights_slot(const std::string& name, std::uint32_t* own_value);
// A new element index for the owner.
std::uint32_t new_element(const element_owner_t& owner);
element_owner_t owner_of_char(wchar_t wc) const;
std::uint32_t weight_of_name(const std::string& name, const Scanner::token_t& where);
void string_weight(const Scanner::token_t& t, Weights_t& w);
void gen_ce_tables(const std::set<std::string>& strings, unsigned pos, unsigned number,
                   bool wide);
void gen_coll_tables(const std::string& prefix, unsigned number, bool wide);
public:
