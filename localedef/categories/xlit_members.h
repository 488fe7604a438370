// Def members of the transliteration tables (translit_start .. translit_end
// in LC_CTYPE), which the codeset database carries; included inside the
// class Def after the codeset fragment.
// (No include guard: this is a fragment of the class body.)

// Source UCS-4 value -> replacements in the external encoding, in order.
// An empty replacement (the character is deleted) ends a list: nothing
// after it can be reached.
std::map<wchar_t, std::list<std::string>> xlit_map;
// Each file that contributes rules, own statements or a copied LC_CTYPE
// section or an included file, gets a number in the order they are first
// read: its own rules win over those of the files it copies or includes,
// at every level, and so over every file numbered after it. The rule of a
// character is the one of the lowest number; within one file the first.
std::map<wchar_t, unsigned> xlit_rank;
// The file whose statements are read now (innermost last), and the next
// number.
std::vector<unsigned> xlit_files{0};
unsigned xlit_next_file = 1;
// default_missing: the replacement of a character without a rule, from the
// first such statement of the file numbered lowest.
std::string xlit_default_missing;
unsigned xlit_default_rank = ~0u;
// Source UCS-4 value -> offset of its block in the transliteration data.
std::map<wchar_t, unsigned> xlit_data_off;
// Its 256-way tables by number, table 0 first (leaves: data offsets).
trie_tables_t xlit_tables;

void process_xlit();
struct xlit_includes_t;
void read_xlit_include(xlit_includes_t& inc);
void close_xlit_include(xlit_includes_t& inc);
bool open_next_xlit_include(xlit_includes_t& inc);
void process_xlit_statement(unsigned long& count);
void process_default_missing();
// A replacement token of a statement in the external encoding; false when
// it is no replacement (`unexpected`: a token of the wrong kind).
bool xlit_replacement(std::string& out, bool& unexpected);
// Follows a copied LC_CTYPE section that opens (`depth` deeper than the
// files known) or ends.
void xlit_follow_copy(unsigned depth);
// The replacement of `wc` in a value (a rule, else default_missing),
// appended to both forms; false when there is none.
bool transliterate(wchar_t wc, std::string& narrow, std::wstring& wide) const;
void gen_xlit_data();
void write_xlit_data(DbWriter& out);
