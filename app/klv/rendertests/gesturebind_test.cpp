// The line of the right-button gesture as klv binds it, through the view
// event reader: a right drag shows a line from the press point to the
// pointer on the window's screen, and the release or a left press takes it
// off again without a redraw; a command's band comes back after it.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "kvtest/glrecorder.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "materials/api.h"
#include "services.h"
#include "view/cursor.h"
#include "view/fitzoom.h"
#include "view/gesture.h"
#include "view/gesture2.h"
#include "view/gestureline.h"
#include "view/glbind.h"
#include "view/hooks.h"
#include "view/reader.h"
#include "view/services.h"
#include "view/table.h"
#include "view/transform.h"
#include "window/glformat.h"

namespace klv_gesturebind_test {
namespace {

using Event = kvtest::ScriptedEvent;
using kv::view::table;

constexpr int32_t kWidth = 200, kHeight = 100;
constexpr int32_t kOverlayColour = 127;  // the overlay's number in the colour table
constexpr int32_t kRight = kvui::MK_RBUTTON, kBoth = kvui::MK_RBUTTON | kvui::MK_LBUTTON;

class GestureLine : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        klvstart::start();
        // The program's frames, the toolkit's sub-windows, over the fixture's.
        kv::view::setFrameHooks(nullptr);
        // The overlay takes its colour from the colour table, which klv
        // fills from its colour map at start-up; the fixture has none.
        const int32_t red[3] = {255, 0, 0};
        ASSERT_EQ(kv::materials::api().bcPutPaletteColors("NORIXCOL", kOverlayColour, 1, red), 0);
        kvtest::ScriptedEvents::reset();
        ViewServices view = awViewServices();
        kvtest::ScriptedEvents::install(view);
        awSetViewServices(&view);
        ASSERT_EQ(openDoubleBuffered(1), 1);
        awCurWin = 1;
        blank();
    }
    void TearDown() override
    {
        flushMessages();
        kvtest::ViewWindows::TearDown();
    }

    // Window 1 as klv makes a view window: a canvas with a back buffer that
    // the front-buffer drawings are taken off with.
    int32_t openDoubleBuffered(int32_t n)
    {
        if (!mainFrame()) return 0;
        kvui::Hwnd child = nullptr;
        myCreateFrame(&child, 10, 10, kWidth + 40, kHeight + 60, kKindMdi, 1, 1, 1, 1, 0, 0);
        if (!child) return 0;
        kvui::showWindow(child, kvui::SW_SHOWNORMAL);
        int32_t noBackBuffer = 0;
        myGetCanvasNoBackBuffer(&noBackBuffer);
        mySetCanvasNoBackBuffer(1);
        kvui::Hwnd canvas = nullptr;
        myCreateCanvas(child, &canvas, 0, 0, kWidth, kHeight, 1, 0, 0);
        mySetCanvasNoBackBuffer(noBackBuffer);
        if (!canvas) return 0;
        kvui::showWindow(canvas, kvui::SW_SHOWNORMAL);
        kvui::HDC dc = kvui::GetDC(canvas);
        dcs_.push_back({canvas, dc});
        if (!dc || ajwsin(dc) != 0) return 0;
        ViewWinDesc desc = descOf(3, 1, kWidth, kHeight, 0);
        ajwCreateContext(dc, &desc.context);
        if (!desc.context) return 0;
        contexts_.push_back(desc.context);
        desc.frame = child;
        desc.canvas = canvas;
        desc.dc = dc;
        return awRegisterWin(n, &desc) == 0 ? n : 0;
    }

    // A black picture on both buffers, so that anything drawn shows, and
    // the window's view in GL as a display leaves it.
    void blank()
    {
        awSelectGL(1, 0);
        awLoadViewMatrices(1);
        kvui::gl::drawBuffer(GL_BACK);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        awSwapRect(1, 0, 0, kWidth, kHeight);
        glFinish();
    }

    static void flushMessages()
    {
        kvui::Msg m;
        while (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
        }
    }

    // The reader runs until the script is used up (it then answers 999);
    // the last event it passed on before that, if any.
    std::pair<int32_t, int32_t> read(std::initializer_list<Event> events)
    {
        kvtest::ScriptedEvents::queue = events;
        std::pair<int32_t, int32_t> passed{0, 0};
        for (int guard = 0; guard < 20; ++guard) {
            int32_t source = 0, event = 0, a = 0, b = 0, c = 0;
            double point[3] = {};
            awReadEvent(0, 1, &source, &event, point, &a, &b, &c);
            if (event == 999 && kvtest::ScriptedEvents::queue.empty()) break;
            passed = {source, event};
        }
        return passed;
    }

    // A right press at (x, y) that the reader sees move on to the pointer
    // at (toX, toY) and the move itself.
    void rightDrag(int32_t x, int32_t y, int32_t toX, int32_t toY)
    {
        kvui::Point to{toX, toY};
        kvui::clientToScreen(table().canvasWnd[0], &to);
        kvui::headless::mouseMove(to.x, to.y);
        read({{401, 3, x, y, 0, 0, kRight}, {401, 10, toX, toY, 0, 0, kRight}});
        flushMessages();
    }

    // Pixels of the row not black, between x0 and x1.
    int32_t inked(int32_t y, int32_t x0, int32_t x1)
    {
        const kvui::Surface s = picture(1);
        int32_t count = 0;
        for (int32_t x = x0; x <= x1; ++x)
            if ((s.at(x, y) & 0xFFFFFF) != 0) ++count;
        return count;
    }
    int32_t inkedAnywhere()
    {
        int32_t count = 0;
        for (int32_t y = 0; y < kHeight; ++y) count += inked(y, 0, kWidth - 1);
        return count;
    }
};

TEST_F(GestureLine, ARightDragShowsTheLineFromThePressToThePointer)
{
    ASSERT_EQ(inkedAnywhere(), 0);
    rightDrag(60, 50, 150, 50);
    EXPECT_TRUE(kv::view::gestureLineOn());
    EXPECT_EQ(awRubberBandState.shown, 1);
    EXPECT_GE(inked(50, 62, 148), 80) << "the line runs along the row of the press";
    EXPECT_EQ(inked(50, 0, 55), 0) << "nothing before the press point";
    EXPECT_EQ(inked(50, 155, kWidth - 1), 0) << "nothing beyond the pointer";
    EXPECT_EQ(inked(20, 0, kWidth - 1) + inked(80, 0, kWidth - 1), 0);
    EXPECT_EQ(picture(1).at(100, 50) & 0xFFFFFFu, 0xFF0000u) << "in the table's overlay colour";

    // It follows the pointer: the old line goes, the new one ends at the pointer.
    read({{401, 10, 60, 90, 0, 0, kRight}});
    EXPECT_EQ(inked(50, 70, 148), 0) << "the line to the old position is gone";
    EXPECT_GE(inked(85, 55, 65), 1) << "down to the pointer";

    // The release takes it off without a repaint.
    read({{401, 6, 60, 90}});
    EXPECT_FALSE(kv::view::gestureLineOn());
    EXPECT_EQ(awRubberBandState.mode, 0);
    EXPECT_EQ(inkedAnywhere(), 0);
}

TEST_F(GestureLine, ALeftPressDuringTheGestureErasesTheLine)
{
    rightDrag(100, 20, 100, 80);
    ASSERT_GT(inkedAnywhere(), 40);
    read({{401, 1, 100, 80, 0, 0, kBoth}});
    EXPECT_FALSE(kv::view::gestureLineOn());
    EXPECT_EQ(inkedAnywhere(), 0);
    // Moves after it draw nothing.
    read({{401, 10, 150, 30, 0, 0, kBoth}});
    EXPECT_EQ(inkedAnywhere(), 0);
}

TEST_F(GestureLine, NoLineWhileTheSwitchIsOffOrForAPlainClick)
{
    awSetGestureSwitch(0);
    rightDrag(60, 50, 150, 50);
    EXPECT_FALSE(kv::view::gestureLineOn());
    EXPECT_EQ(inkedAnywhere(), 0);
    read({{401, 6, 150, 50}});
    awSetGestureSwitch(1);

    // A click: the press is consumed and no line is started.
    kvui::Point at{60, 50};
    kvui::clientToScreen(table().canvasWnd[0], &at);
    kvui::headless::mouseUp(kvui::MouseButton::Right, at.x, at.y);
    EXPECT_EQ(read({{401, 3, 60, 50, 0, 0, kRight}}), (std::pair<int32_t, int32_t>{0, 0}));
    flushMessages();
    EXPECT_FALSE(kv::view::gestureLineOn());
    read({{401, 6, 60, 50}});
    EXPECT_EQ(inkedAnywhere(), 0);
}

TEST_F(GestureLine, ACommandsBandComesBackAfterTheGesture)
{
    // A command waiting for the second corner of a box.
    AwRubberBand command{};
    command.window = 1;
    command.mode = 2;
    command.anchor[0] = 7;
    command.anchor[1] = 3;
    awRubberBandState = command;
    rightDrag(60, 50, 150, 50);
    EXPECT_EQ(awRubberBandState.mode, 1) << "the line is the band for the while";
    read({{401, 6, 150, 50}});
    EXPECT_EQ(inkedAnywhere(), 0);
    EXPECT_EQ(awRubberBandState.window, 1);
    EXPECT_EQ(awRubberBandState.mode, 2);
    EXPECT_EQ(awRubberBandState.anchor[0], 7);
    EXPECT_EQ(awRubberBandState.anchor[1], 3);
    EXPECT_EQ(awRubberBandState.shown, 0) << "shown again by the command's next move";
}

TEST_F(GestureLine, ClosingTheWindowDuringTheGestureIsSafe)
{
    rightDrag(60, 50, 150, 50);
    ASSERT_TRUE(kv::view::gestureLineOn());
    ASSERT_EQ(awDeleteWin(1), 0);
    EXPECT_EQ(awRubberBandState.window, 0) << "the band went with its window";
    // The reader's erase of the gesture that went with it leaves the band alone.
    awGestureLine(1, 0, nullptr);
    EXPECT_FALSE(kv::view::gestureLineOn());
    EXPECT_EQ(awRubberBandState.mode, 0);
    // Erasing again, or with nothing shown, does nothing.
    awGestureLine(1, 0, nullptr);
    const double p[3] = {0, 0, 0};
    awGestureLine(1, 1, p);
    EXPECT_FALSE(kv::view::gestureLineOn()) << "no line for a window that is not open";
}

// The pointer's points lie on pixel corners; a straight line along them lies
// between two rows and may light neither. The line runs through the centres.
TEST_F(GestureLine, AStraightLineRunsThroughThePixelCentres)
{
    kvtest::GlRecorder::get().start();
    rightDrag(60, 50, 150, 50);
    kvtest::GlRecorder::get().stop();
    std::vector<double> v;
    bool inLines = false;
    for (const kvtest::GlCall& c : kvtest::GlRecorder::get().calls()) {
        if (c.name == "glBegin") inLines = true;
        if (c.name == "glEnd") inLines = false;
        if (inLines && c.name.rfind("glVertex", 0) == 0) v.insert(v.end(), c.args.begin(), c.args.begin() + 2);
    }
    ASSERT_EQ(v.size(), 4u) << kvtest::GlRecorder::get().log();
    const auto& e = table().viewExtents[0];
    const double px = (e[2] - e[0]) / kWidth, py = (e[3] - e[1]) / kHeight;
    const double want[4] = {60.5, 50.5, 150.5, 50.5};
    const double got[4] = {(v[0] - e[0]) / px, (e[3] - v[1]) / py, (v[2] - e[0]) / px, (e[3] - v[3]) / py};
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], 0.01) << i;
}

// The band of the two-button movement: a straight drag up shows the line
// from the press while the buttons are held (the pointer's points lie on
// pixel corners), and the end of the movement takes it off the screen.
TEST_F(GestureLine, TheTwoButtonBandShowsWhileHeldAndLeavesNothing)
{
    static int32_t inkedAtRelease = -1, columnAtRelease = -1;
    static decltype(this) self = nullptr;
    inkedAtRelease = columnAtRelease = -1;
    self = this;
    kv::view::GestureActions actions{};
    actions.redraw = [](int32_t) {  // the drag up's action, run on the release
        inkedAtRelease = self->inkedAnywhere();
        columnAtRelease = 0;
        for (int32_t y = 25; y <= 75; ++y) columnAtRelease += self->inked(y, 99, 101);
    };
    kv::view::setGestureActions(&actions);
    const int32_t press[2] = {100, 80};
    double point[3] = {};
    awPixelsToView(1, press, 1, point);
    kvtest::ScriptedEvents::queue = {{401, 10, 100, 50, 0, 0, kBoth}, {401, 10, 100, 20, 0, 0, kBoth},
                                     {401, 4, 100, 20, 0, 0, kRight}};
    int32_t window = 1, event = 1;
    kvtest::GlRecorder::get().start();
    awscmn(&window, &event, point);
    kvtest::GlRecorder::get().stop();
    kv::view::setGestureActions(nullptr);
    // Each band drawn runs through the centres of the column's pixels.
    const auto& e = table().viewExtents[0];
    const double px = (e[2] - e[0]) / kWidth, py = (e[3] - e[1]) / kHeight;
    std::vector<double> x, y;
    bool inLines = false;
    for (const kvtest::GlCall& c : kvtest::GlRecorder::get().calls()) {
        if (c.name == "glBegin") inLines = true;
        if (c.name == "glEnd") inLines = false;
        if (!inLines || c.name.rfind("glVertex", 0) != 0) continue;
        x.push_back((c.args[0] - e[0]) / px);
        y.push_back((e[3] - c.args[1]) / py);
    }
    ASSERT_GE(x.size(), 2u) << kvtest::GlRecorder::get().log();
    for (size_t i = 0; i < x.size(); ++i) EXPECT_NEAR(x[i], 100.5, 0.01) << i;
    EXPECT_NEAR(*std::max_element(y.begin(), y.end()), 80.5, 0.01);
    EXPECT_NEAR(*std::min_element(y.begin(), y.end()), 20.5, 0.01);
    EXPECT_EQ(awGestureLast, 1) << "a drag straight up";
    EXPECT_GE(columnAtRelease, 45) << "the band runs up the column of the press";
    EXPECT_LE(inkedAtRelease, 2 * 61) << "and nowhere else";
    EXPECT_EQ(awRubberBandState.mode, 0);
    EXPECT_EQ(awRubberBandState.shown, 0);
    EXPECT_EQ(inkedAnywhere(), 0) << "the band is taken off at the end";
}

}  // namespace
}  // namespace klv_gesturebind_test
