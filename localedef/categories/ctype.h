// LC_CTYPE: the compiler of the section (classes, case maps, the copy of
// another locale's shared tables) and its database; the transliteration
// blocks go to the XlitCompiler.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "localedef/categories/char_map.h"
#include "localedef/categories/xlit.h"
#include "format/records.h"
#include "localedef/def/section_client.h"

class CtypeCompiler : public SectionClient {
public:
    // `output_path` is the locale directory (the shared tables' name
    // comes from it).
    CtypeCompiler(SectionReader& in, XlitCompiler& xlit_rules, const std::string& output_path)
        : SectionClient(in), xlit(xlit_rules), output_path(output_path) {}

    // Entered with LC_CTYPE as the current token.
    void process_ctype();
    // Completes the classes once the whole source is read.
    void auto_fill();
    // Writes the database into the locale directory `dir`.
    void write_ctype(std::string dir);

    bool ctype_defined = false;  // a section was read
    XlitCompiler& xlit;
    const std::string& output_path;

    // ---- Classes and case maps -----------------------------------------------

    // The header of the LC_CTYPE database; the narrow tables are filled while
    // the section is read, the rest when it is written.
    __vx_ctype_t ctype_out{};
    // Keyed by the map's characters when the first class is read.
    char_map<__vx_ctype_mask> wmask_map;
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
    // While the section is read: the map's wide values in order, when the map
    // names every character by its code point alone (code_point_named_chars).
    std::vector<wchar_t> ctype_named_chars;
    enum class ctype_naming_t { unknown, code_points, other };
    ctype_naming_t ctype_naming = ctype_naming_t::unknown;

    void process_mask(__vx_ctype_mask bit, const char* name);
    void process_upper_lower(Scanner::token_id which);
    unsigned long process_abs_ellipsis(const Scanner::token_t& end, __vx_ctype_mask bit);
    unsigned long process_sym_ellipsis(const std::string& start, const std::string& end,
                                       Scanner::token_id kind, __vx_ctype_mask bit);
    const std::vector<wchar_t>* code_point_named_chars();
    bool get_n_val(const Scanner::token_t& tok, unsigned char& val);
    bool get_w_val(const Scanner::token_t& tok, wchar_t& val);
    void ctype_copy_directive(section_t& sec);
};
