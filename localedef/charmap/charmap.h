// One character map file: names, encodings, wide and UCS-4 values.
#pragma once

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "localedef/charmap/charmap_tables.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/scanner/scanner.h"

// The UTF-8 form of a value, in the form that allows up to six bytes.
std::string encode_utf8(std::uint32_t value);
// The same into `out` (room for 6 bytes); returns its length.
std::size_t encode_utf8(std::uint32_t value, char* out);
// True when `code_set` is a name of UTF-8 (ignoring case).
bool names_utf8(const std::string& code_set);

class Charmap : public Scanner {
public:
    Charmap(const char* locale_name, const char* path, bool utf8, bool forward_tables,
            bool reverse_tables, bool use_ucs);
    ~Charmap() override;

    const std::string& get_code_set_name() const { return code_set_name; }
    using byte_table = charmap_table<charmap_fields::name, charmap_fields::byte>;
    using byte_name_table = charmap_table<charmap_fields::byte, charmap_fields::name>;
    using wc_table = charmap_table<charmap_fields::name, charmap_fields::wc>;
    using wc_name_table = charmap_table<charmap_fields::wc, charmap_fields::name>;
    using bytes_wc_table = charmap_table<charmap_fields::bytes, charmap_fields::wc>;
    using wc_bytes_table = charmap_table<charmap_fields::wc, charmap_fields::bytes>;
    using ucs_table = charmap_table<charmap_fields::name, charmap_fields::ucs>;
    using ucs_name_table = charmap_table<charmap_fields::ucs, charmap_fields::name>;

    // Lookups by name, encoding, wide value and UCS-4 value, each in key
    // order and holding the first definition of a key.
    const byte_table& get_n_cmap() const { return n_cmap; }
    const byte_name_table& get_rn_cmap() const { return rn_cmap; }
    const bytes_wc_table& get_mb_cmap() const { return mb_cmap; }
    const wc_bytes_table& get_rmb_cmap() const { return rmb_cmap; }
    const wc_table& get_w_cmap() const { return w_cmap; }
    const wc_name_table& get_rw_cmap() const { return rw_cmap; }
    const ucs_table& get_ucs4_cmap() const { return ucs4_cmap; }
    const ucs_name_table& get_rucs4_cmap() const { return rucs4_cmap; }
    // Every name as defined, duplicates included.
    const charmap_names& get_symnames_list() const { return symnames_list; }
    // Calls f with the wide value of every name in definition order, as
    // get_w_cmap() gives it (duplicates included).
    template <class F>
    void for_each_name_value(F f) const {
        if (!forward_tables) return;
        // With every name defined once, each entry's own value is the one.
        const bool unique = w_cmap.size() == entries.size();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const charmap_entry_t& e = entries[i];
            f(unique ? e.wc : w_cmap.at(e.name()));
        }
    }
    // The characters in definition order, as the tables number them.
    const charmap_entry_t& entry(std::size_t i) const { return entries[i]; }
    // Every name, encoding, wide and UCS-4 value is defined once (and all
    // tables are kept): each table then holds every entry.
    bool keys_unique() const {
        const std::size_t n = entries.size();
        return forward_tables && reverse_tables && w_cmap.size() == n && rw_cmap.size() == n &&
               mb_cmap.size() == n && rucs4_cmap.size() == n;
    }
    int get_mb_cur_max() const { return mb_cur_max; }
    std::string get_charmap_name() const;
    const std::string& get_path() const { return path; }
    bool is_utf8() const { return utf8; }
    // True when the code set is UTF-8, by the map's file name or its
    // <code_set_name>.
    bool code_set_is_utf8() const;

    std::string encoding_to_mbchar(const std::string& text) const;
    unsigned long mbcharlen(const std::string& text) const;
    wchar_t increment_wchar(wchar_t wc) const;

    bool convert_to_wc(const std::string& name, std::string_view encoding, wchar_t& wc);
    bool convert_to_ucs(const std::string& name, std::string_view encoding, wchar_t& ucs);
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
    // The code set name names the codeset database file, with room left
    // for the temporary name's prefix and suffix.
    static constexpr unsigned long max_code_set_name_length = 128;

private:
    void read_file();
    // The header lines <code_set_name> and <mb_cur_max>, their keyword read.
    void read_code_set_name();
    void read_mb_cur_max();
    // One character, its encoding as bytes.
    void add_to_cmaps(const std::string& name, std::string_view bytes);
    // Sorts the tables over the entries added since the last call.
    void build_tables();
    // Error 399 for an encoding longer than <mb_cur_max> (or the cap).
    void check_encoding_length(const std::string& name, std::string_view bytes);
    void process_chars();
    unsigned long process_ellipsis(const Scanner::token_t& first, int kind);
    wchar_t decode_utf8(const unsigned char* bytes, std::size_t length) const;
    // Both values of a well-formed sequence of a UTF-8 map whose wide
    // values are code points: decoded once. False when the two
    // conversions are needed.
    bool utf8_values(std::string_view bytes, wchar_t& wc, wchar_t& ucs) const;
    // Location for diagnostics: the current token while the file is read,
    // none afterwards (later callers are not at a charmap line).
    const Scanner::token_t* diag_where() const { return reading ? &cur_tok : nullptr; }

    std::string code_set_name;
    // Every character in definition order; the tables index it.
    charmap_entries_t entries;
    // Entries the tables do not cover yet.
    bool tables_stale = false;
    byte_table n_cmap{&entries};
    byte_name_table rn_cmap{&entries};
    bytes_wc_table mb_cmap{&entries};
    wc_bytes_table rmb_cmap{&entries};
    wc_table w_cmap{&entries};
    wc_name_table rw_cmap{&entries};
    ucs_table ucs4_cmap{&entries};
    ucs_name_table rucs4_cmap{&entries};
    charmap_names symnames_list{&entries};
    int mb_cur_max = 1;
    // <mb_cur_max> was given; without it the longest encoding decides.
    bool mb_cur_max_given = false;
    std::size_t longest_encoding = 0;
    std::string path;
    std::string locale_name;
    // The host locale whose mbtowc gives the wide values (none: UCS values).
    HostLocale host_locale;
    // Its code set is UTF-8.
    bool host_utf8 = false;
    bool utf8;
    bool forward_tables;
    bool reverse_tables;
    bool use_ucs;
    // Converter to UTF-8: opened lazily from a const member, hence mutable.
    mutable iconv_t ic = iconv_t(-1);
    mutable bool ic_tried = false;
    // The converter reads the UTF-8 code set.
    mutable bool ic_from_utf8 = false;
    Scanner::token_t cur_tok;
    bool reading = false;
};
