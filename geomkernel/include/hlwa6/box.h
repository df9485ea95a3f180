// Geometry kernel: bounding boxes and cubic Bezier pieces.
//
// a6Box2: xmin, ymin, xmax, ymax. a6Box3: xmin, ymin, zmin, xmax, ymax, zmax.
// flag 0 computes the box of the input; another flag enlarges the (valid)
// box the caller passes. A cubic piece is 4 control points (8 doubles in
// 2D, 12 in 3D); its power-basis coefficients a, b, c, d (B = a t^3 + b t^2
// + c t + d) are stored power by power, highest first.
// No routine here returns a status or touches azerr.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

KV_EXPORT void m_a6box2(const double* points, int32_t n, double* box, int32_t flag);
KV_EXPORT void m_a6box3(const double* points, int32_t n, double* box, int32_t flag);
// Records of 6 doubles, the first three a point.
KV_EXPORT void m_a6box6(const double* records, int32_t n, double* box, int32_t flag);
// Points every stride doubles while their first index is below count
// (doubles); dim 3 is 3D, others 2D (box slots 2 and 5 untouched).
KV_EXPORT void m_a6boxx(const double* coords, int32_t count, int32_t dim, int32_t stride,
                        double* box, int32_t flag);
// Box of n >= 1 points (with a stride in doubles).
KV_EXPORT void m_a6lsq(const double* points, int32_t n, double* box);
KV_EXPORT void m_a6lsqdn(const double* points, int32_t n, int32_t stride, double* box);
KV_EXPORT void m_a6lsq3(const double* points, int32_t n, double* box);
KV_EXPORT void m_a6lsq3dn(const double* points, int32_t n, int32_t stride, double* box);
// Enlarge b to hold a (independent min and max tests).
KV_EXPORT void m_a6box2set(const double* a, double* b);
KV_EXPORT void m_a6box3set(const double* a, double* b);
KV_EXPORT void m_a6box2pset(const double* point, double* box);
KV_EXPORT void m_a6box3pset(const double* point, double* box);
// 1 when the segment's x and y ranges both meet the box's (exact).
KV_EXPORT void m_a6lc3f(const double* segment, const double* box, int32_t* answer);
// 1 when the boxes overlap or lie within eps of each other.
KV_EXPORT void m_a6lclf(const double* a, const double* b, int32_t* answer);
// Power-basis coefficients of a 2D / 3D piece.
KV_EXPORT void m_a6bzbb(const double* control, double* coefficients);
KV_EXPORT void m_a6bzbb3(const double* control, double* coefficients);
// 2D point at parameter t from the coefficients.
KV_EXPORT void m_a6bzbt(const double* coefficients, double t, double* point);
// Box of a 2D / 3D piece.
KV_EXPORT void m_a6bzbox(const double* control, double* box, int32_t flag);
KV_EXPORT void m_a6bzbox3(const double* control, double* box, int32_t flag);
// Parameters in [0, 1] of horizontal tangents of a 2D piece (ascending when
// two); count 0, 1 or 2.
KV_EXPORT void m_a6bztlty(const double* control, double* parameters, int32_t* count);
// Each point (k doubles) moved to centre + f (point - centre); out may be
// the input.
KV_EXPORT void m_a6bzmt(int32_t k, const double* points, int32_t n, const double* centre,
                        double f, double* out);
// Each coordinate i moved to centre_i + factor_i (p_i - centre_i).
KV_EXPORT void m_a6bzyx(int32_t k, const double* points, int32_t n, const double* centre,
                        const double* factors, double* out);

KV_END_C
