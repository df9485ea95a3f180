// 3D lines and segments.
#include <cmath>

#include <gtest/gtest.h>

#include "hlwa6/line3.h"
#include "hlwaz/status.h"

namespace t_segment_line3_test {

namespace {

// The x axis from 0 to 10. Lines and segments here are six numbers, start point then end point.
const double kA[6] = {0, 0, 0, 10, 0, 0};

TEST(Line3, MeetingOfLines)
{
    // kind is 1 when the lines meet, 0 when they are the same line, -1 when they are parallel and
    // -2 when they are skew.
    struct Case { double b[6]; int32_t kind; double p[3]; };
    const Case cases[] = {
        {{5, -5, 0, 5, 5, 0}, 1, {5, 0, 0}},
        {{5, -5, 1, 5, 5, 1}, -2, {}},
        {{0, 0.0005, 0, 10, 0.0005, 0}, 0, {}},
        {{0, 1, 0, 10, 1, 0}, -1, {}},
        {{3, 3, 0.0004, 3, -3, 0.0004}, 1, {3, 0, 0.0004}},  // within eps: the point lies on B
    };
    for (const auto& c : cases) {
        double p[3] = {9, 9, 9};
        int32_t kind = 9;
        EXPECT_EQ(m_a63cc1(kA, c.b, p, &kind), 0);
        EXPECT_EQ(kind, c.kind);
        // A point is written for kind 1; for the other kinds the 9 set above has to survive.
        if (kind == 1) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.p[i], 1e-12);
        } else {
            EXPECT_EQ(p[0], 9);
        }
        EXPECT_EQ(m_a63cc1(kA, c.b, nullptr, &kind), 0);  // the point is optional
    }
    // A B of length 0.0005 has no usable direction: status 1, and kind keeps its 9.
    const double dot[6] = {1, 1, 1, 1, 1, 1.0005};
    int32_t kind = 9;
    azerr = 0;
    EXPECT_EQ(m_a63cc1(kA, dot, nullptr, &kind), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(kind, 9);
    // Lines as point and direction. The second starts at (2, 5) and goes down by 1, yet it meets
    // the x axis at (2, 0), five steps on, so the direction's length sets no limit.
    const double p[3] = {0, 0, 0}, d[3] = {1, 0, 0}, q[3] = {2, 5, 0}, e[3] = {0, -1, 0};
    double out[3];
    EXPECT_EQ(m_a63cc1v(p, d, q, e, out, &kind), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_NEAR(out[0], 2, 1e-12);
    EXPECT_NEAR(out[1], 0, 1e-12);

    // Nearest point of B to A, also for skew lines; parallel lines give B.P1.
    const double skew[6] = {5, -5, 1, 5, 5, 1};
    m_a63cc1x(kA, skew, out);
    EXPECT_NEAR(out[0], 5, 1e-12);
    EXPECT_NEAR(out[1], 0, 1e-12);
    EXPECT_EQ(out[2], 1);
    const double parallel[6] = {0, 1, 0, 10, 1, 0};
    m_a63cc1x(kA, parallel, out);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 1);
    EXPECT_TRUE(std::isfinite(out[2]));
}

TEST(Line3, SegmentCrossings)
{
    // kind is 1 for a crossing inside both, 2 for an end of B inside A, 3 for an end of A inside
    // B, 4 for a shared end and 5 for a shared end on one line. Overlap on one line is 0, no
    // meeting is -1 and skew is -2.
    struct Case { double b[6]; int32_t kind, sub; double p[3]; };
    // For shared ends sub counts pairs: 1 is both starts, 2 is A's start with B's end, 3 is A's
    // end with B's start, 4 is both ends. So B from 20 to 10 touches A's end with its own end and
    // gives 4.
    const Case cases[] = {
        {{5, 0, 0, 5, 5, 0}, 2, 1, {5, 0, 0}},
        {{10, 0, 0, 20, 0, 0}, 5, 3, {10, 0, 0}},
        {{20, 0, 0, 10, 0, 0}, 5, 4, {10, 0, 0}},
        {{-5, 0, 0, 0, 0, 0}, 5, 2, {0, 0, 0}},
        {{5, -5, 1, 5, 5, 1}, -2, 9, {}},
        {{5, -5, 0, 5, 5, 0}, 1, 9, {5, 0, 0}},
        {{0, 0, 0, 0, 0, 5}, 4, 1, {0, 0, 0}},
        {{0, 0, 5, 10, 0, 0}, 4, 4, {10, 0, 0}},
        {{2, 0, 0, 7, 0, 0}, 0, 9, {}},
        {{12, 0, 0, 20, 0, 0}, -1, 9, {}},
        {{12, -1, 0, 12, 1, 0}, -1, 9, {}},  // lines meet beyond A
        {{-5, 0, 0, 5, 0, 0}, 0, 9, {}},
    };
    for (const auto& c : cases) {
        double p[3] = {9, 9, 9};
        // Kinds in which no end takes part leave sub alone, so their cases expect this 9.
        int32_t kind = 99, sub = 9;
        EXPECT_EQ(m_a63cc3(kA, c.b, p, &kind, &sub), 0);
        EXPECT_EQ(kind, c.kind) << c.b[0] << "," << c.b[3];
        EXPECT_EQ(sub, c.sub) << c.b[0] << "," << c.b[3];
        if (kind >= 1) {
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.p[i], 1e-12);
        }
    }
    // A's end on B's interior.
    const double longB[6] = {0, -5, 0, 0, 5, 0};
    double p[3];
    int32_t kind, sub;
    EXPECT_EQ(m_a63cc3(kA, longB, p, &kind, &sub), 0);
    EXPECT_EQ(kind, 3);
    EXPECT_EQ(sub, 1);
    // A B of two equal points is status 1, even though that point lies on A.
    const double dot[6] = {5, 0, 0, 5, 0, 0};
    EXPECT_EQ(m_a63cc3(kA, dot, p, &kind, &sub), 1);
}

TEST(Line3, DoSegmentsMeet)
{
    // A runs from 10 down to 0, so a range test that expects the smaller end first would fail
    // here.
    const double a[6] = {10, 0, 0, 0, 0, 0};
    // kind is 1 for meeting in a point, 0 for overlap on one line, -1 for apart and -2 for skew.
    struct Case { double b[6]; int32_t kind; };
    // B at height 1 misses A's box and gives -1, though the lines are skew. When B starts at
    // height 0.0005 the boxes touch within eps, so the lines are compared and the answer is -2.
    const Case cases[] = {
        {{10.0008, 0, 0, 20, 0, 0}, 1},  // ends meet within eps
        {{-10, 0, 0, 5, 0, 0}, 0},
        {{20, 0, 0, 30, 0, 0}, -1},
        {{5, -5, 0, 5, 5, 0}, 1},
        {{5, -5, 1, 5, 5, 1}, -1},       // the boxes are tested before the lines
        {{5, -5, 0.0005, 5, 5, 1}, -2},
        {{5, 1, 0, 5, 5, 0}, -1},        // the lines meet outside B
        {{0, 3, 0, 10, 3, 0}, -1},       // parallel
    };
    for (const auto& c : cases) {
        int32_t kind = 9;
        EXPECT_EQ(m_a63cr3(a, c.b, &kind), 0);
        EXPECT_EQ(kind, c.kind) << c.b[0];
    }
    // Along z with equal y and z components the axis is z.
    const double diag[6] = {0, 0, 0, 0, 4, 4}, touch[6] = {0, 4.0005, 4, 0, 8, 8};
    int32_t kind = 9;
    EXPECT_EQ(m_a63cr3(diag, touch, &kind), 0);
    EXPECT_EQ(kind, 1);
}

TEST(Line3, PointPositions)
{
    // pos has the same order along the segment as in the 2D distance calls, -2 to 2, and 3 means
    // that the point is off the line.
    struct Case { double x[3]; int32_t pos; };
    const Case cases[] = {
        {{0, 0, 0.0005}, -1}, {{5, 0, 0}, 0}, {{-1, 0, 0}, -2},
        {{11, 0, 0}, 2}, {{5, 1, 0}, 3}, {{10, 0.0005, 0}, 1},
    };
    for (const auto& c : cases) {
        int32_t pos = 9;
        EXPECT_EQ(m_a63cn3(c.x, kA, &pos), 0);
        EXPECT_EQ(pos, c.pos);
    }
    int32_t pos = 9;
    // Both points lie far beyond the segment's ends, so m_a63cn1 looks at the endless line: 0.002
    // off it is 3, 0.0009 off it is 0.
    const double off[3] = {50, 0.002, 0}, on[3] = {-50, 0.0009, 0};
    EXPECT_EQ(m_a63cn1(off, kA, &pos), 0);
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(m_a63cn1(on, kA, &pos), 0);
    EXPECT_EQ(pos, 0);
    // A direction of length 0.0009 is too short and gives status 1.
    const double p[3] = {0, 0, 0}, tiny[3] = {0, 0.0009, 0};
    EXPECT_EQ(m_a63cn1v(on, p, tiny, &pos), 1);
    const double dot[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_EQ(m_a63cn3(on, dot, &pos), 1);

    const double p1[3] = {0, 0, 0}, p3[3] = {2, 0, 0};
    struct Mid { double p2[3]; int32_t answer; };
    // 0 means that the middle point is on the line through P1 and P3. (7, 0, 0.0009) lies well
    // past P3 and still counts, so this is no test for lying between them.
    const Mid mids[] = {{{1, 0.0005, 0}, 0}, {{1, 0.01, 0}, 1}, {{7, 0, 0.0009}, 0}};
    for (const auto& m : mids) {
        int32_t answer = 9;
        m_a63cl2(p1, m.p2, p3, &answer);
        EXPECT_EQ(answer, m.answer);
    }
    int32_t answer = 9;
    m_a63cl2(p1, p3, p1, &answer);  // P1 = P3: always on the "line"
    EXPECT_EQ(answer, 0);
}

TEST(Line3, MatrixProduct)
{
    // Three rows for the axes, then one row for the shift; points multiply from the left. The
    // product applies the first matrix first: (1, 2, 3) times turn is 1 * (0, 1, 0) + 2 * (-1, 0,
    // 0) + 3 * (0, 0, 1) = (-2, 1, 3).
    const double move[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 2, 3};
    const double turn[12] = {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0};
    double r[12];
    m_a6bcm3(move, turn, r);
    // The origin moves to (1, 2, 3), then turns to (-2, 1, 3).
    EXPECT_EQ(r[9], -2);
    EXPECT_EQ(r[10], 1);
    EXPECT_EQ(r[11], 3);
    // In place on either input.
    double m1[12], m2[12];
    std::copy(move, move + 12, m1);
    std::copy(turn, turn + 12, m2);
    // The order of the two calls matters: this one overwrites m1 but only reads m2, which the next
    // call needs as it was.
    m_a6bcm3(m1, m2, m1);
    m_a6bcm3(move, m2, m2);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(m1[i], r[i]);
        EXPECT_EQ(m2[i], r[i]);
    }
}

}  // namespace

}  // namespace t_segment_line3_test
