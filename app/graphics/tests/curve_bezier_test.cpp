#include "curve_fixture.h"

namespace curvebezier {

using namespace curvetest;

using Bezier = CurveTest;

// A 3D Bezier element (16 or 17) from its segments' control points.
Words bezElement(int32_t code, std::initializer_list<std::array<double, 12>> segments, double factor = 0)
{
    const int32_t m = static_cast<int32_t>(segments.size());
    Words e{hdr(code, 12 * m + 2), factor, ints(m, 0)};
    for (const auto& s : segments) e.insert(e.end(), s.begin(), s.end());
    return e;
}

constexpr std::array<double, 12> kStraight{0, 0, 0, 100, 0, 0, 200, 0, 0, 300, 0, 0};

TEST_F(Bezier, BernsteinBasis) {
    double v[11];
    ASSERT_EQ(agBernstein(v, 0.5, 3), 0);
    const double expect[4] = {0.125, 0.375, 0.375, 0.125};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(v[i], expect[i]);
    ASSERT_EQ(agBernstein(v, 0.25, 9), 0);
    double sum = 0;
    for (int i = 0; i < 10; ++i) sum += v[i];
    EXPECT_NEAR(sum, 1, 1e-15);
    EXPECT_DOUBLE_EQ(v[9], std::pow(0.25, 9));
    EXPECT_EQ(agBernstein(v, 0.5, 10), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(agBernstein(v, 0.5, -1), 2);
}

TEST_F(Bezier, GlobalParameterPicksTheSegment) {
    // Two segments that do not join: which one is evaluated shows.
    const auto e = bezElement(16, {{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}, {10, 5, 0, 11, 5, 0, 12, 5, 0, 13.1, 5.3, 0}});
    double p[3];
    ASSERT_EQ(agBezEvalElem(p, e.data(), 1.0, 0, 0), 0);
    EXPECT_EQ(p[0], 10);  // segment 1 at t = 0
    ASSERT_EQ(agBezEvalElem(p, e.data(), 2.0 - 1e-11, 0, 0), 0);
    EXPECT_TRUE(bitEqual(p, e.data() + 3 + 12 + 9, 3));  // the stored end, exactly
    ASSERT_EQ(agBezEvalElem(p, e.data(), 9e-11, 0, 0), 0);
    EXPECT_EQ(p[0], 0);
    ASSERT_EQ(agBezEvalElem(p, e.data(), 0.5, 0, 1), 0);
    EXPECT_DOUBLE_EQ(p[0], 1);
    // Kinds and codes without handling.
    EXPECT_EQ(agBezEvalElem(p, e.data(), 0.5, 0, 2), 8);
    EXPECT_EQ(agBezEval(p, 55, e.data() + 2, 0.5, 0, 0), 8);
    EXPECT_EQ(agBezEval(p, 57, e.data() + 2, 0.5, 0, 0), 8);
    EXPECT_EQ(agBezEval(p, 18, e.data() + 2, 0.5, 0, 0), 4);
    const double noSegments[2] = {ints(0, 0), 0};
    EXPECT_EQ(agBezEval(p, 16, noSegments, 0.5, 0, 0), 4);
    // A degenerate tangent.
    const auto dot = bezElement(16, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
    EXPECT_EQ(agBezEvalElem(p, dot.data(), 0.5, 0, 1), 6);
    // The record form: code in the first word, then the counts.
    Words rec{ints(16, 0)};
    rec.insert(rec.end(), e.begin() + 2, e.end());
    ASSERT_EQ(agBezEvalRec(p, rec.data(), 1.0, 0, 0), 0);
    EXPECT_EQ(p[0], 10);
}

TEST_F(Bezier, SpeedLengthAndSplit) {
    double speed = 0;
    agBezMidSpeed(&speed, kStraight.data());
    EXPECT_NEAR(speed, 300, 1e-9);

    // Uneven speed along a straight line still measures its length.
    const double bunched[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 300, 0, 0};
    double len = 0;
    ASSERT_EQ(agBezLength(&len, 1, bunched), 0);
    EXPECT_NEAR(len, 300, 0.01);
    EXPECT_EQ(agBezLength(&len, 0, bunched), 4);
    EXPECT_EQ(agBezLength(&len, -1, bunched), 4);
    const double bunched2[8] = {0, 0, 0, 0, 0, 0, 0, 400};
    ASSERT_EQ(agBezLength2d(&len, 1, bunched2), 0);
    EXPECT_NEAR(len, 400, 0.01);

    const auto two = bezElement(17, {kStraight, {300, 0, 0, 300, 100, 0, 300, 200, 0, 300, 300, 0}});
    ASSERT_EQ(agBezElemLength(two.data(), 0.5, &len), 0);
    EXPECT_NEAR(len, 600, 1e-6);
    const Words notBez{hdr(6, 6), 0, 0, 0, 1, 1, 1};
    EXPECT_EQ(agBezElemLength(notBez.data(), 0.5, &len), 4);
    const Words empty{hdr(16, 2), 0, ints(0, 0)};
    EXPECT_EQ(agBezElemLength(empty.data(), 0.5, &len), 4);
    // Two segments whose count is a word short of them (the segments follow
    // two head words): one segment is all the record holds, so it is refused.
    Words cut = two;
    cut.pop_back();
    cut[0] = hdr(17, static_cast<int32_t>(cut.size()) - 1);
    EXPECT_EQ(agBezElemLength(cut.data(), 0.5, &len), 0);
    EXPECT_NEAR(len, 300, 1e-6);
    Words path(4000);
    int32_t w = 0;
    const double rec[7] = {};
    EXPECT_EQ(agBezToPolyline(path.data(), 4000, &w, cut.data(), rec), 4);
    const double stepRec[3] = {1, 1, 10};
    EXPECT_EQ(agBezToPointsTan(path.data(), 4000, &w, cut.data(), stepRec), 4);

    // Split at 0: four P0 and the source; in place at 0.5: the halves meet.
    double seg[12] = {0, 0, 0, 30, 60, 0, 90, 60, 0, 120, 0, 9};
    double left[12], right[12];
    agBezSplitSeg(left, right, seg, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(bitEqual(left + 3 * i, seg, 3));
    EXPECT_TRUE(bitEqual(right, seg, 12));
    double mid[3];
    agBezPoint(mid, seg, 0.5);
    agBezSplitSeg(seg, right, seg, 0.5);
    EXPECT_TRUE(bitEqual(seg + 9, mid, 3));
    EXPECT_TRUE(bitEqual(right, mid, 3));
    double q[3];
    agBezPoint(q, right, 0.5);
    double expect[3];
    const double orig[12] = {0, 0, 0, 30, 60, 0, 90, 60, 0, 120, 0, 9};
    agBezPoint(expect, orig, 0.75);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(q[c], expect[c], 1e-12);
}

TEST_F(Bezier, TessellationWithTangents) {
    const double stepRec[3] = {1, 1, 7};
    Words out(4000);
    int32_t w = 0;
    const auto open = bezElement(16, {kStraight});
    ASSERT_EQ(agBezToPointsTan(out.data(), 4000, &w, open.data(), stepRec), 0);
    EXPECT_EQ(w, 265);  // 300 / 7 + 1 = 43 steps and the end: 44 points
    EXPECT_EQ(code(out.data()), 7);
    EXPECT_EQ(count(out.data()), 264);
    EXPECT_TRUE(bitEqual(out.data() + 1 + 43 * 6, kStraight.data() + 9, 3));
    EXPECT_DOUBLE_EQ(out[4], 1);

    // A step record with a zero takes step 1: 301 steps.
    const double unit[3] = {0, 1, 7};
    ASSERT_EQ(agBezToPointsTan(out.data(), 4000, &w, open.data(), unit), 0);
    EXPECT_EQ(w, 1 + 6 * 302);

    // Closed: code 9, the last position the first.
    const auto closed = bezElement(17, {kStraight, {300, 0, 0, 200, 50, 0, 100, 50, 0, 0, 0, 0.5}});
    ASSERT_EQ(agBezToPointsTan(out.data(), 4000, &w, closed.data(), stepRec), 0);
    EXPECT_EQ(code(out.data()), 9);
    EXPECT_TRUE(bitEqual(out.data() + w - 6, out.data() + 1, 3));

    // Short and long segments: at least 4 steps, at most 600.
    const auto tiny = bezElement(16, {{0, 0, 0, 1, 0, 0, 2, 0, 0, 3, 0, 0}});
    ASSERT_EQ(agBezToPointsTan(out.data(), 4000, &w, tiny.data(), stepRec), 0);
    EXPECT_EQ(w, 1 + 6 * 5);
    const double fine[3] = {1, 1, 0.001};
    ASSERT_EQ(agBezToPointsTan(out.data(), 4000, &w, open.data(), fine), 0);
    EXPECT_EQ(w, 1 + 6 * 601);

    // Failures.
    EXPECT_EQ(agBezToPointsTan(out.data(), 264, &w, open.data(), stepRec), 1);
    const auto dot = bezElement(16, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}});
    EXPECT_EQ(agBezToPointsTan(out.data(), 4000, &w, dot.data(), stepRec), 6);
    Words lying = open;
    lying[2] = ints(5, 0);  // counts beyond the header's segments
    EXPECT_EQ(agBezToPointsTan(out.data(), 4000, &w, lying.data(), stepRec), 4);
    EXPECT_EQ(agBezToPointsTan2d(out.data(), 4000, &w, open.data(), stepRec), 4);

    // 2D.
    const Words e2{hdr(10016, 10), 0, ints(1, 0), 0, 0, 0, 100, 100, 100, 100, 0};
    ASSERT_EQ(agBezToPointsTan2d(out.data(), 4000, &w, e2.data(), stepRec), 0);
    EXPECT_EQ(code(out.data()), 10007);
    EXPECT_EQ((w - 1) % 4, 0);
    EXPECT_TRUE(bitEqual(out.data() + w - 4, e2.data() + 9, 2));
    EXPECT_NEAR(out[3], 0, 1e-12);  // start tangent (0, 1)
    EXPECT_NEAR(out[4], 1, 1e-12);
}

TEST_F(Bezier, PatchPointsAndNormals) {
    // One flat patch over [0, 30] x [0, 30] at z = 2, and one whose v = 0
    // edge collapses into a point (the u difference vanishes there).
    Words flat{ints(1, 1)}, apex{ints(1, 1)};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            flat.insert(flat.end(), {10.0 * i, 10.0 * j, 2});
            apex.insert(apex.end(), {j == 0 ? 15.0 : 10.0 * i, 10.0 * j, 0});
        }
    double p[3];
    ASSERT_EQ(agBezEval(p, 56, flat.data(), 0.5, 0.5, 0), 0);
    EXPECT_NEAR(p[0], 15, 1e-12);
    EXPECT_NEAR(p[1], 15, 1e-12);
    for (double u : {0.0, 0.3, 1.0})
        for (double v : {0.0, 0.7, 1.0}) {
            ASSERT_EQ(agBezEval(p, 56, flat.data(), u, v, 1), 0);
            EXPECT_NEAR(p[2], 1, 1e-12) << u << " " << v;
        }
    ASSERT_EQ(agBezEval(p, 56, apex.data(), 0.5, 0.0, 1), 0);
    EXPECT_NEAR(p[2], 1, 1e-12);
    EXPECT_EQ(agBezEval(p, 56, flat.data(), 0.5, 0.5, 3), 8);
    const double none[1] = {ints(1, 0)};
    EXPECT_EQ(agBezEval(p, 56, none, 0.5, 0.5, 0), 4);
}

}  // namespace curvebezier
