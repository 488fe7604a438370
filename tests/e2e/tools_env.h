// The environment of vxsort and vxconv in the end-to-end tests: the
// bundled locales as VXSTD_LOCALE_ROOT and no locale variable but those
// given.
#pragma once

#include <string>
#include <vector>

#include "tests/unit/runtime_support.h"

namespace tools_test {

inline vxtest::RunOptions env(const std::vector<std::string>& vars, const std::string& input = "") {
    vxtest::RunOptions o;
    o.set_env = vars;
    o.set_env.push_back("VXSTD_LOCALE_ROOT=" + runtime_test::bundled());
    o.unset_env = {"LC_ALL", "LC_COLLATE", "LANG"};
    for (const std::string& v : vars) {
        std::string name = v.substr(0, v.find('='));
        std::erase(o.unset_env, name);
    }
    o.input = input;
    return o;
}

}  // namespace tools_test
