// The grid of a work plane: its rectangle snapped outward to the spacing,
// the running box widened by the snapped corners, and lines or points at
// the spacing (divided by the grid's division factor, whose own lines are
// left to the coarse grid), as records or drawn at once from the output.
//
// Invariants
//  - Counts are taken in 64 bits: a grid larger than the output is 1,
//    never an overflow; nothing is written or drawn unless all of it fits.
//  - A spacing that is not above 0 (or not finite), or a rectangle whose
//    minimum lies above its maximum, is an empty grid.
#include <GL/gl.h>

#include <cmath>

#include "graphics/boxes.h"
#include "graphics/hatching.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

struct Grid {
    int dim = 3;
    double o[3] = {}, x[3] = {}, y[3] = {};
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0, dx = 0, dy = 0;

    void point(double u, double v, double* p) const
    {
        for (int k = 0; k < dim; ++k) p[k] = o[k] + u * x[k] + v * y[k];
    }
};

// Reads the element; false when it is shorter than its layout.
bool readGrid(const double* e, int dim, Grid& g)
{
    g.dim = dim;
    const int32_t count = countOf(e);
    if (count < (dim == 3 ? 18 : 12)) return false;
    const double* p = e + 1;
    for (int k = 0; k < dim; ++k) {
        g.o[k] = p[k];
        g.x[k] = p[dim + k];
        g.y[k] = p[2 * dim + k];
    }
    const double* r = p + (dim == 3 ? 12 : 6);
    g.xmin = r[0];
    g.ymin = r[1];
    g.xmax = r[2];
    g.ymax = r[3];
    g.dx = r[4];
    g.dy = r[5];
    return true;
}

// The low and high bounds snapped outward to multiples of step.
void snap(double lo, double hi, double step, double* a, double* b)
{
    *a = step * std::trunc(lo / step);
    if (*a > lo) *a -= step;
    *b = step * std::trunc(hi / step);
    if (*b < hi) *b += step;
}

int32_t grid(const double* e, int dim, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    Grid g;
    if (!readGrid(e, dim, g)) return kv::fail(5);
    if (!(g.dx > 0) || !(g.dy > 0) || !std::isfinite(g.dx) || !std::isfinite(g.dy)) return 0;
    double x0, x1, y0, y1;
    snap(g.xmin, g.xmax, g.dx, &x0, &x1);
    snap(g.ymin, g.ymax, g.dy, &y0, &y1);
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1)) return kv::fail(1);
    if (boxMode() > 0) {
        double corners[12] = {};
        int n = 0;
        for (double v : {y0, y1})
            for (double u : {x0, x1}) g.point(u, v, corners + 3 * n++);
        agBoxAddPoints3(corners, 4);
        if (boxMode() == 2) return 0;
    }
    const int32_t G = opt(23);
    double dx = g.dx, dy = g.dy;
    if (G > 1) dx /= G, dy /= G;
    const double fx = std::trunc((x1 - x0) / dx) + 1, fy = std::trunc((y1 - y0) / dy) + 1;
    // A rectangle whose minimum lies above its maximum holds no grid.
    if (!(fx >= 1) || !(fy >= 1)) return 0;
    if (!(fx < 1e15) || !(fy < 1e15)) return kv::fail(1);
    const int64_t nx = static_cast<int64_t>(fx), ny = static_cast<int64_t>(fy);
    const bool drawing = directDraw() > 0;
    const int32_t style = opt(21);
    if (style != 1 && style != 2) return 0;
    // Doubles a vertex in drawing mode, words a record otherwise.
    const int64_t vertex = dim, record = style == 1 ? (dim == 3 ? 7 : 5) : (dim == 3 ? 4 : 3);
    const double need = style == 1 ? double(nx + ny) * (drawing ? 2.0 * vertex : double(record))
                                   : double(nx) * double(ny) * (drawing ? double(vertex) : double(record));
    if (need > capacity) return kv::fail(1);

    int64_t at = 0, vertices = 0;
    const int32_t segCode = dim == 3 ? 5 : 10005, pointCode = dim == 3 ? 2 : 10002;
    auto put = [&](const double* p) {
        for (int k = 0; k < dim; ++k) out[at++] = p[k];
        ++vertices;
    };
    auto line = [&](double u0, double v0, double u1, double v1) {
        double a[3], b[3];
        g.point(u0, v0, a);
        g.point(u1, v1, b);
        if (!drawing) out[at++] = header(segCode, 2 * dim);
        put(a);
        put(b);
    };
    // Index i of n is drawn unless G divides it (the coarse grid's own), the last always.
    auto kept = [&](int64_t i, int64_t n) { return G <= 1 || i % G != 0 || i == n - 1; };
    if (style == 1) {
        for (int64_t i = 0; i < ny; ++i)
            if (kept(i, ny)) line(x0, y0 + double(i) * dy, x1, y0 + double(i) * dy);
        for (int64_t i = 0; i < nx; ++i)
            if (kept(i, nx)) line(x0 + double(i) * dx, y0, x0 + double(i) * dx, y1);
    } else {
        for (int64_t r = 0; r < ny; ++r)
            for (int64_t c = 0; c < nx; ++c) {
                if (G > 1 && r % G == 0 && c % G == 0 && c != nx - 1) continue;
                double p[3];
                g.point(x0 + double(c) * dx, y0 + double(r) * dy, p);
                if (!drawing) out[at++] = header(pointCode, dim);
                put(p);
            }
    }
    if (!drawing) {
        *written = static_cast<int32_t>(at);
        return 0;
    }
    // The coordinates just written are the vertex array.
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(dim, GL_DOUBLE, 0, out);
    if (style == 1) {
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices));
    } else {
        const bool smooth = *RendererMarkerKind() == 6;
        if (!smooth) glDisable(GL_POINT_SMOOTH);
        glDrawArrays(GL_POINTS, 0, static_cast<GLsizei>(vertices));
        if (!smooth) glEnable(GL_POINT_SMOOTH);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

KV_BEGIN_C

KV_EXPORT int32_t agWorkPlaneGrid(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return kv::solidgen::grid(element, 3, out, capacity, written);
}

KV_EXPORT int32_t agWorkPlaneGrid2d(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return kv::solidgen::grid(element, 2, out, capacity, written);
}

KV_EXPORT int32_t agWorkPlane3(const double*, double*, int32_t, int32_t*) __attribute__((alias("agWorkPlaneGrid")));
KV_EXPORT int32_t agWorkPlane2(const double*, double*, int32_t, int32_t*) __attribute__((alias("agWorkPlaneGrid2d")));

KV_END_C
