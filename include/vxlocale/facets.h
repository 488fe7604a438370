// std::locale facets backed by a compiled locale.
#pragma once

#include <cwchar>
#include <locale>
#include <memory>
#include <string>

#include "vxlocale/locale.h"

namespace vxlocale {

using locale_ptr = std::shared_ptr<const compiled_locale>;

// Classes and case of wide characters from LC_CTYPE; widen and narrow
// through the codeset database.
class ctype_facet : public std::ctype<wchar_t> {
public:
    explicit ctype_facet(locale_ptr loc, std::size_t refs = 0);

protected:
    bool do_is(mask m, wchar_t c) const override;
    const wchar_t* do_is(const wchar_t* lo, const wchar_t* hi, mask* vec) const override;
    const wchar_t* do_scan_is(mask m, const wchar_t* lo, const wchar_t* hi) const override;
    const wchar_t* do_scan_not(mask m, const wchar_t* lo, const wchar_t* hi) const override;
    wchar_t do_toupper(wchar_t c) const override;
    const wchar_t* do_toupper(wchar_t* lo, const wchar_t* hi) const override;
    wchar_t do_tolower(wchar_t c) const override;
    const wchar_t* do_tolower(wchar_t* lo, const wchar_t* hi) const override;
    wchar_t do_widen(char c) const override;
    const char* do_widen(const char* lo, const char* hi, wchar_t* to) const override;
    char do_narrow(wchar_t c, char dfault) const override;
    const wchar_t* do_narrow(const wchar_t* lo, const wchar_t* hi, char dfault,
                             char* to) const override;

private:
    mask classes(wchar_t c) const;
    locale_ptr loc_;
};

// Classes and case of bytes from the byte tables of LC_CTYPE (a byte that
// is part of a multibyte character only has no class); widen and narrow
// are the identity, as for std::ctype<char>.
class ctype_char_facet : public std::ctype<char> {
public:
    explicit ctype_char_facet(locale_ptr loc, std::size_t refs = 0);

protected:
    char do_toupper(char c) const override;
    const char* do_toupper(char* lo, const char* hi) const override;
    char do_tolower(char c) const override;
    const char* do_tolower(char* lo, const char* hi) const override;

private:
    locale_ptr loc_;
    mask table_[table_size];
};

// The locale's encoding to wide characters and back; a character split
// across calls waits in the std::mbstate_t.
class codecvt_facet : public std::codecvt<wchar_t, char, std::mbstate_t> {
public:
    explicit codecvt_facet(locale_ptr loc, std::size_t refs = 0);

protected:
    result do_out(state_type& st, const wchar_t* from, const wchar_t* from_end,
                  const wchar_t*& from_next, char* to, char* to_end,
                  char*& to_next) const override;
    result do_in(state_type& st, const char* from, const char* from_end, const char*& from_next,
                 wchar_t* to, wchar_t* to_end, wchar_t*& to_next) const override;
    result do_unshift(state_type& st, char* to, char* to_end, char*& to_next) const override;
    int do_encoding() const noexcept override;
    bool do_always_noconv() const noexcept override;
    int do_length(state_type& st, const char* from, const char* end,
                  std::size_t max) const override;
    int do_max_length() const noexcept override;

private:
    locale_ptr loc_;
};

template <class CharT>
class collate_facet : public std::collate<CharT> {
public:
    using string_type = std::basic_string<CharT>;
    explicit collate_facet(locale_ptr loc, std::size_t refs = 0);

protected:
    int do_compare(const CharT* lo1, const CharT* hi1, const CharT* lo2,
                   const CharT* hi2) const override;
    string_type do_transform(const CharT* lo, const CharT* hi) const override;
    long do_hash(const CharT* lo, const CharT* hi) const override;

private:
    locale_ptr loc_;
};

template <class CharT>
class numpunct_facet : public std::numpunct<CharT> {
public:
    using string_type = std::basic_string<CharT>;
    explicit numpunct_facet(locale_ptr loc, std::size_t refs = 0);

protected:
    CharT do_decimal_point() const override { return decimal_point_; }
    CharT do_thousands_sep() const override { return thousands_sep_; }
    std::string do_grouping() const override { return grouping_; }
    string_type do_truename() const override { return truename_; }
    string_type do_falsename() const override { return falsename_; }

private:
    CharT decimal_point_, thousands_sep_;
    std::string grouping_;
    string_type truename_, falsename_;
};

template <class CharT, bool Intl>
class moneypunct_facet : public std::moneypunct<CharT, Intl> {
public:
    using string_type = std::basic_string<CharT>;
    using pattern = std::money_base::pattern;
    explicit moneypunct_facet(locale_ptr loc, std::size_t refs = 0);

protected:
    CharT do_decimal_point() const override { return decimal_point_; }
    CharT do_thousands_sep() const override { return thousands_sep_; }
    std::string do_grouping() const override { return grouping_; }
    string_type do_curr_symbol() const override { return curr_symbol_; }
    string_type do_positive_sign() const override { return positive_sign_; }
    string_type do_negative_sign() const override { return negative_sign_; }
    int do_frac_digits() const override { return frac_digits_; }
    pattern do_pos_format() const override { return pos_format_; }
    pattern do_neg_format() const override { return neg_format_; }

private:
    CharT decimal_point_, thousands_sep_;
    std::string grouping_;
    string_type curr_symbol_, positive_sign_, negative_sign_;
    int frac_digits_;
    pattern pos_format_, neg_format_;
};

// std::money_put writing a zero before the decimal point of an amount
// below one unit ("0,50 €", as strfmon does); the rest is the base facet.
template <class CharT>
class money_put_facet : public std::money_put<CharT> {
public:
    using iter_type = typename std::money_put<CharT>::iter_type;
    using string_type = std::basic_string<CharT>;
    explicit money_put_facet(std::size_t refs = 0) : std::money_put<CharT>(refs) {}

protected:
    iter_type do_put(iter_type s, bool intl, std::ios_base& io, CharT fill,
                     long double units) const override;
    iter_type do_put(iter_type s, bool intl, std::ios_base& io, CharT fill,
                     const string_type& digits) const override;
};

// std::money_get reading by the negative pattern with its space made
// optional, so that positive amounts, whose pattern may lack that space,
// read back too; the rest is the base facet.
template <class CharT>
class money_get_facet : public std::money_get<CharT> {
public:
    using iter_type = typename std::money_get<CharT>::iter_type;
    using string_type = std::basic_string<CharT>;
    explicit money_get_facet(std::size_t refs = 0) : std::money_get<CharT>(refs) {}

protected:
    iter_type do_get(iter_type s, iter_type end, bool intl, std::ios_base& io,
                     std::ios_base::iostate& err, long double& units) const override;
    iter_type do_get(iter_type s, iter_type end, bool intl, std::ios_base& io,
                     std::ios_base::iostate& err, string_type& digits) const override;
};

// Reads dates and times with the locale's own formats (d_fmt, t_fmt,
// d_t_fmt, t_fmt_ampm and the era formats), names in any case, eras and
// alternative digits: what time_put_facet writes reads back.
template <class CharT>
class time_get_facet : public std::time_get<CharT> {
public:
    using iter_type = typename std::time_get<CharT>::iter_type;
    using string_type = std::basic_string<CharT>;
    explicit time_get_facet(locale_ptr loc, std::size_t refs = 0);

    // A whole strptime format (flags and widths are allowed and read as
    // the plain conversion); std::time_get::get hands single conversions
    // to do_get.
    iter_type get_format(iter_type beg, iter_type end, std::ios_base::iostate& err, std::tm* t,
                         const CharT* fmt, const CharT* fmt_end) const;

protected:
    std::time_base::dateorder do_date_order() const override;
    iter_type do_get_time(iter_type beg, iter_type end, std::ios_base& io,
                          std::ios_base::iostate& err, std::tm* t) const override;
    iter_type do_get_date(iter_type beg, iter_type end, std::ios_base& io,
                          std::ios_base::iostate& err, std::tm* t) const override;
    iter_type do_get_weekday(iter_type beg, iter_type end, std::ios_base& io,
                             std::ios_base::iostate& err, std::tm* t) const override;
    iter_type do_get_monthname(iter_type beg, iter_type end, std::ios_base& io,
                               std::ios_base::iostate& err, std::tm* t) const override;
    iter_type do_get_year(iter_type beg, iter_type end, std::ios_base& io,
                          std::ios_base::iostate& err, std::tm* t) const override;
    iter_type do_get(iter_type beg, iter_type end, std::ios_base& io,
                     std::ios_base::iostate& err, std::tm* t, char format,
                     char modifier) const override;

private:
    iter_type get_spec(iter_type beg, iter_type end, std::ios_base::iostate& err, std::tm* t,
                       char format, char modifier) const;
    locale_ptr loc_;
    std::time_base::dateorder order_;
};

// Every strftime conversion with the locale's names, formats, eras (%EC,
// %Ey, %EY, %Ec, %Ex, %EX) and alternative digits (%O); put_format takes
// a whole format with flags (-, _, 0, ^, #) and field widths, which
// std::time_put::put cannot hand to do_put.
template <class CharT>
class time_put_facet : public std::time_put<CharT> {
public:
    using iter_type = typename std::time_put<CharT>::iter_type;
    using string_type = std::basic_string<CharT>;
    explicit time_put_facet(locale_ptr loc, std::size_t refs = 0);

    iter_type put_format(iter_type s, const std::tm* t, const CharT* fmt,
                         const CharT* fmt_end) const;

protected:
    iter_type do_put(iter_type s, std::ios_base& io, CharT fill, const std::tm* t, char format,
                     char modifier) const override;

private:
    locale_ptr loc_;
};

// A std::locale that is `base` with every facet the compiled locale in
// `dir` can back (categories it lacks keep base's facets). Throws
// vxlocale::error.
std::locale make_std_locale(const std::string& dir, const std::locale& base = std::locale::classic());
std::locale make_std_locale(locale_ptr loc, const std::locale& base = std::locale::classic());

}  // namespace vxlocale
