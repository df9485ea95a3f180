// The linear dimension builders: a chain of picked points and a position
// turned into a linear record measured along the work plane's X (kind 1),
// its Y (kind 2) or a given direction (kind 3).
//
// Invariants
//  - Every point is written in the plane of the dimension line parallel to
//    the work plane; its distance is signed along the extension direction,
//    positive when the dimension line lies on its + side.
//  - A last pair that runs back against the first pair is left out.
#include <cmath>
#include <cstring>

#include "db/coordsys.h"
#include "figset/records.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "records_internal.h"
#include "view/grid.h"

using namespace kv::figset;

namespace {

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Local l = M (p - O), p = O + M^T l for the frame T (origin, X, Y, Z rows).
void toLocal(const double* T, const double* p, double* l)
{
    const double w[3] = {p[0] - T[0], p[1] - T[1], p[2] - T[2]};
    l[0] = dot3(T + 3, w);
    l[1] = dot3(T + 6, w);
    l[2] = dot3(T + 9, w);
}
void vectorToLocal(const double* T, const double* v, double* l)
{
    const double w[3] = {v[0], v[1], v[2]};
    l[0] = dot3(T + 3, w);
    l[1] = dot3(T + 6, w);
    l[2] = dot3(T + 9, w);
}
void vectorFromLocal(const double* T, const double* l, double* v)
{
    const double w[3] = {l[0], l[1], l[2]};
    for (int i = 0; i < 3; ++i) v[i] = T[3 + i] * w[0] + T[6 + i] * w[1] + T[9 + i] * w[2];
}
void fromLocal(const double* T, const double* l, double* p)
{
    vectorFromLocal(T, l, p);
    for (int i = 0; i < 3; ++i) p[i] += T[i];
}

// The foot of (x, y) on the line through q with direction d, in the plane.
void foot2(const double* p, const double* q, const double* d, double* f)
{
    const double dd = d[0] * d[0] + d[1] * d[1];
    const double t = ((p[0] - q[0]) * d[0] + (p[1] - q[1]) * d[1]) / dd;
    f[0] = q[0] + t * d[0];
    f[1] = q[1] + t * d[1];
    f[2] = p[2];
}

int32_t build(const char* name, int32_t kind, bool extended, int32_t window, const double* points, int32_t n,
              const double* position, const double* direction, double* out, int32_t capacity, int32_t* words)
{
    if (words) *words = 0;
    kv::WorkLevel level(name);
    if (n < 2 || !points || !position) return kv::fail(2);
    double *pts = nullptr, *dist = nullptr;
    if (m_adgwbd(3 * n, &pts) != 0 || m_adgwbd(n, &dist) != 0 || !pts || !dist) return kv::fail(10);

    double T[12];
    awFrameToWorkPlane(a7CurrentCoordSystem(), window, T);
    double Q[3];
    toLocal(T, position, Q);
    for (int32_t i = 0; i < n; ++i) toLocal(T, points + 3 * i, pts + 3 * i);

    double X[3] = {1, 0, 0}, Y[3] = {0, 1, 0};
    const double Z[3] = {0, 0, 1};
    double d[3] = {0, 0, 0};
    if (kind == 1) {
        for (int32_t i = 0; i < n; ++i) {
            dist[i] = Q[1] - pts[3 * i + 1];
            pts[3 * i + 2] = Q[2];
        }
    } else if (kind == 2) {
        X[0] = 0, X[1] = 1;
        Y[0] = -1, Y[1] = 0;
        for (int32_t i = 0; i < n; ++i) {
            dist[i] = pts[3 * i] - Q[0];
            pts[3 * i + 2] = Q[2];
        }
    } else {
        if (!direction) return kv::fail(3);
        vectorToLocal(T, direction, d);
        d[2] = 0;
        if (d[0] + d[1] < 0) d[0] = -d[0], d[1] = -d[1];
        const double len = std::hypot(d[0], d[1]);
        if (!(len > 0) || !std::isfinite(len)) return kv::fail(3);
        X[0] = d[0] / len, X[1] = d[1] / len;
        Y[0] = -X[1], Y[1] = X[0];
        for (int32_t i = 0; i < n; ++i) {
            double* P = pts + 3 * i;
            double F[3];
            foot2(P, Q, d, F);
            double s = std::hypot(P[0] - F[0], P[1] - F[1]);
            if ((F[0] - P[0]) * Y[0] + (F[1] - P[1]) * Y[1] < 0) s = -s;
            dist[i] = s;
            P[2] = Q[2];
        }
    }

    // The span direction of a pair of local points.
    auto spanDir = [&](const double* a, const double* b, double* out3) {
        if (kind != 3) {
            const double sign = (X[0] * a[0] + X[1] * a[1] <= X[0] * b[0] + X[1] * b[1]) ? 1.0 : -1.0;
            for (int i = 0; i < 3; ++i) out3[i] = sign * X[i];
            return true;
        }
        double fa[3], fb[3];
        foot2(a, Q, d, fa);
        foot2(b, Q, d, fb);
        const double v[2] = {fb[0] - fa[0], fb[1] - fa[1]};
        const double len = std::hypot(v[0], v[1]);
        if (!(len > 0)) return false;
        out3[0] = v[0] / len, out3[1] = v[1] / len, out3[2] = 0;
        return true;
    };
    double dir[3];
    // A span of length 0: the frame's X axis is the direction.
    if (!spanDir(pts, pts + 3, dir)) std::memcpy(dir, X, sizeof dir);
    if (n > 2) {
        double last[3];
        if (spanDir(pts + 3 * (n - 2), pts + 3 * (n - 1), last) &&
            last[0] * dir[0] + last[1] * dir[1] + last[2] * dir[2] < 0)
            --n;
    }

    // Back into the current coordinate system.
    double P0[3];
    for (int32_t i = 0; i < n; ++i) {
        std::memcpy(P0, pts + 3 * i, sizeof P0);
        fromLocal(T, P0, pts + 3 * i);
    }
    double position0[3], frame[12] = {}, dirOut[3];
    fromLocal(T, Q, position0);
    vectorFromLocal(T, X, frame + 3);
    vectorFromLocal(T, Y, frame + 6);
    vectorFromLocal(T, Z, frame + 9);
    vectorFromLocal(T, dir, dirOut);
    return extended
               ? apDimExtendedWrite(window, pts, n, dist, position0, frame, dirOut, frame + 6, out, capacity, words)
               : apDimLineWrite(window, pts, n, dist, position0, frame, dirOut, frame + 6, out, capacity, words);
}

}  // namespace

extern "C" {

KV_EXPORT int32_t aphsp1(int32_t window, const double* points, int32_t n, const double* position, double* out,
                         int32_t capacity, int32_t* words)
{
    return build("aphsp1", 1, false, window, points, n, position, nullptr, out, capacity, words);
}
KV_EXPORT int32_t aphsp2(int32_t window, const double* points, int32_t n, const double* position, double* out,
                         int32_t capacity, int32_t* words)
{
    return build("aphsp2", 2, false, window, points, n, position, nullptr, out, capacity, words);
}
KV_EXPORT int32_t aphsp4(int32_t window, const double* points, int32_t n, const double* position,
                         const double* direction, double* out, int32_t capacity, int32_t* words)
{
    return build("aphsp4", 3, false, window, points, n, position, direction, out, capacity, words);
}
KV_EXPORT int32_t aphsp1Twin(int32_t window, const double* points, int32_t n, const double* position, double* out,
                             int32_t capacity, int32_t* words)
{
    return build("aphsp1", 1, true, window, points, n, position, nullptr, out, capacity, words);
}
KV_EXPORT int32_t aphsp2Twin(int32_t window, const double* points, int32_t n, const double* position, double* out,
                             int32_t capacity, int32_t* words)
{
    return build("aphsp2", 2, true, window, points, n, position, nullptr, out, capacity, words);
}
KV_EXPORT int32_t aphsp4Twin(int32_t window, const double* points, int32_t n, const double* position,
                             const double* direction, double* out, int32_t capacity, int32_t* words)
{
    return build("aphsp4", 3, true, window, points, n, position, direction, out, capacity, words);
}

}  // extern "C"
