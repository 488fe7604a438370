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
#include "localedef/categories/messages.h"
#include "localedef/categories/monetary.h"
#include "localedef/categories/numeric.h"
#include "localedef/categories/time.h"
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

    // Writers, in the order the pipeline runs them. `dir` is the locale's
    // output directory.
    void write_ctype(std::string dir);
    void write_codecvt(std::string dir);
    void write_monetary(std::string dir);
    void write_numeric(std::string dir);
    void write_time(std::string dir);
    void write_collate(std::string dir);
    void write_messages(std::string dir);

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

    // Section readers of the categories still compiled here; each is
    // entered with its category keyword as the current token.
    void process_ctype();
    void process_collate();

    // Completes the LC_CTYPE classes once the whole source is read.
    void auto_fill();

    // The text categories.
    NumericCompiler numeric;
    MonetaryCompiler monetary;
    TimeCompiler time;
    MessagesCompiler messages;

    std::string output_path;
    std::string source_path;  // as given; empty: the standard input
    bool no_position;

    // Category state and helpers: one fragment of this class body per
    // category, each beside the files that use it (localedef/categories/):
    //
    //   fragment              holds                         read by / written by
    //   ctype_members.h       classes, case maps, copy      ctype.cpp / ctype_db.cpp
    //   codecvt_members.h     codeset tries (byte <-> char) codecvt.cpp
    //   xlit_members.h        transliteration rules, tries  xlit.cpp / codecvt.cpp
    //   collate_members.h     symbols, elements, orders,    collate_defs.cpp, collate_orders.cpp,
    //                         weights, LC_COLLATE tables    collate_weights.cpp / collate_writer.cpp
    //
    // The flags `<category>_defined` above say which sections were read.
#include "localedef/categories/ctype_members.h"
#include "localedef/categories/codecvt_members.h"
#include "localedef/categories/xlit_members.h"
#include "localedef/categories/collate_members.h"
};

