// Edge lists of loops and their chaining into closed loops: the ends of
// every edge become vertices, the ends at each vertex are ordered by their
// direction, and the planar graph is walked turning as far left as possible
// (a8lToEdges, a8lGLp0, a8lVertexOrder, a8lpst).
#include "hlwa6/arc.h"
#include "hlwa6/box.h"
#include "hlwa6/ellipse.h"
#include "hlwa6/vector.h"
#include "loopkernel.h"
#include "solid/planeloops.h"

namespace kv::solid::loops {

// Turns mixed 2D records into single edges and chains edges into closed loops by walking the
// planar graph they form. a8lGLp0 groups the edge ends into vertices, has a8lVertexOrder sort the
// ends around each vertex by the direction and bend computed here, and lets a8lpst walk the
// result. Throughout, end k belongs to edge k / 2 and is its start when even, its end when odd.
// Directions point away from the vertex into the edge, so at an edge's end they run against its
// travel, and they are not normalised. A vertex block holds its count, a second word, and then its
// ends.
void leavingDirection(const double* edge, int end, double* t)
{
    const double* v = edge + 1;
    const double* at = end == 0 ? startOf(edge) : endOf(edge);
    switch (codeAt(edge)) {
    case kArc: {
        // The tangent is the radius turned by a quarter. For a positive radius and centre (0,0), a
        // start at (1,0) leaves along (0,1) and an end at (1,0) along (0,-1). A negative radius
        // means the opposite sense and flips both.
        const double rx = at[0] - v[4], ry = at[1] - v[5];
        t[0] = end == 0 ? -ry : ry;
        t[1] = end == 0 ? rx : -rx;
        if (v[6] < 0) t[0] = -t[0], t[1] = -t[1];
        return;
    }
    case kEllArc: {
        m_a6etan(v + 4, at, t);
        const bool flip = end == 0 ? v[6] < 0 : v[6] > 0;
        if (flip) t[0] = -t[0], t[1] = -t[1];
        return;
    }
    case kBezier: {
        // The curve leaves its start towards the second control point and, seen from its end,
        // towards the third.
        const double* c = v + 2;
        if (end == 0) t[0] = c[2] - c[0], t[1] = c[3] - c[1];
        else t[0] = c[4] - c[6], t[1] = c[5] - c[7];
        return;
    }
    case kPoly: {
        const int32_t pts = countAt(edge) / 2;
        const double* a = end == 0 ? v : v + 2 * (pts - 1);
        const double* b = end == 0 ? v + 2 : v + 2 * (pts - 2);
        // A single point has no neighbour to aim at and gives a zero direction.
        t[0] = pts > 1 ? b[0] - a[0] : 0;
        t[1] = pts > 1 ? b[1] - a[1] : 0;
        return;
    }
    default: {
        const double* other = end == 0 ? endOf(edge) : startOf(edge);
        t[0] = other[0] - at[0];
        t[1] = other[1] - at[1];
        return;
    }
    }
}

// Ranks edges that leave a vertex in the same direction by how they bend. The first arc to ask
// sets ref, and later ones in the tie are judged against it. For arcs a left bend is positive and
// a right bend negative: radius 2 gives 0.5 or -0.5, and a segment's 0 falls between them, which
// continues the counter-clockwise order.
double curvatureKey(const double* edge, int end, double* ref, bool* refSet)
{
    const double* v = edge + 1;
    const double* at = end == 0 ? startOf(edge) : endOf(edge);
    switch (codeAt(edge)) {
    case kArc: {
        const double rx = at[0] - v[4], ry = at[1] - v[5];
        if (!*refSet) leavingDirection(edge, end, ref), *refSet = true;
        const double k = v[6] == 0 ? 0 : 1 / std::fabs(v[6]);
        return rx * ref[1] - ry * ref[0] < 0 ? -k : k;
    }
    case kEllArc: {
        const double r[2] = {at[0] - v[4], at[1] - v[5]};
        if (!*refSet) leavingDirection(edge, end, ref), *refSet = true;
        double phi = 0;
        {
            StatusKeeper keep;
            m_a6vagl(2, v + 8, r, &phi);
        }
        const double a = v[6], b = v[7], s = std::sin(phi), c = std::cos(phi);
        const double k = a * b / std::pow(a * a * s * s + b * b * c * c, 1.5);
        return r[0] * ref[1] - r[1] * ref[0] > 0 ? -k : k;
    }
    case kBezier: {
        double co[8];
        m_a6bzbb(v + 2, co);  // per coordinate: t³, t², t, 1
        const double t = end == 0 ? 0 : 1;
        const double d1x = 3 * co[0] * t * t + 2 * co[1] * t + co[2], d1y = 3 * co[4] * t * t + 2 * co[5] * t + co[6];
        const double d2x = 6 * co[0] * t + 2 * co[1], d2y = 6 * co[4] * t + 2 * co[5];
        const double den = std::pow(d1x * d1x + d1y * d1y, 1.5);
        // Where the first derivative vanishes the quotient has no value, and the key falls back to
        // the 0 of a straight edge.
        return den == 0 ? 0 : (d1x * d2y - d1y * d2x) / den;
    }
    default:
        return 0;
    }
}

}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Writes each usable 2D record as separate edges. Composite headers are stepped over by one word
// so that their members are handled in turn, and records of other kinds are dropped. Status 1
// means out is full, 2 that a record runs past the stream; *written is set in both cases.
extern "C" KV_EXPORT int32_t a8lToEdges(const double* stream, int32_t words, double* out, int32_t room,
                                        int32_t* written)
{
    int64_t w = 0;
    auto reserve = [&](int32_t values) -> double* {
        // The position moves only when the whole record fits, so a refusal leaves out ending at
        // the last complete edge.
        if (w + 1 + values > room) return nullptr;
        double* o = out + w;
        w += 1 + values;
        return o;
    };
    int32_t status = 0;
    for (int64_t pos = 0; pos < words && status == 0;) {
        if (!fits(stream, words, pos)) {
            status = 2;
            break;
        }
        const double* h = stream + pos;
        const int32_t code = codeAt(h), n = countAt(h), kind = kindOf(code);
        const double* v = h + 1;
        if (is2D(code) && (kind == 22 || kind == 23 || kind == 35)) {
            pos += 1;
            continue;
        }
        pos += recordWords(h);
        if (!is2D(code)) continue;
        switch (kind) {
        case 5:
        case 11:
        case 13: {
            if (n != (kind == 5 ? 4 : kind == 11 ? 8 : 11)) break;  // damaged: no edge
            double* o = reserve(n);
            if (!o) status = 1;
            else std::memcpy(o, h, static_cast<size_t>(n + 1) * sizeof(double));
            break;
        }
        case 6:
        case 8: {
            const int32_t pts = n / 2;
            // Kind 8 is closed, but the closing segment is added only if the last point does not
            // already repeat the first. A square gives 4 segments whether it is stored with 4
            // points or with 5.
            const bool close = kind == 8 && pts > 1 && !samePoint(v, v + 2 * (pts - 1), 2);
            for (int32_t i = 0; i + 1 < pts + (close ? 1 : 0) && status == 0; ++i) {
                double* o = reserve(4);
                if (!o) {
                    status = 1;
                    break;
                }
                const double* b = i + 1 < pts ? v + 2 * (i + 1) : v;
                o[0] = header(kSeg, 4);
                o[1] = v[2 * i];
                o[2] = v[2 * i + 1];
                o[3] = b[0];
                o[4] = b[1];
            }
            break;
        }
        case 10:
        case 12: {
            if (n != (kind == 10 ? 6 : 9)) break;
            double* o = reserve(n + 2);
            if (!o) {
                status = 1;
                break;
            }
            o[0] = header(kind == 10 ? kArc : kEllArc, n + 2);
            // Full circles and ellipses carry one point, which becomes both start and end. A
            // circle's 6 values thus grow to the 8 of an arc, with the rest moved up by two.
            o[1] = o[3] = v[0];
            o[2] = o[4] = v[1];
            std::memcpy(o + 5, v + 2, static_cast<size_t>(n - 2) * sizeof(double));
            break;
        }
        case 16:
        case 17: {
            // Cubic spans share their end points: a span every 3 points.
            const int32_t pts = (n - 2) / 2;
            // Seven points give two spans, over points 0 to 3 and 3 to 6. Points left over that do
            // not fill a span are not written.
            for (int32_t first = 0; first + 3 < pts && status == 0; first += 3) {
                double* o = reserve(10);
                if (!o) {
                    status = 1;
                    break;
                }
                o[0] = header(kBezier, 10);
                o[1] = v[0];
                o[2] = 0;
                kv::db::setLowInt(o + 2, 1);
                std::memcpy(o + 3, v + 2 + 2 * first, 8 * sizeof(double));
            }
            break;
        }
        default:
            break;
        }
    }
    *written = static_cast<int32_t>(w);
    return status ? kv::fail(status) : 0;
}

// Sorts the ends in one vertex block in place, by direction and then, for equal directions, by
// curvature. Fewer than two ends need no order.
extern "C" KV_EXPORT void a8lVertexOrder(const double* const* table, int32_t* block)
{
    const int32_t c = block[0];
    int32_t* ends = block + 2;
    if (c < 2) return;
    // Keys live beside the ends; more than the usual hundred ends come from
    // the work stack.
    double local[100];
    double* keys = local;
    // Opened only for large vertices, and declared out here so that the level lasts as long as
    // keys is in use.
    std::optional<kv::WorkLevel> level;
    if (c > 100) {
        level.emplace("a8lVtxOr");
        if (takeDoubles(c, &keys)) return;
    }
    for (int32_t i = 0; i < c; ++i) {
        double t[2];
        leavingDirection(table[ends[i] / 2], ends[i] % 2, t);
        keys[i] = 2;
        StatusKeeper keep;
        m_a6vsat2(t[1], t[0], keys + i);
    }
    auto sortRange = [&](int32_t from, int32_t to) {
        // Insertion sort: stable, and vertices hold few ends.
        for (int32_t i = from + 1; i < to; ++i)
            for (int32_t j = i; j > from && keys[j - 1] > keys[j]; --j) {
                std::swap(keys[j - 1], keys[j]);
                std::swap(ends[j - 1], ends[j]);
            }
    };
    sortRange(0, c);
    // Ends leaving in one direction are ordered by their curvature.
    for (int32_t i = 1; i < c; ++i) {
        if (keys[i - 1] != keys[i]) continue;
        int32_t to = i + 1;
        while (to < c && keys[to] == keys[i - 1]) ++to;
        double direction[100];
        double* angle = direction;
        std::optional<kv::WorkLevel> tieLevel;
        if (to - (i - 1) > 100) {
            tieLevel.emplace("a8lVtxTi");
            if (takeDoubles(to - (i - 1), &angle)) return;
        }
        double ref[2] = {0, 0};
        // One reference serves the whole group of ties, which keeps the signs of its curvatures
        // comparable.
        bool refSet = false;
        for (int32_t j = i - 1; j < to; ++j) {
            angle[j - (i - 1)] = keys[j];
            // The curvature takes the place of the angle while the group is sorted. The angle is
            // put back afterwards; it is the same for the whole group.
            keys[j] = curvatureKey(table[ends[j] / 2], ends[j] % 2, ref, &refSet);
        }
        sortRange(i - 1, to);
        for (int32_t j = i - 1; j < to; ++j) keys[j] = angle[0];
        // The entries at to - 1 and to are known to differ, so the next pair to compare is to and
        // to + 1, which the loop's increment reaches. Keys 1, 2, 2, 3, 3 are handled as the groups
        // 2, 2 and 3, 3.
        i = to;
    }
}

// Follows each edge once in each direction and writes every closed walk as a count followed by
// edge numbers from 1, negative when run backwards. One circle gives 1, 1, 1, -1: a list for each
// side. There are at most 2n steps and no list is empty, so 4n words are enough.
extern "C" KV_EXPORT int32_t a8lpst(const double* const* table, int32_t n, const int32_t* endBlock,
                                    const int32_t* blocks, int32_t* lists, int32_t room, int32_t* written)
{
    (void)table;
    kv::WorkLevel level("a8lpst");
    int32_t *fwd = nullptr, *bwd = nullptr;
    if (takeInts(n, &fwd) || takeInts(n, &bwd)) return kv::fail(10);
    std::fill(fwd, fwd + n, 0);
    std::fill(bwd, bwd + n, 0);
    int32_t w = 0;
    for (int32_t k0 = 0; k0 < 2 * n; ++k0) {
        const int32_t e0 = k0 / 2;
        if ((fwd[e0] && bwd[e0]) || (k0 % 2 == 0 && fwd[e0]) || (k0 % 2 == 1 && bwd[e0])) continue;
        if (w >= room) return kv::fail(1);
        const int32_t countAt = w++;
        int32_t k = k0;
        do {
            const int32_t e = k / 2;
            if (fwd[e] && bwd[e]) return kv::fail(4);
            if (w >= room) return kv::fail(1);
            if (k % 2 == 0) {
                // A direction used twice before the walk is back at its first end means that the
                // blocks do not describe a consistent graph.
                if (fwd[e]) return kv::fail(4);
                lists[w++] = e + 1;
                fwd[e] = 1;
                k = k + 1;
            } else {
                if (bwd[e]) return kv::fail(4);
                lists[w++] = -(e + 1);
                bwd[e] = 1;
                k = k - 1;
            }
            // The end before k in its vertex's order: the next clockwise.
            const int32_t* b = blocks + endBlock[k];
            const int32_t c = b[0];
            int32_t at = 0;
            while (at < c && b[2 + at] != k) ++at;
            if (at == c) return kv::fail(4);
            // The order is cyclic, so the end before the first is the last. At a vertex with a
            // single end this yields k itself, and the walk returns along the same edge: a lone
            // open segment gives the list 1, -1.
            k = b[2 + (at == 0 ? c - 1 : at - 1)];
        } while (k != k0);
        lists[countAt] = w - countAt - 1;
    }
    *written = w;
    return 0;
}

extern "C" KV_EXPORT int32_t a8lGLp0(const double* const* table, int32_t n, int32_t* lists, int32_t room,
                                     int32_t* written)
{
    kv::WorkLevel level("a8lGLp0");
    const double** ends = nullptr;
    int32_t* classes = nullptr;
    if (takeAddresses(2 * int64_t(n), &ends) || takeInts(2 * int64_t(n), &classes)) return kv::fail(10);
    for (int32_t e = 0; e < n; ++e) {
        ends[2 * e] = startOf(table[e]);
        ends[2 * e + 1] = endOf(table[e]);
    }
    int32_t nv = 0;
    m_a6avccp(2, ends, classes, 2 * n, &nv);
    int32_t *blocks = nullptr, *blockAt = nullptr;
    // Each vertex needs two words besides its ends, and the ends of all vertices together number
    // 2n.
    if (takeInts(2 * int64_t(n) + 2 * int64_t(nv), &blocks) || takeInts(nv, &blockAt)) return kv::fail(10);
    std::fill(blockAt, blockAt + nv, 0);
    for (int32_t k = 2 * n - 1; k >= 0; --k) ++blockAt[classes[k]];
    // blockAt changes here from the number of ends per vertex to the offset of its block. Counts
    // of 2, 2 and 4 give offsets 0, 4 and 8 and fill 14 words. The count in the block starts at 0
    // and grows again as the ends are entered.
    for (int32_t v = 0, at = 0; v < nv; ++v) {
        const int32_t c = blockAt[v];
        blocks[at] = 0;
        blocks[at + 1] = c;
        blockAt[v] = at;
        at += 2 + c;
    }
    for (int32_t k = 0; k < 2 * n; ++k) {
        int32_t* b = blocks + blockAt[classes[k]];
        b[2 + b[0]++] = k;
        // The class number is replaced by the block offset, the form in which a8lpst looks up an
        // end's vertex, so this must come after the lookup above.
        classes[k] = blockAt[classes[k]];
    }
    for (int32_t v = 0; v < nv; ++v) a8lVertexOrder(table, blocks + blockAt[v]);
    const int32_t st = a8lpst(table, n, classes, blocks, lists, room, written);
    if (st == 0) return 0;
    // Only a lack of room in lists is passed on as such; other failures of the walk are reported
    // as 5.
    return kv::fail(st == 1 ? 1 : 5);
}
