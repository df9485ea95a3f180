// A display record's box words are the bits of floats stored in int32 words.
#pragma once
#include <bit>
#include <cstdint>

namespace kvview {

inline float asFloat(int32_t word) { return std::bit_cast<float>(word); }
inline int32_t bitsOf(float f) { return std::bit_cast<int32_t>(f); }

}  // namespace kvview
