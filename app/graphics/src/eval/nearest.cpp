// The element nearest to a cursor (aexnlx) and the element under a 3D point
// (aexnl3).
//
// Invariants
//  - Points win over segments: segments and faces are searched only when no
//    point lies within the radius.
//  - aexnlx changes the kernel tolerance for its face pass only and restores
//    the tolerance it found on every exit.
//  - Nothing is read past an element's count or the stream; the snap stream
//    is written only within its capacity, after growing it.
#include "graphics/picking.h"

#include <optional>

#include "hlwa6/box.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "query.h"

using namespace kv::eval;

namespace {

// Finds what lies at a cursor in a stream of 2D and 3D elements. aexnlx looks for the closest hit
// within a radius: Nearest measures points, then segments, then faces, and appends what it finds
// to the snap stream. aexnl3 instead stops at the first point or segment within the kernel
// tolerance and returns a word offset. Both answer with the same kinds: 1 for a point or a
// segment's end, 2 for the inside of a segment, 3 for the inside of a face, 0 for nothing. Both
// collect faces during the walk and test them for containment afterwards, the last one first.
class ToleranceGuard {
public:
    ToleranceGuard() : saved_(tolerance()) {}
    ~ToleranceGuard() { m_a6z7es(saved_); }
    ToleranceGuard(const ToleranceGuard&) = delete;
    ToleranceGuard& operator=(const ToleranceGuard&) = delete;

private:
    double saved_;
};

// Appends words to the snap stream, growing it by what is missing (at least
// 5000 words). False when it cannot grow.
bool appendSnap(const double* words, int32_t n)
{
    SnapStream* s = G().aqSnapStream();
    if (s == nullptr || n < 0) return false;
    // Growing asks for at least 5000 words, so that small records do not each cause a growth. The
    // stream is fetched again afterwards and its room checked anew, because the old pointer and
    // sizes may no longer hold.
    if (s->capacity - s->length < n) {
        if (G().aqGrowSnapStream(std::max(n, 5000)) != 0) return false;
        s = G().aqSnapStream();
        if (s == nullptr || s->capacity - s->length < n) return false;
    }
    std::memcpy(s->words + s->length, words, sizeof(double) * static_cast<size_t>(n));
    s->length += n;
    return true;
}

// The depth at N of segment (A, B), interpolated along the axis in which
// the segment is longer.
double depthAt(const double* a, const double* b, const double* n, double tol2)
{
    // Dividing by the longer of the x and y extents keeps steep and flat segments equally
    // accurate. From (0, 0, 10) to (4, 1, 20) with N at x = 1 the axis is x and the span 4, giving
    // (10 * 3 - 20 * -1) / 4 = 12.5. A segment shorter than the tolerance on both axes, such as
    // one seen end-on, gives the depth of A.
    const int axis = std::fabs(b[0] - a[0]) >= std::fabs(b[1] - a[1]) ? 0 : 1;
    const double span = b[axis] - a[axis];
    if (span * span < tol2) return a[2];
    return (a[2] * (b[axis] - n[axis]) - b[2] * (a[axis] - n[axis])) / span;
}

// A face candidate of the face pass: its 2D box and its header.
struct Candidate {
    double box[4];
    const double* face;
    int32_t dim;
};

// One search over one stream: the constructor sets the limits, then either lone() or run() does
// the work. dist2_ holds the best squared distance so far and only shrinks, so later candidates
// have to match or beat it. best_ and the candidates point into the stream, which must outlive the
// object.
class Nearest {
public:
    Nearest(const double* point, double radius, const double* s, int32_t n)
        : x_(point[0]), y_(point[1]), r_(radius), s_(s), n_(n)
    {
        // The radius itself is the first distance to beat: a point must be strictly closer, while
        // a segment at exactly the radius still counts.
        dist2_ = radius * radius;
        box_[0] = x_ - radius, box_[1] = y_ - radius, box_[2] = x_ + radius, box_[3] = y_ + radius;
    }

    int32_t run(int32_t* kind, double* dist2)
    {
        // A point hit leaves kind_ at 1, so segmentPass() is skipped, no face candidates are
        // collected and the face loop below has nothing to do.
        pointPass();
        if (kind_ == 0 && segmentPass() != 0) return kv::fail(10);
        // The hit goes into the snap stream before any face containing the cursor, so readers find
        // it first. If it cannot be stored the result is kind 0.
        if (kind_ != 0 && !report()) return done(kind, dist2, 0, true);
        if (nCandidates_ > 0) {
            double* work = nullptr;
            // Taken only after segmentPass() has ended, because addCandidate() needs its growth
            // blocks to follow the candidate array directly. The stream length is room enough,
            // since each vertex holds at least the two values copied here.
            if (!take(n_, &work)) return kv::fail(10);
            ToleranceGuard keep;
            m_a6z7es(r_);
            for (int32_t i = nCandidates_ - 1; i >= 0; --i) {
                const Candidate c = candidate(i);
                // report() has already appended this face as the element of the hit.
                if (c.face == best_) continue;
                Outline o;
                if (!faceOutline(c.face, c.dim, &o) || o.n < 1) continue;
                for (int32_t v = 0; v < o.n; ++v) {
                    work[2 * v] = o.points[o.stride * v];
                    work[2 * v + 1] = o.points[o.stride * v + 1];
                }
                int32_t where = 1;
                const double xy[2] = {x_, y_};
                if (m_a6lcp2(xy, work, o.n, c.box, &where) != 0 || where == 1) continue;
                // A cursor inside a face counts as distance 0, but only if no segment was hit;
                // otherwise the segment keeps its kind and distance.
                if (kind_ == 0) kind_ = 3, dist2_ = 0;
                if (!appendSnap(c.face, countOf(c.face) + 1)) return done(kind, dist2, 0, true);
                // Going from the last face to the first, each 3D face around the cursor is
                // appended, and the first 2D one is appended and ends the search.
                if (c.dim == 2) break;
            }
        }
        return done(kind, dist2, 0, false);
    }

    // A stream of one segment and nothing else, as the pick measures most
    // figures: measured as run() measures it, without the walks (the
    // tolerance is neither read nor changed, and no face is looked for).
    // False when the stream is anything else.
    bool lone(int32_t* kind, double* dist2)
    {
        if (n_ < 1 || !fits(s_, s_ + n_)) return false;
        const int32_t c = codeOf(s_), dim = kv::db::dimOf(c);
        // The count and the stream length must both match exactly: a 3D segment has count 6 and
        // fills a stream of 7 words.
        if (kv::db::kindOf(c) != EC::Segment || countOf(s_) != 2 * dim || n_ != 2 * dim + 1) return false;
        // haveSegment_ is still false here, so segment() cannot reach its depth comparison, the
        // one place where it reads the tolerance.
        segment(s_, s_ + 1, s_ + 1 + dim, dim);
        done(kind, dist2, 0, kind_ != 0 && !report());
        return true;
    }

private:
    static constexpr int32_t kCandidateRoom = 300;

    // Both results are written even when the snap stream could not take a record: kind becomes 0,
    // while dist2 still tells the distance measured.
    int32_t done(int32_t* kind, double* dist2, int32_t status, bool lost)
    {
        *kind = lost ? 0 : kind_;
        *dist2 = dist2_;
        return status;
    }

    void pointPass()
    {
        queryWalk(s_, n_, QueryWalk{false, true}, [&](int32_t pos, int32_t kind, int32_t dim) {
            const double* e = s_ + pos;
            if (kind != EC::Point || countOf(e) < dim) return true;
            const double dx2 = (e[1] - x_) * (e[1] - x_);
            // The x distance alone already rules the point out.
            if (dx2 > dist2_) return true;
            const double d2 = dx2 + (e[2] - y_) * (e[2] - y_);
            // Of two 3D points at the same distance in the view, the one with the greater z wins;
            // in any other tie the earlier point stays.
            const bool tie3d = d2 == dist2_ && bestPoint_ && bestDim_ == 3 && dim == 3 && e[3] > bestPoint_[3];
            if (d2 < dist2_ || tie3d) {
                kind_ = 1;
                dist2_ = d2;
                best_ = bestPoint_ = e;
                bestDim_ = dim;
            }
            return true;
        });
    }

    int32_t segmentPass()
    {
        int32_t status = 0;
        queryWalk(s_, n_, QueryWalk{true, true}, [&](int32_t pos, int32_t kind, int32_t dim) {
            const double* e = s_ + pos;
            switch (kind) {
            case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline:
            case EC::OpenPolylineVec: case EC::ClosedPolylineVec: {
                const int32_t stride = pointStride(kind, dim);
                // Points may carry more than their coordinates, so the number of points comes from
                // the stride, and an incomplete last point is ignored.
                segments(e, e + 1, countOf(e) / stride, stride, dim,
                         kind == EC::ClosedPolyline || kind == EC::ClosedPolylineVec);
                return true;
            }
            case EC::Face: case EC::FaceNoNormal: {
                Outline o;
                if (!faceOutline(e, dim, &o) || o.n < 1) return true;
                double box[4];
                boxOf(o, box);
                // The face's box must meet the square around the cursor, otherwise neither its
                // inside nor its outline can be within the radius.
                if (box[2] < box_[0] || box[0] > box_[2] || box[3] < box_[1] || box[1] > box_[3]) return true;
                if (!addCandidate(box, e, dim)) {
                    status = 10;
                    return false;
                }
                // A face is kept as a candidate for its inside, and its outline is also measured
                // as segments, so that a cursor just outside an edge still hits. The hit's element
                // is then the whole face.
                if (o.kind >= EC::Segment && o.kind <= EC::ClosedPolylineVec)
                    segments(e, o.points, o.n, o.stride, dim,
                             o.kind == EC::ClosedPolyline || o.kind == EC::ClosedPolylineVec);
                return true;
            }
            default: return true;
            }
        });
        return status;
    }

    static void boxOf(const Outline& o, double* box)
    {
        box[0] = box[2] = o.points[0];
        box[1] = box[3] = o.points[1];
        for (int32_t v = 1; v < o.n; ++v) {
            const double* p = o.points + o.stride * v;
            box[0] = std::min(box[0], p[0]), box[2] = std::max(box[2], p[0]);
            box[1] = std::min(box[1], p[1]), box[3] = std::max(box[3], p[1]);
        }
    }

    // Work memory in a level of its own, opened by the first taking: most
    // elements measured have no face, and a pick measures thousands.
    bool take(int64_t n, double** out)
    {
        if (!level_) level_.emplace("aexnlx");
        return takeDoubles(n, out);
    }

    bool addCandidate(const double* box, const double* face, int32_t dim)
    {
        // Each candidate takes five words: four for the box and one for the packed reference.
        if (!candidates_) {
            if (!take(kCandidateRoom * 5 + 2, &candidates_)) return false;
            room_ = kCandidateRoom;
        }
        if (nCandidates_ == room_) {  // the array grows by 100 faces
            double* more = nullptr;
            // The new block must start where the old one ends, since the candidates are indexed as
            // one array. The first block has 300 * 5 + 2 = 1502 words and each growth adds 500, so
            // the expected start moves from 1502 to 2002. Any other taking in between would break
            // this and end the search with status 10.
            if (!takeDoubles(500, &more) || more != candidates_ + 5 * room_ + 2) return false;
            room_ += 100;
        }
        double* c = candidates_ + 5 * nCandidates_;
        std::memcpy(c, box, 4 * sizeof(double));
        // Offset and dimension share one integer whose bits are copied into the double: a 3D face
        // at word 12 gives 12 * 4 + 3 = 51, and candidate() gets back 51 / 4 = 12 and 51 % 4 = 3.
        const int64_t ref = (face - s_) * 4 + (dim == 2 ? 2 : 3);
        std::memcpy(c + 4, &ref, sizeof ref);
        ++nCandidates_;
        return true;
    }
    Candidate candidate(int32_t i) const
    {
        Candidate c;
        std::memcpy(c.box, candidates_ + 5 * i, sizeof c.box);
        int64_t ref = 0;
        std::memcpy(&ref, candidates_ + 5 * i + 4, sizeof ref);
        c.face = s_ + ref / 4;
        c.dim = static_cast<int32_t>(ref % 4);
        return c;
    }

    // The segments between consecutive points (and the closing one of a
    // closed list whose last point is not its first) against the cursor.
    void segments(const double* element, const double* pts, int32_t n, int32_t stride, int32_t dim, bool closed)
    {
        const int32_t last = n - 1;
        // The comparison is exact and includes z where the stride has it. Two points are never
        // closed, as that would measure the same segment twice.
        const bool closing = closed && n > 2 &&
                             !(pts[0] == pts[stride * last] && pts[1] == pts[stride * last + 1] &&
                               (stride < 3 || pts[2] == pts[stride * last + 2]));
        // With closing, the index wraps round: three points give the pairs 0-1, 1-2 and 2-0.
        for (int32_t i = 0; i + 1 < n + (closing ? 1 : 0); ++i)
            segment(element, pts + stride * i, pts + stride * ((i + 1) % n), dim);
    }

    void segment(const double* element, const double* a, const double* b, int32_t dim)
    {
        // Cheap rejection by the square around the cursor before the kernel is called.
        if (std::max(a[0], b[0]) < box_[0] || std::min(a[0], b[0]) > box_[2] || std::max(a[1], b[1]) < box_[1] ||
            std::min(a[1], b[1]) > box_[3])
            return;
        const double seg[4] = {a[0], a[1], b[0], b[1]};
        const double xy[2] = {x_, y_};
        double d2 = 0;
        int32_t pos = 0;
        const int32_t s = m_a6bd4(2, xy, seg, &d2, &pos);
        if (s == 1) {  // no length: its start point
            d2 = dist2d2(a, xy);
            // Any value other than 0 makes the hit count as an end, so kind_ becomes 1 below.
            pos = -1;
        } else if (s != 0) {
            return;
        }
        if (d2 > dist2_) return;
        // Two 3D segments equally far from the cursor, as at a shared corner, are told apart by
        // their depth at the new segment's nearest point. The earlier one stays only if its z is
        // strictly greater; in all other ties the later segment replaces it.
        if (d2 == dist2_ && haveSegment_ && dim == 3 && bestDim_ == 3) {
            double n[2];
            int32_t where = 0;
            if (m_a6bf3(2, xy, seg, n, &where) != 0) n[0] = a[0], n[1] = a[1];
            const double tol = tolerance(), tol2 = tol * tol;
            if (depthAt(segA_, segB_, n, tol2) > depthAt(a, b, n, tol2)) return;
        }
        kind_ = pos == 0 ? 2 : 1;
        dist2_ = d2;
        best_ = element;
        bestDim_ = dim;
        haveSegment_ = true;
        std::memcpy(segA_, a, sizeof(double) * dim);
        std::memcpy(segB_, b, sizeof(double) * dim);
    }

    // The hit and its element appended to the snap stream.
    bool report()
    {
        if (haveSegment_) {
            // For a polyline or an outline the hit is only one piece, so it is written as a
            // segment record of its own: 7 words in 3D, 5 in 2D. The element it belongs to
            // follows.
            double rec[7];
            if (bestDim_ == 3) {
                rec[0] = makeHeader(EC::Segment, 6);
                std::memcpy(rec + 1, segA_, 3 * sizeof(double));
                std::memcpy(rec + 4, segB_, 3 * sizeof(double));
            } else {
                rec[0] = makeHeader(EC::Plane2D + EC::Segment, 4);
                rec[1] = segA_[0], rec[2] = segA_[1], rec[3] = segB_[0], rec[4] = segB_[1];
            }
            if (!appendSnap(rec, bestDim_ == 3 ? 7 : 5)) return false;
        } else if (!appendSnap(best_, countOf(best_) + 1)) {
            return false;
        }
        // A point is its own element and is therefore appended twice, which keeps the order of hit
        // and then element the same for all kinds.
        return appendSnap(best_, countOf(best_) + 1);
    }

    double x_, y_, r_;
    const double* s_;
    int32_t n_;
    double dist2_;
    double box_[4];
    int32_t kind_ = 0;
    const double* best_ = nullptr;
    const double* bestPoint_ = nullptr;
    int32_t bestDim_ = 0;
    bool haveSegment_ = false;
    double segA_[3] = {0, 0, 0}, segB_[3] = {0, 0, 0};
    double* candidates_ = nullptr;
    int32_t room_ = 0, nCandidates_ = 0;
    // Stays empty until take() is first called, so a search without faces opens no work level.
    std::optional<kv::WorkLevel> level_;
};

}  // namespace

extern "C" {

KV_EXPORT int32_t aexnlx(const double* point, double radius, const DepthRange*, const double* stream, int32_t length,
                         int32_t* kind, double* dist2)
{
    *kind = 0;
    *dist2 = radius * radius;
    // The results are set to kind 0 and the squared radius beforehand, which is what the caller
    // sees if run() fails for lack of memory. A negative length counts as an empty stream.
    Nearest nearest(point, radius, stream, std::max(length, 0));
    if (nearest.lone(kind, dist2)) return 0;
    ToleranceGuard keep;
    return nearest.run(kind, dist2);
}

KV_EXPORT void aexnl3(const double* point, const double* stream, int32_t length, int32_t* kind, int32_t* offset)
{
    *kind = 0;
    *offset = 0;
    kv::WorkLevel level("aexnl3");
    const double tol = tolerance(), tol2 = tol * tol;
    const double box[4] = {point[0] - tol, point[1] - tol, point[0] + tol, point[1] + tol};
    constexpr int32_t kMaxCandidates = 20;
    int32_t candidates[kMaxCandidates];
    int32_t nCandidates = 0;
    // For a 2D element only x and y are compared, so the z of the point plays no part.
    auto near = [&](const double* p, int32_t dim) {
        double d2 = (p[0] - point[0]) * (p[0] - point[0]);
        if (d2 > tol2) return false;
        d2 += (p[1] - point[1]) * (p[1] - point[1]);
        if (dim == 3) d2 += (p[2] - point[2]) * (p[2] - point[2]);
        return d2 <= tol2;
    };
    auto segmentHit = [&](const double* a, const double* b, int32_t dim) -> int32_t {
        if (std::max(a[0], b[0]) < box[0] || std::min(a[0], b[0]) > box[2] || std::max(a[1], b[1]) < box[1] ||
            std::min(a[1], b[1]) > box[3])
            return 0;
        double seg[6], n[3];
        std::memcpy(seg, a, sizeof(double) * dim);
        std::memcpy(seg + dim, b, sizeof(double) * dim);
        int32_t pos = 0;
        if (m_a6bf3(dim, point, seg, n, &pos) != 0 || !near(n, dim)) return 0;
        return pos == 0 ? 2 : 1;
    };
    // Segments of a point list: the kind of the first hit and its first point.
    auto polyline = [&](const double* pts, int32_t n, int32_t dim, bool closed) -> std::pair<int32_t, const double*> {
        // The first segment hit wins, not the nearest one. The pointer returned with it becomes
        // the offset: in a 3D polyline at word 10, a hit on the second segment gives 10 + 1 + 3 =
        // 14.
        for (int32_t i = 0; i + 1 < n; ++i)
            if (const int32_t k = segmentHit(pts + dim * i, pts + dim * (i + 1), dim)) return {k, pts + dim * i};
        if (closed && n > 2) {
            const double* last = pts + dim * (n - 1);
            // Here a repeated start is recognised within the tolerance, while Nearest::segments()
            // wants equal coordinates.
            const bool repeat = (dim == 2 ? dist2d2(last, pts) : dist3d2(last, pts)) < tol2;
            if (!repeat)
                if (const int32_t k = segmentHit(last, pts, dim)) return {k, last};
        }
        return {0, nullptr};
    };
    queryWalk(stream, std::max(length, 0), QueryWalk{true, false}, [&](int32_t pos, int32_t k, int32_t dim) {
        const double* e = stream + pos;
        if (k == EC::Point) {
            // The offset of a point is that of its first coordinate, one past the header.
            if (countOf(e) >= dim && near(e + 1, dim)) {
                *kind = 1;
                *offset = pos + 1;
                return false;
            }
        } else if (k == EC::Segment || k == EC::OpenPolyline || k == EC::ClosedPolyline) {
            const auto hit = polyline(e + 1, countOf(e) / dim, dim, k == EC::ClosedPolyline);
            if (hit.first) {
                *kind = hit.first;
                *offset = static_cast<int32_t>(hit.second - stream);
                return false;
            }
        } else if (k == EC::Face || k == EC::FaceNoNormal) {
            Outline o;
            // The loops below step through the vertices by dim, so faces with extra values per
            // vertex are passed over.
            if (!faceOutline(e, dim, &o) || o.stride != dim || o.n < 1) return true;
            double lo[3], hi[3];
            for (int32_t a = 0; a < dim; ++a) lo[a] = hi[a] = o.points[a];
            for (int32_t v = 1; v < o.n; ++v)
                for (int32_t a = 0; a < dim; ++a)
                    lo[a] = std::min(lo[a], o.points[dim * v + a]), hi[a] = std::max(hi[a], o.points[dim * v + a]);
            if (hi[0] < box[0] || lo[0] > box[2] || hi[1] < box[1] || lo[1] > box[3]) return true;
            // At most 20 faces are kept for the containment test; the outlines of further ones are
            // still checked for hits.
            if (nCandidates < kMaxCandidates) candidates[nCandidates++] = pos;
            if (o.kind == EC::ClosedPolyline || o.kind == EC::OpenPolyline || o.kind == EC::Segment) {
                const auto hit = polyline(o.points, o.n, dim, o.kind == EC::ClosedPolyline);
                if (hit.first) {
                    *kind = hit.first;
                    *offset = static_cast<int32_t>(hit.second - stream);
                    return false;
                }
            }
        }
        return true;
    });
    // Faces are tested only if no point or segment in the whole stream was hit.
    if (*kind != 0 || nCandidates == 0) return;
    double* work = nullptr;
    if (!takeDoubles(std::max(length, 2), &work)) return;
    for (int32_t i = nCandidates - 1; i >= 0; --i) {
        const double* face = stream + candidates[i];
        const int32_t dim = kv::db::dimOf(codeOf(face));
        Outline o;
        // The same call succeeded when this face was collected, so its result needs no second
        // check.
        faceOutline(face, dim, &o);
        if (dim == 3) {
            double plane[6];
            std::memcpy(plane, o.points, 3 * sizeof(double));
            if (codeOf(face) == EC::Face && countOf(face) >= 2 + o.n * 3 + 3) {
                std::memcpy(plane + 3, face + countOf(face) - 2, 3 * sizeof(double));
            } else if (m_a6pnr3(o.points, o.n, plane + 3) != 0) {
                continue;
            }
            int32_t side = 1;
            m_a6pcnp(plane, point, &side);
            // A 3D face counts only if the point lies in its plane, which side 0 tells.
            if (side != 0) continue;
        }
        for (int32_t v = 0; v < o.n; ++v) {
            work[2 * v] = o.points[dim * v];
            work[2 * v + 1] = o.points[dim * v + 1];
        }
        double b[4];
        m_a6lsq(work, o.n, b);
        int32_t where = 1;
        if (m_a6lcp2(point, work, o.n, b, &where) == 0 && where != 1) {
            *kind = 3;
            *offset = candidates[i];
            return;
        }
    }
}

}  // extern "C"
