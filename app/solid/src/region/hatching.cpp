// The 2D stream routines of pattern hatching: local streams back to world
// coordinates and into 3D, the class of a tile against the region, and the
// shift and scaling of a pattern cell.
//
// Invariants
//  - The routines without a capacity (back, shift, scale) write exactly the
//    input's length; a damaged record is copied as it stands with everything
//    after it, and azerr is set to 2.
//  - The routines with a capacity check each record before writing it.
#include <algorithm>
#include <cstring>

#include "common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "solid/region.h"

namespace kv::solid {
namespace {

// The containers that the shift and both scalings step into. Their header holds the word count of
// the members, which stays right where record lengths are kept and has to be worked out anew in
// scaleXY.
bool isFlatContainer(int32_t code)
{
    return code == EC::Plane2D + EC::Set || code == EC::Plane2D + EC::CompositeCurve ||
           code == EC::Plane2D + EC::ClosedCompositeCurve;
}

// Walks a stream record by record for the routines that keep its length:
// each record is first copied to out, then edit(code, payload, count) changes
// it in place; `enter(code)` names the containers whose members are read as
// records (their header copied alone).
template <class Enter, class Edit>
void editInPlace(const double* s, int64_t words, double* out, Enter enter, Edit edit)
{
    for (int64_t pos = 0; pos < words;) {
        const double* h = s + pos;
        double* o = out + pos;
        // Without a usable length the next record cannot be found, so the remaining words go over
        // in one block and the walk ends. The output still has exactly `words` words.
        if (!fits(s, words, pos)) {
            std::memmove(o, h, static_cast<size_t>(words - pos) * sizeof(double));
            kv::fail(2);
            return;
        }
        const int32_t code = codeAt(h);
        if (enter(code)) {
            o[0] = h[0];
            // Stepping over the header alone makes the first member the next record, so nested
            // containers need neither recursion nor a depth limit. The copied count stays valid
            // because no member changes its length.
            pos += 1;
            continue;
        }
        const int64_t n = recordWords(h);
        // memmove lets out be the stream itself. The edit that follows works on the copy, so a
        // separate input array is left as it was.
        std::memmove(o, h, static_cast<size_t>(n) * sizeof(double));
        // The edit gets the kind without the 2D offset and the raw word count. That count may be
        // too short for the kind, so each edit has to test it before it subtracts the fixed words.
        // Records that are not 2D stay as copied.
        if (is2D(code)) edit(code - EC::Plane2D, o + 1, countAt(h));
        pos += n;
    }
}

// ---- into 3D -------------------------------------------------------------------------

class Lift {
public:
    // run walks the records, record converts one of them, and nested calls run again for the
    // members of a container. All of them append at w_. The system needs at least twelve doubles,
    // since words 9 to 11 are written out as the plane's normal.
    Lift(const double* system, double* out, int64_t capacity) : sys_(system), out_(out), capacity_(capacity) {}

    int32_t run(const double* s, int64_t words, int depth)
    {
        for (int64_t pos = 0; pos < words; pos += recordWords(s + pos)) {
            // For a nested walk `words` is the container's own count, so a member that reaches
            // past the end of its container fails with 2 even if the stream goes on behind it.
            if (!fits(s, words, pos)) return kv::fail(2);
            if (const int32_t status = record(s + pos, depth); status != 0) return status;
        }
        return 0;
    }
    int64_t written() const { return w_; }

private:
    // put, points, vector and normal write without a check of their own. Room for the whole record
    // has to be confirmed here first, otherwise they would run past the output.
    bool room(int64_t n) const { return w_ + n <= capacity_; }
    double* put(double v)
    {
        out_[w_] = v;
        return out_ + w_++;
    }
    // Takes 2n words of plane coordinates and appends 3n words, which is why lifted records are
    // longer and their headers are built anew.
    void points(const double* p, int64_t n)
    {
        m_a6tri23(sys_, p, static_cast<int32_t>(n), out_ + w_);
        w_ += 3 * n;
    }
    // An axis direction has its own conversion, apart from the points, because the origin of the
    // system must not be added to it.
    void vector(const double* v)
    {
        m_a6tri23v(sys_, v, 1, out_ + w_);
        w_ += 3;
    }
    void normal()
    {
        for (int i = 9; i < 12; ++i) put(sys_[i]);
    }
    // A container whose members are lifted by a nested walk; `extra` words
    // (the face's normal) follow them.
    int32_t nested(int32_t code, const double* h, int depth, bool withNormal)
    {
        if (depth >= kMaxNesting) return kv::fail(2);
        if (!room(1)) return kv::fail(1);
        // The header's word is reserved now and filled at the end, as the members' lifted length
        // is not known before they are written.
        const int64_t at = w_++;
        if (const int32_t status = run(h + 1, countAt(h), depth + 1); status != 0) return status;
        if (withNormal) {
            if (!room(3)) return kv::fail(1);
            normal();
        }
        // The count leaves out the header itself. A face holding one segment of 5 words gets 7
        // words for the lifted segment and 3 for the normal, so its header says 10.
        out_[at] = header(code, static_cast<int32_t>(w_ - at - 1));
        return 0;
    }

    int32_t record(const double* h, int depth)
    {
        const int32_t code = codeAt(h);
        const int32_t n = countAt(h);
        const double* p = h + 1;
        const int32_t kind = is2D(code) ? code - EC::Plane2D : 0;
        // Tells the two failures apart: 2 for a record with fewer words than its kind needs, 1 for
        // an output that is full. The length is tested first, so a short record gives 2 in either
        // case.
        auto need = [&](int32_t least, int64_t words) {
            if (n < least) return kv::fail(2);
            return room(words) ? 0 : kv::fail(1);
        };
        switch (kind) {
        case EC::FaceNoNormal:
            return nested(EC::Face, h, depth, true);
        case EC::CompositeCurve: case EC::ClosedCompositeCurve: case EC::Set:
            return nested(kind, h, depth, false);
        case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline: {
            // An odd trailing word is dropped by the division. A segment with n = 4 gives k = 2
            // and a record of 6 words behind its header.
            const int64_t k = n / 2;
            if (const int32_t st = need(0, 1 + 3 * k); st != 0) return st;
            put(header(kind, static_cast<int32_t>(3 * k)));
            points(p, k);
            return 0;
        }
        case EC::Circle: case EC::Polygon:
            // Two points make 6 words, the radius 1, the normal 3 and the closing word 1, which
            // gives the count 11 and 12 words with the header. The closing word is taken from the
            // end of the record, since n may be more than 6.
            if (const int32_t st = need(6, 12); st != 0) return st;
            put(header(kind, 11));
            points(p, 2);
            put(p[4]);
            normal();
            put(p[n - 1]);
            return 0;
        case EC::Arc:
            // As for the circle but with three points: 9 + 1 + 3 + 1 = 14 words behind the header.
            if (const int32_t st = need(8, 15); st != 0) return st;
            put(header(kind, 14));
            points(p, 3);
            put(p[6]);
            normal();
            put(p[7]);
            return 0;
        case EC::Ellipse:
            if (const int32_t st = need(9, 16); st != 0) return st;
            put(header(kind, 15));
            points(p, 2);
            put(p[4]), put(p[5]);
            vector(p + 6);
            normal();
            put(p[8]);
            return 0;
        case EC::EllipticArc:
            // Three points, two radii, the axis direction, the normal and the closing word: 9 + 2
            // + 3 + 3 + 1 = 18. The 11 flat words thus need 19 words of room.
            if (const int32_t st = need(11, 19); st != 0) return st;
            put(header(kind, 18));
            points(p, 3);
            put(p[6]), put(p[7]);
            vector(p + 8);
            normal();
            put(p[10]);
            return 0;
        case EC::OpenBezier: case EC::ClosedBezier: {
            // The two leading words are not coordinates and pass unchanged. The test on n keeps k
            // from going negative before need has refused a record that is too short.
            const int64_t k = n >= 2 ? (n - 2) / 2 : 0;
            if (const int32_t st = need(2, 3 + 3 * k); st != 0) return st;
            put(header(kind, static_cast<int32_t>(2 + 3 * k)));
            put(p[0]), put(p[1]);
            points(p + 2, k);
            return 0;
        }
        default:
            // Records of other kinds, and those that are not 2D, go through word for word.
            if (!room(n + 1)) return kv::fail(1);
            std::memcpy(out_ + w_, h, static_cast<size_t>(n + 1) * sizeof(double));
            w_ += n + 1;
            return 0;
        }
    }

    const double* sys_;
    double* out_;
    int64_t capacity_;
    int64_t w_ = 0;
};

// ---- scaling by two factors ---------------------------------------------------------------

int32_t scaleXY(double fx, double fy, const double* s, int64_t words, double* out, int64_t capacity, int64_t& w,
                int depth)
{
    // Unlike editInPlace this needs an output apart from the stream: arcs grow from 9 to 12 words
    // and would overwrite input not yet read, and the copies use memcpy.
    for (int64_t pos = 0; pos < words; pos += recordWords(s + pos)) {
        if (!fits(s, words, pos)) return kv::fail(2);
        const double* h = s + pos;
        const int32_t code = codeAt(h);
        const int32_t n = countAt(h);
        const double* p = h + 1;
        if (code == EC::Plane2D + EC::Segment || code == EC::Plane2D + EC::OpenPolyline) {
            if (w + n + 1 > capacity) return kv::fail(1);
            double* o = out + w;
            std::memcpy(o, h, static_cast<size_t>(n + 1) * sizeof(double));
            // The words are x, y pairs behind the header. The bound k + 2 <= n leaves an odd last
            // word unscaled instead of writing past the record.
            for (int32_t k = 0; k + 2 <= n; k += 2) o[1 + k] *= fx, o[2 + k] *= fy;
            w += n + 1;
        } else if (code == EC::Plane2D + EC::Arc) {
            if (n < 8) return kv::fail(2);
            if (w + 12 > capacity) return kv::fail(1);
            double* o = out + w;
            // A circular arc does not stay circular under two different factors, so it is
            // rewritten as an elliptic arc with a count of 11.
            o[0] = header(EC::Plane2D + EC::EllipticArc, 11);
            for (int k = 0; k < 6; k += 2) o[1 + k] = p[k] * fx, o[2 + k] = p[k + 1] * fy;
            // The one radius becomes two, along x and along y, and the axis direction is set to
            // (1, 0) to match. Radius 2 with factors 3 and 1 gives the radii 6 and 2.
            o[7] = p[6] * fx, o[8] = p[6] * fy;
            o[9] = 1, o[10] = 0;
            o[11] = p[7];
            w += 12;
        } else if (isFlatContainer(code)) {
            if (depth >= kMaxNesting) return kv::fail(2);
            if (w + 1 > capacity) return kv::fail(1);
            // The header waits until the members are written because arcs inside lengthen the
            // container. A set around one arc goes from a count of 9 to 12.
            const int64_t at = w++;
            if (const int32_t status = scaleXY(fx, fy, p, n, out, capacity, w, depth + 1); status != 0) return status;
            out[at] = header(code, static_cast<int32_t>(w - at - 1));
        } else {
            if (w + n + 2 > capacity) return kv::fail(1);
            std::memcpy(out + w, h, static_cast<size_t>(n + 1) * sizeof(double));
            w += n + 1;
        }
    }
    return 0;
}

// ---- tiles -------------------------------------------------------------------------------------

// Room of the contact list of one tile edge: 51 points, the two corners
// included.
constexpr int kContactRoom = 51;

// Boxes are min x, min y, max x, max y. They count as apart when the gap is wider than eps, so
// boxes that touch are still examined. With eps 0.1, a box ending at x = 10 and one starting at
// 10.5 are apart.
bool boxesApart(const double* a, const double* b, double eps)
{
    return a[0] > b[2] + eps || a[1] > b[3] + eps || b[0] - eps > a[2] || b[1] - eps > a[3];
}

// Collects the points where one tile edge meets the region. Once the corners are added, they cut
// the edge into pieces that can each be tested by a midpoint.
class TileEdge {
public:
    // False when the list is full: the tile is then taken as crossed.
    bool add(const double* p)
    {
        // Stops at 49 points so that corners, which does not check, finds its two places free.
        if (n_ >= kContactRoom - 2) return false;
        pts_[2 * n_] = p[0], pts_[2 * n_ + 1] = p[1];
        ++n_;
        return true;
    }
    void corners(const double* a, const double* b)
    {
        pts_[2 * n_] = a[0], pts_[2 * n_ + 1] = a[1];
        pts_[2 * n_ + 2] = b[0], pts_[2 * n_ + 3] = b[1];
        n_ += 2;
    }
    double* points() { return pts_; }
    // Handed out by reference so that the clean-up of the list can write back a changed number of
    // points.
    int32_t& count() { return n_; }

private:
    double pts_[2 * kContactRoom];
    int32_t n_ = 0;
};

// Results of tileClass, passed on as plain numbers by a8TileInRegion. kInside means that the tile
// lies in the region, kHolds that the tile contains the region.
enum : int32_t { kApart = 0, kCrossed = 1, kInside = 2, kHolds = 3 };

// One tile edge against the region's records: kCrossed when it decides,
// else -1 with the state carried on.
int32_t tileEdge(const double* region, int64_t words, const double* rbox, const double* a, const double* b,
                 int32_t& state)
{
    const double edge[4] = {a[0], a[1], b[0], b[1]};
    TileEdge list;
    // The state runs on over the four edges: -1 no contact yet, 0 a mere touch, 3 contacts still
    // to be judged, 1 a piece seen outside the region, 2 a piece seen inside. A new contact never
    // takes back 1 or 2.
    auto touch = [&](const double* p, int32_t newState) {
        if (!list.add(p)) return false;
        if (newState == 0) {
            if (state == -1) state = 0;
        } else if (state != 1 && state != 2) {
            state = 3;
        }
        return true;
    };
    for (int64_t pos = 0; pos < words; pos += recordWords(region + pos)) {
        // A damaged region cannot be judged, so the tile is reported as crossed rather than as
        // wholly in or out.
        if (!fits(region, words, pos)) return kCrossed;
        const double* h = region + pos;
        const double* p = h + 1;
        const int32_t code = codeAt(h), n = countAt(h);
        if (code == EC::Plane2D + EC::Segment && n >= 4) {
            double c[2];
            int32_t kind = -1, sub = 0;
            m_a6bcc3(edge, p, c, &kind, &sub);
            // Kind 1 decides the tile at once. Kind 0 is noted as a touch without a point, and
            // higher kinds add their contact point to the list.
            if (kind == 1) return kCrossed;
            if (kind == 0) {
                if (state == -1) state = 0;
            } else if (kind > 1 && !touch(c, 3)) {
                return kCrossed;
            }
        } else if ((code == EC::Plane2D + EC::Arc && n >= 7) || (code == EC::Plane2D + EC::EllipticArc && n >= 10)) {
            const bool elliptic = code == EC::Plane2D + EC::EllipticArc;
            double c[4];
            int32_t count = 0, kind = 0;
            {
                StatusKeeper keep;  // a degenerate curve touches nothing
                const int32_t status = elliptic ? m_a6ocr3(p, edge, c, &count, &kind) : m_a6acr3(p, edge, c, &count, &kind);
                if (status != 0) continue;
            }
            // A single contact is listed as a touch, which leaves a state above 0 as it is. For a
            // circular arc, kind 2 settles the tile straight away.
            if (count == 1) {
                if (kind == 2 && !elliptic) return kCrossed;
                if (!touch(c, 0)) return kCrossed;
            } else if (count >= 2) {
                int32_t onEdge = 0, onArc = 0;
                // start, end, centre and (major) radius lead both records
                const double arc[7] = {p[0], p[1], p[2], p[3], p[4], p[5], p[6]};
                {
                    StatusKeeper keep;
                    m_a6bcn3(c, edge, &onEdge);
                }
                m_a6apck(arc, c, &onArc);
                // The first of the two contacts is located on the edge and on the arc, and one
                // combination proves a crossing. Otherwise both points are listed and the
                // midpoints below decide.
                if (onEdge == 0 && onArc == 2) return kCrossed;
                if (!touch(c, 3) || !touch(c + 2, 3)) return kCrossed;
            }
        }
    }
    // The state may stem from an earlier edge, so an edge without contacts is tested too, by the
    // midpoint between its corners.
    if (state > 0) {
        list.corners(a, b);
        m_a6rsp2(list.points(), &list.count());
        m_a6sort(edge, list.points(), list.count());
        const double* q = list.points();
        // Neighbours are paired, so the list has to be in order along the edge. An edge from x = 0
        // to 10 with contacts at 4 and 7 is tested at 2, 5.5 and 8.5.
        for (int32_t i = 1; i < list.count(); ++i) {
            const double mid[2] = {(q[2 * i - 2] + q[2 * i]) / 2, (q[2 * i - 1] + q[2 * i + 1]) / 2};
            // 2 stands for undecided: when the point test fails, the piece leaves the state
            // untouched.
            int32_t r = 2;
            if (a8lcp2(mid, region, static_cast<int32_t>(words), rbox, &r) != 0) r = 2;
            // -1 is inside and 1 is outside. Pieces of both sorts, even on different edges of the
            // tile, mean that the boundary runs through it.
            if (r == -1) {
                if (state == 1) return kCrossed;
                state = 2;
            } else if (r == 1) {
                if (state == 2) return kCrossed;
                state = 1;
            }
        }
    }
    return -1;
}

int32_t tileClass(const double* region, int64_t words, const double* rbox, const double* corners,
                  const double* tbox)
{
    const double eps = kernelEps();
    if (boxesApart(rbox, tbox, eps)) return kApart;
    // A region box within the tile box settles the case without looking at any record. The
    // comparison is exact, without eps.
    if (rbox[0] >= tbox[0] && rbox[1] >= tbox[1] && tbox[2] >= rbox[2] && tbox[3] >= rbox[3]) return kHolds;
    int32_t state = -1;
    for (int e = 0; e < 4; ++e) {
        const double* a = corners + 2 * e;
        // The remainder closes the ring: the fourth edge runs from corner 3 back to corner 0.
        const double* b = corners + 2 * ((e + 1) % 4);
        const double ebox[4] = {std::min(a[0], b[0]), std::min(a[1], b[1]), std::max(a[0], b[0]), std::max(a[1], b[1])};
        if (boxesApart(rbox, ebox, eps)) continue;
        if (tileEdge(region, words, rbox, a, b, state) == kCrossed) return kCrossed;
    }
    if (state == -1) {
        // Without contact the whole tile lies on one side, so its first corner speaks for all of
        // it. A failed point test counts as outside.
        int32_t r = 1;
        if (a8lcp2(corners, region, static_cast<int32_t>(words), rbox, &r) != 0) r = 1;
        return r == -1 ? kInside : kApart;
    }
    if (state == 1) {
        // The tile's edges touch the region but run outside it, so either the tile surrounds the
        // region or the two are neighbours. The first point of the region's first record, tested
        // against the four corners, tells which.
        if (words < 3 || !fits(region, words, 0) || countAt(region) < 2) return kApart;
        int32_t r = 1;
        if (m_a6lcp2(region + 1, corners, 4, tbox, &r) != 0) r = 1;
        return r == -1 ? kHolds : kApart;
    }
    return kInside;
}

}  // namespace
}  // namespace kv::solid

using namespace kv::solid;

// Out may be the stream itself. Each record is already copied when its points are converted in
// place, and its header and count are kept.
extern "C" KV_EXPORT void a8Stream2Back(const double* system, const double* stream, int32_t words, double* out)
{
    editInPlace(
        stream, words, out, [](int32_t code) { return code == EC::Plane2D + EC::FaceNoNormal; },
        [system](int32_t kind, double* p, int32_t n) {
            switch (kind) {
            case EC::Segment: case EC::OpenPolyline: case EC::ClosedPolyline:
                m_a6tri2(system, p, n / 2, p);
                break;
            case EC::Circle: case EC::Arc:
                // The two words behind the points are no coordinates and stay: n = 6 gives the two
                // points of a circle, n = 8 the three of an arc.
                if (n >= 2) m_a6tri2(system, p, (n - 2) / 2, p);
                break;
            case EC::Ellipse: case EC::EllipticArc:
                if (n >= 5) {
                    // Five words are not points: two radii, two for the axis direction and the
                    // last one. For n = 9, k is 2 and the direction lies at word 6; for n = 11, k
                    // is 3 and it lies at word 8.
                    const int32_t k = (n - 5) / 2;
                    m_a6tri2(system, p, k, p);
                    m_a6tri2v(system, p + 2 * k + 2, 1, p + 2 * k + 2);
                }
                break;
            case EC::OpenBezier: case EC::ClosedBezier:
                if (n >= 2) m_a6tri2(system, p + 2, (n - 2) / 2, p + 2);
                break;
            default:
                break;
            }
        });
}

// `written` may be null and is set on success alone. After a failure out can hold a part of the
// result.
extern "C" KV_EXPORT int32_t a8Stream2To3(const double* system, const double* stream, int32_t words, double* out,
                                          int32_t capacity, int32_t* written)
{
    Lift lift(system, out, capacity);
    const int32_t status = lift.run(stream, words, 0);
    if (status == 0 && written) *written = static_cast<int32_t>(lift.written());
    return status;
}

// The parameter hides the function of the same name, hence the qualified call. Corners are four x,
// y points in order around the tile.
extern "C" KV_EXPORT void a8TileInRegion(const double* region, int32_t words, const double* regionBox,
                                         const double* corners, const double* tileBox, int32_t* tileClass)
{
    *tileClass = kv::solid::tileClass(region, words, regionBox, corners, tileBox);
}

extern "C" KV_EXPORT void a8Stream2Shift(const double* offset, const double* stream, int32_t words, double* out)
{
    const double dx = offset[0], dy = offset[1];
    auto move = [dx, dy](double* p, int64_t points) {
        for (int64_t i = 0; i < points; ++i) p[2 * i] += dx, p[2 * i + 1] += dy;
    };
    editInPlace(stream, words, out, isFlatContainer, [&](int32_t kind, double* p, int32_t n) {
        switch (kind) {
        case EC::Segment: case EC::OpenPolyline:
            move(p, n / 2);
            break;
        case EC::Circle: case EC::Arc:
            if (n >= 2) move(p, (n - 2) / 2);
            break;
        case EC::Ellipse: case EC::EllipticArc:
            // The points move but the radii and the axis direction do not, as a shift leaves them
            // unchanged.
            if (n >= 5) move(p, (n - 5) / 2);
            break;
        case EC::OpenBezier: case EC::ClosedBezier:
            if (n >= 2) move(p + 2, (n - 2) / 2);
            break;
        default:
            break;
        }
    });
}

extern "C" KV_EXPORT void a8Stream2Scale(double factor, const double* stream, int32_t words, double* out)
{
    auto scale = [factor](double* p, int64_t n) {
        for (int64_t i = 0; i < n; ++i) p[i] *= factor;
    };
    editInPlace(stream, words, out, isFlatContainer, [&](int32_t kind, double* p, int32_t n) {
        switch (kind) {
        case EC::Segment: case EC::OpenPolyline: scale(p, n); break;
        // The radius grows with the points, so for n = 8 the first seven words are scaled and the
        // last one is kept.
        case EC::Arc: if (n >= 1) scale(p, n - 1); break;
        // For n = 11 the three points and both radii are scaled. The axis direction and the last
        // word stay, since an equal factor does not turn the axis.
        case EC::EllipticArc: if (n >= 3) scale(p, n - 3); break;
        case EC::OpenBezier: if (n >= 2) scale(p + 2, n - 2); break;
        default: break;
        }
    });
}

extern "C" KV_EXPORT int32_t a8Stream2ScaleXY(double fx, double fy, const double* stream, int32_t words, double* out,
                                              int32_t capacity, int32_t* written)
{
    // Equal factors keep arcs as arcs and every length as it is. The single capacity test up front
    // is needed because a8Stream2Scale takes no capacity.
    if (fx == fy) {
        if (capacity < words) return kv::fail(1);
        a8Stream2Scale(fx, stream, words, out);
        if (written) *written = words;
        return 0;
    }
    int64_t w = 0;
    const int32_t status = scaleXY(fx, fy, stream, words, out, capacity, w, 0);
    if (status == 0 && written) *written = static_cast<int32_t>(w);
    return status;
}
