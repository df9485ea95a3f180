// What the curve generators share: the form of the figure, points in it,
// the same-point rule, the work plane of a window as a kernel frame, the
// roughness row and small vector sums.
#pragma once
#include <stdint.h>

#include <cmath>

#include "db/stream.h"
#include "figset/settings.h"
#include "hlwaz/status.h"

namespace kv::figgen::curves {

constexpr double kPi = 3.14159265358979323846;

inline int32_t dimsNow() { return FigDimMode == 3 ? 3 : 2; }
// The element code of the figure's form.
inline int32_t codeFor(int32_t code3, int32_t dims) { return dims == 3 ? code3 : code3 + 10000; }

inline int32_t tooSmall()
{
    azerr = 1;
    return 1;
}

inline int32_t needs3D(int32_t* event)
{
    *event = -1;
    azerr = 6;
    return 6;
}

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* out)
{
    const double x = a[1] * b[2] - a[2] * b[1], y = a[2] * b[0] - a[0] * b[2], z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}
inline void sub3(const double* a, const double* b, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
inline void copy3(const double* a, double* out)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i];
}
inline bool unit3(double* v)
{
    const double l = std::sqrt(dot3(v, v));
    if (!(l > 0)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= l;
    return true;
}

// Squared distance in the form's coordinates (x, y only in 2D).
inline double dist2(const double* a, const double* b, int32_t dims)
{
    double s = 0;
    for (int i = 0; i < dims; ++i) s += (a[i] - b[i]) * (a[i] - b[i]);
    return s;
}

// The point's form coordinates at word `at`.
inline void putPoint(double* buffer, int32_t at, const double* p, int32_t dims)
{
    for (int i = 0; i < dims; ++i) buffer[at + i] = p[i];
}
inline void getPoint(const double* buffer, int32_t at, double* p, int32_t dims)
{
    p[0] = buffer[at];
    p[1] = buffer[at + 1];
    p[2] = dims == 3 ? buffer[at + 2] : 0.0;
}

// The work plane of a window as a kernel frame (origin, X, Y, Z) of the
// current system; a plane with degenerate axes reads as the world axes.
void planeFrame(int32_t window, double* frame);

// Key 41's roughness.
double roughness();

// A segment record (code 5) from a to b, 7 words, in the 3D form.
void segmentRecord(const double* a, const double* b, double* out);

}  // namespace kv::figgen::curves
