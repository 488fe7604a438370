// The conversion loop of vxconv. Bytes that convert to one byte go through
// a table; other characters through caches of the codeset lookups, since
// text repeats its characters and a trie walk per character is slow on a
// large database.
#include "tools/vxconv/transcoder.h"

#include <cstdio>
#include <cstring>

namespace vxconv {

// Converts blocks of bytes through UCS-4, trying the cheapest lookup first. The constructor sizes
// the caches and fills the single-byte table; feed then tries that table, the pair and quad caches
// for a codeset source, or the BMP cache for a UTF-8 source, and falls back to decode and encode.
// The caches fill as text passes through. An incomplete character stays in carry_ for the next
// feed, and finish, called last, reports what is left there. Once a message is set, feed refuses
// further input.
transcoder::transcoder(const vxlocale::codeset* src, const vxlocale::codeset* dst, policy_t policy)
    : src_(src), dst_(dst), policy_(policy) {
    if (src_) pairs_.resize(65536), quads_.resize(1 << 14);
    if (dst_) bmp_.resize(65536);
    for (int b = 0; b < 256; ++b) {
        single_[b] = -1;
        const unsigned char byte = static_cast<unsigned char>(b);
        std::uint32_t u;
        if (src_) {
            std::uint32_t rank;
            if (src_->decode(reinterpret_cast<const char*>(&byte), 1, &rank) != 1) continue;
            std::optional<char32_t> v = src_->ucs4_at(rank);
            if (!v) continue;
            u = *v;
        } else if (b < 0x80) {
            u = byte;
        } else {
            continue;
        }
        std::string enc;
        if (!encode(u, enc) || enc.size() != 1) continue;
        // The cast keeps high bytes positive: 0xE9 is stored as 233, whereas a signed char would
        // give -23 and read as "no entry".
        single_[b] = static_cast<unsigned char>(enc[0]);
    }
}

// The caller guarantees four readable bytes. The tests come before the first write to q, so a
// failure leaves the older entry usable. A three-byte character is keyed together with the byte
// after it and may fill several slots.
bool transcoder::learn_quad(const unsigned char* p, std::size_t n, quad_t& q) {
    std::uint32_t u;
    int got = decode(p, n < 4 ? n : 4, &u);
    std::string enc;
    if (got < 3 || !encode(u, enc) || enc.size() > sizeof q.out) return false;
    std::memcpy(&q.key, p, 4);
    std::memcpy(q.out, enc.data(), enc.size());
    q.out_len = static_cast<std::uint8_t>(enc.size());
    q.len = static_cast<std::uint8_t>(got);
    return true;
}

int transcoder::decode(const unsigned char* p, std::size_t n, std::uint32_t* ucs) {
    if (!src_) return vxlocale::utf8_decode(p, n, ucs);
    std::uint32_t rank;
    int got = src_->decode(reinterpret_cast<const char*>(p), n, &rank);
    if (got > 0) {
        std::optional<char32_t> v = src_->ucs4_at(rank);
        // The character is valid in the source but has no UCS-4 value, which callers must tell
        // apart from invalid input (-1).
        if (!v) return -2;
        *ucs = *v;
    }
    return got;
}

// Marks the pair as unusable first, so the early return needs no cleanup. A character of one byte
// is stored too, with len 1, when its encoding did not fit the single-byte table.
void transcoder::learn_pair(const unsigned char* p, pair_t& e) {
    e.out_len = 0xFF;
    std::uint32_t u;
    int got = decode(p, 2, &u);
    if (got == 0) e.len = 0xFF;
    std::string enc;
    if (got <= 0 || !encode(u, enc) || enc.size() > sizeof e.out) return;
    std::memcpy(e.out, enc.data(), enc.size());
    e.out_len = static_cast<std::uint8_t>(enc.size());
    e.len = static_cast<std::uint8_t>(got);
}

bool transcoder::encode(std::uint32_t u, std::string& out) {
    if (!dst_) {
        unsigned char buf[6];
        out.append(reinterpret_cast<const char*>(buf), vxlocale::utf8_encode(u, buf));
        return true;
    }
    if (u >= bmp_.size()) return dst_->from_ucs4(u, out);
    encoded_t& e = bmp_[u];
    if (e.len == 0) {
        std::string enc;
        // Encodings over seven bytes do not fit an entry, so they are appended directly and looked
        // up again next time.
        if (!dst_->from_ucs4(u, enc)) e.len = 0xFF;
        else if (enc.size() > sizeof e.bytes) return out.append(enc), true;
        else std::memcpy(e.bytes, enc.data(), enc.size()), e.len = static_cast<std::uint8_t>(enc.size());
    }
    if (e.len == 0xFF) return false;
    out.append(e.bytes, e.len);
    return true;
}

// Returns false so that callers can return its result directly. The position counts from the start
// of the stream, because offset_ covers the bytes consumed by earlier calls.
bool transcoder::fail(const char* what, std::size_t at) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s at byte %llu", what,
                  static_cast<unsigned long long>(offset_ + at));
    message_ = buf;
    return false;
}

bool transcoder::unconvertible(std::uint32_t u, std::size_t at, std::string& out) {
    switch (policy_) {
    case policy_t::skip: return true;
    case policy_t::translit:
        if (std::optional<std::string> r = dst_ ? dst_->transliterate(u) : std::nullopt) {
            out += *r;
            return true;
        }
        encode('?', out);
        return true;
    default: {
        char what[40];
        std::snprintf(what, sizeof what, "cannot convert U+%04X", static_cast<unsigned>(u));
        return fail(what, at);
    }
    }
}

bool transcoder::feed(std::string_view in, std::string& out) {
    if (failed()) return false;
    std::string_view text = in;
    if (!carry_.empty()) {
        // text views joined_ and not carry_, so assigning carry_ at the end does not overwrite its
        // own source.
        joined_.assign(carry_);
        joined_.append(in);
        text = joined_;
    }
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    out.reserve(out.size() + n + n / 2);
    std::size_t i = 0;
    // The common cases write through a pointer into room made ahead.
    std::size_t used = out.size();
    out.resize(used + n + 64);
    char* o = out.data() + used;
    char* o_end = out.data() + out.size();
    auto sync = [&] { out.resize(static_cast<std::size_t>(o - out.data())); };
    // Growing may move the buffer, so both pointers are rebuilt from the offset.
    auto room = [&](std::size_t k) {
        if (static_cast<std::size_t>(o_end - o) >= k) return;
        std::size_t at = static_cast<std::size_t>(o - out.data());
        out.resize(out.size() * 2 + k);
        o = out.data() + at;
        o_end = out.data() + out.size();
    };
    while (i < n) {
        // The fast paths copy a fixed six to eight bytes whatever the real length, and this makes
        // space for that.
        room(16);
        if (std::int16_t b = single_[p[i]]; b >= 0) {
            *o++ = static_cast<char>(b);
            ++i;
            continue;
        }
        if (src_ && i + 1 < n) {
            // The first byte is the high half of the index: 0x81 0x40 selects entry 0x8140.
            pair_t& d = pairs_[std::size_t(p[i]) << 8 | p[i + 1]];
            if (d.out_len == 0) learn_pair(p + i, d);
            if (d.out_len != 0xFF) {
                std::memcpy(o, &d, 8);  // the bytes past out_len are overwritten next
                o += d.out_len;
                i += d.len;
                continue;
            }
            if (d.len == 0xFF && i + 3 < n) {
                std::uint32_t key;
                std::memcpy(&key, p + i, 4);
                // The shift leaves 14 bits, matching the 16384 slots. On a collision the key
                // differs and learn_quad replaces the entry.
                quad_t& q = quads_[(key * 2654435761u) >> 18];
                if ((q.len && q.key == key) || learn_quad(p + i, n - i, q)) {
                    std::memcpy(o, q.out, sizeof q.out);
                    o += q.out_len;
                    i += q.len;
                    continue;
                }
            }
        }
        if (!src_ && p[i] >= 0xC2 && p[i] < 0xF0 && dst_) {
            // UTF-8 of two or three bytes: the value indexes the cache.
            std::uint32_t v;
            int len = vxlocale::utf8_decode(p + i, n - i, &v);
            // An entry is filled when the slow path first encodes the character; until then, and
            // for characters without an encoding, this test fails.
            if (len > 0 && v < bmp_.size() && bmp_[v].len && bmp_[v].len != 0xFF) {
                std::memcpy(o, bmp_[v].bytes, sizeof bmp_[v].bytes);
                o += bmp_[v].len;
                i += static_cast<std::size_t>(len);
                continue;
            }
        }
        // Cuts the spare room off, because the slow path appends to the string itself.
        sync();
        std::uint32_t u = 0;
        int len = decode(p + i, n - i, &u);
        // The rest waits for the next block; no character is this long,
        // only a damaged table that leads on and on.
        if (len == 0 && n - i > 64) len = -1;
        if (len == 0) break;
        if (len == -1) {
            if (policy_ != policy_t::skip) return fail("invalid input", i);
            ++i;
            o = out.data() + out.size();
            out.resize(out.size() + 64);
            o_end = out.data() + out.size();
            continue;
        }
        if (len == -2) {
            // No UCS-4 value: nothing to encode or transliterate.
            std::uint32_t rank;
            // Decodes again for the length, which the -2 result replaced.
            len = src_->decode(text.data() + i, n - i, &rank);
            if (policy_ == policy_t::stop) return fail("character without a UCS-4 value", i);
            if (policy_ == policy_t::translit) encode('?', out);
        } else if (!encode(u, out) && !unconvertible(u, i, out)) {
            return false;
        }
        i += static_cast<std::size_t>(len);
        used = out.size();
        out.resize(used + 64);
        o = out.data() + used;
        o_end = out.data() + out.size();
    }
    sync();
    // Keeps the unfinished character; offset_ then points at its first byte.
    carry_.assign(text.substr(i));
    offset_ += i;
    return true;
}

void transcoder::finish(std::string&) {
    if (!failed() && !carry_.empty()) fail("incomplete input", 0);
}

}  // namespace vxconv
