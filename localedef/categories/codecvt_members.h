// Def members of the codeset database writer (the tries from bytes to
// characters and back); included inside the class Def.
// (No include guard: this is a fragment of the class body.)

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
    unsigned long leaves[3] = {};
    std::uint64_t strings_size = 0;  // every encoding and its NUL
    std::uint64_t xlit_size = 0;     // the transliteration data area
    __vx_codecvt_t header{};
};
void codeset_layout(const std::string& path, codeset_layout_t& l);
// Writes the tables; the kept one goes.
void write_codeset_tables(DbWriter& out, codeset_layout_t& l);
void write_codeset_chars(DbWriter& out);
void write_codeset_strings(DbWriter& out);
