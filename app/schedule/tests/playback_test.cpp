// Playback: the calendar and slider arithmetic, the time texts, the play
// loops from their ranges until a left press, record mode and the recording
// into the video output.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "fixture.h"
#include "hlwaz/latebound.h"
#include "output/api.h"
#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/display.h"
#include "schedule/frames.h"
#include "schedule/playback.h"
#include "schedule/recording.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "shell/driver.h"
#include "window/events.h"

namespace {

using kv::schedule::playbackServices;

// Checks the calendar and slider arithmetic, then runs the play and recording loops without a user
// or a real video file. The fixture replaces the check for a left press, which the loops make once
// per step, with a function that notes the current time and can end the loop. Recording goes
// through a substitute output table that counts opens, frames and closes. The view, recording
// state, services and output table are shared between tests, so SetUp gives them known values and
// TearDown puts back the defaults.
TEST(PlaybackArithmetic, DaysInMonthFollowTheGregorianLeapYears)
{
    struct Case {
        int32_t year, month, days;
    };
    // 1900 divides by 100 but not by 400, so it is no leap year, while 2000 is. A month outside
    // the calendar gives 0.
    const Case cases[] = {{2000, 2, 29}, {1900, 2, 28},  {2024, 2, 29}, {2023, 2, 28}, {2023, 1, 31},
                          {2023, 4, 30}, {2023, 12, 31}, {2023, 9, 30}, {2023, 13, 0}};
    for (const Case& c : cases) EXPECT_EQ(ckDaysInMonth(c.year, c.month), c.days) << c.year << "/" << c.month;
}

TEST(PlaybackArithmetic, SliderPressesCountWithinFivePixelsAndClampToTheRange)
{
    // Slider 100 wide at 50; range [1000, 1920]: 10 minutes a pixel.
    struct Case {
        int32_t x;
        int32_t counts, time;
    };
    // The range lies between x 54 and 146, 4 pixels in from each edge: 92 pixels for 920 minutes.
    // A press at 100 is 46 pixels along, which gives 1000 + 46 * 10 = 1460.
    const Case cases[] = {
        {46, 1, 1000},                                                  // 4 left of the slider, clamped to the start
        {45, 0, 0},                                                     // 5 left: not counted
        {54, 1, 1000}, {100, 1, 1460}, {146, 1, 1920}, {153, 1, 1920},  // 4 right of the right edge (149)
        {154, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t t = 0;
        EXPECT_EQ(ckSliderTime(c.x, 50, 100, 1000, 1920, &t), c.counts) << c.x;
        // The time is compared only for presses that count.
        if (c.counts) {
            EXPECT_EQ(t, c.time) << c.x;
        }
    }
    // A schedule of many years on a wide slider stays in range (64-bit products).
    int32_t t = 0;
    // The press is halfway along, so the result is about half of INT_MAX, but a pixel offset near
    // 2000 times that range is far beyond 32 bits.
    ASSERT_EQ(ckSliderTime(2000, 0, 4000, 0, INT_MAX - 10, &t), 1);
    EXPECT_GT(t, 1000000000);
    // The time lies 100 past the end of the range, so the marker is held at the right end.
    EXPECT_EQ(ckSliderMarkerX(INT_MAX - 100, 0, 4000, 0, INT_MAX - 200, 60), 3994);
    EXPECT_EQ(ckSliderMarkerX(-100, 0, 4000, 0, 1000, 60), 5) << "clamped to the left";
}

class Playback : public scheduletest::ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        // The state outlives a single test, and a time left set would change where the next play
        // starts.
        ckRecording() = ckRecordingState{};
        // Unit 1 is minutes, so a step is 10 minutes, and with the schedule at 100 to 150 the
        // loops reach from 90 to 160.
        ckView().playUnit = 1;
        ckView().playCount = 10;
        ckView().scheduleStart = 100;
        ckView().scheduleEnd = 150;
        shown.clear();
        pressAfter = -1;
        // Stands in for the mouse check. It adds the current time to the list, or -1 if none is
        // set, and reports a press once the list holds pressAfter entries. It captures the
        // fixture, so it must be removed before the fixture is gone.
        playbackServices().leftPressWaiting = [this](bool) {
            shown.push_back(ckRecording().timeSet ? ckRecording().currentTime : -1);
            return pressAfter >= 0 && static_cast<int32_t>(shown.size()) >= pressAfter;
        };
        messages.clear();
        // The sink captures nothing, which is why the message list is static; being shared, it is
        // cleared before each test.
        b1SetMessageSink([](const char* routine, int32_t number, int32_t) {
            messages.push_back(std::string(routine) + " " + std::to_string(number));
        });
    }
    void TearDown() override
    {
        // The sink, services and output table go back to their defaults before the base fixture
        // closes down.
        b1SetMessageSink(nullptr);
        kv::schedule::resetPlaybackServices();
        ::kv::lateTable<OutputApi>().install(nullptr);
        ckSetRecordMode(0);
        ScheduleDrawing::TearDown();
    }
    std::vector<int32_t> shown;
    // A negative value means that no press ever comes.
    int32_t pressAfter = -1;
    static inline std::vector<std::string> messages;
};

TEST_F(Playback, ForwardAndBackwardRunFromOneStepOutsideTheScheduleToTheOther)
{
    ckPlay(0);
    EXPECT_EQ(shown, (std::vector<int32_t>{90, 100, 110, 120, 130, 140, 150, 160}));
    EXPECT_EQ(ckPlaying(), 0);
    // The forward run left 160 as the current time. Clearing it makes the backward run start from
    // its own end of the range.
    ckRecording().timeSet = 0;
    shown.clear();
    ckPlay(1);
    EXPECT_EQ(shown, (std::vector<int32_t>{160, 150, 140, 130, 120, 110, 100, 90}));

    // From E + 2 x step nothing is shown; from between it shows E + step once.
    ckSetC(180);
    shown.clear();
    ckPlay(0);
    EXPECT_TRUE(shown.empty());
    // 165 lies between 150 + 10 and 150 + 20, so the one closing step at 160 is still shown. At
    // 180, beyond 170, there was nothing left to play.
    ckSetC(165);
    ckPlay(0);
    EXPECT_EQ(shown, std::vector<int32_t>{160});
}

TEST_F(Playback, ALeftPressEndsTheLoopsAfterItsStep)
{
    // The third check reports the press, and by then 110 has been set, so it is the last time in
    // the list.
    pressAfter = 3;
    ckPlay(0);
    EXPECT_EQ(shown, (std::vector<int32_t>{90, 100, 110}));
    ckRecording().timeSet = 0;
    // The press is counted by the length of the list, so it must be emptied before each run.
    shown.clear();
    ckPlay(2);
    EXPECT_EQ(shown, (std::vector<int32_t>{90, 100, 110}));
    EXPECT_EQ(ckPlaying(), 0);
    // The repeat starts over at the range's start once past its end.
    ckSetC(150);
    shown.clear();
    // The repeat goes 150, 160 and then back to 90. It has no end of its own, so the press at the
    // fourth step is what stops it.
    pressAfter = 4;
    ckPlay(2);
    EXPECT_EQ(shown, (std::vector<int32_t>{150, 160, 90, 100}));
}

TEST_F(Playback, TheCurrentTimeIsSetAndClearedWithTheWindowsScope)
{
    const int32_t frame = ckFrameCounter();
    ckSetC(120);
    EXPECT_EQ(ckRecording().timeSet, 1);
    EXPECT_EQ(ckRecording().currentTime, 120);
    EXPECT_EQ(ckFrameCounter(), frame + 1);
    ckSetC(-1);
    EXPECT_EQ(ckRecording().timeSet, 0);
    char date[16], time[8];
    ckTimeTexts(-1, date, time);
    EXPECT_STREQ(date, "0000/00/00");
    EXPECT_STREQ(time, "00:00");
    // The next increment would overflow, so the counter has to go to 1, and not to 0 or a negative
    // number.
    ckSetFrameCounter(INT_MAX);
    ckSetC(0);
    EXPECT_EQ(ckFrameCounter(), 1) << "the counter starts again after the maximum";
}

TEST_F(Playback, RecordModeNeedsAnAviOutputTask)
{
    // The schedule has no AVI output row yet, so the switch is refused with a message and the mode
    // stays off.
    EXPECT_EQ(ckToggleRecordMode(), 1);
    EXPECT_EQ(messages, std::vector<std::string>{"ckhopn 4401"});
    EXPECT_EQ(ckRecordMode(), 0);
    const int32_t row = child(ckCurrentSchedule(), "AVI出力");
    child(row, "AVI出力1", {100, 120});
    ckhset();
    EXPECT_EQ(ckToggleRecordMode(), 0);
    EXPECT_EQ(ckRecordMode(), 1);
    EXPECT_EQ(ckToggleRecordMode(), 0);
    EXPECT_EQ(ckRecordMode(), 0);
}

// The frames take the effects of the AVI task running at the time set; the
// entry read gives its position in the data record, not a failure.
TEST_F(Playback, TheRunningAviTasksEffectsAreSetWithTheTimeAndClearedOutsideIt)
{
    const int32_t row = child(ckCurrentSchedule(), "AVI出力");
    child(row, "AVI出力1", {100, 120});
    const int32_t grey = child(row, "AVI出力2", {200, 220});
    // The first byte comes back as the kind (3) and the second as the canvas (1).
    const signed char bytes[4] = {3, 1, 0, 0};
    ASSERT_EQ(ckPutEntry(grey, kCkEntryFrameEffects, bytes, 4), 0);
    ckhset();
    struct Case {
        int32_t t, kind, canvas;
    };
    // Times inside and outside the second task alternate, so effects left over from the step
    // before would show. 200 and 220 are its bounds and both count as inside; at 110 the first
    // task runs, but it has no effects stored.
    for (const Case c : {Case{210, 3, 1}, Case{110, 0, 0}, Case{200, 3, 1}, Case{230, 0, 0}, Case{220, 3, 1}}) {
        ckSetC(c.t);
        // Starting at -1 shows up an output that was not written, since 0 is a valid answer.
        int32_t kind = -1, canvas = -1, pov = -1;
        ckGetFrameEffects(&kind, &canvas, &pov);
        EXPECT_EQ(kind, c.kind) << "at " << c.t;
        EXPECT_EQ(canvas, c.canvas) << "at " << c.t;
        EXPECT_EQ(pov, 0) << "at " << c.t;
    }
    ckSetC(-1);
    int32_t kind = -1, canvas = -1, pov = -1;
    ckGetFrameEffects(&kind, &canvas, &pov);
    EXPECT_EQ(kind + canvas + pov, 0) << "no time, no effects";
}

struct VideoDouble {
    // refuseAfter is the number of the frame to refuse, and -1 refuses none. install() resets only
    // the counters and times, so a test has to set refuseAfter and openResult itself.
    static inline int32_t opens = 0, frames = 0, closes = 0, refuseAfter = -1, openResult = 0;
    static inline std::vector<int32_t> times;
    static void install()
    {
        opens = frames = closes = 0;
        times.clear();
        // Starts from a copy of the current table, so entries other than the three video calls
        // stay as they were.
        OutputApi api = ::kv::lateTable<OutputApi>().get();
        api.b1VideoOpen = [](int32_t, int32_t w, int32_t h, int32_t, int32_t) {
            ++opens;
            EXPECT_EQ(w, 8);
            EXPECT_EQ(h, 4);
            return openResult;
        };
        api.b1VideoFrame = [](const void*, int32_t bytes) {
            // A 40-byte bitmap header and 4 rows of 24 bytes, that is 8 pixels of 3 bytes.
            EXPECT_EQ(bytes, 40 + 4 * 24);
            times.push_back(ckRecording().currentTime);
            // The count goes up before the comparison, so the refused frame is counted too.
            return ++frames == refuseAfter ? 1 : 0;
        };
        api.b1VideoClose = [] { ++closes; };
        ::kv::lateTable<OutputApi>().install(&api);
    }
};

TEST_F(Playback, RecordingHandsEachStepsFrameToTheVideoOutputAndClosesItOnce)
{
    const int32_t row = child(ckCurrentSchedule(), "AVI出力");
    // The later task is entered first, so the order of the frames below must come from the times
    // and not from the order of entry.
    child(row, "AVI出力1", {200, 230});
    child(row, "AVI出力2", {100, 115});
    ckhset();
    ckSetRecordMode(1);
    playbackServices().recordingWindow = [] { return 3; };
    playbackServices().frameSize = [](int32_t, int32_t* w, int32_t* h) {
        *w = 8, *h = 4;
        return true;
    };
    playbackServices().capture = [](int32_t, int32_t* w, int32_t* h, std::vector<unsigned char>* dib) {
        *w = 8, *h = 4;
        dib->assign(40 + 4 * 24, 0);
        return true;
    };
    VideoDouble::openResult = 0;
    VideoDouble::refuseAfter = -1;
    VideoDouble::install();
    ckravi(0);
    EXPECT_EQ(VideoDouble::opens, 1);
    // The last step of a task is shortened to its end: 110 is followed by 115, not 120. The gap up
    // to 200 is skipped.
    EXPECT_EQ(VideoDouble::times, (std::vector<int32_t>{100, 110, 115, 200, 210, 220, 230}));
    EXPECT_EQ(VideoDouble::closes, 1);

    VideoDouble::install();
    ckRecording().timeSet = 0;
    ckravi(1);
    // Backward the steps count down from each task's end, so the second task gives 115, 105 and
    // then 100, not the times of the forward run.
    EXPECT_EQ(VideoDouble::times, (std::vector<int32_t>{230, 220, 210, 200, 115, 105, 100}));
    EXPECT_EQ(VideoDouble::closes, 1);

    // A refused frame ends the recording; the output is closed once all the same.
    VideoDouble::install();
    // Set to 2, the second frame is refused, and nothing after it is handed over.
    VideoDouble::refuseAfter = 2;
    ckRecording().timeSet = 0;
    ckravi(0);
    EXPECT_EQ(VideoDouble::frames, 2);
    EXPECT_EQ(VideoDouble::closes, 1);

    // Not opened (the defaults, or a cancel): no frame is taken, closed once.
    VideoDouble::install();
    VideoDouble::openResult = 1;
    shown.clear();
    ckravi(0);
    EXPECT_EQ(VideoDouble::frames, 0);
    EXPECT_EQ(VideoDouble::closes, 1);
    ::kv::lateTable<OutputApi>().install(nullptr);
    ckravi(0);
    // The list was last emptied before the refused opening, so it covers both that run and the one
    // with the default table.
    EXPECT_TRUE(shown.empty()) << "nothing played without an open video";
}

}  // namespace
