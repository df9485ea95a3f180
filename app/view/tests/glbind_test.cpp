// GL binding, presentation, capture and background colours on headless GL
// windows; the GL number ranges.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/render.h"
#include "kvtest/glrecorder.h"
#include "kvtest/reference.h"
#include "kvtest/viewwindow.h"
#include "kvui/gl.h"
#include "output/api.h"
#include "view/capture.h"
#include "view/checks.h"
#include "view/glbind.h"
#include "window/glstate.h"
#include "window/glservices.h"

namespace viewglbind_test {

using kv::view::table;

TEST(GlNumbers, PermanentRange)
{
    kv::view::resetAll();
    int32_t first = 0;
    for (uint32_t k = 0; k < 4096; ++k) {
        awAllocFixedIds(&first, 1);
        ASSERT_EQ(static_cast<uint32_t>(first), 0xC0000000u + k);
    }
    awAllocFixedIds(&first, 1);
    EXPECT_EQ(first, 0);
    awAllocFixedIds(&first, -1);
    EXPECT_EQ(first, 0);
    kv::view::resetAll();
    awAllocFixedIds(&first, 0);  // the next number, none taken
    awAllocFixedIds(&first, 4096);
    EXPECT_EQ(static_cast<uint32_t>(first), 0xC0000000u);
    awAllocFixedIds(&first, 1);
    EXPECT_EQ(first, 0);
}

TEST(GlNumbers, RecyclableRangeWraps)
{
    kv::view::resetAll();
    constexpr uint32_t kStart = 0xC0001000u, kEnd = 0xFFFFFFFFu;
    int32_t first = 0;
    awAllocRingIds(&first, 0x7FFFFFFF);  // larger than the whole range
    EXPECT_EQ(first, 0);
    awAllocRingIds(&first, 1);
    EXPECT_EQ(static_cast<uint32_t>(first), kStart);  // next was unchanged
    awAllocRingIds(&first, static_cast<int32_t>(kEnd - kStart - 2));
    EXPECT_EQ(static_cast<uint32_t>(first), kStart + 1);
    awAllocRingIds(&first, 1);
    EXPECT_EQ(static_cast<uint32_t>(first), kEnd - 1);  // the last number handed out
    awAllocRingIds(&first, 0);
    EXPECT_EQ(static_cast<uint32_t>(first), kStart);  // never 0xFFFFFFFF: wrapped
    awAllocRingIds(&first, 3);
    EXPECT_EQ(static_cast<uint32_t>(first), kStart);
    kv::view::resetAll();
}

int32_t greyOutput() { return 3; }

class GlBinding : public kvtest::ViewWindows {
protected:
    static std::array<GLint, 4> viewport()
    {
        std::array<GLint, 4> v{};
        glGetIntegerv(GL_VIEWPORT, v.data());
        return v;
    }
    void clearTo(int32_t n, float r, float g, float b)
    {
        awSelectGL(n, 0);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(r, g, b, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void present(int32_t n) { kvui::SwapBuffers(table().awWinDC[n - 1]); }
    // The pixel (B, G, R) of row y (from the bottom), column x of a captured bitmap.
    static std::array<int, 3> dibPixel(const std::vector<double>& words, int32_t width, int x, int y)
    {
        const auto* b = reinterpret_cast<const uint8_t*>(words.data()) + 40;
        const int stride = 4 * ((3 * width + 3) / 4);
        const uint8_t* p = b + y * stride + 3 * x;
        return {p[0], p[1], p[2]};
    }
};

TEST_F(GlBinding, SelectLoadsStateOnceAndReselectReloads)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    GlWrapperWords& words = ajwGlWords();
    const GlWrapperWords saved = words;
    words.listCallMode = 7;
    table().styleByte[0] = 5;
    awSelectGL(1, 0);
    EXPECT_EQ(awGlWin, 1);
    EXPECT_EQ(awGlOwner, 1);
    EXPECT_EQ(words.listCallMode, 0);
    EXPECT_EQ(words.styleByte, 5);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 65, 49}));  // right - left + 1
    // Words changed behind the binding's back stay while the same window is selected.
    words.listCallMode = 7;
    words.displayDimension = 9;
    words.styleByte = 99;
    awSelectGL(1, 0);
    awSelectGL(1, 1);
    EXPECT_EQ(words.listCallMode, 7);
    EXPECT_EQ(words.displayDimension, 9);
    EXPECT_EQ(words.styleByte, 99);
    table().minimised[0] = 1;
    awReselectGL(1, 0);
    EXPECT_EQ(words.listCallMode, 3);
    EXPECT_EQ(words.styleByte, 5);
    EXPECT_NE(words.displayDimension, 9);
    table().styleByte[0] = 0;
    table().minimised[0] = 0;
    words = saved;
    awSelectGL(0, 0);
    EXPECT_EQ(awGlWin, 0);
    EXPECT_EQ(awGlOwner, 0);
}

// Filing a figure draws it into every window, binding one after the other:
// each context's state lists are compiled when first bound and again only
// when the window's state changes.
int gCompiles = 0;
TEST_F(GlBinding, AlternatingWindowsKeepTheirStateListsUntilTheStateChanges)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
    const GlServices saved = ajwGlServices();
    GlServices g = saved;
    g.newList = [](int32_t list) {
        ++gCompiles;
        kvui::gl::newList(static_cast<uint32_t>(list), GL_COMPILE);
    };
    g.endList = [] { kvui::gl::endList(); };
    ajwSetGlServices(&g);
    gCompiles = 0;
    awSelectGL(1, 0);
    awSelectGL(2, 0);
    EXPECT_GT(gCompiles, 0);
    const int first = gCompiles;
    for (int k = 0; k < 3; ++k) {
        awSelectGL(1, 0);
        awSelectGL(2, 0);
    }
    EXPECT_EQ(gCompiles, first);
    // Texturing switched in window 1: its texturing list alone; window 2's
    // context keeps its own.
    const int32_t was = table().renderSwitches[0][1];
    table().renderSwitches[0][1] = was != 0 ? 0 : 1;
    auto texturedByList = [] {
        glDisable(GL_TEXTURE_2D);
        kvui::gl::callList(static_cast<uint32_t>(ajwGetStateList(6)));
        return glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    };
    awSelectGL(1, 0);
    EXPECT_EQ(gCompiles, first + 1);
    EXPECT_EQ(texturedByList(), was == 0);
    awSelectGL(2, 0);
    EXPECT_EQ(gCompiles, first + 1);
    EXPECT_EQ(texturedByList(), was != 0);
    table().renderSwitches[0][1] = was;
    ajwSetGlServices(&saved);
}

TEST_F(GlBinding, SubViewBindsOnItsSheetsCanvas)
{
    ASSERT_EQ(open(1, 1, 12, 64, 48), 1);
    ASSERT_EQ(open(2, 3, 9, 30, 20, 1), 2);
    table().viewScale[0] = 0.02;
    awSelectGL(2, 2);
    EXPECT_EQ(awGlWin, 2);
    EXPECT_EQ(awGlOwner, 2);
    EXPECT_EQ(kvui::wglGetCurrentDC(), table().awWinDC[0]);
    EXPECT_EQ(kvui::wglGetCurrentContext(), table().hglrc[1]);
    EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 65, 49}));
    EXPECT_EQ(ajState()->LineWidthCurrent, 0.02);
    awReleaseGL(2, 1);
    EXPECT_EQ(awGlWin, 0);
    EXPECT_EQ(kvui::wglGetCurrentContext(), table().hglrc[0]);
}

TEST_F(GlBinding, RefusedBindingLeavesNoContextCurrent)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
    awSelectGL(2, 0);
    // Window 1's context on the DC of a window without a pixel format.
    table().awWinDC[0] = plainDc();
    azerr = 0;
    awSelectGL(1, 0);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(awGlWin, 0);
    EXPECT_EQ(kvui::wglGetCurrentContext(), nullptr);
}

TEST_F(GlBinding, SwapRectPresentsTheHintCutAtTheEdges)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    clearTo(1, 1, 0, 0);
    present(1);
    clearTo(1, 0, 1, 0);
    awSwapRect(1, 50, -5, 30, 15);
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/swap-hint.png", 0, 0));
    // Nothing to present: no change.
    clearTo(1, 0, 0, 1);
    awSwapRect(1, 0, 0, 0, 0);
    EXPECT_EQ(picture(1).at(0, 47) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(GlBinding, CaptureSizesAndColours)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    clearTo(1, 10 / 255.0f, 200 / 255.0f, 30 / 255.0f);
    present(1);
    std::vector<double> words(2000);
    int32_t used = 0;
    ASSERT_EQ(awReadPixelsDib(1, 0, 0, 1, 1, words.data(), 6, &used), 0);
    EXPECT_EQ(used, 6);
    int32_t header[6];
    std::memcpy(header, words.data(), sizeof header);
    EXPECT_EQ(header[0], 40);
    EXPECT_EQ(header[5], 4);  // image bytes: one 4-byte row
    EXPECT_EQ(dibPixel(words, 1, 0, 0), (std::array<int, 3>{30, 200, 10}));
    struct Size {
        int32_t width, rowBytes;
    };
    for (const Size& s : {Size{3, 12}, Size{5, 16}}) {
        ASSERT_EQ(awReadPixelsDib(1, 0, 0, s.width, 2, words.data(), 2000, &used), 0);
        std::memcpy(header, words.data(), sizeof header);
        EXPECT_EQ(header[5], 2 * s.rowBytes) << s.width;
    }
    // Too small: status 1, the words needed reported, nothing written.
    words.assign(2000, 0);
    azerr = 0;
    EXPECT_EQ(awReadPixelsDib(1, 0, 0, 64, 48, words.data(), 10, &used), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(used, (40 + 192 * 48 + 7) / 8);
    EXPECT_EQ(words[0], 0);
    // The whole area as a bitmap element: exactly the cleared colour everywhere.
    ASSERT_EQ(awCaptureWinBitmap(1, words.data(), 2000, &used), 0);
    EXPECT_EQ(used, (40 + 192 * 48 + 7) / 8 + 1);
    int32_t element[2];
    std::memcpy(element, words.data(), sizeof element);
    EXPECT_EQ(element[0], 110);
    EXPECT_EQ(element[1], used - 1);
    std::vector<double> bitmap(words.begin() + 1, words.end());
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(dibPixel(bitmap, 64, x, y), (std::array<int, 3>{30, 200, 10}));
    // A capture of one word too few.
    EXPECT_EQ(awCaptureWinBitmap(1, words.data(), used - 1, &used), 1);
}

TEST_F(GlBinding, DrawingRectIsTheCanvasAndItsClientArea)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    kvui::Hwnd drawing = nullptr;
    int32_t l = -1, t = -1, r = -1, b = -1;
    ASSERT_EQ(awDrawingRect(1, &drawing, &l, &t, &r, &b), 0);
    EXPECT_NE(drawing, nullptr);
    EXPECT_EQ(drawing, table().canvasWnd[0]);
    EXPECT_EQ(r - l, 64);
    EXPECT_EQ(b - t, 48);
    // No such window: status 1, nothing handed out.
    for (const int32_t n : {0, 2, -1}) {
        azerr = 0;
        EXPECT_EQ(awDrawingRect(n, &drawing, &l, &t, &r, &b), 1) << n;
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(drawing, nullptr);
        EXPECT_EQ(r - l, 0);
    }
}

// A bitmap drawn into the back attachment: bottom-up from the bottom left,
// top-down from the top left, the rest of the area and the GL state kept.
TEST_F(GlBinding, DibToBackDrawsFromItsFirstRowAndRefusesAnUnsoundOne)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    constexpr int32_t kW = 8, kH = 4, kStride = 24;
    const auto bitmap = [&](int32_t height) {
        std::vector<double> words((40 + kStride * kH + 7) / 8, 0.0);
        auto* b = reinterpret_cast<uint8_t*>(words.data());
        const int32_t header[3] = {40, kW, height};
        std::memcpy(b, header, sizeof header);
        const int16_t planesDepth[2] = {1, 24};
        std::memcpy(b + 12, planesDepth, sizeof planesDepth);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                uint8_t* p = b + 40 + y * kStride + 3 * x;
                p[0] = uint8_t(10 + x), p[1] = uint8_t(100 + y), p[2] = 7;
            }
        return words;
    };
    std::vector<double> read(2000);
    int32_t used = 0;
    for (const int32_t height : {kH, -kH}) {
        clearTo(1, 1, 1, 1);
        awSelectGL(1, 0);
        glEnable(GL_DEPTH_TEST);
        const std::vector<double> dib = bitmap(height);
        ASSERT_EQ(awDrawDibToBack(1, dib.data()), 0) << height;
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST)) << "the view's state is put back";
        // Read back as a bottom-up bitmap of the rows at the bottom (or the top).
        const int32_t top = height > 0 ? 48 - kH : 0;
        ASSERT_EQ(awReadPixelsDib(1, 0, top, kW + 1, kH, read.data(), 2000, &used), 0);
        for (int y = 0; y < kH; ++y) {
            const int row = height > 0 ? y : kH - 1 - y;
            for (int x = 0; x < kW; ++x)
                ASSERT_EQ(dibPixel(read, kW + 1, x, y), (std::array<int, 3>{10 + x, 100 + row, 7}))
                    << height << " " << x << "," << y;
            EXPECT_EQ(dibPixel(read, kW + 1, kW, y), (std::array<int, 3>{255, 255, 255})) << "beside it unchanged";
        }
    }
    // A present after it shows the bitmap, a later one too.
    present(1);
    present(1);
    ASSERT_EQ(awReadPixelsDib(1, 0, 0, 1, 1, read.data(), 2000, &used), 0);
    EXPECT_EQ(dibPixel(read, 1, 0, 0), (std::array<int, 3>{10, 100, 7})) << "the top-down first row at the top";

    struct Bad {
        int32_t n, at, value;  // at: the byte offset of the header field spoilt (-1 none)
        int32_t status;
    };
    for (const Bad& b :
         {Bad{0, -1, 0, 1}, Bad{2, -1, 0, 1}, Bad{1, 0, 12, 2}, Bad{1, 4, 0, 2}, Bad{1, 8, 0, 2}, Bad{1, 14, 32, 2}}) {
        std::vector<double> dib = bitmap(kH);
        auto* bytes = reinterpret_cast<uint8_t*>(dib.data());
        if (b.at == 14) {
            const auto depth = static_cast<int16_t>(b.value);
            std::memcpy(bytes + 14, &depth, 2);
        } else if (b.at >= 0) {
            std::memcpy(bytes + b.at, &b.value, 4);
        }
        azerr = 0;
        EXPECT_EQ(awDrawDibToBack(b.n, dib.data()), b.status) << b.n << " " << b.at;
        EXPECT_EQ(azerr, b.status);
    }
    azerr = 0;
    EXPECT_EQ(awDrawDibToBack(1, nullptr), 2);
}

TEST_F(GlBinding, GreyOutput)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    ViewServices s{};
    awSetViewServices(&s);
    OutputApi o = kv::output::api();
    o.outputMode = greyOutput;
    kv::lateTable<OutputApi>().install(&o);
    struct Case {
        float r, g, b;
        int grey;
    };
    for (const Case& c : {Case{1, 0, 0, 76}, Case{0, 1, 0, 150}, Case{0, 0, 1, 28}}) {
        clearTo(1, c.r, c.g, c.b);
        present(1);
        std::vector<double> words(8);
        int32_t used = 0;
        ASSERT_EQ(awReadPixelsDib(1, 5, 5, 1, 1, words.data(), 8, &used), 0);
        EXPECT_EQ(dibPixel(words, 1, 0, 0), (std::array<int, 3>{c.grey, c.grey, c.grey}));
    }
}

TEST_F(GlBinding, UnknownBackgroundColourClearsWhite)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    clearTo(1, 0, 0, 0);
    awApplyBackColour(1);
    glClear(GL_COLOR_BUFFER_BIT);
    present(1);
    EXPECT_TRUE(kvtest::matchesReference(picture(1), KV_TEST_DATA "/white-background.png", 0, 0));
}

TEST_F(GlBinding, SwapBoxPresentsTheBoxWithAMargin)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);  // one unit a pixel, view (0, 0) at (32, 24)
    clearTo(1, 1, 0, 0);
    present(1);
    clearTo(1, 0, 1, 0);
    const float box[4] = {-8, -4, 8, 4};  // pixels 24..40 x 20..28
    table().awWinDrawMode[0] = 1;
    awSwapBox(1, box);  // in a draw mode: presented when the mode ends
    EXPECT_EQ(picture(1).at(30, 24) & 0xFFFFFF, 0xFF0000u);
    table().awWinDrawMode[0] = 0;
    awSwapBox(1, box);
    const kvui::Surface p = picture(1);
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    for (const Case& c :
         {Case{30, 24, 0x00FF00u}, Case{22, 18, 0x00FF00u}, Case{41, 29, 0x00FF00u}, Case{21, 24, 0xFF0000u},
          Case{42, 24, 0xFF0000u}, Case{30, 17, 0xFF0000u}, Case{30, 30, 0xFF0000u}})
        EXPECT_EQ(p.at(c.x, c.y) & 0xFFFFFF, c.rgb) << c.x << "," << c.y;
}

// A run of swaps is kept back until the window is looked at (the copies of
// all their rectangles made then), or until its front is drawn on: what
// the front shows comes in the order it was drawn, and only the rectangles
// swapped show.
TEST_F(GlBinding, SwapsKeptBackShowWhenTheWindowIsLookedAtOrItsFrontIsDrawnOn)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48, 0, true), 1);
    clearTo(1, 1, 0, 0);
    present(1);
    clearTo(1, 0, 1, 0);
    awSwapRect(1, 0, 0, 10, 10);    // top left
    awSwapRect(1, 50, 30, 10, 10);  // bottom right
    kvui::Surface p = picture(1);
    EXPECT_EQ(p.at(5, 5), 0x00FF00u);
    EXPECT_EQ(p.at(55, 35), 0x00FF00u);
    EXPECT_EQ(p.at(30, 20), 0xFF0000u) << "only the rectangles swapped";

    // Kept, then the front drawn on: the kept swap lands first, the front's
    // drawing stays on top of it.
    clearTo(1, 0, 0, 1);
    awSwapRect(1, 20, 10, 20, 20);
    awSelectGL(1, 0);
    kvui::gl::drawBuffer(GL_FRONT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(28, 18, 4, 4);  // GL coordinates: inside the kept rectangle
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    kvui::gl::flush();
    kvui::gl::drawBuffer(GL_BACK);
    p = picture(1);
    EXPECT_EQ(p.at(22, 12), 0x0000FFu) << "the kept swap";
    EXPECT_EQ(p.at(29, 28), 0xFFFFFFu) << "the front's drawing after it";
    EXPECT_EQ(p.at(5, 5), 0x00FF00u);

    // Many small swaps: the picture shows each of them.
    clearTo(1, 1, 1, 0);
    for (int32_t k = 0; k < 40; ++k) awSwapRect(1, k, 0, 1, 1);
    p = picture(1);
    for (int32_t k = 0; k < 40; ++k) EXPECT_EQ(p.at(k, 0), 0xFFFF00u) << k;
}

int32_t rootIsTwo(int32_t which) { return which == 0 ? 2 : 0; }

TEST_F(GlBinding, BackColourReachesEveryContext)
{
    ASSERT_EQ(open(1, 3, 1, 64, 48), 1);
    ASSERT_EQ(open(2, 3, 1, 64, 48), 2);
    ASSERT_EQ(open(3, 1, 12, 64, 48), 3);
    ASSERT_EQ(open(4, 3, 9, 20, 20, 3), 4);
    ViewServices s{};
    s.slotRootWindow = rootIsTwo;
    awSetViewServices(&s);
    // The background list is re-recorded in every context it is applied to.
    auto backLists = [](int32_t n) {
        kvtest::GlRecorder& rec = kvtest::GlRecorder::get();
        const uint32_t list = static_cast<uint32_t>(ajwGetStateList(9));
        rec.knowLists(list, 1);
        rec.start();
        awApplyBackColour(n);
        rec.stop();
        const std::string opened = "glNewList(" + std::to_string(list) + ", GL_COMPILE)";
        int count = 0;
        for (const std::string& text : rec.texts({"glNewList"})) count += text == opened ? 1 : 0;
        return count;
    };
    EXPECT_EQ(backLists(1), 2);  // 3D: the slot's context window first, then its own
    EXPECT_EQ(backLists(3), 2);  // a sheet and its sub-view: their own contexts only
    EXPECT_EQ(awGlWin, 0);       // bound without the view state: the next selection reloads it
}

}  // namespace viewglbind_test
