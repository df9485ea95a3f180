// Outline edges and loops of a set of faces lying side by side in a plane.
//
// Two adjacent faces run along their shared edge in opposite directions; the
// shared stretch is cut out of both edges, whether it covers them whole or
// in part, by a sweep over the edges sorted by their smaller x. What remains
// is the outline, written as loose edges or chained into closed loops.
#include <algorithm>
#include <optional>

#include "hlwa4/sort.h"
#include "hlwa6/arc.h"
#include "hlwa6/incidence.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "outline/faces_internal.h"
#include "solid/outline.h"

namespace kv::solid {
namespace {

// An edge: two points of three coordinates (z 0 in 2D).
struct Edge {
    // The start point is p[0..2] and the end point p[3..5], so the order of the two carries the
    // edge's direction. collect() views a plain array of doubles as edges, six to each, so the
    // struct must stay exactly that size.
    double p[6];
    double* a0() { return p; }
    double* a1() { return p + 3; }
};

void rangeY(const Edge& e, double& lo, double& hi)
{
    lo = std::min(e.p[1], e.p[4]);
    hi = std::max(e.p[1], e.p[4]);
}

bool collinearOverlap(const Edge& a, const Edge& b, int32_t dim)
{
    int32_t kind = -1, sub = 0;
    if (dim == 2) {
        const double sa[4] = {a.p[0], a.p[1], a.p[3], a.p[4]}, sb[4] = {b.p[0], b.p[1], b.p[3], b.p[4]};
        m_a6bcc3(sa, sb, nullptr, &kind, &sub);
    } else {
        StatusKeeper keep;
        // A failed call counts as no overlap, and the keeper leaves azerr as it was, since this is
        // only a test.
        if (m_a63cc3(a.p, b.p, nullptr, &kind, &sub) != 0) return false;
    }
    return kind == 0;
}

void assign(double* to, const double* from) { std::copy(from, from + 3, to); }
void exchange(double* a, double* b) { std::swap_ranges(a, a + 3, b); }

// Cuts the part A and B share out of both (B runs against A). Returns true
// when A is removed; sets removedB when B is.
bool cutOverlap(Edge& A, Edge& B, const double* d, double eps2, bool& removedB)
{
    double* a0 = A.a0();
    double* a1 = A.a1();
    double* b0 = B.a0();
    double* b1 = B.a1();
    auto dot = [d](const double* p, const double* q) {
        return d[0] * (p[0] - q[0]) + d[1] * (p[1] - q[1]) + d[2] * (p[2] - q[2]);
    };
    // With d pointing from a0 to a1, s1 is negative when b1 lies before a0, and s2 is positive
    // when b0 lies beyond a1. For A from x 0 to 10 and B from 12 to 4, s1 = 40 and s2 = 20. Only
    // the signs are used, so d needs no unit length.
    const double s1 = dot(b1, a0), s2 = dot(b0, a1);
    // Ends that meet within the tolerance are settled before the signs are looked at; there a sign
    // would be mere rounding, and trusting it would leave slivers shorter than the tolerance in
    // the outline.
    const bool b1AtA0 = dist2(b1, a0, 3) <= eps2, b0AtA1 = dist2(b0, a1, 3) <= eps2;
    removedB = false;
    if (b1AtA0) {
        if (b0AtA1) return removedB = true;
        if (s2 > 0) {
            // A from 0 to 10 and B from 12 to 0: B shrinks to 12 to 10 and A is used up.
            assign(b1, a1);
            return true;
        }
        // A from 0 to 10 and B from 6 to 0: A shrinks to 6 to 10 and B is used up.
        assign(a0, b0);
        removedB = true;
        return false;
    }
    if (s1 < 0) {
        if (b0AtA1) {
            assign(b0, a0);
            return true;
        }
        if (s2 > 0) {
            // B reaches past A at both ends, so two pieces of B remain. With A from 0 to 10 and B
            // from 12 to -3 they are 12 to 10 and 0 to -3. The choice of ends to exchange gives A
            // the piece of smaller x.
            if (a1[0] > a0[0]) exchange(a1, b1);
            else exchange(a0, b0);
        } else {
            // B from 6 to -3 against A from 0 to 10 leaves 6 to 10 in A and 0 to -3 in B; one
            // exchange cuts the shared stretch out of both and keeps each piece's direction.
            exchange(a0, b0);
        }
        return false;
    }
    if (b0AtA1) {
        assign(a1, b1);
        removedB = true;
        return false;
    }
    // B from 12 to 4 leaves A 0 to 4 and B 12 to 10. If B lies wholly inside A, say from 6 to 4,
    // two pieces of A remain, 0 to 4 and 6 to 10, and again A gets the one of smaller x.
    if (s2 > 0) exchange(a1, b1);
    else if (a1[0] > a0[0]) exchange(a1, b1);
    else exchange(a0, b0);
    return false;
}

// The calls must run in the order collect(), sweep(), write(): the sweep works on the edge table
// that collect() fills, and write() reads the order and the removal marks that the sweep leaves.
class OutlineEdges {
public:
    // Collects the face edges; 0, 2, 4 or 10.
    int32_t collect(const double* stream, int32_t words)
    {
        // The stream is walked twice, first to size the table and then to fill it, so both walks
        // must count alike. A face of n vertices gives n edges, or n - 1 when its last vertex
        // repeats the first; below two vertices it gives none.
        int64_t count = 0;
        if (const int32_t st = eachFace(stream, words, [&](const FaceView& f) {
                count += f.vertices >= 2 ? f.vertices - (repeatsFirst(f) ? 1 : 0) : 0;
                dim_ = f.dim;
                return 0;
            });
            st != 0)
            return st;
        double* area = nullptr;
        if (takeDoubles(6 * count, &area) != 0) return kv::fail(10);
        edges_ = reinterpret_cast<Edge*>(area);
        m_ = 0;
        return eachFace(stream, words, [&](const FaceView& f) {
            if (f.vertices < 2) return 0;
            const int32_t n = f.vertices;
            auto add = [&](const double* a, const double* b) {
                Edge& e = edges_[m_++];
                for (int k = 0; k < 3; ++k) {
                    // Coordinates beyond the face's dimension become 0, so the distance and dot
                    // products over three coordinates also hold in 2D.
                    e.p[k] = k < f.dim ? a[k] : 0;
                    e.p[3 + k] = k < f.dim ? b[k] : 0;
                }
            };
            for (int32_t i = 1; i < n; ++i) add(f.values + f.stride * (i - 1), f.values + f.stride * i);
            if (!repeatsFirst(f)) add(f.values + f.stride * (n - 1), f.values);
            return 0;
        });
    }

    // The sweep; 0 or 10.
    int32_t sweep()
    {
        // Without edges the order and removal tables stay null, which write() tolerates because
        // its loop then never runs.
        if (m_ == 0) return 0;
        double* keys = nullptr;
        int32_t* stack = nullptr;
        if (takeDoubles(m_, &keys) != 0 || takeInts(m_, &order_) != 0 || takeInts(m_ + 64, &stack) != 0)
            return kv::fail(10);
        removed_ = nullptr;
        if (takeInts(m_, &removed_) != 0) return kv::fail(10);
        for (int64_t i = 0; i < m_; ++i) {
            keys[i] = std::min(edges_[i].p[0], edges_[i].p[3]);
            order_[i] = static_cast<int32_t>(i);
            removed_[i] = 0;
        }
        // The sort moves order_ along with the keys, so afterwards keys[i] is the smaller x of
        // edge order_[i].
        if (m_ > 1 && m_k0qsd1(keys, order_, static_cast<int32_t>(m_), stack, static_cast<int32_t>(m_ + 64)) != 0)
            return kv::fail(10);
        const double eps = kernelEps(), eps2 = eps * eps;
        for (int64_t i = 0; i < m_; ++i) {
            if (removed_[order_[i]]) continue;
            Edge& A = edges_[order_[i]];
            const double d[3] = {A.p[3] - A.p[0], A.p[4] - A.p[1], A.p[5] - A.p[2]};
            double xBound = std::max(A.p[0], A.p[3]) + eps, ylo, yhi;
            rangeY(A, ylo, yhi);
            ylo -= eps, yhi += eps;
            for (int64_t j = i + 1; j < m_; ++j) {
                // The keys ascend, so once one lies beyond A's larger x, no later edge can touch A
                // and the inner loop can end.
                if (keys[j] > xBound) break;
                if (removed_[order_[j]]) continue;
                Edge& B = edges_[order_[j]];
                double blo, bhi;
                rangeY(B, blo, bhi);
                // A cheap test on the y ranges, widened by the tolerance, spares most distant
                // pairs the costlier collinearity test.
                if (bhi < ylo || blo > yhi) continue;
                if (!collinearOverlap(A, B, dim_)) continue;
                const double db = d[0] * (B.p[3] - B.p[0]) + d[1] * (B.p[4] - B.p[1]) + d[2] * (B.p[5] - B.p[2]);
                // Only edges running against each other cancel. Two that overlap in the same
                // direction both stay in the outline.
                if (!(db < 0)) continue;
                bool removedB = false;
                const bool removedA = cutOverlap(A, B, d, eps2, removedB);
                if (removedB) removed_[order_[j]] = 1;
                if (removedA) {
                    removed_[order_[i]] = 1;
                    break;
                }
                // The cut may have shortened A or given it other ends, so its bounds are taken
                // anew before the next candidate. The keys are not updated and keep the smaller x
                // from before the cuts.
                xBound = std::max(A.p[0], A.p[3]);
                rangeY(A, ylo, yhi);
                ylo -= eps, yhi += eps;
            }
        }
        return 0;
    }

    // The remaining edges as segment records in table order; 0 or 1.
    int32_t write(double* out, int32_t capacity, int32_t* written) const
    {
        int64_t w = 0;
        for (int64_t i = 0; i < m_; ++i) {
            if (removed_[order_[i]]) continue;
            // A record takes 1 + 2 * dim_ words, 5 in 2D and 7 in 3D. In 3D with w = 7 and a
            // capacity of 13 the test is 13 >= 13 and fails, as 14 words are needed.
            if (w + 2 * dim_ >= capacity) return kv::fail(1);
            const Edge& e = edges_[order_[i]];
            out[w] = header(dim_ == 2 ? EC::Plane2D + EC::Segment : EC::Segment, 2 * dim_);
            for (int k = 0; k < dim_; ++k) out[w + 1 + k] = e.p[k], out[w + 1 + dim_ + k] = e.p[3 + k];
            w += 1 + 2 * dim_;
        }
        if (written) *written = static_cast<int32_t>(w);
        return 0;
    }

private:
    Edge* edges_ = nullptr;
    int64_t m_ = 0;
    int32_t* order_ = nullptr;
    // Indexed by edge number, not by place in the sorted order, hence the lookups through order_.
    int32_t* removed_ = nullptr;
    int32_t dim_ = 3;
};

// The reference normal of the loops in 3D: the first face's.
int32_t referenceNormal(const double* stream, int32_t words, double* normal, bool& found)
{
    found = false;
    const int32_t st = eachFace(stream, words, [&](const FaceView& f) {
        const int32_t kind = kindOf(codeAt(f.record));
        if (kind == EC::FaceNoNormal) {
            StatusKeeper keep;
            m_a6pnrx(f.values, f.vertices, f.stride, normal);
        } else {
            // The normal follows the vertex block. Four vertices of three coordinates give a count
            // of 12, so it stands at words 14 to 16 and the record's count must be at least 16.
            const int64_t tail = 2 + countAt(f.record + 1);
            if (countAt(f.record) < tail + 2) return kv::fail(2);
            std::copy(f.record + tail, f.record + tail + 3, normal);
        }
        found = true;
        // A non-zero status is the only way to stop the walk early. The -1 is distinct from the
        // failures 2 and 4 and is turned back into 0 below.
        return -1;  // the first face is enough
    });
    return st == -1 ? 0 : st;
}

// Chains the outline's segments (their ends ordered round each shared
// point) into closed polylines.
class LoopChainer {
public:
    LoopChainer(int32_t dim, const double* const* ends, const int32_t* groupOffsets, const int32_t* incidence,
                int64_t segments)
        : dim_(dim), ends_(ends), offsets_(groupOffsets), incidence_(incidence), segments_(segments)
    {
    }
    int32_t run(double* out, int64_t capacity, int32_t* written)
    {
        int32_t* used = nullptr;
        if (takeInts(segments_, &used) != 0) return kv::fail(10);
        std::fill(used, used + segments_, 0);
        int64_t w = 0;
        for (int64_t k = 0; k < segments_; ++k) {
            if (used[k]) continue;
            if (w + 1 > capacity) return kv::fail(1);
            // The header's word is set aside here and filled in once the loop's length is known.
            const int64_t at = w++;
            const int64_t startEnd = 2 * k;
            int64_t e = startEnd;
            do {
                // Coming upon a used segment before the starting end means that the chain does not
                // close. A loose end leads here too, because nextEnd() then returns the end it was
                // given.
                if (used[e / 2]) return kv::fail(2);
                used[e / 2] = 1;
                if (w + dim_ > capacity) return kv::fail(1);
                std::copy(ends_[e], ends_[e] + dim_, out + w);
                w += dim_;
                // Segment k owns the ends 2k and 2k + 1, so e / 2 is the segment and e ^ 1 its
                // other end.
                e ^= 1;
                e = nextEnd(e);
            } while (e != startEnd);
            // The loop wrote each segment's first point only, so the starting point is repeated to
            // close the polyline, unless the last point already coincides with it. A triangle in
            // 2D gives four points, 8 values after the header.
            if (!samePoint(out + w - dim_, out + at + 1, dim_)) {
                if (w + dim_ > capacity) return kv::fail(1);
                std::copy(out + at + 1, out + at + 1 + dim_, out + w);
                w += dim_;
            }
            out[at] = header(dim_ == 2 ? EC::Plane2D + EC::ClosedPolyline : EC::ClosedPolyline,
                             static_cast<int32_t>(w - at - 1));
        }
        if (written) *written = static_cast<int32_t>(w);
        return 0;
    }

private:
    // The end that continues the chain from end e at e's point.
    int64_t nextEnd(int64_t e) const
    {
        const int32_t* group = incidence_ + offsets_[e];
        const int32_t degree = group[1];
        const int32_t* members = group + 2;
        // At a plain corner the chain takes the other end. Where more ends meet it takes the one
        // before e in the stored order, wrapping round: with members 3, 8, 12, 17, end 8 leads to
        // 3 and end 3 to 17.
        if (degree == 2) return members[0] == e ? members[1] : members[0];
        for (int32_t i = 0; i < degree; ++i)
            if (members[i] == e) return members[(i + degree - 1) % degree];
        return e;
    }

    int32_t dim_;
    const double* const* ends_;
    const int32_t* offsets_;
    const int32_t* incidence_;
    int64_t segments_;
};

// One attempt at the current tolerance: 0 with the loops written, 3 when
// the ends cannot be ordered (the caller retries), or a failure.
int32_t loopsAtTolerance(const double* stream, int32_t words, int32_t dim, const double* normal, double* out,
                         int32_t capacity, int32_t* written)
{
    kv::WorkLevel level("a8gtlGFO");
    // An upper bound: there are at most words / dim vertices, each gives at most one edge of 1 + 2
    // * dim words, and the sweep never adds edges. A 2D triangle of 8 words gets room for 20, and
    // its three segments take 15.
    const int64_t room = words / dim + 2 * int64_t{words};
    double* segments = nullptr;
    if (takeDoubles(room, &segments) != 0) return kv::fail(10);
    int32_t segmentWords = 0;
    if (const int32_t st = a8gtlGF(stream, words, segments, static_cast<int32_t>(std::min<int64_t>(room, INT32_MAX)),
                                   &segmentWords);
        st != 0)
        return st;
    const int64_t perSegment = 1 + 2 * int64_t{dim};
    const int64_t count = segmentWords / perSegment;
    const int64_t np = 2 * count;
    const double** ends = nullptr;
    int32_t *classes = nullptr, *offsets = nullptr, *incidence = nullptr;
    if (takeAddresses(np, &ends) != 0 || takeInts(np, &classes) != 0 || takeInts(np, &offsets) != 0) return kv::fail(10);
    for (int64_t k = 0; k < count; ++k) {
        ends[2 * k] = segments + k * perSegment + 1;
        ends[2 * k + 1] = segments + k * perSegment + 1 + dim;
    }
    int32_t points = 0;
    m_a6avccp(dim, ends, classes, static_cast<int32_t>(np), &points);
    // Each point's group holds two leading words and then its ends. The four sides of a square
    // have 8 ends at 4 points, which makes 16.
    const int64_t incidenceRoom = np + 2 * int64_t{points};
    if (takeInts(incidenceRoom, &incidence) != 0) return kv::fail(10);
    int32_t used = 0;
    {
        // The failure is kept out of azerr, as the caller may still succeed with a smaller
        // tolerance.
        StatusKeeper keep;
        if (np > 0 && m_a6diadr(dim == 3 ? normal : nullptr, ends, classes, static_cast<int32_t>(np), points, offsets,
                                incidence, static_cast<int32_t>(incidenceRoom), &used) != 0)
            return 3;
    }
    LoopChainer chain(dim, ends, offsets, incidence, count);
    return chain.run(out, capacity, written);
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

extern "C" KV_EXPORT int32_t a8gtlGF(const double* stream, int32_t words, double* out, int32_t capacity,
                                     int32_t* written)
{
    kv::WorkLevel level("a8gtlGF");
    OutlineEdges edges;
    if (const int32_t st = edges.collect(stream, words); st != 0) return st;
    if (const int32_t st = edges.sweep(); st != 0) return st;
    return edges.write(out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8gtlGFO(const double* stream, int32_t words, double* out, int32_t capacity,
                                      int32_t* written)
{
    ToleranceScope tolerance;
    const int32_t dim = words > 0 && codeAt(stream) > EC::Plane2D ? 2 : 3;
    double normal[3] = {0, 0, 1};
    bool haveNormal = false;
    if (dim == 3)
        if (const int32_t st = referenceNormal(stream, words, normal, haveNormal); st != 0) return st;
    double trial = tolerance.found();
    // Each retry divides the tolerance by ten: starting from 0.001, the last of the four tries
    // uses 0.000001. Any status but 3 ends the loop, whether success or failure, since a smaller
    // tolerance is meant only for ends that cannot be ordered.
    for (int attempt = 0; attempt < 4; ++attempt, trial /= 10) {
        tolerance.set(trial);
        // Without a face no normal was found and null is passed. There are then no segments
        // either, so the ordering that would use it is skipped.
        const int32_t st = loopsAtTolerance(stream, words, dim, haveNormal ? normal : nullptr, out, capacity, written);
        if (st != 3) return st;
    }
    return kv::fail(3);
}
