// Fuzz entry point: the 2D forms of surface and sweep elements as drawings
// deliver them (ruled, parallel sweep, revolution, carried sweep, board,
// width elements and 2D vertex polyfaces) through the 2D dispatcher agpln2,
// and curves through the 2D path normaliser, the path sweep outline and the
// offset bands. The first byte chooses the engine's modes and the route,
// the second the output capacity; the rest is the element. Output buffers
// are exactly their capacity, so a write past one is caught by the
// sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/agoptions.h"
#include "graphics/outline2d.h"
#include "graphics/shapes.h"
#include "hlwad/stacks.h"

namespace {

bool setup()
{
    m_adinit();
    agStartSolidGenerators();
    agStartOutline2dGenerators();
    return true;
}

// The element as a path: normalised, then carried by a two-point profile
// and offset into a band.
void paths(const std::vector<double>& in, int32_t capacity)
{
    std::vector<double> pieces(in.size() * 4 + 64), out(static_cast<size_t>(capacity));
    int32_t words = 0, written = 0;
    if (agPathPieces2d(in.data(), pieces.data(), static_cast<int32_t>(pieces.size()), &words) == 0 && words > 0) {
        int32_t head[2] = {10006, 4};
        double profile[5] = {0, 0, -1, 0, 1};
        std::memcpy(profile, head, 8);
        agfsmna(profile, pieces.data(), words, out.data(), capacity, &written);
    }
    agfblbv(1, 2, in.data(), out.data(), capacity, &written);
    const double normal[3] = {0, 0, 1};
    agblbv(1, 2, normal, in.data(), out.data(), capacity, &written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 10 || size > 40000) return 0;
    const uint8_t modes = data[0];
    const int32_t capacity = 16 * data[1];
    std::vector<double> in((size - 2) / 8);
    std::memcpy(in.data(), data + 2, in.size() * 8);
    // Elements are read within their own count: the list ends there.
    int32_t h[2];
    std::memcpy(h, in.data(), 8);
    if (h[1] < 0 || size_t(h[1]) + 1 > in.size()) return 0;
    agResetEngine();
    agOptions.ints[12] = (modes >> 1) % 3;
    agOptions.ints[17] = (modes >> 3) & 3;
    agOptions.ints[0] = (modes >> 5) & 1;
    PickWindowFlag = (modes >> 6) & 1;
    PickWindowCentre[0] = PickWindowCentre[1] = 1;
    PickWindowHalfSize = 2;
    if (modes & 0x80) {
        paths(in, capacity);
        return 0;
    }
    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t written = 0;
    agpln2(in.data(), static_cast<int32_t>(in.size()), out.data(), capacity, &written);
    return 0;
}
