// Monotone pieces of a polygon with a vertex limit: cut lines through the
// vertices where the outline turns back along one axis, faces traced from
// outline and cuts, and faces too large split down their two chains.
//
// Invariants
//  - Cut segments lie inside the input polygon and run between two
//    consecutive crossings of one level line, one end of them at an event
//    vertex, so they never cross the outline or each other.
//  - Pieces already written stay in the output with their counts when a
//    later piece fails; the total is stored only on success.
//  - The trace room grows by 10000 in m (11000 doubles) at most up to a
//    fixed bound, then the routine gives up with 10.
#include <cstring>

#include "hlwa4/sort.h"
#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/loopdiv.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "kernel.h"
#include "looptrace/looptrace.h"

using kv::fail;
using kv::a6::eps;

namespace {

struct Output {
    double* out;
    int32_t capacity;  // points
    int32_t* counts;
    int32_t pieceCapacity;
    int32_t written = 0;
    int32_t pieces = 0;
};

// Splits one ring of n points (n > c) into pieces of at most c points
// walking its two chains down from the top. 0, 1, 2 (c below 4) or 10.
int32_t splitPiece(int32_t axis, const double* p, int32_t n, int32_t c, Output* o)
{
    // Below four points a piece closed at a level starts the next one at
    // the same cut again and never moves on.
    if (c < 4) return 2;
    kv::WorkLevel level("a6lCrem");
    double* back = nullptr;
    if (m_adgwbd(2 * c + 2, &back) != 0) return 10;
    const int k = axis == 0 ? 1 : 0;
    auto at = [&](int32_t i) { return p + 2 * i; };
    auto next = [&](int32_t i) { return i + 1 < n ? i + 1 : 0; };
    auto prev = [&](int32_t i) { return i > 0 ? i - 1 : n - 1; };
    int32_t top = 0;
    for (int32_t i = 1; i < n; ++i)
        if (at(i)[k] > at(top)[k]) top = i;
    int32_t f = top, b = prev(top);
    int32_t nb = 0, cnt = 0;
    auto write = [&](const double* q) {
        if (o->written >= o->capacity) return false;
        o->out[2 * o->written] = q[0];
        o->out[2 * o->written + 1] = q[1];
        ++o->written;
        return true;
    };
    auto finish = [&]() {
        for (int32_t j = nb - 1; j >= 0; --j)
            if (!write(back + 2 * j)) return false;
        o->counts[o->pieces++] = cnt;
        return true;
    };
    auto crossing = [&](int32_t from, int32_t to, double levelValue, double* x) {
        const double s[4] = {at(from)[0], at(from)[1], at(to)[0], at(to)[1]};
        int32_t kind = -1;
        m_a6bcc2xy(axis, s, levelValue, x, &kind);
        if (kind == -1 || kind == 0) {
            // Parallel or missed by rounding: the nearer end stands in.
            std::memcpy(x, at(to), sizeof(double) * 2);
        }
    };
    bool pieceOpen = false;
    for (;;) {
        if (!pieceOpen) {
            if (o->pieces >= o->pieceCapacity) return 1;
            pieceOpen = true;
        }
        if (at(f)[k] >= at(b)[k]) {
            if (!write(at(f))) return 1;
            ++cnt;
            if (f == b) {
                if (!finish()) return 1;
                return 0;
            }
            if (cnt == c - 1) {
                double x[2];
                const bool exact = at(b)[k] == at(f)[k];
                if (exact)
                    std::memcpy(x, at(b), sizeof x);
                else
                    crossing(next(b), b, at(f)[k], x);
                std::memcpy(back + 2 * nb++, x, sizeof x);
                ++cnt;
                if (!finish()) return 1;
                pieceOpen = false;
                nb = cnt = 0;
                if (!exact) {
                    std::memcpy(back, x, sizeof x);
                    nb = cnt = 1;
                }
                continue;
            }
            f = next(f);
        } else {
            std::memcpy(back + 2 * nb++, at(b), sizeof(double) * 2);
            ++cnt;
            if (cnt == c - 1) {
                double x[2];
                crossing(prev(f), f, at(b)[k], x);
                if (!write(x)) return 1;
                ++cnt;
                if (!finish()) return 1;
                pieceOpen = false;
                if (o->pieces >= o->pieceCapacity) return 1;
                pieceOpen = true;
                nb = 0;
                if (!write(x)) return 1;
                cnt = 1;
                continue;
            }
            b = prev(b);
        }
    }
}

struct Event {
    int32_t vertex;  // index into the loop points
    double level;
};

// Events of one pass over the loops (k the cut coordinate); stops once
// `stopAt` events are found (stopAt < 0: no stop).
int32_t countEvents(const double* pts, const int32_t* counts, int32_t loops, int k,
                    int32_t stopAt, Event* events, int32_t room, int32_t* found)
{
    *found = 0;
    int32_t base = 0;
    for (int32_t l = 0; l < loops; ++l) {
        const double* q = pts + 2 * base;
        const int32_t n = counts[l];
        const bool repeats = n > 1 && q[2 * (n - 1)] == q[0] && q[2 * (n - 1) + 1] == q[1];
        auto prevOf = [&](int32_t i) { return i > 0 ? i - 1 : (repeats ? n - 2 : n - 1); };
        auto nextOf = [&](int32_t i) { return i + 1 < n ? i + 1 : (repeats ? 1 : 0); };
        auto add = [&](int32_t v) {
            if (*found >= room) return false;
            events[(*found)++] = {base + v, q[2 * v + k]};
            return true;
        };
        for (int32_t i = 0; i < n; ++i) {
            if (stopAt >= 0 && *found >= stopAt) return 0;
            const double* v = q + 2 * i;
            const double* pv = q + 2 * prevOf(i);
            const double* nx = q + 2 * nextOf(i);
            const double a[2] = {v[0] - pv[0], v[1] - pv[1]};
            const double bb[2] = {nx[0] - v[0], nx[1] - v[1]};
            const double cross = a[0] * bb[1] - a[1] * bb[0];
            if (a[k] * bb[k] < 0 && cross < 0) {
                if (!add(i)) return 1;
            } else if (a[k] * bb[k] == 0 && cross < 0 && a[k] != 0) {
                // A level run leaves the vertex: find where it ends.
                int32_t j = nextOf(i);
                int32_t steps = 0;
                for (;;) {
                    const int32_t after = nextOf(j);
                    const double dk = q[2 * after + k] - q[2 * j + k];
                    if (dk != 0 || j == i || ++steps > n) break;
                    j = after;
                }
                if (j == i || steps > n) continue;
                const double dk = q[2 * nextOf(j) + k] - q[2 * j + k];
                if ((dk > 0) != (a[k] > 0)) {
                    if (!add(i) || !add(j)) return 1;
                }
                if (j < i) break;  // the run wrapped past the loop's last point
                i = j;
            }
        }
        base += n;
    }
    return 0;
}

// The polygon's loops (bridges taken apart) and its turning vertices along
// the axis that has fewer of them. The state that the steps of
// cutMonotone share; every array comes from its level.
struct Cutting {
    const double* points;
    int32_t n;
    int32_t most;
    Output* o;
    double* loopPts = nullptr;
    int32_t* loopCounts = nullptr;
    int32_t loops = 0;
    int32_t nPts = 0;
    Event* events = nullptr;
    int32_t nEvents = 0;
    int axis = 0;  // the cut lines run along this axis
    int k = 1;     // the other axis, across the cut lines
    bool monotone = false;
    double* box = nullptr;
    double* segs = nullptr;  // outline segments, then the cuts after them
    double* cuts = nullptr;
    int32_t segRoom = 0;     // doubles
    int32_t nSeg = 0, nCuts = 0;
};

// The loops of the polygon and the axis to cut along. 0, 10 or the status
// of the bridge removal.
int32_t chooseAxis(Cutting* c)
{
    const int32_t room = c->o->capacity > c->n ? c->o->capacity : c->n;
    const int32_t loopRoom = c->o->pieceCapacity > 0 ? c->o->pieceCapacity : 1;
    if (m_adgwbd(2 * room + 2, &c->loopPts) != 0 || m_adgwbl(loopRoom, &c->loopCounts) != 0) return 10;
    int32_t written = 0;
    if (const int32_t s = m_a6lReconst(c->points, c->n, c->loopPts, 2 * room, &written,
                                       c->loopCounts, loopRoom, &c->loops))
        return s;
    c->nPts = written / 2;
    double* e = nullptr;
    if (m_adgwbd(2 * c->nPts + 2, &e) != 0) return 10;
    c->events = reinterpret_cast<Event*>(e);
    int32_t first = 0, second = 0;
    if (countEvents(c->loopPts, c->loopCounts, c->loops, 1, -1, c->events, c->nPts + 1, &first) != 0)
        return 10;
    c->monotone = first == 0;
    if (!c->monotone) {
        countEvents(c->loopPts, c->loopCounts, c->loops, 0, first, c->events, c->nPts + 1, &second);
        if (second == 0) {
            c->monotone = true;
            c->axis = 1;
        } else if (second < first) {
            c->axis = 1;
        }
    }
    c->k = c->axis == 0 ? 1 : 0;
    return 0;
}

// A polygon monotone along the axis: as it is, or split down its chains.
int32_t writeMonotone(const Cutting& c)
{
    if (c.n <= c.most) {
        if (c.n > c.o->capacity || c.o->pieceCapacity < 1) return 1;
        std::memcpy(c.o->out, c.points, sizeof(double) * 2 * static_cast<size_t>(c.n));
        c.o->counts[0] = c.n;
        c.o->pieces = 1;
        c.o->written = c.n;
        return 0;
    }
    return splitPiece(c.axis, c.points, c.n, c.most, c.o);
}

// The cut segments: at every level of a turning vertex, the pieces of the
// level line between consecutive outline crossings that lie inside the
// polygon and end at such a vertex. The outline segments come first in
// segs. 0, 1, 7, 8 or 10.
int32_t findCuts(Cutting* c)
{
    const int k = c->k, along = 1 - k;
    countEvents(c->loopPts, c->loopCounts, c->loops, k, -1, c->events, c->nPts + 1, &c->nEvents);
    const int32_t nEvents = c->nEvents, nPts = c->nPts;
    // Boundary segments with their interval ends, then cut segments.
    c->segRoom = 8 * c->n + 8;
    double* ends = nullptr;
    int32_t* endSeg = nullptr;
    double* levels = nullptr;
    int32_t* order = nullptr;
    int32_t* active = nullptr;
    double* crossings = nullptr;
    int32_t* stack = nullptr;
    if (m_adgwbd(c->segRoom, &c->segs) != 0 || m_adgwbd(c->segRoom, &c->cuts) != 0 ||
        m_adgwbd(2 * nPts + 2, &ends) != 0 || m_adgwbl(2 * nPts + 2, &endSeg) != 0 ||
        m_adgwbd(nEvents + 1, &levels) != 0 || m_adgwbl(nEvents + 1, &order) != 0 ||
        m_adgwbl(nPts + 1, &active) != 0 || m_adgwbd(2 * nPts + 2, &crossings) != 0 ||
        m_adgwbl(130, &stack) != 0 || m_adgwbd(4, &c->box) != 0)
        return 10;
    m_a6lsq(c->points, c->n, c->box);
    int32_t nSeg = 0, base = 0;
    for (int32_t l = 0; l < c->loops; ++l) {
        const double* q = c->loopPts + 2 * base;
        const int32_t cnt = c->loopCounts[l];
        const bool repeats = cnt > 1 && q[2 * (cnt - 1)] == q[0] && q[2 * (cnt - 1) + 1] == q[1];
        const int32_t edges = repeats ? cnt - 1 : cnt;
        for (int32_t i = 0; i < edges; ++i) {
            if (4 * (nSeg + 1) > c->segRoom) return 1;
            const double* a = q + 2 * i;
            const double* b = q + 2 * ((i + 1) % cnt);
            double* s = c->segs + 4 * nSeg;
            s[0] = a[0], s[1] = a[1], s[2] = b[0], s[3] = b[1];
            const double lo = a[k] < b[k] ? a[k] : b[k], hi = a[k] < b[k] ? b[k] : a[k];
            ends[2 * nSeg] = lo - eps();
            ends[2 * nSeg + 1] = hi + eps();
            endSeg[2 * nSeg] = endSeg[2 * nSeg + 1] = nSeg;
            ++nSeg;
        }
        base += cnt;
    }
    m_k0qsd1(ends, endSeg, 2 * nSeg, stack, 130);
    for (int32_t e = 0; e < nEvents; ++e) {
        levels[e] = c->events[e].level;
        order[e] = c->events[e].vertex;
    }
    m_k0qsd1(levels, order, nEvents, stack, 130);

    int32_t nCuts = 0, nActive = 0, nextEnd = 0;
    for (int32_t e = 0; e < nEvents;) {
        const double L = levels[e];
        int32_t eEnd = e;
        while (eEnd < nEvents && levels[eEnd] == L) ++eEnd;
        for (; nextEnd < 2 * nSeg && ends[nextEnd] <= L; ++nextEnd) {
            const int32_t s = endSeg[nextEnd];
            const double* sg = c->segs + 4 * s;
            if (sg[k] == sg[2 + k]) continue;
            const double lo = sg[k] < sg[2 + k] ? sg[k] : sg[2 + k];
            if (ends[nextEnd] == lo - eps()) {
                active[nActive++] = s;
            } else {
                for (int32_t a = 0; a < nActive; ++a)
                    if (active[a] == s) {
                        active[a] = active[--nActive];
                        break;
                    }
            }
        }
        int32_t nc = 0;
        for (int32_t a = 0; a < nActive; ++a) {
            double x[2];
            int32_t kind = -1;
            m_a6bcc2xy(c->axis, c->segs + 4 * active[a], L, x, &kind);
            if (kind < 1 || kind > 3) continue;
            if (nc >= nSeg) return 7;
            crossings[2 * nc] = x[0];
            crossings[2 * nc + 1] = x[1];
            ++nc;
        }
        m_a6sortxy(c->axis == 0 ? 0 : 1, crossings, nc);
        for (int32_t i = 1; i < nc; ++i) {
            const double* a = crossings + 2 * (i - 1);
            const double* b = crossings + 2 * i;
            if (a[along] == b[along]) continue;
            const double mid[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
            int32_t in = 1;
            m_a6lcp2(mid, c->points, c->n, c->box, &in);
            if (in >= 0) continue;
            bool fromEvent = false;
            for (int32_t q = e; q < eEnd && !fromEvent; ++q) {
                const double v = c->loopPts[2 * order[q] + along];
                fromEvent = v == a[along] || v == b[along];
            }
            if (!fromEvent) continue;
            if (4 * (nCuts + 1) > c->segRoom) return 8;
            double* s = c->cuts + 4 * nCuts++;
            s[0] = a[0], s[1] = a[1], s[2] = b[0], s[3] = b[1];
        }
        e = eEnd;
    }
    c->nSeg = nSeg;
    c->nCuts = nCuts;
    return 0;
}

// Traces the outline and the cuts into faces and writes those inside the
// polygon, splitting the ones with too many points. The trace room grows
// while the tracer reports it full. 0, 1, 2, 10 or the tracer's status.
int32_t writeFaces(Cutting* c)
{
    m_a6ldssNorm(c->segs, &c->nSeg);
    if (4 * (c->nSeg + c->nCuts) > c->segRoom) return 1;
    std::memcpy(c->segs + 4 * c->nSeg, c->cuts, sizeof(double) * 4 * static_cast<size_t>(c->nCuts));
    const int32_t total = c->nSeg + c->nCuts;
    const int64_t bound =
        64 * static_cast<int64_t>(total) + 40 * static_cast<int64_t>(c->nCuts) + 100000;
    int64_t m = 4 * static_cast<int64_t>(total) + 32 * static_cast<int64_t>(c->nCuts);
    double* facePts = nullptr;
    int32_t* faceCounts = nullptr;
    int32_t faces = 0, facePoints = 0;
    for (;;) {
        if (m_adgwbd(static_cast<int32_t>(m + 2), &facePts) != 0 ||
            m_adgwbl(static_cast<int32_t>(m / 5 + 1), &faceCounts) != 0)
            return 10;
        const int32_t s = kv::a6::traceSegments(c->segs, total, facePts, faceCounts, &faces,
                                                static_cast<int32_t>(m / 2),
                                                static_cast<int32_t>(m / 5), &facePoints);
        if (s == 0) break;
        if (s != 1) return s;
        m += 10000;
        if (m > bound) return 10;
    }
    Output* o = c->o;
    const double* f = facePts;
    for (int32_t i = 0; i < faces; ++i) {
        const int32_t cnt = faceCounts[i];
        const double* face = f;
        f += 2 * cnt;
        double area = 0;
        if (m_a6par(face, cnt, &area) != 0 || !(area > 0)) continue;
        double inner[2];
        if (m_a6lgip(face, cnt, 0.5, inner) != 0) continue;
        int32_t in = 1;
        m_a6lcp2(inner, c->points, c->n, c->box, &in);
        if (in >= 0) continue;
        if (cnt > c->most) {
            if (const int32_t s = splitPiece(c->axis, face, cnt, c->most, o)) return s;
            continue;
        }
        const int32_t keep =
            face[2 * (cnt - 1)] == face[0] && face[2 * (cnt - 1) + 1] == face[1] ? cnt - 1 : cnt;
        if (o->written + keep > o->capacity || o->pieces >= o->pieceCapacity) return 1;
        std::memcpy(o->out + 2 * o->written, face, sizeof(double) * 2 * static_cast<size_t>(keep));
        o->written += keep;
        o->counts[o->pieces++] = keep;
    }
    return 0;
}

int32_t cutMonotone(const double* points, int32_t n, int32_t most, Output* o)
{
    if (most < 3) return 2;
    kv::WorkLevel level("a8CrlCt");
    Cutting c{points, n, most, o};
    if (const int32_t s = chooseAxis(&c)) return s;
    if (c.monotone) return writeMonotone(c);
    if (const int32_t s = findCuts(&c)) return s;
    return writeFaces(&c);
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6lCrexy2Cut(int32_t axisHint, const double* points, int32_t n,
                                 int32_t most, double* out, int32_t capacity, int32_t* total,
                                 int32_t* counts, int32_t pieceCapacity, int32_t* pieces)
{
    (void)axisHint;  // both axes are examined
    *total = 0;
    *pieces = 0;
    Output o{out, capacity, counts, pieceCapacity};
    const int32_t s = cutMonotone(points, n, most, &o);
    *pieces = o.pieces;
    if (s != 0) return fail(s);
    *total = o.written;
    return 0;
}

}  // extern "C"
