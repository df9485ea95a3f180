// Window projection and sheet sub-views.
//
// Invariants
//  - Nothing here divides by a width of zero: an empty rectangle or sheet
//    leaves the values as they were.
#include "view/projection.h"

#include <algorithm>
#include <cmath>

#include "hlwaz/status.h"
#include "internal.h"
#include "view/drawmode.h"
#include "view/glbind.h"
#include "view/resize.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/limits.h"

using namespace kv::view;

void awSetDeviceFactors(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return;
    const auto& r = T().clientRect[i];
    if (r[2] <= r[0] || r[1] <= r[3]) return;
    double mx = 0, my = 0;
    pixelSize(&mx, &my);
    T().deviceFactors[i] = {2.0 / mx / (r[2] - r[0]), 2.0 / my / (r[1] - r[3])};
}

void awGetDeviceFactors(int32_t n, double* x, double* y)
{
    const int i = slotOf(n);
    *x = i >= 0 ? T().deviceFactors[i][0] : 0;
    *y = i >= 0 ? T().deviceFactors[i][1] : 0;
}

int32_t awPlaceSubView(int32_t s, int32_t a)
{
    const int si = slotOf(s), ai = slotOf(a);
    if (si < 0 || ai < 0) return kv::fail(1);
    WindowTable& t = T();
    const auto& q = t.subViewPlacement[ai];
    const auto& own = t.subViewArea[ai];
    if (clientWidth(s) <= 0 || own[2] == own[0]) {
        t.clientRect[ai] = {-1, -1, -1, -1};
        return kv::fail(1);
    }
    const double corners[6] = {q[0], q[1], 0, q[2], q[3], 0};
    int32_t px[4];
    awViewToPixels(s, corners, 2, px);
    t.clientRect[ai] = {std::min(px[0], px[2]), std::max(px[1], px[3]), std::max(px[0], px[2]),
                        std::min(px[1], px[3])};
    t.viewExtents[ai] = own;
    t.viewScale[ai] = t.viewScale[si] * (q[2] - q[0]) / (own[2] - own[0]);
    const auto& r = t.clientRect[ai];
    if (t.propArea[ai] > 0 &&
        (r[0] > clientWidth(s) || r[3] > clientHeight(s) || r[2] < 0 || r[1] < 0)) {
        t.clientRect[ai] = {-1, -1, -1, -1};
        return kv::fail(1);
    }
    awBuildProjection(a);
    return 0;
}

void awGetOwnExtents(int32_t n, double* out)
{
    const int i = slotOf(n);
    if (i < 0) {
        std::fill(out, out + 4, 0.0);
        return;
    }
    const int32_t p = T().parentWin[i];
    const bool sheetSub = p > 0 && exists(p) && T().kind[p - 1] == 1;
    const auto& e = sheetSub ? T().subViewArea[i] : T().viewExtents[i];
    std::copy(e.begin(), e.end(), out);
}

int32_t awSubViewState(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0 || !exists(n)) return 0;
    const bool sheetSub = T().parentWin[i] > 0 && exists(T().parentWin[i]) && T().kind[T().parentWin[i] - 1] == 1;
    if (!sheetSub && awResizeWin != n) return 0;
    const int32_t b = T().subViewState[i];
    if (b > 0) return azerr = b;
    if (b == -1) return 0;
    if (b == -2) return azerr = -2;
    return azerr = -1;
}

int32_t kv::view::askSubViewState(int32_t n)
{
    const int32_t saved = azerr;
    const int32_t state = awSubViewState(n);
    azerr = saved;
    return state;
}

int32_t awGetParentWin(int32_t n) { return n > 0 && slotOf(n) >= 0 ? T().parentWin[n - 1] : 0; }

int32_t awGetViewRecord(int32_t n) { return n > 0 && slotOf(n) >= 0 ? T().viewRecord[n - 1] : 0; }

double awSheetDrawScale(int32_t n)
{
    if (n == 1 || slotOf(n) < 0 || T().func[n - 1] % 1000 != 12) return 1.0;
    return T().drawScale[n - 1];
}

void awApplyScissor(int32_t n)
{
    int32_t r[4] = {};
    if (awScissorRect(n, &r[0], &r[1], &r[2], &r[3]) == -1) {
        awScissor(0, nullptr);
        return;
    }
    awScissor(1, r);
}

int32_t awCheckWinOrResize(int32_t n)
{
    const int i = slotOf(n);
    if (i >= 0 && (T().frameWnd[i] || T().parentWin[i] > 0)) return 0;
    if (awResizeWin != 0) return 0;
    return kv::fail(1);
}

int32_t awDropSubViewBoxes(int32_t a)
{
    if (awGetViewRecord(a) == 0) return kv::fail(1);
    awdboxx(1, a, nullptr);
    return 0;
}

int32_t awDropSheetSubViewBoxes(int32_t s)
{
    int32_t list[kWindows], count = 0, cursor = 0, dropped = 0;
    awListSubViews(s, list, kWindows, &count, &cursor);
    for (int32_t k = 0; k < count; ++k) {
        const int32_t saved = azerr;
        awDropSubViewBoxes(list[k]);
        ++dropped;
        azerr = saved;
    }
    return dropped;
}
