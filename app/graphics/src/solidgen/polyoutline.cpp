// The outline of a polygonal profile moved without turning along a
// polygonal path: each side of the path is traced by the profile's extreme
// point across the segment, joined at the corners by the profile points the
// extreme passes, cut back where the side crosses itself.
//
// Invariants
//  - Nothing is written at or past the capacity: every point is checked
//    first and a full output answers 1.
//  - The length tolerance is 1e-13 inside the call and the caller's on
//    every exit.
//  - Output points are only replaced or appended; the count of a side
//    only shrinks when a closed path's second lap replaces its start.
#include <algorithm>
#include <vector>

#include "graphics/outline2d.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

struct Pt {
    double x, y;
};
inline Pt at(const double* p) { return {p[0], p[1]}; }
inline double dot(Pt a, Pt b) { return a.x * b.x + a.y * b.y; }
inline Pt minus(Pt a, Pt b) { return {a.x - b.x, a.y - b.y}; }
inline Pt plus(Pt a, Pt b) { return {a.x + b.x, a.y + b.y}; }

class Tolerance {
public:
    explicit Tolerance(double eps)
    {
        m_a6z7eg(&saved_);
        m_a6z7es(eps);
    }
    ~Tolerance() { m_a6z7es(saved_); }
    Tolerance(const Tolerance&) = delete;
    Tolerance& operator=(const Tolerance&) = delete;

private:
    double saved_ = 0;
};

class PolySweep {
public:
    PolySweep(double* prof, int32_t np, bool closedProfile, double* path, int32_t nq, bool closedPath, double* out,
              int64_t capacity)
        : prof_(prof), np_(np), closedProfile_(closedProfile), path_(path), nq_(nq), closedPath_(closedPath),
          out_(out), cap_(capacity)
    {
    }

    int32_t run()
    {
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) m_a6rvrs(path_, 2 * nq_, 2, path_);
            if (const int32_t st = side()) return st;
        }
        return 0;
    }
    int64_t written() const { return o_; }

private:
    double* prof_;
    int32_t np_;
    bool closedProfile_;
    double* path_;
    int32_t nq_;
    bool closedPath_;
    double* out_;
    int64_t cap_;
    int64_t o_ = 0;

    // Per side.
    int64_t passStart_ = 0, sideStart_ = 0;
    bool first_ = true;
    Pt dprev_{};
    int32_t eprev_ = 0;

    Pt P(int32_t i) const { return at(prof_ + 2 * i); }
    Pt Q(int32_t k) const { return at(path_ + 2 * k); }
    Pt W(int64_t i) const { return at(out_ + i); }
    void set(int64_t i, Pt p)
    {
        out_[i] = p.x;
        out_[i + 1] = p.y;
    }
    bool put(Pt p)
    {
        if (o_ + 2 > cap_) return false;
        set(o_, p);
        o_ += 2;
        return true;
    }

    // Profile points strictly between from and to, plus a: the open profile
    // in list order, the closed one walking forward (or backward) with wrap.
    bool between(int32_t from, int32_t to, bool forward, Pt a)
    {
        if (from == to) return true;
        if (!closedProfile_) {
            const int32_t step = to > from ? 1 : -1;
            for (int32_t i = from + step; i != to; i += step)
                if (!put(plus(P(i), a))) return false;
            return true;
        }
        const int32_t step = forward ? 1 : np_ - 1;
        for (int32_t i = (from + step) % np_; i != to; i = (i + step) % np_)
            if (!put(plus(P(i), a))) return false;
        return true;
    }

    void extremes(Pt d, int32_t* e, int32_t* f) const
    {
        const Pt n{-d.y, d.x};
        double lo = dot(n, P(0)), hi = lo;
        *e = *f = 0;
        for (int32_t i = 1; i < np_; ++i) {
            const double h = dot(n, P(i));
            if (h < lo) lo = h, *e = i;
            if (h > hi) hi = h, *f = i;
        }
    }

    static int32_t crossing(Pt a1, Pt a2, Pt b1, Pt b2, Pt* x)
    {
        const double a[4] = {a1.x, a1.y, a2.x, a2.y}, b[4] = {b1.x, b1.y, b2.x, b2.y};
        double p[2] = {0, 0};
        int32_t kind = -1, sub = 0;
        m_a6bcc3(a, b, p, &kind, &sub);
        *x = {p[0], p[1]};
        return kind;
    }

    // Lines through p along d and through q along e; false when they do not meet.
    static bool meet(Pt p, Pt d, Pt q, Pt e, Pt* x)
    {
        const double pp[2] = {p.x, p.y}, dd[2] = {d.x, d.y}, qq[2] = {q.x, q.y}, ee[2] = {e.x, e.y};
        double r[2] = {0, 0};
        int32_t kind = -1;
        const int32_t saved = azerr;
        if (m_a6bcc1v(pp, dd, qq, ee, r, &kind) != 0 || kind != 1) {
            azerr = saved;
            return false;
        }
        *x = {r[0], r[1]};
        return true;
    }
    static bool meet2(Pt a1, Pt a2, Pt b1, Pt b2, Pt* x)
    {
        const double a[4] = {a1.x, a1.y, a2.x, a2.y}, b[4] = {b1.x, b1.y, b2.x, b2.y};
        double r[2] = {0, 0};
        int32_t kind = -1;
        m_a6bcc1(a, b, r, &kind);
        if (kind != 1) return false;
        *x = {r[0], r[1]};
        return true;
    }

    void replaceAfter(int64_t from, Pt x)
    {
        for (int64_t i = from + 2; i < o_; i += 2) set(i, x);
    }

    enum class Joint { Done, Skip, Ended, Full };

    // The joint of a later segment; Skip when nothing more is written for it.
    Joint joint(Pt A, Pt d, int32_t E, Pt S1, Pt S2, bool lap1First)
    {
        const Pt L1 = W(o_ - 4), L2 = W(o_ - 2);
        Pt X{};
        const int32_t kind = crossing(L1, L2, S1, S2, &X);
        if (kind == -1) {
            Pt Eprev = P(eprev_), Ecur = P(E);
            if (dot(d, dprev_) > 0 && (dot(d, minus(Ecur, Eprev)) < 0 || dot(dprev_, minus(S1, L1)) < 0) &&
                meet(L1, dprev_, S1, d, &X)) {
                int64_t stop = o_ - 4;
                if (dot(dprev_, minus(X, L1)) < 0) {
                    for (int64_t c = o_ - 6; c >= passStart_; c -= 2) {
                        if (c + 2 < o_ && W(c).x == W(c + 2).x && W(c).y == W(c + 2).y) continue;
                        Pt Y{};
                        if (!meet2(W(c), W(c + 2), S1, S2, &Y)) break;
                        X = Y;
                        stop = c;
                        if (dot(minus(W(c + 2), W(c)), minus(X, W(c))) >= 0) break;
                    }
                }
                replaceAfter(stop, X);
                return Joint::Skip;
            }
            if (!between(eprev_, E, dprev_.x * d.y - dprev_.y * d.x > 0, A)) return Joint::Full;
            if (!put(S1)) return Joint::Full;
            return Joint::Done;
        }
        if (kind == 0) return Joint::Done;
        // Crossing or touching: step back while earlier segments still cross.
        int64_t start = o_ - 4;
        for (int64_t c = o_ - 6; c >= passStart_; c -= 2) {
            Pt Y{};
            const int32_t k = crossing(W(c), W(c + 2), S1, S2, &Y);
            if (k <= 0) break;
            X = Y;
            start = c;
        }
        replaceAfter(start, X);
        if (lap1First) {
            set(sideStart_, X);
            return Joint::Ended;
        }
        return Joint::Done;
    }

    // One side: a pass along the path as it now runs.
    int32_t side()
    {
        passStart_ = sideStart_ = o_;
        first_ = true;
        const int laps = closedPath_ ? 2 : 1;
        std::vector<int64_t> ends;  // closed paths, lap 0: where each segment's S2 stands
        int64_t lap1Start = 0;
        for (int lap = 0; lap < laps; ++lap) {
            if (lap == 1) lap1Start = o_;
            for (int32_t k = 0; k + 1 < nq_; ++k) {
                const Pt A = Q(k), B = Q(k + 1);
                const Pt d = minus(B, A);
                int32_t E = 0, F = 0;
                extremes(d, &E, &F);
                const Pt S1 = plus(P(E), A), S2 = plus(P(E), B);
                if (first_) {
                    if (!closedPath_ && !between(F, E, true, A)) return 1;
                    sideStart_ = o_;
                    if (!put(S1) || !put(S2)) return 1;
                    first_ = false;
                } else {
                    switch (joint(A, d, E, S1, S2, lap == 1 && k == 0)) {
                    case Joint::Full: return 1;
                    case Joint::Ended: return 0;
                    case Joint::Skip:
                        dprev_ = d, eprev_ = E;
                        if (lap == 0 && closedPath_) ends.push_back(-1);
                        continue;
                    case Joint::Done: break;
                    }
                    if (!put(S2)) return 1;
                }
                dprev_ = d, eprev_ = E;
                if (lap == 0) {
                    if (closedPath_) ends.push_back(o_ - 2);
                } else if (closing(lap1Start, ends, k)) {
                    return 0;
                }
            }
        }
        if (closedPath_ && o_ > lap1Start) {
            // The second lap never met the first: it is the whole loop.
            std::copy(out_ + lap1Start, out_ + o_, out_ + sideStart_);
            o_ = sideStart_ + (o_ - lap1Start);
        }
        return 0;
    }

    // Lap 1 after segment k: once its last point is the first lap's point at
    // the same segment, the lap's points replace the start of the first lap.
    bool closing(int64_t lap1Start, const std::vector<int64_t>& ends, int32_t k)
    {
        if (o_ <= lap1Start) return true;
        if (size_t(k) >= ends.size() || ends[size_t(k)] < 0) return false;
        const int64_t e = ends[size_t(k)];
        const Pt a = W(o_ - 2), b = W(e);
        const double dx = a.x - b.x, dy = a.y - b.y;
        if (dx * dx + dy * dy >= 1e-13) return false;
        // [head of lap 0][rest of lap 0][lap 1] -> [lap 1][rest of lap 0]
        const int64_t head = e + 2 - sideStart_;
        std::rotate(out_ + sideStart_, out_ + lap1Start, out_ + o_);
        const int64_t lap1 = o_ - lap1Start;
        std::copy(out_ + sideStart_ + lap1 + head, out_ + o_, out_ + sideStart_ + lap1);
        o_ -= head;
        return true;
    }
};

}  // namespace
}  // namespace kv::solidgen

extern "C" KV_EXPORT int32_t agfSweepPolyOutline(double* profile, int32_t profileWords, double* path, double* out,
                                                 int32_t capacity, int32_t* written)
{
    using namespace kv::solidgen;
    *written = 0;
    if (!profile || !path || profileWords < 1 || countOf(profile) < 0 || countOf(path) < 0) return kv::fail(5);
    Tolerance tolerance(1e-13);
    double* pts = profile + 1;
    int32_t np = std::min(countOf(profile), profileWords - 1) / 2;
    const bool closedProfile = codeOf(profile) != 10006;
    if (closedProfile && np > 1 && pts[0] == pts[2 * np - 2] && pts[1] == pts[2 * np - 1]) --np;
    double* q = path + 1;
    const int32_t nq = countOf(path) / 2;
    if (np < 1 || nq < 2) return 0;
    if (closedProfile && np >= 3) {
        double area = 0;
        const int32_t saved = azerr;
        if (m_a6par(pts, np, &area) == 0 && area < 0) m_a6rvrs(pts, 2 * np, 2, pts);
        azerr = saved;
    }
    for (int32_t i = 0; i < np; ++i) pts[2 * i] -= q[0], pts[2 * i + 1] -= q[1];
    PolySweep s(pts, np, closedProfile, q, nq, codeOf(path) != 10006, out, std::max(capacity, 0));
    const int32_t st = s.run();
    if (st) return kv::fail(st);
    *written = static_cast<int32_t>(s.written());
    return 0;
}
