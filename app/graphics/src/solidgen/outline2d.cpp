// The 2D forms of ruled, parallel sweep, revolution, rotating and scaled
// sweep, board and width elements as the outline of the region they cover,
// the 2D path normaliser behind the sweeps and the path-start routines,
// and the start-up of the 2D outline generators.
//
// Invariants
//  - Only words inside the element's own count are read.
//  - Option 8 and the attribute depth are as on entry on every exit
//    (Pushed); work arrays are the routine's own and go with it.
//  - The element is never written: conversions go to work arrays.
#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/boxes.h"
#include "graphics/curves.h"
#include "graphics/faces.h"
#include "graphics/outline2d.h"
#include "graphics/outlines.h"
#include "graphics/paths.h"
#include "graphics/shapes.h"
#include "hlwa6/circle.h"
#include "hlwa6/distance.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/pointlist.h"
#include "hlwa6/vector.h"
#include "hlwaz/status.h"
#include "gensupport.h"
#include "outline2dshared.h"

namespace kv::solidgen::outline2d {
namespace {

// Turns ruled, swept and revolved 2D elements into outlines in the caller's array. The element
// routines are reached through entry, which checks the arguments and clears the word count on
// failure. The ruled, revolved and parallel forms place their points behind a gap that
// finishOutline fills last, while board and width elements are rewritten as a line carried along a
// path and handed to agfsmj. That carried sweep reads its path through agPathPieces2d, which
// flattens nested records into a plain row of pieces. Result 1 means too little room; the loops
// over work arrays answer it by growing the array and converting again from the start.
constexpr double kPi = 3.141592653589793;
// First size of the sweep work arrays and the least growth. Since growWork at least doubles, sizes
// run 100000, 200000, 400000 up to 12800000; the next doubling would pass its limit of 20480000
// and gives 10.
constexpr int32_t kSweepStep = 100000;

// A level whose attributes are dropped, with option 8 set, for the call.
class Pushed {
public:
    Pushed() : depth_(kv::engine::attributeDepth()), option8_(8) {}
    // Puts the depth back whether or not push succeeded, so a routine may return from any point
    // once the object exists.
    ~Pushed() { kv::engine::restoreAttributeDepth(depth_); }
    // false: the attribute depth is at its limit.
    bool push()
    {
        // The limit is tested first, so nothing is pushed when the depth is already there. Option
        // 8 changes only after the push has worked.
        if (depth_ >= agOptions.attributeDepthLimit || !kv::engine::pushAttribute(0)) return false;
        opt(8) = 1;
        return true;
    }
    Pushed(const Pushed&) = delete;
    Pushed& operator=(const Pushed&) = delete;

private:
    int32_t depth_;
    kv::engine::KeepOption option8_;
};

// Words to leave free in front of the points. Points are written at out + head() from the start,
// so the header can be added at the end without moving them.
inline int32_t head() { return outlineMode() != 0 ? 1 : 2; }
// Brings a 64-bit difference into int32 range: a remaining room of -3 becomes 0, which a
// conversion sees as no room instead of a negative capacity.
inline int32_t clampWords(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); }

// Box mode over length point words at p: true when the routine is done
// (mode 2).
bool boxed(const double* p, int32_t length)
{
    if (boxMode() <= 0) return false;
    double box[6];
    // The box is fed through the last argument; the local array is only scratch, and an empty
    // point list leaves it unset and unread.
    agPointBox2d(p, length / 2, box, 1);
    return boxMode() == 2;
}

// Any 2D outline as one polyline element in buf, grown by step while the
// conversion answers 1.
int32_t toPolyline(const double* e, int32_t words, WorkArray& buf, int32_t first, int32_t step, int32_t* got)
{
    if (buf.take(size_t(first))) return 10;
    for (;;) {
        // The array may be larger than an int32 can tell, so the capacity passed on is capped.
        // Every retry converts the whole outline again from the first word.
        const int32_t st =
            agOutlineToPolyline2d(e, words, buf.data(), static_cast<int32_t>(std::min<size_t>(buf.size(), INT32_MAX)), got);
        if (st != 1) return st;
        if (growWork(buf, size_t(step))) return 10;
    }
}

// ---- the ruled surface ----
int32_t ruled(const double* e, double* out, int32_t capacity, int32_t* written)
{
    Pushed level;
    if (!level.push()) return 2;
    const int32_t aw = partWords(e, 1);
    // The second curve begins where the first one ends, so its length can be asked for only when
    // the first is known to be readable.
    const int32_t bw = aw ? partWords(e, 1 + aw) : 0;
    if (!aw || !bw) return 5;
    const int32_t h = head();
    if (capacity < h) return 1;
    int32_t got = 0;
    // The polyline's own header lands on the last word of the gap, so its points start exactly at
    // out + h. finishOutline later overwrites that header, which is why its count is read right
    // away.
    if (const int32_t st = agOutlineToPolyline2d(e + 1, aw, out + h - 1, capacity - (h - 1), &got)) return st;
    const int32_t na = std::max(countOf(out + h - 1), 0);
    int32_t nb = 0;
    if (const int32_t st = agstol2d(e + 1 + aw, bw, out + h + na, capacity - h - na, &nb)) return st;
    if (boxed(out + h, na + nb)) return 0;
    // Both curves run the same way, so the second is reversed to lead back. Curves (0,0)-(10,0)
    // and (0,5)-(10,5) give (0,0), (10,0), (10,5), (0,5); unreversed, the sides would cross.
    m_a6rvrs(out + h + na, nb, 2, out + h + na);
    return finishOutline(out, h, na + nb, written);
}

// ---- the revolution ----
class Revolution {
public:
    Revolution(const double* e, double* out, int32_t capacity) : e_(e), out_(out), cap_(std::max(capacity, 0)) {}

    // Finds the profile points nearest to and farthest from the centre, splits the profile there,
    // and joins the two halves with arcs about the centre. A full turn needs only the two circles
    // through those points.
    int32_t run(int32_t* written)
    {
        kv::WorkLevel work("agfsr");
        Pushed level;
        if (!level.push()) return 2;
        const int32_t pw = partWords(e_, 1);
        // Three words must follow the profile: the centre's x and y, then the angle in radians.
        if (!pw || int64_t{countOf(e_)} < pw + 3) return 5;
        const double* tail = e_ + 1 + pw;
        C_[0] = tail[0], C_[1] = tail[1];
        angle_ = tail[2];
        m_a6bgr2(C_, angle_, M_);
        if (const int32_t st = takeProfile(e_ + 1, pw)) return st;
        double near[2], far[2];
        if (circle_) {
            double u[2] = {0, 0};
            const double v[2] = {K_[0] - C_[0], K_[1] - C_[1]};
            // A zero vector is an expected case here, so the error word is put back after the
            // failed normalisation.
            const int32_t saved = azerr;
            if (m_a6vnrm2(v, u) != 0) {
                // Centred on the revolution centre: the outline is the centre alone.
                azerr = saved;
                return 0;
            }
            // The extreme points of a circle lie on the line through both centres. With C_ =
            // (0,0), K_ = (10,0) and r_ = 3, far is (13,0) and near is (7,0).
            const double a = std::fabs(r_);
            far[0] = K_[0] + a * u[0], far[1] = K_[1] + a * u[1];
            near[0] = K_[0] - a * u[0], near[1] = K_[1] - a * u[1];
        } else {
            if (n_ < 1) return 0;
            double dmin = 0, dmax = 0;
            for (int32_t i = 0; i < n_; ++i) {
                double d[2];
                m_a6bdpp(2, C_, P(i), d);
                // Strict comparisons keep the first of several equally distant points. The test
                // for i == 0 sets both extremes from a real point.
                if (i == 0 || d[0] > dmax) dmax = d[0], far_ = i;
                if (i == 0 || d[0] < dmin) dmin = d[0], near_ = i;
            }
            std::copy_n(P(far_), 2, far);
            std::copy_n(P(near_), 2, near);
            if (kind_ == 10008 && n_ >= 3) {
                const int32_t saved = azerr;
                // The signed area tells half which way the closed list runs. If it can't be found,
                // 0 is kept and half walks backwards.
                if (m_a6par(P(0), n_, &S_) != 0) S_ = 0;
                azerr = saved;
            }
        }
        double dF = std::hypot(far[0] - C_[0], far[1] - C_[1]);
        double dN = std::hypot(near[0] - C_[0], near[1] - C_[1]);
        // The sign of a radius carries the sense of the arc, so a negative angle turns both
        // distances negative.
        if (angle_ < 0) dF = -dF, dN = -dN;
        const int32_t h = head();
        if (cap_ < h) return 1;
        o_ = h;
        if (std::fabs(angle_) >= 2 * kPi) {
            // The circles get opposite radius signs, so that the inner and outer laps run against
            // each other and bound a ring. A distance of 0 has no circle to add.
            if (dN != 0)
                if (const int32_t st = circle(near, dN)) return st;
            if (dF != 0)
                if (const int32_t st = circle(far, -dF)) return st;
        } else {
            // The profile circle's arcs must follow the sense of the turn, whatever sign the
            // element's own radius has.
            const double radius = angle_ > 0 ? std::fabs(r_) : -std::fabs(r_);
            // 1: the first half of the profile, NEAR to FAR.
            if (circle_) {
                if (const int32_t st = arc(near, far, K_, radius, control_)) return st;
            } else if (const int32_t st = half(near_, far_)) {
                return st;
            }
            // End positions of the two extremes after the turn. With far (13,0), near (7,0),
            // centre (0,0) and a quarter turn they are (0,13) and (0,7), so the outline passes
            // (7,0), (13,0), (0,13), (0,7).
            double mfar[2], mnear[2];
            m_a6bm22(far, 1, M_, mfar);
            m_a6bm22(near, 1, M_, mnear);
            // 2: the outer arc.
            if (dF != 0)
                if (const int32_t st = arc(far, mfar, C_, dF, 1.0)) return st;
            // 3: the second half, FAR to NEAR, turned.
            const int64_t from = o_;
            if (circle_) {
                if (const int32_t st = arc(far, near, K_, radius, control_)) return st;
            } else if (const int32_t st = half(far_, near_)) {
                return st;
            }
            // The second half was written in the unturned position; only the words from its start
            // on are turned, in place, and the first half and outer arc stay put.
            m_a6bm22(out_ + from, clampWords((o_ - from) / 2), M_, out_ + from);
            // 4: the inner arc; its radius word is the far distance's, so
            // that it also closes the region through a centre it touches.
            if (dF != 0)
                if (const int32_t st = arc(mnear, near, C_, -dF, 1.0)) return st;
        }
        // The length counts point words only, without the gap in front.
        const int32_t length = clampWords(o_ - h);
        if (boxed(out_ + h, length)) {
            *written = 0;
            return 0;
        }
        return finishOutline(out_, h, length, written);
    }

private:
    const double* e_;
    double* out_;
    int64_t cap_;
    int64_t o_ = 0;
    double C_[2] = {0, 0}, angle_ = 0, M_[6] = {};
    WorkArray buf_;
    bool circle_ = false;
    double K_[2] = {0, 0}, r_ = 0, control_ = 1;
    // Points either into the element itself or into buf_, which is a member so that converted
    // points outlive takeProfile.
    const double* pts_ = nullptr;
    int32_t n_ = 0, kind_ = 0, far_ = 0, near_ = 0;
    double S_ = 0;

    const double* P(int32_t i) const { return pts_ + 2 * i; }

    int32_t takeProfile(const double* p, int32_t words)
    {
        // A circle is kept as centre and radius so that its halves stay true arcs. Polylines are
        // read where they stand in the element, and other kinds are converted to a polyline first.
        kind_ = codeOf(p);
        if (kind_ == 10010) {
            // Word 6 is the last one read below, so the record must have at least six words after
            // its header.
            if (countOf(p) < 6) return 5;
            circle_ = true;
            K_[0] = p[3], K_[1] = p[4], r_ = p[5], control_ = p[6];
            return 0;
        }
        const double* list = p;
        if (kind_ != 10008 && kind_ != 10006) {
            int32_t got = 0;
            if (const int32_t st = toPolyline(p, words, buf_, 1000, 10000, &got)) return st;
            list = buf_.data();
            kind_ = codeOf(list);
        }
        pts_ = list + 1;
        n_ = std::max(countOf(list), 0) / 2;
        // A closed list's repeated first point is no point of its own.
        if (kind_ == 10008 && n_ > 1 && P(0)[0] == P(n_ - 1)[0] && P(0)[1] == P(n_ - 1)[1]) --n_;
        return 0;
    }

    // Appends one point. The room is tested for both words before either is written, so a result
    // of 1 leaves no half point.
    int32_t put(const double* p)
    {
        if (o_ + 2 > cap_) return 1;
        out_[o_] = p[0], out_[o_ + 1] = p[1];
        o_ += 2;
        return 0;
    }
    // Appends the points of one curve record at o_, which moves on only if the conversion
    // succeeded.
    int32_t tessellate(const double* record, int32_t words)
    {
        int32_t got = 0;
        if (const int32_t st = agstol2d(record, words, out_ + o_, clampWords(cap_ - o_), &got)) return st;
        o_ += got;
        return 0;
    }
    // A full circle about the revolution centre, starting at the given point; the radius is
    // signed.
    int32_t circle(const double* start, double radius)
    {
        const double rec[7] = {header(10010, 6), start[0], start[1], C_[0], C_[1], radius, 1.0};
        return tessellate(rec, 7);
    }
    int32_t arc(const double* a, const double* b, const double* centre, double radius, double control)
    {
        const double rec[9] = {header(10011, 8), a[0], a[1], b[0], b[1], centre[0], centre[1], radius, control};
        return tessellate(rec, 9);
    }
    // The profile points strictly between two of its points.
    int32_t half(int32_t from, int32_t to)
    {
        // Without this test the cyclic walk below would visit every other point of the list before
        // coming back to its start.
        if (from == to) return 0;
        if (kind_ == 10008) {
            const bool forward = S_ * angle_ > 0;
            // A step back is written as n_ - 1 so the remainder never sees a negative number. With
            // n_ = 5, from 1 to 4, forward visits 2 and 3, backward visits 0. The end points are
            // left out because the arcs start and end on them.
            const int32_t step = forward ? 1 : n_ - 1;
            for (int32_t i = (from + step) % n_; i != to; i = (i + step) % n_)
                if (const int32_t st = put(P(i))) return st;
            return 0;
        }
        // An open list has no way round, so the walk runs straight between the two indices and the
        // second call retraces the first in reverse.
        const int32_t step = to > from ? 1 : -1;
        for (int32_t i = from + step; i != to; i += step)
            if (const int32_t st = put(P(i))) return st;
        return 0;
    }
};

// ---- the loop check ----
bool convexClosed(const double* list)
{
    const int32_t n = std::max(countOf(list), 0) / 2;
    const double* p = list + 1;
    if (n < 3) return true;
    // The first three points set the sense of turning; a later triple of the opposite sign ends
    // the test. Triples in a straight line give 0 and do not count against it.
    const double first = m_a6parP3(p, p + 2, p + 4);
    for (int32_t i = 1; i + 2 < n; ++i) {
        const double a = m_a6parP3(p + 2 * i, p + 2 * i + 2, p + 2 * i + 4);
        if ((first > 0 && a < 0) || (first < 0 && a > 0)) return false;
    }
    return true;
}

// Whether a one-piece path cannot make the outline cross itself.
bool simplePiece(const double* piece)
{
    switch (codeOf(piece)) {
    case 10010: case 10124: case 10012: case 10005: return true;
    // Six words are three points; two joined segments are not enough to need the loop check.
    case 10006: return countOf(piece) <= 6;
    case 10011:
    case 10013: {
        // Word 7 holds the signed radius and is read below.
        if (countOf(piece) < 7) return false;
        double a = 0;
        const int32_t saved = azerr;
        const double dir = piece[7] < 0 ? -1.0 : 1.0;
        // Measures the angle from start to end about the centre, in the sense given by the radius
        // sign. More than a half turn, or an angle that can't be found, counts as not simple.
        const bool ok = m_a6vag2(piece + 1, piece + 5, piece + 3, dir, &a) == 0;
        azerr = saved;
        return ok && a <= kPi;
    }
    case 10008: return convexClosed(piece);
    // An unknown kind is answered with false, which costs only an extra loop check.
    default: return false;
    }
}

int32_t loopCheck(double* out, int32_t capacity, int32_t* written)
{
    int32_t length = *written;
    if (length <= 0) return 0;
    // The check works in place and may change the length, so the caller's count is updated only
    // from a successful result.
    if (const int32_t st = agpchk(out, capacity, &length)) return st;
    *written = length;
    return 0;
}

// ---- the parallel sweep ----
// The profile's record at e + 1 (pw words): a face stands for its outer
// loop, the first record inside it.
const double* profileOf(const double* e, int32_t pw, int32_t* words)
{
    *words = pw;
    const double* p = e + 1;
    if (codeOf(p) != 10026) return p;
    // The face's first record starts right after the face header, hence the offset of 1 here and
    // in the returned pointer.
    const int32_t lw = partWords(p, 1);
    if (!lw) return nullptr;
    *words = lw;
    return p + 1;
}

int32_t sweepSurface(const double* e, double* out, int32_t capacity, int32_t* written)
{
    Pushed level;
    if (!level.push()) return 2;
    if (codeOf(e) != 10028) return 5;
    const int32_t pw = partWords(e, 1);
    const int32_t qw = pw ? partWords(e, 1 + pw) : 0;
    if (!pw || !qw) return 5;
    int32_t lw = 0;
    const double* loop = profileOf(e, pw, &lw);
    if (!loop) return 5;
    // One array holds both polylines, the path directly behind the profile.
    WorkArray buf;
    if (buf.take(size_t(kSweepStep))) return 10;
    int32_t pgot = 0, qgot = 0;
    for (;;) {
        const int32_t st = agOutlineToPolyline2d(loop, lw, buf.data(), clampWords(int64_t(buf.size())), &pgot);
        if (st == 0) break;
        if (st != 1) return st;
        if (growWork(buf, size_t(kSweepStep))) return 10;
    }
    for (;;) {
        const int32_t st =
            agOutlineToPolyline2d(e + 1 + pw, qw, buf.data() + pgot, clampWords(int64_t(buf.size()) - pgot), &qgot);
        if (st == 0) break;
        if (st != 1) return st;
        if (growWork(buf, size_t(kSweepStep))) return 10;
    }
    // Taken only after the last growth, so that neither pointer can refer to an earlier place of
    // the array.
    double* profile = buf.data();
    double* path = buf.data() + pgot;
    const int32_t h = head();
    if (capacity < h) return 1;
    int32_t got = 0;
    if (const int32_t st = agfSweepPolyOutline(profile, pgot, path, out + h, capacity - h, &got)) return st;
    if (boxed(out + h, got)) return 0;
    // The length is passed by address and may change, so the header has to be written after this
    // step.
    m_a6rpa20(out + h, &got);
    // The outline is the boundary of a union, which crosses itself nowhere:
    // no loop check.
    return finishOutline(out, h, got, written);
}

// ---- the carried sweeps ----
int32_t carried(const double* e, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel work("agfsmj");
    const int32_t pw = partWords(e, 1);
    const int32_t qw = pw ? partWords(e, 1 + pw) : 0;
    if (!pw || !qw) return 5;
    WorkArray buf;
    if (buf.take(size_t(kSweepStep))) return 10;
    int32_t got = 0;
    for (;;) {
        // Reads the path that follows the profile as a flat row of pieces.
        const int32_t st = agPathPieces2d(e + 1 + pw, buf.data(), clampWords(int64_t(buf.size())), &got);
        if (st == 0) break;
        if (st != 1) return st;
        if (growWork(buf, size_t(kSweepStep))) return 10;
    }
    // A path that yields no pieces gives an empty result, not an error.
    if (got < 1) return 0;
    // The path has one piece when the first record fills all words: a line has 4 words and its
    // header, so 5 words in total mean one piece and 10 mean more. The outline of several pieces
    // is always checked for loops in face mode.
    const bool simple = countOf(buf.data()) + 1 == got && simplePiece(buf.data());
    if (const int32_t st = agfsmna(e + 1, buf.data(), got, out, capacity, written)) return st;
    if (boxMode() > 0) {
        double box[6];
        // The output is a finished element here, not bare points, so the element box routine is
        // used instead of boxed.
        agBoxElements2(out, *written, box, 1);
        if (boxMode() == 2) {
            *written = 0;
            return 0;
        }
    }
    if (outlineMode() == 0 && !simple) return loopCheck(out, capacity, written);
    return 0;
}

// A 10036 element of the line [p, q] and the path, handed to agfsmj.
int32_t band(const double* path, int32_t qw, const double* p, const double* q, double* out, int32_t capacity,
             int32_t* written)
{
    WorkArray buf;
    // Six words go in front of the path: the outer header, the line's header and its four
    // coordinates. A path of 5 words makes an array of 11 and an outer count of 10, as a header
    // does not count itself.
    if (buf.takeRaw(size_t(qw) + 6)) return 10;
    double* w = buf.data();
    w[0] = header(10036, qw + 5);
    w[1] = header(10005, 4);
    w[2] = p[0], w[3] = p[1], w[4] = q[0], w[5] = q[1];
    std::copy_n(path, qw, w + 6);
    return agfsmj(w, out, capacity, written);
}

int32_t board(const double* e, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel work("agfbov");
    const int32_t qw = partWords(e, 1);
    if (!qw || int64_t{countOf(e)} < qw + 2) return 5;
    // The two distances stand directly behind the path, to the left and right of its direction.
    const double a = e[1 + qw], b = e[2 + qw];
    double S[2] = {0, 0}, t[2] = {0, 0};
    if (const int32_t st = agrdGetSTwin(e + 1, qw, S, t)) return st;
    // The start tangent turned a quarter to the left. A tangent of no length has no side, and that
    // gives 9.
    const double v[2] = {-t[1], t[0]};
    double n[2] = {0, 0};
    const int32_t saved = azerr;
    if (m_a6vnrm2(v, n) != 0) {
        azerr = saved;
        return 9;
    }
    // With start (0,0), tangent (1,0), a = 3 and b = 1, the normal is (0,1) and the line runs from
    // (0,-1) to (0,3), which is a + b = 4 long.
    const double p[2] = {S[0] - b * n[0], S[1] - b * n[1]}, q[2] = {S[0] + a * n[0], S[1] + a * n[1]};
    return band(e + 1, qw, p, q, out, capacity, written);
}

int32_t width(const double* e, double* out, int32_t capacity, int32_t* written)
{
    kv::WorkLevel work("agfswim");
    if (codeOf(e) != 10107) return 5;
    const int32_t qw = partWords(e, 1);
    if (!qw || int64_t{countOf(e)} < qw + 4) return 5;
    // Behind the path stand a direction vector and the two factors applied to it.
    const double* v = e + 1 + qw;
    const double c = v[2], d = v[3];
    // The ends of the line differ by (c + d) times the vector, so a sum of 0 leaves no width and
    // nothing to draw.
    if (c + d == 0) return 0;
    double S[2] = {0, 0};
    if (const int32_t st = agrdGetSTwin(e + 1, qw, S, nullptr)) return st;
    // The vector is used at its own length: start (0,0), vector (0,2) and c = d = 1 give the ends
    // (0,2) and (0,-2).
    const double p[2] = {S[0] + c * v[0], S[1] + c * v[1]}, q[2] = {S[0] - d * v[0], S[1] - d * v[1]};
    return band(e + 1, qw, p, q, out, capacity, written);
}

// ---- the path normaliser ----
class Pieces {
public:
    Pieces(double* out, int32_t capacity) : out_(out), cap_(std::max(capacity, 0)) {}
    int64_t written() const { return o_; }

    // Reads the records one behind the other; words is the length of the whole element with its
    // header. A path that is a single piece is handled the same way as a group.
    int32_t walk(const double* e, int64_t words)
    {
        for (int64_t p = 0; p < words;) {
            const double* x = e + p;
            const int32_t count = countOf(x);
            if (count < 0) return 5;
            if (count == 0) {
                // A header with no words behind it is passed over as a single word.
                ++p;
                continue;
            }
            const int32_t code = code32(x);
            const int32_t c = codeOf(x);
            if (c == 10022 || c == 10023) {
                // Only the group's header is skipped, so its contents are read next as if they
                // stood alone. A group of two lines, 11 words in all, is read at 0, 1 and 6 and
                // ends at 11.
                ++p;
                continue;
            }
            // Added in 64 bits, so that a large count can't wrap round and pass the test.
            if (p + int64_t{count} + 1 > words) return 5;
            p += int64_t{count} + 1;
            // These records add nothing to the path and are stepped over whole.
            if ((code >= 70 && code <= 99) || code == 137 || code == 138) continue;
            if (const int32_t st = piece(x, c, count)) return st;
        }
        return 0;
    }

private:
    double* out_;
    int64_t cap_;
    int64_t o_ = 0;

    bool room(int64_t n) const { return o_ + n <= cap_; }

    int32_t copy(const double* x, int32_t count, int32_t code)
    {
        if (!room(int64_t{count} + 1)) return 1;
        std::copy_n(x, count + 1, out_ + o_);
        // The copy took over the old header, so the new code is set after it; the count stays the
        // same.
        out_[o_] = header(code, count);
        o_ += int64_t{count} + 1;
        return 0;
    }

    // Closes the closed polyline just written at at (count words).
    int32_t close(int64_t at)
    {
        // The polyline must be the last record written, since an added point goes to o_ and would
        // otherwise end up behind another record.
        const int32_t count = countOf(out_ + at);
        if (count < 4) return 0;
        double* first = out_ + at + 1;
        double* last = out_ + at + count - 1;
        if (last[0] == first[0] && last[1] == first[1]) return 0;
        const double eps = lengthTolerance();
        const double dx = last[0] - first[0], dy = last[1] - first[1];
        // Squares are compared to save a root. A wider gap gets the first point added, so a
        // triangle of 6 words becomes 8; a gap within the tolerance is closed by moving the last
        // point onto the first.
        if (dx * dx + dy * dy > eps * eps) {
            if (!room(2)) return 1;
            out_[o_] = first[0], out_[o_ + 1] = first[1];
            o_ += 2;
            out_[at] = header(10008, count + 2);
        } else {
            last[0] = first[0], last[1] = first[1];
        }
        return 0;
    }

    int32_t piece(const double* x, int32_t c, int32_t count)
    {
        switch (c) {
        case 10002:
        case 10005: return copy(x, count, 10006);
        case 10006: return copy(x, count, 10006);
        case 10008: {
            const int64_t at = o_;
            if (const int32_t st = copy(x, count, 10008)) return st;
            return close(at);
        }
        case 10010: case 10011: case 10012: case 10013: case 10016: case 10017:
            // Curved pieces stay curves and turn option 2 from 0 to 1; another value is kept. The
            // class does not put it back, so the setting outlasts the walk.
            if (opt(2) == 0) opt(2) = 1;
            return copy(x, count, c);
        case 10014: {
            // Four words belong to each vertex and the first two are its position. A count of 12
            // gives 3 vertices and 6 point words, before closing.
            const int32_t n = count / 4;
            if (!room(1 + 2 * int64_t{n})) return 1;
            const int64_t at = o_;
            out_[o_++] = header(10008, 2 * n);
            for (int32_t i = 0; i < n; ++i) out_[o_++] = x[1 + 4 * i], out_[o_++] = x[2 + 4 * i];
            return close(at);
        }
        case 10124: {
            if (count < 6) return 5;
            const double sides = x[6];
            // Written as a negated range so that a value that is not a number is refused too. The
            // upper bound keeps the conversion to int32 in range.
            if (!(sides >= 1 && sides < 1e6)) return 5;
            const int32_t n = static_cast<int32_t>(sides);
            // One header and n + 1 points, the first being repeated at the end: 6 sides need 15
            // words and a count of 14.
            if (!room(2 * int64_t{n} + 3)) return 1;
            const int32_t saved = azerr;
            if (m_a6cdvnx(x + 1, n, out_ + o_ + 1) != 0) {
                azerr = saved;
                return 5;
            }
            // Header and position are set only once the points exist, so a failed call leaves no
            // record behind.
            out_[o_] = header(10008, 2 * n + 2);
            o_ += 2 * int64_t{n} + 3;
            return 0;
        }
        case 10018:
        case 10019: return 0;
        // A kind with no 2D path form makes the whole path fail instead of leaving a gap in it.
        default: return 5;
        }
    }
};

template <int32_t (*F)(const double*, double*, int32_t, int32_t*)>
int32_t entry(const double* e, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    // The word count has been cleared before this test, so written itself must point to storage
    // even when the other pointers are null.
    if (!e || !out || countOf(e) < 0) return kv::fail(5);
    const int32_t st = F(e, out, std::max(capacity, 0), written);
    if (st) {
        *written = 0;
        return kv::fail(st);
    }
    return 0;
}

// entry takes a plain function, so this builds a new object for each call and no state carries
// over between elements.
int32_t revolution(const double* e, double* out, int32_t capacity, int32_t* written)
{
    return Revolution(e, out, capacity).run(written);
}

}  // namespace
}  // namespace kv::solidgen::outline2d

using namespace kv::solidgen;
using namespace kv::solidgen::outline2d;

extern "C" KV_EXPORT int32_t agfRuledOutline(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry<ruled>(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agfSweepSurface(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry<sweepSurface>(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agfsr(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry<revolution>(element, out, capacity, written);
}

// Called from outside and also by band, for the elements that board and width rewrite.
extern "C" KV_EXPORT int32_t agfsmj(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry<carried>(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agfbov(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry<board>(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agfswim(const double* element, double* out, int32_t capacity, int32_t* written)
{
    return entry<width>(element, out, capacity, written);
}

extern "C" KV_EXPORT int32_t agPathPieces2d(const double* path, double* out, int32_t capacity, int32_t* written)
{
    *written = 0;
    if (!path || countOf(path) < 0) return kv::fail(5);
    Pieces p(out, capacity);
    // The walk covers the path's own header too, hence the added 1. On failure the count stays 0,
    // so pieces already written do not count and a retry starts anew.
    if (const int32_t st = p.walk(path, int64_t{countOf(path)} + 1)) return kv::fail(st);
    *written = static_cast<int32_t>(p.written());
    return 0;
}

extern "C" KV_EXPORT void agPointBox2d(const double* points, int32_t n, double* box, int32_t feed)
{
    // No points leave the box unchanged, so it holds no usable values then.
    if (n <= 0) return;
    double lo[2] = {points[0], points[1]}, hi[2] = {points[0], points[1]};
    for (int32_t i = 1; i < n; ++i) {
        lo[0] = std::min(lo[0], points[2 * i]), lo[1] = std::min(lo[1], points[2 * i + 1]);
        hi[0] = std::max(hi[0], points[2 * i]), hi[1] = std::max(hi[1], points[2 * i + 1]);
    }
    // The z values are 0, which makes the two corners 3D points that can be fed as a list of 2.
    box[0] = lo[0], box[1] = lo[1], box[2] = 0;
    box[3] = hi[0], box[4] = hi[1], box[5] = 0;
    if (feed == 1) agBoxAddPoints3(box, 2);
}

extern "C" KV_EXPORT void agStartOutline2dGenerators(void)
{
    // Works on a local copy of the table, which takes effect only when it is set again; entries
    // not bound here keep their values.
    ShapeGenerators shapes = agShapeGenerators();
    KV_BIND(shapes, agfRuledOutline, agfRuledOutline);
    KV_BIND(shapes, agfSweepSurface, agfSweepSurface);
    KV_BIND(shapes, agfsr, agfsr);
    KV_BIND(shapes, agfsmj, agfsmj);
    KV_BIND(shapes, agfbov, agfbov);
    KV_BIND(shapes, agfswim, agfswim);
    KV_BIND(shapes, agfsgfsv, agfsgfsv);
    agSetShapeGenerators(&shapes);
    AgGenerators g = agGenerators();
    KV_BIND(g, agrdPath2d, agPathPieces2d);
    agSetGenerators(&g);
}
