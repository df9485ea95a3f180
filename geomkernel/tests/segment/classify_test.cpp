// Crossings and classification of 2D lines and segments.
#include <gtest/gtest.h>

#include "hlwa6/segment.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"

namespace t_segment_classify_test {

namespace {

// Checks, table by table, the integer codes and points returned when 2D lines, segments, rays and
// points are compared. Each loop presets its outputs to values no routine should return, so an
// expected sentinel proves that the slot was left alone. The codes depend on a shared length
// tolerance, 0.001 in these tables, and rows just inside and just outside it fix where a result
// flips. Failing calls return a status and put the same number in the global azerr, while
// successful ones leave it as it was. Tests that check azerr therefore set it first, and the one
// that changes the tolerance has to put it back.
constexpr double kNo = -999;     // marks a point slot that must stay unwritten
// Equal in value to kNo, so tables may use either one in a coordinate slot; the two must stay
// equal.
constexpr int32_t kNoCode = -999;  // the same for a code

// Start x, start y, end x, end y. Lines are given the same way, by two points on them.
struct Seg {
    double v[4];
};

TEST(LineCrossing, AxisShortcutsAndGeneralLines)
{
    struct Case {
        Seg a, b;
        // 1 is a crossing, 0 the same line and -1 parallel lines apart. The point is written for 1
        // only.
        int32_t kind;
        double x, y;
    };
    // Both inputs are unbounded lines: (0,0)-(4,4) and (8,8)-(12,12) share no point as segments
    // but still count as coincident.
    const Case cases[] = {
        {{0, 0, 10, 0}, {5, -5, 5, 5}, 1, 5, 0},          // A horizontal
        {{0, 0, 10, 0}, {0, 0.0005, 10, 0.0005}, 0, kNo, kNo},  // 0.0005 apart: coincide
        {{0, 0, 10, 0}, {0, 0.002, 10, 0.002}, -1, kNoCode, kNoCode},   // 0.002 apart: parallel
        {{3, -1, 3, 4}, {0, 0, 4, 4}, 1, 3, 3},            // A vertical
        {{0, 0, 4, 4}, {0, 2, 8, 2}, 1, 2, 2},             // B horizontal
        {{0, 0, 4, 4}, {0, 4, 4, 0}, 1, 2, 2},             // general
        {{0, 0, 4, 4}, {1, 0, 5, 4}, -1, kNoCode, kNoCode},        // general parallel
        {{0, 0, 4, 4}, {8, 8, 12, 12}, 0, kNo, kNo},       // general coincident
        {{2, 2, 2, 2}, {0, 0, 4, 4}, 1, 2, 2},             // zero length: horizontal y = 2
    };
    for (const auto& c : cases) {
        double p[2] = {kNo, kNo};
        int32_t kind = 99;
        EXPECT_EQ(m_a6bcc1(c.a.v, c.b.v, p, &kind), 0);
        EXPECT_EQ(kind, c.kind) << c.a.v[0] << "," << c.b.v[0];
        EXPECT_DOUBLE_EQ(p[0], c.x);
        EXPECT_DOUBLE_EQ(p[1], c.y);
        int32_t k2 = 99;
        // The form without a point has to agree with the full one on every row.
        m_a6bcr1(c.a.v, c.b.v, &k2);
        EXPECT_EQ(k2, c.kind);
    }
}

TEST(LineCrossing, PointAndDirectionForms)
{
    // Each line is a point plus a direction: (0,0) + 2(1,1) and (4,0) + 2(-1,1) both give (2,2).
    const double p[2] = {0, 0}, d[2] = {1, 1}, q[2] = {4, 0}, e[2] = {-1, 1};
    double out[2] = {kNo, kNo};
    int32_t kind = 99;
    EXPECT_EQ(m_a6bcc1v(p, d, q, e, out, &kind), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_DOUBLE_EQ(out[0], 2);
    EXPECT_DOUBLE_EQ(out[1], 2);

    // A direction shorter than the tolerance is refused. The status 2 belongs to the second line's
    // direction here, and kind stays unwritten.
    const double shortDir[2] = {0.0005, 0};
    azerr = 0;
    kind = 99;
    EXPECT_EQ(m_a6bcc1v(p, d, q, shortDir, out, &kind), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(kind, 99);

    // Parallel lines: the second test compares the far ends P + D and Q + E.
    const double q2[2] = {5, 5}, e2[2] = {2, 2};
    EXPECT_EQ(m_a6bcc1v(p, d, q2, e2, nullptr, &kind), 0);
    EXPECT_EQ(kind, 0);
    const double q3[2] = {0, 1};
    EXPECT_EQ(m_a6bcc1v(p, d, q3, e2, nullptr, &kind), 0);
    EXPECT_EQ(kind, -1);

    // Unit directions, absolute tests.
    const double ux[2] = {1, 0}, uy[2] = {0, 1};
    const double q4[2] = {3, -7};
    m_a6bcc1nv(p, ux, q4, uy, out, &kind);
    EXPECT_EQ(kind, 1);
    EXPECT_DOUBLE_EQ(out[0], 3);
    EXPECT_DOUBLE_EQ(out[1], 0);
    // These bracket the tolerance of 0.001: 0.0009 off is the same line and 0.0011 off is a
    // parallel one.
    const double near[2] = {7, 0.0009}, far[2] = {7, 0.0011};
    m_a6bcc1nv(p, ux, near, ux, out, &kind);
    EXPECT_EQ(kind, 0);
    m_a6bcc1nv(p, ux, far, ux, out, &kind);
    EXPECT_EQ(kind, -1);
}

TEST(SegmentAgainstLine, KindsAndPoints)
{
    struct Case {
        Seg s;
        // 1 means the segment crosses between its ends, 2 that its start is on the line, 3 its
        // end, 0 both, and -1 that it does not reach the line. For 0 the start is the reported
        // point.
        int32_t kind;
        double x, y;
    };
    const Seg line = {{0, 0, 10, 0}};
    const Case cases[] = {
        {{2, -2, 6, 2}, 1, 4, 0},
        {{2, 0.0005, 6, 2}, 2, 2, 0.0005},   // start on the line: the start itself
        {{2, -2, 6, 0}, 3, 6, 0},
        {{2, 0, -6, 0}, 0, 2, 0},             // both on, beyond the line's points too
        {{2, 1, 6, 2}, -1, kNoCode, kNoCode},
    };
    for (const auto& c : cases) {
        double p[2] = {kNo, kNo};
        int32_t kind = 99;
        EXPECT_EQ(m_a6bcc2(c.s.v, line.v, p, &kind), 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_DOUBLE_EQ(p[0], c.x);
        EXPECT_DOUBLE_EQ(p[1], c.y);
    }
    // A line whose two points are closer than the tolerance has no usable direction: status 1, and
    // kind is left alone.
    const Seg shortLine = {{0, 0, 0.0009, 0}};
    int32_t kind = 99;
    azerr = 0;
    EXPECT_EQ(m_a6bcc2(cases[0].s.v, shortLine.v, nullptr, &kind), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(kind, 99);
}

TEST(SegmentAgainstLine, AxisLinesUseAbsoluteTests)
{
    struct Case {
        Seg s;
        int32_t flag;  // 0 horizontal y = c, 1 vertical x = c
        double c;
        int32_t kind;
        double x, y;
    };
    // Here a touching end is reported with the line's own coordinate: x = 1.0009 comes back as 1,
    // whereas the general form above returns the end unchanged, 0.0005 off the line.
    const Case cases[] = {
        {{0, -1, 0, 1}, 0, 0, 1, 0, 0},
        {{0, 0, 0, 1}, 0, 0, 2, 0, 0},
        {{0, 0, 3, 0}, 0, 0, 0, 0, 0},
        {{1, 3, 5, 1}, 0, 1, 3, 5, 1},
        {{1, 3, 5, 4}, 0, 1, -1, kNoCode, kNoCode},
        {{-1, 2, 3, 6}, 1, 1, 1, 1, 4},
        {{1.0009, 2, 3, 6}, 1, 1, 2, 1, 2},    // within eps of the line, however short
        {{-1, 2, 1, 6}, 1, 1, 3, 1, 6},
    };
    for (const auto& c : cases) {
        double p[2] = {kNo, kNo};
        int32_t kind = 99;
        m_a6bcc2xy(c.flag, c.s.v, c.c, p, &kind);
        EXPECT_EQ(kind, c.kind) << c.s.v[0] << " " << c.flag;
        EXPECT_DOUBLE_EQ(p[0], c.x);
        EXPECT_DOUBLE_EQ(p[1], c.y);
        // This form handles horizontal lines only, so the vertical rows are left out. It also runs
        // without a place for the point.
        if (c.flag == 0) {
            int32_t k2 = 99;
            m_a6bcc2x(c.s.v, c.c, nullptr, &k2);
            EXPECT_EQ(k2, c.kind);
        }
    }
}

// One segment B set against a fixed A. Kind 1 is a crossing inside both, 2 an end of B inside A, 3
// an end of A inside B, 4 two ends meeting at an angle, 5 two ends meeting in line, 0 a collinear
// overlap and -1 no contact.
struct SegCase {
    Seg b;
    int32_t kind;
    // For kinds 2 and 3, 1 is the start and 2 the end of the touching segment. For 4 and 5 it
    // names the pair of ends: 1 is A's start with B's start, 2 A's start with B's end, 3 A's end
    // with B's start, 4 A's end with B's end.
    int32_t sub;
    double x, y;
    // The short form folds kinds 1 to 5 into 1, keeping 0 and -1.
    int32_t crossKind;  // m_a6bcr3
};

TEST(SegmentAgainstSegment, EveryKindAgainstAHorizontalSegment)
{
    const Seg a = {{0, 0, 10, 0}};
    // Where ends meet within the tolerance the point is A's end: B starting at 10.0005 reports 10.
    // The segment from (10,-1) to (12,1) gets past a box comparison, since the boxes touch at x =
    // 10, but meets A's line at x = 11, beyond A.
    const SegCase cases[] = {
        {{5, -5, 5, 5}, 1, kNoCode, 5, 0, 1},
        {{5, 0, 5, 5}, 2, 1, 5, 0, 1},
        {{5, 5, 5, 0}, 2, 2, 5, 0, 1},
        {{10, 0, 10, 5}, 4, 3, 10, 0, 1},
        {{10, 0, 20, 0}, 5, 3, 10, 0, 1},
        {{20, 0, 10, 0}, 5, 4, 10, 0, 1},
        {{5, 0, 15, 0}, 0, kNoCode, kNo, kNo, 0},
        {{11, 0, 20, 0}, -1, kNoCode, kNo, kNo, -1},
        {{10.0005, 0, 20, 0}, 5, 3, 10, 0, 1},
        {{-5, 0, 0, 0}, 5, 2, 0, 0, 1},
        {{0, 0, -5, 0}, 5, 1, 0, 0, 1},
        {{0, 0, 0, 5}, 4, 1, 0, 0, 1},
        {{0, 5, 0, 0}, 4, 2, 0, 0, 1},
        {{10, 5, 10, 0}, 4, 4, 10, 0, 1},
        {{5, 1, 5, 5}, -1, kNoCode, kNo, kNo, -1},      // apart in y by the box test
        {{12, -5, 12, 5}, -1, kNoCode, kNo, kNo, -1},   // apart in x
        {{10, -1, 12, 1}, -1, kNoCode, kNo, kNo, -1},   // crosses A's line beyond A
        {{-2, 5, 18, -5}, 1, kNoCode, 8, 0, 1},
    };
    for (const auto& c : cases) {
        double p[2] = {kNo, kNo};
        // Reset for each row, because sub is written only for kinds 2 to 5 and an old value would
        // hide a missing write.
        int32_t kind = 99, sub = kNoCode;
        EXPECT_EQ(m_a6bcc3(a.v, c.b.v, p, &kind, &sub), 0);
        EXPECT_EQ(kind, c.kind) << c.b.v[0] << "," << c.b.v[1] << " " << c.b.v[2] << "," << c.b.v[3];
        EXPECT_EQ(sub, c.sub) << c.b.v[0] << "," << c.b.v[1];
        EXPECT_DOUBLE_EQ(p[0], c.x);
        EXPECT_DOUBLE_EQ(p[1], c.y);
        int32_t k2 = 99;
        m_a6bcr3(a.v, c.b.v, &k2);
        EXPECT_EQ(k2, c.crossKind);
    }
}

TEST(SegmentAgainstSegment, EndsOfAOnB)
{
    // The roles are swapped so that the horizontal segment is B, which brings out kind 3.
    const Seg b = {{0, 0, 10, 0}};
    const struct {
        Seg a;
        int32_t kind, sub;
        double x, y;
    } cases[] = {
        {{5, 0, 5, 5}, 3, 1, 5, 0},
        {{5, 5, 5, 0}, 3, 2, 5, 0},
        {{3, 3, 7, -3}, 1, kNoCode, 5, 0},
    };
    for (const auto& c : cases) {
        double p[2] = {kNo, kNo};
        int32_t kind = 99, sub = kNoCode;
        m_a6bcc3(c.a.v, b.v, p, &kind, &sub);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(sub, c.sub);
        EXPECT_DOUBLE_EQ(p[0], c.x);
        EXPECT_DOUBLE_EQ(p[1], c.y);
    }
}

TEST(CollinearRelation, RelationsAndDetails)
{
    const Seg a = {{0, 0, 10, 0}};
    // Relations: 0 same ends, 1 B inside A sharing an end, 2 A inside B sharing an end, 3 B
    // strictly inside A, 4 A strictly inside B, 5 partial overlap, 6 end to end, 7 apart. For 3
    // and 4 the detail is 1 for equal and 2 for opposite directions; for the others but 0 it names
    // a pair of ends, numbered as in SegCase. For 7 that is the facing pair: A's end at 10 and B's
    // start at 12 give 3.
    const struct {
        Seg b;
        int32_t status, relation, detail;
    } cases[] = {
        {{2, 0, 5, 0}, 0, 3, 1},
        {{5, 0, 2, 0}, 0, 3, 2},
        {{-5, 0, 5, 0}, 0, 5, 2},
        {{0, 0, 5, 0}, 0, 1, 1},
        {{10, 0, 15, 0}, 0, 6, 3},
        {{12, 0, 15, 0}, 0, 7, 3},
        {{15, 0, 12, 0}, 0, 7, 4},
        {{-5, 0, -2, 0}, 0, 7, 2},
        {{0, 1, 5, 1}, 1, kNoCode, kNoCode},
        {{0, 0, 5, 5}, 1, kNoCode, kNoCode},
        {{10, 0, 0, 0}, 0, 0, kNoCode},
        {{0, 0, 10, 0}, 0, 0, kNoCode},
        {{-5, 0, 15, 0}, 0, 4, 1},
        {{15, 0, -5, 0}, 0, 4, 2},
        {{5, 0, 15, 0}, 0, 5, 3},
        {{0, 0, 20, 0}, 0, 2, 1},     // A inside B sharing the start
        {{5, 0, 10, 0}, 0, 1, 4},     // B inside A sharing the end
        {{-5, 0, 0, 0}, 0, 6, 2},     // end to end before A
        {{0, 0, -5, 0}, 0, 6, 1},
        {{15, 0, 10, 0}, 0, 6, 4},
        {{10, 0, 5, 0}, 0, 1, 3},
        {{5, 0, 0, 0}, 0, 1, 2},
    };
    for (const auto& c : cases) {
        int32_t relation = kNoCode, detail = kNoCode;
        // Cleared for each row, since a success after a failing row would leave the old code
        // standing.
        azerr = 0;
        EXPECT_EQ(m_a6bccs(a.v, c.b.v, &relation, &detail), c.status);
        EXPECT_EQ(azerr, c.status);
        EXPECT_EQ(relation, c.relation) << c.b.v[0] << " " << c.b.v[2];
        EXPECT_EQ(detail, c.detail) << c.b.v[0] << " " << c.b.v[2];
    }
}

TEST(PointPosition, AgainstLineAndSegment)
{
    const Seg s = {{0, 0, 10, 0}};
    // segPos runs along the segment: -2 before it, -1 at its start, 0 inside, 1 at its end, 2
    // beyond, with 3 to the left and -3 to the right. linePos knows only 0, 3 and -3. onPiece
    // ignores the sideways distance: 1 near the start, 2 between, 3 near the end, 0 outside, so
    // (5, 1) gives 2.
    const struct {
        double x, y;
        int32_t segPos, linePos, onPiece;
    } cases[] = {
        {0.0005, 0, -1, 0, 1}, {5, 0, 0, 0, 2},  {-1, 0, -2, 0, 0}, {11, 0, 2, 0, 0},
        {5, 1, 3, 3, 2},       {5, -1, -3, -3, 2}, {10, 0.0009, 1, 0, 3},
    };
    for (const auto& c : cases) {
        const double x[2] = {c.x, c.y};
        int32_t pos = 99;
        EXPECT_EQ(m_a6bcn3(x, s.v, &pos), 0);
        EXPECT_EQ(pos, c.segPos) << c.x << "," << c.y;
        EXPECT_EQ(m_a6bcn1(x, s.v, &pos), 0);
        EXPECT_EQ(pos, c.linePos);
        m_a6spck(s.v, x, &pos);
        EXPECT_EQ(pos, c.onPiece);
    }
    // Both ends within eps of the middle of a 0.0015 segment: a tie gives 1.
    const Seg tiny = {{0, 0, 0.0015, 0}};
    // 0.0006 is within the tolerance of both ends, being 0.0009 from the far one, and the nearer
    // end wins, so the answer is -1.
    const double middle[2] = {0.00075, 0}, nearStart[2] = {0.0006, 0};
    int32_t pos = 99;
    EXPECT_EQ(m_a6bcn3(middle, tiny.v, &pos), 0);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(m_a6bcn3(nearStart, tiny.v, &pos), 0);
    EXPECT_EQ(pos, -1);

    // Just under the tolerance in length, so both routines refuse it with status 1 and leave pos
    // at 99.
    const Seg tooShort = {{0, 0, 0.0009, 0}};
    pos = 99;
    azerr = 0;
    EXPECT_EQ(m_a6bcn3(middle, tooShort.v, &pos), 1);
    EXPECT_EQ(m_a6bcn1(middle, tooShort.v, &pos), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(pos, 99);
}

TEST(PointPosition, TolerancesFollowTheRecord)
{
    double saved = 0;
    // The tolerance outlives the test, so it is read first and put back below. The checks use
    // EXPECT, which carries on after a failure; an ASSERT could return before the restore and
    // upset later tests.
    m_a6z7eg(&saved);
    m_a6z7es(0.0001);
    const Seg s = {{0, 0, 10, 0}};
    const double x[2] = {5, 0.0005};
    int32_t pos = 99;
    m_a6bcn3(x, s.v, &pos);
    EXPECT_EQ(pos, 3);
    m_a6z7es(saved);
    m_a6bcn3(x, s.v, &pos);
    EXPECT_EQ(pos, 0);
}

TEST(ThreePoints, SideOfTheMiddlePoint)
{
    // The side is that of P2 seen along the unbounded line from P1 to P3: 1 left, -1 right, 0 on
    // it.
    const struct {
        double p1[2], p2[2], p3[2];
        int32_t side;
    } cases[] = {
        {{0, 0}, {1, 1}, {2, 0}, 1},
        {{0, 0}, {1, -1}, {2, 0}, -1},
        {{0, 0}, {1, 0.0005}, {2, 0}, 0},
        {{0, 0}, {5, 0.0005}, {2, 0}, 0},  // beyond P3 but on the line
    };
    for (const auto& c : cases) {
        int32_t side = 99;
        m_a6bcl2(c.p1, c.p2, c.p3, &side);
        EXPECT_EQ(side, c.side);
    }
}

TEST(ThreePoints, LegsAgainstALineThroughTheCorner)
{
    const double c[2] = {0, 0};
    // The line lies at y = 5, away from the corner: only its direction matters, as if it were
    // moved through c.
    const Seg unitX = {{5, 5, 6, 5}};
    // Codes: 0 legs on opposite sides, 1 on the same side, 2 and 3 only the second leg on the
    // line, pointing forward or backward, 4 and 5 the same for the first leg, 6 both on it in
    // opposite directions, 7 both backward, 8 both forward. Two legs of no length give 6.
    const struct {
        double p1[2], p2[2];
        int32_t code;
    } cases[] = {
        {{1, 1}, {1, -1}, 0},   {{1, 1}, {-1, 2}, 1},   {{1, 1}, {2, 0}, 2},
        {{1, 1}, {-2, 0}, 3},   {{2, 0}, {1, 1}, 4},    {{-2, 0}, {1, 1}, 5},
        {{-1, 0}, {1, 0}, 6},   {{-1, 0}, {-2, 0}, 7},  {{1, 0}, {2, 0}, 8},
        {{0, 0}, {0, 0}, 6},    {{1, 0.0009}, {2, -0.0009}, 8},
    };
    for (const auto& k : cases) {
        int32_t code = 99;
        m_a6bcl1(k.p1, c, k.p2, unitX.v, &code);
        EXPECT_EQ(code, k.code) << k.p1[0] << "," << k.p1[1] << " " << k.p2[0] << "," << k.p2[1];
    }
    // The products are not scaled by the line's length: with a line ten
    // units long a leg 0.0005 off is no longer on it.
    const Seg longX = {{0, 0, 10, 0}};
    // The product is 10 * 0.0005 = 0.005, above 0.001, so the first leg counts as off the line and
    // the code is 2 instead of 8.
    const double p1[2] = {1, 0.0005}, p2[2] = {2, 0};
    int32_t code = 99;
    m_a6bcl1(p1, c, p2, longX.v, &code);
    EXPECT_EQ(code, 2);
}

TEST(RayCrossing, HorizontalAndVerticalRays)
{
    const double p[2] = {0, 0};
    // The ray runs from p towards +x. Kind 1 crosses it downwards and 2 upwards; 3 and 4 start on
    // it and go down or up; 5 and 6 end on it from above or below. -2 lies along the ray, -3
    // passes through p itself, and 0 misses. Telling the directions apart lets touching ends be
    // paired up when crossings are counted.
    const struct {
        Seg s;
        int32_t kind;
        double x, y;
    } horizontal[] = {
        {{1, 1, 1, -1}, 1, 1, 0},       {{1, -1, 1, 1}, 2, 1, 0},
        {{1, 0, 1, -1}, 3, 1, 0},       {{1, 0, 1, 1}, 4, 1, 0},
        {{1, 1, 1, 0}, 5, 1, 0},        {{1, -1, 1, 0}, 6, 1, 0},
        {{0, 1, 0, -1}, -3, 0, 0},      {{1, 0, 2, 0}, -2, kNo, kNo},
        {{-2, 0, -1, 0}, 0, kNo, kNo},  {{-1, 0, 1, 0}, -3, kNo, kNo},
        {{1, 1, 2, 2}, 0, kNo, kNo},    {{-1, -1, 3, 1}, 2, 1, 0},
    };
    for (const auto& c : horizontal) {
        double out[2] = {kNo, kNo};
        int32_t kind = 99;
        m_a6bcr13x(p, c.s.v, out, &kind);
        EXPECT_EQ(kind, c.kind) << c.s.v[0] << "," << c.s.v[1] << " " << c.s.v[2] << "," << c.s.v[3];
        EXPECT_DOUBLE_EQ(out[0], c.x);
        EXPECT_DOUBLE_EQ(out[1], c.y);
    }
    // Vertical ray: left plays above; offsets along y.
    const double q[2] = {2, 3};
    const struct {
        Seg s;
        int32_t kind;
        double x, y;
    } vertical[] = {
        {{1, 5, 3, 5}, 1, 2, 5},       {{3, 5, 1, 5}, 2, 2, 5},
        {{2, 5, 3, 5}, 3, 2, 5},       {{2, 5, 1, 5}, 4, 2, 5},
        {{1, 5, 2, 5}, 5, 2, 5},       {{3, 5, 2, 5}, 6, 2, 5},
        {{1, 3, 3, 3}, -3, 2, 3},      {{2, 4, 2, 6}, -2, kNo, kNo},
        {{2, 1, 2, 2}, 0, kNo, kNo},   {{2, 1, 2, 6}, -3, kNo, kNo},
    };
    for (const auto& c : vertical) {
        double out[2] = {kNo, kNo};
        int32_t kind = 99;
        m_a6bcr13y(q, c.s.v, out, &kind);
        EXPECT_EQ(kind, c.kind) << c.s.v[0] << "," << c.s.v[1] << " " << c.s.v[2] << "," << c.s.v[3];
        EXPECT_DOUBLE_EQ(out[0], c.x);
        EXPECT_DOUBLE_EQ(out[1], c.y);
    }
}

TEST(SegmentCrossings, SuccessLeavesTheStatusWordAlone)
{
    // A value none of these calls would set, so it survives only if success never writes the word,
    // not even a zero.
    azerr = 77;
    const Seg a = {{0, 0, 10, 0}}, b = {{5, -5, 5, 5}};
    int32_t kind = 0, sub = 0, pos = 0, rel = 0, det = 0;
    // A null point pointer is accepted even where a crossing exists; the caller then gets the
    // codes alone.
    m_a6bcc1(a.v, b.v, nullptr, &kind);
    m_a6bcc2(a.v, b.v, nullptr, &kind);
    m_a6bcc3(a.v, b.v, nullptr, &kind, &sub);
    // The first two doubles of b, its start (5, -5), serve as the point.
    m_a6bcn3(b.v, a.v, &pos);
    m_a6bccs(a.v, a.v, &rel, &det);
    EXPECT_EQ(azerr, 77);
}

}  // namespace

}  // namespace t_segment_classify_test
