// 3D dimensions: the rules the generators share (value text elements from
// the dimension's template, attribute brackets around each part, the
// terminator in drawing units, the group wrapper, box modes), the linear
// (140), diameter and radius (142, 143) generators, and the refresh that
// freezes measured values into the elements.
//
// Invariants
//  - Every element word read lies inside the element's count; a damaged
//    element fails with 5.
//  - Every write is checked against the output's end; a part that does not
//    fit fails with 1 and nothing is reported.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "dimshare.h"
#include "db/projection.h"
#include "db/stream.h"
#include "graphics/agoptions.h"
#include "graphics/annotation.h"
#include "graphics/boxes.h"
#include "graphics/text.h"
#include "graphics/outlines.h"
#include "hlwa6/arc.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/line3.h"
#include "hlwa6/matrix.h"
#include "hlwa6/plane.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/transform.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"
#include "hlwaz/status.h"

namespace kv::annot {
namespace {

using namespace dimshare;

// The curve of a diameter or radius dimension at word F + 18: centre,
// |radius|, normal, and the word of its value mode; false when the curve is
// neither a circle nor an arc or the element ends inside it.
struct DimCurve {
    const double* centre = nullptr;
    const double* normal = nullptr;
    double radius = 0;
    int32_t modeWord = 0;
};

bool readDimCurve(const Template& t, DimCurve& c)
{
    const int32_t at = t.F + 18;
    // The count leaves out the header at word 0, so word number count is the last one of the
    // element and still readable.
    if (at > t.count) return false;
    const double* curve = t.e + at;
    const int32_t code = kv::db::headerCode16(curve);
    int32_t length = 0;
    // The whole curve inside the element before any of it is read.
    if ((code == 10 && at + 11 > t.count) || (code == 11 && at + 14 > t.count)) return false;
    if (code == 10) {
        length = 12;
        c.centre = curve + 4, c.radius = std::fabs(curve[7]), c.normal = curve + 8;
    } else if (code == 11) {
        length = 15;
        // In an arc the two end points come before the centre, which puts it three words later
        // than in a circle. The sign of the radius carries the turning sense, so it is dropped
        // here.
        c.centre = curve + 7, c.radius = std::fabs(curve[10]), c.normal = curve + 11;
    } else {
        return false;
    }
    c.modeWord = at + length;
    // The mode word is followed by the stored value, and both must be inside, because
    // agDimCircleValue writes them without another check. Behind a circle they are words F + 30
    // and F + 31, behind an arc F + 33 and F + 34.
    return c.modeWord + 1 <= t.count;
}

// Projections of the linear dimension's points onto its line along Av. A
// point off the plane of Lv and Av is first taken onto it along the plane's
// normal, or its extension would miss the line by the offset; a point whose
// extension still misses the line keeps the previous projection.
int32_t linearPoints(const double* e, int32_t F, int32_t records, std::vector<double>& P)
{
    const double* S = e + F + 16;
    const double* Lv = e + F + 19;
    const double* Av = e + F + 22;
    const double N[3] = {Lv[1] * Av[2] - Lv[2] * Av[1], Lv[2] * Av[0] - Lv[0] * Av[2], Lv[0] * Av[1] - Lv[1] * Av[0]};
    const double NN = N[0] * N[0] + N[1] * N[1] + N[2] * N[2];
    P.assign(3 * static_cast<size_t>(std::max(records, 1)), 0.0);
    for (int32_t i = 0; i < records; ++i) {
        const double* stored = e + F + 25 + 9 * static_cast<int64_t>(i);
        double q[3] = {stored[0], stored[1], stored[2]};
        if (NN > 0) {
            // N is not of unit length; dividing by its square once makes up for using it twice.
            // With N = (0, 0, 2) and a point 3 above the plane, off is 6 / 4 = 1.5, and 1.5 x 2
            // takes away 3.
            const double off = ((q[0] - S[0]) * N[0] + (q[1] - S[1]) * N[1] + (q[2] - S[2]) * N[2]) / NN;
            for (int k = 0; k < 3; ++k) q[k] -= off * N[k];
        }
        int32_t kind = 0;
        double p[3];
        if (m_a63cc1v(S, Lv, q, Av, p, &kind) != 0) return 9;
        // The first record has no earlier projection to fall back on and takes its own point,
        // already moved onto the plane.
        const double* use = kind == 1 ? p : i > 0 ? &P[3 * (i - 1)] : q;
        std::copy(use, use + 3, &P[3 * i]);
    }
    return 0;
}

// The arc of an angle dimension: vertex, ends, normal, signed radius and
// the plane frame G (origin the vertex, X toward Q1, Z the normal).
struct AngleArc {
    double V[3], Q1[3], Q2[3], N[3];
    double R = 0;  // negative: clockwise about N, the outer angle
    double G[12], Ginv[12];
};

int32_t angleArc(const double* e, int32_t F, AngleArc& a)
{
    const double R0 = e[F + 12];
    const double* S = e + F + 16;
    const int32_t c1 = lowInt(e + F + 19), c2 = highInt(e + F + 19);
    const double* A1 = e + F + 21;
    const double* A2 = e + F + 24;
    const double* B1 = e + F + 28;
    const double* B2 = e + F + 31;
    double d1[3], d2[3];
    for (int k = 0; k < 3; ++k) d1[k] = A2[k] - A1[k], d2[k] = B2[k] - B1[k];
    int32_t kind = 0;
    // The vertex is where the two lines meet when extended. Lines without a single crossing point
    // give no angle, so the dimension fails.
    if (m_a63cc1v(A1, d1, B1, d2, a.V, &kind) != 0 || kind != 1) return 9;
    const double l1 = std::sqrt(d1[0] * d1[0] + d1[1] * d1[1] + d1[2] * d1[2]);
    const double l2 = std::sqrt(d2[0] * d2[0] + d2[1] * d2[1] + d2[2] * d2[2]);
    // Written as a negation so that a length that is not a number fails too.
    if (!(l1 > 0) || !(l2 > 0)) return 9;
    const double f1 = (c1 == 0 ? -R0 : R0) / l1, f2 = (c2 == 0 ? -R0 : R0) / l2;
    for (int k = 0; k < 3; ++k) a.Q1[k] = a.V[k] + f1 * d1[k], a.Q2[k] = a.V[k] + f2 * d2[k];
    const double tri[9] = {a.Q1[0], a.Q1[1], a.Q1[2], a.Q2[0], a.Q2[1], a.Q2[2], a.V[0], a.V[1], a.V[2]};
    if (m_a6pnr3(tri, 3, a.N) != 0) return 9;
    // G carries world points into the plane and Ginv carries flat results back; aghsua uses the
    // pair for its terminators.
    m_a6tm3z(a.V, a.Q1, a.N, a.G);
    if (m_a6tim3(a.G, a.Ginv) != 0) return 9;
    // Which of the two angles: the side point's sides of the two rays.
    const double pts[12] = {S[0], S[1], S[2], a.V[0], a.V[1], a.V[2], a.Q1[0], a.Q1[1], a.Q1[2], a.Q2[0], a.Q2[1], a.Q2[2]};
    double flat[8];
    m_a6tr32(a.G, pts, 4, flat);
    const double* s = flat;
    const double* v = flat + 2;
    const double* q1 = flat + 4;
    const double* q2 = flat + 6;
    const double ray1[4] = {v[0], v[1], q1[0], q1[1]}, ray2[4] = {v[0], v[1], q2[0], q2[1]};
    int32_t side1 = 0, side2 = 0;
    m_a6bcn1(s, ray1, &side1);
    m_a6bcn1(s, ray2, &side2);
    const double c = (q1[0] - v[0]) * (q2[1] - v[1]) - (q1[1] - v[1]) * (q2[0] - v[0]);
    a.R = R0;
    // With c at or above zero the counter-clockwise sweep from Q1 to Q2 is at most a half turn,
    // and S lies outside it when it is beyond either ray. With c below zero the sweep is larger,
    // so S is outside when beyond both. Outside means the other arc, marked by the negative
    // radius.
    if (c < 0 ? (side1 == -3 && side2 == 3) : (side1 == -3 || side2 == 3)) a.R = -a.R;
    return 0;
}

// The angle of the arc in degrees; the outer angle for a negative radius.
int32_t angleOf(const AngleArc& a, double* degrees)
{
    double angle = 0;
    if (m_a6vag3(a.Q1, a.V, a.Q2, a.N, &angle) != 0) return 9;
    *degrees = angle * 180 / 3.14159265358979323846;
    // The arc on the other side takes the rest of the circle, so a measured 90 becomes 270.
    if (a.R < 0) *degrees = 360 - *degrees;
    return 0;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;
using namespace kv::annot::dimshare;

void agDimMarkerScale(const void* source, void* target)
{
    if (!source || !target) return;
    // The marker sits inside words typed double, so it is copied out bytewise. Working on the copy
    // also lets source and target be the same.
    ArrowMarker m;
    std::memcpy(&m, source, sizeof m);
    const float scale = static_cast<float>(viewScaleFactor());
    m.size /= scale;
    // The width of these four kinds is left as stored, while the size is divided for every kind:
    // at scale 2 a size of 5 becomes 2.5. 138 and 141 are 10 and 13 with 128 added.
    if (m.kind != 10 && m.kind != 13 && m.kind != 138 && m.kind != 141) m.width /= scale;
    std::memcpy(target, &m, sizeof m);
}

int32_t agDimLinear(const double* element, double* out, int32_t capacity, int32_t* written)
{
    // Cleared ahead of the other checks, so a failure in any part leaves zero here; later on just
    // finish is handed written.
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    Template t;
    if (!readTemplate(element, t)) return kv::fail(5);
    const int32_t F = t.F;
    if (t.count < F + 24) return kv::fail(5);
    const double* e = element;
    const double h = e[F + 12], g = e[F + 13];
    ArrowMarker stored;
    std::memcpy(&stored, e + F + 14, sizeof stored);
    const int32_t decimals = highInt(e + F + 15);
    const double* S = e + F + 16;
    const double* Lv = e + F + 19;
    const double* Av = e + F + 22;
    // Nine words a record, and a remainder is dropped: 27 words behind the fixed part are 3 points
    // and so 2 spans.
    const int32_t records = (t.count - (F + 24)) / 9;
    // In a record, words 0 to 2 are the measured point, 3 the signed extension length, 4 the value
    // and position modes, 5 the stored value and 6 to 8 the stored text origin. Words 4 to 8
    // belong to the span from this point to the next.
    auto rec = [&](int32_t i) { return e + F + 25 + 9 * static_cast<int64_t>(i); };
    double eps = 0;
    m_a6z7eg(&eps);
    const bool terminators = intOpt(29) == 0;
    ArrowMarker m{};
    double cut = 0;
    if (terminators) {
        agDimMarkerScale(&stored, &m);
        // cut is how far a dimension line stays back from its end to make way for the terminator;
        // without terminators it remains 0 and the lines run through to the points.
        agMarkerExtent(&m, &cut);
    }
    // The plane frame: origin S, X along Lv, Z = Lv x Av.
    double frame[12], inverse[12], z[3], y[3];
    std::copy(S, S + 3, frame);
    std::copy(Lv, Lv + 3, frame + 3);
    m_a6vep3(Lv, Av, z);
    m_a6vep3(z, Lv, y);
    if (m_a6vnrm3(y, frame + 6) != 0) return kv::fail(9);
    std::copy(z, z + 3, frame + 9);
    if (m_a6tim3(frame, inverse) != 0) return kv::fail(9);

    std::vector<double> P;
    if (linearPoints(e, F, records, P) != 0) return kv::fail(9);

    DimOut o(out, capacity);
    const bool group = AgDimGroupMode > 0;
    if (group) {
        if (o.room() < 2) return kv::fail(1);
        o.put(0), o.put(intPair(140, 0));
    }
    const bool box2 = intOpt(12) == 2;

    // Value texts.
    bool anyText = false;
    for (int32_t i = 0; i < records; ++i) anyText = anyText || lowInt(rec(i) + 4) != 0;
    if (anyText) {
        const Bracket b = bracketOf(Part::Texts, t.stroke);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const int32_t start = o.used();
        const double* Y = e + F + 6;
        for (int32_t i = 1; i < records; ++i) {
            const double* r = rec(i - 1);
            const int32_t mode = lowInt(r + 4);
            if (!kForm3d.textShown(mode)) continue;
            const double* p0 = &P[3 * (i - 1)];
            const double* p1 = &P[3 * i];
            // Mode 1 measures between the projections, not the stored points, so points at
            // different heights still give the length along the line: from (0, 0, 0) to (3, 4, 0)
            // it is 5.
            const double value = mode == 1 ? std::sqrt((p1[0] - p0[0]) * (p1[0] - p0[0]) + (p1[1] - p0[1]) * (p1[1] - p0[1]) +
                                                       (p1[2] - p0[2]) * (p1[2] - p0[2]))
                                           : r[5];
            double origin[3];
            if (highInt(r + 4) == 0) {
                for (int k = 0; k < 3; ++k) origin[k] = (p0[k] + p1[k]) / 2 + g * Y[k];
            } else {
                std::copy(r + 6, r + 9, origin);
            }
            if (const int32_t st = valueText(kForm3d, t, mode, value, 0, decimals, origin, o)) return kv::fail(st);
        }
        if (const int32_t st = boxPart(kForm3d, o, start)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    // Extension and dimension lines.
    {
        const Bracket b = bracketOf(Part::Lines, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const int32_t start = o.used();
        double ec = cut;
        for (int32_t i = 0; i < records; ++i) {
            const double* p = &P[3 * i];
            const double l = rec(i)[3];
            // The sum is the whole length of the extension line; one within tolerance is left out,
            // as it would be a segment without a usable direction. Both sides are squared, so the
            // sign of the sum does not matter.
            if ((h + std::fabs(l)) * (h + std::fabs(l)) > eps * eps) {
                // The line runs from the measured point through the projection and h beyond it.
                // With l = 10 and h = 2 it goes from -10 to 2 along Av, with l = -10 from 10 to
                // -2.
                const double s = l >= 0 ? h : -h;
                double a[3], c[3];
                for (int k = 0; k < 3; ++k) a[k] = p[k] - l * Av[k], c[k] = p[k] + s * Av[k];
                if (!segment(kForm3d, o, a, c)) return kv::fail(1);
            }
            if (i >= 1) {
                const double* q = &P[3 * (i - 1)];
                double a[3] = {q[0], q[1], q[2]}, c[3] = {p[0], p[1], p[2]};
                if (terminators) {
                    const double along = (p[0] - q[0]) * Lv[0] + (p[1] - q[1]) * Lv[1] + (p[2] - q[2]) * Lv[2];
                    // Points may run against Lv, and the cut must still shorten the span. With
                    // along = -10 and ec = 2 the product is negative, ec becomes -2 and both ends
                    // move inward. The sign is kept for the following spans and turned again when
                    // the direction changes.
                    if (along * ec < 0) ec = -ec;
                    for (int k = 0; k < 3; ++k) a[k] += ec * Lv[k], c[k] -= ec * Lv[k];
                }
                if (!segment(kForm3d, o, a, c)) return kv::fail(1);
            }
        }
        if (const int32_t st = boxPart(kForm3d, o, start)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    // Terminators, drawn flat in the plane frame and carried back.
    if (terminators && records >= 2) {
        const Bracket b = bracketOf(Part::Terminators, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const int32_t start = o.used();
        ArrowMarker m1 = m;
        const int32_t base = m1.kind % 128;
        // Base kinds 2 and 3 are exchanged and the 128 part is kept: 130 becomes 131.
        if (base == 2 || base == 3) m1.kind = static_cast<int16_t>(m1.kind - base + (base == 2 ? 3 : 2));
        ArrowMarker back = m1;
        if (base == 2 || base == 3) back.kind = m.kind;  // the second end takes the kind exchanged back
        // A directed kind is drawn at both ends of each span, another kind once per point. Four
        // points give six shapes or four.
        const bool directed = pairedKind(kForm3d, m.kind);
        std::vector<double> scratch(1000);
        auto shape = [&](const double* tip3, const double* ref3, const ArrowMarker& mk) -> int32_t {
            double pts[6] = {tip3[0], tip3[1], tip3[2], ref3[0], ref3[1], ref3[2]}, flat[4];
            // The tip and its reference point go into the plane, agArrowShape draws there in
            // scratch, and the result is lifted straight to the output's tail. The tail moves on
            // after the lift has succeeded.
            m_a6tr32(frame, pts, 2, flat);
            int32_t w = 0;
            if (const int32_t st = agArrowShape(flat, flat + 2, &mk, 1.0, scratch.data(), 1000, &w)) return st;
            int32_t lifted = 0;
            if (const int32_t st = a7Transform2d(inverse, scratch.data(), w, o.at(o.used()), o.room(), &lifted))
                return st;
            o.advance(lifted);
            return 0;
        };
        for (int32_t i = 1; i < records; ++i) {
            const double* p0 = &P[3 * (i - 1)];
            const double* p1 = &P[3 * i];
            int32_t st = 0;
            if (directed) {
                st = shape(p0, p1, m1);
                if (st == 0) st = shape(p1, p0, back);
            } else {
                if (i == 1) st = shape(p0, p1, m1);
                if (st == 0) st = shape(p1, p0, m1);
            }
            if (st != 0) return kv::fail(st);
        }
        if (const int32_t st = boxPart(kForm3d, o, start)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    return finish(kForm3d, o, group, box2, written);
}

int32_t agDimCircle(const double* element, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    const int32_t code = kv::db::headerCode16(element);
    if (code != 142 && code != 143) return kv::fail(5);
    const bool diameter = code == 142;
    Template t;
    if (!readTemplate(element, t) || t.count < t.F + 18) return kv::fail(5);
    DimCurve curve;
    if (!readDimCurve(t, curve)) return kv::fail(5);
    const int32_t F = t.F;
    const double* e = element;
    const double g = e[F + 12];
    ArrowMarker stored;
    std::memcpy(&stored, e + F + 13, sizeof stored);
    const int32_t decimals = highInt(e + F + 14);
    const double* Dv = e + F + 15;
    const double* C = curve.centre;
    const double r = curve.radius;
    const int32_t valueMode = lowInt(e + curve.modeWord), positionMode = highInt(e + curve.modeWord);
    const bool terminators = intOpt(29) == 0;
    ArrowMarker m{};
    double cut = 0;
    if (terminators) {
        agDimMarkerScale(&stored, &m);
        agMarkerExtent(&m, &cut);
    }
    DimOut o(out, capacity);
    const bool group = AgDimGroupMode > 0;
    if (group) {
        if (o.room() < 2) return kv::fail(1);
        o.put(0), o.put(intPair(code, 0));
    }
    const int32_t first = o.used();
    const bool box2 = intOpt(12) == 2;

    if (valueMode != 0) {
        const Bracket b = bracketOf(Part::Texts, t.stroke);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const double value = valueMode == 1 ? (diameter ? 2 * r : r) : e[curve.modeWord + 1];
        double origin[3];
        if (positionMode != 1) {
            const double* Y = e + F + 6;
            // A diameter's text sits over the centre, a radius's text half way out: with r = 8 it
            // is 4 along Dv. Both are then moved by g along the text's Y.
            for (int k = 0; k < 3; ++k) origin[k] = C[k] + g * Y[k] + (diameter ? 0.0 : r / 2 * Dv[k]);
        } else {
            std::copy(e + F, e + F + 3, origin);
        }
        if (const int32_t st = valueText(kForm3d, t, valueMode, value, diameter ? 1 : 2, decimals, origin, o))
            return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    double P1[3], P2[3];
    for (int k = 0; k < 3; ++k) P1[k] = C[k] + r * Dv[k], P2[k] = diameter ? C[k] - r * Dv[k] : C[k];
    const Bracket lines = bracketOf(Part::Lines, true);
    if (!box2 && !pushBracket(o, lines)) return kv::fail(1);
    // Kept so that the terminator part can shorten this segment in the output: its ends are the
    // words seg + 1 to seg + 3 and seg + 4 to seg + 6.
    const int32_t seg = o.used();
    if (!segment(kForm3d, o, P1, P2)) return kv::fail(1);
    if (!box2 && !pullBracket(o, lines)) return kv::fail(1);

    if (terminators) {
        const Bracket b = bracketOf(Part::Terminators, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        double frame[12], inverse[12];
        m_a6tmxz(C, Dv, curve.normal, frame);
        if (m_a6tim3(frame, inverse) != 0) return kv::fail(9);
        const double ends[6] = {P1[0], P1[1], P1[2], P2[0], P2[1], P2[2]};
        double p[4];
        m_a6tr32(frame, ends, 2, p);
        std::vector<double> scratch(1000);
        auto shape = [&](const double* tip, const double* ref, const ArrowMarker& mk) -> int32_t {
            int32_t w = 0;
            if (const int32_t st = agArrowShape(tip, ref, &mk, 1.0, scratch.data(), 1000, &w)) return st;
            int32_t lifted = 0;
            if (const int32_t st = a7Transform2d(inverse, scratch.data(), w, o.at(o.used()), o.room(), &lifted))
                return st;
            o.advance(lifted);
            return 0;
        };
        if (const int32_t st = shape(p, p + 2, m)) return kv::fail(st);
        // The line is pulled back in place once the marker is drawn from the full-length end. With
        // the centre at 0, r = 10 and cut = 2 a diameter ends up running from 8 to -8.
        for (int k = 0; k < 3; ++k) out[seg + 1 + k] -= cut * Dv[k];
        if (diameter) {
            ArrowMarker m2 = m;
            const int32_t base = m2.kind % 128;
            if (base == 2 || base == 3) m2.kind = static_cast<int16_t>(m2.kind - base + (base == 2 ? 3 : 2));
            if (const int32_t st = shape(p + 2, p, m2)) return kv::fail(st);
            for (int k = 0; k < 3; ++k) out[seg + 4 + k] += cut * Dv[k];
        }
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }
    // The box is taken over everything from first on and has to wait until the segment has its
    // final ends. agDimLinear can do it part by part, since its lines are written already cut.
    if (const int32_t st = widenBox(kForm3d, o, first)) return kv::fail(st);
    return finish(kForm3d, o, group, box2, written);
}

int32_t agDimSegLengths(double* element)
{
    if (!element) return kv::fail(2);
    Template t;
    if (!readTemplate(element, t) || t.count < t.F + 24) return kv::fail(5);
    const int32_t records = (t.count - (t.F + 24)) / 9;
    std::vector<double> P;
    // The same projections as agDimLinear uses, so the frozen value equals the one drawn in mode
    // 1.
    if (linearPoints(element, t.F, records, P) != 0) return kv::fail(9);
    for (int32_t i = 1; i < records; ++i) {
        // The value of the span from i - 1 to i is kept in the earlier record, so the last record
        // is not touched.
        double* r = element + t.F + 25 + 9 * static_cast<int64_t>(i - 1);
        if (lowInt(r + 4) != 1) continue;
        const double* a = &P[3 * (i - 1)];
        const double* b = &P[3 * i];
        // Mode 2 marks the value as stored, and the position mode in the high half is kept. A
        // second run finds no mode 1 and changes nothing.
        r[4] = intPair(2, highInt(r + 4));
        r[5] = std::sqrt((b[0] - a[0]) * (b[0] - a[0]) + (b[1] - a[1]) * (b[1] - a[1]) + (b[2] - a[2]) * (b[2] - a[2]));
    }
    return 0;
}

int32_t agDimCircleValue(double* element)
{
    if (!element) return kv::fail(2);
    const int32_t code = kv::db::headerCode16(element);
    if (code != 142 && code != 143) return kv::fail(5);
    Template t;
    DimCurve curve;
    // readDimCurve has checked that the word behind the mode is inside the element, which the
    // write to mode[1] relies on.
    if (!readTemplate(element, t) || !readDimCurve(t, curve)) return kv::fail(5);
    double* mode = element + curve.modeWord;
    if (lowInt(mode) != 1) return 0;
    *mode = intPair(2, highInt(mode));
    mode[1] = code == 142 ? 2 * curve.radius : curve.radius;
    return 0;
}

int32_t aghsua(const double* element, double* out, int32_t capacity, int32_t* written)
{
    if (written) *written = 0;
    if (!element || !out || !written) return kv::fail(2);
    // An element this short gives an empty result and success, not error 5.
    if (kv::db::headerCount(element) <= 31) return 0;
    kv::WorkLevel level("aghsua");
    Template t;
    if (!readTemplate(element, t) || t.count < t.F + 35) return kv::fail(5);
    const int32_t F = t.F;
    const double* e = element;
    const double R0 = e[F + 12], g = e[F + 13];
    ArrowMarker stored;
    std::memcpy(&stored, e + F + 14, sizeof stored);
    const int32_t decimals = highInt(e + F + 15);
    const int32_t valueMode = lowInt(e + F + 34), positionMode = highInt(e + F + 34);
    const bool terminators = intOpt(29) == 0;
    ArrowMarker m{};
    double cut = 0;
    if (terminators) {
        agDimMarkerScale(&stored, &m);
        agMarkerExtent(&m, &cut);
    }
    AngleArc a;
    if (angleArc(e, F, a) != 0) return kv::fail(9);
    DimOut o(out, capacity);
    const bool group = AgDimGroupMode > 0;
    if (group) {
        if (o.room() < 2) return kv::fail(1);
        o.put(0), o.put(intPair(141, 0));
    }
    const int32_t first = o.used();
    const bool box2 = intOpt(12) == 2;

    if (valueMode > 0) {
        const Bracket b = bracketOf(Part::Texts, t.stroke);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        double value = e[F + 35];
        if (valueMode == 1 && angleOf(a, &value) != 0) return kv::fail(9);
        double frame[12];
        std::copy(e + F, e + F + 12, frame);
        std::vector<double> el;
        if (positionMode == 0) {
            // Centred on the arc's midpoint, upright along the radius there.
            const double arc[13] = {a.Q1[0], a.Q1[1], a.Q1[2], a.Q2[0], a.Q2[1], a.Q2[2], a.V[0], a.V[1], a.V[2],
                                    a.R, a.N[0], a.N[1], a.N[2]};
            double M[3];
            m_a6amp3(arc, M);
            const double r0 = std::fabs(R0);
            double* X = frame + 3;
            double* Y = frame + 6;
            const double* Z = frame + 9;
            for (int k = 0; k < 3; ++k) Y[k] = (M[k] - a.V[k]) / r0;
            m_a6vep3(Y, Z, X);
            double identity[12];
            m_a6tmi3(identity);
            // Trial text in the identity frame, built just to measure its extent; the real one
            // follows once the origin is known.
            if (const int32_t st = buildValueText(kForm3d, t, valueMode, value, 3, decimals, identity, el)) return kv::fail(st);
            double box[6], saved[6];
            // Measuring may change the running box, which is shared, so it is put back and the
            // trial text does not count.
            std::copy(AgRunningBox, AgRunningBox + 6, saved);
            const int32_t st = agTextBox(el.data(), box);
            std::copy(saved, saved + 6, AgRunningBox);
            if (st != 0) return kv::fail(st);
            const double mid = (box[0] + box[3]) / 2;
            // Text reaching from 0 to 8 has its middle at 4, so the origin goes back 4 along X and
            // the text is centred whatever its own alignment.
            for (int k = 0; k < 3; ++k) frame[k] = M[k] + g * Y[k] - mid * X[k];
        }
        if (const int32_t st = buildValueText(kForm3d, t, valueMode, value, 3, decimals, frame, el)) return kv::fail(st);
        if (const int32_t st = emitText(el, o)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    if (terminators) {
        const Bracket b = bracketOf(Part::Terminators, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        auto swapHalves = [](ArrowMarker& mk) {
            const int32_t base = mk.kind % 128;
            if (base == 2 || base == 3) mk.kind = static_cast<int16_t>(mk.kind - base + (base == 2 ? 3 : 2));
        };
        if (a.R < 0) swapHalves(m);
        const double pts[9] = {a.Q1[0], a.Q1[1], a.Q1[2], a.Q2[0], a.Q2[1], a.Q2[2], a.V[0], a.V[1], a.V[2]};
        double flat[6];
        m_a6tr32(a.G, pts, 3, flat);
        // These point into flat, so a bend that moves q1 or q2 also changes what is lifted back
        // into a.Q1 and a.Q2 below.
        double* q1 = flat;
        double* q2 = flat + 2;
        const double* v = flat + 4;
        // The radius turned by a quarter counter-clockwise: (5, 0) gives (0, 5).
        double t1[2] = {-(q1[1] - v[1]), q1[0] - v[0]}, t2[2] = {-(q2[1] - v[1]), q2[0] - v[0]};
        double area = 0;
        m_a6par(flat, 3, &area);
        // When the signs of radius and area differ, both tangents are turned round. ref1 goes
        // forward from Q1 and ref2 back from Q2, so both reference points lie on the arc's side of
        // their ends.
        if (a.R * area < 0) t1[0] = -t1[0], t1[1] = -t1[1], t2[0] = -t2[0], t2[1] = -t2[1];
        std::vector<double> scratch(1000);
        const int32_t offset = AgArrowGroupMode > 0 ? 2 : 0;
        auto put = [&](int32_t w) -> int32_t {
            int32_t lifted = 0;
            if (const int32_t st = a7Transform2d(a.Ginv, scratch.data(), w, o.at(o.used()), o.room(), &lifted))
                return st;
            o.advance(lifted);
            return 0;
        };
        auto shape = [&](const double* tip, const double* ref, const ArrowMarker& mk, int32_t* w) {
            return agArrowShape(tip, ref, &mk, 1.0, scratch.data(), 1000, w);
        };
        const int32_t k = m.kind;
        const bool bent = k == 14 || k == 15 || k == 6 || k == 8 || k == 11;
        int32_t w = 0;
        const double ref1[2] = {q1[0] + t1[0], q1[1] + t1[1]};
        if (const int32_t st = shape(q1, ref1, m, &w)) return kv::fail(st);
        if (bent) {
            // The terminators bent onto the arc: the apex on it, or the arc
            // starting behind them.
            double angle = (k == 14 ? m.size : cut) / a.R;
            // The turn is an arc length over the radius, so 2 on a radius of 10 gives 0.2 radians,
            // signed like a.R; a negative area turns it over.
            if (area < 0) angle = -angle;
            const int32_t apex = (k == 14 ? 3 : 4) + offset;
            auto bend = [&](double* q, double turn, int32_t words) {
                double p[2];
                m_a6brpp(q, 1, v, turn, p);
                if (k == 14 || k == 15) {
                    // Kinds 14 and 15 have just their apex moved in scratch, if the shape is long
                    // enough to hold it. Hence bend stands between shape and put: after the lift
                    // the change would be lost.
                    if (words >= apex + 2) scratch[apex] = p[0], scratch[apex + 1] = p[1];
                } else {
                    // The other bent kinds are already drawn when their end moves, so the marker
                    // keeps its tip while the arc starts further in.
                    q[0] = p[0], q[1] = p[1];
                }
            };
            bend(q1, angle, w);
            if (const int32_t st = put(w)) return kv::fail(st);
            const double ref2[2] = {q2[0] - t2[0], q2[1] - t2[1]};
            if (const int32_t st = shape(q2, ref2, m, &w)) return kv::fail(st);
            bend(q2, -angle, w);
            if (const int32_t st = put(w)) return kv::fail(st);
        } else {
            if (const int32_t st = put(w)) return kv::fail(st);
            ArrowMarker m2 = m;
            swapHalves(m2);
            const double ref2[2] = {q2[0] - t2[0], q2[1] - t2[1]};
            if (const int32_t st = shape(q2, ref2, m2, &w)) return kv::fail(st);
            if (const int32_t st = put(w)) return kv::fail(st);
        }
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
        if (cut > 0) {
            double back[9];
            // With no end moved, this brings back the same points; otherwise the arc below gets
            // its shortened ends.
            m_a6tr23(a.Ginv, flat, 3, back);
            std::copy(back, back + 3, a.Q1);
            std::copy(back + 3, back + 6, a.Q2);
            std::copy(back + 6, back + 9, a.V);
        }
    }

    {
        const Bracket b = bracketOf(Part::Lines, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        // Drawn last, because the terminators may have moved the ends.
        const double arc[15] = {makeHeader(11, 14), a.Q1[0], a.Q1[1], a.Q1[2], a.Q2[0], a.Q2[1], a.Q2[2],
                                a.V[0], a.V[1], a.V[2], a.R, a.N[0], a.N[1], a.N[2], 0.3};
        int32_t w = 0;
        if (const int32_t st = agOutlineToPointElement(arc, 15, o.at(o.used()), o.room(), &w)) return kv::fail(st);
        o.advance(w);
        if (const int32_t st = widenBox(kForm3d, o, first)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }
    return finish(kForm3d, o, group, box2, written);
}

int32_t agDimAngleValue(double* element)
{
    if (!element) return kv::fail(2);
    Template t;
    if (!readTemplate(element, t) || t.count < t.F + 35) return kv::fail(5);
    AngleArc a;
    if (angleArc(element, t.F, a) != 0) return kv::fail(9);
    double* mode = element + t.F + 34;
    if (lowInt(mode) != 1) return 0;
    *mode = intPair(2, highInt(mode));
    double value = 0;
    if (angleOf(a, &value) != 0) return kv::fail(9);
    // In degrees, from the same angleOf that aghsua uses for mode 1, so the frozen and the drawn
    // value agree.
    element[t.F + 35] = value;
    return 0;
}
