// Dimensions of older drawings: linear (147, 10147), angle (151, 10151) and
// diameter (152, 10152). No attribute brackets, no group and no ditto mark:
// old terminators and old-format value texts (42, 10042) of at most 24 bytes.
//
// Invariants
//  - A field is read only when it lies inside the element (the smaller of
//    its count and the words given); value fields the element does not hold
//    count as value mode 0: lines and terminators, no text.
//  - Every write is checked against the output's end.
//  - aghvgl gives back option 8 and closes its work level on every exit.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "db/projection.h"
#include "dimshare.h"
#include "graphics/outlines.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"

namespace kv::annot {
namespace {

using namespace dimshare;
constexpr double kPi = 3.14159265358979323846;
constexpr int32_t kScratch = 1000;
constexpr int32_t kValueUnits = 8;  // 24 bytes of text

// An old terminator setting: type, a, b; and the decimals beside it.
struct OldTerminators {
    int32_t type = 0;
    float a = 0, b = 0;
    int32_t decimals = 0;
};

// Unpacks two words, each holding two 4-byte values: type and a, then b and decimals. The floats
// are copied bytewise because they lie inside doubles. Both words must be readable, which the
// callers ensure with their minimum length.
OldTerminators oldTerminators(const double* w)
{
    OldTerminators s;
    s.type = lowInt(w);
    std::memcpy(&s.a, reinterpret_cast<const char*>(w) + 4, 4);
    std::memcpy(&s.b, w + 1, 4);
    s.decimals = highInt(w + 1);
    return s;
}

// The words that may be read: the smaller of the count and the words given.
int32_t wordsOf(const double* e, int32_t words)
{
    // The header's count leaves out the header word, hence + 1. A words of 0 or less means that no
    // limit was given, and the count alone decides.
    const int32_t n = kv::db::headerCount(e) + 1;
    return words > 0 ? std::min(n, words) : n;
}

// Value fields from word at: modes, stored value, stored position (dim
// doubles). A field the path needs but the element lacks gives mode 0.
struct ValueFields {
    int32_t mode = 0, position = 0;
    double value = 0;
    // Points into the element, and stays null when the text position has to be worked out by the
    // caller.
    const double* at = nullptr;
};

// Mode 1 means that the caller measures the value itself, so only other modes need the stored one.
// The position keeps its place at word + 2 either way. With word = 27 and dim = 3 the modes are in
// 27, the value in 28 and the position in 29 to 31, so n must be at least 32.
ValueFields valueFields(const double* e, int32_t n, int32_t word, int32_t dim)
{
    ValueFields v;
    if (word >= n) return v;
    v.mode = lowInt(e + word);
    v.position = highInt(e + word);
    const bool needValue = v.mode != 1, needPosition = v.position == 1;
    if ((needValue && word + 1 >= n) || (needPosition && word + 1 + dim >= n)) {
        v.mode = 0;
        return v;
    }
    if (needValue) v.value = e[word + 1];
    if (needPosition) v.at = e + word + 2;
    return v;
}

bool boxMode() { return intOpt(12) == 1 || intOpt(12) == 2; }

// A 3D segment; its points widen the running box in a box mode.
bool segment3(DimOut& o, const double* a, const double* b)
{
    // The box is widened only once the segment is in the output, so it does not grow for a line
    // that did not fit.
    if (!segment(kForm3d, o, a, b)) return false;
    if (boxMode()) {
        const double pts[6] = {a[0], a[1], a[2], b[0], b[1], b[2]};
        agBoxAddPoints3(pts, 2);
    }
    return true;
}

// 2D output from word first on widens the running box in a box mode.
int32_t widen2(DimOut& o, int32_t first)
{
    // With nothing written since first there is no element to measure.
    if (intOpt(12) == 0 || o.used() <= first) return 0;
    double box[6];
    return agBoxElements2(o.at(first), o.used() - first, box, 1);
}

// Old terminators on 2D points drawn flat and lifted into o through inverse.
int32_t terminators3(const OldTerminators& s, const double* points, int32_t count, const double* inverse, DimOut& o)
{
    // The terminators are drawn in the plane into scratch and then transformed straight into the
    // free part of o. The output end moves only after the transform has succeeded and its count
    // has been checked.
    std::vector<double> scratch(kScratch);
    int32_t w = 0;
    if (const int32_t st = agOldTerminators(3, points, count, s.type, s.a, s.b, scratch.data(), kScratch, &w))
        return st;
    const int32_t first = o.used();
    int32_t lifted = 0;
    if (const int32_t st = a7Transform2d(inverse, scratch.data(), w, o.at(first), o.room(), &lifted)) return st;
    // Checked before advance, because a wrong count would put the output's end outside the buffer
    // for all later writes.
    if (lifted < 0 || lifted > o.room()) return kv::fail(1);
    o.advance(lifted);
    if (boxMode() && lifted > 0) {
        double box[6];
        if (const int32_t st = agBoxElements3(o.at(first), lifted, box, 1)) return st;
    }
    return 0;
}

// An old-format value text (42: dim 3, 10042: dim 2) at origin with the
// element's text words, expanded into o.
int32_t oldValueText(int32_t dim, const double* textWords, const double* origin, double value, int32_t kind,
                     int32_t decimals, DimOut& o)
{
    const int32_t params = dim == 3 ? 9 : 7;
    // The text follows the header, the origin and the text parameters: word 1 + 3 + 9 = 13 in 3D
    // and 1 + 2 + 7 = 10 in 2D.
    const int32_t textWord = 1 + dim + params;
    double el[32] = {};
    std::copy(origin, origin + dim, el + 1);
    std::copy(textWords, textWords + params, el + 1 + dim);
    int32_t length = 0;
    // The text is written directly into its place in el, and only then is its length known, so the
    // header has to be made afterwards.
    if (const int32_t st = agDimValueText(value, kind, decimals, el + textWord, kValueUnits, &length)) return st;
    // Bytes are rounded up to whole words: 9 bytes take two.
    const int32_t count = textWord + (length + 7) / 8;
    el[0] = makeHeader(dim == 3 ? 42 : 10042, count);
    int32_t w = 0;
    const int32_t st = dim == 3 ? agOldText3(el, count + 1, o.at(o.used()), o.room(), &w)
                                : agfmoj(el, count + 1, o.at(o.used()), o.room(), &w);
    if (st != 0) return st;
    if (w < 0 || w > o.room()) return kv::fail(1);
    o.advance(w);
    return 0;
}

double length3(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The curve of an old diameter dimension: centre, radius as stored, normal,
// and the word after it.
struct OldCurve {
    // Both pointers refer to words of the element and are valid only as long as it is.
    const double* centre = nullptr;
    const double* normal = nullptr;
    double radius = 0;
    int32_t end = 0;
};

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;
using namespace kv::annot::dimshare;

// Each record holds a point, the length of its extension line and value fields. The point is
// carried along A onto the dimension line through P0 with direction V, giving its foot P. From the
// second record on, the line, terminators and value between the previous foot and this one are
// added. written stays 0 on failure, though out may already hold words.
int32_t agDimOldLinear(const double* element, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    const double* e = element;
    const int32_t n = wordsOf(e, words);
    if (n < 23) return kv::fail(5);
    const double h = e[10], g = e[11];
    const OldTerminators setting = oldTerminators(e + 12);
    const double* A = e + 14;
    const double* P0 = e + 17;
    const double* V = e + 20;
    double eps = 0;
    m_a6z7eg(&eps);
    double M[12], Minv[12];
    // The terminators are drawn flat, so M takes points into the plane of the dimension and Minv
    // brings the result back. Without an inverse nothing can be lifted.
    m_a6tm3xyv(P0, V, A, M);
    if (m_a6tim3(M, Minv) != 0) return kv::fail(9);
    const double vv = V[0] * V[0] + V[1] * V[1] + V[2] * V[2];
    DimOut o(out, capacity);
    double prev[3] = {0, 0, 0}, prevFlat[2] = {0, 0};
    // An incomplete record at the end is dropped: n = 45 gives (45 - 23) / 9 = 2 records.
    const int32_t records = (n - 23) / 9;
    for (int32_t i = 0; i < records; ++i) {
        const double* r = e + 23 + 9 * static_cast<int64_t>(i);
        const double l = r[3];
        double P[3];
        int32_t kind = 0;
        if (m_a63cc1v(P0, V, r, A, P, &kind) != 0) return kv::fail(9);
        // Without a single crossing, a later point takes over the previous foot, so its distance
        // is 0. The first has no previous foot and is dropped at a right angle onto the line
        // instead.
        if (kind != 1) {
            if (i > 0) {
                std::copy(prev, prev + 3, P);
            } else {
                // The first point's own foot: straight onto the line.
                if (!(vv > 0)) return kv::fail(9);
                // Projection onto V, which need not have length 1. With P0 at the origin, V = (2,
                // 0, 0) and the point (3, 5, 0), s is 6 / 4 = 1.5 and the foot (3, 0, 0). The test
                // above keeps vv from being zero here.
                const double s = ((r[0] - P0[0]) * V[0] + (r[1] - P0[1]) * V[1] + (r[2] - P0[2]) * V[2]) / vv;
                for (int k = 0; k < 3; ++k) P[k] = P0[k] + s * V[k];
            }
        }
        double p[2];
        m_a6tr32(M, P, 1, p);
        // Squares are compared because l may be negative, which draws the extension line to the
        // other side. A length within the tolerance draws nothing.
        if (l * l > eps * eps) {
            const double end[3] = {P[0] - l * A[0], P[1] - l * A[1], P[2] - l * A[2]};
            if (!segment3(o, P, end)) return kv::fail(1);
        }
        if (h * h > eps * eps) {
            const double over[3] = {P[0] + h * A[0], P[1] + h * A[1], P[2] + h * A[2]};
            if (!segment3(o, over, P)) return kv::fail(1);
        }
        if (i >= 1) {
            if (!segment3(o, prev, P)) return kv::fail(1);
            const double pts[4] = {p[0], p[1], prevFlat[0], prevFlat[1]};
            if (const int32_t st = terminators3(setting, pts, 2, Minv, o)) return kv::fail(st);
            // The value fields belong to the later point of the pair, unlike in agDimOldLinear2d,
            // where they come from the earlier one.
            const ValueFields v = valueFields(e, n, 23 + 9 * i + 4, 3);
            if (v.mode != 0) {
                double origin[3];
                // Without a stored position the text goes to the middle between the two feet,
                // moved by g along A.
                for (int k = 0; k < 3; ++k) origin[k] = v.at ? v.at[k] : (prev[k] + P[k]) / 2 + g * A[k];
                const double value = v.mode == 1 ? std::sqrt((P[0] - prev[0]) * (P[0] - prev[0]) +
                                                             (P[1] - prev[1]) * (P[1] - prev[1]) +
                                                             (P[2] - prev[2]) * (P[2] - prev[2]))
                                                 : v.value;
                if (const int32_t st = oldValueText(3, e + 1, origin, value, 0, setting.decimals, o))
                    return kv::fail(st);
            }
        }
        // These must be updated for the first record too, as the second one measures from it.
        std::copy(P, P + 3, prev);
        prevFlat[0] = p[0], prevFlat[1] = p[1];
    }
    *written = o.used();
    return 0;
}

// Draws the diameter through the centre along V, puts terminators at both ends and adds the value
// text. The measured curve is embedded in the element from word 16 on, and its code decides where
// the centre, radius and normal lie and where the value fields begin.
int32_t agDimOldDiameter(const double* element, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    const double* e = element;
    const int32_t n = wordsOf(e, words);
    // 17 words are needed so that the curve's header in word 16 can be read.
    if (n < 17) return kv::fail(5);
    const double g = e[10];
    const OldTerminators setting = oldTerminators(e + 11);
    const double* V = e + 13;
    const int32_t code = kv::db::headerCode16(e + 16);
    OldCurve c;
    // A curve of code 10 takes 12 words, 16 to 27, and one of code 11 takes 15, 16 to 30. The
    // length is tested together with the code, before any pointer into the curve is used.
    if (code == 10 && n >= 16 + 12) {
        c.centre = e + 20, c.radius = e[23], c.normal = e + 24, c.end = 28;
    } else if (code == 11 && n >= 16 + 15) {
        c.centre = e + 23, c.radius = e[26], c.normal = e + 27, c.end = 31;
    } else {
        return kv::fail(5);
    }
    if (n <= c.end) return 0;  // nothing beyond the curve: nothing drawn
    const double* C = c.centre;
    const double r = c.radius;
    double Fm[12], Finv[12];
    const double toward[3] = {C[0] + V[0], C[1] + V[1], C[2] + V[2]};
    m_a6tm3z(C, toward, c.normal, Fm);
    if (m_a6tim3(Fm, Finv) != 0) return kv::fail(9);
    DimOut o(out, capacity);
    // V is used as it stands and not normalised, so the drawn ends are at distance r only when V
    // has length 1.
    const double P1[3] = {C[0] + r * V[0], C[1] + r * V[1], C[2] + r * V[2]};
    const double P2[3] = {C[0] - r * V[0], C[1] - r * V[1], C[2] - r * V[2]};
    if (!segment3(o, P1, P2)) return kv::fail(1);
    const double ends[6] = {P1[0], P1[1], P1[2], P2[0], P2[1], P2[2]};
    double flat[4];
    m_a6tr32(Fm, ends, 2, flat);
    if (const int32_t st = terminators3(setting, flat, 2, Finv, o)) return kv::fail(st);
    const ValueFields v = valueFields(e, n, c.end, 3);
    if (v.mode != 0) {
        double origin[3];
        if (v.at) {
            std::copy(v.at, v.at + 3, origin);
        } else {
            double w[3];
            m_a6vep3(c.normal, V, w);
            const double* up = e + 1;
            // w can point to either side of the diameter. Its sign is chosen so that it does not
            // run against the direction in words 1 to 3 of the element, and the text is then moved
            // by g to that side.
            const double side = w[0] * up[0] + w[1] * up[1] + w[2] * up[2] < 0 ? -1.0 : 1.0;
            for (int k = 0; k < 3; ++k) origin[k] = C[k] + g * side * w[k];
        }
        const double value = v.mode == 1 ? 2 * r : v.value;
        if (const int32_t st = oldValueText(3, e + 1, origin, value, 1, setting.decimals, o)) return kv::fail(st);
    }
    *written = o.used();
    return 0;
}

// Finds the vertex V where the two legs meet, sets the points Q1 and Q2 on the legs at distance R,
// and draws the arc between them on the side that S indicates. The terminators are made in the
// plane of V, Q1 and Q2 and lifted back, and the value text comes last. An element of 32 words or
// fewer draws nothing and succeeds.
int32_t aghvgl(const double* element, int32_t words, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    const double* e = element;
    const int32_t n = wordsOf(e, words);
    if (n <= 32) return 0;
    kv::WorkLevel level("aghvgl");
    // Keeps the value of option 8 from entry, which is read again below after the option has been
    // changed.
    const IntOptionKept option8(8);
    double eps = 0;
    m_a6z7eg(&eps);
    const double eps2 = eps * eps;
    const double R = e[10], t = e[11];
    const OldTerminators setting = oldTerminators(e + 12);
    const double* S = e + 14;
    const int32_t sel1 = lowInt(e + 17), sel2 = highInt(e + 17);
    const double* leg1 = e + 19;
    const double* leg2 = e + 26;
    double V[3];
    int32_t kind = 0;
    if (m_a63cc1(leg1, leg2, V, &kind) != 0 || kind != 1) return kv::fail(9);
    double Q1[3], Q2[3];
    // The selector picks the leg's second point for 1 and the first otherwise, and only its
    // direction from V counts. With V at the origin, E = (0, 4, 0) and R = 10, Q is (0, 10, 0). A
    // leg end on the vertex has no direction and fails.
    auto endOf = [&](const double* leg, int32_t sel, double* Q) {
        const double* E = sel == 1 ? leg + 3 : leg;
        const double d[3] = {E[0] - V[0], E[1] - V[1], E[2] - V[2]};
        const double l = length3(d);
        if (l <= eps2) return false;
        for (int k = 0; k < 3; ++k) Q[k] = V[k] + R / l * d[k];
        return true;
    };
    if (!endOf(leg1, sel1, Q1) || !endOf(leg2, sel2, Q2)) return kv::fail(9);
    double N[3];
    const double tri[9] = {Q1[0], Q1[1], Q1[2], Q2[0], Q2[1], Q2[2], V[0], V[1], V[2]};
    if (m_a6pnr3(tri, 3, N) != 0) return kv::fail(9);
    {
        // The side: where the line from the vertex through S crosses the chord.
        const double chord[6] = {Q1[0], Q1[1], Q1[2], Q2[0], Q2[1], Q2[2]};
        const double ray[6] = {S[0], S[1], S[2], V[0], V[1], V[2]};
        double X[3];
        int32_t k = 0;
        if (m_a63cc1(chord, ray, X, &k) == 0 && k == 1) {
            double outside = 0, along = 0;
            for (int j = 0; j < 3; ++j) {
                // The sum is the dot product of the vectors from Q1 and Q2 to X, which is negative
                // between the two points. On a chord from 0 to 10, X = 4 gives 4 * -6 = -24 and X
                // = 12 gives 12 * 2 = 24. along is negative when S lies on the far side of V from
                // X.
                outside += (X[j] - Q1[j]) * (X[j] - Q2[j]);
                along += (X[j] - V[j]) * (S[j] - V[j]);
            }
            // Reversing the normal makes the arc run the other way round, through the remaining
            // part of the circle. If the lines do not cross, N stays as it was.
            if (outside > 0 || along < 0) N[0] = -N[0], N[1] = -N[1], N[2] = -N[2];
        }
    }
    // The words of an arc of code 11: header, start, end, centre, radius, normal and a final 1.
    // Below, arc + 1 is used as the start of its points.
    const double arc[15] = {makeHeader(11, 14), Q1[0], Q1[1], Q1[2], Q2[0], Q2[1], Q2[2], V[0], V[1], V[2],
                            R, N[0], N[1], N[2], 1.0};
    DimOut o(out, capacity);
    int32_t nw = 0;
    if (const int32_t st = agOutlineToPointElement(arc, 15, o.at(0), o.room(), &nw)) return kv::fail(st);
    if (nw < 0 || nw > o.room()) return kv::fail(1);
    if (boxMode() && nw > 0) {
        double box[6];
        if (const int32_t st = agBoxElements3(o.at(0), nw, box, 1)) return kv::fail(st);
    }
    double T[12], Tinv[12];
    m_a6tm3(V, Q1, Q2, T);
    if (m_a6tim3(T, Tinv) != 0) return kv::fail(9);
    std::vector<double> flat;
    int32_t count = 0;
    // In this case the arc is converted a second time, into a list of its own, because its points
    // are needed even if the output holds it in another form.
    if (option8.value() == 2 && (setting.type == 1 || setting.type == 3)) {
        // The terminators follow the arc's chords: a point list of it.
        std::vector<double> list(static_cast<size_t>(std::max(capacity, 16)));
        setIntOpt(8, 1);
        int32_t lw = 0;
        const int32_t st = agOutlineToPointElement(arc, 15, list.data(), static_cast<int32_t>(list.size()), &lw);
        // Put back before the status is tested, so that a failed conversion does not leave the
        // option changed.
        setIntOpt(8, option8.value());
        if (st != 0) return kv::fail(st);
        // The header word comes off and three coordinates make a point: 31 words give 10 points.
        count = std::max(lw - 1, 0) / 3;
        flat.assign(2 * static_cast<size_t>(count), 0.0);
        if (count) m_a6tr32(T, list.data() + 1, count, flat.data());
    } else if (nw > 0 && kv::db::headerCode16(o.at(0)) == 11) {
        // The output holds the arc itself and no points. Its two ends are the first six values of
        // tri, so the terminators are set from those.
        count = 2;
        flat.assign(4, 0.0);
        m_a6tr32(T, tri, 2, flat.data());
    } else {
        count = std::max(nw - 1, 0) / 3;
        flat.assign(2 * static_cast<size_t>(count), 0.0);
        if (count) m_a6tr32(T, o.at(1), count, flat.data());
    }
    // Must come before terminators3, which appends at the output's end and would otherwise
    // overwrite the arc.
    o.advance(nw);
    if (const int32_t st = terminators3(setting, flat.data(), count, Tinv, o)) return kv::fail(st);
    const ValueFields v = valueFields(e, n, 32, 3);
    if (v.mode != 0) {
        double origin[3];
        if (v.at) {
            std::copy(v.at, v.at + 3, origin);
        } else {
            double M[3];
            m_a6amp3(arc + 1, M);
            const double d[3] = {M[0] - V[0], M[1] - V[1], M[2] - V[2]};
            const double l = length3(d);
            if (l <= eps2) return kv::fail(9);
            // The text lies on the ray from the vertex through M, t beyond M. A negative t brings
            // it nearer to the vertex.
            for (int k = 0; k < 3; ++k) origin[k] = M[k] + t / l * d[k];
        }
        double value = v.value;
        if (v.mode == 1) {
            double angle = 0;
            // N goes in after the side has been chosen, so it already carries any reversal made
            // for S.
            if (m_a6vag3(Q1, V, Q2, N, &angle) != 0) return kv::fail(9);
            value = angle * 180 / kPi;
        }
        if (const int32_t st = oldValueText(3, e + 1, origin, value, 3, setting.decimals, o)) return kv::fail(st);
    }
    *written = o.used();
    return 0;
}

// The 2D form of agDimOldLinear, with records of 7 words from word 18: the point, the extension
// length and the value fields. It has no fallback: a point whose direction W does not meet the
// line in one point fails the whole dimension. On failure outWords is not written.
int32_t agDimOldLinear2d(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    if (!element || !out || !outWords) return kv::fail(2);
    const double* e = element;
    const int32_t n = wordsOf(e, words);
    if (n < 18) return kv::fail(5);
    const double H = e[8], T = e[9];
    const OldTerminators setting = oldTerminators(e + 10);
    const double* W = e + 12;
    const double* O = e + 14;
    const double* V = e + 16;
    // In box mode 2 only the extension lines are produced. The dimension line, terminators and
    // values between the points are skipped.
    const bool box2 = intOpt(12) == 2;
    DimOut o(out, capacity);
    double prev[2] = {0, 0};
    const int32_t records = (n - 18) / 7;
    for (int32_t i = 0; i < records; ++i) {
        const double* r = e + 18 + 7 * static_cast<int64_t>(i);
        double Fi[2];
        int32_t kind = 0;
        if (m_a6bcc1v(r, W, O, V, Fi, &kind) != 0 || kind != 1) return kv::fail(9);
        const int32_t first = o.used();
        const double x[2] = {Fi[0] - r[2] * W[0], Fi[1] - r[2] * W[1]};
        if (!segment(kForm2d, o, Fi, x)) return kv::fail(1);
        // Only a positive H draws the piece beyond the line, while the 3D form also accepts a
        // negative one.
        if (H > 0) {
            const double over[2] = {Fi[0] + H * W[0], Fi[1] + H * W[1]};
            if (!segment(kForm2d, o, over, Fi)) return kv::fail(1);
        }
        if (const int32_t st = widen2(o, first)) return kv::fail(st);
        if (!box2 && i >= 1) {
            // Remembers where this part begins, so that the box is widened by the new elements and
            // not again by the earlier ones.
            const int32_t marks = o.used();
            const double pts[4] = {Fi[0], Fi[1], prev[0], prev[1]};
            int32_t w = 0;
            if (const int32_t st =
                    agOldTerminators(3, pts, 2, setting.type, setting.a, setting.b, o.at(marks), o.room(), &w))
                return kv::fail(st);
            o.advance(w);
            if (!segment(kForm2d, o, prev, Fi)) return kv::fail(1);
            if (const int32_t st = widen2(o, marks)) return kv::fail(st);
            // Record i - 1 holds the value fields for the stretch from its own point to the next.
            // Those of the last record are not used.
            const ValueFields v = valueFields(e, n, 18 + 7 * (i - 1) + 3, 2);
            if (v.mode != 0) {
                double origin[2];
                for (int k = 0; k < 2; ++k) origin[k] = v.at ? v.at[k] : (prev[k] + Fi[k]) / 2 + T * W[k];
                const double value = v.mode == 1 ? std::hypot(Fi[0] - prev[0], Fi[1] - prev[1]) : v.value;
                if (const int32_t st = oldValueText(2, e + 1, origin, value, 0, setting.decimals, o))
                    return kv::fail(st);
            }
        }
        prev[0] = Fi[0], prev[1] = Fi[1];
    }
    *outWords = o.used();
    return 0;
}

// The 2D form of aghvgl. The side of the arc is carried by the sign of its radius instead of a
// normal. An element of fewer than 25 words draws nothing and succeeds with outWords 0.
int32_t agDimOldAngle2d(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    if (!element || !out || !outWords) return kv::fail(2);
    const double* e = element;
    const int32_t n = wordsOf(e, words);
    if (n < 25) {
        *outWords = 0;
        return 0;
    }
    const double R = e[8], T = e[9];
    const OldTerminators setting = oldTerminators(e + 10);
    const double* S = e + 12;
    const int32_t f1 = lowInt(e + 14), f2 = highInt(e + 14);
    double line1[4], line2[4];
    // Orders a leg so that its chosen end comes last: the second point for f = 1, the first
    // otherwise. Words 2 and 3 of the line can then be used as the direction away from the vertex.
    auto legLine = [](const double* leg, int32_t f, double* line) {
        const double* A = leg + 1;
        const double* B = leg + 3;
        const double* p = f == 1 ? A : B;
        const double* q = f == 1 ? B : A;
        line[0] = p[0], line[1] = p[1], line[2] = q[0], line[3] = q[1];
    };
    legLine(e + 15, f1, line1);
    legLine(e + 20, f2, line2);
    double C[2];
    int32_t kind = 0;
    if (m_a6bcc1(line1, line2, C, &kind) != 0 || kind != 1) return kv::fail(9);
    const double q1[2] = {line1[2] - C[0], line1[3] - C[1]}, q2[2] = {line2[2] - C[0], line2[3] - C[1]};
    const double l1 = std::hypot(q1[0], q1[1]), l2 = std::hypot(q2[0], q2[1]);
    if (!(l1 > 0) || !(l2 > 0)) return kv::fail(9);
    const double P1[2] = {C[0] + R * q1[0] / l1, C[1] + R * q1[1] / l1};
    const double P2[2] = {C[0] + R * q2[0] / l2, C[1] + R * q2[1] / l2};
    // The cross product tells which way the second leg turns from the first: (1, 0) to (0, 1)
    // gives 1, and the other way round gives -1.
    const double sigma = q1[0] * q2[1] - q1[1] * q2[0] < 0 ? -1.0 : 1.0;
    double kappa = 1;
    {
        const double chord[4] = {P1[0], P1[1], P2[0], P2[1]};
        const double ray[4] = {C[0], C[1], S[0], S[1]};
        double X[2];
        int32_t k = 0;
        if (m_a6bcc2(chord, ray, X, &k) == 0) {
            if (k >= 1 && k <= 3)
                kappa = (S[0] - C[0]) * (X[0] - C[0]) + (S[1] - C[1]) * (X[1] - C[1]) > 0 ? 1 : -1;
            else
                kappa = k;
        }
    }
    // With R = 10, legs that turn clockwise and S on the chord's side, this is 10 * 1 * -1 = -10.
    const double radius = R * kappa * sigma;
    const double arc[9] = {makeHeader(10011, 8), P1[0], P1[1], P2[0], P2[1], C[0], C[1], radius, 1.0};
    DimOut o(out, capacity);
    int32_t nw = 0;
    if (const int32_t st = agOutlineToPointElement2d(arc, 9, o.at(0), o.room(), &nw)) return kv::fail(st);
    if (nw < 0 || nw > o.room()) return kv::fail(1);
    o.advance(nw);
    if (const int32_t st = widen2(o, 0)) return kv::fail(st);
    // The terminators at the first and last point of what was written.
    std::vector<double> pts;
    // An arc kept as an arc has no points to read, so its computed ends are used. Otherwise the
    // output is a point list and its coordinates are taken in pairs.
    if (nw > 0 && kv::db::headerCode16(o.at(0)) == 10011) {
        pts.assign({P1[0], P1[1], P2[0], P2[1]});
    } else if (nw > 0) {
        // The smaller of the header's count and the words written limits the read: 10 coordinates
        // are 5 points.
        const int32_t c = std::min(kv::db::headerCount(o.at(0)), nw - 1) / 2;
        pts.assign(o.at(1), o.at(1) + 2 * c);
    }
    const int32_t marks = o.used();
    int32_t w = 0;
    if (const int32_t st = agOldTerminators(3, pts.data(), static_cast<int32_t>(pts.size() / 2), setting.type, setting.a,
                                            setting.b, o.at(marks), o.room(), &w))
        return kv::fail(st);
    o.advance(w);
    if (const int32_t st = widen2(o, marks)) return kv::fail(st);
    // With exactly 25 words the fields are missing, which gives mode 0: the arc and its
    // terminators without a text.
    const ValueFields v = valueFields(e, n, 25, 2);
    if (v.mode != 0) {
        double origin[2];
        if (v.at) {
            origin[0] = v.at[0], origin[1] = v.at[1];
        } else {
            double M[2];
            if (m_a6amp(arc + 1, M) != 0) return kv::fail(9);
            const double d[2] = {M[0] - C[0], M[1] - C[1]};
            const double l = std::hypot(d[0], d[1]);
            if (!(l > 0)) return kv::fail(9);
            origin[0] = M[0] + T * d[0] / l, origin[1] = M[1] + T * d[1] / l;
        }
        double value = v.value;
        if (v.mode == 1) {
            const double a[2] = {P1[0] - C[0], P1[1] - C[1]}, b[2] = {P2[0] - C[0], P2[1] - C[1]};
            double angle = 0;
            // The two vectors change places for a negative radius, so the angle is measured in the
            // same turning direction as the arc is drawn.
            if ((radius < 0 ? m_a6vagl(2, b, a, &angle) : m_a6vagl(2, a, b, &angle)) != 0) return kv::fail(9);
            value = angle * 180 / kPi;
        }
        if (const int32_t st = oldValueText(2, e + 1, origin, value, 3, setting.decimals, o)) return kv::fail(st);
    }
    *outWords = o.used();
    return 0;
}

// The 2D form of agDimOldDiameter, with the curve embedded from word 13 on. If nothing follows the
// curve, it draws nothing and succeeds with outWords 0.
int32_t agDimOldDiameter2d(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    if (!element || !out || !outWords) return kv::fail(2);
    const double* e = element;
    const int32_t n = wordsOf(e, words);
    if (n < 14) return kv::fail(5);
    const double T = e[8];
    const OldTerminators setting = oldTerminators(e + 9);
    const double* D = e + 11;
    const int32_t code = kv::db::headerCode16(e + 13);
    int32_t centre = 0, length = 0;
    // centre counts from the curve's header, and length is its number of words. The radius follows
    // the two centre coordinates: word 13 + 3 + 2 = 18 for code 10010 and 13 + 5 + 2 = 20 for
    // 10011.
    if (code == 10010) centre = 3, length = 7;
    else if (code == 10011) centre = 5, length = 9;
    else return kv::fail(5);
    if (n <= 13 + length) {
        *outWords = 0;
        return 0;
    }
    const double* K = e + 13 + centre;
    // An arc's radius can be negative, as the sign gives its direction, but a diameter needs the
    // size only.
    const double r = std::fabs(e[13 + centre + 2]);
    DimOut o(out, capacity);
    const double E1[2] = {K[0] + D[0] * r, K[1] + D[1] * r}, E2[2] = {K[0] - D[0] * r, K[1] - D[1] * r};
    if (!segment(kForm2d, o, E1, E2)) return kv::fail(1);
    const double pts[4] = {E1[0], E1[1], E2[0], E2[1]};
    int32_t w = 0;
    if (const int32_t st = agOldTerminators(3, pts, 2, setting.type, setting.a, setting.b, o.at(o.used()), o.room(), &w))
        return kv::fail(st);
    o.advance(w);
    if (const int32_t st = widen2(o, 0)) return kv::fail(st);
    const ValueFields v = valueFields(e, n, 13 + length, 2);
    if (v.mode != 0) {
        // D turned a quarter to the left, times T: with D = (1, 0) and T = 5 the text lies 5 above
        // the centre. The sign of T alone picks the side; the text direction is not consulted as
        // it is in 3D.
        double origin[2] = {K[0] - T * D[1], K[1] + T * D[0]};
        if (v.at) origin[0] = v.at[0], origin[1] = v.at[1];
        const double value = v.mode == 1 ? 2 * r : v.value;
        if (const int32_t st = oldValueText(2, e + 1, origin, value, 1, setting.decimals, o)) return kv::fail(st);
    }
    *outWords = o.used();
    return 0;
}
