// Strip grids and hit tests, popup placement and the pixel helpers.
#include <cstring>

#include "menus_fixture.h"

namespace kvmenus_geometry_test {
using kvmenus_test::MenusTest;

TEST_F(MenusTest, StripGridPlacesItemsAfterTheGrip)
{
    const int32_t strip = menu("基本補正t", 5);
    // A positive grip code puts a 10-pixel grip before the items. With items 35 wide, item 2 (from
    // 0) runs from 10 + 2 * 35 = 80 to 115, and five items end at 185.
    bnSetGripCode(strip, 1);
    const int32_t p = page(strip, 1);
    std::vector<int32_t> items;
    for (int i = 0; i < 5; ++i) items.push_back(item(p, "B" + std::to_string(i)));
    ASSERT_EQ(bnSetCurrentPage(strip, p), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnItemRect(strip, items[2], &x, &y, &w, &h);
    EXPECT_EQ(x, 80);
    EXPECT_EQ(x + w, 115);
    bnMenuExtent(strip, &x, &y, &w, &h);
    EXPECT_EQ(w, 185);
    EXPECT_EQ(h, 20);
    struct Case {
        int32_t x, expected;
    };
    // The hit test counts x = 10 as grip and 11 as the first item, so the boundary pixel belongs
    // to what lies on its left.
    for (const Case c : {Case{10, -1}, Case{11, items[0]}, Case{184, items[4]}}) {
        int32_t hit = 0;
        bnItemAtPoint(strip, c.x, 5, &hit);
        EXPECT_EQ(hit, c.expected) << c.x;
    }
    // Shortened to 120 pixels: the last 10 are the far-end zone, items
    // starting beyond 110 are hidden.
    bnSetGripCode(strip, -1);
    // Item 2 starts at 80, before 110, and keeps its full width of 35 although it ends at 115.
    // Item 3 would start at 115 and gets width 0. A point at 111 answers -2, while 110 still hits
    // item 2.
    bnSetWindowRect(strip, 0, 0, 120, 20);
    int32_t hit = 0;
    bnItemAtPoint(strip, 111, 5, &hit);
    EXPECT_EQ(hit, -2);
    bnItemAtPoint(strip, 110, 5, &hit);
    EXPECT_EQ(hit, items[2]);
    bnItemRect(strip, items[3], &x, &y, &w, &h);
    EXPECT_EQ(w, 0);
    bnItemRect(strip, items[2], &x, &y, &w, &h);
    EXPECT_EQ(w, 35);
}

TEST_F(MenusTest, APopupAtTheRightEdgeIsKeptOnTheScreen)
{
    // The present services are copied and one entry replaced, so the others stay as the fixture
    // set them.
    MenusServices s = bnMenusServices();
    s.screenSize = [](int32_t* w, int32_t* h) {
        *w = 1280;
        *h = 1024;
    };
    bnSetMenusServices(&s);
    const int32_t m = menu("POPUNDO", 0);
    page(m, 1);
    bnSetWindowRect(m, 0, 0, 200, 100);
    bnSetNextPopupPos(1200, 300);
    bnUseNextPopupPos(1);
    ASSERT_EQ(bnPopupMenuMode(0, m, 0), 0);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bnMenuExtent(m, &x, &y, &w, &h);
    // 1200 + 200 passes the screen width of 1280, so the popup moves left to 1280 - 200 = 1080.
    // Its bottom, 300 + 100, fits and y stays.
    EXPECT_EQ(x, 1080);
    EXPECT_EQ(y, 300);
    int32_t entry = 0;
    bnWindowIndex(m, &entry);
    ASSERT_GT(entry, 0);
    EXPECT_EQ(bnMenuWindowEntry(entry)->flags, kMenuPopup);
    EXPECT_EQ(FloatingMenuWord, entry);
    const int32_t other = menu("POPREDO", 0);
    page(other, 1);
    bnSetNextPopupPos(-20, 30);
    bnUseNextPopupPos(1);
    ASSERT_EQ(bnPopupMenuMode(0, other, 0), 0);
    bnMenuExtent(other, &x, &y, &w, &h);
    // A negative x is kept as given: the correction works against the right edge, not the left.
    EXPECT_EQ(x, -20);
}

TEST_F(MenusTest, BrighteningSaturatesPixelsAndTouchesOnlyThePalette)
{
    // 24 bits, 3 x 1: rows of 12 bytes, 3 of them padding.
    std::vector<uint8_t> e(8 + 56, 0);
    // The head is a tag and a count of 8-byte units. 7 units are 56 bytes, enough for the 40-byte
    // header and one 12-byte row.
    int32_t head[2] = {110, 7};
    std::memcpy(e.data(), head, 8);
    const int32_t info[3] = {40, 3, 1};
    std::memcpy(e.data() + 8, info, 12);
    e[8 + 12] = 1;  // planes
    e[8 + 14] = 24;
    uint8_t* px = e.data() + 48;
    // Each colour byte gets 150 added and stops at 255: 10 becomes 160, while 200 and 250 would
    // pass the limit. A plain byte addition would wrap 350 to 94.
    px[0] = 10, px[1] = 200, px[2] = 250;
    px[9] = 7, px[10] = 8, px[11] = 9;
    bnBrightenDib(e.data(), 150);
    EXPECT_EQ(px[0], 160);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(px[9], 7);  // padding
    // 4 bits: the 16 palette entries change, the pixel bytes do not.
    std::vector<uint8_t> f(8 + 112, 1);
    // 14 units are 112 bytes: the 40-byte header, 16 palette entries of 4 bytes, and 8 bytes that
    // hold the pixel row.
    head[1] = 14;
    std::memcpy(f.data(), head, 8);
    std::memcpy(f.data() + 8, info, 12);
    f[8 + 14] = 4;
    // The vector was filled with ones, so the high byte of the bit count must be cleared, or it
    // would read 4 + 256. The same goes for the header fields from offset 16 on.
    f[8 + 15] = 0;
    f[8 + 13] = 0;
    for (int k = 16; k < 40; ++k) f[8 + k] = 0;
    bnBrightenDib(f.data(), 100);
    EXPECT_EQ(f[48], 101);
    EXPECT_EQ(f[48 + 63], 1);  // reserved byte of the last entry
    EXPECT_EQ(f[48 + 64], 1);  // first pixel byte
    // A picture claiming more than its element holds, and other elements,
    // are left alone.
    for (const int32_t bad : {13, 0, -1}) {
        // 13 units are 104 bytes, just the header and palette, with no room for the 4-byte pixel
        // row. A second brightening would show as 201.
        head[1] = bad;
        std::memcpy(f.data(), head, 8);
        bnBrightenDib(f.data(), 100);
        EXPECT_EQ(f[48], 101) << bad;
    }
    head[0] = 43;
    head[1] = 14;
    std::memcpy(f.data(), head, 8);
    bnBrightenDib(f.data(), 100);
    EXPECT_EQ(f[48], 101);
    // At 4 bits a row of this width takes 524288 bytes, far more than the element's 112.
    const int32_t huge = 1 << 20;  // width
    head[0] = 110;
    std::memcpy(f.data(), head, 8);
    std::memcpy(f.data() + 12, &huge, 4);
    bnBrightenDib(f.data(), 100);
    EXPECT_EQ(f[48], 101);
}

TEST_F(MenusTest, StampingClipsAtTheTargetEdges)
{
    std::vector<uint8_t> target(100, 0), source(16, 5);
    source[0] = 9;
    // Column, row, width and height, counted from 1. Columns 11 and 12 fall outside; without
    // clipping they would land in the first columns of the next row, which the check on c catches.
    // Source bytes equal to 5 are written as 7, so the leading 9 leaves its target byte alone.
    const int32_t at9[4] = {9, 1, 4, 4};
    bnStampPixels(target.data(), 10, 10, at9, source.data(), 5, 7);
    int written = 0;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (target[r * 10 + c] == 7) {
                ++written;
                EXPECT_GE(c, 8);  // 0-based: columns 9 and 10
            }
    EXPECT_EQ(written, 7);  // columns 9 and 10, rows 1-4, less the differing first byte
    std::vector<uint8_t> untouched(100, 0);
    // Column 11 lies wholly outside a target 10 wide, so nothing may be written.
    const int32_t at11[4] = {11, 1, 4, 4};
    bnStampPixels(untouched.data(), 10, 10, at11, source.data(), 5, 7);
    EXPECT_EQ(untouched, std::vector<uint8_t>(100, 0));
}

}  // namespace kvmenus_geometry_test
