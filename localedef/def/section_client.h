// A category compiler's hold on the source reader: the current token, the
// scanner and the map by reference, and the reader's calls under the names
// the compilers use, so that a compiler's code reads as the reader's own.
#pragma once

#include <string>
#include <vector>

#include "localedef/def/section_reader.h"

// Holds no state of its own: its members are references into one SectionReader, which must outlive
// it, so a token read through a client or through the reader itself is at once current for both.
class SectionClient {
public:
    using section_t = SectionReader::section_t;

    explicit SectionClient(SectionReader& in)
        : reader(in), scanner(in.scanner), cur_tok(in.cur_tok), charmap(in.charmap) {}
    SectionClient(const SectionClient&) = delete;
    SectionClient& operator=(const SectionClient&) = delete;

    SectionReader& reader;
    Scanner& scanner;
    // Overwritten by the next read, so a compiler that still needs the name after next_token()
    // copies it first.
    Scanner::token_t& cur_tok;
    Charmap& charmap;

    const Scanner::token_t& next_token() { return reader.next_token(); }
    section_t begin_section(Scanner::token_id keyword, const char* name, bool copy_note = true) {
        return reader.begin_section(keyword, name, copy_note);
    }
    // With sec.depth at 1, END closes the copied file, depth drops to 0 and the result is false:
    // the compiler reads on in the copying file, whose own END gives true.
    bool section_end(section_t& sec) { return reader.section_end(sec); }
    const Scanner::token_t& read_copy_target() { return reader.read_copy_target(); }
    // `target` may be cur_tok itself, since its strings are copied before the next token is read.
    void open_copy(section_t& sec, const Scanner::token_t& target) {
        reader.open_copy(sec, target);
    }
    [[noreturn]] void section_eof(const section_t& sec) { reader.section_eof(sec); }

    std::string convert_string(const std::string& text, std::string* unknown = nullptr) {
        return reader.convert_string(text, unknown);
    }
    std::wstring convert_wstring(const Scanner::token_t& token, std::string* unknown = nullptr) {
        return reader.convert_wstring(token, unknown);
    }
    std::wstring convert_wstring(const std::vector<std::string>& names) {
        return reader.convert_wstring(names);
    }
    std::string convert_to_ext(wchar_t wc) { return reader.convert_to_ext(wc); }
    std::string utf8_encode(wchar_t wc) { return reader.utf8_encode(wc); }
    void strip_pair(const std::string& pair, std::string& first, std::string& second) {
        reader.strip_pair(pair, first, second);
    }
    bool decode_ext(const std::string& bytes, std::wstring& out) const {
        return reader.decode_ext(bytes, out);
    }
    // Passes a va_list to the reader's vrecord_warning, so warnings_issued is set there. The
    // format is argument 4 because `this` counts as 1.
    void record_warning(int code, const Scanner::token_t* where, const char* fmt, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 4, 5)))
#endif
        ;
};
