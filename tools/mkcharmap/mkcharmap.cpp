// vx_mkcharmap: writes a POSIX character map for a code set, taking every
// character's encoding from the host's iconv.
#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "localedef/charmap/charmap.h"
#include "localedef/scanner/digits.h"

namespace {

// Walks the requested code points in order, passes each through one iconv descriptor to the code
// set and through a second one back, and keeps those that return unchanged. The kept pairs of code
// point and bytes travel in one vector to the formatter, which builds the whole map as a single
// string. Options come first, since they settle the ranges and names that later steps read.
// Collection must finish before formatting, because the header states the longest encoding found.
// No part of the map reaches standard output until all of it is built.
const char* const usage_text =
    "Usage: vx_mkcharmap [OPTION]... CODE_SET\n"
    "Write a POSIX character map for CODE_SET to standard output, with the\n"
    "encodings the host's iconv gives for each Unicode character.\n"
    "\n"
    "Characters of the POSIX portable character set get their portable names\n"
    "(<A>, <space>, <zero>, ...); every other character is named <Uxxxx>\n"
    "(<Uxxxxxxxx> above U+FFFF). Characters iconv cannot convert to CODE_SET,\n"
    "or not back to the same character, are left out, as are surrogates.\n"
    "\n"
    "Options:\n"
    "  --range FIRST-LAST  only the characters U+FIRST to U+LAST (hexadecimal,\n"
    "                      inclusive); may be repeated, ranges are written in\n"
    "                      the order given (default: 0-10FFFF)\n"
    "  --ranges            write runs of consecutive characters whose encodings\n"
    "                      differ only in a last byte rising by one as\n"
    "                      <Uxxxx>..<Uyyyy> range lines\n"
    "  --name NAME         code set name written to <code_set_name>\n"
    "                      (default: CODE_SET)\n"
    "  --no-code-set-name  write no <code_set_name> line\n"
    "  --help              print this help and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when CODE_SET is unknown to iconv, 2 on a\n"
    "usage error.\n";

// Both ends are inclusive. parse_range accepts only first <= last <= 0x10FFFF, and the loop in
// collect_entries needs that order to reach its exit test.
struct range_t {
    std::uint32_t first;
    std::uint32_t last;
};

struct entry_t {
    std::uint32_t ucs;
    std::string bytes;
};

int usage_error(const char* fmt, const char* arg) {
    std::fprintf(stderr, "vx_mkcharmap: ");
    std::fprintf(stderr, fmt, arg);
    std::fprintf(stderr, "\nTry 'vx_mkcharmap --help' for more information.\n");
    return 2;
}

bool parse_hex(const std::string& s, std::uint32_t& out) {
    // Eight hexadecimal digits fill 32 bits exactly, so this limit keeps v from overflowing. On
    // failure out is left untouched.
    if (s.empty() || s.size() > 8) return false;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = digit_in_base(c, 16);
        if (d < 0) return false;
        v = v * 16 + std::uint32_t(d);
    }
    out = v;
    return true;
}

bool parse_range(const std::string& s, range_t& r) {
    // The first dash splits the text: "41-5A" gives 0x41 and 0x5A, "-5A" fails on its empty first
    // half, and "5A-41" fails the order test below. r may already be changed when the result is
    // false.
    std::string::size_type dash = s.find('-');
    if (dash == std::string::npos) return false;
    if (!parse_hex(s.substr(0, dash), r.first) || !parse_hex(s.substr(dash + 1), r.last))
        return false;
    return r.first <= r.last && r.last <= 0x10FFFF;
}

// Runs the converter over one complete input, shift state flushed and reset.
bool convert(iconv_t cd, const char* in, std::size_t inlen, std::string& out) {
    // An encoding that does not fit here makes iconv fail, so that character is treated as not
    // convertible.
    char buf[64];
    char* ip = const_cast<char*>(in);
    char* op = buf;
    std::size_t ileft = inlen, oleft = sizeof buf;
    // The descriptor is shared by all characters, and an earlier failed call may have left it in a
    // shifted state. This call puts it back in the initial state, so that each encoding stands on
    // its own.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // A positive return counts irreversible conversions and is let through here; the round trip in
    // collect_entries decides about those.
    if (iconv(cd, &ip, &ileft, &op, &oleft) == std::size_t(-1) || ileft != 0) return false;
    // With no input but an output buffer, iconv writes whatever sequence returns to the initial
    // state. For a stateful code set those bytes become part of the stored encoding and count
    // towards its length.
    if (iconv(cd, nullptr, nullptr, &op, &oleft) == std::size_t(-1)) return false;
    out.assign(buf, std::size_t(op - buf));
    return true;
}

std::string ucs_name(std::uint32_t u) {
    // The bound keeps the table index in range, and a null entry means that the character has no
    // portable name.
    if (u < 128 && Charmap::portable_charset[u]) return Charmap::portable_charset[u];
    char buf[16];
    // U+00E9 becomes <U00E9> and U+1F600 becomes <U0001F600>.
    std::snprintf(buf, sizeof buf, u > 0xFFFF ? "<U%08X>" : "<U%04X>", unsigned(u));
    return buf;
}

void append_bytes(std::string& line, const std::string& bytes) {
    static const char hex[] = "0123456789abcdef";
    // Taking each byte as unsigned keeps the table index between 0 and 15: byte 0xE9 becomes \xe9,
    // where a signed char would shift to a negative index.
    for (unsigned char b : bytes) {
        line += "\\x";
        line += hex[b >> 4];
        line += hex[b & 15];
    }
}

// Whether b can follow a in one range line: both <U> names of one width,
// the next code point, and the encoding of a with its last byte plus one.
bool continues_run(const entry_t& a, const entry_t& b) {
    if (b.ucs != a.ucs + 1) return false;
    // Portable names such as <A> carry no number to count from, so such a character always gets
    // its own line.
    if (a.ucs < 128 && Charmap::portable_charset[a.ucs]) return false;
    if (b.ucs < 128 && Charmap::portable_charset[b.ucs]) return false;
    if ((a.ucs > 0xFFFF) != (b.ucs > 0xFFFF)) return false;
    if (a.bytes.size() != b.bytes.size() || a.bytes.empty()) return false;
    std::size_t n = a.bytes.size();
    if (a.bytes.compare(0, n - 1, b.bytes, 0, n - 1) != 0) return false;
    // The casts let 0x7F be followed by 0x80 even where char is signed. In UTF-8, U+00BF (c2 bf)
    // and U+00C0 (c3 80) fail the prefix test above, so a run ends there.
    return static_cast<unsigned char>(a.bytes[n - 1]) != 0xFF &&
           static_cast<unsigned char>(a.bytes[n - 1]) + 1 ==
               static_cast<unsigned char>(b.bytes[n - 1]);
}

// The command line.
struct options_t {
    std::vector<range_t> ranges;  // in the order given; all of Unicode when none
    bool use_ranges = false;      // --ranges
    bool write_name = true;       // no --no-code-set-name
    std::string name;             // <code_set_name>
    std::string code_set;         // the operand
};

// Fills `o`; returns -1 to go on, else the exit status (help or a usage error).
int parse_options(int argc, char** argv, options_t& o) {
    // Tells an absent --name from one given an empty value, which is kept as it is.
    bool have_name = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") {
            std::fputs(usage_text, stdout);
            return 0;
        } else if (a == "--ranges") {
            o.use_ranges = true;
        } else if (a == "--no-code-set-name") {
            o.write_name = false;
        } else if (a == "--range" || a == "--name") {
            if (i + 1 >= argc) return usage_error("option %s requires an argument", a.c_str());
            std::string v = argv[++i];
            if (a == "--name") {
                o.name = v;
                have_name = true;
            } else {
                range_t r;
                if (!parse_range(v, r)) return usage_error("invalid range %s", v.c_str());
                o.ranges.push_back(r);
            }
        } else if (a.size() > 1 && a[0] == '-') {
            return usage_error("unknown option %s", a.c_str());
        } else if (o.code_set.empty()) {
            o.code_set = a;
        } else {
            return usage_error("extra operand %s", a.c_str());
        }
    }
    if (o.code_set.empty()) return usage_error("%s", "missing code set operand");
    if (!have_name) o.name = o.code_set;
    if (o.ranges.empty()) o.ranges.push_back({0, 0x10FFFF});
    return -1;
}

// Every character of the ranges that converts to the code set and back to
// itself, surrogates left out; mb_cur_max grows to the longest encoding.
std::vector<entry_t> collect_entries(iconv_t to, iconv_t back, const std::vector<range_t>& ranges,
                                     std::size_t& mb_cur_max) {
    std::vector<entry_t> entries;
    for (const range_t& r : ranges) {
        // The exit test stands at the bottom so that r.last itself is processed. Ranges are not
        // merged, so a code point named in two of them is listed twice.
        for (std::uint32_t u = r.first;; ++u) {
            if (u < 0xD800 || u > 0xDFFF) {
                // Big-endian order is built by hand to match the "UCS-4BE" descriptors on any
                // host: U+20AC becomes 00 00 20 AC.
                char in[4] = {char(u >> 24), char((u >> 16) & 0xFF), char((u >> 8) & 0xFF),
                              char(u & 0xFF)};
                std::string bytes, round;
                // The way back catches substitutions: if iconv turned an unknown character into
                // "?", the return trip would give U+003F and the comparison would drop it.
                if (convert(to, in, 4, bytes) && !bytes.empty() &&
                    convert(back, bytes.data(), bytes.size(), round) &&
                    round == std::string(in, 4)) {
                    if (bytes.size() > mb_cur_max) mb_cur_max = bytes.size();
                    // The move takes the bytes away, so their length has to be read before this
                    // line.
                    entries.push_back({u, std::move(bytes)});
                }
            }
            if (u == r.last) break;
        }
    }
    return entries;
}

// The whole character map source.
std::string format_charmap(const options_t& o, const std::vector<entry_t>& entries,
                           std::size_t mb_cur_max) {
    std::string out;
    out.reserve(entries.size() * 24 + 256);
    out += "# Character map for " + o.code_set + ", generated by vx_mkcharmap from iconv.\n";
    if (o.write_name) out += "<code_set_name> " + o.name + "\n";
    out += "<mb_cur_max> " + std::to_string(mb_cur_max) + "\n";
    out += "<mb_cur_min> 1\n";
    out += "CHARMAP\n";
    for (std::size_t i = 0; i < entries.size();) {
        // i is the start of a run and j its last entry; without --ranges they stay equal. For
        // U+00E9 to U+00EB encoded as e9, ea, eb, the line is "<U00E9>..<U00EB> \xe9": only the
        // first encoding is written, and the others follow by counting up.
        std::size_t j = i;
        if (o.use_ranges)
            while (j + 1 < entries.size() && continues_run(entries[j], entries[j + 1])) ++j;
        out += ucs_name(entries[i].ucs);
        if (j > i) {
            out += "..";
            out += ucs_name(entries[j].ucs);
        }
        out += ' ';
        append_bytes(out, entries[i].bytes);
        out += '\n';
        i = j + 1;
    }
    out += "END CHARMAP\n";
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    options_t o;
    if (int status = parse_options(argc, argv, o); status >= 0) return status;

    iconv_t to = iconv_open(o.code_set.c_str(), "UCS-4BE");
    // The second descriptor is opened only if the first succeeded, so errno still describes the
    // failure that the message reports.
    iconv_t back = to == iconv_t(-1) ? iconv_t(-1) : iconv_open("UCS-4BE", o.code_set.c_str());
    if (to == iconv_t(-1) || back == iconv_t(-1)) {
        std::fprintf(stderr, "vx_mkcharmap: iconv cannot convert between UCS-4 and %s: %s\n",
                     o.code_set.c_str(), std::strerror(errno));
        return 1;
    }
    // Starting at 1 keeps the stated maximum from falling below the minimum of 1 when no character
    // is kept.
    std::size_t mb_cur_max = 1;
    const std::vector<entry_t> entries = collect_entries(to, back, o.ranges, mb_cur_max);
    iconv_close(to);
    iconv_close(back);

    const std::string out = format_charmap(o, entries, mb_cur_max);
    // Output is buffered, so a full disk may show only at the flush; both results are needed to
    // detect a failed write.
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "vx_mkcharmap: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}
