// A display-list entry's box in a window's view coordinates: scale, screen
// size, margins, and the clipping of a box behind a perspective eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "hlwaz/status.h"
#include "view/elembox.h"
#include "view/table.h"
#include "view/transform.h"

namespace display_elembox_test {

// Builds an 11-word index entry: the key in word 0, up to six float bounds bit-copied into words 1
// to 6, the flags in word 7. The flags are written after the copy, so a seventh float would be
// overwritten.
std::vector<int32_t> entry(const std::vector<float>& b, int32_t flags)
{
    std::vector<int32_t> e(11, 0);
    e[0] = 700;
    std::memcpy(&e[1], b.data(), b.size() * sizeof(float));
    e[7] = flags;
    return e;
}

class ElemBox : public creation_fixture::Windows {};

TEST_F(ElemBox, TwoDimensionalBoxesFollowScaleAndMargin)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    // Window 1 sits at index 0 of the table. Option 2 makes the entry's first four floats read as
    // x1, y1, x2, y2, which is why the entries below end in two zeros.
    t.viewOptions[0][1] = 2;
    t.viewScale[0] = 2;
    struct Case {
        int32_t flags;
        std::vector<float> want;
    };
    // The upper half of the flags is a margin in screen units, divided by the scale: 3 / 2 widens
    // each side by 1.5. Bits 4 and 0x10 divide the size by the scale, and the margin comes after
    // that: y 5 to 10 becomes 4.5 to 10.5. All these values are exact in binary, so the floats can
    // be compared for equality.
    const Case cases[] = {
        {3 << 16, {-1.5f, -1.5f, 0, 11.5f, 11.5f, 0}},
        {0, {0, 0, 0, 10, 10, 0}},
        {4, {0, 5, 0, 5, 10, 0}},                    // halved about (min x, max y)
        {0x10 | (1 << 16), {-0.5f, 4.5f, 0, 5.5f, 10.5f, 0}},
    };
    for (const Case& c : cases) {
        const std::vector<int32_t> e = entry({0, 0, 10, 10, 0, 0}, c.flags);
        float box[6] = {};
        ASSERT_EQ(aqElemViewBox(1, e.data(), box), 0);
        EXPECT_EQ(std::vector<float>(box, box + 6), c.want) << c.flags;
    }
    // A screen-size element grows on screen as the display scale shrinks.
    t.viewScale[0] = 0.5;
    const std::vector<int32_t> e = entry({0, 0, 10, 10, 0, 0}, 0x10);
    float box[6] = {};
    ASSERT_EQ(aqElemViewBox(1, e.data(), box), 0);
    // 10 / 0.5 = 20, measured from the fixed min x of 0.
    EXPECT_EQ(box[3], 20.0f);
    EXPECT_EQ(aqElemViewBox(9, e.data(), box), 1);   // no such window
}

TEST_F(ElemBox, ThreeDimensionalBoxesAreTheirProjectedCorners)
{
    ASSERT_EQ(make(1, 1), 0);
    auto& t = kv::view::table();
    t.viewOptions[0][1] = 3;
    const int32_t cs = t.viewFrameCs[0];
    const std::vector<int32_t> e = entry({0, 0, 0, 10, 20, 30}, 0);
    float box[6] = {};
    ASSERT_EQ(aqElemViewBox(1, e.data(), box), 0);
    double lo[3] = {1e300, 1e300, 1e300}, hi[3] = {-1e300, -1e300, -1e300};
    // The bits of i pick min or max for x, y and z, giving all eight corners. Two opposite corners
    // would not do, since a turned view can put an extreme at any of them.
    for (int i = 0; i < 8; ++i) {
        const double p[3] = {(i & 1) ? 10.0 : 0.0, (i & 2) ? 20.0 : 0.0, (i & 4) ? 30.0 : 0.0};
        double v[3];
        ASSERT_EQ(awModelToView(cs, p, 1, 1, v), 0);
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
    }
    for (int k = 0; k < 3; ++k) {
        // The box holds floats while the corners are doubles, hence the tolerance.
        EXPECT_NEAR(box[k], lo[k], 1e-3);
        EXPECT_NEAR(box[k + 3], hi[k], 1e-3);
    }
}

TEST_F(ElemBox, APerspectiveBoxBehindTheEyeIsClipped)
{
    ASSERT_EQ(make(1, 5), 0);   // perspective
    auto& t = kv::view::table();
    const auto& f = t.viewFrame[0];
    // Along the view direction: from 2,000 in front of the eye to 2,000 behind.
    auto at = [&](double d, double side) {
        // Columns 9 to 11 of the frame point from the scene back to the eye, so a positive d lies
        // in front. The side offset shifts all three coordinates to give the box some thickness.
        return std::vector<double>{f[0] - d * f[9] + side, f[1] - d * f[10] + side, f[2] - d * f[11] + side};
    };
    // The view direction may run down an axis, so the two points are sorted per coordinate into
    // min and max.
    auto boxOf = [](const std::vector<double>& a, const std::vector<double>& b) {
        std::vector<float> out(6);
        for (int k = 0; k < 3; ++k) {
            out[size_t(k)] = float(std::min(a[size_t(k)], b[size_t(k)]));
            out[size_t(k) + 3] = float(std::max(a[size_t(k)], b[size_t(k)]));
        }
        return out;
    };
    float box[6] = {7, 7, 7, 7, 7, 7};
    const std::vector<int32_t> half = entry(boxOf(at(2000, -10), at(-2000, 10)), 0);
    ASSERT_EQ(aqElemViewBox(1, half.data(), box), 0);
    for (float v : box) EXPECT_TRUE(std::isfinite(v));
    EXPECT_LE(box[0], box[3]);
    EXPECT_LE(box[1], box[4]);
    // Wholly behind: 1, the box untouched.
    const std::vector<int32_t> behind = entry(boxOf(at(-1000, -10), at(-2000, 10)), 0);
    float untouched[6] = {7, 7, 7, 7, 7, 7};
    // Cleared first, so that the 1 checked below comes from this call.
    azerr = 0;
    EXPECT_EQ(aqElemViewBox(1, behind.data(), untouched), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(untouched[0], 7.0f);
}

}  // namespace display_elembox_test
