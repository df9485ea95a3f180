// A point given in a perspective window goes along the ray from the eye
// through it onto the work plane: the result lies on the plane and shows
// where the point was given; in a parallel window the ray is the view's
// direction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "input/height.h"
#include "input_fixture.h"
#include "view/table.h"
#include "view/transform.h"

namespace inputworkplane_test {

using inputtest::PointInput;

class WorkPlane : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);  // plan
        ASSERT_EQ(fake(2, 3, 6), 2);  // axonometric
        ASSERT_EQ(fake(3, 3, 5), 3);  // perspective
        ASSERT_EQ(awGetProjection(3), 2);
    }
    // The model point the point input takes for view point v of window n,
    // brought onto the work plane; the status of the projection.
    static int32_t onPlane(int32_t n, const double* v, double* out)
    {
        double model[3];
        awViewToModel(n, v, 1, a7CurrentCoordSystem(), model);
        return aqWorkPlanePoint(n, model, 1, out);
    }
};

// Points of the picture plane across the window (at the eye distance, view
// x and y as the window's pixels give them): each comes back on the ground
// (z 0 of the XY work plane) and in the same place of the picture.
TEST_F(WorkPlane, APerspectivePointIsWhereTheEyeSeesItOnThePlane)
{
    const double D = kv::view::table().perspDistance[2];
    ASSERT_GT(D, 0);
    // Where the model origin shows: the ground lies around it.
    const double origin[3] = {0, 0, 0};
    const std::vector<double> o = view(3, origin);
    ASSERT_LT(o[2], 0) << "the origin is in front of the eye";
    for (const double dx : {-200.0, -20.0, 0.0, 35.0, 150.0})
        for (const double dy : {-60.0, -5.0, 0.0, 3.0}) {
            SCOPED_TRACE(testing::Message() << dx << ", " << dy);
            const double v[3] = {o[0] + dx, o[1] + dy, -D};
            double p[3];
            ASSERT_EQ(onPlane(3, v, p), 0);
            EXPECT_NEAR(p[2], 0, 1e-6 * (1 + std::fabs(p[0]) + std::fabs(p[1])));
            const std::vector<double> back = view(3, p);
            EXPECT_LT(back[2], 0) << "in front of the eye";
            EXPECT_NEAR(back[0], v[0], 1e-6 * (1 + std::fabs(v[0])));
            EXPECT_NEAR(back[1], v[1], 1e-6 * (1 + std::fabs(v[1])));
        }
    // The origin's own picture point is the origin.
    double p[3];
    const double v[3] = {o[0], o[1], -D};
    ASSERT_EQ(onPlane(3, v, p), 0);
    const double scale = std::fabs(o[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], 0, 1e-9 * scale);
}

// In the axonometric window the ray runs along the view's z: a point keeps
// its view x and y and lands on z 0.
TEST_F(WorkPlane, AParallelPointKeepsItsPlaceInTheView)
{
    const double origin[3] = {0, 0, 0};
    const std::vector<double> o = view(2, origin);
    const double v[3] = {o[0] + 1200, o[1] - 700, o[2] + 5000};
    double p[3];
    ASSERT_EQ(onPlane(2, v, p), 0);
    EXPECT_NEAR(p[2], 0, 1e-6);
    const std::vector<double> back = view(2, p);
    EXPECT_NEAR(back[0], v[0], 1e-6);
    EXPECT_NEAR(back[1], v[1], 1e-6);
}

}  // namespace inputworkplane_test
