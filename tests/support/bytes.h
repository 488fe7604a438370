// Expected database bytes built piece by piece, in the host's byte order.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vxtest {

struct Bytes {
    std::string s;
    Bytes& u32(std::uint32_t v) {
        s.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& u8(int v) {
        s += static_cast<char>(v);
        return *this;
    }
    Bytes& fill(std::size_t n, int v) {
        s.append(n, static_cast<char>(v));
        return *this;
    }
    Bytes& narrow(const std::string& t) {
        s += t;
        s += '\0';
        return *this;
    }
    // A wide string and its terminator, four bytes a character.
    Bytes& wide(const std::wstring& t) {
        s.append(reinterpret_cast<const char*>(t.c_str()), (t.size() + 1) * 4);
        return *this;
    }
    Bytes& raw(const std::string& t) {
        s += t;
        return *this;
    }
    // A 256-entry table; `entries` are {byte, value}, the rest invalid.
    Bytes& table(const std::vector<std::pair<int, std::uint32_t>>& entries) {
        std::uint32_t t[256];
        for (auto& v : t) v = 0xFFFFFFFFu;
        for (const auto& e : entries) t[e.first] = e.second;
        s.append(reinterpret_cast<const char*>(t), sizeof t);
        return *this;
    }
    std::size_t size() const { return s.size(); }
};

// The 32-bit word at `off` of a file's bytes; 0 past its end.
inline std::uint32_t u32_at(const std::string& file, std::size_t off) {
    std::uint32_t v = 0;
    if (off + 4 <= file.size()) std::memcpy(&v, file.data() + off, 4);
    return v;
}

}  // namespace vxtest
