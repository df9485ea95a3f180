// Cutting closed polygons: by a line into left and right pieces, a region
// by segments into faces with their holes bridged in, boundary parts
// inside another polygon, an ear-diagonal split, the nearest approach of
// two polygons and the bridge point of a hole.
//
// Invariants
//  - The face of a cut is kept or dropped by a test point strictly inside
//    it and outside its holes; eps shrinks while that point is sought and
//    the caller's eps and eps2 are back on every exit.
//  - Pieces already written stay written, with their counts, when a later
//    piece fails; nothing is written past a capacity.
//  - The tracer's scratch room grows only up to a fixed bound.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "hlwa6/box.h"
#include "hlwa6/clip.h"
#include "hlwa6/cut.h"
#include "hlwa6/inpolygon.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "kernel.h"
#include "looptrace/looptrace.h"

using kv::fail;
using kv::a6::eps;
using kv::a6::eps2;

namespace {

// Growth steps of the tracer's room before ldv4 gives up.
constexpr int32_t kMaxTraceGrowth = 64;

int32_t withoutRepeat(const double* p, int32_t n)
{
    return n > 1 && p[0] == p[2 * (n - 1)] && p[1] == p[2 * (n - 1) + 1] ? n - 1 : n;
}

// Traced loops of non-zero area with their areas, boxes and parents.
struct Faces {
    const double** loops = nullptr;
    int32_t* counts = nullptr;
    double* areas = nullptr;
    double* boxes = nullptr;
    int32_t* parents = nullptr;
    // Children of face k: child[childStart[k]..childStart[k + 1]), from the
    // last face to the first.
    int32_t* childStart = nullptr;
    int32_t* child = nullptr;
    int32_t n = 0;
};

// Keeps the loops of non-zero area; false when work memory runs out.
bool collectFaces(double* points, const int32_t* counts, int32_t loops, Faces* f)
{
    void** addr = nullptr;
    if (m_adgwba(std::max(loops, 1), &addr) != 0 || m_adgwbl(std::max(loops, 1), &f->counts) != 0 ||
        m_adgwbd(std::max(loops, 1), &f->areas) != 0 ||
        m_adgwbd(4 * std::max(loops, 1), &f->boxes) != 0 ||
        m_adgwbl(std::max(loops, 1), &f->parents) != 0)
        return false;
    f->loops = static_cast<const double**>(static_cast<void*>(addr));
    const double* p = points;
    for (int32_t k = 0; k < loops; ++k) {
        double area = 0;
        if (m_a6par(p, counts[k], &area) == 0 && area != 0) {
            f->loops[f->n] = p;
            f->counts[f->n] = counts[k];
            f->areas[f->n] = area;
            m_a6lsq(p, counts[k], f->boxes + 4 * f->n);
            ++f->n;
        }
        p += 2 * counts[k];
    }
    m_a6llRelation(f->loops, f->counts, f->n, f->areas, f->boxes, f->parents);
    if (m_adgwbl(f->n + 2, &f->childStart) != 0 || m_adgwbl(std::max(f->n, 1), &f->child) != 0) return false;
    std::fill(f->childStart, f->childStart + f->n + 2, 0);
    for (int32_t h = 0; h < f->n; ++h)
        if (f->parents[h] >= 0) ++f->childStart[f->parents[h] + 2];
    for (int32_t k = 2; k <= f->n + 1; ++k) f->childStart[k] += f->childStart[k - 1];
    for (int32_t h = f->n - 1; h >= 0; --h)
        if (f->parents[h] >= 0) f->child[f->childStart[f->parents[h] + 1]++] = h;
    return true;
}

enum class Test { Keep, Drop, NotFound };

// Seeks a test point just left of an edge of face k, inside it and outside
// its holes, and classes it against the polygon.
Test classifyFace(const Faces& f, int32_t k, const double* poly, int32_t npoly,
                  const double* polyBox, double faceEps)
{
    const double* p = f.loops[k];
    for (int32_t i = 0; i + 1 < f.counts[k]; ++i) {
        const double* a = p + 2 * i;
        const double* b = a + 2;
        const double dx = b[0] - a[0], dy = b[1] - a[1];
        const double scale = std::max(std::fabs(dx), std::fabs(dy));
        if (scale == 0) continue;
        const double ux = dx / scale, uy = dy / scale;
        const double m[2] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
        for (int32_t attempt = 0; attempt < 4; ++attempt) {
            const double q[2] = {m[0] + 2 * eps() * -uy, m[1] + 2 * eps() * ux};
            int32_t where = 1;
            m_a6lcp2(q, p, f.counts[k], f.boxes + 4 * k, &where);
            bool usable = where < 0;
            for (int32_t c = f.childStart[k]; c < f.childStart[k + 1] && usable; ++c) {
                const int32_t h = f.child[c];
                int32_t inHole = -1;
                m_a6lcp2(q, f.loops[h], f.counts[h], f.boxes + 4 * h, &inHole);
                usable = inHole == 1;
            }
            if (usable) {
                int32_t against = 2;
                m_a6lcp2(q, poly, npoly, polyBox, &against);
                if (against == 1) return Test::Drop;
                if (against < 0) return Test::Keep;
            }
            m_a6z7es(eps() * 0.1);
        }
        m_a6z7es(faceEps);
    }
    return Test::NotFound;
}

// Side of a face by its first point off the line: 1 left, -1 right, 0 none.
int32_t sideOf(const double* p, int32_t n, const double* line)
{
    const double dx = line[2] - line[0], dy = line[3] - line[1];
    for (int32_t i = 0; i < n; ++i) {
        const double c = dx * (p[2 * i + 1] - line[1]) - dy * (p[2 * i] - line[0]);
        if (c > eps()) return 1;
        if (c < -eps()) return -1;
    }
    return 0;
}

struct Side {
    double* points;
    int32_t capacity;
    int32_t* counts;
    int32_t max;
    int32_t* count;
    int32_t used;
    int32_t fullPieces;
    int32_t fullPoints;
};

int32_t putPiece(Side& s, const double* p, int32_t n, bool reversed)
{
    if (*s.count >= s.max) return fail(s.fullPieces);
    if (int64_t{s.used} + n > s.capacity) return fail(s.fullPoints);
    double* out = s.points + 2 * s.used;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t j = reversed ? n - 1 - i : i;
        out[2 * i] = p[2 * j];
        out[2 * i + 1] = p[2 * j + 1];
    }
    s.counts[(*s.count)++] = n;
    s.used += n;
    return 0;
}

// Traces segments into loops with room for the given points and loops.
int32_t trace(const double* segs, int32_t nsegs, int32_t pointRoom, int32_t loopRoom,
              double** points, int32_t** counts, int32_t* loops)
{
    if (m_adgwbd(2 * std::max(pointRoom, 1), points) != 0 ||
        m_adgwbl(std::max(loopRoom, 1), counts) != 0)
        return 10;
    int32_t total = 0;
    return m_a6lstr(segs, nsegs, *points, *counts, loops, pointRoom, loopRoom, &total);
}

}  // namespace

extern "C" {

KV_EXPORT int32_t m_a6ldv2(const double* points, int32_t n, const double* line,
                           double* leftPoints, int32_t leftCapacity, int32_t* leftCounts,
                           int32_t leftMax, int32_t* leftCount, double* rightPoints,
                           int32_t rightCapacity, int32_t* rightCounts, int32_t rightMax,
                           int32_t* rightCount, double* cuts, int32_t /*cutSize*/,
                           int32_t* cutFlags, int32_t cutMax, int32_t* cutCount)
{
    kv::WorkLevel level("a6ldv2");
    kv::a6::EpsGuard keep;
    *leftCount = *rightCount = *cutCount = 0;
    n = withoutRepeat(points, n);
    const double dx = line[2] - line[0], dy = line[3] - line[1];
    if (dx * dx + dy * dy <= eps2()) return fail(1);
    Side left{leftPoints, leftCapacity, leftCounts, leftMax, leftCount, 0, 10, 11};
    Side right{rightPoints, rightCapacity, rightCounts, rightMax, rightCount, 0, 14, 15};

    double box[4] = {0, 0, 0, 0};
    if (n > 0) m_a6lsq(points, n, box);
    int32_t written = 0;
    if (const int32_t s = m_a6lcr2(points, n, box, line, cuts, 4 * std::max(cutMax, 0), &written);
        s != 0)
        return s;
    if (written < 4) {
        const int32_t side = sideOf(points, n, line);
        if (side == 0) return 0;
        return putPiece(side > 0 ? left : right, points, n, false);
    }
    const int32_t ncuts = written / 4;
    *cutCount = ncuts;
    for (int32_t k = 0; k < ncuts; ++k) cutFlags[k] = 2;
    double polyArea = 0;
    m_a6par(points, n, &polyArea);

    double* segs = nullptr;
    if (m_adgwbd(4 * (n + ncuts + 1), &segs) != 0) return fail(10);
    int32_t nsegs = 0;
    m_a6ldss(1, points, n, segs, &nsegs);
    if (m_a6ldssNorm(segs, &nsegs) == 10) return fail(10);
    std::memcpy(segs + 4 * nsegs, cuts, sizeof(double) * 4 * ncuts);
    nsegs += ncuts;
    double* traced = nullptr;
    int32_t* tracedCounts = nullptr;
    int32_t loops = 0;
    if (trace(segs, nsegs, 2 * leftCapacity, 2 * leftMax, &traced, &tracedCounts, &loops) != 0)
        return fail(9);
    Faces faces;
    if (!collectFaces(traced, tracedCounts, loops, &faces)) return fail(10);
    if (eps() == 0) kv::a6::g_tol.eps = 1e-13;
    const double faceEps = eps();
    for (int32_t k = faces.n - 1; k >= 0; --k) {
        if (faces.areas[k] <= 0) continue;
        const Test t = classifyFace(faces, k, points, n, box, faceEps);
        if (t == Test::NotFound) return fail(3);
        if (t == Test::Keep) {
            const int32_t side = sideOf(faces.loops[k], faces.counts[k], line);
            if (side != 0) {
                if (const int32_t s = putPiece(side > 0 ? left : right, faces.loops[k],
                                               faces.counts[k], polyArea <= 0);
                    s != 0)
                    return s;
            }
        }
        m_a6z7es(faceEps);
    }
    return 0;
}

KV_EXPORT int32_t m_a6ldv4(const double* region, int32_t n, const double* segPoints,
                           int32_t nSegPoints, double* out, int32_t capacity, int32_t* counts,
                           int32_t faceMax, int32_t* faceCount)
{
    kv::WorkLevel level("a6ldv4");
    kv::a6::EpsGuard keep;
    *faceCount = 0;
    const int32_t nRegion = std::max(n, 0);
    const int32_t nDividing = std::max(nSegPoints, 0) / 2;
    double* segs = nullptr;
    if (m_adgwbd(4 * (nRegion + nDividing + 1), &segs) != 0) return fail(10);
    int32_t nsegs = 0;
    if (nRegion > 0) {
        m_a6ldss(1, region, nRegion, segs, &nsegs);
        if (m_a6ldssNorm(segs, &nsegs) == 10) return fail(10);
    }
    std::memcpy(segs + 4 * nsegs, segPoints, sizeof(double) * 4 * nDividing);
    nsegs += nDividing;

    // The room starts from the caller's capacity and grows only when the
    // tracer says it is too small, up to a fixed number of steps.
    double* traced = nullptr;
    int32_t* tracedCounts = nullptr;
    int32_t loops = 0;
    int64_t m = 2 * int64_t{std::max(capacity, 0)};
    for (int32_t step = 0;; ++step) {
        if (step > kMaxTraceGrowth || m / 2 > INT32_MAX / 4) return fail(10);
        int32_t freeBefore = 0, freeAfter = 0;
        m_adlwb(1, &freeBefore);
        if (2 * (m + m / 10) > freeBefore) return fail(10);
        const int32_t s = trace(segs, nsegs, static_cast<int32_t>(m / 2),
                                static_cast<int32_t>(m / 5), &traced, &tracedCounts, &loops);
        if (s == 0) break;
        if (s == 10) return fail(10);
        if (s != 1) return fail(9);
        // Give the failed attempt's room back before the next one.
        m_adlwb(1, &freeAfter);
        m_adfwb(freeBefore - freeAfter);
        m += 10000;
    }
    Faces faces;
    if (!collectFaces(traced, tracedCounts, loops, &faces)) return fail(10);
    if (nRegion > 0) {
        double box[4];
        m_a6lsq(region, nRegion, box);
        if (eps() == 0) kv::a6::g_tol.eps = 1e-13;
        const double faceEps = eps();
        for (int32_t k = faces.n - 1; k >= 0; --k) {
            if (faces.areas[k] <= 0) continue;
            const Test t = classifyFace(faces, k, region, nRegion, box, faceEps);
            if (t == Test::NotFound) return fail(3);
            if (t == Test::Drop) faces.areas[k] = 0;
            m_a6z7es(faceEps);
        }
    }
    double* buffer = nullptr;
    int32_t* holes = nullptr;
    int32_t* holeCounts = nullptr;
    void** holeLoops = nullptr;
    if (m_adgwbd(std::max(capacity, 1), &buffer) != 0 || m_adgwbl(std::max(faces.n, 1), &holes) != 0 ||
        m_adgwbl(std::max(faces.n, 1), &holeCounts) != 0 || m_adgwba(std::max(faces.n, 1), &holeLoops) != 0)
        return fail(10);
    const double** holeLoop = static_cast<const double**>(static_cast<void*>(holeLoops));
    int64_t remaining = capacity;
    double* at = out;
    for (int32_t k = faces.n - 1; k >= 0; --k) {
        if (faces.areas[k] <= 0) continue;
        int32_t nholes = 0;
        for (int32_t c = faces.childStart[k]; c < faces.childStart[k + 1]; ++c)
            if (const int32_t h = faces.child[c]; faces.areas[h] <= 0 && h != k) holes[nholes++] = h;
        // Bridged leftmost box first (then lowest), of equal ones the face
        // listed first.
        std::sort(holes, holes + nholes, [&](int32_t a, int32_t b) {
            const double* ba = faces.boxes + 4 * a;
            const double* bb = faces.boxes + 4 * b;
            if (ba[0] != bb[0]) return ba[0] < bb[0];
            if (ba[1] != bb[1]) return ba[1] < bb[1];
            return a < b;
        });
        const double* current = faces.loops[k];
        int32_t currentCount = faces.counts[k];
        bool inOutput = false;
        const int32_t room = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(remaining / 2, 0), INT32_MAX));
        int32_t first = 0;
        if (nholes >= 2) {
            // Many holes go in through an index of the growing outline
            // instead of a scan of it per hole; an outline it cannot take
            // goes the plain way below.
            for (int32_t q = 0; q < nholes; ++q)
                holeLoop[q] = faces.loops[holes[q]], holeCounts[q] = faces.counts[holes[q]];
            const int32_t rooms[2] = {room, room};
            int32_t merged = 0;
            // The index's arrays go back before the next face's.
            kv::WorkLevel index("a6ldv4b");
            const int32_t s =
                kv::a6::bridgeHoles(current, currentCount, holeLoop, holeCounts, nholes, rooms, at, &merged);
            if (s > 0) return fail(s);
            if (s == 0) {
                current = at, currentCount = merged, inOutput = true;
                first = nholes;
            }
        }
        bool toOutput = (nholes - first) % 2 == 1;
        for (int32_t q = first; q < nholes; ++q) {
            const int32_t h = holes[q];
            double* dest = toOutput ? at : buffer;
            int32_t merged = 0;
            if (const int32_t s = m_a6llinxEx(current, currentCount, faces.loops[h],
                                              faces.counts[h], dest, room, &merged);
                s != 0)
                return s;
            current = dest;
            currentCount = merged;
            inOutput = toOutput;
            toOutput = !toOutput;
        }
        if (*faceCount >= faceMax) return fail(1);
        remaining -= 2 * int64_t{currentCount};
        if (remaining < 0) return fail(1);
        if (!inOutput) std::memmove(at, current, sizeof(double) * 2 * currentCount);
        counts[(*faceCount)++] = currentCount;
        at += 2 * currentCount;
    }
    return 0;
}

KV_EXPORT int32_t m_a6lcut(const double* p, int32_t np, const double* q, int32_t nq,
                           double* out, int32_t capacity, int32_t* written)
{
    double box[4] = {0, 0, 0, 0};
    if (np > 0) m_a6lsq(p, np, box);
    int32_t w = 0;
    auto edge = [&](const double* a, const double* b) -> int32_t {
        const double seg[4] = {a[0], a[1], b[0], b[1]};
        int32_t got = 0;
        if (const int32_t s = m_a6lcr3(p, np, box, seg, out + w, capacity - w, &got); s != 0)
            return s;
        if (got >= 4) w += got;
        return 0;
    };
    for (int32_t i = 0; i + 1 < nq; ++i)
        if (const int32_t s = edge(q + 2 * i, q + 2 * i + 2); s != 0) return s;
    if (nq > 1) {
        const double* last = q + 2 * (nq - 1);
        const double dx = last[0] - q[0], dy = last[1] - q[1];
        if (dx * dx + dy * dy > eps2())
            if (const int32_t s = edge(last, q); s != 0) return s;
    }
    *written = w;
    return 0;
}

KV_EXPORT int32_t m_a6lcut2(const double* p, int32_t np, const double* q, int32_t nq,
                            double* out, int32_t capacity, int32_t* written)
{
    int32_t first = 0, second = 0;
    if (const int32_t s = m_a6lcut(p, np, q, nq, out, capacity, &first); s != 0) return s;
    if (const int32_t s = m_a6lcut(q, nq, p, np, out + first, capacity - first, &second); s != 0)
        return s;
    *written = first + second;
    return 0;
}

KV_EXPORT int32_t m_a6ld2p(const double* points, int32_t n, double* first, int32_t firstCapacity,
                           int32_t* firstCount, double* second, int32_t secondCapacity,
                           int32_t* secondCount)
{
    kv::WorkLevel level("a6ld2p");
    *firstCount = *secondCount = 0;
    n = withoutRepeat(points, n);
    if (n <= 3) return 0;
    int32_t *reflex = nullptr, *next = nullptr, *prev = nullptr, *gone = nullptr;
    if (m_adgwbl(n, &reflex) != 0 || m_adgwbl(n, &next) != 0 || m_adgwbl(n, &prev) != 0 ||
        m_adgwbl(n, &gone) != 0)
        return fail(10);
    auto pt = [&](int32_t i) { return points + 2 * i; };
    int32_t nreflex = 0;
    for (int32_t i = 0; i < n; ++i) {
        next[i] = (i + 1) % n;
        prev[i] = (i + n - 1) % n;
        gone[i] = 0;
        if (m_a6parP3(pt(prev[i]), pt(i), pt(next[i])) < 0) reflex[nreflex++] = i;
    }
    if (nreflex == 0) return 0;
    int32_t a = 0, b = 0;
    if (nreflex == 1) {
        a = reflex[0];
        b = (reflex[0] + n / 2) % n;
    } else {
        auto clear = [&](int32_t r0, int32_t p, int32_t m, int32_t q) {
            for (int32_t i = 0; i < nreflex; ++i) {
                const int32_t v = reflex[i];
                if (gone[v] || v == r0 || v == p || v == m || v == q) continue;
                if (m_a6lcp3Ex(pt(v), pt(p), pt(m), pt(q)) != 0) return false;
            }
            return true;
        };
        int32_t failures = 0;
        bool found = false;
        for (int32_t guard = 0; !found && guard < 4 * n * (nreflex + 1); ++guard) {
            if (gone[reflex[0]]) {
                std::rotate(reflex, reflex + 1, reflex + nreflex);
                continue;
            }
            const int32_t r0 = reflex[0];
            bool restart = false;
            for (int32_t dir = 0; dir < 2 && !found && !restart; ++dir) {
                const int32_t p = dir == 0 ? r0 : prev[prev[r0]];
                const int32_t m = dir == 0 ? next[r0] : prev[r0];
                const int32_t q = dir == 0 ? next[next[r0]] : r0;
                const double area = m_a6parP3(pt(p), pt(m), pt(q));
                if (area == 0) {
                    // M is on the chord: out of the ring, and search again.
                    gone[m] = 1;
                    next[prev[m]] = next[m];
                    prev[next[m]] = prev[m];
                    failures = 0;
                    restart = true;
                    break;
                }
                if (area < 0 || !clear(r0, p, m, q)) continue;
                found = true;
                a = p;
                b = q;
                if (dir == 0) {
                    const int32_t further = next[q];
                    if (m_a6parP3(pt(p), pt(q), pt(further)) > 0 && clear(r0, p, q, further))
                        b = further;
                } else {
                    const int32_t further = prev[p];
                    if (m_a6parP3(pt(further), pt(p), pt(q)) > 0 && clear(r0, further, p, q))
                        a = further;
                }
            }
            if (found || restart) continue;
            if (++failures > nreflex) return fail(2);
            std::rotate(reflex, reflex + 1, reflex + nreflex);
        }
        if (!found) return fail(2);
    }
    auto copy = [&](int32_t from, int32_t to, double* out, int32_t cap, int32_t* count,
                    int32_t lead) -> int32_t {
        int32_t c = 0;
        if (lead >= 0) {
            if (c >= cap) return fail(1);
            std::memcpy(out, pt(lead), 2 * sizeof(double));
            ++c;
        }
        for (int32_t i = from;; i = (i + 1) % n) {
            if (c >= cap) return fail(1);
            std::memcpy(out + 2 * c, pt(i), 2 * sizeof(double));
            ++c;
            if (i == to) break;
        }
        *count = c;
        return 0;
    };
    if (const int32_t s = copy(a, b, first, firstCapacity, firstCount, -1); s != 0) return s;
    return copy(b, (a + n - 1) % n, second, secondCapacity, secondCount, a);
}

KV_EXPORT void m_a6lbf3(const double* a, int32_t na, const double* b, int32_t nb,
                        int32_t* indexA, int32_t* codeB, double* distance2)
{
    *distance2 = azdmax;
    for (int32_t j = 0; j < nb; ++j) {
        const double* bj = b + 2 * j;
        const double* bk = b + 2 * ((j + 1) % nb);
        const double ex = bk[0] - bj[0], ey = bk[1] - bj[1];
        const double ee = ex * ex + ey * ey;
        for (int32_t s = 0; s < na; ++s) {
            const double* p = a + 2 * s;
            const double wx = p[0] - bj[0], wy = p[1] - bj[1];
            double d = 0;
            int32_t code = 0;
            if (ee <= eps2() || ex * wx + ey * wy <= 0) {
                d = wx * wx + wy * wy;
                code = 2 * j;
            } else if (ex * (p[0] - bk[0]) + ey * (p[1] - bk[1]) >= 0) {
                continue;
            } else {
                const double c = wx * ey - wy * ex;
                d = c * c / ee;
                code = 2 * j + 1;
            }
            if (d < *distance2) {
                *distance2 = d;
                *indexA = 2 * s;
                *codeB = code;
            }
        }
    }
}

KV_EXPORT int32_t m_a6lbf3B(const double* outer, int32_t nOuter, const double* hole,
                            int32_t nHole, int32_t* outerIndex, int32_t* holeIndex)
{
    kv::WorkLevel level("a6lbf3B");
    nOuter = withoutRepeat(outer, nOuter);
    if (nOuter < 2 || nHole < 1) return fail(2);
    int32_t mi = 0;
    for (int32_t i = 1; i < nHole; ++i) {
        const double* h = hole + 2 * i;
        const double* m = hole + 2 * mi;
        if (h[0] < m[0] || (h[0] == m[0] && h[1] < m[1])) mi = i;
    }
    const double* m = hole + 2 * mi;
    int32_t* collected = nullptr;
    int32_t* kept = nullptr;
    if (m_adgwbl(nOuter, &collected) != 0 || m_adgwbl(nOuter, &kept) != 0) return fail(10);
    int32_t ncollected = 0, nkept = 0;
    for (int32_t i = 0; i < nOuter; ++i)
        if (outer[2 * i] <= m[0]) collected[ncollected++] = i;
    double bestDrop = 0;
    for (int32_t i = 0; i < nOuter; ++i) {
        const double* q = outer + 2 * i;
        const double* r = outer + 2 * ((i + 1) % nOuter);
        double y = 0;
        if (q[0] == m[0]) y = q[1];
        else if ((q[0] - m[0]) * (r[0] - m[0]) < 0)
            y = q[1] + (m[0] - q[0]) / (r[0] - q[0]) * (r[1] - q[1]);
        else continue;
        if (y > m[1]) continue;
        const double drop = m[1] - y;
        if (nkept == 0 || drop < bestDrop) {
            bestDrop = drop;
            nkept = 0;
        } else if (drop > bestDrop) {
            continue;
        }
        kept[nkept++] = i;
    }
    if (nkept == 0) return fail(2);
    auto pt = [&](int32_t i) { return outer + 2 * i; };
    int32_t cand = kept[0];
    for (int32_t e = 0; e < nkept; ++e) {
        const int32_t s = kept[e];
        const int32_t t = (s + 1) % nOuter;
        for (int32_t c = 0; c < ncollected; ++c) {
            const int32_t v = collected[c];
            if (v == s) continue;
            const double* pv = pt(v);
            const double* pc = pt(cand);
            const bool beyond = pv[0] > pc[0] || (pv[0] == pc[0] && pv[1] >= pc[1]);
            if (!beyond || m_a6lcp3Ex(pv, pt(s), pt(t), m) == 0) continue;
            if (pv[0] != pc[0] || pv[1] != pc[1]) cand = v;
        }
    }
    // An outline passing the same point more than once: the turn that opens
    // widest towards the hole.
    double widest = -1;
    int32_t chosen = cand;
    const double cx = pt(cand)[0], cy = pt(cand)[1];
    for (int32_t i = 0; i < nOuter; ++i) {
        if (pt(i)[0] != cx || pt(i)[1] != cy) continue;
        double angle = 0;
        if (m_a6vsag2(m, pt(i), pt((i + 1) % nOuter), 1, &angle) != 0) continue;
        if (angle > widest) {
            widest = angle;
            chosen = i;
        }
    }
    *outerIndex = 2 * chosen;
    *holeIndex = 2 * mi;
    return 0;
}

}  // extern "C"
