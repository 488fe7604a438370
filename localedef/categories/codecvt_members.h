// Def members of the codeset database writer (the tries from bytes to
// characters and back); included inside the class Def.
// (No include guard: this is a fragment of the class body.)

// 256 entries: __vx_tab_invalid, __vx_tab_continue | table, or a leaf.
struct codecvt_offset_tab_t {
    std::uint32_t off[256];
};
// A trie table while it is built: only the run of entries from the lowest
// byte set to the highest (a UTF-8 continuation table uses 64 of 256); the
// rest read as __vx_tab_invalid.
struct codecvt_trie_tab_t {
    unsigned char lo = 0;
    std::vector<std::uint32_t> off;
    void set(unsigned char b, std::uint32_t v);
    std::uint32_t get(unsigned b) const {
        return b >= lo && b - lo < off.size() ? off[b - lo] : __vx_tab_invalid;
    }
};
using codecvt_tabs_t = std::map<unsigned, codecvt_trie_tab_t>;

unsigned long gen_mbchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                                unsigned tab_num);
unsigned long gen_wchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                               unsigned tab_num);
unsigned long gen_utf8_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                              unsigned tab_num);
