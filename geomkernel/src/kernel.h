// Private to hlwa6: the tolerance record and helpers shared by the families.
//
// Invariants
//  - eps2 == eps * eps whenever eps was last set through m_a6z7es; code
//    that writes eps2 by itself saves and restores both through EpsGuard.
//  - Every comparison reads the record at the moment it is made; nothing
//    caches eps across calls.
#pragma once
#include <cstdint>
#include "hlwaz/status.h"

namespace kv::a6 {

struct Tolerances {
    double eps;
    double eps2;
    double cornerLimit;
    double cornerRatio;
    double angle;
    double pi;
    double twoPi;
};

// The process-wide record (hidden: callers outside go through m_a6z7*).
extern Tolerances g_tol;

inline double eps() { return g_tol.eps; }
inline double eps2() { return g_tol.eps2; }
inline double pi() { return g_tol.pi; }
inline double twoPi() { return g_tol.twoPi; }

// Saves eps and eps2 on construction and writes both back on every exit.
class EpsGuard {
public:
    EpsGuard() : eps_(g_tol.eps), eps2_(g_tol.eps2) {}
    ~EpsGuard() { g_tol.eps = eps_; g_tol.eps2 = eps2_; }
    EpsGuard(const EpsGuard&) = delete;
    EpsGuard& operator=(const EpsGuard&) = delete;
private:
    double eps_;
    double eps2_;
};

// Read-only constants: the identity a6CoordSys3 and a6Matrix3, world Z.
extern const double kIdentitySys3[12];
extern const double kIdentityMatrix3[12];
extern const double kWorldZ[3];
extern const double kWorldZNeg[3];

// (P3 - P1) x (P4 - P2) of four 2D points: twice the quadrilateral's signed
// area, not halved.
double a6parP4(const double* p1, const double* p2, const double* p3, const double* p4);

// Joins two collinear 2D segments that overlap or touch into out (may be
// a); 0, or 3 when they cannot be joined.
int32_t a6bjoin(const double* a, const double* b, double* out);

// Segment against the vertical line x = v (kinds as m_a6bcc2x); point may
// be null. Lives with the segment crossings.
void a6bcc2y(const double* segment, double v, double* point, int32_t* kind);

}  // namespace kv::a6
