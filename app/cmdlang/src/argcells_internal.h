// The per-statement argument cells hold the constants of the statement that
// ran last. A command kept pending (or put aside) while later statements run
// keeps a copy of them and gets it back when it is delivered.
#pragma once
#include <array>
#include <cstring>
#include "store_internal.h"

namespace kv::cl {

struct ArgumentCells {
    std::array<int32_t, 2 * kArgumentCells + 2> words{};
    std::array<char, kArgumentCells * kArgumentTextCell> text{};

    void keep()
    {
        std::memcpy(words.data(), acNumericArea() + kArgumentFirstWord - 1, sizeof words);
        std::memcpy(text.data(), acTextArea() + kArgumentFirstChar - 1, sizeof text);
    }
    void restore() const
    {
        std::memcpy(acNumericArea() + kArgumentFirstWord - 1, words.data(), sizeof words);
        std::memcpy(acTextArea() + kArgumentFirstChar - 1, text.data(), sizeof text);
    }
};

// The copy that belongs to the pending command, and to the one put aside.
ArgumentCells& pendingCells();
ArgumentCells& asideCells();

}  // namespace kv::cl
