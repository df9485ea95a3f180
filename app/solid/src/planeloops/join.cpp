// Joining of boundary pieces that lie on one another (a8bind).
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/transform.h"
#include "loopkernel.h"
#include "solid/planeloops.h"

namespace kv::solid::loops {
namespace {

// Arcs (9-word records at the addresses given, in any order) joined where
// they share a circle; each result is written to out. Entries absorbed are
// cleared. Returns the words written.
int64_t joinArcs(const double** arcs, int32_t n, int32_t* order, double* keys, double* out, double eps)
{
    // Keys are stored by arc index, not by sorted position, and an absorbed arc keeps its key. The
    // range test further down can therefore read the key of a cleared entry before the null test
    // skips it.
    for (int32_t i = 0; i < n; ++i) {
        double box[4];
        m_a6abox(arcs[i] + 1, box, 0);
        keys[i] = box[0];
    }
    orderBy(order, n, [&](int32_t i) { return keys[i]; });
    int64_t w = 0;
    for (int32_t oi = 0; oi < n; ++oi) {
        const double* first = arcs[order[oi]];
        if (!first) continue;
        arcs[order[oi]] = nullptr;
        double* g = out + w;
        std::memcpy(g, first, kArcWords * sizeof(double));
        w += kArcWords;
        double box[4];
        m_a6abox(g + 1, box, 0);
        const double reach = box[2] + eps;
        // Candidates on the same circle, then passes until nothing joins.
        bool joined = true;
        // An arc passed over early in a pass may touch the group once a later one has lengthened
        // it, so passes repeat until one joins nothing. A new pass needs a join and a join clears
        // an entry, so this ends.
        while (joined) {
            joined = false;
            for (int32_t oj = oi + 1; oj < n && keys[order[oj]] <= reach; ++oj) {
                const double* c = arcs[order[oj]];
                if (!c) continue;
                int32_t kind = 0;
                {
                    StatusKeeper keep;
                    if (m_a6ccnc(g + 5, c + 5, nullptr, &kind) != 0 || kind != 4) continue;
                }
                double arc[7];
                int32_t answer = 1;
                {
                    StatusKeeper keep;
                    // Being on one circle is not enough: an answer other than 0 leaves both arcs
                    // as they were, and the candidate stays available for later passes or as the
                    // start of its own group.
                    if (m_a6abind(g + 1, c + 1, arc, &answer) != 0 || answer != 0) continue;
                }
                // Seven values are replaced: both end points, the centre and the signed radius.
                // The eighth, g[8], stays that of the arc that opened the group.
                std::memcpy(g + 1, arc, sizeof arc);
                arcs[order[oj]] = nullptr;
                joined = true;
            }
        }
    }
    return w;
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Output order differs from input order: records that are not joinable come first, then segments,
// arcs and elliptic arcs. The lists hold addresses into input that are read after output has been
// written, so the two buffers must not overlap. A joined piece takes no more words than the pieces
// it absorbs, so the result is no longer than the input.
extern "C" KV_EXPORT int32_t a8bind(const double* input, int32_t count, double* output, int32_t room,
                                    int32_t* written)
{
    kv::WorkLevel level("a8bind");
    const double eps = kernelEps();
    int32_t r = 0;
    // r bounds each of the lists, since a record enters at most one of them. The filling loop
    // below has to stop under the same condition as this one.
    for (int64_t pos = 0; pos < count && fits(input, count, pos); pos += recordWords(input + pos)) ++r;
    const double **segs = nullptr, **arcs = nullptr, **ells = nullptr;
    double* keys = nullptr;
    int32_t* order = nullptr;
    if (takeAddresses(r, &segs) || takeAddresses(r, &arcs) || takeAddresses(r, &ells) || takeDoubles(r, &keys) ||
        takeInts(r, &order))
        return kv::fail(10);
    int32_t ns = 0, na = 0, ne = 0;
    int64_t w = 0;
    for (int64_t pos = 0; pos < count && fits(input, count, pos); pos += recordWords(input + pos)) {
        const double* h = input + pos;
        const int32_t code = codeAt(h), n = countAt(h);
        if (code == kSeg && n == 4) segs[ns++] = h;
        else if (code == kArc && n == 8) arcs[na++] = h;
        else if (code == kEllArc && n == 11) ells[ne++] = h;
        else {
            moveWords(output + w, h, recordWords(h));
            w += recordWords(h);
        }
    }

    // Segments: x-sorted groups, a group scanned again while it is (nearly)
    // vertical, since its later members need not follow it by key.
    for (int32_t i = 0; i < ns; ++i) keys[i] = std::min(segs[i][1], segs[i][3]);
    orderBy(order, ns, [&](int32_t i) { return keys[i]; });
    for (int32_t oi = 0; oi < ns; ++oi) {
        const double* first = segs[order[oi]];
        if (!first) continue;
        segs[order[oi]] = nullptr;
        double* g = output + w;
        std::memcpy(g, first, kSegWords * sizeof(double));
        w += kSegWords;
        const double dx = std::fabs(g[3] - g[1]), dy = std::fabs(g[4] - g[2]);
        // The slope is taken once from the opening segment, as joined pieces stay on its line.
        // With dx 0.5 and dy 1000 it is 0.0005 and the group is scanned again; with dx 3 and dy 4
        // it is 0.75 and one pass is enough. A zero-length segment gets 1.0, which avoids 0/0.
        const double slope = dy > dx ? dx / dy : 1.0;
        // On one vertical line the keys tie. If y ranges 0-1, 2-3 and 1-2 come in that order, the
        // first pass joins only 1-2, giving 0-2, and the second adds 2-3.
        for (;;) {
            double reach = std::max(g[1], g[3]) + eps;
            bool joined = false;
            for (int32_t oj = oi + 1; oj < ns && keys[order[oj]] <= reach; ++oj) {
                const double* s = segs[order[oj]];
                if (!s) continue;
                // Apart in y by more than eps: m_a6bcc3 finds no contact.
                if (std::max(s[2], s[4]) < std::min(g[2], g[4]) - eps ||
                    std::min(s[2], s[4]) > std::max(g[2], g[4]) + eps)
                    continue;
                double p[2];
                int32_t kind = -1, sub = 0;
                {
                    StatusKeeper keep;
                    if (m_a6bcc3(g + 1, s + 1, p, &kind, &sub) != 0) continue;
                }
                // Kind 5 means end to end on one line, kind 0 means lying on one another; other
                // contacts, such as crossings, are not joined.
                if (kind != 0 && kind != 5) continue;
                m_a6bind(g + 1, s + 1, g + 1);
                segs[order[oj]] = nullptr;
                joined = true;
                reach = std::max(g[1], g[3]) + eps;
            }
            if (!joined || slope > 0.001) break;
        }
    }

    w += joinArcs(arcs, na, order, keys, output + w, eps);

    // Elliptic arcs: groups of one ellipse are joined as arcs in its circle
    // space, where the ellipse is the circle of its first radius.
    double* scratch = nullptr;
    const double** members = nullptr;
    for (int32_t i = 0; i < ne; ++i) {
        const double* e = ells[i];
        if (!e) continue;
        int32_t m = 0;
        // The six compared words are centre, both radii and axis, matched bit for bit. The sign of
        // e[7] gives the sense of turning, so arcs run in opposite directions fall into different
        // groups.
        for (int32_t j = i + 1; j < ne; ++j)
            if (ells[j] && std::memcmp(ells[j] + 5, e + 5, 6 * sizeof(double)) == 0) ++m;
        if (m == 0) {
            std::memcpy(output + w, e, kEllArcWords * sizeof(double));
            w += kEllArcWords;
            ells[i] = nullptr;
            continue;
        }
        if (!scratch) {
            // Members as arcs, and the joined arcs, for the largest group.
            if (takeDoubles(2 * int64_t(ne) * kArcWords, &scratch) || takeAddresses(ne, &members))
                return kv::fail(10);
        }
        double frame[6];
        circleSpace(e + 5, e + 9, frame);
        // Stretching local y by k turns the ellipse into a circle. With radii 10 and 5, k is 2 and
        // the local point (0, 5) becomes (0, 10), at distance 10 from the centre.
        const double k = std::fabs(e[7] / e[8]);
        int32_t g = 0;
        for (int32_t j = i; j < ne; ++j) {
            const double* x = ells[j];
            if (!x || (j > i && std::memcmp(x + 5, e + 5, 6 * sizeof(double)) != 0)) continue;
            double* a = scratch + int64_t(g) * kArcWords;
            a[0] = header(kArc, 8);
            m_a6tr2n(frame, x + 1, 2, a + 1);
            a[2] *= k;
            a[4] *= k;
            a[5] = a[6] = 0;
            a[7] = e[7];
            a[8] = e[11];
            members[g++] = a;
            ells[j] = nullptr;
        }
        // The second half of scratch receives the results, so the member arcs in the first half
        // are not overwritten while joinArcs still reads them.
        double* joinedArcs = scratch + int64_t(ne) * kArcWords;
        const int64_t jw = joinArcs(members, g, order, keys, joinedArcs, eps);
        for (int64_t p = 0; p < jw; p += kArcWords) {
            double* o = output + w;
            double local[4] = {joinedArcs[p + 1], joinedArcs[p + 2] / k, joinedArcs[p + 3], joinedArcs[p + 4] / k};
            o[0] = header(kEllArc, 11);
            m_a6tri2(frame, local, 2, o + 1);
            // Centre, radii, axis and the last value come from the group's first member, not from
            // the joined arc, so they pass through no rounding; only the end points are computed
            // back.
            std::memcpy(o + 5, e + 5, 7 * sizeof(double));
            w += kEllArcWords;
        }
    }
    (void)room;
    *written = static_cast<int32_t>(w);
    return 0;
}
