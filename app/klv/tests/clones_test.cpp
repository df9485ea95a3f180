// Window clones with the program's bindings: a plan window with a picture
// behind it cloned offscreen at its own size shows the same pixels, and its
// rectangle saved as a BMP or PNG file through the toolkit's writer reads
// back through the toolkit's reader as the window's pixels.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "forms/imageread.h"
#include "forms/imagewrite.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "services.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "graphics/pathsweep.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "view/background.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/repaint.h"
#include "view/sessionrec.h"
#include "view/table.h"
#include "view/start.h"
#include "view/toolkithooks.h"
#include "window/glservices.h"
#include "forms/start.h"
#include "graphics/start.h"
#include "menus/start.h"
#include "solid/region.h"
#include "solid/start.h"

namespace klv_clones_test {

using kv::view::table;

// A picture element of a bottom-up 32-bit DIB, pixels top row first as 0xRRGGBB.
std::vector<double> pictureElement(int32_t width, int32_t height, const std::vector<uint32_t>& rgb)
{
    // The buffer starts zeroed, so header fields not written below stay 0, as does the fourth byte
    // of each pixel. A 2 x 2 picture takes 40 + 4 * 4 = 56 bytes. 32-bit rows need no padding.
    std::vector<uint8_t> dib(40 + static_cast<size_t>(width * height) * 4, 0);
    const int32_t header[3] = {40, width, height};
    std::memcpy(dib.data(), header, 12);
    const int16_t planes = 1, bits = 32;
    std::memcpy(dib.data() + 12, &planes, 2);
    std::memcpy(dib.data() + 14, &bits, 2);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const uint32_t c = rgb[static_cast<size_t>(y * width + x)];
            // The rows are turned over, since a DIB with a positive height stores its bottom row
            // first: in a 2 x 2 picture the top left pixel goes to offset 40 + (1 * 2 + 0) * 4 =
            // 48. The bytes follow in the order blue, green, red.
            uint8_t* p = dib.data() + 40 + static_cast<size_t>(((height - 1 - y) * width + x) * 4);
            p[0] = c & 0xFF;
            p[1] = (c >> 8) & 0xFF;
            p[2] = (c >> 16) & 0xFF;
        }
    // One head word, then the DIB rounded up to whole doubles: 56 bytes give 1 + 63 / 8 = 8 words.
    // The head's second number counts the words after it, here 7.
    std::vector<double> element(1 + (dib.size() + 7) / 8, 0.0);
    const int32_t head[2] = {110, static_cast<int32_t>(element.size() - 1)};
    std::memcpy(element.data(), head, 8);
    std::memcpy(element.data() + 1, dib.data(), dib.size());
    return element;
}

// The image fakes capture nothing, so they reach the fixture's picture through this pointer. It is
// valid from the end of SetUp until TearDown.
std::vector<double>* gPicture = nullptr;

// The pixels of a 24-bit DIB (40-byte header) as 0xRRGGBB, top row first.
std::vector<uint32_t> rgbOf(const uint8_t* dib)
{
    int32_t w = 0, h = 0;
    int16_t bits = 0;
    std::memcpy(&w, dib + 4, 4);
    std::memcpy(&h, dib + 8, 4);
    std::memcpy(&bits, dib + 14, 2);
    EXPECT_EQ(bits, 24);
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: a width of 2 takes 8 bytes
    // instead of 6, a width of 64 exactly 192.
    const int32_t stride = ((w * 24 + 31) / 32) * 4;
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* p = dib + 40 + static_cast<size_t>((h - 1 - y) * stride + 3 * x);
            out.push_back(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]);
        }
    return out;
}

std::vector<uint32_t> windowPixels(int32_t n, int32_t w, int32_t h)
{
    // Two passes: the first, without a buffer, asks for the size in words, the second fills a
    // block of that size. The DIB header stands at the very start of this block, with no head word
    // before it.
    int32_t words = 0;
    awReadPixelsDib(n, 0, 0, w, h, nullptr, 0, &words);
    std::vector<double> block(static_cast<size_t>(words));
    EXPECT_EQ(awReadPixelsDib(n, 0, 0, w, h, block.data(), words, &words), 0);
    return rgbOf(reinterpret_cast<const uint8_t*>(block.data()));
}

class Clones : public kvtest::ViewWindows {
protected:
    std::vector<double> picture = pictureElement(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    void SetUp() override
    {
        ViewWindows::SetUp();
        // The renderer, the generators and the libraries below the shell; the
        // whole start-up's window entries would stand in for the fixture's.
        kv::graphics::start();
        a8StartPlanarLoops();
        kv::forms::start();
        kv::menus::start();
        kv::view::start();
#ifdef KV_KIND_TABLES_SHIPPED
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        agResetEngine();
#else
        GTEST_SKIP() << "no shipped kind tables";
#endif
        gPicture = &picture;
        ViewServices s = awViewServices();
        // Taken after the start routines and changed in two entries, so the other hooks keep what
        // is installed. Setting the fakes before those routines would risk their being
        // overwritten.
        kv::view::ImageHooks images = kv::view::imageHooks();
        // Answers for whatever path is asked: 2 x 2 pixels of 32 bits, 8 bytes a row. The byte
        // count covers the whole element with its head word, 8 * 8 = 64.
        images.biImageInfo = [](const char*, int32_t* w, int32_t* h, int32_t* bits, int32_t* row,
                                int32_t* bytes) -> int32_t {
            *w = *h = 2, *bits = 32, *row = 8;
            *bytes = static_cast<int32_t>(gPicture->size() * 8);
            return 0;
        };
        // The needed word count is stored before the capacity test, so a caller whose buffer is
        // too small still learns the size.
        images.biReadImage = [](const char*, double* out, int32_t capacity, int32_t* words) -> int32_t {
            *words = static_cast<int32_t>(gPicture->size());
            if (capacity < *words) return 1;
            std::copy(gPicture->begin(), gPicture->end(), out);
            return 0;
        };
        awSetViewServices(&s);
        kv::view::setImageHooks(&images);
        // The fit settings are global and outlive a test, so each test starts with them at 0.
        std::fill(std::begin(awWinBackFit), std::end(awWinBackFit), 0);
    }
    void TearDown() override
    {
        gPicture = nullptr;
        ViewWindows::TearDown();
    }
    static void showPicture(int32_t n)
    {
        // Windows count from 1, the array from 0. The fit is set before awSetBackground builds the
        // background, and the repaint comes last to draw it. A failed ASSERT here leaves this
        // helper but not the calling test, which runs on.
        awWinBackFit[n - 1] = 2;
        ASSERT_EQ(awSetBackImage(n, 1, "wall.bmp", 8), 0);
        ASSERT_EQ(awSetBackground(n), 0);
        ASSERT_EQ(aoRepaint(n), 0);
    }
};

TEST_F(Clones, TheOffscreenSwitchIsBoundForTheCoreThePixelFormatAndTheToolkit)
{
    for (const auto& name : kv::lateNames(kv::unboundEntries(awViewServices())))
        for (const char* bound : {"outputCopy"}) EXPECT_NE(name, bound);
    // The switch is global and viewCopy follows its current value, so it is put back to 0 before
    // the test ends.
    awOffscreenOutput = 1;
    EXPECT_EQ(ajwGlServices().viewCopy(), 1);
    awOffscreenOutput = 0;
    EXPECT_EQ(ajwGlServices().viewCopy(), 0);
}

TEST_F(Clones, ACloneAtTheWindowsSizeShowsItsPixelsAndASavedImageReadsBack)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    showPicture(1);
    const int32_t w = 64, h = 48;
    const auto source = windowPixels(1, w, h);
    // Guards the later comparison against two blank images. The index is 32 + 768 = 800, which is
    // row 12, column 32, inside the 48 x 48 picture that fills columns 8 to 55; the first pixel
    // lies in the strip to its left.
    ASSERT_NE(source.front(), source[static_cast<size_t>(w / 2 + w * h / 4)]) << "black beside the picture";

    const auto& r = table().clientRect[0];
    // The width is entry 2 less entry 0, but the height is entry 1 less entry 3, as y grows
    // upwards in this rectangle. Swapping the latter two would ask for a negative height.
    ASSERT_EQ(awOpenCloneSet(1, 7, r[2] - r[0], r[1] - r[3]), 0);
    ASSERT_TRUE(kv::view::exists(7));
    EXPECT_NE(table().frameWnd[6], table().frameWnd[0]);
    EXPECT_FALSE(kvui::isWindowVisible(table().frameWnd[6])) << "a clone is never shown";
    // Background settings are held per window, so the clone is given the same picture and fit
    // before its pixels are compared.
    showPicture(7);
    EXPECT_EQ(windowPixels(7, w, h), source) << "the clone shows what the window shows";

    kvtest::TempDir dir;
    // The second name also covers an extension in capitals.
    for (const char* name : {"view.bmp", "VIEW.PNG"}) {
        const std::string path = dir.file(name);
        ASSERT_EQ(awSaveWinImage(7, 0, 0, w, h, path.c_str(), -1, nullptr), 0) << name;
        // Room for 4 * 3 bytes a pixel, 4615 words in all; the 24-bit image needs 1 + (40 + 192 *
        // 48) / 8 = 1158.
        std::vector<double> element(static_cast<size_t>(2 + (40 + 4 * 3 * 64 * 48) / 8));
        int32_t words = 0;
        ASSERT_EQ(biReadImage(path.c_str(), element.data(), static_cast<int32_t>(element.size()), &words), 0) << name;
        // The reader puts a head word before the DIB, hence the step of one double. Both formats
        // lose nothing, so the pixels must match exactly.
        EXPECT_EQ(rgbOf(reinterpret_cast<const uint8_t*>(element.data() + 1)), source) << name;
    }
    azerr = 0;
    EXPECT_EQ(awSaveWinImage(7, 0, 0, w, h, dir.file("view.jpg").c_str(), -1, nullptr), 0) << "JPEG is written too";
    // The name has no extension here and the type is passed as a number; 9 is refused with status
    // 2.
    EXPECT_EQ(awSaveWinImageAs(7, 0, 0, w, h, dir.file("typed").c_str(), -1, nullptr, 9), 2);
    awReleaseClone(7);
    EXPECT_FALSE(kv::view::exists(7));
    awSetBackImage(1, 0, nullptr, 0);
}

}  // namespace klv_clones_test
