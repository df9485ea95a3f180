// Work-plane grid lines: infinite planes (24) drawn as the segment in which
// they cut the view's work plane, clipped to the visible range snapped one
// pitch outward; and the work-plane state the display shares (the grid
// division factor, the two stored plane normals and the active one).
//
// Invariants
//  - A plane that gives no segment (parallel to the work plane, or meeting
//    the rectangle in one point) writes nothing for itself; the walk goes on
//    and keeps what was written before.
//  - An element is written only whole.
#include "curves.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"

using namespace kv::curves;

extern "C" {
KV_EXPORT double agWorkPlaneNormal[3] = {0, 0, 1};
KV_EXPORT extern double agMarkPlaneNormal[3] __attribute__((alias("agWorkPlaneNormal")));
KV_EXPORT extern double AgWorkPlaneNormal[3] __attribute__((alias("agWorkPlaneNormal")));
}

namespace {

double planeSlots[2][3] = {{0, 0, 1}, {0, 0, 1}};
int32_t activeSlot = 0;
int32_t planeTakes = 0;

// The range snapped outward to the grid, one pitch beyond; a pitch that is
// not positive leaves the range as it is.
void snap(double lo, double hi, double pitch, double eps, double* a, double* b)
{
    if (!(pitch > 0) || !std::isfinite(lo / pitch) || !std::isfinite(hi / pitch)) {
        *a = lo;
        *b = hi;
        return;
    }
    *a = pitch * (std::trunc((lo + eps) / pitch) - 1);
    *b = pitch * (std::trunc((hi - eps) / pitch) + 1);
}

void corner(const double* grid, double x, double y, double* out)
{
    for (int c = 0; c < 3; ++c) out[c] = grid[1 + c] + x * grid[4 + c] + y * grid[7 + c];
}

// The segment of one infinite plane in the rectangle: 0 and *found, or 1
// when the kernel's line crossing fails.
int32_t planeSegment(const double* element, const double* grid, double eps, double* segment, bool* found)
{
    *found = false;
    const double e2 = eps * eps;
    double xa, xb, ya, yb;
    snap(grid[13], grid[15], grid[17], eps, &xa, &xb);
    snap(grid[14], grid[16], grid[18], eps, &ya, &yb);
    double c[4][3];
    corner(grid, xa, ya, c[0]);
    corner(grid, xb, ya, c[1]);
    corner(grid, xb, yb, c[2]);
    corner(grid, xa, yb, c[3]);

    const double work[6] = {grid[1], grid[2], grid[3], grid[10], grid[11], grid[12]};
    double line[6];
    int32_t flag = 0;
    m_a6pcpp(element + 1, work, line, &flag);
    if (flag != 2) return 0;

    double points[4 * 3];
    int32_t length = 0;
    for (int i = 0; i < 4; ++i) {
        const double* a = c[i];
        const double* b = c[(i + 1) % 4];
        const double edge[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        double x[3];
        int32_t kind = -3;
        if (m_a63cc1(line, edge, x, &kind) != 0) return kv::fail(1);
        if (kind == 0) {
            std::memcpy(segment, edge, sizeof edge);
            *found = true;
            return 0;
        }
        if (kind != 1) continue;
        const double xa3[3] = {x[0] - a[0], x[1] - a[1], x[2] - a[2]};
        const double xb3[3] = {x[0] - b[0], x[1] - b[1], x[2] - b[2]};
        if (dot3(xa3, xb3) <= e2) {
            std::memcpy(points + length, x, sizeof x);
            length += 3;
        }
    }
    if (length > 0) m_a6rpa3(points, &length);
    if (length < 6) return 0;
    std::memcpy(segment, points, sizeof(double) * 6);
    *found = true;
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t agExpandGridLines(const double* in, int32_t inWords, const double* grid, double* out,
                                               int32_t capacity, int32_t* written)
{
    const double eps = lengthTolerance();
    int64_t o = 0, i = 0;
    while (i < inWords) {
        const double* e = in + i;
        const int32_t n = countOf(e);
        if (n < 0 || i + int64_t{n} + 1 > inWords) return kv::fail(1);  // runs past the stream
        if (codeOf(e) == 24 && n >= 6) {
            if (o + 7 > capacity) return kv::fail(1);
            double segment[6];
            bool found = false;
            if (const int32_t s = planeSegment(e, grid, eps, segment, &found)) return s;
            if (found) {
                out[o] = header(5, 6);
                std::memcpy(out + o + 1, segment, sizeof segment);
                o += 7;
            }
        } else {
            if (o + n + 1 > capacity) return kv::fail(1);
            std::memcpy(out + o, e, sizeof(double) * (static_cast<size_t>(n) + 1));
            o += int64_t{n} + 1;
        }
        i += int64_t{n} + 1;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}

extern "C" KV_EXPORT void agSetGridDivision(int32_t n) { opt(23) = n; }
extern "C" KV_EXPORT int32_t agGetGridDivision(void) { return opt(23); }

extern "C" KV_EXPORT void agSetPlaneNormal(int32_t slot, const double* normal)
{
    const int32_t s = slot == 0 ? 0 : 1;
    std::memcpy(planeSlots[s], normal, sizeof(double) * 3);
    if (slot == activeSlot) std::memcpy(agWorkPlaneNormal, normal, sizeof(double) * 3);
}

extern "C" KV_EXPORT const double* agTakePlaneNormal(void)
{
    ++planeTakes;
    return agWorkPlaneNormal;
}

extern "C" KV_EXPORT int32_t agPlaneNormalTakes(void) { return planeTakes; }

extern "C" KV_EXPORT int32_t agSelectPlaneSlot(int32_t slot)
{
    activeSlot = slot;
    return activeSlot;
}

// Tests: the register back to its start.
extern "C" KV_EXPORT void agResetPlaneNormals(void)
{
    const double z[3] = {0, 0, 1};
    for (auto& s : planeSlots) std::memcpy(s, z, sizeof z);
    std::memcpy(agWorkPlaneNormal, z, sizeof z);
    activeSlot = 0;
}
