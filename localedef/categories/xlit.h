// The transliteration rules (translit_start .. translit_end in LC_CTYPE)
// and the tables built from them, which the codeset database carries.
#pragma once

#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "localedef/categories/byte_trie.h"
#include "localedef/def/section_client.h"

class XlitCompiler : public SectionClient {
public:
    explicit XlitCompiler(SectionReader& in) : SectionClient(in) {}

    // Source UCS-4 value -> replacements in the external encoding, in order.
    // An empty replacement (the character is deleted) ends a list: nothing
    // after it can be reached.
    std::map<wchar_t, std::list<std::string>> xlit_map;
    // Each file that contributes rules (the source, a copied LC_CTYPE section,
    // an included file) has a place in the order of priority: a file's own
    // rules first, then the files its blocks include, in order, each with what
    // it includes, then the sections it copies, in order, each likewise. The
    // rule of a character is the one of the first file in that order (within
    // one file the first statement): a file's own rules win over those of the
    // files it includes or copies, at every level. A file's place is the path
    // of child numbers from the source (includes below 2^31, copies above),
    // and places compare as those paths do.
    struct xlit_file_t {
        std::vector<unsigned> place;
        unsigned includes = 0, copies = 0;  // children so far
    };
    std::vector<xlit_file_t> xlit_file_list{xlit_file_t{}};
    // The file whose statements are read now (innermost last), by number.
    std::vector<unsigned> xlit_files{0};
    // Character -> the file of its rule. A rule all of whose replacements the
    // map lacks holds its character against the files after it (their rules
    // are not used: default_missing stands in), though a later statement of
    // its own file may still give one.
    std::map<wchar_t, unsigned> xlit_rank;
    // A new file below the current one, made current.
    void xlit_enter_file(bool copied);
    bool xlit_before(unsigned a, unsigned b) const {
        return xlit_file_list[a].place < xlit_file_list[b].place;
    }
    // default_missing: the replacement of a character without a rule, from the
    // first such statement of the file numbered lowest.
    std::string xlit_default_missing;
    bool xlit_default_given = false;
    unsigned xlit_default_file = 0;
    // Source UCS-4 value -> offset of its block in the transliteration data.
    std::map<wchar_t, unsigned> xlit_data_off;
    // Its 256-way tables by number, table 0 first (leaves: data offsets).
    trie_tables_t xlit_tables;

    void process_xlit();
    struct xlit_includes_t;
    void read_xlit_include(xlit_includes_t& inc);
    void close_xlit_include(xlit_includes_t& inc);
    bool open_next_xlit_include(xlit_includes_t& inc);
    void process_xlit_statement(unsigned long& count);
    void process_default_missing();
    // The replacements up to the end of the line, each passed to `take` (a
    // token that is none passed over, with warning 709 if of the wrong kind).
    void read_xlit_replacements(const std::function<void(std::string&&)>& take);
    // A replacement token of a statement in the external encoding; false when
    // it is no replacement (`unexpected`: a token of the wrong kind).
    bool xlit_replacement(std::string& out, bool& unexpected);
    // Follows a copied LC_CTYPE section that opens (`depth` deeper than the
    // files known) or ends.
    void xlit_follow_copy(unsigned depth);
    // The replacement of `wc` in a value (a rule, else default_missing),
    // appended to both forms; false when there is none.
    bool transliterate(wchar_t wc, std::string& narrow, std::wstring& wide) const;
    void gen_xlit_data();
};
