// vxconv: text from one encoding to another through the characters' UCS-4
// values, block by block, so that memory does not grow with the input.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/input_blocks.h"
#include "tools/vxconv/code_sets.h"
#include "tools/vxconv/transcoder.h"

namespace {

// Checks the options, both encodings and every input before it opens the output, then pushes the
// inputs through one transcoder block by block. The order matters: an unknown encoding, an
// unreadable input or an output that is also an input ends the run before the output file is
// emptied. The transcoder lives across blocks and files, so it is finished after the last input
// and not after each. The exit status is 1 when the conversion fails and 2 for usage, code set or
// file errors.
const char usage[] =
    "Usage: vxconv -f FROM -t TO [-x | -c] [-o FILE] [FILE]...\n"
    "       vxconv -l\n"
    "Converts the FILEs (standard input without FILE or for -) from the encoding\n"
    "FROM to the encoding TO. Each is a compiled locale (a directory when it holds\n"
    "a '/', else a name under VXSTD_LOCALE_ROOT), a code set database there (its\n"
    "file or code set name, such as KOI8-R), or UTF-8.\n"
    "  -x, --translit  replace characters TO cannot encode by their transliteration,\n"
    "                  or by '?' where there is none\n"
    "  -c              leave out characters TO cannot encode and bytes that are no\n"
    "                  character of FROM\n"
    "  -o FILE         write to FILE instead of the standard output\n"
    "  -l, --list      list the code sets under VXSTD_LOCALE_ROOT\n"
    "      --help      print this help\n"
    "      --version   print the version\n";

// An empty from or to means the option was not given. The char pointers point into argv, which
// lasts as long as main.
struct options_t {
    std::string from, to;            // -f, -t
    // -x and -c set this one field, so the later of them wins: -x -c leaves skip.
    vxconv::policy_t policy = vxconv::policy_t::stop;
    const char* output = nullptr;    // -o
    bool list = false;               // -l
    std::vector<const char*> files;  // "-" when none is given
};

// Fills `o`; returns -1 to go on, else the exit status (help or a usage error).
int parse_options(int argc, char** argv, options_t& o) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (options_end || a == "-" || a.empty() || a[0] != '-') {
            o.files.push_back(argv[i]);
        } else if (a == "--") {
            options_end = true;
        } else if (a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("vxconv (vxlocale) %s\n", VX_VERSION);
            return 0;
        } else if ((a == "-f" || a == "-t" || a == "-o") && i + 1 < argc) {
            if (a == "-o")
                o.output = argv[++i];
            else
                (a == "-f" ? o.from : o.to) = argv[++i];
        } else if (a == "-x" || a == "--translit") {
            o.policy = vxconv::policy_t::translit;
        } else if (a == "-c") {
            o.policy = vxconv::policy_t::skip;
        } else if (a == "-l" || a == "--list") {
            o.list = true;
        } else {
            // -f, -t or -o as the last argument fails the i + 1 < argc test above and lands here
            // too, so the message tells it apart from an unknown option.
            std::fprintf(stderr, "vxconv: %s %s\n%s",
                         a == "-f" || a == "-t" || a == "-o" ? "missing argument of"
                                                             : "unknown option",
                         a.c_str(), usage);
            return 2;
        }
    }
    if (o.list) return -1;
    if (o.from.empty() || o.to.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (o.files.empty()) o.files.push_back("-");
    return -1;
}

// True when `path` is the file of one of the inputs.
bool writes_an_input(const char* path, const std::vector<vxtools::input_t>& inputs) {
    // Device and inode identify the file, so another spelling of the path or a link to it is found
    // too. An output that does not exist yet cannot be an input.
    struct stat out;
    if (::stat(path, &out) != 0) return false;
    for (const vxtools::input_t& in : inputs) {
        struct stat st;
        // For - the file behind descriptor 0 is taken, so -o a.txt with standard input redirected
        // from a.txt is caught. An input that cannot be examined is passed over.
        if (std::strcmp(in.name(), "-") == 0 ? ::fstat(0, &st) != 0 : ::stat(in.name(), &st) != 0)
            continue;
        if (st.st_dev == out.st_dev && st.st_ino == out.st_ino) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    options_t o;
    if (int status = parse_options(argc, argv, o); status >= 0) return status;

    if (o.list) {
        for (const std::string& name : vxconv::list_code_sets()) std::puts(name.c_str());
        return std::fflush(stdout) == 0 ? 0 : 2;
    }

    // conv gets only the raw pointers of these, so they are declared before it and outlive it.
    std::shared_ptr<const vxlocale::codeset> src, dst;
    try {
        src = vxconv::open_side(o.from);
        dst = vxconv::open_side(o.to);
    } catch (const vxlocale::error& e) {
        std::fprintf(stderr, "vxconv: %s\n", e.what());
        return 2;
    }

    // Every input must be there before anything is written, as before.
    std::vector<vxtools::input_t> inputs;
    for (const char* f : o.files) {
        inputs.emplace_back(f);
        if (!inputs.back().ok()) {
            std::fprintf(stderr, "vxconv: cannot read %s\n", f);
            return 2;
        }
    }
    std::FILE* out = stdout;
    if (o.output && writes_an_input(o.output, inputs)) {
        // Opening it would empty it before it is read.
        std::fprintf(stderr, "vxconv: %s is an input and the output\n", o.output);
        return 2;
    }
    if (o.output) {
        out = std::fopen(o.output, "wb");
        if (!out) {
            std::fprintf(stderr, "vxconv: cannot write %s: %s\n", o.output, std::strerror(errno));
            return 2;
        }
    }

    vxconv::transcoder conv(src.get(), dst.get(), o.policy);
    std::string converted;
    int status = 0;
    bool stopped = false;
    for (vxtools::input_t& in : inputs) {
        // The inputs are one text: a character may begin in one file and
        // end in the next, as when they are concatenated.
        while (!stopped) {
            std::string_view block;
            if (!in.next(block)) {
                std::fprintf(stderr, "vxconv: cannot read %s\n", in.name());
                status = 2;
                stopped = true;
                break;
            }
            // An empty block is the end of this input, not an error; the transcoder keeps its
            // state for the next one.
            if (block.empty()) break;
            converted.clear();
            // The write follows even when feed returns false, so whatever it put in converted
            // before the stop still goes to the output.
            stopped = !conv.feed(block, converted);
            if (!converted.empty() &&
                std::fwrite(converted.data(), 1, converted.size(), out) != converted.size())
                stopped = true, status = 2;
        }
    }
    // The end of the text is reached only when every input was read to its end. failed is asked
    // after finish, so an error that shows up here counts as well.
    if (!stopped) {
        converted.clear();
        conv.finish(converted);
        std::fwrite(converted.data(), 1, converted.size(), out);
    }
    if (conv.failed()) {
        std::fprintf(stderr, "vxconv: %s\n", conv.message().c_str());
        status = 1;
    }
    // Buffered output may fail only at this point, and the test comes last so that such a failure
    // turns status 1 into 2. Standard output is flushed but not closed.
    if (std::fflush(out) != 0 || (out != stdout && std::fclose(out) != 0)) {
        std::fprintf(stderr, "vxconv: cannot write %s\n", o.output ? o.output : "the output");
        status = 2;
    }
    return status;
}
