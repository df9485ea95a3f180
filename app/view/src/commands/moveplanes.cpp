// Work planes and view points that follow a moved coordinate system.
//
// Invariants
//  - Points take the frame's origin and axes, directions its axes only.
//  - A window's cached transforms are dropped after its frame changed.
#include "view/moveplanes.h"

#include <array>

#include "../internal.h"
#include "view/transform.h"

namespace {

using Frame = std::array<double, 12>;

void carryPoint(const double* f, double* p)
{
    const double x = p[0], y = p[1], z = p[2];
    for (int i = 0; i < 3; ++i) p[i] = f[i] + x * f[3 + i] + y * f[6 + i] + z * f[9 + i];
}

void carryVector(const double* f, double* v)
{
    const double x = v[0], y = v[1], z = v[2];
    for (int i = 0; i < 3; ++i) v[i] = x * f[3 + i] + y * f[6 + i] + z * f[9 + i];
}

void carryFrame(const double* f, Frame& frame)
{
    carryPoint(f, frame.data());
    for (int a = 1; a < 4; ++a) carryVector(f, frame.data() + 3 * a);
}

}  // namespace

extern "C" {

void awMoveWinPlanes(int32_t figure, const double* frame)
{
    if (figure == 0 || frame == nullptr) return;
    using namespace kv::view;
    int32_t list[100], n = 0, cursor = 0;
    do {
        awEnumWins14(list, 100, &n, &cursor);
        for (int32_t i = 0; i < n && i < 100; ++i) {
            const int32_t w = list[i];
            const int slot = slotOf(w);
            if (slot < 0 || !exists(w)) continue;
            WindowTable& t = T();
            if (t.viewFrameCs[static_cast<size_t>(slot)] != figure) continue;
            carryFrame(frame, t.workPlane[static_cast<size_t>(slot)]);
            if (t.kind[static_cast<size_t>(slot)] >= 3) {
                carryFrame(frame, t.viewFrame[static_cast<size_t>(slot)]);
                carryPoint(frame, t.viewTarget[static_cast<size_t>(slot)].data());
                awLoadViewMatrices(w);
            }
            awDropMatrixCache(w, 0);
            awRedrawWin(w);
        }
    } while (cursor != 0 && n > 0);
}

}  // extern "C"
