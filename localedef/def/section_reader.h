// The reader of a locale definition source that every category compiler
// reads through: the tokens, the END/copy protocol of a section, the
// values of statements, and their conversion through the character map.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/scanner/scanner.h"

class SectionReader {
public:
    // Opens `source_file` (null or empty: the standard input).
    SectionReader(const char* source_file, Charmap& charmap);
    SectionReader(const SectionReader&) = delete;
    SectionReader& operator=(const SectionReader&) = delete;

    Scanner scanner;
    Scanner::token_t cur_tok;  // the current token
    Charmap& charmap;

    // Set by a recorded warning: without -c nothing is written then.
    bool warnings_issued = false;
    // A warning that counts against the output (sets warnings_issued when
    // it prints).
    void record_warning(int code, const Scanner::token_t* where, const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
    void vrecord_warning(int code, const Scanner::token_t* where, const char* fmt, va_list args);

    // Reads the next token into cur_tok and returns it.
    const Scanner::token_t& next_token();

    // ---- Section protocol (END and copy), shared by every category ----
    // A section reader is written as
    //
    //     section_t sec = in.begin_section(Scanner::tok_LC_NUMERIC, "LC_NUMERIC");
    //     while (in.cur_tok.token != sec.keyword) {
    //         ... a statement, else: if (in.section_protocol(sec)) return;
    //         in.next_token();
    //     }
    //
    // begin_section prints note 801 "processing %s section" and reads the
    // first token. section_protocol handles END, copy and the end of a file
    // (error 312) and leaves every other token alone; it returns true when
    // the section is over, with the category keyword as the current token.
    // Readers with their own copy handling (LC_CTYPE) may call
    // read_copy_target and open_copy directly.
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

    // ---- Statement values shared by the categories ----
    // Each is entered with the statement's keyword as the current token.
    struct text_value_t {
        std::string narrow;
        std::wstring wide;
    };
    // The value token of a text statement, in its narrow and wide forms.
    void read_text_value(std::string& narrow, std::wstring& wide);
    // Up to `count` string tokens (warning 704 at the first that is none);
    // returns the token it stopped on.
    Scanner::token_t read_text_array(text_value_t* values, unsigned long count);
    // The numbers up to the end of the line, one byte each (-1 is 255),
    // as `grouping` and `mon_grouping` store them.
    std::string read_grouping(const section_t& sec);
    // A number in [-1, max] (error 399 otherwise); -1 is stored as 127.
    char read_number(long max);

    // ---- Value conversion ----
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
    // The replacement of a character the map lacks, appended to both forms;
    // false when there is none.
    using transliterate_fn =
        std::function<bool(wchar_t wc, std::string& narrow, std::wstring& wide)>;
    // Converts the values that wait for the transliteration (once the
    // source is read).
    void resolve_pending_values(const transliterate_fn& transliterate);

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

private:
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
};

// The text between the first character and the last double quote.
std::string strip_quotes(const std::string& text);
