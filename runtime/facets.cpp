// The std::locale facets over a compiled locale.
#include "vxlocale/facets.h"

#include "runtime/facet_text.h"

#include <climits>
#include <cstring>
#include <functional>

namespace vxlocale {

using detail::pick;
using detail::single;
using detail::std_grouping;

namespace {

// Unpacks what store_state packed: the count in byte 0, the pending bytes after it. A zeroed
// std::mbstate_t therefore gives a count of 0 with zero bytes. The two functions must change
// together.
mbstate state_of(const std::mbstate_t& st) {
    // The copy below reads sizeof(mbstate) bytes out of the standard type, which must be at least
    // that large.
    static_assert(sizeof(std::mbstate_t) >= sizeof(mbstate));
    mbstate s;
    unsigned char raw[sizeof s];
    std::memcpy(raw, &st, sizeof raw);
    s.count = raw[0];
    std::memcpy(s.bytes, raw + 1, sizeof s.bytes);
    return s;
}

// Writes only the leading sizeof(mbstate) bytes of st; whatever follows them stays as it was.
void store_state(std::mbstate_t& st, const mbstate& s) {
    unsigned char raw[sizeof s];
    raw[0] = s.count;
    std::memcpy(raw + 1, s.bytes, sizeof s.bytes);
    std::memcpy(&st, raw, sizeof raw);
}

}  // namespace

// ---- ctype<wchar_t> ----

ctype_facet::ctype_facet(locale_ptr loc, std::size_t refs) : std::ctype<wchar_t>(refs), loc_(std::move(loc)) {}

// Translates the database bits to the library's mask, one class at a time. Without an LC_CTYPE
// table the result is an empty mask, so do_is is false for every character and do_scan_is runs to
// the end.
std::ctype_base::mask ctype_facet::classes(wchar_t c) const {
    std::uint32_t m = loc_->ctype() ? loc_->ctype()->classes(c) : 0;
    mask r = mask();
    if (m & class_mask::space) r |= space;
    if (m & class_mask::blank) r |= blank;
    if (m & class_mask::print) r |= print;
    if (m & class_mask::cntrl) r |= cntrl;
    if (m & class_mask::upper) r |= upper;
    if (m & class_mask::lower) r |= lower;
    if (m & class_mask::alpha) r |= alpha;
    if (m & class_mask::digit) r |= digit;
    if (m & class_mask::punct) r |= punct;
    if (m & class_mask::xdigit) r |= xdigit;
    return r;
}

// One common bit is enough, so a union such as alnum accepts a letter as well as a digit.
bool ctype_facet::do_is(mask m, wchar_t c) const { return (classes(c) & m) != 0; }

const wchar_t* ctype_facet::do_is(const wchar_t* lo, const wchar_t* hi, mask* vec) const {
    // vec must have room for one mask per character of the range.
    for (; lo < hi; ++lo, ++vec) *vec = classes(*lo);
    return hi;
}

const wchar_t* ctype_facet::do_scan_is(mask m, const wchar_t* lo, const wchar_t* hi) const {
    while (lo < hi && !do_is(m, *lo)) ++lo;
    // This is hi when no character matches.
    return lo;
}

const wchar_t* ctype_facet::do_scan_not(mask m, const wchar_t* lo, const wchar_t* hi) const {
    while (lo < hi && do_is(m, *lo)) ++lo;
    return lo;
}

wchar_t ctype_facet::do_toupper(wchar_t c) const {
    // Without an LC_CTYPE table the character is returned unchanged.
    return loc_->ctype() ? loc_->ctype()->toupper(c) : c;
}

const wchar_t* ctype_facet::do_toupper(wchar_t* lo, const wchar_t* hi) const {
    for (; lo < hi; ++lo) *lo = do_toupper(*lo);
    return hi;
}

wchar_t ctype_facet::do_tolower(wchar_t c) const {
    return loc_->ctype() ? loc_->ctype()->tolower(c) : c;
}

const wchar_t* ctype_facet::do_tolower(wchar_t* lo, const wchar_t* hi) const {
    for (; lo < hi; ++lo) *lo = do_tolower(*lo);
    return hi;
}

wchar_t ctype_facet::do_widen(char c) const {
    // The local shared_ptr keeps the codeset alive for the whole call.
    std::shared_ptr<const codeset> cs = loc_->conv();
    // With no codeset just the ASCII bytes can be widened; byte 0xE9 gives WEOF.
    if (!cs) return static_cast<unsigned char>(c) < 0x80 ? c : static_cast<wchar_t>(WEOF);
    std::uint32_t rank;
    // The byte must decode as a complete character by itself. Any other result of decode gives
    // WEOF, and rank is then not read.
    return cs->decode(&c, 1, &rank) == 1 ? cs->wide_at(rank) : static_cast<wchar_t>(WEOF);
}

const char* ctype_facet::do_widen(const char* lo, const char* hi, wchar_t* to) const {
    for (; lo < hi; ++lo, ++to) *to = do_widen(*lo);
    return hi;
}

char ctype_facet::do_narrow(wchar_t c, char dfault) const {
    std::shared_ptr<const codeset> cs = loc_->conv();
    // wchar_t is signed on some platforms, hence the lower bound. Here 0x41 gives 'A' and 0xE9
    // gives dfault.
    if (!cs) return c >= 0 && c < 0x80 ? static_cast<char>(c) : dfault;
    std::string enc;
    // A character whose encoding takes two or more bytes has no narrow form and gives dfault, just
    // like one that cannot be encoded.
    return cs->from_wide(c, enc) && enc.size() == 1 ? enc[0] : dfault;
}

const wchar_t* ctype_facet::do_narrow(const wchar_t* lo, const wchar_t* hi, char dfault,
                                      char* to) const {
    for (; lo < hi; ++lo, ++to) *to = do_narrow(*lo, dfault);
    return hi;
}

// ---- codecvt<wchar_t, char, mbstate_t> ----

codecvt_facet::codecvt_facet(locale_ptr loc, std::size_t refs)
    : std::codecvt<wchar_t, char, std::mbstate_t>(refs), loc_(std::move(loc)) {
    // Checked once here because the conversion methods dereference conv() without testing it.
    if (!loc_->conv()) throw vxlocale::error(loc_->path() + ": no codeset database");
}

std::codecvt_base::result codecvt_facet::do_out(state_type&, const wchar_t* from,
                                                const wchar_t* from_end,
                                                const wchar_t*& from_next, char* to,
                                                char* to_end, char*& to_next) const {
    const codeset& cs = *loc_->conv();
    // Each character is encoded here first and copied out only if all of it fits, so the output
    // never ends inside a character. With one byte of room left, a two-byte character gives
    // partial and stays unread.
    std::string enc;
    result r = ok;
    for (; from < from_end; ++from) {
        enc.clear();
        if (!cs.from_wide(*from, enc)) {
            r = error;
            break;
        }
        if (enc.size() > static_cast<std::size_t>(to_end - to)) {
            r = partial;
            break;
        }
        std::memcpy(to, enc.data(), enc.size());
        to += enc.size();
    }
    // Set on every way out: after an error or partial, from_next is at the character that was not
    // written, and to_next is just past the last one that was.
    from_next = from;
    to_next = to;
    return r;
}

std::codecvt_base::result codecvt_facet::do_in(state_type& st, const char* from,
                                               const char* from_end, const char*& from_next,
                                               wchar_t* to, wchar_t* to_end,
                                               wchar_t*& to_next) const {
    const codeset& cs = *loc_->conv();
    // Work is done on a local copy, which may already hold bytes of a character begun in an
    // earlier call; it is written back before returning.
    mbstate s = state_of(st);
    result r = ok;
    // The test on to guarantees a free slot for the character to_wide stores.
    while (from < from_end && to < to_end) {
        std::size_t n = cs.to_wide(to, from, static_cast<std::size_t>(from_end - from), s);
        if (n == codeset::invalid) {
            // from is not advanced, so from_next points to where the failing conversion started.
            r = error;
            break;
        }
        if (n == codeset::incomplete) {
            from = from_end;  // kept in the state
            break;
        }
        from += n;
        ++to;
    }
    // Two cases are partial: the output filled up with input left over, or the input ended inside
    // a character. After two bytes of a three-byte character, from_next equals from_end but the
    // state is not initial, and the caller has to supply the rest.
    if (r == ok && (from < from_end || !s.initial())) r = partial;
    store_state(st, s);
    from_next = from;
    to_next = to;
    return r;
}

std::codecvt_base::result codecvt_facet::do_unshift(state_type& st, char* to, char*,
                                                    char*& to_next) const {
    // There is never anything to write. The only question is whether st still holds the start of
    // an unfinished character, which is an error at the end of the output.
    to_next = to;
    return state_of(st).initial() ? noconv : error;
}

int codecvt_facet::do_encoding() const noexcept {
    // By the standard's convention, 1 means that every character takes exactly one byte and 0
    // means that the width varies.
    return loc_->conv()->mb_cur_max() == 1 ? 1 : 0;
}

bool codecvt_facet::do_always_noconv() const noexcept { return false; }

int codecvt_facet::do_length(state_type& st, const char* from, const char* end,
                             std::size_t max) const {
    // Decodes like do_in but discards the characters, counting the bytes that make up at most max
    // of them.
    const codeset& cs = *loc_->conv();
    mbstate s = state_of(st);
    const char* p = from;
    for (std::size_t k = 0; k < max && p < end; ++k) {
        // to_wide may record the bytes of an unfinished character in s. Going back to this copy
        // keeps the state in step with p, which does not move past such bytes, unlike in do_in.
        // For two one-byte characters and the first byte of a longer one, the result is 2.
        mbstate before = s;
        std::size_t n = cs.to_wide(nullptr, p, static_cast<std::size_t>(end - p), s);
        if (n == codeset::invalid || n == codeset::incomplete) {
            s = before;
            break;
        }
        p += n;
    }
    store_state(st, s);
    return static_cast<int>(p - from);
}

int codecvt_facet::do_max_length() const noexcept { return loc_->conv()->mb_cur_max(); }

// ---- collate ----

template <class CharT>
collate_facet<CharT>::collate_facet(locale_ptr loc, std::size_t refs)
    : std::collate<CharT>(refs), loc_(std::move(loc)) {
    if (!loc_->collation()) throw vxlocale::error(loc_->path() + ": no LC_COLLATE database");
}

template <class CharT>
int collate_facet<CharT>::do_compare(const CharT* lo1, const CharT* hi1, const CharT* lo2,
                                     const CharT* hi2) const {
    using view = std::basic_string_view<CharT>;
    return loc_->collation()->compare(view(lo1, hi1 - lo1), view(lo2, hi2 - lo2));
}

template <class CharT>
typename collate_facet<CharT>::string_type collate_facet<CharT>::do_transform(
    const CharT* lo, const CharT* hi) const {
    // The key is made so that plain comparison of two keys gives the collation order.
    std::string key = loc_->collation()->sort_key(std::basic_string_view<CharT>(lo, hi - lo));
    if constexpr (std::is_same_v<CharT, char>) {
        return key;
    } else {
        // One wide character per key byte keeps the order.
        string_type w;
        w.reserve(key.size());
        // Going through unsigned char keeps high bytes high: 0xE9 becomes 233, where a signed char
        // would give -23 and sort before ASCII.
        for (char c : key) w.push_back(static_cast<CharT>(static_cast<unsigned char>(c)));
        return w;
    }
}

template <class CharT>
long collate_facet<CharT>::do_hash(const CharT* lo, const CharT* hi) const {
    // Hashing the sort key, not the text, gives equal hashes to different strings that share a
    // key.
    return static_cast<long>(std::hash<std::string>()(
        loc_->collation()->sort_key(std::basic_string_view<CharT>(lo, hi - lo))));
}

// ---- numpunct and moneypunct ----

template <class CharT>
numpunct_facet<CharT>::numpunct_facet(locale_ptr loc, std::size_t refs)
    : std::numpunct<CharT>(refs) {
    // The locale is not stored: everything needed is taken from v in this body, while loc still
    // holds it.
    const numeric_values* v = loc->numeric();
    if (!v) throw vxlocale::error(loc->path() + ": no LC_NUMERIC database");
    // An empty text, or one of several characters, cannot be returned as a single CharT, so '.'
    // and ',' stand in.
    decimal_point_ = single<CharT>(v->decimal_point, CharT('.'));
    thousands_sep_ = single<CharT>(v->thousands_sep, CharT(','));
    // A separator that is not one character cannot be put between groups.
    grouping_ = pick<CharT>(v->thousands_sep).size() == 1 ? std_grouping(v->grouping) : "";
    // Spelled out by character because a string literal would fix the character type.
    const CharT t[] = {'t', 'r', 'u', 'e', 0}, f[] = {'f', 'a', 'l', 's', 'e', 0};
    truename_ = pick<CharT>(v->truename).empty() ? string_type(t) : pick<CharT>(v->truename);
    falsename_ = pick<CharT>(v->falsename).empty() ? string_type(f) : pick<CharT>(v->falsename);
}

// The member templates are defined in this source file, so other sources can link only to the
// instances listed here.
template class collate_facet<char>;
template class collate_facet<wchar_t>;
template class numpunct_facet<char>;
template class numpunct_facet<wchar_t>;

std::locale make_std_locale(locale_ptr loc, const std::locale& base) {
    // Every step builds a new locale that differs from the last in one facet and takes charge of
    // that facet. A category the compiled locale lacks leaves the facet of base in place.
    std::locale out = base;
    if (loc->ctype()) {
        out = std::locale(out, new ctype_facet(loc));
        out = std::locale(out, new ctype_char_facet(loc));
    }
    // Guarded because the constructor throws without a codeset; the collate and numpunct facets
    // below are guarded for the same reason.
    if (loc->conv()) out = std::locale(out, new codecvt_facet(loc));
    if (loc->collation()) {
        out = std::locale(out, new collate_facet<char>(loc));
        out = std::locale(out, new collate_facet<wchar_t>(loc));
    }
    if (loc->numeric()) {
        out = std::locale(out, new numpunct_facet<char>(loc));
        out = std::locale(out, new numpunct_facet<wchar_t>(loc));
    }
    if (loc->monetary()) {
        // The second template argument selects the international form of moneypunct, so both forms
        // are installed for both character types.
        out = std::locale(out, new moneypunct_facet<char, false>(loc));
        out = std::locale(out, new moneypunct_facet<char, true>(loc));
        out = std::locale(out, new moneypunct_facet<wchar_t, false>(loc));
        out = std::locale(out, new moneypunct_facet<wchar_t, true>(loc));
        out = std::locale(out, new money_put_facet<char>());
        out = std::locale(out, new money_put_facet<wchar_t>());
        out = std::locale(out, new money_get_facet<char>());
        out = std::locale(out, new money_get_facet<wchar_t>());
    }
    if (loc->time()) {
        out = std::locale(out, new time_get_facet<char>(loc));
        out = std::locale(out, new time_get_facet<wchar_t>(loc));
        out = std::locale(out, new time_put_facet<char>(loc));
        out = std::locale(out, new time_put_facet<wchar_t>(loc));
    }
    return out;
}

std::locale make_std_locale(const std::string& dir, const std::locale& base) {
    // The facets that keep loc share ownership, so the compiled locale lives as long as the last
    // of them. A dir that is not a directory throws.
    return make_std_locale(std::make_shared<const compiled_locale>(dir), base);
}

}  // namespace vxlocale
