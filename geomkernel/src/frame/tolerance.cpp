// Tolerance record, angle units and word copies.
//
// Invariants
//  - The record starts with its defaults at load and changes only through
//    the setters (or an EpsGuard scope that writes it back).
//  - m_a6z7es writes eps and eps2 together.
#include <cstring>

#include "hlwa6/tolerance.h"
#include "kernel.h"

namespace kv::a6 {

Tolerances g_tol = {0.001, 0.000001, 1.0, 0.001, 0.001, 3.141592653589793, 6.283185307179586};

const double kIdentitySys3[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kIdentityMatrix3[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
const double kWorldZ[3] = {0, 0, 1};
const double kWorldZNeg[3] = {0, 0, -1};

}  // namespace kv::a6

using kv::a6::g_tol;

namespace {

// 8-byte words may hold doubles or addresses: move their bits, never their values.
inline void copyWord(const void* source, int32_t from, void* destination, int32_t to)
{
    std::memcpy(static_cast<char*>(destination) + 8 * static_cast<std::ptrdiff_t>(to),
                static_cast<const char*>(source) + 8 * static_cast<std::ptrdiff_t>(from), 8);
}

}  // namespace

extern "C" {

KV_EXPORT double m_a6z7es(double eps)
{
    g_tol.eps = eps;
    g_tol.eps2 = eps * eps;
    return g_tol.eps2;
}

KV_EXPORT void m_a6z7eg(double* eps) { *eps = g_tol.eps; }

KV_EXPORT void m_a6z7ds(double limit, double ratio)
{
    g_tol.cornerLimit = limit;
    g_tol.cornerRatio = ratio;
}

KV_EXPORT void m_a6z7dg(double* limit, double* ratio)
{
    *limit = g_tol.cornerLimit;
    *ratio = g_tol.cornerRatio;
}

KV_EXPORT void m_a6z7rs(double angle) { g_tol.angle = angle; }
KV_EXPORT void m_a6z7rg(double* angle) { *angle = g_tol.angle; }
KV_EXPORT void m_a6z7pg(double* pi) { *pi = g_tol.pi; }

KV_EXPORT double m_a6fdr(double degrees) { return degrees / 180.0 * g_tol.pi; }
KV_EXPORT double m_a6frd(double radians) { return radians / g_tol.pi * 180.0; }

KV_EXPORT void m_a6amov(const void* source, int32_t n, void* destination)
{
    if (n >= 0) {
        for (int32_t i = 0; i < n; ++i) copyWord(source, i, destination, i);
        return;
    }
    unsigned char fill[8];
    std::memcpy(fill, source, 8);
    for (int32_t i = -n - 1; i >= 0; --i) copyWord(fill, 0, destination, i);
}

KV_EXPORT void m_a6amovb(const void* source, int32_t n, void* destination)
{
    for (int32_t i = n - 1; i >= 0; --i) copyWord(source, i, destination, i);
}

KV_EXPORT void m_a6imov(const int32_t* source, int32_t n, int32_t* destination)
{
    if (n < 0) {
        const int32_t fill = source[0];
        for (int32_t i = -n - 1; i >= 0; --i) destination[i] = fill;
        return;
    }
    if (n == 2) {
        // A pair moves as one 8-byte unit: both values are read first.
        const int32_t first = source[0], second = source[1];
        destination[0] = first;
        destination[1] = second;
        return;
    }
    // Lowest index first, also when the ranges overlap (a destination one
    // place above the source repeats the first value).
    for (int32_t i = 0; i < n; ++i) destination[i] = source[i];
}

KV_EXPORT void m_a6imovb(const int32_t* source, int32_t n, int32_t* destination)
{
    for (int32_t i = n - 1; i >= 0; --i) destination[i] = source[i];
}

KV_EXPORT void m_a6izmv(const int32_t* source, int32_t n, int32_t* destination)
{
    if (n <= 0) return;
    std::memmove(destination, source, sizeof(int32_t) * static_cast<std::size_t>(n));
}

}  // extern "C"
