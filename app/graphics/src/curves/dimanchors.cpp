// Dimension value-text anchors for the dimension editors, and the test
// whether an edited linear dimension still measures the same two points.
//
// Invariants
//  - Nothing here changes the element or opens a work level.
//  - Every word read lies inside the element by its header count; an element
//    too short for its layout is refused (5).
//  - count is 0 on every failure.
#include <algorithm>
#include <vector>

#include "curves.h"
#include "graphics/boxes.h"
#include "db/counts.h"
#include "graphics/generators.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"

using namespace kv::curves;

namespace {

// The attribute words of the value text (word 1's second int32).
// The words of the text before the fixed data; -1 (refused by every reader)
// when the element has not even the word that states them.
int32_t textWords(const double* e) { return countOf(e) >= 1 ? kv::db::highInt(e + 1) : -1; }
// Word 0 is the header, so an element with count 26 has words 0 to 26 and last may equal the
// count. Callers add in 64 bits, so a huge word count in a damaged element cannot wrap round and
// pass.
bool fitsWords(const double* e, int64_t last) { return countOf(e) >= 0 && last <= countOf(e); }
double cross2(const double* a, const double* b) { return a[0] * b[1] - a[1] * b[0]; }

// A linear dimension's layout by dimension.
template <int D>
struct Linear {
    // The 2D element carries the 3D code plus 10000. The offsets below, other than kRecord, are
    // counted from e + textWords(e), because the attribute words push the fixed data back by that
    // much.
    static constexpr int32_t kCode = D == 3 ? 140 : 10140;
    static constexpr int32_t kFixed = D == 3 ? 26 : 17, kRecord = D == 3 ? 9 : 7;
    static constexpr int32_t kY = D == 3 ? 8 : 6, kOffset = D == 3 ? 15 : 9;
    static constexpr int32_t kLinePoint = D == 3 ? 18 : 12, kLineDir = D == 3 ? 21 : 14, kExtDir = D == 3 ? 24 : 16;
    // Points of the element, or -1 for a count that fits no whole number.
    static int32_t points(const double* e)
    {
        // With no attribute words, a 3D dimension of two points has count 26 + 2 * 9 = 44, and a
        // 2D one 17 + 2 * 7 = 31. A remainder means that the header and the layout disagree. Zero
        // points is a valid answer here, so callers that need points check for them.
        const int64_t rest = int64_t{countOf(e)} - textWords(e) - kFixed;
        if (textWords(e) < 0 || rest < 0 || rest % kRecord != 0) return -1;
        return static_cast<int32_t>(rest / kRecord);
    }
    // One record holds the measured point in its first D words, the flags word at D + 1 and a
    // stored text position at D + 3. The + 1 steps over the last fixed word. j is not checked
    // against points().
    static const double* record(const double* e, int32_t j) { return e + textWords(e) + kFixed + 1 + kRecord * j; }
};

// Walks the measured points in stored order, finds the foot of each extension line on the
// dimension line, and emits an anchor for the gap between neighbouring feet. k points give at most
// k - 1 anchors, so none or one succeeds with count 0. capacity and count are in doubles: three
// points in 3D may need 6.
template <int D>
int32_t linearTextPos(int32_t mode, const double* e, double* out, int32_t capacity, int32_t* count)
{
    using L = Linear<D>;
    *count = 0;
    if (codeOf(e) != L::kCode) return kv::fail(5);
    const int32_t k = L::points(e);
    if (k < 0) return kv::fail(5);
    const int32_t n = textWords(e);
    const double* linePoint = e + n + L::kLinePoint;
    const double* lineDir = e + n + L::kLineDir;
    const double* extDir = e + n + L::kExtDir;
    const double* y = e + n + L::kY;
    const double offset = e[n + L::kOffset];
    // Both hold three doubles even in 2D, where the third stays 0, so the copy at the end of the
    // loop serves both dimensions.
    double prevF[3] = {}, f[3] = {};
    int32_t written = 0;
    for (int32_t j = 0; j < k; ++j) {
        const double* r = L::record(e, j);
        int32_t kind = 0;
        const int32_t s = D == 3 ? m_a63cc1v(linePoint, lineDir, r, extDir, f, &kind)
                                 : m_a6bcc1v(linePoint, lineDir, r, extDir, f, &kind);
        // An extension line that does not meet the dimension line has no foot.
        if (s != 0 || kind != 1) return kv::fail(9);
        // The flags of a gap sit in the record of its first point, so the first pass just finds a
        // foot and the last record's flags are not read. Mode 1 asks for every gap; other modes
        // ask for those whose low half is positive.
        if (j > 0) {
            const double* prev = L::record(e, j - 1);
            const double* flags = prev + D + 1;
            if (mode == 1 || kv::db::lowInt(flags) > 0) {
                // Anchors already in out stay there when room runs out, but the count goes back to
                // 0, so the caller gets no partial list.
                if (written + D > capacity) {
                    *count = 0;
                    return kv::fail(1);
                }
                double* a = out + written;
                // A nonzero high half means that the text has its own stored position, which is
                // taken as it stands, without the offset.
                if (kv::db::highInt(flags) != 0) {
                    std::copy(prev + D + 3, prev + D + 3 + D, a);
                } else {
                    // Halfway between the two feet, then offset along the text's y direction. Feet
                    // (0,0) and (10,0) with y = (0,1) and offset 2 give (5,2).
                    for (int c = 0; c < D; ++c) a[c] = (prevF[c] + f[c]) / 2 + offset * y[c];
                }
                written += D;
            }
        }
        std::copy(f, f + 3, prevF);
    }
    *count = written;
    return 0;
}

// The point where two lines of a dimension meet, their directions and the
// two arms A and B at the dimension radius.
template <int D>
int32_t angularArms(const double* l1, const double* l2, double r, const double* senses, double* c, double* a,
                    double* b)
{
    double d1[3] = {}, d2[3] = {};
    // Each line is stored as two points, and its direction runs from the first to the second. In
    // 2D the third component stays 0, which lets dot3 serve both cases.
    for (int i = 0; i < D; ++i) {
        d1[i] = l1[D + i] - l1[i];
        d2[i] = l2[D + i] - l2[i];
    }
    const double eps = lengthTolerance();
    const double n1 = std::sqrt(dot3(d1, d1)), n2 = std::sqrt(dot3(d2, d2));
    if (D == 3 && (n1 <= eps * eps || n2 <= eps * eps)) return kv::fail(9);
    int32_t kind = 0;
    const int32_t s = D == 3 ? m_a63cc1v(l1, d1, l2, d2, c, &kind) : m_a6bcc1v(l1, d1, l2, d2, c, &kind);
    // Parallel lines have no single meeting point. The negated comparisons also refuse a length
    // that is not a number, and they come before the divisions by n1 and n2.
    if (s != 0 || kind != 1 || !(n1 > 0) || !(n2 > 0)) return kv::fail(9);
    // One word holds both senses: the low half for the first line, the high half for the second.
    // Zero sends the arm against the line's direction. A line from (0,0) to (4,0) with r = 2 and
    // sense 0 gives f1 = -0.5, so the arm ends 2 to the left of the centre.
    const double f1 = (kv::db::lowInt(senses) == 0 ? -r : r) / n1;
    const double f2 = (kv::db::highInt(senses) == 0 ? -r : r) / n2;
    for (int i = 0; i < D; ++i) {
        a[i] = c[i] + d1[i] * f1;
        b[i] = c[i] + d2[i] * f2;
    }
    return 0;
}

// Position code of p relative to the line through from and to. A failure of the routine becomes 0,
// which matches neither of the codes -3 and 3 that callers look for, so the radius then keeps its
// sign unless the other arm decides.
int32_t sideOf(const double* p, const double* from, const double* to)
{
    const double line[4] = {from[0], from[1], to[0], to[1]};
    int32_t pos = 0;
    if (m_a6bcn1(p, line, &pos) != 0) return 0;
    return pos;
}

// Diameter and radius layouts.
template <int D>
struct Diameter {
    // Counted from e + textWords(e), as for the linear layout. kEmbedded is the header of the
    // measured circle or arc, which is a whole element inside the dimension.
    static constexpr int32_t kOffset = D == 3 ? 14 : 8, kDir = D == 3 ? 17 : 11, kEmbedded = D == 3 ? 20 : 13;
    static constexpr int32_t kY = D == 3 ? 8 : 6;
};

// Places the text from the embedded circle or arc. There is no capacity argument: out must hold D
// doubles, and count ends as 0 or D.
template <int D>
int32_t diameterTextPos(const double* e, double* out, int32_t* count)
{
    using L = Diameter<D>;
    *count = 0;
    const int32_t code = codeOf(e), base = D == 3 ? 0 : 10000;
    if (code != 142 + base && code != 143 + base) return kv::fail(5);
    const int32_t n = textWords(e);
    // The embedded header has to lie inside the dimension before its code and count may be read.
    // The check further down then covers the embedded body and the flags word behind it.
    if (n < 0 || !fitsWords(e, int64_t{n} + L::kEmbedded)) return kv::fail(5);
    const double* inner = e + n + L::kEmbedded;
    const int32_t innerCode = codeOf(inner), innerCount = countOf(inner);
    const bool circle = innerCode == 10 + base, arc = innerCode == 11 + base;
    // A circle stores start, centre and radius, an arc start, end, centre and radius. That makes 5
    // or 7 words in 2D, and 7 or 10 in 3D. The start of centre below follows from the same
    // layouts.
    const int32_t need = circle ? 2 * D + 1 : arc ? 3 * D + 1 : -1;
    if (need < 0 || innerCount < need || !fitsWords(e, int64_t{n} + L::kEmbedded + innerCount + 1))
        return kv::fail(5);
    const double* centre = inner + 1 + (circle ? D : 2 * D);
    const double radius = std::fabs(centre[D]);
    const double* flags = inner + innerCount + 1;
    const int32_t shown = kv::db::lowInt(flags), hand = kv::db::highInt(flags);
    // Hidden text is a success with count 0, not an error. The two dimensions read the flags
    // differently: a negative low half hides the text in 2D but not in 3D, and a stored position
    // needs exactly 1 in 3D but any nonzero value in 2D.
    if (D == 3 ? shown == 0 : shown <= 0) return 0;
    if (D == 3 ? hand == 1 : hand != 0) {
        std::copy(e + n + 2, e + n + 2 + D, out);
    } else {
        const double offset = e[n + L::kOffset];
        const double* y = e + n + L::kY;
        const double* dir = e + n + L::kDir;
        // Codes 143 and 10143 put the text halfway along the radius, the others at the centre.
        // With centre (0,0), radius 10, dir (1,0), y (0,1) and offset 1, the anchor is (5,1) for
        // 10143 and (0,1) for 10142.
        const double half = code == 143 + base ? radius / 2 : 0.0;
        for (int c = 0; c < D; ++c) out[c] = centre[c] + offset * y[c] + half * dir[c];
    }
    *count = D;
    return 0;
}

}  // namespace

// Despite its name, same receives 0 when both dimensions measure the same two points and 1 when
// they differ. It is written on success alone; status 2 leaves it untouched.
extern "C" KV_EXPORT int32_t agLinDimSamePoints(const double* before, const double* after, int32_t* same)
{
    // A dimension extension (149) holds the dimension right after its header.
    auto unwrap = [](const double*& e) {
        // The count is tested before the inner header is read, and the inner element must fit in
        // the wrapper. The caller's pointer moves only when both hold.
        if (codeOf(e) != 149) return true;
        if (countOf(e) < 1 || !kv::counts::elementInside(0, countOf(e + 1), countOf(e))) return false;
        ++e;
        return true;
    };
    if (!unwrap(before) || !unwrap(after)) return kv::fail(2);
    const bool d3 = codeOf(before) < 10000;
    if (d3 ? (codeOf(before) != 140 || codeOf(after) != 140) : (codeOf(before) != 10140 || codeOf(after) != 10140))
        return kv::fail(2);
    // Just two-point dimensions are compared. This check also refuses negative word counts, so the
    // offsets taken from textWords below are valid.
    if ((d3 ? Linear<3>::points(before) : Linear<2>::points(before)) != 2 ||
        (d3 ? Linear<3>::points(after) : Linear<2>::points(after)) != 2)
        return kv::fail(2);
    const double eps = lengthTolerance(), e2 = eps * eps;
    const int32_t ext = d3 ? Linear<3>::kExtDir : Linear<2>::kExtDir;
    const double* e1 = before + textWords(before) + ext;
    const double* e2v = after + textWords(after) + ext;
    int32_t differs = 0;
    if (d3) {
        double x[3];
        cross3(e1, e2v, x);
        // The cross product vanishes for opposite directions too, so an extension direction that
        // was merely reversed still counts as equal.
        if (dot3(x, x) > e2) differs = 1;
    } else if (std::fabs(cross2(e1, e2v)) > e2) {  // the 2D cross product, unsquared
        differs = 1;
    }
    // Points are paired by index, and a shift along the extension direction is allowed, since it
    // leaves the measured distance alone. With direction (0,1), a move from (3,0) to (3,5) gives a
    // cross product of 0, while a move to (4,0) gives -1 and counts as a difference.
    for (int32_t j = 0; j < 2 && !differs; ++j) {
        const double* p = d3 ? Linear<3>::record(before, j) : Linear<2>::record(before, j);
        const double* q = d3 ? Linear<3>::record(after, j) : Linear<2>::record(after, j);
        const double d[3] = {p[0] - q[0], p[1] - q[1], d3 ? p[2] - q[2] : 0.0};
        if (d3) {
            double x[3];
            cross3(d, e1, x);
            if (dot3(x, x) > e2) differs = 1;
        } else if (std::fabs(cross2(d, e1)) > e2) {
            differs = 1;
        }
    }
    *same = differs;
    return 0;
}

namespace {

// The linear dimension a figure reference's payload wraps (words readable
// from payload): past its attribute pushes, inside a dimension extension;
// null when there is none that fits.
const double* wrappedLinear(const double* payload, int32_t words)
{
    int64_t p = 0;
    while (p < words) {
        const double* e = payload + p;
        const int32_t code = codeOf(e), count = countOf(e);
        // p is below words, so the header itself is readable; this makes sure that the body is
        // too. The positions are 64-bit, so the sums cannot overflow.
        if (count < 0 || p + 1 + count > words) return nullptr;
        if (code == 137 || code == 10137) {
            if (count == 0) {
                ++p;
                continue;
            }
            const int64_t enclosed = kv::db::lowInt(e + 1);
            if (enclosed < 0 || p + 2 + enclosed > words) return nullptr;
            // The step is taken from the stated length, not from the header's count: header,
            // length word, then the enclosed words. A length of 4 moves p by 6. Each pass advances
            // by at least one word, so the loop ends.
            p += 2 + enclosed;
            continue;
        }
        if (code == 149 || code == 10149) {
            if (count < 1 || !kv::counts::elementInside(0, countOf(e + 1), count)) return nullptr;
            return codeOf(e + 1) == 140 || codeOf(e + 1) == 10140 ? e + 1 : nullptr;
        }
        // The first element that is not an attribute push decides. A dimension standing behind
        // some other element is not searched for.
        return code == 140 || code == 10140 ? e : nullptr;
    }
    return nullptr;
}

}  // namespace

// Compares plain point distances, so unlike agLinDimSamePoints it reports a slide along the
// extension lines as a move. Both payloads must wrap the same kind of dimension with the same
// number of points, at least one; otherwise the status is 2 and moved is not written.
extern "C" KV_EXPORT int32_t agRefDimMoved(const double* before, int32_t beforeWords, const double* after,
                                           int32_t afterWords, int32_t* moved)
{
    const double* a = wrappedLinear(before, beforeWords);
    const double* b = wrappedLinear(after, afterWords);
    if (!a || !b || codeOf(a) != codeOf(b)) return kv::fail(2);
    const bool d3 = codeOf(a) == 140;
    const int32_t n = d3 ? Linear<3>::points(a) : Linear<2>::points(a);
    if (n < 1 || n != (d3 ? Linear<3>::points(b) : Linear<2>::points(b))) return kv::fail(2);
    const double eps = lengthTolerance();
    const int32_t dim = d3 ? 3 : 2;
    *moved = 0;
    for (int32_t j = 0; j < n && *moved == 0; ++j) {
        const double* p = d3 ? Linear<3>::record(a, j) : Linear<2>::record(a, j);
        const double* q = d3 ? Linear<3>::record(b, j) : Linear<2>::record(b, j);
        double d2 = 0;
        for (int32_t c = 0; c < dim; ++c) d2 += (p[c] - q[c]) * (p[c] - q[c]);
        // Squared distance against squared tolerance: a shift of (0.3, 0.4) gives 0.25, that is a
        // distance of 0.5. The first point found to have moved ends the loop.
        if (d2 > eps * eps) *moved = 1;
    }
    return 0;
}

extern "C" KV_EXPORT int32_t agLinDimTextPos3(int32_t mode, const double* element, double* out, int32_t capacity,
                                              int32_t* count)
{
    return linearTextPos<3>(mode, element, out, capacity, count);
}
extern "C" KV_EXPORT int32_t agLinDimTextPos(int32_t mode, const double* element, double* out, int32_t capacity,
                                             int32_t* count)
{
    return linearTextPos<2>(mode, element, out, capacity, count);
}
extern "C" KV_EXPORT int32_t agDimTextPoints(int32_t mode, const double* element, double* out, int32_t capacity,
                                             int32_t* count)
{
    return agLinDimTextPos3(mode, element, out, capacity, count);
}
extern "C" KV_EXPORT int32_t agDimTextPoints2(int32_t mode, const double* element, double* out, int32_t capacity,
                                              int32_t* count)
{
    return agLinDimTextPos(mode, element, out, capacity, count);
}

// Rebuilds the dimension arc from the two measured lines and puts the text at its middle, moved
// outwards by the offset. out must hold two doubles. The arms are computed before the flags are
// read, so lines that do not meet fail with 9 even when the text is hidden.
extern "C" KV_EXPORT int32_t agAngDimTextPos(const double* e, double* out, int32_t* count)
{
    *count = 0;
    if (codeOf(e) != 10141) return kv::fail(5);
    const int32_t n = textWords(e);
    if (n < 0 || !fitsWords(e, int64_t{n} + 25)) return kv::fail(5);
    const double r = e[n + 8], offset = e[n + 9];
    double c[3] = {}, a[3] = {}, b[3] = {};
    if (const int32_t s = angularArms<2>(e + n + 16, e + n + 21, r, e + n + 14, c, a, b)) return s;
    const double* p = e + n + 12;
    const int32_t s1 = sideOf(p, c, a), s2 = sideOf(p, c, b);
    const double ca[2] = {a[0] - c[0], a[1] - c[1]}, cb[2] = {b[0] - c[0], b[1] - c[1]};
    // Positive when the turn from arm a to arm b is anticlockwise and below 180 degrees. Arms
    // (1,0) and (0,1) give 1, where one matching side code is enough to negate the radius; swapped
    // they give -1, and both codes must match.
    const double turn = cross2(ca, cb);
    double rho = r;
    if ((turn >= 0 && (s1 == -3 || s2 == 3)) || (turn < 0 && s1 == -3 && s2 == 3)) rho = -r;
    const double* flags = e + n + 25;
    if (kv::db::lowInt(flags) <= 0) return 0;
    if (kv::db::highInt(flags) != 0) {
        std::copy(e + n + 2, e + n + 4, out);
    } else {
        const double arc[7] = {a[0], a[1], b[0], b[1], c[0], c[1], rho};
        double m[2];
        m_a6amp(arc, m);
        const double ar = std::fabs(rho);
        // |rho| is the distance from c to m, so the quotient is a unit vector pointing outwards.
        // With c = (0,0), radius 5, m = (3,4) and offset 1, the text lands at (3.6, 4.8).
        for (int i = 0; i < 2; ++i) out[i] = m[i] + offset * (m[i] - c[i]) / ar;
    }
    *count = 2;
    return 0;
}

// Works like the 2D version, but also builds the value text and measures it, so that the anchor
// can be shifted back by half the text's extent. This needs the text generators, whose status is
// returned as it is.
extern "C" KV_EXPORT int32_t agAngDimTextPos3(const double* e, double* out, int32_t* count)
{
    *count = 0;
    if (codeOf(e) != 141) return kv::fail(5);
    const int32_t n = textWords(e);
    if (n < 0 || !fitsWords(e, int64_t{n} + 37)) return kv::fail(5);
    const double r = e[n + 14], offset = e[n + 15];
    double c[3], a[3], b[3];
    if (const int32_t s = angularArms<3>(e + n + 23, e + n + 30, r, e + n + 21, c, a, b)) return s;
    const double tri[9] = {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2]};
    double normal[3];
    // The arms and the centre must span a plane, because the frame, the arc and the angle all
    // depend on its normal.
    if (m_a6pnr3(tri, 3, normal) != 0) return kv::fail(9);
    double frame[12];
    m_a6tm3z(c, a, normal, frame);
    // The stored point and both arm ends go into the plane of the angle, with c as origin, so that
    // the 2D side test can be used. Afterwards local holds the point, then a, then b, two doubles
    // each.
    const double pts[9] = {e[n + 18], e[n + 19], e[n + 20], a[0], a[1], a[2], b[0], b[1], b[2]};
    double local[6];
    m_a6tr32(frame, pts, 3, local);
    const double origin[2] = {0, 0};
    const int32_t s1 = sideOf(local, origin, local + 2), s2 = sideOf(local, origin, local + 4);
    const double rho = s1 == -3 && s2 == 3 ? -r : r;
    const double* flags = e + n + 36;
    const int32_t kind = kv::db::lowInt(flags);
    if (kind <= 0) return 0;
    if (kv::db::highInt(flags) != 0) {
        std::copy(e + n + 2, e + n + 5, out);
        *count = 3;
        return 0;
    }
    // The stored value is used unless kind is 1, where the angle is measured afresh, or 3, where a
    // ditto mark replaces the number. A negative rho stands for the other way round, so 90 degrees
    // becomes 270.
    double value = e[n + 37];
    if (kind == 1) {
        double angle = 0;
        m_a6vag3(a, c, b, normal, &angle);
        value = m_a6frd(angle);
        if (rho < 0) value = 360 - value;
    }
    // Without attribute words, word 2 is already the first coordinate of the text position, so its
    // bits must not be read as flags.
    const bool wide = n >= 1 && (static_cast<uint8_t>(kv::db::lowInt(e + 2)) & 8) != 0;
    // The text record: int32, int32 byte length, up to 128 bytes.
    double record[1 + 16] = {};
    char* bytes = reinterpret_cast<char*>(record + 1);
    int32_t length = 0;
    if (kind == 3) {
        if (wide) {
            const char16_t ditto = u'\u3003';
            std::memcpy(bytes, &ditto, 2);
        } else {
            std::memcpy(bytes, "〃", 2);
        }
        length = 2;
    } else {
        const int32_t decimals = kv::db::highInt(e + n + 17);
        const auto& g = agGenerators();
        // The capacity counts 4-byte units of the whole record, header included.
        constexpr int32_t units = static_cast<int32_t>(sizeof record / 4);
        const int32_t s = (wide ? g.agDimValueTextW : g.agDimValueText)(value, 3, decimals, record, units, &length);
        if (s != 0) return s;
        // Keeps the byte length between 0 and 128, the space behind the 8-byte header of record,
        // because the memcpy below relies on it.
        length = std::clamp(length, 0, static_cast<int32_t>(sizeof record) - 8);
    }
    // A text element of the value, to be measured.
    const int32_t words = (length + 7) / 8;
    std::vector<double> text(static_cast<size_t>(n + 15 + words), 0.0);
    // The dimension's words 1 to n + 13 serve unchanged as the start of a text element:
    // attributes, then the 12 words of the text frame. The length word follows at n + 14 and the
    // characters from n + 15.
    std::copy(e + 1, e + n + 14, text.begin() + 1);
    text[0] = header(47, n + 14 + words);
    text[static_cast<size_t>(n + 14)] = kv::db::intPair(0, length);
    std::memcpy(text.data() + n + 15, bytes, static_cast<size_t>(length));
    const double arc3[13] = {a[0], a[1], a[2], b[0], b[1], b[2], c[0], c[1], c[2], rho, normal[0], normal[1], normal[2]};
    double m[3];
    m_a6amp3(arc3, m);
    const double ar = std::fabs(r);
    const double y[3] = {(m[0] - c[0]) / ar, (m[1] - c[1]) / ar, (m[2] - c[2]) / ar};
    double x[3];
    // y points from the centre to the middle of the arc, and the words at n + 11 are the last axis
    // of the stored text frame. Their cross product is the direction in which the text runs, along
    // the tangent.
    cross3(y, e + n + 11, x);
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    double* frameWords = text.data() + n + 2;
    // Measuring in the identity frame gives the box in the text's own coordinates, so box[0] and
    // box[3] are its limits along the writing direction.
    std::copy(identity, identity + 12, frameWords);
    double kept[6], box[6] = {};
    std::copy(AgRunningBox, AgRunningBox + 6, kept);
    const int32_t s = agGenerators().agTextBox(text.data(), box);
    // The shared running box is put back before the status is tested, so measuring leaves it as it
    // was on failure too.
    std::copy(kept, kept + 6, AgRunningBox);
    std::copy(e + n + 2, e + n + 5, frameWords);
    std::copy(x, x + 3, frameWords + 3);
    std::copy(y, y + 3, frameWords + 6);
    if (s != 0) return s;
    // The middle of the text along x. A box from 0 to 12 gives 6, and the anchor moves back by 6
    // so that the text is centred on the middle of the arc.
    const double h = (box[0] + box[3]) / 2;
    for (int i = 0; i < 3; ++i) out[i] = m[i] + offset * y[i] - h * x[i];
    *count = 3;
    return 0;
}

// No capacity is passed, so out must have room for three doubles. A count of 0 with status 0 means
// that the text is not shown.
extern "C" KV_EXPORT int32_t agDiaDimTextPos3(const double* element, double* out, int32_t* count)
{
    return diameterTextPos<3>(element, out, count);
}
extern "C" KV_EXPORT int32_t agDiaDimTextPos(const double* element, double* out, int32_t* count)
{
    return diameterTextPos<2>(element, out, count);
}
