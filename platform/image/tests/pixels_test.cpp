// Pixel work: quarter turns, composing on a canvas, keyed alpha.
#include "kvimage/pixels.h"

#include <gtest/gtest.h>

namespace pixels_test {

using kvimage::Bgra;
using kvimage::Bytes;

Bytes twoByOne()
{
    Bytes d = kvimage::newDib(2, 1, 24);
    // left red, right blue
    d[40 + 2] = 255;
    d[40 + 3] = 255;
    return d;
}

TEST(Pixels, QuarterTurnsCounterClockwise)
{
    const Bytes d = twoByOne();
    const Bytes t = kvimage::rotate(d.data(), d.size(), 9000);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(t.data(), t.size(), &l));
    ASSERT_EQ(l.width, 1);
    ASSERT_EQ(l.height, 2);
    // The right end comes up: blue on top, red below.
    EXPECT_EQ(kvimage::pixelAt(t.data(), l, 0, 0).b, 255);
    EXPECT_EQ(kvimage::pixelAt(t.data(), l, 0, 1).r, 255);
    EXPECT_TRUE(kvimage::rotate(d.data(), d.size(), 4500).empty());
    const Bytes back = kvimage::rotate(t.data(), t.size(), -9000);
    EXPECT_EQ(back, d);
}

TEST(Pixels, CanvasKeepsTheBackgroundAroundThePicture)
{
    const Bytes d = kvimage::createImage(4, 4, 24, Bgra{0, 0, 255, 255});
    const Bytes c = kvimage::canvas(d.data(), d.size(), 6, 6, Bgra{255, 255, 255, 255}, 1, 1);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(c.data(), c.size(), &l));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool border = x == 0 || y == 0 || x == 5 || y == 5;
            EXPECT_EQ(kvimage::pixelAt(c.data(), l, x, y).g, border ? 255 : 0) << x << "," << y;
        }
}

TEST(Pixels, KeyAlphaAndFirstClearPixel)
{
    Bytes d = kvimage::createImage(3, 1, 32, Bgra{0, 0, 250, 255});
    d[40 + 4] = 6;  // the middle pixel's blue past the tolerance
    ASSERT_TRUE(kvimage::keyAlpha(d.data(), d.size(), Bgra{0, 0, 255, 0}, 5));
    EXPECT_EQ(d[40 + 3], 0);
    EXPECT_EQ(d[40 + 7], 255);
    Bgra first;
    ASSERT_TRUE(kvimage::firstClearPixel(d.data(), d.size(), &first));
    EXPECT_EQ(first.r, 250);
    const Bytes rgb = kvimage::to24(d.data(), d.size());
    EXPECT_FALSE(kvimage::firstClearPixel(rgb.data(), rgb.size(), &first));
}

}  // namespace pixels_test
