// Segment and polyline clipping against a region.
//
// A segment is cut at every crossing with the region's boundary pieces; the
// pieces between consecutive cut points are kept or dropped by the class of
// their middle point (and, when that lies on the boundary, of their ends).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "clip/boundary.h"
#include "hlwa6/arc.h"
#include "hlwa6/distance.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "region/pointrows.h"
#include "solid/clip.h"
#include "solid/region.h"

namespace kv::solid {

// Clips segments and polylines against a region, keeping either its inside or its outside. A
// single segment gathers its boundary crossings, adds its own ends, loses repeats, is sorted from
// start to end, and has each piece between neighbours classed as -1 (inside), 1 (outside) or 2 (on
// the boundary). A polyline is split into segment records, each goes through that same routine,
// and the surviving pieces pass together through a8LTCFine into the output. The direct variant
// walks the sides itself and grows open polylines as it goes. Failures come back as a nonzero
// status, with the written count left unset by the clippers here.
int32_t classOf(const double* point, const double* region, int32_t words, const double* box, int32_t* cls)
{
    return a8lcp2(point, region, words, box, cls);
}

namespace {

// Cut points of one segment, room for 498 with its two ends at first.
using SegmentCuts = CutPoints<996>;

// Above this many cut points a horizontal segment is classified on its line.
constexpr int32_t kLinedCuts = 8;

// m_a6rsp2 of the cut points: when no two lie within the tolerance it would
// drop none, which a sweep along x finds in n log n.
void dropRepeats(double* points, int32_t* count)
{
    const int32_t n = *count;
    bool finite = true;
    // A NaN would break the strict ordering that std::sort requires, so one non-finite coordinate
    // sends the whole set straight to the kernel routine.
    for (int32_t i = 0; i < 2 * n && finite; ++i) finite = std::isfinite(points[i]);
    if (n > 16 && finite) {
        const double eps = kernelEps(), eps2 = eps * eps;
        std::vector<int32_t> order(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) order[size_t(i)] = i;
        std::sort(order.begin(), order.end(), [&](int32_t a, int32_t b) { return points[2 * a] < points[2 * b]; });
        bool close = false;
        for (int32_t i = 0; i < n && !close; ++i) {
            const double* a = points + 2 * order[size_t(i)];
            for (int32_t j = i + 1; j < n && !close; ++j) {
                const double* b = points + 2 * order[size_t(j)];
                // The points are in x order, so once the x gap exceeds eps no later point can be
                // close to a either. With eps 1 and x values 0, 3 and 3.5, the first point stops
                // at 3, and just the pair 3 and 3.5 is measured in full.
                if (!(b[0] - a[0] <= eps)) break;
                // The comparison includes equality: a pair exactly eps apart counts as close and
                // leaves the decision to the kernel.
                close = (a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) <= eps2;
            }
        }
        // No pair is close, so points and count stay as they are, still in the order they were
        // added.
        if (!close) return;
    }
    m_a6rsp2(points, count);
}

// m_a6sort of the cut points along the segment: with no two equal keys on
// its axis its order is the plain sort's.
void sortAlong(const double* segment, double* points, int32_t n)
{
    const double dx = segment[2] - segment[0], dy = segment[3] - segment[1];
    // The axis with the larger extent gives the keys, x on a tie. From (0,0) to (3,-4), 9 is less
    // than 16, so y is the key and, dy being negative, the order is descending: the start still
    // comes first.
    const int axis = dx * dx >= dy * dy ? 0 : 1;
    const bool ascending = (axis == 0 ? dx : dy) >= 0;
    if (n > 16) {
        std::vector<std::array<double, 2>> sorted(static_cast<size_t>(n));
        // The sort works on a copy, so that when the keys turn out to be equal or non-finite the
        // kernel routine below gets the points in their untouched order.
        for (int32_t i = 0; i < n; ++i) sorted[size_t(i)] = {points[2 * i], points[2 * i + 1]};
        bool distinct = true;
        for (int32_t i = 0; i < n && distinct; ++i) distinct = std::isfinite(points[2 * i + axis]);
        if (distinct)
            std::sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) {
                return ascending ? a[size_t(axis)] < b[size_t(axis)] : a[size_t(axis)] > b[size_t(axis)];
            });
        // After sorting, equal keys stand next to each other, so comparing neighbours finds every
        // repeat.
        for (int32_t i = 1; i < n && distinct; ++i)
            distinct = sorted[size_t(i)][size_t(axis)] != sorted[size_t(i - 1)][size_t(axis)];
        if (distinct) {
            for (int32_t i = 0; i < n; ++i)
                points[2 * i] = sorted[size_t(i)][0], points[2 * i + 1] = sorted[size_t(i)][1];
            return;
        }
    }
    m_a6sort(segment, points, n);
}

// Writes each kept piece as a five-word segment record. With a region spanning x 2 to 6 along a
// segment from x 0 to 10, the cuts are 0, 2, 6 and 10 and the middles 1, 4 and 8; the inside clip
// writes just 2 to 6, the outside clip the other two. Pieces may already be in out when a later
// one fails, but written is set on success alone.
int32_t clipSegment(bool outside, int32_t keepOnBoundary, const double* record, const double* region,
                    int32_t regionWords, const double* box, double* out, int32_t capacity, int32_t* written)
{
    // Checked before s is used, since the code below reads four coordinates after the header.
    if (countAt(record) < 4) return kv::fail(2);
    const double* s = record + 1;
    SegmentCuts cuts;
    const int32_t walk = eachBoundaryPiece(
        region, regionWords, outside,
        [&](const double* side) {
            // Room for two points, because m_a6bpro can report two common points where a crossing
            // needs one.
            double c[4];
            int32_t kind = -1, sub = 0;
            m_a6bcc3(s, side, c, &kind, &sub);
            if (kind > 0) return cuts.add(c);
            // Kind 0 adds cuts just when boundary pieces are wanted: the points common to segment
            // and side then become ends of pieces, so that a stretch along the boundary can be
            // classed by itself.
            if (kind == 0 && keepOnBoundary == 1) {
                int32_t common = 0;
                m_a6bpro(s, side, c, &common);
                if (common >= 1)
                    if (const int32_t st = cuts.add(c); st != 0) return st;
                if (common == 2) return cuts.add(c + 2);
            }
            return 0;
        },
        [&](const double* arc) { return arcMeetsSegment(arc, s, [&](const double* c) { return cuts.add(c); }); });
    if (walk != 0) return walk;
    // The segment's own ends are cut points too. Without them the stretches before the first and
    // after the last crossing would be lost, and an uncrossed segment would have no piece to
    // classify.
    if (const int32_t st = cuts.add(s); st != 0) return st;
    if (const int32_t st = cuts.add(s + 2); st != 0) return st;
    // Two boundary pieces meeting at a corner can both report the same crossing; repeats go before
    // the pieces are formed, or they would make pieces of no length.
    dropRepeats(cuts.data(), &cuts.count());
    sortAlong(s, cuts.data(), cuts.count());

    // A horizontal segment cut many times is classified on its line.
    LineClasses line;
    // The tests run left to right, so the line is built just for a horizontal segment with more
    // than eight cuts; if building fails, lined is false and each point is classified against the
    // region.
    const bool lined = cuts.count() > kLinedCuts && s[1] == s[3] && line.build(region, regionWords, s[1]) == 0;
    const auto classify = [&](const double* point, int32_t* cls) {
        // A point that the line cannot classify falls through to the full test, so a failure here
        // does not end the clip.
        if (lined && line.classify(point, box, cls) == 0) return int32_t{0};
        return classOf(point, region, regionWords, box, cls);
    };
    const int32_t keep = outside ? 1 : -1, drop = -keep;
    int64_t w = 0;
    for (int32_t i = 1; i < cuts.count(); ++i) {
        const double* p = cuts.point(i - 1);
        const double* q = cuts.point(i);
        const double mid[2] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2};
        int32_t cls = 0;
        if (const int32_t st = classify(mid, &cls); st != 0) return st;
        // A middle on the boundary does not settle the side, so p is asked and then, if p is on it
        // as well, q. The class stays 2 only when all three points lie on the boundary.
        if (cls == 2)
            if (const int32_t st = classify(p, &cls); st != 0) return st;
        if (cls == 2)
            if (const int32_t st = classify(q, &cls); st != 0) return st;
        // A piece that is still on the boundary is kept only with keepOnBoundary equal to 1; 0
        // drops it for the inside and the outside clip alike.
        const bool kept = cls == keep || (cls == 2 && keepOnBoundary == 1);
        if (!kept || cls == drop) continue;
        if (w + 5 > capacity) return kv::fail(1);
        // The source's header word is reused, so pieces carry the same code as the segment they
        // come from.
        out[w] = record[0];
        out[w + 1] = p[0], out[w + 2] = p[1], out[w + 3] = q[0], out[w + 4] = q[1];
        w += 5;
    }
    if (written) *written = static_cast<int32_t>(w);
    return 0;
}

int32_t clipPolyline(bool outside, int32_t keepOnBoundary, const double* polyline, const double* region,
                     int32_t regionWords, const double* box, double* out, int32_t capacity, int32_t* written)
{
    // Opened before the takes below, which draw on the innermost work level.
    kv::WorkLevel level("a8lGCIL");
    const int64_t n = countAt(polyline) / 2;
    double* segments = nullptr;
    double* pieces = nullptr;
    // n points make at most n segments, the closing one included, of five words each: a closed
    // square of 4 points needs 20. The pieces get as much room as the caller's output.
    if (takeDoubles(5 * n, &segments) != 0 || takeDoubles(capacity, &pieces) != 0) return kv::fail(10);
    int32_t segmentWords = 0;
    if (const int32_t st = a8PolylineToSegments(polyline, segments, static_cast<int32_t>(5 * n), &segmentWords);
        st != 0)
        return st;
    int32_t used = 0;
    for (int32_t at = 0; at < segmentWords; at += 5) {
        int32_t got = 0;
        // Each segment writes behind the pieces of those before it and sees just the room that is
        // left.
        if (const int32_t st = clipSegment(outside, keepOnBoundary, segments + at, region, regionWords, box,
                                           pieces + used, capacity - used, &got);
            st != 0)
            return st;
        used += got;
    }
    // The caller's out and written are first touched here; an earlier failure leaves both as they
    // were.
    return a8LTCFine(pieces, used, out, capacity, written);
}

bool isPolylineCode(int32_t code)
{
    return code == EC::Plane2D + EC::OpenPolyline || code == EC::Plane2D + EC::ClosedPolyline ||
           code == EC::Plane2D + EC::TexturedLoop;
}

// The older direct cut: crossings of each side, pieces inside joined into
// open polylines.
class DirectCut {
public:
    DirectCut(const double* region, int32_t regionWords, const double* box, double* out, int64_t capacity)
        : region_(region), regionWords_(regionWords), box_(box), out_(out), capacity_(capacity)
    {
    }
    // Expects the closing point of a closed polyline to be in points already. The crossings array
    // is scratch, refilled for each side, so room limits the cut points of one side, its two ends
    // included, and not the total.
    int32_t run(const double* points, int64_t n, double* crossings, int64_t room)
    {
        for (int64_t i = 1; i < n; ++i) {
            const double s[4] = {points[2 * i - 2], points[2 * i - 1], points[2 * i], points[2 * i + 1]};
            int64_t k = 0;
            auto add = [&](const double* c) {
                if (2 * k + 2 > room) return kv::fail(1);
                crossings[2 * k] = c[0], crossings[2 * k + 1] = c[1];
                ++k;
                return 0;
            };
            if (const int32_t st = add(s); st != 0) return st;
            const int32_t walk = eachBoundaryPiece(
                region_, regionWords_, false,
                [&](const double* side) {
                    double c[2];
                    int32_t kind = -1, sub = 0;
                    m_a6bcc3(s, side, c, &kind, &sub);
                    // Contacts of kind 0 are ignored here, unlike in the segment clip with
                    // boundary pieces kept.
                    return kind > 0 ? add(c) : 0;
                },
                [&](const double* arc) { return arcMeetsSegment(arc, s, add); });
            if (walk != 0) return walk;
            if (const int32_t st = add(s + 2); st != 0) return st;
            m_a6sort(s, crossings, static_cast<int32_t>(k));
            // m_a6rpa2 takes and returns a length in doubles, not points, hence the doubling
            // before it and the halving after.
            int32_t length = static_cast<int32_t>(2 * k);
            m_a6rpa2(crossings, &length);
            k = length / 2;
            for (int64_t j = 1; j < k; ++j) {
                const double* p = crossings + 2 * (j - 1);
                const double* q = crossings + 2 * j;
                const bool last = i == n - 1 && j == k - 1;
                const double test[2] = {last ? q[0] : (p[0] + q[0]) / 2, last ? q[1] : (p[1] + q[1]) / 2};
                int32_t cls = 0;
                if (const int32_t st = classOf(test, region_, regionWords_, box_, &cls); st != 0) return st;
                // Class 2 ends the open polyline just as class 1 does, so stretches on the
                // boundary are not kept. The open polyline carries over from one side to the next,
                // which is how corners inside the region stay joined.
                if (cls == -1) {
                    if (const int32_t st = extend(p, q); st != 0) return st;
                } else {
                    finish();
                }
            }
        }
        finish();
        return 0;
    }
    int64_t written() const { return w_; }

private:
    // The first piece needs five words (header, p, q), a later one just the two of q, as its start
    // is already the last point written. Room is checked before anything is stored.
    int32_t extend(const double* p, const double* q)
    {
        if (open_ < 0) {
            if (w_ + 5 > capacity_) return kv::fail(1);
            open_ = w_;
            out_[w_ + 1] = p[0], out_[w_ + 2] = p[1];
            w_ += 3;
        } else if (w_ + 2 > capacity_) {
            return kv::fail(1);
        }
        out_[w_] = q[0], out_[w_ + 1] = q[1];
        w_ += 2;
        // The header is rewritten after every point, so the record is complete at each step: one
        // piece gives a count of 4, a second joined to it 6, for three points.
        out_[open_] = header(EC::Plane2D + EC::OpenPolyline, static_cast<int32_t>(w_ - open_ - 1));
        return 0;
    }
    // Nothing has to be closed off, since extend keeps the header current; forgetting the start
    // makes the next inside piece begin a new polyline.
    void finish() { open_ = -1; }

    const double* region_;
    int32_t regionWords_;
    const double* box_;
    double* out_;
    int64_t capacity_;
    int64_t w_ = 0;
    // Word index of the open polyline's header in out_, or -1 when none is open.
    int64_t open_ = -1;
};

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8ClipSegment(int32_t keepOnBoundary, const double* segment, const double* region,
                                           int32_t regionWords, const double* box, double* out, int32_t capacity,
                                           int32_t* written)
{
    return clipSegment(false, keepOnBoundary, segment, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8ClipSegmentTwin(int32_t keepOnBoundary, const double* segment, const double* region,
                                               int32_t regionWords, const double* box, double* out, int32_t capacity,
                                               int32_t* written)
{
    return clipSegment(true, keepOnBoundary, segment, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8lGCIL(const double* polyline, const double* region, int32_t regionWords,
                                     const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipPolyline(false, 0, polyline, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8lGCILTwin(const double* polyline, const double* region, int32_t regionWords,
                                         const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipPolyline(true, 0, polyline, region, regionWords, box, out, capacity, written);
}
extern "C" KV_EXPORT int32_t a8lGCILOnBoundary(const double* polyline, const double* region, int32_t regionWords,
                                               const double* box, double* out, int32_t capacity, int32_t* written)
{
    return clipPolyline(false, 1, polyline, region, regionWords, box, out, capacity, written);
}

// An open polyline of n points gives n - 1 segments, the other kinds one more unless the last
// point repeats the first. A closed triangle gives 15 words whether stored as 3 points or as 4.
// Fewer than two points succeed with 0 words.
extern "C" KV_EXPORT int32_t a8PolylineToSegments(const double* polyline, double* out, int32_t capacity,
                                                  int32_t* written)
{
    const int32_t code = codeAt(polyline);
    if (!isPolylineCode(code)) return kv::fail(2);
    // A textured loop holds four doubles per point, of which the first two are used as the
    // position.
    const int32_t stride = code == EC::Plane2D + EC::TexturedLoop ? 4 : 2;
    const int64_t n = countAt(polyline) / stride;
    const double* p = polyline + 1;
    int64_t w = 0;
    auto put = [&](const double* a, const double* b) {
        if (w + 5 > capacity) return kv::fail(1);
        out[w] = header(EC::Plane2D + EC::Segment, 4);
        out[w + 1] = a[0], out[w + 2] = a[1], out[w + 3] = b[0], out[w + 4] = b[1];
        w += 5;
        return 0;
    };
    for (int64_t i = 1; i < n; ++i)
        if (const int32_t st = put(p + stride * (i - 1), p + stride * i); st != 0) return st;
    if (code != EC::Plane2D + EC::OpenPolyline && n >= 2 && !samePoint(p + stride * (n - 1), p, 2))
        if (const int32_t st = put(p + stride * (n - 1), p); st != 0) return st;
    if (written) *written = static_cast<int32_t>(w);
    return 0;
}

extern "C" KV_EXPORT int32_t a8lGCILDirect(const double* polyline, const double* region, int32_t regionWords,
                                           const double* box, double* out, int32_t capacity, int32_t* written)
{
    const int32_t code = codeAt(polyline);
    if (code != EC::Plane2D + EC::OpenPolyline && code != EC::Plane2D + EC::ClosedPolyline) return kv::fail(2);
    kv::WorkLevel level("a8lGCIL");
    int64_t n = countAt(polyline) / 2;
    double* points = nullptr;
    double* crossings = nullptr;
    // One point more than the polyline has, for the closing point that may be appended to this
    // copy; the caller's polyline is const.
    if (takeDoubles(2 * n + 2, &points) != 0) return kv::fail(10);
    std::copy(polyline + 1, polyline + 1 + 2 * n, points);
    // A closed polyline is walked round to its first point.
    if (code == EC::Plane2D + EC::ClosedPolyline && n >= 2 && !samePoint(points + 2 * (n - 1), points, 2)) {
        points[2 * n] = points[0], points[2 * n + 1] = points[1];
        ++n;
    }
    const int64_t room = 5 * std::max<int64_t>(n - 1, 1);
    if (takeDoubles(room, &crossings) != 0) return kv::fail(10);
    DirectCut cut(region, regionWords, box, out, capacity);
    if (const int32_t st = cut.run(points, n, crossings, room); st != 0) return st;
    if (written) *written = static_cast<int32_t>(cut.written());
    return 0;
}
