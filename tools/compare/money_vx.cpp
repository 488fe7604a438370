// Money formatting of libvxlocale (money_put and money_get over its
// moneypunct), line for line as money_host.c prints it for strfmon. The
// locale is the compiled locale directory argv[1] (a UTF-8 locale).
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <sstream>

#include "vxlocale/facets.h"

namespace {

// Formats four fixed amounts with the locale's money facets and reads the narrow text back. main
// loads the compiled locale, wraps it in a std::locale and calls run twice, first for the national
// and then for the international form. run prints three lines per amount: narrow text, wide text
// and the value read back. The wide text needs the locale's codeset to become bytes, so main
// refuses a locale without one.
const long double amounts[] = {1234567.89L, -1234567.89L, 0.5L, -7.0L};
// Parallel to amounts by index, so both arrays must change together.
const char* const labels[] = {"+1234567.89", "-1234567.89", "+0.5", "-7"};

template <bool Intl>
void run(const std::locale& loc, const vxlocale::codeset& cs) {
    const char kind = Intl ? 'i' : 'n';
    const int frac = std::use_facet<std::moneypunct<char, Intl>>(loc).frac_digits();
    for (std::size_t k = 0; k < std::size(amounts); ++k) {
        // put_money takes the amount in its smallest unit: 1234567.89 with two fraction digits
        // becomes 123456789. rint removes the binary error of the product; with no fraction
        // digits, 0.5 becomes 0 in the default rounding mode (ties to even).
        long double units = std::rint(amounts[k] * std::pow(10.0L, frac));
        std::ostringstream out;
        out.imbue(loc);
        out << std::showbase << std::put_money(units, Intl);
        std::wostringstream wout;
        wout.imbue(loc);
        wout << std::showbase << std::put_money(units, Intl);
        std::string wide;
        try {
            // A failed conversion marks this result and lets the remaining checks run.
            wide = cs.to_string(wout.str());
        } catch (const vxlocale::error&) {
            wide = "(no encoding)";
        }
        std::printf("money %c\t%s\t%s\n", kind, labels[k], out.str().c_str());
        std::printf("wmoney %c\t%s\t%s\n", kind, labels[k], wide.c_str());

        // Our own output must read back (the symbol is there, so showbase).
        std::istringstream in(out.str());
        in.imbue(loc);
        long double back = 0;
        in >> std::showbase >> std::get_money(back, Intl);
        if (in.fail())
            std::printf("money_get %c\t%s\tfails\n", kind, labels[k]);
        else
            std::printf("money_get %c\t%s\t%.0Lf\n", kind, labels[k], back);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: money_vx LOCALE_DIR\n");
        return 2;
    }
    try {
        auto cl = std::make_shared<const vxlocale::compiled_locale>(argv[1]);
        if (!cl->monetary() || !cl->conv()) {
            std::fprintf(stderr, "money_vx: %s: no LC_MONETARY or codeset database\n", argv[1]);
            return 2;
        }
        std::locale loc = vxlocale::make_std_locale(cl);
        run<false>(loc, *cl->conv());
        run<true>(loc, *cl->conv());
    } catch (const vxlocale::error& e) {
        std::fprintf(stderr, "money_vx: %s\n", e.what());
        return 2;
    }
    return 0;
}
