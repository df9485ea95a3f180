// Offscreen and print clones over windows made by awCreateWin: a clone's
// picture against its source's, clone sets in proportion, a sheet moved onto
// a print clone and back, and window rectangles saved as images.
#include <gtest/gtest.h>

#include <tuple>

#include <array>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "creation_fixture.h"
#include "hlwaz/status.h"
#include "view/capture.h"
#include "view/clones.h"
#include "view/glbind.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/subview.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/winsettings.h"
#include "view/winhooks.h"

namespace clones_test {

using creation_fixture::seen;
using kv::view::table;

struct Saved {
    std::string name;
    int32_t type = -1;
    std::vector<double> element;
    int32_t answer = 0;
    int32_t offscreenSeen = -1;
};
Saved& saved()
{
    static Saved s;
    return s;
}

class Clones : public creation_fixture::Windows {
protected:
    void install() override
    {
        ViewServices s = services();
        kv::view::ImageHooks images{};
        {
            kv::view::DrawingHooks drawing = kv::view::drawingHooks();
            drawing.drawingOpen = [] { return int32_t{1}; };
            kv::view::setDrawingHooks(&drawing);
        }
        kv::view::FrameHooks frames = kv::view::frameHooks();
        frames.openFrame = [](int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, kvui::Hwnd* frame,
                              kvui::Hwnd* canvas) -> int32_t {
            saved().offscreenSeen = awGetOffscreenOutput();
            return defaultOpen()(n, x, y, w, h, frame, canvas);
        };
        images.biSaveImageByExt = [](const char* name, const double* element, int32_t words, const void*) -> int32_t {
            saved().name = name;
            saved().type = 0;
            saved().element.assign(element, element + words);
            return saved().answer;
        };
        images.bifsav = [](int32_t type, const char* name, const double* element, int32_t words, const int32_t*,
                           int32_t, int32_t*, int32_t*) -> int32_t {
            saved().name = name;
            saved().type = type;
            saved().element.assign(element, element + words);
            return saved().answer;
        };
        defaultOpen() = kv::view::frameHooks().openFrame;
        kv::view::setFrameHooks(&frames);
        awSetViewServices(&s);
        kv::view::setImageHooks(&images);
        saved() = Saved{};
    }
    using Open = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, kvui::Hwnd*, kvui::Hwnd*);
    static Open& defaultOpen()
    {
        static Open open = nullptr;
        return open;
    }

    // The same triangle of model space drawn in window n over a grey clear:
    // its corners are those of the source window's view at the given
    // fractions of its extents.
    static void drawScene(int32_t n, int32_t source)
    {
        awMakeCurrent(n, 0);
        awLoadViewMatrices(n);
        glClearColor(0.25f, 0.25f, 0.25f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        const auto& e = table().viewExtents[source - 1];
        const double view[9] = {e[0] + 0.1 * (e[2] - e[0]), e[1] + 0.2 * (e[3] - e[1]), 0,
                                e[0] + 0.9 * (e[2] - e[0]), e[1] + 0.3 * (e[3] - e[1]), 0,
                                e[0] + 0.4 * (e[2] - e[0]), e[1] + 0.8 * (e[3] - e[1]), 0};
        double model[9];
        awViewToModel(source, view, 3, 1, model);
        glColor3f(1, 0.5f, 0);
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) glVertex3d(model[3 * k], model[3 * k + 1], model[3 * k + 2]);
        glEnd();
        glFinish();
    }
    static std::vector<uint8_t> pixels(int32_t n, int32_t w, int32_t h)
    {
        int32_t words = 0;
        awReadPixelsDib(n, 0, 0, w, h, nullptr, 0, &words);
        std::vector<double> block(static_cast<size_t>(words));
        EXPECT_EQ(awReadPixelsDib(n, 0, 0, w, h, block.data(), words, &words), 0);
        std::vector<uint8_t> out(static_cast<size_t>(words) * 8);
        std::memcpy(out.data(), block.data(), out.size());
        return out;
    }
    static int32_t width(int32_t n) { return table().clientRect[n - 1][2] - table().clientRect[n - 1][0]; }
    static int32_t height(int32_t n) { return table().clientRect[n - 1][1] - table().clientRect[n - 1][3]; }
};

TEST_F(Clones, AClonesPictureEqualsItsSourcesAndItsReleaseLeavesTheSource)
{
    ASSERT_EQ(make(1, 1, 120, 80), 0);
    const int32_t w = width(1), h = height(1);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    auto& t = table();
    // The work plane and grid go with the clone.
    t.workPlane[0] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    t.workPlaneAxis[0] = -2;
    t.gridPitch[0] = 455;
    t.gridXMax[0] = 9100;
    ASSERT_EQ(awOpenCloneSet(1, 5, w, h), 0);
    EXPECT_EQ(t.workPlane[4], t.workPlane[0]);
    EXPECT_EQ(t.workPlaneAxis[4], -2);
    EXPECT_EQ(t.gridPitch[4], 455);
    EXPECT_EQ(t.gridXMax[4], 9100);
    EXPECT_EQ(saved().offscreenSeen, 1) << "the frame is made while the offscreen switch is on";
    EXPECT_EQ(awGetOffscreenOutput(), 0);
    EXPECT_TRUE(kv::view::exists(5));
    EXPECT_EQ(awIsOffscreenWin(5), 1);
    EXPECT_EQ(awIsOffscreenWin(1), 0);
    EXPECT_NE(t.hglrc[4], nullptr);
    EXPECT_NE(t.hglrc[4], t.hglrc[0]) << "a context of its own";
    EXPECT_NE(t.frameWnd[4], t.frameWnd[0]) << "a frame of its own";
    EXPECT_EQ(width(5), w);
    EXPECT_EQ(height(5), h);
    EXPECT_EQ(t.viewFrame[4], t.viewFrame[0]);
    EXPECT_EQ(t.viewExtents[4], t.viewExtents[0]);
    EXPECT_EQ(t.viewScale[4], t.viewScale[0]);

    drawScene(1, 1);
    drawScene(5, 1);
    const auto source = pixels(1, w, h - awWinCaptionHeight);
    const auto clone = pixels(5, w, h - awWinCaptionHeight);
    ASSERT_EQ(source.size(), clone.size());
    EXPECT_TRUE(source == clone) << "the clone shows the source's view";
    // The picture holds the triangle and the clear colour both.
    bool orange = false, grey = false;
    for (size_t k = 40; k + 2 < source.size(); k += 3) {
        orange = orange || (source[k] == 0 && source[k + 2] == 255);
        grey = grey || (source[k] == 64 && source[k + 2] == 64);
    }
    EXPECT_TRUE(orange && grey);

    const kvui::HGLRC context = t.hglrc[0];
    const kvui::Hwnd frame = t.frameWnd[0];
    awReleaseClone(5);
    EXPECT_FALSE(kv::view::exists(5));
    EXPECT_EQ(t.hglrc[4], nullptr);
    EXPECT_EQ(awIsOffscreenWin(5), 0);
    EXPECT_EQ(t.hglrc[0], context);
    EXPECT_EQ(t.frameWnd[0], frame);
    drawScene(1, 1);
    EXPECT_TRUE(pixels(1, w, h - awWinCaptionHeight) == source) << "the source draws as before";
}

// The job's GL window linked to a print clone: the source's view in a slot
// of its own, drawn on the clone's frame through a context of its own, and
// listed as the clone's sub-view; releasing it leaves the clone and the
// source. A free slot, a clone that is no clone or a missing source links
// nothing.
TEST_F(Clones, AWindowLinkedToAPrintCloneIsItsSubViewWithAContextOfItsOwn)
{
    ASSERT_EQ(make(1, 1, 120, 80), 0);
    ASSERT_EQ(make(2, 1, 120, 80), 0);
    auto& t = table();
    ASSERT_EQ(awCloneSheetForPrint(1, 7, 160, 100), 0);
    for (const auto& [a, g, b] : {std::tuple{3, 8, 7}, std::tuple{1, 8, 9}, std::tuple{1, 8, 2}}) {
        azerr = 0;
        EXPECT_EQ(awLinkOffscreenWin(a, g, b, 160, 100), 2) << a << " " << g << " " << b;
        EXPECT_FALSE(kv::view::exists(8));
    }
    ASSERT_EQ(awLinkOffscreenWin(1, 8, 7, 160, 100), 0);
    EXPECT_EQ(t.parentWin[7], 7);
    EXPECT_EQ(t.parentWin[0], 0) << "the source stays where it was";
    EXPECT_EQ(t.frameWnd[7], t.frameWnd[6]);
    EXPECT_NE(t.hglrc[7], nullptr);
    EXPECT_NE(t.hglrc[7], t.hglrc[6]);
    EXPECT_NE(t.hglrc[7], t.hglrc[0]);
    EXPECT_EQ(width(8), 160);
    EXPECT_EQ(t.viewFrame[7], t.viewFrame[0]);
    EXPECT_EQ(t.viewScale[7], t.viewScale[0]);
    int32_t views[4] = {}, count = 0, cursor = 0;
    awEnumSubViews(7, views, 4, &count, &cursor);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(views[0], 8);
    awReleaseClone(8);
    EXPECT_FALSE(kv::view::exists(8));
    EXPECT_TRUE(kv::view::exists(7));
    ASSERT_EQ(awCloneWinForPrint(1, 7), 0);
    EXPECT_FALSE(kv::view::exists(7));
    EXPECT_TRUE(kv::view::exists(1));
}

TEST_F(Clones, ABadSourceOrATakenSlotMakesNoClone)
{
    ASSERT_EQ(make(1, 1, 100, 60), 0);
    ASSERT_EQ(make(2, 1, 100, 60), 0);
    const int32_t rect[4] = {0, 60, 100, 0};
    for (const auto& [a, b] : {std::pair{3, 5}, std::pair{1, 2}, std::pair{1, 1}, std::pair{1, 101}}) {
        azerr = 0;
        EXPECT_EQ(awCloneWin(a, b, rect), 2) << a << " " << b;
        EXPECT_EQ(azerr, 2);
    }
    EXPECT_FALSE(kv::view::exists(5));
    awReleaseClone(2);
    EXPECT_TRUE(kv::view::exists(2)) << "a window that is no clone stays";
}

// A source without attached windows gives one clone; an attached window half
// the sheet's width gets half the clone's width, and its clone draws on the
// set's frame with the attached window's placement.
TEST_F(Clones, ACloneSetClonesTheAttachedWindowsInProportion)
{
    ASSERT_EQ(make(1, 1, 100, 60), 0);
    int32_t before = 0;
    for (int32_t n = 1; n <= kv::view::kWindows; ++n) before += kv::view::exists(n) ? 1 : 0;
    ASSERT_EQ(awOpenCloneSet(1, 10, 50, 30), 0);
    int32_t after = 0;
    for (int32_t n = 1; n <= kv::view::kWindows; ++n) after += kv::view::exists(n) ? 1 : 0;
    EXPECT_EQ(after, before + 1);
    awReleaseClone(10);

    ASSERT_EQ(make(2, 12, 200, 100), 0);
    ASSERT_EQ(make(3, 1, 100, 50), 0);
    auto& t = table();
    // Window 3 attached to the sheet: half its width, half its height.
    t.clientRect[2] = {10, 10 + height(2) / 2, 10 + width(2) / 2, 10};
    t.parentWin[2] = 2;
    t.subViewPlacement[2] = {1, 2, 3, 4};
    ASSERT_EQ(awOpenCloneSet(2, 20, 400, 300), 0);
    int32_t clone = 0;
    for (int32_t n = 1; n <= kv::view::kWindows; ++n)
        if (n != 20 && kv::view::exists(n) && t.parentWin[n - 1] == 20) clone = n;
    ASSERT_NE(clone, 0);
    const int k = clone - 1;
    EXPECT_EQ(width(clone), 400 * (width(2) / 2) / width(2));
    EXPECT_EQ(height(clone), 300 * (height(2) / 2) / height(2));
    EXPECT_EQ(t.frameWnd[k], t.frameWnd[19]);
    EXPECT_EQ(t.subViewState[k], 3) << "on its sheet as window 3";
    EXPECT_EQ(t.subViewPlacement[k], (std::array<double, 4>{1, 2, 3, 4}));
    EXPECT_NE(t.hglrc[k], nullptr);
    EXPECT_NE(t.hglrc[k], t.hglrc[2]);
    EXPECT_EQ(t.parentWin[2], 2) << "the attached window keeps its sheet";
    awReleaseClone(clone);
    awReleaseClone(20);
    t.parentWin[2] = 0;
}

// No free slot for the second attached window: every clone of the set goes
// again (contexts and slots are not left behind) and azerr is 1.
TEST_F(Clones, ASetWithoutASlotForAnAttachedWindowReleasesItsClones)
{
    ASSERT_EQ(make(1, 12, 200, 100), 0);
    ASSERT_EQ(make(2, 1, 100, 50), 0);
    ASSERT_EQ(make(3, 1, 100, 50), 0);
    auto& t = table();
    t.parentWin[1] = t.parentWin[2] = 1;
    // Every slot but 99 and 100 taken by registered windows without GL: the
    // first attached window's clone gets 100, the second none.
    std::vector<int32_t> fakes;
    for (int32_t n = 4; n <= 98; ++n) {
        ViewWinDesc d;
        d.kind = 3;
        d.func = 1;
        d.width = 10;
        d.height = 10;
        d.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        ASSERT_EQ(awRegisterWin(n, &d), 0);
        fakes.push_back(n);
    }
    azerr = 0;
    EXPECT_EQ(awOpenCloneSet(1, 99, 400, 200), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_FALSE(kv::view::exists(99));
    EXPECT_FALSE(kv::view::exists(100));
    EXPECT_EQ(t.hglrc[98], nullptr);
    EXPECT_EQ(t.hglrc[99], nullptr) << "the first attached window's clone released";
    EXPECT_EQ(seen().errors, (std::vector<int32_t>{10034}));
    for (int32_t n : fakes) awUnregisterWin(n);
    t.parentWin[1] = t.parentWin[2] = 0;
}

// A sheet onto a print clone of twice its size and back: every attached
// window has its rectangle, parent, context and frame handle again, and the
// clip rectangle reached the views in between.
TEST_F(Clones, ASheetOnAPrintCloneAndBackKeepsItsAttachedWindows)
{
    ASSERT_EQ(make(1, 12, 200, 100), 0);
    ASSERT_EQ(make(2, 1, 100, 50), 0);
    ASSERT_EQ(make(3, 1, 60, 40), 0);
    auto& t = table();
    for (int k : {1, 2}) {
        t.parentWin[k] = 1;
        t.viewScale[k] = t.viewScale[0];
        t.subViewPlacement[k] = {0, 0, 0, 0};
        t.subViewArea[k] = {0, 0, 0, 0};
    }
    t.clientRect[1] = {10, 60, 110, 10};
    t.clientRect[2] = {120, 50, 180, 10};
    // Attached windows draw on their sheet's frame (their own frames are put
    // back for the tear-down).
    std::vector<std::array<void*, 3>> own;
    for (int k : {1, 2}) {
        own.push_back({t.frameWnd[k], t.canvasWnd[k], t.awWinDC[k]});
        t.frameWnd[k] = t.frameWnd[0];
        t.canvasWnd[k] = t.canvasWnd[0];
        t.awWinDC[k] = t.awWinDC[0];
    }
    t.clipMode[0] = 1;
    t.clipRect[0] = {5, 6, 50, 60};
    struct Was {
        std::array<int32_t, 4> rect;
        int32_t parent;
        kvui::HGLRC context;
        kvui::Hwnd frame;
    };
    std::vector<Was> was;
    for (int k : {1, 2}) was.push_back({t.clientRect[k], t.parentWin[k], t.hglrc[k], t.frameWnd[k]});
    const int32_t w = width(1), h = height(1);
    ASSERT_EQ(awCloneSheetForPrint(1, 30, 2 * w, 2 * h), 0);
    EXPECT_EQ(awGetOffscreenOutput(), 0);
    EXPECT_EQ(t.clipMode[29], 1);
    EXPECT_EQ(t.clipRect[29], t.clipRect[0]);
    for (int k : {1, 2}) {
        EXPECT_EQ(t.parentWin[k], 30);
        EXPECT_EQ(t.frameWnd[k], t.frameWnd[29]);
        EXPECT_NE(t.hglrc[k], nullptr);
        EXPECT_NE(t.hglrc[k], was[static_cast<size_t>(k - 1)].context);
        EXPECT_EQ(awIsOffscreenWin(k + 1), 1);
        EXPECT_EQ(width(k + 1), 2 * (was[static_cast<size_t>(k - 1)].rect[2] - was[static_cast<size_t>(k - 1)].rect[0]));
        EXPECT_EQ(height(k + 1),
                  2 * (was[static_cast<size_t>(k - 1)].rect[1] - was[static_cast<size_t>(k - 1)].rect[3]));
        // Same scales, no placement: the sheet's corners are the view's.
        EXPECT_EQ(t.clipRect[k], (std::array<double, 4>{5, 6, 50, 60}));
    }
    ASSERT_EQ(awCloneWinForPrint(1, 30), 0);
    EXPECT_FALSE(kv::view::exists(30));
    for (int k : {1, 2}) {
        const Was& before = was[static_cast<size_t>(k - 1)];
        EXPECT_EQ(t.clientRect[k], before.rect);
        EXPECT_EQ(t.parentWin[k], before.parent);
        EXPECT_EQ(t.hglrc[k], before.context);
        EXPECT_EQ(t.frameWnd[k], before.frame);
        EXPECT_EQ(awIsOffscreenWin(k + 1), 0);
        EXPECT_EQ(t.clipRect[k], (std::array<double, 4>{0, 0, 0, 0}));
    }
    for (int k : {1, 2}) {
        t.parentWin[k] = 0;
        t.frameWnd[k] = static_cast<kvui::Hwnd>(own[static_cast<size_t>(k - 1)][0]);
        t.canvasWnd[k] = static_cast<kvui::Hwnd>(own[static_cast<size_t>(k - 1)][1]);
        t.awWinDC[k] = static_cast<kvui::HDC>(own[static_cast<size_t>(k - 1)][2]);
    }
    t.clipMode[0] = 0;
}

TEST_F(Clones, AWindowRectangleIsSavedAsAPictureUnderItsName)
{
    ASSERT_EQ(make(1, 1, 64, 48), 0);
    drawScene(1, 1);
    const struct {
        int32_t length, type, result, answer;
    } cases[] = {
        {259, 0, 0, 0},  // the longest name taken
        {260, 0, 3, 0},  // one more refused
        {-1, 0, 0, 0},   // measured
        {12, 3, 0, 0},   // by type
        {12, 0, 2, 1},   // the writer failed
    };
    for (const auto& c : cases) {
        std::string name(c.length < 0 ? 12 : static_cast<size_t>(c.length), 'a');
        name.replace(name.size() - 4, 4, ".bmp");
        saved() = Saved{};
        saved().answer = c.answer;
        azerr = 0;
        const int32_t r = c.type == 0 ? awSaveWinImage(1, 2, 3, 10, 6, name.c_str(), c.length, nullptr)
                                      : awSaveWinImageAs(1, 2, 3, 10, 6, name.c_str(), c.length, nullptr, c.type);
        EXPECT_EQ(r, c.result) << c.length;
        if (c.result != 0) {
            EXPECT_EQ(azerr, c.result);
            if (c.result == 3) {
                EXPECT_TRUE(saved().name.empty()) << "nothing handed on";
            }
            continue;
        }
        EXPECT_EQ(saved().name, name);
        EXPECT_EQ(saved().type, c.type);
        ASSERT_GE(saved().element.size(), 6u);
        int32_t head[2];
        std::memcpy(head, saved().element.data(), 8);
        EXPECT_EQ(head[0], 110);
        EXPECT_EQ(head[1] + 1, static_cast<int32_t>(saved().element.size()));
        int32_t dib[3];
        std::memcpy(dib, saved().element.data() + 1, 12);
        EXPECT_EQ(dib[0], 40);
        EXPECT_EQ(dib[1], 10);
        EXPECT_EQ(dib[2], 6);
    }
    azerr = 0;
    EXPECT_EQ(awSaveWinImageAs(1, 0, 0, 4, 4, "x.bmp", 5, nullptr, -1), 2) << "no type";
}

}  // namespace clones_test
