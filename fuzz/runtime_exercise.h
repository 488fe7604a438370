// Everything the runtime library reads of a compiled locale, used once:
// the query fuzzer and the damaged-database test call this on files that
// may be damaged. Only vxlocale::error is expected to come out.
#pragma once

#include <climits>
#include <ctime>
#include <locale>
#include <sstream>
#include <string>
#include <vector>

#include "vxlocale/facets.h"
#include "vxlocale/locale.h"

namespace vxfuzz {

// The locale's formats written for ordinary and absurd dates, and read
// back.
inline void exercise_time(const vxlocale::locale_ptr& loc) {
    vxlocale::time_put_facet<char> put(loc, 1);
    vxlocale::time_get_facet<char> get(loc, 1);
    vxlocale::time_put_facet<wchar_t> wput(loc, 1);
    // The last format ends in a bare '%', so that the parsers meet the end of the text inside a
    // conversion.
    static const char* const formats[] = {"%c", "%x", "%X", "%r", "%Ec", "%Ex", "%EX", "%EY %EC %Ey",
                                          "%OC%Oy %Od %OH %OV", "%^#10a %-d %_5e %012z %5q %"};
    std::tm dates[3] = {};
    dates[0].tm_year = 124;
    dates[0].tm_mday = 5;
    // tm_year counts from 1900, so this is the year -543.
    dates[1].tm_year = -1900 - 543;
    dates[1].tm_mon = 11;
    dates[1].tm_mday = 31;
    // Adding 1900 to this year does not fit an int. The month, weekday and hour below lie outside
    // their ranges too, so code that uses them as table indexes or in sums must check or widen
    // them first.
    dates[2].tm_year = INT_MAX;
    dates[2].tm_mon = 99;
    dates[2].tm_mday = INT_MIN;
    dates[2].tm_wday = -3;
    dates[2].tm_yday = INT_MAX;
    dates[2].tm_hour = INT_MIN;
    dates[2].tm_gmtoff = LONG_MIN;
    for (const std::tm& t : dates) {
        for (const char* f : formats) {
            const std::size_t n = std::char_traits<char>::length(f);
            std::ostringstream o;
            put.put_format(std::ostreambuf_iterator<char>(o), &t, f, f + n);
            std::istringstream in(o.str());
            std::ios_base::iostate err = std::ios_base::goodbit;
            std::tm r{};
            // Neither err nor r is looked at: text made from absurd dates need not parse, and the
            // call only has to come back.
            get.get_format(std::istreambuf_iterator<char>(in), {}, err, &r, f, f + n);
            const std::wstring wf(f, f + n);
            std::wostringstream w;
            wput.put_format(std::ostreambuf_iterator<wchar_t>(w), &t, wf.data(), wf.data() + n);
        }
    }
}

inline void exercise_runtime(const std::string& dir) {
    try {
        auto loc = std::make_shared<const vxlocale::compiled_locale>(dir);
        // The sample that starts with a NUL is given its length, as it would otherwise be an empty
        // string.
        static const std::vector<std::string> samples = {
            "", "abc", "A-b c", "\xe4\xf6\xfc\xdf", "\xc3\xa4\xc3\x9f", "\xa4\xa2\xa4\xab\xa4\xad",
            "\xe3\x81\x8d\xe3\x82\x83", "ch", std::string("\0\x80\xff\xfe", 4), "\x8e\xb1\x8f\xb0\xa1"};
        // Not static, unlike the samples: the conversion loop below appends to it, and a static
        // list would grow with each call.
        std::vector<std::wstring> wide = {L"", L"abc", L"\xe4\x3042\x304d\x3083", L"\x7fffffff",
                                          std::wstring(1, static_cast<wchar_t>(-5))};
        if (auto cs = loc->conv()) {
            for (const std::string& s : samples) {
                vxlocale::mbstate st;
                for (std::size_t i = 0; i < s.size();) {
                    wchar_t wc;
                    // Feeds one byte at a time, with st carrying an unfinished character from call
                    // to call. The position moves on by one byte whatever the result, so damaged
                    // tables cannot keep the loop from ending.
                    std::size_t n = cs->to_wide(&wc, s.data() + i, 1, st);
                    if (n == vxlocale::codeset::invalid) {
                        ++i;
                        continue;
                    }
                    ++i;
                    // wc is used only when the call reports a character.
                    if (n == 1) {
                        std::string back;
                        cs->from_wide(wc, back);
                        cs->ucs4(wc);
                        wide.push_back(std::wstring(1, wc));
                    }
                }
                // Caught here because a sample that does not convert is ordinary; the outer
                // handler would end the run and skip all later checks.
                try {
                    cs->to_utf8(s);
                } catch (const vxlocale::error&) {
                }
                try {
                    cs->from_utf8(s, true);
                } catch (const vxlocale::error&) {
                }
            }
            // The last two values are the highest Unicode code point and one far beyond it.
            for (char32_t u : {U'a', U'\xe4', U'\x20ac', U'\x3042', U'\x10ffff', U'\x7fffffff'}) {
                std::string out;
                cs->from_ucs4(u, out);
                cs->transliterations(u);
            }
            for (std::uint32_t r : {0u, 1u, 255u, 0xFFFFFFFFu}) {
                cs->wide_at(r);
                cs->ucs4_at(r);
            }
        }
        if (auto ct = loc->ctype()) {
            for (wchar_t c : {L'a', L'\xe4', L'\x3042', static_cast<wchar_t>(-1)}) {
                ct->classes(c);
                ct->toupper(c);
                ct->tolower(c);
            }
            // Steps of 37 give seven bytes, 0 to 222, from both halves of the byte range.
            for (int b = 0; b < 256; b += 37) ct->byte_classes(static_cast<unsigned char>(b));
        }
        if (auto coll = loc->collation()) {
            // Compares all ordered pairs of the ten samples, 100 in all, including each one with
            // itself.
            for (const std::string& a : samples)
                for (const std::string& b : samples) coll->compare(a, b);
            // Runs after the conversions, so that the list also holds the characters this locale's
            // own code set produced.
            for (const std::wstring& w : wide) coll->sort_key(w);
        }
        // Building the standard locale is the test here; the object is not used further. An error
        // thrown here or earlier, outside the inner handlers, ends the run before the time formats
        // are tried.
        std::locale std_loc = vxlocale::make_std_locale(loc);
        if (loc->time()) exercise_time(loc);
    } catch (const vxlocale::error&) {
    }
}

}  // namespace vxfuzz
