// The view key-in loop against a scripted command-language host, picking a
// window and opening the first window of a drawing.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "forms/messages.h"
#include "hlwaz/status.h"
#include "queued_texts.h"
#include "kvtest/viewevents.h"
#include "view/awmain.h"
#include "view/layout.h"
#include "view/strip2.h"
#include "view/table.h"
#include "view/toolkithooks.h"
#include "view/winsettings.h"
#include "window/winops.h"

namespace awmain_test {

using kv::view::exists;
using kv::view::table;

// One answer of the host: a status and, for status 0, a command with int
// arguments (kept until the loop has written into them).
struct Step {
    // A step written as {3} carries a status and nothing else; hostNext returns a nonzero status
    // before it looks at number or args.
    int32_t status, number = 0;
    std::vector<int32_t> args{};
};

// The hooks capture nothing, so they reach their script and their counters through one global.
// Assigning a new Host between cases rewinds the script while the installed hooks stay in place.
struct Host {
    std::deque<Step> steps;
    // The loop gets pointers into these vectors and writes its results there. A push_back on a
    // deque leaves references to the existing elements valid, so the arguments of earlier commands
    // can still be read after the run.
    std::deque<std::vector<int32_t>> held;  // the arguments of each command handed out
    std::deque<std::string> lines;          // typed lines; an empty deque fails the read
    kvview_test::QueuedTexts queued;
    std::vector<std::string> titles;
    std::vector<int32_t> errors;
    // With these defaults the program is found and the loop waits by typed lines; mode 1 makes it
    // wait by picks.
    int32_t pushes = 0, pulls = 0, toggles = 0, mode = 0, found = 1, inputEnded = 0, guidance = 0;
};
Host gHost;

class AwMain : public creation_fixture::Windows {
protected:
    void install() override
    {
        gHost = Host{};
        gHost.queued.clear();
        kvtest::ScriptedEvents::reset();
        ViewServices s = services();
        kv::view::GuideHooks guide{};
        kv::view::HostHooks host{};
        // Installed before the assignments below, so that those win wherever both set the same
        // member.
        kvtest::ScriptedEvents::install(s);
        s.drawingOpen = []() -> int32_t { return 1; };
        s.windowReserved = [](int32_t) -> int32_t { return 0; };
        // The index 7 given here is the one index hostPush accepts, so the loop has to carry it
        // from the find to the push.
        host.hostFind = [](const char* name, int32_t* index) -> int32_t {
            *index = 7;
            return gHost.found && std::string(name) == "AWMAIN" ? 0 : 1;
        };
        host.hostPush = [](int32_t index) -> int32_t {
            ++gHost.pushes;
            return index == 7 ? 0 : 1;
        };
        host.hostPull = [] { ++gHost.pulls; };
        host.hostNext = [](int32_t* number, int32_t* count, void** arguments, int32_t* kinds) -> int32_t {
            // A script that has run out answers 3, which sends the loop to its wait. With no typed
            // line left the read fails there and the loop ends, so a test with one step stops
            // without a closing step.
            if (gHost.steps.empty()) return 3;
            Step step = gHost.steps.front();
            gHost.steps.pop_front();
            if (step.status != 0) return step.status;
            *number = step.number;
            // The local step dies on return, so its arguments are copied first and the pointers
            // are taken from the copy.
            gHost.held.push_back(step.args);
            std::vector<int32_t>& args = gHost.held.back();
            *count = static_cast<int32_t>(args.size());
            // At most 56 pointers are written although the count reports the full size; the
            // longest list used here has 21.
            for (size_t k = 0; k < args.size() && k < 56; ++k) {
                arguments[k] = &args[k];
                kinds[k] = 1;
            }
            return 0;
        };
        // Codes from other routines are dropped, so the expected lists hold what AWMAIN itself
        // reports.
        azmSetErrorSink([](const char* routine, int32_t code, int32_t) {
            if (std::string(routine) == "AWMAIN") gHost.errors.push_back(code);
        });
        s.menuInputMode = [] { return gHost.mode; };
        // Counts and leaves gHost.mode alone, so after a toggle the next wait still reads a typed
        // line.
        s.toggleMenuInputMode = [] { ++gHost.toggles; };
        s.keyinLine = [](const char* title, const char* prompt, char* buffer, int32_t capacity,
                         int32_t* length) -> int32_t {
            // Recorded before the script is checked, so a read that fails leaves a title as well.
            gHost.titles.push_back(std::string(title) + "|" + prompt);
            if (gHost.lines.empty()) return *length = 0, 1;
            const std::string line = gHost.lines.front();
            gHost.lines.pop_front();
            *length = std::min(static_cast<int32_t>(line.size()), capacity);
            // No terminating zero is written; the length alone tells where the line ends.
            std::copy(line.begin(), line.begin() + *length, buffer);
            return 0;
        };
        s.inputEnded = [] { return gHost.inputEnded; };
        // The single answer in pick mode is event 999 in window 0, and giving it also ends the
        // input, so the loop cannot wait for picks without end.
        s.pointInput = [](int32_t* window, int32_t* event, double*) -> int32_t {
            *window = 0;
            *event = 999;
            gHost.inputEnded = 1;
            return 0;
        };
        guide.guideShow = [](int32_t n) { gHost.guidance = n; };
        awSetViewServices(&s);
        kv::view::setGuideHooks(&guide);
        kv::view::setHostHooks(&host);
        client(1200, 800);
    }
    // Sizes the main window so that its MDI client area becomes width by height, by adding the
    // missing difference to the outer size. With an outer width of 1016 around a client width of
    // 1000, asking for 1200 moves the window to 1016 + 1200 - 1000 = 1216.
    static void client(int32_t width, int32_t height)
    {
        int32_t x = 0, y = 0, w = 0, h = 0;
        ajwMdiClientRect(&x, &y, &w, &h);
        kvui::Rect outer;
        kvui::getWindowRect(creation_fixture::seen().main, &outer);
        kvui::moveWindow(creation_fixture::seen().main, 0, 0, outer.width() + width - w, outer.height() + height - h,
                         true);
        // Has to follow the move, since it is the new client area that the view must work with.
        awUpdateClientRect();
    }
    struct Out {
        int32_t result, source, value, event;
    };
    static Out run()
    {
        // The outputs start at 5, 6 and 7, so an output the loop cleared differs from one it never
        // wrote.
        Out o{0, 5, 6, 7};
        o.result = AWMAIN(&o.source, &o.value, &o.event);
        // Checked here for every way out of the loop: an exit that skips its pull fails each test
        // that gets there through run().
        EXPECT_EQ(gHost.pulls, gHost.pushes);
        return o;
    }
};

TEST_F(AwMain, CommandsWriteTheirResultsIntoTheirArguments)
{
    ASSERT_EQ(make(3, 1), 0);
    ASSERT_EQ(make(4, 2), 0);
    awCurWin = 4;
    // The step holds the arguments as handed in, args what they must be after the run. An argument
    // that starts at 9 shows whether the command wrote to it.
    struct Case {
        const char* name;
        Step step;
        std::vector<int32_t> args;
        std::vector<int32_t> errors;
    };
    // Command 2 on {3, 0} keeps window 3 and puts its display dimension 3 in the second place. 106
    // turns {3, 9} into {3, 0}, the 0 being its status. 201 and 150 both leave the 9, but only 150
    // reports a code.
    const Case cases[] = {
        {"2: the display dimension", {0, 2, {3, 0}}, {3, 3}, {}},
        {"103: the current window", {0, 103, {0}}, {4}, {}},
        {"104: the current window", {0, 104, {0, 0}}, {4, 0}, {}},
        {"106: fit a window", {0, 106, {3, 9}}, {3, 0}, {}},
        {"107: fit the current window", {0, 107, {9}}, {0}, {}},
        {"201: nothing", {0, 201, {9}}, {9}, {}},
        {"150: outside the table", {0, 150, {9}}, {9}, {10025}},
    };
    for (const Case& c : cases) {
        gHost = Host{};
        gHost.queued.clear();
        gHost.steps = {c.step};
        const Out o = run();
        EXPECT_EQ(o.result, 0) << c.name;
        // An assertion rather than an expectation, because held[0] is read next and would not
        // exist if no command had been handed out.
        ASSERT_EQ(gHost.held.size(), 1u) << c.name;
        EXPECT_EQ(gHost.held[0], c.args) << c.name;
        EXPECT_EQ(gHost.errors, c.errors) << c.name;
        // After one command the next wait ends the loop with its outputs cleared.
        EXPECT_EQ(o.source, 0) << c.name;
        EXPECT_EQ(o.value, 0) << c.name;
        EXPECT_EQ(o.event, 0) << c.name;
        EXPECT_EQ(gHost.pushes, 1) << c.name;
    }
    // Without a current window 104 marks the second argument.
    awCurWin = 0;
    gHost = Host{};
    gHost.queued.clear();
    // Both arguments start at 5, so the 0 and the -1 prove that each was written.
    gHost.steps = {{0, 104, {5, 5}}};
    run();
    EXPECT_EQ(gHost.held[0], (std::vector<int32_t>{0, -1}));
}

// The parts build on each other: window 3 is made, taken by 102 and then closed by 4, so the
// layout is opened with no window left from before.
TEST_F(AwMain, WindowsArePickedOpenedAndClosed)
{
    // 102 with one window takes it without asking; its status goes to a second argument.
    ASSERT_EQ(make(3, 1), 0);
    gHost.steps = {{0, 102, {0, 9}}};
    run();
    EXPECT_EQ(gHost.held[0], (std::vector<int32_t>{3, 0}));
    // awPickWin shows guidance 903 when it asks for a window; any other value here means that no
    // question was put.
    EXPECT_NE(gHost.guidance, 903);
    // 4 closes a window.
    gHost = Host{};
    gHost.queued.clear();
    gHost.steps = {{0, 4, {3}}};
    run();
    EXPECT_FALSE(exists(3));
    // 3 opens a layout; with two arguments the second gets the first window.
    gHost = Host{};
    gHost.queued.clear();
    gHost.steps = {{0, 3, {10003, 9}}};
    run();
    ASSERT_TRUE(exists(gHost.held[0][1])) << gHost.held[0][1];
    // A failing open gives 0 in the second argument.
    ViewServices s = awViewServices();
    // The copy of the installed services keeps the scripted input, and only the answer about an
    // open drawing changes.
    s.drawingOpen = []() -> int32_t { return 0; };
    awSetViewServices(&s);
    gHost = Host{};
    gHost.queued.clear();
    gHost.steps = {{0, 3, {10003, 9}}};
    run();
    // The 9 handed in must be overwritten, so a caller can tell the failure from a window number.
    EXPECT_EQ(gHost.held[0][1], 0);
}

TEST_F(AwMain, TheLoopWaitsByTypedLinesOrPicks)
{
    // An empty line (or one starting with a blank) toggles the mode, runs nothing.
    gHost.lines = {"", " X", "AWQCWI I;"};
    // Each 3 uses up one typed line: the empty one and the one with a leading blank toggle, the
    // third is queued as text. 201 then runs, and the exhausted script leads to a read that fails
    // and ends the loop.
    gHost.steps = {{3}, {3}, {3}, {0, 201, {}}};
    Out o = run();
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(gHost.toggles, 2);
    EXPECT_EQ(gHost.queued, std::vector<std::string>{"AWQCWI I;"});
    ASSERT_FALSE(gHost.titles.empty());
    // The name in the title is spelled in full-width letters; plain ASCII letters would not
    // compare equal.
    EXPECT_EQ(gHost.titles[0], "ＡＷＭＡＩＮ  Key in WINDOW|COMMAND>");
    // In pick mode the wait asks for a point until 999; the input ends.
    gHost = Host{};
    gHost.queued.clear();
    gHost.mode = 1;
    o = run();
    EXPECT_EQ(o.result, 0);
    EXPECT_TRUE(gHost.titles.empty());
    // A line that cannot be read ends the loop.
    gHost = Host{};
    gHost.queued.clear();
    o = run();
    EXPECT_EQ(o.result, 0);
    // Exactly one title means that the failed read was not tried again.
    EXPECT_EQ(gHost.titles.size(), 1u);
}

TEST_F(AwMain, InterpreterStatesAndTooManyArguments)
{
    // The field commands counts the steps with status 0 that were fetched, whether or not the loop
    // then ran them.
    struct Case {
        const char* name;
        std::deque<Step> steps;
        int32_t found, result;
        std::vector<int32_t> errors;
        int32_t commands;
    };
    const std::vector<int32_t> many(21, 1);
    // In the case of 21 arguments the first command is 203, which would leave the loop if it ran.
    // Two commands fetched therefore prove that it was skipped. With no arguments 203 does leave,
    // and the second step stays in the script.
    const Case cases[] = {
        {"another program's command", {{1}}, 1, 1, {}, 0},
        {"unknown command, then a wait", {{2}}, 1, 0, {10018}, 0},
        {"an error, then a wait", {{4}}, 1, 0, {10019}, 0},
        // 21 arguments: reported and skipped, the loop goes on to the next.
        {"21 arguments", {{0, 203, many}, {0, 1, {}}}, 1, 0, {10024}, 2},
        {"203 leaves at once", {{0, 203, {}}, {0, 1, {}}}, 1, 0, {}, 1},
        {"no program", {}, 0, 0, {10018}, 0},
    };
    for (const Case& c : cases) {
        gHost = Host{};
        gHost.queued.clear();
        gHost.steps = c.steps;
        gHost.found = c.found;
        // Cleared for each case so that a code left by an earlier one cannot satisfy the check
        // below.
        azerr = 0;
        const Out o = run();
        EXPECT_EQ(o.result, c.result) << c.name;
        if (c.result != 0) {
            EXPECT_EQ(azerr, c.result) << c.name;
        }
        EXPECT_EQ(gHost.errors, c.errors) << c.name;
        EXPECT_EQ(static_cast<int32_t>(gHost.held.size()), c.commands) << c.name;
    }
}

TEST_F(AwMain, PickingAWindow)
{
    // The 9 shows that the window is set to 0 even when nothing is picked.
    int32_t window = 9;
    EXPECT_EQ(awPickWin(&window), -1);  // none open: no question
    EXPECT_EQ(window, 0);
    ASSERT_EQ(make(3, 1), 0);
    ASSERT_EQ(make(4, 1), 0);
    struct Case {
        std::deque<kvtest::ScriptedEvent> events;
        int32_t result, window;
    };
    // The event from source 151 does not end the pick, and the next one, from source 404, gives
    // window 4. Code 3 from source 0, code 30 with key 27 and the end of the input all give -1 and
    // window 0.
    const Case cases[] = {
        {{{151, 1}, {404, 1}}, 0, 4},
        {{{0, 3}}, -1, 0},
        {{{0, 30, 0, 0, 27}}, -1, 0},
        {{}, -1, 0},  // the input has ended
    };
    for (const Case& c : cases) {
        kvtest::ScriptedEvents::queue = c.events;
        window = 9;
        EXPECT_EQ(awPickWin(&window), c.result);
        EXPECT_EQ(window, c.window);
        EXPECT_EQ(gHost.guidance, 903);
    }
}

TEST_F(AwMain, TheFirstWindowCoversTheDrawingAreaOnce)
{
    // Elements 0 to 2 are the low corner and 3 to 5 the high one. The middle is (-1000 + 3000) / 2
    // = 1000 by (-500 + 1500) / 2 = 500, which the fitted view must show at its centre.
    creation_fixture::seen().dispBox[0] = -1000;
    creation_fixture::seen().dispBox[1] = -500;
    creation_fixture::seen().dispBox[3] = 3000;
    creation_fixture::seen().dispBox[4] = 1500;
    creation_fixture::seen().dispBox[5] = 0;
    creation_fixture::seen().dispBox[2] = 0;
    // The result is 0 here as well as after a successful open, so the table and the enumeration
    // have to tell the two apart.
    EXPECT_EQ(awOpenFirstWin(5), 0);  // no such kind
    EXPECT_EQ(table().frameWnd[0], nullptr);
    int32_t list[100], count = 0, cursor = 0;
    awEnumWins13(list, 100, &count, &cursor);
    EXPECT_EQ(count, 0);

    EXPECT_EQ(awOpenFirstWin(1), 0);
    // The cursor keeps the place of an enumeration and goes back to 0 before each new one.
    cursor = 0;
    awEnumWins13(list, 100, &count, &cursor);
    ASSERT_EQ(count, 1);
    // Window numbers start at 1 and the table's arrays at 0, hence n - 1 below.
    const int32_t n = list[0];
    EXPECT_EQ(table().func[n - 1], 1);
    EXPECT_DOUBLE_EQ(awPlanEyeHeight, 10000.0);
    EXPECT_EQ(kv::view::functionRow(1)->options[5], 0);
    const auto& r = table().clientRect[n - 1];
    // The order is left, bottom, right, top, with y growing downwards: the window's top edge lies
    // 18 below the top of the area, and the other three edges coincide with it.
    EXPECT_EQ((std::array<int32_t, 4>{r[0], r[1], r[2], r[3] - 18}),
              (std::array<int32_t, 4>{awAreaLeft, awAreaBottom, awAreaRight, awAreaTop}));
    // Fitted: the view is centred on the model.
    const auto& e = table().viewExtents[n - 1];
    EXPECT_NEAR((e[0] + e[2]) / 2, 1000, 1e-6);
    EXPECT_NEAR((e[1] + e[3]) / 2, 500, 1e-6);

    EXPECT_EQ(awOpenFirstWin(1), 0);  // a window is open: nothing
    cursor = 0;
    awEnumWins13(list, 100, &count, &cursor);
    EXPECT_EQ(count, 1);
}

}  // namespace awmain_test
