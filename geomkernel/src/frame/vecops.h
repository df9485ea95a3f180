// Private to hlwa6: the small vector products every family computes with.
//
// Invariants
//  - Each product is written out term by term in one fixed order, so that
//    every caller gets the same bits for the same vectors.
//  - cross3 may write over either input.
#pragma once

namespace kv::a6 {

inline double dot2(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1]; }
inline double dot3(const double* a, const double* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline double cross2(const double* a, const double* b) { return a[0] * b[1] - a[1] * b[0]; }

inline void cross3(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

}  // namespace kv::a6
