// The image dialog on sub-window 242: the picture shown at its preview
// size and given back by O K at its stored size and depth.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "dialog_fixture.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "kvimage/pixels.h"
#include "materials/teximagedialog.h"
#include "kvui/headless.h"
#include "kvui/window.h"

namespace {

// The dialog call does not return until the dialog ends, so a test queues its steps first and then
// calls; the idle handler plays them in order while the dialog waits. On pane 5 button 1 is O K
// and button 2 cancels; on pane 4 button 1 resets, 2 is the transparency box and 3 turns the
// picture. The result comes back in the caller's buffer, with a count that is 0 after a cancel and
// negative when plain mode changed the image. The last two tests call the result step alone,
// without a window.
constexpr int32_t kDialog = 242;

using Words = std::vector<double>;

// Copies the bytes because the fields are read through byte pointers, where a cast to int32_t
// would break the aliasing rules.
int32_t i32(const void* p)
{
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// A picture element of the given sides and depth in a buffer with room for
// its 32-bit form; pixel (x, y) of the top-left is (x, y, x + y) as blue,
// green, red, alpha 255 (an index x below 24 bits).
Words picture(int32_t width, int32_t height, int32_t bits)
{
    kvimage::Bytes dib = kvimage::newDib(width, height, bits);
    kvimage::DibLayout l;
    EXPECT_TRUE(kvimage::dibLayout(dib.data(), dib.size(), &l));
    const int32_t step = bits / 8;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // The rows are stored bottom up: in a picture 80 high, the top row y = 0 is stored row
            // 79. The stride comes from the layout because it includes the padding of a row.
            uint8_t* p = dib.data() + l.pixelsAt + l.stride * size_t(height - 1 - y) + size_t(x * step);
            p[0] = uint8_t(x);
            // Below 24 bits a pixel is the single index byte just written; going on would
            // overwrite its neighbours.
            if (bits < 24) continue;
            p[1] = uint8_t(y), p[2] = uint8_t(x + y);
            if (bits == 32) p[3] = 255;
        }
    // The size in 8-byte words, rounded up. A 10 x 10 picture of 24 bits has rows of 30 bytes
    // padded to 32, so 40 + 320 = 360 bytes or 45 words.
    const int32_t count = int32_t((dib.size() + 7) / 8);
    // The buffer is sized for 4 bytes a pixel whatever the depth, so a result that gains an alpha
    // channel still fits: for 10 x 10 that is 57 words, of which a 24-bit picture uses 46 with its
    // head.
    Words e(size_t(2 + (40 + 4 * int64_t{width} * height + 7) / 8), 0.0);
    // The head word holds 110 and the number of words after it, so the whole element is that
    // number plus 1. The tests rely on this to relate the returned count to the head.
    const int32_t head[2] = {110, count};
    std::memcpy(e.data(), head, 8);
    std::memcpy(e.data() + 1, dib.data(), dib.size());
    return e;
}

// Skips the head word. In the bitmap header that follows, the width is at byte 4, the height at
// byte 8 and the bit depth at byte 14.
const uint8_t* dibOf(const Words& e) { return reinterpret_cast<const uint8_t*>(e.data() + 1); }

// Global because the message hook below is a lambda without captures; SetUp empties it so that one
// test's numbers do not show in the next.
std::vector<int32_t> gMessages;

class ImageDialog : public materialstest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        gMessages.clear();
        kv::materials::imageDialogIo().message = [](int32_t number, int32_t) { gMessages.push_back(number); };
    }
    void TearDown() override
    {
        // The hook is shared by the program, so it is taken out before the window set-up goes.
        kv::materials::imageDialogIo().message = nullptr;
        DialogTest::TearDown();
    }
    // The mouse at preview pixel (x, y): pressed, moved or let go, each
    // when the dialog next waits.
    void atPreview(int32_t x, int32_t y, int what)
    {
        // The pane is looked up when the step runs, not when it is queued, as the window does not
        // exist yet at that time. The values are captured by copy because atPreview has long
        // returned by then.
        steps.push_back([=] {
            kvui::Hwnd pane = nullptr;
            bxPaneHandle(kDialog, 1, &pane);
            ASSERT_NE(pane, nullptr);
            kvui::Point p{x, y};
            // The scripted mouse works in screen coordinates, while the tests name pixels of the
            // preview pane.
            kvui::clientToScreen(pane, &p);
            kvui::headless::advance(100);
            if (what == 0) kvui::headless::mouseDown(kvui::MouseButton::Left, p.x, p.y);
            else if (what == 1) kvui::headless::mouseMove(p.x, p.y);
            else kvui::headless::mouseUp(kvui::MouseButton::Left, p.x, p.y);
        });
    }
    void band(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
    {
        // Four separate steps, so the dialog handles each event before the next: (10, 20) to (60,
        // 50) is pressed at the first corner, moved over (35, 35) to the second and let go there.
        atPreview(x1, y1, 0);
        atPreview((x1 + x2) / 2, (y1 + y2) / 2, 1);
        atPreview(x2, y2, 1);
        atPreview(x2, y2, 2);
    }
};

TEST_F(ImageDialog, OkInTextureModeStoresThePreviewSize)
{
    Words image = picture(2000, 1000, 24);
    int32_t previewW = 0, previewH = 0;
    // Capturing by reference holds because the step runs inside the dialog call below, while these
    // locals live. It is queued before O K, as the rectangle can be read only while the window is
    // open.
    steps.push_back([&] {
        int32_t x = 0, y = 0;
        bxItemRect(kDialog, 1, 1, &x, &y, &previewW, &previewH);
    });
    clickButton(kDialog, 5, 1);
    int32_t count = -1;
    ASSERT_EQ(bcEditTexImage(image.data(), int32_t(image.size()), &count), 0);
    // 2000 x 1000 is shown at 512 x 256, the same 2 to 1 shape, and texture mode stores exactly
    // that.
    EXPECT_EQ(previewW, 512);
    EXPECT_EQ(previewH, 256);
    EXPECT_FALSE(isOpen(kDialog));
    EXPECT_EQ(i32(dibOf(image) + 4), 512);
    EXPECT_EQ(i32(dibOf(image) + 8), 256);
    EXPECT_EQ(dibOf(image)[14], 24);
    // 512 x 256 pixels of 3 bytes, a row of 1536 bytes: 40 + 393216 bytes.
    EXPECT_EQ(count, 1 + (40 + 393216) / 8);
    EXPECT_EQ(i32(reinterpret_cast<const uint8_t*>(image.data()) + 4), count - 1);
}

// A resized dialog sizes the preview keeping the picture's shape (the side
// that moved more leads); the stored size of a texture follows the preview
// and the size fields show it, a plain image keeps its own.
TEST_F(ImageDialog, AResizedDialogStoresTheNewPreviewSizeForATexture)
{
    for (const int32_t mode : {1, 0}) {
        Words image = picture(2000, 1000, 24);
        int32_t previewW = 0, previewH = 0;
        steps.push_back([&] {
            kvui::Hwnd f = nullptr;
            bxWindowHandle(kDialog, &f);
            ASSERT_NE(f, nullptr);
            kvui::Rect outer, inner;
            kvui::getWindowRect(f, &outer);
            kvui::getClientRect(f, &inner);
            // The client 300 wide and 210 high: a preview of 300 x 150.
            const int32_t dx = (outer.right - outer.left) - (inner.right - inner.left);
            // The window is sized by its outer edge, so the frame's share is measured and added to
            // reach the wanted client size. A width of 300 gives the 2 to 1 picture a height of
            // 150, which leaves 60 of the 210 rows outside the preview.
            const int32_t dy = (outer.bottom - outer.top) - (inner.bottom - inner.top);
            kvui::setWindowPos(f, nullptr, 0, 0, 300 + dx, 210 + dy, kvui::SWP_NOMOVE | kvui::SWP_NOZORDER);
            // The size message is sent explicitly after the window is moved to its new size, and
            // before the next step reads the preview.
            kvui::headless::sendFromOutside(f, kvui::WM_SIZE, 0, 0);
            // WM_NULL asks for nothing; posting it puts a message in the queue for the waiting
            // dialog to fetch.
            kvui::postMessage(f, kvui::WM_NULL, 0, 0);
        });
        steps.push_back([&] {
            int32_t x = 0, y = 0;
            bxItemRect(kDialog, 1, 1, &x, &y, &previewW, &previewH);
        });
        clickButton(kDialog, 5, 1);
        int32_t count = -1;
        ASSERT_EQ(BCZIOP(mode, image.data(), int32_t(image.size()), &count), 0) << mode;
        EXPECT_EQ(previewW, 300) << mode;
        EXPECT_EQ(previewH, 150) << mode;
        // Mode 1 is the texture mode and follows the preview; mode 0 shows the same 300 x 150 but
        // stores 2000 x 1000.
        EXPECT_EQ(i32(dibOf(image) + 4), mode == 1 ? 300 : 2000) << mode;
        EXPECT_EQ(i32(dibOf(image) + 8), mode == 1 ? 150 : 1000) << mode;
        EXPECT_GT(count, 0) << "a resize alone changes no plain image" << mode;
    }
}

TEST_F(ImageDialog, OkInPlainModeKeepsTheImageAndCancelGivesNothing)
{
    // A 100 x 80 picture is shown unscaled in a window widened to 172 pixels.
    Words image = picture(100, 80, 32);
    // A full copy, so the comparisons below cover the head, the pixels and the unused words at the
    // end.
    const Words given = image;
    int32_t width = 0;
    steps.push_back([&] {
        int32_t x = 0, y = 0, h = 0;
        bxWindowRect(kDialog, &x, &y, &width, &h);
    });
    clickButton(kDialog, 5, 1);
    int32_t count = -1;
    ASSERT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 0);
    EXPECT_EQ(width, 172);
    // The head's count plus the head word itself: 40 + 32000 bytes are 4005 words, so 4006. It is
    // positive because nothing was changed.
    EXPECT_EQ(count, i32(reinterpret_cast<const uint8_t*>(given.data()) + 4) + 1);
    EXPECT_EQ(image, given);

    clickButton(kDialog, 5, 2);
    // Set to -1 again so that the 0 below must have been written by the call; the return value is
    // 0 for a cancel as for O K.
    count = -1;
    ASSERT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(image, given);
    EXPECT_FALSE(isOpen(kDialog));
}

TEST_F(ImageDialog, ADamagedImageIsRefusedBeforeTheWindowOpens)
{
    // No steps are queued here: the refusal has to come before the dialog would wait for input.
    Words image = picture(10, 10, 24);
    int32_t count = -1;
    // A count past the buffer, then a header whose sides do not fit its words.
    const int32_t longer[2] = {110, int32_t(image.size())};
    std::memcpy(image.data(), longer, 8);
    EXPECT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 1);
    EXPECT_EQ(count, 0);
    image = picture(10, 10, 24);
    // At 5000 pixels wide, 10 rows of 24 bits need 150000 bytes, far more than the 45 words that
    // the head declares.
    const int32_t wide = 5000;
    std::memcpy(reinterpret_cast<uint8_t*>(image.data() + 1) + 4, &wide, 4);
    EXPECT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 1);
    EXPECT_FALSE(isOpen(kDialog));
}

TEST_F(ImageDialog, ATurnWorksOnACopyThatCancelDropsAndOkStores)
{
    Words image = picture(40, 30, 24);
    const Words given = image;
    // The turn and the cancel that follows belong to the first call, which uses up both; the
    // second call then starts from the untouched image with steps of its own.
    clickButton(kDialog, 4, 3);
    clickButton(kDialog, 5, 2);
    int32_t count = -1;
    ASSERT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(image, given) << "cancelled after a turn";

    clickButton(kDialog, 4, 3);
    clickButton(kDialog, 5, 1);
    ASSERT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 0);
    EXPECT_LT(count, 0) << "plain mode tells of the change";
    // A quarter turn swaps the sides: 40 x 30 becomes 30 x 40.
    EXPECT_EQ(i32(dibOf(image) + 4), 30);
    EXPECT_EQ(i32(dibOf(image) + 8), 40);
}

TEST_F(ImageDialog, ARubberBandCropsAndOneBelowTenPixelsIsRefused)
{
    Words image = picture(100, 80, 24);
    // From (10, 20) to (60, 50), a crop of 50 x 30.
    band(10, 20, 60, 50);
    int32_t previewW = 0, previewH = 0;
    // Queued between the two bands, so it sees the preview after the first; the stored sides
    // checked at the end show that the refused band left the crop alone.
    steps.push_back([&] {
        int32_t x = 0, y = 0;
        bxItemRect(kDialog, 1, 1, &x, &y, &previewW, &previewH);
    });
    band(5, 5, 14, 25);  // 9 wide
    clickButton(kDialog, 5, 1);
    int32_t count = 0;
    ASSERT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 0);
    EXPECT_EQ(previewW, 50);
    EXPECT_EQ(previewH, 30);
    // One message for the two bands: the 9-wide one is refused, though its height of 20 would do.
    EXPECT_EQ(gMessages, std::vector<int32_t>{2902});
    ASSERT_LT(count, 0);
    EXPECT_EQ(i32(dibOf(image) + 4), 50);
    EXPECT_EQ(i32(dibOf(image) + 8), 30);
    kvimage::DibLayout l;
    // The count is negative for a change, so its sign is turned before the head word is taken off.
    // Here 30 rows of 152 bytes and the 40 of the header are 575 words, and the count is -576.
    ASSERT_TRUE(kvimage::dibLayout(dibOf(image), size_t(-count - 1) * 8, &l));
    const kvimage::Bgra corner = kvimage::pixelAt(dibOf(image), l, 0, 0);
    // The blue and green of a test pixel are its own x and y, so a corner of 10 and 20 shows where
    // the crop began and that the rows were not flipped.
    EXPECT_EQ(corner.b, 10) << "the band's top-left is the picture's";
    EXPECT_EQ(corner.g, 20);
}

// 戻す goes back to the whole bitmap as it now is: a crop is undone, a turn
// stays (and plain mode still tells of it).
TEST_F(ImageDialog, ResetUndoesACropButKeepsATurn)
{
    for (const bool turned : {false, true}) {
        Words image = picture(100, 80, 24);
        if (turned) clickButton(kDialog, 4, 3);
        // The band lies inside both forms of the picture, 100 x 80 and, once turned, 80 x 100.
        band(10, 20, 60, 50);
        clickButton(kDialog, 4, 1);
        clickButton(kDialog, 5, 1);
        int32_t count = 0;
        ASSERT_EQ(BCZIOP(0, image.data(), int32_t(image.size()), &count), 0) << turned;
        EXPECT_EQ(i32(dibOf(image) + 4), turned ? 80 : 100) << turned;
        EXPECT_EQ(i32(dibOf(image) + 8), turned ? 100 : 80) << turned;
        if (turned) EXPECT_LT(count, 0) << "the turn is a change";
        else EXPECT_GT(count, 0) << "a crop taken back is no change";
    }
}

TEST_F(ImageDialog, TheTransparencyBoxAndAPickedPixelKeyTheColourWithinFive)
{
    Words image = picture(8, 4, 32);
    clickButton(kDialog, 4, 2);
    // Pressed and let go on the same pixel, with the box already ticked, this picks a colour.
    // Pixel (2, 1) has blue 2, green 1 and red 3.
    atPreview(2, 1, 0);
    atPreview(2, 1, 2);
    clickButton(kDialog, 5, 1);
    int32_t count = 0;
    ASSERT_EQ(bcEditTexImage(image.data(), int32_t(image.size()), &count), 0);
    ASSERT_GT(count, 0);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dibOf(image), size_t(count - 1) * 8, &l));
    EXPECT_EQ(l.bits, 32);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            // The limit of 5 counts as near and holds for each channel by itself: (5, 3) has red
            // 8, 5 from the key's 3, and becomes clear; (6, 3) has red 9 and stays opaque.
            const bool near = std::abs(x - 2) <= 5 && std::abs(y - 1) <= 5 && std::abs(x + y - 3) <= 5;
            EXPECT_EQ(kvimage::pixelAt(dibOf(image), l, x, y).a, near ? 0 : 255) << x << " " << y;
        }
}

TEST(ImageDialogResult, DepthAndSizeFollowTheState)
{
    const kvimage::Bgra none;
    // A row gives the state in which the dialog ended and then the expected sides and depth.
    // `kept` marks the row where the buffer must come back word for word; in the others the
    // picture may be written anew.
    struct Case {
        const char* what;
        int32_t mode, width, height, bits, previewW, previewH;
        bool transparent, changed;
        int32_t w, h, depth;
        bool kept;
    } cases[] = {
        {"an untouched 32-bit picture is kept", 0, 40, 30, 32, 40, 30, false, false, 40, 30, 32, true},
        {"a 24-bit picture is read again at 24 bits", 0, 40, 30, 24, 40, 30, false, false, 40, 30, 24, false},
        {"an 8-bit picture becomes 24 bits", 0, 40, 30, 8, 40, 30, false, false, 40, 30, 24, false},
        {"plain mode keeps the image size", 0, 40, 30, 24, 20, 15, false, false, 40, 30, 24, false},
        {"texture mode takes the preview", 1, 40, 30, 24, 20, 15, false, false, 20, 15, 24, false},
        {"not above the image", 1, 40, 30, 24, 80, 60, false, false, 40, 30, 24, false},
        {"a changed transparency is applied", 0, 40, 30, 32, 40, 30, true, true, 40, 30, 32, false},
    };
    for (const Case& c : cases) {
        Words image = picture(c.width, c.height, c.bits);
        const Words given = image;
        int32_t count = 0;
        // The preview sides matter in mode 1, and there never enlarge: 20 x 15 is taken for a 40 x
        // 30 picture, while 80 x 60 leaves it at 40 x 30.
        ASSERT_EQ(kv::materials::imageDialogResult(c.mode, image.data(), int32_t(image.size()), c.previewW, c.previewH,
                                                   c.transparent, none, c.changed, &count),
                  0)
            << c.what;
        EXPECT_EQ(i32(dibOf(image) + 4), c.w) << c.what;
        EXPECT_EQ(i32(dibOf(image) + 8), c.h) << c.what;
        EXPECT_EQ(dibOf(image)[14], c.depth) << c.what;
        if (c.kept) {
            EXPECT_EQ(image, given) << c.what;
        }
        // The count is positive here even in the row with a changed transparency; the negative
        // count that tells of a change is seen from the dialog call, not from this function.
        EXPECT_EQ(count, i32(reinterpret_cast<const uint8_t*>(image.data()) + 4) + 1) << c.what;
    }
}

TEST(ImageDialogResult, TheKeyColourWithinFiveIsClearAndTheRestOpaque)
{
    Words image = picture(8, 4, 32);
    // Pixel (x, y) is blue x, green y, red x + y: the key (2, 1, 3) takes
    // (x, y) within 5 in every channel.
    const kvimage::Bgra key{2, 1, 3, 255};
    int32_t count = 0;
    ASSERT_EQ(kv::materials::imageDialogResult(0, image.data(), int32_t(image.size()), 8, 4, true, key, true, &count),
              0);
    kvimage::DibLayout l;
    ASSERT_TRUE(kvimage::dibLayout(dibOf(image), size_t(count - 1) * 8, &l));
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 8; ++x) {
            const bool near = std::abs(x - 2) <= 5 && std::abs(y - 1) <= 5 && std::abs(x + y - 3) <= 5;
            EXPECT_EQ(kvimage::pixelAt(dibOf(image), l, x, y).a, near ? 0 : 255) << x << " " << y;
        }
    // A buffer too small for the result: 1, nothing written past it.
    Words small = picture(8, 4, 24);
    // The room is given as just what the 24-bit picture uses: 136 bytes, 17 words and the head, so
    // 18. With alpha the result needs 168 bytes, 21 words and the head, so 22, and is refused.
    int32_t words = i32(reinterpret_cast<const uint8_t*>(small.data()) + 4) + 1;
    EXPECT_EQ(kv::materials::imageDialogResult(0, small.data(), words, 8, 4, true, key, true, &count), 1);
    EXPECT_EQ(count, 0);
}

}  // namespace
