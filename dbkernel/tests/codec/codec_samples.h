// Inputs shared by the codec tests and the calls to m_cpxcprs_ they make.
#pragma once

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "hlwa4/codec.h"

namespace codectest {

using Bytes = std::vector<uint8_t>;

struct Result {
    int32_t length = -1;
    Bytes bytes;   // the first `length` bytes of the output area
};

// Calls m_cpxcprs_ with an output area of `room` bytes (plus a guard) filled with 0xCC.
inline Result cprs(int32_t method, int32_t direction, const Bytes& in, size_t room)
{
    Bytes out(room + 64, 0xCC);
    int32_t length = static_cast<int32_t>(in.size());
    Result r;
    m_cpxcprs_(&method, &direction, &length, in.data(), out.data(), &r.length);
    if (r.length > 0) r.bytes.assign(out.begin(), out.begin() + r.length);
    return r;
}

inline Bytes bytesOf(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline Bytes repeat(uint8_t value, size_t n) { return Bytes(n, value); }

inline Bytes randomBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (auto& x : b) x = static_cast<uint8_t>(rng() >> 24);
    return b;
}

// Words, punctuation and line breaks drawn with a fixed seed: text-like input.
inline Bytes textBytes(size_t n, uint32_t seed)
{
    static const char* const words[] = {
        "wall", "door", "window", "slab", "column", "beam", "roof", "stair", "level", "grid",
        "height", "width", "thickness", "material", "concrete", "timber", "glass", "steel",
        "the", "of", "and", "to", "with", "on", "plan", "section", "elevation", "detail",
        "room", "kitchen", "bath", "hall", "storey", "2400", "3600", "900", "x", "mm"};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) {
        s += words[rng() % (sizeof words / sizeof *words)];
        uint32_t r = rng() % 16;
        s += r == 0 ? ".\n" : r == 1 ? ", " : " ";
    }
    s.resize(n);
    return bytesOf(s);
}

// Pages of 8192 bytes of int32 words as a drawing database holds them: a page
// header, cell chains of small numbers and ids, coordinates, names and unused
// space of zeros.
inline Bytes databaseBytes(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b;
    b.reserve(n + 8192);
    int32_t nextId = 1;
    while (b.size() < n) {
        std::vector<int32_t> page(2048, 0);
        page[0] = static_cast<int32_t>(b.size() / 8192 + 1);
        page[1] = 101;
        size_t used = 16 + rng() % 1900;
        for (size_t w = 4; w < used; w += 8) {
            page[w] = nextId++;
            page[w + 1] = static_cast<int32_t>(rng() % 12);
            page[w + 2] = static_cast<int32_t>(rng() % 4);
            float x = static_cast<float>(rng() % 20000) * 0.5f;
            float y = static_cast<float>(rng() % 20000) * 0.5f;
            std::memcpy(&page[w + 3], &x, 4);
            std::memcpy(&page[w + 4], &y, 4);
            page[w + 5] = 0x20202020;
            page[w + 6] = rng() % 3 == 0 ? nextId + 1 : 0;
        }
        const auto* p = reinterpret_cast<const uint8_t*>(page.data());
        b.insert(b.end(), p, p + 8192);
    }
    b.resize(n);
    return b;
}

}  // namespace codectest
