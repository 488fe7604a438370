// One source compiled in process against one character map, in a fresh
// directory, for the category tests. Wide values are UCS-4 values, so the
// bytes written do not depend on the host's locales.
#pragma once

#include <memory>
#include <string>

#include "localedef/base/installed.h"
#include "localedef/charmap/charmap.h"
#include "localedef/compiler/def.h"
#include "localedef/scanner/diag.h"
#include "tests/support/test_support.h"

namespace vxtest {

// A character map file used where it is (its name is the map's name).
struct MapFile {
    std::string path;
};

struct Compiled {
    // Diagnostics of its own, in use while it lives.
    DiagSink diags;
    Installed<DiagReport> use_diags{diags};
    TempDir dir;
    std::unique_ptr<Charmap> cm;
    std::unique_ptr<Def> def;
    std::string out;  // the locale directory the Def writes to

    // `map_text` is written to dir/<map_name>, the source to dir/src; the
    // locale directory dir/out/<locale> is made.
    Compiled(const std::string& source, const std::string& map_text, bool utf8 = false,
             const std::string& map_name = "cm", const std::string& locale = "loc")
        : out(dir.file("out/" + locale)) {
        write_file(dir.file(map_name), map_text);
        run({"mkdir", "-p", out});
        start(source, dir.file(map_name), utf8);
    }
    // The map read where it is; the locale directory is dir/out, made by
    // out_dir().
    Compiled(const std::string& source, const MapFile& map) : out(dir.file("out")) {
        start(source, map.path, false);
    }

    // Another file beside the source (a copied locale, an included file).
    void add_file(const std::string& name, const std::string& text) {
        write_file(dir.file(name), text);
    }
    void process() { def->process_input(); }
    // `out`, made.
    std::string out_dir() {
        run({"mkdir", "-p", out});
        return out;
    }
    std::string ctype_file() {
        def->write_ctype(out);
        return read_file(out + "/LC_CTYPE");
    }
    std::string codeset_file(const std::string& name = "ISO-8859-1") {
        def->write_codecvt(out);
        return read_file(dir.file("out/" + name));
    }

private:
    void start(const std::string& source, const std::string& map_path, bool utf8) {
        issue_diag(702, false, nullptr, nullptr);  // small maps lack portable characters
        write_file(dir.file("src"), source);
        cm = std::make_unique<Charmap>("", map_path.c_str(), utf8, true, true, true);
        def = std::make_unique<Def>(dir.file("src").c_str(), out.c_str(), *cm, false);
    }
};

}  // namespace vxtest
