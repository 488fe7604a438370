// The one exception of the library: a database that is missing a part it
// needs, or whose offsets lead outside its file.
#pragma once

#include <stdexcept>
#include <string>

namespace vxlocale {

class error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace vxlocale
