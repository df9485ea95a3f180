// Shared internals of the variable store for the interpreter: the constant
// marks and the argument cells beyond the fixed areas.
//
// Invariants
//  - A constant mark is set exactly on the first word (numeric) or first
//    byte (text) of a live hidden constant; marks of released space are cleared.
//  - Argument cells lie beyond the fixed areas, so no variable ever shares them.
#pragma once
#include <cstdint>
#include <cstring>
#include "cmdlang/varstore.h"

namespace kv::cl {

// Per-statement argument cells: 50 numeric units (2 words each) beyond word
// 10,000, 50 text cells of 256 bytes beyond character 100,000.
constexpr int32_t kArgumentCells = 50;
constexpr int32_t kArgumentTextCell = 256;
constexpr int32_t kNumericTotalWords = kClNumericWords + 2 * kArgumentCells + 2;
constexpr int32_t kTextTotalChars = kClTextChars + kArgumentCells * kArgumentTextCell;
// First word of the numeric argument cells (odd, so REAL8 units are aligned).
constexpr int32_t kArgumentFirstWord = kClNumericWords + 1;
constexpr int32_t kArgumentFirstChar = kClTextChars + 1;

bool isConstantWord(int32_t word);
bool isConstantText(int32_t position);

inline int32_t descriptorLength(const int32_t* d)
{
    switch (d[0]) {
    case 1: case 2: case 3: case 5: case 11: case 12: case 13: case 14: return 2;
    case 4: return 3;
    case 6: case 7: case 8: return d[2] + 3;
    case 9: return d[3] + 4;
    default: return 0;
    }
}

inline double loadReal8(const int32_t* words, int32_t unit)
{
    double v;
    std::memcpy(&v, words + 2 * (unit - 1), sizeof v);
    return v;
}
inline void storeReal8(int32_t* words, int32_t unit, double v)
{
    std::memcpy(words + 2 * (unit - 1), &v, sizeof v);
}
inline float loadReal4(const int32_t* words, int32_t slot)
{
    float v;
    std::memcpy(&v, words + slot - 1, sizeof v);
    return v;
}
inline void storeReal4(int32_t* words, int32_t slot, float v)
{
    std::memcpy(words + slot - 1, &v, sizeof v);
}

// Pads or cuts a name to 12 bytes.
inline void padName(const char* name, int32_t length, char out[12])
{
    if (length < 0) length = 0;
    const int32_t n = length < 12 ? length : 12;
    std::memset(out, ' ', 12);
    if (n > 0) std::memcpy(out, name, static_cast<size_t>(n));
}

}  // namespace kv::cl
