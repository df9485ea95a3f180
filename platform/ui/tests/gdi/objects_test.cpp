// Object lifetimes, DC state saving, palettes and compatibility rules.
#include "gdi_fixture.h"

namespace kvgditest {
namespace {

// Follows one pen through selection, deselection and deletion. The order matters, since each
// result depends on whether the pen is in the DC at that moment.
TEST(GdiObjects, SelectedObjectsAreNotDeletedAndStaleHandlesAreRefused) {
    Canvas cv(2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    HGDIOBJ old = SelectObject(cv.dc(), pen);
    EXPECT_EQ(GetObjectType(old), OBJ_PEN);
    EXPECT_FALSE(DeleteObject(pen));                 // still selected
    EXPECT_EQ(GetObjectType(pen), OBJ_PEN);
    // SelectObject returns the object it replaces, which is how the pen comes back out and becomes
    // deletable.
    EXPECT_EQ(SelectObject(cv.dc(), old), pen);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0);                // gone
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_EQ(SelectObject(cv.dc(), pen), nullptr);  // a stale handle selects nothing
    // Deleting a stock object reports success but has no effect, so code that deletes whatever it
    // was handed does no harm to it.
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);   // stock objects stay
}

// While the bitmap is in `a`, both selecting it into `c` and deleting it are refused. Deleting `a`
// releases it, so no SelectObject is needed before DeleteObject succeeds.
TEST(GdiObjects, ABitmapLivesInOneDcAtATimeAndIsFreedByDeleteDc) {
    HBITMAP b = CreateCompatibleBitmap(nullptr, 4, 4);
    HDC a = CreateCompatibleDC(nullptr), c = CreateCompatibleDC(nullptr);
    ASSERT_NE(SelectObject(a, b), nullptr);
    EXPECT_EQ(SelectObject(c, b), nullptr);
    EXPECT_FALSE(DeleteObject(b));
    EXPECT_TRUE(DeleteDC(a));
    EXPECT_FALSE(DeleteDC(a));
    EXPECT_EQ(GetObjectType(a), 0);
    EXPECT_TRUE(DeleteObject(b));
    DeleteDC(c);
}

TEST(GdiObjects, SaveAndRestoreBringBackStateAndSelections) {
    Canvas cv(2, 2);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    int level = SaveDC(cv.dc());
    // SaveDC returns the new depth of the stack, and that number can later be given to RestoreDC.
    EXPECT_EQ(level, 1);
    SelectObject(cv.dc(), red);
    SetROP2(cv.dc(), R2_XORPEN);
    SetBkMode(cv.dc(), TRANSPARENT);
    SetTextColor(cv.dc(), RGB(9, 9, 9));
    EXPECT_EQ(SaveDC(cv.dc()), 2);
    SetROP2(cv.dc(), R2_NOT);
    // A negative argument counts back from the top, so -1 pops the latest save. R2_NOT was set
    // after that save and is lost, while R2_XORPEN and the red brush come back.
    EXPECT_TRUE(RestoreDC(cv.dc(), -1));   // back to level 2's state
    EXPECT_EQ(GetROP2(cv.dc()), R2_XORPEN);
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), red);
    // Returns to the state before the first save, when the DC still had its defaults, and empties
    // the stack.
    EXPECT_TRUE(RestoreDC(cv.dc(), level));
    EXPECT_EQ(GetROP2(cv.dc()), R2_COPYPEN);
    EXPECT_EQ(GetBkMode(cv.dc()), OPAQUE);
    EXPECT_EQ(GetTextColor(cv.dc()), RGB(0, 0, 0));
    EXPECT_EQ(GetCurrentObject(cv.dc(), OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(RestoreDC(cv.dc(), 1));   // nothing saved any more
    EXPECT_TRUE(DeleteObject(red));        // no saved state holds it
}

// Binary raster modes run from 1 to 16, so 0 and 17 lie just outside. A refused call returns 0 and
// leaves the mode alone, which the following GetROP2 confirms.
TEST(GdiObjects, ModeSettersRejectValuesOutsideTheirRange) {
    Canvas cv(1, 1);
    EXPECT_EQ(SetROP2(cv.dc(), 0), 0);
    EXPECT_EQ(SetROP2(cv.dc(), 17), 0);
    EXPECT_EQ(SetBkMode(cv.dc(), 3), 0);
    EXPECT_EQ(GetROP2(cv.dc()), R2_COPYPEN);
    EXPECT_EQ(SetROP2(cv.dc(), R2_XORPEN), R2_COPYPEN);
    EXPECT_EQ(SetROP2(nullptr, R2_XORPEN), 0);
    // Failure cannot be reported as 0 here, because 0 is black, a valid previous colour.
    EXPECT_EQ(SetBkColor(nullptr, 0), CLR_INVALID);
}

TEST(GdiObjects, PaletteIndexColoursFollowTheSelectedPalette) {
    // LOGPALETTE declares room for a single entry. The array after it supplies the memory for the
    // second, so that CreatePalette can read two in a row.
    struct {
        LOGPALETTE lp;
        PALETTEENTRY more[1];
    } pal{};
    pal.lp.palVersion = 0x300;
    pal.lp.palNumEntries = 2;
    pal.lp.palPalEntry[0] = PALETTEENTRY{1, 2, 3, 0};
    pal.more[0] = PALETTEENTRY{200, 100, 50, 0};
    HPALETTE hp = CreatePalette(&pal.lp);
    ASSERT_NE(hp, nullptr);
    Canvas cv(3, 1);
    SelectPalette(cv.dc(), hp, 0);
    EXPECT_EQ(RealizePalette(cv.dc()), 2u);
    SetPixel(cv.dc(), 0, 0, PALETTEINDEX(1));
    SetPixel(cv.dc(), 1, 0, PALETTEINDEX(7));   // past the end: entry 0
    EXPECT_EQ(cv.at(0, 0), 0xC86432u);
    EXPECT_EQ(cv.at(1, 0), 0x010203u);
    // A changed entry changes what is drawn next, not what was drawn.
    const PALETTEENTRY changed{9, 8, 7, 0};
    // Five entries are asked for from index 1, but the palette ends after one, so just that one is
    // set and the single `changed` is enough to read from.
    EXPECT_EQ(SetPaletteEntries(hp, 1, 5, &changed), 1u);
    SetPixel(cv.dc(), 2, 0, PALETTEINDEX(1));
    EXPECT_EQ(cv.at(2, 0), 0x090807u);
    EXPECT_EQ(cv.at(0, 0), 0xC86432u);
    // Entry 1, now (9, 8, 7), is off by 1 in each channel, while entry 0, (1, 2, 3), is off by 9,
    // 7 and 5.
    EXPECT_EQ(GetNearestPaletteIndex(hp, RGB(10, 9, 8)), 1u);
    PALETTEENTRY out[4]{};
    EXPECT_EQ(GetPaletteEntries(hp, 0, 4, out), 2u);
    EXPECT_EQ(out[1].peRed, 9);
    // With no output array the call reports the number of entries, which lets a caller size its
    // buffer.
    EXPECT_EQ(GetPaletteEntries(hp, 0, 0, nullptr), 2u);
    SelectPalette(cv.dc(), static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), 0);
    EXPECT_TRUE(DeleteObject(hp));
}

// The new bitmap takes its depth from the bitmap selected in the DC, not from the DC itself: 1 bit
// while the initial bitmap is in it, 32 once a colour bitmap has been selected. A null DC gives
// 32.
TEST(GdiObjects, CompatibleBitmapFollowsTheBitmapInTheDc) {
    HDC dc = CreateCompatibleDC(nullptr);   // holds the 1 x 1 monochrome bitmap
    const struct {
        HDC from;
        int bits;
    } cases[] = {{dc, 1}, {nullptr, 32}};
    for (const auto& c : cases) {
        HBITMAP b = CreateCompatibleBitmap(c.from, 3, 3);
        BITMAP bm{};
        ASSERT_EQ(GetObject(b, sizeof bm, &bm), static_cast<int>(sizeof bm));
        EXPECT_EQ(bm.bmBitsPixel, c.bits);
        EXPECT_EQ(bm.bmWidth, 3);
        DeleteObject(b);
    }
    HBITMAP colour = CreateCompatibleBitmap(nullptr, 2, 2);
    HGDIOBJ old = SelectObject(dc, colour);
    HBITMAP again = CreateCompatibleBitmap(dc, 2, 2);
    BITMAP bm{};
    GetObject(again, sizeof bm, &bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 32);
    SelectObject(dc, old);
    DeleteObject(again);
    DeleteObject(colour);
    DeleteDC(dc);
}

TEST(GdiObjects, DrawingOnAMonochromeBitmapMapsColoursToBlackOrWhite) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The DC still holds its initial monochrome bitmap here, and that is what makes this one
    // monochrome.
    HBITMAP b = CreateCompatibleBitmap(dc, 4, 1);
    HGDIOBJ old = SelectObject(dc, b);
    EXPECT_EQ(SetPixel(dc, 0, 0, RGB(200, 200, 200)), RGB(255, 255, 255));
    EXPECT_EQ(SetPixel(dc, 1, 0, RGB(100, 100, 100)), RGB(0, 0, 0));
    // The channels average 170, nearer to white, whereas a brightness weighted towards green would
    // be about 109 and nearer to black. The expected white therefore tells the two ways of
    // choosing apart.
    EXPECT_EQ(GetNearestColor(dc, RGB(250, 10, 250)), RGB(255, 255, 255));
    SelectObject(dc, old);
    DeleteObject(b);
    DeleteDC(dc);
}

}  // namespace
}  // namespace kvgditest
