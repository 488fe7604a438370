// The compiler of one locale definition source.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "localedef/categories/byte_trie.h"
#include "localedef/categories/char_map.h"
#include "localedef/categories/collate_desc.h"
#include "localedef/charmap/charmap.h"
#include "format/records.h"
#include "localedef/scanner/scanner.h"

struct codeset_parts_t;
class DbChunks;
class DbTextLayout;
class DbWriter;

class Def {
public:
    Def(const char* source_file, const char* output_path, Charmap& charmap, bool no_position);
    ~Def();
    Def(const Def&) = delete;
    Def& operator=(const Def&) = delete;

    void process_input();

    // The checks of the writers that can warn, run before the decision
    // whether anything is written, so that a recorded warning still counts.
    void check_output();

    // Writers, in the order the pipeline runs them. `dir` is the locale's
    // output directory.
    void write_ctype(std::string dir);
    void write_codecvt(std::string dir);
    void write_monetary(std::string dir);
    void write_numeric(std::string dir);
    void write_time(std::string dir);
    void write_collate(std::string dir);
    void write_messages(std::string dir);

    // Value conversion shared by every category.
    // An unknown symbolic name empties the result; `unknown` then gets it.
    std::string convert_string(const std::string& text, std::string* unknown = nullptr);
    std::wstring convert_wstring(const Scanner::token_t& token, std::string* unknown = nullptr);
    std::wstring convert_wstring(const std::vector<std::string>& names);
    std::string convert_to_ext(wchar_t wc);
    std::string utf8_encode(wchar_t wc);
    void strip_pair(const std::string& pair, std::string& first, std::string& second);
    // Both forms of the value token of statement `keyword`. A character
    // the map lacks is replaced by its transliteration (LC_CTYPE's rules,
    // then default_missing) once the whole source is read, since LC_CTYPE
    // may come later or be copied; where nothing fits that one character
    // is left out, with warning 715 (not recorded: output stays as it is
    // without the warning).
    void convert_value(const Scanner::token_t& value, const std::string& keyword,
                       std::string& narrow, std::wstring& wide);
    // The same for a value whose storage may move (an element of a list):
    // true when both forms are final; false when the value waits for the
    // transliteration, and `later` then receives them.
    using value_setter_t = std::function<void(const std::string&, const std::wstring&)>;
    bool convert_value(const Scanner::token_t& value, const std::string& keyword,
                       std::string& narrow, std::wstring& wide, value_setter_t later);
    // Converts the values that wait for the transliteration (process_input
    // calls it once the source is read).
    void resolve_pending_values();

    // One piece of a value: a symbolic name, a byte, or a character given
    // by its code point (UTF-8 text in a source for a map of another code
    // set, docs/values.md).
    struct value_piece_t {
        enum kind_t : unsigned char { name, byte, ucs } kind = byte;
        bool closed = true;       // a name that has its '>'
        unsigned char value = 0;  // the byte
        std::uint32_t code = 0;   // the code point (of a <Uxxxx> name too)
        bool has_code = false;
        std::string text;         // the name
    };
    std::vector<value_piece_t> split_value(const std::string& text) const;
    // The map's character for a name or code-point piece.
    bool find_piece(const value_piece_t& piece, wchar_t& wc) const;
    // What replaces a character the map lacks: `on_missing(piece, narrow,
    // wide)` appends it and returns true, or returns false to empty both
    // results. A name without its '>' is error 127 when `check_closed`.
    // The wide form is empty when literal bytes spell no character of the
    // map; the narrow one keeps them.
    using missing_fn_t =
        std::function<bool(const value_piece_t&, std::string&, std::wstring&)>;
    void convert_pieces(const std::vector<value_piece_t>& pieces, const Scanner::token_t* where,
                        bool check_closed, const missing_fn_t& on_missing, std::string& narrow,
                        std::wstring& wide);
    // Warning 715: a character of the value of `keyword` is left out.
    void warn_left_out(const Scanner::token_t& where, const value_piece_t& piece,
                       const std::string& keyword);
    // Bytes in the map's encoding as wide characters (a byte below 0x80 as
    // itself); false when they spell no character of the map.
    bool decode_ext(const std::string& bytes, std::wstring& out) const;

    // Set by a recorded warning: without -c nothing is written then.
    bool warnings_issued = false;
    // A warning that counts against the output (sets warnings_issued when
    // it prints).
    void record_warning(int code, const Scanner::token_t* where, const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;

    // The locale's name as diagnostics give it: the output directory's
    // last part, or the source's name when there is no output path.
    std::string locale_label() const;

    bool ctype_defined = false;
    bool collate_defined = false;
    bool monetary_defined = false;
    bool numeric_defined = false;
    bool time_defined = false;
    bool messages_defined = false;

    // Section processors; each is entered with its category keyword as the
    // current token.
    void process_ctype();
    void process_collate();
    void process_monetary();
    void process_numeric();
    void process_time();
    void process_messages();

    // Completes the LC_CTYPE classes once the whole source is read.
    void auto_fill();

    // ---- Section protocol (END and copy), shared by every category ----
    // A section processor is written as
    //
    //     section_t sec = begin_section(Scanner::tok_LC_NUMERIC, "LC_NUMERIC");
    //     while (cur_tok.token != sec.keyword) {
    //         switch (cur_tok.token) {
    //         case Scanner::tok_decimal_point: ...; break;
    //         default: if (section_protocol(sec)) return; break;
    //         }
    //         next_token();
    //     }
    //
    // begin_section prints note 801 "processing %s section", sets the
    // category's *_defined flag and reads the first token. section_protocol
    // handles END, copy and the end of a file (error 312) and leaves every
    // other token alone; it returns true when the section is over, with the
    // category keyword as the current token. Processors with their own copy
    // handling (LC_CTYPE) may call read_copy_target and open_copy directly.
    struct section_t {
        Scanner::token_id keyword;
        const char* name;
        unsigned depth = 0;     // files opened by copy and not yet closed
        bool copy_note = true;  // note 801 "processing copy directive"
    };
    section_t begin_section(Scanner::token_id keyword, const char* name, bool copy_note = true);
    bool section_protocol(section_t& sec);
    // `END`: true at depth 0 (section over); closes a copied file otherwise.
    bool section_end(section_t& sec);
    // `copy`: read_copy_target then open_copy.
    void section_copy(section_t& sec);
    // Reads the token after `copy`; it must be a string (error 312).
    const Scanner::token_t& read_copy_target();
    // Opens the copied source named by `target` and skips to its section.
    void open_copy(section_t& sec, const Scanner::token_t& target);
    // A file ended inside the section: error 312.
    [[noreturn]] void section_eof(const section_t& sec);

    // Reads the next token into cur_tok and returns it.
    const Scanner::token_t& next_token();

    // ---- Statement values shared by the categories ----
    // The value token of a text statement, in its narrow and wide forms.
    void read_text_value(std::string& narrow, std::wstring& wide);
    // The numbers up to the end of the line, one byte each (-1 is 255),
    // as `grouping` and `mon_grouping` store them.
    std::string read_grouping(const section_t& sec);

    template <class Name, class Byte>
    void walk_value(const std::string& text, Name&& on_name, Byte&& on_byte) const;

    // Values waiting for the transliteration, in source order; one that a
    // later statement replaced has no `store`.
    struct pending_value_t {
        Scanner::token_t where;
        std::string keyword;
        std::vector<value_piece_t> pieces;
        value_setter_t store;
    };
    std::vector<pending_value_t> pending_values;
    // The waiting value of each storage that a later statement may set
    // again (not list elements), by its index.
    std::map<const void*, std::size_t> pending_by_target;

    // ---- Database parts shared by the text categories (text_db.cpp) ----
    // Ends the data area of LC_NUMERIC, LC_MONETARY, LC_TIME or LC_MESSAGES
    // with the code set and charmap names, then places every offset.
    void finish_text_area(DbTextLayout& data, std::uint32_t* codeset_field,
                          std::uint32_t* charmap_field);
    // The record that LC_NUMERIC and LC_MONETARY begin with, filled in, and
    // its data area; `ext_off` is where the category's own record follows.
    static DbTextLayout punct_layout(__vx_punct_t& p, const std::string& decimal_point,
                                     const std::wstring& wdecimal_point,
                                     const std::string& thousands_sep,
                                     const std::wstring& wthousands_sep,
                                     const std::string& grouping);
    // Writes that record and its data area, padded up to the next record.
    static void write_punct(DbWriter& out, const __vx_punct_t& p, const DbTextLayout& data);

    Scanner scanner;
    Scanner::token_t cur_tok;  // the current token
    std::string output_path;
    std::string source_path;  // as given; empty: the standard input
    Charmap& charmap;
    bool no_position;

    // Category state and helpers: one fragment of this class body per
    // category, each beside the files that use it (localedef/categories/):
    //
    //   fragment              holds                         read by / written by
    //   numeric_members.h     LC_NUMERIC values, records    numeric.cpp
    //   monetary_members.h    LC_MONETARY values, records   monetary.cpp
    //   time_members.h        LC_TIME values, eras          time.cpp
    //   messages_members.h    LC_MESSAGES values            messages.cpp
    //   ctype_members.h       classes, case maps, copy      ctype.cpp / ctype_db.cpp
    //   codecvt_members.h     codeset tries (byte <-> char) codecvt.cpp
    //   xlit_members.h        transliteration rules, tries  xlit.cpp / codecvt.cpp
    //   collate_members.h     symbols, elements, orders,    collate_defs.cpp, collate_orders.cpp,
    //                         weights, LC_COLLATE tables    collate_weights.cpp / collate_writer.cpp
    //
    // The flags `<category>_defined` above say which sections were read.
#include "localedef/categories/numeric_members.h"
#include "localedef/categories/monetary_members.h"
#include "localedef/categories/time_members.h"
#include "localedef/categories/messages_members.h"
#include "localedef/categories/ctype_members.h"
#include "localedef/categories/codecvt_members.h"
#include "localedef/categories/xlit_members.h"
#include "localedef/categories/collate_members.h"
};

// The text between the first character and the last double quote.
std::string strip_quotes(const std::string& text);
