// Little helpers on 8-byte words beside db/stream.h's halves: bytes, and a
// bounded reader over a record whose length is known.
#pragma once
#include <cstdint>
#include <cstring>

#include "db/stream.h"

namespace kv::figset {

inline unsigned char* bytesOf(double* w) { return reinterpret_cast<unsigned char*>(w); }
inline const unsigned char* bytesOf(const double* w) { return reinterpret_cast<const unsigned char*>(w); }

inline void putInts(double* w, int32_t a, int32_t b)
{
    std::memcpy(bytesOf(w), &a, 4);
    std::memcpy(bytesOf(w) + 4, &b, 4);
}
inline void putInt(double* w, int half, int32_t v) { std::memcpy(bytesOf(w) + 4 * half, &v, 4); }
inline void putFloat(double* w, int half, float v) { std::memcpy(bytesOf(w) + 4 * half, &v, 4); }
inline int16_t shortAt(const double* w, int at)
{
    int16_t v;
    std::memcpy(&v, bytesOf(w) + at, 2);
    return v;
}
inline int8_t signedByte(const double* w, int at) { return static_cast<int8_t>(bytesOf(w)[at]); }

// Words of a byte length: (L + 7) / 8.
inline int32_t wordsOf(int32_t bytes) { return bytes <= 0 ? 0 : (bytes + 7) / 8; }

// Bytes copied into whole words, the rest of the last word blanks.
inline void putPadded(double* at, const void* bytes, int32_t length)
{
    const int32_t n = wordsOf(length);
    if (n == 0) return;
    std::memset(bytesOf(at), 0x20, static_cast<size_t>(n) * 8);
    std::memcpy(bytesOf(at), bytes, static_cast<size_t>(length));
}

}  // namespace kv::figset
