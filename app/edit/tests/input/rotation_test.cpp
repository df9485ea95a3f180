// Rotation geometry of the edit inputs, checked against worked examples:
// the angle about a handle axis, the two-point rotation about a pivot and
// the rotation about an axis line; and the box outlines of a stream.
#include <gtest/gtest.h>

#include <cmath>

#include "db/stream.h"
#include "edit/editinput.h"
#include "edit/outline.h"
#include "editinput_fixture.h"
#include "hlwa6/pointgroup.h"
#include "view/capture.h"
#include "view/table.h"

namespace {

void apply(const double* m, const double* p, double* out) { m_a6bm33(p, 1, m, out); }

void expectPoint(const double* got, double x, double y, double z)
{
    EXPECT_NEAR(got[0], x, 1e-9);
    EXPECT_NEAR(got[1], y, 1e-9);
    EXPECT_NEAR(got[2], z, 1e-9);
}

constexpr double kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

struct AngleCase {
    int32_t axis;
    double first[3], second[3];
    double degrees;
};

TEST(AxisAngle, ProjectsIntoThePlaneOfTheAxis)
{
    const double frame[12] = {1, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    constexpr AngleCase kCases[] = {
        {3, {2, 1, 5}, {1, 2, -3}, 90},     // about Z: heights do not count
        {3, {1, 2, 0}, {2, 1, 0}, 270},     // clockwise seen from +Z
        {1, {0, 1, 1}, {7, 1, 1}, 0},       // about X: the x offset does not count
        {2, {1, 1, 2}, {2, 5, 0}, 90},      // about Y: from +Z towards +X
    };
    for (const AngleCase& c : kCases) {
        double axis[6], angle = -1;
        ASSERT_EQ(b0AxisAngle(frame, c.axis, c.first, c.second, axis, &angle), 0) << c.axis;
        EXPECT_NEAR(angle, c.degrees, 1e-9) << c.axis;
        expectPoint(axis, 1, 1, 0);
    }
    // Both points on the axis: no angle.
    double axis[6], angle = 0;
    const double on1[3] = {1, 1, 3}, on2[3] = {1, 1, 5};
    azerr = 0;
    EXPECT_EQ(b0AxisAngle(frame, 3, on1, on2, axis, &angle), 1);
    EXPECT_EQ(azerr, 1);
    azerr = 0;
}

TEST(RotateAboutAxis, TurnsAboutTheLine)
{
    const double p1[3] = {0, 0, 0}, p2[3] = {0, 0, 10};
    const double from[3] = {1, 0, 4}, to[3] = {0, 3, 9};
    double m[12];
    b0RotateAboutAxis(p1, p2, from, to, m);
    double out[3];
    apply(m, from, out);
    expectPoint(out, 0, 1, 4);
    // Coinciding axis points: identity.
    b0RotateAboutAxis(p1, p1, from, to, m);
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(m[i], kIdentity[i]);
}

class RotateTwoPointsTest : public edittest::EditInputWindows {};

TEST_F(RotateTwoPointsTest, TurnsInThePlanThenTilts)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    double normal[3] = {};
    awGetWorkPlaneNormal(1, normal);
    ASSERT_NEAR(normal[2], 1, 1e-12);  // the plan
    const double pivot[3] = {0, 0, 0};
    const double from[3] = {2, 0, 0}, to[3] = {0, 2, 0};
    double m[12];
    b0RotateTwoPoints(1, pivot, from, to, m);
    double out[3];
    apply(m, from, out);
    expectPoint(out, 0, 2, 0);
    // A target above the plan: the turn, then the tilt up to it.
    const double high[3] = {0, 1, 1};
    b0RotateTwoPoints(1, pivot, from, high, m);
    apply(m, from, out);
    const double r = std::sqrt(2.0);
    expectPoint(out, 0, r, r);
    // From the pivot itself nothing can be formed: identity.
    b0RotateTwoPoints(1, pivot, pivot, to, m);
    for (int i = 0; i < 12; ++i) EXPECT_DOUBLE_EQ(m[i], kIdentity[i]);
}

class OutlineBoxes : public edittest::EditInputWindows {};

TEST_F(OutlineBoxes, OneBoxPerElementOrOneForAll)
{
    // Two segments (code 5: two 3D points).
    double stream[14];
    stream[0] = kv::db::ElementHeader{5, 0, 6}.word();
    const double a[6] = {0, 0, 0, 1, 2, 3};
    std::copy(a, a + 6, stream + 1);
    stream[7] = kv::db::ElementHeader{5, 0, 6}.word();
    const double b[6] = {10, 10, 10, 11, 11, 11};
    std::copy(b, b + 6, stream + 8);
    double out[2 * kBoxOutlineWords];
    int32_t words = 0;
    ASSERT_EQ(b0rbbcBox(stream, 14, out, 2 * kBoxOutlineWords, &words), 0);
    EXPECT_EQ(words, 2 * kBoxOutlineWords);
    // Room for one: the overall box alone.
    ASSERT_EQ(b0rbbcBox(stream, 14, out, kBoxOutlineWords + 10, &words), 0);
    EXPECT_EQ(words, kBoxOutlineWords);
    double lo[3] = {1e9, 1e9, 1e9}, hi[3] = {-1e9, -1e9, -1e9};
    // The closed polyline of the box outline holds both corners.
    for (int32_t i = 1; i + 2 < 31; i += 3)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], out[i + k]);
            hi[k] = std::max(hi[k], out[i + k]);
        }
    expectPoint(lo, 0, 0, 0);
    expectPoint(hi, 11, 11, 11);
}

}  // namespace
