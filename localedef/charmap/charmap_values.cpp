// Wide-character and UCS-4 values of the characters of a character map, and
// the check that the map covers the portable character set.
#include <cerrno>
#include <clocale>
#include <locale.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "localedef/charmap/aliases.h"
#include "localedef/charmap/charmap.h"
#include "localedef/scanner/diag.h"
#include "localedef/scanner/digits.h"

namespace {

// Finds the wide value and the UCS-4 value of a character from its encoded bytes, or from its
// symbolic name when the bytes cannot be converted. convert_to_wc asks the host locale and falls
// back on convert_to_ucs, which decodes UTF-8 directly, else goes through iconv, else reads the
// <U...> name. The iconv step uses the handle that open_iconv_to_utf8 stores in ic, so that has to
// run first. verify_portable_charset works on the filled n_cmap and ucs4_cmap instead.
std::string quoted_list(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) {
        if (!s.empty()) s += ", ";
        s += '"';
        s += n;
        s += '"';
    }
    return s;
}

// One shortest-form UTF-8 sequence of a code point up to U+10FFFF that is
// not a surrogate.
bool well_formed_utf8(std::string_view s) {
    const std::size_t n = s.size();
    if (n == 0 || n > 4) return false;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::uint32_t cp;
    std::size_t need;
    // The lead byte fixes the length. C0 and C1 could only begin overlong forms and F5 upwards
    // only values above U+10FFFF, so they are refused here.
    if (b(0) < 0x80) need = 1, cp = b(0);
    else if (b(0) >= 0xC2 && b(0) <= 0xDF) need = 2, cp = b(0) & 0x1Fu;
    else if (b(0) >= 0xE0 && b(0) <= 0xEF) need = 3, cp = b(0) & 0x0Fu;
    else if (b(0) >= 0xF0 && b(0) <= 0xF4) need = 4, cp = b(0) & 0x07u;
    else return false;
    if (n != need) return false;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(i) & 0xC0) != 0x80) return false;
        cp = cp << 6 | (b(i) & 0x3Fu);
    }
    // The least value per length catches the other overlong forms: E0 80 80 gives 0, below 0x800.
    // ED A0 80 gives 0xD800 and fails as a surrogate.
    static const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= least[n] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
}

}  // namespace

// Writes up to six bytes without a terminating NUL and returns their number, so out needs room for
// six. For 0x20AC, n is 3: the loop stores AC, then 82, and the 2 left in rest joins E0 to make
// E2.
std::size_t encode_utf8(std::uint32_t v, char* out) {
    if (v < 0x80) {
        out[0] = static_cast<char>(v);
        return 1;
    }
    int n;
    if (v < 0x800) n = 2;
    else if (v < 0x10000) n = 3;
    else if (v < 0x200000) n = 4;
    else if (v < 0x4000000) n = 5;
    else n = 6;
    static const unsigned char lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    std::uint32_t rest = v;
    for (int i = n - 1; i > 0; --i) {
        out[i] = static_cast<char>(0x80 | (rest & 0x3F));
        rest >>= 6;
    }
    out[0] = static_cast<char>((lead[n] | rest) & 0xFF);
    return static_cast<std::size_t>(n);
}

std::string encode_utf8(std::uint32_t v) {
    char buf[6];
    return std::string(buf, encode_utf8(v, buf));
}

bool names_utf8(const std::string& code_set) {
    std::vector<std::string> names;
    get_cname_aliases("UTF-8", names);
    for (const std::string& n : names)
        if (ci_compare(code_set, n) == 0) return true;
    return false;
}

bool Charmap::code_set_is_utf8() const { return utf8 || names_utf8(code_set_name); }

bool Charmap::convert_to_wc(const std::string& name, std::string_view encoding, wchar_t& wc) {
    if (use_ucs || locale_name.empty()) return convert_to_ucs(name, encoding, wc);
    // A UTF-8 host locale's mbtowc gives a well-formed sequence's code
    // point; anything else is left to it.
    if (host_utf8 && well_formed_utf8(encoding)) {
        wc = decode_utf8(reinterpret_cast<const unsigned char*>(encoding.data()), encoding.size());
        return true;
    }
    // The map's host locale for this thread only, for the one conversion.
    const locale_t before = host_locale ? uselocale(host_locale.get()) : locale_t(0);
    // Clears mbtowc's hidden shift state, so that an earlier character of a stateful encoding
    // cannot affect this one.
    std::mbtowc(nullptr, nullptr, 0);
    wchar_t w = 0;
    errno = 0;
    const int got = std::mbtowc(&w, encoding.data(), encoding.size());
    // Saved before uselocale can change errno; EILSEQ serves when mbtowc set none.
    const int err = errno ? errno : EILSEQ;
    if (before != locale_t(0)) uselocale(before);
    if (got >= 0) {
        wc = w;
        return true;
    }
    issue_diag(712, false, diag_where(), "mbtowc failed to convert character in locale \"%s\": %s\n",
               locale_name.c_str(), std::strerror(err));
    return convert_to_ucs(name, encoding, wc);
}

// Gets both values with one decode. The conditions are those under which convert_to_wc and
// convert_to_ucs would each give this same code point; on false neither output is touched.
bool Charmap::utf8_values(std::string_view bytes, wchar_t& wc, wchar_t& ucs) const {
    if (!utf8 || !(use_ucs || locale_name.empty() || host_utf8) || !well_formed_utf8(bytes))
        return false;
    wc = ucs = decode_utf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return true;
}

bool Charmap::convert_to_ucs(const std::string& name, std::string_view encoding, wchar_t& ucs) {
    if (utf8) {
        ucs = decode_utf8(reinterpret_cast<const unsigned char*>(encoding.data()),
                          encoding.size());
        return true;
    }
    // A map of the UTF-8 code set read under another file name: a well-formed
    // sequence is what the converter would give back unchanged.
    if (ic != iconv_t(-1) && ic_from_utf8 && well_formed_utf8(encoding)) {
        ucs = decode_utf8(reinterpret_cast<const unsigned char*>(encoding.data()),
                          encoding.size());
        return true;
    }
    char buf[9];
    char* end = convert_to_utf8(encoding.data(), encoding.size(), buf, sizeof buf);
    // No output, as for an empty encoding, counts as failure just like nullptr, and the name is
    // used.
    if (end && end > buf) {
        ucs = decode_utf8(reinterpret_cast<const unsigned char*>(buf), std::size_t(end - buf));
        return true;
    }
    ucs = convert_sym_to_ucs(name);
    return true;
}

// More lenient than well_formed_utf8: it takes five- and six-byte forms and surrogates and does
// not check continuation bytes. Lead bytes 80 to C1, FE and FF are reported and give 0; bytes past
// the length the lead asks for are ignored.
wchar_t Charmap::decode_utf8(const unsigned char* bytes, std::size_t length) const {
    if (length == 0) return 0;
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return wchar_t(lead);
    unsigned need;
    std::uint32_t value;
    if (lead >= 0xC2 && lead <= 0xDF)
        need = 2, value = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        need = 3, value = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF7)
        need = 4, value = lead & 0x07;
    else if (lead >= 0xF8 && lead <= 0xFB)
        need = 5, value = lead & 0x03;
    else if (lead >= 0xFC && lead <= 0xFD)
        need = 6, value = lead & 0x01;
    else {
        issue_diag(308, true, diag_where(),
                   "illegal multibyte prefix '\\x%02x' in character map file\n", unsigned(lead));
        return 0;
    }
    // For the two bytes E2 82, need is 3 and have is 2: message 708 is issued and the value
    // becomes 2 * 64 + 2 = 0x82.
    unsigned have = length < need ? unsigned(length) : need;
    if (have < need)
        issue_diag(708, false, diag_where(),
                   "incomplete multibyte character in character map file: expecting %u bytes, "
                   "found %u\n",
                   need, have);
    // Only the bytes present contribute.
    for (unsigned i = 1; i < have; ++i) value = value * 64 + (bytes[i] & 0x3F);
    return wchar_t(value);
}

// Returns the position after the last byte written, with no NUL added, or nullptr when there is no
// converter or the conversion fails, as it does when the result needs more than room bytes.
char* Charmap::convert_to_utf8(const char* bytes, unsigned long length, char* out,
                               unsigned long room) const {
    if (ic == iconv_t(-1)) return nullptr;
    // The handle is reused from call to call, so shift state left by an earlier conversion,
    // perhaps a failed one, is cleared first.
    iconv(ic, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    std::size_t inleft = length;
    char* op = out;
    std::size_t outleft = room;
    // The second call has no input: it flushes what a stateful converter still holds, and runs
    // only if the first succeeded.
    bool ok = iconv(ic, &in, &inleft, &op, &outleft) != std::size_t(-1) &&
              iconv(ic, nullptr, nullptr, &op, &outleft) != std::size_t(-1);
    if (!ok) {
        const int err = errno;
        const std::string text(bytes, length);
        issue_diag(706, false, diag_where(), "iconv failed to convert \"%s\" to UTF-8: %s\n",
                   text.c_str(), std::strerror(err));
        return nullptr;
    }
    return op;
}

void Charmap::open_iconv_to_utf8() const {
    if (utf8 || ic_tried) return;
    // Set before trying, so a failed search is neither repeated nor reported again.
    ic_tried = true;
    std::vector<std::string> to_names, from_names;
    get_cname_aliases("UTF-8", to_names);
    get_cname_aliases(code_set_name, from_names);
    // iconv may know a code set by one alias and not by another, so pairs are tried until one
    // opens, with every source name tried before the next target name.
    for (const auto& to : to_names) {
        for (const auto& from : from_names) {
            iconv_t h = iconv_open(to.c_str(), from.c_str());
            if (h != iconv_t(-1)) {
                ic = h;
                ic_from_utf8 = code_set_is_utf8();
                return;
            }
        }
    }
    issue_diag(706, false, diag_where(), "iconv_open(\"%s\", \"%s\") failed; tried { %s } and { %s }\n",
               to_names.front().c_str(), from_names.front().c_str(),
               quoted_list(to_names).c_str(), quoted_list(from_names).c_str());
}

wchar_t Charmap::convert_sym_to_ucs(const std::string& name) const {
    auto hex = [](char c) { return digit_in_base(c, 16); };
    if (name.size() < 4 || name[0] != '<' || name[1] != 'U' || hex(name[2]) < 0)
        issue_diag(315, true, diag_where(), "Unable to convert symbolic name %s to UCS.\n",
                   name.c_str());
    unsigned long value = 0;
    for (std::size_t i = 2; i < name.size() && hex(name[i]) >= 0; ++i) {
        // Saturates instead of wrapping: once another factor of 16 would overflow, the value stays
        // at ULONG_MAX and the range check below reports it.
        if (value > (ULONG_MAX >> 4))
            value = ULONG_MAX;
        else
            value = value * 16 + unsigned(hex(name[i]));
    }
    if (value >= 0x7FFFFFFFUL)
        issue_diag(315, true, diag_where(), "UCS value %lu of symbolic character %s out of range.\n",
                   value, name.c_str());
    return wchar_t(value);
}

void Charmap::verify_portable_charset() const {
    // Maps that name characters by code point (<U0041> for <A>) have the
    // portable character when that name is a single byte with the code.
    auto by_code_point = [&](unsigned code) {
        // For code 0x41 the names are <U0041> and <U00000041>. Being in n_cmap is not enough:
        // ucs4_cmap must give the same code.
        for (const char* fmt : {"<U%04X>", "<U%08X>"}) {
            char name[16];
            std::snprintf(name, sizeof name, fmt, code);
            auto u = ucs4_cmap.find(name);
            if (n_cmap.count(name) && u != ucs4_cmap.end() && unsigned(u->second) == code)
                return true;
        }
        return false;
    };
    // The index doubles as the character code, so portable_charset has to stay in code order; its
    // null entries are skipped.
    for (unsigned code = 0; code < 128; ++code) {
        const char* name = portable_charset[code];
        if (name && n_cmap.find(name) == n_cmap.end() && !by_code_point(code))
            issue_diag(702, false, nullptr,
                       "member of portable character set %s not found in the character map\n",
                       name);
    }
}
