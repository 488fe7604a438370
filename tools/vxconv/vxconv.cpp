// vxconv: text from one compiled locale's encoding (or UTF-8) to another's
// (or UTF-8), through the characters' UCS-4 values.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tools/common/read_input.h"
#include "vxlocale/locale.h"
#include "vxlocale/names.h"

namespace {

const char usage[] =
    "Usage: vxconv -f FROM -t TO [-x] [FILE]...\n"
    "Converts the FILEs (standard input without FILE or for -) from the encoding of\n"
    "the compiled locale FROM to that of TO. A locale is a directory when it holds a\n"
    "'/', else a name under VXSTD_LOCALE_ROOT; UTF-8 stands for plain UTF-8.\n"
    "  -x, --translit  replace characters TO cannot encode by their transliteration\n";

// One side of the conversion: a codeset database, or plain UTF-8 (null).
std::shared_ptr<const vxlocale::codeset> open_side(const std::string& name) {
    if (name.find('/') == std::string::npos && vxlocale::normalise_codeset(name) == "utf8")
        return nullptr;
    vxlocale::compiled_locale loc =
        vxlocale::compiled_locale::named(name, vxlocale::locale_root_from_env());
    // The built-in C.UTF-8 converts as plain UTF-8.
    if (!loc.conv() && loc.builtin()) return nullptr;
    if (!loc.conv()) throw vxlocale::error(loc.path() + ": no codeset database");
    return loc.conv();
}

struct options_t {
    std::string from, to;            // -f, -t
    bool translit = false;           // -x
    std::vector<const char*> files;  // "-" when none is given
};

// Fills `o`; returns -1 to go on, else the exit status (help or a usage error).
int parse_options(int argc, char** argv, options_t& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if ((a == "-f" || a == "-t") && i + 1 < argc) {
            (a == "-f" ? o.from : o.to) = argv[++i];
        } else if (a == "-x" || a == "--translit") {
            o.translit = true;
        } else if (a.size() > 1 && a[0] == '-') {
            std::fprintf(stderr, "vxconv: unknown option %s\n%s", a.c_str(), usage);
            return 2;
        } else {
            o.files.push_back(argv[i]);
        }
    }
    if (o.from.empty() || o.to.empty()) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (o.files.empty()) o.files.push_back("-");
    return -1;
}

// Writes what was converted so far, then the message about byte `at`;
// returns the exit status 1.
int fail_at(const std::string& out, const char* what, std::size_t at) {
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fprintf(stderr, "vxconv: %s at byte %zu\n", what, at);
    return 1;
}

// `in` from src's encoding (UTF-8 when null) to dst's, onto the standard
// output; returns the exit status.
int convert_text(const std::string& in, const vxlocale::codeset* src,
                 const vxlocale::codeset* dst, bool translit) {
    std::string out;
    out.reserve(in.size());
    const unsigned char* p = reinterpret_cast<const unsigned char*>(in.data());
    for (std::size_t i = 0; i < in.size();) {
        std::uint32_t u = 0;
        int len;
        if (src) {
            std::uint32_t rank;
            len = src->decode(in.data() + i, in.size() - i, &rank);
            if (len > 0) {
                std::optional<char32_t> v = src->ucs4_at(rank);
                if (!v) return fail_at(out, "character without a UCS-4 value", i);
                u = *v;
            }
        } else {
            len = vxlocale::utf8_decode(p + i, in.size() - i, &u);
        }
        if (len <= 0) return fail_at(out, len == 0 ? "incomplete input" : "invalid input", i);
        bool done;
        if (dst) {
            done = dst->from_ucs4(u, out);
            if (!done && translit) {
                if (std::optional<std::string> r = dst->transliterate(u)) {
                    out += *r;
                    done = true;
                }
            }
        } else {
            unsigned char buf[6];
            out.append(reinterpret_cast<const char*>(buf), vxlocale::utf8_encode(u, buf));
            done = true;
        }
        if (!done) {
            char what[32];
            std::snprintf(what, sizeof what, "cannot convert U+%04X", static_cast<unsigned>(u));
            return fail_at(out, what, i);
        }
        i += static_cast<std::size_t>(len);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    options_t o;
    if (int status = parse_options(argc, argv, o); status >= 0) return status;

    std::shared_ptr<const vxlocale::codeset> src, dst;
    try {
        src = open_side(o.from);
        dst = open_side(o.to);
    } catch (const vxlocale::error& e) {
        std::fprintf(stderr, "vxconv: %s\n", e.what());
        return 2;
    }

    std::string in;
    for (const char* f : o.files) {
        if (!vxtools::read_input(f, in)) {
            std::fprintf(stderr, "vxconv: cannot read %s\n", f);
            return 2;
        }
    }
    return convert_text(in, src.get(), dst.get(), o.translit);
}
