// The codeset database: tries from external bytes to a character's rank,
// from the UTF-8 form of a wide or UCS-4 value to the encoding, and from a
// UCS-4 value to its transliterations.
#include "vxlocale/codeset.h"

#include <cstring>

#include "format/records.h"
#include "runtime/mapped_file.h"

namespace vxlocale {

namespace {

// Converts text between a code set's external bytes, wide characters, UCS-4 and UTF-8, reading a
// mapped database file. The constructor checks the layout and keeps offsets and table counts,
// which later lookups use as their bounds. Decoding goes from bytes through a trie to a rank, then
// to the record at that rank. Encoding turns the value into a UTF-8 key, whose trie leaf is the
// offset of a string. Single-character methods report failure in their result, while the
// whole-string conversions throw with an offset.
constexpr std::size_t tab_bytes = sizeof(__vx_offset_tab_t);

}  // namespace

// Takes values up to 0x7FFFFFFF. A larger one would give a lead byte of 0xFE or 0xFF, which
// utf8_decode refuses, so callers filter first.
std::size_t utf8_encode(std::uint32_t v, unsigned char out[6]) {
    if (v < 0x80) {
        out[0] = static_cast<unsigned char>(v);
        return 1;
    }
    std::size_t n = v < 0x800 ? 2 : v < 0x10000 ? 3 : v < 0x200000 ? 4 : v < 0x4000000 ? 5 : 6;
    static const unsigned char lead[7] = {0, 0, 0xC0, 0xE0, 0xF0, 0xF8, 0xFC};
    // Filled from the last byte back, so that v ends up holding just the lead byte's bits: 0x20AC
    // gives 0xAC, then 0x82, and the remaining 2 makes 0xE2.
    for (std::size_t i = n - 1; i > 0; --i) {
        out[i] = static_cast<unsigned char>(0x80 | (v & 0x3F));
        v >>= 6;
    }
    out[0] = static_cast<unsigned char>(lead[n] | v);
    return n;
}

// Returns the length used, 0 when the input ends inside a character or is empty, and -1 for
// malformed bytes. *value is set only with a positive result.
int utf8_decode(const unsigned char* s, std::size_t n, std::uint32_t* value) {
    if (n == 0) return 0;
    unsigned char c = s[0];
    int len;
    std::uint32_t v;
    if (c < 0x80) {
        *value = c;
        return 1;
    } else if (c < 0xC0) {
        return -1;
    } else if (c < 0xE0) {
        len = 2, v = c & 0x1F;
    } else if (c < 0xF0) {
        len = 3, v = c & 0x0F;
    } else if (c < 0xF8) {
        len = 4, v = c & 0x07;
    } else if (c < 0xFC) {
        len = 5, v = c & 0x03;
    } else if (c < 0xFE) {
        len = 6, v = c & 0x01;
    } else {
        return -1;
    }
    for (int i = 1; i < len; ++i) {
        if (static_cast<std::size_t>(i) >= n) return 0;
        if ((s[i] & 0xC0) != 0x80) return -1;
        v = (v << 6) | (s[i] & 0x3F);
    }
    // Only the shortest form is a key of the tables.
    static const std::uint32_t least[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};
    // For example, C1 81 yields 0x41 in two bytes, below the least value 0x80 for that length, and
    // is refused.
    if (v < least[len]) return -1;
    *value = v;
    return len;
}

codeset::codeset(const std::string& path)
    : codeset(detail::map_file(path, sizeof(__vx_codecvt_t), false)) {}

codeset::codeset(std::shared_ptr<const database> file) {
    detail::area_t a;
    const auto h = detail::use_header<__vx_codecvt_t>(std::move(file), &file_, &a);
    const std::string& path = file_->path();
    data_ = a.base();
    data_size_ = a.size();
    // The areas lie back to back in this order; each table area holds whole
    // tables.
    const std::uint32_t bounds[] = {h.n_to_w_tab_off, h.w_to_n_tab_off, h.utf8_to_ext_tab_off,
                                    h.xliteration_off, h.wchar_off, h.codeset_off};
    detail::check_area_order(a, bounds, std::size(bounds));
    for (std::size_t i = 0; i < 4; ++i)
        if ((bounds[i + 1] - bounds[i]) % tab_bytes != 0)
            detail::damaged(path, "a table area of partial tables");
    n_to_w_ = h.n_to_w_tab_off;
    n_to_w_tabs_ = (h.w_to_n_tab_off - h.n_to_w_tab_off) / tab_bytes;
    w_to_n_ = h.w_to_n_tab_off;
    w_to_n_tabs_ = (h.utf8_to_ext_tab_off - h.w_to_n_tab_off) / tab_bytes;
    utf8_ = h.utf8_to_ext_tab_off;
    utf8_tabs_ = (h.xliteration_off - h.utf8_to_ext_tab_off) / tab_bytes;
    xlit_ = h.xliteration_off;
    xlit_tabs_ = (h.wchar_off - h.xliteration_off) / tab_bytes;
    wchars_ = h.wchar_off;
    chars_ = (h.codeset_off - h.wchar_off) / sizeof(__vx_codecvt_t::wchar_elm_t);
    name_ = a.string(h.codeset_off, "code set name");
    charmap_ = a.string(h.charmap_off, "character map name");
    mb_cur_max_ = h.mb_cur_max ? h.mb_cur_max : 1;
}

// Succeeds only when a leaf is reached on exactly the last key byte; an empty key or one that
// stops midway fails.
bool codeset::walk(std::uint32_t area, std::uint32_t tables, const unsigned char* key,
                   std::size_t n, std::uint32_t* leaf) const {
    std::uint32_t t = 0;
    for (std::size_t i = 0; i < n; ++i) {
        // Past the first step t comes from the file, so it is checked before it is used to form an
        // address.
        if (t >= tables) return false;
        std::uint32_t e;
        std::memcpy(&e, data_ + area + std::size_t(t) * tab_bytes + 4 * std::size_t(key[i]), 4);
        if (e == __vx_tab_invalid) return false;
        if (!(e & __vx_tab_continue)) {
            if (i + 1 != n) return false;  // the key goes on past a leaf
            *leaf = e;
            return true;
        }
        t = e & ~__vx_tab_continue;
    }
    return false;
}

int codeset::decode(const char* s, std::size_t n, std::uint32_t* rank) const {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    auto entry = [&](std::uint32_t t, unsigned b) {
        std::uint32_t e;
        std::memcpy(&e, data_ + n_to_w_ + std::size_t(t) * tab_bytes + 4 * std::size_t(b), 4);
        return e;
    };
    // The longest encoding wins: a character whose encoding begins others
    // stands in entry 0x00 of the table they continue in.
    std::uint32_t t = 0;
    int shorter = -1;
    std::uint32_t shorter_rank = 0;
    auto fall_back = [&](int otherwise) {
        if (shorter < 0) return otherwise;
        *rank = shorter_rank;
        return shorter;
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (t >= n_to_w_tabs_) return fall_back(-1);
        std::uint32_t e = entry(t, p[i]);
        if (e == __vx_tab_invalid || (i > 0 && p[i] == 0 && (e & __vx_tab_ends)))
            return fall_back(-1);
        if (!(e & __vx_tab_continue)) {
            if (e >= chars_) return fall_back(-1);
            *rank = e;
            return static_cast<int>(i + 1);
        }
        t = e & ~__vx_tab_continue;
        if (t < n_to_w_tabs_) {
            const std::uint32_t end = entry(t, 0);
            if (end != __vx_tab_invalid && !(end & __vx_tab_continue) && (end & __vx_tab_ends) &&
                (end & ~__vx_tab_ends) < chars_) {
                shorter = static_cast<int>(i + 1);
                shorter_rank = end & ~__vx_tab_ends;
            }
        }
    }
    // Input that ends inside a longer encoding: incomplete, unless it is a
    // character itself.
    return fall_back(0);
}

wchar_t codeset::wide_at(std::uint32_t rank) const {
    if (rank >= chars_) return 0;
    __vx_codecvt_t::wchar_elm_t c;
    std::memcpy(&c, data_ + wchars_ + std::size_t(rank) * sizeof c, sizeof c);
    return c.internal;
}

std::optional<char32_t> codeset::ucs4_at(std::uint32_t rank) const {
    if (rank >= chars_) return std::nullopt;
    __vx_codecvt_t::wchar_elm_t c;
    std::memcpy(&c, data_ + wchars_ + std::size_t(rank) * sizeof c, sizeof c);
    std::uint32_t u = static_cast<std::uint32_t>(c.ucs4);
    // A value with the top bit set counts as no UCS-4 value; a stored -1 becomes 0xFFFFFFFF and
    // ends here.
    if (u > 0x7FFFFFFFu) return std::nullopt;
    return static_cast<char32_t>(u);
}

// Returns how many bytes of s were used, not the character's full length. A three-byte character
// fed as two bytes and then one gives incomplete, with two bytes saved in st, and then 1.
std::size_t codeset::to_wide(wchar_t* out, const char* s, std::size_t n, mbstate& st) const {
    unsigned char buf[16];
    std::size_t have = st.count;
    if (have > sizeof st.bytes) have = 0;  // a foreign state: start afresh
    std::memcpy(buf, st.bytes, have);
    std::size_t take = n < sizeof buf - have ? n : sizeof buf - have;
    std::memcpy(buf + have, s, take);
    std::uint32_t rank = 0;
    int len = decode(reinterpret_cast<const char*>(buf), have + take, &rank);
    // Bytes are saved only while decode finds them unfinished, so a character ending within them
    // means that the state did not come from here; the subtraction at the end would give 0 or
    // wrap.
    if (len > 0 && static_cast<std::size_t>(len) <= have) len = -1;  // state held a character
    if (len < 0) {
        st = mbstate();
        return invalid;
    }
    if (len == 0) {
        // The pending bytes no longer fit in the state, so waiting for more input is impossible.
        if (have + take > sizeof st.bytes) {
            st = mbstate();
            return invalid;
        }
        std::memcpy(st.bytes, buf, have + take);
        st.count = static_cast<unsigned char>(have + take);
        return incomplete;
    }
    if (out) *out = wide_at(rank);
    st = mbstate();
    return static_cast<std::size_t>(len) - have;
}

bool codeset::encoding_at(std::uint32_t data_off, std::string& out) const {
    const detail::area_t a = detail::area_of(data_, data_size_, file_->path());
    std::string_view s;
    if (!a.try_string(data_off, &s)) return false;
    if (s.empty())
        out.push_back('\0');  // the NUL character: its encoding is the NUL byte
    else
        out.append(s);
    return true;
}

bool codeset::encode_through(std::uint32_t area, std::uint32_t tables, std::uint32_t v,
                             std::string& out) const {
    if (v > 0x7FFFFFFFu) return false;
    unsigned char key[6];
    std::size_t n = utf8_encode(v, key);
    std::uint32_t leaf;
    return walk(area, tables, key, n, &leaf) && encoding_at(leaf, out);
}

// Where wchar_t is a signed 32-bit type, a negative wc turns into a value above 0x7FFFFFFF and
// encode_through refuses it.
bool codeset::from_wide(wchar_t wc, std::string& out) const {
    return encode_through(w_to_n_, w_to_n_tabs_, static_cast<std::uint32_t>(wc), out);
}

bool codeset::from_ucs4(char32_t u, std::string& out) const {
    return encode_through(utf8_, utf8_tabs_, static_cast<std::uint32_t>(u), out);
}

// No table leads directly from wide to UCS-4, so wc is encoded and the bytes decoded again to find
// the rank. The decoded length must cover the whole encoding, or the rank would belong to a
// shorter character.
std::optional<char32_t> codeset::ucs4(wchar_t wc) const {
    std::string enc;
    if (!from_wide(wc, enc)) return std::nullopt;
    std::uint32_t rank;
    if (decode(enc.data(), enc.size(), &rank) != static_cast<int>(enc.size()))
        return std::nullopt;
    return ucs4_at(rank);
}

std::vector<std::string> codeset::transliterations(char32_t u) const {
    std::vector<std::string> out;
    std::uint32_t v = static_cast<std::uint32_t>(u), leaf;
    if (v > 0x7FFFFFFFu) return out;
    unsigned char key[6];
    std::size_t n = utf8_encode(v, key);
    if (!walk(xlit_, xlit_tabs_, key, n, &leaf)) return out;
    const detail::area_t a = detail::area_of(data_, data_size_, file_->path());
    for (std::uint64_t off = leaf;;) {
        std::string_view s;
        if (!a.try_string(off, &s)) break;
        const std::size_t len = s.size();
        // A block that ends at once: the character is deleted (replaced by
        // the empty string).
        if (len == 0) {
            if (off == leaf) out.emplace_back();
            break;
        }
        out.emplace_back(s);
        off += len + 1;
    }
    return out;
}

std::optional<std::string> codeset::transliterate(char32_t u) const {
    std::vector<std::string> all = transliterations(u);
    if (all.empty()) return std::nullopt;
    return all.front();
}

namespace {

// The offset counts bytes for the narrow and UTF-8 inputs, but wide characters for to_string.
[[noreturn]] void cannot(const char* what, std::size_t at) {
    throw error(std::string(what) + " at offset " + std::to_string(at));
}

// Calls f(rank, offset) for each character of `s` in the code set; a
// truncated or invalid one throws.
template <class F>
void for_each_char(const codeset& cs, std::string_view s, F f) {
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t rank;
        int len = cs.decode(s.data() + i, s.size() - i, &rank);
        // No state is carried over, so an unfinished character at the end is an error here, where
        // to_wide would wait for more.
        if (len <= 0) cannot(len == 0 ? "incomplete character" : "invalid character", i);
        f(rank, i);
        i += static_cast<std::size_t>(len);
    }
}

}  // namespace

std::wstring codeset::to_wstring(std::string_view s) const {
    std::wstring out;
    for_each_char(*this, s, [&](std::uint32_t rank, std::size_t) { out.push_back(wide_at(rank)); });
    return out;
}

std::string codeset::to_string(std::wstring_view s) const {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (!from_wide(s[i], out)) cannot("wide character without an encoding", i);
    return out;
}

std::string codeset::to_utf8(std::string_view s) const {
    std::string out;
    for_each_char(*this, s, [&](std::uint32_t rank, std::size_t i) {
        std::optional<char32_t> u = ucs4_at(rank);
        if (!u) cannot("character without a UCS-4 value", i);
        unsigned char buf[6];
        // Both arguments are evaluated before append reads buf, so the bytes are in place
        // whichever comes first.
        out.append(reinterpret_cast<const char*>(buf), utf8_encode(*u, buf));
    });
    return out;
}

std::string codeset::from_utf8(std::string_view s, bool translit) const {
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
    for (std::size_t i = 0; i < s.size();) {
        std::uint32_t u;
        int len = utf8_decode(p + i, s.size() - i, &u);
        if (len <= 0) cannot(len == 0 ? "incomplete UTF-8" : "invalid UTF-8", i);
        // A transliteration is looked up only when the character has no encoding of its own. It is
        // appended as stored, without passing through from_ucs4.
        if (!from_ucs4(u, out)) {
            std::optional<std::string> r = translit ? transliterate(u) : std::nullopt;
            if (!r) cannot("character without an encoding", i);
            out += *r;
        }
        i += static_cast<std::size_t>(len);
    }
    return out;
}

}  // namespace vxlocale
