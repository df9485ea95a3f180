// Trimming one curve element or a face edge to a cutter, a length or an
// extent, and the distance from a point to a member of a composite.
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "../curve/curve_internal.h"
#include "cut_internal.h"
#include "db/stream.h"
#include "graphics/curves.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "shape/trim.h"

namespace kv::shape::trim {
namespace {

using Pt = std::array<double, 3>;
constexpr double kSplitLimit = 200.0;
// Doubles reserved for the pieces a Bezier split hands back; trimBezier gives up when the split
// reports more words than this.
constexpr int32_t kArea = 300000;

// One trimming request. In mode -1 `record` holds two points of three words each on the cutting
// line, in mode -2 `plane` does the cutting, and in modes 1 to 4 `record[0]` is a plain value.
// `dim` is the dimension of the element being trimmed, not of the cutter.
struct Cutter {
    int32_t mode;
    const double* record;
    const double* plane;
    int32_t dim;
    double value() const { return record[0]; }
    bool cuts() const { return mode == -1 || mode == -2; }
};

// A 2D point gets z = 0, so code that runs over three coordinates also works on 2D elements. The
// third word is read for dim 3 alone, since in a 2D element it belongs to the next item.
Pt pt(const double* p, int32_t dim) { return {p[0], p[1], dim == 3 ? p[2] : 0.0}; }
// Writes just `dim` words, so that a 2D point does not run over the word after it.
void put(double* to, const Pt& p, int32_t dim)
{
    for (int32_t k = 0; k < dim; ++k) to[k] = p[k];
}
double dist(const Pt& a, const Pt& b, int32_t dim)
{
    double s = 0;
    for (int32_t k = 0; k < dim; ++k) s += (a[k] - b[k]) * (a[k] - b[k]);
    return std::sqrt(s);
}
Pt lerp(const Pt& a, const Pt& b, double t) { return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])}; }

// Where the cutter meets the infinite line of the piece a-b.
std::optional<Pt> cutPoint(const Cutter& c, const Pt& a, const Pt& b)
{
    // Mode -1 tries the cutting line first and accepts a single crossing point. In 3D a line that
    // gives none drops through to the plane below, while in 2D the search ends here.
    if (c.mode == -1) {
        int32_t kind = -1;
        if (c.dim == 2) {
            // The record keeps three words per point even for a 2D element, so the second point
            // starts at word 3 and both z words are skipped.
            const double guide[4] = {c.record[0], c.record[1], c.record[3], c.record[4]};
            const double piece[4] = {a[0], a[1], b[0], b[1]};
            double q[2];
            if (m_a6bcc1(guide, piece, q, &kind) == 0 && kind == 1) return Pt{q[0], q[1], 0};
            return std::nullopt;
        }
        const double piece[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        double q[3];
        if (m_a63cc1(c.record, piece, q, &kind) == 0 && kind == 1) return Pt{q[0], q[1], q[2]};
    }
    // Reached by mode -2 directly and by mode -1 when the line gave no point. The plane may be
    // null, and then there is no cut.
    if (c.dim == 3 && c.cuts() && c.plane) {
        const double piece[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        double q[3];
        int32_t flag = 0;
        if (m_a6pcn1(c.plane, piece, q, &flag) == 0 && flag == 2) return Pt{q[0], q[1], q[2]};
    }
    return std::nullopt;
}

// The position of q against the segment a-b (a6PointPos), or nothing.
std::optional<int32_t> positionOn(const Pt& q, const Pt& a, const Pt& b, int32_t dim)
{
    int32_t pos = 0;
    if (dim == 2) {
        const double s[4] = {a[0], a[1], b[0], b[1]};
        const double x[2] = {q[0], q[1]};
        if (m_a6bcn3(x, s, &pos) != 0) return std::nullopt;
    } else {
        const double s[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        if (m_a63cn3(q.data(), s, &pos) != 0) return std::nullopt;
    }
    return pos;
}

// Where a value mode puts the moving end M of the piece K-M.
std::optional<Pt> valuePoint(const Cutter& c, const Pt& k, const Pt& m)
{
    const double v = c.value();
    // Mode 4 sets a length: the piece is handed over with the kept end K first, so a caller that
    // swaps K and M changes which end stays.
    if (c.mode == 4) {
        const double s[6] = {k[0], k[1], k[2], m[0], m[1], m[2]};
        double q[3] = {0, 0, 0};
        if (c.dim == 2) {
            const double s2[4] = {k[0], k[1], m[0], m[1]};
            if (m_a6bmdp(2, s2, v, q) != 0) return std::nullopt;
            return Pt{q[0], q[1], 0};
        }
        if (m_a6bmdp(3, s, v, q) != 0) return std::nullopt;
        return Pt{q[0], q[1], q[2]};
    }
    // Modes 1, 2 and 3 name the axis x, y or z; an axis the element does not have gives no point.
    if (c.mode < 1 || c.mode > c.dim) return std::nullopt;
    // M slides along the line K-M until the extent on the chosen axis has changed by v. With K =
    // (0, 0), M = (4, 2), mode 1 and v = 2 the extent is 4 and M becomes (4 + 4*2/4, 2 + 2*2/4) =
    // (6, 3); v = -2 gives (2, 1).
    const Pt d = {m[0] - k[0], m[1] - k[1], m[2] - k[2]};
    const double extent = std::fabs(d[static_cast<size_t>(c.mode - 1)]);
    // A piece at right angles to the chosen axis has no extent to scale by, and the division below
    // would blow up.
    if (extent < cut::eps()) return std::nullopt;
    return Pt{m[0] + d[0] * v / extent, m[1] + d[1] * v / extent, m[2] + d[2] * v / extent};
}

// Which end the pick moves: the one nearer it, the second on a tie.
bool pickMovesSecond(const double* pick, const Pt& first, const Pt& second, int32_t dim)
{
    // Three words of the pick are read whatever the element's dimension, but the distances use
    // `dim` coordinates, so in 2D its z has no influence.
    const Pt p = pt(pick, 3);
    return dist(p, second, dim) <= dist(p, first, dim);
}

// What a trim did: `position` is the place of the moved point's first coordinate in the element,
// counted from 1 with the header as word 1, and 0 means nothing was trimmed. For the second end of
// a 2D segment that is 4.
struct Result {
    int32_t position = 0;
    Pt point{0, 0, 0};
};

// ---- segments ----
Result trimSegment(const Cutter& c, const double* pick, bool picked, double* e)
{
    // A cutter needs no pick, as the crossing itself can tell which end to move. In a value mode
    // without a pick the second end moves.
    const int32_t d = c.dim;
    const Pt s = pt(e + 1, d), en = pt(e + 1 + d, d);
    bool second = true;
    std::optional<Pt> q;
    if (c.cuts()) {
        q = cutPoint(c, s, en);
        if (!q) return {};
        if (picked) {
            second = pickMovesSecond(pick, s, en, d);
            // A crossing on the end that stays would shrink the segment to a point, so the trim is
            // refused.
            if (dist(*q, second ? s : en, d) < cut::eps()) return {};
        } else {
            // Without a pick the end nearer the crossing moves, and the second one on a tie.
            second = dist(*q, en, d) <= dist(*q, s, d);
        }
    } else {
        if (picked) second = pickMovesSecond(pick, s, en, d);
        // valuePoint takes the kept end first, so the arguments swap when the first end moves.
        q = second ? valuePoint(c, s, en) : valuePoint(c, en, s);
        if (!q) return {};
    }
    const int32_t at = second ? 1 + d : 1;
    put(e + at, *q, d);
    return {at + 1, *q};
}

// ---- polylines and textured point lists ----
Result trimPolyline(const Cutter& c, const double* pick, double* e, int32_t kind)
{
    // A vertex of kind 14 carries two texture words after its coordinates; every vertex offset
    // below goes by this stride and not by the dimension.
    const int32_t d = c.dim, stride = kind == 14 ? d + 2 : d;
    const int32_t n = kv::db::headerCount(e) / stride;
    if (n < 2) return {};
    auto P = [&](int32_t i) { return pt(e + 1 + static_cast<int64_t>(i) * stride, d); };
    const bool closed = kind == 8 || kind == 14;
    const double eps = cut::eps();
    const Pt p = pt(pick, 3);
    double best = 0;
    int32_t from = -1, to = -1;
    // Keeps the piece nearest the pick. The strict comparison lets the earlier piece win a tie,
    // and a piece whose distance cannot be computed is passed over.
    auto tryPiece = [&](int32_t i, int32_t j) {
        const Pt a = P(i), b = P(j);
        const double seg[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        const double seg2[4] = {a[0], a[1], b[0], b[1]};
        double m = 0;
        int32_t pos = 0;
        if (m_a6bd3(d, p.data(), d == 2 ? seg2 : seg, &m, &pos) != 0) return;
        if (from < 0 || m < best) {
            best = m;
            from = i;
            to = j;
        }
    };
    for (int32_t i = 0; i + 1 < n; ++i) tryPiece(i, i + 1);
    // Closed kinds have one more piece, from the last vertex back to the first, so `to` can be
    // smaller than `from`.
    if (closed) tryPiece(n - 1, 0);
    if (from < 0) return {};
    const Pt a = P(from), b = P(to);
    // One vertex of the nearest piece moves. The neighbouring piece shares that vertex and so
    // changes direction with it.
    const bool second = pickMovesSecond(pick, a, b, d);
    const int32_t moved = second ? to : from;
    const Pt kept = second ? a : b, moving = second ? b : a;
    std::optional<Pt> q;
    if (c.cuts()) {
        q = cutPoint(c, a, b);
        // The cut may not land on the kept vertex, which would leave a piece of no length.
        if (!q || dist(*q, kept, d) < eps) return {};
    } else {
        q = valuePoint(c, kept, moving);
        if (!q) return {};
    }
    // A closed outline may store its first vertex again at the end. The two copies must then move
    // together, and the search for neighbours must step over the duplicate.
    const bool repeated = closed && cut::coincide(e + 1, e + 1 + static_cast<int64_t>(n - 1) * stride, d, eps);
    double tex[2] = {0, 0};
    double* mv = e + 1 + static_cast<int64_t>(moved) * stride;
    if (kind == 14) {
        // The texture coordinates follow the new point along an edge of the
        // moved vertex.
        auto other = [&](bool before) {
            // Neighbour of the moved vertex, wrapping round the outline. With n = 5 and a repeated
            // vertex, the one before vertex 0 is 3, because 4 is the same point as 0; the one
            // after vertex 4 is 1.
            if (before) return moved > 0 ? moved - 1 : (repeated ? n - 2 : n - 1);
            return moved < n - 1 ? moved + 1 : (repeated ? 1 : 0);
        };
        const Pt v = P(moved);
        bool done = false;
        for (bool before : {true, false}) {
            const int32_t o = other(before);
            if (o < 0 || o >= n) continue;
            const Pt w = P(o);
            const auto pos = positionOn(*q, v, w, 3);
            // Codes 3 and -3 rule this edge out and the other neighbour is tried. A point beyond
            // an end of the edge is still accepted, so t below may be negative or above 1.
            if (!pos || *pos == 3 || *pos == -3) continue;
            const double* ow = e + 1 + static_cast<int64_t>(o) * stride;
            double len2 = 0, dot = 0;
            for (int k = 0; k < 3; ++k) {
                len2 += (w[k] - v[k]) * (w[k] - v[k]);
                dot += (w[k] - v[k]) * ((*q)[k] - v[k]);
            }
            if (len2 <= 0) continue;
            // Share of the way from the moved vertex to its neighbour. For an edge from (0, 0, 0)
            // to (4, 0, 0) and q = (1, 0, 0), dot is 4 and len2 is 16, so t = 0.25 and the texture
            // words move a quarter of the way too.
            const double t = dot / len2;
            tex[0] = mv[d] + t * (ow[d] - mv[d]);
            tex[1] = mv[d + 1] + t * (ow[d + 1] - mv[d + 1]);
            done = true;
            break;
        }
        // Nothing has been written up to here, so a refusal leaves the element as it was.
        if (!done) return {};
    }
    auto place = [&](int32_t i) {
        // Must run after the texture words are worked out, because it overwrites the moved vertex
        // they are read from.
        double* w = e + 1 + static_cast<int64_t>(i) * stride;
        put(w, *q, d);
        if (kind == 14) {
            w[d] = tex[0];
            w[d + 1] = tex[1];
        }
    };
    // The twin of a repeated vertex gets the same values, or the outline would open up.
    if (repeated && moved == 0) place(n - 1);
    if (repeated && moved == n - 1) place(0);
    place(moved);
    // Reports the chosen vertex, not its twin. With stride 5 and vertex 2 moved the position is 1
    // + 10 + 1 = 12.
    return {1 + moved * stride + 1, *q};
}

// ---- arcs ----
// The arc's local frame (origin the centre, X from the start towards the
// centre, Z its normal) as a coordinate system of 12 doubles.
void arcFrame(const double* arc, double* frame)
{
    // A 3D arc is stored as start (words 0 to 2), end (3 to 5), centre (6 to 8), radius (9) and
    // normal (10 to 12).
    const double* s = arc;
    const double* c = arc + 6;
    const double* n = arc + 10;
    double x[3] = {1, 0, 0}, y[3];
    m_a6vnget3(s, c, x);
    m_a6vep3(n, x, y);
    const double f[12] = {c[0], c[1], c[2], x[0], x[1], x[2], y[0], y[1], y[2], n[0], n[1], n[2]};
    std::memcpy(frame, f, sizeof f);
}

// The crossings of the cutter with the arc's circle, in model coordinates.
std::vector<Pt> arcCrossings(const Cutter& c, const double* arc)
{
    std::vector<Pt> out;
    double circle[3], line[4], pts[6];
    int32_t kind = -3;
    double frame[12];
    if (c.dim == 2) {
        // A 2D arc can be cut by a line but not by a plane, so mode -2 yields no crossings.
        if (c.mode != -1) return out;
        circle[0] = arc[4];
        circle[1] = arc[5];
        circle[2] = arc[6];
        const double l[4] = {c.record[0], c.record[1], c.record[3], c.record[4]};
        std::memcpy(line, l, sizeof l);
    } else {
        // The 3D case is reduced to a line and a circle in the arc's own plane, given here by its
        // centre and normal.
        const double arcPlane[6] = {arc[6], arc[7], arc[8], arc[10], arc[11], arc[12]};
        double line3[6];
        bool have = false;
        if (c.mode == -1) {
            double q[3];
            int32_t flag = -9;
            // The cutting line is taken as it stands only with flag 0; its local z is dropped
            // further down, so a line leaving the arc's plane would give false crossings.
            if (m_a6pcn1(arcPlane, c.record, q, &flag) == 0 && flag == 0) {
                std::memcpy(line3, c.record, sizeof line3);
                have = true;
            }
        }
        // Otherwise the line in which the cutting plane meets the arc's plane does the cutting;
        // without such a line there are no crossings.
        if (!have) {
            if (!c.plane) return out;
            int32_t flag = 0;
            m_a6pcpp(arcPlane, c.plane, line3, &flag);
            if (flag != 2) return out;
        }
        // In this frame the centre is the origin, which is why the circle below is set to (0, 0)
        // with the stored radius.
        arcFrame(arc, frame);
        double l0[3], l1[3];
        m_a6tr3(frame, line3, l0);
        m_a6tr3(frame, line3 + 3, l1);
        const double l[4] = {l0[0], l0[1], l1[0], l1[1]};
        std::memcpy(line, l, sizeof l);
        circle[0] = circle[1] = 0;
        circle[2] = arc[9];
    }
    if (m_a6ccn1(circle, line, pts, &kind) != 0 || kind == -3) return out;
    // Kind 3 stands for two crossings; what is left after the -3 test counts as one. The points
    // are still local in 3D and are taken back to model coordinates in the loop.
    const int32_t found = kind == 3 ? 2 : 1;
    for (int32_t i = 0; i < found; ++i) {
        if (c.dim == 2) {
            out.push_back({pts[2 * i], pts[2 * i + 1], 0});
        } else {
            const double local[3] = {pts[2 * i], pts[2 * i + 1], 0};
            double w[3];
            m_a6tri3(frame, local, 1, w);
            out.push_back({w[0], w[1], w[2]});
        }
    }
    return out;
}

Result trimArc(const Cutter& c, const double* pick, bool picked, double* e)
{
    const int32_t d = c.dim;
    const int32_t need = d == 2 ? 7 : 13;
    if (kv::db::headerCount(e) < need) return {};
    // Works on a copy because the length mode may reverse the arc; the element itself is touched
    // just once, at the very end.
    double arc[13] = {};
    std::memcpy(arc, e + 1, sizeof(double) * static_cast<size_t>(need));
    const Pt s = pt(arc, d), en = pt(arc + d, d);
    const double r = d == 2 ? arc[6] : arc[9];
    bool second = true;
    Pt q{0, 0, 0};
    if (c.mode == 4) {
        double pi = 0;
        m_a6z7pg(&pi);
        // The length has to stay below the full circumference, about 62.83 for a radius of 10. The
        // radius can be negative, hence the absolute value.
        if (!(c.value() < 2 * pi * std::fabs(r))) return {};
        // Here the pick chooses the moving end even when `picked` is false. The test uses `s` and
        // `en`, read before the swap below, so the answer refers to the element's own ends.
        second = pickMovesSecond(pick, s, en, d);
        double out[3] = {0, 0, 0};
        if (!second) {
            // Measured backwards from the end: the same on a reversed copy.
            for (int32_t k = 0; k < d; ++k) std::swap(arc[k], arc[d + k]);
            // Swapping the ends alone would describe the rest of the circle. The sense must flip
            // as well: by the sign of the radius in 2D, by the normal in 3D.
            if (d == 2) arc[6] = -arc[6];
            else
                for (int k = 10; k < 13; ++k) arc[k] = -arc[k];
        }
        if (d == 2) m_a6amlp(arc, c.value(), out);
        else m_a63amlp(arc, c.value(), out);
        q = pt(out, d);
    } else if (c.cuts()) {
        const auto x = arcCrossings(c, arc);
        if (x.empty()) return {};
        if (x.size() == 1) {
            q = x[0];
            second = picked ? pickMovesSecond(pick, s, en, d) : dist(q, en, d) <= dist(q, s, d);
        } else if (picked) {
            // With two crossings the pick answers both questions: the end nearer it moves, and it
            // moves to the crossing nearer the pick, the second on a tie.
            second = pickMovesSecond(pick, s, en, d);
            const Pt p = pt(pick, 3);
            q = dist(p, x[1], d) <= dist(p, x[0], d) ? x[1] : x[0];
        } else {
            // `s1` and `s2` are the distances of the two crossings from the start, `e1` and `e2`
            // those from the end.
            const double s1 = dist(x[0], s, d), s2 = dist(x[1], s, d);
            const double e1 = dist(x[0], en, d), e2 = dist(x[1], en, d);
            // Which end moves to which crossing, by the crossings' distances
            // from the two ends.
            struct Row {
                bool end;
                int which;
            };
            // With s1 = 5, s2 = 1, e1 = 2 and e2 = 6 the first branch applies, e2 exceeds e1 and
            // e1 exceeds s2, so the start moves to x[1].
            Row row;
            if (s2 <= s1) {
                if (e2 <= e1) row = e2 <= s1 ? Row{true, 1} : Row{false, 1};
                else row = e1 <= s2 ? Row{true, 0} : Row{false, 1};
            } else {
                if (e2 <= e1) row = e2 <= s1 ? Row{true, 1} : Row{false, 0};
                else row = e1 <= s1 ? Row{true, 0} : Row{false, 0};
            }
            second = row.end;
            q = x[static_cast<size_t>(row.which)];
        }
    } else {
        // The axis modes 1 to 3 have no meaning for an arc here, and it is left alone.
        return {};
    }
    // Just the end point is rewritten. Centre, radius and normal stay, so the arc remains on its
    // circle.
    const int32_t at = second ? 1 + d : 1;
    put(e + at, q, d);
    return {at + 1, q};
}

// ---- Bezier curves ----
struct Polyline {
    // Points of a Bezier curve expanded to a polyline; `segment(i)` needs a point i + 1.
    std::vector<Pt> p;
    double segment(size_t i, int32_t d) const { return dist(p[i], p[i + 1], d); }
};

// Finds the new end on a polyline expanded from the curve, then applies it to the curve itself: an
// extension moves an end control point, a shortening splits the curve and keeps one part. `*size`
// changes only in the second case.
Result trimBezier(const Cutter& c, const double* pick, double* e, int32_t capacity, int32_t* size)
{
    const int32_t d = c.dim;
    if (!(c.cuts() || c.mode == 4)) return {};
    const int32_t words = kv::db::headerCount(e) + 1;
    // Control points start at word 3, so this asks for at least two of them.
    if (words < 3 + 2 * d) return {};
    kv::WorkLevel level("B0TRM1");
    namespace curve = kv::shape::curve;
    curve::Element expanded;
    if (curve::expandBezier(curve::read(e), &expanded) != 0) return {};
    Polyline P;
    for (int32_t i = 0; i < curve::pointCount(expanded, expanded.dim); ++i) {
        Pt x;
        curve::pointAt(expanded, i, expanded.dim, x.data());
        P.p.push_back(x);
    }
    if (P.p.size() < 2) return {};
    const size_t segs = P.p.size() - 1;
    // The segment nearest the pick and the foot on it.
    size_t fseg = 0;
    Pt F = P.p[0];
    double best = 0;
    bool any = false;
    for (size_t i = 0; i < segs; ++i) {
        const double seg[6] = {P.p[i][0], P.p[i][1], P.p[i][2], P.p[i + 1][0], P.p[i + 1][1], P.p[i + 1][2]};
        const double seg2[4] = {P.p[i][0], P.p[i][1], P.p[i + 1][0], P.p[i + 1][1]};
        double near[3] = {0, 0, 0}, m = 0;
        int32_t pos = 0;
        if (m_a6bdf3(d, pick, d == 2 ? seg2 : seg, near, &m, &pos) != 0) continue;
        if (!any || m < best) {
            any = true;
            best = m;
            fseg = i;
            F = pt(near, d);
        }
    }
    if (!any) return {};
    // Lengths of the polyline before and after the foot of the pick. Their sum is the whole
    // length, and the smaller one tells which end the pick is nearer to.
    double L1 = dist(P.p[fseg], F, d), L2 = dist(F, P.p[fseg + 1], d);
    for (size_t i = 0; i < fseg; ++i) L1 += P.segment(i, d);
    for (size_t i = fseg + 1; i < segs; ++i) L2 += P.segment(i, d);

    // StartPart keeps the curve from its start to q and EndPart from q to its end; FirstControl
    // and LastControl put q in place of an end control point to lengthen the curve.
    enum class Apply { StartPart, EndPart, FirstControl, LastControl };
    Apply apply = Apply::StartPart;
    Pt q{0, 0, 0};
    auto along = [&](const Pt& a, const Pt& b, double at) {
        // `at` may exceed the segment's length and then gives a point beyond b, which the
        // extensions rely on. A segment of no length gives a instead of a division by zero.
        const double len = dist(a, b, d);
        return len > 0 ? lerp(a, b, at / len) : a;
    };
    // The point at length `at` from the start of P (walking forwards).
    auto atLength = [&](double at) {
        // Segments of 3 and 4 with `at` = 5 give the point 2 along the second. The last segment
        // takes whatever remains, so rounding cannot run past the end of the list.
        for (size_t i = 0; i < segs; ++i) {
            const double len = P.segment(i, d);
            if (at <= len || i + 1 == segs) return along(P.p[i], P.p[i + 1], at);
            at -= len;
        }
        return P.p.back();
    };
    if (c.mode == 4) {
        const double v = c.value();
        // The curve is shorter than wanted, so the end nearer the pick is drawn out along its last
        // segment. With segments 3 and 4 and v = 10, `at` is 10 - 7 + 4 = 7 from the last
        // segment's start, which is 3 beyond the curve's end.
        if (L1 + L2 < v) {
            if (L2 <= L1) {
                q = along(P.p[segs - 1], P.p[segs], v - L1 - L2 + P.segment(segs - 1, d));
                apply = Apply::LastControl;
            } else {
                q = along(P.p[1], P.p[0], v - L1 - L2 + P.segment(0, d));
                apply = Apply::FirstControl;
            }
        } else if (L1 < L2) {
            // The pick is nearer the start, so the start is cut away: a total of 10 with v = 4
            // splits at length 6 and keeps the rest. In the other case the first v are kept.
            q = atLength(L1 + L2 - v);
            apply = Apply::EndPart;
        } else {
            q = atLength(v);
            apply = Apply::StartPart;
        }
    } else {
        // The crossing nearest the pick along the curve, towards its start
        // (X1) and towards its end (X2), or an extension beyond either end.
        auto hit = [&](size_t i, bool within) -> std::optional<std::pair<Pt, int32_t>> {
            const Pt a = P.p[i], b = P.p[i + 1];
            // Decides whether the plane has to stand in for the line. The line is tried alone by
            // passing a null plane, since cutPoint would otherwise fall back to the plane
            // unnoticed.
            if (c.mode == -2 || (c.mode == -1 && d == 3 && !cutPoint(Cutter{-1, c.record, nullptr, d}, a, b))) {
                if (d != 3 || !c.plane) return std::nullopt;
                // A plane crossing inside the segment gets position code 0, which the walks below
                // count as a hit. For an extension the code goes on to cutPoint, which treats the
                // segment as an infinite line.
                if (within) {
                    const double seg[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
                    double x[3];
                    int32_t kind = 0, end = 0;
                    if (m_a6pcn2(c.plane, seg, x, &kind, &end) == 0 && kind > 1) return std::make_pair(pt(x, 3), 0);
                    return std::nullopt;
                }
            }
            const auto x = cutPoint(c, a, b);
            if (!x) return std::nullopt;
            const auto pos = positionOn(*x, a, b, d);
            if (!pos) return std::nullopt;
            return std::make_pair(*x, *pos);
        };
        std::optional<Pt> X1, X2;
        double La = 0, Lb = 0;
        bool ext1 = false, ext2 = false;
        double run = 0;
        // Walks from the foot's segment down to segment 0. The test comes before the decrement, so
        // the unsigned index never wraps inside the loop.
        for (size_t k = fseg + 1; k-- > 0;) {
            const auto h = hit(k, true);
            if (h && h->second >= -1 && h->second <= 1) {
                // Distance from the foot, or from the segment's end that faces it; `run` adds the
                // segments already passed.
                const double onSeg = k == fseg ? dist(F, h->first, d) : dist(P.p[k + 1], h->first, d);
                // On the nearest segment only the part before the foot counts.
                const bool before = k != fseg || dist(P.p[k], h->first, d) <= dist(P.p[k], F, d);
                if (before) {
                    X1 = h->first;
                    La = run + onSeg;
                    break;
                }
            }
            run += k == fseg ? dist(P.p[k], F, d) : P.segment(k, d);
        }
        // No crossing before the foot, so the first segment is extended backwards. Code -2 is
        // required, meaning a point beyond the start; the far side uses code 2 in the same way.
        if (!X1) {
            const auto h = hit(0, false);
            if (h && h->second == -2) {
                X1 = h->first;
                La = L1 + dist(P.p[0], h->first, d);
                ext1 = true;
            }
        }
        run = 0;
        for (size_t k = fseg; k < segs; ++k) {
            const auto h = hit(k, true);
            if (h && h->second >= -1 && h->second <= 1) {
                const double onSeg = k == fseg ? dist(F, h->first, d) : dist(P.p[k], h->first, d);
                // On the foot's own segment a crossing counts for this walk only when it lies at
                // or after the foot; the other walk takes those before it.
                const bool after = k != fseg || dist(P.p[k], h->first, d) >= dist(P.p[k], F, d);
                if (after) {
                    X2 = h->first;
                    Lb = run + onSeg;
                    break;
                }
            }
            run += k == fseg ? dist(F, P.p[k + 1], d) : P.segment(k, d);
        }
        if (!X2) {
            const auto h = hit(segs - 1, false);
            if (h && h->second == 2) {
                X2 = h->first;
                Lb = L2 + dist(P.p[segs], h->first, d);
                ext2 = true;
            }
        }
        // The crossing closer to the foot along the curve wins, the one towards the end on a tie.
        // The part kept is the one without the pick: up to X1, or from X2 on.
        if (X1 && (!X2 || La < Lb)) {
            q = *X1;
            apply = ext1 ? Apply::FirstControl : Apply::StartPart;
        } else if (X2) {
            q = *X2;
            apply = ext2 ? Apply::LastControl : Apply::EndPart;
        } else {
            return {};
        }
    }
    if (apply == Apply::FirstControl || apply == Apply::LastControl) {
        const int32_t at = apply == Apply::FirstControl ? 3 : words - d;
        put(e + at, q, d);
        return {at + 1, q};
    }
    // The splitter works on a copy, so the element stays whole if the split fails or its result is
    // refused below.
    std::vector<double> copy(e, e + words), out(kArea);
    double at[3] = {q[0], q[1], q[2]};
    int32_t w = 0;
    const int32_t r = d == 2 ? agBezierSplit2(at, 1, kSplitLimit, copy.data(), words, out.data(), kArea, &w)
                             : agBezierSplit3(at, 1, kSplitLimit, copy.data(), words, out.data(), kArea, &w);
    if (r != 0 || w < 1 || w > kArea) return {};
    int64_t pos = 0;
    std::vector<std::pair<int64_t, int64_t>> pieces;
    // The pieces lie one after another in `out`; each is recorded as its start and its length in
    // words.
    while (pos < w) {
        const int64_t start = pos;
        if (!kv::db::stepElement(out.data(), w, pos)) return {};
        pieces.emplace_back(start, pos - start);
    }
    const size_t which = apply == Apply::StartPart ? 0 : 1;
    if (pieces.size() < which + 1) return {};
    const auto [from, len] = pieces[which];
    // The kept piece must fit the caller's buffer, and it needs at least one control point after
    // word 3 for the write below.
    if (len > capacity || len < 3 + d) return {};
    double* piece = out.data() + from;
    const int32_t moved = apply == Apply::StartPart ? static_cast<int32_t>(len) - d : 3;
    // The split point was found on the polyline, so the piece's end control point is set to q to
    // make the curve end exactly at the reported point.
    put(piece + moved, q, d);
    std::memcpy(e, piece, sizeof(double) * static_cast<size_t>(len));
    *size = static_cast<int32_t>(len);
    return {moved + 1, q};
}

// ---- distances ----
double segmentDistance(const Pt& p, const Pt& a, const Pt& b, int32_t d, bool* ok)
{
    // When the distance call fails `ok` is false and the returned number must not be used.
    const double seg[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
    const double seg2[4] = {a[0], a[1], b[0], b[1]};
    double m = 0;
    int32_t pos = 0;
    *ok = m_a6bd3(d, p.data(), d == 2 ? seg2 : seg, &m, &pos) == 0;
    return m;
}

}  // namespace
}  // namespace kv::shape::trim

using namespace kv::shape::trim;

// Trims `element` in place and reports the new point. `*size` is its length in words on entry and
// may change for a Bezier curve; `capacity` bounds it. A `*position` of 0 means nothing was
// trimmed, and `point` is then not written.
extern "C" void B0TRM1(int32_t mode, const double* cutter, const double* plane, const double* pick, int32_t picked,
                       double* element, int32_t capacity, int32_t* size, double* point, int32_t* position)
{
    // Cleared ahead of the checks, so every early return reports that nothing was trimmed.
    if (position) *position = 0;
    if (!element || !size || !position || !point || !cutter || !pick || *size < 1 || *size > capacity) return;
    const int32_t code = kv::db::headerCode16(element);
    const int32_t count = kv::db::headerCount(element);
    // The length claimed by the header must lie within the words given, since the trims below rely
    // on it.
    if (count < 0 || count + 1 > *size) return;
    const int32_t kind = kv::db::kindOf(code), d = kv::db::dimOf(code);
    const Cutter c{mode, cutter, plane, d};
    if (mode == 0 || mode < -2 || mode > 4 || (d == 2 && mode == 3)) return;
    Result r;
    // A polyline of exactly two points is handled as a segment, so it can be trimmed without a
    // pick.
    if (kind == 5 || (kind == 6 && count == 2 * d)) {
        if (count >= 2 * d) r = trimSegment(c, pick, picked == 1, element);
    } else if (kind == 6 || kind == 8 || kind == 14) {
        // With several pieces the pick is what selects one, so without it the element is left
        // alone; the same holds for Bezier curves.
        if (picked == 1) r = trimPolyline(c, pick, element, kind);
    } else if (kind == 11) {
        r = trimArc(c, pick, picked == 1, element);
    } else if (kind == 16) {
        if (picked == 1) r = trimBezier(c, pick, element, capacity, size);
    }
    *position = r.position;
    if (r.position > 0) {
        point[0] = r.point[0];
        point[1] = r.point[1];
        point[2] = d == 3 ? r.point[2] : 0.0;
    }
}

// Moves a whole edge of a face: the edge nearest the pick is found, and each of its two ends
// slides along the neighbouring edge. Returns 0 on success and 1 with the polygon unchanged.
extern "C" int32_t b0TrimFaceEdge(int32_t mode, const double* cutter, const double* plane, const double* pick,
                                  double* polygon, int32_t /*words*/)
{
    if (!polygon || !cutter || !pick) return 1;
    const int32_t code = kv::db::headerCode16(polygon);
    const int32_t kind = kv::db::kindOf(code), d = kv::db::dimOf(code);
    // The same modes as B0TRM1 except 4: a single length is not accepted for an edge.
    if (mode == 4 || mode == 0 || mode < -2 || mode > 4 || (d == 2 && mode == 3)) return 1;
    if (kind != 8 && kind != 14) return 1;
    const int32_t stride = kind == 14 ? d + 2 : d;
    const int32_t n = kv::db::headerCount(polygon) / stride;
    if (n < 3) return 1;
    const Cutter c{mode, cutter, plane, d};
    const double eps = kv::shape::cut::eps();
    auto at = [&](int32_t i) { return polygon + 1 + static_cast<int64_t>(i) * stride; };
    auto P = [&](int32_t i) { return pt(at(i), d); };
    const bool repeated = kv::shape::cut::coincide(at(0), at(n - 1), d, eps);
    const Pt p = pt(pick, 3);
    int32_t edge = 0;
    double best = 0;
    bool any = false;
    for (int32_t i = 0; i + 1 < n; ++i) {
        bool ok = false;
        const double m = segmentDistance(p, P(i), P(i + 1), d, &ok);
        if (ok && (!any || m < best)) {
            any = true;
            best = m;
            edge = i;
        }
    }
    int32_t v1 = edge, v2 = edge + 1;
    // Without a repeated vertex the edge from the last vertex to the first was not covered by the
    // loop, and it has to be strictly nearer to be chosen.
    if (!repeated) {
        bool ok = false;
        const double m = segmentDistance(p, P(n - 1), P(0), d, &ok);
        if (ok && any && m < best) {
            v1 = n - 1;
            v2 = 0;
        }
    }
    // The vertices on the far sides of the two neighbouring edges. In a square stored with its
    // first corner repeated (n = 5), edge 3-4 has the neighbours 2 and 1, because vertex 4 is
    // vertex 0 again.
    const int32_t w1 = v1 > 0 ? v1 - 1 : (repeated ? n - 2 : n - 1);
    const int32_t w2 = v2 < n - 1 ? v2 + 1 : (repeated ? 1 : 0);
    Pt q1, q2;
    // New place for v on the line from w, with w as the fixed end.
    auto slide = [&](int32_t v, int32_t w, Pt* q) {
        if (c.cuts()) {
            const auto x = cutPoint(c, P(w), P(v));
            if (!x) return false;
            *q = *x;
            return true;
        }
        const auto x = valuePoint(c, P(w), P(v));
        if (!x) return false;
        *q = *x;
        return true;
    };
    // Both points are computed from the old outline before anything is written, so a failure on
    // the second side cannot leave a half-moved edge.
    if (!slide(v1, w1, &q1) || !slide(v2, w2, &q2)) return 1;
    auto texAlong = [&](int32_t v, int32_t w, const Pt& q, double* tex) {
        const Pt a = P(v), b = P(w);
        double len2 = 0, dot = 0;
        for (int k = 0; k < 3; ++k) {
            len2 += (b[k] - a[k]) * (b[k] - a[k]);
            dot += (b[k] - a[k]) * (q[k] - a[k]);
        }
        // t is 0 at v and 1 at w, and negative when the edge grows beyond v, which carries the
        // texture on past its old value. An edge of no length keeps the texture of v.
        const double t = len2 > 0 ? dot / len2 : 0;
        tex[0] = at(v)[d] + t * (at(w)[d] - at(v)[d]);
        tex[1] = at(v)[d + 1] + t * (at(w)[d + 1] - at(v)[d + 1]);
    };
    double t1[2] = {0, 0}, t2[2] = {0, 0};
    // Has to come before the two `place` calls, which overwrite the texture words read here.
    if (kind == 14) {
        texAlong(v1, w1, q1, t1);
        texAlong(v2, w2, q2, t2);
    }
    auto place = [&](int32_t v, const Pt& q, const double* tex) {
        auto write = [&](int32_t i) {
            put(at(i), q, d);
            if (kind == 14) {
                at(i)[d] = tex[0];
                at(i)[d + 1] = tex[1];
            }
        };
        write(v);
        // Keeps both copies of a repeated vertex equal, so the outline stays closed.
        if (repeated && v == 0) write(n - 1);
        if (repeated && v == n - 1) write(0);
    };
    place(v1, q1, t1);
    place(v2, q2, t2);
    return 0;
}

// Distance from a point to one element. Returns 0 with `*distance` set, or 1 with `azerr` set to 1
// and `*distance` untouched.
extern "C" int32_t B0TRBD(const double* element, const double* point, double* distance)
{
    auto fail = [] {
        azerr = 1;
        return int32_t{1};
    };
    if (!element || !point || !distance) return fail();
    const int32_t code = kv::db::headerCode16(element);
    const int32_t kind = kv::db::kindOf(code), d = kv::db::dimOf(code);
    const int32_t count = kv::db::headerCount(element);
    if (count < 0) return fail();
    const Pt p = pt(point, 3);
    auto polylineDistance = [&](const std::vector<Pt>& v, bool closed) {
        double best = 0;
        bool any = false;
        auto test = [&](const Pt& a, const Pt& b) {
            bool ok = false;
            const double m = segmentDistance(p, a, b, d, &ok);
            if (ok && (!any || m < best)) {
                any = true;
                best = m;
            }
        };
        for (size_t i = 0; i + 1 < v.size(); ++i) test(v[i], v[i + 1]);
        // A closed outline also has the piece from its last point to its first.
        if (closed && v.size() >= 2) test(v.back(), v.front());
        if (!any) return fail();
        *distance = best;
        return int32_t{0};
    };
    auto points = [&](const double* words, int32_t n, int32_t dim) {
        std::vector<Pt> v;
        for (int32_t i = 0; i < n; ++i) v.push_back(pt(words + static_cast<int64_t>(i) * dim, dim));
        return v;
    };
    if (kind == 5 || kind == 6 || kind == 8) {
        if (count < 2 * d) return fail();
        return polylineDistance(points(element + 1, count / d, d), kind == 8);
    }
    if (kind == 11) {
        const int32_t need = d == 2 ? 7 : 13;
        if (count < need) return fail();
        const double* arc = element + 1;
        const double r = d == 2 ? arc[6] : arc[9];
        // In the arc's plane: the point of the circle on the ray from the centre.
        double local[3] = {p[0], p[1], 0};
        double frame[12];
        double arc2[7];
        // A 3D arc is turned into a 2D one in its own frame, where the centre is (0, 0), so that
        // the test below serves both dimensions.
        if (d == 3) {
            arcFrame(arc, frame);
            double l[3];
            m_a6tr3(frame, p.data(), l);
            local[0] = l[0];
            local[1] = l[1];
            double s[3], e[3];
            m_a6tr3(frame, arc, s);
            m_a6tr3(frame, arc + 3, e);
            const double a2[7] = {s[0], s[1], e[0], e[1], 0, 0, r};
            std::memcpy(arc2, a2, sizeof arc2);
        } else {
            std::memcpy(arc2, arc, sizeof arc2);
        }
        const double cx = arc2[4], cy = arc2[5];
        const double dx = local[0] - cx, dy = local[1] - cy, len = std::hypot(dx, dy);
        if (len <= 0) {
            *distance = std::fabs(r);
            return 0;
        }
        // The circle's nearest point lies on the ray from the centre. With centre (0, 0), radius 5
        // and the point (6, 8), len is 10 and the result is (3, 4).
        const double onCircle[2] = {cx + dx / len * std::fabs(r), cy + dy / len * std::fabs(r)};
        int32_t pos = 0;
        if (m_a6acnp(arc2, onCircle, &pos) != 0) return fail();
        // Codes -1 to 1 mean that this point belongs to the arc and not just to its circle;
        // otherwise the nearer of the two ends counts.
        if (pos >= -1 && pos <= 1) {
            Pt x{onCircle[0], onCircle[1], 0};
            if (d == 3) {
                // Taken back to model coordinates, so that the distance includes the point's
                // height above the arc's plane.
                const double l[3] = {onCircle[0], onCircle[1], 0};
                double w[3];
                m_a6tri3(frame, l, 1, w);
                x = {w[0], w[1], w[2]};
            }
            *distance = dist(p, x, d);
            return 0;
        }
        *distance = std::fmin(dist(p, pt(arc, d), d), dist(p, pt(arc + d, d), d));
        return 0;
    }
    if (kind == 16) {
        kv::WorkLevel level("B0TRBD");
        namespace curve = kv::shape::curve;
        // The curve is measured as the open polyline it expands to, so the result is as fine as
        // that expansion.
        curve::Element expanded;
        if (curve::expandBezier(curve::read(element), &expanded) != 0) return fail();
        return polylineDistance(points(expanded.words + 1, curve::pointCount(expanded, expanded.dim), expanded.dim),
                                false);
    }
    return fail();
}
