// GDSII path outlines.
//
// Invariants
//  - The caller's points are never written: the reversed pass runs on a copy.
//  - Nothing is written to out before the whole record is known to fit.
#include <cmath>
#include <vector>

#include "db/stream.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "importfig/gdsii.h"

namespace {

struct P {
    double x = 0, y = 0;
};
// The operators and products below treat P as a plain vector. The sign of cross tells the turn:
// positive when b lies to the left of a, negative when it lies to the right, zero when the two are
// parallel.
P operator+(P a, P b) { return {a.x + b.x, a.y + b.y}; }
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
double cross(P a, P b) { return a.x * b.y - a.y * b.x; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y; }
// Turns d a quarter clockwise and keeps its length, so a direction half the width long gives the
// offset itself: (1, 0) becomes (0, -1).
P right(P d) { return {d.y, -d.x}; }

// The crossing of the lines p + s d and q + t e, when they meet.
bool meet(P p, P d, P q, P e, P* x)
{
    const double a[2] = {p.x, p.y}, da[2] = {d.x, d.y}, b[2] = {q.x, q.y}, db[2] = {e.x, e.y};
    double c[2] = {0, 0};
    int32_t kind = 0;
    // Only kind 1 counts as a crossing. Otherwise *x stays unwritten and the caller keeps the
    // point it had.
    if (m_a6bcc1v(a, da, b, db, c, &kind) != 0 || kind != 1) return false;
    *x = {c[0], c[1]};
    return true;
}

// A piece of the round-ended outline: a run of points or an arc.
struct Piece {
    bool arc = false;
    std::vector<P> pts;  // a run; an arc: start, end, centre
};

// Collects the outline of a path in two passes, the second over the reversed points. Each pass
// offsets to its own right-hand side, so together they go round the path. Round types fill
// pieces_, the others fill flat_, and the second pass appends to what the first one left.
class Outline {
public:
    Outline(int32_t type) : round_(type != 0 && type != 2), extended_(type == 2) {}

    // One pass along pts with directions dir (n - 1 of them, half the width
    // long). A closed round path keeps one piece open across its two passes.
    void pass(const std::vector<P>& pts, const std::vector<P>& dir, bool closed, bool firstPass)
    {
        const size_t n = pts.size();
        // An open path needs a fresh run in the second pass because the first ended with an arc. A
        // closed path adds no end arc, so its second pass goes on in the last run.
        if (round_ && (!closed || firstPass)) pieces_.push_back(Piece{});
        const size_t startPiece = round_ ? pieces_.size() - 1 : 0;
        const size_t startIndex = cur().size();
        // Corner clean-up may not remove points below this index. In flat_ that protects the
        // points of the first pass when the second one runs.
        size_t floor = startIndex;
        P first = pts[0] + right(dir[0]);
        if (extended_ && !closed) first = first - dir[0];
        cur().push_back(first);
        P prev = dir[0];
        for (size_t j = 1; j < n; ++j) {
            if (!closed && j == n - 1) {
                P last = pts[j] + right(prev);
                if (extended_) last = last + prev;
                cur().push_back(last);
                // The cap runs from the right side to the left side about the end point. The
                // second pass starts where this arc ends, and its own cap closes the outline at
                // the path's start.
                if (round_) pieces_.push_back(Piece{true, {last, pts[j] - right(prev), pts[j]}});
                break;
            }
            // At the last point of a closed path the next segment is the first one again.
            const P dj = j < n - 1 ? dir[j] : dir[0];
            // On a left turn the right-hand side is the outer one and opens a gap, which the arc
            // fills. The new run starts with the arc's end point at index 0, hence the floor of 0.
            // Right turns and straight joins go to corner.
            if (round_ && cross(prev, dj) > 0) {
                const P from = pts[j] + right(prev), to = pts[j] + right(dj);
                cur().push_back(from);
                pieces_.push_back(Piece{true, {from, to, pts[j]}});
                pieces_.push_back(Piece{false, {to}});
                floor = 0;
            } else {
                corner(cur(), floor, pts[j], prev, dj);
            }
            if (closed && j == n - 1) {
                // The closing corner replaces the pass's first point.
                const P end = cur().back();
                (round_ ? pieces_[startPiece].pts : flat_)[startIndex] = end;
            }
            prev = dj;
        }
    }

    std::vector<P> flat_;
    std::vector<Piece> pieces_;

private:
    std::vector<P>& cur() { return round_ ? pieces_.back().pts : flat_; }

    // The mitred corner at p from direction prev to dj, with the clean-up of
    // the offset points the corner swallows (never below floor).
    static void corner(std::vector<P>& ring, size_t floor, P p, P prev, P dj)
    {
        P o = p + right(dj);
        P x;
        // Mitre point: the previous offset line meets the new one. With half width 1 and a path
        // (0,0), (10,0), (10,10), o starts as (11,0) and becomes (11,-1). Without a crossing, the
        // plain offset point stays.
        if (meet(ring.back(), prev, o, dj, &x)) o = x;
        // On a right turn the mitre can fall behind the last offset point, when the segment is too
        // short for the width. The loop then walks back to an earlier offset segment that the new
        // line still crosses.
        if (cross(prev, dj) < 0 && dot(prev, o - ring.back()) < 0) {
            for (size_t e = ring.size() - 1; e > floor;) {
                const P wp = ring[e - 1], ep = ring[e];
                P c;
                if (!meet(wp, ep - wp, o, dj, &c)) {
                    ring.resize(e + 1);
                    return;
                }
                // The crossing lies before this segment's start, so the whole segment is swallowed
                // and the one before it is tried.
                if (dot(ep - wp, c - wp) < 0) {
                    --e;
                    continue;
                }
                ring[e] = c;
                ring.resize(e + 1);
                return;
            }
        }
        ring.push_back(o);
    }

    bool round_;
    bool extended_;
};

}  // namespace

extern "C" int32_t a8GdsPa(int32_t dimension, const double* points, int32_t n, int32_t pathType, double width,
                           double* out, int32_t capacity, int32_t* written)
{
    using kv::db::makeHeader;
    // Writing the test as !(width >= 0) rejects NaN along with negative widths.
    if ((dimension != 2 && dimension != 3) || !(width >= 0) || !std::isfinite(width) || n < 1 || !points || !out ||
        !written)
        return kv::fail(3);
    // Points are read as x, y pairs in either dimension; a 3D result gets z = 0.
    for (int64_t i = 0; i < 2 * int64_t(n); ++i)
        if (!std::isfinite(points[i])) return kv::fail(3);
    const int32_t d = dimension, plus = d == 2 ? 10000 : 0;
    std::vector<double> words;
    const auto put = [&](double v) { words.push_back(v); };
    const auto point = [&](P p) {
        put(p.x);
        put(p.y);
        if (d == 3) put(0.0);
    };
    const auto normal = [&] {
        if (d == 3) {
            put(0.0);
            put(0.0);
            put(1.0);
        }
    };
    // The single place that touches out and *written, so a result too long for capacity leaves
    // both as they were.
    const auto emit = [&]() -> int32_t {
        if (int64_t(words.size()) > capacity) return kv::fail(1);
        std::copy(words.begin(), words.end(), out);
        *written = int32_t(words.size());
        return 0;
    };
    const auto at = [&](int32_t i) { return P{points[2 * i], points[2 * i + 1]}; };
    // Zero width has no outline: the centre line is written as a point, a line or a polyline,
    // depending on n.
    if (width == 0) {
        put(makeHeader((n == 1 ? 2 : n == 2 ? 5 : 6) + plus, d * n));
        for (int32_t i = 0; i < n; ++i) point(at(i));
        return emit();
    }
    const double h = width / 2;
    // Needs words[0] reserved by an earlier put(0.0), since the count is known only once the body
    // is complete.
    const auto finishFace = [&] {
        normal();
        words[0] = makeHeader(d == 3 ? 25 : 10026, int32_t(words.size()) - 1);
    };
    if (n == 1) {
        const P c = at(0);
        put(0.0);
        if (pathType == 0 || pathType == 1) {
            // The counts are the values that follow: 3 + 3 + 1 + 3 + 1 = 11 in 3D, 2 + 2 + 1 + 1 =
            // 6 in 2D.
            put(makeHeader(10 + plus, d == 3 ? 11 : 6));
            point({c.x + h, c.y});
            point(c);
            put(h);
            normal();
            put(1.0);
        } else {
            put(kv::db::intPair(8 + plus, 4 * d));
            for (P q : {P{c.x - h, c.y + h}, P{c.x - h, c.y - h}, P{c.x + h, c.y - h}, P{c.x + h, c.y + h}}) point(q);
        }
        finishFace();
        return emit();
    }
    kv::WorkLevel level("a8GdsPa");
    std::vector<double> copy(points, points + 2 * int64_t(n));
    std::vector<P> pts(static_cast<size_t>(n)), dir(static_cast<size_t>(n - 1));
    for (int32_t i = 0; i < n; ++i) pts[size_t(i)] = at(i);
    // Closed means exactly equal end points; no tolerance is applied.
    const bool closed = pts[0].x == pts[size_t(n - 1)].x && pts[0].y == pts[size_t(n - 1)].y;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double v[2] = {pts[size_t(i + 1)].x - pts[size_t(i)].x, pts[size_t(i + 1)].y - pts[size_t(i)].y};
        double u[2];
        if (m_a6vnrm2(v, u) != 0) return kv::fail(3);
        dir[size_t(i)] = {u[0] * h, u[1] * h};
    }
    Outline o(pathType);
    o.pass(pts, dir, closed, true);
    // The left-hand side, traced backwards.
    m_a6rvrs(copy.data(), 2 * n, 2, copy.data());
    for (int32_t i = 0; i < n; ++i) pts[size_t(i)] = {copy[2 * size_t(i)], copy[2 * size_t(i) + 1]};
    const std::vector<P> forward = dir;
    // Segment i of the reversed path is segment n - 2 - i of the original, run the other way. With
    // three points, dir[0] is the negated forward[1] and dir[1] the negated forward[0]. The copy
    // in forward is needed because dir is overwritten from the front.
    for (int32_t i = 0; i + 1 < n; ++i) {
        const P f = forward[size_t(n - 2 - i)];
        dir[size_t(i)] = {-f.x, -f.y};
    }
    const bool round = pathType != 0 && pathType != 2;
    o.pass(pts, dir, closed, false);
    put(0.0);
    if (!round) {
        // For (0,0) to (10,0) with width 2, type 0 gives (0,-1), (10,-1), (10,1), (0,1); type 2
        // moves the ends to x = -1 and x = 11.
        put(kv::db::intPair(8 + plus, d * int32_t(o.flat_.size())));
        for (P q : o.flat_) point(q);
        finishFace();
        return emit();
    }
    // A closed round path has no cap to bring it back to its start, so the first point is repeated
    // at the end.
    if (closed) o.pieces_.back().pts.push_back(o.pieces_.front().pts.front());
    const size_t composite = words.size();
    put(0.0);
    for (const Piece& pc : o.pieces_) {
        if (pc.arc) {
            put(makeHeader(11 + plus, d == 3 ? 14 : 8));
            for (P q : pc.pts) point(q);
            put(h);
            normal();
            put(1.0);
        } else if (pc.pts.size() >= 2) {
            put(makeHeader((pc.pts.size() == 2 ? 5 : 6) + plus, d * int32_t(pc.pts.size())));
            for (P q : pc.pts) point(q);
        }
    }
    words[composite] = makeHeader(23 + plus, int32_t(words.size() - composite - 1));
    finishFace();
    return emit();
}
