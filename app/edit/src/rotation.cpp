// The rotation geometry of the edit inputs: the angle about an axis of the
// handle, and the rotations of the reference-point input.
//
// Invariants
//  - Every routine gives a usable matrix or angle status: where a rotation
//    cannot be formed it is the identity, never an unset matrix.
//  - azerr is left alone except by b0AxisAngle's own failure.
#include <cmath>
#include <cstring>

#include "edit/editinput.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "view/capture.h"

namespace {

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

void identity(double* m) { std::memcpy(m, kIdentity, sizeof kIdentity); }

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// p projected along unit n into the plane through o.
void project(const double* o, const double* n, const double* p, double* out)
{
    const double d[3] = {p[0] - o[0], p[1] - o[1], p[2] - o[2]};
    const double t = dot(d, n);
    for (int i = 0; i < 3; ++i) out[i] = p[i] - t * n[i];
}

bool unit(const double* v, double* out)
{
    const double len = std::sqrt(dot(v, v));
    if (!(len > 0) || !std::isfinite(len)) return false;
    for (int i = 0; i < 3; ++i) out[i] = v[i] / len;
    return true;
}

// The angle at pivot from a to b about axis n, 0 to 2 pi; false when either
// leg is too short.
bool angleAbout(const double* a, const double* pivot, const double* b, const double* n, double* angle)
{
    const int32_t saved = azerr;
    const int32_t st = m_a6vag3(a, pivot, b, n, angle);
    azerr = saved;
    return st == 0 && std::isfinite(*angle);
}

}  // namespace

extern "C" {

int32_t b0AxisAngle(const double* frame, int32_t axis, const double* first, const double* second, double* axisOut,
                    double* angle)
{
    const double* centre = frame;
    const double* a = frame + 3 * (axis == 1 ? 1 : axis == 2 ? 2 : 3);
    double n[3];
    if (!unit(a, n)) return azerr = 1;
    double p1[3], p2[3];
    project(centre, n, first, p1);
    project(centre, n, second, p2);
    double radians = 0;
    if (!angleAbout(p1, centre, p2, n, &radians)) return azerr = 1;
    *angle = m_a6frd(radians);
    for (int i = 0; i < 3; ++i) {
        axisOut[i] = centre[i];
        axisOut[i + 3] = centre[i] + 100 * a[i];
    }
    return 0;
}

void b0RotateTwoPoints(int32_t window, const double* pivot, const double* from, const double* to, double* matrix)
{
    identity(matrix);
    double wp[12] = {};
    awGetWorkPlaneNormal(window, wp);
    double n[3];
    if (!unit(wp, n)) return;
    double pf[3], pt[3];
    project(pivot, n, from, pf);
    project(pivot, n, to, pt);
    double first[12];
    identity(first);
    double angle = 0;
    if (angleAbout(pf, pivot, pt, n, &angle)) {
        const double axis[6] = {pivot[0], pivot[1], pivot[2], pivot[0] + n[0], pivot[1] + n[1], pivot[2] + n[2]};
        m_a6bgrm(axis, angle, first);
    }
    // The tilt: the turned point brought onto the line towards the target.
    double turned[3];
    m_a6bm33(from, 1, first, turned);
    double second[12];
    identity(second);
    const double tri[9] = {turned[0], turned[1], turned[2], pivot[0], pivot[1], pivot[2], to[0], to[1], to[2]};
    double tn[3];
    const int32_t saved = azerr;
    const int32_t st = m_a6pnr3(tri, 3, tn);
    azerr = saved;
    double tilt = 0;
    if (st == 0 && unit(tn, tn) && angleAbout(turned, pivot, to, tn, &tilt))
        m_a6bgrmpv(pivot, tn, tilt, second);
    m_a6bcm3(first, second, matrix);
}

void b0RotateAboutAxis(const double* p1, const double* p2, const double* from, const double* to, double* matrix)
{
    identity(matrix);
    double d[3];
    const int32_t saved = azerr;
    const int32_t st = m_a6vnget3(p1, p2, d);
    azerr = saved;
    if (st != 0 || !unit(d, d)) return;
    double pf[3], pt[3];
    project(p1, d, from, pf);
    project(p1, d, to, pt);
    double angle = 0;
    if (!angleAbout(pf, p1, pt, d, &angle)) return;
    m_a6bgrmpv(p1, d, angle, matrix);
}

}  // extern "C"
