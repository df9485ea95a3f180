// Fuzz entry point: element streams as the drawing's figures deliver them to
// the figure generators' readers: the loop trace (a sheet window whose only
// displayed element is the stream, so no lift), its flattening and contact rules, the
// boundary tidying, the plane of a figure and its end points. The first
// byte chooses the route, the second the output capacity; the rest is the
// stream. Output buffers are exactly their capacity, so a write past one is
// caught by the sanitizers.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "db/stream.h"
#include "edit/edithooks.h"
#include "figgen/helpers.h"
#include "figgen/hooks.h"
#include "figgen/loops.h"
#include "hlwad/stacks.h"
#include "solid/dimension.h"
#include "view/boxquery.h"

namespace {

std::vector<double> gStream;

int32_t expand(int32_t, int32_t, double* buffer, int32_t capacity, int32_t* words, int32_t* state)
{
    *state = 0;
    if (int32_t(gStream.size()) > capacity) return 1;
    std::memcpy(buffer, gStream.data(), gStream.size() * sizeof(double));
    *words = int32_t(gStream.size());
    return 0;
}

bool setup()
{
    m_adinit();
    kv::figgen::Hooks h{};
    h.windowKind = [](int32_t) { return int32_t{1}; };
    h.modelToView = [](int32_t, const double* p, int32_t n, double* out) {
        std::memcpy(out, p, sizeof(double) * 3 * size_t(n));
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    // Window 1 shows element 1 everywhere.
    int32_t record[11] = {1};
    const float box[6] = {-1e30f, -1e30f, 0, 1e30f, 1e30f, 0};
    std::memcpy(record + 1, box, sizeof box);
    if (kvview::boxBufferLoad(1, 2, record, 1) != 0) return false;
    kv::edit::EditBoxHooks e = kv::edit::editBoxHooks();
    e.aozdpxSame = expand;
    kv::edit::setEditBoxHooks(&e);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = setup();
    if (!ready || size < 10 || size > 40000) return 0;
    const uint8_t route = data[0];
    const int32_t capacity = 8 * data[1];
    gStream.assign((size - 2) / 8, 0.0);
    std::memcpy(gStream.data(), data + 2, gStream.size() * 8);
    const int32_t n = int32_t(gStream.size());
    std::vector<double> out(static_cast<size_t>(capacity));
    int32_t words = 0;
    switch (route % 5) {
    case 0: {
        const double p[3] = {0, 0, 0};
        bgpol(1, p, out.data(), capacity, &words);
        break;
    }
    case 1: {
        if (bgPolFlatten(gStream.data(), n, out.data(), capacity, &words) != 0) break;
        // The contact rules on the first two working elements.
        if (words >= 10) {
            const int32_t first = kv::db::headerCount(out.data()) == 8 ? 9 : 5;
            if (first < words) {
                std::vector<double> c(out.begin(), out.begin() + first), k(out.begin() + first, out.begin() + words);
                int32_t cut = 0, take = 0;
                bgPolCrossSS(c.data(), k.data(), &cut, &take);
                bgPolCrossSA(c.data(), k.data(), &cut, &take);
                bgPolCrossAS(c.data(), k.data(), &cut, &take);
                bgPolCrossAA(c.data(), k.data(), &cut, &take);
            }
        }
        break;
    }
    case 2: a8AdjustMode0(gStream.data(), n, out.data(), capacity, &words); break;
    case 3: {
        double normal[3];
        appnr(gStream.data(), n, normal);
        break;
    }
    default: {
        double p[3];
        apFirstPoint(gStream.data(), n, p);
        apLastPoint(gStream.data(), n, p);
        apSetFirstPoint(gStream.data(), n, p);
        break;
    }
    }
    return 0;
}
