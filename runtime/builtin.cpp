// The built-in locales: C (also POSIX) in ASCII and C.UTF-8, whose LC_CTYPE
// and ASCII codeset databases are made here in the layouts of the compiled
// files, so that every reader takes them as it takes a compiled locale.
#include <cstddef>
#include <cstring>
#include <string>

#include "format/records.h"
#include "vxlocale/names.h"

namespace vxlocale {

namespace {

constexpr const char ascii_name[] = "ANSI_X3.4-1968";

// The POSIX classes of an ASCII character, as the bundled C source gives them.
__vx_ctype_mask c_classes(unsigned c) {
    std::uint32_t m = 0;
    const bool upper = c >= 'A' && c <= 'Z', lower = c >= 'a' && c <= 'z';
    const bool digit = c >= '0' && c <= '9';
    if (c < 0x20 || c == 0x7F) m |= 4;           // cntrl
    if ((c >= 0x09 && c <= 0x0D) || c == ' ') m |= 1;  // space
    if (c >= 0x20 && c < 0x7F) m |= 2;           // print
    if (c > 0x20 && c < 0x7F) m |= 512;          // graph
    if (upper) m |= 8 | 32;
    if (lower) m |= 16 | 32;
    if (digit) m |= 64;
    if (digit || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) m |= 256;
    if (c > 0x20 && c < 0x7F && !upper && !lower && !digit) m |= 128;  // punct
    return static_cast<__vx_ctype_mask>(m);
}

template <class T>
void append(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

void append_name(std::string& out, const char* name) { out.append(name, std::strlen(name) + 1); }

std::string ctype_image(const char* codeset, int mb_cur_max) {
    __vx_ctype_t h;
    std::memset(&h, 0, sizeof h);
    for (unsigned c = 0; c < 256; ++c) {
        h.toupper_tab[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);
        h.tolower_tab[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        h.mask_tab[c] = c < 0x80 ? c_classes(c) : static_cast<__vx_ctype_mask>(0);
    }
    h.mb_cur_max = static_cast<unsigned char>(mb_cur_max);
    std::string data;
    h.wtoupper_off = 0;
    for (wchar_t c = L'a'; c <= L'z'; ++c) append(data, __vx_upper_elm{c, wchar_t(c - 32)});
    h.wtolower_off = static_cast<std::uint32_t>(data.size());
    for (wchar_t c = L'A'; c <= L'Z'; ++c) append(data, __vx_lower_elm{c, wchar_t(c + 32)});
    h.wmask_off = static_cast<std::uint32_t>(data.size());
    h.wmask_s = 128;
    for (unsigned c = 0; c < 128; ++c) append(data, __vx_mask_elm{wchar_t(c), c_classes(c)});
    h.codeset_off = static_cast<std::uint32_t>(data.size());
    append_name(data, codeset);
    h.charmap_off = static_cast<std::uint32_t>(data.size());
    append_name(data, codeset);
    std::string out;
    append(out, h);
    return out + data;
}

// ASCII: one table per family, rank = byte = wide = UCS-4 value, no
// transliteration.
std::string ascii_codeset_image() {
    constexpr std::uint32_t tab = 256 * 4;
    __vx_codecvt_t h;
    std::memset(&h, 0, sizeof h);
    h.n_to_w_tab_off = 0;
    h.w_to_n_tab_off = tab;
    h.utf8_to_ext_tab_off = 2 * tab;
    h.xliteration_off = 3 * tab;
    h.wchar_off = 4 * tab;
    h.codeset_off = h.wchar_off + 128 * 8;
    h.charmap_off = h.codeset_off + sizeof ascii_name;
    h.mb_cur_max = 1;
    const std::uint32_t strings = h.charmap_off + sizeof ascii_name;
    // The strings area: each encoding and a NUL, two bytes a character.
    auto encoding_at = [&](std::uint32_t c) { return strings + 2 * c; };

    std::string data;
    for (std::uint32_t b = 0; b < 256; ++b) append(data, b < 128 ? b : __vx_tab_invalid);
    for (int family = 0; family < 2; ++family)
        for (std::uint32_t b = 0; b < 256; ++b)
            append(data, b < 128 ? encoding_at(b) : __vx_tab_invalid);
    for (std::uint32_t b = 0; b < 256; ++b) append(data, __vx_tab_invalid);
    for (wchar_t c = 0; c < 128; ++c) append(data, __vx_codecvt_t::wchar_elm_t{c, c});
    append_name(data, ascii_name);
    append_name(data, ascii_name);
    for (unsigned c = 0; c < 128; ++c) (data += char(c)) += '\0';
    std::string out;
    append(out, h);
    return out + data;
}

struct builtin_images_t {
    std::shared_ptr<const database> c_ctype, utf8_ctype, ascii;
};

const builtin_images_t& images() {
    static const builtin_images_t* made = [] {
        auto* m = new builtin_images_t;
        m->c_ctype = database::in_memory(ctype_image(ascii_name, 1), "C/LC_CTYPE");
        m->utf8_ctype = database::in_memory(ctype_image("UTF-8", 6), "C.UTF-8/LC_CTYPE");
        m->ascii = database::in_memory(ascii_codeset_image(), ascii_name);
        return m;
    }();
    return *made;
}

}  // namespace

std::shared_ptr<const database> builtin_database(std::string_view builtin,
                                                 std::string_view file) {
    const std::string b = builtin_locale(builtin);
    if (b == "C") {
        if (file == "LC_CTYPE") return images().c_ctype;
        if (file == ascii_name) return images().ascii;
    } else if (b == "C.UTF-8") {
        if (file == "LC_CTYPE") return images().utf8_ctype;
    }
    return nullptr;
}

}  // namespace vxlocale
