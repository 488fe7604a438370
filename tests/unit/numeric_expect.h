// The expected bytes of an LC_NUMERIC file, laid out independently of the
// writer, for the unit and end-to-end tests.
#pragma once

#include <cstdint>
#include <string>

namespace numeric_expect {

// Writes the bytes in the order of the host, so the expected file suits a database written on the
// same machine.
inline std::string u32(std::uint32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), 4);
}
// Relies on a 4-byte wchar_t, and copies the terminator that c_str() guarantees.
inline std::string wide(const std::wstring& w) {
    return std::string(reinterpret_cast<const char*>(w.c_str()), 4 * (w.size() + 1));
}
inline std::string narrow(const std::string& s) { return s + std::string(1, '\0'); }

// Default values describe an empty section, where only the grouping has content.
struct values_t {
    std::string dp;
    std::wstring wdp;
    std::string ts;
    std::wstring wts;
    std::string grouping = "\x7f";
    std::string tn;
    std::wstring wtn;
    std::string fn;
    std::wstring wfn;
    std::string codeset;
    std::string charmap;
};

inline std::string file(const values_t& v) {
    std::uint32_t dp1 = 0, ts1 = 4 * (v.wdp.size() + 1), dp0 = ts1 + 4 * (v.wts.size() + 1);
    std::uint32_t ts0 = dp0 + v.dp.size() + 1, gr = ts0 + v.ts.size() + 1;
    // The outer remainder turns a padding of 4 into 0 when e is already aligned: e = 25 gives 3
    // and ext 28, e = 24 gives 0.
    std::uint32_t e = gr + v.grouping.size() + 1, pad = (4 - e % 4) % 4, ext = e + pad;
    std::string f = u32(dp0) + u32(dp1) + u32(ts0) + u32(ts1) + u32(gr) + u32(ext);
    f += wide(v.wdp) + wide(v.wts) + narrow(v.dp) + narrow(v.ts) + narrow(v.grouping) +
         std::string(pad, '\0');
    // Offsets start again from zero, now counted from the end of the 28-byte record. With empty
    // names they are 0, 4, 8 and 9, and the codeset follows at 10.
    std::uint32_t tn1 = 0, fn1 = 4 * (v.wtn.size() + 1), tn0 = fn1 + 4 * (v.wfn.size() + 1);
    std::uint32_t fn0 = tn0 + v.tn.size() + 1, cs = fn0 + v.fn.size() + 1;
    std::uint32_t cm = cs + v.codeset.size() + 1;
    f += u32(cs) + u32(cm) + u32(tn0) + u32(tn1) + u32(fn0) + u32(fn1) + u32(0);
    f += wide(v.wtn) + wide(v.wfn) + narrow(v.tn) + narrow(v.fn) + narrow(v.codeset) +
         narrow(v.charmap);
    return f;
}

}  // namespace numeric_expect
