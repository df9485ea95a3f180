// A display-list entry's box in a window's view coordinates.
//
// Invariants
//  - The out box is written only on success.
//  - A perspective box is never mirrored: what lies behind the eye is cut
//    away along the box edges before the projection.
#include "view/elembox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "hlwaz/status.h"
#include "view/outline.h"
#include "view/transform.h"
#include "view/viewkind.h"

namespace {

using Box = std::array<double, 6>;

double floatAt(const int32_t* w)
{
    float f;
    std::memcpy(&f, w, sizeof f);
    return f;
}

// Corners pulled toward the anchor (minimum x, maximum y) by 1 / s.
void scaleAboutAnchor(Box& b, double s, int dimY)
{
    const double ax = b[0], ay = b[dimY];
    for (int k : {0, 3}) b[size_t(k)] = ax + (b[size_t(k)] - ax) / s;
    for (int k : {1, 4}) b[size_t(k)] = ay + (b[size_t(k)] - ay) / s;
}

bool inFront(int32_t cs, const double* p, int32_t n, double* out) { return awModelToView(cs, p, 1, n, out) == 0; }

// The box of n points (3 doubles each), taken in their order.
Box boundsOf(const double* points, size_t n)
{
    Box out = {points[0], points[1], points[2], points[0], points[1], points[2]};
    for (size_t i = 1; i < n; ++i)
        for (size_t k = 0; k < 3; ++k) {
            out[k] = std::min(out[k], points[3 * i + k]);
            out[k + 3] = std::max(out[k + 3], points[3 * i + k]);
        }
    return out;
}

// The box's eight corners in view coordinates, the part behind the eye cut
// off along the twelve edges; false when nothing lies in front.
bool projectBox(int32_t n, int32_t cs, const Box& b, Box& out)
{
    const int32_t saved = azerr;
    double corners[24];
    for (int i = 0; i < 8; ++i) {
        corners[3 * i] = b[(i & 1) ? 3 : 0];
        corners[3 * i + 1] = b[(i & 2) ? 4 : 1];
        corners[3 * i + 2] = b[(i & 4) ? 5 : 2];
    }
    // At most the 8 corners and one point on each of the 12 edges; on the
    // stack, as every figure's box is projected in every rebuild.
    double seen[20 * 3];
    // All eight at once when all lie in front (always, in a parallel view):
    // each corner comes out as it would alone. Else corner by corner.
    if (awModelToView(cs, corners, 8, n, seen) == 0) {
        azerr = saved;
        out = boundsOf(seen, 8);
        return true;
    }
    std::array<bool, 8> front{};
    size_t nSeen = 0;
    for (int i = 0; i < 8; ++i) {
        front[size_t(i)] = inFront(cs, corners + 3 * i, n, seen + 3 * nSeen);
        if (front[size_t(i)]) ++nSeen;
    }
    if (nSeen < 8) {
        // Each edge from a corner in front to one behind: its last point in
        // front, found by halving the edge.
        for (int i = 0; i < 8; ++i)
            for (int bit : {1, 2, 4}) {
                const int j = i ^ bit;
                if (!front[size_t(i)] || front[size_t(j)]) continue;
                double lo = 0, hi = 1, v[3] = {}, keep[3] = {};
                const double* a = corners + 3 * i;
                const double* z = corners + 3 * j;
                for (int it = 0; it < 48; ++it) {
                    const double t = (lo + hi) / 2;
                    const double p[3] = {a[0] + t * (z[0] - a[0]), a[1] + t * (z[1] - a[1]), a[2] + t * (z[2] - a[2])};
                    if (inFront(cs, p, n, v)) {
                        lo = t;
                        std::copy(v, v + 3, keep);
                    } else {
                        hi = t;
                    }
                }
                if (lo > 0) std::copy(keep, keep + 3, seen + 3 * nSeen++);
            }
    }
    azerr = saved;
    if (nSeen == 0) return false;
    out = boundsOf(seen, nSeen);
    return true;
}

}  // namespace

extern "C" {

int32_t aqElemViewBox(int32_t n, const int32_t* entry, float* box)
{
    int32_t cs = 0;
    if (!entry || awGetViewFrame(n, &cs, nullptr) != 0) return kv::fail(1);
    double s = awGetViewScale(n);
    if (!(s > 0) || !std::isfinite(s)) s = 1;
    const int32_t flags = entry[7];
    int32_t options[9] = {};
    awGetViewOptions(n, options);
    Box out{};
    if (options[1] == 2) {
        out = {floatAt(entry + 1), floatAt(entry + 2), 0, floatAt(entry + 3), floatAt(entry + 4), 0};
        if (flags & (0x10 | 4)) scaleAboutAnchor(out, s, 4);
    } else {
        Box b{};
        for (int k = 0; k < 6; ++k) b[size_t(k)] = floatAt(entry + 1 + k);
        if (flags & 0x10) {
            // Screen offsets from the anchor: only the anchor is projected.
            const double anchor[3] = {b[0], b[4], b[2]};
            double v[3];
            if (!inFront(cs, anchor, n, v)) return kv::fail(1);
            out = {v[0], v[1] + (b[1] - b[4]) / s, v[2], v[0] + (b[3] - b[0]) / s, v[1], v[2]};
        } else {
            if (flags & 4) scaleAboutAnchor(b, s, 4);
            if (!projectBox(n, cs, b, out)) return kv::fail(1);
        }
    }
    if (const int32_t margin = (flags >> 16) & 0xF; margin != 0) {
        const double m = margin / s;
        out[0] -= m;
        out[1] -= m;
        out[3] += m;
        out[4] += m;
    }
    for (int k = 0; k < 6; ++k) box[k] = static_cast<float>(out[size_t(k)]);
    return 0;
}
}
