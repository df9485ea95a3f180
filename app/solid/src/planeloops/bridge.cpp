// Holes joined into their outer loops through bridges, or grouped after
// them (a8llsx, a8lBridgeFind, a8lBridgeJoin).
#include <vector>

#include "hlwa6/arc.h"
#include "hlwa6/segment.h"
#include "hlwa6/vector.h"
#include "loopkernel.h"
#include "solid/measure.h"
#include "solid/planeloops.h"
#include "solid/region.h"

namespace kv::solid::loops {
namespace {

// Joins each hole to its outer loop by a pair of opposite segments, so that a region with holes
// becomes one closed loop, or else writes the holes unjoined behind their outer. a8llsx drives the
// work: it turns the loops into edge lists, nests them, and for each hole calls a8lBridgeFind and
// then a8lBridgeJoin, feeding the merged loop back in as the outer for the next hole. The edge
// pointers Find returns lead into the loops it was given, and Join recognises edges by address, so
// both calls must see the same memory.
bool isEdge(int32_t code) { return code == kSeg || code == kArc || code == kEllArc || code == kBezier; }

// The members of a loop record (10023, or a face around one), composites
// entered.
template <class Visit>
void forEdges(const double* loop, Visit visit)
{
    // Nested composite headers are stepped over by one word, so their members come out as one flat
    // sequence. The visitor gets pointers into the loop itself, not copies, and ends the walk by
    // returning false. A record that is no loop gives an end of 0 and no visits.
    const double* l = codeAt(loop) == kFace ? loop + 1 : loop;
    const int64_t end = codeAt(l) == kLoop ? recordWords(l) : 0;
    for (int64_t at = 1; at < end && fits(l, end, at);) {
        const double* h = l + at;
        if (codeAt(h) == kOpenChain || codeAt(h) == kLoop) {
            at += 1;
            continue;
        }
        at += recordWords(h);
        if (!visit(h)) return;
    }
}

// The leftmost point of a hole edge; false when it gives none.
// *failed is set when an arc's circle misses the line through its box's
// left side.
bool leftmostPoint(const double* h, double* h0, bool* failed)
{
    if (codeAt(h) == kSeg) {
        // A segment running leftwards has its leftmost point at its end, where the next edge
        // starts, so it is passed over: (3,0) to (1,2) gives nothing, while (1,2) to (3,4) gives
        // (1,2). A vertical segment gives its start.
        if (h[1] > h[3]) return false;
        h0[0] = h[1];
        h0[1] = h[2];
        return true;
    }
    if (codeAt(h) != kArc) {
        // Other kinds give their start when it is leftmost.
        const double* s = startOf(h);
        h0[0] = s[0];
        h0[1] = s[1];
        return true;
    }
    double box[4];
    m_a6abox(h + 1, box, 0);
    const double line[4] = {box[0], 0, box[0], 1};
    double p[4];
    int32_t kind = 0, sub = 0;
    {
        StatusKeeper keep;
        if (m_a6acn1(h + 1, line, p, &kind, &sub) != 0) kind = 1;
    }
    if (kind == 1) {
        *failed = true;
        return false;
    }
    if (((kind == 3 || kind == 5) && sub == 2) || kind == 6 || kind == 7) return false;
    h0[0] = p[0];
    h0[1] = p[1];
    return true;
}

// Where the horizontal ray from h0 towards -x meets an outer edge; false
// when it does not (or the edge is passed over).
bool rayCrossing(const double* h, const double* h0, double e, double* x)
{
    if (codeAt(h) == kSeg) {
        const double* s = h + 1;
        // Cheap rejections come first: both ends right of h0, or both above or both below the ray
        // by more than e. With h0 at (5,2), a segment from (1,0) to (1,4) passes all three and
        // meets the ray at (1,2).
        if (s[0] > h0[0] && s[2] > h0[0]) return false;
        if (s[1] > h0[1] + e && s[3] > h0[1] + e) return false;
        if (s[1] < h0[1] - e && s[3] < h0[1] - e) return false;
        const double line[4] = {h0[0], h0[1], h0[0] - 1000, h0[1]};
        int32_t kind = -1;
        {
            StatusKeeper keep;
            if (m_a6bcc2(s, line, x, &kind) != 0) return false;
        }
        if (kind == 0) {
            // Lying along the ray: its end nearest to h0 on the left.
            const double* near = s[0] >= s[2] ? s : s + 2;
            // The right-hand end was taken first, but it may lie beyond h0. With h0 at x = 5 and a
            // segment from x = 2 to x = 7, the end at 7 is given up for the one at 2.
            if (near[0] > h0[0]) near = near == s ? s + 2 : s;
            x[0] = near[0];
            x[1] = near[1];
            return true;
        }
        return kind == 1 || kind == 2;
    }
    if (codeAt(h) == kArc) {
        const double line[4] = {h0[0], h0[1], h0[0] - 1000, h0[1]};
        double p[4];
        int32_t kind = 1, sub = 0;
        {
            StatusKeeper keep;
            if (m_a6acn1(h + 1, line, p, &kind, &sub) != 0) return false;
        }
        if (kind == 1 || ((kind == 3 || kind == 5) && sub == 2)) return false;
        if (kind == 6 || kind == 7) {
            const double* a = p;
            const double* b = p + 2;
            const double* pick = nullptr;
            // Of two crossings, the one nearest to h0 that is not right of it wins, since a bridge
            // to the farther one would run through the arc.
            for (const double* c : {a, b})
                if (c[0] <= h0[0] && (!pick || c[0] > pick[0])) pick = c;
            if (!pick) return false;
            if (kind == 7 && sub == 2 && pick == b) return false;
            x[0] = pick[0];
            x[1] = pick[1];
            return true;
        }
        x[0] = p[0];
        x[1] = p[1];
        return true;
    }
    // Elliptic arcs and Bezier edges never receive a bridge, so the landing edge is a segment or
    // an arc, the two kinds a8lBridgeJoin knows how to cut.
    return false;
}

// A copy of an edge record running from `from` to `to` (ends replaced).
int64_t writePiece(const double* h, const double* from, const double* to, double* out)
{
    const int64_t words = recordWords(h);
    std::memcpy(out, h, static_cast<size_t>(words) * sizeof(double));
    double* s = startOf(out);
    double* t = endOf(out);
    // A null end keeps the edge's own. The remaining values are left alone, so a cut arc stays on
    // its circle.
    if (from) s[0] = from[0], s[1] = from[1];
    if (to) t[0] = to[0], t[1] = to[1];
    return words;
}

}  // namespace
}  // namespace kv::solid::loops

using namespace kv::solid;
using namespace kv::solid::loops;

// Finds the shortest horizontal bridge from a leftmost point of the hole to the outer loop. On
// entry *distance is the limit to beat, on return the length found; when nothing is nearer,
// *landing and *holeEdge stay as the caller set them and the result is still 0. The caller
// therefore has to preset all three and test them afterwards.
extern "C" KV_EXPORT int32_t a8lBridgeFind(const double* outer, double* hole, const double** landing,
                                           const double** holeEdge, double* distance)
{
    const double e = kernelEps();
    // The hole is closed exactly first: its ends were joined within the
    // tolerance, and its leftmost edges are judged on the closed loop.
    const double* firstEdge = nullptr;
    const double* lastEdge = nullptr;
    forEdges(hole, [&](const double* h) {
        if (!isEdge(codeAt(h))) return true;
        if (!firstEdge) firstEdge = h;
        lastEdge = h;
        return true;
    });
    if (!firstEdge) return 0;
    // The start of the first edge is moved onto the end of the last, in the caller's own record,
    // so the hole may be changed even when no bridge is found.
    if (!samePoint(startOf(firstEdge), endOf(lastEdge), 2)) {
        double* s = startOf(const_cast<double*>(firstEdge));
        const double* t = endOf(lastEdge);
        s[0] = t[0];
        s[1] = t[1];
    }
    // Hole edges whose boxes reach furthest left.
    std::vector<const double*> left;
    double xmin = azdmax;
    forEdges(hole, [&](const double* h) {
        if (!isEdge(codeAt(h))) return true;
        double box[4];
        boundaryBox(h, static_cast<int32_t>(recordWords(h)), box);
        // The comparison is exact. Left sides 3, 1, 1 leave the second and third edge in the list:
        // 1 clears the entry for 3, and the equal value is added.
        if (box[0] < xmin) {
            xmin = box[0];
            left.clear();
        }
        if (box[0] == xmin) left.push_back(h);
        return true;
    });
    std::vector<const double*> ties;
    double best = *distance;
    for (const double* he : left) {
        double h0[2];
        bool failed = false;
        if (!leftmostPoint(he, h0, &failed)) {
            if (failed) return kv::fail(2);
            continue;
        }
        forEdges(outer, [&](const double* oe) {
            double x[2];
            if (!rayCrossing(oe, h0, e, x)) return true;
            const double d = h0[0] - x[0];
            if (d < 0) return true;
            // Only a strictly shorter bridge replaces the current one, so among hole edges at
            // equal distance the first keeps its place. The tie list restarts with each new best.
            if (d < best) {
                best = d;
                *landing = oe;
                *holeEdge = he;
                ties.assign(1, oe);
            } else if (d == best && *holeEdge == he) {
                // A ray that meets the outer loop at a corner hits both edges sharing it at the
                // same distance. Both are kept, because the choice between them decides where the
                // loop is opened.
                ties.push_back(oe);
            }
            return true;
        });
    }
    if (ties.size() > 1) {
        // Several edges leave the landing point: the one turning furthest
        // counter-clockwise from the bridge's direction.
        double x[2] = {0, 0}, h0[2] = {0, 0};
        bool failed = false;
        leftmostPoint(*holeEdge, h0, &failed);
        rayCrossing(ties[0], h0, e, x);
        // The reference direction runs from the landing point back to the hole, and each tied edge
        // is measured against it by the direction in which it leaves its start.
        const double ref[2] = {h0[0] - x[0], h0[1] - x[1]};
        double top = azdmin;
        for (const double* t : ties) {
            double d[2], a = 0;
            leavingDirection(t, 0, d);
            StatusKeeper keep;
            if (m_a6vsagl(ref, d, &a) != 0) continue;
            if (a > top) {
                top = a;
                *landing = t;
            }
        }
    }
    *distance = best;
    return 0;
}

// Writes the merged loop to out. With outer edges A B C, landing on B, and hole edges p q r
// bridged at q, the order is A, B up to X, X to H0, q r p, H0 to X, the rest of B, C. The two
// bridge segments run in opposite directions and so add no area. out must not overlap the loops
// read.
extern "C" KV_EXPORT int32_t a8lBridgeJoin(const double* outer, const double* landing, const double* hole,
                                           const double* holeEdge, double* out, int32_t room, int32_t* written)
{
    const double e = kernelEps();
    // Word 0 is kept free for the loop header, whose count is known only at the end.
    int64_t w = 1;
    auto room_for = [&](int64_t n) { return w + n <= room; };
    auto put = [&](const double* h, const double* from, const double* to) {
        if (!room_for(recordWords(h))) return false;
        w += writePiece(h, from, to, out + w);
        return true;
    };
    auto bridge = [&](const double* a, const double* b) {
        if (!room_for(kSegWords)) return false;
        double* o = out + w;
        o[0] = header(kSeg, 4);
        o[1] = a[0];
        o[2] = a[1];
        o[3] = b[0];
        o[4] = b[1];
        w += kSegWords;
        return true;
    };
    // H0, cutting a hole arc at its leftmost point when it touches there.
    double h0[2];
    bool cutHole = false;
    {
        const double* s = startOf(holeEdge);
        h0[0] = s[0];
        h0[1] = s[1];
        // Any other edge is bridged at its start, so no cut is needed there. An arc can have its
        // leftmost point in its interior and must then be split in two.
        if (codeAt(holeEdge) == kArc) {
            double box[4], p[4];
            m_a6abox(holeEdge + 1, box, 0);
            const double line[4] = {box[0], 0, box[0], 1};
            int32_t kind = 0, sub = 0;
            StatusKeeper keep;
            if (m_a6acn1(holeEdge + 1, line, p, &kind, &sub) == 0 && kind == 2) {
                h0[0] = p[0];
                h0[1] = p[1];
                cutHole = true;
            }
        }
    }
    // X on the landing edge.
    double x[2];
    bool cutLanding = false;
    if (codeAt(landing) == kSeg) {
        int32_t kind = -1;
        m_a6bcc2x(landing + 1, h0[1], x, &kind);
        cutLanding = kind == 1;
    } else if (codeAt(landing) == kArc) {
        const double line[4] = {h0[0], h0[1], h0[0] - 1000, h0[1]};
        double p[4];
        int32_t kind = 1, sub = 0;
        StatusKeeper keep;
        if (m_a6acn1(landing + 1, line, p, &kind, &sub) == 0) {
            if (kind == 2 || kind == 4) {
                x[0] = p[0], x[1] = p[1], cutLanding = true;
            } else if (kind == 6) {
                // This has to pick the same crossing as rayCrossing. With h0 at x = 10 and
                // crossings at 2 and 8, the first fails both inner conditions and 8 is taken.
                const double* pick = p[0] <= h0[0] && (p[2] > h0[0] || p[0] >= p[2]) ? p : p + 2;
                x[0] = pick[0], x[1] = pick[1], cutLanding = true;
            } else if (kind == 7 && sub != 1) {
                x[0] = p[0], x[1] = p[1], cutLanding = true;
            }
        }
        // Cutting a full circle at its own start would leave a piece whose ends nearly coincide,
        // which is the form of a whole circle, so the circle counts as uncut.
        if (cutLanding && isFullArc(landing) && dist2(x, landing + 1, 2) <= e * e) cutLanding = false;
    }
    // Without a cut the bridge leaves from the landing edge's start, and the whole edge is written
    // after the hole instead of being divided around it.
    if (!cutLanding) {
        const double* s = startOf(landing);
        x[0] = s[0];
        x[1] = s[1];
    }
    int32_t outerEdges = 0;
    forEdges(outer, [&](const double*) { return ++outerEdges, true; });
    // An outer loop that is one full circle is not divided either. It is written once, with both
    // ends moved to X, and the bridge follows.
    const bool circleOuter = outerEdges == 1 && codeAt(landing) == kArc && isFullArc(landing);

    bool ok = true;
    bool before = true;
    // Stops at the landing edge; the edges behind it are written by a second walk once the hole is
    // in. As soon as a put fails, ok keeps all later ones from writing.
    forEdges(outer, [&](const double* h) {
        if (h != landing) {
            if (before) ok = ok && put(h, nullptr, nullptr);
            return true;
        }
        before = false;
        return false;
    });
    if (circleOuter) ok = ok && put(landing, x, x);
    else if (cutLanding) ok = ok && put(landing, nullptr, x);
    ok = ok && bridge(x, h0);
    // The hole from its bridge edge round to it again.
    const bool fullHole = codeAt(holeEdge) == kArc && isFullArc(holeEdge);
    // A full circle touched at its leftmost point stays one arc that starts and ends at H0.
    if (fullHole && cutHole) {
        ok = ok && put(holeEdge, h0, h0);
    } else {
        bool reached = false;
        // A cut hole arc opens the hole with its part from H0 to its end and closes it with the
        // part from its start to H0. Between them come the edges behind it, then those in front of
        // it, so the hole keeps its direction and ends where the return bridge starts.
        if (cutHole) ok = ok && put(holeEdge, h0, nullptr);
        forEdges(hole, [&](const double* h) {
            if (h == holeEdge) reached = true;
            if (reached && !(cutHole && h == holeEdge)) ok = ok && put(h, nullptr, nullptr);
            return true;
        });
        forEdges(hole, [&](const double* h) {
            if (h == holeEdge) return false;
            ok = ok && put(h, nullptr, nullptr);
            return true;
        });
        if (cutHole) ok = ok && put(holeEdge, nullptr, h0);
    }
    ok = ok && bridge(h0, x);
    if (!circleOuter) {
        ok = ok && put(landing, cutLanding ? x : nullptr, nullptr);
        bool after = false;
        forEdges(outer, [&](const double* h) {
            if (after) ok = ok && put(h, nullptr, nullptr);
            if (h == landing) after = true;
            return true;
        });
    }
    if (!ok) return kv::fail(1);
    out[0] = header(kLoop, static_cast<int32_t>(w - 1));
    *written = static_cast<int32_t>(w);
    return 0;
}

// Without holes the input is copied as it stands, whatever the mode. With holes, mode 0 bridges
// them, mode 2 refuses them with status 2, and other modes write each outer followed by its holes.
extern "C" KV_EXPORT int32_t a8llsx(int32_t mode, const double* in, int32_t n, double* out, int32_t room,
                                    int32_t* written)
{
    kv::WorkLevel level("a8llsx");
    // Any loop of negative area?
    bool holes = false;
    int32_t loops = 0;
    for (int64_t pos = 0; pos < n && fits(in, n, pos); pos += recordWords(in + pos)) {
        double area = 0;
        StatusKeeper keep;
        // The sign of the area tells a hole from an outer loop. A loop whose area cannot be found
        // does not count as a hole here.
        if (a6lgs2(in + pos, static_cast<int32_t>(recordWords(in + pos)), &area) == 0 && area < 0) holes = true;
        ++loops;
    }
    if (!holes) {
        if (n > room) return kv::fail(1);
        moveWords(out, in, n);
        *written = n;
        return 0;
    }
    if (mode == 2) return kv::fail(2);
    // Every loop as a closed composite of edges, in a copy of its own.
    const int64_t copyRoom = 4 * int64_t(n) + 16 * int64_t(loops) + 16;
    double* copy = nullptr;
    const double** addr = nullptr;
    double *areas = nullptr, *boxes = nullptr;
    int32_t* parents = nullptr;
    if (takeDoubles(copyRoom, &copy) || takeAddresses(loops, &addr) || takeDoubles(loops, &areas) ||
        takeDoubles(4 * int64_t(loops), &boxes) || takeInts(loops, &parents))
        return kv::fail(10);
    int64_t cw = 0;
    int32_t k = 0;
    for (int64_t pos = 0; pos < n && fits(in, n, pos); pos += recordWords(in + pos)) {
        const double* h = in + pos;
        double* head = copy + cw;
        int32_t ew = 0;
        if (a8lToEdges(h, static_cast<int32_t>(recordWords(h)), head + 1, static_cast<int32_t>(copyRoom - cw - 1),
                       &ew) != 0)
            return kv::fail(10);
        head[0] = header(kLoop, ew);
        addr[k++] = head;
        cw += 1 + ew;
    }
    // From here on parents[j] == i places loop j in outer loop i, and boxes[4 * j] is read as the
    // left side of loop j.
    a8lNest(addr, loops, areas, boxes, parents);
    int64_t w = 0;
    std::vector<int32_t> mine;
    if (mode != 0) {
        for (int32_t i = 0; i < loops; ++i) {
            if (areas[i] < 0) continue;
            for (const double* l = addr[i]; l; l = nullptr) {
                if (w + recordWords(l) > room) return kv::fail(1);
                moveWords(out + w, l, recordWords(l));
                w += recordWords(l);
            }
            for (int32_t j = loops - 1; j >= 0; --j)
                if (parents[j] == i) {
                    if (w + recordWords(addr[j]) > room) return kv::fail(1);
                    moveWords(out + w, addr[j], recordWords(addr[j]));
                    w += recordWords(addr[j]);
                }
        }
        *written = static_cast<int32_t>(w);
        return 0;
    }
    // Bridging: the merged loop alternates between two work arrays.
    double *bufA = nullptr, *bufB = nullptr;
    // Each bridge adds two segments and cuts a landing edge and a hole arc.
    const int64_t mergeRoom = cw + 32 * int64_t(loops) + 16;
    if (takeDoubles(mergeRoom, &bufA) || takeDoubles(mergeRoom, &bufB)) return kv::fail(10);
    for (int32_t i = 0; i < loops; ++i) {
        if (areas[i] < 0) continue;
        mine.clear();
        for (int32_t j = 0; j < loops; ++j)
            if (parents[j] == i) mine.push_back(j);
        // Holes are merged from left to right, so that a ray can land on a hole already merged.
        // With holes starting at x = 2 and x = 6 at one height, the second is bridged to the
        // first; in the reverse order its bridge would run straight through the first.
        std::stable_sort(mine.begin(), mine.end(), [&](int32_t a, int32_t b) { return boxes[4 * a] < boxes[4 * b]; });
        const double* current = addr[i];
        double* next = bufA;
        for (int32_t hIdx : mine) {
            double dist = azdmax;
            const double *landing = nullptr, *holeEdge = nullptr;
            // Find may write to the hole, which is why it gets the private copy and not the
            // caller's input.
            if (const int32_t st = a8lBridgeFind(current, const_cast<double*>(addr[hIdx]), &landing, &holeEdge, &dist))
                return kv::fail(st == 2 ? 3 : st);
            // A hole that cannot be bridged is refused, never dropped.
            if (dist == azdmax || !landing) return kv::fail(3);
            int32_t jw = 0;
            // Status 1 would tell the caller that out is too small, but here a work array was, so
            // it becomes 10.
            if (const int32_t st = a8lBridgeJoin(current, landing, addr[hIdx], holeEdge, next,
                                                 static_cast<int32_t>(mergeRoom), &jw))
                return kv::fail(st == 1 ? 10 : st);
            // Join reads one array while writing the other: the first hole goes from the copy to
            // bufA, the second from bufA to bufB, the third back again.
            current = next;
            next = next == bufA ? bufB : bufA;
        }
        const int64_t lw = recordWords(current);
        if (w + lw > room) return kv::fail(1);
        moveWords(out + w, current, lw);
        w += lw;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}
