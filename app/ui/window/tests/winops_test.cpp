/*
 * Checks the status line and the window wrappers against a headless window system. The status
 * tests swap the drawing services for lambdas that write each call as a string into a log, and the
 * window tests use a second window class whose procedure logs messages and plays a calendar. Both
 * logs are function-local statics that outlive a single test, so each SetUp empties its log after
 * the base SetUp has run. A test then sets up state, calls a wrapper, and compares the log, the
 * window state or the back buffer's pixels with what it expects.
 */
#include <string>
#include <vector>

#include "wb_fixture.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "window/winops.h"
#include "window/wrappers.h"

namespace wbtest {
namespace {

// ---- status line ------------------------------------------------------------------------

struct StatusRecord {
    std::vector<std::string> calls;
    // Not a result but an input: the coordMode service hands this value to the status line, so a
    // test picks the mode by writing here.
    int32_t coordMode = 0;
};
// The service lambdas capture nothing, so they reach the log through this one shared instance.
StatusRecord& record() {
    static StatusRecord r;
    return r;
}

// Puts the logging services in place for each test and takes them out before the base TearDown.
// The status line is reset at both ends, so remembered texts do not carry over from one test to
// the next.
class StatusLine : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        myResetStatusLine();
        record() = {};
        StatusLineServices sv{};
        sv.coordMode = [] { return record().coordMode; };
        // The text is taken by its length and not up to a terminator. A call with kind 1, field 0,
        // fill 0 and text "t" is logged as "cell 1 f0 fill0 t", the form the expected lists use.
        sv.drawCell = [](StatusCell kind, int32_t field, const char* text, int32_t length, int32_t fill) {
            record().calls.push_back("cell " + std::to_string(static_cast<int>(kind)) + " f" + std::to_string(field) +
                                     " fill" + std::to_string(fill) + " " + std::string(text, static_cast<size_t>(length)));
        };
        sv.drawLamp = [](int32_t field, const char* picture) {
            record().calls.push_back("lamp f" + std::to_string(field) + " " + picture);
        };
        sv.setRefresh = [](int32_t on) { record().calls.push_back("refresh " + std::to_string(on)); };
        sv.refreshPane = [] { record().calls.push_back("pane"); };
        mySetStatusLineServices(&sv);
    }
    void TearDown() override {
        mySetStatusLineServices(nullptr);
        myResetStatusLine();
        LayerTest::TearDown();
    }
    // The drawing calls between the refresh switch's off and on.
    std::vector<std::string> drawn() {
        std::vector<std::string> out;
        // rfind with position 0 can only match at the start, so this is a prefix test. It drops
        // the "refresh" and "pane" entries.
        for (const std::string& c : record().calls)
            if (c.rfind("cell", 0) == 0 || c.rfind("lamp", 0) == 0) out.push_back(c);
        // The whole log goes, including the entries that were filtered out, so each call of
        // drawn() reports only what happened since the last one.
        record().calls.clear();
        return out;
    }
};

TEST_F(StatusLine, FieldsAndModesPickTheirCellOperations) {
    using V = std::vector<std::string>;
    struct Case { int32_t coordMode, field, mode; V expected; };
    // Each row gives coordinate mode, field, mode and the calls expected in order. Field 4 shows
    // how they combine: in mode 0 with coordinate mode 0 it draws a cell and then the lamp LOF, in
    // mode 1 only the lamp LON, and in mode 1 with coordinate mode 1 nothing at all.
    const Case cases[] = {
        {0, 0, 0, V{"cell 1 f0 fill0 t"}},
        {0, 5, 0, V{"cell 2 f5 fill2 t"}},
        {2, 7, 0, V{"cell 2 f7 fill0 t"}},
        {0, 4, 0, V{"cell 3 f4 fill0 t", "lamp f4 LOF"}},
        {1, 6, 0, V{"cell 3 f6 fill0 t"}},
        {0, 4, 1, V{"lamp f4 LON"}},
        {1, 4, 1, V{}},
        {0, 3, 1, V{"cell 4 f3 fill0 t"}},
        {0, 8, 2, V{"cell 2 f8 fill0 t"}},
        {0, 2, 0, V{"cell 3 f2 fill0 t"}},
    };
    for (const Case& k : cases) {
        record().coordMode = k.coordMode;
        // Forcing is used up by one text, so it is renewed for every row. That keeps a row's
        // result independent of the text an earlier row left behind, as all rows draw the same
        // "t".
        ajwStatusForce(1);
        ajwStatusText(k.field, k.mode, "t", 1);
        EXPECT_EQ(drawn(), k.expected) << "coord " << k.coordMode << " field " << k.field << " mode " << k.mode;
    }
}

TEST_F(StatusLine, ReadoutsDrawOnlyChangedTextsUnlessForced) {
    ajwStatusText(7, 0, "12.5", -1);
    // The same text in the same field again: of the two calls only the first draws.
    ajwStatusText(7, 0, "12.5", -1);
    EXPECT_EQ(drawn().size(), 1u);
    ajwStatusForce(1);
    ajwStatusText(7, 0, "12.5", -1);
    EXPECT_EQ(drawn().size(), 1u);
    ajwStatusText(7, 0, "12.5", -1);  // the force switch was used up
    EXPECT_EQ(drawn().size(), 0u);
    // Field 5 gets a text that field 7 has already shown and still draws, and field 7 draws
    // because its text changed, which makes two calls.
    ajwStatusText(5, 0, "12.5", -1);  // each read-out keeps its own text
    ajwStatusText(7, 0, "13", -1);
    EXPECT_EQ(drawn().size(), 2u);
    ajwStatusText(3, 0, "x", -1);  // other fields always draw
    ajwStatusText(3, 0, "x", -1);
    EXPECT_EQ(drawn().size(), 2u);
}

TEST_F(StatusLine, TextsAreBoundedAndTheOutputSwitchHoldsEverything) {
    const std::string long3000(3000, 'z');
    ajwStatusText(1, 0, long3000.c_str(), 3000);
    auto d = drawn();
    ASSERT_EQ(d.size(), 1u);
    // Of the 3000 characters 2048 arrive. The expected size is the length of the logged prefix
    // plus those 2048.
    EXPECT_EQ(d[0].size(), std::string("cell 3 f1 fill0 ").size() + 2048);
    // drawn() has emptied the log, so the next call's entries start at the front: the refresh is
    // switched off first, and the pane is refreshed last.
    EXPECT_EQ(record().calls, std::vector<std::string>{});
    ajwStatusText(1, 0, "ab", -1);
    EXPECT_EQ(record().calls.front(), "refresh 0");
    EXPECT_EQ(record().calls.back(), "pane");
    record().calls.clear();
    mySetStatusOutput(0);
    EXPECT_EQ(ajwGetStatusOutput(), 0);
    // With the output off, not even the refresh switch or the pane is called, so the log has to
    // stay completely empty and not merely free of cells.
    ajwStatusText(1, 0, "ab", -1);
    ajwStatusText(10, 0, "ab", -1);
    EXPECT_TRUE(record().calls.empty());
}

// ---- window services ---------------------------------------------------------------------

std::vector<uint32_t>& received() {
    // Static so that the window procedure, which gets no test object, and the tests share one
    // list.
    static std::vector<uint32_t> v;
    return v;
}
LResult recordingProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    // Only messages from WM_USER up and the MDI range are kept. Creation, painting and the like
    // would otherwise mix into the lists the tests compare exactly.
    if (m >= WM_USER || (m >= WM_MDICREATE && m <= WM_MDISETMENU)) received().push_back(m);
    // Stands in for a calendar control: it fills in 16 December 2026 and answers with the window's
    // user data, so a test chooses success or failure by storing 1 or 0 there. The date is written
    // in both cases.
    if (m == MCM_GETCURSEL) {
        auto* st = reinterpret_cast<SystemTime*>(l);
        st->year = 2026;
        st->month = 12;
        st->day = 16;
        return getWindowLongPtr(h, GWLP_USERDATA);
    }
    // Day 31 is the one refused date, which gives the tests a failing set without another window
    // class.
    if (m == MCM_SETCURSEL) return reinterpret_cast<const SystemTime*>(l)->day == 31 ? 0 : 1;
    return defWindowProc(h, m, w, l);
}

// Adds the recording window class. It is registered after the base SetUp, whose reset starts the
// window system afresh.
class WindowOps : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        WndClass rc;
        rc.className = "WbRecorder";
        rc.wndProc = recordingProc;
        registerClass(rc);
        received().clear();
    }
    // Created without WS_VISIBLE, because it is only there to receive messages.
    Hwnd recorder() { return createWindowEx(0, "WbRecorder", "", WS_CHILD, 0, 0, 10, 10, top, 0, 0, nullptr); }
};

TEST_F(WindowOps, BoundedWindowTexts) {
    Hwnd w = createWindowEx(0, "WbPlain", "0123456789", WS_CHILD, 0, 0, 10, 10, top, 0, 0, nullptr);
    struct Case { int32_t capacity; const char* text; int32_t length; };
    // The capacity includes the terminator: capacity 4 gives "012" with length 3, and capacity 1
    // leaves room for the terminator alone.
    const Case cases[] = {{11, "0123456789", 10}, {10, "012345678", 9}, {4, "012", 3}, {1, "", 0}};
    for (const Case& k : cases) {
        char buffer[16];
        // The filler makes a write past the capacity visible. The buffer is larger than the
        // biggest capacity, 11, so the byte at that index can always be read.
        std::memset(buffer, '#', sizeof buffer);
        int32_t length = -1;
        ajwGetWindowTextN(w, buffer, k.capacity, &length);
        EXPECT_STREQ(buffer, k.text) << "capacity " << k.capacity;
        EXPECT_EQ(length, k.length);
        EXPECT_EQ(buffer[k.capacity], '#');  // nothing past the capacity
    }
    char16_t wide[8];
    int32_t bytes = -1;
    // Here both the capacity and the returned length count bytes. 8 bytes hold four units, so
    // three characters or 6 bytes come back; 16 bytes hold eight units, so seven characters or 14
    // bytes.
    ajwGetWindowTextNW(w, wide, 8, &bytes);  // four units: three and the terminator
    EXPECT_EQ(std::u16string(wide), u"012");
    EXPECT_EQ(bytes, 6);
    ajwGetWindowTextNW(w, wide, 16, &bytes);
    EXPECT_EQ(bytes, 14);
    int32_t length = -1;
    char buffer[4] = "xx";
    // Without a window the length is set to 0 and does not keep its earlier value of -1.
    ajwGetWindowTextN(nullptr, buffer, 4, &length);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(ajwGetWindowTextLength(w), 10);
    EXPECT_EQ(ajwGetWindowText(w, buffer, 4), 3);

    // The wrapper takes its control from the event state, so storing the window here is enough for
    // it to be reported and its text read.
    myEventState().control = w;
    Hwnd focus = nullptr;
    ajwFocusEditText(&focus, buffer, 4, &length);
    EXPECT_EQ(focus, w);
    EXPECT_EQ(length, 3);

    const std::u16string text = u"あいう";
    // The length counts bytes as well: 4 bytes are two UTF-16 units, which keeps the first two of
    // the three characters. A length of -1 takes the whole text.
    ajwSetEditTextW(w, text.c_str(), 4, 0, 30);
    EXPECT_EQ(windowTextW(w), u"あい");
    ajwSetEditTextW(w, text.c_str(), -1, 0, 30);
    EXPECT_EQ(windowTextW(w), u"あいう");
}

TEST_F(WindowOps, BeepsAreClampedAndMdiArrangementsSendTheirMessages) {
    // 20 lies below the range and is raised to 37, 40000 lies above it and is lowered to 32767,
    // and 440 passes unchanged.
    ajwBeep(20, 100);
    ajwBeep(40000, 100);
    ajwBeep(440, 10);
    const auto tones = headless::beeps();
    ASSERT_EQ(tones.size(), 3u);
    EXPECT_EQ(tones[0].frequency, 37u);
    EXPECT_EQ(tones[1].frequency, 32767u);
    EXPECT_EQ(tones[2].frequency, 440u);

    // The recorder takes the place of the MDI client, so the arrangement messages land in the log.
    myMainRefs().mdiClient = recorder();
    struct Case { int32_t kind; std::vector<uint32_t> sent; };
    // Kinds 2 and 3 both send WM_MDITILE. The log holds message numbers only, so this table cannot
    // tell the two apart. Kinds 4 and 0 send nothing.
    const Case cases[] = {{1, {WM_MDICASCADE}}, {2, {WM_MDITILE}}, {3, {WM_MDITILE}}, {4, {}}, {5, {WM_MDIICONARRANGE}}, {0, {}}};
    for (const Case& k : cases) {
        received().clear();
        ajwArrangeMdi(k.kind);
        EXPECT_EQ(received(), k.sent) << "kind " << k.kind;
    }
    myMainRefs().mdiClient = nullptr;
}

TEST_F(WindowOps, EventDetails) {
    EventState& s = myEventState();
    s.window = top;
    // Both coordinates are packed into 16-bit halves, and the reader has to extend the sign: -5 is
    // stored as 0xFFFB and would come back as 65531 if read as unsigned.
    s.position = static_cast<int32_t>(makeLParam(-5, 300));
    s.wParam = 0x1234;
    // Bit 30 of a key message's lParam says that the key was already down, which is what marks a
    // repeat. The low bits hold a repeat count of 1.
    s.lParam = static_cast<LParam>(0x40000001);
    Hwnd w = nullptr;
    int32_t x = 0, y = 0, v = 0;
    ajwEventPos(&w, &x, &y);
    EXPECT_EQ(w, top);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(y, 300);
    ajwEventWParam(&v);
    EXPECT_EQ(v, 0x1234);
    ajwEventIsRepeat(&v);
    EXPECT_EQ(v, 1);
    ajwSetEventValue(77);
    EXPECT_EQ(s.value, 77);
    ajwSetKeyRepeat(1);
    ajwGetKeyRepeat(&v);
    EXPECT_EQ(v, 1);
    ajwSetWheelEvents(1);
    EXPECT_EQ(s.wheel, 1);
    s.motion = 1;
    ajwGetMotionSwitch(&v);
    EXPECT_EQ(v, 1);

    // The odd start value shows whether the output is written at all. Code 435 is not one of the
    // arrow codes and leaves it at -7, while 431 writes a real 0.
    int32_t down = -7;
    ajwArrowKeyDown(435, &down);
    EXPECT_EQ(down, -7);
    ajwArrowKeyDown(431, &down);
    EXPECT_EQ(down, 0);
    // Code 431 follows the left arrow key. The queue is drained before asking, so the press has
    // been taken out by then; 432 must stay 0, which shows that the keys are kept apart.
    headless::keyDown(VK_LEFT);
    Msg m;
    while (peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {}
    ajwArrowKeyDown(431, &down);
    EXPECT_EQ(down, 1);
    ajwArrowKeyDown(432, &down);
    EXPECT_EQ(down, 0);
}

TEST_F(WindowOps, QueuedButtonPressesAreSeenWithoutTakingThem) {
    Hwnd c = canvas(50, 50);
    // Empties the queue of what creating the window left there, so that the first answer rests on
    // no earlier input.
    while (true) {
        Msg m;
        if (!peekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
    }
    EXPECT_EQ(ajwLeftButtonPending(), 0);
    // The move puts other mouse input ahead of the press, so the check has to find a button
    // message that need not come first.
    headless::mouseMove(30, 30);
    headless::clickAt(c, MouseButton::Left, 5, 5);
    EXPECT_EQ(ajwLeftButtonPending(), 1);
    // Asked twice on purpose: had the first call removed the press, the second would return 0.
    EXPECT_EQ(ajwLeftButtonPending(), 1);
    EXPECT_EQ(ajwMiddleButtonPending(), 0);
}

TEST_F(WindowOps, MovingACanvasKeepsItsPictureAndFillsTheRestWithColour125) {
    ASSERT_EQ(myAddFrame(top), 0);
    myWindowTables().frames[0].style = 0;  // caption-less: 10 pixels of drag strip
    // 126 entries make index 125 the last one. It is the only entry that is not black, so the fill
    // colour can come from no other index.
    std::vector<COLORREF> entries(126, RGB(0, 0, 0));
    entries[125] = RGB(0, 0, 200);
    std::vector<uint8_t> block(4 + 4 * entries.size());
    auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = static_cast<uint16_t>(entries.size());
    // Only the blue part is carried over, which is enough because red and green are 0 in every
    // entry.
    for (size_t i = 0; i < entries.size(); ++i) lp->palPalEntry[i] = {0, 0, static_cast<uint8_t>(GetBValue(entries[i])), 0};
    myPalettes()[0].handle = CreatePalette(lp);
    std::strcpy(myPalettes()[0].name, "PAL");
    Hwnd c = canvas(4, 3);
    nameCanvasPalette(c, "PAL");
    const int32_t green[3] = {0, 255, 0};
    myFillRectRgb(c, 0, 0, 4, 3, green);
    ajwMoveChildWindow(c, 5, 6, 8, 5);
    Rect r;
    getWindowRect(c, &r);
    // The window's corner is brought into the parent's client coordinates. The requested y of 6
    // becomes 16, as the 10 pixels of the drag strip are added, while x stays 5.
    Point p{r.left, r.top};
    screenToClient(top, &p);
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 16);
    // Fetched after the move, because the back buffer now has the new size of 8 x 5.
    const Surface& s = backOf(c);
    ASSERT_EQ(s.width, 8);
    ASSERT_EQ(s.height, 5);
    // (3, 2) is the last pixel of the old 4 x 3 picture, (4, 2) the first column to its right and
    // (0, 3) the first row below it. Blue 200 reads as 0x0000C8.
    EXPECT_EQ(s.at(3, 2) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(s.at(4, 2) & 0xFFFFFF, 0x0000C8u);
    EXPECT_EQ(s.at(0, 3) & 0xFFFFFF, 0x0000C8u);
    // A child of a window outside the frame table is not moved.
    Hwnd other = createWindowEx(0, "WbPlain", "", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr, 0, 0, nullptr);
    Hwnd child = createWindowEx(0, "WbPlain", "", WS_CHILD, 1, 1, 5, 5, other, 0, 0, nullptr);
    ajwMoveChildWindow(child, 20, 20, 9, 9);
    getClientRect(child, &r);
    // The width is still 5 and not the requested 9.
    EXPECT_EQ(r.width(), 5);
}

TEST_F(WindowOps, StartedMinimisedOnlyTheMainFrameLearnsToComeUpMaximised) {
    ASSERT_EQ(myAddFrame(top), 0);
    Hwnd other = createWindowEx(0, "WbPlain", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100, nullptr, 0, 0, nullptr);
    myMainRefs().showMode = SW_SHOWMINNOACTIVE;
    showWindow(top, SW_SHOWMINNOACTIVE);
    // As long as the show mode says the program was started minimised, a window other than the
    // main frame is not maximised.
    ajwShowMaximized(other, 1);
    EXPECT_FALSE(isZoomed(other));
    ajwShowMaximized(top, 0);
    EXPECT_TRUE(isIconic(top));
    // The main frame stays an icon for now, but the request is remembered: the restore that
    // follows brings it up maximised instead of at its normal size.
    ajwShowMaximized(top, 1);
    EXPECT_TRUE(isIconic(top));
    showWindow(top, SW_RESTORE);
    EXPECT_TRUE(isZoomed(top));
    // With a normal show mode the same wrapper acts at once, on the other window too.
    myMainRefs().showMode = SW_SHOWNORMAL;
    ajwShowMaximized(other, 1);
    int32_t zoomed = -1;
    ajwIsZoomed(other, &zoomed);
    EXPECT_EQ(zoomed, 1);
    ajwShowMaximized(other, 0);
    ajwIsZoomed(other, &zoomed);
    EXPECT_EQ(zoomed, 0);
}

TEST_F(WindowOps, CalendarDates) {
    Hwnd cal = recorder();
    // The user data is the recorder's answer to MCM_GETCURSEL, so 1 makes the read succeed and the
    // 0 set further down makes it fail.
    setWindowLongPtr(cal, GWLP_USERDATA, 1);
    CalendarDate d;
    EXPECT_EQ(ajwCalendarGet(cal, &d), 0);
    EXPECT_EQ(d.year, 2026);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 16);
    setWindowLongPtr(cal, GWLP_USERDATA, 0);  // the calendar answers 0
    EXPECT_EQ(ajwCalendarGet(cal, &d), -1);
    EXPECT_EQ(ajwCalendarGet(nullptr, &d), -1);
    CalendarDate set{2027, 1, 2};
    EXPECT_EQ(ajwCalendarSet(cal, &set), 0);
    // recordingProc refuses day 31, and the wrapper turns that answer of 0 into -1.
    set.day = 31;
    EXPECT_EQ(ajwCalendarSet(cal, &set), -1);
    EXPECT_EQ(ajwCalendarSet(nullptr, &set), -1);
}

TEST_F(WindowOps, PointsConvertOneByOneInPlace) {
    Point origin{0, 0};
    clientToScreen(top, &origin);
    int32_t pts[4] = {1, 2, 30, 40};
    // The count is in points, not in numbers: 2 points are the four values x, y, x, y. The same
    // array is passed as input and output, so each point may be overwritten only after it has been
    // read.
    ajwClientToScreen(top, pts, 2, pts);
    EXPECT_EQ(pts[0], origin.x + 1);
    EXPECT_EQ(pts[3], origin.y + 40);
    ajwScreenToClient(top, pts, 2, pts);
    EXPECT_EQ(pts[0], 1);
    EXPECT_EQ(pts[3], 40);
    Rect r;
    // The cursor position is measured from the corner of the whole window, borders included, and
    // not from the client area used by the conversions above.
    getWindowRect(top, &r);
    ajwSetCursorPos(top, 3, 4);
    Point cursor;
    getCursorPos(&cursor);
    EXPECT_EQ(cursor.x, r.left + 3);
    EXPECT_EQ(cursor.y, r.top + 4);
}

TEST_F(WindowOps, ImageListsCutBitmapsIntoImagesOfTheirSize) {
    ImageListHandle list = 0;
    ajwImageListCreate(&list, 4, 3, 0);
    ASSERT_NE(list, 0u);
    // A strip of three 4 x 3 images: red, green, blue.
    HBITMAP strip = CreateBitmap(12, 3, 1, 32, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, strip);
    const COLORREF colours[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int i = 0; i < 3; ++i) {
        HBRUSH b = CreateSolidBrush(colours[i]);
        RECT r{4 * i, 0, 4 * i + 4, 3};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    // The strip is taken out of the DC before it is added, as GDI lets a bitmap be selected into
    // only one DC at a time.
    SelectObject(dc, old);
    // The result is the index of the first new image. The strip is 12 pixels wide, so it yields
    // three images of width 4: the first add returns 0, the second 3, and the count becomes 6.
    EXPECT_EQ(ajwImageListAdd(list, strip), 0);
    EXPECT_EQ(ajwImageListAdd(list, strip), 3);
    EXPECT_EQ(myImageListCount(list), 6);
    // Image 4 is the second one of the second strip, so it must be green. The pixel at (3, 2) is
    // its far corner, which shows that the cut covers the full size.
    HGDIOBJ keep = SelectObject(dc, myImageListImage(list, 4));
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(0, 255, 0));
    // The image is deselected before the list is emptied, because GDI does not delete a bitmap
    // that is still selected into a DC.
    SelectObject(dc, keep);
    HBITMAP narrow = CreateBitmap(3, 3, 1, 32, nullptr);
    EXPECT_EQ(ajwImageListAdd(list, narrow), -1);  // narrower than one image
    EXPECT_EQ(ajwImageListAdd(list, nullptr), -1);
    // Emptied, the list takes images from index 0 again.
    EXPECT_EQ(ajwImageListRemoveAll(list), 1);
    EXPECT_EQ(myImageListCount(list), 0);
    EXPECT_EQ(ajwImageListAdd(list, strip), 0);
    EXPECT_EQ(ajwImageListDestroy(list), 1);
    // The handle is dead from here on, and each wrapper has to report failure for it: 0 from the
    // remove and the destroy, -1 from the add.
    EXPECT_EQ(ajwImageListRemoveAll(list), 0);
    EXPECT_EQ(ajwImageListDestroy(list), 0);
    EXPECT_EQ(ajwImageListAdd(list, strip), -1);
    DeleteDC(dc);
    DeleteObject(strip);
    DeleteObject(narrow);
}

TEST_F(WindowOps, FrameBoxesFollowTheSubWindowDefinition) {
    ASSERT_EQ(myAddFrame(top), 0);
    // A static can be used in a lambda without a capture. It is assigned on a line of its own,
    // because an initialiser would run only once and keep the first window.
    static Hwnd sTop;
    sTop = top;
    WindowServices ws{};
    ws.frameToWindow = [](Hwnd f) -> int32_t { return f == sTop ? 5 : 0; };
    mySetWindowServices(&ws);
    StatusLineServices sv{};
    // Answers only for sub-window 5, the number the service above gives for top. A return of 0
    // means that the three values were filled in.
    sv.windowStyle = [](int32_t sub, int32_t* resizable, int32_t* minimizeBox, int32_t* maximizeBox) -> int32_t {
        if (sub != 5) return 1;
        *resizable = 1;
        *minimizeBox = 0;
        *maximizeBox = 1;
        return 0;
    };
    mySetStatusLineServices(&sv);
    const uint32_t boxes = WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // 0 takes away all three styles. 1 brings back only what the definition grants, so the
    // minimise box stays off.
    ajwSetFrameBoxes(0);
    EXPECT_EQ(windowStyle(top) & boxes, 0u);
    ajwSetFrameBoxes(1);
    EXPECT_EQ(windowStyle(top) & boxes, WS_THICKFRAME | WS_MAXIMIZEBOX);
    Hwnd stranger = createWindowEx(0, "WbPlain", "", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, nullptr, 0, 0, nullptr);
    // The stranger is not in the frame table and keeps all its boxes.
    ajwSetFrameBoxesOf(stranger, 0);
    EXPECT_EQ(windowStyle(stranger) & boxes, boxes);
    // Done here because neither this fixture nor its base takes the status line services out.
    mySetStatusLineServices(nullptr);
}

TEST_F(WindowOps, MdiChildrenOfTheMainFrame) {
    Hwnd main = nullptr, child = nullptr, table = nullptr;
    // The frame made with -1 has to come first: it brings the MDI client that the other frames and
    // the later measurements depend on.
    myCreateFrame(&main, 0, 0, 800, 600, -1, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(main, nullptr);
    ASSERT_NE(myMainRefs().mdiClient, nullptr);
    showWindow(main, SW_SHOW);
    myCreateFrame(&child, 10, 10, 200, 100, 2, 1, 1, 1, 1, 0, 0);
    myCreateFrame(&table, 30, 30, 200, 100, 4, 1, 1, 1, 1, 0, 0);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(table, nullptr);
    // Activated explicitly, because the table frame was created after it.
    ajwActivateFrame(child);
    Hwnd active = nullptr;
    ajwActiveMdiChild(&active);
    EXPECT_EQ(active, child);
    ajwMaximizeMdi(table, 1);
    EXPECT_TRUE(isZoomed(table));
    ajwMaximizeMdi(table, 0);
    EXPECT_FALSE(isZoomed(table));
    ajwDestroyFrame(child);
    EXPECT_FALSE(isWindow(child));
    int32_t x = 0, y = 0, w = 0, h = 0;
    ajwMdiClientRect(&x, &y, &w, &h);
    Rect client;
    getClientRect(myMainRefs().mdiClient, &client);
    EXPECT_EQ(w, client.width());
    EXPECT_EQ(h, client.height());
    int32_t caption = 0, menu = 0, fw = 0, fh = 0;
    ajwFrameMetrics(&caption, &menu, &fw, &fh);
    EXPECT_GT(caption, 0);
    EXPECT_GT(fw, 0);
    int32_t uw = 0, uh = 0;
    ajwUsableArea(&uw, &uh);
    // The usable area is the work area less the frame on both sides and, in height, the caption as
    // well. The menu height is not subtracted.
    EXPECT_EQ(uw, screenInfo().workArea.width() - 2 * fw);
    EXPECT_EQ(uh, screenInfo().workArea.height() - caption - 2 * fh);
}

}  // namespace
}  // namespace wbtest
