// Point-grid surfaces (57) shown as a wireframe of interpolating curves or
// as a mesh sampled from interpolating splines, which the mesh-solid
// generator turns into faces.
//
// Invariants
//  - Nothing is read past the element nor written past room.
//  - The "amcds5" level is closed on every path.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "curves.h"
#include "db/counts.h"
#include "graphics/generators.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using namespace kv::curves;

namespace {

struct Grid {
    int32_t m = 0, n = 0;
    const double* points = nullptr;
    const double* at(int32_t r, int32_t c) const { return points + 3 * (int64_t{r} * n + c); }
};

bool readGrid(const double* e, Grid& g)
{
    if (codeOf(e) != 57 || countOf(e) < 1) return false;
    g.m = kv::db::lowInt(e + 1);
    g.n = kv::db::highInt(e + 1);
    g.points = e + 2;
    return kv::counts::within(countOf(e), 1, {g.m, g.n, 3});
}

int32_t take(int64_t doubles, double** area)
{
    if (doubles > INT32_MAX || m_adgwbd(static_cast<int32_t>(doubles), area) != 0) return kv::fail(10);
    return 0;
}

// One curve through each row, then through each column.
int32_t wireframe(const Grid& g, double* out, int32_t room, int32_t* written)
{
    const int64_t estimate =
        12 * int64_t{g.m} * (g.n - 1) + 12 * int64_t{g.n} * (g.m - 1) + 3 * (int64_t{g.m} + g.n);
    if (estimate > room) return kv::fail(1);
    double* column = nullptr;
    if (const int32_t s = take(3 * int64_t{g.m}, &column)) return s;
    int32_t at = 0;
    auto curve = [&](const double* points, int32_t count) {
        int32_t w = 0;
        const int32_t s = splineElement(3, points, count, out + at, room - at, &w, false);
        if (s == 0) at += w;
        return s;
    };
    for (int32_t r = 0; r < g.m; ++r)
        if (const int32_t s = curve(g.at(r, 0), g.n)) return kv::fail(s);
    for (int32_t c = 0; c < g.n; ++c) {
        for (int32_t r = 0; r < g.m; ++r) std::memcpy(column + 3 * r, g.at(r, c), 3 * sizeof(double));
        if (const int32_t s = curve(column, g.m)) return kv::fail(s);
    }
    *written = at;
    return 0;
}

// The working curve through count points (stride 3), sampled f times a span
// into samples (stride apart), ending on its exact last control point.
int32_t sampleSpline(const double* points, int32_t count, int32_t f, double* curve, int32_t curveRoom, double* samples,
                     int64_t stride)
{
    static const double kZeroEnds[6] = {};
    int32_t w = 0;
    if (const int32_t s = amcpnt(3, points, kZeroEnds, 1, 1, count, curve + 2, &w, curveRoom - 2)) return s;
    curve[0] = header(16, w + 1);
    curve[1] = kv::db::intPair(w / 12, 0);
    int64_t k = 0;
    for (int32_t span = 0; span + 1 < count; ++span)
        for (int32_t s = 0; s < f; ++s, ++k)
            if (agBezEvalRec(samples + k * stride, curve, span + static_cast<double>(s) / f, 0, 0) != 0) return 6;
    std::memcpy(samples + k * stride, curve + 2 + w - 3, 3 * sizeof(double));
    return 0;
}

int32_t mesh(const Grid& g, double* out, int32_t room, int32_t* written)
{
    // The sampling step of the chord tolerance, from the first span only.
    int64_t f = 1;
    if (g.n >= 2) {
        const double* p0 = g.at(0, 0);
        const double* p1 = g.at(0, 1);
        const double d[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double q = std::sqrt(dot3(d, d)) / (real(100) * real(105) * 6);
        // A tolerance of 0 (or a NaN) would ask for endless samples: the
        // room decides below.
        if (q >= 2) f = q < 1e9 ? static_cast<int64_t>(q) : int64_t{1'000'000'000};
    }
    if (f > room) return kv::fail(1);
    const int64_t rows = (g.m - 1) * f + 1, cols = (g.n - 1) * f + 1;
    if (3.0 * static_cast<double>(rows) * static_cast<double>(cols) + 3 > room) return kv::fail(1);
    const int64_t size = 3 * rows * cols + 3;
    const int32_t gr = static_cast<int32_t>(rows), hc = static_cast<int32_t>(cols);

    double* mesh = out;
    if (opt(0) == 0)
        if (const int32_t s = take(room, &mesh)) return s;
    mesh[0] = header(53, static_cast<int32_t>(size - 1));
    mesh[1] = kv::db::intPair(gr, hc);
    mesh[2] = kv::db::intPair(1, 1);

    const int32_t longest = std::max(gr, hc);
    double* columns = nullptr;
    double* curve = nullptr;
    double* gather = nullptr;
    if (const int32_t s = take(3 * rows * g.n, &columns)) return s;
    if (const int32_t s = take(12 * int64_t{longest} + 2, &curve)) return s;
    if (const int32_t s = take(3 * int64_t{longest}, &gather)) return s;
    const int32_t curveRoom = 12 * longest + 2;
    const int32_t fi = static_cast<int32_t>(f);

    for (int32_t c = 0; c < g.n; ++c) {
        for (int32_t r = 0; r < g.m; ++r) std::memcpy(gather + 3 * r, g.at(r, c), 3 * sizeof(double));
        if (const int32_t s = sampleSpline(gather, g.m, fi, curve, curveRoom, columns + 3 * rows * c, 3))
            return kv::fail(s);
    }
    for (int32_t r = 0; r < gr; ++r) {
        for (int32_t c = 0; c < g.n; ++c) std::memcpy(gather + 3 * c, columns + 3 * (rows * c + r), 3 * sizeof(double));
        if (const int32_t s = sampleSpline(gather, g.n, fi, curve, curveRoom, mesh + 3 + 3 * cols * r, 3))
            return kv::fail(s);
    }
    if (mesh == out) {
        *written = static_cast<int32_t>(size);
        return 0;
    }
    int32_t w = 0;
    if (const int32_t s = agGenerators().agsmsh(mesh, out, room, &w)) return kv::fail(s);
    *written = w;
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t amcds5(double* out, int32_t room, int32_t* written, const double* element,
                                    const double* /*record*/)
{
    *written = 0;
    kv::WorkLevel level("amcds5");
    Grid g;
    if (!readGrid(element, g)) return kv::fail(5);
    switch (opt(17)) {
    case 1: return wireframe(g, out, room, written);
    case 0: return mesh(g, out, room, written);
    default: return 0;  // boxes only: nothing to draw
    }
}
