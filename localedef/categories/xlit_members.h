// Def members of the transliteration tables (translit_start .. translit_end
// in LC_CTYPE), which the codeset database carries; included inside the
// class Def after the codeset fragment.
// (No include guard: this is a fragment of the class body.)

// Source UCS-4 value -> replacements in the external encoding, in order.
std::map<wchar_t, std::list<std::string>> xlit_map;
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
void gen_xlit_data();
void write_xlit_data(DbWriter& out);
