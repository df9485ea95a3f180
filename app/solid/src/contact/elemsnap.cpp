// Element snaps of the point input: vertices, midpoints, crossings, points
// on elements and points on faces, from one display record.
//
// Distances are taken in plan (x and y). In a perspective window a 3D
// display point holds projected x, y and its depth z; its true position is
// (x·|z|/d, y·|z|/d, z) with d the window's perspective distance.
//
// Invariants
//  - A candidate replaces the best only when strictly closer; the best
//    starts at the tolerance, so nothing at or beyond it is returned (a
//    segment handed to a8SnapOnSegment also wins at an equal distance).
//  - The walk covers the first record and, up to the end of its count, the
//    records that follow it; no record is read past that end.
//  - Every level opened is closed on every exit.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "contact_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwad/worklevel.h"
#include "solid/contact.h"
#include "solid/snap.h"
#include "graphics/api.h"

namespace kv::solid::contact {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int32_t kCurveBuffer = 10000;
// Twenty chords need twenty-one points, hence the kDivisions + 1 array in nearestByDivision.
constexpr int kDivisions = 20;

struct View {
    bool perspective = false;
    double d = 1;
};
// Reads the projection anew at each call. A distance of zero is replaced by 1, because unproject
// divides by d and a8SnapOnSegment and a8psxx aim their eye rays at depth -d.
View viewOf()
{
    View v;
    v.perspective = services().aqSnapProj(&v.d) == 2;
    if (v.d == 0) v.d = 1;
    return v;
}
// Scales a displayed point back to its true place, leaving the depth as it is. With d = 100, the
// point (10, 20, -200) has s = 2 and becomes (20, 40, -200). A point at depth -d has s = 1 and
// stays where it is, which the eye rays further down rely on.
void unproject(const View& v, const double* p, double* t)
{
    const double s = std::fabs(p[2]) / v.d;
    t[0] = p[0] * s, t[1] = p[1] * s, t[2] = p[2];
}
// The inverse of unproject: with d = 100, (20, 40, -200) gives s = 0.5 and (10, 20, -200). It
// divides by the depth, so the callers first turn away points whose |z| is nearly zero.
void project(const View& v, const double* t, double* p)
{
    const double s = v.d / std::fabs(t[2]);
    p[0] = t[0] * s, p[1] = t[1] * s, p[2] = t[2];
}

// Squared distance in x and y alone. Depth never counts, and since no root is taken the result has
// to be compared with squared tolerances.
double plan2(const double* a, const double* b) { return (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]); }

// The extent of a display record: its first record's words.
int64_t extentOf(const double* record) { return countAt(record) < 0 ? 0 : recordWords(record); }

// The records of a display record in order: its first record's words.
class DisplayWalk {
public:
    explicit DisplayWalk(const double* record) : s_(record), end_(extentOf(record)) {}
    // The record at the walk's position; null at the end or at a record
    // that runs past it.
    const double* record() const { return pos_ < end_ && fits(s_, end_, pos_) ? s_ + pos_ : nullptr; }
    // Steps into the current container (past its header alone).
    void enter() { step_ = 1; }
    // Steps over words instead of the current record's own length.
    void skip(int64_t words) { step_ = words; }
    // The step set by enter or skip holds for one move and is then cleared, so a loop body asks
    // for it again at each container. Entering moves the position by one word, after which the
    // contents are met as ordinary records of the same flat sequence; no nesting depth is kept.
    // Call this only while record() is not null, since the length is read at the current position.
    void advance()
    {
        pos_ += step_ > 0 ? step_ : recordWords(s_ + pos_);
        step_ = 0;
    }

private:
    const double* s_;
    int64_t end_;
    int64_t pos_ = 0;
    int64_t step_ = 0;
};

// The best candidate so far.
struct Best {
    // Squared plan distance to beat. It has no default and is set from the squared tolerance when
    // the object is made, so found stays false until something lies inside that tolerance.
    double d2;
    double p[3] = {};
    bool found = false;
    // Takes the point (dim coordinates) when strictly closer to the cursor.
    void offer(const double* cursor, const double* q, int dim)
    {
        // The comparison uses x and y only, while the depth is carried along for 3D points and set
        // to 0 for 2D ones. Of two candidates at the same plan distance the one offered first
        // stays.
        const double d = plan2(cursor, q);
        if (d < d2) {
            d2 = d;
            p[0] = q[0], p[1] = q[1], p[2] = dim == 3 ? q[2] : 0;
            found = true;
        }
    }
    void write(double* out) const { out[0] = p[0], out[1] = p[1], out[2] = p[2]; }
};

// ---- vertices -----------------------------------------------------------------------

enum VertexClass { VPointList = 1100, VTwoPoint = 1210, VFace = 1240, VEnter = 1500, VBezier = 1600, VPass = 1999, VNo = 9902 };
// Sorts kinds by how a8SnapVertex reads them. VPass steps over the record, while VNo, the answer
// for kinds not listed such as 10, makes the whole call fail.
VertexClass vertexClass(int32_t kind)
{
    switch (kind) {
    case 2: case 5: case 6: case 8: return VPointList;
    case 11: case 13: return VTwoPoint;
    case 25: return VFace;
    case 22: case 23: case 26: case 35: case 38: case 39: case 48: return VEnter;
    case 16: case 17: return VBezier;
    case 18: case 20: return VPass;
    default: return VNo;
    }
}

// ---- points on elements ------------------------------------------------------------

enum OnClass { OnPoints, OnCircle, OnEllipse, OnFace, OnEnter, OnPass, OnSkip154 };
OnClass onClass(int32_t kind)
{
    switch (kind) {
    case 5: case 6: case 8: return OnPoints;
    case 10: case 11: return OnCircle;
    case 12: case 13: return OnEllipse;
    case 25: case 26: return OnFace;
    case 35: case 36: case 37: case 38: case 39: case 48: return OnEnter;
    case 154: return OnSkip154;
    default: return OnPass;
    }
}

// A point of a circle, arc, ellipse or elliptic arc record at parameter t
// in [0, 1] of its sweep, in the record's dimension; false for a record too
// short or degenerate.
struct Curve {
    int dim = 3;
    double c[3] = {}, u[3] = {}, v[3] = {};  // centre and the two semi-axes
    double t0 = 0, sweep = kTwoPi;
    // Computes c + cos(a)·u + sin(a)·v with a = t0 + sweep·t. The axes carry their lengths, so
    // circle and ellipse share the formula: with u = (5, 0), v = (0, 5), t0 = 0 and a sweep of
    // half a turn, t = 0.5 gives (0, 5) from the centre.
    void at(double t, double* out) const
    {
        const double a = t0 + sweep * t;
        for (int i = 0; i < dim; ++i) out[i] = c[i] + std::cos(a) * u[i] + std::sin(a) * v[i];
        if (dim == 2) out[2] = 0;
    }
};

// Gives the ellipse parameter of p, not its plain polar angle. Dividing each dot product by the
// squared axis length turns it into cosine and sine: for u = (4, 0), v = (0, 2) and p = (0, 2)
// from the centre, dv / vv = 4 / 4 and du = 0, so the result is a quarter turn. The axes must be
// set and must not have zero length, which is why curveOf calls this last.
double angleOf(const Curve& cv, const double* p)
{
    // Coordinates of p along u and v (scaled to unit axes).
    double du = 0, dv = 0, uu = 0, vv = 0;
    for (int i = 0; i < cv.dim; ++i) {
        const double d = p[i] - cv.c[i];
        du += d * cv.u[i], dv += d * cv.v[i];
        uu += cv.u[i] * cv.u[i], vv += cv.v[i] * cv.v[i];
    }
    return std::atan2(dv / vv, du / uu);
}

// Brings four record layouts to one form: centre, two perpendicular semi-axes, start parameter and
// sweep. The switch collects centre, radii, normal and the direction of the first axis; the axes
// and the sweep are then derived in common code. cv may be partly written when false is returned.
bool curveOf(const double* h, Curve& cv)
{
    const int32_t code = codeAt(h), kind = kindOf(code), count = countAt(h);
    const bool flat = is2D(code);
    const int dim = flat ? 2 : 3;
    cv.dim = dim;
    const double* p = h + 1;
    double n[3] = {0, 0, 1};
    const double* start = nullptr;
    const double* end = nullptr;
    double ra = 0, rb = 0, dir[3] = {0, 0, 0};
    switch (kind) {
    case 10:
        if (count < (flat ? 5 : 10)) return false;
        start = p;
        for (int i = 0; i < dim; ++i) cv.c[i] = p[dim + i];
        ra = rb = std::fabs(p[2 * dim]);
        // 3D records carry their normal. In 2D the sign of the radius stands in for it: a negative
        // one turns n to (0, 0, -1), so that v is mirrored and the curve runs clockwise in plan.
        if (!flat) n[0] = p[7], n[1] = p[8], n[2] = p[9];
        else if (p[4] < 0) n[2] = -1;
        // The first axis points at the stored start point, so for a circle the start parameter
        // comes out as 0.
        for (int i = 0; i < dim; ++i) dir[i] = start[i] - cv.c[i];
        break;
    case 11:
        if (count < (flat ? 7 : 13)) return false;
        start = p, end = p + dim;
        for (int i = 0; i < dim; ++i) cv.c[i] = p[2 * dim + i];
        ra = rb = std::fabs(p[3 * dim]);
        if (!flat) n[0] = p[10], n[1] = p[11], n[2] = p[12];
        else if (p[6] < 0) n[2] = -1;
        for (int i = 0; i < dim; ++i) dir[i] = start[i] - cv.c[i];
        break;
    case 12:
    case 13: {
        // Every later index is counted from off, the place of the centre. In 2D it is 2 for kind
        // 12 and 4 for kind 13, with the two radii and then the axis direction after the centre.
        const int off = kind == 13 ? 2 * dim : dim;  // a point (or start, end) before the centre
        if (count < off + (flat ? 6 : 12)) return false;
        if (kind == 13) start = p, end = p + dim;
        for (int i = 0; i < dim; ++i) cv.c[i] = p[off + i];
        ra = p[off + dim], rb = p[off + dim + 1];
        for (int i = 0; i < dim; ++i) dir[i] = p[off + dim + 2 + i];
        if (!flat) {
            for (int i = 0; i < 3; ++i) n[i] = p[off + dim + 5 + i];
        } else if (ra < 0) {
            n[2] = -1;
        }
        // Signs are dropped only here, after the 2D branch has used the sign of ra to choose the
        // normal.
        ra = std::fabs(ra), rb = std::fabs(rb);
        break;
    }
    default:
        return false;
    }
    double len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    // A first axis without direction or a zero radius stops here. Otherwise the normalising below,
    // the divisions by squared axis length in angleOf and the division by r in a8SnapOnElement
    // would divide by zero.
    if (len == 0 || ra == 0 || rb == 0) return false;
    for (int i = 0; i < 3; ++i) dir[i] /= len;
    // v = n x u, so the sweep runs counter-clockwise about n.
    const double w[3] = {n[1] * dir[2] - n[2] * dir[1], n[2] * dir[0] - n[0] * dir[2], n[0] * dir[1] - n[1] * dir[0]};
    // The unit directions are scaled by the radii only now, since w had to be built from the unit
    // vector dir.
    for (int i = 0; i < 3; ++i) cv.u[i] = dir[i] * ra, cv.v[i] = w[i] * rb;
    if (flat) cv.u[2] = cv.v[2] = cv.c[2] = 0;
    cv.t0 = 0;
    cv.sweep = kTwoPi;
    // Kinds 10 and 12 have no end point and keep the full sweep. An arc whose end equals its start
    // is also taken as a full turn, not as an empty arc.
    if (start) {
        cv.t0 = angleOf(cv, start);
        if (end && !samePoint(start, end, dim)) {
            // atan2 can put the end before the start, so the difference is brought into the range
            // above 0 up to one full turn. With a start at 0 and an end at minus a quarter turn, s
            // becomes three quarters of a turn.
            double s = angleOf(cv, end) - cv.t0;
            while (s <= 0) s += kTwoPi;
            while (s > kTwoPi) s -= kTwoPi;
            cv.sweep = s;
        }
    }
    return true;
}

// Nearest point of a curve by successive division into 20 chords of its
// record as it stands (display points in perspective); each round narrows
// to the nearest chord and ends when the chord is no longer than eps or no
// chord improved the best.
int32_t nearestByDivision(const Curve& cv, const double* cursor, double& best, double* out,
                          bool& found)
{
    // best and found are carried in and out, so earlier elements of the same search set the
    // distance to beat. The result is 1 only if nothing has been found so far, by this curve or
    // before it.
    const double eps = kernelEps();
    double lo = 0, hi = 1;
    for (int round = 0; round < 60; ++round) {
        double pts[kDivisions + 1][3];
        for (int i = 0; i <= kDivisions; ++i) {
            cv.at(lo + (hi - lo) * i / kDivisions, pts[i]);
        }
        int chord = -1;
        double roundBest = best;
        double point[3] = {};
        for (int i = 0; i < kDivisions; ++i) {
            double q[3], b2 = roundBest;
            const int32_t st = a8SnapOnSegment(cv.dim == 3 ? 3 : 2, cursor, roundBest, pts[i], pts[i + 1], q, &b2);
            // a8SnapOnSegment also accepts a point exactly at the distance it was given. The
            // second test keeps ties out, so a round without real progress leaves chord at -1 and
            // ends the search.
            if (st == 0 && b2 < roundBest) {
                roundBest = b2;
                chord = i;
                point[0] = q[0], point[1] = q[1], point[2] = cv.dim == 3 ? q[2] : 0;
            }
        }
        // No chord beat the best. The point from the previous round, or from an earlier element,
        // then stands as it is.
        if (chord < 0) return found ? 0 : 1;
        const double span = std::sqrt(plan2(pts[chord], pts[chord + 1]));
        best = roundBest;
        out[0] = point[0], out[1] = point[1], out[2] = point[2];
        found = true;
        if (span <= eps) return 0;
        const double step = (hi - lo) / kDivisions;
        // The next range is the chosen chord widened by half a chord on both sides, because the
        // curve's nearest point may lie just past a chord end. From 0 to 1 with chord 4, step is
        // 0.05, nlo is 0.2 and the new range is 0.175 to 0.275, a tenth of the old. The clamp
        // keeps the range inside the curve's own sweep.
        const double nlo = lo + step * chord;
        lo = std::max(0.0, nlo - step * 0.5);
        hi = std::min(1.0, nlo + step * 1.5);
    }
    return 0;
}

}  // namespace
}  // namespace kv::solid::contact

using namespace kv::solid;
using namespace kv::solid::contact;

// tolerance2 is a squared distance. Returns 0 with a point in out, -3 when no vertex lies inside
// the tolerance and -2 at the first kind that is not handled. That last case ends the call even if
// earlier records gave a candidate, and out is written only on success.
extern "C" KV_EXPORT int32_t a8SnapVertex(const double* cursor, double tolerance2, const double* record,
                                          int32_t endsOnly, double* out)
{
    Best best{tolerance2};
    for (DisplayWalk w(record); const double* h = w.record(); w.advance()) {
        const int32_t code = codeAt(h), kind = kindOf(code), count = countAt(h);
        const int dim = is2D(code) ? 2 : 3;
        if (kind < 1 || kind > 48) return kv::fail(-2);
        const double* p = h + 1;
        switch (vertexClass(kind)) {
        case VPointList: {
            const int32_t n = count / dim;
            // A closed polyline has no ends, so it offers nothing when only ends are wanted. Kind
            // 6 then offers just its first and last points.
            if (endsOnly && kind == 8) break;
            for (int32_t i = 0; i < n; ++i) {
                if (endsOnly && kind == 6 && i != 0 && i != n - 1) continue;
                best.offer(cursor, p + int64_t{i} * dim, dim);
            }
            break;
        }
        case VTwoPoint:
            // Both kinds store their start and end points ahead of the centre, so the first 2 *
            // dim values are enough.
            if (count >= 2 * dim) {
                best.offer(cursor, p, dim);
                best.offer(cursor, p + dim, dim);
            }
            break;
        case VFace: {
            const int32_t n = (count - 3) / dim;
            for (int32_t i = 0; i < n && 1 + int64_t{i + 1} * dim <= count - 3; ++i) best.offer(cursor, p + 1 + int64_t{i} * dim, dim);
            break;
        }
        case VEnter:
            w.enter();
            break;
        case VBezier:
            // Two values come before the points. With dim = 3 and count = 14, the first point is
            // at p + 2 and the last at p + 11; the points between are not offered.
            if (count >= 2 + 2 * dim) {
                best.offer(cursor, p + 2, dim);
                best.offer(cursor, p + count - dim, dim);
            }
            break;
        case VPass:
            break;
        case VNo:
            return kv::fail(-2);
        }
    }
    if (!best.found) return kv::fail(-3);
    best.write(out);
    return 0;
}

namespace {

// Midpoint candidates of a point list (polylines 6, 8 and the vertex list
// of a face); status 1 when a perspective midpoint sits at the eye.
int32_t polylineMidpoints(const View& view, const double* cursor, const double* h, int32_t mode, Best& best)
{
    const int32_t code = codeAt(h), kind = kindOf(code), count = countAt(h);
    const int dim = is2D(code) ? 2 : 3;
    const int32_t n = count / dim;
    if (n < 2) return 0;
    const double eps = kernelEps();
    const bool persp = view.perspective && dim == 3;
    const double* pts = h + 1;
    double* work = nullptr;
    // Projection does not keep midpoints, so they are taken between true positions. With d = 100,
    // the displayed points (0, 0, -100) and (100, 0, -300) are truly (0, 0, -100) and (300, 0,
    // -300). Their midpoint (150, 0, -200) is displayed at x = 75, not 50.
    if (persp) {
        if (takeDoubles(int64_t{count} + 1, &work) != 0) return 10;
        // The first word is copied with the points, so the work array is a full record that a8phco
        // can read like the original.
        work[0] = h[0];
        for (int32_t i = 0; i < n; ++i) unproject(view, pts + 3 * i, work + 1 + 3 * i);
        pts = work + 1;
    }
    if (mode == 1) {
        if (kind == 8) return 0;
        double mid[3] = {};
        double* rec = persp ? work : const_cast<double*>(h);
        // A list whose half-length point cannot be found just offers nothing; the walk in a8phxx
        // goes on.
        if (quiet([&] { return a8phco(rec, mid); }) != 0) return 0;
        double shownMid[3];
        if (persp) {
            // project would divide by this depth. The status 1 goes up to a8phxx, which then ends
            // the whole call.
            if (std::fabs(mid[2]) <= eps * eps) return 1;
            project(view, mid, shownMid);
        } else {
            shownMid[0] = mid[0], shownMid[1] = mid[1], shownMid[2] = mid[2];
        }
        best.offer(cursor, shownMid, dim);
        return 0;
    }
    auto offerMid = [&](const double* a, const double* b) {
        double m[3] = {0, 0, 0};
        for (int i = 0; i < dim; ++i) m[i] = (a[i] + b[i]) / 2;
        if (persp) {
            if (std::fabs(m[2]) <= eps * eps) return false;
            double s[3];
            project(view, m, s);
            best.offer(cursor, s, 3);
        } else {
            best.offer(cursor, m, dim);
        }
        return true;
    };
    for (int32_t i = 0; i + 1 < n; ++i)
        if (!offerMid(pts + int64_t{i} * dim, pts + int64_t{i + 1} * dim)) return 1;
    // The test reads the displayed points of h, not the converted ones in pts. A last point that
    // covers the first in plan therefore gets no closing side, even if their depths differ.
    if (kind == 8 && plan2(h + 1, h + 1 + int64_t{n - 1} * dim) > eps * eps)
        if (!offerMid(pts + int64_t{n - 1} * dim, pts)) return 1;
    return 0;
}

}  // namespace

// tolerance2 is squared. The level is opened before the walk, since polylineMidpoints takes its
// work array inside it. Returns 0 with the nearest midpoint, 1 when there is none or one lies at
// the eye, and 10 when memory runs out.
extern "C" KV_EXPORT int32_t a8phxx(const double* cursor, double tolerance2, const double* record, int32_t mode,
                                    double* out)
{
    kv::WorkLevel level("a8phxx");
    const View view = viewOf();
    const double eps = kernelEps();
    Best best{tolerance2};
    for (DisplayWalk w(record); const double* h = w.record(); w.advance()) {
        const int32_t code = codeAt(h), kind = kindOf(code), count = countAt(h);
        const int dim = is2D(code) ? 2 : 3;
        const double* p = h + 1;
        switch (kind) {
        case 5:
            if (count < 2 * dim) break;
            if (view.perspective && dim == 3) {
                double a[3], b[3], m[3], s[3];
                unproject(view, p, a);
                unproject(view, p + 3, b);
                for (int i = 0; i < 3; ++i) m[i] = (a[i] + b[i]) / 2;
                // Ends the call at once, dropping candidates from earlier records.
                if (std::fabs(m[2]) <= eps * eps) return kv::fail(1);
                project(view, m, s);
                best.offer(cursor, s, 3);
            } else {
                double m[3] = {0, 0, 0};
                for (int i = 0; i < dim; ++i) m[i] = (p[i] + p[dim + i]) / 2;
                best.offer(cursor, m, dim);
            }
            break;
        case 6: case 8:
            if (const int32_t st = polylineMidpoints(view, cursor, h, mode, best); st != 0) return kv::fail(st);
            break;
        case 11: {
            double m[3] = {0, 0, 0};
            if (dim == 3 && count >= 13) m_a6amp3(p, m);
            else if (dim == 2 && count >= 7 && quiet([&] { return m_a6amp(p, m); }) != 0) break;
            if ((dim == 3 && count >= 13) || (dim == 2 && count >= 7)) best.offer(cursor, m, dim);
            break;
        }
        // These curves are first expanded to a polyline in a buffer that starts at kCurveBuffer.
        // Only status 10 from the expansion ends the call; after another failure the curve merely
        // offers no point.
        case 13: case 16: {
            GrowingBuffer grow;
            if (grow.start(kCurveBuffer) != 0) return kv::fail(10);
            int32_t written = 0;
            const int32_t length = static_cast<int32_t>(recordWords(h));
            const int32_t st = quiet([&] {
                return expandGrowing(grow, kCurveBuffer, written, [&](double* o, int32_t cap, int32_t* w) {
                    return dim == 3 ? kv::graphics::api().agOutlineToPolyline(h, length, o, cap, w)
                                    : kv::graphics::api().agOutlineToPolyline2d(h, length, o, cap, w);
                });
            });
            if (st == 10) return kv::fail(10);
            if (st == 0 && written > 1) {
                // The half-length point of the whole approximation.
                if (const int32_t s = polylineMidpoints(view, cursor, grow.data(), 1, best); s != 0) return kv::fail(s);
            }
            break;
        }
        case 25:
            // The inner list is handed on as a record of its own, so its stated length is first
            // held against the face's count. The face is then stepped over whole, so its list is
            // not met twice.
            if (count >= 1 && countAt(p) >= 0 && recordWords(p) <= count)
                if (const int32_t st = polylineMidpoints(view, cursor, p, mode, best); st != 0) return kv::fail(st);
            break;
        case 22: case 26: case 48:
            w.enter();
            break;
        default:
            break;
        }
    }
    if (!best.found) return kv::fail(1);
    best.write(out);
    return 0;
}

// Sorts each record as straight (1), circular (2) or neither (0) and passes the pair to the
// matching routine. out takes six values, the point on a and then the point on b. Kinds outside
// the two classes give status 2.
extern "C" KV_EXPORT int32_t a8SnapCross(const double* cursor, double tolerance2, const double* a, const double* b,
                                         double* out)
{
    auto kindClass = [](const double* h) {
        const int32_t k = kindOf(codeAt(h));
        return k == 10 || k == 11 ? 2 : (k == 4 || k == 5 || k == 6 || k == 8) ? 1 : 0;
    };
    const int ca = kindClass(a), cb = kindClass(b);
    if (ca == 0 || cb == 0) return kv::fail(2);
    if (ca == 2 && cb == 2) return a8SnapCrossCircles(cursor, tolerance2, a, b, out);
    if (ca == 1 && cb == 1) return a8pilxx(cursor, tolerance2, a, b, out);
    if (ca == 1) return a8SnapCrossLineCircle(cursor, tolerance2, a, b, out);
    // A circle first: the line's crossing, with the two heights exchanged
    // so that the first belongs to the circle.
    double swapped[6];
    if (const int32_t st = a8SnapCrossLineCircle(cursor, tolerance2, b, a, swapped); st != 0) return st;
    // If the line's point is (3, 4, 0) and the circle's is (3, 4, 7), swapped holds them in that
    // order and out becomes 3, 4, 7, 3, 4, 0.
    for (int i = 0; i < 3; ++i) out[i] = swapped[3 + i], out[3 + i] = swapped[i];
    return 0;
}

// Finds where a polyline crosses itself near the cursor. It first gathers the segments within the
// tolerance and then crosses these in pairs. That loses nothing, because a crossing lies on both
// segments and neither can be farther from the cursor than the crossing is.
extern "C" KV_EXPORT int32_t a8pix1(const double* cursor, double tolerance2, const double* record, double* out)
{
    const int32_t code = codeAt(record), kind = kindOf(code), count = countAt(record);
    if (kind != 6 && kind != 8) return kv::fail(1);
    const int dim = is2D(code) ? 2 : 3;
    const int32_t n = count / dim;
    if (n < 2) return kv::fail(1);
    kv::WorkLevel level("a8pix1");
    const double eps = kernelEps();
    const double* pts = record + 1;
    const bool closing = kind == 8 && plan2(pts, pts + int64_t{n - 1} * dim) > eps * eps;
    const int32_t segments = n - 1 + (closing ? 1 : 0);
    int32_t* near = nullptr;
    if (takeInts(segments, &near) != 0) return kv::fail(10);
    // The closing segment's two points, copied together.
    double closingSeg[6];
    // The last and first points are not neighbours in the record, yet segAt must give both ends as
    // 2 * dim values in a row. The copy is used only for index n - 1, which occurs only when
    // closing is true.
    for (int i = 0; i < dim; ++i) closingSeg[i] = pts[int64_t{n - 1} * dim + i], closingSeg[dim + i] = pts[i];
    auto segAt = [&](int32_t i) { return i < n - 1 ? pts + int64_t{i} * dim : closingSeg; };
    int32_t m = 0;
    for (int32_t i = 0; i < segments; ++i) {
        const double* s = segAt(i);
        const double seg2[4] = {s[0], s[1], s[dim], s[dim + 1]};
        double d2 = 0;
        int32_t part = 0;
        if (quiet([&] { return m_a6bd4(2, cursor, seg2, &d2, &part); }) != 0) continue;
        if (d2 <= tolerance2) near[m++] = i;
    }
    const int32_t segCode = dim == 2 ? 10005 : 5;
    double best = tolerance2, result[6];
    bool found = false;
    for (int32_t x = 0; x < m; ++x)
        for (int32_t y = x + 1; y < m; ++y) {
            const int32_t i = near[x], j = near[y];
            // Neighbouring segments share a vertex, which would otherwise count as a crossing. In
            // a closed polyline the first and last segments are neighbours too: with four distinct
            // points there are four segments, pair (0, 3) is left out, and (0, 2) and (1, 3) are
            // tried.
            const bool consecutive = j - i == 1 || (closing || kind == 8 ? (i == 0 && j == segments - 1) : false);
            if (consecutive) continue;
            double c[6];
            if (quiet([&] { return a8SnapCrossSegs(segCode, segAt(i), segCode, segAt(j), c); }) != 0) continue;
            const double d2 = plan2(cursor, c);
            if (d2 < best) {
                best = d2;
                std::copy(c, c + 6, result);
                found = true;
            }
        }
    if (!found) return kv::fail(1);
    std::copy(result, result + 6, out);
    return 0;
}

// best and *bestOut are squared plan distances. The nearest point is found in plan first and then
// given a depth. Returns 0 on a hit, 1 when the segment is farther than best, and 8 or 9 when
// perspective gives no usable point; *bestOut is written only on a hit.
extern "C" KV_EXPORT int32_t a8SnapOnSegment(int32_t dimension, const double* cursor, double best, const double* a,
                                             const double* b, double* out, double* bestOut)
{
    const int dim = dimension == 2 ? 2 : 3;
    const double seg2[4] = {a[0], a[1], b[0], b[1]};
    double q[2] = {a[0], a[1]};
    int32_t part = 0;
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    // A 3D segment seen end on has no length in plan, so its first end serves as the nearest
    // point. In a parallel view t is then 0 and the depth is that of a.
    if (dx == 0 && dy == 0) q[0] = a[0], q[1] = a[1];
    else quiet([&] { return m_a6bf3(2, cursor, seg2, q, &part); });
    const double d2 = plan2(cursor, q);
    if (d2 > best) return 1;
    if (dim == 2) {
        out[0] = q[0], out[1] = q[1], out[2] = 0;
        *bestOut = d2;
        return 0;
    }
    const View view = viewOf();
    if (!view.perspective) {
        const double len2 = dx * dx + dy * dy;
        // The share of the way from a to b in plan also gives the depth: for a = (0, 0, 0), b =
        // (10, 0, 20) and q = (4, 0), t is 0.4 and the depth 8.
        const double t = len2 == 0 ? 0 : ((q[0] - a[0]) * dx + (q[1] - a[1]) * dy) / len2;
        out[0] = q[0], out[1] = q[1], out[2] = a[2] + (b[2] - a[2]) * t;
        *bestOut = d2;
        return 0;
    }
    double ta[3], tb[3];
    unproject(view, a, ta);
    unproject(view, b, tb);
    // In perspective the depth does not run evenly along the displayed segment, so the eye ray
    // through q is crossed with the true segment. With d = 100 and displayed ends (0, 0, -100) and
    // (100, 0, -300), the point shown at x = 50 is truly (75, 0, -150), not at depth -200.
    const double ray[6] = {0, 0, 0, q[0], q[1], -view.d};
    const double seg[6] = {ta[0], ta[1], ta[2], tb[0], tb[1], tb[2]};
    double c[3];
    int32_t kind = 0;
    if (quiet([&] { return m_a63cc1(ray, seg, c, &kind); }) != 0) return 9;
    if (kind != 1) return 8;
    if (std::fabs(c[2]) <= 1e-10) return 9;
    project(view, c, out);
    *bestOut = d2;
    return 0;
}

// Here the tolerance is a plain distance and is squared inside, unlike in the other snaps that
// take tolerance2. All records of the walk share best, point and found, so each must improve on
// those before it.
extern "C" KV_EXPORT int32_t a8SnapOnElement(const double* cursor, double tolerance, const double* record, double* out)
{
    const View view = viewOf();
    double best = tolerance * tolerance;
    double point[3] = {DBL_MAX, 0, 0};
    bool found = false;
    // A square around the cursor for cheap rejection. It keeps the starting tolerance and does not
    // shrink as best improves, so it only sorts out what could never be in reach.
    const double cbox[4] = {cursor[0] - tolerance, cursor[1] - tolerance, cursor[0] + tolerance, cursor[1] + tolerance};
    auto boxMeets = [&](const double* pts, int32_t n, int dim) {
        double lo[2] = {DBL_MAX, DBL_MAX}, hi[2] = {-DBL_MAX, -DBL_MAX};
        for (int32_t i = 0; i < n; ++i)
            for (int k = 0; k < 2; ++k) lo[k] = std::min(lo[k], pts[int64_t{i} * dim + k]), hi[k] = std::max(hi[k], pts[int64_t{i} * dim + k]);
        return lo[0] <= cbox[2] && hi[0] >= cbox[0] && lo[1] <= cbox[3] && hi[1] >= cbox[1];
    };
    auto onSegment = [&](int dim, const double* a, const double* b) {
        const double lo0 = std::min(a[0], b[0]), hi0 = std::max(a[0], b[0]);
        const double lo1 = std::min(a[1], b[1]), hi1 = std::max(a[1], b[1]);
        if (lo0 > cbox[2] || hi0 < cbox[0] || lo1 > cbox[3] || hi1 < cbox[1]) return;
        double q[3], b2 = best;
        if (a8SnapOnSegment(dim, cursor, best, a, b, q, &b2) == 0) {
            best = b2;
            point[0] = q[0], point[1] = q[1], point[2] = q[2];
            found = true;
        }
    };
    for (DisplayWalk w(record); const double* h = w.record(); w.advance()) {
        const int32_t code = codeAt(h), kind = kindOf(code), count = countAt(h);
        const int dim = is2D(code) ? 2 : 3;
        const double* p = h + 1;
        // Above 39 only kinds 48 and 154 have a meaning here; other kinds are stepped over without
        // an error.
        OnClass cls = kind <= 39 ? onClass(kind) : kind == 48 ? OnEnter : kind == 154 ? OnSkip154 : OnPass;
        switch (cls) {
        case OnPoints: {
            const int32_t n = count / dim;
            for (int32_t i = 0; i + 1 < n; ++i) onSegment(dim, p + int64_t{i} * dim, p + int64_t{i + 1} * dim);
            if (kind == 8 && n > 1 && !samePoint(p, p + int64_t{n - 1} * dim, dim)) onSegment(dim, p + int64_t{n - 1} * dim, p);
            break;
        }
        case OnCircle: {
            Curve cv;
            if (!curveOf(h, cv)) break;
            if (view.perspective && dim == 3) {
                if (nearestByDivision(cv, cursor, best, point, found) != 0 && !found) return kv::fail(1);
                break;
            }
            // In the curve's own plane: the cursor taken into it, the
            // nearest point of the circle or arc found there.
            double ux[3], vy[3];
            const double r = std::sqrt(cv.u[0] * cv.u[0] + cv.u[1] * cv.u[1] + cv.u[2] * cv.u[2]);
            for (int i = 0; i < 3; ++i) ux[i] = cv.u[i] / r, vy[i] = cv.v[i] / r;
            const double rel[3] = {cursor[0] - cv.c[0], cursor[1] - cv.c[1], dim == 3 ? 0.0 : 0.0};
            // Dot products with the unit axes give the cursor in the circle's own frame, where the
            // centre is (0, 0). The matching sum at q below leads back.
            const double lc[2] = {rel[0] * ux[0] + rel[1] * ux[1], rel[0] * vy[0] + rel[1] * vy[1]};
            double nearest[2], d2 = 0;
            int32_t c = 0;
            if (kind == 10 || cv.sweep >= kTwoPi) {
                const double circle[3] = {0, 0, r};
                m_a6cdf0(lc, circle, nearest, &d2, &c);
            } else {
                // Start, end, centre and radius in the local frame. For r = 5, t0 = 0 and a
                // quarter turn this is about 5, 0, 0, 5, 0, 0, 5.
                const double arc[7] = {r * std::cos(cv.t0), r * std::sin(cv.t0), r * std::cos(cv.t0 + cv.sweep),
                                       r * std::sin(cv.t0 + cv.sweep), 0, 0, r};
                m_a6adf0(lc, arc, nearest, &d2, &c);
            }
            double q[3] = {0, 0, 0};
            for (int i = 0; i < 3; ++i) q[i] = cv.c[i] + nearest[0] * ux[i] + nearest[1] * vy[i];
            if (dim == 2) q[2] = 0;
            // d2 was measured in the curve's own plane, which may be tilted. The distance is taken
            // again in plan so that it can be compared with the other candidates.
            const double pd = plan2(cursor, q);
            if (pd < best) {
                best = pd;
                point[0] = q[0], point[1] = q[1], point[2] = q[2];
                found = true;
            }
            break;
        }
        case OnEllipse: {
            Curve cv;
            if (!curveOf(h, cv)) break;
            if (nearestByDivision(cv, cursor, best, point, found) != 0 && !found) return kv::fail(1);
            break;
        }
        case OnFace: {
            if (count < 1 || countAt(p) < 0 || recordWords(p) > count) break;
            int32_t vd = 0, stride = 0;
            if (quiet([&] { return a8StrideOf(codeAt(p), &vd, &stride); }) != 0) break;
            const int32_t n = countAt(p) / stride;
            if (n < 1 || !boxMeets(p + 1, n, stride)) break;
            // The vertex list is read next as a record of its own; the
            // face's normal after it is passed over.
            const int32_t vc = codeAt(p);
            const int32_t vk = kindOf(vc);
            if (vk == 8 || vk == 6 || vk == 5) {
                // Points lie stride values apart but only vd of them are coordinates, so the step
                // and the dimension are passed separately.
                for (int32_t i = 0; i + 1 < n; ++i) onSegment(vd, p + 1 + int64_t{i} * stride, p + 1 + int64_t{i + 1} * stride);
                if (vk == 8 && n > 1 && !samePoint(p + 1, p + 1 + int64_t{n - 1} * stride, vd))
                    onSegment(vd, p + 1 + int64_t{n - 1} * stride, p + 1);
            } else if (vk == 10 || vk == 11 || vk == 12 || vk == 13) {
                // A curved outline: as a record of its own.
                double q[3];
                // The search calls itself with the root of best as tolerance, so the outline must
                // beat what is already found. The plan distance is compared once more because
                // taking the root and squaring it again may round.
                if (a8SnapOnElement(cursor, std::sqrt(best), p, q) == 0) {
                    const double pd = plan2(cursor, q);
                    if (pd < best) best = pd, point[0] = q[0], point[1] = q[1], point[2] = q[2], found = true;
                }
            }
            break;
        }
        case OnEnter:
            w.enter();
            break;
        case OnSkip154:
            // Steps over the header word and 2 * dim values, 7 words in 3D and 5 in 2D, and goes
            // on with the records behind them.
            w.skip(1 + 2 * dim);
            break;
        case OnPass:
            break;
        }
    }
    // onSegment accepts a point exactly at the tolerance. This last test turns it down, so a
    // returned point is strictly inside.
    if (!found || point[0] == DBL_MAX || best >= tolerance * tolerance) return kv::fail(1);
    out[0] = point[0], out[1] = point[1], out[2] = point[2];
    return 0;
}

// Takes the first face in record order whose outline holds the cursor in plan and returns the
// point of its plane under the cursor. Faces are not compared by depth, and the unnamed tolerance
// plays no part.
extern "C" KV_EXPORT int32_t a8psxx(const double* cursor, double, const double* record, double* out)
{
    kv::WorkLevel level("a8psxx");
    const View view = viewOf();
    const double eps = kernelEps();
    double* plan = nullptr;
    if (takeDoubles(countAt(record) < 1 ? 1 : countAt(record), &plan) != 0) return kv::fail(10);
    const int64_t room = countAt(record) < 1 ? 1 : countAt(record);
    for (DisplayWalk w(record); const double* h = w.record(); w.advance()) {
        const int32_t code = codeAt(h), kind = kindOf(code), count = countAt(h);
        if (kind == 48) {
            w.enter();
        } else if ((kind == 25 || kind == 65 || kind == 26) && count >= 1) {
            const double* v = h + 1;
            int32_t vd = 0, stride = 0;
            if (countAt(v) >= 0 && recordWords(v) <= count && quiet([&] { return a8StrideOf(codeAt(v), &vd, &stride); }) == 0) {
                const int32_t n = countAt(v) / stride;
                if (n >= 3 && 2 * int64_t{n} <= room) {
                    for (int32_t i = 0; i < n; ++i) plan[2 * i] = v[1 + int64_t{i} * stride], plan[2 * i + 1] = v[2 + int64_t{i} * stride];
                    double box[4];
                    m_a6lsq(plan, n, box);
                    int32_t cls = 1;
                    // cls starts at 1, the value treated as a miss. Other values count as a hit.
                    if (quiet([&] { return m_a6lcp2(cursor, plan, n, box, &cls); }) == 0 && cls != 1) {
                        const double* first = v + 1;
                        if (vd == 2) {
                            out[0] = cursor[0], out[1] = cursor[1], out[2] = 0;
                            return 0;
                        }
                        if (!view.perspective) {
                            double normal[3] = {0, 0, 0};
                            bool ok = true;
                            // The stored normal is the last three values of the record, h[count -
                            // 2] to h[count]. Kind 26 has none, so its normal is computed from the
                            // vertices.
                            if (kind != 26 && count >= recordWords(v) + 3) {
                                for (int i = 0; i < 3; ++i) normal[i] = h[count - 2 + i];
                            } else {
                                // The points of the vertex list, stride apart.
                                ok = quiet([&] { return m_a6pnrx(first, n, stride, normal); }) == 0;
                            }
                            out[0] = cursor[0], out[1] = cursor[1];
                            // A plane that stands upright in plan has no single height under the
                            // cursor, and the division below would fail. The first vertex's height
                            // is used instead.
                            if (!ok || std::fabs(normal[2]) <= eps) {
                                out[2] = first[2];
                            } else {
                                // Solves the plane equation for z. With the first vertex at (0, 0,
                                // 5), normal (0.6, 0, 0.8) and the cursor 4 farther along x, the
                                // height is 5 - 2.4 / 0.8 = 2.
                                out[2] = first[2] - (normal[0] * (cursor[0] - first[0]) + normal[1] * (cursor[1] - first[1])) / normal[2];
                            }
                            return 0;
                        }
                        // Perspective: the plane of the true vertices and the eye ray.
                        double* truePts = nullptr;
                        if (takeDoubles(3 * int64_t{n}, &truePts) != 0) return kv::fail(10);
                        for (int32_t i = 0; i < n; ++i) unproject(view, v + 1 + int64_t{i} * stride, truePts + 3 * i);
                        double plane[6];
                        // The plane is a point followed by a normal. The normal is computed from
                        // the true vertices, since the stored one is not read in perspective.
                        for (int i = 0; i < 3; ++i) plane[i] = truePts[i];
                        if (quiet([&] { return m_a6pnr3(truePts, n, plane + 3); }) == 0) {
                            const double ray[6] = {0, 0, 0, cursor[0], cursor[1], -view.d};
                            double c[3];
                            int32_t k = 0;
                            // If the plane or the crossing fails, or the point lies at the eye,
                            // this face is given up and the walk tries the next record.
                            if (quiet([&] { return m_a6pcn1(plane, ray, c, &k); }) == 0 && k == 2 && std::fabs(c[2]) > eps * eps) {
                                project(view, c, out);
                                return 0;
                            }
                        }
                    }
                }
            }
        }
    }
    return kv::fail(1);
}
