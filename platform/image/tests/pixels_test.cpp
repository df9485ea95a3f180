// Pixel work: quarter turns, composing on a canvas, keyed alpha.
#include "kvimage/pixels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace pixels_test {

using kvimage::Bgra;
using kvimage::Bytes;

// Pixels start at byte 40, behind the header, each stored blue, green, red. Byte 42 is thus the
// left pixel's red and byte 43 the right pixel's blue.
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
    // The angle counts hundredths of a degree: 9000 is a quarter turn, while the 4500 below is
    // half of one and must give an empty result.
    const Bytes t = kvimage::rotate(d.data(), d.size(), 9000);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(t.data(), t.size(), &l));
    ASSERT_EQ(l.width, 1);
    ASSERT_EQ(l.height, 2);
    // The right end comes up: blue on top, red below.
    EXPECT_EQ(kvimage::pixelAt(t.data(), l, 0, 0).b, 255);
    EXPECT_EQ(kvimage::pixelAt(t.data(), l, 0, 1).r, 255);
    EXPECT_TRUE(kvimage::rotate(d.data(), d.size(), 4500).empty());
    // Comparing whole byte vectors makes the turn back restore the header and row padding too, not
    // just the colours.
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
            // Green tells the two apart: 255 in the white ground, 0 in the red picture, which
            // covers 1 to 4 each way when placed at (1, 1).
            EXPECT_EQ(kvimage::pixelAt(c.data(), l, x, y).g, border ? 255 : 0) << x << "," << y;
        }
}

TEST(Pixels, KeyAlphaAndFirstClearPixel)
{
    Bytes d = kvimage::createImage(3, 1, 32, Bgra{0, 0, 250, 255});
    d[40 + 4] = 6;  // the middle pixel's blue past the tolerance
    // Red 250 against 255 is off by exactly the tolerance of 5 and still matches; a blue off by 6
    // does not.
    ASSERT_TRUE(kvimage::keyAlpha(d.data(), d.size(), Bgra{0, 0, 255, 0}, 5));
    EXPECT_EQ(d[40 + 3], 0);
    EXPECT_EQ(d[40 + 7], 255);
    Bgra first;
    ASSERT_TRUE(kvimage::firstClearPixel(d.data(), d.size(), &first));
    EXPECT_EQ(first.r, 250);
    // Without an alpha byte no pixel can count as clear, whatever its colour.
    const Bytes rgb = kvimage::to24(d.data(), d.size());
    EXPECT_FALSE(kvimage::firstClearPixel(rgb.data(), rgb.size(), &first));
}

// A 1 x 1 32-bit bit-field picture: its pixel and masks red, green, blue.
Bytes bitFields(uint32_t pixel, uint32_t r, uint32_t g, uint32_t b)
{
    Bytes d(40 + 12 + 4, 0);
    const int32_t info[5] = {40, 1, 1, 0, 3};
    std::memcpy(d.data(), info, sizeof info);
    // These fill bytes 12 to 15, where info has just put its 0, so they must be copied after it.
    const uint16_t planes = 1, bits = 32;
    std::memcpy(d.data() + 12, &planes, 2);
    std::memcpy(d.data() + 14, &bits, 2);
    // The masks follow the 40-byte header directly, which puts the pixel at byte 52.
    const uint32_t rest[4] = {r, g, b, pixel};
    std::memcpy(d.data() + 40, rest, sizeof rest);
    return d;
}

TEST(Pixels, BitFieldMasksOfAnyWidthGiveTheirTopBits)
{
    // Wide masks keep their top eight bits, narrow ones stretch to the full range (all of 0x6 set
    // gives 255), and an empty mask gives 0.
    struct Case {
        uint32_t pixel, r, g, b;
        uint8_t wantR, wantG, wantB;
    } cases[] = {
        {0x00FF8040, 0xFF0000, 0xFF00, 0xFF, 0xFF, 0x80, 0x40},
        {0x12345678, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0x12, 0x12, 0x12},  // a mask of all 32 bits
        {0x80000001, 0x80000000, 0x1, 0x0, 255, 255, 0},                     // one-bit masks at both ends
        {0x7, 0x7, 0x0, 0x6, 255, 0, 255},
    };
    for (const Case& c : cases) {
        const Bytes d = bitFields(c.pixel, c.r, c.g, c.b);
        kvimage::DibLayout l;
        ASSERT_TRUE(kvimage::dibLayout(d.data(), d.size(), &l));
        const Bgra p = kvimage::pixelAt(d.data(), l, 0, 0);
        EXPECT_EQ(p.r, c.wantR) << std::hex << c.pixel;
        EXPECT_EQ(p.g, c.wantG) << std::hex << c.pixel;
        EXPECT_EQ(p.b, c.wantB) << std::hex << c.pixel;
    }
}

}  // namespace pixels_test
