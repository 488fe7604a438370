// The working directory as a string, whatever its length.
#include "localedef/base/working_dir.h"

#include <cerrno>
#include <unistd.h>
#include <vector>

bool current_dir(std::string& out) {
    std::vector<char> buf(1024);
    for (;;) {
        if (getcwd(buf.data(), buf.size())) {
            out = buf.data();
            return true;
        }
        if (errno != ERANGE) return false;
        buf.resize(buf.size() * 2);
    }
}
