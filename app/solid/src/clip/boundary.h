// The boundary pieces of a region at which the clippers cut: each segment,
// each side of a polyline (with the implied closing side of a closed one
// unless its last point repeats its first) and each arc. The outside
// variants read the members of a face (10026) as boundary records too.
#pragma once
#include <new>
#include <vector>

#include "common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/segment.h"

namespace kv::solid {

// Calls side(const double* seg4) and arc(const double* arc7) for every
// piece; a non-zero status of either ends the walk and is returned. 2 for a
// damaged region.
template <class Side, class Arc>
int32_t eachBoundaryPiece(const double* region, int64_t words, bool enterFaces, Side side, Arc arc)
{
    for (int64_t pos = 0; pos < words;) {
        if (!fits(region, words, pos)) return kv::fail(2);
        const double* h = region + pos;
        const double* p = h + 1;
        const int32_t code = codeAt(h), n = countAt(h);
        if (enterFaces && code == EC::Plane2D + EC::FaceNoNormal) {
            pos += 1;
            continue;
        }
        int32_t status = 0;
        switch (code - EC::Plane2D) {
        case EC::Segment:
            if (n >= 4) status = side(p);
            break;
        case EC::OpenPolyline: case EC::ClosedPolyline: {
            const int64_t points = n / 2;
            for (int64_t i = 1; i < points && status == 0; ++i) status = side(p + 2 * (i - 1));
            if (status == 0 && code == EC::Plane2D + EC::ClosedPolyline && points >= 2 &&
                !samePoint(p + 2 * (points - 1), p, 2)) {
                const double closing[4] = {p[2 * (points - 1)], p[2 * (points - 1) + 1], p[0], p[1]};
                status = side(closing);
            }
            break;
        }
        case EC::Arc:
            if (n >= 7) status = arc(p);
            break;
        default:
            break;
        }
        if (status != 0) return status;
        pos += recordWords(h);
    }
    return 0;
}

// The cut points (2 doubles each) of one call, room for Doubles of them at
// first, growing with the crossings: a line across many holes of a region
// has as many cut points as it crosses sides.
template <int Doubles>
class CutPoints {
public:
    CutPoints() { pts_.reserve(Doubles); }
    // 0; 10 when no memory is left for more.
    int32_t add(const double* p)
    {
        const size_t at = 2 * static_cast<size_t>(n_);
        try {
            if (pts_.size() < at + 2) pts_.resize(at + 2);
        } catch (const std::bad_alloc&) {
            return kv::fail(10);
        }
        pts_[at] = p[0];
        pts_[at + 1] = p[1];
        ++n_;
        return 0;
    }
    double* data() { return pts_.data(); }
    const double* point(int32_t i) const { return pts_.data() + 2 * i; }
    // Lowering the count drops the points past it (the next add writes
    // where they were).
    int32_t& count() { return n_; }

private:
    std::vector<double> pts_;
    int32_t n_ = 0;
};

// The points where the circle of an arc meets the line through a segment,
// kept where they lie on the segment (ends included), each handed to add. A
// pair the kernel cannot cross (a radius or a segment within eps) gives no
// points and leaves azerr as found.
template <class Add>
int32_t arcMeetsSegment(const double* arc, const double* segment, Add add)
{
    double c[4];
    int32_t kind = 1, sub = 0;
    {
        StatusKeeper keep;
        if (m_a6acn1(arc, segment, c, &kind, &sub) != 0 || kind < 2 || kind > 8) return 0;
    }
    for (int i = 0; i < (kind >= 6 ? 2 : 1); ++i) {
        int32_t at = 9;
        {
            StatusKeeper keep;
            if (m_a6bcn3(c + 2 * i, segment, &at) != 0 || at < -1 || at > 1) continue;
        }
        if (const int32_t st = add(c + 2 * i); st != 0) return st;
    }
    return 0;
}

// The class of a point against the region (status of a8lcp2 on failure).
int32_t classOf(const double* point, const double* region, int32_t words, const double* box, int32_t* cls);

}  // namespace kv::solid
