// locale: runs the localedef installed beside it in its query mode.
//
// Everything is passed on untouched: the arguments go straight to the
// child's argv (no shell), stdio and the environment are inherited, and the
// child's exit status becomes ours. The child's argv[0] is our own, so that
// its messages name the program the user ran.

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace {

// argv[0] with its last component replaced by "localedef". The component
// starts after the last '/', or after the last '\' when there is no '/'.
std::string localedef_program(const char* self) {
    std::string path = self ? self : "";
    std::string::size_type cut = path.rfind('/');
    if (cut == std::string::npos) cut = path.rfind('\\');
    if (cut == std::string::npos) return "localedef";
    return path.substr(0, cut + 1) + "localedef";
}

}  // namespace

int main(int argc, char** argv) {
    const std::string program = localedef_program(argc > 0 ? argv[0] : nullptr);

    std::vector<char*> args;
    args.reserve(static_cast<size_t>(argc) + 2);
    std::string self = argc > 0 && argv[0] ? argv[0] : "locale";
    args.push_back(self.data());
    args.push_back(const_cast<char*>("--locale-mode"));
    for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
    args.push_back(nullptr);

    // A bare name is looked up through PATH; anything with a separator is
    // used as the path it is.
    const bool search = program.find('/') == std::string::npos &&
                        program.find('\\') == std::string::npos;
    pid_t pid;
    int rc = search ? posix_spawnp(&pid, program.c_str(), nullptr, nullptr, args.data(), environ)
                    : posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ);
    if (rc != 0) return 127;

    int status;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return 127;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}
