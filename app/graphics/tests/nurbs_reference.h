// The flattening of NURBS curves as it was first built: polynomials on the
// heap and every piece measured by the roots of its distance derivative.
// The library's faster path must give the very same points; the tests
// compare the two bit for bit.
#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/nurbs.h"
#include "hlwa6/vector.h"

namespace nurbsreference {

inline double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline void cross3(const double* a, const double* b, double* out) { m_a6vep3(a, b, out); }

constexpr int32_t kMaxDepth = 64;
// The chord-deviation measure works on polynomials of degree 4p - 1 whose
// roots it brackets one by one; above this degree (far past what drawings
// and exchange files carry) the cost is out of all proportion: refused (9).
constexpr int32_t kMaxFlattenDegree = 16;

struct ReferenceFlattener {
    const amNurbsCurve& curve;
    const double* knots;
    double tol2;
    int32_t maxPoints;
    std::vector<double> params;

    // The largest squared distance of interval j between ta and tb from its
    // chord (the segment between the ends, not the line through them, so a
    // span that runs on past an end and comes back is measured too), and
    // the parameters where it peaks, by increasing distance.
    // The numerators and the denominator of the interval last measured, as
    // polynomials in u, t = knots[j] + u (knots[j + 1] - knots[j]): powers
    // of t itself lose every digit on an interval far from t = 0.
    int32_t spanJ = -1;
    amPoly X, Y, Z, W;

    double deviation(int32_t j, double ta, double tb, std::vector<double>& candidates)
    {
        const double origin = knots[j], scale = knots[j + 1] - knots[j];
        if (j != spanJ) {
            X = curve.spanNumerator(0, j, origin, scale);
            Y = curve.spanNumerator(1, j, origin, scale);
            Z = curve.spanNumerator(2, j, origin, scale);
            W = curve.spanDenominator(j, origin, scale);
            spanJ = j;
        }
        const double a = (ta - origin) / scale, b = (tb - origin) / scale;
        const double wa = W.value(a), wb = W.value(b);
        const double pa[3] = {X.value(a) / wa, Y.value(a) / wa, Z.value(a) / wa};
        const double pb[3] = {X.value(b) / wb, Y.value(b) / wb, Z.value(b) / wb};
        double d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double len = std::sqrt(dot3(d, d));
        // No chord direction (coincident or undefined ends): taken unsplit.
        if (!(len > 0) || !std::isfinite(len)) return 0;
        for (double& v : d) v /= len;
        // A unit frame D, E, D x E: distances across the chord come out true
        // in every direction the chord may take in space.
        double e[3];
        if (-0.707 < d[2] && d[2] < 0.707) {
            e[0] = -d[2] * d[0];
            e[1] = -d[2] * d[1];
            e[2] = d[0] * d[0] + d[1] * d[1];
        } else {
            e[0] = d[1] * d[1] + d[2] * d[2];
            e[1] = -d[0] * d[1];
            e[2] = -d[0] * d[2];
        }
        const double eLen = std::sqrt(dot3(e, e));
        for (double& v : e) v /= eLen;
        double f[3];
        cross3(d, e, f);
        // The copy moved by -Pa and turned by the rows D, E, D x E: its
        // numerators are linear in the original ones.
        auto rowNumerator = [&](const double* r) {
            amPoly s = amPoly(X).scale(r[0]);
            s.add(amPoly(Y).scale(r[1])).add(amPoly(Z).scale(r[2])).add(amPoly(W).scale(-dot3(r, pa)));
            return s;
        };
        const amPoly Xp = rowNumerator(d), Yp = rowNumerator(e), Zp = rowNumerator(f);
        const amPoly Q = W.product(W);
        // Squared distances times Q: from the chord's line, from Pa, from Pb.
        const amPoly N = amPoly(Yp.product(Yp)).add(Zp.product(Zp));
        const amPoly Beyond = amPoly(Xp).add(amPoly(W).scale(-len));
        const amPoly Ma = amPoly(N).add(Xp.product(Xp)), Mb = amPoly(N).add(Beyond.product(Beyond));
        // Where along the chord the curve is at t (0 at Pa, len at Pb).
        auto along = [&](double t) { return Xp.value(t) / W.value(t); };
        auto distance2 = [&](double t) {
            const double q = Q.value(t);
            if (q == 0) return -1.0;
            const double s = along(t);
            return (s < 0 ? Ma : s > len ? Mb : N).value(t) / q;
        };
        // The peaks of each of the three parts where that part is the
        // nearest. Where the nearest part changes the parts meet with equal
        // slopes, so a peak there is a peak of both: a little room on each
        // side keeps it whichever side the rounding puts it on.
        const double room = len * 1e-9;
        std::vector<double> at;
        auto peaks = [&](const amPoly& M, double from, double to) {
            amPoly F = Q.product(M.derivative());
            F.add(M.product(Q.derivative()).negate());
            for (double t : F.roots(a, b, 1e-4)) {
                const double s = along(t);
                if (s >= from - room && s <= to + room) at.push_back(t);
            }
        };
        peaks(N, 0, len);
        // The parts beyond the ends only where the curve goes there: the
        // extremes of the position along the chord lie at the interval's
        // ends or where its derivative, (Xp' W - Xp W') / W^2, vanishes.
        amPoly G = Xp.derivative().product(W);
        G.add(Xp.product(W.derivative()).negate());
        double lowest = std::min(along(a), along(b)), highest = std::max(along(a), along(b));
        for (double t : G.roots(a, b, 0)) {
            const double s = along(t);
            if (s < lowest) lowest = s;
            if (s > highest) highest = s;
        }
        if (!(lowest >= -room)) peaks(Ma, -HUGE_VAL, 0);
        if (!(highest <= len + room)) peaks(Mb, len, HUGE_VAL);
        std::sort(at.begin(), at.end());
        double best = 0;
        for (double u : at) {
            const double r = distance2(u);
            if (r > best) {
                best = r;
                candidates.push_back(std::clamp(origin + u * scale, ta, tb));
            }
        }
        return best;
    }

    bool subdivide(int32_t j, double a, double b, int32_t depth)
    {
        if (static_cast<int32_t>(params.size()) >= maxPoints) return false;
        std::vector<double> candidates;
        const double g = depth >= kMaxDepth ? 0.0 : deviation(j, a, b, candidates);
        if (tol2 >= g) {
            params.push_back(b);
            return true;
        }
        const double step = (b - a) * 0.01;
        if (!candidates.empty() && b - candidates.back() < step) candidates.pop_back();
        double cur = a;
        for (double x : candidates) {
            if (x - cur < step) continue;
            if (!subdivide(j, cur, x, depth + 1)) return false;
            cur = x;
        }
        if (cur > a) return subdivide(j, cur, b, depth + 1);
        params.push_back(b);
        return true;
    }
};

inline int32_t referenceNurbsToPoints(int32_t dim, int32_t degree, int32_t n, const double* points,
                                      const double* weights, const double* knots, double tolerance, double* out,
                                      int32_t capacity, int32_t* written)
{
    if (degree < 0 || degree > kMaxFlattenDegree || n < degree + 1 || (dim != 2 && dim != 3)) return 9;
    // The object only reads through these.
    auto curve = amNurbsCurve::attach(dim, n, degree, const_cast<double*>(points), const_cast<double*>(weights),
                                      const_cast<double*>(knots));
    ReferenceFlattener f{*curve, knots, tolerance * tolerance, capacity / dim, {knots[0]}, -1,
                         amPoly(0), amPoly(0), amPoly(0), amPoly(0)};
    const int32_t m = curve->knotCount();
    for (int32_t j = 0; j + 1 < m; ++j)
        if (knots[j] < knots[j + 1] && !f.subdivide(j, knots[j], knots[j + 1], 0)) return 5;
    int32_t count = 0;
    for (double t : f.params) {
        if (count >= f.maxPoints) return 5;
        if (curve->pointAt(t, out + int64_t{dim} * count)) ++count;
    }
    *written = count;
    return 0;
}

}  // namespace nurbsreference
