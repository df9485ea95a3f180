// The sweep core: path pieces to points, tangents and a piece table; shared
// loop edges removed and the rest chained; the box of points.
//
// Invariants
//  - agPathToPoints writes a piece only when the whole piece fits (arcs and
//    ellipses excepted: their tessellators fill what fits and answer 1).
//  - agrmsrlv either leaves the arrays as they were or writes the chained
//    pieces whole; the doubles in use never grow.
#include <algorithm>
#include <cmath>
#include <numeric>

#include "graphics/curves.h"
#include "graphics/sweepcore.h"
#include "hlwa6/box.h"
#include "hlwa6/line3.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// The point array being filled and its piece table.
struct PointSink {
    double* points;
    double* tangents;
    // Capacity, used and the sizes in the piece table all count doubles, so one point takes 3.
    int64_t capacity;
    int64_t used = 0;
    int32_t* sizes;
    int32_t* kinds;
    int32_t pieceCapacity;
    int32_t pieces = 0;

    bool room(int64_t doubles) const { return used + doubles <= capacity; }
    // Does not test the room itself: callers check the whole piece first. A point without a
    // tangent gets zeros, so that the tangent array stays index for index with the points.
    void put(const double* p, const double* t)
    {
        std::memcpy(points + used, p, sizeof(double) * 3);
        if (tangents) {
            static constexpr double kZero[3] = {0, 0, 0};
            std::memcpy(tangents + used, t ? t : kZero, sizeof(double) * 3);
        }
        used += 3;
    }
    // A null sizes means that no table is wanted, and the piece passes uncounted. A full table
    // answers 1 although the points of the piece are already in the array.
    int32_t piece(int64_t size, int32_t kind)
    {
        if (!sizes) return 0;
        if (pieces >= pieceCapacity) return 1;
        sizes[pieces] = static_cast<int32_t>(size);
        kinds[pieces] = kind;
        ++pieces;
        return 0;
    }
};

// Exact, without tolerance: for code 8 a last point that differs from the first in one bit still
// gets a closing segment.
bool samePoint(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

// Codes 5, 6, 8.
int32_t polyline(PointSink& s, int32_t code, const double* p, int32_t n)
{
    // In this box mode the points go out once each, not as segment pairs. Kind 1 marks that, since
    // kind 0 tells readers to take the points two by two.
    if (boxMode() == 2) {
        if (!s.room(3 * int64_t{n})) return 1;
        for (int32_t i = 0; i < n; ++i) s.put(p + 3 * i, nullptr);
        return s.piece(3 * int64_t{n}, 1);
    }
    // A lone point makes no segment, so it is stored as a piece of 3 doubles, half of what a kind
    // 0 segment takes.
    if (n == 1) {
        if (!s.room(3)) return 1;
        s.put(p, nullptr);
        return s.piece(3, 0);
    }
    // Code 8 is a closed loop: if its last point does not repeat the first, one more segment leads
    // back. Four distinct corners give 3 + 1 = 4 segments, 24 doubles; five points with the last
    // equal to the first also give 4.
    const bool closing = code == 8 && n >= 2 && !samePoint(p, p + 3 * (n - 1));
    const int64_t segments = n >= 2 ? n - 1 + (closing ? 1 : 0) : 0;
    if (!s.room(6 * segments)) return 1;
    for (int64_t k = 0; k < segments; ++k) {
        const double* a = p + 3 * k;
        // Past the last point the index wraps to the first, which happens just for the closing
        // segment.
        const double* b = k + 1 < n ? p + 3 * (k + 1) : p;
        const double t[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        // Both ends carry the same chord as tangent, not normalised. An inner corner is therefore
        // stored twice, once with the direction of each neighbouring segment, which keeps the
        // corner sharp.
        s.put(a, t);
        s.put(b, t);
    }
    return s.piece(6 * segments, 0);
}

// Codes 7, 9: position and vector a point.
int32_t polylineWithVectors(PointSink& s, int32_t code, const double* p, int32_t n)
{
    // The input has 6 doubles a point and the output 3, because the vector goes to the tangent
    // array, or is dropped when there is none.
    if (!s.room(3 * int64_t{n})) return 1;
    for (int32_t i = 0; i < n; ++i) s.put(p + 6 * i, p + 6 * i + 3);
    return s.piece(3 * int64_t{n}, code);
}

// Codes 10, 11: the centre, signed radius and axis of the record.
int32_t arc(PointSink& s, int32_t code, const double* r)
{
    // Code 11 has a second point ahead of the centre, so each later field sits 3 doubles further
    // on than in code 10.
    const double* centre = code == 10 ? r + 3 : r + 6;
    const double radius = code == 10 ? r[6] : r[9];
    const double* normal = code == 10 ? r + 7 : r + 10;
    const int64_t at = s.used;
    // The tessellator writes straight into the sink and takes a 32-bit room, hence the clamp. On
    // failure used has not moved, so whatever it wrote is not counted.
    const int32_t room = static_cast<int32_t>(std::min<int64_t>(s.capacity - at, INT32_MAX));
    int32_t got = 0;
    const int32_t st = code == 10 ? agArc3ToPointsCopy(r, s.points + at, room, &got)
                                  : agArc3ToPoints(r, s.points + at, room, &got);
    if (st) return st;
    if (s.tangents)
        for (int32_t k = 0; k < got / 3; ++k) {
            // Dividing by the signed radius gives a unit vector from the centre, turned round when
            // the radius is negative. The cross product with the axis then turns round too, so the
            // tangent follows the sign of the radius.
            const double* p = s.points + at + 3 * k;
            const double d[3] = {(p[0] - centre[0]) / radius, (p[1] - centre[1]) / radius,
                                 (p[2] - centre[2]) / radius};
            cross3(normal, d, s.tangents + at + 3 * k);
        }
    s.used += got;
    return s.piece(got, code);
}

// Codes 12, 13: the circle of the first radius in the ellipse's frame,
// its y scaled by the ratio of the radii.
int32_t ellipse(PointSink& s, int32_t code, const double* r)
{
    // Code 12 has one point, which serves as both start and end. Code 13 has its own end point,
    // which moves the later fields on by 3.
    const double* start = r;
    const double* end = code == 12 ? r : r + 3;
    const double* centre = code == 12 ? r + 3 : r + 6;
    const double a = code == 12 ? r[6] : r[9];
    const double b = code == 12 ? r[7] : r[10];
    const double* X = code == 12 ? r + 8 : r + 11;
    const double* Z = code == 12 ? r + 11 : r + 14;
    const double factor = code == 12 ? r[14] : r[17];
    // Written as a negated greater-than so that NaN radii are refused as well. The test also keeps
    // the divisions by a and by k below away from zero.
    if (!(std::fabs(a) > lengthTolerance()) || !(std::fabs(b) > lengthTolerance())) return 12;
    const double k = std::fabs(b / a);
    double Y[3];
    cross3(Z, X, Y);
    const auto local = [&](const double* p, double* q) {
        const double d[3] = {p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]};
        q[0] = dot3(d, X);
        // Dividing y by k stretches the ellipse to a circle of radius |a|, which the plane arc
        // tessellator can handle. With a = 2 and b = 1, k is 0.5 and the ellipse point (0, 1)
        // becomes (0, 2).
        q[1] = dot3(d, Y) / k;
    };
    // The layout is start, end, centre at the origin, radius, factor; the two calls below fill in
    // start and end.
    double flat[8] = {0, 0, 0, 0, 0, 0, a, factor};
    local(start, flat);
    local(end, flat + 2);
    const int64_t at = s.used;
    // Each 3 doubles of space allow 2 plane doubles: 10 left give 10 / 3 * 2 = 6, three points.
    // The result is even, so no half point is offered, and the points written back below cannot
    // pass the capacity.
    const int64_t room = std::min<int64_t>((s.capacity - at) / 3 * 2, INT32_MAX - 1);
    std::vector<double> plane(static_cast<size_t>(std::max<int64_t>(room, 0)));
    int32_t got = 0;
    if (const int32_t st = agArcToPoints(flat, plane.data(), static_cast<int32_t>(room), &got)) return st;
    const int32_t n = got / 2;
    for (int32_t i = 0; i < n; ++i) {
        const double x = plane[2 * i];
        const double y = plane[2 * i + 1] * k;
        double* p = s.points + at + 3 * i;
        for (int c = 0; c < 3; ++c) p[c] = centre[c] + x * X[c] + y * Y[c];
        if (s.tangents) {
            // The derivative at (x, y) is (-y / k, k * x); this is the same vector divided by k.
            // As k is positive the direction is kept, but the length is not. With k = 0.5 at (0,
            // 1) it gives (-4, 0) where the derivative is (-2, 0).
            const double tx = -y / (k * k), ty = x;
            for (int c = 0; c < 3; ++c) s.tangents[at + 3 * i + c] = tx * X[c] + ty * Y[c];
        }
    }
    s.used += 3 * int64_t{n};
    return s.piece(3 * int64_t{n}, code);
}

// The point (kind 0) or derivative (kind 1) of the segments at parameter u
// in [0, m]: segment int(u), its ends kept exact.
bool bezierAt(const double* segs, int32_t m, double u, int kind, double* out)
{
    int32_t s = 0;
    double t = 0;
    // The caller sums up u in steps of 1 / n, so it arrives with rounding error. Snapping within
    // 1e-10 of both ends returns the first and the last control point exactly, even when the sum
    // has run slightly past m.
    if (u < 1e-10) {
        s = 0, t = 0;
    } else if (u > m - 1e-10) {
        s = m - 1, t = 1;
    } else {
        // The integer part picks the segment and the fraction is its parameter: u = 1.25 is
        // segment 1 at t = 0.25. At a joint the tangent is that of whichever segment u falls in.
        s = std::min(static_cast<int32_t>(u), m - 1);
        t = u - s;
    }
    const double* c = segs + 12 * int64_t{s};
    const double mt = 1 - t;
    for (int i = 0; i < 3; ++i) {
        const double p0 = c[i], p1 = c[3 + i], p2 = c[6 + i], p3 = c[9 + i];
        out[i] = kind == 0 ? mt * mt * mt * p0 + 3 * mt * mt * t * p1 + 3 * mt * t * t * p2 + t * t * t * p3
                           : 3 * (mt * mt * (p1 - p0) + 2 * mt * t * (p2 - p1) + t * t * (p3 - p2));
    }
    // A false result stops the piece in bezier with status 6, so that no infinite or NaN
    // coordinate is stored.
    return std::isfinite(out[0]) && std::isfinite(out[1]) && std::isfinite(out[2]);
}

// Codes 16, 17 and 55: factor, counts word, then count / 12 segments.
int32_t bezier(PointSink& s, int32_t code, const double* e, int32_t count)
{
    // The option stays at 1 after the call; it is not put back.
    if (opt(2) == 0) opt(2) = 1;
    const int32_t m = count / 12;
    // The count covers the two leading words too, so it must reach 2 + 12 * m. A count of 26 holds
    // two segments; 24 also divides to m = 2 but is refused.
    if (m < 1 || count < 2 + 12 * m) return 4;
    double step = 0;
    agSetCurveTol(code == 55 ? 1.0 : e[1], &step);
    const double* segs = e + 3;
    std::vector<int32_t> perSegment(static_cast<size_t>(m));
    // Starts at 1 for the closing point: segments share their joints, so each adds only its n
    // steps.
    int64_t total = 1;
    for (int32_t k = 0; k < m; ++k) {
        double speed = 0;
        agBezMidSpeed(&speed, segs + 12 * int64_t{k});
        // Steps follow the speed at the middle of the segment. Speed 10 with step 0.5 gives 20, so
        // 21 steps; the count is held to 4 at least and 600 at most. A step that is not positive,
        // or a quotient that is not finite, takes 600, which also keeps the cast to int in range.
        const double q = step > 0 ? speed / step : 600.0;
        const int32_t n = std::isfinite(q) && q < 600 ? static_cast<int32_t>(q) + 1 : 600;
        perSegment[static_cast<size_t>(k)] = std::clamp(n, 4, 600);
        total += perSegment[static_cast<size_t>(k)];
    }
    // The full number of points is known before the first one is stored, so a piece that does not
    // fit writes nothing.
    if (!s.room(3 * total)) return 1;
    const int64_t at = s.used;
    double u = 0;
    const auto point = [&](double at_u) -> bool {
        double p[3], d[3] = {0, 0, 0};
        if (!bezierAt(segs, m, at_u, 0, p)) return false;
        if (s.tangents && !bezierAt(segs, m, at_u, 1, d)) return false;
        s.put(p, d);
        return true;
    };
    for (int32_t k = 0; k < m; ++k) {
        const int32_t n = perSegment[static_cast<size_t>(k)];
        for (int32_t i = 0; i < n; ++i) {
            if (!point(u)) return 6;
            u += 1.0 / n;
        }
    }
    // The last step of the loop has brought u to about m, and this call adds the end of the last
    // segment.
    if (!point(u)) return 6;
    return s.piece(s.used - at, code);
}

// The minimum counts are what the readers index: the last double an arc of code 10 uses is inside
// its 11, and ellipse reads up to r[14] or r[17], hence 15 and 18. An unknown code answers 3.
int32_t onePiece(PointSink& s, const double* e)
{
    const int32_t code = code32(e);
    const int32_t count = countOf(e);
    const double* p = e + 1;
    switch (code) {
    case 5:
    case 6:
    case 8: return polyline(s, code, p, count / 3);
    case 7:
    case 9: return polylineWithVectors(s, code, p, count / 6);
    case 10: return count < 11 ? 5 : arc(s, code, p);
    case 11: return count < 14 ? 5 : arc(s, code, p);
    case 12: return count < 15 ? 5 : ellipse(s, code, p);
    case 13: return count < 18 ? 5 : ellipse(s, code, p);
    case 16:
    case 17:
    case 55: return bezier(s, code, e, count);
    default: return 3;
    }
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

// Walks the records one after the other, each a header word and its count of doubles. The first
// failure ends the walk and leaves written and pieces unset, though the arrays may already hold
// earlier pieces. The piece table is used only when both sizes and kinds are given.
extern "C" KV_EXPORT int32_t agPathToPoints(const double* path, int32_t words, double* points, double* tangents,
                                            int32_t capacity, int32_t* written, int32_t* sizes, int32_t* kinds,
                                            int32_t pieceCapacity, int32_t* pieces)
{
    PointSink s{points, tangents, std::max(capacity, 0), 0, sizes && kinds ? sizes : nullptr, kinds,
                std::max(pieceCapacity, 0)};
    for (int64_t pos = 0; pos < words;) {
        // Must come before onePiece, which reads as many doubles as the header announces.
        if (!fits(path, pos, words)) return kv::fail(5);
        if (const int32_t st = onePiece(s, path + pos)) return kv::fail(st);
        pos += int64_t{countOf(path + pos)} + 1;
    }
    if (written) *written = static_cast<int32_t>(s.used);
    if (pieces) *pieces = s.pieces;
    return 0;
}

namespace kv::solidgen {
namespace {

struct Segment {
    // The smaller x of the two ends, so that the direction of the segment does not affect its
    // place in the sorted list.
    double key;
    int64_t at;  // index of its first double in the point array
    bool present = true;
};

// One rebuilt piece: a run of the point array.
struct Piece {
    int64_t at, size;
    int32_t kind;
};

// Tries the pair on copies and puts azerr back, so a probe that fails leaves no trace in the
// caller's status. A failed probe counts as not collinear, and the segments stay separate.
bool collinearTouching(const double* a, const double* b)
{
    double seg1[6], seg2[6], point[3];
    std::memcpy(seg1, a, sizeof seg1);
    std::memcpy(seg2, b, sizeof seg2);
    int32_t kind = 0, sub = 0;
    const int32_t saved = azerr;
    const int32_t st = m_a63cc3(seg1, seg2, point, &kind, &sub);
    azerr = saved;
    return st == 0 && kind == 5;
}

}  // namespace
}  // namespace kv::solidgen

// Works in three steps: find pairs of coinciding segments and mark both, cut the pieces into runs
// of what is left, then chain runs whose ends meet. All checks that can fail come before the first
// write to the caller's arrays.
extern "C" KV_EXPORT int32_t agrmsrlv(double* points, double* tangents, int32_t* sizes, int32_t* kinds,
                                      int32_t* used, int32_t pieceCapacity, int32_t* pieces)
{
    // Segment pairs are needed, which box mode 2 does not produce. Up to 24 doubles hold at most 4
    // segments, too few for the test of 8 below.
    if (boxMode() == 2 || *used < 25 || *pieces <= 0) return 0;
    const double eps = lengthTolerance();
    const double eps2 = eps * eps;
    std::vector<Segment> segs;
    int64_t offset = 0;
    for (int32_t i = 0; i < *pieces; ++i) {
        if (sizes[i] < 0 || offset + sizes[i] > *used) return kv::fail(5);
        if (kinds[i] == 0)
            for (int64_t k = 0; k + 6 <= sizes[i]; k += 6) {
                const double* p = points + offset + k;
                segs.push_back({std::min(p[0], p[3]), offset + k});
            }
        offset += sizes[i];
    }
    if (segs.size() < 8) return 0;
    // Coinciding segments have smaller x values within eps of each other, so after sorting the
    // inner loop can stop at the first key beyond key + eps.
    std::stable_sort(segs.begin(), segs.end(), [](const Segment& x, const Segment& y) { return x.key < y.key; });

    bool any = false;
    for (size_t i = 0; i < segs.size(); ++i) {
        if (!segs[i].present) continue;
        const double* a = points + segs[i].at;
        for (size_t j = i + 1; j < segs.size() && segs[j].key <= segs[i].key + eps; ++j) {
            if (!segs[j].present) continue;
            const double* b = points + segs[j].at;
            const bool upA = a[0] <= a[3], downA = a[0] >= a[3];
            const bool upB = b[0] <= b[3], downB = b[0] >= b[3];
            const bool sameOrder = (upA && upB) || (downA && downB);
            // A segment standing within eps in x has no reliable x order.
            const bool both = std::fabs(a[0] - a[3]) <= eps || std::fabs(b[0] - b[3]) <= eps;
            const bool forward = dist2(b, a) <= eps2 && dist2(b + 3, a + 3) <= eps2;
            const bool backward = dist2(b + 3, a) <= eps2 && dist2(b, a + 3) <= eps2;
            if ((both && (forward || backward)) || (!both && (sameOrder ? forward : backward))) {
                // Segments go in pairs, and the break leaves further copies alone: of three
                // coinciding segments one stays, of four none.
                segs[i].present = segs[j].present = false;
                any = true;
                break;
            }
        }
    }
    if (!any) return 0;

    // Removed segments by the point index of their start.
    std::vector<bool> gone(static_cast<size_t>(*used / 3 + 1), false);
    for (const Segment& s : segs)
        if (!s.present) gone[static_cast<size_t>(s.at / 3)] = true;

    // Rebuild: runs of surviving segments, other pieces whole.
    std::vector<Piece> rebuilt;
    offset = 0;
    for (int32_t i = 0; i < *pieces; ++i) {
        if (kinds[i] != 0) {
            rebuilt.push_back({offset, sizes[i], kinds[i]});
        } else {
            // A piece of four segments that loses its second becomes two runs, of 6 and of 12
            // doubles.
            int64_t runStart = -1;
            for (int64_t k = 0; k + 6 <= sizes[i]; k += 6) {
                const int64_t at = offset + k;
                const bool kept = !gone[static_cast<size_t>(at / 3)];
                if (kept && runStart < 0) runStart = at;
                if (!kept && runStart >= 0) {
                    rebuilt.push_back({runStart, at - runStart, 0});
                    runStart = -1;
                }
            }
            const int64_t end = offset + sizes[i] / 6 * 6;
            if (runStart >= 0) rebuilt.push_back({runStart, end - runStart, 0});
        }
        offset += sizes[i];
    }
    // Cutting can yield more pieces than came in, so the table is checked here, while the caller's
    // arrays are still untouched. Chaining afterwards can only lower the number.
    if (static_cast<int64_t>(rebuilt.size()) > pieceCapacity) return kv::fail(1);

    // Chain into copies, then write back over the caller's arrays.
    const std::vector<double> srcP(points, points + *used);
    std::vector<double> srcT;
    if (tangents) srcT.assign(tangents, tangents + *used);
    std::vector<double> outP, outT;
    outP.reserve(static_cast<size_t>(*used));
    std::vector<int32_t> outSizes, outKinds;
    std::vector<bool> chained(rebuilt.size(), false);
    const auto append = [&](int64_t from, int64_t n) {
        outP.insert(outP.end(), srcP.begin() + from, srcP.begin() + from + n);
        if (tangents) outT.insert(outT.end(), srcT.begin() + from, srcT.begin() + from + n);
    };
    for (size_t i = 0; i < rebuilt.size(); ++i) {
        if (chained[i]) continue;
        chained[i] = true;
        const size_t chainStart = outP.size();
        append(rebuilt[i].at, rebuilt[i].size);
        if (rebuilt[i].kind == 0) {
            // The chain grows only at its end. Each attachment moves that end, so the search
            // starts again from the first piece, until a full pass attaches nothing.
            for (bool attached = true; attached;) {
                attached = false;
                if (outP.size() - chainStart < 3) break;
                for (size_t j = 0; j < rebuilt.size(); ++j) {
                    if (chained[j] || rebuilt[j].size < 3) continue;
                    const double* last = outP.data() + outP.size() - 3;
                    const double* first = srcP.data() + rebuilt[j].at;
                    if (dist2(first, last) > eps2) continue;
                    chained[j] = true;
                    attached = true;
                    const bool chainSeg = outP.size() - chainStart >= 6;
                    // Segments 0 to 1 and 1 to 3 along x become one from 0 to 3, and both its
                    // tangents become the new chord, 3 long. The joined piece then adds only what
                    // follows its first segment, so 6 doubles are saved.
                    if (chainSeg && rebuilt[j].size >= 6 && collinearTouching(outP.data() + outP.size() - 6, first)) {
                        // The two segments become one: the chain's end moves to the piece's first end.
                        std::memcpy(outP.data() + outP.size() - 3, first + 3, sizeof(double) * 3);
                        if (tangents) {
                            double* t = outT.data() + outT.size() - 6;
                            const double* p = outP.data() + outP.size() - 6;
                            for (int c = 0; c < 3; ++c) t[c] = t[3 + c] = p[3 + c] - p[c];
                        }
                        append(rebuilt[j].at + 6, rebuilt[j].size - 6);
                    } else {
                        append(rebuilt[j].at, rebuilt[j].size);
                    }
                    break;
                }
            }
        }
        outSizes.push_back(static_cast<int32_t>(outP.size() - chainStart));
        outKinds.push_back(rebuilt[i].kind);
    }
    // Fits the caller's arrays, since each run is copied at most once and joins only shorten. If
    // all segments cancelled out, nothing is copied and both counts become 0.
    std::copy(outP.begin(), outP.end(), points);
    if (tangents) std::copy(outT.begin(), outT.end(), tangents);
    std::copy(outSizes.begin(), outSizes.end(), sizes);
    std::copy(outKinds.begin(), outKinds.end(), kinds);
    *used = static_cast<int32_t>(outP.size());
    *pieces = static_cast<int32_t>(outSizes.size());
    return 0;
}

// The result is in box in either case; with feed equal to 1 its 6 doubles are also passed on as
// two points. For n of 0 or less it answers 2 and leaves box alone.
extern "C" KV_EXPORT int32_t agBoxOfPoints(const double* points, int32_t n, double* box, int32_t feed)
{
    if (n <= 0) return kv::fail(2);
    m_a6box3(points, n, box, 0);
    if (feed == 1) agBoxAddPoints3(box, 2);
    return 0;
}
