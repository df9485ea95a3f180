// NURBS curves: Cox-de Boor bases, power polynomials on a knot interval,
// a real-root finder, and the flattening that splits each knot interval
// where the curve lies farthest from its chord.
//
// Invariants
//  - Bases are built bottom up (order 1 to the curve's order), never by
//    the doubly recursive definition, so a high degree costs order^2.
//  - A parameter whose weighted basis sum is 0 (unclamped knots) gives no
//    point: nothing is written as 0 / 0.
//  - The subdivision ends: an interval whose ends coincide is taken
//    unsplit, and splitting stops at depth 64.
//  - A piece is accepted when no point of it lies farther than the
//    tolerance from its chord segment, measured in a unit frame, so the
//    result does not depend on how the curve is turned in space.
//  - Element readers check every count against the header before reading.
//  - Pieces of a conic curve (degree 2, positive weights) whose middle
//    control point lies over the chord are measured in closed form: their
//    peak lies where w0 (1 - s)^2 = w2 s^2, the root the exact measure
//    would find, so a circle gives no more points than that measure does.
#include "graphics/nurbs.h"

#include <algorithm>
#include <cmath>

#include "curves.h"

using namespace kv::curves;

// ---- amPoly ----

amPoly& amPoly::add(const amPoly& other)
{
    if (other.c_.size() > c_.size()) c_.resize(other.c_.size(), 0.0);
    for (size_t i = 0; i < other.c_.size(); ++i) c_[i] += other.c_[i];
    return *this;
}

amPoly& amPoly::negate() { return scale(-1); }

amPoly& amPoly::scale(double s)
{
    for (double& v : c_) v *= s;
    return *this;
}

amPoly amPoly::product(const amPoly& other) const
{
    amPoly r(degree() + other.degree());
    for (size_t i = 0; i < c_.size(); ++i)
        for (size_t j = 0; j < other.c_.size(); ++j) r.c_[i + j] += c_[i] * other.c_[j];
    return r;
}

amPoly amPoly::derivative() const
{
    amPoly r(std::max(degree() - 1, 0));
    for (int32_t i = 1; i <= degree(); ++i) r.c_[static_cast<size_t>(i - 1)] = i * c_[static_cast<size_t>(i)];
    return r;
}

double amPoly::value(double t) const
{
    double v = 0;
    for (size_t i = c_.size(); i-- > 0;) v = v * t + c_[i];
    return v;
}

namespace {

// One root in a monotone bracket whose end values differ in sign: false
// position with the Illinois halving of a stale end's value, and a
// trisection step whenever a step leaves more than two thirds of the
// bracket, so the bracket always shrinks.
template <class P>
double bracketRootIn(const P& p, double lo, double hi, double flo, double fhi, double c)
{
    int side = 0;
    for (int iter = 0; iter < 200; ++iter) {
        const double w = hi - lo;
        double x = lo - flo * w / (fhi - flo);
        if (!(x > lo && x < hi)) x = lo + w / 2;
        if (!(x > lo && x < hi)) return lo + w / 2;  // cannot be divided further
        const double fx = p.value(x);
        if (std::fabs(fx) <= c) return x;
        if ((fx < 0) == (flo < 0)) {
            lo = x;
            flo = fx;
            if (side == -1) fhi /= 2;
            side = -1;
        } else {
            hi = x;
            fhi = fx;
            if (side == 1) flo /= 2;
            side = 1;
        }
        if (hi - lo > w * (2.0 / 3)) {
            // Slow progress: cut the bracket at its middle third instead.
            const double m = lo + (hi - lo) / 2;
            const double fm = p.value(m);
            if (std::fabs(fm) <= c) return m;
            if ((fm < 0) == (flo < 0)) {
                lo = m;
                flo = fm;
            } else {
                hi = m;
                fhi = fm;
            }
            side = 0;
        }
    }
    return lo + (hi - lo) / 2;
}

double bracketRoot(const amPoly& p, double lo, double hi, double flo, double c)
{
    return bracketRootIn(p, lo, hi, flo, p.value(hi), c);
}

}  // namespace

std::vector<double> amPoly::roots(double a, double b, double c) const
{
    std::vector<double> out;
    int32_t d = degree();
    while (d > 0 && c_[static_cast<size_t>(d)] == 0) --d;
    const double* k = c_.data();
    if (d == 0) {
        if (std::fabs(k[0]) <= c) out.push_back(a);
        return out;
    }
    if (d == 1) {
        const double r = -k[0] / k[1];
        if (r >= a && r <= b) out.push_back(r);
        return out;
    }
    if (d == 2) {
        const double disc = k[1] * k[1] - 4 * k[2] * k[0];
        if (disc < 0) return out;
        const double s = std::sqrt(disc);
        double r1 = (-k[1] - s) / (2 * k[2]), r2 = (-k[1] + s) / (2 * k[2]);
        if (r1 > r2) std::swap(r1, r2);
        for (double r : {r1, r2})
            if (r >= a && r <= b) out.push_back(r);
        return out;
    }
    amPoly trimmed(d);
    std::copy(k, k + d + 1, trimmed.c_.begin());
    std::vector<double> cuts = trimmed.derivative().roots(a, b, c);
    cuts.insert(cuts.begin(), a);
    cuts.push_back(b);
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const double u = cuts[i], v = cuts[i + 1];
        if (!(u < v)) continue;
        const double fu = trimmed.value(u), fv = trimmed.value(v);
        if (fu == 0) out.push_back(u);
        else if (fv == 0) out.push_back(v);
        else if ((fu < 0) != (fv < 0)) out.push_back(std::fabs(fu) <= c ? u : bracketRoot(trimmed, u, v, fu, c));
    }
    if (std::fabs(trimmed.value(b)) < c) out.push_back(b);
    return out;
}

// ---- amNurbsCurve ----

std::unique_ptr<amNurbsCurve> amNurbsCurve::attach(int32_t dim, int32_t n, int32_t degree, double* points,
                                                   double* weights, double* knots)
{
    std::unique_ptr<amNurbsCurve> c(new amNurbsCurve);
    c->dim_ = dim;
    c->count_ = n;
    c->order_ = degree + 1;
    c->points_ = points;
    c->weights_ = weights;
    c->knots_ = knots;
    c->bindRows();
    return c;
}

std::unique_ptr<amNurbsCurve> amNurbsCurve::create(int32_t dim, int32_t n, int32_t degree)
{
    std::unique_ptr<amNurbsCurve> c(new amNurbsCurve);
    c->dim_ = dim;
    c->count_ = n;
    c->order_ = degree + 1;
    c->ownPoints_.assign(static_cast<size_t>(n) * dim, 0.0);
    c->ownKnots_.assign(static_cast<size_t>(n + degree + 1), 0.0);
    c->ownWeights_.assign(static_cast<size_t>(n), 1.0);
    c->points_ = c->ownPoints_.data();
    c->knots_ = c->ownKnots_.data();
    c->weights_ = c->ownWeights_.data();
    c->bindRows();
    return c;
}

std::unique_ptr<amNurbsCurve> amNurbsCurve::copy() const
{
    auto c = create(dim_, count_, order_ - 1);
    copyPoints(c->points_);
    copyWeights(c->weights_);
    copyKnots(c->knots_);
    return c;
}

void amNurbsCurve::bindRows()
{
    rows_.resize(static_cast<size_t>(count_));
    for (int32_t i = 0; i < count_; ++i) rows_[static_cast<size_t>(i)] = points_ + int64_t{dim_} * i;
}

void amNurbsCurve::range(double* first, double* last) const
{
    *first = knots_[order_ - 1];
    *last = knots_[count_];
}

void amNurbsCurve::setPoint(int32_t i, const double* values)
{
    std::copy(values, values + dim_, rows_[static_cast<size_t>(i)]);
}
void amNurbsCurve::copyPoints(double* out) const { std::copy(points_, points_ + int64_t{count_} * dim_, out); }
void amNurbsCurve::copyWeights(double* out) const { std::copy(weights_, weights_ + count_, out); }
void amNurbsCurve::copyKnots(double* out) const { std::copy(knots_, knots_ + knotCount(), out); }

namespace {

// N(i, 1)(t) with the end rules of the basis.
double orderOne(const double* t, int32_t i, int32_t m, double x)
{
    if (!(t[i] <= x && x <= t[i + 1]) || t[i] == t[i + 1]) return 0;
    if (x == t[i + 1] && i + 2 != m && t[i + 2] != x) return 0;
    return 1;
}

// N(first .. first + span - 1, k)(x), bottom up from order 1, into v (span +
// k - 1 entries, of which the first span hold the result).
void basesInto(const double* t, int32_t m, int32_t first, int32_t span, int32_t k, double x, double* v)
{
    // Order 1 needs span + k - 1 entries; each order drops one.
    for (int32_t q = 0; q < span + k - 1; ++q) {
        const int32_t i = first + q;
        v[q] = i >= 0 && i + 1 < m ? orderOne(t, i, m, x) : 0.0;
    }
    for (int32_t kk = 2; kk <= k; ++kk)
        for (int32_t q = 0; q < span + k - kk; ++q) {
            const int32_t i = first + q;
            double s = 0;
            const double lo = v[q], hi = v[q + 1];
            if (i < 0 || i + kk >= m) {
                v[q] = 0;
                continue;
            }
            if (lo != 0) s += (x - t[i]) / (t[i + kk - 1] - t[i]) * lo;
            if (hi != 0) s += (t[i + kk] - x) / (t[i + kk] - t[i + 1]) * hi;
            v[q] = s;
        }
}

// N(first + q, kk)(x) into v[q] from v[q] and v[q + 1], the bases of order
// kk - 1: a zero one adds nothing, its knot span may be empty.
[[gnu::always_inline]] inline void raiseBasis(const double* t, int32_t first, int32_t q, int32_t kk, double x,
                                              double* v)
{
    const int32_t i = first + q;
    double s = 0;
    const double below = v[q], above = v[q + 1];
    if (below != 0) s += (x - t[i]) / (t[i + kk - 1] - t[i]) * below;
    if (above != 0) s += (t[i + kk] - x) / (t[i + kk] - t[i + 1]) * above;
    v[q] = s;
}

// basesInto for an x strictly inside interval lo, whose bases from first to
// first + span + k - 2 are all defined (as the windowed evaluation takes
// them): only N(lo, 1) is 1, so each order has at most one more non-zero
// entry than the one below, and those are built by the same operations in
// the same order; the entries the full loop would find 0 from two zeros
// are left 0, and the ones it leaves behind unread are left unread.
void interiorBasesInto(const double* t, int32_t lo, int32_t first, int32_t span, int32_t k, double x, double* v,
                       int32_t room)
{
    // A fixed count of a few entries is cleared in line, not by a call.
    constexpr int32_t kFew = 8;
    if (span + k - 1 <= kFew && room >= kFew) std::fill_n(v, kFew, 0.0);
    else std::fill(v, v + span + k - 1, 0.0);
    const int32_t top = lo - first;
    v[top] = 1;
    for (int32_t kk = 2; kk <= k; ++kk) {
        const int32_t end = std::min(top, span + k - kk - 1);
        for (int32_t q = std::max(top - kk + 1, 0); q <= end; ++q) raiseBasis(t, first, q, kk, x, v);
    }
}

std::vector<double> bases(const double* t, int32_t m, int32_t first, int32_t span, int32_t k, double x)
{
    std::vector<double> v(static_cast<size_t>(span + k - 1));
    basesInto(t, m, first, span, k, x, v.data());
    v.resize(static_cast<size_t>(span));
    return v;
}

}  // namespace

double amNurbsCurve::basis(int32_t i, int32_t k, double t) const
{
    return bases(knots_, knotCount(), i, 1, k, t)[0];
}

double amNurbsCurve::basisDerivative(int32_t i, double t) const
{
    const int32_t k = order_;
    if (k < 2) return 0;
    const std::vector<double> low = bases(knots_, knotCount(), i, 2, k - 1, t);
    double d = 0;
    const double a = knots_[i + k - 1] - knots_[i], b = knots_[i + k] - knots_[i + 1];
    if (a != 0) d += low[0] / a;
    if (b != 0) d -= low[1] / b;
    return (k - 1) * d;
}

bool amNurbsCurve::pointAt(double t, double* out) const
{
    const std::vector<double> n = bases(knots_, knotCount(), 0, count_, order_, t);
    double den = 0, num[3] = {};
    for (int32_t i = 0; i < count_; ++i) {
        const double w = weights_[i] * n[static_cast<size_t>(i)];
        if (w == 0) continue;
        den += w;
        for (int32_t c = 0; c < dim_; ++c) num[c] += w * rows_[static_cast<size_t>(i)][c];
    }
    if (den == 0) return false;
    for (int32_t c = 0; c < dim_; ++c) out[c] = num[c] / den;
    return true;
}

bool amNurbsCurve::derivativeAt(double t, double* out) const
{
    const std::vector<double> n = bases(knots_, knotCount(), 0, count_, order_, t);
    double den = 0, dden = 0, num[3] = {}, dnum[3] = {};
    for (int32_t i = 0; i < count_; ++i) {
        const double w = weights_[i] * n[static_cast<size_t>(i)];
        const double dw = weights_[i] * basisDerivative(i, t);
        den += w;
        dden += dw;
        for (int32_t c = 0; c < dim_; ++c) {
            num[c] += w * rows_[static_cast<size_t>(i)][c];
            dnum[c] += dw * rows_[static_cast<size_t>(i)][c];
        }
    }
    if (den == 0) {
        for (int32_t c = 0; c < dim_; ++c) out[c] = 0;
        return false;
    }
    for (int32_t c = 0; c < dim_; ++c) out[c] = (dnum[c] - num[c] / den * dden) / den;
    return true;
}

void amNurbsCurve::transform(const double* m)
{
    for (int32_t i = 0; i < count_; ++i) {
        double* p = rows_[static_cast<size_t>(i)];
        double r[3] = {};
        for (int32_t row = 0; row < dim_; ++row) {
            const double* mr = m + int64_t{row} * (dim_ + 1);
            r[row] = mr[dim_];
            for (int32_t c = 0; c < dim_; ++c) r[row] += mr[c] * p[c];
        }
        std::copy(r, r + dim_, p);
    }
}

amPoly amNurbsCurve::spanBasis(int32_t i, int32_t j) const
{
    if (j < i || j > i + order_ - 1) return amPoly(0);
    return spanBases(j)[static_cast<size_t>(i - (j - order_ + 1))];
}

std::vector<amPoly> amNurbsCurve::spanBases(int32_t j, double origin, double scale) const
{
    // poly(q, k) for q = j - k + 1 .. j, built up from order 1.
    const int32_t m = knotCount();
    std::vector<amPoly> level(1, amPoly(0));
    level[0][0] = 1;  // poly(j, 1)
    for (int32_t k = 2; k <= order_; ++k) {
        std::vector<amPoly> next(static_cast<size_t>(k), amPoly(0));
        for (int32_t q = 0; q < k; ++q) {
            const int32_t idx = j - k + 1 + q;  // the basis index
            if (idx < 0 || idx + k >= m + 1) continue;
            amPoly sum(0);
            // (t - t_idx) poly(idx, k - 1): poly(idx, k-1) is level[q - 1] when it exists.
            if (q - 1 >= 0 && idx + k - 1 < m) {
                const double d = knots_[idx + k - 1] - knots_[idx];
                if (d != 0) {
                    amPoly lin(1);
                    lin[0] = (origin - knots_[idx]) / d;
                    lin[1] = scale / d;
                    sum.add(lin.product(level[static_cast<size_t>(q - 1)]));
                }
            }
            if (q < k - 1 && idx + k < m) {
                const double d = knots_[idx + k] - knots_[idx + 1];
                if (d != 0) {
                    amPoly lin(1);
                    lin[0] = (knots_[idx + k] - origin) / d;
                    lin[1] = -scale / d;
                    sum.add(lin.product(level[static_cast<size_t>(q)]));
                }
            }
            next[static_cast<size_t>(q)] = sum;
        }
        level.swap(next);
    }
    return level;
}

amPoly amNurbsCurve::spanNumerator(int32_t c, int32_t j, double origin, double scale) const
{
    std::vector<amPoly> bases = spanBases(j, origin, scale);
    amPoly sum(0);
    for (int32_t i = j - order_ + 1, q = 0; i <= j; ++i, ++q) {
        if (i < 0 || i >= count_) continue;
        const double v = c < dim_ ? rows_[static_cast<size_t>(i)][c] : 0.0;
        sum.add(bases[static_cast<size_t>(q)].scale(weights_[i] * v));
    }
    return sum;
}

amPoly amNurbsCurve::spanDenominator(int32_t j, double origin, double scale) const
{
    std::vector<amPoly> bases = spanBases(j, origin, scale);
    amPoly sum(0);
    for (int32_t i = j - order_ + 1, q = 0; i <= j; ++i, ++q) {
        if (i < 0 || i >= count_) continue;
        sum.add(bases[static_cast<size_t>(q)].scale(weights_[i]));
    }
    return sum;
}

void amNurbsCurve::reverse()
{
    for (int32_t i = 0, j = count_ - 1; i < j; ++i, --j) {
        std::swap_ranges(rows_[static_cast<size_t>(i)], rows_[static_cast<size_t>(i)] + dim_,
                         rows_[static_cast<size_t>(j)]);
        std::swap(weights_[i], weights_[j]);
    }
    const int32_t m = knotCount();
    for (int32_t i = 0, j = m - 1; i <= j; ++i, --j) {
        const double a = knots_[i], b = knots_[j];
        knots_[i] = -b;
        knots_[j] = -a;
    }
}

// ---- flattening ----

namespace {

constexpr int32_t kMaxDepth = 64;
// The chord-deviation measure works on polynomials of degree 4p - 1 whose
// roots it brackets one by one; above this degree (far past what drawings
// and exchange files carry) the cost is out of all proportion: refused (9).
constexpr int32_t kMaxFlattenDegree = 16;
// F = Q M' of the deviation measure has 4p coefficients.
constexpr int32_t kPolyCap = 4 * kMaxFlattenDegree;
// A root list of a polynomial of degree d holds at most 2d - 2 entries
// (d >= 2): its derivative's roots cut it in pieces of one root each, and
// the end may come twice.
constexpr int32_t kRootCap = 2 * kPolyCap;

// The flattening runs on polynomials of its own, on the stack: amPoly's
// operations, done in the same order on the same numbers, so the split
// parameters come out to the last bit as amPoly would give them.
struct Poly {
    int32_t n = 1;  // coefficients
    double c[kPolyCap];

    // Left unfilled: every operation writes the coefficients it reads, and
    // the flattening keeps four of these (2 KB) per call.
    Poly() {}

    void zero(int32_t count)
    {
        n = count;
        std::fill(c, c + count, 0.0);
    }
    // Horner's rule from v = 0, unrolled for the low degrees the drawings
    // carry: the same operations in the same order as the loop.
    [[gnu::always_inline]] double value(double t) const
    {
        double v = 0;
        switch (n) {
        case 3: v = v * t + c[2]; [[fallthrough]];
        case 2: v = v * t + c[1]; [[fallthrough]];
        case 1: return v * t + c[0];
        case 4: v = v * t + c[3]; v = v * t + c[2]; v = v * t + c[1]; return v * t + c[0];
        default: break;
        }
        for (int32_t i = n; i-- > 0;) v = v * t + c[i];
        return v;
    }
    // this += s other (amPoly's add of a scaled copy).
    void addScaled(const Poly& other, double s)
    {
        if (other.n > n) {
            std::fill(c + n, c + other.n, 0.0);
            n = other.n;
        }
        for (int32_t i = 0; i < other.n; ++i) c[i] += other.c[i] * s;
    }
    void add(const Poly& other)
    {
        if (other.n > n) {
            std::fill(c + n, c + other.n, 0.0);
            n = other.n;
        }
        for (int32_t i = 0; i < other.n; ++i) c[i] += other.c[i];
    }
    // this -= other (amPoly's add of a negated copy: a + (-b) is a - b).
    void subtract(const Poly& other)
    {
        if (other.n > n) {
            std::fill(c + n, c + other.n, 0.0);
            n = other.n;
        }
        for (int32_t i = 0; i < other.n; ++i) c[i] += -other.c[i];
    }
    void scaledFrom(const Poly& other, double s)
    {
        n = other.n;
        for (int32_t i = 0; i < n; ++i) c[i] = other.c[i] * s;
    }
    void productOf(const Poly& a, const Poly& b)
    {
        zero(a.n + b.n - 1);
        for (int32_t i = 0; i < a.n; ++i)
            for (int32_t j = 0; j < b.n; ++j) c[i + j] += a.c[i] * b.c[j];
    }
    void derivativeOf(const Poly& a)
    {
        zero(std::max(a.n - 2, 0) + 1);
        for (int32_t i = 1; i < a.n; ++i) c[i - 1] = i * a.c[i];
    }
    void assign(const Poly& other)
    {
        n = other.n;
        std::copy(other.c, other.c + n, c);
    }
    void from(const amPoly& p)
    {
        n = p.degree() + 1;
        for (int32_t i = 0; i < n; ++i) c[i] = p[i];
    }
};

// amPoly's bracketRoot on a Poly, given p(hi) as well (the value it would
// compute first).
double bracketRoot(const Poly& p, double lo, double hi, double flo, double fhi, double c)
{
    return bracketRootIn(p, lo, hi, flo, fhi, c);
}

// amPoly::roots on a Poly, into out (kRootCap entries); the count.
int32_t rootsOf(const Poly& p, double a, double b, double c, double* out)
{
    int32_t count = 0;
    int32_t d = p.n - 1;
    while (d > 0 && p.c[d] == 0) --d;
    const double* k = p.c;
    if (d == 0) {
        if (std::fabs(k[0]) <= c) out[count++] = a;
        return count;
    }
    if (d == 1) {
        const double r = -k[0] / k[1];
        if (r >= a && r <= b) out[count++] = r;
        return count;
    }
    if (d == 2) {
        const double disc = k[1] * k[1] - 4 * k[2] * k[0];
        if (disc < 0) return count;
        const double s = std::sqrt(disc);
        double r1 = (-k[1] - s) / (2 * k[2]), r2 = (-k[1] + s) / (2 * k[2]);
        if (r1 > r2) std::swap(r1, r2);
        for (double r : {r1, r2})
            if (r >= a && r <= b) out[count++] = r;
        return count;
    }
    Poly trimmed;
    trimmed.n = d + 1;
    std::copy(k, k + d + 1, trimmed.c);
    double cuts[kRootCap + 2];
    {
        Poly derivative;
        derivative.derivativeOf(trimmed);
        const int32_t found = rootsOf(derivative, a, b, c, cuts + 1);
        cuts[0] = a;
        cuts[found + 1] = b;
        std::sort(cuts, cuts + found + 2);
        // Each cut's value is taken once: a piece's end is the next one's
        // start, and the last cut is b.
        double fb = 0;
        bool haveB = false, haveNext = false;
        double next = 0;
        for (int32_t i = 0; i + 1 < found + 2; ++i) {
            const double u = cuts[i], v = cuts[i + 1];
            if (!(u < v)) {
                haveNext = false;
                continue;
            }
            const double fu = haveNext ? next : trimmed.value(u), fv = trimmed.value(v);
            next = fv;
            haveNext = true;
            if (v == b) {
                fb = fv;
                haveB = true;
            }
            if (fu == 0) out[count++] = u;
            else if (fv == 0) out[count++] = v;
            else if ((fu < 0) != (fv < 0))
                out[count++] = std::fabs(fu) <= c ? u : bracketRoot(trimmed, u, v, fu, fv, c);
        }
        if (!haveB) fb = trimmed.value(b);
        if (std::fabs(fb) < c) out[count++] = b;
    }
    return count;
}

// Binomial coefficients up to the largest flattened degree.
struct Binomials {
    double v[kMaxFlattenDegree + 1][kMaxFlattenDegree + 1] = {};
    // ratio[deg][k][i] = v[k][i] / v[deg][i], the weights of the change to
    // the Bernstein basis, divided once here rather than at every piece.
    double ratio[kMaxFlattenDegree + 1][kMaxFlattenDegree + 1][kMaxFlattenDegree + 1] = {};
    Binomials()
    {
        for (int32_t i = 0; i <= kMaxFlattenDegree; ++i) {
            v[i][0] = 1;
            for (int32_t k = 1; k <= i; ++k) v[i][k] = v[i - 1][k - 1] + (k < i ? v[i - 1][k] : 0.0);
        }
        for (int32_t d = 0; d <= kMaxFlattenDegree; ++d)
            for (int32_t k = 0; k <= d; ++k)
                for (int32_t i = 0; i <= k; ++i) ratio[d][k][i] = v[k][i] / v[d][i];
    }
};
const Binomials kBinomials;

// The Bezier coefficients of p (in u, degree deg) on [a, b]: p(a + (b - a) s)
// shifted and scaled in place (Taylor shift by repeated synthetic division),
// then taken from powers of s to the Bernstein basis.
void bezierOf(const Poly& p, int32_t deg, double a, double b, double* out)
{
    double s[kMaxFlattenDegree + 1];
    for (int32_t i = 0; i <= deg; ++i) s[i] = i < p.n ? p.c[i] : 0.0;
    for (int32_t i = 0; i < deg; ++i)
        for (int32_t k = deg - 1; k >= i; --k) s[k] += a * s[k + 1];
    const double h = b - a;
    double hp = 1;
    for (int32_t i = 0; i <= deg; ++i) {
        s[i] *= hp;
        hp *= h;
    }
    for (int32_t k = 0; k <= deg; ++k) {
        double v = 0;
        for (int32_t i = 0; i <= k; ++i) v += kBinomials.ratio[deg][k][i] * s[i];
        out[k] = v;
    }
}

// The caller's arrays of a curve being flattened, read in place: the
// flattening needs no curve object of its own.
struct CurveView {
    int32_t dim_, count_, order_;
    const double* points;
    int32_t dim() const { return dim_; }
    int32_t count() const { return count_; }
    int32_t order() const { return order_; }
    int32_t knotCount() const { return count_ + order_; }
    const double* point(int32_t i) const { return points + int64_t{dim_} * i; }
};

// A list of doubles whose first entries stay in the object: a flattening
// of a few dozen points calls no allocator. Not to be copied (data_ may
// point into it).
class Doubles {
public:
    Doubles() = default;
    Doubles(const Doubles&) = delete;
    Doubles& operator=(const Doubles&) = delete;
    size_t size() const { return size_; }
    double& operator[](size_t i) { return data_[i]; }
    double operator[](size_t i) const { return data_[i]; }
    double* begin() { return data_; }
    double* end() { return data_ + size_; }
    const double* begin() const { return data_; }
    const double* end() const { return data_ + size_; }
    void clear() { size_ = 0; }
    void push_back(double v)
    {
        if (size_ == capacity_) grow();
        data_[size_++] = v;
    }
    // Only ever cut back: the runs of the subdivision end where they began.
    void resize(size_t n)
    {
        while (size_ < n) push_back(0.0);
        size_ = n;
    }

private:
    void grow()
    {
        const bool onStack = data_ != heap_.data();
        heap_.resize(2 * capacity_);
        if (onStack) std::copy(data_, data_ + size_, heap_.data());
        data_ = heap_.data();
        capacity_ = heap_.size();
    }
    static constexpr size_t kInline = 64;
    double inline_[kInline];
    std::vector<double> heap_;
    double* data_ = inline_;
    size_t size_ = 0, capacity_ = kInline;
};

struct Flattener {
    Flattener(const CurveView& c, const double* k, double squaredTolerance, int32_t most)
        : curve(c), knots(k), tol2(squaredTolerance), maxPoints(most)
    {
        params.push_back(knots[0]);
    }
    const CurveView& curve;
    const double* knots;
    double tol2;
    int32_t maxPoints;
    Doubles params;
    // Candidate split parameters of the pieces being split, a run per
    // level of the subdivision; and the peaks of the piece being measured.
    Doubles candidates;
    Doubles at;

    // The numerators and the denominator of the interval last measured, as
    // polynomials in u, t = knots[j] + u (knots[j + 1] - knots[j]): powers
    // of t itself lose every digit on an interval far from t = 0.
    int32_t spanJ = -1;
    Poly X, Y, Z, W;
    // A bound on the size of the span's numbers, for the rounding allowance
    // of the quick acceptance.
    double spanSize = 0, spanWeight = 0;
    // A curve of degree 2 with positive finite weights: its pieces are
    // conic arcs.
    bool conic = false;
    const double* weights = nullptr;
    // The span's numerators and denominator all have three coefficients
    // (a conic curve's usual case): measured by quadraticPiece.
    bool quadratic = false;
    double spanInverse = 1;

    void loadSpan(int32_t j)
    {
        if (j != spanJ) buildSpan(j);
    }
    // Out of line: its polynomials take a large frame, which the recursion
    // of the subdivision should not carry at every level.
    [[gnu::noinline]] void buildSpan(int32_t j)
    {
        const double origin = knots[j], scale = knots[j + 1] - knots[j];
        // spanBases, spanNumerator and spanDenominator on the stack: the
        // same operations in the same order, so the same coefficients.
        const int32_t k = curve.order(), m = curve.knotCount();
        Poly level[kMaxFlattenDegree + 1], next[kMaxFlattenDegree + 1];
        level[0].zero(1);
        level[0].c[0] = 1;
        for (int32_t kk = 2; kk <= k; ++kk) {
            for (int32_t q = 0; q < kk; ++q) {
                Poly& sum = next[q];
                sum.zero(1);
                const int32_t idx = j - kk + 1 + q;
                if (idx < 0 || idx + kk >= m + 1) continue;
                Poly lin, term;
                lin.n = 2;
                if (q - 1 >= 0 && idx + kk - 1 < m) {
                    const double d = knots[idx + kk - 1] - knots[idx];
                    if (d != 0) {
                        lin.c[0] = (origin - knots[idx]) / d;
                        lin.c[1] = scale / d;
                        term.productOf(lin, level[q - 1]);
                        sum.add(term);
                    }
                }
                if (q < kk - 1 && idx + kk < m) {
                    const double d = knots[idx + kk] - knots[idx + 1];
                    if (d != 0) {
                        lin.c[0] = (knots[idx + kk] - origin) / d;
                        lin.c[1] = -scale / d;
                        term.productOf(lin, level[q]);
                        sum.add(term);
                    }
                }
            }
            for (int32_t q = 0; q < kk; ++q) level[q].assign(next[q]);
        }
        auto combine = [&](int32_t c, Poly& sum) {
            sum.zero(1);
            Poly term;
            for (int32_t i = j - k + 1, q = 0; i <= j; ++i, ++q) {
                if (i < 0 || i >= curve.count()) continue;
                const double v = c < 0 ? 1.0 : c < curve.dim() ? curve.point(i)[c] : 0.0;
                term.scaledFrom(level[q], c < 0 ? weights[i] : weights[i] * v);
                sum.add(term);
            }
        };
        combine(0, X);
        combine(1, Y);
        combine(2, Z);
        combine(-1, W);
        spanJ = j;
        endCount = endNext = 0;
        conicEndCount = conicEndNext = 0;
        spanInverse = 1 / scale;
        quadratic = conic && X.n == 3 && Y.n == 3 && Z.n == 3 && W.n == 3;
        auto sum = [](const Poly& p) {
            double s = 0;
            for (int32_t i = 0; i < p.n; ++i) s += std::fabs(p.c[i]);
            return s;
        };
        spanSize = std::max({sum(X), sum(Y), sum(Z)});
        spanWeight = sum(W);
    }

    // Whether the piece of interval j between parameters a and b (in u)
    // lies within the tolerance of its chord for certain, from the convex
    // hull of its control points: every point of a rational Bezier piece
    // with positive weights lies in the hull of its control points, and
    // the distance from a segment is convex, so no point of the piece lies
    // farther from the chord than the farthest control point. A piece this
    // shows within the tolerance is one the exact measure accepts too; any
    // other is measured exactly. pa and pb are the chord's ends as the
    // exact measure computes them.
    bool surelyWithin(double a, double b, const double* pa, const double* pb) const
    {
        const int32_t deg = curve.order() - 1;
        if (deg < 1 || deg > 6) return false;
        // A piece whose middle point already lies beyond the tolerance is
        // measured without building its hull.
        const double mid = a + (b - a) / 2, wm = W.value(mid);
        const double q[3] = {X.value(mid) / wm - pa[0], Y.value(mid) / wm - pa[1], Z.value(mid) / wm - pa[2]};
        const double chord[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double c2 = dot3(chord, chord), along = dot3(q, chord);
        if (c2 > 0 && along >= 0 && along <= c2 && dot3(q, q) - along * along / c2 > tol2) return false;
        double bx[kMaxFlattenDegree + 1], by[kMaxFlattenDegree + 1], bz[kMaxFlattenDegree + 1],
            bw[kMaxFlattenDegree + 1];
        bezierOf(X, deg, a, b, bx);
        bezierOf(Y, deg, a, b, by);
        bezierOf(Z, deg, a, b, bz);
        bezierOf(W, deg, a, b, bw);
        double d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double len2 = dot3(d, d);
        if (!(len2 > 0) || !std::isfinite(len2)) return false;
        double worst = 0, wmin = HUGE_VAL;
        for (int32_t k = 1; k < deg; ++k) {
            if (!(bw[k] > 0)) return false;
            wmin = std::min(wmin, bw[k]);
            const double q[3] = {bx[k] / bw[k] - pa[0], by[k] / bw[k] - pa[1], bz[k] / bw[k] - pa[2]};
            const double s = dot3(q, d) / len2;
            double r[3];
            if (s <= 0) std::copy(q, q + 3, r);
            else if (s >= 1) r[0] = q[0] - d[0], r[1] = q[1] - d[1], r[2] = q[2] - d[2];
            else r[0] = q[0] - s * d[0], r[1] = q[1] - s * d[1], r[2] = q[2] - s * d[2];
            worst = std::max(worst, dot3(r, r));
        }
        if (!(bw[0] > 0) || !(bw[deg] > 0)) return false;
        wmin = std::min({wmin, bw[0], bw[deg]});
        // Rounding of both measures, far above what either can lose: their
        // numbers are sums of the span's coefficients, divided by weights
        // of at least wmin; the exact measure squares them before it sums,
        // so its squared distances are off by up to a few units in the
        // last place of the square of that size.
        const double reach = std::max({std::fabs(pa[0]), std::fabs(pa[1]), std::fabs(pa[2])});
        const double size = (spanSize + reach * spanWeight) / wmin;
        const double far = std::sqrt(worst) + 1e-11 * size;
        const double bound = far * far + 1e-12 * size * size;
        return std::isfinite(bound) && bound <= tol2;
    }

    // The point of the span at u as the measure takes a chord's end. A
    // split point ends one piece and starts the next, and each piece is
    // measured once: the last few ends are kept (the span's polynomials
    // change only with the span, which clears them).
    struct End {
        double u, p[3];
    };
    End ends[4] = {};
    int32_t endCount = 0, endNext = 0;
    void chordEnd(double u, double* p)
    {
        for (int32_t i = 0; i < endCount; ++i)
            if (ends[i].u == u) {
                std::copy(ends[i].p, ends[i].p + 3, p);
                return;
            }
        const double w = W.value(u);
        p[0] = X.value(u) / w;
        p[1] = Y.value(u) / w;
        p[2] = Z.value(u) / w;
        End& e = ends[endNext];
        e.u = u;
        std::copy(p, p + 3, e.p);
        endNext = (endNext + 1) % 4;
        endCount = std::max(endCount, endNext == 0 ? 4 : endNext);
    }

    // The squared distance of the curve at u (in the span) from the chord
    // from pa to pb; NaN where the curve has no point there.
    double fromChord(double u, const double* pa, const double* pb) const
    {
        const double w = 1 / W.value(u);
        const double q[3] = {X.value(u) * w - pa[0], Y.value(u) * w - pa[1], Z.value(u) * w - pa[2]};
        const double d[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double len2 = dot3(d, d), s = len2 > 0 ? std::clamp(dot3(q, d) / len2, 0.0, 1.0) : 0.0;
        const double r[3] = {q[0] - s * d[0], q[1] - s * d[1], q[2] - s * d[2]};
        return dot3(r, r);
    }

    // The deviation of a conic piece between a and b (in u; ta and tb as
    // parameters) in closed form, into *g, with its one candidate when it
    // passes the tolerance; false where the exact measure must run. A piece
    // of a curve of degree 2 with positive weights is a conic arc, convex,
    // and lies in the hull of its control points; where the middle one lies
    // over the chord, so does the whole piece, its distance from the chord
    // is its distance from the chord's line, and that peaks once, where
    // w0 (1 - s)^2 = w2 s^2 (s along the piece, w0 and w2 its end weights):
    // the peak whose parameter the exact measure finds as a root.
    bool conicDeviation(double a, double b, double ta, double tb, const double* pa, const double* pb, double* g)
    {
        if (!conic || X.n > 3 || Y.n > 3 || Z.n > 3 || W.n > 3) return false;
        // The end and middle Bezier coefficients of a quadratic on [a, b]:
        // p(a), p(b) and p(a) + p'(a) (b - a) / 2.
        const double half = (b - a) / 2;
        auto ends = [&](const Poly& p, double* e) {
            const double c0 = p.c[0], c1 = p.n > 1 ? p.c[1] : 0.0, c2 = p.n > 2 ? p.c[2] : 0.0;
            const double at = c0 + a * (c1 + a * c2);
            e[0] = at;
            e[1] = at + half * (c1 + 2 * c2 * a);
            e[2] = c0 + b * (c1 + b * c2);
        };
        double bw[3], bx[3], by[3], bz[3];
        ends(W, bw);
        if (!(bw[0] > 0 && bw[1] > 0 && bw[2] > 0) || !std::isfinite(bw[1])) return false;
        ends(X, bx);
        ends(Y, by);
        ends(Z, bz);
        const double c[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double w1 = 1 / bw[1];
        const double m[3] = {bx[1] * w1 - pa[0], by[1] * w1 - pa[1], bz[1] * w1 - pa[2]};
        const double c2 = dot3(c, c), over = dot3(m, c);
        if (!(c2 > 0) || !std::isfinite(c2) || !(over > 0 && over < c2)) return false;
        const double r0 = std::sqrt(bw[0]), r2 = std::sqrt(bw[2]);
        const double u = a + (b - a) * (r0 / (r0 + r2)), r = fromChord(u, pa, pb);
        if (!std::isfinite(r)) return false;
        *g = r;
        if (r <= tol2) return true;
        const double origin = knots[spanJ], scale = knots[spanJ + 1] - knots[spanJ];
        const double x = std::clamp(origin + u * scale, ta, tb), step = (tb - ta) * 0.01;
        // A split the subdivision would drop (within 1 % of an end) is left
        // to the exact measure.
        if (x - ta < step || tb - x < step) return false;
        candidates.push_back(x);
        return true;
    }

    // The largest squared distance of interval j between ta and tb from its
    // chord (the segment between the ends, not the line through them, so a
    // span that runs on past an end and comes back is measured too), and
    // the parameters where it peaks, by increasing distance, appended to
    // candidates. 0 without measuring when the hull of the piece shows it
    // within the tolerance.
    [[gnu::noinline]] double deviation(int32_t j, double ta, double tb)
    {
        const double origin = knots[j], scale = knots[j + 1] - knots[j];
        loadSpan(j);
        const double a = (ta - origin) / scale, b = (tb - origin) / scale;
        double pa[3], pb[3];
        chordEnd(a, pa);
        chordEnd(b, pb);
        if (surelyWithin(a, b, pa, pb)) return 0;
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
        auto rowNumerator = [&](const double* r, Poly& s) {
            s.scaledFrom(X, r[0]);
            s.addScaled(Y, r[1]);
            s.addScaled(Z, r[2]);
            s.addScaled(W, -dot3(r, pa));
        };
        Poly Xp, Yp, Zp, Q, N, scratch;
        rowNumerator(d, Xp);
        rowNumerator(e, Yp);
        rowNumerator(f, Zp);
        Q.productOf(W, W);
        // Squared distances times Q: from the chord's line, from Pa, from Pb
        // (the last two made when first needed).
        N.productOf(Yp, Yp);
        scratch.productOf(Zp, Zp);
        N.add(scratch);
        Poly Ma, Mb;
        bool haveMa = false, haveMb = false;
        auto nearA = [&]() -> const Poly& {
            if (!haveMa) {
                Ma.assign(N);
                scratch.productOf(Xp, Xp);
                Ma.add(scratch);
                haveMa = true;
            }
            return Ma;
        };
        auto nearB = [&]() -> const Poly& {
            if (!haveMb) {
                Poly beyond;
                beyond.assign(Xp);
                beyond.addScaled(W, -len);
                Mb.assign(N);
                scratch.productOf(beyond, beyond);
                Mb.add(scratch);
                haveMb = true;
            }
            return Mb;
        };
        // Where along the chord the curve is at t (0 at Pa, len at Pb).
        auto along = [&](double t) { return Xp.value(t) / W.value(t); };
        auto distance2 = [&](double t) {
            const double q = Q.value(t);
            if (q == 0) return -1.0;
            const double s = along(t);
            return (s < 0 ? nearA() : s > len ? nearB() : N).value(t) / q;
        };
        // The peaks of each of the three parts where that part is the
        // nearest. Where the nearest part changes the parts meet with equal
        // slopes, so a peak there is a peak of both: a little room on each
        // side keeps it whichever side the rounding puts it on.
        const double room = len * 1e-9;
        at.clear();
        Poly Qd, Md, F;
        Qd.derivativeOf(Q);
        double found[kRootCap];
        auto peaks = [&](const Poly& M, double from, double to) {
            Md.derivativeOf(M);
            F.productOf(Q, Md);
            scratch.productOf(M, Qd);
            F.subtract(scratch);
            const int32_t count = rootsOf(F, a, b, 1e-4, found);
            for (int32_t i = 0; i < count; ++i) {
                const double s = along(found[i]);
                if (s >= from - room && s <= to + room) at.push_back(found[i]);
            }
        };
        peaks(N, 0, len);
        // The parts beyond the ends only where the curve goes there: the
        // extremes of the position along the chord lie at the interval's
        // ends or where its derivative, (Xp' W - Xp W') / W^2, vanishes.
        Poly G, Wd;
        Md.derivativeOf(Xp);
        G.productOf(Md, W);
        Wd.derivativeOf(W);
        scratch.productOf(Xp, Wd);
        G.subtract(scratch);
        double lowest = std::min(along(a), along(b)), highest = std::max(along(a), along(b));
        const int32_t turns = rootsOf(G, a, b, 0, found);
        for (int32_t i = 0; i < turns; ++i) {
            const double s = along(found[i]);
            if (s < lowest) lowest = s;
            if (s > highest) highest = s;
        }
        if (!(lowest >= -room)) peaks(nearA(), -HUGE_VAL, 0);
        if (!(highest <= len + room)) peaks(nearB(), len, HUGE_VAL);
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

    // A chord end of a quadratic span as chordEnd gives it, with what the
    // closed form takes at that end of a piece: the Bezier end values
    // c0 + u (c1 + u c2) of W, X, Y, Z and the root of W's. A split point
    // ends one piece and starts the next, so each is made once.
    struct ConicEnd {
        double u, p[3], w, x, y, z, root;
    };
    ConicEnd conicEnds[4] = {};
    int32_t conicEndCount = 0, conicEndNext = 0;
    static double value3(const Poly& q, double u)
    {
        double v = 0;
        v = v * u + q.c[2];
        v = v * u + q.c[1];
        return v * u + q.c[0];
    }
    static double bezierEnd(const Poly& q, double u) { return q.c[0] + u * (q.c[1] + u * q.c[2]); }
    void makeEnd(double u, ConicEnd& e) const
    {
        const double w = value3(W, u);
        e.u = u;
        e.p[0] = value3(X, u) / w;
        e.p[1] = value3(Y, u) / w;
        e.p[2] = value3(Z, u) / w;
        e.w = bezierEnd(W, u);
        e.x = bezierEnd(X, u);
        e.y = bezierEnd(Y, u);
        e.z = bezierEnd(Z, u);
        e.root = std::sqrt(e.w);
    }
    ConicEnd conicEnd(double u)
    {
        for (int32_t i = 0; i < conicEndCount; ++i)
            if (conicEnds[i].u == u) return conicEnds[i];
        ConicEnd& e = conicEnds[conicEndNext];
        makeEnd(u, e);
        conicEndNext = (conicEndNext + 1) % 4;
        conicEndCount = std::max(conicEndCount, conicEndNext == 0 ? 4 : conicEndNext);
        return e;
    }

    // What measure() finds for a piece of a quadratic span in closed form:
    // its deviation g and the split x it adds (split), or that the exact
    // measure must run (exact). It changes nothing but the caches, so it
    // may run before the pieces ahead of it are taken.
    struct Piece {
        bool exact, split;
        double g, x;
    };
    static constexpr Piece kExact{true, false, 0, 0};

    // conicDeviation on three coefficients each: the same operations in the
    // same order.
    // The piece between ends ea and eb (a, b in u; ta, tb as parameters),
    // computed whole and then judged, so that two of them in turn overlap.
    [[gnu::always_inline]] Piece conicPiece(const ConicEnd& ea, const ConicEnd& eb, double ta, double tb, double origin,
                                            double scale) const
    {
        const double a = ea.u, b = eb.u;
        const double* pa = ea.p;
        const double* pb = eb.p;
        const double half = (b - a) / 2;
        auto middle = [&](const Poly& q, double at) { return at + half * (q.c[1] + 2 * q.c[2] * a); };
        const double w1 = middle(W, ea.w);
        const double c[3] = {pb[0] - pa[0], pb[1] - pa[1], pb[2] - pa[2]};
        const double inverse = 1 / w1;
        const double m[3] = {middle(X, ea.x) * inverse - pa[0], middle(Y, ea.y) * inverse - pa[1],
                             middle(Z, ea.z) * inverse - pa[2]};
        const double c2 = dot3(c, c), over = dot3(m, c);
        const double u = a + (b - a) * (ea.root / (ea.root + eb.root));
        // fromChord at u.
        const double wu = 1 / value3(W, u);
        const double q[3] = {value3(X, u) * wu - pa[0], value3(Y, u) * wu - pa[1], value3(Z, u) * wu - pa[2]};
        const double s = c2 > 0 ? std::clamp(dot3(q, c) / c2, 0.0, 1.0) : 0.0;
        const double rq[3] = {q[0] - s * c[0], q[1] - s * c[1], q[2] - s * c[2]};
        const double r = dot3(rq, rq);
        const double x = std::clamp(origin + u * scale, ta, tb), step = (tb - ta) * 0.01;
        if (!(ea.w > 0 && w1 > 0 && eb.w > 0) || !std::isfinite(w1)) return kExact;
        if (!(c2 > 0) || !std::isfinite(c2) || !(over > 0 && over < c2)) return kExact;
        if (!std::isfinite(r)) return kExact;
        if (r <= tol2) return {false, false, r, 0};
        if (x - ta < step || tb - x < step) return kExact;
        return {false, true, r, x};
    }

    Piece quadraticPiece(int32_t j, double ta, double tb)
    {
        const double origin = knots[j], scale = knots[j + 1] - knots[j];
        const ConicEnd ea = conicEnd((ta - origin) * spanInverse), eb = conicEnd((tb - origin) * spanInverse);
        return conicPiece(ea, eb, ta, tb, origin, scale);
    }

    // The two halves of a piece split at x, each as quadraticPiece finds it,
    // from the piece's ends (ea, eb: for ta and tb) and the split's (ex,
    // made here).
    void quadraticHalves(int32_t j, double ta, double x, double tb, const ConicEnd& ea, const ConicEnd& eb,
                         ConicEnd& ex, Piece* left, Piece* right) const
    {
        const double origin = knots[j], scale = knots[j + 1] - knots[j];
        makeEnd((x - origin) * spanInverse, ex);
        *left = conicPiece(ea, ex, ta, x, origin, scale);
        *right = conicPiece(ex, eb, x, tb, origin, scale);
    }

    // measure() of a piece from what quadraticPiece found for it.
    double take(const Piece& p, int32_t j, double ta, double tb)
    {
        if (p.exact) return deviation(j, ta, tb);
        if (p.split) candidates.push_back(p.x);
        return p.g;
    }

    // The deviation of interval j between ta and tb as deviation() gives
    // it, a conic piece whose deviation is known in closed form first (the
    // hull accepts only pieces that measure within anyway), without the
    // large frame of the exact measure.
    double measure(int32_t j, double ta, double tb)
    {
        if (conic) {
            const double origin = knots[j], scale = knots[j + 1] - knots[j];
            loadSpan(j);
            if (quadratic) return take(quadraticPiece(j, ta, tb), j, ta, tb);
            const double inverse = 1 / scale, a = (ta - origin) * inverse, b = (tb - origin) * inverse;
            double pa[3], pb[3];
            chordEnd(a, pa);
            chordEnd(b, pb);
            if (double g = 0; conicDeviation(a, b, ta, tb, pa, pb, &g)) return g;
        }
        return deviation(j, ta, tb);
    }

    // known: what quadraticPiece found for this piece, if it ran ahead, and
    // ea, eb the ends it was found from.
    bool subdivide(int32_t j, double a, double b, int32_t depth, const Piece* known = nullptr,
                   const ConicEnd* ea = nullptr, const ConicEnd* eb = nullptr)
    {
        if (static_cast<int32_t>(params.size()) >= maxPoints) return false;
        const size_t first = candidates.size();
        const double g = depth >= kMaxDepth ? 0.0 : known ? take(*known, j, a, b) : measure(j, a, b);
        if (tol2 >= g) {
            candidates.resize(first);
            params.push_back(b);
            return true;
        }
        const double step = (b - a) * 0.01;
        size_t last = candidates.size();
        if (last > first && b - candidates[last - 1] < step) --last;
        // A quadratic span's piece split once, as the loop below splits it,
        // with both halves measured before either is taken: two measures
        // whose long chains of divisions and roots overlap.
        if (quadratic && spanJ == j && last == first + 1 && candidates.size() == first + 1 &&
            depth + 1 < kMaxDepth && !(candidates[first] - a < step) && candidates[first] > a) {
            const double x = candidates[first];
            candidates.resize(first);
            ConicEnd ownA, ownB, ex;
            if (!ea || !eb) {
                const double origin = knots[j];
                ownA = conicEnd((a - origin) * spanInverse);
                ownB = conicEnd((b - origin) * spanInverse);
                ea = &ownA;
                eb = &ownB;
            }
            Piece left, right;
            quadraticHalves(j, a, x, b, *ea, *eb, ex, &left, &right);
            if (!subdivide(j, a, x, depth + 1, &left, ea, &ex)) return false;
            return subdivide(j, x, b, depth + 1, &right, &ex, eb);
        }
        double cur = a;
        for (size_t i = first; i < last; ++i) {
            const double x = candidates[i];
            if (x - cur < step) continue;
            if (!subdivide(j, cur, x, depth + 1)) return false;
            cur = x;
        }
        candidates.resize(first);
        if (cur > a) return subdivide(j, cur, b, depth + 1);
        params.push_back(b);
        return true;
    }
};

// Whether windowedPointAt gives what pointAt gives for this curve: knots in
// order (so the intervals holding a parameter are one run of them) and
// finite weights (so a basis of 0 always weighs 0, as pointAt skips it).
bool windowedPointsHold(int32_t n, int32_t degree, const double* weights, const double* knots)
{
    for (int32_t i = 0; i < n; ++i)
        if (!std::isfinite(weights[i])) return false;
    for (int32_t i = 0; i + 1 < n + degree + 1; ++i)
        if (!(knots[i] <= knots[i + 1])) return false;
    return true;
}

// pointAt over only the bases that can be non-zero at t, those of the
// intervals holding t and the order - 1 before them: each basis value is
// built from the same lower-order values in the same order, and the sums
// skip the same zero terms, so the point is pointAt's to the last bit, at
// a cost that does not grow with the number of control points.
// The weighted sum of the control points first .. last over the bases n
// (n[0] for first), as pointAt sums them; a fixed dimension keeps the sums
// out of memory.
template <int32_t D>
[[gnu::always_inline]] inline bool weightedPoint(const CurveView& curve, const double* weights, const double* n, int32_t first, int32_t last,
                   double* out)
{
    double den = 0, num[D] = {};
    for (int32_t i = first; i <= last; ++i) {
        const double w = weights[i] * n[i - first];
        if (w == 0) continue;
        den += w;
        const double* row = curve.point(i);
        for (int32_t c = 0; c < D; ++c) num[c] += w * row[c];
    }
    if (den == 0) return false;
    for (int32_t c = 0; c < D; ++c) out[c] = num[c] / den;
    return true;
}

// windowedPointAt for a t strictly inside interval first + K - 1 of a curve
// of order K with a control point for each of its K bases: the interior
// bases and the weighted sum at a fixed size.
template <int32_t D, int32_t K>
bool interiorPoint(const CurveView& curve, const double* weights, const double* t, int32_t first, double x,
                   double* out)
{
    double v[2 * K - 1] = {};
    v[K - 1] = 1;
    for (int32_t kk = 2; kk <= K; ++kk)
        for (int32_t q = K - kk; q < K; ++q) raiseBasis(t, first, q, kk, x, v);
    return weightedPoint<D>(curve, weights, v, first, first + K - 1, out);
}

// The caller's guess of the interval holding t (a flattened parameter lies
// in the interval it was split in) spares the searches where t lies inside
// it.
bool windowedPointAt(const CurveView& curve, const double* weights, const double* knots, double t, double* out,
                     int32_t guess = -1)
{
    const int32_t m = curve.knotCount(), k = curve.order(), count = curve.count(), dim = curve.dim();
    const bool inside = guess >= 0 && guess + 1 < m && knots[guess] < t && t < knots[guess + 1];
    // Inside an interval with all of its order's bases on control points:
    // below, lo = hi = guess, first = guess - k + 1 and last = guess.
    if (inside && guess >= k - 1 && guess <= count - 1 && k >= 2 && k <= 4) {
        const int32_t first = guess - k + 1;
        if (dim == 3)
            return k == 3   ? interiorPoint<3, 3>(curve, weights, knots, first, t, out)
                   : k == 4 ? interiorPoint<3, 4>(curve, weights, knots, first, t, out)
                            : interiorPoint<3, 2>(curve, weights, knots, first, t, out);
        return k == 3   ? interiorPoint<2, 3>(curve, weights, knots, first, t, out)
               : k == 4 ? interiorPoint<2, 4>(curve, weights, knots, first, t, out)
                        : interiorPoint<2, 2>(curve, weights, knots, first, t, out);
    }
    const int32_t below =
        inside ? guess + 1 : static_cast<int32_t>(std::lower_bound(knots, knots + m, t) - knots);
    const int32_t upTo = inside ? guess + 1 : static_cast<int32_t>(std::upper_bound(knots, knots + m, t) - knots);
    // Intervals i with knots[i] <= t <= knots[i + 1].
    const int32_t lo = std::max(below - 1, 0), hi = std::min(upTo - 1, m - 2);
    const int32_t first = std::max(lo - k + 1, 0), last = std::min(hi, count - 1);
    if (hi < lo || last < first) return false;
    // The bases of a flattened curve fit on the stack; the heap only past it.
    constexpr int32_t kOnStack = 128;
    const int32_t need = last - first + k;
    double onStack[kOnStack];
    std::vector<double> onHeap;
    double* n = onStack;
    if (need > kOnStack) {
        onHeap.resize(static_cast<size_t>(need));
        n = onHeap.data();
    }
    if (inside) interiorBasesInto(knots, guess, first, last - first + 1, k, t, n, need > kOnStack ? need : kOnStack);
    else basesInto(knots, m, first, last - first + 1, k, t, n);
    return dim == 3 ? weightedPoint<3>(curve, weights, n, first, last, out)
                    : weightedPoint<2>(curve, weights, n, first, last, out);
}

// The parts of a NURBS element, counts checked against its header.
struct ElementParts {
    int32_t dim = 0, degree = 0, n = 0;
    const double* points = nullptr;
    const double* weights = nullptr;
    const double* knots = nullptr;
};

bool isNurbsCode(int32_t code) { return code == 18 || code == 19 || code == 10018 || code == 10019; }

int32_t readElement(const double* e, ElementParts& parts)
{
    const int32_t code = codeOf(e);
    const int64_t words = int64_t{countOf(e)} + 1;
    parts.dim = code > 10000 ? 2 : 3;
    if (words < 4) return kv::fail(9);
    parts.degree = kv::db::lowInt(e + 1);
    const int32_t m = kv::db::highInt(e + 2);
    if (parts.degree < 0 || m < 0 || m % parts.dim != 0) return kv::fail(9);
    parts.n = m / parts.dim;
    const int64_t weightsAt = 3 + int64_t{m} + 1, knotsAt = weightsAt + parts.n + 1;
    const int64_t knotCount = int64_t{parts.n} + parts.degree + 1;
    if (weightsAt > words || kv::db::highInt(e + weightsAt - 1) != parts.n || knotsAt + knotCount > words)
        return kv::fail(9);
    parts.points = e + 3;
    parts.weights = e + weightsAt;
    parts.knots = e + knotsAt;
    return 0;
}

}  // namespace

extern "C" KV_EXPORT int32_t agNurbsToPoints(int32_t dim, int32_t degree, int32_t n, const double* points,
                                             const double* weights, const double* knots, double tolerance,
                                             double* out, int32_t capacity, int32_t* written)
{
    if (degree < 0 || degree > kMaxFlattenDegree || n < degree + 1 || (dim != 2 && dim != 3)) return kv::fail(9);
    const CurveView curve{dim, n, degree + 1, points};
    Flattener f(curve, knots, tolerance * tolerance, capacity / dim);
    // Conic arcs end to end: no inner knot of more than double multiplicity
    // (the curve would break there).
    f.weights = weights;
    f.conic = degree == 2 && std::all_of(weights, weights + n, [](double v) { return v > 0 && std::isfinite(v); });
    for (int32_t i = 3; f.conic && i + 2 < n; ++i)
        if (knots[i] == knots[i + 1] && knots[i + 1] == knots[i + 2]) f.conic = false;
    const int32_t m = curve.knotCount();
    for (int32_t j = 0; j + 1 < m; ++j)
        if (knots[j] < knots[j + 1] && !f.subdivide(j, knots[j], knots[j + 1], 0)) return kv::fail(5);
    const bool windowed = windowedPointsHold(n, degree, weights, knots);
    // The object only reads through these; made only for the curves the
    // windowed evaluation does not take.
    std::unique_ptr<amNurbsCurve> whole;
    if (!windowed)
        whole = amNurbsCurve::attach(dim, n, degree, const_cast<double*>(points), const_cast<double*>(weights),
                                     const_cast<double*>(knots));
    int32_t count = 0, guess = 0;
    for (double t : f.params) {
        if (count >= f.maxPoints) return kv::fail(5);
        double* to = out + int64_t{dim} * count;
        // The parameters come in order: the interval of the last one, or one
        // further on.
        while (guess + 2 < m && !(t < knots[guess + 1])) ++guess;
        if (windowed ? windowedPointAt(curve, weights, knots, t, to, guess) : whole->pointAt(t, to)) ++count;
    }
    *written = count;
    return 0;
}

extern "C" KV_EXPORT int32_t agNurbsElemToPoints(const double* element, int32_t, double* out, int32_t capacity,
                                                 int32_t* written)
{
    if (!isNurbsCode(codeOf(element))) return 5;
    ElementParts p;
    if (const int32_t s = readElement(element, p)) return s;
    int32_t count = 0;
    if (const int32_t s = agNurbsToPoints(p.dim, p.degree, p.n, p.points, p.weights, p.knots, 1.0, out, capacity,
                                          &count))
        return s;
    *written = count * p.dim;
    return 0;
}

extern "C" KV_EXPORT int32_t agNurbsDerivAt(int32_t dim, int32_t degree, int32_t n, const double* points,
                                            const double* weights, const double* knots, double t, double* out)
{
    if (degree < 0 || n < degree + 1 || (dim != 2 && dim != 3)) return kv::fail(9);
    auto curve = amNurbsCurve::attach(dim, n, degree, const_cast<double*>(points), const_cast<double*>(weights),
                                      const_cast<double*>(knots));
    curve->derivativeAt(t, out);
    return 0;
}

extern "C" KV_EXPORT int32_t agNurbsElemEndTangents(const double* element, double* start, double* end)
{
    if (!isNurbsCode(codeOf(element))) return kv::fail(5);
    ElementParts p;
    if (const int32_t s = readElement(element, p)) return s;
    if (p.n < p.degree + 1) return kv::fail(9);
    const double first = p.knots[p.degree], last = p.knots[p.n];
    agNurbsDerivAt(p.dim, p.degree, p.n, p.points, p.weights, p.knots, first, start);
    return agNurbsDerivAt(p.dim, p.degree, p.n, p.points, p.weights, p.knots, last, end);
}

extern "C" KV_EXPORT void agNurbsReverse(int32_t dim, int32_t degree, int32_t n, const double* points,
                                         const double* weights, const double* knots, double* outPoints,
                                         double* outWeights, double* outKnots)
{
    if (n < 0 || degree < 0 || dim < 1 || dim > 3) return;
    const int32_t m = n + degree + 1;
    if (outPoints != points) std::copy(points, points + int64_t{n} * dim, outPoints);
    if (outWeights != weights) std::copy(weights, weights + n, outWeights);
    if (outKnots != knots) std::copy(knots, knots + m, outKnots);
    auto curve = amNurbsCurve::attach(dim, n, degree, outPoints, outWeights, outKnots);
    curve->reverse();
}

extern "C" KV_EXPORT int32_t agNurbsElemReverse(const double* element, int32_t words, double* out)
{
    if (words > 0 && out != element) std::copy(element, element + words, out);
    if (!isNurbsCode(codeOf(element))) return 5;
    ElementParts p;
    if (words < countOf(element) + 1) return kv::fail(9);
    if (const int32_t s = readElement(out, p)) return s;
    double* base = out;
    agNurbsReverse(p.dim, p.degree, p.n, p.points, p.weights, p.knots, base + (p.points - out),
                   base + (p.weights - out), base + (p.knots - out));
    return 0;
}

extern "C" KV_EXPORT int32_t agNurbsRev(const double* element, int32_t words, double* out)
{
    return agNurbsElemReverse(element, words, out);
}
