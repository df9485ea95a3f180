// What the frame procedures raise for commands, notifications, palette drags
// and activation, and the pump's small services around them.
#include <algorithm>

#include "kvui/headless.h"
#include "layer_fixture.h"

namespace kvwin_test {
namespace {

class FrameProcTest : public LayerTest {
protected:
    Hwnd main = nullptr;
    void SetUp() override {
        LayerTest::SetUp();
        main = makeMain();
        ASSERT_NE(main, nullptr);
    }
    // A child window entered in the control table with a kind.
    Hwnd control(int kind) {
        Hwnd c = createWindowEx(0, "MyDesktopFrame", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, main, 0, 0, nullptr);
        MyWindowSlot slot = 0;
        myAddControlSlot(c, &slot);
        myWindowTables().controls[slot - 1].kind = kind;
        return c;
    }
};

TEST_F(FrameProcTest, CommandsToTheMainFrameByOrigin) {
    Hwnd combo = control(26);
    Hwnd button = control(3);
    struct Case {
        Hwnd from;
        int notification;
        int32_t code;
        Hwnd window;
    };
    const Case cases[] = {
        {nullptr, 0, 16, main},  // menu or accelerator
        {combo, 1, 309, combo}, {combo, 4, 311, combo},  {combo, 8, 311, combo},  {combo, 5, 307, combo},
        {combo, 6, 307, combo}, {combo, 10, 300, combo}, {combo, 2, -1, nullptr}, {button, 0, -1, nullptr},
    };
    for (const Case& c : cases) {
        myEventState().code = -1;
        myEventState().window = nullptr;
        sendMessage(main, WM_COMMAND, makeWParam(1234, c.notification), reinterpret_cast<LParam>(c.from));
        EXPECT_EQ(myEventState().code, c.code) << c.notification;
        EXPECT_EQ(myEventState().window, c.window) << c.notification;
    }
    // Posted, the pump turns a menu command of the MDI frame into 16 with its id.
    postMessage(main, WM_COMMAND, makeWParam(321, 0), 0);
    auto events = drain();
    ASSERT_EQ(codes(events), std::vector<int32_t>{16});
    EXPECT_EQ(events[0].value, 321);
    EXPECT_EQ(events[0].window, main);
}

TEST_F(FrameProcTest, NotificationsOfToolBarsAndExtendedComboBoxes) {
    // The customary records: a header of window, id and code, then the fields.
    struct Header {
        Hwnd from;
        uintptr_t id;
        int code;
    };
    struct ToolBar {
        Header hdr;
        int32_t item;
    };
    struct EndEdit {
        Header hdr;
        int32_t changed;
        int32_t selection;
        char text[260];
        int32_t why;
    };
    Hwnd bar = createWindowEx(0, "MyDesktopFrame", "", WS_CHILD, 0, 0, 10, 10, main, 0, 0, nullptr);
    ToolBar tb{{bar, 0, -710}, 4711};
    myEventState().code = -1;
    sendMessage(main, WM_NOTIFY, 0, reinterpret_cast<LParam>(&tb));
    EXPECT_EQ(myEventState().code, 32);
    EXPECT_EQ(myEventState().window, main);  // the tool bar's parent
    EXPECT_EQ(myEventState().wParam, 4711u);
    Hwnd combo = control(30);
    struct Case {
        int32_t why;
        int32_t code;
    };
    for (const Case& c : {Case{2, 300}, Case{1, 311}, Case{3, -1}}) {
        EndEdit ee{{combo, 0, -805}, 0, 0, {}, c.why};
        myEventState().code = -1;
        EXPECT_EQ(sendMessage(main, WM_NOTIFY, 0, reinterpret_cast<LParam>(&ee)), 0);
        EXPECT_EQ(myEventState().code, c.code) << c.why;
        if (c.code > 0) {
            EXPECT_EQ(myEventState().control, combo);
        }
    }
}

TEST_F(FrameProcTest, PaletteDragEitherMovesThePaletteOrLeavesItToTheStripHook) {
    static std::vector<int32_t> stages;
    static int32_t atStart = 0, later = 0;  // the hook's answers: 0 takes the palette
    WindowServices sv{};
    sv.stripDrag = [](Hwnd, int32_t stage, int32_t, int32_t) {
        stages.push_back(stage);
        return stage == 1 ? atStart : later;
    };
    mySetWindowServices(&sv);
    struct Case {
        int32_t atStart, later;
        bool taken;
    };
    // The last: a hook that would take a drag it refused at the start is not
    // asked while the palette moves, and the palette follows the mouse.
    for (const Case& c : {Case{0, 0, true}, Case{1, 1, false}, Case{1, 0, false}}) {
        SCOPED_TRACE(testing::Message() << c.atStart << "," << c.later);
        atStart = c.atStart;
        later = c.later;
        stages.clear();
        Hwnd palette = makeFrame(kKindPalette, 1, 200, 200, 120, 60);
        showWindow(palette, SW_SHOW);
        drain();
        Rect before;
        getWindowRect(palette, &before);
        Point grip{before.left + 30, before.top + 5};  // on the caption
        headless::mouseDown(MouseButton::Left, grip.x, grip.y);
        headless::mouseMove(grip.x + 40, grip.y + 25);
        headless::mouseUp(MouseButton::Left, grip.x + 40, grip.y + 25);
        auto events = drain();
        Rect after;
        getWindowRect(palette, &after);
        ASSERT_GE(stages.size(), 2u);
        EXPECT_EQ(stages.front(), 1);
        EXPECT_EQ(stages.back(), 0);
        const bool askedWhileMoving = std::count(stages.begin(), stages.end(), 2) > 0;
        EXPECT_EQ(askedWhileMoving, c.taken);
        EXPECT_FALSE(isWindowVisible(myMainRefs().overlay));
        bool raised34 = false;
        for (const Event& e : events) raised34 |= e.code == 34 && e.window == palette;
        if (c.taken) {
            EXPECT_EQ(after, before) << "the hook took it: only the outline moves";
        } else {
            EXPECT_EQ(after.left - before.left, 40);
            EXPECT_EQ(after.top - before.top, 25);
        }
        EXPECT_EQ(raised34, c.later == 0);
        destroyWindow(palette);
        drain();
    }
}

TEST_F(FrameProcTest, PressOnAnMdiChildsCaptionActivates) {
    Hwnd a = makeFrame(kKindMdi, 1, 0, 0, 200, 150);
    Hwnd b = makeFrame(kKindMdi, 1, 250, 0, 200, 150);
    showWindow(a, SW_SHOWNORMAL);
    showWindow(b, SW_SHOWNORMAL);
    drain();
    Rect r;
    getWindowRect(a, &r);
    headless::click(MouseButton::Left, r.left + 20, r.top + 8);
    auto events = drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0].code, 17);
    EXPECT_EQ(events[0].window, a);
    EXPECT_EQ(sendMessage(myMainRefs().mdiClient, WM_MDIGETACTIVE, 0, 0), reinterpret_cast<LResult>(a));
}

TEST_F(FrameProcTest, ButtonStateFollowsSwappedButtonsAndModifiersTheKeyboard) {
    struct Case {
        bool swapped;
        MouseButton physical;
        int32_t left, right;
    };
    const Case cases[] = {
        {false, MouseButton::Left, 1, 0},
        {false, MouseButton::Right, 0, 1},
        {true, MouseButton::Left, 0, 1},
        {true, MouseButton::Right, 1, 0},
    };
    for (const Case& c : cases) {
        swapMouseButton(c.swapped);
        headless::mouseDown(c.physical, 700, 500);
        drain();
        int32_t left = -1, right = -1;
        myIsLButtonDown(&left);
        myIsRButtonDown(&right);
        EXPECT_EQ(left, c.left);
        EXPECT_EQ(right, c.right);
        headless::mouseUp(c.physical, 700, 500);
        drain();
    }
    swapMouseButton(false);
    struct Keys {
        std::vector<int> down;
        int32_t state;
    };
    const Keys keys[] = {{{}, 0}, {{VK_CONTROL}, 1}, {{VK_SHIFT}, 2}, {{VK_SHIFT, VK_CONTROL}, 3}};
    for (const Keys& k : keys) {
        for (int vk : k.down) headless::keyDown(vk);
        drain();
        int32_t state = -1;
        myModifierState(&state);
        EXPECT_EQ(state, k.state);
        for (int vk : k.down) headless::keyUp(vk);
        drain();
    }
}

LResult countingProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    if (m == WM_USER + 5) setWindowLongPtr(h, 0, getWindowLongPtr(h, 0) + 1);
    return defWindowProc(h, m, w, l);
}

TEST_F(FrameProcTest, ModalLoopsDispatchOnlyOtherWindows) {
    WndClass c;
    c.className = "Counting";
    c.wndProc = countingProc;
    c.wndExtra = 8;
    registerClass(c);
    Hwnd other = createWindowEx(0, "Counting", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0, 0, nullptr);
    Hwnd frame = makeFrame(kKindTable, 1, 10, 10, 50, 50);
    for (Hwnd target : {other, frame, other}) {
        Msg m{target, WM_USER + 5, 0, 0, 0, {}};
        myDispatchOtherWindows(&m);
    }
    EXPECT_EQ(getWindowLongPtr(other, 0), 2);
    myEventState().code = -1;
    Msg toFrame{frame, 0x600, 0, 0, 0, {}};
    myDispatchOtherWindows(&toFrame);
    EXPECT_EQ(myEventState().code, -1);
}

TEST_F(FrameProcTest, ASecondFrameOfTheMainKindLeavesTheMainFramesTablesAlone) {
    const kvui::HPALETTE palette = myPalettes()[1].handle;
    const Hwnd client = myMainRefs().mdiClient;
    ASSERT_NE(client, nullptr);
    Hwnd second = nullptr;
    myCreateFrame(&second, 10, 10, 300, 200, 1, 1, 0, 1, 1, 0, 0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(myMainFrame(), main);
    EXPECT_GE(myFrameIndex(second), 0);
    EXPECT_EQ(myMainRefs().mdiClient, client);
    destroyWindow(second);
    EXPECT_LT(myFrameIndex(second), 0);
    // Closing it took nothing of the main frame's.
    EXPECT_EQ(myPalettes()[1].handle, palette);
    EXPECT_EQ(myMainRefs().mdiClient, client);
    EXPECT_TRUE(isWindow(client));
    EXPECT_EQ(myMainFrame(), main);
}

TEST_F(FrameProcTest, HostModeMakesTheMainFrameAChildAndItsEndAClose) {
    Hwnd host = createWindowEx(0, "MyDesktopFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, 900, 700, nullptr, 0, 0, nullptr);
    destroyWindow(main);
    mySetHostWindow(host);
    Hwnd hosted = nullptr;
    myCreateFrame(&hosted, 0, 0, 400, 300, 1, 1, 0, 1, 1, 0, 0);
    ASSERT_NE(hosted, nullptr);
    EXPECT_EQ(getParent(hosted), host);
    EXPECT_NE(windowStyle(hosted) & WS_CHILD, 0u);
    EXPECT_EQ(windowStyle(hosted) & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_CAPTION), 0u);
    EXPECT_EQ(windowExStyle(hosted) & WS_EX_ACCEPTFILES, 0u);
    myEventState().code = -1;
    destroyWindow(hosted);
    EXPECT_EQ(myEventState().code, 15);
    EXPECT_EQ(myEventState().wParam, static_cast<WParam>(SC_CLOSE));
    mySetHostWindow(nullptr);
}

}  // namespace
}  // namespace kvwin_test

namespace kvwin_test {
namespace {

using VersionTest = LayerTest;

TEST_F(VersionTest, WindowsVersionGoesToTheReferencesAndToWWWVER) {
    static int32_t wwwver = 0;
    WindowServices sv{};
    sv.windowsVersion = [](int32_t* major, int32_t* minor) {
        *major = 10, *minor = 0;
        return 0;
    };
    sv.variableAddress = [](const char* name) -> int32_t* { return std::string(name) == "WWWVER" ? &wwwver : nullptr; };
    mySetWindowServices(&sv);
    Hwnd main = makeMain();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(myMainRefs().windowsVersion, 100);
    EXPECT_EQ(wwwver, 0);  // set by MDI children only
    makeFrame(kKindMdi, 1, 0, 0, 100, 100);
    EXPECT_EQ(wwwver, 100);
}

}  // namespace
}  // namespace kvwin_test
