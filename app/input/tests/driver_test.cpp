// The point-input driver with its core loop on a headless plan window: the
// ring of clicked points, a point typed in full and its release, the
// handlers and their options, the end of the input by another command, and
// pick mode's untouched arguments.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <fstream>
#include <vector>

#include "cmdlang/levels.h"
#include "hlwa4/namedset.h"
#include "input/core.h"
#include "input/coordkeyin.h"
#include "input/keyinhooks.h"
#include "input/keypad.h"
#include "input_fixture.h"
#include "kvtest/fresh.h"
#include "kvtest/scratchdb.h"
#include "materials/api.h"
#include "schedule/api.h"
#include "shell/config.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "window/events.h"
#include "view/toolkithooks.h"

namespace inputdriver_test {

using inputtest::PointInput;
auto& gEvents = kvtest::ScriptedEvents::queue;

struct Call {
    int32_t source, code;
    double point[3];
    int32_t status;
};

class Driver : public PointInput {
protected:
    void SetUp() override
    {
        PointInput::SetUp();
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;
    }
    static Call call(int32_t pickMode = 0)
    {
        Call c{-99, -99, {}, 0};
        int32_t keys[8] = {}, count = 0;
        c.status = aqpnt0(pickMode, 0, &c.source, &c.code, c.point, keys, 8, &count);
        return c;
    }
};

TEST_F(Driver, ClicksFillTheRingAndARightPressStepsBack)
{
    EXPECT_EQ(aqRingPosition(), 1);
    gEvents = {{401, 1, 20, 20}};
    Call c = call();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.source, -1);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(aqRingPosition(), 4);
    double stored[3];
    aqRingPoint(stored);
    EXPECT_DOUBLE_EQ(stored[0], c.point[0]);
    EXPECT_DOUBLE_EQ(stored[1], c.point[1]);
    for (int i = 1; i < 100; ++i) {
        gEvents = {{401, 1, 20 + i % 7, 20}};
        ASSERT_EQ(call().code, 1);
    }
    EXPECT_EQ(aqRingPosition(), 1);  // the hundredth store wraps
    gEvents = {{401, 3, 20, 20}};
    c = call();
    EXPECT_EQ(c.code, 3);
    EXPECT_EQ(aqRingPosition(), 298);
}

TEST_F(Driver, APointTypedInFullIsFollowedByItsRelease)
{
    kv::input::InputKeyInHooks s{};
    s.aqspnt = [](int32_t* source, int32_t* code, double* point) {
        if (*source == 77 && *code == 300) {
            *source = -1, *code = 1;
            point[0] = 5, point[1] = 6, point[2] = 7;
        }
        return int32_t{1};
    };
    kv::input::setKeyInHooks(&s);
    gEvents = {{77, 300}};
    Call c = call();
    EXPECT_EQ(c.source, -1);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(c.point[0], 5);
    // Releases are off, and nothing is queued: the release comes at once.
    c = call();
    EXPECT_EQ(c.source, -1);
    EXPECT_EQ(c.code, 4);
    EXPECT_EQ(c.point[1], 6);
    EXPECT_EQ(c.point[2], 7);
    // A new command forgets a replay still pending.
    gEvents = {{77, 300}};
    call();
    aqInputNewCommand();
    EXPECT_EQ(call().code, 1300);
    // A press in view window 1 shares source -1 but is not replayed.
    gEvents = {{401, 1, 20, 20}};
    EXPECT_EQ(call().code, 1);
    EXPECT_EQ(call().code, 1300);
}

// A double takes only its own entries, and the library's reset puts the
// seam back on the keypad's and the key-in's own routines.
TEST_F(Driver, KeyInSeamDoublesLastUntilTheReset)
{
    const kv::input::InputKeyInHooks& hooks = kv::input::keyInHooks();
    EXPECT_EQ(hooks.aqspnt, &aqspnt);
    EXPECT_EQ(hooks.aqKeypadEvent, &aqKeypadEvent);
    kv::input::InputKeyInHooks shown{};
    shown.aqKeypadShown = [] { return int32_t{1}; };
    kv::input::setKeyInHooks(&shown);
    EXPECT_EQ(hooks.aqKeypadShown(), 1);
    EXPECT_EQ(hooks.aqKeypadClose, &aqKeypadClose);
    kvtest::resetAll();
    EXPECT_EQ(hooks.aqKeypadShown, &aqKeypadShown);
    EXPECT_EQ(hooks.aqKeypadShown(), 0);
}

// The keypad open at base (100, 100, 0): a press elsewhere gives the base as
// a press, its release next, then the press elsewhere as a move; the snap
// state of the base comes back with the first.
TEST_F(Driver, KeypadClickElsewhereReplaysTheBaseThenTheClick)
{
    static int32_t open = 1, pending = 0, pendingSource = 0;
    static double pendingPoint[3] = {};
    kv::input::InputKeyInHooks s{};
    s.aqKeypadOn = [] { return int32_t{1}; };
    s.aqKeypadShown = [] { return open; };
    s.aqKeypadClose = [] { open = 0; };
    s.aqKeypadEvent = [](int32_t* source, int32_t* code, double* point) {
        if (*source >= 0 || *code != 1) return int32_t{4};
        pending = 1, pendingSource = *source;
        std::memcpy(pendingPoint, point, sizeof pendingPoint);
        *source = -1, *code = 1;
        point[0] = 100, point[1] = 100, point[2] = 0;
        return int32_t{2};
    };
    s.aqKeypadTakeResult = [](int32_t* source, double* point) {
        if (!pending) return int32_t{0};
        pending = 0;
        *source = pendingSource;
        std::memcpy(point, pendingPoint, sizeof pendingPoint);
        return int32_t{1};
    };
    kv::input::setKeyInHooks(&s);
    gEvents = {{401, 1, 20, 20}};
    Call c = call();
    EXPECT_EQ(c.source, -1);
    EXPECT_EQ(c.code, 1);
    EXPECT_EQ(std::vector<double>(c.point, c.point + 3), (std::vector<double>{100, 100, 0}));
    EXPECT_EQ(open, 0) << "closed on the result";
    c = call();
    EXPECT_EQ(c.code, 4);
    EXPECT_EQ(std::vector<double>(c.point, c.point + 3), (std::vector<double>{100, 100, 0}));
    c = call();
    EXPECT_EQ(c.code, 10);
    EXPECT_EQ(c.source, -1);
    EXPECT_EQ(c.point[0], pendingPoint[0]);
}

TEST_F(Driver, PointModeLeavesTheKeysAlone)
{
    gEvents = {{401, 1, 20, 20}};
    int32_t source = 0, code = 0, keys[2] = {-5, -5}, count = -5;
    double point[3];
    EXPECT_EQ(aqpnt0(0, 1, &source, &code, point, keys, -3, &count), 0);
    EXPECT_EQ(keys[0], -5);
    EXPECT_EQ(keys[1], -5);
    EXPECT_EQ(count, -5);
}

int gCalls[4] = {};

TEST_F(Driver, OptionsKeepTheirHandlersFromTheEvents)
{
    InputServices s = aqInputServices();
    s.B0LPNT = [](int32_t*, int32_t*, double*) { return ++gCalls[1], int32_t{1}; };
    aqSetInputServices(&s);
    ScheduleApi schedule = kv::schedule::api();
    schedule.ckhopn = [](int32_t*, int32_t*) { return ++gCalls[3], int32_t{1}; };
    kv::lateTable<ScheduleApi>().install(&schedule);
    MaterialsApi m = kv::materials::api();
    m.bcPanelDispatch = [](int32_t*, int32_t*, int32_t*, int32_t, int32_t*) { return ++gCalls[2], int32_t{1}; };
    kv::lateTable<MaterialsApi>().install(&m);
    for (int32_t option = 0; option <= 3; ++option) {
        std::fill(std::begin(gCalls), std::end(gCalls), 0);
        if (option > 0) aqSetInputOption(option, 1);
        gEvents = {{77, 300}};
        const Call c = call();
        EXPECT_EQ(c.source, 77);
        EXPECT_EQ(c.code, 300);
        for (int32_t h = 1; h <= 3; ++h) EXPECT_EQ(gCalls[h], h == option ? 0 : 1) << option << " " << h;
        if (option > 0) aqSetInputOption(option, 0);
    }
    // A handler that consumes the event keeps it from the caller.
    schedule.ckhopn = [](int32_t*, int32_t* code) { return *code == 300 ? int32_t{0} : int32_t{1}; };
    kv::lateTable<ScheduleApi>().install(&schedule);
    gEvents = {{77, 300}, {77, 301}};
    EXPECT_EQ(call().code, 301);
}

TEST_F(Driver, AnotherProgramsCommandEndsTheInputWithTheStackAsItWas)
{
    int32_t main = 0;
    ASSERT_EQ(findProgram("KLVMAIN", &main), 0);
    ASSERT_EQ(pushProgram(main), 0);
    ASSERT_EQ(acQueueCommandText("ZZEND;", 6), 0);
    // The view input loop hands the command on: it is not one of its own.
    ViewServices v = awViewServices();
    kv::view::HostHooks host = kv::view::hostHooks();
    host.hostNext = [](int32_t*, int32_t*, void**, int32_t*) { return int32_t{1}; };
    awSetViewServices(&v);
    kv::view::setHostHooks(&host);
    gEvents = {{151, 999}};
    mySetMotionEvents(0);
    mySetButtonUpEvents(0);
    const Call c = call();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.code, 999);
    EXPECT_EQ(acProgramStackDepth(), 1);
    int32_t motion = -1, release = -1;
    myGetMotionEvents(&motion);
    myGetButtonUpEvents(&release);
    EXPECT_EQ(motion, 0);
    EXPECT_EQ(release, 0);
    EXPECT_EQ(aqCoreDepth(), 0);
}

// An undo between two calls, with the watch armed, ends the next call with
// (0, 33) before it reads: its click stays queued for the call after.
TEST_F(Driver, AnUndoBetweenCallsInterruptsTheNextBeforeItReads)
{
    kvtest::ScratchDatabases dbs;
    const std::string temp = dbs.dir().file("TMP") + "/";
    std::filesystem::create_directory(dbs.dir().file("TMP"));
    b1SetConfigValue("TEMPORARY", 9, temp.data(), static_cast<int32_t>(temp.size()));
    const auto drawing = dbs.open("drawing");
    b1SlotTable().slotCount = 1;
    b1SetSlotDb(1, drawing.id);
    b1SlotTable().currentSlot = 1;
    ASSERT_EQ(undo_open(), 0);
    ASSERT_EQ(undo_begin("a"), 0);
    ASSERT_EQ(undo_end_plain(), 0);
    undo_watch_mark(1);
    gEvents = {{401, 1, 20, 20}};
    EXPECT_EQ(call().code, 1) << "nothing undone yet";
    ASSERT_EQ(undo_back(1), 0);
    gEvents = {{401, 1, 20, 20}};
    const Call c = call();
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.source, 0);
    EXPECT_EQ(c.code, 33);
    EXPECT_EQ(gEvents.size(), 1u) << "the click is not read";
    undo_watch_mark(0);
    EXPECT_EQ(call().code, 1);
    undo_off();
    b1ResetSlots();
    undo_on();
    undo_release_state_blocks();
    int32_t previous = 0;
    m_a5xvcb(drawing.id, &previous);
}

TEST_F(Driver, WithoutItsProgramTheDriverFailsAndPullsNothing)
{
    acResetProgramStack();
    const std::string source = dir_.file("empty.src");
    {
        std::ofstream out(source);
        out << "KLVMAIN  ZZEND    301\n";
    }
    ASSERT_EQ(actset(source.c_str(), -1), 0);
    int32_t main = 0;
    ASSERT_EQ(findProgram("KLVMAIN", &main), 0);
    ASSERT_EQ(pushProgram(main), 0);
    const Call c = call();
    EXPECT_EQ(c.status, 4);
    EXPECT_EQ(acProgramStackDepth(), 1);
}

TEST_F(Driver, AnInputEndedByARightPressTakesItsProjectionGuidesAway)
{
    // A click leaves the guides at its point; a right press that then ends
    // the command (after a rectangle's last corner) must take them away.
    drawOverlays();
    gEvents = {{401, 1, 30, 30}};
    ASSERT_EQ(call().code, 1);
    EXPECT_GT(shownOverlays(), 0) << "the guides stand at the clicked point";
    gEvents = {{401, 3, 30, 30}};
    ASSERT_EQ(call().code, 3);
    EXPECT_EQ(shownOverlays(), 0) << "the ending press leaves no guide drawn";
}

}  // namespace inputdriver_test
