// The codeset database of the locale's character map: the tries from bytes
// to characters and back, and the transliteration tables it carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "localedef/categories/byte_trie.h"
#include "localedef/categories/xlit.h"
#include "format/records.h"
#include "localedef/def/section_client.h"

struct codeset_parts_t;
class DbWriter;

class CodesetCompiler : public SectionClient {
public:
    // `output_path` names the locale in note 813.
    CodesetCompiler(SectionReader& in, XlitCompiler& xlit_rules, const std::string& output_path)
        : SectionClient(in), xlit(xlit_rules), output_path(output_path) {}

    // Writes the database for the locale directory `dir` (or keeps the one
    // there).
    void write_codecvt(std::string dir);

    XlitCompiler& xlit;
    const std::string& output_path;

    // The conversion tries: encoding -> character (leaf: its rank in encoding
    // order), wide value -> encoding and UCS-4 value in UTF-8 -> encoding
    // (leaf: the offset of the encoding in the strings area).
    enum class codeset_trie_t { multibyte, wide, utf8 };
    // Builds one trie into `tables` (without: only counts it).
    byte_trie_t build_codeset_trie(codeset_trie_t which, trie_tables_t* tables);
    void add_code_keys(codeset_trie_t which, byte_trie_t& trie);

    // While the database is written: the offset of each character's encoding
    // in the strings area, by entry (for a map whose keys are unique).
    std::vector<std::uint32_t> codeset_offsets;

    // The sizes of the codeset database's areas and its header.
    struct codeset_layout_t {
        unsigned long tables[3] = {};  // by codeset_trie_t
        trie_tables_t first;           // the multibyte trie
        // The wide and UTF-8 tries have the multibyte trie's tables, leaf r
        // turned into the string offset of encoding r (by rank): see
        // codeset_tries_alike().
        bool alike = false;
        std::vector<std::uint32_t> rank_offsets;
        unsigned long leaves[3] = {};
        std::uint64_t strings_size = 0;  // every encoding and its NUL
        std::uint64_t xlit_size = 0;     // the transliteration data area
        __vx_codecvt_t header{};
    };
    void codeset_layout(const std::string& path, codeset_layout_t& l);
    // Every encoding is the UTF-8 form of its wide value, which is its UCS-4
    // value (a UTF-8 map): all three tries then have one shape. The string
    // offsets by rank come with it.
    bool codeset_tries_alike(std::vector<std::uint32_t>& rank_offsets) const;
    // Writes the tables; the kept one goes.
    void write_codeset_tables(DbWriter& out, codeset_layout_t& l);
    void write_codeset_chars(DbWriter& out);
    void write_codeset_strings(DbWriter& out);

    // Whether an existing codeset database may stay (codeset_check.cpp).
    enum class codeset_verdict_t { unchecked, absent, keep, rewrite };
    codeset_verdict_t codeset_verdict = codeset_verdict_t::unchecked;
    // The database this locale gives, built when one exists already.
    std::string codeset_image;
    // The existing one has other transliteration tables: note 813.
    bool codeset_xlit_differs = false;
    // The notes of building the tables; off while an existing file is checked.
    bool codeset_notes = true;
    // The codeset database's path for the locale directory `dir`.
    std::string codeset_path(const std::string& dir) const;
    // Builds the database into `image`, or writes it to `out`.
    void build_codeset_image(const std::string& path, std::string& image);
    void write_codeset_image(const std::string& path, DbWriter& out);
    // Compares an existing database with this locale's before anything of the
    // locale is written: error 521 when its conversion tables differ. Waits
    // for the turn of the shared file; write_codecvt ends it.
    void check_codecvt(const std::string& dir);
    // The ways of check_codecvt to tell an existing database alike.
    bool same_characters(const std::string& old, const codeset_parts_t& was, std::uint64_t strings);
    bool same_xlit(const std::string& old, const codeset_parts_t& was, std::uint64_t strings);
    bool same_image(const std::string& old, const codeset_parts_t& was, std::uint64_t strings,
                    bool& xlit_differs);
    // Every transliterated character's block of replacements.
    void write_xlit_data(DbWriter& out);
    // The transliteration tables, leaves moved by `base`.
    void write_xlit_tables(DbWriter& out, std::uint32_t base);
};
