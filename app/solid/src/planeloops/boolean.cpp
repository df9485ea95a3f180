// The Boolean of two sets of coplanar faces (a8lp2da): the loops of both
// sets are split at their crossings, chained into the regions of the
// arrangement, each region is classified by a test point just inside it,
// and the regions the operation keeps are joined and written as faces.
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

#include "hlwa6/arc.h"
#include "loopkernel.h"
#include "solid/measure.h"
#include "solid/planeloops.h"
#include "solid/region.h"

namespace kv::solid::loops {
namespace {

// A work array that grows by further takes; content is kept.
struct Growing {
    double* data = nullptr;
    int64_t cap = 0;
    int32_t start(int64_t n)
    {
        cap = n;
        return takeDoubles(n, &data);
    }
    int32_t grow(int64_t more, int64_t used)
    {
        double* extra = nullptr;
        if (cap + more > INT32_MAX / 2 || takeDoubles(more, &extra)) return kv::fail(10);
        if (extra != data + cap) {
            double* fresh = nullptr;
            if (takeDoubles(cap + more, &fresh)) return kv::fail(10);
            moveWords(fresh, data, used);
            data = fresh;
        }
        cap += more;
        return 0;
    }
};

// The loops of one input set.
struct LoopSet {
    const double** loop = nullptr;
    double* box = nullptr;
    double* area = nullptr;
    uint8_t* mark = nullptr;
    PointRows* rows = nullptr;  // per loop; rows == 0 where a8lcp2 tests
    int32_t n = 0;
};

// Rows for the marked loops of many pieces, which the test points of every
// region are classified against. 0 or 10.
int32_t rowLoops(LoopSet& set)
{
    static_assert(sizeof(PointRows) % sizeof(double) == 0);
    double* store = nullptr;
    if (takeDoubles(int64_t(sizeof(PointRows) / sizeof(double)) * set.n, &store)) return kv::fail(10);
    set.rows = reinterpret_cast<PointRows*>(store);
    for (int32_t i = 0; i < set.n; ++i) {
        new (set.rows + i) PointRows();
        if (set.mark[i]) loopRows(set.loop[i], set.rows + i);
    }
    return 0;
}

int32_t collectLoops(const double* s, int32_t words, LoopSet& set)
{
    int32_t n = 0;
    for (int64_t pos = 0; pos < words; pos += recordWords(s + pos)) {
        if (!fits(s, words, pos)) return kv::fail(2);
        ++n;
    }
    if (takeAddresses(n, &set.loop) || takeDoubles(4 * int64_t(n), &set.box) || takeDoubles(n, &set.area))
        return kv::fail(10);
    int32_t* marks = nullptr;
    if (takeInts(n, &marks)) return kv::fail(10);
    set.mark = reinterpret_cast<uint8_t*>(marks);
    set.n = n;
    int32_t k = 0;
    for (int64_t pos = 0; pos < words; pos += recordWords(s + pos), ++k) {
        const double* h = s + pos;
        if (codeAt(h) == kFace && countAt(h) >= 1 && fits(h, recordWords(h), 1)) h += 1;
        set.loop[k] = h;
        const int32_t lw = static_cast<int32_t>(recordWords(h));
        boundaryBox(h, lw, set.box + 4 * k);
        set.area[k] = 0;
        StatusKeeper keep;
        if (a6lgs2(h, lw, set.area + k) != 0) set.area[k] = 0;
        set.mark[k] = 0;
    }
    return 0;
}

// Whether an end of an edge record in [0, aEnd) lies exactly on an end of
// one in [aEnd, end): A's ends sorted, B's looked up, instead of every pair.
// 0 or 10.
int32_t endsShared(const double* edges, int64_t aEnd, int64_t end, bool* shared)
{
    *shared = false;
    int64_t ends = 0;
    for (int64_t p = 0; p < aEnd; p += recordWords(edges + p)) ends += 2;
    if (ends == 0 || aEnd >= end) return 0;
    double* xy = nullptr;
    if (takeDoubles(2 * ends, &xy)) return kv::fail(10);
    struct Point {
        double x, y;
    };
    static_assert(sizeof(Point) == 2 * sizeof(double));
    Point* pts = reinterpret_cast<Point*>(xy);
    int64_t n = 0;
    // A coordinate that is not a number equals nothing and cannot be sorted.
    auto usable = [](const double* u) { return !std::isnan(u[0]) && !std::isnan(u[1]); };
    for (int64_t p = 0; p < aEnd; p += recordWords(edges + p))
        for (const double* u : {startOf(edges + p), endOf(edges + p)})
            if (usable(u)) pts[n++] = {u[0], u[1]};
    auto less = [](const Point& a, const Point& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
    std::sort(pts, pts + n, less);
    for (int64_t q = aEnd; q < end && !*shared; q += recordWords(edges + q))
        for (const double* v : {startOf(edges + q), endOf(edges + q)})
            if (usable(v) && std::binary_search(pts, pts + n, Point{v[0], v[1]}, less)) *shared = true;
    return 0;
}

// Segments that join the same two vertices as an earlier one (ends within
// the tolerance, as the chaining groups them), and segments whose ends are
// one vertex, left out of the table. Two pieces that lie along each other
// within the tolerance without being joined come out of the split as such
// twins; their ends leave each vertex in one direction, so the walk may
// turn from one onto the other and join the faces on either side of them.
// 0 or 10.
int32_t dropRepeatedSegments(const double** table, int32_t* n)
{
    const int32_t ne = *n;
    const double** ends = nullptr;
    int32_t *classes = nullptr, *order = nullptr, *dropped = nullptr;
    if (takeAddresses(2 * int64_t(ne), &ends) || takeInts(2 * int64_t(ne), &classes) || takeInts(ne, &order) ||
        takeInts(ne, &dropped))
        return kv::fail(10);
    for (int32_t e = 0; e < ne; ++e) {
        ends[2 * e] = startOf(table[e]);
        ends[2 * e + 1] = endOf(table[e]);
        dropped[e] = 0;
    }
    int32_t nv = 0;
    m_a6avccp(2, ends, classes, 2 * ne, &nv);
    auto key = [&](int32_t e) {
        const int32_t a = classes[2 * e], b = classes[2 * e + 1];
        return std::pair<int32_t, int32_t>(std::min(a, b), std::max(a, b));
    };
    orderBy(order, ne, key);
    for (int32_t i = 0; i < ne; ++i) {
        const int32_t e = order[i];
        if (codeAt(table[e]) != kSeg) continue;
        const auto k = key(e);
        if (k.first == k.second) {
            dropped[e] = 1;
            continue;
        }
        for (int32_t j = i - 1; j >= 0 && key(order[j]) == k; --j)
            if (codeAt(table[order[j]]) == kSeg && !dropped[order[j]]) {
                dropped[e] = 1;
                break;
            }
    }
    int32_t kept = 0;
    for (int32_t e = 0; e < ne; ++e)
        if (!dropped[e]) table[kept++] = table[e];
    *n = kept;
    return 0;
}

// Class of p in a loop record: -1 inside, 1 outside, 2 on it.
int32_t classIn(const double* p, const double* loop, const double* box)
{
    int32_t r = 1;
    StatusKeeper keep;
    if (pointInLoop(p, loop, box, &r) != 0) return 2;
    return r;
}

// Class of p in loop i of a set, through its rows where it has them.
int32_t classIn(const double* p, const LoopSet& s, int32_t i)
{
    if (s.rows == nullptr || s.rows[i].rows == 0) return classIn(p, s.loop[i], s.box + 4 * i);
    int32_t r = 1;
    StatusKeeper keep;
    if (s.rows[i].classify(p, s.box + 4 * i, &r) != 0) return 2;
    return r;
}

// Whether p lies in a set: inside one of its marked outer loops and in none
// of its marked holes. 2 when it lies on one of their boundaries.
int32_t inSet(const double* p, const LoopSet& s, bool positiveOnly)
{
    int32_t r = 1;
    for (int32_t i = 0; i < s.n; ++i) {
        if (!s.mark[i] || s.area[i] < 0 || (positiveOnly && s.area[i] == 0)) continue;
        const int32_t c = classIn(p, s, i);
        if (c == 2) return 2;
        if (c == -1) {
            r = -1;
            break;
        }
    }
    if (r != -1) return r;
    for (int32_t i = 0; i < s.n; ++i) {
        if (!s.mark[i] || s.area[i] > 0) continue;
        const int32_t c = classIn(p, s, i);
        if (c == 2) return 2;
        if (c == -1) return 1;  // inside a hole of the set
    }
    return -1;
}

// A face (10026) around a copy of the loop, closing a closed polyline whose
// last point is not its first. False when it does not fit.
bool writeFace(const double* loop, double* out, int64_t room, int64_t* w)
{
    const int64_t lw = recordWords(loop);
    const int32_t code = codeAt(loop), n = countAt(loop);
    const bool close = code == kClosedPoly && n >= 4 && !samePoint(loop + 1, loop + n - 1, 2);
    const int64_t need = 1 + lw + (close ? 2 : 0);
    if (*w + need > room) return false;
    double* o = out + *w;
    o[0] = header(kFace, static_cast<int32_t>(need - 1));
    std::memcpy(o + 1, loop, static_cast<size_t>(lw) * sizeof(double));
    if (close) {
        o[1 + lw] = loop[1];
        o[2 + lw] = loop[2];
        setCount(o + 1, n + 2);
    }
    *w += need;
    return true;
}

struct Classifier {
    int32_t op;
    const LoopSet& a;
    const LoopSet& b;
    const double* const* result;
    const double* boxes;
    const int32_t* parents;
    int32_t nResult;
    double e;
    bool both = false;
};

// 0 keep, 1 drop, 2 retry.
int32_t decide(Classifier& c, int32_t k, const double* t, bool fromArc)
{
    if (classIn(t, c.result[k], c.boxes + 4 * k) != -1) return 2;
    for (int32_t j = c.nResult - 1; j >= 0; --j)
        if (c.parents[j] == k && classIn(t, c.result[j], c.boxes + 4 * j) != 1) return 2;
    const int32_t rB = inSet(t, c.b, false);
    if (rB == 2) return 2;
    if (rB == -1) {
        if (c.both && c.op == 1) return 0;
    } else if (c.op == 3) {
        return 1;
    }
    const int32_t rA = inSet(t, c.a, fromArc);
    if (rA == 2) return 2;
    if (rA == -1) {
        if (rB == -1) c.both = true;
        return 0;
    }
    return rB == -1 && c.op == 1 ? 0 : 1;
}

// Keep (0), drop (1) or no test point (3) for result loop k: the first
// member that gives a test point decides; members whose every attempt
// fails hand over to the next one.
int32_t classify(Classifier& c, int32_t k, ToleranceScope& tol)
{
    const double* loop = c.result[k];
    const int64_t end = recordWords(loop);
    bool tested = false;
    for (int64_t at = 1; at < end && fits(loop, end, at);) {
        const double* h = loop + at;
        const int32_t code = codeAt(h), n = countAt(h);
        if (code == kOpenChain || code == kLoop) {
            at += 1;
            continue;
        }
        at += recordWords(h);
        auto attempts = [&](auto pointAt) {
            double e = c.e;
            for (int attempt = 0; attempt < 4; ++attempt) {
                double t[2];
                pointAt(e, t);
                const int32_t d = decide(c, k, t, codeAt(h) == kArc);
                if (d != 2) {
                    tol.set(c.e);
                    return d;
                }
                e *= 0.1;
                tol.set(e);
            }
            tol.set(c.e);
            return 2;
        };
        if (code == kSeg || code == kPoly || code == kClosedPoly) {
            const int32_t pts = code == kSeg ? 2 : n / 2;
            const int32_t edges = pts - 1 + (code == kClosedPoly ? 1 : 0);
            for (int32_t i = 0; i < edges; ++i) {
                const double* p = h + 1 + 2 * i;
                const double* q = i + 1 < pts ? p + 2 : h + 1;
                const double d[2] = {q[0] - p[0], q[1] - p[1]};
                const double s = d[0] * d[0] >= d[1] * d[1] ? std::fabs(d[0]) : std::fabs(d[1]);
                if (s == 0) continue;
                const double u[2] = {d[0] / s, d[1] / s};
                const double m[2] = {(p[0] + q[0]) / 2, (p[1] + q[1]) / 2};
                const int32_t r = attempts([&](double e, double* t) {
                    t[0] = m[0] - 2 * e * u[1];
                    t[1] = m[1] + 2 * e * u[0];
                });
                if (r != 2) return r;
            }
            tested = true;  // a short edge of a sliver: the next member is tried
            continue;
        }
        if (code == kArc) {
            double m[2];
            {
                StatusKeeper keep;
                if (m_a6amp(h + 1, m) != 0) {
                    tested = true;
                    continue;
                }
            }
            const double r = h[7];
            const double u[2] = {(m[0] - h[5]) / r, (m[1] - h[6]) / r};
            const int32_t d = attempts([&](double e, double* t) {
                t[0] = m[0] - 2 * e * u[0];
                t[1] = m[1] - 2 * e * u[1];
            });
            if (d != 2) return d;
            tested = true;
        }
    }
    return tested ? 3 : 0;  // no member to test: kept
}

int32_t boolean2d(int32_t op, int32_t holeMode, const double* A, int32_t nA, const double* B, int32_t nB,
                  double* out, int32_t cap, int32_t* nOut, ToleranceScope& tol)
{
    double e = tol.found();
    LoopSet a, b;
    if (const int32_t st = collectLoops(A, nA, a)) return st;
    if (const int32_t st = collectLoops(B, nB, b)) return st;
    // Marking: every loop of A against every loop of B.
    bool any = false;
    for (int32_t i = 0; i < a.n; ++i) {
        const double* bi = a.box + 4 * i;
        const double w[4] = {bi[0] - e, bi[1] - e, bi[2] + e, bi[3] + e};
        for (int32_t j = 0; j < b.n; ++j) {
            const double* bj = b.box + 4 * j;
            if (w[0] > bj[2] || w[1] > bj[3] || bj[0] > w[2] || bj[1] > w[3]) continue;
            a.mark[i] = b.mark[j] = 1;
            any = true;
        }
    }
    if (!any) return kv::fail(2);
    if (rowLoops(a) || rowLoops(b)) return kv::fail(10);

    // Edges of every loop, A's first.
    Growing edges;
    if (edges.start((int64_t(nA) + nB) * 3 + 10000)) return kv::fail(10);
    int64_t ew = 0, aWords = 0;
    for (const LoopSet* s : {&a, &b}) {
        for (int32_t i = 0; i < s->n; ++i) {
            for (;;) {
                int32_t written = 0;
                const int32_t st = a8lToEdges(s->loop[i], static_cast<int32_t>(recordWords(s->loop[i])),
                                              edges.data + ew, static_cast<int32_t>(edges.cap - ew), &written);
                if (st == 0) {
                    ew += written;
                    break;
                }
                if (st != 1) return kv::fail(st);
                if (edges.grow(50000, ew)) return kv::fail(10);
            }
        }
        if (s == &a) aWords = ew;
    }
    // Touching: an end of an edge of A exactly at an end of an edge of B.
    int32_t crossed = 0;
    {
        bool touch = false;
        if (const int32_t st = endsShared(edges.data, aWords, ew, &touch)) return st;
        if (touch) crossed = 2;
    }
    int32_t count = static_cast<int32_t>(ew), found = 0;
    for (;;) {
        const int32_t st = a8lDC0(edges.data, static_cast<int32_t>(edges.cap), &count, &found);
        if (st == 0) break;
        if (st != 1) return kv::fail(st);
        if (edges.grow(50000, count)) return kv::fail(10);
    }
    if (found) crossed = 1;

    // Chaining.
    int32_t ne = 0;
    for (int64_t p = 0; p < count; p += recordWords(edges.data + p)) ++ne;
    const double** table = nullptr;
    if (takeAddresses(ne, &table)) return kv::fail(10);
    {
        int32_t k = 0;
        for (int64_t p = 0; p < count; p += recordWords(edges.data + p)) table[k++] = edges.data + p;
    }
    if (const int32_t st = dropRepeatedSegments(table, &ne)) return st;
    int32_t* lists = nullptr;
    int64_t listRoom = 4 * int64_t(ne) + 4;
    int32_t listWords = 0;
    for (;;) {
        if (takeInts(listRoom, &lists)) return kv::fail(10);
        const int32_t st = a8lGLp0(table, ne, lists, static_cast<int32_t>(listRoom), &listWords);
        if (st == 0) break;
        if (st != 1) return kv::fail(st);
        listRoom += 4 * int64_t(ne);
    }

    // Assembly of the result loops.
    Growing loops;
    if (loops.start(cap + 16)) return kv::fail(10);
    int64_t lw = 0;
    int32_t nResult = 0;
    for (int32_t at = 0; at < listWords; at += lists[at] + 1) {
        const int32_t m = lists[at];
        auto ensure = [&](int64_t n) {
            while (lw + n > loops.cap)
                if (loops.grow(1000, lw)) return false;
            return true;
        };
        if (!ensure(1)) return kv::fail(10);
        const int64_t head = lw++;
        for (int32_t i = 1; i <= m; ++i) {
            const int32_t sk = lists[at + i];
            const double* h = table[std::abs(sk) - 1];
            const int64_t words = recordWords(h);
            if (sk < 0 && codeAt(h) != kSeg && codeAt(h) != kArc) continue;
            if (!ensure(words)) return kv::fail(10);
            double* o = loops.data + lw;
            std::memcpy(o, h, static_cast<size_t>(words) * sizeof(double));
            if (sk < 0) {
                std::swap(o[1], o[3]);
                std::swap(o[2], o[4]);
                if (codeAt(h) == kArc) o[7] = -o[7];
            }
            lw += words;
        }
        loops.data[head] = header(kLoop, static_cast<int32_t>(lw - head - 1));
        ++nResult;
    }

    // Nesting.
    const double** result = nullptr;
    double *areas = nullptr, *boxes = nullptr;
    int32_t* parents = nullptr;
    if (takeAddresses(nResult, &result) || takeDoubles(nResult, &areas) || takeDoubles(4 * int64_t(nResult), &boxes) ||
        takeInts(nResult, &parents))
        return kv::fail(10);
    {
        int32_t k = 0;
        for (int64_t p = 0; p < lw; p += recordWords(loops.data + p)) result[k++] = loops.data + p;
    }
    a8lNest(result, nResult, areas, boxes, parents);

    // Classification of every counter-clockwise region.
    Growing kept;
    if (kept.start(cap + 16)) return kv::fail(10);
    int64_t kw = 0;
    int32_t holesKept = 0, keptLoops = 0;
    if (e == 0) e = 1e-13;
    Classifier c{op, a, b, result, boxes, parents, nResult, e};
    tol.set(e);
    auto keep = [&](const double* loop) {
        const int64_t words = recordWords(loop);
        if (kw + words > kept.cap && kept.grow(words + 1000, kw)) return false;
        std::memcpy(kept.data + kw, loop, static_cast<size_t>(words) * sizeof(double));
        kw += words;
        ++keptLoops;
        return true;
    };
    for (int32_t k = 0; k < nResult; ++k) {
        if (!(areas[k] > 0)) continue;
        const int32_t d = classify(c, k, tol);
        tol.set(e);
        if (d == 3) return kv::fail(3);
        if (d != 0) continue;
        if (!keep(result[k])) return kv::fail(10);
        for (int32_t j = nResult - 1; j >= 0; --j)
            if (parents[j] == k) {
                if (!keep(result[j])) return kv::fail(10);
                ++holesKept;
            }
    }
    tol.set(tol.found());
    // Sets that only touch: a union still joins them; a division or an
    // intersection has nothing in both and says so.
    if (!c.both && (crossed == 0 || op != 1)) return kv::fail(2);

    int64_t n = kw;
    if (n > 0 && keptLoops > 1) {
        if (op == 1) {
            int32_t bound = 0;
            if (a8lgBl(kept.data, static_cast<int32_t>(n), out, cap, &bound) != 0) return kv::fail(1);
            int32_t back = 0;
            if (const int32_t st = a8llsx(holeMode, out, bound, kept.data, static_cast<int32_t>(kept.cap), &back))
                return kv::fail(st == 2 ? 2 : 10);
            n = back;
        } else if (holesKept > 0 && holeMode != 1) {
            int32_t back = 0;
            if (const int32_t st = a8llsx(holeMode, kept.data, static_cast<int32_t>(n), kept.data,
                                          static_cast<int32_t>(kept.cap), &back))
                return kv::fail(st == 2 ? 2 : 10);
            n = back;
        }
    }
    int64_t w = 0;
    for (int64_t p = 0; p < n; p += recordWords(kept.data + p))
        if (!writeFace(kept.data + p, out, cap, &w)) return kv::fail(1);
    for (const LoopSet* s : {&a, &b}) {
        if (op == 3 || (op == 2 && s == &b)) break;
        for (int32_t i = 0; i < s->n; ++i)
            if (!s->mark[i] && !writeFace(s->loop[i], out, cap, &w)) return kv::fail(1);
    }
    *nOut = static_cast<int32_t>(w);
    return 0;
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

extern "C" KV_EXPORT int32_t a8lp2da(int32_t op, int32_t holeMode, const double* A, int32_t nA, const double* B,
                                     int32_t nB, double* out, int32_t cap, int32_t* nOut)
{
    if (op < 1 || op > 3 || nA < 1 || nB < 1 || !A || !B) return kv::fail(2);
    kv::WorkLevel level("a8lp2da");
    ToleranceScope tol;
    if (is2D(codeAt(A))) return boolean2d(op, holeMode, A, nA, B, nB, out, cap, nOut, tol);
    // 3D: combined in the plane of A's first face.
    double frame[12];
    {
        StatusKeeper keep;
        a8tm3(A, nA, frame);
    }
    double *a2 = nullptr, *b2 = nullptr, *r2 = nullptr;
    int32_t na2 = 0, nb2 = 0, nr2 = 0;
    if (takeDoubles(nA, &a2) || takeDoubles(nB, &b2) || takeDoubles(cap, &r2)) return kv::fail(10);
    if (const int32_t st = a8Stream3To2(frame, A, nA, a2, nA, &na2)) return kv::fail(st);
    if (const int32_t st = a8Stream3To2(frame, B, nB, b2, nB, &nb2)) return kv::fail(st);
    if (na2 == 0 || nb2 == 0) return kv::fail(2);
    if (const int32_t st = a8lp2da(op, holeMode, a2, na2, b2, nb2, r2, cap, &nr2)) return st;
    int32_t written = 0;
    if (const int32_t st = a8Stream2To3(frame, r2, nr2, out, cap, &written)) return kv::fail(st);
    *nOut = written;
    return 0;
}
