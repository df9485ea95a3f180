// Recording mode: the tasks of the "AVI出力" row and the three recording
// values of the play bar kept consistent with the step and the current time.
#include <cstdint>
#include <string>

#include "forms/lists.h"
#include "schedule/chart.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "window/controls.h"
#include "window_fixture.h"

namespace {

using scheduletest::ScheduleWindow;

class ScheduleRecording : public ScheduleWindow {
protected:
    void SetUp() override
    {
        ScheduleWindow::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        ckRecording() = ckRecordingState{};
        ckSetRecordMode(1);
        define202(600, 300);
        ASSERT_EQ(ckLayoutWindow(), 0);
    }
    // A special row "AVI出力" with one task from start to end.
    void aviTask(int32_t start, int32_t end)
    {
        const int32_t row = child(ckCurrentSchedule(), "AVI出力");
        child(row, "AVI出力1", {start, end});
        ckhset();
    }
    static void askSeconds(int32_t pane, int32_t value)
    {
        kvui::Hwnd h = nullptr;
        bxControlHandle(202, pane, 2, &h);
        ASSERT_NE(h, nullptr);
        ajwUpDownSetPos(h, value);
    }
};

TEST_F(ScheduleRecording, WithoutAnAviRowTheValuesAreAtTheirLowest)
{
    struct Case {
        int32_t fps, lowest;
    };
    for (const Case c : {Case{30, 0}, Case{1, 4}, Case{3, 1}}) {
        ckRecording().framesPerSecond = c.fps;
        ckRecordStep(3);
        EXPECT_EQ(ckRecording().totalSeconds, c.lowest) << c.fps;
        EXPECT_EQ(ckRecording().reverseSeconds, c.lowest) << c.fps;
    }
    int32_t ids[4], n = -1, more = -1;
    EXPECT_EQ(ckAviTasks(ids, 4, &n, &more), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(ScheduleRecording, CurrentTimeSplitsTheTasksForwardAndBackward)
{
    aviTask(100, 200);
    ckRecordStep(0);
    EXPECT_EQ(ckRecording().forward, 100);
    EXPECT_EQ(ckRecording().backward, 100);
    ckRecording().timeSet = 1;
    ckRecording().currentTime = 150;
    ckRecordStep(0);
    EXPECT_EQ(ckRecording().forward, 50);
    EXPECT_EQ(ckRecording().backward, 50);
    // Past the task's end nothing is left to play forward.
    ckRecording().currentTime = 250;
    ckRecordStep(0);
    EXPECT_EQ(ckRecording().forward, 0);
    EXPECT_EQ(ckRecording().backward, 100);
}

TEST_F(ScheduleRecording, AskedTotalSetsTheStep)
{
    aviTask(0, 6000);
    ckRecordStep(0);
    askSeconds(12, 10);
    ckRecordStep(4);
    // 6000 minutes in 10 s x 30 frames: a frame every 20 minutes.
    EXPECT_EQ(ckView().playUnit, 1);
    EXPECT_EQ(ckView().playCount, 20);
    EXPECT_EQ(std::string(ckRecording().stepText), "  20分  ");
    EXPECT_EQ(ckRecording().totalSeconds, 10);
    // The same total again changes nothing.
    ckRecordStep(4);
    EXPECT_EQ(ckView().playCount, 20);
    EXPECT_EQ(ckRecording().totalSeconds, 10);
    // A total whose step is a whole number of hours is kept in hours.
    askSeconds(12, 1);
    ckRecordStep(4);
    EXPECT_EQ(ckView().playUnit, 1);
    EXPECT_EQ(ckView().playCount, 200);
    askSeconds(12, 5);
    ckRecording().framesPerSecond = 1;
    ckRecordStep(4);
    EXPECT_EQ(ckView().playUnit, 2);
    EXPECT_EQ(ckView().playCount, 20);
    EXPECT_EQ(std::string(ckRecording().stepText), "  20時間");
}

TEST_F(ScheduleRecording, SingleTaskRowGivesItselfAndRefusesNoRoom)
{
    const int32_t row = child(ckCurrentSchedule(), "AVI出力", {10, 20});
    ckhset();
    int32_t ids[2] = {}, n = -1, more = -1;
    EXPECT_EQ(ckAviTasks(ids, 2, &n, &more), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(ids[0], row);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(ckAviTasks(ids, 0, &n, &more), 1);
    EXPECT_EQ(n, 0);
}

TEST_F(ScheduleRecording, NothingOutsideRecordMode)
{
    aviTask(0, 6000);
    ckSetRecordMode(0);
    ckRecording().totalSeconds = 77;
    ckRecordStep(0);
    EXPECT_EQ(ckRecording().totalSeconds, 77);
}

}  // namespace
