// Putting a new curve into a figure stream, and keeping a sweep's leading
// member attached to the start of the curve it follows.
#include <cmath>
#include <cstring>

#include "cut_internal.h"
#include "db/locate.h"
#include "db/stream.h"
#include "db/transform.h"
#include "graphics/expand.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/segment2.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "shape/cut.h"

namespace kv::shape::cut {
namespace {

constexpr int32_t kScratch = 300000;

// A curve followed as a polyline: its points, 3 doubles each (z 0 in 2D).
struct Path {
    const double* words = nullptr;  // the polyline element
    int32_t dim = 3;
    int32_t points = 0;
    bool closedAgain = false;  // the first point appended once more
    double first[3] = {0, 0, 0};

    void at(int32_t i, double* out) const
    {
        if (closedAgain && i == points - 1) {
            std::memcpy(out, first, sizeof first);
            return;
        }
        const double* p = words + 1 + static_cast<int64_t>(i) * dim;
        out[0] = p[0];
        out[1] = p[1];
        out[2] = dim == 3 ? p[2] : 0.0;
    }
};

// The curve as a polyline in `area`: a polyline as it stands, anything else
// through its expansion. With `close`, a closed polyline whose last point
// is not its first is read with its first point once more.
bool asPath(const double* curve, double* area, bool close, double eps, Path* path)
{
    const int32_t code = kv::db::kindOf(kv::db::headerCode16(curve));
    const int32_t count = kv::db::headerCount(curve);
    if (count < 0 || count + 1 > kScratch) return false;
    const double* poly = curve;
    if (code != 6 && code != 8) {
        int32_t written = 0;
        if (agExpand(curve, count + 1, area, kScratch, &written) != 0 || written < 1) return false;
        const int32_t c = kv::db::kindOf(kv::db::headerCode16(area));
        if ((c != 6 && c != 8) || kv::db::headerCount(area) + 1 > written) return false;
        poly = area;
    }
    path->words = poly;
    path->dim = kv::db::dimOf(kv::db::headerCode16(poly));
    path->points = kv::db::headerCount(poly) / path->dim;
    if (path->points < 1) return false;
    path->at(0, path->first);
    if (close && kv::db::kindOf(kv::db::headerCode16(poly)) == 8) {
        double last[3];
        path->at(path->points - 1, last);
        bool apart = false;
        for (int k = 0; k < 3; ++k) apart = apart || std::fabs(last[k] - path->first[k]) > eps;
        if (apart) {
            if ((path->points + 1) * path->dim + 1 > kScratch) return false;
            path->closedAgain = true;
            ++path->points;
        }
    }
    return true;
}

void sub(const double* a, const double* b, double* out)
{
    for (int k = 0; k < 3; ++k) out[k] = a[k] - b[k];
}

// The leading member transformed by a matrix of the curve's dimension (a 2D
// one laid out as three rows with a zero third row).
void transformMember(double* member, int32_t words, int32_t dim, const double* m)
{
    double rows[12];
    if (dim == 3) {
        std::memcpy(rows, m, sizeof rows);
    } else {
        const double r[12] = {m[0], m[1], 0, m[2], m[3], 0, 0, 0, 0, m[4], m[5], 0};
        std::memcpy(rows, r, sizeof rows);
    }
    a7TransformRows(rows, member, words, member);
}

void translateMember(double* member, int32_t words, int32_t dim, const double* v)
{
    const double t[3] = {v[0], v[1], dim == 3 ? v[2] : 0.0};
    a7Translate(t, member, words, member);
}

bool isZero(const double* v, double eps) { return v[0] * v[0] + v[1] * v[1] + v[2] * v[2] < eps * eps; }

// The turn from d1 to d2 about the point e, added to m. For 3D the axis is
// `axis` when given (the fixed axis of an axis-fixed sweep), else d1 × d2,
// and a vertex without a turn axis is skipped.
void addTurn(int32_t dim, const double* d1, const double* d2, const double* e, const double* axis, double eps,
             double* m)
{
    const double origin[3] = {0, 0, 0};
    double a = 0;
    if (dim == 2) {
        if (m_a6vag2(d1, origin, d2, 1.0, &a) != 0) return;
        double k[6];
        m_a6bgr2(e, a, k);
        m_a6bcm2(m, k, m);
        return;
    }
    double q[3];
    if (axis) {
        std::memcpy(q, axis, sizeof q);
    } else {
        m_a6vep3(d1, d2, q);
        if (isZero(q, eps)) return;
    }
    if (m_a6vag3(d1, origin, d2, q, &a) != 0) return;
    const double line[6] = {e[0], e[1], e[2], e[0] + q[0], e[1] + q[1], e[2] + q[2]};
    double k[12];
    m_a6bgrm(line, a, k);
    m_a6bcm3(m, k, m);
}

// Whether p lies off the infinite line through a and b (the test must
// succeed and find it off).
bool offLine(int32_t dim, const double* p, const double* a, const double* b)
{
    int32_t pos = 0;
    if (dim == 2) {
        const double line[4] = {a[0], a[1], b[0], b[1]};
        return m_a6bcn1(p, line, &pos) == 0 && pos != 0;
    }
    const double line[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    return m_a63cn1(p, line, &pos) == 0 && pos != 0;
}

// Restart: the leading member keeps its place relative to the curve's start.
void restart(double* member, int32_t words, int32_t dim, const Path& p, const Path& q, double eps)
{
    double p0[3], q0[3], t[3];
    p.at(0, p0);
    q.at(0, q0);
    sub(q0, p0, t);
    if (dim == 2) t[2] = 0;
    translateMember(member, words, dim, t);
    if (p.points < 2 || q.points < 2) return;
    double p1[3], p2[3];
    p.at(1, p1);
    for (int k = 0; k < 3; ++k) p1[k] += t[k];
    q.at(1, p2);
    const double* c = q0;
    double a = 0;
    if (dim == 2) {
        if (m_a6vag2(p1, c, p2, 1.0, &a) != 0) return;
        double m[6];
        m_a6bgr2(c, a, m);
        transformMember(member, words, dim, m);
        return;
    }
    const double tri[9] = {p2[0], p2[1], p2[2], c[0], c[1], c[2], p1[0], p1[1], p1[2]};
    double n[3];
    if (m_a6par3(tri, 3, n) != 0 || isZero(n, eps)) return;
    if (m_a6vag3(p1, c, p2, n, &a) != 0) return;
    const double axis[6] = {c[0] - n[0], c[1] - n[1], c[2] - n[2], c[0], c[1], c[2]};
    double m[12];
    m_a6bgrm(axis, a, m);
    transformMember(member, words, dim, m);
}

// Continuation: the leading member goes where the old sweep left it.
void carryOn(double* member, int32_t words, int32_t dim, int32_t kind, const double* container,
             int32_t containerWords, const Path& p, const Path& q, double eps)
{
    double m[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    if (dim == 2) {
        const double id2[6] = {1, 0, 0, 1, 0, 0};
        std::memcpy(m, id2, sizeof id2);
    }
    const bool rotating = kind == 36 || kind == 37;
    const bool axisFixed = kind == 40 || kind == 41;
    if (rotating || (axisFixed && dim == 2)) {
        double e[3];
        p.at(0, e);
        double a[3], b[3], c[3], d1[3], d2[3];
        for (int32_t i = 1; i + 1 < p.points; ++i) {
            p.at(i - 1, a);
            p.at(i, b);
            p.at(i + 1, c);
            sub(b, a, d1);
            sub(c, b, d2);
            addTurn(dim, d1, d2, e, nullptr, eps, m);
        }
        if (p.points >= 2 && q.points >= 2) {
            double q0[3], q1[3];
            p.at(p.points - 2, a);
            p.at(p.points - 1, b);
            q.at(0, q0);
            q.at(1, q1);
            if (offLine(dim, a, q0, q1)) {
                sub(b, a, d1);
                sub(q1, q0, d2);
                addTurn(dim, d1, d2, e, nullptr, eps, m);
            }
        }
    } else if (axisFixed && containerWords >= 4) {
        // The turns are measured about the fixed axis held in the
        // container's last three words, on the plane through the origin
        // across it.
        const double* axisWords = container + containerWords - 3;
        double axis[3] = {axisWords[0], axisWords[1], axisWords[2]};
        const double len = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
        if (len > eps) {
            for (double& v : axis) v /= len;
            const double plane[6] = {0, 0, 0, axis[0], axis[1], axis[2]};
            auto project = [&](const double* pt, double* out) {
                double dist = 0;
                m_a6pdf1(plane, pt, &dist, out);
            };
            double raw[3], e[3], a[3], b[3], c[3], d1[3], d2[3];
            p.at(0, raw);
            project(raw, e);
            for (int32_t i = 1; i + 1 < p.points; ++i) {
                p.at(i - 1, raw);
                project(raw, a);
                p.at(i, raw);
                project(raw, b);
                p.at(i + 1, raw);
                project(raw, c);
                sub(b, a, d1);
                sub(c, b, d2);
                addTurn(dim, d1, d2, e, axis, eps, m);
            }
            if (p.points >= 2 && q.points >= 2) {
                double q0[3], q1[3];
                p.at(p.points - 2, raw);
                project(raw, a);
                p.at(p.points - 1, raw);
                project(raw, b);
                q.at(0, raw);
                project(raw, q0);
                q.at(1, raw);
                project(raw, q1);
                if (offLine(dim, a, q0, q1)) {
                    sub(b, a, d1);
                    sub(q1, q0, d2);
                    addTurn(dim, d1, d2, e, axis, eps, m);
                }
            }
        }
    }
    transformMember(member, words, dim, m);
    double first[3], last[3], t[3];
    p.at(0, first);
    p.at(p.points - 1, last);
    sub(last, first, t);
    translateMember(member, words, dim, t);
}

}  // namespace
}  // namespace kv::shape::cut

using namespace kv::shape::cut;

extern "C" void B0CGMX(double* container, int32_t words, const double* curve)
{
    if (!container || !curve || words < 1) return;
    const double eps = kv::shape::cut::eps();
    kv::WorkLevel level("B0CGMX");
    double* oldArea = nullptr;
    double* newArea = nullptr;
    // Without scratch the leading member stays where it is; the curve is
    // still replaced by the caller.
    if (m_adgwbd(kScratch, &oldArea) != 0 || m_adgwbd(kScratch, &newArea) != 0) return;
    const int32_t code = kv::db::headerCode16(container);
    const int32_t dim = code < 10001 ? 3 : 2;
    const int32_t kind = kv::db::kindOf(code);
    int32_t main = 0, lead = 0, at = 0;
    a7LocateMainElements(container, words, 0, &main, &lead, &at);
    if (lead < 1 || at < 1 || !kv::db::elementFits(container, words, lead - 1) ||
        !kv::db::elementFits(container, words, at - 1))
        return;
    double* member = container + lead - 1;
    const int32_t memberWords = kv::db::headerCount(member) + 1;
    Path p, q;
    if (!asPath(container + at - 1, oldArea, true, eps, &p)) return;
    if (!asPath(curve, newArea, false, eps, &q)) return;
    double pLast[3], q0[3];
    p.at(p.points - 1, pLast);
    q.at(0, q0);
    bool joined = true;
    for (int k = 0; k < dim; ++k) joined = joined && std::fabs(pLast[k] - q0[k]) <= eps;
    if (joined) carryOn(member, memberWords, dim, kind, container, words, p, q, eps);
    else restart(member, memberWords, dim, p, q, eps);
}

extern "C" void b0ReplaceFigureCurve(double* stream, int32_t capacity, int32_t* length, const double* curve,
                                     int32_t curveWords, int32_t carry)
{
    if (!stream || !length || !curve || curveWords < 1 || *length < 1 || *length > capacity) return;
    if (kv::db::headerCount(curve) + 1 != curveWords) return;
    int32_t main = 0, lead = 0, at = 0;
    a7LocateMainElements(stream, *length, 0, &main, &lead, &at);
    if (at < 1 || !kv::db::elementFits(stream, *length, at - 1)) return;
    const int64_t oldWords = kv::db::elementWords(stream + at - 1);
    const int64_t growth = curveWords - oldWords;
    if (growth > 0 && int64_t{*length} + growth > capacity) return;
    if (main >= 1 && !kv::db::elementFits(stream, *length, main - 1)) return;
    if (carry == 1 && main >= 1 && lead >= 1)
        B0CGMX(stream + main - 1, kv::db::headerCount(stream + main - 1) + 1, curve);
    const int64_t tail = at - 1 + oldWords;
    std::memmove(stream + tail + growth, stream + tail, sizeof(double) * static_cast<size_t>(*length - tail));
    *length += static_cast<int32_t>(growth);
    if (main >= 1) kv::db::setHeaderCount(stream + main - 1, kv::db::headerCount(stream + main - 1) + growth);
    std::memcpy(stream + at - 1, curve, sizeof(double) * static_cast<size_t>(curveWords));
}
