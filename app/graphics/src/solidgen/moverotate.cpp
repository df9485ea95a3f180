// Move-rotate solids (34): a profile carried along a path and turned about
// a fixed axis by an angle that grows with the distance travelled. Each
// path segment is divided by the chord tolerance at the profile's larger
// distance from the axis over it; the caps are the profile and the same
// records moved by the frame of the first ring onto the last.
//
// Invariants
//  - The element is read only inside its own count and never written.
//  - Options, the attribute depth and GlDirectDraw are as on entry on every
//    exit, except the chord tolerance set from the factor.
#include <cmath>
#include <vector>

#include "db/transform.h"
#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/meshout.h"
#include "graphics/outlines.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "graphics/sweepcore.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/distance.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/pointlist.h"
#include "hlwaz/status.h"
#include "solid/streamtools.h"
#include "gensupport.h"

namespace kv::solidgen {
namespace {

// agrdth; clean drops the segments two loops share before the segments of
// a piece of pairs are joined (the pairs say which they are).
int32_t shapePoints(const double* shape, int32_t words, double* points, int32_t capacity, int32_t* written,
                    int32_t* sizes, int32_t* kinds, int32_t pieceCapacity, int32_t* pieces, bool clean)
{
    *written = 0;
    *pieces = 0;
    // The sum is taken in 64 bits because the count plus its header word would overflow at the
    // largest 32-bit count.
    if (words < 1 || countOf(shape) < 0 || int64_t{countOf(shape)} + 1 > words) return 5;
    if (capacity < 0 || pieceCapacity < 0) return 1;
    kv::WorkLevel level("agrdth");
    // A run of segment pairs takes up to twice the doubles of its joined points, so the raw buffer
    // is twice the result's capacity plus slack for each piece.
    const int64_t size = 2 * (int64_t{pieceCapacity} + capacity);
    if (size > kStackDoubles) return 10;
    WorkArray path, raw;
    if (path.take(size_t(size)) || raw.take(size_t(size))) return 10;
    int32_t stream = 0;
    if (const int32_t s = agShapeToPath(shape, path.data(), static_cast<int32_t>(size), &stream)) return s;
    int32_t used = 0, n = 0;
    if (const int32_t s = agPathToPoints(path.data(), stream, raw.data(), nullptr, static_cast<int32_t>(size), &used,
                                         sizes, kinds, pieceCapacity, &n))
        return s;
    if (clean)
        if (const int32_t s = agrmsrlv(raw.data(), nullptr, sizes, kinds, &used, pieceCapacity, &n)) return s;
    int64_t from = 0, to = 0;
    for (int32_t k = 0; k < n; ++k) {
        const int32_t piece = sizes[k];
        if (piece < 0 || from + piece > used) return 5;
        const double* p = raw.data() + from;
        // Kind 0 holds segments as start and end points, six doubles each. Joining keeps every
        // start and the last end: 18 doubles are 3 segments and become 4 points, 12 doubles. Other
        // pieces are copied as they are.
        if (kinds[k] == 0 && piece >= 6) {
            const int64_t segments = piece / 6;
            if (to + 3 * (segments + 1) > capacity) return 1;
            for (int64_t s = 0; s < segments; ++s) std::copy_n(p + 6 * s, 3, points + to + 3 * s);
            std::copy_n(p + 6 * (segments - 1) + 3, 3, points + to + 3 * segments);
            // The table entry must follow the joined length, since callers step through the points
            // by these sizes; from still advances by the raw length.
            sizes[k] = static_cast<int32_t>(3 * (segments + 1));
        } else {
            if (to + piece > capacity) return 1;
            std::copy_n(p, piece, points + to);
        }
        to += sizes[k];
        from += piece;
    }
    *written = static_cast<int32_t>(to);
    *pieces = n;
    return 0;
}

// kPoints counts doubles, not points: 40000 hold 13333 points, shared by the profile and the path.
constexpr int32_t kPieces = 10000, kPoints = 40000;

// The largest distance of n points from the axis line; false when the
// distance cannot be taken.
bool axisDistance(const double* points, int64_t n, const double* axis, double* d)
{
    *d = 0;
    for (int64_t i = 0; i < n; ++i) {
        double r = 0;
        if (m_a6bd1(3, points + 3 * i, axis, &r) != 0) return false;
        *d = std::max(*d, r);
    }
    return true;
}

// The rows matrix (p M + T) that carries frame F1 onto frame F2.
void frameToFrame(const double* f1, const double* f2, double* m)
{
    // With the origin in the first three values and orthonormal axes in the next nine, M is the
    // sum over the axes of F1's axis times F2's. T is then F2's origin less the image of F1's, so
    // origin lands on origin.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double v = 0;
            for (int k = 0; k < 3; ++k) v += f1[3 + 3 * k + i] * f2[3 + 3 * k + j];
            m[3 * i + j] = v;
        }
    for (int j = 0; j < 3; ++j) m[9 + j] = f2[j] - (f1[0] * m[j] + f1[1] * m[3 + j] + f1[2] * m[6 + j]);
}

// Builds all rings in memory first, then emits the side mesh and, for code 34, two caps behind it.
// Word 0 of the output stays free until the length is known.
int32_t moveRotate(const double* e, double* out, int32_t room, int32_t* written)
{
    *written = 0;
    const int32_t pw = partWords(e, 1);
    if (pw == 0) return 5;
    const int32_t qw = partWords(e, 1 + int64_t{pw});
    // The trailer is eight doubles: six for the axis, then the angle and the tolerance factor.
    // With parts of 10 and 8 words it starts at index 19 and ends at 26, so the count must be at
    // least 26.
    if (qw == 0 || 1 + int64_t{pw} + qw + 7 > countOf(e)) return 5;
    const double* profile = e + 1;
    const double* pathElement = profile + pw;
    const double* axis = pathElement + qw;
    const double theta = axis[6], f = axis[7];

    if (kv::engine::attributeDepth() >= agOptions.attributeDepthLimit) return 2;
    // Nothing here pops this level, whichever return is taken; the SavedModes scope in agsmrv
    // surrounds the call.
    if (!kv::engine::pushAttribute(0)) return 2;

    std::vector<int32_t> sizes(kPieces), kinds(kPieces);
    WorkArray pts;
    if (pts.take(kPoints)) return 10;
    int32_t pu = 0, pp = 0;
    if (const int32_t s = shapePoints(profile, pw, pts.data(), kPoints, &pu, sizes.data(), kinds.data(), kPieces, &pp,
                                      boxMode() != 2))
        return s;
    if (pu < 3) return 6;
    const int32_t k = pu / 3;
    int32_t qu = 0, qp = 0;
    if (const int32_t s = shapePoints(pathElement, qw, pts.data() + pu, kPoints - pu, &qu, sizes.data() + pp,
                                      kinds.data() + pp, kPieces - pp, &qp, false))
        return s;
    double* Q = pts.data() + pu;
    // The call may change qu, so the number of path points is taken only afterwards.
    m_a6rpa3(Q, &qu);
    const int32_t m = qu / 3;
    if (m < 2) return 6;  // a path of one point has no direction and no segment

    double N[3];
    if (m_a6pnr3(pts.data(), k, N) != 0) return 9;
    double d0[3];
    sub3(Q + 3, Q, d0);
    const bool turnedBack = dot3(N, d0) < 0;
    // A profile facing against the first path segment is reversed so the side mesh keeps one
    // orientation. The piece tables must turn round with the points: sizes 12, 6 become 6, 12.
    if (turnedBack && outlineMode() == 0 && boxMode() != 2) {
        m_a6rvrs(pts.data(), pu, 3, pts.data());
        m_a6irvrs(sizes.data(), pp, sizes.data());
        m_a6irvrs(kinds.data(), pp, kinds.data());
        N[0] = -N[0], N[1] = -N[1], N[2] = -N[2];
    }
    std::vector<double> lengths(static_cast<size_t>(m));
    double L = 0;
    int32_t segments = 0;
    if (const int32_t s = agPolyLengths(Q, m, &L, lengths.data(), m, &segments)) return s;
    // This must precede the agArcSegCount calls, which divide each segment by the chord tolerance.
    real(100) = real(101) * f;

    // The grid, ring after ring; moved holds the profile moved but not turned.
    std::vector<double> grid, moved(pts.data(), pts.data() + pu), next(static_cast<size_t>(pu));
    try {
        grid.assign(pts.data(), pts.data() + pu);
    } catch (const std::bad_alloc&) {
        return 10;
    }
    double d = 0;
    if (!axisDistance(moved.data(), k, axis, &d)) return 9;
    double turned = 0;
    for (int32_t i = 0; i + 1 < m; ++i) {
        double delta[3];
        sub3(Q + 3 * (i + 1), Q + 3 * i, delta);
        for (int32_t p = 0; p < k; ++p)
            for (int c = 0; c < 3; ++c) next[size_t(3 * p + c)] = moved[size_t(3 * p + c)] + delta[c];
        double d2 = 0;
        if (!axisDistance(next.data(), k, axis, &d2)) return 9;
        // Each segment turns by its share of the length: 2 out of 10 with an angle of 90 gives 18.
        // A path of zero length gets no turn.
        const double t = L > 0 ? theta * lengths[size_t(i)] / L : 0;
        int32_t s = 1;
        // Distance from a line is convex along a straight move, so the larger of the two end
        // values bounds the whole segment. At least one step is kept, or the segment's end would
        // have no ring.
        agArcSegCount(std::max(d, d2), t, &s);
        s = std::max(s, 1);
        if (int64_t(grid.size()) + int64_t{s} * pu > kStackDoubles) return 10;
        try {
            // Reserving inside the try keeps the resize calls below from allocating, so they
            // cannot throw out of the loop.
            grid.reserve(grid.size() + size_t(s) * size_t(pu));
        } catch (const std::bad_alloc&) {
            return 10;
        }
        for (int32_t step = 1; step <= s; ++step) {
            for (int32_t p = 0; p < k; ++p)
                for (int c = 0; c < 3; ++c) moved[size_t(3 * p + c)] += delta[c] / s;
            // Each ring comes from the unturned profile and the total angle so far. Turning the
            // previous ring instead would also swing the later path steps round the axis.
            turned += t / s;
            double M[12];
            m_a6bgrm(axis, turned, M);
            const size_t at = grid.size();
            grid.resize(at + size_t(pu));
            m_a6bm33(moved.data(), k, M, grid.data() + at);
        }
        d = d2;
    }
    const int32_t total = static_cast<int32_t>(grid.size());
    const int32_t rings = total / pu;
    if (boxMode() != 0) {
        double box[6];
        if (const int32_t s = agBoxOfPoints(grid.data(), total / 3, box, 1)) return s;
    }

    if (room < 1) return 1;
    int32_t at = 1;
    if (boxMode() != 2) {
        // Across the profile the grid is one piece of three doubles per ring: segments cut into 4
        // and 3 steps give 8 rings and a track of 24.
        const int32_t track = 3 * rings, flag = 1;
        int32_t w = 0;
        if (const int32_t s = agamsmt(grid.data(), nullptr, k, total, sizes.data(), kinds.data(), pp, &track, &flag,
                                      1, out + at, room - at, &w))
            return s;
        at += w;
    }
    if (code32(e) == 34) {
        const int32_t savedBox = boxMode();
        // Box mode 2 is lowered to 1 for this call because the start cap's records are needed to
        // derive the end cap and its box. The mode is put back before the status is tested.
        if (savedBox == 2) opt(12) = 1;
        int32_t w1 = 0;
        // Only half the remaining room is offered, so the moved copy of the same length is sure to
        // fit.
        const int32_t s1 = agpln3(profile, pw, out + at, (room - at) / 2, &w1);
        opt(12) = savedBox;
        if (s1 != 0) return s1;
        double F1[12], F2[12], N2[3];
        const double* last = grid.data() + total - pu;
        if (m_a6pnr3(last, k, N2) != 0) return 9;
        m_a6tm3z(grid.data(), grid.data() + 3, N, F1);
        m_a6tm3z(last, last + 3, N2, F2);
        double R[12];
        frameToFrame(F1, F2, R);
        double* start = out + at;
        double* end = start + w1;
        a7TransformRows(R, start, w1, end);
        if (boxMode() != 0) {
            double box[6];
            if (const int32_t s = agBoxElements3(end, w1, box, 1)) return s;
            if (boxMode() == 2) return 0;
        }
        if (outlineMode() == 0) {
            // Both caps come out with the same sense, so one is reversed to make them face
            // opposite ways; which one depends on whether the profile faced along the path.
            double* reversed = turnedBack ? end : start;
            a8RevStream(reversed, w1, reversed);
        }
        at += 2 * w1;
    }
    if (boxMode() == 2 || at < 2) return 0;
    // Outline output is 35; otherwise 39 marks a body with caps and 38 one without.
    out[0] = header(outlineMode() > 0 ? 35 : code32(e) == 34 ? 39 : 38, at - 1);
    *written = at;
    return 0;
}

}  // namespace
}  // namespace kv::solidgen

using namespace kv::solidgen;

int32_t agrdth(const double* shape, int32_t words, double* points, int32_t capacity, int32_t* written, int32_t* sizes,
               int32_t* kinds, int32_t pieceCapacity, int32_t* pieces)
{
    const int32_t s = shapePoints(shape, words, points, capacity, written, sizes, kinds, pieceCapacity, pieces, false);
    return s ? kv::fail(s) : 0;
}

int32_t agsmrv(const double* element, double* out, int32_t capacity, int32_t* written)
{
    int32_t s = 0;
    double chord = 0;
    {
        SavedModes keep;
        opt(8) = 1;
        opt(0) = opt(22) = opt(26) = 0;
        kv::WorkLevel level("agsmrv");
        s = moveRotate(element, out, capacity, written);
        // The tolerance is read before the scope closes and stored again after it, because leaving
        // the scope puts the saved options back and would lose it.
        chord = real(100);
    }
    real(100) = chord;
    if (s != 0) *written = 0;
    return s ? kv::fail(s) : 0;
}
