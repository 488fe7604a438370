// One character map file: names, encodings, wide and UCS-4 values.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "localedef/scanner/scanner.h"

// The UTF-8 form of a value, in the form that allows up to six bytes.
std::string encode_utf8(std::uint32_t value);

class Charmap : public Scanner {
public:
    Charmap(const char* locale_name, const char* path, bool utf8, bool forward_tables,
            bool reverse_tables, bool use_ucs);
    ~Charmap() override;

    const std::string& get_code_set_name() const { return code_set_name; }
    const std::map<std::string, unsigned char>& get_n_cmap() const { return n_cmap; }
    const std::map<unsigned char, std::string>& get_rn_cmap() const { return rn_cmap; }
    const std::map<std::string, wchar_t>& get_mb_cmap() const { return mb_cmap; }
    const std::map<wchar_t, std::string>& get_rmb_cmap() const { return rmb_cmap; }
    const std::map<std::string, wchar_t>& get_w_cmap() const { return w_cmap; }
    const std::map<wchar_t, std::string>& get_rw_cmap() const { return rw_cmap; }
    const std::map<std::string, wchar_t>& get_ucs4_cmap() const { return ucs4_cmap; }
    const std::map<wchar_t, std::string>& get_rucs4_cmap() const { return rucs4_cmap; }
    const std::list<std::string>& get_symnames_list() const { return symnames_list; }
    int get_mb_cur_max() const { return mb_cur_max; }
    std::string get_charmap_name() const;
    const std::string& get_path() const { return path; }
    bool is_utf8() const { return utf8; }

    std::string encoding_to_mbchar(const std::string& text) const;
    unsigned long mbcharlen(const std::string& text) const;
    wchar_t increment_wchar(wchar_t wc) const;

    bool convert_to_wc(const std::string& name, const std::string& encoding, wchar_t& wc);
    bool convert_to_ucs(const std::string& name, const std::string& encoding, wchar_t& ucs);
    wchar_t convert_sym_to_ucs(const std::string& name) const;
    char* convert_to_utf8(const char* bytes, unsigned long length, char* out,
                          unsigned long room) const;
    void open_iconv_to_utf8() const;
    void verify_portable_charset() const;

    static const char* const portable_charset[128];

    // The longest encoding accepted, and the largest <mb_cur_max>. Far above
    // any real code set (UTF-8 needs 6 bytes at most), it keeps every trie
    // of the databases shallow and every header's one-byte field exact.
    static constexpr int max_encoding_length = 16;

private:
    void read_file();
    void add_to_cmaps(const std::string& name, const std::string& encoding, bool raw);
    // Error 399 for an encoding longer than <mb_cur_max> (or the cap).
    void check_encoding_length(const std::string& name, const std::string& bytes);
    void process_chars();
    unsigned long process_ellipsis(const Scanner::token_t& first, int kind);
    wchar_t decode_utf8(const unsigned char* bytes, std::size_t length) const;
    // True when the code set is UTF-8, by the map's file name or its
    // <code_set_name>.
    bool code_set_is_utf8() const;
    // Location for diagnostics: the current token while the file is read,
    // none afterwards (later callers are not at a charmap line).
    const Scanner::token_t* diag_where() const { return reading ? &cur_tok : nullptr; }

    std::string code_set_name;
    std::map<std::string, unsigned char> n_cmap;
    std::map<unsigned char, std::string> rn_cmap;
    std::map<std::string, wchar_t> mb_cmap;
    std::map<wchar_t, std::string> rmb_cmap;
    std::map<std::string, wchar_t> w_cmap;
    std::map<wchar_t, std::string> rw_cmap;
    std::map<std::string, wchar_t> ucs4_cmap;
    std::map<wchar_t, std::string> rucs4_cmap;
    int mb_cur_max = 1;
    // <mb_cur_max> was given; without it the longest encoding decides.
    bool mb_cur_max_given = false;
    std::size_t longest_encoding = 0;
    std::list<std::string> symnames_list;
    std::string path;
    std::string locale_name;
    bool utf8;
    bool forward_tables;
    bool reverse_tables;
    bool use_ucs;
    // Converter to UTF-8: opened lazily from a const member, hence mutable.
    mutable iconv_t ic = iconv_t(-1);
    mutable bool ic_tried = false;
    Scanner::token_t cur_tok;
    bool reading = false;
};
