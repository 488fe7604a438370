// Line-oriented tokenizer shared by character maps and locale sources.
#pragma once

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <set>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

#include "localedef/scanner/source_name.h"

class KeywordSet;
struct ScannerContext;

class Scanner {
public:
    enum token_id {
        tok_code_set_name = 0,
        tok_mb_cur_max = 1,
        tok_mb_cur_min = 2,
        tok_CHARMAP = 3,
        tok_LC_COLLATE = 4,
        tok_LC_CTYPE = 5,
        tok_LC_MESSAGES = 6,
        tok_LC_MONETARY = 7,
        tok_LC_NUMERIC = 8,
        tok_LC_TIME = 9,
        tok_LC_ADDRESS = 10,
        tok_LC_IDENTIFICATION = 11,
        tok_LC_MEASUREMENT = 12,
        tok_LC_NAME = 13,
        tok_LC_PAPER = 14,
        tok_LC_TELEPHONE = 15,
        tok_END = 16,
        tok_upper = 17,
        tok_lower = 18,
        tok_digit = 19,
        tok_space = 20,
        tok_alpha = 21,
        tok_graph = 22,
        tok_print = 23,
        tok_cntrl = 24,
        tok_punct = 25,
        tok_xdigit = 26,
        tok_blank = 27,
        tok_tolower = 28,
        tok_toupper = 29,
        tok_script = 30,
        tok_collating_element = 31,
        tok_collating_symbol = 32,
        tok_from = 33,
        tok_translit_start = 34,
        tok_translit_end = 35,
        tok_reorder_after = 36,
        tok_reorder_end = 37,
        tok_reorder_section_after = 38,
        tok_reorder_section_end = 39,
        tok_order_start = 40,
        tok_order_end = 41,
        tok_forward = 42,
        tok_backward = 43,
        tok_position = 44,
        tok_UNDEFINED = 45,
        tok_string = 46,
        tok_IGNORE = 47,
        tok_abs_ellipsis = 48,
        tok_hex_ellipsis = 49,
        tok_dec_ellipsis = 50,
        tok_dbl_ellipsis = 51,
        tok_WIDTH = 52,
        // A statement keyword of a text category, added by the scanner's
        // user (set_statement_keywords): its number is the token's `row`.
        tok_keyword = 53,
        // A parenthesized group, "(<a>,<b>)".
        tok_grouping = 76,
        tok_sym_name = 95,
        tok_char_value = 96,
        tok_comment_char = 98,
        tok_escape_char = 99,
        tok_copy = 100,
        tok_include = 101,
        tok_nl = 102,
        tok_word = 103,
        tok_end_tokens = 104,
    };

    struct token_t {
        std::string name;
        token_id token = tok_word;
        std::uint32_t line = 0;
        std::uint32_t column = 0;
        std::uint16_t row = 0;  // of a tok_keyword
        source_name file;
    };

    Scanner();
    virtual ~Scanner();
    Scanner(const Scanner&) = delete;
    Scanner& operator=(const Scanner&) = delete;

    // What a file is to the compiler, so that a file that cannot be read is
    // named as such ("character map NOPE could not be opened ...").
    enum class file_kind { file, charmap, source, copy, include };

    // `opened`, when given, is the file to read; tokens and messages still
    // name `path` (the name the user gave, found elsewhere).
    void open(std::string path, char comment, char escape, const std::string& opened = {},
              file_kind kind = file_kind::file);
    // The standard input as the next file; messages name it stdin_name.
    void open_stdin(char comment, char escape);
    static const char stdin_name[];
    void close();
    // The next token. With conditional text on, the directives `define NAME`,
    // `ifdef NAME`, `ifndef NAME`, `else` and `endif` at the start of a line
    // are obeyed and never returned, nor is the text of a branch not taken.
    token_t next_token() {
        token_t t;
        next_token(t);
        return t;
    }
    // The same into `t`, whose name keeps its buffer from token to token.
    void next_token(token_t& t);
    // Locale sources have conditional text; character maps do not.
    void enable_conditionals() { conditionals = true; }
    void ignore_line();
    char escape_char() const;
    unsigned long convert_escape(const char* text, const char** end, bool multi) const;

    // A character map line of the common shape, `<name> <constants> words`
    // (the words a note, or a comment), read whole at a line start: its
    // name, the name's column and line, and the bytes the constants spell.
    // False, with nothing read, for any other line: anything that could
    // mean more (an escape in the name or at the line end, a range, a
    // string, a directive) is left to next_token, which says what it says.
    struct definition_t {
        // More bytes than any encoding may have: such a line is left to the
        // tokens, whose reader reports its length.
        static constexpr std::size_t max_bytes = 64;
        std::string name;
        char bytes[max_bytes];
        std::size_t bytes_size = 0;
        std::uint32_t line = 0;
        std::uint32_t column = 0;
        source_name file;
        std::string_view encoding() const { return {bytes, bytes_size}; }
    };
    bool read_definition(definition_t& def);

    // Number of files currently open (the current one plus the suspended).
    std::size_t depth() const;

    // For the diagnostic echo, from every open scanner: the line held for
    // `file` when it is line number `line` (null otherwise), and in
    // `streamed` whether `file` is open as something other than a regular
    // file (a pipe, a FIFO, a compressed file), which must never be opened
    // a second time.
    static const std::string* held_line(const std::string& file, std::uint32_t line,
                                        bool& streamed);
    // Tells whether the character map has a symbolic name. When set, a name
    // of the form <U + hex digits + > that it lacks as written but has with
    // its digits in upper case is read in that spelling: in name tokens, and
    // in the names inside groups and strings.
    void set_known_name(std::function<bool(const std::string&)> known);

    // Keywords of the user besides the scanner's own (not owned; null:
    // none), in every file the scanner opens.
    void set_statement_keywords(const KeywordSet* keywords) { statement_keywords = keywords; }

    // The keyword table, sorted byte-wise: the keywords of one first byte
    // are a run.
    struct keyword_t {
        const char* name;
        token_id token;
    };
    static std::size_t keyword_count();
    static const keyword_t& keyword(std::size_t i);

protected:
    // next_token without the conditional-text directives.
    void read_token(token_t& tok);
    // The readers of read_token, one per kind of token; each starts at the
    // token's first character and leaves the position after it.
    void read_symbolic_name(token_t& tok);
    void read_escaped_name(token_t& tok);
    bool read_comment(token_t& tok);
    void read_grouping(token_t& tok);
    void read_ellipsis(token_t& tok);
    void read_string(token_t& tok);
    bool read_escaped_word(token_t& tok);
    void read_word(token_t& tok);
    // The comment and escape character directives.
    void set_directive_char(token_t& tok, bool escape, const std::string& missing);
    // The token of a word; `row` receives the number of a tok_keyword.
    token_id process_token(const char* word, std::uint16_t* row = nullptr);
    void read_line();
    // Rewrites the name at text[begin, end) as set_known_name describes.
    void resolve_name(std::string& text, std::size_t begin, std::size_t end) const;

    ScannerContext* context = nullptr;
    std::vector<ScannerContext*> context_stack;
    std::uint32_t lines = 0;
    std::uint32_t tokens = 0;
    bool continued = false;
    std::function<bool(const std::string&)> known_name;
    const KeywordSet* statement_keywords = nullptr;

private:
    void conditional_directive(const token_t& directive);

    bool conditionals = false;
    std::set<std::string> defined_names;  // by `define`, for every file
};

struct ScannerContext {
    ScannerContext(const char* path, const char* opened, char comment, char escape,
                   Scanner::file_kind kind = Scanner::file_kind::file);
    ScannerContext(char comment, char escape);  // the standard input
    ~ScannerContext();
    ScannerContext(const ScannerContext&) = delete;
    ScannerContext& operator=(const ScannerContext&) = delete;

    std::unique_ptr<std::streambuf> input;  // null for the standard input
    const std::string* input_error = nullptr;  // see text_file_error
    std::istream stream{nullptr};
    // A file is read ahead a block at a time, and its lines cut out of the
    // block; the standard input goes through `stream`, which reads no
    // further than the line.
    static constexpr std::size_t block_size = std::size_t(1) << 14;
    std::unique_ptr<char[]> block;
    std::size_t block_pos = 0, block_end = 0;
    // Whether a byte is left to read.
    bool more_input();
    std::string path;
    source_name shared_path{path};  // what its tokens carry
    Scanner::file_kind kind = Scanner::file_kind::file;
    char comment_char;
    char escape_char;
    std::uint32_t line_no = 0;
    std::string line_buf;
    std::size_t pos = 0;
    // Opened as a regular file (else a pipe, a FIFO, a device).
    bool regular = true;

    // Conditional text: whether the next token starts a line, and the open
    // ifdef/ifndef of this file, innermost last.
    struct condition_t {
        Scanner::token_t where;  // the ifdef or ifndef
        bool outer_taken;        // the text around it is read
        bool holds;              // its name is (ifdef) or is not (ifndef) defined
        bool in_else;
        bool taken() const { return outer_taken && holds != in_else; }
    };
    bool at_line_start = true;
    std::vector<condition_t> conditions;
};
