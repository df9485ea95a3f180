// Polyline against polyline: self-intersection of a closed polygon, the
// crossing of two open polylines, the relation of two closed polygons, a
// line or segment through a polygon piece by piece, and small relations.
//
// Invariants
//  - m_a6lcnj runs its fold test with eps = 0 and hands the caller's eps
//    and eps2 back on every exit; nothing else here changes the tolerance.
//  - An undecided touch found by the sweep is only ever recorded, never
//    answered: only a crossing, a vertex passing through an edge, or a fold
//    seen from the polygon's inner side answers "intersects".
//  - Outputs are written only within the capacities given; every work level
//    is closed on every path.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hlwa4/sort.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/distance.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/marks.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/polyline.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"
#include "plane2.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;
using kv::a6::at;
using kv::a6::dist2;

namespace {

// Writes edge i into seg as start x, start y, end x, end y. The index i must lie in 0..n-1; edge
// n-1 runs back to point 0, so a list without a repeated first point still yields its closing
// edge.
void edgeOf(const double* p, int32_t n, int32_t i, double* seg)
{
    const int32_t j = i + 1 == n ? 0 : i + 1;
    std::memcpy(seg, at(p, i), 2 * sizeof(double));
    std::memcpy(seg + 2, at(p, j), 2 * sizeof(double));
}

// --- self-intersection

struct SelfTest {
    const double* p;
    // The count leaves out a repeated closing point; with one, next and prev would stop at a
    // zero-length edge instead of the true neighbour.
    int32_t n;
    int32_t next(int32_t i) const { return i + 1 == n ? 0 : i + 1; }
    int32_t prev(int32_t i) const { return i == 0 ? n - 1 : i - 1; }
};

// Cross ends the sweep with an answer, Undecided puts both edges on the list for the fold test,
// and Apart and Skip drop the pair. Skip means that a side could not be computed.
enum class Touch { Cross, Apart, Undecided, Skip };

Touch bySides(int32_t s1, int32_t s2)
{
    // The sign of the product alone matters, so the sides may be of different size: 3 and -3 give
    // -9, hence Cross, while a 0 on either side gives Undecided.
    const int32_t product = s1 * s2;
    return product < 0 ? Touch::Cross : product > 0 ? Touch::Apart : Touch::Undecided;
}

// Neighbours of an end of edge k: for its start (pred, next end), for its
// end (start, succ of the end).
void neighboursOfEnd(const SelfTest& t, int32_t k, bool atStart, int32_t* n1, int32_t* n2)
{
    // The start of edge k is point k, with neighbours k-1 and k+1. Its end is point k+1, so the
    // neighbours are k and k+2, taken cyclically.
    if (atStart) {
        *n1 = t.prev(k);
        *n2 = t.next(k);
    } else {
        *n1 = k;
        *n2 = t.next(t.next(k));
    }
}

// A vertex of one edge lying inside the other: the sides of its two
// neighbours against the other edge's line.
Touch vertexOnEdge(const SelfTest& t, int32_t vertexEdge, bool atStart, const double* line)
{
    int32_t n1 = 0, n2 = 0;
    neighboursOfEnd(t, vertexEdge, atStart, &n1, &n2);
    int32_t s1 = 0, s2 = 0;
    // A nonzero status leaves a side unset, and the 0 it was initialised with would read as "on
    // the line"; Skip keeps such a pair off the fold list.
    if (m_a6bcn1(at(t.p, n1), line, &s1) != 0 || m_a6bcn1(at(t.p, n2), line, &s2) != 0)
        return Touch::Skip;
    return bySides(s1, s2);
}

// e's path through V = E1 bounds the wedge from V->E0 counter-clockwise to
// V->E2; the side of a neighbour P of V on the other path.
bool wedgeSide(const double* e0, const double* v, const double* e2, const double* p, int32_t* side)
{
    // The path is split at V into the edge arriving and the edge leaving. P lying along either one
    // gives side 0, which bySides later turns into Undecided.
    const double back[4] = {e0[0], e0[1], v[0], v[1]};
    const double ahead[4] = {v[0], v[1], e2[0], e2[1]};
    int32_t pos = 99;
    if (m_a6bcn3(p, back, &pos) != 0) return false;
    if (pos >= -2 && pos <= 1) {
        *side = 0;
        return true;
    }
    if (m_a6bcn3(p, ahead, &pos) != 0) return false;
    if (pos >= -1 && pos <= 2) {
        *side = 0;
        return true;
    }
    // Both angles are measured from the same ray V->E0, so comparing them places P inside or
    // outside the wedge. With toE2 = 1.5 and toP = 0.5 the side is -3; with toP = 2.5 it is 3.
    double toP = 0, toE2 = 0;
    if (m_a6vsag2(e0, v, p, 1, &toP) != 0 || m_a6vsag2(e0, v, e2, 1, &toE2) != 0) return false;
    *side = toP > toE2 ? 3 : toP < toE2 ? -3 : 0;
    return true;
}

// The two paths cross at the shared vertex when the neighbours on a's path fall on different sides
// of the wedge that e's path forms there. The value of sub tells which ends meet: 3 means the
// start of a, and what remains after 1 and 2 is taken as its end.
Touch sharedEnd(const SelfTest& t, int32_t e, int32_t a, int32_t sub)
{
    if (sub == 1 || sub == 2) return Touch::Undecided;  // at E0: left to the fold test
    const int32_t e1 = t.next(e);
    const double* e0p = at(t.p, e);
    const double* v = at(t.p, e1);
    const double* e2p = at(t.p, t.next(e1));
    int32_t n1 = 0, n2 = 0;
    neighboursOfEnd(t, a, sub == 3, &n1, &n2);
    int32_t s1 = 0, s2 = 0;
    if (!wedgeSide(e0p, v, e2p, at(t.p, n1), &s1) || !wedgeSide(e0p, v, e2p, at(t.p, n2), &s2))
        return Touch::Skip;
    return bySides(s1, s2);
}

// The fold test over the recorded edges, with eps = 0: a probe just inside
// an edge that lands outside the polygon without crossing another edge.
bool folds(const SelfTest& t, int32_t* pairs, int32_t npairs, int32_t* stack)
{
    // Sorting brings equal edge numbers together, so that the loop can skip an edge recorded by
    // several touches with one look back. The stack must have room for npairs entries.
    m_k0qsi(pairs, npairs, stack, npairs);
    double box[4], area = 0;
    m_a6lsq(t.p, t.n, box);
    m_a6par(t.p, t.n, &area);
    // The sign turns the normal (-dy, dx) towards the polygon's inner side for either direction of
    // travel. With side 1, the edge (0,0)-(4,0) gives the probe end q = (2, h).
    const double side = area > 0 ? 1 : -1;
    kv::a6::EpsGuard keep;
    // Must be read before eps is set to 0, otherwise the probe would have no length. The guard in
    // turn has to exist before the tolerance changes, so that each return below restores it.
    const double h = 2 * eps();
    m_a6z7es(0);
    for (int32_t k = 0; k < npairs; ++k) {
        if (k > 0 && pairs[k] == pairs[k - 1]) continue;
        const int32_t e = pairs[k];
        double seg[4];
        edgeOf(t.p, t.n, e, seg);
        const double dx = seg[2] - seg[0], dy = seg[3] - seg[1];
        const double length = std::hypot(dx, dy);
        // The offset is divided by the length, so an edge without one has no usable normal.
        if (length == 0) continue;
        const double m[2] = {(seg[0] + seg[2]) / 2, (seg[1] + seg[3]) / 2};
        const double q[2] = {m[0] + side * h / length * -dy, m[1] + side * h / length * dx};
        int32_t where = 0;
        m_a6lcp2(q, t.p, t.n, box, &where);
        if (where != 1) continue;
        const double probe[4] = {m[0], m[1], q[0], q[1]};
        bool clear = true;
        // Another edge between m and q would explain by itself why q lies outside, so that is no
        // proof of a fold. Edge e is left out because the probe starts on it.
        for (int32_t f = 0; f < t.n && clear; ++f) {
            if (f == e) continue;
            double other[4];
            edgeOf(t.p, t.n, f, other);
            int32_t kind = -1, sub = 0;
            m_a6bcc3(probe, other, nullptr, &kind, &sub);
            clear = kind == -1;
        }
        if (clear) return true;
    }
    return false;
}

// --- a line through a polygon

// Class of the piece after a crossing through polygon point k.
int32_t classThroughPoint(const double* p, int32_t n, int32_t k, const double* x,
                          const double* line, int32_t* state)
{
    // Looks for the first neighbours on each side of point k that settle how the polygon passes
    // the line. Neighbours that do not settle it are stepped over, backwards with pi or forwards
    // with si.
    int32_t pi = k == 0 ? n - 1 : k - 1;
    int32_t si = k + 1 == n ? 0 : k + 1;
    for (int32_t guard = 0; guard <= n; ++guard) {
        // Both walks have met, so the polygon offers nothing that leaves the line; the piece then
        // counts as boundary. The loop bound gives the same answer if they never meet.
        if (pi == si) return 2;
        int32_t code = 0;
        m_a6bcl1(at(p, pi), x, at(p, si), line, &code);
        switch (code) {
        // The polygon touches the line here without changing sides, so the state carries on. The
        // default case is a true passage and flips it; answers of 2 leave the state as it was for
        // the next crossing.
        case 1: return *state;
        case 3:
        case 7: si = si + 1 == n ? 0 : si + 1; continue;
        case 5: pi = pi == 0 ? n - 1 : pi - 1; continue;
        case 2:
        case 4:
        case 6:
        case 8: return 2;
        default:
            *state = -*state;
            return *state;
        }
    }
    return 2;
}

}  // namespace

extern "C" {

// Sweeps the edges by x: an edge is compared with those still active when it opens. Clear
// crossings answer at once; doubtful touches are collected and decided together by folds after the
// sweep.
KV_EXPORT int32_t m_a6lcnj(const double* points, int32_t n, int32_t* flag)
{
    kv::WorkLevel level("a6lcnj");
    *flag = 0;
    // The closing point is dropped on exact equality, so that n is also the number of edges.
    if (n > 0 && points[0] == points[2 * (n - 1)] && points[1] == points[2 * (n - 1) + 1]) --n;
    // With three edges or fewer each pair is adjacent, and adjacent pairs are not compared, so the
    // flag stays 0.
    if (n <= 3) return 0;
    const int32_t events = 2 * n;
    double* keys = nullptr;
    int32_t* tags = nullptr;
    int32_t* stack = nullptr;
    int32_t* active = nullptr;
    int32_t* pairs = nullptr;
    if (m_adgwbd(events, &keys) != 0 || m_adgwbl(events, &tags) != 0 ||
        m_adgwbl(events, &stack) != 0 || m_adgwbl(n, &active) != 0 ||
        m_adgwbl(2 * events, &pairs) != 0)
        return fail(10);
    int32_t pairRoom = 2 * events;
    const SelfTest t{points, n};
    int32_t nev = 0;
    for (int32_t i = 0; i < n; ++i) {
        const double* a = at(points, i);
        const double* b = at(points, t.next(i));
        // A zero-length edge has no direction to take sides against; without events it never
        // becomes active.
        if (a[0] == b[0] && a[1] == b[1]) continue;
        // Each interval is widened by eps at both ends, so that edges which merely touch within
        // the tolerance are active together. The tag holds the edge and the kind of event: edge 3
        // opens with 6 and closes with 7.
        keys[nev] = std::min(a[0], b[0]) - eps();
        tags[nev++] = 2 * i;
        keys[nev] = std::max(a[0], b[0]) + eps();
        tags[nev++] = 2 * i + 1;
    }
    m_k0qsd1(keys, tags, nev, stack, events);

    int32_t nactive = 0, npairs = 0;
    for (int32_t k = 0; k < nev; ++k) {
        const int32_t e = tags[k] >> 1;
        if (tags[k] & 1) {
            for (int32_t i = 0; i < nactive; ++i)
                if (active[i] == e) {
                    // The last active edge fills the gap; the order of the active list has no
                    // meaning.
                    active[i] = active[--nactive];
                    break;
                }
            continue;
        }
        double es[4];
        edgeOf(points, n, e, es);
        const double ylo = std::min(es[1], es[3]) - eps(), yhi = std::max(es[1], es[3]) + eps();
        for (int32_t i = 0; i < nactive; ++i) {
            const int32_t a = active[i];
            // Consecutive edges share a vertex by construction, and that contact says nothing
            // about self-intersection.
            if (a == t.next(e) || a == t.prev(e)) continue;
            double as[4];
            edgeOf(points, n, a, as);
            if (std::min(as[1], as[3]) > yhi || std::max(as[1], as[3]) < ylo) continue;
            int32_t kind = -1, sub = 0;
            // Kind 1 is a plain crossing. For kind 2 an end of a lies within e, for kind 3 an end
            // of e lies within a, and for 4 and 5 two ends meet. The remaining kinds leave the
            // pair Apart.
            m_a6bcc3(es, as, nullptr, &kind, &sub);
            Touch touch = Touch::Apart;
            switch (kind) {
            case 1: *flag = 1; return 0;
            case 2: touch = vertexOnEdge(t, a, sub == 1, es); break;
            case 3: touch = vertexOnEdge(t, e, sub == 1, as); break;
            case 4:
            case 5: touch = sharedEnd(t, e, a, sub); break;
            default: break;
            }
            if (touch == Touch::Cross) {
                *flag = 1;
                return 0;
            }
            if (touch != Touch::Undecided) continue;
            // Each touch stores both edges, since either may be the one that folds, so two free
            // slots are needed.
            if (npairs + 2 > pairRoom) {
                // The pair list is the last take of the level: it grows in place.
                int32_t* more = nullptr;
                if (m_adgwbl(events, &more) != 0) return fail(10);
                // When the new area begins right where the list ends, the two form one array and
                // nothing is copied. Otherwise the list moves to an area with room for both, and
                // the larger pairRoom holds in either case.
                if (more != pairs + pairRoom) {
                    // Not adjacent after all: move the list into a room of its own.
                    int32_t* moved = nullptr;
                    if (m_adgwbl(pairRoom + events, &moved) != 0) return fail(10);
                    std::memcpy(moved, pairs, sizeof(int32_t) * npairs);
                    pairs = moved;
                }
                pairRoom += events;
            }
            pairs[npairs++] = e;
            pairs[npairs++] = a;
        }
        active[nactive++] = e;
    }
    if (npairs == 0) return 0;
    // The sort stack must hold the whole pair list.
    int32_t* pairStack = nullptr;
    // Taken after the sweep because a take made during it would lie behind the pair list and stop
    // it from growing in place. The first stack has 2n entries, and the list can be longer.
    if (m_adgwbl(npairs, &pairStack) != 0) return fail(10);
    *flag = folds(t, pairs, npairs, pairStack) ? 1 : 0;
    return 0;
}

// Reports the first contact found, going through a's segments in order and, for each, through b's.
// It need not be the only one. Neither list is closed: the last point is not joined to the first.
KV_EXPORT int32_t m_a6lcrll(const double* a, int32_t na, const double* boxA, const double* b,
                            int32_t nb, const double* boxB, double* point, int32_t* flag)
{
    *flag = 0;
    kv::WorkLevel level("a6lcrll");
    int32_t* listed = nullptr;
    // Asking for at least one entry keeps the take valid for an empty b.
    if (m_adgwbl(std::max(nb, 1), &listed) != 0) return fail(10);
    auto apart = [](const double* s, const double* box) {
        return std::min(s[0], s[2]) - eps() > box[2] || box[0] > std::max(s[0], s[2]) + eps() ||
               std::min(s[1], s[3]) - eps() > box[3] || box[1] > std::max(s[1], s[3]) + eps();
    };
    int32_t nlisted = 0;
    // The segments of b that stay clear of a's box are dropped once here, so the double loop below
    // runs over the remaining ones only.
    for (int32_t j = 0; j + 1 < nb; ++j)
        if (!apart(at(b, j), boxA)) listed[nlisted++] = j;
    for (int32_t i = 0; i + 1 < na; ++i) {
        const double* sa = at(a, i);
        if (apart(sa, boxB)) continue;
        for (int32_t k = 0; k < nlisted; ++k) {
            int32_t kind = -1, sub = 0;
            if (m_a6bcc3(sa, at(b, listed[k]), point, &kind, &sub) != 0) continue;
            // Touches and shared ends count as well as crossings; only kind -1 means no contact.
            if (kind >= 0) {
                *flag = 1;
                return 0;
            }
        }
    }
    return 0;
}

// Divides both polygons at their common points, classes the pieces of each against the other, and
// derives the code from the counts. If they have no common points, one vertex of each is enough to
// tell nesting from separation.
KV_EXPORT int32_t m_a6lcllx(const double* a, int32_t na, const double* boxA, const double* b,
                            int32_t nb, const double* boxB, int32_t* code)
{
    kv::WorkLevel level("a6lcllx");
    if (boxA[0] > boxB[2] + eps() || boxA[1] > boxB[3] + eps() || boxA[2] < boxB[0] - eps() ||
        boxA[3] < boxB[1] - eps()) {
        *code = 0;
        return 0;
    }
    // The same bound d serves points and ids of both copies; the point arrays take 2 * d doubles,
    // as a point is two.
    const int32_t d = 2 * (na + nb) + 4;
    int32_t *idsA = nullptr, *idsB = nullptr, *classA = nullptr, *classB = nullptr;
    double *pa = nullptr, *pb = nullptr;
    if (m_adgwbl(d, &idsA) != 0 || m_adgwbl(d, &classA) != 0 || m_adgwbl(d, &idsB) != 0 ||
        m_adgwbl(d, &classB) != 0 || m_adgwbd(2 * d, &pa) != 0 || m_adgwbd(2 * d, &pb) != 0) {
        *code = -1;
        return fail(10);
    }
    // m_a6dill divides its arguments in place, so it works on copies; the caller's polygons are
    // needed unchanged for the classing and the edge test below.
    std::memcpy(pa, a, sizeof(double) * 2 * na);
    std::memcpy(pb, b, sizeof(double) * 2 * nb);
    int32_t countA = na, countB = nb, counter = 0;
    if (const int32_t s = m_a6dill(pa, idsA, d, &countA, pb, idsB, d, &countB, &counter); s != 0) {
        *code = -1;
        return s;
    }
    // Without contact between the outlines, a polygon lies wholly on one side of the other, so its
    // first point speaks for all of it. The result is 5 for a within b, 6 for b within a, and 0
    // otherwise.
    if (counter == 0) {
        int32_t where = 0;
        m_a6lcp2(a, b, nb, boxB, &where);
        if (where == -1) {
            *code = 5;
            return 0;
        }
        m_a6lcp2(b, a, na, boxA, &where);
        *code = where == -1 ? 6 : 0;
        return 0;
    }
    // The divided copies end with their first point; their pieces are cyclic.
    int32_t cA[3], cB[3];
    m_a6lchk(pa, idsA, countA - 1, b, nb, boxB, classA, cA);
    const int32_t oA = cA[0], iA = cA[1];
    // Pieces of a in both counts already settle the answer, which saves classing the pieces of b.
    if (oA > 0 && iA > 0) {
        *code = 1;
        return 0;
    }
    m_a6lchk(pb, idsB, countB - 1, a, na, boxA, classB, cB);
    const int32_t oB = cB[0], iB = cB[1];
    // Here at most one of oA and iA is positive. For example, oA = 0, iA = 3, oB = 2, iB = 0
    // passes the first two tests and gives 3; swapping the roles of the polygons gives 4.
    if (oB > 0 && iB > 0) *code = 1;
    else if (iA == 0 && iB == 0) {
        if (oA == 0 && oB == 0) *code = 7;
        else if (oA == 0) *code = 8;
        else if (oB == 0) *code = 9;
        else {
            // Accepts lists with or without a repeated first point: a square given as 5 points or
            // as 4 has 4 edges both ways.
            auto edges = [](const double* p, int32_t n) {
                return n > 1 && p[0] == p[2 * (n - 1)] && p[1] == p[2 * (n - 1) + 1] ? n - 1 : n;
            };
            const int32_t ea = edges(a, na), eb = edges(b, nb);
            *code = 10;
            // Code 10 stands while the edges meet at no more than vertices. A pair of kind 0 or 1
            // changes it to 2, which also ends the outer loop, as the break leaves only the inner
            // one.
            for (int32_t i = 0; i < ea && *code == 10; ++i) {
                double sa[4];
                edgeOf(a, na, i, sa);
                for (int32_t j = 0; j < eb; ++j) {
                    double sb[4];
                    edgeOf(b, nb, j, sb);
                    int32_t kind = -1, sub = 0;
                    m_a6bcc3(sa, sb, nullptr, &kind, &sub);
                    if (kind == 0 || kind == 1) {
                        *code = 2;
                        break;
                    }
                }
            }
        }
    } else if (oA == 0 && iB == 0) *code = 3;
    else if (iA == 0 && oB == 0) *code = 4;
    else *code = 1;
    return 0;
}

KV_EXPORT int32_t m_a6lcll(const double* a, int32_t na, const double* b, int32_t nb,
                           int32_t* code)
{
    double boxA[4], boxB[4];
    m_a6lsq(a, na, boxA);
    m_a6lsq(b, nb, boxB);
    return m_a6lcllx(a, na, boxA, b, nb, boxB, code);
}

// Finds the crossings of the endless line with the polygon, sorts them along the line and replaces
// each crossing's kind in classes by the class of the piece that follows it: 1 outside, -1 inside,
// 2 on the boundary.
KV_EXPORT int32_t m_a6lcnx(const double* line, const double* points, int32_t n, double* out,
                           int32_t* classes, int32_t* positions, int32_t capacity,
                           int32_t* count)
{
    kv::WorkLevel level("a6lcnx");
    // Two points within eps of each other give no direction for the line.
    if (dist2(line, line + 2) <= eps2()) return fail(2);
    if (n > 0 && dist2(points, at(points, n - 1)) <= eps2()) --n;
    if (n <= 0) return fail(2);
    int32_t found = 0;
    if (const int32_t s = m_a6lcrx(line, points, n, out, classes, positions, capacity, &found);
        s != 0)
        return s;
    *count = found;
    if (found == 0) return 0;
    if (found >= 2) m_a6srtx(line, out, classes, positions, found);
    double* along = nullptr;
    int32_t* kinds = nullptr;
    if (m_adgwbd(4 * found, &along) != 0 || m_adgwbl(found, &kinds) != 0) return fail(10);
    // classes arrives holding the kinds of the crossings and leaves holding piece classes, so the
    // kinds are kept apart.
    std::memcpy(kinds, classes, sizeof(int32_t) * found);
    int32_t nalong = 0;
    for (int32_t j = 0; j < found; ++j) {
        // Kinds 3 and 4 belong to polygon edges running along the line. Half the position is the
        // edge number, so 6 and 7 both mean edge 3; for kind 4 the ends are exchanged.
        if (kinds[j] != 3 && kinds[j] != 4) continue;
        const int32_t k = positions[j] / 2;
        const double* p = at(points, k);
        const double* q = at(points, k + 1 == n ? 0 : k + 1);
        double* seg = along + 4 * nalong++;
        const double* from = kinds[j] == 3 ? p : q;
        const double* to = kinds[j] == 3 ? q : p;
        std::memcpy(seg, from, 2 * sizeof(double));
        std::memcpy(seg + 2, to, 2 * sizeof(double));
    }
    // The line comes from far away and so starts outside. With two plain crossings the state goes
    // from 1 to -1, giving classes -1 and then 1.
    int32_t state = 1;
    for (int32_t j = 0; j + 1 < found; ++j) {
        const double* x = out + 2 * j;
        int32_t cls = 2;
        bool fromState = true;
        if (kinds[j] == 1) {
            state = -state;
            cls = state;
        } else if (kinds[j] == 3) {
            cls = 2;
            fromState = false;
        } else {
            cls = classThroughPoint(points, n, positions[j] / 2, x, line, &state);
        }
        if (fromState) {
            // A piece between coinciding crossings, or one that starts on an edge along the line,
            // is boundary whatever the state says. The state has already been updated, so later
            // pieces are still classed correctly.
            bool boundary = dist2(x, out + 2 * (j + 1)) <= eps2();
            for (int32_t s = 0; s < nalong && !boundary; ++s) {
                int32_t pos = 0;
                m_a6spck(along + 4 * s, x, &pos);
                boundary = pos == 1 || pos == 2;
            }
            if (boundary) cls = 2;
        }
        classes[j] = cls;
    }
    // Beyond the last crossing the line is outside for good.
    classes[found - 1] = 1;
    return 0;
}

// Solves the whole line with m_a6lcnx, then keeps the crossings between the segment's ends. The
// ends array receives the class at the start and at the end, 1 being the default when no piece
// covers them.
KV_EXPORT int32_t m_a6lcny(const double* segment, const double* points, int32_t n,
                           int32_t* ends, double* out, int32_t* classes, int32_t* positions,
                           int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("a6lcny");
    *count = 0;
    ends[0] = ends[1] = 1;
    const int32_t room = std::max(n, std::max(capacity, 0)) + 2;
    double* xs = nullptr;
    int32_t *cls = nullptr, *pos = nullptr;
    if (m_adgwbd(2 * room, &xs) != 0 || m_adgwbl(room, &cls) != 0 || m_adgwbl(room, &pos) != 0)
        return fail(10);
    int32_t found = 0;
    if (const int32_t s = m_a6lcnx(segment, points, n, xs, cls, pos, room, &found); s != 0)
        return s;
    if (found == 0) return 0;
    // Compared with the crossings of the whole line, so the call can fail here even if few of them
    // lie on the segment.
    if (capacity < found) return fail(1);
    const double* s = segment;
    const double* e = segment + 2;
    const double d[2] = {e[0] - s[0], e[1] - s[1]};
    // A dot product with the segment's direction: positive if crossing j lies beyond the given
    // point, negative if before it.
    auto ahead = [&](int32_t j, const double* from) {
        return d[0] * (xs[2 * j] - from[0]) + d[1] * (xs[2 * j + 1] - from[1]);
    };
    int32_t forward = -1;
    bool markS = false;
    for (int32_t j = 0; j < found; ++j) {
        if (dist2(xs + 2 * j, s) <= eps2()) {
            ends[0] = 2;
            forward = j;
            break;
        }
        if (ahead(j, s) > 0) {
            forward = j;
            if (j > 0) {
                // The start lies in the piece that follows crossing j-1, so it takes that class.
                // If the piece is boundary, the start itself is later reported as a point. With j
                // = 0 the start is still outside.
                ends[0] = cls[j - 1];
                markS = cls[j - 1] == 2;
            }
            break;
        }
    }
    if (forward < 0) return 0;
    int32_t backward = -1;
    bool markE = false;
    for (int32_t j = found - 1; j >= 0; --j) {
        if (dist2(xs + 2 * j, e) <= eps2()) {
            ends[1] = 2;
            backward = j;
            break;
        }
        if (ahead(j, e) < 0) {
            backward = j;
            // Seen from the end, the piece that holds it begins at crossing j itself, hence cls[j]
            // here against cls[j-1] above.
            ends[1] = cls[j];
            markE = cls[j] == 2;
            break;
        }
    }
    if (backward < 0) return 0;
    // A segment between two neighbouring crossings gives backward = forward - 1. With crossings at
    // 0 and 10 and a segment from 3 to 7, forward is 1, backward 0 and inner 0, and both ends take
    // cls[0].
    const int32_t inner = std::max(backward - forward + 1, 0);
    // The marked ends add to the crossings: they too must fit.
    if (inner + (markS ? 1 : 0) + (markE ? 1 : 0) > capacity) return fail(1);
    int32_t w = 0;
    auto put = [&](const double* x, int32_t c, int32_t p) {
        out[2 * w] = x[0];
        out[2 * w + 1] = x[1];
        classes[w] = c;
        positions[w] = p;
        ++w;
    };
    // The marked ends have no polygon position of their own and borrow that of the crossing before
    // them. Writing start, crossings, end keeps the output in segment order.
    if (markS) put(s, 2, pos[forward - 1]);
    for (int32_t j = forward; j <= backward; ++j) put(xs + 2 * j, cls[j], pos[j]);
    if (markE) put(e, 2, pos[backward]);
    *count = w;
    return 0;
}

KV_EXPORT void m_a6lcnc(const double* points, int32_t n, const double* centre, double radius,
                        int32_t* code)
{
    *code = 0;
    // The last point is not joined to the first, so a closed polygon must repeat its first point
    // for the closing edge to be tested.
    for (int32_t i = 0; i + 1 < n; ++i) {
        double d2 = 0;
        int32_t pos = 0;
        if (m_a6bd4(2, centre, at(points, i), &d2, &pos) != 0) d2 = dist2(centre, at(points, i));
        // Squares are compared, and equality counts, so a circle that just touches an edge gives
        // 1. A polygon lying wholly within the circle gives 1 too; 2 means the centre is inside
        // with no edge in reach.
        if (d2 <= radius * radius) *code = 1;
    }
    if (*code == 0 && n > 0) {
        int32_t where = 0;
        m_a6lcpt(centre, points, n, &where);
        if (where == -1) *code = 2;
    }
}

KV_EXPORT void m_a6lcnp0(const double* arc, const double* point, int32_t* code)
{
    const double* s = arc;
    const double* e = arc + 2;
    const double* c = arc + 4;
    const double ds = dist2(point, s), de = dist2(point, e);
    // Only the nearer end is tested, so for an arc shorter than the tolerance the closer end wins;
    // equal distances go to the end point, code 3.
    if (de > ds) {
        if (ds < eps2()) {
            *code = 1;
            return;
        }
    } else if (de < eps2()) {
        *code = 3;
        return;
    }
    // A negative arc[6] reverses the sense of travel; after the swap the arc runs
    // counter-clockwise from s to e.
    if (arc[6] < 0) std::swap(s, e);
    const double u[2] = {s[0] - c[0], s[1] - c[1]};
    const double w[2] = {e[0] - c[0], e[1] - c[1]};
    const double v[2] = {point[0] - c[0], point[1] - c[1]};
    auto cross = [](const double* a, const double* b) { return a[0] * b[1] - a[1] * b[0]; };
    // Below a half turn the point must lie between both rays; otherwise the gap is tested instead.
    // From (1,0) to (0,-1), the direction (1,-1) gives two negative products, so it is in the gap
    // and the code is 0. Only the direction from the centre is judged, not the distance.
    if (cross(u, w) > 0) *code = cross(u, v) > 0 && cross(v, w) > 0 ? 2 : 0;
    else *code = cross(u, v) < 0 && cross(v, w) < 0 ? 0 : 2;
}

KV_EXPORT void m_a6lcl3(const double* a, const double* b, int32_t* flag)
{
    *flag = 1;
    // Boxes hold three minima followed by three maxima. One separated axis is enough to clear the
    // flag, and boxes that touch within eps still count as meeting.
    for (int32_t k = 0; k < 3; ++k)
        if (a[k] > b[3 + k] + eps() || b[k] - eps() > a[3 + k]) *flag = 0;
}

KV_EXPORT void m_a6lclh(const double* a, const double* b, int32_t* flag)
{
    *flag = 1;
    // Every face of a must lie at least eps inside the matching face of b, so with a positive eps
    // a box is not within itself.
    for (int32_t k = 0; k < 3; ++k)
        if (a[k] < b[k] + eps() || a[3 + k] > b[3 + k] - eps()) *flag = 0;
}

KV_EXPORT void m_a6pcl2(const double* segment, const double* points, int32_t n, double* out,
                        int32_t* count)
{
    *count = 0;
    if (n < 1) return;
    double box[4];
    m_a6lsq(points, n, box);
    int32_t ws = 1, we = 1;
    m_a6lcp2(segment, points, n, box, &ws);
    m_a6lcp2(segment + 2, points, n, box, &we);
    // An end on the boundary counts as inside. If both ends are in, a convex polygon contains the
    // whole segment, which is then returned as it is.
    const bool sIn = ws == -1 || ws == 2, eIn = we == -1 || we == 2;
    if (sIn && eIn) {
        // memmove allows out to be the segment's own array.
        std::memmove(out, segment, 4 * sizeof(double));
        *count = 2;
        return;
    }
    double found[4];
    int32_t nfound = 0;
    for (int32_t i = 0; i + 1 < n; ++i) {
        const double edge[4] = {points[2 * i], points[2 * i + 1], points[2 * i + 2], points[2 * i + 3]};
        double x[2];
        int32_t kind = -1, sub = 0;
        m_a6bcc3(segment, edge, x, &kind, &sub);
        if (kind != 1) continue;
        if (sIn || eIn) {
            // The ends are copied before out is written, for the same reason. The output keeps the
            // segment's direction: the inner start comes first, or the crossing if the end is the
            // inner one.
            const double s0[2] = {segment[0], segment[1]}, e0[2] = {segment[2], segment[3]};
            const double* from = sIn ? s0 : x;
            const double* to = sIn ? x : e0;
            out[0] = from[0];
            out[1] = from[1];
            out[2] = to[0];
            out[3] = to[1];
            *count = 2;
            return;
        }
        if (nfound == 2) return;  // a third crossing: not a convex polygon's answer
        found[2 * nfound] = x[0];
        found[2 * nfound + 1] = x[1];
        ++nfound;
    }
    // The two points come in the order of the polygon's edges, not along the segment. With fewer
    // than two crossings the count remains 0.
    if (nfound == 2) {
        std::memcpy(out, found, sizeof found);
        *count = 2;
    }
}

}  // extern "C"
