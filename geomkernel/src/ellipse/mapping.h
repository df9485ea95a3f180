// Private to the ellipse family: the ellipse's frame and the circle map.
//
// Invariants
//  - The frame of an a6Ellipse2 is origin the centre, X the axis, Y the axis
//    turned +90 degrees; the circle map multiplies the local y by
//    m = |r1 / r2| and the way back divides by it.
//  - Chord searches never change eps: a chord stands for its piece of
//    curve within its own sagitta, measured here.
#pragma once
#include <cmath>
#include <cstdint>

#include "arc/curves.h"
#include "hlwa6/transform.h"

namespace kv::a6 {

// a6CoordSys2 of an a6Ellipse2 (centre, r1, r2, axis).
inline void ellipseFrame2(const double* ellipse, double* frame)
{
    frame[0] = ellipse[0];
    frame[1] = ellipse[1];
    frame[2] = ellipse[4];
    frame[3] = ellipse[5];
    frame[4] = -ellipse[5];
    frame[5] = ellipse[4];
}

// Completes an a6EllArc2 whose start and end are already in the ellipse's
// own frame: centre at the origin, radii r1 and r2, axis along X.
inline void ownFrameArc(double r1, double r2, double* local)
{
    local[4] = 0;
    local[5] = 0;
    local[6] = r1;
    local[7] = r2;
    local[8] = 1;
    local[9] = 0;
}

// Points into the mapped space of an ellipse (frame, then y * m).
inline void toMapped(const double* frame, double m, const double* points, int32_t n, double* out)
{
    m_a6tr2n(frame, points, n, out);
    for (int32_t i = 0; i < n; ++i) out[2 * i + 1] *= m;
}

inline void fromMapped(const double* frame, double m, const double* points, int32_t n,
                       double* out)
{
    for (int32_t i = 0; i < n; ++i) {
        const double p[2] = {points[2 * i], points[2 * i + 1] / m};
        m_a6tri2(frame, p, 1, out + 2 * i);
    }
}

// The circular arc that an a6EllArc2 maps to, with the frame and m.
inline void mappedArc(const double* arc, double* frame, double* m, double* circArc)
{
    ellipseFrame2(arc + 4, frame);
    *m = std::fabs(arc[6] / arc[7]);
    toMapped(frame, *m, arc, 2, circArc);
    circArc[4] = 0;
    circArc[5] = 0;
    circArc[6] = arc[6];
}

// Distance of q from the line through p and r.
inline double sagitta(const double* p, const double* q, const double* r)
{
    const double a[2] = {q[0] - p[0], q[1] - p[1]};
    const double b[2] = {r[0] - p[0], r[1] - p[1]};
    const double len = std::sqrt(dot2(b, b));
    return len == 0 ? std::sqrt(dot2(a, a)) : std::fabs(cross2(a, b)) / len;
}

// Appends p to a point list unless it lies within tol of a point already
// there; false when the list is full (nothing written past room).
struct PointSink {
    double* out;
    int32_t room;
    int32_t count = 0;
    bool overflow = false;
    double tol2 = 0;
    void add(const double* p)
    {
        for (int32_t i = 0; i < count; ++i)
            if (dist2sq(out + 2 * i, p) <= tol2) return;
        if (count >= room) {
            overflow = true;
            return;
        }
        copy2(p, out + 2 * count);
        ++count;
    }
};

// True when some point of the chord lies within band of the circle: the
// chord's distances from the centre run from its foot (clamped) to its
// farther end. A piece of curve within s of its chord can meet the circle
// only when the chord passes this test with band s (and eps).
inline bool chordNearCircle(const double* chord, const double* c, double r, double band)
{
    const double d[2] = {chord[2] - chord[0], chord[3] - chord[1]};
    const double dd = dot2(d, d);
    double t = dd == 0 ? 0 : ((c[0] - chord[0]) * d[0] + (c[1] - chord[1]) * d[1]) / dd;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    const double foot[2] = {chord[0] + t * d[0], chord[1] + t * d[1]};
    const double dmin = std::sqrt(dist2sq(foot, c));
    const double dmax = std::sqrt(std::max(dist2sq(chord, c), dist2sq(chord + 2, c)));
    return dmin <= r + band && dmax >= r - band;
}

// Crossings of a circle with the span of an ellipse given as an a6EllArc2
// (start == end exactly: the whole ellipse). The span is cut into chords;
// a chord that comes within its sagitta of the circle is cut again until
// its sagitta is at most the target, and there the chord's own crossings
// (m_a6ccn3) are the points, each within the target of both curves.
// Appends to the sink; eps is the caller's throughout.
void ellipseCircleRefine(const double* arc, const double* circle, double target, PointSink& sink,
                         int depth = 0);

// The two points (3D, one after the other) where a 3D ellipse with normal n
// runs square to world axis k, found on its local a6Ellipse2 in frame.
void axisTangents3(const double* frame, const double* local, const double* n, int k, double* p3);

}  // namespace kv::a6
