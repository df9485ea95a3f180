// The view input loop with a scripted event queue and command host.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "forms/messages.h"
#include "kvtest/viewevents.h"
#include "queued_texts.h"
#include "kvtest/viewwindow.h"
#include "view/hooks.h"
#include "view/inputloop.h"
#include "view/movedialog.h"
#include "view/rotate.h"
#include "view/windowophooks.h"
#include "view/winsettings.h"
#include "view/toolkithooks.h"
#include "window/frames.h"
#include "window/winops.h"
#include "view/winhooks.h"

namespace viewinputloop_test {

using kv::view::table;

auto& gEvents = kvtest::ScriptedEvents::queue;
struct Command {
    int32_t number;
    std::vector<int32_t> ints;  // int32 arguments
    int32_t status = 0;         // what nextCommand answers
};
std::deque<Command> gCommands;
Command gCurrent;
std::vector<int32_t> gErrors, gViewCommands;
int gPushes = 0, gPulls = 0;
int32_t gCloseAnswer = 0;

int32_t hostFind(const char*, int32_t* index) { return *index = 7, 0; }
int32_t hostPush(int32_t index)
{
    EXPECT_EQ(index, 7);
    return ++gPushes, 0;
}
void hostPull() { ++gPulls; }
int32_t hostNext(int32_t* number, int32_t* count, void** arguments, int32_t* kinds)
{
    if (gCommands.empty()) return 3;
    gCurrent = gCommands.front();
    gCommands.pop_front();
    if (gCurrent.status) return gCurrent.status;
    *number = gCurrent.number;
    *count = static_cast<int32_t>(gCurrent.ints.size());
    for (int32_t i = 0; i < *count; ++i) {
        arguments[i] = &gCurrent.ints[i];
        kinds[i] = 1;
    }
    return 0;
}
void showError(const char* routine, int32_t code, int32_t)
{
    EXPECT_STREQ(routine, "awinp1");
    gErrors.push_back(code);
}
int32_t viewCommand(int32_t number, int32_t n, int32_t*, int32_t*, double*, void* const* args, const int32_t*,
                    int32_t count)
{
    gViewCommands.push_back(number);
    gViewCommands.push_back(n);
    for (int32_t i = 0; i < count; ++i) gViewCommands.push_back(*static_cast<const int32_t*>(args[i]));
    return 0;
}
int32_t closeHook(int32_t) { return gCloseAnswer; }

class InputLoop : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        // An empty queue answers a message the caller always gets: it ends the wait.
        kvtest::ScriptedEvents::reset({151, 1300});
        gCommands.clear();
        gErrors.clear();
        gViewCommands.clear();
        gPushes = gPulls = 0;
        gCloseAnswer = 0;
        ViewServices s{};
        kv::view::HostHooks host{};
        kvtest::ScriptedEvents::install(s);
        host.hostFind = hostFind;
        host.hostPush = hostPush;
        host.hostPull = hostPull;
        host.hostNext = hostNext;
        azmSetErrorSink(showError);
        s.closeHook = closeHook;
        awSetViewServices(&s);
        kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
        windows.viewCommand = viewCommand;
        kv::view::setWindowOpHooks(&windows);
        kv::view::setHostHooks(&host);
        mySetButtonUpEvents(0);
        myEventState().motion = 0;
    }
    std::pair<int32_t, int32_t> wait()
    {
        int32_t source = 0, event = 0;
        double point[3] = {};
        EXPECT_EQ(awinp1(&source, &event, point), 0);
        return {source, event};
    }
};

TEST_F(InputLoop, CommandsRunBetweenEvents)
{
    fake(1, 3, 1);
    awCurWin = 1;
    // A queued arrow step and an unknown number run; the click is returned.
    gEvents = {{151, 999}, {401, 1, 20, 20}};
    gCommands = {{17, {1, 0}}, {77, {}}};
    EXPECT_EQ(wait(), (std::pair<int32_t, int32_t>{-1, 1}));
    EXPECT_EQ(gViewCommands, (std::vector<int32_t>{17, 1, 1, 0}));
    EXPECT_EQ(gErrors, std::vector<int32_t>{10025});
    EXPECT_EQ(gPushes, 1);
    EXPECT_EQ(gPulls, 1);
}

// The views by picked points (23, 24) queued from a menu, with no window
// behind the event, start in the current window; with none there is none.
TEST_F(InputLoop, PickedPointViewsQueuedWithoutAWindowTakeTheCurrentOne)
{
    fake(2, 3, 6);
    awCurWin = 2;
    gEvents = {{151, 999}};
    gCommands = {{24, {}}, {23, {}}};
    wait();
    EXPECT_EQ(gViewCommands, (std::vector<int32_t>{24, 2, 23, 2}));
    gViewCommands.clear();
    awCurWin = 0;
    gEvents = {{151, 999}};
    gCommands = {{24, {}}};
    wait();
    EXPECT_EQ(gViewCommands, (std::vector<int32_t>{24, 0}));
}

// The reader's 999 with nothing queued: after the input ended the wait
// returns 999 instead of reading again; before, it reads on.
TEST_F(InputLoop, NothingQueuedAfterTheInputEndedEndsTheWait)
{
    static int32_t ended = 0;
    ViewServices s = awViewServices();
    s.inputEnded = [] { return ended; };
    awSetViewServices(&s);
    for (const int32_t e : {0, 1}) {
        ended = e;
        gEvents = {{151, 999}};
        gCommands.clear();
        EXPECT_EQ(wait().second, e == 1 ? 999 : 1300) << e;
    }
}

// Command 109 opens the window's popup over its sub-window; the menu is
// looked up once per wait, and nothing opens while a sub-view is lifted or
// for a window that is not there.
TEST_F(InputLoop, TheWindowPopupOpensOverItsSubWindow)
{
    static std::vector<std::string> calls;
    calls.clear();
    ViewServices s = awViewServices();
    kv::view::StripMenuHooks strips = kv::view::stripMenuHooks();
    strips.findMenu = [](const char* name) {
        calls.push_back(std::string("find ") + name);
        return int32_t{30};
    };
    {
        kv::view::StripHooks strip = kv::view::stripHooks();
        strip.prepareWinMenu = [](int32_t n) { calls.push_back("prepare " + std::to_string(n)); };
        kv::view::setStripHooks(&strip);
    }
    strips.trackPopup = [](int32_t mode, int32_t menu, int32_t sub) {
        calls.push_back("popup " + std::to_string(mode) + " " + std::to_string(menu) + " " + std::to_string(sub));
        return int32_t{0};
    };
    awSetViewServices(&s);
    kv::view::setStripMenuHooks(&strips);
    fake(1, 3, 1);
    awCurWin = 1;
    gEvents = {{151, 999}};
    gCommands = {{109, {401}}, {109, {455}}, {109, {401}}};
    wait();
    EXPECT_EQ(calls, (std::vector<std::string>{"find ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ", "prepare 1", "popup 1 30 401", "prepare 1",
                                               "popup 1 30 401"}));
    calls.clear();
    awResizeWin = 1;
    gEvents = {{151, 999}};
    gCommands = {{109, {401}}};
    wait();
    awResizeWin = 0;
    EXPECT_TRUE(calls.empty());
}

TEST_F(InputLoop, InjectedKeysAndOtherPrograms)
{
    fake(1, 3, 1);
    awCurWin = 1;
    gEvents = {{151, 999}};
    gCommands = {{119, {30, 13}}};
    EXPECT_EQ(wait(), (std::pair<int32_t, int32_t>{-1, 30}));
    int32_t key = 0;
    myEventValue(&key);
    EXPECT_EQ(key, 13);
    gEvents = {{151, 999}};
    gCommands = {{0, {}, 1}};  // the next command belongs to another program
    EXPECT_EQ(wait().second, 999);
    gEvents = {{151, 999}};
    gCommands = {{0, {}, 2}, {0, {}, 4}};
    wait();
    EXPECT_EQ(gErrors, (std::vector<int32_t>{10018, 10019}));
}

TEST_F(InputLoop, CheckedArguments)
{
    fake(1, 3, 1);
    fake(2, 3, 1);
    awCurWin = 1;
    const auto before = table().viewOptions[0];
    gEvents = {{401, 999}};  // a strip command of window 1
    gCommands = {{26, {0, 2, 5, 5}}, {26, {8, 3, 5, 5, 5}}, {106, {55}}, {106, {0}}, {26, {9, 1, 4}}};
    wait();
    auto expected = before;
    expected[8] = 4;
    EXPECT_EQ(table().viewOptions[0], expected);  // only the last one fits
    EXPECT_EQ(awCurWin, 1);                        // windows 55 and 0 do not exist
    gEvents = {{151, 999}};
    gCommands = {{106, {2}}};
    wait();
    EXPECT_EQ(awCurWin, 2);
}

TEST_F(InputLoop, MinimisingTheCurrentWindowPicksTheActiveFrame)
{
    ASSERT_EQ(open(1, 3, 1, 100, 80), 1);
    ASSERT_EQ(open(2, 3, 1, 100, 80), 2);
    ASSERT_EQ(open(3, 3, 1, 100, 80), 3);
    awCurWin = 3;
    ajwActivateFrame(table().frameWnd[0]);
    kvui::Hwnd active = nullptr;
    ajwActiveMdiChild(&active);
    ASSERT_EQ(active, table().frameWnd[0]);
    gEvents = {{403, 13}};
    wait();
    EXPECT_EQ(table().minimised[2], 1);
    EXPECT_EQ(awCurWin, 1);
    ajwActivateFrame(table().frameWnd[2]);  // the active frame is minimised itself: the last other window
    awCurWin = 1;
    gEvents = {{401, 13}};
    wait();
    EXPECT_EQ(awCurWin, 2);
}

TEST_F(InputLoop, CloseHookKeepsTheWindow)
{
    fake(1, 3, 1);
    awCurWin = 1;
    gCloseAnswer = 1;
    gEvents = {{401, 15}};
    wait();
    EXPECT_TRUE(kv::view::exists(1));
    gCloseAnswer = 0;
    gEvents = {{401, 15}};
    wait();
    EXPECT_FALSE(kv::view::exists(1));
}

TEST_F(InputLoop, ReleasesOnlyForCallersThatWantThem)
{
    fake(1, 3, 1);
    awCurWin = 1;
    // Off the edge zone, where the auto-scroll would take the press.
    gEvents = {{401, 4, 20, 20}, {401, 1, 20, 20}};
    EXPECT_EQ(wait().second, 1);  // the release was read past
    mySetButtonUpEvents(1);
    gEvents = {{401, 4, 20, 20}};
    EXPECT_EQ(wait().second, 4);
    int32_t on = 0;
    myGetButtonUpEvents(&on);
    EXPECT_EQ(on, 1);  // given back as found
}

// A press in a view's edge zone goes to the auto-scroll while it is on: it
// reads on to the release there (the press of no scroll step goes back to
// the loop); off, the loop gives the press back at once.
TEST_F(InputLoop, APressAtTheEdgeGoesToTheAutoScrollWhileItIsOn)
{
    fake(1, 3, 1);
    awCurWin = 1;
    for (const int32_t on : {0, 1}) {
        awAutoScroll = on;
        gEvents = {{401, 1, 5, 5}, {401, 4, 5, 5}, {401, 1, 20, 20}};
        EXPECT_EQ(wait(), (std::pair<int32_t, int32_t>{-1, 1})) << on;
        EXPECT_EQ(gEvents.size(), on ? 1u : 2u) << on;
    }
}

TEST_F(InputLoop, SheetToolCommandOnlyForSheets)
{
    fake(1, 3, 1);
    fake(2, 1, 12);
    awCurWin = 1;
    const kvview_test::QueuedTexts queued;
    queued.clear();
    // A press off the edge zone (the auto-scroll would take it).
    gEvents = {{151, 999}, {401, 1, 20, 20}};
    gCommands = {{36, {}}};
    EXPECT_EQ(wait().second, 1);  // window 1 is no sheet: the loop read on
    gEvents = {{402, 999}};
    gCommands = {{36, {}}};
    EXPECT_EQ(wait().second, 999);
    EXPECT_EQ(queued, std::vector<std::string>{"B1TOOL;AWSKZS;"});
    EXPECT_EQ(cmdTargetWin, 2);
}

}  // namespace viewinputloop_test

namespace viewinputloop_test {

TEST_F(InputLoop, ViewMovementAndRotationRunHere)
{
    fake(1, 3, 6);  // axonometric: view class 2
    fake(2, 3, 1);  // plan
    awCurWin = 1;
    walkFlags = 3;
    // Command 7: the dialog ends at the next input and clears the walk flags.
    gEvents = {{401, 999}, {151, 999}, {401, 1, 20, 20}};  // strip commands of window 1
    gCommands = {{7, {}}, {37, {}}};
    wait();
    EXPECT_EQ(walkFlags, 0);
    // Command 37: the rotation display's input failed; the table is gone again.
    EXPECT_EQ(rotateTableWin, 0);
    EXPECT_TRUE(gViewCommands.empty());
    if (walkWorkFile[0]) std::remove(walkWorkFile);
    walkWorkFile[0] = '\0';
}

}  // namespace viewinputloop_test

namespace viewinputloop_test {

std::vector<int32_t> gLayout;  // what arranging and re-layout did, in order

TEST_F(InputLoop, ArrangingFramesKeepsViewCentres)
{
    ViewServices s = awViewServices();
    kv::view::FrameHooks frames = kv::view::frameHooks();
    frames.arrangeFrames = [](int32_t how) { gLayout.insert(gLayout.end(), {-1, how}); };
    awSetViewServices(&s);
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    windows.resizeKeepsCentre = [](int32_t mode) { return gLayout.insert(gLayout.end(), {-2, mode}), 7; };
    windows.resizeWinArea = [](int32_t n, int32_t, int32_t, int32_t, int32_t, int32_t type) {
        gLayout.insert(gLayout.end(), {-3, n, type});
    };
    awSetViewServices(&s);
    kv::view::setFrameHooks(&frames);
    windows.resetWinDisplay = [](int32_t n) { gLayout.insert(gLayout.end(), {-4, n}); };
    kv::view::setWindowOpHooks(&windows);
    gLayout.clear();
    fake(1, 3, 1);
    fake(2, 3, 1);
    fake(3, 1, 12);
    fake(4, 3, 1, 50, 50, 3);  // a sub-view of the sheet
    table().shownMaximised[0] = 1;
    table().minimised[1] = 1;
    awCurWin = 1;
    gEvents = {{401, 999}, {151, 999}};
    gCommands = {{107, {5}}, {107, {2}}};
    wait();
    EXPECT_EQ(gLayout, (std::vector<int32_t>{-1, 5, -1, 2, -2, 1, -3, 1, 0, -3, 3, 0, -2, 7}));
    EXPECT_EQ(table().shownMaximised[0], 0);

    // Re-layout after a restore: the window made current has its display reset.
    gLayout.clear();
    table().shownMaximised[0] = 1;
    gEvents = {{401, 999}, {151, 999}};
    gCommands = {{110, {}}};
    wait();
    ASSERT_GE(gLayout.size(), 2u);
    EXPECT_EQ(std::vector<int32_t>(gLayout.end() - 2, gLayout.end()), (std::vector<int32_t>{-4, 1}));
}

}  // namespace viewinputloop_test
