// Compiled locales for the runtime tests: the bundled nls/ tree, built once
// per test program, and small sources compiled on demand.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/test_support.h"

namespace runtime_test {

// The directory holding every locale of nls/creation_list.
inline const std::string& bundled() {
    static std::unique_ptr<vxtest::TempDir> dir;
    static std::string out;
    if (!dir) {
        dir = std::make_unique<vxtest::TempDir>();
        out = dir->path();
        vxtest::RunResult r = vxtest::compile_bundled(out);
        EXPECT_EQ(r.status, 0) << r.err;
    }
    return out;
}

inline std::string bundled(const std::string& name) { return bundled() + "/" + name; }

// Compiles `source` with the bundled character map `charmap` into
// dir/name; the path of the locale directory.
inline std::string compile(const vxtest::TempDir& dir, const std::string& source,
                           const std::string& charmap, const std::string& name = "loc") {
    vxtest::write_file(dir.file(name + ".src"), source);
    vxtest::RunResult r = vxtest::run(
        {vxtest::localedef_path(), "-c", "-f",
         std::string(vxtest::source_dir()) + "/nls/charmaps/" + charmap, "-i",
         dir.file(name + ".src"), dir.file(name)});
    EXPECT_EQ(r.status, 0) << r.err;
    return dir.file(name);
}

}  // namespace runtime_test
