// Def members of the LC_CTYPE compiler; included inside the class Def.
// (No include guard: this is a fragment of the class body.)

// ---- Classes and case maps -----------------------------------------------

// The header of the LC_CTYPE database; the narrow tables are filled while
// the section is read, the rest when it is written.
__vx_ctype_t ctype_out{};
std::map<wchar_t, __vx_ctype_mask> wmask_map;
std::map<wchar_t, wchar_t> wtoupper_map;
std::map<wchar_t, wchar_t> wtolower_map;
bool ctype_copy = false;           // the section holds a copy directive
bool ctype_shared_exists = false;  // the copied locale's shared file exists
// A statement of the locale's own source (not of a copied one) besides the
// copy: the tables then differ from the copied locale's and get a file of
// their own instead of the shared one.
bool ctype_own_statements = false;
// The shared file exists and the copied source could not be found: the
// shared file is all there is.
bool ctype_copy_unread = false;
std::string ctype_path;

void process_mask(__vx_ctype_mask bit, const char* name);
void process_upper_lower(Scanner::token_id which);
unsigned long process_abs_ellipsis(const Scanner::token_t& end, __vx_ctype_mask bit);
unsigned long process_sym_ellipsis(const std::string& start, const std::string& end,
                                   Scanner::token_id kind, __vx_ctype_mask bit);
bool get_n_val(const Scanner::token_t& tok, unsigned char& val);
bool get_w_val(const Scanner::token_t& tok, wchar_t& val);
void ctype_copy_directive(section_t& sec);
// Records a warning of this category when it was printed.
void ctype_warning(int code, const Scanner::token_t* where, const char* fmt, const char* arg);

// ---- Transliteration ------------------------------------------------------

// 256 entries: __vx_tab_invalid, __vx_tab_continue | table, or a leaf.
struct codecvt_offset_tab_t {
    std::uint32_t off[256];
};
using xlit_offset_table = codecvt_offset_tab_t;
using codecvt_tabs_t = std::map<unsigned, codecvt_offset_tab_t>;

// Source UCS-4 value -> replacements in the external encoding, in order.
std::map<wchar_t, std::list<std::string>> xlit_map;
// Source UCS-4 value -> offset of its block in the transliteration data.
std::map<wchar_t, unsigned> xlit_data_off;
std::map<unsigned, xlit_offset_table> xlit_tables;

void process_xlit();
void process_xlit_statement(unsigned long& count);
void gen_xlit_data();

// ---- Codeset database ----------------------------------------------------

unsigned long gen_mbchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                                unsigned tab_num);
unsigned long gen_wchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                               unsigned tab_num);
unsigned long gen_utf8_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                              unsigned tab_num);
