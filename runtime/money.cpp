// std::moneypunct over LC_MONETARY: the patterns and signs strfmon uses.
#include <cstdio>
#include <ios>
#include <string>

#include "runtime/facet_text.h"
#include "vxlocale/facets.h"

namespace vxlocale {

namespace {

using part = std::money_base::part;

// The international number where the source gave it, else the national
// one, as programs expect of int_p_cs_precedes and the like.
int choose(const int (&v)[2], bool intl) { return intl && v[1] >= 0 ? v[1] : v[0]; }

// The pattern strfmon follows for a sign position (0 parentheses, 1 sign
// first, 2 sign last, 3 sign before the symbol, 4 sign after it), the
// symbol before or after the value, and the space rule 0, 1 (between
// the value and the symbol, or the symbol with its sign) or 2 (between
// the sign and the symbol where they meet; nothing elsewhere, so that an
// empty sign leaves no stray space; parentheses are no sign to meet). A position not given keeps the
// classic pattern.
std::money_base::pattern money_pattern(int sign_posn, int cs_precedes, int sep_by_space) {
    std::money_base::pattern r;
    const bool cs_first = cs_precedes != 0;
    char p[3];
    auto order = [&](part a, part b, part c) {
        p[0] = static_cast<char>(a);
        p[1] = static_cast<char>(b);
        p[2] = static_cast<char>(c);
    };
    switch (sign_posn) {
    case 0:
    case 1:
        if (cs_first) order(part::sign, part::symbol, part::value);
        else order(part::sign, part::value, part::symbol);
        break;
    case 2:
        if (cs_first) order(part::symbol, part::value, part::sign);
        else order(part::value, part::symbol, part::sign);
        break;
    case 3:
        if (cs_first) order(part::sign, part::symbol, part::value);
        else order(part::value, part::sign, part::symbol);
        break;
    default:
        if (cs_first) order(part::symbol, part::sign, part::value);
        else order(part::value, part::symbol, part::sign);
        break;
    }
    // The space goes before p[at]; none closes the pattern.
    int at = -1;
    if (sep_by_space == 1) {
        if (p[0] == part::value) at = 1;
        else if (p[2] == part::value) at = 2;
        else at = p[0] == part::symbol ? 1 : 2;
    } else if (sep_by_space == 2 && sign_posn != 0) {
        auto meet = [&](int i) {
            return (p[i] == part::sign && p[i + 1] == part::symbol) ||
                   (p[i] == part::symbol && p[i + 1] == part::sign);
        };
        if (meet(0)) at = 1;
        else if (meet(1)) at = 2;
    }
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        if (i == at) r.field[k++] = part::space;
        r.field[k++] = p[i];
    }
    if (k == 3) r.field[3] = part::none;
    return r;
}

// A sign as stored. The compiler writes "()" for the narrow sign of a
// pattern with parentheses; the wide sign keeps the source's value, so
// the narrow one is that, in the locale's encoding.
template <class CharT>
std::basic_string<CharT> stored_sign(const compiled_locale& loc, const text& t) {
    if constexpr (sizeof(CharT) == 1) {
        if (t.narrow == "()" && t.wide != L"()" && loc.conv()) {
            try {
                return loc.conv()->to_string(t.wide);
            } catch (const vxlocale::error&) {
                return "";
            }
        }
    }
    return detail::pick<CharT>(t);
}

}  // namespace

template <class CharT, bool Intl>
moneypunct_facet<CharT, Intl>::moneypunct_facet(locale_ptr loc, std::size_t refs)
    : std::moneypunct<CharT, Intl>(refs) {
    const monetary_values* v = loc->monetary();
    if (!v) throw vxlocale::error(loc->path() + ": no LC_MONETARY database");
    decimal_point_ = detail::single<CharT>(v->mon_decimal_point, CharT('.'));
    thousands_sep_ = detail::single<CharT>(v->mon_thousands_sep, CharT(','));
    grouping_ = detail::pick<CharT>(v->mon_thousands_sep).size() == 1
                    ? detail::std_grouping(v->mon_grouping)
                    : "";
    curr_symbol_ = detail::pick<CharT>(v->curr_symbol[Intl ? 1 : 0]);
    // int_curr_symbol ends in the character strfmon puts between it and
    // the value; here the pattern's space does that.
    if (Intl && curr_symbol_.size() == 4) curr_symbol_.resize(3);
    // What the source leaves out is what strfmon takes then: two digits,
    // the sign first, the symbol first and no space, "-" for an empty
    // negative sign.
    frac_digits_ = choose(v->frac_digits, Intl);
    if (frac_digits_ < 0) frac_digits_ = 2;
    auto given = [&](const int (&n)[2], int dfault) {
        int x = choose(n, Intl);
        return x < 0 ? dfault : x;
    };
    const int p_posn = given(v->p_sign_posn, 1), n_posn = given(v->n_sign_posn, 1);
    // Parentheses enclose negative amounts only; a positive amount with
    // position 0 has no sign at all.
    const CharT parens[] = {CharT('('), CharT(')'), CharT()};
    positive_sign_ = p_posn == 0 ? string_type() : stored_sign<CharT>(*loc, v->positive_sign);
    negative_sign_ = n_posn == 0 ? string_type(parens) : stored_sign<CharT>(*loc, v->negative_sign);
    if (negative_sign_.empty() && v->n_sign_posn[0] < 0) negative_sign_.assign(1, CharT('-'));
    pos_format_ = money_pattern(p_posn, given(v->p_cs_precedes, 1), given(v->p_sep_by_space, 0));
    neg_format_ = money_pattern(n_posn, given(v->n_cs_precedes, 1), given(v->n_sep_by_space, 0));
}

template <class CharT>
typename money_put_facet<CharT>::iter_type money_put_facet<CharT>::do_put(
    iter_type s, bool intl, std::ios_base& io, CharT fill, long double units) const {
    char buf[64];
    int n = std::snprintf(buf, sizeof buf, "%.*Lf", 0, units);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buf)
        return std::money_put<CharT>::do_put(s, intl, io, fill, units);
    const auto& ct = std::use_facet<std::ctype<CharT>>(io.getloc());
    string_type digits(static_cast<std::size_t>(n), CharT());
    ct.widen(buf, buf + n, &digits[0]);
    return do_put(s, intl, io, fill, digits);
}

template <class CharT>
typename money_put_facet<CharT>::iter_type money_put_facet<CharT>::do_put(
    iter_type s, bool intl, std::ios_base& io, CharT fill, const string_type& digits) const {
    const std::locale loc = io.getloc();
    const auto& ct = std::use_facet<std::ctype<CharT>>(loc);
    const int frac = intl ? std::use_facet<std::moneypunct<CharT, true>>(loc).frac_digits()
                          : std::use_facet<std::moneypunct<CharT, false>>(loc).frac_digits();
    // The base facet writes ".50" for 50 units: give it the leading zeros.
    const std::size_t sign = !digits.empty() && digits[0] == ct.widen('-') ? 1 : 0;
    std::size_t count = 0;
    while (sign + count < digits.size() && ct.is(std::ctype_base::digit, digits[sign + count]))
        ++count;
    if (frac <= 0 || count == 0 || count > static_cast<std::size_t>(frac))
        return std::money_put<CharT>::do_put(s, intl, io, fill, digits);
    string_type padded = digits;
    padded.insert(sign, static_cast<std::size_t>(frac) + 1 - count, ct.widen('0'));
    return std::money_put<CharT>::do_put(s, intl, io, fill, padded);
}

namespace {

// A copy of a moneypunct whose negative pattern takes no space or any.
template <class CharT, bool Intl>
class lenient_punct : public std::moneypunct<CharT, Intl> {
public:
    using base = std::moneypunct<CharT, Intl>;
    using typename base::string_type;
    using typename base::pattern;
    explicit lenient_punct(const base& p)
        : dp_(p.decimal_point()), ts_(p.thousands_sep()), grouping_(p.grouping()),
          symbol_(p.curr_symbol()), pos_sign_(p.positive_sign()), neg_sign_(p.negative_sign()),
          frac_(p.frac_digits()), pos_(p.pos_format()), neg_(p.neg_format()) {
        for (char& f : neg_.field)
            if (f == std::money_base::space) f = std::money_base::none;
    }

protected:
    CharT do_decimal_point() const override { return dp_; }
    CharT do_thousands_sep() const override { return ts_; }
    std::string do_grouping() const override { return grouping_; }
    string_type do_curr_symbol() const override { return symbol_; }
    string_type do_positive_sign() const override { return pos_sign_; }
    string_type do_negative_sign() const override { return neg_sign_; }
    int do_frac_digits() const override { return frac_; }
    pattern do_pos_format() const override { return pos_; }
    pattern do_neg_format() const override { return neg_; }

private:
    CharT dp_, ts_;
    std::string grouping_;
    string_type symbol_, pos_sign_, neg_sign_;
    int frac_;
    pattern pos_, neg_;
};

// Calls f(io2) with an ios_base like io whose moneypunct is lenient.
template <class CharT, class F>
auto with_lenient(bool intl, std::ios_base& io, F f) {
    std::locale loc = io.getloc();
    if (intl)
        loc = std::locale(loc, new lenient_punct<CharT, true>(std::use_facet<std::moneypunct<CharT, true>>(loc)));
    else
        loc = std::locale(loc, new lenient_punct<CharT, false>(std::use_facet<std::moneypunct<CharT, false>>(loc)));
    std::basic_ios<CharT> io2(nullptr);  // only its flags and locale are read
    io2.flags(io.flags());
    io2.imbue(loc);
    return f(static_cast<std::ios_base&>(io2));
}

}  // namespace

template <class CharT>
typename money_get_facet<CharT>::iter_type money_get_facet<CharT>::do_get(
    iter_type s, iter_type end, bool intl, std::ios_base& io, std::ios_base::iostate& err,
    long double& units) const {
    return with_lenient<CharT>(intl, io, [&](std::ios_base& io2) {
        return std::money_get<CharT>::do_get(s, end, intl, io2, err, units);
    });
}

template <class CharT>
typename money_get_facet<CharT>::iter_type money_get_facet<CharT>::do_get(
    iter_type s, iter_type end, bool intl, std::ios_base& io, std::ios_base::iostate& err,
    string_type& digits) const {
    return with_lenient<CharT>(intl, io, [&](std::ios_base& io2) {
        return std::money_get<CharT>::do_get(s, end, intl, io2, err, digits);
    });
}

template class money_get_facet<char>;
template class money_get_facet<wchar_t>;
template class money_put_facet<char>;
template class money_put_facet<wchar_t>;
template class moneypunct_facet<char, false>;
template class moneypunct_facet<char, true>;
template class moneypunct_facet<wchar_t, false>;
template class moneypunct_facet<wchar_t, true>;

}  // namespace vxlocale
