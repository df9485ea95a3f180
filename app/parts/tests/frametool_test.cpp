// The frame tool's geometry: the frame of a snapped face against the work
// plane, the direction and tilt steps, and the placed frame's mirrors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "parts/placement.h"

namespace frametool_test {

using Words = std::vector<double>;

// Packs an element's code and the number of words after it into one 8-byte word. The bits are
// copied, since a conversion to double would lose the two halves.
double header(int32_t code, int32_t count)
{
    const int32_t h[2] = {code, count};
    double w;
    std::memcpy(&w, h, sizeof w);
    return w;
}

// A face without normal (26) over the points, or with it (25).
Words face(const Words& points, const double* normal = nullptr)
{
    // n counts coordinates, not vertices. Four vertices give n = 12: the outer count is 13, the
    // inner header and its coordinates, or 16 with a normal, and the whole element is one word
    // longer.
    const int32_t n = int32_t(points.size());
    Words w{header(normal ? 25 : 26, n + 1 + (normal ? 3 : 0)), header(8, n)};
    w.insert(w.end(), points.begin(), points.end());
    if (normal) w.insert(w.end(), normal, normal + 3);
    return w;
}

constexpr double kWorld[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

void expectVec(const double* got, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(got[0], x, 1e-9) << what;
    EXPECT_NEAR(got[1], y, 1e-9) << what;
    EXPECT_NEAR(got[2], z, 1e-9) << what;
}

TEST(FaceFrame, AHorizontalFaceKeepsThePlaneAxesAndStartsAtItsFirstVertex)
{
    const Words f = face({2, 3, 0, 6, 3, 0, 6, 7, 0, 2, 7, 0});
    double out[12];
    abFaceFrame(f.data(), int32_t(f.size()), kWorld, out);
    expectVec(out, 2, 3, 0, "origin");
    expectVec(out + 3, 1, 0, 0, "X");
    expectVec(out + 6, 0, 1, 0, "Y");
    expectVec(out + 9, 0, 0, 1, "Z");
}

TEST(FaceFrame, AVerticalFaceRunsAlongItsHorizontalLineWithYTowardsThePlaneNormal)
{
    // The plane x = 5 with its normal (1, 0, 0), given with the normal.
    const double n[3] = {1, 0, 0};
    // The face meets a level plane along Y: (0, 0, 1) x (1, 0, 0) gives X = (0, 1, 0). Z is the
    // face's normal, and Z x X gives Y = (0, 0, 1), pointing up.
    const Words f = face({5, 0, 0, 5, 4, 0, 5, 4, 3, 5, 0, 3}, n);
    double out[12];
    abFaceFrame(f.data(), int32_t(f.size()), kWorld, out);
    expectVec(out, 5, 0, 0, "origin");
    expectVec(out + 3, 0, 1, 0, "X");
    expectVec(out + 6, 0, 0, 1, "Y");
    expectVec(out + 9, 1, 0, 0, "Z");
}

TEST(FaceFrame, OtherElementsAndShortFacesGiveThePlaneUnchanged)
{
    // Moved and turned away from the identity, so that a result of plain world axes would not pass
    // for the plane.
    const double plane[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    const Words line{header(8, 6), 0, 0, 0, 1, 1, 1};
    Words cut = face({0, 0, 0, 1, 0, 0, 1, 1, 0});
    // The headers still promise nine coordinates, but only three are left after them, so the
    // length passed in has to stop the read.
    cut.resize(5);
    for (const Words& w : {line, cut}) {
        double out[12] = {};
        abFaceFrame(w.data(), int32_t(w.size()), plane, out);
        for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], plane[i]);
    }
}

TEST(FrameSteps, ADirectionWithinTheToleranceLeavesTheFrameAndOtherwiseTurnsIt)
{
    double frame[12];
    std::memcpy(frame, kWorld, sizeof frame);
    const double ys[3] = {0, 1, 0}, zs[3] = {0, 0, 1};
    // Half the tolerance of 0.001, so the step reports false and must not touch the frame.
    const double tiny[3] = {0.0005, 0, 0};
    EXPECT_FALSE(kv::parts::frameFromDirection(frame, tiny, tiny, ys, zs, 0.001));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(frame[i], kWorld[i]);
    // Two units along Y: X becomes the unit vector (0, 1, 0), and Y = Z x X = (-1, 0, 0).
    const double d[3] = {0, 2, 0};
    ASSERT_TRUE(kv::parts::frameFromDirection(frame, d, d, ys, zs, 0.001));
    expectVec(frame + 3, 0, 1, 0, "X");
    expectVec(frame + 6, -1, 0, 0, "Y");
    expectVec(frame + 9, 0, 0, 1, "Z");
    // A point straight above the origin: its foot is the origin, Y stays.
    std::memcpy(frame, kWorld, sizeof frame);
    // The third argument is the direction's foot in the plane. Here it is zero, so it cannot give
    // a new Y, and the old one stays while X turns up.
    const double up[3] = {0, 0, 3}, none[3] = {0, 0, 0};
    ASSERT_TRUE(kv::parts::frameFromDirection(frame, up, none, ys, zs, 0.001));
    expectVec(frame + 3, 0, 0, 1, "X up");
    expectVec(frame + 6, 0, 1, 0, "Y kept");
}

TEST(FrameSteps, ATiltOnTheXAxisKeepsTheTilt)
{
    double frame[12];
    std::memcpy(frame, kWorld, sizeof frame);
    // A point on the X axis has no part across it, so it names no tilt.
    const double along[3] = {4, 0, 0};
    EXPECT_FALSE(kv::parts::frameFromTilt(frame, along, 0.001));
    for (int i = 0; i < 12; ++i) EXPECT_EQ(frame[i], kWorld[i]);
    // Without its part along X, (1, 0, 2) leaves (0, 0, 2), so Y becomes (0, 0, 1) and Z = X x Y =
    // (0, -1, 0).
    const double up[3] = {1, 0, 2};
    ASSERT_TRUE(kv::parts::frameFromTilt(frame, up, 0.001));
    expectVec(frame + 6, 0, 0, 1, "Y");
    expectVec(frame + 9, 0, -1, 0, "Z");
}

TEST(FrameSteps, MirrorFlagsNegateTheirAxesAndTheScaleFollows)
{
    const int32_t mirror[3] = {1, 0, 0};
    const double scale[3] = {2, 3, 4};
    // Twelve numbers of the frame, then the three scales from index 12. The scales stay positive:
    // the mirror shows only in the negated axis.
    double values[15];
    kv::parts::placementValues(kWorld, mirror, scale, values);
    expectVec(values + 3, -1, 0, 0, "X");
    expectVec(values + 6, 0, 1, 0, "Y");
    expectVec(values + 12, 2, 3, 4, "scale");
}

}  // namespace frametool_test
