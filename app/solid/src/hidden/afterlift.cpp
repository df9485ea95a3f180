// The visible pieces of one face after hidden-surface removal united into
// as few outline faces as possible and lifted back onto the face's plane.
//
// Invariants
//  - Every input word is read before out is written, so out may be the
//    pieces' own buffer.
//  - The pieces' outlines run counter-clockwise before they are joined, and
//    a vertex of one piece lying inside an edge of another is put into that
//    edge first, so that edges the pieces share cancel exactly.
//  - The work of the call never passes `capacity` doubles (status 1).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../occlusion/occlusion_internal.h"
#include "hlwa6/box.h"
#include "hlwa6/loop.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "solid/hidden.h"
#include "solid/occlusion.h"

namespace kv::solid {
namespace {

using Loop = std::vector<double>;  // closed 2D polyline, first point repeated

struct Projection {
    bool perspective;
    double distance;
};

// The plane of the pieces: the first piece's first vertex and stored normal,
// or in perspective the plane through its points lifted to eye space.
int32_t piecePlane(const double* first, const Projection& proj, double* plane)
{
    StatusKeeper keep;
    if (!proj.perspective) return a8RecNormal(first, plane) == 0 ? 0 : 12;
    const int32_t values = countAt(first) >= 1 ? countAt(first + 1) : 0;
    const int32_t n = values / 3;
    if (n < 3 || !countedFits(1, values, 1, countAt(first))) return 12;
    std::vector<double> lifted(first + 2, first + 2 + 3 * int64_t(n));
    a8Unproject(proj.distance, lifted.data(), n, lifted.data());
    std::copy(lifted.begin(), lifted.begin() + 3, plane);
    return m_a6pnr3(lifted.data(), n, plane + 3) == 0 ? 0 : 12;
}

// Puts every vertex of the other loops that lies strictly inside an edge of
// `loop` (and in its box widened by eps) into that edge, nearest first.
// `room` counts the doubles still free; 1 when an insertion would pass it.
int32_t insertTouchingVertices(size_t which, std::vector<Loop>& loops, double eps, int64_t& room)
{
    Loop& loop = loops[which];
    double box[4];
    m_a6lsq(loop.data(), int32_t(loop.size() / 2), box);
    box[0] -= eps, box[1] -= eps, box[2] += eps, box[3] += eps;
    for (size_t e = 0; e + 3 < loop.size(); e += 2) {
        for (size_t other = 0; other < loops.size(); ++other) {
            if (other == which) continue;
            const Loop& o = loops[other];
            for (size_t v = 0; v + 1 < o.size(); v += 2) {
                const double x = o[v], y = o[v + 1];
                if (x < box[0] || x > box[2] || y < box[1] || y > box[3]) continue;
                const double segment[4] = {loop[e], loop[e + 1], loop[e + 2], loop[e + 3]};
                int32_t pos = 9;
                {
                    StatusKeeper keep;
                    if (m_a6bcn3(&o[v], segment, &pos) != 0 || pos != 0) continue;
                }
                if (room < 2) return kv::fail(1);
                room -= 2;
                loop.insert(loop.begin() + long(e) + 2, {x, y});  // the edge now ends at the vertex
            }
        }
    }
    return 0;
}

// A 10008 record stream of the loops.
std::vector<double> loopStream(const std::vector<Loop>& loops)
{
    std::vector<double> s;
    for (const Loop& l : loops) {
        s.push_back(header(10008, int32_t(l.size())));
        s.insert(s.end(), l.begin(), l.end());
    }
    return s;
}

// The loop's points lifted onto the plane as a face 25 (kind 8), reversed
// when the plane faces down; in perspective the normal is the lifted
// points' own and a face without one is dropped.
int32_t liftLoop(const double* pts, int32_t n, const double* plane, const Projection& proj, double* out,
                 int64_t capacity, int64_t& w)
{
    const int64_t words = 3 * int64_t(n) + 5;
    if (w + words > capacity) return kv::fail(1);
    const occlusion::Depth depth(plane, proj.perspective, proj.distance);
    const bool reversed = plane[5] < 0;
    double* o = out + w;
    o[0] = header(25, int32_t(words - 1));
    o[1] = header(8, 3 * n);
    for (int32_t i = 0; i < n; ++i) {
        const double* p = pts + 2 * (reversed ? n - 1 - i : i);
        o[2 + 3 * i] = p[0];
        o[3 + 3 * i] = p[1];
        o[4 + 3 * i] = depth.at(p[0], p[1]);
    }
    double* normal = o + 2 + 3 * n;
    if (!proj.perspective) {
        std::copy(plane + 3, plane + 6, normal);
    } else {
        StatusKeeper keep;
        if (m_a6pnr3(o + 2, n, normal) != 0) return 0;
    }
    w += words;
    return 0;
}

int32_t tidy(const double* pieces, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    double* work = nullptr;
    if (capacity < 0 || takeDoubles(int64_t(capacity) + 1, &work)) return kv::fail(10);
    if (words < 1) return 0;
    if (!fits(pieces, words, 0)) return kv::fail(2);
    const HiddenViewState view = a8GetHiddenViewState();
    const Projection proj{view.mode != 1, view.distance};
    const double eps = kernelEps();
    double plane[6];
    if (const int32_t st = piecePlane(pieces, proj, plane); st != 0) return kv::fail(st);
    if (!saneCoordinates(plane, 6)) return kv::fail(2);

    // Closed 2D outlines of the pieces, counter-clockwise.
    int32_t outlineWords = 0;
    if (const int32_t st = a8FacesToOutlines2(pieces, words, work, capacity, &outlineWords); st != 0) return st;
    std::vector<Loop> loops;
    for (int64_t pos = 0; pos < outlineWords; pos += recordWords(work + pos)) {
        const double* h = work + pos;
        if (!saneCoordinates(h + 1, countAt(h))) return kv::fail(2);
        Loop l(h + 1, h + 1 + countAt(h));
        double area = 0;
        {
            StatusKeeper keep;
            m_a6par(l.data(), int32_t(l.size() / 2), &area);
        }
        if (area < 0)
            for (size_t a = 0, b = l.size() - 2; a < b; a += 2, b -= 2) std::swap_ranges(&l[a], &l[a] + 2, &l[b]);
        loops.push_back(std::move(l));
    }
    int64_t room = int64_t(capacity) - outlineWords;
    for (size_t i = 0; i < loops.size(); ++i)
        if (const int32_t st = insertTouchingVertices(i, loops, eps, room); st != 0) return st;

    // Joined into outlines, holes bridged into their outer loops.
    const std::vector<double> joinIn = loopStream(loops);
    std::vector<double> joined(size_t(capacity) + 1), bridged(size_t(capacity) + 1);
    int32_t nJoined = 0, nBridged = 0;
    if (quiet([&] {
            return m_a6gtl(reinterpret_cast<const uint64_t*>(joinIn.data()), int32_t(joinIn.size()),
                           reinterpret_cast<uint64_t*>(joined.data()), capacity, &nJoined);
        }) != 0)
        return kv::fail(5);
    if (quiet([&] {
            return m_a6llsx(reinterpret_cast<const uint64_t*>(joined.data()), nJoined,
                            reinterpret_cast<uint64_t*>(bridged.data()), capacity, &nBridged);
        }) != 0)
        return kv::fail(14);

    // Every input word has been read: out may now be the pieces' buffer.
    int64_t w = 0;
    for (int64_t pos = 0; pos < nBridged; pos += recordWords(bridged.data() + pos)) {
        const double* h = bridged.data() + pos;
        int32_t n = countAt(h) / 2;
        if (n > 1 && h[1] == h[2 * n - 1] && h[2] == h[2 * n]) --n;  // the closing copy
        if (n <= 2) continue;
        if (const int32_t st = liftLoop(h + 1, n, plane, proj, out, capacity, w); st != 0) return st;
    }
    *written = static_cast<int32_t>(w);
    return 0;
}

}  // namespace
}  // namespace kv::solid

extern "C" KV_EXPORT int32_t a8pc3zafter(const double* pieces, int32_t words, double* out, int32_t capacity,
                                         int32_t* written)
{
    kv::WorkLevel level("a8pc3zafter");
    *written = 0;
    return kv::solid::tidy(pieces, words, out, capacity, written);
}
