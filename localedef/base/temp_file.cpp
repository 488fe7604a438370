// A scratch file without a name, for output held back before it is shown.
#include "localedef/base/temp_file.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

int unnamed_temp_file() {
    const char* dir = std::getenv("TMPDIR");
    std::string name = std::string(dir && *dir ? dir : "/tmp") + "/vx-XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd >= 0) unlink(name.c_str());
    return fd;
}
