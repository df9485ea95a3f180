// Convex pieces by ear cutting, and the triangulation front ends that turn
// index triples into coordinates.
//
// Invariants
//  - The ear cutting works on a circular list of the corners still
//    present; a removed corner has next = prev = -1.
//  - A turn is A x parP3(prev, v, next) with A the polygon's signed area:
//    positive at a convex corner of either orientation. Straight corners
//    (turn exactly 0) never reach the output.
//  - Every write checks its capacity first; a full output returns 1 and
//    leaves what was written.
//  - The front ends try the monotone sweep first; when it fails and the ear
//    cutting succeeds, the sweep's status is taken back out of azerr.
#include <cstring>
#include <initializer_list>

#include "hlwa6/coordsys.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/plane.h"
#include "hlwa6/transform.h"
#include "hlwa6/triangulate.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kernel.h"
#include "plane2.h"

using kv::fail;
using kv::a6::at;

namespace {


// Cuts a polygon into pieces of at most max_ corners without adding points. run() links the
// corners into a ring, drops the straight ones and lists the reflex ones; cutOneEar() then takes
// pieces off beside reflex corners until none is reflex, and writeFans() divides the convex rest.
// The methods share the ring, the turns and the reflex list, so a change to the ring has to be
// followed by refreshReflex() before the list is used to look for the next ear. The class owns no
// memory: turns, reflex, next and prev are the caller's arrays, with room for n entries each.
class EarCutter {
public:
    EarCutter(const double* points, int32_t maxCorners, int32_t* indices, int32_t capacity,
              int32_t* count, int32_t* sizes, int32_t sizeCapacity, int32_t* pieces,
              double* turns, int32_t* reflex, int32_t* next, int32_t* prev)
        : pts_(points), max_(maxCorners), out_(indices), capacity_(capacity), count_(count),
          sizes_(sizes), sizeCapacity_(sizeCapacity), pieces_(pieces), turns_(turns),
          reflex_(reflex), next_(next), prev_(prev)
    {
    }

    int32_t run(int32_t n)
    {
        m_a6par(pts_, n, &area_);
        for (int32_t i = 0; i < n; ++i) {
            next_[i] = i + 1 == n ? 0 : i + 1;
            prev_[i] = i == 0 ? n - 1 : i - 1;
        }
        present_ = n;
        for (int32_t i = 0; i < n; ++i) {
            if (next_[i] < 0) continue;
            // Needs both links of i, so the whole ring is built in the loop before this one.
            turns_[i] = turn(i);
            // A straight corner goes at once; the corner before it is looked
            // at again with its new neighbour.
            int32_t v = i;
            // Stopping at three corners keeps a polygon without area from emptying the ring.
            // Removal can run backwards over several corners, since joining the neighbours of v
            // may make the corner before it straight. If corner 0 of six goes, the corner before
            // it is 5, whose turn has no value yet, hence the test against i.
            while (present_ > 3 && turns_[v] == 0) {
                const int32_t before = prev_[v];
                unlink(v);
                v = before;
                if (v > i) break;  // not computed yet: its turn comes in order
                turns_[v] = turn(v);
            }
        }
        nreflex_ = 0;
        for (int32_t i = 0; i < n; ++i)
            if (next_[i] >= 0 && turns_[i] < 0) reflex_[nreflex_++] = i;

        // Ends because a return of 0 from cutOneEar() means that at least one corner has left the
        // ring.
        while (nreflex_ > 0) {
            if (const int32_t status = cutOneEar()) return status;
        }
        return writeFans(n);
    }

private:
    // The factor area_ makes the sign independent of the direction of the loop: in a clockwise
    // polygon both factors are negative at a convex corner. The corner must still be linked, as
    // its links are used as indices.
    double turn(int32_t v) const
    {
        return area_ * m_a6parP3(at(pts_, prev_[v]), at(pts_, v), at(pts_, next_[v]));
    }

    // The neighbours are joined while v still holds its links; clearing them first would index
    // with -1. The turns of the neighbours are left as they were, so the caller decides when to
    // refresh them.
    void unlink(int32_t v)
    {
        next_[prev_[v]] = next_[v];
        prev_[next_[v]] = prev_[v];
        next_[v] = prev_[v] = -1;
        --present_;
    }

    // Recomputes the turns of c and e where they were negative and keeps in
    // the reflex list only corners still present and still reflex.
    void refreshReflex(int32_t c, int32_t e)
    {
        // Cutting an ear only narrows the angles at c and e, so a corner that was not reflex stays
        // so and needs no new turn. The link test comes before turn(), which cannot be used on a
        // removed corner.
        for (int32_t v : {c, e})
            if (v >= 0 && next_[v] >= 0 && turns_[v] < 0) turns_[v] = turn(v);
        int32_t kept = 0;
        for (int32_t k = 0; k < nreflex_; ++k) {
            const int32_t v = reflex_[k];
            if (next_[v] >= 0 && turns_[v] < 0) reflex_[kept++] = v;
        }
        nreflex_ = kept;
    }

    // True when a reflex corner other than `except` lies strictly inside
    // the triangle.
    bool blocked(int32_t a, int32_t b, int32_t c, int32_t except) const
    {
        // Testing the reflex corners is enough: if the ring enters the triangle with some corner,
        // a reflex one is inside too.
        for (int32_t k = 0; k < nreflex_; ++k) {
            const int32_t v = reflex_[k];
            if (v == except || v == a || v == b || v == c) continue;
            if (m_a6lcp30(at(pts_, v), at(pts_, a), at(pts_, b), at(pts_, c)) == -1) return true;
        }
        return false;
    }

    // Removes one ear, or straight corners beside a reflex corner, and returns 0 as soon as the
    // reflex list may no longer match the position of the search. Status 2 means that no reflex
    // corner has a usable ear on either side.
    int32_t cutOneEar()
    {
        for (int32_t entry = 0; entry < nreflex_; ++entry) {
            for (int pass = 0; pass < 2; ++pass) {
                const bool forward = pass == 0;
                for (;;) {
                    const int32_t r = reflex_[entry];
                    // The triangle c, m, e is in ring order in both passes, with r at one end, so
                    // cutting it narrows the reflex angle. With r = 2 in a ring of 0 to 5, the
                    // forward pass tries 2, 3, 4 and the backward pass 0, 1, 2.
                    const int32_t c = forward ? r : prev_[prev_[r]];
                    const int32_t m = forward ? next_[r] : prev_[r];
                    const int32_t e = forward ? next_[m] : r;
                    if (turns_[m] < 0) break;
                    // A straight tip would give a triangle without area, so it leaves the ring
                    // without being written.
                    if (turns_[m] == 0 && present_ > 3) {
                        unlink(m);
                        refreshReflex(c, e);
                        if (nreflex_ == 0) return 0;
                        // Try the same corner again if it is still reflex.
                        int32_t again = -1;
                        for (int32_t k = 0; k < nreflex_; ++k)
                            if (reflex_[k] == r) again = k;
                        if (again < 0) return 0;  // the list changed: start over
                        // refreshReflex() closes gaps in the list, so r may now stand at an
                        // earlier index.
                        entry = again;
                        continue;
                    }
                    if (blocked(c, m, e, r)) break;
                    return acceptEar(c, m, e, r, forward);
                }
            }
        }
        return fail(2);
    }

    // Writes the ear c, m, e and, when sizes are wanted, grows it corner by corner up to max_
    // while it stays convex. Growth moves away from the reflex corner: forward keeps c and
    // advances e, backward keeps e and moves c back. Starting from 2, 3, 4, a forward step adds 5
    // and unlinks 4.
    int32_t acceptEar(int32_t c, int32_t m, int32_t e, int32_t entry, bool forward)
    {
        if (capacity_ - *count_ < 3) return fail(1);
        const int32_t start = *count_;
        out_[(*count_)++] = c;
        out_[(*count_)++] = m;
        out_[(*count_)++] = e;
        const double* apex = at(pts_, m);
        unlink(m);
        int32_t size = 3;
        if (sizes_) {
            if (*pieces_ >= sizeCapacity_) return fail(1);
            sizes_[*pieces_] = 3;
            while (size < max_ && present_ > 3) {
                if (forward) {
                    // The turns are not refreshed during growth on purpose: this one still refers
                    // to the neighbour just removed, which is the piece's own corner before e.
                    if (turns_[e] < 0) break;
                    const int32_t e2 = next_[e];
                    // The corner at c must stay convex too. Its neighbour inside the piece is the
                    // first ear's tip, which is why apex outlives the unlinking of m.
                    if (!(area_ * m_a6parP3(at(pts_, e2), at(pts_, c), apex) > 0)) break;
                    if (blocked(c, e, e2, entry)) break;
                    if (*count_ >= capacity_) return fail(1);
                    out_[(*count_)++] = e2;
                    unlink(e);
                    e = e2;
                } else {
                    if (turns_[c] < 0) break;
                    const int32_t c2 = prev_[c];
                    if (!(area_ * m_a6parP3(apex, at(pts_, e), at(pts_, c2)) > 0)) break;
                    if (blocked(c2, c, e, entry)) break;
                    if (*count_ >= capacity_) return fail(1);
                    // The new corner precedes the others in ring order, so the piece shifts up by
                    // one: 0, 1, 2 becomes 5, 0, 1, 2 in a ring of six.
                    std::memmove(out_ + start + 1, out_ + start, sizeof(int32_t) * size);
                    out_[start] = c2;
                    ++*count_;
                    unlink(c);
                    c = c2;
                }
                ++size;
                sizes_[*pieces_] = size;
            }
            // A piece without area is taken back out; its size slot is reused.
            const int32_t* p = out_ + start;
            const bool flat =
                (size == 3 && m_a6parP3(at(pts_, p[0]), at(pts_, p[1]), at(pts_, p[2])) == 0) ||
                (size == 4 && kv::a6::a6parP4(at(pts_, p[0]), at(pts_, p[1]), at(pts_, p[2]),
                                              at(pts_, p[3])) == 0);
            // Only the output is taken back; the corners already unlinked stay out of the ring.
            if (flat) *count_ = start;
            else ++*pieces_;
        }
        // Uses the final c and e, the two ends of the cut that are now neighbours in the ring.
        refreshReflex(c, e);
        return 0;
    }

    // What is left is convex: fans about the first corner still present.
    int32_t writeFans(int32_t n)
    {
        int32_t i0 = -1;
        for (int32_t i = 0; i < n && i0 < 0; ++i)
            if (next_[i] >= 0) i0 = i;
        if (i0 < 0) return 0;
        int32_t from = next_[i0];
        // Successive pieces share i0 and the edge from it to last. A convex ring 0 to 5 with max_
        // = 4 gives 0, 1, 2, 3 and then 0, 3, 4, 5.
        for (;;) {
            int32_t size = 2;
            int32_t last = from;
            while (size < max_ && next_[last] != i0) {
                last = next_[last];
                ++size;
            }
            if (size < 3) return 0;
            // Room is checked for the whole piece, so a fan piece is never left half written.
            if (capacity_ - *count_ < size) return fail(1);
            if (sizes_ && *pieces_ >= sizeCapacity_) return fail(1);
            out_[(*count_)++] = i0;
            for (int32_t v = from;; v = next_[v]) {
                out_[(*count_)++] = v;
                if (v == last) break;
            }
            if (sizes_) sizes_[(*pieces_)++] = size;
            if (next_[last] == i0) return 0;
            from = last;
        }
    }

    const double* pts_;
    int32_t max_;
    int32_t* out_;
    int32_t capacity_;
    int32_t* count_;
    int32_t* sizes_;
    int32_t sizeCapacity_;
    int32_t* pieces_;
    // Only the sign, or being exactly zero, is relied on; the magnitude may date from earlier
    // neighbours.
    double* turns_;
    int32_t* reflex_;
    int32_t* next_;
    int32_t* prev_;
    double area_ = 0;
    int32_t present_ = 0;
    int32_t nreflex_ = 0;
};

// The monotone sweep, then the ear cutting at three corners a piece; the
// sweep's failure does not stay in azerr when the ear cutting succeeds.
int32_t triangleIndices(const double* points, int32_t n, int32_t* indices, int32_t capacity,
                        int32_t* count)
{
    // Saved before the first sweep. The second function saves azerr only after that sweep has
    // failed, so its own restore would bring the failure back.
    const int32_t before = azerr;
    if (m_a6ldv3idx(points, n, indices, capacity, count) == 0) return 0;
    const int32_t status = m_a6ldvcnidx(points, n, 3, indices, capacity, count, nullptr, 0, nullptr);
    if (status == 0) azerr = before;
    return status;
}

// The corner limit used when there is none.
constexpr int32_t kNoLimit = 0x7FFFFFFF;

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6ldvcnidx(const double* points, int32_t n, int32_t maxCorners,
                               int32_t* indices, int32_t capacity, int32_t* count,
                               int32_t* sizes, int32_t sizeCapacity, int32_t* pieces)
{
    *count = 0;
    if (sizes) *pieces = 0;
    // An exact repeat of the first point is dropped, so a square given as five points is handled
    // as four and index 4 does not appear in the output. Without the n >= 2 test a single point
    // would match itself.
    if (n >= 2 && points[0] == at(points, n - 1)[0] && points[1] == at(points, n - 1)[1]) --n;
    // Without sizes the caller could not tell where pieces of varying length end.
    if (!sizes && maxCorners > 3) return fail(3);
    if (n <= 2) return 0;
    // A single triangle is passed through in the given order, with no test of its area.
    if (n == 3) {
        if (capacity < 3) return fail(1);
        if (sizes && sizeCapacity < 1) return fail(1);
        indices[0] = 0;
        indices[1] = 1;
        indices[2] = 2;
        *count = 3;
        if (sizes) {
            sizes[0] = 3;
            *pieces = 1;
        }
        return 0;
    }
    if (maxCorners == 3) {
        const int32_t before = azerr;
        if (m_a6ldv3idx(points, n, indices, capacity, count) == 0) {
            if (sizes) {
                const int32_t triangles = *count / 3;
                // The piece count rises with each size written, so it is right even when sizes
                // runs full.
                for (int32_t t = 0; t < triangles; ++t) {
                    if (t >= sizeCapacity) return fail(1);
                    sizes[t] = 3;
                    *pieces = t + 1;
                }
            }
            return 0;
        }
        // The failed sweep may have left indices behind; the ear cutting appends at *count and
        // must start from zero.
        azerr = before;
        *count = 0;
    }

    kv::WorkLevel level("a6ldvcnidx");
    double* turns = nullptr;
    int32_t *reflex = nullptr, *next = nullptr, *prev = nullptr;
    if (m_adgwbd(n, &turns) != 0 || m_adgwbl(n, &reflex) != 0 || m_adgwbl(n, &next) != 0 ||
        m_adgwbl(n, &prev) != 0)
        return fail(10);
    EarCutter cutter(points, maxCorners, indices, capacity, count, sizes, sizeCapacity, pieces,
                     turns, reflex, next, prev);
    return cutter.run(n);
}

// Here capacity and *count are in points, so out needs two doubles for each. On failure *count is
// not set, though sizes and *pieces may already have been written.
KV_EXPORT int32_t m_a6ldvcn(const double* points, int32_t n, int32_t maxCorners, double* out,
                            int32_t capacity, int32_t* count, int32_t* sizes,
                            int32_t sizeCapacity, int32_t* pieces)
{
    kv::WorkLevel level("a6ldvcn");
    int32_t* indices = nullptr;
    if (m_adgwbl(capacity > 0 ? capacity : 0, &indices) != 0) return fail(10);
    int32_t written = 0;
    if (const int32_t status = m_a6ldvcnidx(points, n, maxCorners, indices, capacity, &written,
                                            sizes, sizeCapacity, pieces))
        return status;
    for (int32_t k = 0; k < written; ++k) {
        out[2 * k] = points[2 * indices[k]];
        out[2 * k + 1] = points[2 * indices[k] + 1];
    }
    *count = written;
    return 0;
}

KV_EXPORT int32_t m_a6ldvc(const double* points, int32_t n, double* out, int32_t capacity,
                           int32_t* count, int32_t* sizes, int32_t sizeCapacity,
                           int32_t* pieces)
{
    // A null sizes fails with 3, because the limit is above three corners.
    return m_a6ldvcn(points, n, kNoLimit, out, capacity, count, sizes, sizeCapacity, pieces);
}

KV_EXPORT int32_t m_a6ldvt2(const double* points, int32_t n, double* triangles,
                            int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("a6ldvt2");
    int32_t* indices = nullptr;
    // n corners give at most n - 2 triangles, so 3n indices suffice: five corners need 9 of the
    // 15.
    const int32_t room = 3 * (n > 0 ? n : 0);
    if (m_adgwbl(room, &indices) != 0) return fail(10);
    int32_t written = 0;
    if (const int32_t status = triangleIndices(points, n, indices, room, &written)) return status;
    // Unlike in m_a6ldvcn, capacity counts doubles: two triangles are 6 corners and need 12. The
    // product is formed in 64 bits so that it cannot overflow.
    if (2 * int64_t{written} > capacity) return fail(1);
    for (int32_t k = 0; k < written; ++k) {
        triangles[2 * k] = points[2 * indices[k]];
        triangles[2 * k + 1] = points[2 * indices[k] + 1];
    }
    *count = written / 3;
    return 0;
}

// Triangulates points of stride doubles by way of a plane copy, then copies the whole original
// points, so heights and further values come out unchanged. Stride 2 is used in place, stride 4
// takes its first two values as the plane coordinates, and 3, 5, 6 and 8 are mapped into a plane
// frame; other strides fail with 3.
KV_EXPORT int32_t m_a6ldvtx(const double* points, int32_t n, int32_t stride,
                            const double* normal, double* triangles, int32_t capacity,
                            int32_t* count)
{
    kv::WorkLevel level("a6ldvtx");
    const int32_t np = n > 0 ? n : 0;
    const double* flat = points;
    if (stride != 2) {
        const bool spatial = stride == 3 || stride == 5 || stride == 6 || stride == 8;
        if (!spatial && stride != 4) return fail(3);
        double* local = nullptr;
        if (m_adgwbd(2 * np, &local) != 0) return fail(10);
        if (stride == 4) {
            for (int32_t k = 0; k < np; ++k) {
                local[2 * k] = points[4 * static_cast<std::ptrdiff_t>(k)];
                local[2 * k + 1] = points[4 * static_cast<std::ptrdiff_t>(k) + 1];
            }
        } else {
            double frame[12];
            // A given normal fixes the plane, and failing to build a frame from it gives 2;
            // otherwise the frame is derived from the points.
            if (normal) {
                if (m_a6tmlzx(points, np, stride, normal, frame) != 0) return fail(2);
            } else {
                m_a6tmlxx(points, np, stride, frame);
            }
            m_a6tr32x(frame, points, np, stride, local);
        }
        flat = local;
    }
    int32_t* indices = nullptr;
    if (m_adgwbl(3 * np, &indices) != 0) return fail(10);
    int32_t written = 0;
    if (const int32_t status = triangleIndices(flat, np, indices, 3 * np, &written)) return status;
    // Capacity is in doubles: with stride 8 one triangle takes 24. Nothing is written to triangles
    // unless everything fits.
    if (int64_t{stride} * written > capacity) return fail(1);
    for (int32_t k = 0; k < written; ++k)
        std::memcpy(triangles + static_cast<std::ptrdiff_t>(stride) * k,
                    points + static_cast<std::ptrdiff_t>(stride) * indices[k],
                    sizeof(double) * stride);
    *count = written / 3;
    return 0;
}

KV_EXPORT int32_t m_a6ldvt(const double* points, int32_t n, double* triangles, int32_t capacity,
                           int32_t* count)
{
    // Without a normal, the plane comes from the points themselves.
    return m_a6ldvtx(points, n, 3, nullptr, triangles, capacity, count);
}

}  // extern "C"
