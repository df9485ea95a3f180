// Texture thumbnails: the image fitted into 64 x 64 pixels and the name cut
// to what the cell shows.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "hlwaz/status.h"
#include "kvui/window.h"
#include "materials/teximage.h"
#include "texlib_fixture.h"
#include "window/gditext.h"

// window/frames.h names its frame kinds as db/modelinit.h names the document
// kinds, so the window layer's class registration is declared here alone.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace {

struct Case {
    int32_t width, height;
    std::string name;
    std::array<int32_t, 5> want;  // x, y, w, h, name bytes
};

TEST(TexThumb, TheImageIsFittedAndCentredAndTheNameCutWhole)
{
    const Case cases[] = {
        {200, 50, "abcdefghijkl", {0, 24, 64, 16, 10}},
        {50, 200, "wood", {24, 0, 16, 64, 4}},
        {100, 30, "a", {0, 22, 64, 19, 1}},  // 19.2 truncated, (64 - 19) / 2
        {512, 512, "", {0, 0, 64, 64, 0}},
        // The tenth byte leads a double-byte character: nine bytes.
        {64, 64, "abcdefghi\x82\xa0z", {0, 0, 64, 64, 9}},
        // A double-byte character ending at the tenth byte stays.
        {64, 64, "abcdefgh\x82\xa0z", {0, 0, 64, 64, 10}},
    };
    for (const Case& c : cases) {
        std::array<int32_t, 5> got{};
        bcTexThumbLayout(c.width, c.height, c.name.data(), int32_t(c.name.size()), &got[0], &got[1], &got[2], &got[3],
                         &got[4]);
        EXPECT_EQ(got, c.want) << c.width << " x " << c.height << " " << c.name;
    }
}

// Sub-window 70 over a window database of its own: one field of two 100 x
// 100 cells side by side at (10, 10), the cell fill 125 and the text colour 116 of a grey
// palette told apart.
class TexThumbDraw : public mattest::TexLibrary {
protected:
    void SetUp() override
    {
        mattest::TexLibrary::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        std::vector<int32_t> colours(3 * 128, 128);
        const int32_t fill[3] = {200, 200, 200}, text[3] = {0, 0, 0};
        std::memcpy(&colours[3 * 125], fill, sizeof fill);
        std::memcpy(&colours[3 * 116], text, sizeof text);
        ajwSetPalette(0, "NORIXCOL", colours.data(), 128);
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        ASSERT_EQ(bxDefineWindow(70, 10, 10, 240, 140), 0);
        ASSERT_EQ(bxSetWindowStyle(70, 3, 0, 1, 0, 0), 0);
        ASSERT_EQ(bxDefinePane(70, 1, 1, 0, 0, 240, 140), 0);
        ASSERT_EQ(bxSetPanePalette(70, 1, "NORIXCOL", 8), 0);
        ASSERT_EQ(bxDefineField(70, 1, 1, 10, 10, 200, 100, 1, 2, 0, 0, 100, 100, 1), 0);
        ASSERT_EQ(bxhdsp(70), 0);
        bxPaneHandle(70, 1, &pane_);
        ASSERT_NE(pane_, nullptr);
        int32_t r = 0;
        kvui::HFONT font{};
        ASSERT_EQ(bxCellRectChecked(70, 1, 1, 1, 1, &canvas_, &left_, &top_, &r, &r, &font), 0);
    }
    void TearDown() override
    {
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        mattest::TexLibrary::TearDown();
    }
    // The pixel (x, y) of the cell (of column 2: x + 100) as 0xRRGGBB.
    uint32_t at(int x, int y) const
    {
        int32_t c[3] = {};
        ajwGetPixel(pane_, left_ + x, top_ + y, c);
        return uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
    }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
    kvui::Hwnd pane_ = nullptr;
    kvui::Hwnd canvas_ = nullptr;
    int32_t left_ = 0, top_ = 0;
};

TEST_F(TexThumbDraw, AWideImageIsFittedBelowTheTopAndItsNameCutUnderIt)
{
    // 200 x 50, red: 64 x 16 at 24 pixels below the cell's top.
    std::vector<double> img = mattest::picture(200, 50);
    auto* px = reinterpret_cast<uint8_t*>(img.data() + 1) + 40;
    for (int i = 0; i < 200 * 50; ++i) {
        px[3 * i] = 0;
        px[3 * i + 1] = 0;
        px[3 * i + 2] = 255;
    }
    const int32_t t = add("abcdefghijkl");
    ASSERT_EQ(bcPutTexImage(1, t, img.data(), int32_t(img.size())), 0);
    ASSERT_EQ(bcDrawTexThumb(70, 1, 1, 1, 1, t), 0);
    constexpr uint32_t kRed = 0xFF0000, kFill = 0xC8C8C8;
    EXPECT_EQ(at(0, 24), kRed);
    EXPECT_EQ(at(63, 39), kRed);
    EXPECT_EQ(at(32, 23), kFill);
    EXPECT_EQ(at(32, 40), kFill);
    EXPECT_EQ(at(64, 30), kFill);
    // The name below in the text colour, cut to what a ten-byte name shows.
    const int32_t ten = add("abcdefghij");
    ASSERT_EQ(bcPutTexImage(1, ten, img.data(), int32_t(img.size())), 0);
    ASSERT_EQ(bcDrawTexThumb(70, 1, 1, 1, 2, ten), 0);
    int dark = 0, differ = 0;
    for (int y = 64; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            dark += at(x, y) == 0;
            differ += at(x, y) != at(x + 100, y);
        }
    EXPECT_GT(dark, 0);
    EXPECT_EQ(differ, 0);
}

TEST_F(TexThumbDraw, ATextureWithoutAnImageIsRefusedAndNoneOnlyFillsTheCell)
{
    const int32_t t = add("bare");
    azerr = 0;
    EXPECT_EQ(bcDrawTexThumb(70, 1, 1, 1, 1, t), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(bcDrawTexThumb(70, 1, 1, 1, 1, 0), 0);
    EXPECT_EQ(at(32, 32), 0xC8C8C8u);
    EXPECT_EQ(at(32, 70), 0xC8C8C8u);
}

}  // namespace
