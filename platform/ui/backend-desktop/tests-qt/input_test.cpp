// Native events of the display reach the core as its own input: clicks,
// wheel turns, keys, input-method text and dropped files at their point,
// and moves made by the window system.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegion>
#include <QUrl>
#include <QWheelEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <QCloseEvent>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "kvtest/xvfb.h"
#include "kvui/backend.h"
#include "kvui/desktop.h"
#include "kvui/gdi.h"
#include "kvui/gdi_window.h"
#include "kvui/window.h"

namespace {

using namespace kvui;

// One message as the window procedure got it, except WM_DROPFILES, whose lParam is replaced by the
// drop point.
struct Seen {
    uint32_t message;
    WParam wParam;
    LParam lParam;
};
// Global because a window procedure is a plain function without access to the fixture. Windows of
// the class "DesktopProbe" all record here, so tests clear it before a step they count.
std::vector<Seen> g_seen;
std::string g_dropped;

LResult probeProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_DROPFILES:
    case WM_MOVE:
    case WM_SYSCOMMAND:
        g_seen.push_back({m, w, l});
        // The low four bits of a system command are reserved, hence the mask. Size commands go on
        // to the core, which carries them out; SC_CLOSE is only recorded, so the window outlives
        // it.
        if (m == WM_SYSCOMMAND && (w & 0xFFF0) != SC_CLOSE) return defWindowProc(h, m, w, l);
        if (m == WM_DROPFILES) {
            char name[256] = {};
            dragQueryFile(static_cast<Hdrop>(w), 0, name, sizeof name);
            Point at;
            // Name and point are read out before dragFinish, which releases the handle; afterwards
            // the recorded wParam must not be used.
            dragQueryPoint(static_cast<Hdrop>(w), &at);
            g_seen.back().lParam = makeLParam(at.x, at.y);
            g_dropped = name;
            dragFinish(static_cast<Hdrop>(w));
        }
        return 0;
    default:
        return defWindowProc(h, m, w, l);
    }
}

class DesktopInput : public ::testing::Test {
protected:
    void SetUp() override {
        if (display.display().empty()) GTEST_SKIP() << "no virtual display (Xvfb could not start)";
        setenv("DISPLAY", display.display().c_str(), 1);
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        ASSERT_TRUE(desktop::start(argc, argv));
        WndClass c;
        c.className = "DesktopProbe";
        c.wndProc = probeProc;
        c.background = COLOR_WINDOW + 1;
        registerClass(c);
        g_seen.clear();
        // A pop-up without a frame, so client coordinates start at the window's corner: screen
        // point (130, 120) is (30, 40) inside it. WS_EX_ACCEPTFILES makes it a target for drops.
        probe = createWindowEx(WS_EX_ACCEPTFILES, "DesktopProbe", "probe", WS_POPUP | WS_VISIBLE, 100, 80, 200, 150,
                               nullptr, 0, 0, nullptr);
        ASSERT_NE(probe, nullptr);
        pump();
        // Found by title, so no two windows in a test may share one.
        native = nativeTitled("probe");
        ASSERT_NE(native, nullptr);
        // The server maps and exposes the window in its own time, late on a
        // busy machine; what it tells on the way (exposes, its placing) is
        // taken in before the test's own events go.
        for (int i = 0; i < 2000 && !native->isExposed(); ++i) {
            pump();
            usleep(10000);
        }
        ASSERT_TRUE(native->isExposed()) << "the server did not expose the window in 20 seconds";
        pump();
        // Drops what creation and placing caused, such as a WM_MOVE, so that tests count only
        // their own events.
        g_seen.clear();
    }
    void TearDown() override {
        // Not running when SetUp skipped; there is then no probe to destroy.
        if (desktop::running()) {
            destroyWindow(probe);
            desktop::stop();
        }
    }
    // Lets the display's events in and runs every queued message.
    void pump() {
        Msg m;
        // Several rounds, since a native event queues core messages and handling those can cause
        // new native events. One round could stop halfway through such a chain.
        for (int i = 0; i < 20; ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                // Turns key messages into WM_CHAR; without it the letter and digit keys would give
                // no characters.
                translateMessage(&m);
                dispatchMessage(&m);
            }
        }
    }
    // Returns copies, so a result stays valid when g_seen is cleared or grows.
    std::vector<Seen> seenOf(uint32_t message) {
        std::vector<Seen> out;
        for (const Seen& s : g_seen)
            if (s.message == message) out.push_back(s);
        return out;
    }
    // Runs the native handler before it returns; what the handler queues for the core is delivered
    // by the next pump().
    void send(QEvent* e) { QCoreApplication::sendEvent(native, e); }
    static QWindow* nativeTitled(const char* title) {
        for (QWindow* w : QGuiApplication::topLevelWindows())
            if (w->title() == title) return w;
        return nullptr;
    }

    // Declared first and so destroyed last, after TearDown has stopped the backend that draws on
    // it.
    kvtest::VirtualDisplay display;
    int argc = 1;
    char name[6] = "input";
    char* argv[2] = {name, nullptr};
    Hwnd probe = nullptr;
    QWindow* native = nullptr;
};

TEST_F(DesktopInput, ClicksAndWheelTurnsArriveAtTheirPoint) {
    const QPointF local(30, 40), global(100 + 30, 80 + 40);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    send(&press);
    send(&release);
    // The global point is the probe's corner plus the local one: 100 + 5 and 80 + 6.
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(105, 86), Qt::RightButton, Qt::RightButton,
                      Qt::NoModifier);
    send(&right);
    // Qt counts 120 to a notch, so -240 is two notches.
    QWheelEvent wheel(local, global, QPoint(), QPoint(0, -240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    send(&wheel);
    pump();
    auto down = seenOf(WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(xFromLParam(down[0].lParam), 30);
    EXPECT_EQ(yFromLParam(down[0].lParam), 40);
    EXPECT_EQ(seenOf(WM_LBUTTONUP).size(), 1u);
    auto r = seenOf(WM_RBUTTONDOWN);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(xFromLParam(r[0].lParam), 5);
    auto turns = seenOf(WM_MOUSEWHEEL);
    ASSERT_EQ(turns.size(), 1u);
    // The turn is a signed 16-bit value in the high word; without the cast, -240 would read as
    // 65296.
    EXPECT_EQ(static_cast<int16_t>(hiWord(turns[0].wParam)), -240);  // two notches toward the user
}

TEST_F(DesktopInput, KeysAndInputMethodTextBecomeCharactersOnce) {
    struct Key {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        const char* text;
    };
    // Covers the ways a key can go: "a" and "1" have a key code and a character, which must come
    // once although Qt's event carries the text too; "!" gives a character but no WM_KEYDOWN; the
    // arrow gives a key code and no character.
    const Key keys[] = {
        {Qt::Key_A, Qt::NoModifier, "a"},
        {Qt::Key_1, Qt::NoModifier, "1"},
        {Qt::Key_Exclam, Qt::ShiftModifier, "!"},  // a character the layout makes
        {Qt::Key_Left, Qt::NoModifier, ""},
    };
    for (const Key& k : keys) {
        QKeyEvent press(QEvent::KeyPress, k.qtKey, k.modifiers, QString::fromUtf8(k.text));
        QKeyEvent release(QEvent::KeyRelease, k.qtKey, k.modifiers, QString::fromUtf8(k.text));
        send(&press);
        send(&release);
        pump();
    }
    QInputMethodEvent composed;
    // Committed text comes without any key press, so it must add to the WM_CHARs and leave the
    // WM_KEYDOWNs as they are.
    composed.setCommitString(QString::fromUtf8(u8"日本"));
    send(&composed);
    pump();
    std::u16string chars;
    // Each WM_CHAR carries one UTF-16 unit here, unlike the file names of a drop, which are
    // Shift-JIS.
    for (const Seen& s : seenOf(WM_CHAR)) chars.push_back(static_cast<char16_t>(s.wParam));
    EXPECT_EQ(chars, u"a1!日本");
    std::vector<int> vks;
    for (const Seen& s : seenOf(WM_KEYDOWN)) vks.push_back(static_cast<int>(s.wParam));
    // Three codes for four keys: the "!" and the composed text are missing because they arrive as
    // characters alone.
    EXPECT_EQ(vks, (std::vector<int>{'A', '1', VK_LEFT}));
}

TEST_F(DesktopInput, DroppedFilesArriveWithTheirPointAndWindowManagerMovesReachTheCore) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromUtf8(u8"/tmp/図面.klv3"))});
    QDropEvent drop(QPointF(12, 14), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    send(&drop);
    pump();
    auto drops = seenOf(WM_DROPFILES);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(xFromLParam(drops[0].lParam), 12);
    EXPECT_EQ(yFromLParam(drops[0].lParam), 14);
    EXPECT_EQ(g_dropped, "/tmp/\x90\x7D\x96\xCA.klv3");  // Shift-JIS inside the program

    // Moves the native window behind the core's back, as a window manager would. The server
    // answers later, so the core's rectangle is polled rather than read at once.
    native->setPosition(300, 250);
    for (int i = 0; i < 1000; ++i) {  // up to ten seconds for the server's answer
        pump();
        usleep(10000);
        Rect r;
        getWindowRect(probe, &r);
        if (r.left == 300) break;
    }
    Rect r;
    getWindowRect(probe, &r);
    EXPECT_EQ(r.left, 300);
    EXPECT_EQ(r.top, 250);
    // A move must leave the size as it was created.
    EXPECT_EQ(r.width(), 200);
}

TEST_F(DesktopInput, TheWindowManagerDecoratesCaptionedFramesAndItsStatesReachTheCore) {
    // Of the probe's class too, so its messages land in g_seen along with the probe's.
    Hwnd framed = createWindowEx(0, "DesktopProbe", "framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 50, 300, 200,
                                 nullptr, 0, 0, nullptr);
    pump();
    QWindow* frame = nativeTitled("framed");
    ASSERT_NE(frame, nullptr);
    // The manager draws the caption and border: the native window shows what
    // lies inside them. A captionless pop-up stays undecorated.
    Rect r, in;
    getWindowRect(framed, &r);
    getFrameInsets(framed, &in);
    // The caption makes the top inset larger than the side border.
    EXPECT_GT(in.top, in.left);
    // The core's rectangle includes the frame and the native one does not. Were the insets 4 at
    // the sides and bottom and 24 at the top, the 300 by 200 window at (60, 50) would have a
    // native area of 292 by 172 at (64, 74).
    EXPECT_EQ(frame->geometry(), QRect(r.left + in.left, r.top + in.top, r.width() - in.left - in.right,
                                       r.height() - in.top - in.bottom));
    EXPECT_FALSE(frame->flags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(frame->flags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(native->flags() & Qt::FramelessWindowHint);

    // The manager's maximise, restore and minimise are carried out by the core.
    struct Step {
        Qt::WindowStates state;
        WParam command;
        bool zoomed, iconic;
    };
    // The order matters: each step starts from the state the one before left, and the last restore
    // brings back the rectangle compared below.
    const Step steps[] = {{Qt::WindowMaximized, SC_MAXIMIZE, true, false},
                          {Qt::WindowNoState, SC_RESTORE, false, false},
                          {Qt::WindowMinimized, SC_MINIMIZE, false, true},
                          {Qt::WindowNoState, SC_RESTORE, false, false}};
    for (const Step& step : steps) {
        g_seen.clear();
        // Taken before the change, as the event has to carry the old state.
        const Qt::WindowStates before = frame->windowStates();
        frame->setWindowStates(step.state);  // as the manager reports it
        QWindowStateChangeEvent changed(before);
        QCoreApplication::sendEvent(frame, &changed);
        pump();
        auto commands = seenOf(WM_SYSCOMMAND);
        // Exactly one: when the core carries out the command and sets the native state in turn,
        // that must not come back as a second command.
        ASSERT_EQ(commands.size(), 1u) << step.command;
        EXPECT_EQ(commands[0].wParam, step.command);
        EXPECT_EQ(isZoomed(framed), step.zoomed) << step.command;
        EXPECT_EQ(isIconic(framed), step.iconic) << step.command;
    }
    Rect after;
    getWindowRect(framed, &after);
    EXPECT_EQ(after, r);  // back where it was before the manager maximised it

    // Its close button asks the core, which decides.
    g_seen.clear();
    QCloseEvent close;
    QCoreApplication::sendEvent(frame, &close);
    pump();
    auto commands = seenOf(WM_SYSCOMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, static_cast<WParam>(SC_CLOSE));
    // The close arrives as a request only. The probe does not pass it on, so the window still
    // exists and is destroyed by hand.
    EXPECT_TRUE(isWindow(framed));
    destroyWindow(framed);
}

// A layered window keyed on a colour shows only its pixels off the key: the
// rest is cut from its native window, and a window all of the key is not
// shown at all.
TEST_F(DesktopInput, ALayeredWindowShowsOnlyItsPixelsOffTheKeyColour) {
    // Created without WS_VISIBLE, so that the key colour is set before the window first shows.
    Hwnd keyed = createWindowEx(WS_EX_LAYERED | WS_EX_TOOLWINDOW, "DesktopProbe", "keyed", WS_POPUP, 400, 300, 100, 80,
                                nullptr, 0, 0, nullptr);
    ASSERT_NE(keyed, nullptr);
    // White is the key. With LWA_COLORKEY alone, the 255 for opacity is not applied.
    ASSERT_TRUE(setLayeredWindowAttributes(keyed, rgb(255, 255, 255), 255, LWA_COLORKEY));
    showWindow(keyed, SW_SHOWNA);
    updateWindow(keyed);  // its own painting done before the test draws
    pump();
    auto paint = [&](bool mark) {
        HDC dc = GetDC(keyed);
        // Left, top, right, bottom: the box from (20, 30) to (30, 35) is 10 wide and 5 high, which
        // is the region the mask must equal.
        const RECT all{0, 0, 100, 80}, box{20, 30, 30, 35};
        // Fills the whole window with the key first, so that nothing of the paint before remains.
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        if (mark) FillRect(dc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ReleaseDC(keyed, dc);
        pump();
    };
    paint(true);
    QWindow* shown = nativeTitled("keyed");
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    // The mask is in the window's own coordinates, not those of the screen.
    EXPECT_EQ(shown->mask(), QRegion(20, 30, 10, 5));
    // With no pixel off the key the window must be hidden; the paint after it checks that drawing
    // alone brings it back, without another showWindow.
    paint(false);
    EXPECT_FALSE(shown->isVisible());
    paint(true);
    EXPECT_TRUE(shown->isVisible());
    destroyWindow(keyed);
}

}  // namespace
