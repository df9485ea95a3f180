// The closed loop around a clicked point: elements of the window fetched by
// box and flattened into working segments and arcs, a ray up from the point
// to the nearest element, and the trace around the point taking the
// sharpest left turn at every contact until it comes back to the start.
//
// Invariants
//  - The kernel tolerance (raised 165 times) and option 17 of the engine
//    are put back on every exit.
//  - The fetch, flatten and candidate buffers grow with the loop and are
//    never written past; the output never past the caller's capacity.
//  - Every element walker checks pos + count + 1 <= end before it reads.
//  - Each trace step appends one element to the bounded output, so the
//    trace ends.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "db/readsettings.h"
#include "db/projection.h"
#include "db/stream.h"
#include "edit/edithooks.h"
#include "figgen/hooks.h"
#include "figgen/loops.h"
#include "figgen/services.h"
#include "figgen_internal.h"
#include "graphics/agoptions.h"
#include "hlwa6/arc.h"
#include "hlwa6/circle.h"
#include "hlwa6/matrix.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"
#include "loopforms.h"
#include "solid/dimension.h"
#include "solid/measure.h"

namespace kv::figgen::loop {
namespace {

using kv::db::headerCode16;
using kv::db::headerCount;
using kv::db::makeHeader;

// Finds the closed loop around a point in a window and writes it to the caller's buffer. bgpol
// sets up the run and hands over to Tracer: firstPass finds what lies straight above the point,
// trace adds one element after another until it is back on the first, and run tidies the result
// and lifts it into space for windows other than kind 1. Elements reach these passes through scan,
// which fetches one record at a time, flattens it and shows each piece to a visitor. Status 0 with
// 0 words means that no loop came out.
constexpr double kPi = 3.14159265358979323846;
constexpr double kRayLength = 1e10;
constexpr double kAngleTie = 0.0001;
constexpr double kBoxMargin = 0.1;
constexpr size_t kStartWords = 10000;
// Beyond this a buffer counts as memory refused (a run that would take
// gigabytes is a damaged drawing, not a loop).
constexpr size_t kMaxWords = size_t(1) << 26;
constexpr size_t kMaxCandidateWords = size_t(1) << 24;

// 2D and 3D working element of a stream record; false for other records.
bool pointsOf(int32_t code, int32_t count, int& dims, int64_t& points)
{
    // Plain lines give two points whatever their count; the others divide the count by the
    // dimension, so code 10006 with count 8 has four points.
    switch (code) {
    case 10005: dims = 2; points = count >= 4 ? 2 : 0; return count >= 4;
    case 10006:
    case 10008: dims = 2; points = count / 2; return count >= 4;
    case 5: dims = 3; points = count >= 6 ? 2 : 0; return count >= 6;
    case 6:
    case 8: dims = 3; points = count / 3; return count >= 6;
    default: return false;
    }
}

class Writer {
public:
    Writer(double* out, int32_t capacity) : out_(out), capacity_(capacity) {}
    bool segment(double x1, double y1, double x2, double y2)
    {
        // The sum is taken in 64 bits so that it cannot wrap near the top of the 32-bit range.
        if (int64_t{w_} + kSegWords > capacity_) return false;
        double* e = out_ + w_;
        e[0] = makeHeader(kSeg2, 4);
        e[1] = x1, e[2] = y1, e[3] = x2, e[4] = y2;
        w_ += kSegWords;
        return true;
    }
    bool arc(const double* s, const double* e, const double* c, double r, double further)
    {
        if (int64_t{w_} + kArcWords > capacity_) return false;
        double* a = out_ + w_;
        a[0] = makeHeader(kArc2, 8);
        a[1] = s[0], a[2] = s[1], a[3] = e[0], a[4] = e[1], a[5] = c[0], a[6] = c[1], a[7] = r, a[8] = further;
        w_ += kArcWords;
        return true;
    }
    bool circle(const double* p, const double* c, double r, double further)
    {
        // q is the point opposite p: with centre (5, 5) and p = (8, 5) it is (2, 5). The circle
        // becomes two half arcs so that each has two distinct ends for position to tell apart.
        const double q[2] = {2 * c[0] - p[0], 2 * c[1] - p[1]};
        return arc(p, q, c, r, further) && arc(q, p, c, r, further);
    }
    int32_t words() const { return w_; }

private:
    double* out_;
    int32_t capacity_;
    int32_t w_ = 0;
};

}  // namespace
}  // namespace kv::figgen::loop

using namespace kv::figgen::loop;

// Turns stream records into the working segments and arcs, dropping z. Status 1 says that out is
// too small; scan then doubles it and calls again. Records of other codes are stepped over without
// a word.
int32_t bgPolFlatten(const double* in, int32_t n, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    Writer w(out, capacity);
    auto full = [&] {
        *words = w.words();
        return m_azerr(1);
    };
    for (int64_t pos = 0; pos < n;) {
        if (!kv::db::elementFits(in, n, pos)) break;
        const double* h = in + pos;
        const int32_t code = headerCode16(h), count = headerCount(h);
        const double* p = h + 1;
        // These headers enclose whole elements, so just the header word is skipped and the walk
        // goes on inside.
        if (code == 22 || code == 23 || code == 10022 || code == 10023) {
            pos += 1;
            continue;
        }
        pos += int64_t{count} + 1;
        int dims = 0;
        int64_t points = 0;
        if (pointsOf(code, count, dims, points)) {
            for (int64_t i = 0; i + 1 < points; ++i)
                if (!w.segment(p[i * dims], p[i * dims + 1], p[(i + 1) * dims], p[(i + 1) * dims + 1])) return full();
            const bool closed = code == 8 || code == 10008;
            const double* last = p + (points - 1) * dims;
            // Four corners of a closed square give three segments from the loop above and a fourth
            // back to the start, 20 words in all; a list that already repeats its first point gets
            // no extra one of no length.
            if (closed && points >= 2 && (last[0] != p[0] || last[1] != p[1]))
                if (!w.segment(last[0], last[1], p[0], p[1])) return full();
            continue;
        }
        if (code == kArc2 && count >= 8) {
            if (!w.arc(p, p + 2, p + 4, p[6], p[7])) return full();
        } else if (code == 10010 && count >= 6) {
            if (!w.circle(p, p + 2, p[4], p[5])) return full();
        } else if (code == 11 && count >= 14) {
            const double s[2] = {p[0], p[1]}, e[2] = {p[3], p[4]}, c[2] = {p[6], p[7]};
            // The working arc has no normal: a normal whose z is not positive flips the radius's
            // sign, which is where the turning sense is kept.
            if (!w.arc(s, e, c, p[12] > 0 ? p[9] : -p[9], p[13])) return full();
        } else if (code == 10 && count >= 11) {
            const double q[2] = {p[0], p[1]}, c[2] = {p[3], p[4]};
            if (!w.circle(q, c, p[9] > 0 ? p[6] : -p[6], p[10])) return full();
        }
    }
    *words = w.words();
    return 0;
}

// Fetches one element of the box, with its cursor in *more: 0 starts the scan and 0 on return
// means there is nothing after it. *key is the element found. Status 1, buffer too small, is kept
// apart from other failures because scan answers it by growing the buffer.
int32_t bgPolFetch(int32_t window, const double* box, double* buffer, int32_t capacity, int32_t* words,
                   int32_t* more, int32_t* key)
{
    *words = 0;
    *key = 0;
    int32_t found[1] = {0}, n = 0, cursor = *more;
    kv::figgen::boxScan(window, box, found, 1, &n, &cursor);
    if (n <= 0) {
        *more = 0;
        return 0;
    }
    *more = cursor;
    *key = found[0];
    // The attribute mode and option 8 are changed for the delivery and put back below before the
    // status is looked at, so a failure leaves them as they were.
    int32_t attrMode = 0, option8 = 0;
    a7GetAttrMode(&attrMode);
    a7SetAttrMode(1);
    agGetIntOption(8, &option8);
    agSetIntOption(8, 514);
    int32_t filled = 0, state = 0, status = 0;
    // A delivery that neither ends nor gives words is taken as a failure.
    for (int32_t idle = 0;;) {
        int32_t w = 0;
        const int32_t room = capacity - filled;
        const int32_t st = kv::edit::editBoxHooks().aozdpxSame(window, found[0], buffer + filled, room, &w, &state);
        if (st != 0) {
            status = st == 1 ? 1 : 2;
            break;
        }
        if (w < 0 || w > room) {
            status = 2;
            break;
        }
        filled += w;
        if (state == 0) break;
        idle = w == 0 ? idle + 1 : 0;
        if (idle > 100) {
            status = 2;
            break;
        }
    }
    agSetIntOption(8, option8);
    a7SetAttrMode(attrMode);
    if (status != 0) return m_azerr(status);
    *words = filled;
    return 0;
}

namespace kv::figgen::loop {
namespace {

// Puts back what the tracer changes for its run.
class RunSettings {
public:
    RunSettings()
    {
        m_a6z7eg(&eps_);
        m_a6z7es(165 * eps_);
        agGetIntOption(17, &option17_);
        agSetIntOption(17, 1);
    }
    ~RunSettings()
    {
        agSetIntOption(17, option17_);
        m_a6z7es(eps_);
    }
    RunSettings(const RunSettings&) = delete;
    RunSettings& operator=(const RunSettings&) = delete;
    // Computed from the saved value, since the kernel now holds the raised one.
    double tol() const { return 165 * eps_; }

private:
    double eps_ = 0;
    int32_t option17_ = 0;
};

struct Best {
    size_t at = 0;
    double angle = 0;
    V2 dir;
    bool any = false;
};

V2 centreMinusStart(const double* e) { return {e[5] - e[1], e[6] - e[2]}; }

// Whether candidate k with direction dK replaces the best b at an equal angle.
bool replacesOnTie(const double* k, V2 dK, const double* b, V2 dB)
{
    // The leftmost of two that leave in the same direction is wanted. Between segments the longer
    // wins. An arc that bends left beats a segment and one that bends right loses to it. Of two
    // arcs bending left the tighter wins, of two bending right the wider. On full equality the
    // later one replaces the earlier.
    const bool ks = isSegment(k), bs = isSegment(b);
    if (ks && bs) return !(dot(dB, dB) > dot(dK, dK));
    if (ks) return !(cross(dK, centreMinusStart(b)) > 0);
    if (bs) return !(cross(dB, centreMinusStart(k)) < 0);
    const double cK = cross(dB, centreMinusStart(k)), cB = cross(dB, centreMinusStart(b));
    const double rB = std::fabs(b[7]), rK = std::fabs(k[7]);
    if (cK < 0) return !(cB > 0 || rB > rK);
    return !(cB > 0 && rK > rB);
}

void consider(Best& best, const std::vector<double>& list, size_t at, double angle, V2 dir)
{
    if (!best.any) {
        best = {at, angle, dir, true};
        return;
    }
    // Angles within 0.0001 count as one: 1.20005 against a best of 1.2 is settled by shape, not by
    // the larger number.
    if (angle > best.angle + kAngleTie) {
        best = {at, angle, dir, true};
        return;
    }
    if (angle < best.angle - kAngleTie) return;
    if (replacesOnTie(list.data() + at, dir, list.data() + best.at, best.dir)) best = {at, angle, dir, true};
}

// The angle of a candidate leaving backwards along the current element.
double backwardAngle(const double* c, const double* k, V2 u)
{
    // Going back over a straight C ranks lowest, at -pi, so a dead end is retraced when nothing
    // else leaves. Where a curve is involved, the side on which K lies behind the vertex decides:
    // near pi on C's left, near -pi on its right.
    const bool cs = isSegment(c), ks = isSegment(k);
    if (cs && ks) return -kPi;
    const double cK = ks ? 0 : cross(u, centreMinusStart(k));
    // A wider arc hugs the tangent more closely and so needs the value nearer to pi: radius 10
    // gives a delta of 0.0001 and radius 2 one of 0.0005, far enough apart for the tie limit.
    const double delta = ks ? 0 : 0.001 / std::fabs(k[7]);
    if (cs) return cK < 0 ? -kPi + delta : kPi - delta;
    const double cC = cross(u, V2{c[5] - c[3], c[6] - c[4]});
    if (ks) return cC < 0 ? kPi : -kPi;
    const double rC = std::fabs(c[7]), rK = std::fabs(k[7]);
    // With C bending right, a K that bends right as tightly or more lies inside C's circle, on the
    // right; otherwise it lies on the left. The return after this one is the mirror case.
    if (cC < 0) return cK < 0 && rC >= rK ? -kPi + delta : kPi - delta;
    return cK < 0 || rK >= rC ? -kPi + delta : kPi - delta;
}

class Tracer {
public:
    Tracer(int32_t window, double* out, int32_t capacity, double tol)
        : window_(window), out_(out), capacity_(capacity), tol2_(tol * tol)
    {
        // These two are sized at once because scan passes size() as their capacity; cand_ grows by
        // insertion and is just reserved.
        fetch_.resize(kStartWords);
        flat_.resize(kStartWords);
        cand_.reserve(kStartWords);
    }
    int32_t run(const double* point, int32_t* words);

private:
    template <class Visit>
    int32_t scan(double* box, Visit visit);
    int32_t firstPass(double vx, double vy, double& y1);
    int32_t choose(const double* current, bool first, V2 at, size_t& chosen);
    int32_t trace();
    int32_t lift(int32_t words, int32_t* out);
    bool addCandidate(const double* k)
    {
        const size_t n = size_t(workingWords(k));
        if (cand_.size() + n > kMaxCandidateWords) return false;
        // A copy is needed: k points into flat_, which the next record overwrites.
        cand_.insert(cand_.end(), k, k + n);
        return true;
    }
    std::vector<size_t> candidates() const
    {
        std::vector<size_t> at;
        for (size_t p = 0; p < cand_.size(); p += size_t(workingWords(cand_.data() + p))) at.push_back(p);
        return at;
    }
    void boxOf(const double* e, double* box) const
    {
        double b[4];
        if (isSegment(e)) {
            b[0] = std::min(e[1], e[3]), b[1] = std::min(e[2], e[4]);
            b[2] = std::max(e[1], e[3]), b[3] = std::max(e[2], e[4]);
        } else {
            m_a6abox(e + 1, b, 0);
        }
        // The margin brings in elements that merely touch the edge of the box.
        box[0] = b[0] - kBoxMargin, box[1] = b[1] - kBoxMargin, box[2] = 0;
        box[3] = b[2] + kBoxMargin, box[4] = b[3] + kBoxMargin, box[5] = 0;
    }

    int32_t window_;
    double* out_;
    int32_t capacity_;
    double tol2_;
    std::vector<double> fetch_, flat_, cand_;
    int32_t cur_ = 0;  // the current element's offset in out
    int32_t end_ = 0;  // words of out in use
};

bool growTo(std::vector<double>& v)
{
    // From 10000 the size doubles to 40960000, then stops at the limit of 67108864; the next call
    // refuses.
    if (v.size() >= kMaxWords) return false;
    v.resize(std::min(kMaxWords, v.size() * 2));
    return true;
}

template <class Visit>
int32_t Tracer::scan(double* box, Visit visit)
{
    int32_t more = 0;
    do {
        int32_t w = 0, key = 0;
        const int32_t cursor = more;
        int32_t st = 0;
        for (;;) {
            // A retry has to begin at the same element, and the failed call has already moved the
            // cursor.
            more = cursor;
            st = bgPolFetch(window_, box, fetch_.data(), int32_t(fetch_.size()), &w, &more, &key);
            if (st != 1) break;
            if (!growTo(fetch_)) return m_azerr(10);
        }
        if (st != 0) return st;
        // In a do-while, continue goes to the test of more, so an element without words does not
        // end the scan.
        if (w <= 0) continue;
        int32_t fw = 0;
        while (bgPolFlatten(fetch_.data(), w, flat_.data(), int32_t(flat_.size()), &fw) == 1)
            if (!growTo(flat_)) return m_azerr(10);
        for (int32_t pos = 0; pos < fw; pos += workingWords(flat_.data() + pos))
            if (const int32_t s = visit(flat_.data() + pos); s != 0) return s;
    } while (more != 0);
    return 0;
}

int32_t Tracer::firstPass(double vx, double vy, double& y1)
{
    y1 = vy + kRayLength;
    double box[6] = {vx - 1, vy, 0, vx + 1, vy + kRayLength + 1, 0};
    return scan(box, [&](double* k) -> int32_t {
        // Once an element passes through the point itself, the ray has no length left, and later
        // elements are tested at the point directly.
        const bool zero = y1 == vy;
        V2 j{vx, vy};
        auto inside = [&](double y) { return y >= vy && y <= y1; };
        if (!zero) {
            if (isSegment(k)) {
                const double ray[4] = {vx, vy, vx, y1};
                double p[2] = {};
                int32_t kind = 0;
                m_a6bcc1(ray, k + 1, p, &kind);
                if (kind != 1 || !inside(p[1])) return 0;
                j = {p[0], p[1]};
            } else {
                double p[4] = {};
                int32_t kind = 0;
                const int32_t saved = azerr;
                if (m_a6ccn1y(k + 5, vx, p, &kind) != 0) {
                    azerr = saved;
                    return 0;
                }
                if (kind == -3) return 0;
                if (kind == 0) {
                    if (!inside(p[1])) return 0;
                    j = {p[0], p[1]};
                } else {
                    const bool a = inside(p[1]), b = inside(p[3]);
                    if (!a && !b) return 0;
                    const int use = !a ? 1 : !b ? 0 : (p[3] < p[1] ? 1 : 0);
                    j = {p[2 * use], p[2 * use + 1]};
                }
            }
        }
        const int32_t pos = position(k, j);
        if (pos == 0) return 0;
        if (isSegment(k)) {
            if (pos == 1 && k[3] > vx + 1) return 0;
            if (pos == 3 && k[1] > vx + 1) return 0;
        } else {
            // An arc that begins here heading right, or ends here coming from the right, has no
            // part to the left for the loop to start along.
            const V2 d = direction(k, j);
            if ((pos == 1 && d.x > 0) || (pos == 3 && d.x < 0)) return 0;
        }
        if (!zero) {
            const double ray[4] = {vx, vy, vx, y1};
            const double jp[2] = {j.x, j.y};
            int32_t onRay = 0;
            m_a6spck(ray, jp, &onRay);
            // A hit short of the ray's end is nearer than those before it: with y1 at 40 and a hit
            // at 25 the ray ends at 25, the box top drops to 25.1 and the earlier candidates go. A
            // hit at the end joins them.
            if (onRay != 3) {
                y1 = j.y;
                box[4] = j.y + kBoxMargin;
                cand_.clear();
            }
        }
        if (!addCandidate(k)) return m_azerr(2);
        return 0;
    });
}

int32_t Tracer::run(const double* point, int32_t* words)
{
    const int32_t kind = hooks().windowKind(window_);
    double v[3] = {};
    if (hooks().modelToView(window_, point, 1, v) != 0) return 0;
    const double vx = v[0], vy = v[1];
    double y1 = 0;
    if (const int32_t st = firstPass(vx, vy, y1); st != 0) return st;
    if (cand_.empty()) return 0;

    // The first element leaves P towards smaller x.
    const V2 p{vx, y1};
    Best best;
    for (const size_t at : candidates()) {
        double* k = cand_.data() + at;
        V2 d = direction(k, p);
        if (d.x > 0) {
            reverse(k);
            d = {-d.x, -d.y};
        }
        // The angle runs from straight up towards the left: (-1, 1) gives pi/4 and (-1, -1) gives
        // 3 pi/4, so the one falling away most steeply wins. The point then lies on the left of
        // the loop.
        consider(best, cand_, at, std::atan2(-d.x, d.y), d);
    }
    const double* chosen = cand_.data() + best.at;
    const int32_t n = workingWords(chosen);
    if (n > capacity_) return m_azerr(1);
    std::copy(chosen, chosen + n, out_);
    out_[1] = p.x;
    out_[2] = p.y;
    cur_ = 0;
    end_ = n;
    cand_.clear();

    if (const int32_t st = trace(); st != 0) return st;
    // cur_ is the offset of the last element, which is the first one met again; the loop is what
    // lies before it. A first segment, an arc and the segment again put cur_ at 14.
    const int32_t loopWords = cur_;
    double area = 0;
    const int32_t saved = azerr;
    if (a6lgs2(out_, loopWords, &area) != 0) {
        azerr = saved;
        return 0;
    }
    // Written this way round, the test turns away a NaN area along with zero and negative ones.
    if (!(area > 0)) return 0;

    // Tidy into one boundary element.
    if (size_t(loopWords) + 1 > fetch_.size()) fetch_.resize(size_t(loopWords) + 1);
    std::copy(out_, out_ + loopWords, fetch_.data());
    int32_t tidy = 0;
    if (const int32_t st = a8AdjustMode0(fetch_.data(), loopWords, out_, capacity_, &tidy); st != 0) return st;
    if (kind == 1) {
        *words = tidy;
        return 0;
    }
    return lift(tidy, words);
}

int32_t Tracer::trace()
{
    double box[6];
    boxOf(out_ + cur_, box);
    for (;;) {
        cand_.clear();
        double* c = out_ + cur_;
        const int32_t st = scan(box, [&](double* k) -> int32_t {
            int32_t cut = 0, take = 0;
            const bool cs = isSegment(c), ks = isSegment(k);
            if (cs && ks) bgPolCrossSS(c, k, &cut, &take);
            else if (cs) bgPolCrossSA(c, k, &cut, &take);
            else if (ks) bgPolCrossAS(c, k, &cut, &take);
            else bgPolCrossAA(c, k, &cut, &take);
            // C got shorter, so candidates gathered at its old end no longer apply, and the
            // smaller box narrows what is fetched from here on.
            if (cut) {
                cand_.clear();
                boxOf(c, box);
            }
            if (take && !addCandidate(k)) return m_azerr(2);
            return 0;
        });
        if (st != 0) return st;

        // Back at the first element: its start moves to the vertex.
        if (cur_ != 0) {
            double* f = out_;
            const V2 ce = endOf(c), fe = endOf(f);
            if (len2(ce - fe) <= tol2_) {
                bool same = false;
                if (isSegment(c) && isSegment(f)) {
                    double x[2];
                    int32_t kind = 0;
                    m_a6bcc1(c + 1, f + 1, x, &kind);
                    same = kind == 0;
                } else if (isArc(c) && isArc(f) && c[4] == f[4] && c[5] == f[5] && c[7] == f[7]) {
                    double x[4];
                    int32_t kind = 0;
                    const int32_t saved = azerr;
                    same = m_a6ccnc(c + 5, f + 5, x, &kind) == 0 && kind == 4;
                    azerr = saved;
                }
                if (same) {
                    // The first element began where the ray from the click hit it; now it begins
                    // at the vertex where C entered it.
                    f[1] = c[1];
                    f[2] = c[2];
                    return 0;
                }
            }
        }

        // The sharpest left turn goes on.
        const V2 u = direction(c, endOf(c));
        Best best;
        for (const size_t at : candidates()) {
            const double* k = cand_.data() + at;
            const V2 v = direction(k, startOf(k));
            double a = std::atan2(cross(u, v), dot(u, v));
            // Near a half turn rounding decides the sign of atan2, so the side is worked out from
            // the shapes instead.
            if (std::fabs(a) >= kPi - kAngleTie) a = backwardAngle(c, k, u);
            consider(best, cand_, at, a, v);
        }
        if (!best.any) return m_azerr(1);
        const double* next = cand_.data() + best.at;
        const int32_t n = workingWords(next);
        if (int64_t{end_} + n > capacity_) return m_azerr(1);
        std::copy(next, next + n, out_ + end_);
        cur_ = end_;
        end_ += n;
        boxOf(out_ + cur_, box);
    }
}

// Arcs as chords, for a lift that does not keep circles circular.
void flattenArc(const double* a, std::vector<double>& out)
{
    const double cx = a[5], cy = a[6], r = std::fabs(a[7]);
    double t0 = std::atan2(a[2] - cy, a[1] - cx), t1 = std::atan2(a[4] - cy, a[3] - cx);
    // Identical ends give a sweep of 0, which the loops below turn into a full circle.
    double sweep = t1 - t0;
    if (a[7] > 0) {
        while (sweep <= 0) sweep += 2 * kPi;
    } else {
        while (sweep >= 0) sweep -= 2 * kPi;
    }
    // A quarter circle is 16 steps of pi/32, so 17 points and a header count of 34; a full circle
    // gives 64 chords.
    const int n = std::clamp(int(std::ceil(std::fabs(sweep) / (kPi / 32))), 1, 64);
    out.push_back(makeHeader(10006, 2 * (n + 1)));
    out.push_back(a[1]);
    out.push_back(a[2]);
    for (int i = 1; i < n; ++i) {
        const double t = t0 + sweep * i / n;
        out.push_back(cx + r * std::cos(t));
        out.push_back(cy + r * std::sin(t));
    }
    // The given end is copied, not computed, so no rounding opens a gap to the next element.
    out.push_back(a[3]);
    out.push_back(a[4]);
}

int32_t Tracer::lift(int32_t words, int32_t* outWords)
{
    // Whether the view looks along the work plane's normal: then circles
    // stay circles on the plane.
    double plane[12];
    hooks().workPlane(window_, plane);
    const double o[6] = {0, 0, 0, 0, 0, 1};
    double m[6];
    hooks().viewToModel(window_, o, 2, m);
    const double vz[3] = {m[3] - m[0], m[4] - m[1], m[5] - m[2]};
    const double* nz = plane + 9;
    const double c[3] = {vz[1] * nz[2] - vz[2] * nz[1], vz[2] * nz[0] - vz[0] * nz[2], vz[0] * nz[1] - vz[1] * nz[0]};
    const double lv = std::sqrt(vz[0] * vz[0] + vz[1] * vz[1] + vz[2] * vz[2]);
    const double ln = std::sqrt(nz[0] * nz[0] + nz[1] * nz[1] + nz[2] * nz[2]);
    // The cross product's length over both lengths is the sine of the angle, so up to 1e-9 counts
    // as parallel; a zero vector does not.
    const bool along = lv > 0 && ln > 0 && std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]) <= 1e-9 * lv * ln;
    const double sense = vz[0] * nz[0] + vz[1] * nz[1] + vz[2] * nz[2] >= 0 ? 1.0 : -1.0;

    std::vector<double> source;
    source.reserve(size_t(words) * 2);
    for (int64_t pos = 0; pos < words;) {
        if (!kv::db::elementFits(out_, words, pos)) return m_azerr(12);
        const double* h = out_ + pos;
        const int32_t code = headerCode16(h);
        const int64_t n = code == 10022 || code == 10023 ? 1 : headerCount(h) + 1;
        if (code == kArc2 && !along && headerCount(h) >= 8) flattenArc(h, source);
        else source.insert(source.end(), h, h + n);
        pos += n;
    }
    // Chords may make the composite's count stale.
    if (!source.empty() && (headerCode16(source.data()) == 10022 || headerCode16(source.data()) == 10023))
        kv::db::setHeaderCount(source.data(), int32_t(source.size()) - 1);

    double identity[12];
    m_a6tmi3(identity);
    int32_t w3 = 0;
    const int32_t saved = azerr;
    // The identity changes no position; the call is there for the 3D record codes that the walk
    // below expects.
    if (a7Transform2d(identity, source.data(), int32_t(source.size()), out_, capacity_, &w3) != 0) {
        azerr = saved;
        return m_azerr(12);
    }
    auto place = [&](double* pts, int32_t n) {
        // First out of the view into the model, then onto the work plane, in place.
        hooks().viewToModel(window_, pts, n, pts);
        hooks().workPlanePoint(window_, pts, n, pts);
    };
    for (int64_t pos = 0; pos < w3;) {
        if (!kv::db::elementFits(out_, w3, pos)) return m_azerr(12);
        double* h = out_ + pos;
        const int32_t code = headerCode16(h), count = headerCount(h);
        if (code == 22 || code == 23) {
            pos += 1;
            continue;
        }
        pos += int64_t{count} + 1;
        switch (code) {
        case 5: place(h + 1, 2); break;
        case 6:
        case 8: place(h + 1, count / 3); break;
        case 13: place(h + 1, 2); break;
        case 11: {
            if (count < 14) return m_azerr(12);
            // The lifted arc turns as it did in the view plane, now about
            // the work plane's normal.
            const double turn = h[10] * h[13] >= 0 ? 1.0 : -1.0;
            place(h + 1, 3);
            const double dx = h[1] - h[7], dy = h[2] - h[8], dz = h[3] - h[9];
            // The radius is now positive, so the normal alone carries the sense: a view against
            // the plane's normal (sense -1) with turn 1 gives the normal reversed.
            h[10] = std::sqrt(dx * dx + dy * dy + dz * dz);
            for (int i = 0; i < 3; ++i) h[11 + i] = nz[i] / ln * sense * turn;
            break;
        }
        default: return m_azerr(11);
        }
    }
    *outWords = w3;
    return 0;
}

}  // namespace
}  // namespace kv::figgen::loop

int32_t bgpol(int32_t window, const double* point, double* out, int32_t capacity, int32_t* words)
{
    *words = 0;
    kv::WorkLevel level("bgpol");
    RunSettings settings;
    try {
        // Tracer's constructor allocates, so it stands inside the try block; its bad_alloc becomes
        // status 10.
        Tracer t(window, out, capacity, settings.tol());
        const int32_t st = t.run(point, words);
        if (st != 0) {
            *words = 0;
            azerr = st;
        }
        return st;
    } catch (const std::bad_alloc&) {
        *words = 0;
        return m_azerr(10);
    }
}
