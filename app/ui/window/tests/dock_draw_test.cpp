// Bevels in palette colours and 3D frames in system colours on back buffers.
#include <gtest/gtest.h>

#include "wb_fixture.h"
#include "window/backbuffer.h"
#include "window/dock.h"

namespace wbtest {
namespace {

// Every test starts on an all-white 60 x 40 canvas, so a pixel that is still white was not drawn
// on.
class Edges : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        c = canvas(60, 40);
        ASSERT_NE(myCanvasDC(c), nullptr);
        const int32_t white[3] = {255, 255, 255};
        myFillRectRgb(c, 0, 0, 60, 40, white);
        // Indexes count from 0: black 0, red 1, green 2, blue 3. The bevel calls below pass 1, 2,
        // 3 and so never use black.
        makePalette(1, "EDGES", {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)});
        nameCanvasPalette(c, "EDGES");
    }
    // Drops the top byte, leaving 0xRRGGBB. RGB() packs red in the low byte instead, so its values
    // can't be compared with this directly.
    uint32_t at(int x, int y) { return backOf(c).at(x, y) & 0xFFFFFF; }
    Hwnd c = nullptr;
};

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF;

// A rectangle at (10, 10), 20 x 10: right edge 29, bottom edge 19.
struct Probe {
    int x, y;
    const char* where;
};
// Probes sit away from the corners, so which edge owns a corner pixel is not tested.
constexpr Probe kOuter[] = {{15, 10, "outer top"}, {10, 15, "outer left"}, {29, 15, "outer right"},
                            {15, 19, "outer bottom"}};
// One pixel in from the outer ring: 10 + 1 = 11 here, 29 - 1 = 28 and 19 - 1 = 18 below.
constexpr Probe kInnerTopLeft[] = {{15, 11, "inner top"}, {11, 15, "inner left"}};
constexpr Probe kInnerBottomRight[] = {{28, 15, "inner right"}, {15, 18, "inner bottom"}};

TEST_F(Edges, BevelsAndTheirOppositeRelief) {
    struct Case {
        bool swapped;
        uint32_t topLeft, bottomRight;
    };
    // Both passes draw over the same rectangle without clearing it; the ring stays blue and only
    // the inner colours trade places.
    for (const Case& k : {Case{false, kRed, kGreen}, Case{true, kGreen, kRed}}) {
        if (k.swapped) ajwDrawBevelSwapped(c, 10, 10, 20, 10, 1, 2, 3);
        else ajwDrawBevel(c, 10, 10, 20, 10, 1, 2, 3);
        for (const Probe& p : kOuter) EXPECT_EQ(at(p.x, p.y), kBlue) << p.where;
        for (const Probe& p : kInnerTopLeft) EXPECT_EQ(at(p.x, p.y), k.topLeft) << p.where << k.swapped;
        for (const Probe& p : kInnerBottomRight) EXPECT_EQ(at(p.x, p.y), k.bottomRight) << p.where << k.swapped;
        EXPECT_EQ(at(15, 15), kWhite);  // the inside is left alone
        EXPECT_EQ(at(9, 15), kWhite);
    }
}

TEST_F(Edges, RaisedAndSunkenFramesInSystemColours) {
    // Four distinct greys tell the edges apart, and equal channels make byte order irrelevant: 250
    // is 0xFA, 200 is 0xC8.
    setSysColor(COLOR_BTNHIGHLIGHT, RGB(250, 250, 250));
    setSysColor(COLOR_MENU, RGB(200, 200, 200));
    setSysColor(COLOR_3DDKSHADOW, RGB(10, 10, 10));
    setSysColor(COLOR_BTNSHADOW, RGB(100, 100, 100));
    constexpr uint32_t kHighlight = 0xFAFAFA, kMenu = 0xC8C8C8, kDark = 0x0A0A0A, kShadow = 0x646464;
    struct Case {
        bool sunken;
        uint32_t outerTopLeft, innerTopLeft, outerBottomRight, innerBottomRight;
    };
    // Sunken trades top-left with bottom-right within each ring; colours never move between outer
    // and inner.
    for (const Case& k : {Case{false, kHighlight, kMenu, kDark, kShadow}, Case{true, kDark, kShadow, kHighlight, kMenu}}) {
        if (k.sunken) ajwDrawFrameSunken(c, 10, 10, 20, 10);
        else ajwDrawFrameRaised(c, 10, 10, 20, 10);
        EXPECT_EQ(at(15, 10), k.outerTopLeft) << k.sunken;
        EXPECT_EQ(at(10, 15), k.outerTopLeft) << k.sunken;
        for (const Probe& p : kInnerTopLeft) EXPECT_EQ(at(p.x, p.y), k.innerTopLeft) << p.where << k.sunken;
        EXPECT_EQ(at(29, 15), k.outerBottomRight) << k.sunken;
        EXPECT_EQ(at(15, 19), k.outerBottomRight) << k.sunken;
        for (const Probe& p : kInnerBottomRight) EXPECT_EQ(at(p.x, p.y), k.innerBottomRight) << p.where << k.sunken;
        EXPECT_EQ(at(15, 15), kWhite);
    }
    ajwDrawFrameRaised(nullptr, 0, 0, 5, 5);  // nothing for a null window
}

}  // namespace
}  // namespace wbtest
