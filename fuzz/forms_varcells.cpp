// Fuzz entry point: descriptors of command-language variables, as a loaded
// program leaves them, read by the parameter tables: the descriptor words,
// the list's current position and the operations' arguments all come from
// the input. The first 16 bytes steer; the rest are descriptor words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "cmdlang/varstore.h"
#include "forms/varcells.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 16 || size > 4096) return 0;
    int32_t steer[4];
    std::memcpy(steer, data, 16);
    const size_t words = (size - 16) / 4;
    // Descriptors near the end of the area, so that counts can run past it.
    const int32_t base = kClDescriptorWords - static_cast<int32_t>(words) + 1;
    std::memcpy(acDescriptorArea() + (base - 1), data + 16, words * 4);
    int32_t list[kClVarCellWords] = {};
    const int32_t variables = 1 + (steer[0] & 7);
    clInitVarCell(list, variables, variables);
    list[5] = steer[1] % 9, list[6] = steer[1] / 9 % 20;
    std::vector<int32_t> descriptors(static_cast<size_t>(variables));
    for (int32_t v = 0; v < variables; ++v)
        descriptors[static_cast<size_t>(v)] = base + (words ? static_cast<int32_t>((steer[2] >> (3 * v)) & 63) % static_cast<int32_t>(words) : 0);
    for (int32_t v = 0; v <= variables + 1; ++v) {
        char text[kClCellText];
        int32_t shown = 0, k = 1 + (steer[3] & 15);
        clFormatElement(descriptors.data(), list, v, text, steer[3] >> 4 & 15, &shown, &k);
        clParseElement(descriptors.data(), list, v, 1 + (steer[3] >> 8 & 15), "12345678901234567890");
        int32_t length = 0;
        clTextLength(descriptors[static_cast<size_t>(v % variables)], &length);
    }
    int32_t variable = 0, element = 0, moved = 0;
    clMoveCursor(descriptors.data(), list, steer[0] >> 8, &variable, &element, &moved);
    clMoveCursor(descriptors.data(), list, -(steer[1] >> 8), &variable, &element, &moved);
    return 0;
}
