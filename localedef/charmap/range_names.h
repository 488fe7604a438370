// Ranges of symbolic names: <U00C0> .. <U00D6> stands for the names made
// of one prefix, a field of digits counting up and one suffix. The map
// reader, the class lists and the collation orders each read the ends of a
// range by their own rules; the names they form and recognise are these.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The digits of a name in a base, from its first digit in that base.
struct name_digits_t {
    std::size_t begin = 0;         // where they start: the prefix length
    std::size_t width = 0;         // how many follow one another
    unsigned long long value = 0;  // their number, ULLONG_MAX when larger
    bool overflow = false;         // the number is larger than 64 bits
};

// Lower-case hexadecimal digits count as digits here.
name_digits_t find_name_digits(std::string_view name, int base);

// One form of names: prefix + a number in `base` written with upper-case
// digits and zero-filled to `width` + suffix.
class name_form_t {
public:
    name_form_t(std::string_view prefix, std::size_t width, std::string_view suffix, int base);

    std::string name(unsigned long long n) const;
    // Makes `name`, which holds name(n - 1), name(n): in place, as a range
    // steps through its names one by one.
    void step(std::string& name, unsigned long long n) const;
    // The number of a name this form makes; false for any other name
    // (another prefix, width or suffix, a lower-case digit, more than 64
    // bits).
    bool number_of(std::string_view name, unsigned long long& n) const;

    // Calls f(number, name, value) for each entry of a table sorted by name
    // (get_w_cmap(), get_n_cmap()) whose name this form makes with a number
    // from lo to hi, in number order. Names of one form sort like their
    // numbers, so only the table's names between the two ends are read,
    // however many numbers lie between them.
    template <class Table, class F>
    void for_each_entry(const Table& table, unsigned long long lo, unsigned long long hi,
                        F f) const {
        if (hi < lo) return;
        const auto stop = table.upper_bound(name(hi));
        unsigned long long n;
        for (auto it = table.lower_bound(name(lo)); it != stop; ++it)
            if (number_of(it->first, n)) f(n, it->first, it->second);
    }

private:
    std::string prefix, suffix;
    std::size_t width;
    unsigned base;
};

// Whether `name` is the name that maps written from Unicode give the code point
// `cp`: <U, its upper-case hexadecimal digits zero-filled to 4 (to 8 above
// U+FFFF), >.
bool names_code_point(std::string_view name, unsigned long long cp);
