// vxsort: the lines of the files (or of standard input) in the collation
// order of the current locale's compiled LC_COLLATE; lines that collate
// equal keep the order of their bytes.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/common/read_input.h"
#include "tools/vxsort/line_sorter.h"
#include "vxlocale/locale.h"

namespace {

// Sorts lines held wholly in memory. After the options and the locale, all inputs are joined in
// one buffer, the buffer is cut into views, and the sorter returns the order as indexes of those
// views, which main follows when it writes. The views point into the buffer, so it must not change
// once it is cut. An error in the options, the locale or the reading ends the run with the output
// file untouched.
const char usage[] =
    "Usage: vxsort [-r] [-u] [-f] [-z] [-o FILE] [FILE]...\n"
    "Writes the lines of the FILEs (standard input without FILE or for -) sorted by\n"
    "the collation of the locale that LC_ALL, LC_COLLATE or LANG names, compiled\n"
    "under VXSTD_LOCALE_ROOT. Lines that collate equal are ordered by their bytes.\n"
    "  -r, --reverse            the reverse order\n"
    "  -u, --unique             only the first of lines that collate equal\n"
    "  -f, --ignore-case        fold lower case to upper case before comparing\n"
    "  -z, --zero-terminated    lines end with a NUL byte, not a newline\n"
    "  -o FILE, --output=FILE   write to FILE (which may be an input) instead of\n"
    "                           the standard output\n"
    "      --help               print this help\n"
    "      --version            print the version\n";

struct options_t {
    vxsort::order_t order;
    // Splits the input, closes an unfinished last line and ends each output line, so -z changes
    // all three together.
    char eol = '\n';
    const char* output = nullptr;
    std::vector<const char*> files;
};

// The options without an argument, by letter; false for another letter.
bool set_flag(char c, options_t& o) {
    switch (c) {
    case 'r': o.order.reverse = true; return true;
    case 'u': o.order.unique = true; return true;
    case 'f': o.order.fold = true; return true;
    case 'z': o.eol = '\0'; return true;
    default: return false;
    }
}

// Fills `o`; returns -1 to go on, else the exit status.
int parse_options(int argc, char** argv, options_t& o) {
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        // A lone - is an input. An empty argument has 0 at a[0] and counts as a file before a[1]
        // is looked at.
        if (options_end || a[0] != '-' || a[1] == 0) {
            o.files.push_back(a);
            continue;
        }
        std::string s = a;
        if (s == "--") {
            options_end = true;
        } else if (s == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (s == "--version") {
            std::printf("vxsort (vxlocale) %s\n", VX_VERSION);
            return 0;
        } else if (s == "--reverse" || s == "--unique" || s == "--ignore-case" ||
                   s == "--zero-terminated") {
            set_flag(s == "--reverse" ? 'r' : s == "--unique" ? 'u' : s == "--ignore-case" ? 'f' : 'z', o);
        } else if (s.rfind("--output=", 0) == 0) {
            // 9 is the length of --output=. The pointer goes into argv rather than into s, which
            // ends with this pass of the loop.
            o.output = a + 9;
        } else if (s[1] == '-') {
            std::fprintf(stderr, "vxsort: unknown option %s\n%s", a, usage);
            return 2;
        } else {
            // Short options, grouped as in -ru, with -o taking the rest or
            // the next argument.
            for (std::size_t k = 1; k < s.size(); ++k) {
                char c = s[k];
                if (set_flag(c, o)) {
                    continue;
                } else if (c == 'o') {
                    // With -ruo out the o is the last letter and the next argument is the name;
                    // with -oru the name is ru, and the break below keeps its letters from being
                    // read as options.
                    if (k + 1 < s.size()) {
                        o.output = a + k + 1;
                    } else if (i + 1 < argc) {
                        o.output = argv[++i];
                    } else {
                        std::fprintf(stderr, "vxsort: missing argument of -o\n%s", usage);
                        return 2;
                    }
                    break;
                } else {
                    std::fprintf(stderr, "vxsort: unknown option -%c\n%s", c, usage);
                    return 2;
                }
            }
        }
    }
    if (o.files.empty()) o.files.push_back("-");
    return -1;
}

// The compiled locale a category names under the environment; null for C
// and POSIX. Throws vxlocale::error.
std::shared_ptr<const vxlocale::compiled_locale> locale_of(const char* category) {
    std::string dir = vxlocale::locale_dir_from_env(category);
    if (dir.empty()) return nullptr;
    return std::make_shared<const vxlocale::compiled_locale>(dir);
}

}  // namespace

int main(int argc, char** argv) {
    options_t o;
    if (int status = parse_options(argc, argv, o); status >= 0) return status;

    std::shared_ptr<const vxlocale::compiled_locale> coll_loc, ctype_loc;
    try {
        coll_loc = locale_of("LC_COLLATE");
        // A null coll_loc is the C or POSIX locale and means sorting by bytes; a locale that was
        // loaded but has no collation is an error, not a reason to fall back to bytes.
        if (coll_loc && !coll_loc->collation()) {
            std::fprintf(stderr, "vxsort: %s: no LC_COLLATE database\n", coll_loc->path().c_str());
            return 2;
        }
        // -f folds by the case of LC_CTYPE's locale.
        if (o.order.fold) ctype_loc = locale_of("LC_CTYPE");
    } catch (const vxlocale::error& e) {
        std::fprintf(stderr, "vxsort: %s\n", e.what());
        return 2;
    }

    std::string text;
    for (const char* f : o.files) {
        std::size_t start = text.size();
        if (!vxtools::read_input(f, text)) {
            std::fprintf(stderr, "vxsort: cannot read %s\n", f);
            return 2;
        }
        // Without this the last line of one file would run into the first line of the next, and
        // the search for terminators below could come to the end without finding one. An empty
        // file adds no line.
        if (text.size() > start && text.back() != o.eol) text.push_back(o.eol);
    }

    std::vector<std::string_view> lines;
    for (std::size_t start = 0; start < text.size();) {
        // The text b\na\n gives the views [0, 1) and [2, 3), without their terminators. Two
        // terminators in a row give an empty line.
        std::size_t end = text.find(o.eol, start);
        lines.emplace_back(text.data() + start, end - start);
        start = end + 1;
    }
    // A null collator compares bytes, and a null ctype table folds only a to z. main holds both
    // locales while the sorter uses these raw pointers.
    vxsort::line_sorter sorter(coll_loc ? coll_loc->collation().get() : nullptr,
                               ctype_loc ? ctype_loc->ctype().get() : nullptr, o.order);
    std::vector<std::uint32_t> order = sorter.sort(lines);

    // The output is opened only now: it may be one of the inputs.
    std::FILE* out = stdout;
    if (o.output && std::strcmp(o.output, "-") != 0) {
        out = std::fopen(o.output, "wb");
        if (!out) {
            std::fprintf(stderr, "vxsort: cannot write %s: %s\n", o.output, std::strerror(errno));
            return 2;
        }
    }
    std::string buf;
    for (std::uint32_t i : order) {
        buf.append(lines[i]);
        buf.push_back(o.eol);
        // Output leaves in pieces of at least 65536 bytes, cut after a whole line; the remainder
        // is written after the loop.
        if (buf.size() >= (1 << 16)) {
            std::fwrite(buf.data(), 1, buf.size(), out);
            buf.clear();
        }
    }
    std::fwrite(buf.data(), 1, buf.size(), out);
    // The error flag stays set once a write has failed, so this one test covers the writes in the
    // loop too. Only a file opened here is closed.
    if (std::fflush(out) != 0 || std::ferror(out) || (out != stdout && std::fclose(out) != 0)) {
        std::fprintf(stderr, "vxsort: cannot write %s\n", o.output ? o.output : "the output");
        return 2;
    }
    return 0;
}
