/*
 * Exercises the message, help and about boxes, timers, cursor shapes and tooltips of the window
 * layer on the headless window system. A modal call returns only once its box is gone, so a test
 * arranges the outcome first: a queued button answer, a queued key, or an idle handler that
 * inspects the box and posts it a message. Callbacks handed to the layer capture nothing, so they
 * share data with the tests through statics, which keep their values from one test to the next.
 * The count of unused modal answers shows whether a help call raised a box.
 */
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "kvtest/tempdir.h"
#include "kvui/tooltip.h"
#include "wb_fixture.h"
#include "window/winops.h"

namespace wbtest {
namespace {

// Gives the first listed window of the class, or null when there is none; null means "not up yet"
// in whenUp and "closed again" in the about box checks.
Hwnd findByClass(const char* cls) {
    for (const auto& w : headless::listWindows())
        if (w.className == cls) return w.hwnd;
    return nullptr;
}

// Runs `look` once the modal box named by its class is up, then posts it `message`.
void whenUp(const char* cls, std::function<void(Hwnd)> look, uint32_t message, WParam wParam) {
    // The handler runs after whenUp has returned, so it holds its own copies. Variables that look
    // captures by reference must live until the modal call is over, and cls must point to text
    // that lasts as long.
    headless::setIdleHandler([cls, look, message, wParam] {
        Hwnd box = findByClass(cls);
        if (!box) return false;
        look(box);
        // Posting only queues the message, so look has read the box before the message can close
        // it.
        postMessage(box, message, wParam, 0);
        return true;
    });
}

using ModalTest = LayerTest;

// The answer is the button's position counted from 1, not its ID: IDCANCEL gives 2 in set 3 but 3
// in set 5. Set 9 lies outside 1 to 6 and still answers 1 for OK.
TEST_F(ModalTest, AnswerIsThePlaceOfThePressedButton) {
    struct Case { int32_t buttons; int pressed; int32_t answer; };
    const Case cases[] = {
        {1, IDOK, 1}, {2, IDOK, 1}, {2, IDCANCEL, 2}, {3, IDRETRY, 1}, {3, IDCANCEL, 2},
        {4, IDYES, 1}, {4, IDNO, 2}, {5, IDYES, 1}, {5, IDNO, 2}, {5, IDCANCEL, 3},
        {6, IDABORT, 1}, {6, IDRETRY, 2}, {6, IDIGNORE, 3}, {9, IDOK, 1},
    };
    for (const Case& c : cases) {
        headless::answerNextModal(c.pressed);
        // No button yields -5, so an answer that was never written fails the comparison.
        int32_t answer = -5;
        myMessageBox("?", -1, 3, c.buttons, 1, &answer);
        EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons << " pressed " << c.pressed;
    }
}

// Closing answers with the place of Cancel in the set shown, hence 2 for sets 2 and 3 but 3 for
// set 5.
TEST_F(ModalTest, ClosingTheBoxCountsAsCancel) {
    struct Case { int32_t buttons; int32_t answer; };
    for (const Case& c : {Case{2, 2}, Case{3, 2}, Case{5, 3}}) {
        whenUp("KvMessageBox", [](Hwnd) {}, WM_CLOSE, 0);
        int32_t answer = -5;
        myMessageBox("?", -1, 1, c.buttons, 2, &answer);
        EXPECT_EQ(answer, c.answer) << "buttons " << c.buttons;
    }
}

TEST_F(ModalTest, TextWithALengthIsCutTo2048Bytes) {
    const std::string text(3000, 'a');
    struct Case { int32_t length; size_t shown; };
    // The cut applies to an explicit length only: 3000 shows 2048 bytes, while -1 reads to the
    // terminator and shows all 3000.
    for (const Case& c : {Case{3000, 2048}, Case{-1, 3000}, Case{10, 10}}) {
        size_t shown = 0;
        // The text is measured in the box's text control while the box is up; the posted IDOK then
        // ends the call with answer 1.
        whenUp("KvMessageBox", [&](Hwnd) { shown = windowText(findByClass("KvMessageBoxText")).size(); },
               WM_COMMAND, IDOK);
        int32_t answer = 0;
        myMessageBox(text.c_str(), c.length, 2, 1, 1, &answer);
        EXPECT_EQ(shown, c.shown) << "length " << c.length;
        EXPECT_EQ(answer, 1);
    }
}

struct Doubles {
    static std::vector<int32_t>& hookFlags() {
        static std::vector<int32_t> v;
        return v;
    }
    // Returns the pointer by reference so that a test can swap the title; the text it points to
    // must outlive its use by the service.
    static const char*& title() {
        static const char* t = "KLV";
        return t;
    }
};

TEST_F(ModalTest, FramesAreDisabledMeanwhileAndOnlyThoseOfOpenSubWindowsComeBack) {
    Hwnd open = top;
    // Starts out enabled and visible, so finding it disabled after the box is the work of the
    // modal call.
    Hwnd closed = createWindowEx(0, "WbPlain", "b", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 100, 100, nullptr, 0, 0,
                                 nullptr);
    ASSERT_EQ(myAddFrame(open), 0);
    ASSERT_EQ(myAddFrame(closed), 0);
    // Statics, because the service lambdas below have no captures and can still name these.
    static Hwnd sOpen, sClosed;
    sOpen = open;
    sClosed = closed;
    Doubles::hookFlags().clear();
    WindowServices sv{};
    // The open frame maps to sub-window 5 and the closed one to 6; subWindowOpen accepts 5 alone,
    // which decides who is enabled again.
    sv.frameToWindow = [](Hwnd f) -> int32_t { return f == sOpen ? 5 : f == sClosed ? 6 : 0; };
    sv.subWindowOpen = [](int32_t n) -> int32_t { return n == 5; };
    // Adding 40 makes the hook's result recognisable: myEnableFrames(1) has to hand back 41.
    sv.hookWindowEnable = [](int32_t flag) -> int32_t {
        Doubles::hookFlags().push_back(flag);
        return 40 + flag;
    };
    // Copies the bytes without a terminator and reports the length through len; a title longer
    // than cap is refused with -1.
    sv.programTitle = [](char* b, int32_t cap, int32_t* len) -> int32_t {
        const int32_t n = static_cast<int32_t>(std::strlen(Doubles::title()));
        if (n > cap) return -1;
        std::memcpy(b, Doubles::title(), static_cast<size_t>(n));
        *len = n;
        return 0;
    };
    mySetWindowServices(&sv);

    bool openEnabled = true, closedEnabled = true;
    std::string caption;
    // The states are sampled while the box is up, since the open frame is enabled again by the
    // time myMessageBox returns.
    whenUp("KvMessageBox", [&](Hwnd box) {
        openEnabled = isWindowEnabled(open);
        closedEnabled = isWindowEnabled(closed);
        caption = windowText(box);
    }, WM_COMMAND, IDOK);
    int32_t answer = 0;
    myMessageBox("x", -1, 4, 1, 1, &answer);
    EXPECT_FALSE(openEnabled);
    EXPECT_FALSE(closedEnabled);
    EXPECT_EQ(caption, "KLV");
    EXPECT_TRUE(isWindowEnabled(open));
    EXPECT_FALSE(isWindowEnabled(closed));
    // Flag 0 comes before the box and 1 after it. This is compared before the direct
    // myEnableFrames call, which runs the hook once more.
    EXPECT_EQ(Doubles::hookFlags(), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(myEnableFrames(1), 41);
    EXPECT_EQ(getFocus(), open);

    // A title that does not fit the caption buffer leaves the caption empty.
    static std::string longTitle(600, 't');
    Doubles::title() = longTitle.c_str();
    whenUp("KvMessageBox", [&](Hwnd box) { caption = windowText(box); }, WM_COMMAND, IDOK);
    myMessageBox("x", -1, 4, 1, 1, &answer);
    // caption still held "KLV" from the first box, so an empty string proves the handler ran and
    // read the second one.
    EXPECT_EQ(caption, "");
    // The pointer is shared by the whole process, so it goes back to the short title.
    Doubles::title() = "KLV";
}

TEST_F(ModalTest, TimersTickInVirtualTime) {
    Hwnd c = canvas(10, 10);
    // A timer without a window is refused with 1; success is 0.
    EXPECT_EQ(mySetTimer(nullptr, 1, 100), 1);
    ASSERT_EQ(mySetTimer(c, 7, 500), 0);
    // Messages that raise nothing (paints, activation) come back as -1 first.
    Hwnd w = nullptr;
    int32_t code = 0;
    // Stops at the first real event, or after 20 pumps with code left at -1.
    auto wait = [&] {
        for (int i = 0; i < 20; ++i) {
            myEventWait(&w, &code);
            if (code != -1) return;
        }
    };
    const uint64_t start = headless::now();
    wait();
    EXPECT_EQ(code, kEvTimer);
    EXPECT_EQ(w, c);
    EXPECT_EQ(headless::now() - start, 500u);
    wait();
    EXPECT_EQ(code, kEvTimer);
    EXPECT_EQ(headless::now() - start, 1000u);
    ajwKillTimer(c, 7);
    wait();
    EXPECT_EQ(code, -1);
    // With the timer gone the clock has nothing to jump to and stays at 1000.
    EXPECT_EQ(headless::now() - start, 1000u);
}

TEST_F(ModalTest, CursorShapesFollowTheTableAndTheAlternateMap) {
    myCursorTableStart();
    EXPECT_EQ(myCursorOfShape(1), loadCursor(0, IDC_WAIT));
    EXPECT_EQ(myCursorOfShape(9), loadCursor(0, IDC_APPSTARTING));
    EXPECT_EQ(myCursorOfShape(0), createCursor(128, {0, 0}));
    EXPECT_EQ(myCursorOfShape(86), createCursor(223, {0, 0}));
    struct Case { int32_t set, shape, shows; };
    // Set 1 swaps some shapes for others, 12 for 86 and 0 for 84, and leaves the likes of 20
    // alone; set 0 swaps none of those tried.
    const Case cases[] = {
        {0, 12, 12}, {1, 12, 86}, {1, 20, 20}, {1, 0, 84}, {1, 35, 95}, {1, 150, 150}, {0, 2, 2}, {0, 29, 29},
    };
    for (const Case& c : cases) {
        mySetCursorSet(c.set);
        mySetCursorShape(c.shape);
        int32_t shape = -1;
        myGetCursorShape(&shape);
        // The shape reported is the one asked for, even when another is displayed: in set 1, shape
        // 12 reads back as 12 while 86 shows.
        EXPECT_EQ(shape, c.shape);
        EXPECT_EQ(headless::currentCursor(), myCursorOfShape(c.shows)) << "set " << c.set << " shape " << c.shape;
    }
    // Shape 20 has no cursor, so the case above that shows 20 expects a current cursor of 0.
    EXPECT_EQ(myCursorOfShape(20), 0u);
    mySetCursorSet(0);
    for (int32_t shape : {1, 3, 6, 7, 9, 76, 77, 78, 5, 12, 0}) {
        mySetCursorShape(shape);
        myShowFixedCursor();
        // Shapes 5 and 12 fall back to the cursor of shape 0; the others in the list keep their
        // own.
        const bool own = shape != 5 && shape != 12;
        EXPECT_EQ(headless::currentCursor(), myCursorOfShape(own ? shape : 0)) << shape;
    }
}

// Stands in for the document starter: it keeps each argument list and returns the result a test
// has set, 0 for started and 1 for failed.
struct Started {
    static std::vector<std::vector<std::string>>& calls() {
        static std::vector<std::vector<std::string>> v;
        return v;
    }
    static int32_t& result() {
        static int32_t r = 0;
        return r;
    }
    static int32_t record(const std::vector<std::string>& argv) {
        calls().push_back(argv);
        return result();
    }
};

TEST_F(ModalTest, HelpOpensTheIndexWithTheBrowserOrSaysItIsMissing) {
    kvtest::TempDir dir;
    // The help folder is looked up from the working directory, so an empty one means no help.
    kvtest::ScopedCwd cwd(dir.path());
    mySetDocumentStarter(&Started::record);
    Started::calls().clear();
    Started::result() = 0;

    headless::answerNextModal(IDOK);
    myShowHelp();  // no help folder: the message, no browser
    // The box used up the queued answer; a count still at 1 would mean that no box appeared.
    EXPECT_EQ(pendingModalAnswers(), 0);
    EXPECT_TRUE(Started::calls().empty());

    std::filesystem::create_directories(dir.path() / "help");
    kvtest::writeFile(dir.file("help/index.html"), "<html></html>");
    headless::answerNextModal(IDOK);
    myShowHelp();
    EXPECT_EQ(pendingModalAnswers(), 1);  // no box
    ASSERT_EQ(Started::calls().size(), 1u);
    // canonical needs an existing file and resolves symbolic links, so the expected path matches
    // even if the temporary folder is reached through one.
    const std::string index = std::filesystem::canonical(dir.path() / "help/index.html").string();
    EXPECT_EQ(Started::calls()[0], (std::vector<std::string>{"xdg-open", index}));

    Started::result() = 1;  // the browser could not be started
    // Uses the answer left over from the call before, which is why none is queued here.
    myShowHelp();
    EXPECT_EQ(pendingModalAnswers(), 0);
    clearModalAnswers();
}

// The real opener: xdg-open that finds no browser fails at once, and the
// user is told where the help file is; one that hands the file over shows
// no box. Stand-ins on the search path play xdg-open.
TEST_F(ModalTest, HelpWithoutABrowserSaysSoAndAnOpenerThatWorksShowsNoBox) {
    kvtest::TempDir dir;
    kvtest::ScopedCwd cwd(dir.path());
    mySetDocumentStarter(nullptr);
    std::filesystem::create_directories(dir.path() / "help");
    std::filesystem::create_directories(dir.path() / "bin");
    kvtest::writeFile(dir.file("help/index.html"), "<html></html>");
    const char* path = std::getenv("PATH");
    const std::string saved = path ? path : "";
    // The folder goes in front, so the script is found before an installed xdg-open.
    setenv("PATH", (dir.file("bin") + ":" + saved).c_str(), 1);
    const auto opener = [&](int status) {
        kvtest::writeFile(dir.file("bin/xdg-open"), "#!/bin/sh\nexit " + std::to_string(status) + "\n");
        // The script can be started only with execute permission.
        std::filesystem::permissions(dir.path() / "bin/xdg-open", std::filesystem::perms::owner_all);
    };
    opener(3);  // xdg-open's status for "no program found"
    // Starts from an empty queue, so the counts 0 and 1 below speak for this test's answers alone.
    clearModalAnswers();
    headless::answerNextModal(IDOK);
    myShowHelp();
    EXPECT_EQ(pendingModalAnswers(), 0) << "the box says no browser was found";
    opener(0);
    headless::answerNextModal(IDOK);
    myShowHelp();
    EXPECT_EQ(pendingModalAnswers(), 1) << "no box";
    clearModalAnswers();
    // The environment belongs to the process, and later tests would otherwise search the temporary
    // folder.
    setenv("PATH", saved.c_str(), 1);
}

TEST_F(ModalTest, AboutBoxShowsTheTitleAndClosesOnOkOrEnter) {
    ASSERT_EQ(myAddFrame(top), 0);
    WindowServices sv{};
    sv.programTitle = [](char* b, int32_t cap, int32_t* len) -> int32_t {
        if (cap < 3) return -1;
        std::memcpy(b, "KLV", 3);
        *len = 3;
        return 0;
    };
    mySetWindowServices(&sv);

    std::string caption, title, version;
    // Starts as true so that the check fails if the handler never runs.
    bool ownerEnabled = true;
    Rect box;
    whenUp("KvAboutBox", [&](Hwnd about) {
        caption = windowText(about);
        for (Hwnd child : childWindows(about)) {
            if (getWindowLongPtr(child, GWLP_ID) == 1021) title = windowText(child);
            if (getWindowLongPtr(child, GWLP_ID) == 1024) version = windowText(child);
        }
        ownerEnabled = isWindowEnabled(top);
        getWindowRect(about, &box);
    }, WM_COMMAND, IDOK);
    myShowAbout();
    EXPECT_EQ(caption, "KLV のﾊﾞｰｼﾞｮﾝ情報");
    EXPECT_EQ(title, "KLV");
    EXPECT_EQ(version, "Version 4.20.250401");
    EXPECT_FALSE(ownerEnabled);
    // The left edge sits on a multiple of 8: 96 would pass, 100 would not.
    EXPECT_EQ(box.left % 8, 0);
    EXPECT_TRUE(isWindowEnabled(top));
    EXPECT_EQ(findByClass("KvAboutBox"), nullptr);

    // Removes the handler that posts IDOK, so that the key press alone has to close the second
    // box.
    headless::setIdleHandler(nullptr);
    headless::keyPress(VK_RETURN);  // the OK button has the focus
    myShowAbout();
    EXPECT_EQ(findByClass("KvAboutBox"), nullptr);

    headless::answerNextModal(IDCANCEL);
    myShowAbout();
    EXPECT_EQ(findByClass("KvAboutBox"), nullptr);
}

class ToolTips : public LayerTest {
protected:
    void SetUp() override {
        // The base goes first, because top has to exist as the owner of the tooltip window.
        LayerTest::SetUp();
        tip = createWindowEx(WS_EX_TOPMOST, kToolTipClassName, "", WS_POPUP | uint32_t(TTS_ALWAYSTIP) | uint32_t(TTS_BALLOON), 0, 0, 0, 0,
                             top, 0, 0, nullptr);
        ASSERT_NE(tip, nullptr);
        // The tip functions take no tooltip handle; they reach the control through this shared
        // reference.
        myMainRefs().toolTip = tip;
    }
    int count() { return static_cast<int>(sendMessage(tip, TTM_GETTOOLCOUNT, 0, 0)); }
    // The control writes into the buffer through ti.text. The buffer starts zeroed, so a tool that
    // is not found reads as an empty string.
    std::string textOf(Hwnd window, int32_t id) {
        char buffer[64] = {};
        ToolInfo ti;
        ti.hwnd = window;
        ti.id = static_cast<uintptr_t>(id);
        ti.text = buffer;
        sendMessage(tip, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LParam>(&ti));
        return buffer;
    }
    Hwnd tip = nullptr;
};

// The key is the pair of window and id: (a, 5) added twice stays one tool with the later text,
// while (b, 5) is separate. The count goes 1, then 3, then 2 after the deletion.
TEST_F(ToolTips, AddingTwiceReplacesAndToolsAreNamedByWindowAndId) {
    Hwnd a = canvas(50, 50), b = canvas(50, 50);
    myAddTipRect(a, 5, 0, 0, 10, 10, "one");
    myAddTipRect(a, 5, 0, 0, 20, 20, "two");
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(textOf(a, 5), "two");
    myAddTipRect(a, 6, 0, 0, 10, 10, "six");
    myAddTipWindow(b, 5, "bee");
    EXPECT_EQ(count(), 3);
    mySetTipText(a, 6, "changed");
    EXPECT_EQ(textOf(a, 6), "changed");
    EXPECT_EQ(textOf(b, 5), "bee");
    myDeleteTip(a, 5);
    EXPECT_EQ(count(), 2);
    // A null window adds nothing, so the count stays at 2.
    myAddTipRect(nullptr, 1, 0, 0, 1, 1, "none");
    myAddTipWindow(nullptr, 1, "none");
    EXPECT_EQ(count(), 2);
}

TEST_F(ToolTips, AWindowToolSeesTheMouseItself) {
    Hwnd child = createWindowEx(0, "WbPlain", "", WS_CHILD | WS_VISIBLE, 20, 20, 80, 40, top, 0, 0, nullptr);
    myAddTipWindow(child, 9, "hint");
    headless::moveAt(child, 10, 10);
    Hwnd w = nullptr;
    int32_t code = 0;
    // The tip need not show on the first event, so the loop pumps up to ten times and stops once
    // it is visible. The test itself passes no mouse message on to the tooltip.
    for (int i = 0; i < 10 && !isWindowVisible(tip); ++i) myEventWait(&w, &code);
    EXPECT_TRUE(isWindowVisible(tip));
}

}  // namespace
}  // namespace wbtest
