// 2D dimensions: the linear (10140), angle (10141), diameter and radius
// (10142, 10143) generators under the shared dimension rules, and the
// refresh that freezes their measured values into the elements.
//
// Invariants
//  - Every element word read lies inside both the element's count and the
//    words the caller gives; missing value fields count as value mode 0.
//  - Every write is checked against the output's end.
#include <cmath>
#include <cstring>
#include <vector>

#include "annot.h"
#include "dimshare.h"
#include "graphics/outlines.h"
#include "hlwa6/arc.h"
#include "hlwa6/pointgroup.h"
#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwa6/vector.h"
#include "hlwad/worklevel.h"

namespace kv::annot {
namespace {

using namespace dimshare;
constexpr double kPi = 3.14159265358979323846;

// Field offsets from the frame's origin word F = a + 2.
constexpr int32_t kLinearFields = 16;  // O, V, W end at F + 15; records from F + 16
// A record holds the point (words 0 and 1), the signed length of its extension line (2), the value
// mode and text position mode as the low and high half of one word (3), the stored value (4) and
// the text origin (5 and 6).
constexpr int32_t kPointWords = 7;

// The foot of a point: where the line through it along W meets the line
// through O along V. False when they do not meet in one point.
bool footOf(const double* p, const double* W, const double* O, const double* V, double* foot)
{
    // Both the status and the kind are tested, because a call can return 0 without having found a
    // single point. The callers turn false into status 9.
    int32_t kind = 0;
    return m_a6bcc1v(p, W, O, V, foot, &kind) == 0 && kind == 1;
}

// The feet of every point record of a 10140 element.
bool linearFeet(const Template& t, int32_t records, std::vector<double>& F)
{
    const double* e = t.e;
    const double* O = e + t.F + 10;
    const double* V = e + t.F + 12;
    const double* W = e + t.F + 14;
    // The feet are packed as x, y pairs, so foot i starts at F[2 * i]. This F is the output vector
    // and not the template's word offset t.F. With no records it stays empty and the result is
    // true.
    F.assign(2 * static_cast<size_t>(records), 0.0);
    for (int32_t i = 0; i < records; ++i)
        if (!footOf(e + t.F + kLinearFields + kPointWords * static_cast<int64_t>(i), W, O, V, &F[2 * i])) return false;
    return true;
}

// The count leaves out the header word, so the last readable index is t.count itself. With the
// first record at word 20 and a count of 34 there are (35 - 20) / 7 = 2 records, and the odd word
// left at the end is ignored.
int32_t linearRecords(const Template& t)
{
    const int32_t first = t.F + kLinearFields;
    return t.count + 1 <= first ? 0 : (t.count + 1 - first) / kPointWords;
}

// The marker for drawing and its cut length, when terminators are on.
void markerOf(const double* at, ArrowMarker& m, double& cut)
{
    // The marker is copied out of the element before scaling, so the element's own words stay as
    // stored. The cut comes from the scaled marker, and lines shortened by it therefore match the
    // mark as drawn.
    ArrowMarker stored;
    std::memcpy(&stored, at, sizeof stored);
    agDimMarkerScale(&stored, &m);
    agMarkerExtent(&m, &cut);
}

double dist2(const double* a, const double* b) { return std::hypot(b[0] - a[0], b[1] - a[1]); }

// A terminator drawn into o; with skipUnfit one that does not fit is left
// out. *w the words it wrote.
int32_t terminator(bool skipUnfit, DimOut& o, const double* tip, const double* ref, const ArrowMarker& m,
                   int32_t* w)
{
    *w = 0;
    // The shape is written straight into the free part of o, but o advances only after the status
    // and word count have been checked. After a failure or a skipped mark the next element starts
    // at the same word.
    const int32_t st = agArrowShape(tip, ref, &m, 1.0, o.at(o.used()), o.room(), w);
    if (st != 0) {
        *w = 0;
        // Only status 1 counts as not fitting. Any other failure reaches the caller even when
        // skipUnfit is set.
        return skipUnfit && st == 1 ? 0 : st;
    }
    if (*w < 0 || *w > o.room()) return kv::fail(1);
    o.advance(*w);
    return 0;
}

// The curve of a 2D diameter or radius dimension at word F + 11.
struct Circle2d {
    // Points into the element that was read, so it is valid only as long as that element's words
    // are.
    const double* centre = nullptr;
    double radius = 0;
    int32_t modeWord = 0;  // 0: the element ends before its value fields
};

bool readCircle2d(const Template& t, Circle2d& c)
{
    // The offsets below count from the curve's header. For code 10011 the centre is at 5 and 6,
    // the radius at 7, the mode word at 9 and the value at 10; for 10010 each of these lies two
    // words earlier.
    const int32_t at = t.F + 11;
    if (at > t.count) return false;
    const double* curve = t.e + at;
    const int32_t code = kv::db::headerCode16(curve);
    int32_t centre = 0;
    if (code == 10010) centre = 3;
    else if (code == 10011) centre = 5;
    else return false;
    if (at + centre + 2 > t.count) return false;
    c.centre = curve + centre;
    // An arc's radius carries its sweep direction in the sign, and a dimension needs only the
    // size.
    c.radius = std::fabs(curve[centre + 2]);
    const int32_t mode = at + centre + 4;
    // The mode word is accepted only when the value word after it is also inside the count, so a
    // nonzero modeWord lets callers read modeWord + 1 without a further check. Zero can stand for
    // "none" because the real index is always past the template's fields.
    c.modeWord = mode + 1 <= t.count ? mode : 0;
    return true;
}

}  // namespace
}  // namespace kv::annot

using namespace kv::annot;
using namespace kv::annot::dimshare;

int32_t agDimLinear2d(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    // Cleared before any check, so every failure that has a place to report to leaves a word count
    // of 0.
    if (outWords) *outWords = 0;
    if (!element || !out || !outWords) return kv::fail(2);
    const DimForm& f = kForm2d;
    Template t;
    // W's second component at F + 15 is the last fixed field, so this one check covers every fixed
    // read below. An element with no point records still passes.
    if (!readTemplate(element, t, words) || t.count < t.F + kLinearFields - 1) return kv::fail(5);
    const double* e = element;
    const int32_t F = t.F;
    const double H = e[F + 6], T = e[F + 7];
    const int32_t decimals = highInt(e + F + 9);
    const double* V = e + F + 12;
    const double* W = e + F + 14;
    const double* Y = e + F + 4;
    const int32_t records = linearRecords(t);
    auto rec = [&](int32_t i) { return e + F + kLinearFields + kPointWords * static_cast<int64_t>(i); };
    double eps = 0;
    m_a6z7eg(&eps);
    const bool terminators = intOpt(29) == 0;
    ArrowMarker m{};
    double cut = 0;
    if (terminators) markerOf(e + F + 8, m, cut);
    std::vector<double> P;
    // All feet are found before the group is reserved, so a point without a foot fails before any
    // part is drawn.
    if (!linearFeet(t, records, P)) return kv::fail(9);

    DimOut o(out, capacity);
    const bool group = AgDimGroupMode > 0;
    if (!reserveGroup(o, 10140)) return kv::fail(1);
    // In this mode no brackets are written around the parts. Each push and its matching pull test
    // the same flag, so they stay paired.
    const bool box2 = intOpt(12) == 2;

    // Value texts.
    bool anyText = false;
    for (int32_t i = 0; i < records; ++i) anyText = anyText || lowInt(rec(i) + 3) != 0;
    if (anyText) {
        const Bracket b = bracketOf(Part::Texts, t.stroke);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const int32_t start = o.used();
        // Record i - 1 describes the segment from foot i - 1 to foot i, so n records give at most
        // n - 1 texts and the value fields of the last record are not drawn.
        for (int32_t i = 1; i < records; ++i) {
            const double* r = rec(i - 1);
            const int32_t mode = lowInt(r + 3);
            if (!f.textShown(mode)) continue;
            const double* p0 = &P[2 * (i - 1)];
            const double* p1 = &P[2 * i];
            // Mode 1 measures now: feet at (0, 0) and (3, 4) give 5. Any other shown mode prints
            // the value stored in the record, which is what the refresh further down relies on.
            const double value = mode == 1 ? dist2(p0, p1) : r[4];
            double origin[2];
            if (highInt(r + 3) == 0) {
                // The default place is the middle of the segment, moved by T along Y. For the feet
                // (0, 0) and (3, 4) that is (1.5, 2) + T * Y.
                for (int k = 0; k < 2; ++k) origin[k] = (p0[k] + p1[k]) / 2 + T * Y[k];
            } else {
                origin[0] = r[5], origin[1] = r[6];
            }
            if (const int32_t st = valueText(f, t, mode, value, 0, decimals, origin, o)) return kv::fail(st);
        }
        if (const int32_t st = boxPart(f, o, start)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    // Extension and dimension lines.
    {
        const Bracket b = bracketOf(Part::Lines, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const int32_t start = o.used();
        // A signed working copy of the cut. It lives across the loop so that a segment of no
        // extent along V, which has no direction of its own, keeps the sign of the one before.
        double c = cut;
        for (int32_t i = 0; i < records; ++i) {
            const double* p = &P[2 * i];
            const double l = rec(i)[2];
            // H + |l| is the length of the extension line for a unit W. A line shorter than the
            // tolerance is left out instead of being written as a degenerate segment.
            if ((H + std::fabs(l)) * (H + std::fabs(l)) >= eps * eps) {
                // The overshoot H lies on the far side of the foot from the end at l. With H = 2
                // and l = 5 the line runs from p + 2W to p - 5W; with l = -5 it runs from p - 2W
                // to p + 5W.
                const double s = l >= 0 ? H : -H;
                const double a[2] = {p[0] + s * W[0], p[1] + s * W[1]};
                const double z[2] = {p[0] - l * W[0], p[1] - l * W[1]};
                if (!segment(f, o, a, z)) return kv::fail(1);
            }
            if (i >= 1) {
                const double* q = &P[2 * (i - 1)];
                double a[2] = {q[0], q[1]}, z[2] = {p[0], p[1]};
                if (terminators) {
                    const double along = (p[0] - q[0]) * V[0] + (p[1] - q[1]) * V[1];
                    // The sign is set afresh from the direction of each segment, so both ends move
                    // inward whichever way the points run along V. With V = (1, 0), cut 2 and feet
                    // at 0 and 10 the line goes from 2 to 8; with feet at 0 and -10 it goes from
                    // -2 to -8.
                    if (along != 0) c = along > 0 ? std::fabs(c) : -std::fabs(c);
                    for (int k = 0; k < 2; ++k) a[k] += c * V[k], z[k] -= c * V[k];
                }
                if (!segment(f, o, a, z)) return kv::fail(1);
            }
        }
        if (const int32_t st = boxPart(f, o, start)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    // Terminators.
    if (terminators && records >= 2) {
        const Bracket b = bracketOf(Part::Terminators, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        const int32_t start = o.used();
        // The copy with exchanged barbs serves the mark at a segment's start, which faces the
        // opposite way to the one at its end.
        ArrowMarker first = m;
        exchangeBarbs(first);
        const bool paired = pairedKind(f, m.kind);
        for (int32_t i = 1; i < records; ++i) {
            const double* p0 = &P[2 * (i - 1)];
            const double* p1 = &P[2 * i];
            int32_t w = 0, st = 0;
            // Paired kinds get a mark at both ends of every segment, the others one mark per foot.
            // Three records therefore give four marks when paired and three otherwise, the start
            // of the first segment being drawn only at i == 1.
            if (paired) {
                // A linear dimension does not skip marks: one that does not fit fails the whole
                // call.
                st = terminator(false, o, p0, p1, first, &w);
                if (st == 0) st = terminator(false, o, p1, p0, m, &w);
            } else {
                if (i == 1) st = terminator(false, o, p0, p1, first, &w);
                if (st == 0) st = terminator(false, o, p1, p0, first, &w);
            }
            if (st != 0) return kv::fail(st);
        }
        if (const int32_t st = boxPart(f, o, start)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }
    return finish(f, o, group, box2, outWords);
}

int32_t agfhsa(const double* element, int32_t words, double* out, int32_t capacity, int32_t* outWords)
{
    if (!element || !out || !outWords) return kv::fail(2);
    // The usable length is the smaller of the caller's words and the element's own count plus its
    // header. An element of 20 words or fewer is too short to be an angle dimension and yields no
    // output with status 0, not an error.
    const int32_t n = std::min(words, kv::db::headerCount(element) + 1);
    if (n <= 20) {
        *outWords = 0;
        return 0;
    }
    kv::WorkLevel level("agfhsa");
    const IntOptionKept option8(8);
    const DimForm& f = kForm2d;
    Template t;
    if (!readTemplate(element, t, n) || t.count < t.F + 22) return kv::fail(5);
    const double* e = element;
    const int32_t F = t.F;
    const double R = e[F + 6], T = e[F + 7];
    const int32_t decimals = highInt(e + F + 9);
    const double* S = e + F + 10;
    const int32_t f1 = lowInt(e + F + 12), f2 = highInt(e + F + 12);
    const double* A1 = e + F + 14;
    const double* B1 = e + F + 16;
    const double* A2 = e + F + 19;
    const double* B2 = e + F + 21;
    // The mode at F + 23 and the value at F + 24 are used only when both are present. Otherwise
    // mode is 0 and no text is drawn.
    const bool valueFields = t.count >= F + 24;
    const int32_t mode = valueFields ? lowInt(e + F + 23) : 0;
    const int32_t positionMode = valueFields ? highInt(e + F + 23) : 0;

    // Vertex and arc ends.
    const double d1[2] = {B1[0] - A1[0], B1[1] - A1[1]}, d2[2] = {B2[0] - A2[0], B2[1] - A2[1]};
    double C[2];
    // The vertex is where the two measured lines cross. Parallel lines have none and end with
    // status 9.
    if (!footOf(A1, d1, A2, d2, C)) return kv::fail(9);
    const double l1 = std::hypot(d1[0], d1[1]), l2 = std::hypot(d2[0], d2[1]);
    // Dividing by the line's length makes R the distance from the vertex, and a zero flag puts the
    // arc end against the line's direction. With d1 = (4, 0), R = 10 and f1 = 0, k1 is -2.5 and P1
    // lies at C - (10, 0).
    const double k1 = (f1 == 0 ? -R : R) / l1, k2 = (f2 == 0 ? -R : R) / l2;
    double P1[2] = {C[0] + k1 * d1[0], C[1] + k1 * d1[1]};
    double P2[2] = {C[0] + k2 * d2[0], C[1] + k2 * d2[1]};
    double radius = R;
    {
        // The arc sweeps from P1 to P2 through the side point's side.
        const double e1[2] = {P1[0] - C[0], P1[1] - C[1]}, e2[2] = {P2[0] - C[0], P2[1] - C[1]};
        const double ray1[4] = {C[0], C[1], P1[0], P1[1]}, ray2[4] = {C[0], C[1], P2[0], P2[1]};
        int32_t side1 = 0, side2 = 0;
        m_a6bcn1(S, ray1, &side1);
        m_a6bcn1(S, ray2, &side2);
        // A negative radius means a clockwise sweep, and -3 and 3 are used as right and left of a
        // ray. With C at the origin, P1 on +x and P2 on +y, a side point at (1, 1) keeps the
        // radius positive for a quarter turn. At (-1, -1) it is right of the first ray, so the
        // radius turns negative and the arc goes the long way round.
        const bool cw = e1[0] * e2[1] - e1[1] * e2[0] < 0;
        if (cw ? (side1 == -3 && side2 == 3) : (side1 == -3 || side2 == 3)) radius = -radius;
    }
    const bool terminators = intOpt(29) == 0;
    ArrowMarker m{};
    double cut = 0;
    if (terminators) markerOf(e + F + 8, m, cut);

    DimOut o(out, capacity);
    const bool group = AgDimGroupMode > 0;
    if (!reserveGroup(o, 10141)) return kv::fail(1);
    // Marks where the content begins, so that widenBox at the end covers all parts drawn after the
    // group's reserved words.
    const int32_t first = o.used();
    const bool box2 = intOpt(12) == 2;

    if (mode > 0) {
        const Bracket b = bracketOf(Part::Texts, t.stroke);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        double value = valueFields ? e[F + 24] : 0;
        if (mode == 1) {
            double angle = 0;
            // The signed radius selects which of the two angles at C is measured, so the value
            // belongs to the arc that is drawn. The result is in radians: a quarter turn becomes
            // 90.
            if (m_a6vag2(P1, C, P2, radius, &angle) != 0) return kv::fail(9);
            value = angle * 180 / kPi;
        }
        double frame[6];
        // The stored frame is the text origin followed by its two axes. It is used as it stands
        // unless the position mode is 0.
        std::copy(e + F, e + F + 6, frame);
        std::vector<double> el;
        if (positionMode == 0) {
            // On the arc's tangent, centred on its midpoint, raised outward.
            const double identity[6] = {0, 0, 1, 0, 0, 1};
            // A trial build in the identity frame gives the text's extent along its own x axis,
            // which is needed before it can be centred.
            if (const int32_t st = buildValueText(f, t, mode, value, 3, decimals, identity, el)) return kv::fail(st);
            double box[6], saved[6];
            // Measuring the trial text must not leave its mark on the shared running box, so the
            // box is saved and put back before the status is looked at, on failure too.
            std::copy(AgRunningBox, AgRunningBox + 6, saved);
            const int32_t st = agTextBox(el.data(), box);
            std::copy(saved, saved + 6, AgRunningBox);
            if (st != 0) return kv::fail(st);
            const double arc[7] = {P1[0], P1[1], P2[0], P2[1], C[0], C[1], radius};
            double M[2];
            // R is divided by just below, so a zero radius is turned away here together with an
            // arc that has no midpoint.
            if (m_a6amp(arc, M) != 0 || R == 0) return kv::fail(9);
            const double u[2] = {(M[0] - C[0]) / std::fabs(R), (M[1] - C[1]) / std::fabs(R)};
            // X is the outward direction u turned a quarter clockwise, so the text's up axis
            // points away from the centre. At the top of the arc u = (0, 1) gives X = (1, 0).
            const double X[2] = {u[1], -u[0]};
            // Half the sum of the box's x limits is the text's middle. A trial box from -1 to 9
            // gives 4, and the origin is moved back by 4 along X to bring that middle over M.
            const double h = (box[0] + box[3]) / 2;
            frame[0] = M[0] + T * u[0] - h * X[0], frame[1] = M[1] + T * u[1] - h * X[1];
            frame[2] = X[0], frame[3] = X[1], frame[4] = u[0], frame[5] = u[1];
        }
        if (const int32_t st = buildValueText(f, t, mode, value, 3, decimals, frame, el)) return kv::fail(st);
        if (const int32_t st = emitText(el, o)) return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    if (terminators) {
        const Bracket b = bracketOf(Part::Terminators, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        if (radius < 0) exchangeBarbs(m);
        // Tangents at both ends, turned to follow the sweep. The reference points are then P1 + t1
        // and P2 - t2, so each mark is aligned towards the arc's inside.
        double t1[2] = {-(P1[1] - C[1]), P1[0] - C[0]}, t2[2] = {-(P2[1] - C[1]), P2[0] - C[0]};
        if (radius < 0) t1[0] = -t1[0], t1[1] = -t1[1], t2[0] = -t2[0], t2[1] = -t2[1];
        const int32_t k = m.kind;
        const bool bent = k == 14 || k == 15 || k == 6 || k == 8 || k == 11;
        // In group mode the shape is preceded by two more words, which shifts the corner to be
        // patched.
        const int32_t offset = AgArrowGroupMode > 0 ? 2 : 0;
        // The apex of a triangle (kind 14: the mark's second point, 15: the
        // filled triangle's second corner) onto the arc, or the arc's end
        // itself turned to start behind the mark.
        double x = cut;
        if (k == 14) {
            // Kind 14 is turned by the extent of the filled triangle, so both triangle kinds place
            // the apex by the same measure. Only a copy changes kind.
            ArrowMarker as15 = m;
            as15.kind = 15;
            agMarkerExtent(&as15, &x);
        }
        // Arc length over radius gives the angle the mark covers, with the sweep's sign included:
        // an extent of 2 on radius 10 turns by 0.2, on radius -10 by -0.2. The second end uses
        // -alpha, so both turns go into the arc.
        const double alpha = radius != 0 ? x / radius : 0;
        // For the triangle kinds this overwrites a corner in words already written at index at, so
        // the mark has to be drawn first. For the other bent kinds it moves q itself, that is P1
        // or P2, and the arc drawn later starts and ends there.
        auto bend = [&](double* q, double turn, int32_t at, int32_t w) {
            double p[2];
            m_a6brpp(q, 1, C, turn, p);
            if (k == 14 || k == 15) {
                const int32_t apex = (k == 14 ? 3 : 4) + offset;
                // A mark that was skipped has w = 0 and is left alone, as is one too short to hold
                // the corner. Without a group offset kind 14 needs at least 5 words.
                if (w >= apex + 2) *o.at(at + apex) = p[0], *o.at(at + apex + 1) = p[1];
            } else {
                q[0] = p[0], q[1] = p[1];
            }
        };
        int32_t w = 0;
        // Taken before the call, since the terminator moves o past the words that bend may patch.
        int32_t at = o.used();
        const double ref1[2] = {P1[0] + t1[0], P1[1] + t1[1]};
        if (const int32_t st = terminator(f.skipUnfitTerminator, o, P1, ref1, m, &w)) return kv::fail(st);
        const double ref2[2] = {P2[0] - t2[0], P2[1] - t2[1]};
        if (bent) {
            bend(P1, alpha, at, w);
            at = o.used();
            if (const int32_t st = terminator(f.skipUnfitTerminator, o, P2, ref2, m, &w)) return kv::fail(st);
            bend(P2, -alpha, at, w);
        } else {
            // Straight marks leave the arc's ends where they are, and the second one takes
            // exchanged barbs because it faces back along the arc.
            ArrowMarker m2 = m;
            exchangeBarbs(m2);
            if (const int32_t st = terminator(f.skipUnfitTerminator, o, P2, ref2, m2, &w)) return kv::fail(st);
        }
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    {
        const Bracket b = bracketOf(Part::Lines, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        // The arc is built only after the terminators because they may have shortened it by moving
        // P1 and P2. Its layout is the one readCircle2d reads for 10011: ends, centre, signed
        // radius.
        const double arc[9] = {makeHeader(10011, 8), P1[0], P1[1], P2[0], P2[1], C[0], C[1], radius, 0.3};
        int32_t w = 0;
        if (const int32_t st = agOutlineToPointElement2d(arc, 9, o.at(o.used()), o.room(), &w)) return kv::fail(st);
        if (w < 0 || w > o.room()) return kv::fail(1);
        o.advance(w);
        if (const int32_t st = widenBox(f, o, first)) return kv::fail(st);
        // Here only the box was wanted. It has just been widened over all parts, so the call ends
        // with no words reported and does not go through finish.
        if (box2) {
            *outWords = 0;
            return 0;
        }
        if (!pullBracket(o, b)) return kv::fail(1);
    }
    return finish(f, o, group, box2, outWords);
}

int32_t agDimCircle2d(const double* element, double* out, int32_t capacity, int32_t* outWords)
{
    if (outWords) *outWords = 0;
    if (!element || !out || !outWords) return kv::fail(2);
    const int32_t code = kv::db::headerCode16(element);
    if (code != 10142 && code != 10143) return kv::fail(5);
    const bool diameter = code == 10142;
    const DimForm& f = kForm2d;
    Template t;
    // There is no word count from the caller here, so the element's own count is the only limit on
    // the reads.
    if (!readTemplate(element, t) || t.count < t.F + 10) return kv::fail(5);
    Circle2d curve;
    if (!readCircle2d(t, curve)) return kv::fail(5);
    const double* e = element;
    const int32_t F = t.F;
    const double T = e[F + 6];
    const int32_t decimals = highInt(e + F + 8);
    const double* D = e + F + 9;
    const double* K = curve.centre;
    const double r = curve.radius;
    const int32_t mode = curve.modeWord ? lowInt(e + curve.modeWord) : 0;
    const int32_t positionMode = curve.modeWord ? highInt(e + curve.modeWord) : 0;
    const bool terminators = intOpt(29) == 0;
    ArrowMarker m{};
    double cut = 0;
    if (terminators) markerOf(e + F + 7, m, cut);

    DimOut o(out, capacity);
    const bool group = AgDimGroupMode > 0;
    if (!reserveGroup(o, code)) return kv::fail(1);
    const int32_t first = o.used();
    const bool box2 = intOpt(12) == 2;

    if (mode > 0) {
        const Bracket b = bracketOf(Part::Texts, t.stroke);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        // A mode above 0 is possible only when modeWord is nonzero, so the stored value is known
        // to be present. For r = 5 the measured value is 10 for a diameter and 5 for a radius.
        const double value = mode == 1 ? (diameter ? 2 * r : r) : e[curve.modeWord + 1];
        double origin[2] = {e[F], e[F + 1]};
        if (positionMode == 0) {
            const double* Y = e + F + 4;
            // A diameter's text sits over the centre, a radius's over the middle of its line. With
            // K = (0, 0), r = 10, D = (1, 0), Y = (0, 1) and T = 1 the origins are (0, 1) and (5,
            // 1).
            for (int k = 0; k < 2; ++k) origin[k] = K[k] + T * Y[k] + (diameter ? 0.0 : r / 2 * D[k]);
        }
        if (const int32_t st = valueText(f, t, mode, value, diameter ? 1 : 2, decimals, origin, o))
            return kv::fail(st);
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }

    const double E1[2] = {K[0] + D[0] * r, K[1] + D[1] * r};
    const double E2[2] = {diameter ? K[0] - D[0] * r : K[0], diameter ? K[1] - D[1] * r : K[1]};
    const Bracket lines = bracketOf(Part::Lines, true);
    if (!box2 && !pushBracket(o, lines)) return kv::fail(1);
    // The line is written at full length first, and its start is kept so that its end points can
    // be changed once the terminators are in.
    const int32_t seg = o.used();
    if (!segment(f, o, E1, E2)) return kv::fail(1);
    if (!box2 && !pullBracket(o, lines)) return kv::fail(1);

    if (terminators) {
        const Bracket b = bracketOf(Part::Terminators, true);
        if (!box2 && !pushBracket(o, b)) return kv::fail(1);
        int32_t w = 0;
        if (const int32_t st = terminator(f.skipUnfitTerminator, o, E1, E2, m, &w)) return kv::fail(st);
        // Skips the segment's header word; the four words after it are its two end points. For r =
        // 5, D = (1, 0), a cut of 1 and the centre at the origin, a diameter's line becomes (4, 0)
        // to (-4, 0) and a radius's (4, 0) to (0, 0), the centre end staying uncut.
        double* line = o.at(seg + 1);
        line[0] = E1[0] - cut * D[0], line[1] = E1[1] - cut * D[1];
        if (diameter) {
            ArrowMarker m2 = m;
            exchangeBarbs(m2);
            const double start[2] = {line[0], line[1]};
            if (const int32_t st = terminator(f.skipUnfitTerminator, o, E2, start, m2, &w)) return kv::fail(st);
            line[2] = E2[0] + cut * D[0], line[3] = E2[1] + cut * D[1];
        }
        if (!box2 && !pullBracket(o, b)) return kv::fail(1);
    }
    // Done after the line has been shortened, so the box is taken from the final words.
    if (const int32_t st = widenBox(f, o, first)) return kv::fail(st);
    return finish(f, o, group, box2, outWords);
}

// Turns measured segments (mode 1) into stored ones (mode 2) by writing the current length into
// the element itself. The generator then prints that number, even if the points move later.
int32_t agDimSegLengths2d(double* element)
{
    if (!element) return kv::fail(2);
    Template t;
    if (!readTemplate(element, t) || t.count < t.F + kLinearFields - 1) return kv::fail(5);
    const double* O = element + t.F + 10;
    const double* V = element + t.F + 12;
    const double* W = element + t.F + 14;
    const int32_t records = linearRecords(t);
    double previous[2] = {0, 0};
    for (int32_t i = 0; i < records; ++i) {
        double* r = element + t.F + kLinearFields + kPointWords * static_cast<int64_t>(i);
        double foot[2];
        // Records are updated as the loop goes, so when this fails the segments before it have
        // already been frozen.
        if (!footOf(r, W, O, V, foot)) return kv::fail(9);
        if (i >= 1) {
            // The length from the previous foot to this one belongs to the previous record,
            // matching the generator's numbering; the last record is never changed.
            double* before = r - kPointWords;
            if (lowInt(before + 3) == 1) {
                // Only the low half changes. The high half holds the text position mode and has to
                // survive.
                before[3] = intPair(2, highInt(before + 3));
                before[4] = dist2(previous, foot);
            }
        }
        previous[0] = foot[0], previous[1] = foot[1];
    }
    return 0;
}

// Does the same for the single value of a diameter or radius dimension. An element without value
// fields, or with a mode other than 1, is left untouched and still returns 0, so a second call
// changes nothing.
int32_t agDimCircleValue2d(double* element)
{
    if (!element) return kv::fail(2);
    const int32_t code = kv::db::headerCode16(element);
    if (code != 10142 && code != 10143) return kv::fail(5);
    Template t;
    Circle2d curve;
    if (!readTemplate(element, t) || !readCircle2d(t, curve)) return kv::fail(5);
    if (!curve.modeWord) return 0;
    double* mode = element + curve.modeWord;
    if (lowInt(mode) != 1) return 0;
    *mode = intPair(2, highInt(mode));
    mode[1] = code == 10142 ? 2 * curve.radius : curve.radius;
    return 0;
}
