// Profile matching by arc length: two profiles walked together by their
// normalised lengths; wherever one has a vertex the other gets the point at
// the same fraction, so a band can join point k to point k.
//
// Invariants
//  - No point is read past either profile and none written past the
//    capacities; a profile that ends early ends the walk.
//  - A' and B' always have the same points and loop sizes.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/meshout.h"
#include "graphics/outlines.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "solidgen.h"

namespace kv::solidgen {
namespace {

// Pairs the vertices of two profiles so that both outputs get one point for each step of a common
// walk. agrhmp checks and measures both inputs and scales the lengths of the first to the total of
// the second. If one side has no length, pointSide repeats its point against the other; otherwise
// Walk::run steps along both. Each Side holds its own place, while the output place, the open
// loop's start and the loop count are shared in Walk, which keeps A' and B' level. Inside Walk,
// status 1 means no room and 2 means that a side has ended.
struct Side {
    const double* points;
    double* tangents;
    int32_t count;
    const int32_t* sizes;
    const int32_t* flags;
    int32_t loops;
    std::vector<double> lengths;
    double total = 0;
    // The walk: current vertex, arc length at the end of its segment,
    // loop and the doubles left in it after the current vertex.
    int32_t at = 0;
    double s = 0;
    int32_t loop = 0;
    int32_t left = 0;

    // The last vertex has no segment after it and gives 0, so advance can step onto it and add the
    // length without testing for the end.
    double segment(int32_t i) const { return i >= 0 && i + 1 < count ? lengths[size_t(i)] : 0.0; }
    bool last() const { return at + 1 >= count; }
    void advance()
    {
        ++at;
        s += segment(at);
        left -= 3;
    }
};

struct Out {
    double* points;
    double* tangents;
};

int32_t lengthsOf(Side& side)
{
    side.lengths.assign(size_t(std::max(side.count, 1)), 0.0);
    int32_t n = 0;
    if (side.count < 1) return 0;
    return agPolyLengths(side.points, side.count, &side.total, side.lengths.data(), side.count, &n);
}

// One side is a point: copies of it against the other side's structure.
int32_t pointSide(const Side& point, const Side& other, Out pOut, Out oOut, int32_t* pSizes, int32_t* pFlags,
                  int32_t* oSizes, int32_t* oFlags, int32_t capacity, int32_t loopCapacity, int32_t* written,
                  int32_t* loops)
{
    // Capacity counts doubles, not points: 5 points need 15. The test comes before the first copy,
    // so status 1 leaves the outputs and both counts untouched.
    const int64_t n = 3 * int64_t{other.count};
    if (n > capacity || other.loops > loopCapacity) return 1;
    for (int64_t i = 0; i < n; i += 3) std::copy_n(point.points, 3, pOut.points + i);
    std::copy_n(other.points, n, oOut.points);
    if (other.tangents) {
        if (oOut.tangents) std::copy_n(other.tangents, n, oOut.tangents);
        if (point.tangents && pOut.tangents) std::copy_n(other.tangents, n, pOut.tangents);
    }
    std::copy_n(other.sizes, other.loops, pSizes);
    std::copy_n(other.sizes, other.loops, oSizes);
    std::copy_n(other.flags, other.loops, pFlags);
    std::copy_n(other.flags, other.loops, oFlags);
    *written = static_cast<int32_t>(n);
    *loops = other.loops;
    return 0;
}

class Walk {
public:
    Walk(Side& a, Side& b, Out ao, Out bo, int32_t* aSizes, int32_t* aFlags, int32_t* bSizes, int32_t* bFlags,
         int32_t capacity, int32_t loopCapacity)
        : a_(a), b_(b), ao_(ao), bo_(bo), aSizes_(aSizes), aFlags_(aFlags), bSizes_(bSizes), bFlags_(bFlags),
          capacity_(capacity), loopCapacity_(loopCapacity)
    {
    }

    // Moves the two lengths a_.s and b_.s forward from segment end to segment end; both sides must
    // have the same total by now. Lengths 4, 4 against 2, 6: ends 4 and 2 differ, so B's vertex is
    // written with A's point halfway; 4 against 8 writes A's vertex with B's point a third along
    // its second segment; 8 against 8 writes both last vertices, four points in all.
    int32_t run(int32_t* written, int32_t* loops)
    {
        const double t = lengthTolerance();
        for (Side* s : {&a_, &b_}) {
            s->at = 0;
            s->s = s->segment(0);
            s->loop = 0;
            s->left = s->sizes[0] - 3;
        }
        if (capacity_ < 3) return 1;
        put(ao_, a_, a_.points, tan(a_, 0));
        put(bo_, b_, b_.points, tan(b_, 0));
        o_ += 3;
        while (o_ <= capacity_ - 3) {
            // Ends within the tolerance count as one place and both sides keep their own vertex
            // exactly. Without it, rounding in the scaled lengths would split one shared vertex
            // into two nearly equal points.
            if (std::fabs(a_.s - b_.s) <= t) {
                if (a_.last() || b_.last()) return finish(written, loops);
                writeNext(ao_, a_);
                writeNext(bo_, b_);
                o_ += 3;
                ++a_.at;
                ++b_.at;
                if (a_.last()) return finish(written, loops);
                a_.s += a_.segment(a_.at);
                b_.s += b_.segment(b_.at);
                a_.left -= 3;
                b_.left -= 3;
            } else if (a_.s > b_.s) {
                if (const int32_t s = between(a_, ao_, b_, bo_, t)) return s == 2 ? finish(written, loops) : s;
            } else {
                if (const int32_t s = between(b_, bo_, a_, ao_, t)) return s == 2 ? finish(written, loops) : s;
            }
            if (a_.left < 1 || b_.left < 1)
                if (const int32_t s = nextLoop()) return s == 2 ? finish(written, loops) : s;
        }
        // Reached only when one more point does not fit while the walk is still open.
        return 1;
    }

private:
    static const double* tan(const Side& s, int32_t i) { return s.tangents ? s.tangents + 3 * int64_t{i} : nullptr; }
    // Writes at o_ but does not move it. The callers add 3 once both sides have their point, which
    // keeps the two outputs in step.
    void put(Out o, const Side&, const double* p, const double* tangent)
    {
        std::copy_n(p, 3, o.points + o_);
        if (o.tangents && tangent) std::copy_n(tangent, 3, o.tangents + o_);
    }
    void writeNext(Out o, const Side& s) { put(o, s, s.points + 3 * int64_t{s.at + 1}, tan(s, s.at + 1)); }

    // far's vertex comes later: near's next vertex is written with far's
    // point at the same length; 2 when a side has no next vertex.
    int32_t between(Side& far, Out farOut, Side& near, Out nearOut, double t)
    {
        if (far.last()) return 2;
        const double l = far.segment(far.at);
        // A segment no longer than the tolerance is stepped over without output, which also keeps
        // the division by l below away from zero.
        if (l <= t) {
            far.advance();
            return 0;
        }
        if (near.last()) return 2;
        // far.s - l is the length at the start of far's segment. With far.s 8, l 6 and near.s 4
        // the start is 2, and f is (4 - 2) / 6, a third of the way.
        const double f = (near.s - (far.s - l)) / l;
        const double* p0 = far.points + 3 * int64_t{far.at};
        const double* p1 = p0 + 3;
        double* q = farOut.points + o_;
        for (int k = 0; k < 3; ++k) q[k] = p0[k] + (p1[k] - p0[k]) * f;
        if (far.tangents && farOut.tangents) {
            double* t0 = far.tangents + 3 * int64_t{far.at};
            double* t1 = t0 + 3;
            // These calls write back into the caller's own tangent array, which is why Side holds
            // tangents as non-const.
            m_a6vnrm3(t0, t0);
            m_a6vnrm3(t1, t1);
            double* u = farOut.tangents + o_;
            for (int k = 0; k < 3; ++k) u[k] = t0[k] + (t1[k] - t0[k]) * f;
        }
        writeNext(nearOut, near);
        o_ += 3;
        // Only near moves on; far stays on its segment, which may take several of near's vertices
        // before its own end is due.
        near.advance();
        return 0;
    }

    int32_t closeLoop()
    {
        if (nl_ >= loopCapacity_) return 1;
        const int32_t size = o_ - start_;
        aSizes_[nl_] = bSizes_[nl_] = size;
        aFlags_[nl_] = a_.flags[std::min(a_.loop, a_.loops - 1)];
        bFlags_[nl_] = b_.flags[std::min(b_.loop, b_.loops - 1)];
        ++nl_;
        return 0;
    }

    int32_t finish(int32_t* written, int32_t* loops)
    {
        if (o_ > start_)
            if (const int32_t s = closeLoop()) return s;
        *written = o_;
        *loops = nl_;
        return 0;
    }

    int32_t nextLoop()
    {
        if (o_ > capacity_ - 3 || nl_ >= loopCapacity_) return 1;
        // A side at the end of its last loop ends the walk, even if the other side still has
        // loops.
        if ((a_.left < 1 && a_.loop + 1 >= a_.loops) || (b_.left < 1 && b_.loop + 1 >= b_.loops)) return 2;
        if (const int32_t s = closeLoop()) return s;
        start_ = o_;
        for (auto [side, out] : {std::pair<Side*, Out>{&a_, ao_}, {&b_, bo_}}) {
            // The new loop opens on a copy of the last point of the loop just closed, so that
            // point stands twice in each output.
            std::copy_n(out.points + o_ - 3, 3, out.points + o_);
            if (out.tangents && side->tangents) std::copy_n(tan(*side, std::max(side->at, 0)), 3, out.tangents + o_);
        }
        o_ += 3;
        for (Side* side : {&a_, &b_}) {
            // Only a side whose loop has ended moves to its next one; the other is split here and
            // keeps its loop index. One loop against two therefore gives two loops on both
            // outputs, and both parts of the single loop carry its flag.
            if (side->left >= 1) continue;
            ++side->loop;
            side->left = side->sizes[side->loop] - 3;
            if (side->last()) return 2;
            ++side->at;
            side->s += side->segment(side->at);
        }
        return 0;
    }

    Side& a_;
    Side& b_;
    Out ao_, bo_;
    int32_t *aSizes_, *aFlags_, *bSizes_, *bFlags_;
    int32_t capacity_, loopCapacity_;
    int32_t o_ = 0, start_ = 0, nl_ = 0;
};

// Loop sizes that are whole points, positive, and cover the points.
bool sound(const Side& s)
{
    if (s.count < 0 || s.loops < 0 || (s.count > 0 && (!s.points || s.loops < 1))) return false;
    int64_t sum = 0;
    for (int32_t i = 0; i < s.loops; ++i) {
        if (s.sizes[i] < 3 || s.sizes[i] % 3 != 0) return false;
        sum += s.sizes[i];
    }
    // The walk takes loop ends from the sizes and its own end from the count, so the two must
    // agree: 4 points need a size of 12, or 6 and 6.
    return sum == 3 * int64_t{s.count};
}

}  // namespace
}  // namespace kv::solidgen

extern "C" KV_EXPORT int32_t agrhmp(const double* aPoints, double* aTangents, int32_t aCount, const int32_t* aSizes,
                                    const int32_t* aFlags, int32_t aLoops, const double* bPoints,
                                    double* bTangents, int32_t bCount, const int32_t* bSizes,
                                    const int32_t* bFlags, int32_t bLoops, double* aOut, double* aTanOut,
                                    int32_t* aSizesOut, int32_t* aFlagsOut, double* bOut, double* bTanOut,
                                    int32_t* bSizesOut, int32_t* bFlagsOut, int32_t capacity,
                                    int32_t loopCapacity, int32_t* written, int32_t* loops)
{
    using namespace kv::solidgen;
    *written = 0;
    *loops = 0;
    Side a{aPoints, aTangents, aCount, aSizes, aFlags, aLoops, {}};
    Side b{bPoints, bTangents, bCount, bSizes, bFlags, bLoops, {}};
    if (!sound(a) || !sound(b)) return kv::fail(5);
    try {
        if (const int32_t s = lengthsOf(a)) return kv::fail(s);
        if (const int32_t s = lengthsOf(b)) return kv::fail(s);
    } catch (const std::bad_alloc&) {
        return kv::fail(10);
    }
    if (aCount == 0 || bCount == 0 || (a.total == 0 && b.total == 0)) return 0;
    int32_t s = 0;
    // A total of exactly 0 is handled apart because the scale below divides by a.total.
    if (a.total == 0) {
        s = pointSide(a, b, {aOut, aTanOut}, {bOut, bTanOut}, aSizesOut, aFlagsOut, bSizesOut, bFlagsOut, capacity,
                      loopCapacity, written, loops);
    } else if (b.total == 0) {
        s = pointSide(b, a, {bOut, bTanOut}, {aOut, aTanOut}, bSizesOut, bFlagsOut, aSizesOut, aFlagsOut, capacity,
                      loopCapacity, written, loops);
    } else {
        const double scale = b.total / a.total;
        // Only A is scaled. Totals 4 and 8 give 2, so a segment of 1 on A ends level with a
        // segment of 2 on B.
        for (double& l : a.lengths) l *= scale;
        Walk walk(a, b, {aOut, aTangents ? aTanOut : nullptr}, {bOut, bTangents ? bTanOut : nullptr}, aSizesOut,
                  aFlagsOut, bSizesOut, bFlagsOut, capacity, loopCapacity);
        s = walk.run(written, loops);
        // Points may have been written by then, but a failure reports none.
        if (s) *written = *loops = 0;
    }
    return s ? kv::fail(s) : 0;
}
