// The floor of a compile: the least any compiler must do with the same
// inputs and outputs. It reads every input file, cuts it into the tokens of
// the source language (words, <names>, "strings", comments, escaped line
// ends) without building anything from them, and writes as many bytes as the
// compile wrote. scripts/bench.sh times it beside localedef.
//
// Usage: vx_floor [--write FILE BYTES] INPUT...
// Prints "TOKENS BYTES_READ" on stdout.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::vector<char> slurp(const char* path) {
    std::vector<char> data;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(path);
        std::exit(1);
    }
    char buf[1 << 16];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) data.insert(data.end(), buf, buf + n);
    close(fd);
    return data;
}

// Tokens as the scanner sees them, with '%' and '#' comments and '/' or
// '\' escapes, which is all the floor needs: the count keeps the work from
// being optimised away.
size_t count_tokens(const std::vector<char>& text) {
    size_t tokens = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    bool line_start = true;
    while (p < end) {
        char c = *p;
        if (c == '\n') {
            ++tokens;
            line_start = true;
            ++p;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == ';') {
            ++p;
            continue;
        }
        if (line_start && (c == '%' || c == '#')) {
            while (p < end && *p != '\n') ++p;
            continue;
        }
        line_start = false;
        ++tokens;
        if (c == '<') {
            while (p < end && *p != '>' && *p != '\n') p += (*p == '/' || *p == '\\') ? 2 : 1;
            ++p;
        } else if (c == '"') {
            ++p;
            while (p < end && *p != '"' && *p != '\n') p += (*p == '/' || *p == '\\') ? 2 : 1;
            ++p;
        } else {
            while (p < end && *p != ' ' && *p != '\t' && *p != '\n' && *p != ';' && *p != '<' &&
                   *p != '"')
                p += (*p == '/' || *p == '\\') && p + 1 < end && p[1] == '\n' ? 2 : 1;
        }
    }
    return tokens;
}

void write_bytes(const char* path, unsigned long long bytes) {
    int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(path);
        std::exit(1);
    }
    static char block[1 << 16];
    std::memset(block, 'x', sizeof block);
    while (bytes > 0) {
        size_t n = bytes < sizeof block ? static_cast<size_t>(bytes) : sizeof block;
        if (write(fd, block, n) != static_cast<ssize_t>(n)) {
            std::perror(path);
            std::exit(1);
        }
        bytes -= n;
    }
    close(fd);
}

}  // namespace

int main(int argc, char** argv) {
    int i = 1;
    const char* out = nullptr;
    unsigned long long out_bytes = 0;
    if (argc > 3 && std::strcmp(argv[1], "--write") == 0) {
        out = argv[2];
        out_bytes = std::strtoull(argv[3], nullptr, 10);
        i = 4;
    }
    size_t tokens = 0, bytes = 0;
    for (; i < argc; ++i) {
        std::vector<char> text = slurp(argv[i]);
        bytes += text.size();
        tokens += count_tokens(text);
    }
    if (out) write_bytes(out, out_bytes);
    std::printf("%zu %zu\n", tokens, bytes);
    return 0;
}
