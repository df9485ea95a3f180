// What the curve files share: the options by number, the length tolerance,
// and small point helpers.
#pragma once
#include <cmath>
#include <cstdint>
#include <cstring>

#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/curves.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"

namespace kv::curves {

inline int32_t& opt(int32_t n) { return agOptions.ints[n]; }
inline double& real(int32_t n) { return agOptions.reals[n - 100]; }

// The kernel's length tolerance.
double lengthTolerance();

// The base tolerance: real 112 while int 2 is 1 and real 112 is not 0, else real 101.
double baseTolerance();

inline double header(int32_t code, int32_t count) { return kv::db::makeHeader(code, count); }
inline int32_t codeOf(const double* h) { return kv::db::headerCode16(h); }
inline int32_t countOf(const double* h) { return kv::db::headerCount(h); }

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* out) { m_a6vep3(a, b, out); }

// Converters built on the 2D arc: the arc routine with the circumscribed
// polygon or not.
int32_t arcPoints(const double* arc, double* out, int32_t capacity, int32_t* written, bool outer);

// The interpolating spline as a Bezier element (see amcOpenSpline), with
// amcpnt's own status on failure (1 only for capacity below 3).
int32_t splineElement(int32_t dim, const double* points, int32_t n, double* out, int32_t capacity, int32_t* written,
                      bool closed);

}  // namespace kv::curves
