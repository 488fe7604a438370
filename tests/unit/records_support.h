// Compiling a small source in-process for the LC_MONETARY, LC_TIME and
// LC_MESSAGES tests, and building expected database bytes.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/def/def.h"
#include "localedef/scanner/diag.h"
#include "tests/support/bytes.h"
#include "tests/support/test_support.h"

namespace records_test {

inline std::string fixture(const std::string& rel) {
    return std::string(vxtest::source_dir()) + "/tests/fixtures/" + rel;
}

// The built localedef on `src` with the small UTF-8 fixture map and UCS-4
// wide values, writing the locale `out`.
inline vxtest::RunResult compile(const std::string& src, const std::string& out,
                                 const std::vector<std::string>& extra = {}) {
    std::vector<std::string> options = {"--ucs"};
    options.insert(options.end(), extra.begin(), extra.end());
    return vxtest::compile_locale(options, fixture("time/utf8.cm"), src, out);
}

// A source compiled against a charmap (wide values are UCS-4 values, so the
// bytes do not depend on the host's locales).
struct Compiled {
    vxtest::TempDir dir;
    std::unique_ptr<Charmap> cm;
    std::unique_ptr<Def> def;

    Compiled(const std::string& source, const std::string& charmap_path) {
        reset_diag_state();
        issue_diag(702, false, nullptr, nullptr);  // small maps lack portable characters
        vxtest::write_file(dir.file("src"), source);
        cm = std::make_unique<Charmap>("", charmap_path.c_str(), false, true, true, true);
        def = std::make_unique<Def>(dir.file("src").c_str(), dir.file("out").c_str(), *cm, false);
    }
    void process() { def->process_input(); }
    std::string out_dir() {
        std::string d = dir.file("out");
        vxtest::run({"mkdir", "-p", d});
        return d;
    }
};

using vxtest::Bytes;

template <class R>
R record_at(const std::string& file, std::size_t off) {
    R r;
    std::memcpy(&r, file.data() + off, sizeof r);
    return r;
}

}  // namespace records_test
