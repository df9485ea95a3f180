// The point against the handles of one element: the vertex stage, then one
// handler per element class.
//
// Invariants
//  - Words are read only within the element's own count: a handle whose
//    words the element lacks is not there (no hit), never read.
//  - The vertex stage never fails; a handler's kernel failure is its
//    status, kind and word as the handler left them.
#include <cmath>

#include "graphics/pointtest.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/vector.h"
#include "query.h"

using namespace kv::eval;

namespace {

// The values serve only as switch labels that join element codes sharing one test. The two tables
// below map a code to its class, and a code with no class falls through to a second switch on the
// code itself.
enum Class : int32_t {
    kNone = 9000,
    kPoint = 2000,
    kPointVec = 2100,
    kList = 3000,
    kListVec = 3100,
    kCircle = 1010,
    kArc = 1011,
    kEllipse = 1012,
    kEllipticArc = 1013,
    kTextured = 1014,
    kBezier = 1016,
    kSweepNodes = 1018,
    kRotation = 1120,
};

// Vertex-stage classes by code 0-34.
constexpr int32_t kVertexClass[35] = {
    kNone,     kNone,     kPoint,    kPointVec, kNone,    kList,     kList,     kListVec,  kList,
    kListVec,  kCircle,   kArc,      kEllipse,  kArc,     kTextured, kTextured, kBezier,   kBezier,
    kSweepNodes, kSweepNodes, kRotation, kRotation, kNone, kNone,    kNone,     kNone,     kNone,
    kNone,     kNone,     kRotation, kRotation, kNone,    kNone,     kRotation, kRotation};

// Handler classes by code 0-17.
constexpr int32_t kHandlerClass[18] = {kNone,  kNone, kList, kList,    kNone,        kList,
                                       kList,  kList, kList, kList,    kCircle,      kArc,
                                       kEllipse, kEllipticArc, kNone, kNone, kBezier, kBezier};

// Holds 2D and 3D vectors alike. The components start at zero, so a 2D result has z = 0.
struct Vec {
    double v[3] = {0, 0, 0};
    double& operator[](int i) { return v[i]; }
    double operator[](int i) const { return v[i]; }
    const double* data() const { return v; }
};
Vec along(const double* o, double f, const double* d, int32_t dim)
{
    // Gives o + f·d over the first dim components. The factor is a length only when d is a unit
    // vector.
    Vec r;
    for (int i = 0; i < dim; ++i) r[i] = o[i] + f * d[i];
    return r;
}

// One test of one element: its words, the pick, the answer.
class Test {
public:
    // Word 0 of an element is its header, so the words that can be read are 1 to k_. The class
    // keeps pointers to the element and to the caller's answers, so all of them must outlive the
    // Test.
    Test(const double* point, const double* element, int32_t* word, int32_t* kind)
        : p_(point), e_(element), word_(word), kind_(kind), k_(countOf(element)), code_(kv::db::kindOf(codeOf(element))),
          dim_(kv::db::dimOf(codeOf(element)))
    {
        // Both forms are kept because most tests compare squared distances with t2_ and need no
        // square root, while t_ serves plain lengths such as a radius.
        const double t = tolerance();
        t2_ = t * t;
        t_ = t;
    }

    // ---- the vertex stage ----
    void vertices()
    {
        *kind_ = 0;
        // The range check must come before the lookup, since the table has exactly 35 entries.
        const int32_t cls = code_ >= 0 && code_ <= 34 ? kVertexClass[code_] : kNone;
        switch (cls) {
        case kPoint: case kPointVec: pointAt(1, 1); return;
        case kList: case kListVec: case kTextured: {
            const int32_t stride = pointStride(code_, dim_);
            // A record counts only when the element holds all its words, so a cut-off last record
            // is not tested. The first point within tolerance ends the walk, so the earlier of two
            // coinciding points answers.
            for (int32_t w = 1; w + stride - 1 <= k_; w += stride)
                if (pointAt(w, 1)) return;
            return;
        }
        // The || chain stops at the first hit. In 3D the points are at words 1, 4 and 7, in 2D at
        // 1, 3 and 5.
        case kCircle: pointAt(1, 1) || pointAt(1 + dim_, 3) || pointAt(1 + 2 * dim_, 3); return;
        case kArc:
            if (pointAt(1, 1) || pointAt(1 + dim_, 2) || pointAt(1 + 2 * dim_, 3)) return;
            // The table puts the elliptic arc under kArc because its three points are laid out
            // alike. Its axis ends come last, so a stored point wins over an axis end at the same
            // place. Word 7 or 5 is the centre, 1 + 2·dim.
            if (code_ == EC::EllipticArc) axisEnds(dim_ == 3 ? 7 : 5);
            return;
        case kEllipse: {
            const int32_t c = 1 + dim_;
            // The comparison is strict here: a centre exactly one tolerance away does not answer,
            // while pointAt accepts that distance.
            if (has(c, dim_) && distance2(e_ + c) < t2_) {
                hit(3, c);
                return;
            }
            axisEnds(c);
            return;
        }
        case kBezier: bezierNodes(); return;
        case kSweepNodes: {
            if (!has(2, 1)) return;
            // The nodes the element holds, whatever its count says.
            const int64_t n = std::min<int64_t>(highInt(e_ + 2), k_ - 2) / dim_;
            // The stored count is in words, not nodes, and is capped by the words behind word 2.
            // With dim 3, a count of 12 and k_ = 11, min(12, 9) / 3 gives three nodes, at words 3,
            // 6 and 9. A negative count gives none.
            for (int64_t i = 0; i < n; ++i)
                if (pointAt(3 + dim_ * i, 1)) return;
            return;
        }
        case kRotation: rotationAxis(); return;
        default: break;
        }
        switch (code_) {
        // The elements from here on mostly have one leading point, answered with kind 18. Its word
        // is that of the origin which the handler stage later uses for the same element.
        case EC::CoordSystem: pointAt(1, 18); return;
        case EC::OldText: pointAt(1, 18); return;
        case EC::BoxedText: case EC::Text:
            if (has(1, 1)) pointAt(int64_t{highInt(e_ + 1)} + 2, 18);
            return;
        case EC::TextureCoords: pointAt(4, 18); return;
        case EC::PointMember: pointAt(2, 18); return;
        case EC::Light: pointAt(1, 18); return;
        case EC::Polygon: case EC::Sphere: pointAt(1, 1) || pointAt(1 + dim_, 3) || pointAt(1 + 2 * dim_, 3); return;
        case EC::MoveRotateCopy: rotationAxis(); return;
        default: return;
        }
    }

    // ---- the handlers ----
    int32_t handler()
    {
        *word_ = 0;
        *kind_ = 0;
        // Codes without a class here, including the whole range above 17, are resolved by the
        // second switch. A code in neither leaves word and kind at 0 and returns 0.
        const int32_t cls = code_ >= 1 && code_ <= 17 ? kHandlerClass[code_] : kNone;
        switch (cls) {
        case kList: return pointList();
        case kCircle: return circle();
        case kArc: return arc();
        case kEllipse: return ellipse();
        case kEllipticArc: return ellipticArc();
        // The curve has no straight segments to test, so aefnpb expands it to a polyline and maps
        // the hit back to a word of the curve.
        case kBezier: return aefnpb(p_, e_, word_, kind_);
        default: break;
        }
        switch (code_) {
        case EC::CoordSystem: return frame(1);
        case EC::PointMember: return frame(2);
        case EC::AxisSweepSurface: case EC::AxisSweepSolid: return sweep();
        case EC::Polygon: return polygon();
        case EC::Sphere: return sphere();
        case EC::BoxedText: return boxedText();
        case EC::Text: return text();
        case EC::TextureCoords: return textureFrame();
        case EC::HeightSurface: case EC::HeightSolid: return height();
        case EC::BoardSolid: return board();
        case EC::WidthSurface: return width();
        case EC::WidthHeightSolid: return widthHeight();
        case EC::Light: return light();
        case EC::LinearDim: return linearDim();
        case EC::AngularDim: return angularDim();
        case EC::DiameterDim: case EC::RadiusDim: return radialDim();
        case EC::LineMember: return member();
        default: return 0;
        }
    }

private:
    // Words w .. w + n − 1 lie inside the element.
    bool has(int64_t w, int64_t n) const { return w >= 1 && n >= 0 && w + n - 1 <= k_; }
    // Does no range check, so has must cover the words first. The one exception is at(k_ + 1),
    // which is used only as the end pointer for fits and is never read.
    const double* at(int32_t w) const { return e_ + w; }

    double distance2(const double* q, bool withZ) const
    {
        // The result stays squared and must be compared with t2_, never with t_.
        double d = (q[0] - p_[0]) * (q[0] - p_[0]) + (q[1] - p_[1]) * (q[1] - p_[1]);
        if (withZ) d += (q[2] - p_[2]) * (q[2] - p_[2]);
        return d;
    }
    double distance2(const double* q) const { return distance2(q, dim_ == 3); }
    // The limit itself counts as a hit.
    bool within(const double* q) const { return distance2(q) <= t2_; }

    bool hit(int32_t kind, int32_t word)
    {
        *kind_ = kind;
        *word_ = word;
        // The result is always true, which lets tests be chained with || and lets handlers write
        // "return hit(...), 0" to record an answer and still return the status 0.
        return true;
    }
    // Word w of the element (a word past it is no point).
    bool pointAt(int64_t w, int32_t kind)
    {
        // The check is made in 64 bits before the cast, so an offset computed from a stored count
        // cannot wrap round into the valid range.
        if (!has(w, dim_)) return false;
        const int32_t word = static_cast<int32_t>(w);
        return within(at(word)) && hit(kind, word);
    }

    // Ellipse and elliptic-arc axis ends from the centre at word c: the
    // major end gives 8, the minor end 9; the word stays as passed.
    void axisEnds(int32_t c)
    {
        // From the centre follow the two radii, the major direction and, in 3D, the normal. With c
        // = 4 in 3D the radii are words 7 and 8, the direction 9 to 11 and the normal 12 to 14.
        const int32_t r1w = c + dim_, uw = c + dim_ + 2, nw = uw + 3;
        if (!has(c, dim_) || !has(r1w, 2) || !has(uw, dim_) || (dim_ == 3 && !has(nw, 3))) return;
        const double r1 = at(r1w)[0], r2 = at(r1w)[1];
        const Vec v = minorAxis(at(uw), dim_ == 3 ? at(nw) : nullptr, false);
        const Vec major = along(at(c), r1, at(uw), dim_), minor = along(at(c), r2, v.data(), dim_);
        // Only the kind is set, because these ends are computed and have no word of their own. The
        // major end is tested first and wins when both lie within tolerance.
        if (within(major.data())) *kind_ = 8;
        else if (within(minor.data())) *kind_ = 9;
    }
    // n × u in 3D; (u.y, −u.x) in 2D, or its opposite.
    Vec minorAxis(const double* u, const double* n, bool opposite) const
    {
        // For u = (1, 0) the 2D result is (0, −1), or (0, 1) with opposite set. In 3D the normal
        // fixes the side and opposite has no effect.
        Vec v;
        if (n != nullptr) {
            m_a6vep3(n, u, v.v);
        } else {
            v[0] = opposite ? -u[1] : u[1];
            v[1] = opposite ? u[0] : -u[0];
        }
        return v;
    }

    void bezierNodes()
    {
        // A group is four points, and its first one is the node. In 3D with k_ = 26 there are 26 /
        // 12 = 2 groups, with nodes at words 3 and 15.
        const int32_t group = 4 * dim_, groups = k_ / group;
        for (int32_t g = 0; g < groups; ++g)
            if (pointAt(3 + group * g, 1)) return;
        // The curve's end starts no group, so it is tested apart as the last point of the last
        // group. In the example above that is word 3 + 24 − 3 = 24.
        if (groups > 0 && pointAt(3 + group * groups - dim_, 1)) return;
        if (code_ != EC::OpenBezier || !has(3, 2 * dim_) || k_ < 2 * dim_ + 2) return;
        // An open curve has one more handle beyond either end: the neighbouring control point
        // mirrored through the end point. With a first point of (10, 0) and a second of (13, 0)
        // the handle is at (7, 0). The word then names the end, 0 for the start and 1 for the
        // finish, and is not an index into the element.
        Vec first;
        for (int i = 0; i < dim_; ++i) first[i] = 2 * at(3)[i] - at(3 + dim_)[i];
        if (within(first.data())) {
            hit(3, 0);
            return;
        }
        // The last two points are counted back from the end of the element, words k_ + 1 − dim and
        // k_ + 1 − 2·dim.
        const double* last = at(k_ + 1 - dim_);
        const double* previous = at(k_ + 1 - 2 * dim_);
        Vec after;
        for (int i = 0; i < dim_; ++i) after[i] = 2 * last[i] - previous[i];
        if (within(after.data())) hit(3, 1);
    }

    void rotationAxis()
    {
        // The axis points are found from the tail, with two more words behind them, so the length
        // of what comes before does not matter. In 3D with k_ = 20 the start is word 13 and the
        // end word 16.
        const int32_t start = k_ - 2 * dim_ - 1, end = k_ - dim_ - 1;
        if (!has(start, 2 * dim_)) return;
        // The ends go before the segment so that a pick on one of them gets its own kind, 12 or
        // 13, and 14 is left for the inside.
        if (pointAt(start, 12) || pointAt(end, 13)) return;
        int32_t pos = 0;
        // A kernel failure counts as a miss here, because the vertex stage has no status to
        // return.
        if (onSegment(at(start), at(end), &pos) == 0 && pos == 0) hit(14, start);
    }

    // The pick against the closed segment a-b: 0 with the position code when
    // the nearest point lies within tol (else a position of 9), or the
    // kernel's status.
    int32_t onSegment(const double* a, const double* b, int32_t* pos) const
    {
        // The kernel takes both ends packed one after the other, dim words apiece. The arrays are
        // sized for 3D and serve 2D as well.
        double seg[6], nearest[3], d2 = 0;
        std::memcpy(seg, a, sizeof(double) * dim_);
        std::memcpy(seg + dim_, b, sizeof(double) * dim_);
        if (const int32_t s = m_a6bdf4(dim_, p_, seg, nearest, &d2, pos)) return s;
        // 9 is outside the range of every Accept mode, so a pick too far away is refused whichever
        // mode the caller uses. The position is meaningless unless the returned status is 0.
        if (d2 > t2_) *pos = 9;
        return 0;
    }
    // 2D class of the pick against a segment, or 3D class for dim 3.
    int32_t classOn(const double* a, const double* b, int32_t* cls) const
    {
        // Unlike onSegment, this passes no tolerance and does not rewrite the class for a distant
        // pick. The status comes back raw, so callers wrap it in kv::fail.
        double seg[6];
        std::memcpy(seg, a, sizeof(double) * dim_);
        std::memcpy(seg + dim_, b, sizeof(double) * dim_);
        return dim_ == 3 ? m_a63cn3(p_, seg, cls) : m_a6bcn3(p_, seg, cls);
    }

    // Tests the segments of a handler in order: each names its kind and the
    // positions it accepts; the first that holds answers.
    enum Accept { Inside, InsideOrFar, Closed };
    static bool accepts(Accept a, int32_t pos)
    {
        // Position 1 is the far end b, so the order of the two points matters to InsideOrFar.
        // Closed takes −1 to 1.
        switch (a) {
        case Inside: return pos == 0;
        case InsideOrFar: return pos == 0 || pos == 1;
        default: return pos >= -1 && pos <= 1;
        }
    }
    // 0 with *hit set, or the kernel's status.
    int32_t segmentHit(const double* a, const double* b, Accept accept, int32_t kind, bool* found, int32_t word = 0)
    {
        // found is set on a hit and never cleared, so a caller must start it at false and may then
        // share it among several calls. A non-zero status has already gone through kv::fail and is
        // returned as it is.
        int32_t pos = 0;
        if (const int32_t s = onSegment(a, b, &pos)) return kv::fail(s);
        if (accepts(accept, pos)) *found = hit(kind, word);
        return 0;
    }

    int32_t pointList()
    {
        const int32_t stride = pointStride(code_, dim_);
        // Single points have no segments. The stride test also keeps the division below from
        // dividing by zero.
        if (code_ == EC::Point || code_ == EC::PointVec || stride == 0) return 0;
        const int32_t n = k_ / stride;
        bool found = false;
        // The word reported is that of the segment's second point. With stride 3, a hit between
        // the points at words 4 and 7 gives word 7.
        for (int32_t i = 0; i + 1 < n && !found; ++i)
            if (const int32_t s =
                    segmentHit(at(1 + stride * i), at(1 + stride * (i + 1)), Inside, 2, &found, 1 + stride * (i + 1)))
                return s;
        const bool closed = code_ == EC::ClosedPolyline || (dim_ == 3 && code_ == EC::ClosedPolylineVec);
        // With fewer than three points the closing segment would only repeat the one already
        // tested.
        if (found || !closed || n < 3) return 0;
        const double* last = at(1 + stride * (n - 1));
        double d2 = (last[0] - at(1)[0]) * (last[0] - at(1)[0]) + (last[1] - at(1)[1]) * (last[1] - at(1)[1]);
        if (dim_ == 3) d2 += (last[2] - at(1)[2]) * (last[2] - at(1)[2]);
        // When the last point already coincides with the first, the outline is closed by its own
        // points and a further segment would have no length.
        if (d2 <= t2_) return 0;
        // The word lies one stride past the last point, in line with the open segments: four
        // points of stride 3 give word 13. It is a position in the sequence, not a point to read.
        return segmentHit(last, at(1), Inside, 2, &found, 1 + stride * n);
    }

    int32_t circle()
    {
        if (!has(1, 2 * dim_)) return 0;
        bool found = false;
        if (const int32_t s = segmentHit(at(1), at(1 + dim_), Inside, 5, &found)) return s;
        // 4 is the answer for whatever the radius segment does not catch. The distance from the
        // pick to the curve is not measured here, so 4 does not show that the pick lies on it.
        if (!found) *kind_ = 4;
        return 0;
    }
    int32_t arc()
    {
        if (!has(1, 3 * dim_)) return 0;
        // The centre is the third point, behind the start and the end. The start's radius answers
        // 5 and the end's 6, and the start goes first.
        const double* centre = at(1 + 2 * dim_);
        bool found = false;
        if (const int32_t s = segmentHit(at(1), centre, Inside, 5, &found)) return s;
        if (!found)
            if (const int32_t s = segmentHit(at(1 + dim_), centre, Inside, 6, &found)) return s;
        if (!found) *kind_ = 4;
        return 0;
    }
    int32_t ellipse()
    {
        // The centre is the second point, followed by two radii and then the major direction:
        // words 4, 7 and 9 in 3D, 3, 5 and 7 in 2D.
        const int32_t c = 1 + dim_, uw = c + dim_ + 2;
        if (!has(c, dim_) || !has(uw, dim_) || (dim_ == 3 && !has(uw + 3, 3))) return 0;
        const double r1 = at(c + dim_)[0], r2 = at(c + dim_)[1];
        const Vec major = along(at(c), r1, at(uw), dim_);
        bool found = false;
        if (const int32_t s = segmentHit(at(c), major.data(), Inside, 10, &found)) return s;
        if (found) return 0;
        // In 2D this takes the side opposite to the one axisEnds uses in the vertex stage. In 3D
        // both give the same axis.
        const Vec v = minorAxis(at(uw), dim_ == 3 ? at(uw + 3) : nullptr, true);
        const Vec minor = along(at(c), r2, v.data(), dim_);
        if (dim_ == 2) {
            // This must run before the tolerance test below, which accepts only the inside of the
            // segment and would not report the far end.
            double seg[4] = {at(c)[0], at(c)[1], minor[0], minor[1]}, nearest[2];
            int32_t pos = 0;
            if (const int32_t s = m_a6bf3(2, p_, seg, nearest, &pos)) return kv::fail(s);
            if (pos == 1) return hit(9, 0), 0;  // the far end, by its position alone
        }
        if (const int32_t s = segmentHit(at(c), minor.data(), Inside, 11, &found)) return s;
        if (!found) *kind_ = 4;
        return 0;
    }
    int32_t ellipticArc()
    {
        const int32_t c = 1 + 2 * dim_, uw = c + dim_ + 2;
        if (!has(1, 3 * dim_) || !has(uw, dim_) || (dim_ == 3 && !has(uw + 3, 3))) return 0;
        const double r1 = at(c + dim_)[0], r2 = at(c + dim_)[1];
        bool found = false;
        // The end's radius goes before the start's, the reverse of arc(), so a pick within reach
        // of both answers 6.
        if (const int32_t s = segmentHit(at(1 + dim_), at(c), Inside, 6, &found)) return s;
        if (!found)
            if (const int32_t s = segmentHit(at(c), at(1), Inside, 5, &found)) return s;
        if (found) return 0;
        // The major handle reaches twice the radius in 2D but only the radius in 3D. With r1 = 50
        // the segment ends 100 or 50 from the centre.
        const Vec major = along(at(c), dim_ == 2 ? 2 * r1 : r1, at(uw), dim_);
        if (const int32_t s = segmentHit(at(c), major.data(), Inside, 10, &found)) return s;
        if (found) return 0;
        const Vec v = minorAxis(at(uw), dim_ == 3 ? at(uw + 3) : nullptr, false);
        const Vec minor = along(at(c), r2, v.data(), dim_);
        if (const int32_t s = segmentHit(at(c), minor.data(), Inside, 11, &found)) return s;
        if (!found) *kind_ = 4;
        return 0;
    }

    int32_t polygon()
    {
        // The 3D test needs a plane, made of the point at word 4 and the normal at word 8.
        if (!has(1, 2 * dim_)) return 0;
        if (dim_ == 3) {
            if (!has(8, 3)) return 0;
            double plane[6], d = 0;
            std::memcpy(plane, at(4), 3 * sizeof(double));
            std::memcpy(plane + 3, at(8), 3 * sizeof(double));
            m_a6pd1(plane, p_, &d);
            // A pick one tolerance or more off the plane is a miss, with kind still 0. Without
            // this test it would fall through to 4 at any height.
            if (d * d >= t2_) return 0;
        }
        bool found = false;
        if (const int32_t s = segmentHit(at(1), at(1 + dim_), Inside, 5, &found)) return s;
        if (!found) *kind_ = 4;
        return 0;
    }
    int32_t sphere()
    {
        if (dim_ != 3 || !has(4, 3) || !has(8, 3)) return 0;
        double plane[6];
        std::memcpy(plane, at(4), 3 * sizeof(double));
        std::memcpy(plane + 3, at(8), 3 * sizeof(double));
        // The side starts off the plane, so 4 is given only when the classification itself reports
        // 0. Any other pick gets 7, however far away it is.
        int32_t side = 1;
        m_a6pcnp(plane, p_, &side);
        *kind_ = side == 0 ? 4 : 7;
        return 0;
    }

    // Axis handles of a frame at word o: 3D +X, −X, +Y, −Y, +Z, −Z; 2D the
    // first four (class tests along the axes when `classes`).
    int32_t axisHandles(int32_t o, bool classes)
    {
        struct Handle {
            int axis;
            double length;
            int32_t kind;
        };
        // The lengths are multiples of the stored axis vectors. The handles share the origin, so
        // where several accept the pick the first row wins, and reordering the rows would change
        // the answer.
        static constexpr Handle kHandles[6] = {{0, 4500, 15}, {0, -4500, 12}, {1, 4500, 16},
                                               {1, -3250, 13}, {2, 4500, 17}, {2, -2000, 14}};
        // An origin and dim axes take dim·(dim + 1) words, 12 in 3D and 6 in 2D. Axis a starts at
        // o + dim·(a + 1), so with o = 1 in 3D the Y axis is at word 7.
        if (!has(o, dim_ * (dim_ + 1))) return 0;
        for (int32_t h = 0; h < (dim_ == 3 ? 6 : 4); ++h) {
            const Handle& a = kHandles[h];
            const Vec end = along(at(o), a.length, at(o + dim_ * (a.axis + 1)), dim_);
            if (classes && dim_ == 2) {
                int32_t cls = 0;
                if (const int32_t s = classOn(at(o), end.data(), &cls)) return kv::fail(s);
                // The near end, class −1, is not accepted in this branch, whereas the segment test
                // below takes both ends.
                if (cls == 0 || cls == 1) return hit(a.kind, 0), 0;
                continue;
            }
            bool found = false;
            if (const int32_t s = segmentHit(at(o), end.data(), Closed, a.kind, &found)) return s;
            if (found) return 0;
        }
        return 0;
    }
    int32_t frame(int32_t origin) { return axisHandles(origin, false); }

    int32_t boxedText()
    {
        int32_t m = 0;
        if (!nested(m)) return 0;
        // The frame starts right behind the nested part, and the flag word lies two words behind
        // the frame: 12 + 2 in 3D, 6 + 2 in 2D.
        const int32_t o = m + 2, flagWord = dim_ == 3 ? m + 16 : m + 10;
        if (!has(flagWord, 1)) return 0;
        uint8_t bytes[8];
        std::memcpy(bytes, at(flagWord), 8);
        // When the third byte in memory of the flag word is 1, the box is skipped and only the
        // axes can answer.
        if (bytes[2] != 1) {
            double corners[12];
            if (const int32_t s = kv::graphics::api().agmojnR(e_, corners)) return kv::fail(s);
            // Corners answer 19 to 22 and go before the edges. An edge also accepts its far end
            // and would otherwise claim the next corner.
            for (int32_t c = 0; c < 4; ++c)
                if (within(corners + dim_ * c)) return hit(19 + c, 0), 0;
            // Edge c runs from corner c to the next and answers 23 + c. The modulo closes the box:
            // edge 3 joins corner 3 to corner 0 and gives 26.
            for (int32_t c = 0; c < 4; ++c) {
                bool found = false;
                if (const int32_t s = segmentHit(corners + dim_ * c, corners + dim_ * ((c + 1) % 4), InsideOrFar,
                                                 23 + c, &found))
                    return s;
                if (found) return 0;
            }
        }
        return axisHandles(o, true);
    }

    int32_t text()
    {
        int32_t m = 0;
        if (!nested(m)) return 0;
        const int32_t o = m + 2;
        if (!has(o, dim_ * (dim_ + 1))) return 0;
        const double* O = at(o);
        const double* X = at(o + dim_);
        const double* Y = at(o + 2 * dim_);
        struct Handle {
            const double* axis;
            double from, to;
            int32_t kind;
        };
        // One segment stands for both directions of an axis, so a pick on negative X also answers
        // 15. In 2D the third axis is null, and the loop below stops before it.
        const Handle handles[3] = {{X, -4500, 4500, 15}, {Y, 0, 4500, 16}, {dim_ == 3 ? at(o + 9) : nullptr, -1500, 4500, 17}};
        for (int32_t h = 0; h < (dim_ == 3 ? 3 : 2); ++h) {
            const Vec a = along(O, handles[h].from, handles[h].axis, dim_),
                      b = along(O, handles[h].to, handles[h].axis, dim_);
            if (dim_ == 2) {
                int32_t cls = 0;
                if (const int32_t s = classOn(a.data(), b.data(), &cls)) return kv::fail(s);
                if (cls == 0 || cls == 1) return hit(handles[h].kind, 0), 0;
                continue;
            }
            bool found = false;
            if (const int32_t s = segmentHit(a.data(), b.data(), InsideOrFar, handles[h].kind, &found)) return s;
            if (found) return 0;
        }
        return 0;
    }

    int32_t textureFrame()
    {
        // The words are the lengths l and s at 2 and 3, the origin at 4 and the two axes at 7 and
        // 10, so eleven words from word 2 cover them all.
        if (dim_ != 3 || !has(2, 11)) return 0;
        const double l = at(2)[0], s = at(3)[0];
        const double *O = at(4), *U = at(7), *V = at(10);
        const Vec uTip = along(O, 6000, U, 3), vTip = along(O, 6000, V, 3);
        // C is the corner opposite the origin. With unit axes, l = 200 and s = 100 it lies 200
        // along U and 100 along V.
        const Vec lU = along(O, l, U, 3), sV = along(O, s, V, 3), C = along(lU.data(), s, V, 3);
        bool found = false;
        // The tip goes before its axis, since the axis test also accepts the far end and would
        // answer 15 instead. The V tip and the corner C precede their segments for the same
        // reason.
        if (within(uTip.data())) return hit(27, 3), 0;
        if (const int32_t st = segmentHit(O, uTip.data(), InsideOrFar, 15, &found)) return st;
        if (found) return 0;
        if (within(vTip.data())) return hit(28, 6), 0;
        if (const int32_t st = segmentHit(O, vTip.data(), Closed, 16, &found)) return st;
        if (found) return 0;
        if (within(C.data())) return hit(31, 0), 0;
        // The word tells the two edges of kind 32 apart by naming the length that places them: 2
        // for the edge at l along U, 3 for the edge at s along V.
        if (const int32_t st = segmentHit(lU.data(), C.data(), Closed, 32, &found, 2)) return st;
        if (found) return 0;
        return segmentHit(sV.data(), C.data(), Closed, 32, &found, 3);
    }

    int32_t light()
    {
        if (dim_ != 3 || !has(1, 24)) return 0;
        const int32_t type = lowInt(at(23));
        const double *P = at(1), *D = at(10);
        // The angle is stored in degrees. The axis handle ends at twice the length L.
        const double L = at(13)[0], a = at(24)[0] * M_PI / 180;
        const Vec tip = along(P, 2 * L, D, 3);
        if (type == 2) {
            // The rim's centre lies L·cos a along the axis and its radius is L·sin a. For L = 1000
            // and a = 30 these are about 866 and 500.
            const Vec A = along(P, L * std::cos(a), D, 3);
            // A rim no wider than the tolerance is tested as a point. Otherwise the pick has only
            // to lie in the rim's plane, and its distance from the centre is not compared with the
            // radius.
            if (L * std::sin(a) <= t_) {
                if (within(A.data())) return hit(4, 0), 0;
            } else {
                double plane[6];
                std::memcpy(plane, A.data(), 3 * sizeof(double));
                std::memcpy(plane + 3, D, 3 * sizeof(double));
                int32_t side = 1;
                m_a6pcnp(plane, p_, &side);
                if (side == 0) return hit(4, 0), 0;
            }
            bool found = false;
            if (const int32_t s = segmentHit(P, tip.data(), InsideOrFar, 5, &found)) return s;
            if (!found) *kind_ = 7;
            return 0;
        }
        if (type == 3 || type == 4) {
            int32_t cls = 0;
            if (const int32_t s = classOn(P, tip.data(), &cls)) return kv::fail(s);
            *kind_ = cls < -1 || cls > 1 ? 18 : 7;
            return 0;
        }
        *kind_ = 7;
        return 0;
    }

    // The start point of the nested profile at word 1 (its m + 1 words).
    int32_t profileStart(double* s, int32_t* m)
    {
        // −1 marks an element that holds no whole profile, and m is then left unset. The caller
        // turns it into no hit, not a failure.
        if (!has(1, 1) || !fits(at(1), at(k_ + 1))) return -1;
        *m = countOf(at(1));
        return evalHooks().aegstn(at(1), *m + 1, s);
    }
    // The handles at given distances along a vector from a point: the first
    // within tol answers.
    int32_t nearestHandle(const double* from, std::initializer_list<std::pair<double, int32_t>> handles,
                          const double* vector)
    {
        // List order decides, not distance, so where two handles coincide the earlier one answers.
        // If none is near enough the kind becomes 7, which means a non-zero kind alone does not
        // prove that a handle was hit.
        for (const auto& h : handles) {
            const Vec q = along(from, h.first, vector, dim_);
            if (within(q.data())) return hit(h.second, 0), 0;
        }
        *kind_ = 7;
        return 0;
    }
    // An element built on a profile at word 1 (m its count): its handles
    // from the profile's start point, once the words they read are there.
    template <class Need, class Handles>
    int32_t onProfile(bool only3d, Need need, Handles handles)
    {
        if (only3d && dim_ != 3) return 0;
        double s[3];
        int32_t m = 0;
        const int32_t st = profileStart(s, &m);
        // The missing-words test comes before the failure test, so an element too short for its
        // handles is no hit even when its start point also failed. The order of the two conditions
        // keeps need from seeing an unset m.
        if (st < 0 || !need(m)) return 0;
        if (st) return kv::fail(st);
        return handles(s, m);
    }
    // The nested element that follows the first one (its count read at word
    // w): its word, or 0 when the element does not hold it whole.
    int32_t secondNested(int32_t w) const
    {
        if (!has(w, 1) || !fits(at(w), at(k_ + 1))) return 0;
        // The next element begins after the first one's header and words: at w = 1 with a count of
        // 9 it is at word 11. Its header must lie inside the element before fits may read its
        // count.
        const int32_t next = w + countOf(at(w)) + 1;
        return has(next, 1) && fits(at(next), at(k_ + 1)) ? next : 0;
    }
    // A handle 2000 along the 3 words behind the second nested element (the
    // first's count read at word w), from that element's point `from`.
    template <class From>
    int32_t handleBehindSecond(int32_t w, From from)
    {
        // Only 3D elements have this handle. In 2D the result is the same as for a missing second
        // element, no hit.
        const int32_t second = dim_ == 3 ? secondNested(w) : 0;
        if (second == 0) return 0;
        const int32_t v = second + countOf(at(second)) + 1;
        if (!has(v, 3)) return 0;
        double q[3];
        if (const int32_t s = from(at(second), q)) return kv::fail(s);
        return nearestHandle(q, {{2000, 20}}, at(v));
    }
    // Sweeps: the path at word 1, then the profile, whose start leads.
    int32_t sweep()
    {
        return handleBehindSecond(1,
                                  [](const double* e, double* q) { return evalHooks().aegstn(e, countOf(e) + 1, q); });
    }
    // Line members: the solid at word 2, then the axis, whose middle leads.
    int32_t member()
    {
        return handleBehindSecond(2, [](const double* e, double* q) { return evalHooks().aeMidPoint(e, q); });
    }
    int32_t height()
    {
        // The profile ends at word m + 1, so the direction takes m + 2 to m + 4 and the height m +
        // 5. For h = 300 the handles lie at 300 (kind 19) and 150 (kind 21).
        return onProfile(
            true, [&](int32_t m) { return has(m + 2, 4); },
            [&](const double* s, int32_t m) {
                const double h = at(m + 5)[0];
                return nearestHandle(s, {{h, 19}, {h / 2, 21}}, at(m + 2));
            });
    }
    int32_t width()
    {
        return onProfile(
            false, [&](int32_t m) { return has(m + 2, dim_ + 2); },
            [&](const double* s, int32_t m) {
                const double w1 = at(m + 2 + dim_)[0], w2 = at(m + 3 + dim_)[0];
                // The handle sits at half the first width, or half the second when the first is
                // exactly zero: widths 0 and 80 put it 40 along the vector.
                return nearestHandle(s, {{w1 == 0 ? w2 / 2 : w1 / 2, 22}}, at(m + 2));
            });
    }
    int32_t board()
    {
        // The height and its direction are the last four words, so they are found from the end,
        // whatever lies between them and the profile. The half-height handle is kind 20 here, not
        // 21 as in height().
        return onProfile(
            true, [&](int32_t) { return has(k_ - 3, 4); },
            [&](const double* s, int32_t) {
                const double h = at(k_ - 3)[0];
                return nearestHandle(s, {{h, 19}, {h / 2, 20}}, at(k_ - 2));
            });
    }
    int32_t widthHeight()
    {
        return onProfile(
            true, [&](int32_t m) { return has(m + 2, 9); },
            [&](const double* s, int32_t m) {
                const double *W = at(m + 2), *H = at(m + 5);
                const double w1 = at(m + 8)[0];
                struct Handle {
                    const double* vector;
                    double length;
                    int32_t kind;
                };
                // Two of the handles lie on H. If w1 puts the last one within reach of the one at
                // 2000, the earlier kind 21 answers.
                for (const Handle& h : {Handle{W, 2000, 22}, Handle{H, 2000, 21}, Handle{H, w1, 19}}) {
                    const Vec q = along(s, h.length, h.vector, 3);
                    if (within(q.data())) return hit(h.kind, 0), 0;
                }
                *kind_ = 7;
                return 0;
            });
    }

    int32_t linearDim()
    {
        int32_t m = 0;
        if (!nested(m)) return 0;
        const int32_t k = m + 1;
        const bool d3 = dim_ == 3;
        // These offsets count from k, the last word of the nested part. An entry has a point, a
        // length, two more words and a second point, which makes 9 words in 3D and 7 in 2D.
        const int32_t hw = d3 ? k + 13 : k + 7, bw = d3 ? k + 17 : k + 11, dw = d3 ? k + 20 : k + 13;
        const int32_t first = d3 ? k + 26 : k + 17, size = d3 ? 9 : 7;
        if (!has(hw, 1) || !has(bw, dim_) || !has(dw, dim_)) return 0;
        // Counts whole entries only, and none if the element ends before the first. In 3D with k =
        // 10 and k_ = 53, first is 36 and (54 − 36) / 9 = 2 entries, at words 36 and 45.
        const int32_t entries = std::max((k_ + 1 - first) / size, 0);
        if (within(at(bw))) return hit(30, 0), 0;
        const double H = at(hw)[0], G0 = G().apMarkerLength();
        for (int32_t j = 0; j < entries; ++j) {
            const int32_t w = first + size * j;
            const double* E = at(w);
            // From here the word returned is the entry's index j, not a word of the element.
            if (within(E)) return hit(23, j), 0;
            const double length = std::fabs(at(w + dim_)[0]);
            if (length > t_) {
                double foot[3] = {0, 0, 0}, u[3] = {0, 0, 0};
                // The extension line runs from the entry's point towards its foot on the dimension
                // line. If the foot or the direction cannot be computed, this test is skipped and
                // the entry's other handle is still tried.
                if (m_a6bf1vec(dim_, E, at(bw), at(dw), foot) == 0) {
                    for (int i = 0; i < dim_; ++i) u[i] = foot[i] - E[i];
                    const bool unit = dim_ == 3 ? m_a6vnrm3(u, u) == 0 : m_a6vnrm2(u, u) == 0;
                    if (unit) {
                        // The line begins one marker length away from the point. With G0 = 100,
                        // length 500 and H = 250 it spans 100 to 850.
                        const Vec a = along(E, G0, u, dim_), b = along(E, G0 + length + H, u, dim_);
                        int32_t cls = 9;
                        if (const int32_t s = classOn(a.data(), b.data(), &cls)) return kv::fail(s);
                        if (cls >= -1 && cls <= 1) return hit(41, j), 0;
                    }
                }
            }
            // The entry's second point is a handle only when its mode is non-zero.
            const int32_t positionMode = highInt(at(w + dim_ + 1));
            if (positionMode != 0 && within(at(w + dim_ + 3))) return hit(40, j), 0;
        }
        *word_ = entries;
        // On a miss the word holds the number of entries, one past the last index, while the kind
        // stays 0.
        return 0;
    }

    // Word 1's second int32: the words of the part nested from word 2; false
    // when the element has no word 1 or the part does not fit in it.
    bool nested(int32_t& m) const
    {
        if (!has(1, 1)) return false;
        m = highInt(at(1));
        // Bounding m by k_ keeps the later sums such as m + 20 small, but does not prove those
        // words exist. Callers still check what they read with has.
        return m >= 0 && m <= k_;
    }
    // The flag is the second int32 of the last word but one. The length test keeps that word from
    // being the header.
    bool displayFlag() const { return k_ >= 2 && highInt(at(k_ - 1)) != 0; }

    int32_t angularDim()
    {
        int32_t m = 0;
        if (!nested(m)) return 0;
        const int32_t start = dim_ == 3 ? m + 18 : m + 12;
        if (has(start, dim_) && within(at(start))) return hit(24, 0), 0;
        // The point at m + 2 is a handle only while the flag is set. It comes second, so the point
        // at start wins where both are in reach.
        if (displayFlag() && has(m + 2, dim_) && within(at(m + 2))) return hit(40, 0), 0;
        return 0;
    }

    int32_t radialDim()
    {
        int32_t m = 0;
        if (!nested(m)) return 0;
        // The curve follows directly behind the direction, at dw + dim. Its header is checked to
        // lie inside before fits reads its count.
        const int32_t dw = dim_ == 3 ? m + 17 : m + 11, cw = dim_ == 3 ? m + 20 : m + 13;
        if (!has(dw, dim_) || !has(cw, 1) || !fits(at(cw), at(k_ + 1))) return 0;
        const double* curve = at(cw);
        const bool isArc = kv::db::kindOf(codeOf(curve)) == EC::Arc;
        // An arc has its centre as third point, any other curve is read with the centre second,
        // and the radius follows the centre. In 3D that is words 7 and 10 for an arc, 4 and 7
        // otherwise, counted from the curve's own header.
        const int32_t centre = isArc ? 1 + 2 * dim_ : 1 + dim_, radius = isArc ? 1 + 3 * dim_ : 1 + 2 * dim_;
        if (countOf(curve) < radius) return 0;
        if (within(curve + centre)) return hit(26, 0), 0;
        // The absolute value keeps the handle on the direction's own side when the stored radius
        // is negative.
        const Vec onCircle = along(curve + centre, std::fabs(curve[radius]), at(dw), dim_);
        if (within(onCircle.data())) return hit(25, 0), 0;
        if (displayFlag() && has(m + 2, dim_) && within(at(m + 2))) return hit(40, 0), 0;
        return 0;
    }

    const double* p_;
    const double* e_;
    int32_t* word_;
    int32_t* kind_;
    int32_t k_, code_, dim_;
    double t_ = 0, t2_ = 0;
};

}  // namespace

extern "C" {

KV_EXPORT int32_t testPointOnVertex(const double* point, const double* element, int32_t* word, int32_t* kind)
{
    // On a miss, and for the axis-end kinds 8 and 9, the caller's word is left as it was. Only the
    // kind is always written.
    Test(point, element, word, kind).vertices();
    return 0;
}

KV_EXPORT int32_t aeTestPointOnElement(const double* point, const double* element, int32_t* word, int32_t* kind)
{
    testPointOnVertex(point, element, word, kind);
    // A vertex hit ends the test, so points take precedence over the segments that meet in them.
    if (*kind != 0) return 0;
    *word = 0;
    const int32_t code = kv::db::kindOf(codeOf(element));
    if (code == EC::DimExtension) {  // the dimension line behind the extension's header
        if (countOf(element) < 1 || !fits(element + 1, element + countOf(element) + 1)) return 0;
        // The handler sees the inner element, so any word it reports counts from the inner header,
        // not from the one passed in. The vertex stage above has already run on the outer element.
        ++element;
    }
    return Test(point, element, word, kind).handler();
}

KV_EXPORT int32_t aefnpb(const double* point, const double* element, int32_t* word, int32_t* kind)
{
    *kind = 0;
    kv::WorkLevel level("aefnpb");
    constexpr int32_t kStep = 300000;
    double* expansion = nullptr;
    // The buffer belongs to the work level opened above, which must stay open while the expansion
    // is read.
    if (!takeDoubles(kStep, &expansion)) return kv::fail(10);
    int32_t room = kStep, len = 0;
    const int32_t k = countOf(element);
    for (;;) {
        const int32_t s = kv::graphics::api().agExpand(element, k + 1, expansion, room, &len);
        if (s == 0) break;
        // Status 1 means the buffer was too small and is the only one that leads to another try.
        // Any other status ends the search as a failure.
        if (s != 1) return kv::fail(s);
        double* more = nullptr;
        // Only room grows and expansion keeps its start, so this relies on the new block following
        // directly behind the earlier one. The limit on room keeps the sum within int32.
        if (room > INT32_MAX / 4 - kStep || !takeDoubles(kStep, &more)) return kv::fail(10);
        room += kStep;
    }
    if (len < 1 || len > room || !fits(expansion, expansion + len)) return 0;
    // The polyline's segments, as the point-list test walks them.
    const double* poly = expansion;
    // Kind and dimension are read from the expansion's own header, which may differ from the
    // curve's.
    const int32_t kind2 = kv::db::kindOf(codeOf(poly)), dim = kv::db::dimOf(codeOf(poly));
    const int32_t stride = pointStride(kind2, dim);
    if (stride == 0) return 0;
    const int32_t n = countOf(poly) / stride;
    const double tol = tolerance(), tol2 = tol * tol;
    // Unlike the point-list handler, this accepts both ends of a segment. The polyline's inner
    // points are not nodes of the curve, and a pick on one must not slip between two segments.
    auto onSeg = [&](const double* a, const double* b, bool* hit) {
        double seg[6], nearest[3], d2 = 0;
        int32_t pos = 0;
        std::memcpy(seg, a, sizeof(double) * dim);
        std::memcpy(seg + dim, b, sizeof(double) * dim);
        if (const int32_t s = m_a6bdf4(dim, point, seg, nearest, &d2, &pos)) return s;
        *hit = d2 <= tol2 && pos >= -1 && pos <= 1;
        return 0;
    };
    int32_t hitSegment = -1;
    for (int32_t i = 0; i + 1 < n && hitSegment < 0; ++i) {
        bool hit = false;
        if (const int32_t s = onSeg(poly + 1 + stride * i, poly + 1 + stride * (i + 1), &hit)) return kv::fail(s);
        if (hit) hitSegment = i;
    }
    const bool closed = kind2 == EC::ClosedPolyline || (dim == 3 && kind2 == EC::ClosedPolylineVec);
    // The closing segment gets the index n − 1, behind all the others, and is tested only if none
    // of them was hit.
    if (hitSegment < 0 && closed && n > 2) {
        const double* last = poly + 1 + stride * (n - 1);
        double d2 = 0;
        for (int i = 0; i < dim; ++i) d2 += (last[i] - poly[1 + i]) * (last[i] - poly[1 + i]);
        bool hit = false;
        if (d2 > tol2)
            if (const int32_t s = onSeg(last, poly + 1, &hit)) return kv::fail(s);
        if (hit) hitSegment = n - 1;
    }
    if (hitSegment < 0) return 0;
    // Back to the curve: the first group whose start lies after the hit.
    const int32_t edim = kv::db::dimOf(codeOf(element)), group = 4 * edim, groups = k / group;
    *word = 3 + groups * group;
    // The cursor moves only forward, so where the curve returns to an earlier place, a later group
    // is not matched to a polyline point before the previous group's.
    int32_t cursor = 0;
    for (int32_t g = 0; g < groups; ++g) {
        const double* start = element + 3 + group * g;
        // The first polyline point on the group's start gives its position. If starts lie at
        // points 0 and 10 and segment 4 was hit, group 1 is the first behind it and the 3D word is
        // 3 + 12 = 15. A start that matches no point is passed over.
        for (int32_t i = cursor; i < n; ++i) {
            const double* q = poly + 1 + stride * i;
            double d2 = 0;
            // Only the coordinates both sides have are compared, in case the expansion's dimension
            // differs from the curve's.
            for (int a = 0; a < std::min(dim, edim); ++a) d2 += (q[a] - start[a]) * (q[a] - start[a]);
            if (d2 > tol2) continue;
            cursor = i;
            if (i > hitSegment) {
                *word = 3 + group * g;
                *kind = 2;
                return 0;
            }
            break;
        }
    }
    *kind = 2;
    // No group starts behind the hit, so it lies in the last stretch and the word keeps the value
    // set before the loop, one group past the last: 27 for two 3D groups.
    return 0;
}

}  // extern "C"
