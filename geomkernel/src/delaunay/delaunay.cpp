// Delaunay triangulation of scattered points: an enclosing triangle, the
// points inserted one by one, the empty-circle property restored by edge
// flips after each insertion, and the triangles touching the enclosing
// corners dropped.
//
// Invariants
//  - Every triangle runs counter-clockwise; the neighbour relation is
//    mutual at every return of the insertion, or the insertion fails with 2.
//  - eps is 0 while the insertion runs and the caller's again on every exit.
//  - A status raised inside a nested legalization ends the insertion and is
//    returned unchanged.
//  - The front ends insert the points in the order of a Hilbert curve over
//    their box, so that each point is found by a short walk from the last
//    triangle made; the result does not depend on that order beyond the
//    choice of diagonal among cocircular points.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "arc/curves.h"
#include "hlwa4/sort.h"
#include "hlwa6/arc.h"
#include "hlwa6/delaunay.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"

using kv::fail;
using namespace kv::a6;

namespace {

// Nesting depth of the legalization (process-global, single-threaded).
int32_t g_depth = 0;

constexpr int32_t kFirstInput = 9;  // offsets below are enclosing corners

class Triangulation {
public:
    Triangulation(const double* w, int32_t* corners, int32_t* nbs, int32_t capacity,
                  int32_t inUse)
        : w_(w), c_(corners), n_(nbs), cap_(capacity), used_(inUse) {}

    int32_t insert(int32_t p);
    // The insertions legalize only the edges they touch; an edge at an
    // enclosing corner can stay illegal after later insertions change its
    // neighbours (the corner rule is not a circle test), so the edges of
    // the triangles at the corners are legalized again until none flips.
    int32_t sweepCorners()
    {
        for (int32_t round = 0; round < 64; ++round) {
            const int64_t before = flips_;
            for (int32_t t = 0; t < used_; t += 3) {
                if (c_[t] >= kFirstInput && c_[t + 1] >= kFirstInput && c_[t + 2] >= kFirstInput)
                    continue;
                for (int32_t k = 0; k < 3; ++k)
                    if (int32_t st = legalize(t, k); st != 0) return st;
            }
            if (flips_ == before) return 0;
        }
        return 0;
    }
    int32_t used() const { return used_; }

private:
    const double* pt(int32_t offset) const { return w_ + offset; }
    double orient(int32_t a, int32_t b, int32_t p) const
    {
        const double* A = pt(a);
        const double* B = pt(b);
        const double* P = pt(p);
        return (B[0] - A[0]) * (P[1] - A[1]) - (B[1] - A[1]) * (P[0] - A[0]);
    }
    // Exact position of P in triangle t: -1 inside, 0 outside, 1..3 on
    // the edge starting at corner 0..2 (that corner included), 4 on a corner.
    int32_t position(int32_t t, int32_t p) const;
    int32_t locateWalk(int32_t p, int32_t* code) const;
    int32_t locateScan(int32_t p, int32_t* code) const;
    // Makes the triangle across edge k of `from` name `to`; 2 when it does
    // not name `from`.
    int32_t repoint(int32_t across, int32_t from, int32_t to);
    int32_t legalize(int32_t t, int32_t k);

    const double* w_;
    int32_t* c_;
    int32_t* n_;
    int32_t cap_;
    int32_t used_;
    int32_t last_ = 0;
    int64_t flips_ = 0;
};

int32_t Triangulation::position(int32_t t, int32_t p) const
{
    const int32_t a = c_[t], b = c_[t + 1], c = c_[t + 2];
    const double oab = orient(a, b, p), obc = orient(b, c, p), oca = orient(c, a, p);
    if (oab < 0 || obc < 0 || oca < 0) return 0;
    const bool zab = oab == 0, zbc = obc == 0, zca = oca == 0;
    if (!zab && !zbc && !zca) return -1;
    if ((zab && zbc) || (zbc && zca) || (zca && zab)) return 4;
    return zab ? 1 : (zbc ? 2 : 3);
}

int32_t Triangulation::locateWalk(int32_t p, int32_t* code) const
{
    int32_t t = last_;
    const int32_t limit = used_ + 16;
    for (int32_t step = 0; step < limit; ++step) {
        bool moved = false;
        for (int32_t i = 0; i < 3 && !moved; ++i) {
            const int32_t k = (i + step) % 3;  // turning start breaks cycles
            if (orient(c_[t + k], c_[t + (k + 1) % 3], p) < 0) {
                const int32_t next = n_[t + k];
                if (next < 0) return -1;  // beyond the enclosing triangle
                t = next;
                moved = true;
            }
        }
        if (!moved) {
            *code = position(t, p);
            return t;
        }
    }
    return locateScan(p, code);
}

int32_t Triangulation::locateScan(int32_t p, int32_t* code) const
{
    for (int32_t t = 0; t < used_; t += 3) {
        const int32_t pos = position(t, p);
        if (pos != 0) {
            *code = pos;
            return t;
        }
    }
    return -1;
}

int32_t Triangulation::repoint(int32_t across, int32_t from, int32_t to)
{
    if (across < 0) return 0;
    for (int32_t j = 0; j < 3; ++j)
        if (n_[across + j] == from) {
            n_[across + j] = to;
            return 0;
        }
    return fail(2);
}

int32_t Triangulation::legalize(int32_t t, int32_t k)
{
    if (g_depth > used_) return 0;
    struct Depth {
        Depth() { ++g_depth; }
        ~Depth() { --g_depth; }
    } depth;
    const int32_t o = n_[t + k];
    if (o < 0) return 0;
    const int32_t U = c_[t + k], V = c_[t + (k + 1) % 3], W = c_[t + (k + 2) % 3];
    int32_t j = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (n_[o + i] == t) j = i;
    if (j < 0 || c_[o + j] != V || c_[o + (j + 1) % 3] != U) return fail(2);
    const int32_t X = c_[o + (j + 2) % 3];
    if (X < kFirstInput) return 0;
    const bool convex = m_a6parP3(pt(U), pt(X), pt(V)) > 0 && m_a6parP3(pt(X), pt(V), pt(W)) > 0 &&
                        m_a6parP3(pt(V), pt(W), pt(U)) > 0 && m_a6parP3(pt(W), pt(U), pt(X)) > 0;
    bool flip = false;
    if (U < kFirstInput || V < kFirstInput) {
        // An enclosing corner stands for a point at infinity: no circle
        // through it can be computed at its scale, so the corners' order
        // decides, as for symbolic points.
        const int32_t h = std::min(U, V);
        flip = W > h && X > h && convex;
    } else if (W < kFirstInput) {
        flip = false;  // the circle through a point at infinity is a half-plane
    } else {
        double c[2];
        if (m_a6ago(pt(U), pt(V), pt(W), c) != 0) {
            flip = true;
        } else if (dist2sq(pt(X), c) >= dist2sq(pt(W), c)) {
            flip = false;
        } else if (m_a6ago(pt(U), pt(W), pt(X), c) != 0) {
            flip = true;
        } else {
            flip = dist2sq(pt(V), c) > dist2sq(pt(W), c);
        }
        // Rounding on (nearly) cocircular points may call for a flip that
        // would fold the pair over; only a convex pair is flipped.
        flip = flip && convex;
    }
    if (!flip) return 0;
    ++flips_;
    const int32_t tVW = n_[t + (k + 1) % 3], tWU = n_[t + (k + 2) % 3];
    const int32_t oUX = n_[o + (j + 1) % 3], oXV = n_[o + (j + 2) % 3];
    c_[t] = X; c_[t + 1] = W; c_[t + 2] = U;
    n_[t] = o; n_[t + 1] = tWU; n_[t + 2] = oUX;
    c_[o] = W; c_[o + 1] = X; c_[o + 2] = V;
    n_[o] = t; n_[o + 1] = oXV; n_[o + 2] = tVW;
    if (int32_t st = repoint(oUX, o, t); st != 0) return st;
    if (int32_t st = repoint(tVW, t, o); st != 0) return st;
    if (int32_t st = legalize(t, 1); st != 0) return st;
    if (int32_t st = legalize(t, 2); st != 0) return st;
    if (int32_t st = legalize(o, 1); st != 0) return st;
    return legalize(o, 2);
}

int32_t Triangulation::insert(int32_t p)
{
    int32_t code = 0;
    const int32_t t = locateWalk(p, &code);
    if (t < 0 || code == 0 || code == 4) return 0;  // outside, or a corner again
    if (code == -1) {
        if (used_ + 6 > cap_) return fail(1);
        const int32_t a = c_[t], b = c_[t + 1], c = c_[t + 2];
        const int32_t na = n_[t], nb = n_[t + 1], nc = n_[t + 2];
        const int32_t t1 = used_, t2 = used_ + 3;
        used_ += 6;
        c_[t] = p; c_[t + 1] = a; c_[t + 2] = b;
        n_[t] = t2; n_[t + 1] = na; n_[t + 2] = t1;
        c_[t1] = p; c_[t1 + 1] = b; c_[t1 + 2] = c;
        n_[t1] = t; n_[t1 + 1] = nb; n_[t1 + 2] = t2;
        c_[t2] = p; c_[t2 + 1] = c; c_[t2 + 2] = a;
        n_[t2] = t1; n_[t2 + 1] = nc; n_[t2 + 2] = t;
        if (int32_t st = repoint(nb, t, t1); st != 0) return st;
        if (int32_t st = repoint(nc, t, t2); st != 0) return st;
        last_ = t2;
        if (int32_t st = legalize(t, 1); st != 0) return st;
        if (int32_t st = legalize(t1, 1); st != 0) return st;
        return legalize(t2, 1);
    }
    const int32_t e = code - 1;
    const int32_t q0 = c_[t + e], q1 = c_[t + (e + 1) % 3], q2 = c_[t + (e + 2) % 3];
    const int32_t o = n_[t + e], n12 = n_[t + (e + 1) % 3], n20 = n_[t + (e + 2) % 3];
    if (used_ + (o >= 0 ? 6 : 3) > cap_) return fail(1);
    const int32_t t1 = used_;
    const int32_t t2 = o >= 0 ? used_ + 3 : -1;
    used_ += o >= 0 ? 6 : 3;
    c_[t] = p; c_[t + 1] = q2; c_[t + 2] = q0;
    n_[t] = t1; n_[t + 1] = n20; n_[t + 2] = t2;
    c_[t1] = p; c_[t1 + 1] = q1; c_[t1 + 2] = q2;
    n_[t1] = o; n_[t1 + 1] = n12; n_[t1 + 2] = t;
    if (int32_t st = repoint(n12, t, t1); st != 0) return st;
    last_ = t1;
    if (o < 0) {
        if (int32_t st = legalize(t, 1); st != 0) return st;
        return legalize(t1, 1);
    }
    int32_t j = -1;
    for (int32_t i = 0; i < 3; ++i)
        if (n_[o + i] == t) j = i;
    if (j < 0) return fail(2);
    const int32_t x = c_[o + (j + 2) % 3];
    const int32_t o0x = n_[o + (j + 1) % 3], ox1 = n_[o + (j + 2) % 3];
    c_[o] = p; c_[o + 1] = x; c_[o + 2] = q1;
    n_[o] = t2; n_[o + 1] = ox1; n_[o + 2] = t1;
    c_[t2] = p; c_[t2 + 1] = q0; c_[t2 + 2] = x;
    n_[t2] = t; n_[t2 + 1] = o0x; n_[t2 + 2] = o;
    if (int32_t st = repoint(o0x, o, t2); st != 0) return st;
    if (int32_t st = legalize(t, 1); st != 0) return st;
    if (int32_t st = legalize(t1, 1); st != 0) return st;
    if (int32_t st = legalize(o, 1); st != 0) return st;
    return legalize(t2, 1);
}

// Index along a Hilbert curve of order 16 of the cell (x, y).
double hilbertKey(uint32_t x, uint32_t y)
{
    uint64_t d = 0;
    for (uint32_t s = 1u << 15; s > 0; s >>= 1) {
        const uint32_t rx = (x & s) ? 1 : 0;
        const uint32_t ry = (y & s) ? 1 : 0;
        d += static_cast<uint64_t>(s) * s * ((3 * rx) ^ ry);
        if (ry == 0) {
            if (rx == 1) {
                x = s - 1 - (x & (s - 1)) + (x & ~(s - 1));
                y = s - 1 - (y & (s - 1)) + (y & ~(s - 1));
                x &= 0xFFFF;
                y &= 0xFFFF;
            }
            std::swap(x, y);
        }
    }
    return static_cast<double>(d);
}

// Shared front end; dim is 2 or 3 (input point size and output corner size).
int32_t frontEnd(int32_t dim, const double* points, int32_t n, double* out, int32_t capacity,
                 int32_t* count)
{
    kv::WorkLevel level("a6lg0Ex");
    const int32_t entries = 6 * (std::max(n, 0) + 4);
    double* w = nullptr;
    int32_t* corners = nullptr;
    int32_t* nbs = nullptr;
    double* keys = nullptr;
    int32_t* order = nullptr;
    int32_t* stack = nullptr;
    const int32_t m = std::max(n, 1);
    if (m_adgwbd(3 * (std::max(n, 0) + 3), &w) != 0 || m_adgwbl(entries, &corners) != 0 ||
        m_adgwbl(entries, &nbs) != 0 || m_adgwbd(m, &keys) != 0 ||
        m_adgwbl(m, &order) != 0 || m_adgwbl(m, &stack) != 0)
        return fail(1);
    // Drop points within eps of an earlier kept one: sorted by x, each point
    // meets only the kept points of its eps band.
    for (int32_t i = 0; i < n; ++i) {
        keys[i] = points[dim * i];
        order[i] = i;
    }
    if (n > 0) m_k0qsd1(keys, order, n, stack, n);
    int32_t kept = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* p = points + dim * order[i];
        bool repeat = false;
        for (int32_t j = kept - 1; j >= 0; --j) {
            const double* q = points + dim * order[j];
            if (p[0] - q[0] > eps()) break;
            if (dist2sq(p, q) <= eps2()) {
                repeat = true;
                break;
            }
        }
        if (!repeat) order[kept++] = order[i];
    }
    if (n >= 2 && kept == 1) return fail(3);
    double M = dim == 2 ? 1e10 : 0;
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    for (int32_t i = 0; i < kept; ++i) {
        const double* p = points + dim * order[i];
        M = std::max({M, std::fabs(p[0]), std::fabs(p[1])});
        for (int k = 0; k < 2; ++k) {
            lo[k] = i == 0 ? p[k] : std::min(lo[k], p[k]);
            hi[k] = i == 0 ? p[k] : std::max(hi[k], p[k]);
        }
    }
    if (kept > 0 && M == 0) return fail(3);
    // Insertion order: along a Hilbert curve over the points' box.
    const double span = std::max({hi[0] - lo[0], hi[1] - lo[1], 1e-300});
    for (int32_t i = 0; i < kept; ++i) {
        const double* p = points + dim * order[i];
        const auto cell = [&](int k) {
            return static_cast<uint32_t>(std::min(65535.0, (p[k] - lo[k]) / span * 65535.0));
        };
        keys[i] = hilbertKey(cell(0), cell(1));
    }
    if (kept > 0) m_k0qsd1(keys, order, kept, stack, kept);
    const double corner[9] = {3 * M, 0, 0, 0, 3 * M, 0, -3 * M, -3 * M, 0};
    std::memcpy(w, corner, sizeof corner);
    for (int32_t i = 0; i < kept; ++i) {
        const double* p = points + dim * order[i];
        double* q = w + 9 + 3 * i;
        q[0] = p[0];
        q[1] = p[1];
        q[2] = dim == 3 ? p[2] : 0;
    }
    corners[0] = 0; corners[1] = 3; corners[2] = 6;
    nbs[0] = nbs[1] = nbs[2] = -1;
    int32_t inUse = 3;
    if (int32_t st = m_a6sgpt(w, kept + 3, corners, nbs, entries, &inUse); st != 0) return st;
    const int32_t per = 3 * dim;
    int32_t written = 0;
    for (int32_t t = 0; t < inUse; t += 3) {
        if (corners[t] < kFirstInput || corners[t + 1] < kFirstInput ||
            corners[t + 2] < kFirstInput)
            continue;
        if (capacity - written < per) return fail(1);
        for (int32_t k = 0; k < 3; ++k) {
            const double* p = w + corners[t + k];
            for (int32_t d = 0; d < dim; ++d) out[written++] = p[d];
        }
    }
    *count = written;
    return 0;
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6sgpt(const double* working, int32_t npoints, int32_t* corners,
                           int32_t* neighbours, int32_t capacity, int32_t* inUse)
{
    EpsGuard guard;
    m_a6z7es(0);
    g_depth = 0;
    Triangulation tri(working, corners, neighbours, capacity, *inUse);
    for (int32_t i = 3; i < npoints; ++i) {
        if (int32_t st = tri.insert(3 * i); st != 0) {
            *inUse = tri.used();
            return st;
        }
    }
    const int32_t st = tri.sweepCorners();
    *inUse = tri.used();
    return st;
}

KV_EXPORT int32_t m_a6lg0Ex(const double* points, int32_t n, double* triangles,
                            int32_t capacity, int32_t* count)
{
    return frontEnd(2, points, n, triangles, capacity, count);
}

KV_EXPORT int32_t m_a6lg0Ex3(const double* points, int32_t n, double* triangles,
                             int32_t capacity, int32_t* count)
{
    return frontEnd(3, points, n, triangles, capacity, count);
}

}  // extern "C"
