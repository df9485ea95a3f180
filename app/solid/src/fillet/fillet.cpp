// Corner rounding of an outline: a polyline alone or a composite of
// polylines and segments, possibly nested.
//
// Invariants
//  - On every failure the output holds nothing usable and *written is not
//    set.
//  - Trimming moves only the two points at the rounded corner; a neighbour
//    not yet written is trimmed in the work copy of the outline and written
//    trimmed when the walk reaches it.
//  - Every composite header written while the walk is inside it gets the
//    count of the words written for it, whatever the arcs added.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "../common/solid_internal.h"
#include "hlwa6/arc.h"
#include "hlwa6/line3.h"
#include "hlwa6/segment.h"
#include "hlwad/worklevel.h"
#include "solid/fillet.h"

namespace kv::solid::fillet {
namespace {

// Composites nested inside the outline are followed this deep.
constexpr int kMaxDepth = 10;

// The form of the routines: point width and codes.
struct Form {
    int dim;
    int32_t segment, open, closed, arc, composite, closedComposite;
    const char* level;
    int32_t arcWords() const { return dim == 2 ? 9 : 15; }
    bool isComposite(int32_t code) const { return code == composite || code == closedComposite; }
    bool isPolyline(int32_t code) const { return code == open || code == closed; }
    // An open polyline or a segment: what may meet the corner at a joint.
    bool isOpenLeg(int32_t code) const { return code == open || code == segment; }
    // A record of points that can carry a corner: at least two whole points.
    bool pointsOk(const double* h) const
    {
        const int32_t code = codeAt(h), count = countAt(h);
        if (code == segment) return count == 2 * dim;
        return isPolyline(code) && count >= 2 * dim && count % dim == 0;
    }
};
constexpr Form k2D{2, 10005, 10006, 10008, 10011, 10022, 10023, "a82aia"};
constexpr Form k3D{3, 5, 6, 8, 11, 22, 23, "a8aia"};

int32_t filletOf(const Form& f, const double* first, const double* second, double x, double* firstOut,
                 double* secondOut, double* arc)
{
    const int d = f.dim;
    // No arc without a radius: a length within the tolerance, or no number.
    if (!(std::fabs(x) > kernelEps()) || !std::isfinite(x)) return kv::fail(3);
    double k[3] = {}, a[3] = {}, b[3] = {};
    std::copy(first, first + d, a);
    std::copy(second + d, second + 2 * d, b);
    int32_t kind = 0;
    {
        StatusKeeper keep;
        if (d == 2) m_a6bcc1(first, second, k, &kind);
        else if (m_a63cc1(first, second, k, &kind) != 0) kind = 0;
    }
    if (kind != 1) return kv::fail(3);
    double values[13] = {};
    int32_t st = 0;
    {
        StatusKeeper keep;
        st = d == 2 ? m_a6aiax(a, k, b, x, values) : m_a6aia3x(a, k, b, x, values);
    }
    if (st == 4) return kv::fail(2);
    if (st != 0) return kv::fail(3);
    const int n = d == 2 ? 7 : 13;
    arc[0] = header(f.arc, n + 1);
    std::copy(values, values + n, arc + 1);
    arc[1 + n] = 1.0;
    std::copy(a, a + d, firstOut);
    std::copy(values, values + d, firstOut + d);
    std::copy(values + d, values + 2 * d, secondOut);
    std::copy(b, b + d, secondOut + d);
    return 0;
}

// A closed polyline's last point lies away from its first: 2D farther than
// eps, 3D eps or more and not exactly on it.
bool lastAway(const Form& f, const double* first, const double* last)
{
    const double eps = kernelEps(), d2 = dist2(first, last, f.dim);
    return f.dim == 2 ? d2 > eps * eps : d2 >= eps * eps && !samePoint(first, last, 3);
}

// Rounds the segments (a0, a1) and (b0, b1) given in place, writing the arc.
int32_t roundInPlace(const Form& f, double* a0, double* a1, double* b0, double* b1, double x, double* arc)
{
    const int d = f.dim;
    double s1[6], s2[6], o1[6], o2[6];
    std::copy(a0, a0 + d, s1), std::copy(a1, a1 + d, s1 + d);
    std::copy(b0, b0 + d, s2), std::copy(b1, b1 + d, s2 + d);
    if (const int32_t st = filletOf(f, s1, s2, x, o1, o2, arc); st != 0) return st;
    std::copy(o1 + d, o1 + 2 * d, a1);
    std::copy(o2, o2 + d, b0);
    return 0;
}

// The first and the last point record (not a composite) of [start, end),
// composites entered; -1 when there is none. The records were checked to
// lie inside their composites before.
int64_t firstLeaf(const Form& f, const double* s, int64_t start, int64_t end)
{
    for (int64_t p = start; p < end; p += f.isComposite(codeAt(s + p)) ? 1 : recordWords(s + p))
        if (!f.isComposite(codeAt(s + p))) return p;
    return -1;
}
int64_t lastLeaf(const Form& f, const double* s, int64_t start, int64_t end)
{
    int64_t found = -1;
    for (int64_t p = start; p < end; p += f.isComposite(codeAt(s + p)) ? 1 : recordWords(s + p))
        if (!f.isComposite(codeAt(s + p))) found = p;
    return found;
}

// Every record lies inside its composite, composites nest at most
// kMaxDepth deep inside the outline; 0 or 3.
int32_t checkShape(const Form& f, const double* s, int64_t words)
{
    int64_t ends[kMaxDepth + 2];
    int depth = 0;
    ends[0] = words;
    for (int64_t p = 0; p < words;) {
        while (depth > 0 && p >= ends[depth]) --depth;
        if (!fits(s, ends[depth], p)) return kv::fail(3);
        const double* h = s + p;
        if (!f.isComposite(codeAt(h))) {
            p += recordWords(h);
            continue;
        }
        // The outline itself is depth 1; its members may nest kMaxDepth more.
        if (depth == kMaxDepth + 1) return kv::fail(3);
        ends[++depth] = p + recordWords(h);
        p += 1;
    }
    return 0;
}

// The walk over the outline (or its work copy), writing the output. The
// output's members start at word 1 (word 0 is the result's header).
class Walk {
public:
    Walk(const Form& f, double* src, int64_t total, double* out, int32_t capacity, double x)
        : f_(f), d_(f.dim), src_(src), total_(total), out_(out), capacity_(capacity), x_(x)
    {
    }

    int32_t run(int32_t u, int32_t* written);

private:
    bool room(int64_t words) const { return pos_ + words <= capacity_; }
    int32_t copyRecord(const double* h);
    // Writes the leaf P (src offset p) as an open polyline (or a segment),
    // with its first point appended when it closed away from it.
    int32_t writeOpen(int64_t p);
    int32_t roundAt(int64_t p, int32_t u);
    int32_t inside(int64_t p, int32_t u);
    int32_t lone(int64_t p);

    const Form& f_;
    int d_;
    double* src_;
    int64_t total_;
    double* out_;
    int64_t capacity_;
    double x_;
    int64_t pos_ = 0;
    bool closed_ = false;
};

int32_t Walk::copyRecord(const double* h)
{
    const int64_t w = recordWords(h);
    if (!room(w)) return kv::fail(1);
    std::memcpy(out_ + pos_, h, static_cast<size_t>(w) * sizeof(double));
    pos_ += w;
    return 0;
}

int32_t Walk::writeOpen(int64_t p)
{
    const double* h = src_ + p;
    const int32_t count = countAt(h);
    const bool append = codeAt(h) == f_.closed && lastAway(f_, h + 1, h + 1 + count - d_);
    const int32_t n = count + (append ? d_ : 0);
    if (!room(n + 1)) return kv::fail(1);
    out_[pos_] = header(codeAt(h) == f_.segment ? f_.segment : f_.open, n);
    std::copy(h + 1, h + 1 + count, out_ + pos_ + 1);
    if (append) std::copy(h + 1, h + 1 + d_, out_ + pos_ + 1 + count);
    pos_ += n + 1;
    return 0;
}

// Inside P: split at the vertex into two open polylines, the arc between.
int32_t Walk::inside(int64_t p, int32_t u)
{
    const double* h = src_ + p;
    const int32_t w = countAt(h) + 1;
    const bool append = codeAt(h) == f_.closed && lastAway(f_, h + 1, h + w - d_);
    const int32_t firstCount = u + d_ - 1, secondCount = w - u + (append ? d_ : 0);
    if (!room((firstCount + 1) + f_.arcWords() + (secondCount + 1))) return kv::fail(1);
    double* p1 = out_ + pos_;
    p1[0] = header(f_.open, firstCount);
    std::copy(h + 1, h + 1 + firstCount, p1 + 1);
    double* arc = p1 + 1 + firstCount;
    double* p2 = arc + f_.arcWords();
    p2[0] = header(f_.open, secondCount);
    std::copy(h + u, h + w, p2 + 1);
    if (append) std::copy(h + 1, h + 1 + d_, p2 + 1 + (w - u));
    double* end1 = arc - d_;
    if (const int32_t st = roundInPlace(f_, end1 - d_, end1, p2 + 1, p2 + 1 + d_, x_, arc); st != 0) return st;
    pos_ = p2 + 1 + secondCount - out_;
    return 0;
}

// P is the outline's only point record: its end is joined to its start.
int32_t Walk::lone(int64_t p)
{
    const int64_t at = pos_;
    if (const int32_t st = writeOpen(p); st != 0) return st;
    if (!room(f_.arcWords())) return kv::fail(1);
    double* arc = out_ + pos_;
    double* last = arc - d_;
    if (const int32_t st = roundInPlace(f_, last - d_, last, out_ + at + 1, out_ + at + 1 + d_, x_, arc); st != 0)
        return st;
    pos_ += f_.arcWords();
    closed_ = true;
    return 0;
}

int32_t Walk::roundAt(int64_t p, int32_t u)
{
    const double* h = src_ + p;
    const int32_t w = countAt(h) + 1;
    if (!f_.pointsOk(h) || (u - 1) % d_ != 0 || u > w - d_) return kv::fail(3);
    if (codeAt(h) == f_.closed) closed_ = true;
    if (u > 1 && u < w - d_) return inside(p, u);
    const int64_t first = firstLeaf(f_, src_, 0, total_), last = lastLeaf(f_, src_, 0, total_);
    if (first == p && last == p) return lone(p);
    if (u == 1) {
        // A gap for the arc, then P; the leg before the corner is the
        // previous member already written, or else the outline's last
        // member, trimmed in the copy before the walk writes it.
        const int64_t prev = lastLeaf(f_, out_, 1, pos_);
        double* leg = prev >= 0 ? out_ + prev : src_ + last;
        if (!f_.isOpenLeg(codeAt(leg)) || !f_.pointsOk(leg)) return kv::fail(3);
        if (!room(f_.arcWords())) return kv::fail(1);
        double* arc = out_ + pos_;
        pos_ += f_.arcWords();
        const int64_t at = pos_;
        if (const int32_t st = writeOpen(p); st != 0) return st;
        double* legEnd = leg + countAt(leg) + 1 - d_;
        if (const int32_t st = roundInPlace(f_, legEnd - d_, legEnd, out_ + at + 1, out_ + at + 1 + d_, x_, arc);
            st != 0)
            return st;
        // A joint inside an open outline leaves it open, however it is given.
        if (prev < 0) closed_ = true;
        return 0;
    }
    // The last point: the leg after the corner is the next member, trimmed
    // in the copy, or else the outline's first member, already written.
    const int64_t next = firstLeaf(f_, src_, p + w, total_);
    double* leg = next >= 0 ? src_ + next : out_ + firstLeaf(f_, out_, 1, pos_);
    if (!f_.isOpenLeg(codeAt(leg)) || !f_.pointsOk(leg)) return kv::fail(3);
    if (const int32_t st = writeOpen(p); st != 0) return st;
    if (!room(f_.arcWords())) return kv::fail(1);
    double* arc = out_ + pos_;
    double* pEnd = arc - d_;
    if (const int32_t st = roundInPlace(f_, pEnd - d_, pEnd, leg + 1, leg + 1 + d_, x_, arc); st != 0) return st;
    pos_ += f_.arcWords();
    if (next < 0) closed_ = true;
    return 0;
}

int32_t Walk::run(int32_t u, int32_t* written)
{
    struct Open {
        int64_t end, headerAt;
    };
    Open stack[kMaxDepth + 1];
    int depth = 0;
    const auto closeTo = [&](int64_t p) {
        while (depth > 0 && stack[depth - 1].end <= p) {
            const Open& o = stack[--depth];
            setCount(out_ + o.headerAt, static_cast<int32_t>(pos_ - o.headerAt - 1));
        }
    };
    if (!f_.isComposite(codeAt(src_))) {
        // A polyline alone: the output's first word is the composite's.
        if (!room(1)) return kv::fail(1);
        pos_ = 1;
    }
    for (int64_t p = 0; p < total_;) {
        closeTo(p);
        const double* h = src_ + p;
        const int32_t code = codeAt(h), w = countAt(h) + 1;
        if (u <= 0 || u >= w) {
            if (const int32_t st = copyRecord(h); st != 0) return st;
            if (u >= w) u -= w;
            p += w;
        } else if (f_.isComposite(code)) {
            if (code == f_.closedComposite) closed_ = true;
            if (!room(1)) return kv::fail(1);
            stack[depth++] = {p + w, pos_};
            out_[pos_++] = h[0];
            u -= 1;
            p += 1;
        } else if (f_.isPolyline(code) || code == f_.segment) {
            if (const int32_t st = roundAt(p, u); st != 0) return st;
            u = -1;
            p += w;
        } else {
            return kv::fail(3);
        }
    }
    closeTo(total_);
    // A vertex word that never fell inside a point record (a header, or
    // past the outline) names no vertex.
    if (u != -1) return kv::fail(3);
    out_[0] = header(closed_ ? f_.closedComposite : f_.composite, static_cast<int32_t>(pos_ - 1));
    *written = static_cast<int32_t>(pos_);
    return 0;
}

int32_t roundOutline(const Form& f, const double* outline, int32_t u, double x, double* out, int32_t capacity,
                     int32_t* written)
{
    const int32_t code = codeAt(outline);
    const int64_t total = recordWords(outline);
    if (!f.isComposite(code)) {
        if (!f.isPolyline(code)) return kv::fail(3);
        // Nothing but the output is written, so the outline is read in place.
        Walk walk(f, const_cast<double*>(outline), total, out, capacity, x);
        return walk.run(u, written);
    }
    kv::WorkLevel level(f.level);
    if (const int32_t st = checkShape(f, outline, total); st != 0) return st;
    double* copy = nullptr;
    if (takeDoubles(total, &copy) != 0) return kv::fail(10);
    std::copy(outline, outline + total, copy);
    Walk walk(f, copy, total, out, capacity, x);
    return walk.run(u, written);
}

int32_t cornerMember(const Form& f, const double* outline, int32_t u, const double* point, int32_t* member,
                     int32_t* before, int32_t* endSide)
{
    const int d = f.dim;
    const int64_t b = recordWords(outline);
    int64_t c = 0;
    int32_t passed = 0;
    for (;;) {
        if (c >= b || !fits(outline, b, c)) return kv::fail(3);
        const double* h = outline + c;
        if (f.isComposite(codeAt(h))) {
            c += 1;
            continue;
        }
        if (c + countAt(h) >= u) break;
        c += countAt(h) + 1;
        ++passed;
    }
    const double* h = outline + c;
    const int32_t count = countAt(h);
    if (!f.isOpenLeg(codeAt(h)) || !f.pointsOk(h)) return kv::fail(3);
    const bool isLast = c + count + 1 == b, single = isLast && count == 2 * d;
    if (passed != 0 && !isLast) return kv::fail(3);
    int32_t side = -1;
    if (passed == 0 && u == c + 1) {
        side = 0;
        if (single) side = dist2(point, h + 1 + d, d) <= dist2(point, h + 1, d) ? 1 : 0;
    } else if (passed == 0 && single && u == c + 1 + d) {
        side = 1;
    } else if (isLast && u == c + count + 1 - 2 * d) {
        side = 1;
    }
    if (side < 0) return kv::fail(3);
    *member = static_cast<int32_t>(c);
    *before = passed;
    *endSide = side;
    return 0;
}

}  // namespace
}  // namespace kv::solid::fillet

using namespace kv::solid;
using namespace kv::solid::fillet;

extern "C" KV_EXPORT int32_t a8Fillet2(const double* first, const double* second, double x, double* firstOut,
                                       double* secondOut, double* arc)
{
    return filletOf(k2D, first, second, x, firstOut, secondOut, arc);
}

extern "C" KV_EXPORT int32_t a8Fillet3(const double* first, const double* second, double x, double* firstOut,
                                       double* secondOut, double* arc)
{
    return filletOf(k3D, first, second, x, firstOut, secondOut, arc);
}

extern "C" KV_EXPORT int32_t a82aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                                    int32_t* written)
{
    return roundOutline(k2D, outline, u, x, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8aia(const double* outline, int32_t u, double x, double* out, int32_t capacity,
                                   int32_t* written)
{
    return roundOutline(k3D, outline, u, x, out, capacity, written);
}

extern "C" KV_EXPORT int32_t a8CornerMember2(const double* outline, int32_t u, const double* point, int32_t* member,
                                             int32_t* before, int32_t* endSide)
{
    return cornerMember(k2D, outline, u, point, member, before, endSide);
}

extern "C" KV_EXPORT int32_t a8CornerMember3(const double* outline, int32_t u, const double* point, int32_t* member,
                                             int32_t* before, int32_t* endSide)
{
    return cornerMember(k3D, outline, u, point, member, before, endSide);
}
