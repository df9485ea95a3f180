// Private to hlwa6: helpers shared by the arc, circle and ellipse families.
//
// Invariants
//  - Arcs are a6Arc2 (start, end, centre, signed radius) or a6Arc3 (start,
//    end, centre, signed radius, unit normal); start == end exactly is the
//    full circle, in every routine, without tolerance.
//  - Nothing here keeps state; tolerances are read at each comparison.
#pragma once
#include <cmath>
#include <cstdint>
#include "frame/vecops.h"
#include "kernel.h"

namespace kv::a6 {

inline double dist2sq(const double* a, const double* b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    return dx * dx + dy * dy;
}
inline double dist3sq(const double* a, const double* b)
{
    const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
    return dx * dx + dy * dy + dz * dz;
}
inline void copy2(const double* from, double* to) { to[0] = from[0]; to[1] = from[1]; }
inline void copy3(const double* from, double* to)
{
    to[0] = from[0]; to[1] = from[1]; to[2] = from[2];
}
inline bool isFullArc2(const double* arc) { return arc[0] == arc[2] && arc[1] == arc[3]; }
inline bool isFullArc3(const double* arc)
{
    return arc[0] == arc[3] && arc[1] == arc[4] && arc[2] == arc[5];
}

// The slots of an m_a6cctl answer that hold lines, in order; returns how
// many. The single outer line of the near-internal case leaves slot 2
// empty: the lines found then sit in slots 1, 3 and 4.
inline int32_t tangentSlots(const double* lines, int32_t n, int32_t* slots)
{
    for (int32_t i = 0; i < 4; ++i) slots[i] = i;
    const bool slot2Empty = lines[4] == 0 && lines[5] == 0 && lines[6] == 0 && lines[7] == 0;
    if (n >= 3 && slot2Empty) {
        slots[1] = 2;
        slots[2] = 3;
        return n - 1;
    }
    return n;
}

// The counter-clockwise form of an arc: itself for r > 0, else start and
// end exchanged and the radius negated.
void ccwForm(const double* arc, double* out);

// m_a6apck answered in the a6PointPos codes of m_a6acnp (0 -> 2, 1 -> -1,
// 2 -> 0, 3 -> 1), without the inside and outside tests.
int32_t arcPointPos(const double* arc, const double* point);

// Points taken into frame A, each local coordinate scaled by s, and taken
// out of frame B (a6CoordSys2 / a6CoordSys3). out may be the input.
void a6ehmap2(const double* frameA, double s, const double* frameB, const double* points,
              int32_t n, double* out);
void a6ehmap3(const double* frameA, double s, const double* frameB, const double* points,
              int32_t n, double* out);

// A position test of the m_a6apck kind: pos 0 for a point off the figure.
using PosCheck = void (*)(const double* figure, const double* point, int32_t* pos);

// Keeps, in order, those of the m candidate points that both tests place on
// their figure; their codes go to firstPos and secondPos when given.
// Returns how many were kept.
int32_t keepOnBoth(const double* found, int32_t m, PosCheck firstCheck, const double* first,
                   PosCheck secondCheck, const double* second, double* points,
                   int32_t* firstPos = nullptr, int32_t* secondPos = nullptr);

// An a6Arc3 taken into its own plane (origin the centre, X towards the
// start) as an a6Arc2, with the point in the same frame. 1 when the radius
// is within eps, 2 when the point lies off the plane by more than eps.
int32_t arcInPlane3(const double* arc, const double* point, double* arc2, double* local);

// Moving one end of a curve to p about its other, fixed end: frames at the
// fixed end along the old chord (frameA) and the new one (frameB), and the
// scale new over old. 2 when either chord has no length. The 3D frames take
// their Z from normal.
int32_t a6reframe2(const double* fixed, const double* moving, const double* p, double* frameA,
                   double* frameB, double* scale);
int32_t a6reframe3(const double* fixed, const double* moving, const double* p,
                   const double* normal, double* frameA, double* frameB, double* scale);

}  // namespace kv::a6
