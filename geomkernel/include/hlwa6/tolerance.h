// Geometry kernel: tolerances, angle units and word copies.
//
// Every routine of hlwa6 reads the process-wide tolerance record at the
// moment of each comparison:
//   eps    length tolerance (drawing units), default 0.001
//   eps2   eps * eps, kept in step by m_a6z7es, default 1e-6
//   corner deviation limit (drawing units), default 1.0
//   corner deviation ratio, default 0.001
//   angle tolerance (radians), default 0.001
//   pi and 2*pi, never changed
// A caller that sets another eps for a while saves it with m_a6z7eg and sets
// it back with m_a6z7es on every exit path.
//
// Calling frame of the library: arrays and results by address; counts,
// strides, dimension selectors, modes and flags as int32 by value; single
// lengths, angles, factors and tolerances as double by value; indices into
// caller arrays 0-based. A failing routine stores its code in azerr and
// returns it; success returns 0 and leaves azerr alone.
#pragma once
#include <stdint.h>
#include "hlwaz/export.h"

KV_BEGIN_C

// Sets eps and eps2 = eps * eps (unchecked: 0 and negative values are stored
// as given); returns the new eps2.
KV_EXPORT double m_a6z7es(double eps);
// Writes eps.
KV_EXPORT void m_a6z7eg(double* eps);
// Sets the corner deviation limit and ratio read by m_a6unit.
KV_EXPORT void m_a6z7ds(double limit, double ratio);
KV_EXPORT void m_a6z7dg(double* limit, double* ratio);
// Sets / writes the angle tolerance in radians.
KV_EXPORT void m_a6z7rs(double angle);
KV_EXPORT void m_a6z7rg(double* angle);
// Writes pi (3.141592653589793).
KV_EXPORT void m_a6z7pg(double* pi);

// Degrees to radians: divided by 180 first, then multiplied by pi.
KV_EXPORT double m_a6fdr(double degrees);
// Radians to degrees: divided by pi first, then multiplied by 180.
KV_EXPORT double m_a6frd(double radians);

// Copies n 8-byte words lowest index first; n < 0 sets the first -n
// destination words to source word 0 (written from the highest index down).
KV_EXPORT void m_a6amov(const void* source, int32_t n, void* destination);
// Copies n 8-byte words highest index first.
KV_EXPORT void m_a6amovb(const void* source, int32_t n, void* destination);
// Copies n int32 values with the result of a lowest-index-first copy; n < 0
// fills the first -n destination values with source[0].
KV_EXPORT void m_a6imov(const int32_t* source, int32_t n, int32_t* destination);
// Copies n int32 values highest index first.
KV_EXPORT void m_a6imovb(const int32_t* source, int32_t n, int32_t* destination);
// Moves n int32 values correctly for overlapping ranges.
KV_EXPORT void m_a6izmv(const int32_t* source, int32_t n, int32_t* destination);

KV_END_C
