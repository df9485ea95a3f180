// Tool tips: tools added, changed and removed; the tip shown after the hover
// delay near the cursor and hidden again; relayed and subclassed input.
#include "fixture.h"

namespace kvtest_menu {
namespace {

// Checks tool tips by moving the cursor over a window and letting virtual time pass, then looking
// at whether the tip window is visible. addTool registers an area of a window; with its default
// flag the tip subclasses that window and sees the mouse by itself, otherwise messages have to be
// relayed to it. Notifications go to frame, whose handler passes them to noted, which keeps their
// codes for later comparison. The members are public because the case table reaches them through a
// ToolTips pointer.
class ToolTips : public MenuTest {
public:
    Hwnd frame = nullptr;
    Hwnd tip = nullptr;

    void SetUp() override {
        MenuTest::SetUp();
        frame = topLevel(100, 100, 400, 300);
        tip = createWindowEx(0, kToolTipClassName, nullptr, TTS_ALWAYSTIP | TTS_BALLOON, 0, 0, 0, 0, frame, 0, 0, nullptr);
        ASSERT_NE(tip, nullptr);
        pumpAll();
        seen().clear();
        // SetUp can run more than once on the same object, as the case table does, so codes from
        // an earlier round have to go.
        codes.clear();
        // A test that puts its own handler on frame replaces this one and must call noted itself
        // if it wants the codes.
        handlers()[frame] = [this](Hwnd, uint32_t m, WParam, LParam l, LResult*) { return noted(m, l); };
    }
    // The notification records live only while they are sent: their codes are kept here.
    std::vector<int> codes;
    bool noted(uint32_t m, LParam l) {
        if (m == WM_NOTIFY) codes.push_back(reinterpret_cast<const NmHdr*>(l)->code);
        return false;
    }
    // The rectangle is in client coordinates of the window given by on. The result is false when
    // the tip refuses the tool.
    bool addTool(Hwnd on, uintptr_t id, Rect rect, const char* text, uint32_t flags = TTF_SUBCLASS) {
        ToolInfo ti;
        ti.flags = flags;
        ti.hwnd = on;
        ti.id = id;
        ti.rect = rect;
        ti.text = text;
        return sendMessage(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LParam>(&ti)) != 0;
    }
    bool tipShown() const { return isWindowVisible(tip); }
    // The tool is found by window and id together. The buffer size passed along limits the copy to
    // 64 bytes with the terminator, and the zero fill gives an empty string if nothing is written.
    std::string textOf(Hwnd on, uintptr_t id) {
        char buf[64] = {};
        ToolInfo ti;
        ti.hwnd = on;
        ti.id = id;
        ti.text = buf;
        sendMessage(tip, TTM_GETTEXTA, sizeof buf, reinterpret_cast<LParam>(&ti));
        return buf;
    }
    std::vector<int> notifications() const { return codes; }
    // Lets virtual time pass, pumping as it goes.
    void wait(uint32_t ms) {
        // Goes one millisecond at a time and pumps after each, so a timer is handled in the
        // millisecond it falls due. This is what lets a test tell 499 ms from 500.
        for (uint32_t i = 0; i < ms; ++i) {
            headless::advance(1);
            pumpAll();
        }
    }
};

TEST_F(ToolTips, TheTipAppearsAfterTheInitialDelayBelowTheCursorAndGoesWhenTheCursorLeaves) {
    ASSERT_TRUE(addTool(frame, 5, {20, 20, 120, 60}, "Tip text"));
    headless::moveAt(frame, 50, 40);
    pumpAll();
    wait(499);
    EXPECT_FALSE(tipShown());
    wait(1);
    ASSERT_TRUE(tipShown());
    ToolInfo current;
    EXPECT_EQ(sendMessage(tip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LParam>(&current)), 1);
    EXPECT_EQ(current.id, 5u);
    Point cursor;
    getCursorPos(&cursor);
    Rect r;
    getWindowRect(tip, &r);
    EXPECT_EQ(r.left, cursor.x);
    // Two thirds of the cursor's height below its hot spot, in whole numbers: a cursor 32 high
    // gives 64 / 3 = 21 pixels.
    EXPECT_EQ(r.top, cursor.y + getSystemMetrics(SM_CYCURSOR) * 2 / 3);
    EXPECT_GT(r.width(), 0);
    EXPECT_NE(windowExStyle(tip) & WS_EX_TOPMOST, 0u);
    // Showing the tip must not take the activation from the window the user works in.
    EXPECT_NE(getActiveWindow(), tip);
    // Out of the tool's rectangle but still over its window.
    headless::moveAt(frame, 200, 150);
    pumpAll();
    EXPECT_FALSE(tipShown());
    EXPECT_EQ(notifications(), (std::vector<int>{TTN_SHOW, TTN_POP}));
    EXPECT_EQ(sendMessage(tip, TTM_GETCURRENTTOOLA, 0, 0), 0);
}

TEST_F(ToolTips, WhenATipShowsAndWhenItDoesNot) {
    struct Case {
        const char* name;
        std::function<void(ToolTips*)> before;  // after the tool is added
        std::function<void(ToolTips*)> after;   // once the cursor has rested 600 ms
        bool shown;
    };
    // The cursor rests 600 ms before the check, so a delay of 50 has passed and one of 700 has
    // not. For the auto-pop, the tip comes up at 500 ms and has been visible for 100 when the
    // further 5000 begin, which takes it past its 5 s.
    const Case cases[] = {
        {"plain", nullptr, nullptr, true},
        {"a shorter initial delay", [](ToolTips* t) { sendMessage(t->tip, TTM_SETDELAYTIME, TTDT_INITIAL, 50); }, nullptr, true},
        {"a longer initial delay", [](ToolTips* t) { sendMessage(t->tip, TTM_SETDELAYTIME, TTDT_INITIAL, 700); }, nullptr, false},
        {"deactivated", [](ToolTips* t) { sendMessage(t->tip, TTM_ACTIVATE, 0, 0); }, nullptr, false},
        {"a press hides it", nullptr, [](ToolTips* t) { headless::clickAt(t->frame, MouseButton::Left, 50, 40); }, false},
        {"and it stays away after the press", nullptr,
         [](ToolTips* t) { headless::clickAt(t->frame, MouseButton::Left, 50, 40); t->pumpAll(); t->wait(600); }, false},
        {"the auto-pop hides it after 5 s", nullptr, [](ToolTips* t) { t->wait(5000); }, false},
        {"without the always-tip style an inactive window shows none",
         [](ToolTips* t) {
             setWindowLongPtr(t->tip, GWL_STYLE, static_cast<intptr_t>(windowStyle(t->tip) & ~TTS_ALWAYSTIP));
             t->topLevel(600, 600, 100, 100);  // takes the activation
         },
         nullptr, false},
    };
    for (const Case& c : cases) {
        // Delays, activation and style stay with the tip window, so every case gets a new one.
        // Tearing down first undoes the set-up made by the framework or the case before; the last
        // set-up is left for the framework to tear down.
        TearDown();
        SetUp();
        ASSERT_TRUE(addTool(frame, 5, {20, 20, 120, 60}, "Tip text")) << c.name;
        if (c.before) c.before(this);
        headless::moveAt(frame, 50, 40);
        pumpAll();
        wait(600);
        if (c.after) c.after(this);
        pumpAll();
        EXPECT_EQ(tipShown(), c.shown) << c.name;
    }
}

TEST_F(ToolTips, ToolsAreAddedChangedAndRemovedByWindowAndId) {
    ASSERT_TRUE(addTool(frame, 5, {0, 0, 10, 10}, "five"));
    ASSERT_TRUE(addTool(frame, 6, {10, 0, 20, 10}, "six"));
    // A tool without a window is refused, and the count of two below shows that it left nothing
    // behind.
    EXPECT_FALSE(addTool(nullptr, 7, {}, "no window"));
    EXPECT_EQ(sendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
    ToolInfo probe;
    probe.hwnd = frame;
    probe.id = 6;
    ASSERT_EQ(sendMessage(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LParam>(&probe)), 1);
    EXPECT_EQ(probe.rect, (Rect{10, 0, 20, 10}));
    probe.id = 99;
    EXPECT_EQ(sendMessage(tip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LParam>(&probe)), 0);
    // The window keeps its own copy of the text.
    char changing[] = "changed";
    ToolInfo upd;
    upd.hwnd = frame;
    upd.id = 5;
    upd.text = changing;
    sendMessage(tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LParam>(&upd));
    // Altered only after the update was sent: had the tip kept the pointer, the text read back
    // would begin with X.
    changing[0] = 'X';
    EXPECT_EQ(textOf(frame, 5), "changed");
    // A bounded copy.
    char small[4] = {'z', 'z', 'z', 'z'};
    ToolInfo get;
    get.hwnd = frame;
    get.id = 6;
    get.text = small;
    // Four bytes hold "six" and its terminator exactly; the result, 3, leaves the terminator out.
    // As the buffer is filled with z beforehand, the string comparison also shows that the
    // terminator was written.
    EXPECT_EQ(sendMessage(tip, TTM_GETTEXTA, sizeof small, reinterpret_cast<LParam>(&get)), 3);
    EXPECT_STREQ(small, "six");
    ToolHitTest hit;
    hit.hwnd = frame;
    // x = 15 lies in the rectangle of tool 6, from 10 to 20, and outside that of tool 5, which
    // ends at 10.
    hit.pt = {15, 5};
    ASSERT_EQ(sendMessage(tip, TTM_HITTESTA, 0, reinterpret_cast<LParam>(&hit)), 1);
    EXPECT_EQ(hit.tool.id, 6u);
    ToolInfo del;
    del.hwnd = frame;
    del.id = 5;
    sendMessage(tip, TTM_DELTOOLA, 0, reinterpret_cast<LParam>(&del));
    EXPECT_EQ(sendMessage(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    // Both tools share one subclassing of the frame, so the original procedure may return only
    // when the last of them is deleted.
    EXPECT_NE(windowProc(frame), recordingProc);  // tool 6 still needs the window's mouse
    del.id = 6;
    sendMessage(tip, TTM_DELTOOLA, 0, reinterpret_cast<LParam>(&del));
    EXPECT_EQ(windowProc(frame), recordingProc);  // handed back
}

TEST_F(ToolTips, RelayedInputAndWholeWindowTools) {
    Hwnd child = createWindowEx(0, "TestWindow", "c", WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, frame, 9, 0, nullptr);
    // Neither tool subclasses: only relayed messages count.
    ASSERT_TRUE(addTool(frame, reinterpret_cast<uintptr_t>(child), {}, "child", TTF_IDISHWND));
    // Doubles as a switch: below zero the handler relays nothing, from zero on it relays and
    // counts.
    int relayed = 0;
    handlers()[child] = [&](Hwnd h, uint32_t m, WParam w, LParam l, LResult*) {
        if (m == WM_MOUSEMOVE && relayed >= 0) {
            Msg msg{h, m, w, l, getMessageTime(), getMessagePos()};
            sendMessage(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LParam>(&msg));
            ++relayed;
        }
        return false;
    };
    relayed = -1;  // first without relaying
    headless::moveAt(child, 40, 30);
    pumpAll();
    wait(600);
    EXPECT_FALSE(tipShown());
    relayed = 0;
    // One pixel further than before, so that the cursor really moves and a new WM_MOUSEMOVE
    // arrives. That single relayed message is enough to start the 500 ms delay.
    headless::moveAt(child, 41, 30);
    pumpAll();
    wait(500);
    EXPECT_EQ(relayed, 1);
    EXPECT_TRUE(tipShown());
}

TEST_F(ToolTips, ACallbackTextIsAskedForEachTimeItShows) {
    std::string answer = "asked";
    // Takes the place of the fixture's handler, so it passes everything on to noted. The text
    // pointer handed over belongs to answer, which outlives the pumping in this test.
    handlers()[frame] = [&](Hwnd, uint32_t m, WParam, LParam l, LResult*) {
        if (m == WM_NOTIFY && reinterpret_cast<NmHdr*>(l)->code == TTN_GETDISPINFOA)
            reinterpret_cast<ToolTipDispInfo*>(l)->text = answer.c_str();
        return noted(m, l);
    };
    ASSERT_TRUE(addTool(frame, 5, {20, 20, 120, 60}, kToolTextCallback));
    headless::moveAt(frame, 50, 40);
    pumpAll();
    wait(500);
    EXPECT_TRUE(tipShown());
    headless::moveAt(frame, 300, 200);
    pumpAll();
    answer.clear();  // nothing to say: no tip
    headless::moveAt(frame, 50, 40);
    pumpAll();
    wait(600);
    EXPECT_FALSE(tipShown());
    // One request for each of the two hovers, the second included although no tip came of it: the
    // first answer is not kept for later.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), TTN_GETDISPINFOA), 2);
}

}  // namespace
}  // namespace kvtest_menu
