// Def members of the codeset database writer (the tries from bytes to
// characters and back); included inside the class Def.
// (No include guard: this is a fragment of the class body.)

// 256 entries: __vx_tab_invalid, __vx_tab_continue | table, or a leaf.
struct codecvt_offset_tab_t {
    std::uint32_t off[256];
};
using codecvt_tabs_t = std::map<unsigned, codecvt_offset_tab_t>;

unsigned long gen_mbchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                                unsigned tab_num);
unsigned long gen_wchar_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                               unsigned tab_num);
unsigned long gen_utf8_tables(codecvt_tabs_t& tabs, const std::string& prefix,
                              unsigned tab_num);
