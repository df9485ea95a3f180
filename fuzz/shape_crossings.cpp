// Fuzz entry point: the figure crossings of the box split, on two elements
// of chosen kinds (straight pieces, circles, arcs, Bezier curves, their 2D
// forms, the placeholder and a kind outside the table) whose words come from
// the input. Header bytes: the two end modes, the capacity, where the words
// split, the two kinds and the two box counts. Each element's count matches
// its words and every array is exactly its size, so a read or write past one
// is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "shape/crossings.h"
#include "view/table.h"

namespace {

bool setup()
{
    m_adinit();
    AgGenerators g = agGenerators();
    g.agOutlineToPointElement = agOutlineToPointElement;
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
    agSetGenerators(&g);
    ViewWinDesc desc;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    awRegisterWin(1, &desc);
    return true;
}

constexpr int32_t kCodes[] = {0, 5, 6, 8, 10, 11, 16, 17, 10005, 10006, 10008, 10010, 10011, 10016, 10017, 12};

std::vector<double> element(int32_t code, const double* words, size_t n)
{
    std::vector<double> e(n + 1);
    const int32_t head[2] = {code, static_cast<int32_t>(n)};
    std::memcpy(e.data(), head, sizeof head);
    if (n) std::memcpy(e.data() + 1, words, n * sizeof(double));
    return e;
}

std::vector<double> boxes(int32_t n)
{
    std::vector<double> b;
    for (int32_t i = 0; i < n; ++i) b.insert(b.end(), {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9});
    return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    (void)ready;
    if (size < 8 || size > 64000) return 0;
    const int32_t mode1 = data[0] % 3, mode2 = data[1] % 3, capacity = data[2] % 33;
    const size_t words = (size - 8) / 8;
    const size_t split = words * data[3] / 255;
    const int32_t code1 = kCodes[data[4] % (sizeof kCodes / sizeof kCodes[0])];
    const int32_t code2 = kCodes[data[5] % (sizeof kCodes / sizeof kCodes[0])];
    const int32_t boxes1 = data[6] % 65, boxes2 = data[7] % 65;
    std::vector<double> all(words);
    if (words) std::memcpy(all.data(), data + 8, words * sizeof(double));
    const std::vector<double> e1 = element(code1, all.data(), split);
    const std::vector<double> e2 = code2 == 0 ? element(0, nullptr, 0) : element(code2, all.data() + split, words - split);
    const std::vector<double> b1 = boxes(boxes1), b2 = boxes(boxes2);
    const double rect[6] = {-1e9, -1e9, -1e9, 1e9, 1e9, 1e9};
    std::vector<double> points(3 * static_cast<size_t>(capacity));
    std::vector<int32_t> records(2 * static_cast<size_t>(capacity));
    int32_t count = 0;
    b0gcrs(1, rect, 1, e1.data(), b1.data(), boxes1, code2 == 0 ? 0 : 2, e2.data(), b2.data(), boxes2,
           points.data(), records.data(), capacity, &count, mode1, mode2);
    if (count < 0 || count > capacity) __builtin_trap();
    return 0;
}
