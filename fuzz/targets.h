// What one fuzz input does, for each harness. The libFuzzer programs call
// these, and the regression test replays the kept reproducers through the
// very same functions. Only loc_exception (a reported error) is expected;
// anything else escapes and counts as a finding (vxlocale::error for the
// runtime library).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "fuzz/fuzz_support.h"
#include "fuzz/runtime_exercise.h"
#include "localedef/charmap/charmap.h"
#include "localedef/charmap/host_locales.h"
#include "localedef/driver/pipeline.h"
#include "localedef/query/keyword_table.h"
#include "localedef/query/locale_main.h"
#include "localedef/query/query.h"
#include "localedef/scanner/diag.h"
#include "localedef/scanner/scanner.h"

namespace vxfuzz {

// ---- 1. scanner: the bytes as a source, every token read ----

inline void scanner_input(const std::uint8_t* data, std::size_t size) {
    InputSession session;
    // Notes exercise the open/close messages too.
    issue_diag(800, false, nullptr, nullptr);
    const std::string path = scratch_dir() + "/src";
    write_bytes(path, data, size);
    try {
        Scanner s;
        s.open(path, '#', '\\');
        for (;;) {
            Scanner::token_t t = s.next_token();
            if (t.token == Scanner::tok_end_tokens) break;
            if (t.token == Scanner::tok_char_value) {
                const char* end = nullptr;
                s.convert_escape(t.name.c_str(), &end, true);
                s.convert_escape(t.name.c_str(), nullptr, false);
            }
        }
        s.close();
    } catch (const loc_exception&) {
    }
}

// ---- 2. charmap reader ----
// byte 0: bit 0 UTF-8 reader, bit 1 no forward tables, bit 2 UCS values,
// bit 3 wide values from the host's C.utf8 locale; the rest is the map.

inline void charmap_input(const std::uint8_t* data, std::size_t size) {
    InputSession session;
    if (size == 0) return;
    const unsigned flags = data[0];
    const std::string path = scratch_dir() + "/charmap";
    write_bytes(path, data + 1, size - 1);
    const char* host = "";
    if ((flags & 8) && HostLocale(LC_CTYPE_MASK, "C.utf8")) host = "C.utf8";
    try {
        Charmap cm(host, path.c_str(), flags & 1, !(flags & 2), true, flags & 4);
        // Walk a few wide characters to their successors.
        int n = 0;
        for (const auto& [wc, enc] : cm.get_rmb_cmap()) {
            cm.increment_wchar(wc);
            if (++n == 16) break;
        }
        if (!cm.get_rmb_cmap().empty()) cm.increment_wchar((*--cm.get_rmb_cmap().end()).first);
    } catch (const loc_exception&) {
    }
}

// ---- the query mode, in process ----

inline void run_locale_main(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    try {
        locale_main(int(argv.size() - 1), argv.data());
    } catch (const loc_exception&) {
    }
    settle_streams();
}

// ---- 3. the whole compiler ----
// byte 0: bit 0 -c, bit 1 --ucs, bit 2 the map is named UTF-8 (else
// ISO-8859-1), bit 3 --no_position, bit 4 notes, bit 5 -w, bit 6
// VXSTD_SRC_ROOT names the bundled tree (so that copy "de_DE" finds its
// source), bit 7 a compiled locale is then printed back by the query mode
// and read by the runtime library;
// then the character map, "\n%%%%\n", the locale source.

inline void compiler_input(const std::uint8_t* data, std::size_t size) {
    InputSession session;
    clear_scratch();
    if (size == 0) return;
    const unsigned flags = data[0];
    std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    static const std::string sep = "\n%%%%\n";
    std::string::size_type cut = rest.find(sep);
    if (cut == std::string::npos) return;

    const std::string dir = scratch_dir();
    mkdir((dir + "/charmaps").c_str(), 0755);
    mkdir((dir + "/out").c_str(), 0755);
    // The map's file name decides whether it is read as UTF-8.
    const std::string map_name = (flags & 4) ? "UTF-8" : "ISO-8859-1";
    const std::string map = dir + "/charmaps/" + map_name;
    const std::string src = dir + "/src";
    write_text(map, rest.substr(0, cut));
    write_text(src, rest.substr(cut + sep.size()));
    if (flags & 16) issue_diag(800, false, nullptr, nullptr);
    if (flags & 32) issue_diag(700, false, nullptr, nullptr);
    if (flags & 64) setenv("VXSTD_SRC_ROOT", (source_dir() + "/nls").c_str(), 1);
    else unsetenv("VXSTD_SRC_ROOT");

    bool compiled = false;
    {
        ScratchCwd cwd;
        try {
            LocaleOptions o;
            o.source = src;
            o.charmap = map;
            o.output_dir = dir + "/out/";
            o.name = "loc";
            o.force = flags & 1;
            o.use_ucs = flags & 2;
            o.no_position = flags & 8;
            create_locale(session, o);
            compiled = true;
        } catch (const loc_exception&) {
        }
    }
    settle_streams();
    if (compiled && (flags & 128)) {
        setenv("VXSTD_LOCALE_ROOT", (dir + "/out").c_str(), 1);
        setenv("VXSTD_SRC_ROOT", dir.c_str(), 1);
        setenv("LANG", "loc", 1);
        unsetenv("LC_ALL");
        run_locale_main({"locale", "-h", "-l", "LC_ALL"});
        run_locale_main({"locale", "-ck", "LC_CTYPE", "LC_COLLATE", "charmap"});
        run_locale_main({"locale", "--charmap"});
        exercise_runtime(dir + "/out/loc");
    }
    unsetenv("VXSTD_SRC_ROOT");
}

// ---- 4. the query mode on one mutated database ----
// byte 0: bits 0-2 the file replaced (query_files; 7 replaces nothing),
// bits 3-5 the seed locale (query_seeds); byte 1: bit 0 VXSTD_SRC_ROOT
// set (query_src_root), bit 1 -h, bit 2 -l, bit 3 -c, bit 4 -k, bit 5 -p,
// bit 6 a --charmap run too, bit 7 LC_ALL as well; byte 2: the row of the
// keyword table used as the operand; the rest: the file's new bytes.

struct query_seed_t {
    const char* source;   // a locale source below the source tree, or a
                          // line of copy directives when it starts with '!'
    const char* charmap;  // a map below the source tree, named after its code set
    const char* codeset;  // the codeset database's file name
};

inline const char* const* query_files() {
    static const char* const files[7] = {"LC_CTYPE",   "LC_COLLATE", "LC_MONETARY", "LC_NUMERIC",
                                         "LC_TIME",    "LC_MESSAGES", nullptr};
    return files;
}

// Small maps, so that an input costs milliseconds even with -h.
inline const std::vector<query_seed_t>& query_seeds() {
    static const std::vector<query_seed_t> seeds = {
        {"tests/fixtures/fuzz/full_XX", "nls/charmaps/ISO-8859-1", "ISO-8859-1"},
        {"tests/fixtures/fuzz/full_XX", "tests/fixtures/fuzz/UTF-8", "UTF-8"},
        {"tests/fixtures/fuzz/full_XX", "tests/fixtures/fuzz/EUC-JP", "EUC-JP"},
        // LC_CTYPE copied: a shared LC_CTYPE file and a link to it.
        {"!LC_CTYPE\ncopy \"%s/tests/fixtures/fuzz/full_XX\"\nEND LC_CTYPE\n"
         "LC_COLLATE\ncopy \"%s/tests/fixtures/query2/elements.src\"\nEND LC_COLLATE\n",
         "nls/charmaps/ISO-8859-1", "ISO-8859-1"},
        // Collation sections and reorderings.
        {"tests/fixtures/fuzz/reorder_XX", "nls/charmaps/ISO-8859-1", "ISO-8859-1"},
    };
    return seeds;
}

// A source root for -h: charmaps/<name> for every seed's map.
inline const std::string& query_src_root() {
    namespace fs = std::filesystem;
    static const std::string root = [] {
        std::string r = base_dir() + "/srcroot";
        fs::create_directories(r + "/charmaps");
        for (const query_seed_t& s : query_seeds()) {
            fs::path map = fs::path(source_dir()) / s.charmap;
            std::error_code ec;
            fs::create_symlink(map, fs::path(r) / "charmaps" / map.filename(), ec);
        }
        return r;
    }();
    return root;
}

// <base>/seed/<variant>: the compiled locale "loc" and the files beside it.
inline const std::string& query_seed_root(unsigned variant) {
    namespace fs = std::filesystem;
    static std::vector<std::string> roots(query_seeds().size());
    std::string& root = roots.at(variant);
    if (root.empty()) {
        const query_seed_t& seed = query_seeds()[variant];
        root = base_dir() + "/seed/" + std::to_string(variant);
        fs::create_directories(root);
        const std::string top = source_dir();
        std::string src = top + "/" + seed.source;
        if (seed.source[0] == '!') {
            std::string text = seed.source + 1;
            for (std::string::size_type at; (at = text.find("%s")) != std::string::npos;)
                text.replace(at, 2, top);
            src = base_dir() + "/seed/src" + std::to_string(variant);
            write_text(src, text);
        }
        InputSession session;
        issue_diag(700, false, nullptr, nullptr);
        setenv("VXSTD_SRC_ROOT", (top + "/nls").c_str(), 1);  // copy "de_DE"
        try {
            LocaleOptions o;
            o.source = src;
            o.charmap = top + "/" + seed.charmap;
            o.output_dir = root + "/";
            o.name = "loc";
            o.force = true;
            create_locale(session, o);
        } catch (...) {
        }
        unsetenv("VXSTD_SRC_ROOT");
        settle_streams();
    }
    return root;
}

// The path inside `root` that the file `which` of the locale stands at.
inline std::string query_target(const std::string& root, unsigned which, unsigned variant) {
    if (which == 6) return root + "/" + query_seeds()[variant].codeset;
    return root + "/loc/" + query_files()[which];
}

// Writes one corpus entry per seed locale and file into `dir`.
inline void write_query_corpus(const std::string& dir) {
    namespace fs = std::filesystem;
    for (unsigned v = 0; v < query_seeds().size(); ++v) {
        const std::string root = query_seed_root(v);
        for (unsigned which = 0; which < 7; ++which) {
            std::error_code ec;
            fs::path p = fs::canonical(query_target(root, which, v), ec);
            if (ec) continue;
            std::ifstream in(p, std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const std::uint8_t head[3] = {static_cast<std::uint8_t>(which | v << 3), 0x83, 0};
            std::string entry(reinterpret_cast<const char*>(head), 3);
            write_text(dir + "/seed-" + std::to_string(v) + "-" + std::to_string(which),
                       entry + bytes);
        }
    }
}

inline void query_input(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    InputSession session;
    if (size < 3) return;
    const unsigned which = data[0] & 7, variant = (data[0] >> 3) & 7, opts = data[1];
    const std::string& seed = query_seed_root(variant % query_seeds().size());

    // A fresh root of links to the seed's files; only the replaced file is
    // a real one.
    const std::string root = scratch_dir() + "/root";
    std::error_code ec;
    fs::remove_all(root, ec);
    fs::create_directories(root);
    for (const auto& e : fs::recursive_directory_iterator(seed)) {
        const fs::path to = fs::path(root) / e.path().lexically_relative(seed);
        if (e.is_symlink()) fs::copy_symlink(e.path(), to);
        else if (e.is_directory()) fs::create_directories(to);
        else fs::create_symlink(e.path(), to);
    }
    if (which < 7) {
        // Follow links inside the root (the shared LC_CTYPE file); a link
        // into the seed is replaced by the new file.
        fs::path t = query_target(root, which, variant % query_seeds().size());
        for (int i = 0; i < 4 && fs::is_symlink(t); ++i) {
            fs::path l = fs::read_symlink(t);
            if (l.is_absolute()) {
                fs::remove(t);
                break;
            }
            t = t.parent_path() / l;
        }
        write_bytes(t.string(), data + 3, size - 3);
    }

    setenv("VXSTD_LOCALE_ROOT", root.c_str(), 1);
    setenv("LANG", "loc", 1);
    unsetenv("LC_ALL");
    if (opts & 1) setenv("VXSTD_SRC_ROOT", query_src_root().c_str(), 1);
    else unsetenv("VXSTD_SRC_ROOT");

    std::vector<std::string> args = {"locale"};
    if (opts & 2) args.push_back("-h");
    if (opts & 4) args.push_back("-l");
    if (opts & 8) args.push_back((opts & 16) ? "-ck" : "-c");
    else if (opts & 16) args.push_back("-k");
    if (opts & 32) args.push_back("-p");
    static const std::vector<const char*> operands = query_operands();
    args.push_back(operands[data[2] % operands.size()]);
    if (opts & 128) args.push_back("LC_ALL");
    run_locale_main(args);
    if (opts & 64) {
        std::vector<std::string> cm = {"locale", "--charmap"};
        run_locale_main(cm);
    }
    unsetenv("VXSTD_SRC_ROOT");
    // The runtime library reads the same damaged files.
    exercise_runtime(root + "/loc");
}

}  // namespace vxfuzz
