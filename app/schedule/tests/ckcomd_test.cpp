// The schedule tool commands through the program store, with the window
// there: new and deleted schedules as undo steps, the fit command, and the
// statuses of the loop.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "kvui/winconst.h"
#include "schedule/chart.h"
#include "schedule/ckcomd.h"
#include "schedule/ckmain.h"
#include "schedule/records.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "window_fixture.h"

namespace {

class ToolCommands : public scheduletest::ScheduleWindow {
protected:
    void SetUp() override
    {
        ScheduleWindow::SetUp();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        useSlot();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        ASSERT_EQ(undo_open(), 0);
        define202(545, 300);
        b1SetMessageSink([](const char* routine, int32_t number, int32_t value) {
            ADD_FAILURE() << routine << " reported " << number << " " << value;
        });
    }
    void TearDown() override
    {
        b1SetMessageSink(nullptr);
        releaseSlot();
        ScheduleWindow::TearDown();
    }
    // Tool command text run through CKMAIN's operation 101.
    int32_t run(const std::string& text)
    {
        const std::string line = "CKCOMD;" + text;
        EXPECT_EQ(acQueueCommandText(line.data(), static_cast<int32_t>(line.size())), 0);
        const int32_t depth = acProgramStackDepth();
        const int32_t r = CKMAIN(nullptr, nullptr);
        EXPECT_EQ(acProgramStackDepth(), depth);
        return r;
    }
    static std::vector<int32_t> schedules() { return related(ckFindRoot(0), kCkRelChildren); }
};

TEST_F(ToolCommands, NewScheduleIsFirstAndOpensNextTime)
{
    const int32_t first = ckCurrentSchedule();
    const int32_t step = undo_current_step();
    EXPECT_EQ(run("CKNEW;"), 0);
    EXPECT_NE(undo_current_step(), step);
    EXPECT_EQ(caption(), "工程表新規生成");
    const std::vector<int32_t> all = schedules();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(name(all[0]), "工程表2");
    EXPECT_EQ(all[1], first);
    EXPECT_EQ(ckCurrentSchedule(), all[0]);
    // The drawing opens with the first schedule of the root.
    ckCloseSchedule();
    ASSERT_EQ(ckOpenSchedule(0), 0);
    EXPECT_EQ(ckCurrentSchedule(), all[0]);
}

TEST_F(ToolCommands, DeletingTheOnlyScheduleMakesTheNextInTheSameStep)
{
    const int32_t first = ckCurrentSchedule();
    child(first, "工程", {0, 10});
    const int32_t step = undo_current_step();
    // No: nothing changes and no step is opened.
    kvui::headless::answerNextModal(kvui::IDNO);
    EXPECT_EQ(run("CKDEL;"), 0);
    EXPECT_EQ(undo_current_step(), step);
    EXPECT_EQ(schedules().size(), 1u);
    kvui::headless::answerNextModal(kvui::IDYES);
    EXPECT_EQ(run("CKDEL;"), 0);
    EXPECT_EQ(caption(), "工程表削除");
    const std::vector<int32_t> all = schedules();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(name(all[0]), "工程表2");
    EXPECT_EQ(ckCurrentSchedule(), all[0]);
    EXPECT_TRUE(childNames(all[0]).empty());
    // One step back gives the deleted schedule with its row, and no other.
    ASSERT_EQ(undo_back(1), 0);
    EXPECT_EQ(schedules(), std::vector<int32_t>{first});
    EXPECT_EQ(childNames(first), std::vector<std::string>{"工程"});
}

TEST_F(ToolCommands, FitCommandScalesAndReopensTheWindow)
{
    const int32_t schedule = ckCurrentSchedule();
    child(child(schedule, "工程"), "タスク1", {480, 1200});
    ckView().unit = 2;
    ckView().perColumn = 1;
    // The window shows the schedule's extent before the fit is asked for.
    ASSERT_EQ(ckOpenWindow(), 0);
    ckRefresh();
    EXPECT_EQ(run("CKFIT 10;"), 0);
    int32_t open = 0;
    bxWindowOpenState(202, &open);
    EXPECT_NE(open, 0);
    EXPECT_EQ(ckView().fitMode, 10);
    EXPECT_EQ(ckView().perColumn, 2);  // 08:00-20:00 over ten hour columns
    EXPECT_EQ(run("CKFIT 0;"), 0);
    EXPECT_EQ(ckView().fitMode, 0);
    EXPECT_EQ(ckView().perColumn, 1);
}

TEST_F(ToolCommands, WithoutTheProgramTheCommandsAnswer10)
{
    const std::string source = dir_.file("OTHER.SRC");
    std::ofstream(source) << "OTHER    NOP      1     OTHER PROGRAM\n";
    ASSERT_EQ(actset(source.data(), static_cast<int32_t>(source.size())), 0);
    EXPECT_EQ(CKCOMD(), 10);
    EXPECT_EQ(acProgramStackDepth(), 0);
}

}  // namespace
