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
#include "localedef/categories/messages.h"
#include "localedef/categories/monetary.h"
#include "localedef/categories/numeric.h"
#include "localedef/categories/time.h"
#include "localedef/collate/collate.h"
#include "localedef/charmap/charmap.h"
#include "localedef/def/db_records.h"
#include "localedef/def/section_reader.h"
#include "localedef/scanner/scanner.h"

struct codeset_parts_t;
class DbChunks;
class DbTextLayout;
class DbWriter;

class Def : public SectionReader {
public:
    Def(const char* source_file, const char* output_path, Charmap& charmap, bool no_position);
    ~Def();
    Def(const Def&) = delete;
    Def& operator=(const Def&) = delete;

    void process_input();
    // The section of the current token's category keyword, read by its
    // compiler; false when the token starts no section compiled here.
    bool read_section();

    // The checks of the writers that can warn, run before the decision
    // whether anything is written, so that a recorded warning still counts.
    void check_output();

    // Frees the collation description once the values are assigned.
    void release_collate_description() { collate.release_collate_description(); }

    // Writers, in the order the pipeline runs them. `dir` is the locale's
    // output directory.
    void write_ctype(std::string dir);
    void write_codecvt(std::string dir);
    void write_monetary(std::string dir);
    void write_numeric(std::string dir);
    void write_time(std::string dir);
    void write_collate(std::string dir);
    void write_messages(std::string dir);

    // The locale's name as diagnostics give it: the output directory's
    // last part, or the source's name when there is no output path.
    std::string locale_label() const;

    bool ctype_defined = false;

    // The section reader of LC_CTYPE, entered with LC_CTYPE as the current
    // token.
    void process_ctype();

    // Completes the LC_CTYPE classes once the whole source is read.
    void auto_fill();

    std::string output_path;
    std::string source_path;  // as given; empty: the standard input
    bool no_position;

    // The compilers of the categories but LC_CTYPE.
    CollateCompiler collate;
    NumericCompiler numeric;
    MonetaryCompiler monetary;
    TimeCompiler time;
    MessagesCompiler messages;

    // Category state and helpers: one fragment of this class body per
    // category, each beside the files that use it (localedef/categories/):
    //
    //   fragment              holds                         read by / written by
    //   ctype_members.h       classes, case maps, copy      ctype.cpp / ctype_db.cpp
    //   codecvt_members.h     codeset tries (byte <-> char) codecvt.cpp
    //   xlit_members.h        transliteration rules, tries  xlit.cpp / codecvt.cpp
    //
    // The flags `<category>_defined` above say which sections were read.
#include "localedef/categories/ctype_members.h"
#include "localedef/categories/codecvt_members.h"
#include "localedef/categories/xlit_members.h"
};

