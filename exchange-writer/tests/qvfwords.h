// Test helper: QVF words laid out by hand (heads, integer pairs, doubles,
// floats, bytes and blank-padded texts) and QVT rendering into a string.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "hlwcn/qvt.h"

namespace qvftest {

struct Words {
    std::vector<uint64_t> w;

    Words& pair(int32_t a, int32_t b)
    {
        w.push_back(static_cast<uint32_t>(a) | (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32));
        return *this;
    }
    Words& head(int32_t code, int32_t count) { return pair(code, count); }
    Words& reals(std::initializer_list<double> vs)
    {
        for (double v : vs) {
            uint64_t bits;
            std::memcpy(&bits, &v, 8);
            w.push_back(bits);
        }
        return *this;
    }
    Words& floats(float a, float b)
    {
        uint32_t x, y;
        std::memcpy(&x, &a, 4);
        std::memcpy(&y, &b, 4);
        w.push_back(x | (static_cast<uint64_t>(y) << 32));
        return *this;
    }
    Words& intFloat(int32_t a, float b)
    {
        uint32_t y;
        std::memcpy(&y, &b, 4);
        w.push_back(static_cast<uint32_t>(a) | (static_cast<uint64_t>(y) << 32));
        return *this;
    }
    Words& floatInt(float a, int32_t b)
    {
        uint32_t x;
        std::memcpy(&x, &a, 4);
        w.push_back(x | (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32));
        return *this;
    }
    // Bytes 0-3 as given, the second half b.
    Words& bytes4(int b0, int b1, int b2, int b3, int32_t b)
    {
        const uint32_t a = static_cast<uint8_t>(b0) | static_cast<uint8_t>(b1) << 8 |
                           static_cast<uint8_t>(b2) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b3)) << 24;
        w.push_back(a | (static_cast<uint64_t>(static_cast<uint32_t>(b)) << 32));
        return *this;
    }
    // Raw bytes blank-padded to whole words.
    Words& text(const std::string& bytes)
    {
        std::string padded = bytes;
        padded.append((8 - padded.size() % 8) % 8, ' ');
        const size_t at = w.size();
        w.resize(at + padded.size() / 8);
        std::memcpy(w.data() + at, padded.data(), padded.size());
        return *this;
    }
    // 32-bit values two to a word, an odd last half 0.
    Words& ints(std::initializer_list<int32_t> vs)
    {
        std::vector<int32_t> v(vs);
        if (v.size() % 2) v.push_back(0);
        for (size_t i = 0; i < v.size(); i += 2) pair(v[i], v[i + 1]);
        return *this;
    }
    Words& append(const Words& o)
    {
        w.insert(w.end(), o.w.begin(), o.w.end());
        return *this;
    }
    // A record of this code whose payload is p.
    Words& rec(int32_t code, const Words& p)
    {
        head(code, static_cast<int32_t>(p.w.size()));
        return append(p);
    }
    int32_t size() const { return static_cast<int32_t>(w.size()); }
};

inline Words rec(int32_t code, const Words& payload) { return Words().rec(code, payload); }

// A 3D line from the origin to (1, 1, 1).
inline Words line3() { return rec(5, Words().reals({0, 0, 0, 1, 1, 1})); }

struct Rendered {
    int32_t result;
    std::string text;
};

// Renders through m_cdtout into memory with the given switches.
inline Rendered render(const Words& words, int tabs = 1, int comments = 0, int32_t count = -1)
{
    m_cdtini(tabs, comments);
    char* buffer = nullptr;
    size_t size = 0;
    FILE* f = open_memstream(&buffer, &size);
    const int32_t rc = m_cdtout(f, words.w.data(), count < 0 ? words.size() : count);
    std::fclose(f);
    Rendered out{rc, std::string(buffer, size)};
    std::free(buffer);
    return out;
}

// Expected text written with "\n": every line ends in CR LF in the file.
inline std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

}  // namespace qvftest
