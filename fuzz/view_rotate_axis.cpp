// Fuzz entry point: a picked element's figure as the drawing delivers it,
// walked for the axis of the rotation display (sets entered, attribute
// brackets skipped, curves expanded). The input is the figure's words.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "view/rotate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        m_adinit();
        AgGenerators g = agGenerators();
        g.agOutlineToPointElement = agOutlineToPointElement;
        agSetGenerators(&g);
        return true;
    }();
    (void)ready;
    std::vector<double> words(size / sizeof(double));
    if (!words.empty()) std::memcpy(words.data(), data, words.size() * sizeof(double));
    double axis[3];
    int32_t box = 0;
    awRotateAxisOfFigure(words.data(), static_cast<int32_t>(words.size()), axis, &box);
    if (box >= static_cast<int32_t>(words.size())) __builtin_trap();
    return 0;
}
