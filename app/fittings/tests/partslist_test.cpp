// The picture list window laid out from the parts library's layout values:
// its size per list mode, the bars each mode has and what the new
// definition keeps of the old one. Expected rectangles worked by hand for
// pictures of 84 x 64 with two name lines, 5 rows by 1 column.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>

#include "../../ui/forms/tests/forms_fixture.h"
#include "fittings/listing.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "parts/listwindow.h"
#include "parts/pictures.h"

namespace {

using Rect = std::array<int32_t, 4>;

class PartsList : public kvforms_test::FormsTest {
protected:
    static constexpr int32_t kWindow = 63;
    void SetUp() override
    {
        FormsTest::SetUp();
        saved_ = abListLayout;
        savedKind_ = abListKind;
        savedPicture_ = {abImageWidth, abImageHeight, abImageNameLines};
        abImageWidth = 84;
        abImageHeight = 64;
        abImageNameLines = 2;
        abListLayout = {5, 1, abListLayout.lines, 5, 20, 20};
        abListKind = 0;
        // The window as an earlier layout left it.
        ASSERT_EQ(bxDefineWindow(kWindow, 30, 40, 200, 150), 0);
        ASSERT_EQ(bxSetWindowStyle(kWindow, 2, 1, 1, 0, 0), 0);
        ASSERT_EQ(bxSetWindowTitleText(kWindow, "PARTS"), 0);
        ASSERT_EQ(bxDefinePane(kWindow, 1, 1, 0, 0, 200, 150), 0);
        ASSERT_EQ(bxDefineField(kWindow, 1, 2, 0, 0, 200, 150, 2, 2, 2, 3, 100, 75, 5), 0);
    }
    void TearDown() override
    {
        abListLayout = saved_;
        abListKind = savedKind_;
        abImageWidth = savedPicture_[0];
        abImageHeight = savedPicture_[1];
        abImageNameLines = savedPicture_[2];
        FormsTest::TearDown();
    }
    static Rect window()
    {
        Rect r{};
        bxWindowRect(kWindow, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    static Rect item(int32_t p, int32_t f)
    {
        Rect r{};
        bxItemRect(kWindow, p, f, &r[0], &r[1], &r[2], &r[3]);
        return r;
    }
    // Field 2: the grid, with its cells and what was kept of the old one.
    static void expectGrid(int32_t y)
    {
        int32_t x = 0, gy = 0, w = 0, h = 0, rows = 0, columns = 0, ix = 0, iy = 0, cw = 0, ch = 0, font = 0;
        bxFieldGeometry(kWindow, 1, 2, &x, &gy, &w, &h, &rows, &columns, &ix, &iy, &cw, &ch, &font);
        EXPECT_EQ((Rect{x, gy, w, h}), (Rect{0, y, 88, 445}));
        EXPECT_EQ((std::array<int32_t, 7>{rows, columns, cw, ch, ix, iy, font}),
                  (std::array<int32_t, 7>{5, 1, 88, 89, 2, 3, 5}));
        EXPECT_EQ(item(2, 1), (Rect{0, 0, 20, 445}));  // the scroll control beside it
    }
    AbListLayout saved_{};
    int32_t savedKind_ = 0;
    std::array<int32_t, 3> savedPicture_{};
};

TEST_F(PartsList, EveryBarAroundTheGridInTheFullMode)
{
    ASSERT_EQ(fitLayoutPartsList(kWindow), 0);
    EXPECT_EQ(window(), (Rect{30, 40, 108, 505}));
    EXPECT_EQ(item(1, 7), (Rect{0, 0, 108, 20}));   // title bar
    EXPECT_EQ(item(1, 3), (Rect{88, 20, 20, 20}));  // its corner button
    EXPECT_EQ(item(1, 1), (Rect{0, 20, 88, 20}));   // second bar, short of the corner
    EXPECT_EQ(item(1, 6), (Rect{68, 20, 20, 20}));
    expectGrid(40);
    EXPECT_EQ(item(1, 5), (Rect{0, 485, 20, 20}));  // bottom bar
    EXPECT_EQ(item(1, 4), (Rect{20, 485, 88, 20}));

    int32_t kind = 0, resizable = 0, frameStyle = 0, minimize = 0, maximize = 0;
    bxWindowStyle(kWindow, &kind, &resizable, &frameStyle, &minimize, &maximize);
    EXPECT_EQ((std::array<int32_t, 3>{kind, resizable, frameStyle}), (std::array<int32_t, 3>{2, 1, 1}));
    char title[41] = {};
    bxWindowTitle(kWindow, title, sizeof title);
    EXPECT_STREQ(title, "PARTS");
}

TEST_F(PartsList, TheModesWithFewerBars)
{
    const Rect none{0, 0, 0, 0};
    abListKind = 7;  // the grid alone
    ASSERT_EQ(fitLayoutPartsList(kWindow), 0);
    EXPECT_EQ(window(), (Rect{30, 40, 108, 445}));
    expectGrid(0);
    for (const int32_t f : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(item(1, f), none) << f;

    abListKind = 6;  // only the second bar, over the whole width
    ASSERT_EQ(fitLayoutPartsList(kWindow), 0);
    EXPECT_EQ(window(), (Rect{30, 40, 108, 465}));
    EXPECT_EQ(item(1, 1), (Rect{0, 0, 108, 20}));
    EXPECT_EQ(item(1, 6), (Rect{88, 0, 20, 20}));
    expectGrid(20);
    for (const int32_t f : {3, 4, 5, 7}) EXPECT_EQ(item(1, f), none) << f;

    abListKind = 5;  // title and second bar, no bottom bar
    ASSERT_EQ(fitLayoutPartsList(kWindow), 0);
    EXPECT_EQ(window(), (Rect{30, 40, 108, 485}));
    expectGrid(40);
    EXPECT_EQ(item(1, 4), none);
}

TEST_F(PartsList, AWindowThatCannotBeDefinedFails)
{
    for (const int32_t n : {0, 501}) {
        azerr = 0;
        EXPECT_EQ(fitLayoutPartsList(n), 2) << n;
        EXPECT_EQ(azerr, 2);
    }
}

}  // namespace
