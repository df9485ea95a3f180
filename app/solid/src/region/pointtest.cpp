// A 2D point against a region given as a stream of boundary records.
//
// The simple boundary records (segments, polylines, circles, arcs, ellipses,
// elliptic arcs) are read as one chain by two ray passes, horizontal then
// vertical; the second pass runs only when the first cannot decide (the
// counts left and right of the point differ in parity). Regular polygons,
// closed composite curves and faces are tested one by one, each ending the
// test when it holds the point.
#include <algorithm>
#include <cfloat>
#include <cstdlib>
#include <new>
#include <vector>

#include "common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/circle.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "hlwad/worklevel.h"
#include "solid/region.h"
#include "region/pointrows.h"

namespace kv::solid {
namespace {

// Polygons of more sides are taken as damaged and skipped.
constexpr double kMostPolygonSides = 1e5;

// In the coding that LineClasses::build uses for the horizontal ray, A is the side of larger y and
// B the side of smaller y. None holds until the first event of a pass.
enum class Side { None, A, B };
// Abandon leaves only the record being walked: the pass goes on with the next record and keeps its
// side and counts. OnBoundary ends the whole test.
enum class Event { Go, Abandon, OnBoundary };

// The state of one ray pass over the chain.
struct Pass {
    // The axis also selects which coordinate of a crossing is read, so the crossing is compared
    // with the point along the ray.
    int axis;        // 0: horizontal ray (x compared), 1: vertical (y)
    double at;       // the point's coordinate along the axis
    // Only the parity of the two counts is used. They cover the two halves of the full line
    // through the point, and for a closed boundary both parities should agree.
    int positive = 0, negative = 0;
    Side side = Side::None;
    // Set when the chain's first event starts on the ray itself, where the side it came from is
    // not yet known; 0 means there is nothing for close to settle.
    int firstCode = 0;
    double firstAt = 0;

    void count(double coordinate)
    {
        // A crossing exactly at the point's coordinate goes to the negative count.
        // LineClasses::classify uses the same strict comparison, so the two must change together.
        if (coordinate > at) ++positive;
        else ++negative;
    }
    // Moves the chain's state over one event. The side is kept from piece to piece and from record
    // to record, so pieces must arrive in chain order.
    Event crossing(int32_t code, const double* point)
    {
        // The code is checked before the point is read, because callers pass a coordinate pair
        // that need not be filled when there is no crossing.
        if (code == -3) return Event::OnBoundary;
        if (code <= 0) return Event::Go;
        const double c = point[axis];
        // As LineClasses::build assigns them, 1 runs from A to B and 2 from B to A, 3 and 4 leave
        // the ray towards B and A, and 5 and 6 arrive on the ray from A and B.
        switch (code) {
        case 1:
            // A piece that starts on A contradicts a chain already on B, so the record is left
            // before anything is counted and the side stays as it was.
            if (side == Side::B) return Event::Abandon;
            count(c);
            side = Side::B;
            break;
        case 2:
            if (side == Side::A) return Event::Abandon;
            count(c);
            side = Side::A;
            break;
        case 3:
            // A vertex on the ray counts only if the chain passes through. Code 5 then 3 goes from
            // A to B and counts once; code 5 then 4 returns to A, a mere touch, and counts
            // nothing.
            if (side == Side::A) count(c);
            else if (side == Side::None) firstCode = 3, firstAt = c;
            side = Side::B;
            break;
        case 4:
            if (side == Side::B) count(c);
            else if (side == Side::None) firstCode = 4, firstAt = c;
            side = Side::A;
            break;
        case 5:
            // Arriving on the ray counts nothing yet; it only notes the side, so that the later
            // departure by code 3 or 4 can tell a crossing from a touch.
            if (side == Side::B) return Event::Abandon;
            side = Side::A;
            break;
        case 6:
            if (side == Side::A) return Event::Abandon;
            side = Side::B;
            break;
        default:
            break;
        }
        return Event::Go;
    }
    // The remembered first event closes the chain.
    void close()
    {
        // A chain that starts on the ray with code 3 and ends on side A has crossed at its start
        // point, and this is the first moment that can be known. If it ends on side B, the start
        // was only a touch.
        if ((firstCode == 3 && side == Side::A) || (firstCode == 4 && side == Side::B)) count(firstAt);
    }
};

// Distance of a closed curve from the point (negative inside): both counts
// go up when the point lies inside it.
Event measure(Pass& pass, double d, double eps)
{
    // Raising both counts keeps their parities in step while turning the class over: a point
    // inside one circle gets 1 and 1, inside two concentric circles 2 and 2, which reads as
    // outside.
    if (d < -eps) {
        ++pass.positive;
        ++pass.negative;
        return Event::Go;
    }
    // The band from -eps to eps, both ends included, is the boundary.
    return d > eps ? Event::Go : Event::OnBoundary;
}

// The frame of an ellipse (origin its centre, X its major direction) and the
// ratio |minor / major| by which its second coordinates are divided.
struct EllipseFrame {
    // Origin, X axis and Y axis, two words each; Y is X turned a quarter turn to the left.
    double frame[6];
    double ratio;
    bool usable;
    EllipseFrame(const double* centre, double major, double minor, const double* u)
    {
        frame[0] = centre[0], frame[1] = centre[1];
        frame[2] = u[0], frame[3] = u[1], frame[4] = -u[1], frame[5] = u[0];
        // A zero major length gives ratio 0, which the next line refuses along with a zero minor
        // length and non-finite values. Callers must test usable before toCircle divides by the
        // ratio.
        ratio = major != 0 ? std::fabs(minor / major) : 0;
        usable = ratio > 0 && std::isfinite(ratio);
    }
    // Dividing the second coordinate stretches the ellipse into a circle of radius |major|. With
    // major 4 and minor 2 the ratio is 0.5, and the end of the minor axis at (0, 2) moves to (0,
    // 4).
    void toCircle(const double* p, int n, double* out) const
    {
        m_a6tr2n(frame, p, n, out);
        for (int i = 0; i < n; ++i) out[2 * i + 1] /= ratio;
    }
    // Undoes toCircle in place: the scaling is taken back first, while the coordinates are still
    // in the frame of the ellipse.
    void fromCircle(double* p) const
    {
        p[1] *= ratio;
        m_a6tri2(frame, p, 1, p);
    }
};

// Feeds the crossings of one arc to the pass. An elliptic arc is solved as a circular arc in its
// stretched frame, and each crossing is brought back before the pass sees it.
Event crossArc(Pass& pass, const double* point, const double* arc, const EllipseFrame* ellipse)
{
    // The ray is given as the point and a second point one unit further along the axis.
    double line[4] = {point[0], point[1], point[0] + (pass.axis == 0 ? 1 : 0), point[1] + (pass.axis == 1 ? 1 : 0)};
    double circleArc[7];
    const double* a = arc;
    if (ellipse) {
        double mapped[4];
        // Both points of the ray are mapped, so the line keeps its direction relative to the arc
        // even when the ellipse is rotated.
        ellipse->toCircle(line, 2, mapped);
        std::memcpy(line, mapped, sizeof mapped);
        ellipse->toCircle(arc, 2, circleArc);
        // In the stretched frame the centre is the origin; the radius is the major length, which
        // the caller has put in arc[6].
        circleArc[4] = circleArc[5] = 0;
        circleArc[6] = arc[6];
        a = circleArc;
    }
    double points[16];
    int32_t codes[8] = {}, n = 0;
    {
        StatusKeeper keep;  // a degenerate arc gives no crossing
        if (m_a6acr1(line, a, points, codes, &n) != 0) return Event::Go;
    }
    for (int32_t i = 0; i < n && i < 8; ++i) {
        double* c = points + 2 * i;
        // The pass compares coordinates along the original axis, so a crossing left in the
        // stretched frame would be counted against the wrong scale.
        if (ellipse) ellipse->fromCircle(c);
        const Event e = pass.crossing(codes[i], c);
        if (e != Event::Go) return e;
    }
    return Event::Go;
}

// Gives one straight piece to the pass through the kernel's ray step. PointRows::classify calls it
// as well, which keeps its events equal to those of the plain walk.
Event crossPiece(Pass& pass, const double* point, const double* a, const double* b)
{
    double crossing[2];
    int32_t code = 0;
    const double seg[4] = {a[0], a[1], b[0], b[1]};
    if (pass.axis == 0) m_a6bcr13x(point, seg, crossing, &code);
    else m_a6bcr13y(point, seg, crossing, &code);
    return pass.crossing(code, crossing);
}

// Walks consecutive point pairs and stops at the first event other than Go, so the rest of an
// abandoned polyline adds nothing. Fewer than two points give no piece.
Event crossPieces(Pass& pass, const double* point, const double* p, int64_t n, bool closed)
{
    auto piece = [&](const double* a, const double* b) { return crossPiece(pass, point, a, b); };
    for (int64_t i = 1; i < n; ++i)
        if (const Event e = piece(p + 2 * (i - 1), p + 2 * i); e != Event::Go) return e;
    // The closing piece is added only when the last point differs from the first; otherwise it
    // would have no length.
    if (closed && n >= 2 && !samePoint(p + 2 * (n - 1), p, 2)) return piece(p + 2 * (n - 1), p);
    return Event::Go;
}

// Sends one simple record to the pass. Open shapes give crossings that depend on the chain's side,
// while full circles and ellipses are measured by distance and leave the side alone.
Event visit(Pass& pass, const double* point, const double* h, double eps)
{
    const double* p = h + 1;
    const int32_t n = countAt(h);
    // Codes are compared relative to Plane2D. The payload sizes this switch relies on are checked
    // by the callers through leastPayload, not here.
    switch (codeAt(h) - EC::Plane2D) {
    case EC::Segment:
        return crossPieces(pass, point, p, 2, false);
    case EC::OpenPolyline:
        return crossPieces(pass, point, p, n / 2, false);
    case EC::ClosedPolyline:
        return crossPieces(pass, point, p, n / 2, true);
    case EC::Circle:
        return measure(pass, std::hypot(point[0] - p[2], point[1] - p[3]) - std::fabs(p[4]), eps);
    case EC::Arc:
        // Equal end points mean a full circle, so the arc is measured like one instead of being
        // intersected with the ray.
        if (samePoint(p, p + 2, 2)) return measure(pass, std::hypot(point[0] - p[4], point[1] - p[5]) - std::fabs(p[6]), eps);
        return crossArc(pass, point, p, nullptr);
    case EC::Ellipse: case EC::EllipticArc: {
        const bool full = codeAt(h) == EC::Plane2D + EC::Ellipse || samePoint(p, p + 2, 2);
        // An elliptic arc has its two end points, four words, before the ellipse data, and a full
        // ellipse has two words there. Both then hold centre, major, minor and direction, which
        // gives the 8 and 10 words of leastPayload.
        const double* e = codeAt(h) == EC::Plane2D + EC::Ellipse ? p + 2 : p + 4;  // the a6Ellipse2
        const EllipseFrame frame(e, e[2], e[3], e + 4);
        // An ellipse without a usable ratio cannot be mapped and adds no event.
        if (!frame.usable) return Event::Go;
        if (!full) {
            const double arc[7] = {p[0], p[1], p[2], p[3], 0, 0, e[2]};
            return crossArc(pass, point, arc, &frame);
        }
        double q[2];
        frame.toCircle(point, 1, q);
        return measure(pass, std::hypot(q[0], q[1]) - std::fabs(e[2]), eps);
    }
    default:
        return Event::Go;
    }
}

// Payload words a simple boundary record must hold.
int32_t leastPayload(int32_t code)
{
    // Callers read more than a size from this: -1 means the record is no part of the chain, and 0
    // marks a polyline, whose length is checked separately.
    switch (code - EC::Plane2D) {
    case EC::Segment: return 4;
    case EC::OpenPolyline: case EC::ClosedPolyline: return 0;
    case EC::Circle: return 5;
    case EC::Arc: return 7;
    case EC::Ellipse: return 8;
    case EC::EllipticArc: return 10;
    default: return -1;
    }
}

// A regular polygon: 0 with *decided set when it ends the test.
int32_t testPolygon(const double* point, const double* h, int32_t* result, bool* decided)
{
    *decided = false;
    // Of the payload, p[4] is the radius, whose sign matters below, and p[5] the number of sides,
    // so the caller checks for at least 6 words.
    const double* p = h + 1;
    const double sides = std::trunc(p[5]);
    // Written as a negated range so that a NaN is refused too, before the cast to an integer.
    if (!(sides >= 1 && sides <= kMostPolygonSides)) return 0;  // no vertices: skipped
    const int32_t n = static_cast<int32_t>(sides);
    std::vector<double> block;
    try {
        // One header word and n + 1 points, the first vertex being repeated at the end: 6 sides
        // need 1 + 14 = 15 words.
        block.resize(2 * static_cast<size_t>(n) + 3);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    block[0] = header(EC::Plane2D + EC::ClosedPolyline, 2 * n + 2);
    {
        StatusKeeper keep;  // a radius within eps gives no vertices: skipped
        if (m_a6cdvnx(p, n, block.data() + 1) != 0) return 0;
    }
    double box[4];
    // The box must cover the vertices just made, because a8lcpRay answers outside at once for a
    // point beyond it.
    m_a6lsq(block.data() + 1, n + 1, box);
    const double* record = block.data();
    int32_t r = 1;
    if (const int32_t status = a8lcpRay(point, &record, 1, box, &r); status != 0) return status;
    // With a positive radius, only a point inside or on the polygon ends the test; a point outside
    // goes on to the other records.
    if (p[4] > 0) {
        if (r != 1) *result = r, *decided = true;
    } else if (r == 1 || r == 2) {
        // A polygon of negative radius counts inverted.
        *result = r == 1 ? -1 : 2;
        *decided = true;
    }
    return 0;
}

// Walks the stream once. Polygons and nested regions are tested as they are met, while simple
// records are only gathered and tested together at the end, so a point held by a nested region
// never reaches the ray passes.
int32_t classify(const double* point, const double* s, int64_t words, const double* box, int32_t* result, int depth)
{
    *result = 0;
    kv::WorkLevel level("a8lcp2");
    const double** table = nullptr;
    // A gathered record takes at least five words, a header and four of payload, so half the word
    // count is enough addresses.
    if (takeAddresses(words / 2, &table) != 0) return kv::fail(10);
    int32_t n = 0;
    for (int64_t pos = 0; pos < words;) {
        const double* h = s + pos;
        // The record must fit in the stream before its code or payload is read or its length used
        // to move on.
        if (!fits(s, words, pos)) return kv::fail(2);
        const int32_t code = codeAt(h);
        const int32_t least = leastPayload(code);
        if (least >= 0) {
            if (countAt(h) < least) return kv::fail(2);
            // a polyline of fewer than two points bounds nothing
            if (least > 0 || countAt(h) >= 4) table[n++] = h;
        } else if (code == EC::Plane2D + EC::Polygon) {
            if (countAt(h) < 6) return kv::fail(2);
            bool decided = false;
            if (const int32_t status = testPolygon(point, h, result, &decided); status != 0) return status;
            if (decided) return 0;
        } else if (code == EC::Plane2D + EC::ClosedCompositeCurve || code == EC::Plane2D + EC::FaceNoNormal) {
            // The depth limit bounds the recursion for streams that nest regions inside regions.
            if (depth >= kMaxNesting) return kv::fail(2);
            double nested[4];
            a8Box2D(h + 1, countAt(h), nested, 0);
            int32_t r = 0;
            // A nested region that cannot be tested ends the test with its status.
            if (const int32_t status = classify(point, h + 1, countAt(h), nested, &r, depth + 1); status != 0)
                return status;
            // 1 means outside, so the walk goes on; -1 and 2 end the test with the nested region's
            // own answer.
            if (r != 1) {
                *result = r;
                return 0;
            }
        } else if (code == EC::Plane2D + EC::CompositeCurve) {
            // Only the header is stepped over, so the members of an open composite curve join the
            // chain as if they stood in the stream directly.
            pos += 1;
            continue;
        }
        pos += recordWords(h);
    }
    // The caller's box is used only here, for the simple records; with none gathered the answer is
    // 1, outside.
    return a8lcpRay(point, table, n, box, result);
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

// Gives 1 outside, -1 inside and 2 on the boundary. Beyond the box, grown by the tolerance, the
// answer is outside and no record is read.
extern "C" KV_EXPORT int32_t a8lcpRay(const double* point, const double* const* records, int32_t count,
                                      const double* box, int32_t* result)
{
    *result = 1;
    const double eps = kernelEps();
    const double x = point[0], y = point[1];
    if (x < box[0] - eps || x > box[2] + eps || y < box[1] - eps || y > box[3] + eps) return 0;
    for (int axis = 0; axis < 2; ++axis) {
        Pass pass{axis, point[axis]};
        for (int32_t i = 0; i < count; ++i) {
            // Abandon is deliberately not looked at: it has already ended its record inside visit.
            if (visit(pass, point, records[i], eps) == Event::OnBoundary) {
                *result = 2;
                return 0;
            }
        }
        pass.close();
        // Equal parities decide. A point in the middle of a square has 1 and 1 and is inside; left
        // of the square it has 2 and 0 and is outside. Counts such as 1 and 2 contradict each
        // other and send the test to the vertical ray.
        if (pass.positive % 2 == pass.negative % 2) {
            *result = pass.positive % 2 == 1 ? -1 : 1;
            return 0;
        }
    }
    // Both rays contradicted themselves, so the boundary is reported as damaged.
    return kv::fail(2);
}

extern "C" KV_EXPORT int32_t a8lcp2(const double* point, const double* stream, int32_t words, const double* box,
                                    int32_t* result)
{
    return classify(point, stream, words, box, result, 0);
}

namespace kv::solid {

// Walks the stream once to count and once to fill the piece arrays, then sorts the pieces into
// rows of equal height. Rows stays 0 until everything is in place.
int32_t PointRows::build(const double* s, int64_t words)
{
    constexpr int32_t kMostWhole = 16;
    rows = 0;
    pieces = 0;
    StatusKeeper keep;  // no rows is no failure: a8lcp2 tests then
    // The records a8lcp2 reads as one chain, in its order; each polyline
    // gives the pieces its pass visits.
    int64_t count = 0;
    // Pieces without a usable y range, such as circles and arcs, are listed in every row; more
    // than 16 of them are refused.
    int32_t whole = 0;
    // Both walks share this code, so that count, piece order and record numbers agree. The second
    // result need not be looked at, since the same data passed the first time.
    auto each = [&](auto&& piece) {
        int32_t r = 0;
        for (int64_t pos = 0; pos < words;) {
            if (!fits(s, words, pos)) return false;
            const double* h = s + pos;
            const int32_t code = codeAt(h), least = leastPayload(code);
            if (least < 0) {
                if (code == EC::Plane2D + EC::CompositeCurve) {
                    pos += 1;
                    continue;
                }
                if (code == EC::Plane2D + EC::Polygon || code == EC::Plane2D + EC::ClosedCompositeCurve ||
                    code == EC::Plane2D + EC::FaceNoNormal)
                    return false;
                pos += recordWords(h);
                continue;
            }
            if (countAt(h) < least) return false;
            pos += recordWords(h);
            if (least == 0 && countAt(h) < 4) continue;
            const double* p = h + 1;
            const int32_t c = codeAt(h) - EC::Plane2D;
            if (c == EC::Segment || c == EC::OpenPolyline || c == EC::ClosedPolyline) {
                const int64_t n = c == EC::Segment ? 2 : countAt(h) / 2;
                for (int64_t i = 1; i < n; ++i) piece(p + 2 * (i - 1), p + 2 * i, r);
                if (c == EC::ClosedPolyline && n >= 2 && !samePoint(p + 2 * (n - 1), p, 2))
                    piece(p + 2 * (n - 1), p, r);
            } else {
                piece(h, nullptr, r);
            }
            // Polylines too short to bound anything were skipped above and use up no number.
            ++r;
        }
        return true;
    };
    double lo = DBL_MAX, hi = -DBL_MAX;
    if (!each([&](const double* a, const double* b, int32_t) {
            ++count;
            if (b == nullptr || !std::isfinite(a[1]) || !std::isfinite(b[1])) ++whole;
            else lo = std::min({lo, a[1], b[1]}), hi = std::max({hi, a[1], b[1]});
        }))
        return 1;
    // The upper limit keeps later sums within 32 bits, since at most 8 entries per piece are
    // accepted. The last test refuses a region without height, and one made only of whole records,
    // where lo and hi keep their starting values.
    if (count < 2 || count > INT32_MAX / 16 || whole > kMostWhole || !(lo < hi)) return 1;
    pieces = static_cast<int32_t>(count);
    if (takeAddresses(pieces, &from) || takeAddresses(pieces, &to) || takeInts(pieces, &record)) return 1;
    {
        int32_t k = 0;
        each([&](const double* a, const double* b, int32_t r) {
            from[k] = a, to[k] = b, record[k] = r;
            ++k;
        });
    }
    // A piece reaches a ray within the tolerance of its y range; the
    // margin is twice that, and a little for the rounding of the rows.
    builtEps = std::max(kernelEps(), 1e-13);
    const double margin = 2 * builtEps + 64 * DBL_EPSILON * (std::fabs(lo) + std::fabs(hi));
    y0 = lo;
    // Points beyond the range fall into the first or last row. PointRows::classify repeats this
    // formula with the same y0 and height, so a point within the margin of a piece lands in one of
    // the rows listing it.
    auto rowOf = [&](double y, int32_t n) {
        const double r = std::floor((y - y0) / height);
        return static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(n - 1)));
    };
    auto span = [&](int32_t k, int32_t n, int32_t* r0, int32_t* r1) {
        if (to[k] == nullptr || !std::isfinite(from[k][1]) || !std::isfinite(to[k][1])) {
            *r0 = 0, *r1 = n - 1;
            return;
        }
        *r0 = rowOf(std::min(from[k][1], to[k][1]) - margin, n);
        *r1 = rowOf(std::max(from[k][1], to[k][1]) + margin, n);
    };
    // Rows enough that a row holds a few pieces, fewer where the pieces
    // span many of them.
    int64_t total = 0;
    // 100 pieces start with 50 rows and, if the pieces span too many, go on to 12; the next step,
    // 3, is below the minimum of 4 and gives up. Fewer than 8 pieces never get rows.
    int32_t n = std::clamp(pieces / 2, 1, 1 << 16);
    for (;; n /= 4) {
        if (n < 4) return 1;
        // The height must be set before span is called, because rowOf reads it.
        height = (hi - lo) / n;
        if (!(height > 0)) return 1;
        total = 0;
        for (int32_t k = 0; k < pieces; ++k) {
            int32_t r0, r1;
            span(k, n, &r0, &r1);
            total += r1 - r0 + 1;
        }
        if (total <= 8 * int64_t{pieces}) break;
    }
    if (takeInts(n + 2, &start) || takeInts(total, &members)) return 1;
    std::fill(start, start + n + 2, 0);
    for (int32_t k = 0; k < pieces; ++k) {
        int32_t r0, r1;
        span(k, n, &r0, &r1);
        // Counts are stored two places ahead, so that after the summing start[r + 1] is where row
        // r begins and can serve as its fill position.
        for (int32_t r = r0; r <= r1; ++r) ++start[r + 2];
    }
    for (int32_t r = 2; r <= n + 1; ++r) start[r] += start[r - 1];
    for (int32_t k = 0; k < pieces; ++k) {
        int32_t r0, r1;
        span(k, n, &r0, &r1);
        // With 2 and 3 entries in two rows, start is 0 0 2 5 before this loop and 0 2 5 5 after
        // it, the final row bounds. Pieces are taken in rising order, so each row keeps chain
        // order, which Pass::crossing needs.
        for (int32_t r = r0; r <= r1; ++r) members[start[r + 1]++] = k;
    }
    rows = n;
    return 0;
}

// Replays the horizontal pass once for the whole line and keeps the pieces that met it, so that
// classify needs only a search and a few exact tests for each point.
int32_t LineClasses::build(const double* s, int64_t words, double line)
{
    built = false;
    crossings.clear();
    flat.clear();
    counted.clear();
    y = line;
    eps = kernelEps();
    if (!std::isfinite(y)) return 1;
    // The pass of a8lcp2 with the events the line alone decides.
    Pass pass{0, 0};
    int firstPiece = -1;
    double reach = std::fabs(y);
    auto piece = [&](const double* a, const double* b) {
        const double u1 = a[1] - y, u2 = b[1] - y;
        const auto side = [&](double u) { return u > eps ? 1 : (u < -eps ? -1 : 0); };
        const int s1 = side(u1), s2 = side(u2);
        reach = std::max({reach, std::fabs(a[0]), std::fabs(b[0])});
        // A piece within the tolerance at both ends runs along the line. It changes no side, but a
        // point may lie on it, so it is kept apart.
        if (s1 == 0 && s2 == 0) {
            flat.push_back({a, b, std::min(a[0], b[0]), std::max(a[0], b[0])});
            return Event::Go;
        }
        int32_t code = 0;
        if (s1 == 1) code = s2 == 1 ? 0 : (s2 == -1 ? 1 : 5);
        else if (s1 == -1) code = s2 == -1 ? 0 : (s2 == 1 ? 2 : 6);
        else code = s2 == 1 ? 4 : 3;
        if (code == 0) return Event::Go;
        // Linear interpolation: from (0, 3) to (4, -1) on the line y = 0, u1 is 3 and u2 is -1, so
        // x is 4 * 3 / 4 = 3. The ends lie on different sides, so the divisor is not zero.
        const Piece p{a, b, a[0] + (b[0] - a[0]) * (u1 / (u1 - u2)), 0};
        // Kept before the event is judged, because a point can lie on a piece that makes its
        // record be abandoned.
        crossings.push_back(p);
        // Pass::crossing, its counts kept as the pieces counted.
        const Side before = pass.side;
        // The pass has axis 0, so it reads only the first coordinate and the address of x is
        // enough.
        const Event e = pass.crossing(code, &p.x);
        if (e != Event::Go) return e;
        const bool counts =
            code == 1 || code == 2 || (code == 3 && before == Side::A) || (code == 4 && before == Side::B);
        if (counts) counted.push_back(p);
        if ((code == 3 || code == 4) && before == Side::None) firstPiece = static_cast<int>(crossings.size()) - 1;
        return Event::Go;
    };
    for (int64_t pos = 0; pos < words;) {
        if (!fits(s, words, pos)) return 1;
        const double* h = s + pos;
        const int32_t code = codeAt(h), least = leastPayload(code);
        if (least < 0) {
            if (code == EC::Plane2D + EC::CompositeCurve) {
                pos += 1;
                continue;
            }
            if (code == EC::Plane2D + EC::Polygon || code == EC::Plane2D + EC::ClosedCompositeCurve ||
                code == EC::Plane2D + EC::FaceNoNormal)
                return 1;
            pos += recordWords(h);
            continue;
        }
        if (countAt(h) < least) return 1;
        pos += recordWords(h);
        if (least == 0 && countAt(h) < 4) continue;
        const double* p = h + 1;
        const int32_t kind = code - EC::Plane2D;
        // Curved records are refused, because their events are not worked out here.
        if (kind != EC::Segment && kind != EC::OpenPolyline && kind != EC::ClosedPolyline) return 1;
        const int64_t n = kind == EC::Segment ? 2 : countAt(h) / 2;
        // crossPieces: a record is left at its first event that is not Go.
        bool left = false;
        for (int64_t i = 1; i < n && !left; ++i) left = piece(p + 2 * (i - 1), p + 2 * i) != Event::Go;
        if (!left && kind == EC::ClosedPolyline && n >= 2 && !samePoint(p + 2 * (n - 1), p, 2))
            piece(p + 2 * (n - 1), p);
    }
    if (firstPiece >= 0 &&
        ((pass.firstCode == 3 && pass.side == Side::A) || (pass.firstCode == 4 && pass.side == Side::B)))
        counted.push_back(crossings[size_t(firstPiece)]);
    // A non-finite x would break the order that sorting and binary search depend on.
    for (const Piece& p : crossings)
        if (!std::isfinite(p.x)) return 1;
    const auto byX = [](const Piece& l, const Piece& r) { return l.x < r.x; };
    std::sort(crossings.begin(), crossings.end(), byX);
    std::sort(flat.begin(), flat.end(), byX);
    std::sort(counted.begin(), counted.end(), byX);
    // Rounding of the kernel's ray step against these values, with room
    // (a point's own size is added where it is tested).
    margin = 256 * DBL_EPSILON * (reach + 1);
    built = std::isfinite(margin);
    return built ? 0 : 1;
}

// Gives the class from the sorted lists. Crossings clearly to one side are only counted, and those
// near the point are decided by the kernel's ray step.
int32_t LineClasses::classify(const double* point, const double* box, int32_t* result) const
{
    *result = 1;
    if (!built || point[1] != y || !std::isfinite(point[0])) return 1;
    const double x = point[0];
    if (x < box[0] - eps || x > box[2] + eps || y < box[1] - eps || y > box[3] + eps) return 0;
    const double near = eps + margin + 256 * DBL_EPSILON * std::fabs(x);
    const auto lowest = [&](const std::vector<Piece>& v, double at) {
        return std::lower_bound(v.begin(), v.end(), at, [](const Piece& p, double a) { return p.x < a; });
    };
    // The kernel's ray step of one piece for this point.
    const auto step = [&](const Piece& p, double* c) {
        const double seg[4] = {p.a[0], p.a[1], p.b[0], p.b[1]};
        int32_t code = 0;
        m_a6bcr13x(point, seg, c, &code);
        return code;
    };
    double c[2];
    for (auto p = lowest(crossings, x - near); p != crossings.end() && p->x <= x + near; ++p)
        if (step(*p, c) == -3) return *result = 2, 0;
    // The list is ordered by lower x, so the loop can stop early on that side; the higher x
    // follows no order and is checked for each piece.
    for (const Piece& p : flat) {
        if (p.x > x + near) break;
        if (p.high >= x - near && step(p, c) == -3) return *result = 2, 0;
    }
    // The two counts of a pass have equal parity exactly when their sum is even, so the total
    // alone shows whether the horizontal pass decides.
    if (counted.size() % 2 != 0) return 1;  // the vertical pass decides
    auto p = lowest(counted, x - near);
    // With counted crossings at 1, 3, 5 and 9, a point at 4 has two on its right and is outside,
    // and a point at 2 has three and is inside.
    int64_t right = counted.end() - p;
    for (; p != counted.end() && p->x <= x + near; ++p) {
        step(*p, c);
        // Near crossings were taken as lying on the right; those the kernel puts at or left of the
        // point are removed again.
        if (!(c[0] > x)) --right;
    }
    *result = right % 2 == 1 ? -1 : 1;
    return 0;
}

// Runs the two passes of a8lcpRay over single pieces, using the point's row for the horizontal ray
// where that is allowed.
int32_t PointRows::classify(const double* point, const double* box, int32_t* result) const
{
    *result = 1;
    const double eps = kernelEps();
    const double x = point[0], y = point[1];
    if (x < box[0] - eps || x > box[2] + eps || y < box[1] - eps || y > box[3] + eps) return 0;
    for (int axis = 0; axis < 2; ++axis) {
        // A pass starts afresh on each axis, so nothing from an undecided horizontal ray reaches
        // the vertical one.
        Pass pass{axis, point[axis]};
        // A polyline's pass ends at its first event that is not Go.
        int32_t ended = -1;
        auto step = [&](int32_t k) {
            // Remembering one record is enough, because the pieces of a record follow each other
            // in the full list and in every row.
            if (record[k] == ended) return false;
            const Event e = to[k] == nullptr ? visit(pass, point, from[k], eps) : crossPiece(pass, point, from[k], to[k]);
            if (e == Event::OnBoundary) return true;
            if (e != Event::Go) ended = record[k];
            return false;
        };
        // Rows are ordered by y and cannot serve a vertical ray, and with a tolerance above the
        // built one a needed piece might be missing from the row.
        const bool rowed = axis == 0 && rows > 0 && eps <= builtEps;
        int32_t first = 0, last = pieces;
        if (rowed) {
            const double r = std::floor((y - y0) / height);
            const int32_t row = static_cast<int32_t>(std::clamp(r, 0.0, static_cast<double>(rows - 1)));
            first = start[row], last = start[row + 1];
        }
        for (int32_t i = first; i < last; ++i)
            if (step(rowed ? members[i] : i)) {
                *result = 2;
                return 0;
            }
        pass.close();
        if (pass.positive % 2 == pass.negative % 2) {
            *result = pass.positive % 2 == 1 ? -1 : 1;
            return 0;
        }
    }
    return kv::fail(2);
}

}  // namespace kv::solid
