// Shared shape of the fuzz inputs that drive routines over streams of
// doubles: one selector byte, then the words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace kvfuzz {

struct WordInput {
    uint8_t which = 0;
    std::vector<double> in;
    int32_t words = 0;
};

// False for inputs too short to hold a word or too long to keep a run quick.
inline bool readWordInput(const uint8_t* data, size_t size, WordInput& out)
{
    if (size < 9 || size > 40000) return false;
    out.which = data[0];
    out.in.resize((size - 1) / 8);
    std::memcpy(out.in.data(), data + 1, out.in.size() * 8);
    out.words = static_cast<int32_t>(out.in.size());
    return true;
}

}  // namespace kvfuzz
