// Modal loops: the message box disables its owner, nests inside the
// program's own wait, and answers from a script, a button, a key, or - with
// no input left in a headless run - its unattended answer. The system
// layer's prompts come up as message boxes.
#include <string>

#include "fixture.h"
#include "kvsys/prompt.h"
#include "kvui/font.h"
#include "kvui/gdi.h"

namespace kvtest_ui {
namespace {

using Modal = UiTest;

// Returns the first listed window of the message box class, or null while no box is up. The idle
// handlers below poll it, and null after messageBox returns shows that the box is gone.
Hwnd findBox() {
    for (const auto& w : headless::listWindows())
        if (w.className == "KvMessageBox") return w.hwnd;
    return nullptr;
}

TEST_F(Modal, ScriptedAnswersAreReturnedAndTheOwnerIsDisabledMeanwhile) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    Hwnd other = topLevel(500, 0, 200, 200);
    setActiveWindow(owner);
    pumpAll();
    struct Case { uint32_t type; int answer; };
    const Case cases[] = {{MB_YESNOCANCEL, IDNO}, {MB_OKCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDIGNORE}, {MB_OK, IDOK}};
    for (const Case& c : cases) {
        // Each flag starts at the opposite of what is expected, and the button count at zero, so a
        // handler that never runs inside the box fails the checks.
        bool ownerEnabledInside = true, otherEnabledInside = false;
        int boxButtons = 0;
        // Something already queued runs inside the box's loop, before the answer.
        handlers()[owner] = [&](Hwnd, uint32_t m, WParam, LParam, LResult*) {
            if (m == 0x530) {
                ownerEnabledInside = isWindowEnabled(owner);
                otherEnabledInside = isWindowEnabled(other);
                Hwnd box = findBox();
                // The box's children are its buttons plus one text window, hence the minus one:
                // MB_YESNOCANCEL has four children and gives 3.
                if (box) boxButtons = static_cast<int>(childWindows(box).size()) - 1;
            }
            return false;
        };
        // Both the message and the answer must be queued before messageBox, which does not return
        // until it has an answer.
        postMessage(owner, 0x530, 0, 0);
        headless::answerNextModal(c.answer);
        EXPECT_EQ(messageBox(owner, "質問", "Kelvane", c.type), c.answer);
        EXPECT_FALSE(ownerEnabledInside);
        EXPECT_TRUE(otherEnabledInside);  // an application-modal box disables only its owner
        EXPECT_EQ(boxButtons, c.type == MB_OK ? 1 : (c.type == MB_OKCANCEL ? 2 : 3));
        EXPECT_TRUE(isWindowEnabled(owner));
        EXPECT_EQ(findBox(), nullptr);
        EXPECT_EQ(getActiveWindow(), owner);
    }
    // Task-modal: every top-level window is disabled while it is up.
    bool otherInside = true;
    // Replaces the handler from the loop above, which holds references to that loop's locals and
    // must not see another 0x530 once they are out of scope.
    handlers()[owner] = [&](Hwnd, uint32_t m, WParam, LParam, LResult*) {
        if (m == 0x530) otherInside = isWindowEnabled(other);
        return false;
    };
    postMessage(owner, 0x530, 0, 0);
    headless::answerNextModal(IDOK);
    EXPECT_EQ(messageBox(owner, "x", "y", MB_OK | MB_TASKMODAL), IDOK);
    EXPECT_FALSE(otherInside);
    EXPECT_TRUE(isWindowEnabled(other));
}

TEST_F(Modal, ButtonsKeysAndClosingAnswer) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    pumpAll();
    // The idle handler plays the user: it acts once the box is up.
    struct Case { uint32_t type; std::function<void(Hwnd box)> act; int answer; };
    // Builds an action that clicks a button by its position from the left, counting from 0, so
    // clickButton(1) on a Yes/No box presses No.
    auto clickButton = [](int which) {
        return [which](Hwnd box) {
            std::vector<Hwnd> kids = childWindows(box);
            std::vector<Hwnd> buttons;
            for (Hwnd k : kids)
                if (className(k) == "KvMessageBoxButton") buttons.push_back(k);
            // Sorted by left edge on screen, so the index means what the user sees and does not
            // depend on the order in which childWindows lists the buttons.
            std::sort(buttons.begin(), buttons.end(), [](Hwnd a, Hwnd b) {
                Rect ra, rb;
                getWindowRect(a, &ra);
                getWindowRect(b, &rb);
                return ra.left < rb.left;
            });
            headless::clickAt(buttons[static_cast<size_t>(which)], MouseButton::Left, 10, 10);
        };
    };
    const Case cases[] = {
        {MB_YESNO, clickButton(1), IDNO},
        {MB_RETRYCANCEL, clickButton(0), IDRETRY},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, [](Hwnd) { headless::keyPress(VK_RETURN); }, IDNO},  // the default button
        {MB_OKCANCEL, [](Hwnd) { headless::keyPress(VK_ESCAPE); }, IDCANCEL},
        {MB_YESNOCANCEL, [](Hwnd box) { postMessage(box, WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL},
        {MB_OK, [](Hwnd box) { postMessage(box, WM_CLOSE, 0, 0); }, IDOK},
        // A button's underlined letter, with Alt or alone.
        {MB_YESNO,
         [](Hwnd) {
             headless::keyDown(VK_MENU);
             headless::keyPress('Y');
             headless::keyUp(VK_MENU);
         },
         IDYES},
        {MB_ABORTRETRYIGNORE, [](Hwnd) { headless::keyPress('I'); }, IDIGNORE},
    };
    for (const Case& c : cases) {
        bool acted = false;
        // True tells the modal loop that new input was produced and it should go on; false means
        // there is nothing more to do, which lets the box fall back to its unattended answer. The
        // flag is set before acting, so the input is produced once per box.
        headless::setIdleHandler([&] {
            if (acted) return false;
            Hwnd box = findBox();
            if (!box) return false;
            acted = true;
            c.act(box);
            return true;
        });
        EXPECT_EQ(messageBox(owner, "text", "caption", c.type), c.answer) << c.type;
        // The answer alone is not enough: MB_OKCANCEL closed with Escape gives IDCANCEL, which is
        // also its unattended answer. This check shows that the handler did find the box and act.
        EXPECT_TRUE(acted);
    }
}

TEST_F(Modal, WithoutInputTheBoxGivesItsUnattendedAnswer) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    pumpAll();
    struct Case { uint32_t type; int answer; };
    // No answer is scripted and no idle handler is set at this point, so each box runs out of
    // input at once. The expected value is Cancel where the box has such a button, No for Yes/No
    // and Abort for Abort/Retry/Ignore.
    const Case cases[] = {
        {MB_OK, IDOK}, {MB_OKCANCEL, IDCANCEL}, {MB_YESNO, IDNO}, {MB_ABORTRETRYIGNORE, IDABORT}, {MB_RETRYCANCEL, IDCANCEL},
    };
    for (const Case& c : cases) EXPECT_EQ(messageBox(owner, "t", "c", c.type), c.answer);
    // Closing a Yes/No box without a choice does nothing: the box stays until answered.
    int acts = 0;
    headless::setIdleHandler([&] {
        Hwnd box = findBox();
        // Calls one and two post WM_CLOSE and the third presses Return. After that the handler
        // reports nothing to do, so a box still open would end with its unattended answer.
        if (!box || acts == 3) return false;
        ++acts;
        if (acts < 3) postMessage(box, WM_CLOSE, 0, 0);
        else headless::keyPress(VK_RETURN);  // the default button: Yes
        return true;
    });
    // IDYES can't be the unattended answer, which is IDNO for this type, so it shows that the box
    // survived both closes and took the key. The count of 3 confirms that neither close ended it.
    EXPECT_EQ(messageBox(owner, "t", "c", MB_YESNO), IDYES);
    EXPECT_EQ(acts, 3);
}

TEST_F(Modal, ScriptedAnswersAreTakenInOrderByAnyModalLoop) {
    headless::answerNextModal(IDYES);
    headless::answerNextModal(IDNO);
    EXPECT_EQ(pendingModalAnswers(), 2);
    int a = 0;
    ASSERT_TRUE(takeModalAnswer(&a));  // a dialog loop built on the core takes the first
    EXPECT_EQ(a, IDYES);
    // Takes the second queued answer. IDNO would also come back unattended, so the empty queue
    // checked next is what shows that the scripted one was used.
    EXPECT_EQ(messageBox(nullptr, "t", "c", MB_YESNO), IDNO);
    EXPECT_FALSE(takeModalAnswer(&a));
}

TEST_F(Modal, ABoxThatCannotBeShownGivesNoAnswerAndLeavesTheOwnerEnabled) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    // Without its window class the box can't be created, which forces the failure path. The owner
    // must not stay disabled then, as no box would be left to enable it again.
    ASSERT_TRUE(unregisterClass("KvMessageBox", 0));
    EXPECT_EQ(messageBox(owner, "t", "c", MB_OKCANCEL), kNoAnswer);
    EXPECT_TRUE(isWindowEnabled(owner));
}

TEST_F(Modal, BoxesNestInsideTheProgramsOwnWait) {
    Hwnd w = topLevel(0, 0, 400, 300);
    pumpAll();
    std::vector<std::string> log;
    // The first message opens a box from within its own handler, so this handler is entered again
    // for 0x502 while messageBox is still waiting. The log records that nesting.
    handlers()[w] = [&](Hwnd h, uint32_t m, WParam, LParam, LResult* r) {
        if (m == 0x501) {
            log.push_back("box");
            headless::answerNextModal(IDYES);
            int a = messageBox(h, "nested", "c", MB_YESNO);
            log.push_back("answer " + std::to_string(a));
            *r = 0;
            return true;
        }
        if (m == 0x502) {
            // The bool prints as 0 or 1; 0 is expected because this window owns the box and is
            // disabled while it is up.
            log.push_back("inside " + std::to_string(isWindowEnabled(h)));
            return true;
        }
        return false;
    };
    postMessage(w, 0x501, 0, 0);
    postMessage(w, 0x502, 0, 0);  // queued behind: taken by the box's loop
    Msg m;
    while (getMessage(&m, nullptr, 0, 0)) dispatchMessage(&m);
    // "inside 0" stands between the other two because the box's loop dispatches the queued 0x502
    // before it takes the scripted answer; 6 is IDYES.
    const std::vector<std::string> expected = {"box", "inside 0", "answer 6"};
    EXPECT_EQ(log, expected);
}

TEST_F(Modal, TheBoxShowsItsCaptionTextAndButtons) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    pumpAll();
    int dark = 0, captionLight = 0, buttons = 0;
    headless::setIdleHandler([&] {
        Hwnd box = findBox();
        // The button count doubles as the "already measured" flag: it is zero until the first pass
        // over an open box, so the picture is examined once.
        if (!box || buttons) return false;
        Surface shot = headless::composeWindow(box);
        for (Hwnd k : childWindows(box)) {
            Rect r, b;
            getWindowRect(k, &r);
            getWindowRect(box, &b);
            if (className(k) == "KvMessageBoxButton") ++buttons;
            if (className(k) != "KvMessageBoxText") continue;
            // Window rectangles are in screen coordinates while the picture starts at the box's
            // top left corner, so the box's origin is subtracted. Pixels of value 0 are counted as
            // text.
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) dark += shot.at(x - b.left, y - b.top) == 0;
        }
        for (int y = 4; y < 20; ++y)
            for (int x = 8; x < 60; ++x) captionLight += shot.at(x, y) == 0xFFFFFF;
        headless::keyPress(VK_ESCAPE);
        return true;
    });
    EXPECT_EQ(messageBox(owner, "ファイルに書き込めません。", "Kelvane", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(buttons, 2);
    EXPECT_GT(dark, 20);          // the text in the window text colour
    EXPECT_GT(captionLight, 10);  // the caption in the caption text colour
}

// Long messages wrap and the box grows to show them whole, up to the screen:
// every line fits the text's window and the last one is painted.
TEST_F(Modal, LongTextsWrapAndTheBoxGrowsToShowThemWhole) {
    Hwnd owner = topLevel(0, 0, 400, 300);
    pumpAll();
    std::string flood;
    // 120 lines with explicit breaks, meant to be more than the work area can hold; its case
    // therefore skips the check that the full height fits.
    for (int i = 0; i < 120; ++i) flood += "行 " + std::to_string(i) + " の内容を示す文です。\n";
    struct Case {
        const char* name;
        std::string text;
        uint32_t type;
        bool fitsTheScreen;  // the whole text can be shown
    };
    const Case cases[] = {
        {"graphics board question",
         "※　ＯｐｅｎＧＬのアクセラレーターを有効にしますか？　※\n\n"
         "このｺﾝﾋﾟｭｰﾀｰのｸﾞﾗﾌｨｯｸﾎﾞｰﾄﾞが OpenGLｱｸｾﾗﾚｰﾀｰﾎﾞｰﾄﾞの時のみ「はい」を選択して下さい。\n"
         "この設定は後から変更できます。詳しくは Readme.txt の「OpenGLのｱｸｾﾗﾚｰｼｮﾝについて」をご覧下さい。",
         MB_YESNO | MB_ICONQUESTION, true},
        {"a path longer than the box",
         "/home/someone/drawings/a-long-folder-name-without-any-spaces-in-it/another-folder-of-plans/"
         "house-plan-of-the-second-floor-revised.klv3 は読み取り専用で開きます。よろしいですか？",
         MB_YESNO | MB_ICONWARNING, true},
        {"fatal stop",
         "プロセスで保護違反が発生しました。異常終了します。\n\n"
         "異常終了についての詳細情報は、klvdebug.dbgファイルに出力されています。"
         "そのファイル内容をシステム管理者に連絡ください。",
         MB_OK | MB_ICONHAND, true},
        {"taller than the screen", flood, MB_OK, false},
    };
    const Rect screen = screenInfo().workArea;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int textW = 0, textH = 0, lastLineDark = 0;
        RECT whole{};
        Rect boxRect;
        headless::setIdleHandler([&] {
            Hwnd box = findBox();
            // A nonzero text width marks the box as measured, so later idle calls report nothing
            // to do.
            if (!box || textW) return false;
            getWindowRect(box, &boxRect);
            const Surface shot = headless::composeWindow(box);
            for (Hwnd k : childWindows(box)) {
                if (className(k) != "KvMessageBoxText") continue;
                Rect r;
                getClientRect(k, &r);
                textW = r.width(), textH = r.height();
                // The text wrapped as the box's text window wraps it.
                Surface scratch(1, 1);
                // The device context serves only to measure. DT_CALCRECT draws nothing, so a
                // surface of one pixel is enough.
                HDC dc = CreateSurfaceDC(&scratch);
                SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
                TEXTMETRICA tm{};
                GetTextMetricsA(dc, &tm);
                // The width is fixed to the text window's and the height is left for DrawTextA to
                // fill in. A word too wide to wrap pushes the right edge out, which the check
                // against textW below catches.
                whole = RECT{0, 0, textW, 0};
                DrawTextA(dc, c.text.data(), static_cast<int>(c.text.size()), &whole,
                          DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
                DeleteDC(dc);
                Rect w;
                getWindowRect(k, &w);
                // Top of the last visible line, in box coordinates. With text 80 high in a window
                // of 100 and lines of 16, it lies 64 below the window's top; text 500 high is cut
                // at 100, giving 84.
                const int top = w.top - boxRect.top + std::min<int>(whole.bottom, textH) - tm.tmHeight;
                for (int y = std::max(0, top); y < top + tm.tmHeight && y < shot.height; ++y)
                    for (int x = w.left - boxRect.left; x < w.right - boxRect.left; ++x)
                        lastLineDark += shot.at(x, y) == 0;
            }
            headless::keyPress(VK_RETURN);
            return true;
        });
        messageBox(owner, c.text.c_str(), "Kelvane", c.type);
        // Stops here if the handler never measured a box, since the checks after it would compare
        // empty rectangles.
        ASSERT_GT(textW, 0);
        EXPECT_LE(whole.right, textW) << "a line runs past the box";
        if (c.fitsTheScreen) { EXPECT_LE(whole.bottom, textH) << "the text is cut"; }
        EXPECT_GT(lastLineDark, 10) << "the last line shown is not painted";
        // Even the box for the flood of lines must stay within the work area on all four sides.
        EXPECT_GE(boxRect.left, screen.left);
        EXPECT_GE(boxRect.top, screen.top);
        EXPECT_LE(boxRect.right, screen.right);
        EXPECT_LE(boxRect.bottom, screen.bottom);
    }
}

TEST_F(Modal, SystemPromptsComeUpAsMessageBoxes) {
    Hwnd w = topLevel(0, 0, 400, 300);
    pumpAll();
    std::string caption;
    headless::setIdleHandler([&] {
        Hwnd box = findBox();
        if (!box || !caption.empty()) return false;
        caption = windowText(box);
        headless::keyPress(VK_RETURN);
        return true;
    });
    // Compared as a difference, so prompts counted earlier in the same process don't matter.
    int before = kvsys::promptCount();
    // Return presses the default button, Retry. Left unattended, a Retry/Cancel message box
    // answers IDCANCEL, so IDRETRY shows that the key reached it.
    EXPECT_EQ(kvsys::prompt("ファイルに書けません", "保存", kvsys::kMbRetryCancel), IDRETRY);
    EXPECT_EQ(kvsys::promptCount(), before + 1);
    EXPECT_EQ(caption, "保存");
    EXPECT_TRUE(isWindowEnabled(w));
}

}  // namespace
}  // namespace kvtest_ui
