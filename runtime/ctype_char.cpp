// std::ctype<char> over the byte tables of LC_CTYPE.
#include "vxlocale/facets.h"

namespace vxlocale {

// The base keeps a pointer to table_, which the body fills.
ctype_char_facet::ctype_char_facet(locale_ptr loc, std::size_t refs)
    : std::ctype<char>(table_, false, refs), loc_(std::move(loc)), table_() {
    // A plain pointer is enough, since loc_ holds the locale and with it the table. The parameter
    // loc has already been moved from.
    const ctype_table* t = loc_->ctype().get();
    if (!t) throw vxlocale::error(loc_->path() + ": no LC_CTYPE database");
    // The two sets of bits are numbered independently, so they are matched by name. The standard
    // alnum and graph need no row, being unions of classes listed here.
    static const struct {
        std::uint32_t ours;
        mask theirs;
    } bits[] = {{class_mask::space, space}, {class_mask::print, print},
                {class_mask::cntrl, cntrl}, {class_mask::upper, upper},
                {class_mask::lower, lower}, {class_mask::alpha, alpha},
                {class_mask::digit, digit}, {class_mask::punct, punct},
                {class_mask::xdigit, xdigit}, {class_mask::blank, blank}};
    // byte_classes takes a single byte, so filling stops at 256; a longer table keeps zero masks
    // beyond that.
    for (std::size_t c = 0; c < table_size && c < 256; ++c) {
        std::uint32_t m = t->byte_classes(static_cast<unsigned char>(c));
        mask r = mask();
        for (const auto& b : bits)
            if (m & b.ours) r |= b.theirs;
        table_[c] = r;
    }
}

char ctype_char_facet::do_toupper(char c) const {
    // Where char is signed, -23 becomes byte 233, the index of its entry.
    return static_cast<char>(loc_->ctype()->toupper_byte(static_cast<unsigned char>(c)));
}

const char* ctype_char_facet::do_toupper(char* lo, const char* hi) const {
    // Converts in place and returns hi, as the base class specifies.
    for (; lo < hi; ++lo) *lo = do_toupper(*lo);
    return hi;
}

char ctype_char_facet::do_tolower(char c) const {
    return static_cast<char>(loc_->ctype()->tolower_byte(static_cast<unsigned char>(c)));
}

const char* ctype_char_facet::do_tolower(char* lo, const char* hi) const {
    for (; lo < hi; ++lo) *lo = do_tolower(*lo);
    return hi;
}

}  // namespace vxlocale
