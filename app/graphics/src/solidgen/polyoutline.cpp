// The outline of a polygonal profile moved without turning along a
// polygonal path, built as what it is: the union of the regions the profile
// sweeps along each segment of the path, through the loop kernel's face
// Boolean. A convex profile sweeps the hull of its two placements; any
// other profile sweeps its placements and the parallelogram each of its
// sides sweeps.
//
// Invariants
//  - The profile and the path are only read.
//  - Nothing is written at or past the capacity: a full output answers 1.
//  - The work arrays are the routine's own and go with it.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "graphics/outline2d.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "solid/planeloops.h"
#include "solidgen.h"

namespace kv::solidgen::polyoutline {
namespace {

constexpr double kFarCoordinate = 1e15;
constexpr int64_t kPieceWords = int64_t{1} << 23;
constexpr int64_t kSidePairs = int64_t{1} << 27;

struct Pt {
    double x, y;
};
inline Pt plus(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }
inline Pt minus(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline double cross(Pt a, Pt b) { return a.x * b.y - a.y * b.x; }

double signedArea(const std::vector<Pt>& p)
{
    double s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += cross(p[i], p[(i + 1) % p.size()]);
    return s / 2;
}

// A counter-clockwise ring that never turns right.
bool convex(const std::vector<Pt>& p)
{
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i)
        if (cross(minus(p[(i + 1) % n], p[i]), minus(p[(i + 2) % n], p[(i + 1) % n])) < 0) return false;
    return true;
}

// A stream of faces (10026 around one loop).
class Faces {
public:
    int32_t count() const { return count_; }
    const std::vector<double>& words() const { return words_; }

    // A counter-clockwise ring of n points.
    void ring(const Pt* p, size_t n)
    {
        words_.push_back(header(10026, static_cast<int32_t>(2 * n + 1)));
        words_.push_back(header(10008, static_cast<int32_t>(2 * n)));
        for (size_t i = 0; i < n; ++i) words_.push_back(p[i].x), words_.push_back(p[i].y);
        ++count_;
    }
    // The faces of a stream of words words.
    void add(const double* s, int32_t words)
    {
        for (int64_t at = 0; at < words; at += int64_t{countOf(s + at)} + 1) {
            words_.insert(words_.end(), s + at, s + at + countOf(s + at) + 1);
            ++count_;
        }
    }

private:
    std::vector<double> words_;
    int32_t count_ = 0;
};

// The union of a and b (faces, na and nb words; b may be a itself) as faces
// in result (*words of them). 0, or the Boolean's status.
int32_t unionOf(const double* a, int32_t na, const double* b, int32_t nb, std::vector<double>& result, int32_t* words)
{
    const int64_t n = int64_t{na} + nb;
    int64_t room = 2 * n + 1000;
    // The Boolean also answers 1 for a binding that fails: more room is
    // tried only up to what a union of these pieces can need.
    const int64_t most = std::min<int64_t>(INT32_MAX, 32 * n + (int64_t{1} << 22));
    for (;;) {
        if (room > most) return 10;
        try {
            result.assign(static_cast<size_t>(room), 0.0);
        } catch (const std::bad_alloc&) {
            return 10;
        }
        const int32_t saved = azerr;
        const int32_t st = a8lp2da(avOpUnion, 0, a, na, b, nb, result.data(), static_cast<int32_t>(room), words);
        if (st == 0) break;
        azerr = saved;
        if (st != 1) return st;
        room *= 2;
    }
    // Sides the split left in pieces along one line are joined again.
    int32_t merged = 0;
    const int32_t saved = azerr;
    if (a8FaceEdgeMerge(result.data(), *words, result.data(), *words, &merged) == 0) *words = merged;
    azerr = saved;
    return 0;
}

// The union of the faces as faces in result (*words of them). 0, or the
// Boolean's status. Many faces are united in halves: pieces of a path that
// pass over one another again and again then meet as the few sides left of
// each half, not as all their own.
int32_t unite(const Faces& faces, std::vector<double>& result, int32_t* words)
{
    constexpr int32_t kFacesAtOnce = 64;
    const std::vector<double>& s = faces.words();
    const int32_t n = static_cast<int32_t>(s.size());
    if (faces.count() == 1) {
        result = s;
        *words = n;
        return 0;
    }
    // One set against itself: every face takes part, and the union of the
    // two is the union of its faces.
    if (faces.count() <= kFacesAtOnce) return unionOf(s.data(), n, s.data(), n, result, words);
    Faces half[2];
    int32_t k = 0;
    for (int64_t at = 0; at < n; at += int64_t{countOf(&s[size_t(at)])} + 1, ++k)
        half[k < faces.count() / 2 ? 0 : 1].add(&s[size_t(at)], countOf(&s[size_t(at)]) + 1);
    std::vector<double> united[2];
    int32_t w[2] = {0, 0};
    for (int h = 0; h < 2; ++h)
        if (const int32_t st = unite(half[h], united[h], &w[h])) return st;
    if (w[0] == 0 || w[1] == 0) {
        result = std::move(united[w[0] == 0 ? 1 : 0]);
        *words = w[0] + w[1];
        return 0;
    }
    return unionOf(united[0].data(), w[0], united[1].data(), w[1], result, words);
}

class PolySweep {
public:
    PolySweep(std::vector<Pt> profile, bool closedProfile, std::vector<Pt> path)
        : p_(std::move(profile)), closed_(closedProfile), q_(std::move(path))
    {
        area_ = closed_ && p_.size() >= 3 && signedArea(p_) > 0;
        hull_ = area_ && convex(p_);
    }

    // Whether the work stays within bounds: the words of the hulls, or for
    // any other profile the pairs of sides each segment's union may test.
    bool affordable() const
    {
        const int64_t np = static_cast<int64_t>(p_.size()), nq = static_cast<int64_t>(q_.size());
        if (hull_) return nq * (2 * np + 8) <= kPieceWords;
        return nq * (2 * np + 8) <= kPieceWords && nq * np * np <= kSidePairs;
    }

    // The region each segment of the path sweeps, a face or more each.
    // 0, or the Boolean's status.
    int32_t build(Faces& out) const
    {
        const bool area = area_;
        const bool hull = hull_;
        bool moved = false;
        std::vector<double> united;
        for (size_t k = 0; k + 1 < q_.size(); ++k) {
            const Pt a = q_[k], b = q_[k + 1], d = minus(b, a);
            if (d.x == 0 && d.y == 0) continue;
            moved = true;
            if (hull) {
                segmentHull(a, b, d, out);
                continue;
            }
            Faces segment;
            if (area) placed(a, segment);
            sides(a, b, d, area, segment);
            if (segment.count() == 0) continue;
            int32_t words = 0;
            if (const int32_t st = unite(segment, united, &words)) return st;
            out.add(united.data(), words);
        }
        if (!moved && area) placed(q_[0], out);
        return 0;
    }

private:
    std::vector<Pt> p_;  // counter-clockwise when closed, relative to the path's first point
    bool closed_;
    std::vector<Pt> q_;
    bool area_ = false, hull_ = false;

    void placed(Pt at, Faces& out) const
    {
        std::vector<Pt> r(p_.size());
        for (size_t i = 0; i < p_.size(); ++i) r[i] = plus(p_[i], at);
        out.ring(r.data(), r.size());
    }

    // A convex profile along one segment: from the extreme on the right of
    // the direction forward round its front at the end, then from the left
    // extreme round its back at the start.
    void segmentHull(Pt a, Pt b, Pt d, Faces& out) const
    {
        const Pt n{-d.y, d.x};
        size_t e = 0, f = 0;
        double lo = n.x * p_[0].x + n.y * p_[0].y, hi = lo;
        for (size_t i = 1; i < p_.size(); ++i) {
            const double h = n.x * p_[i].x + n.y * p_[i].y;
            if (h < lo) lo = h, e = i;
            if (h > hi) hi = h, f = i;
        }
        std::vector<Pt> r;
        for (size_t i = e;; i = (i + 1) % p_.size()) {
            r.push_back(plus(p_[i], b));
            if (i == f) break;
        }
        for (size_t i = f;; i = (i + 1) % p_.size()) {
            r.push_back(plus(p_[i], a));
            if (i == e) break;
        }
        out.ring(r.data(), r.size());
    }

    // The parallelogram sides of the profile sweep along a segment. Beside
    // the profile placed at the start, a region needs only the sides that
    // face forward: a point the profile passes over is first reached
    // through one of them. Sides along the segment (within the tolerance of
    // it) sweep nothing.
    void sides(Pt a, Pt b, Pt d, bool frontOnly, Faces& out) const
    {
        double eps = 0;
        m_a6z7eg(&eps);
        const size_t np = p_.size();
        const size_t edges = closed_ ? np : np - 1;
        const double dl = std::hypot(d.x, d.y);
        for (size_t i = 0; i < edges; ++i) {
            const Pt u = p_[i], v = p_[(i + 1) % np];
            const Pt s = minus(v, u);
            const double c = cross(s, d);
            if (std::fabs(c) <= eps * std::max(std::hypot(s.x, s.y), dl)) continue;
            if (frontOnly && c > 0) continue;
            const Pt r[4] = {plus(u, a), plus(v, a), plus(v, b), plus(u, b)};
            if (c > 0) {
                out.ring(r, 4);
            } else {
                const Pt back[4] = {r[0], r[3], r[2], r[1]};
                out.ring(back, 4);
            }
        }
    }
};

// Points within twice the length tolerance of the one kept before them,
// and bends of no more than the tolerance, left out: the Boolean takes
// such points as one and such sides as one line, and sides shorter than
// its tolerance mislead its joins. A closed list wraps.
void tidy(std::vector<Pt>& p, bool closed)
{
    double eps = 0;
    m_a6z7eg(&eps);
    const double near2 = 4 * eps * eps;
    auto d2 = [](Pt a, Pt b) { return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y); };
    std::vector<Pt> kept;
    for (const Pt& x : p)
        if (kept.empty() || d2(x, kept.back()) > near2) kept.push_back(x);
    while (closed && kept.size() > 1 && d2(kept.front(), kept.back()) <= near2) kept.pop_back();
    // A bend: the point's distance from the line through its neighbours.
    auto flat = [&](Pt a, Pt b, Pt c) {
        const double base = std::sqrt(d2(a, c));
        return base > 0 && std::fabs(cross(minus(b, a), minus(c, a))) <= eps * base;
    };
    if (closed && kept.size() > 3) {
        std::vector<Pt> run;
        for (const Pt& x : kept) {
            while (run.size() >= 2 && flat(run[run.size() - 2], run.back(), x)) run.pop_back();
            run.push_back(x);
        }
        // The wrap: the last points against the first, then the first against the last.
        while (run.size() > 3 && flat(run[run.size() - 2], run.back(), run.front())) run.pop_back();
        while (run.size() > 3 && flat(run.back(), run.front(), run[1])) run.erase(run.begin());
        kept.swap(run);
    }
    p.swap(kept);
}

// The ring of a loop record of the Boolean's output: the start of each
// segment, the points of a polyline.
void ringOf(const double* loop, std::vector<Pt>& r)
{
    r.clear();
    const int32_t code = codeOf(loop), n = countOf(loop);
    if (code == 10008 || code == 10006) {
        for (int32_t i = 0; i + 1 < n; i += 2) r.push_back({loop[1 + i], loop[2 + i]});
        if (r.size() > 1 && r.front().x == r.back().x && r.front().y == r.back().y) r.pop_back();
        return;
    }
    if (code != 10023) return;
    for (int64_t at = 1; at < int64_t{n} + 1;) {
        const double* m = loop + at;
        const int32_t c = codeOf(m), k = countOf(m);
        if (k < 0 || at + k >= int64_t{n} + 1) return;
        if (c == 10005 && k == 4) r.push_back({m[1], m[2]});
        else if (c == 10006)
            for (int32_t i = 0; i + 3 < k; i += 2) r.push_back({m[1 + i], m[2 + i]});
        at += int64_t{k} + 1;
    }
}

}  // namespace
}  // namespace kv::solidgen::polyoutline

extern "C" KV_EXPORT int32_t agfSweepPolyOutline(double* profile, int32_t profileWords, double* path, double* out,
                                                 int32_t capacity, int32_t* written)
{
    using namespace kv::solidgen;
    using namespace kv::solidgen::polyoutline;
    *written = 0;
    if (!profile || !path || !out || profileWords < 1 || countOf(profile) < 0 || countOf(path) < 0) return kv::fail(5);
    const double* pts = profile + 1;
    int32_t np = std::min(countOf(profile), profileWords - 1) / 2;
    const bool closedProfile = codeOf(profile) != 10006;
    if (closedProfile && np > 1 && pts[0] == pts[2 * np - 2] && pts[1] == pts[2 * np - 1]) --np;
    const double* q = path + 1;
    const int32_t nq = countOf(path) / 2;
    if (np < 1 || nq < 2) return 0;
    // Coordinates a drawing can hold keep the sums finite and the Boolean's
    // tolerance meaningful; the pieces must fit the work memory it takes.
    const auto held = [](const double* v, int32_t n) {
        for (int32_t i = 0; i < n; ++i)
            if (!(std::fabs(v[i]) <= kFarCoordinate)) return false;
        return true;
    };
    if (!held(pts, 2 * np) || !held(q, 2 * nq)) return kv::fail(5);
    if (int64_t{nq} * (2 * int64_t{np} + 8) > kPieceWords) return kv::fail(10);  // before the copies
    std::vector<Pt> p, r;
    for (int32_t i = 0; i < np; ++i) p.push_back({pts[2 * i] - q[0], pts[2 * i + 1] - q[1]});
    if (closedProfile && np >= 3 && signedArea(p) < 0) std::reverse(p.begin(), p.end());
    tidy(p, closedProfile);
    for (int32_t k = 0; k < nq; ++k) r.push_back({q[2 * k], q[2 * k + 1]});
    tidy(r, false);

    const PolySweep sweep(std::move(p), closedProfile, std::move(r));
    if (!sweep.affordable()) return kv::fail(10);
    Faces pieces;
    if (const int32_t st = sweep.build(pieces)) return kv::fail(st);
    if (pieces.count() == 0) return 0;
    std::vector<double> faces;
    int32_t words = 0;
    if (const int32_t st = unite(pieces, faces, &words)) return kv::fail(st);
    // One loop a face; a region in several parts closes each before the next.
    int32_t parts = 0;
    for (int64_t at = 0; at < words; at += int64_t{countOf(&faces[size_t(at)])} + 1) ++parts;
    const int64_t cap = std::max(capacity, 0);
    int64_t o = 0;
    std::vector<Pt> ring;
    for (int64_t at = 0; at < words; at += int64_t{countOf(&faces[size_t(at)])} + 1) {
        const double* f = &faces[size_t(at)];
        if (codeOf(f) != 10026 || countOf(f) < 1) continue;
        ringOf(f + 1, ring);
        if (ring.size() < 3) continue;
        const int64_t need = 2 * int64_t(ring.size()) + (parts > 1 ? 2 : 0);
        if (o + need > cap) return kv::fail(1);
        for (const Pt& x : ring) out[o++] = x.x, out[o++] = x.y;
        if (parts > 1) out[o++] = ring[0].x, out[o++] = ring[0].y;
    }
    *written = static_cast<int32_t>(o);
    return 0;
}
