// Name arithmetic of ranges: finding the digits of a name, forming the
// names of a range and recognising them.
#include "localedef/charmap/range_names.h"

#include <algorithm>
#include <climits>

#include "localedef/scanner/digits.h"

// Does the arithmetic on numbers embedded in symbolic names. find_name_digits measures the first
// run of digits in a name, and name_form_t holds the fixed parts around such a run: name() writes
// a number into the form, step() advances a written name by one, and number_of() reads a number
// back. names_code_point checks a name against a code point without building a string.
name_digits_t find_name_digits(std::string_view name, int base) {
    name_digits_t d;
    std::size_t i = 0;
    while (i < name.size() && digit_in_base(name[i], base) < 0) ++i;
    // In base 10, "<ab012>" gives begin 3, width 3 and value 12. With no digit, begin is the
    // name's size and width stays 0.
    d.begin = i;
    const unsigned long long b = static_cast<unsigned>(base);
    for (int v; i < name.size() && (v = digit_in_base(name[i], base)) >= 0; ++i, ++d.width) {
        // Tested before multiplying, so the value never wraps; after an overflow it stays at
        // ULLONG_MAX while width goes on counting.
        if (d.overflow || d.value > (ULLONG_MAX - static_cast<unsigned>(v)) / b) {
            d.overflow = true;
            d.value = ULLONG_MAX;
        } else {
            d.value = d.value * b + static_cast<unsigned>(v);
        }
    }
    return d;
}

name_form_t::name_form_t(std::string_view prefix, std::size_t width, std::string_view suffix,
                         int base)
    : prefix(prefix), suffix(suffix), width(width), base(static_cast<unsigned>(base)) {}

std::string name_form_t::name(unsigned long long n) const {
    static const char digits[] = "0123456789ABCDEF";
    char buf[64];  // 64 binary digits at most
    std::size_t len = 0;
    // Runs at least once, so 0 gets a digit. In base 16 with width 4, 26 is stored as A, 1 and
    // comes out as 001A.
    do {
        buf[len++] = digits[n % base];
        n /= base;
    } while (n != 0);
    std::string s;
    s.reserve(prefix.size() + std::max(width, len) + suffix.size());
    s += prefix;
    if (len < width) s.append(width - len, '0');
    while (len > 0) s += buf[--len];
    s += suffix;
    return s;
}

// Expects name to be the form's name for n - 1 and edits it in place. In base 16, 00FF turns both
// F digits to 0, carries into the next digit and becomes 0100; n itself is used only when the
// carry leaves the field, as from 99 to 100.
void name_form_t::step(std::string& name, unsigned long long n) const {
    static const char digits[] = "0123456789ABCDEF";
    for (std::size_t i = name.size() - suffix.size(); i-- > prefix.size();) {
        const int d = digit_in_base(name[i], static_cast<int>(base)) + 1;
        if (static_cast<unsigned>(d) < base) {
            name[i] = digits[d];
            return;
        }
        name[i] = '0';
    }
    name = this->name(n);  // one digit more than the field holds
}

bool name_form_t::number_of(std::string_view name, unsigned long long& n) const {
    // The size is compared first, which keeps the positions below within the name. A number that
    // outgrew the width is therefore not recognised.
    if (name.size() != prefix.size() + width + suffix.size() ||
        name.compare(0, prefix.size(), prefix) != 0 ||
        name.compare(prefix.size() + width, suffix.size(), suffix) != 0)
        return false;
    unsigned long long v = 0;
    for (std::size_t i = prefix.size(); i < prefix.size() + width; ++i) {
        const char c = name[i];
        // Only the digits name() writes: a lower-case one is another name.
        const int d = c >= 'a' ? -1 : digit_in_base(c, static_cast<int>(base));
        if (d < 0 || v > (ULLONG_MAX - static_cast<unsigned>(d)) / base) return false;
        v = v * base + static_cast<unsigned>(d);
    }
    n = v;
    return true;
}

// Accepts one spelling per code point: four upper-case digits up to FFFF, eight above. 0x41
// matches <U0041> but not <U00000041>.
bool names_code_point(std::string_view name, unsigned long long cp) {
    const std::size_t width = cp > 0xFFFF ? 8 : 4;
    if (cp > 0xFFFFFFFF || name.size() != width + 3 || name.compare(0, 2, "<U") != 0 ||
        name.back() != '>')
        return false;
    static const char digits[] = "0123456789ABCDEF";
    // The digits fill positions 2 to width + 1 and are compared from the last, as cp gives up its
    // low four bits first.
    for (std::size_t i = width + 1; i > 1; --i, cp >>= 4)
        if (name[i] != digits[cp & 0xF]) return false;
    return true;
}
