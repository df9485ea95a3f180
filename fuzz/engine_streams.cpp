// Fuzz entry point: element streams as figures deliver them from a drawing,
// through the expansion interpreter (with fake generators that write a
// point or nothing), the box walk, the reduction passes, the line-member
// wrap, the shape class and the first element as a path. The first word chooses options; the rest is the
// stream. The output buffers are exactly their capacity, so a write past it
// is caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/members.h"
#include "graphics/paths.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"

namespace {

int32_t onePoint(const double*, double* out, int32_t room, int32_t* written)
{
    if (room < 4) return 1;
    const int32_t h[2] = {2, 3};
    std::memcpy(out, h, 8);
    out[1] = 1, out[2] = 2, out[3] = 3;
    *written = 4;
    return 0;
}
int32_t onePointN(const double* e, int32_t, double* out, int32_t room, int32_t* written)
{
    return onePoint(e, out, room, written);
}
int32_t shorten(double* element, const float*, double*, int32_t, int32_t* written)
{
    int32_t count;
    std::memcpy(&count, reinterpret_cast<char*>(element) + 4, 4);
    if (count >= 6) count -= 3;
    std::memcpy(reinterpret_cast<char*>(element) + 4, &count, 4);
    *written = 0;
    return 0;
}

bool setup()
{
    m_adinit();
    AgGenerators g{};
    g.agOutlineToPointElement = g.agpln3 = g.agpln2 = onePointN;
    g.agslvn = g.agsmv = g.agmojn = g.agDimLinear = onePoint;
    g.agarrow = shorten;
    agSetGenerators(&g);
    kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, onePointN);
    return a7ReadTypeTables(KV_KIND_TABLES, -1) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 8 || size > 200000) return 0;
    uint8_t options[8];
    std::memcpy(options, data, 8);
    const int32_t n = static_cast<int32_t>(size / 8 - 1);
    std::vector<double> in(static_cast<size_t>(n));
    if (n > 0) std::memcpy(in.data(), data + 8, sizeof(double) * static_cast<size_t>(n));
    agResetEngine();
    a7AttrReset();
    agSetIntOption(0, options[0] & 1);
    agSetIntOption(12, (options[0] >> 1) % 3);
    agSetIntOption(17, (options[0] >> 3) % 3);
    agSetIntOption(16, (options[0] >> 5) & 2);
    AgArrowMode = options[1] % 3;
    AgCentreCollection = options[1] >> 2 & 1;
    agSetArrayViewClip(options[1] >> 3 & 1, 5, 5, 10);
    agSetIntOption(37, options[1] >> 4 & 1);
    const int32_t capacity = static_cast<int32_t>(options[2]) * 64;
    std::vector<double> out(static_cast<size_t>(capacity) + 1);
    int32_t written = 0;
    double box[7];
    agpg0(in.data(), n, out.data() + 1, capacity, &written, box);
    agResetEngine();
    double b[6];
    agBoxElements3(in.data(), n, b, 1);
    agBoxElements2(in.data(), n, b, 0);
    agStreamShapeClass(in.data(), n);
    std::vector<double> copy = in;
    agStripVectors(copy.data(), n, copy.data(), n, &written);
    copy = in;
    agCoordinateList(copy.data(), n, copy.data(), n, &written);
    if (n > 0) {
        double point[3];
        aegstn(in.data(), n, point);
        // The first element as the member of the wrap, and as a path (the
        // outlines of swept shapes read their nested shapes from it): single
        // elements that the routines take whole, so only when it lies inside
        // the input.
        int32_t words;
        std::memcpy(&words, reinterpret_cast<const char*>(in.data()) + 4, 4);
        if (words >= 0 && words < n) {
            std::vector<double> wrapped(static_cast<size_t>(capacity));
            agWrapAsMembers(in.data(), in.data(), n, wrapped.data(), capacity, &written);
            std::vector<double> path(static_cast<size_t>(capacity) + 1);
            agResetEngine();
            agrdPath(in.data(), path.data(), capacity, &written);
        }
    }
    return 0;
}
