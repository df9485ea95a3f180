// The schedule window: the row fitting of its layout, the panes and fields
// of sub-window 202 defined headless through the screen toolkit, and the
// fit modes and time extent that choose the chart's scale.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "db/delete.h"
#include "forms/cells.h"
#include "hlwa4/record.h"
#include "kvsys/clock.h"
#include "schedule/chart.h"
#include "schedule/records.h"
#include "schedule/window.h"
#include "window_fixture.h"

namespace {

using scheduletest::ScheduleDrawing;
using scheduletest::ScheduleWindow;

TEST(ScheduleLayout, RowFittingCases)
{
    std::ifstream in(KV_SCHEDULE_TEST_DATA "/layout.cases");
    ASSERT_TRUE(in.good());
    int count = 0;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        std::string kind, arrow;
        if (!(words >> kind) || kind[0] == '#') continue;
        SCOPED_TRACE("layout.cases line " + std::to_string(line));
        ASSERT_EQ(kind, "fit");
        int32_t w = 0, h = 0, mode = 0, r = 0, s = 0, rows = 0;
        ckRowFit want;
        ASSERT_TRUE(words >> w >> h >> mode >> r >> s >> rows >> arrow >> want.width >> want.height >> want.rowHeight >>
                    want.general >> want.special);
        const ckRowFit got = ckFitRows(w, h, mode, r, s, rows);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
        EXPECT_EQ(got.rowHeight, want.rowHeight);
        EXPECT_EQ(got.general, want.general);
        EXPECT_EQ(got.special, want.special);
        ++count;
    }
    EXPECT_GE(count, 8);
}

class ScheduleWindowLayout : public ScheduleWindow {};

TEST_F(ScheduleWindowLayout, ChartFieldsFollowTheWindowSize)
{
    define202(500, 300);
    ckView().specialShown = 2;
    ASSERT_EQ(ckLayoutWindow(), 0);
    int32_t open = 0;
    bxWindowOpenState(202, &open);
    EXPECT_NE(open, 0);
    // Field 6, the general chart, right of the names and below the scale.
    const Rect chart = item(1, 6);
    EXPECT_EQ(chart.x, 126);
    EXPECT_EQ(chart.y, 39);
    EXPECT_EQ(chart.width, 500 - 145);
    EXPECT_EQ(chart.height, 7 * 20);
    // The special areas take what is left below the seven general rows.
    const Rect special = item(1, 8);
    EXPECT_EQ(special.y, 39 + 7 * 20);
    EXPECT_EQ(special.height, 300 - 112 - 7 * 20);
    EXPECT_EQ(ckView().generalShown, 7);
    EXPECT_EQ(ckView().specialShown, 2);
    EXPECT_EQ(ckView().field[6].width, 355);
    // The play bar at the bottom with its slider across.
    int32_t flags = 0, x = 0, y = 0, w = 0, h = 0;
    bxPaneFlags(202, 4, &flags, &x, &y, &w, &h);
    EXPECT_EQ(y, 300 - 54);
    EXPECT_EQ(h, 54);
    EXPECT_EQ(item(4, 3).width, 500 - 92);
    // Visible columns: ceil(355 / 40).
    EXPECT_EQ(ckView().visibleColumns, 9);
}

TEST_F(ScheduleWindowLayout, RecordingPanelsOnlyInRecordMode)
{
    define202(600, 300);
    ASSERT_EQ(ckLayoutWindow(), 0);
    for (const int32_t p : {11, 12, 13}) EXPECT_EQ(item(p, 1).width, 0) << "pane " << p;
    int32_t flags = -1, x = 0, y = 0, w = 0, h = 0;
    bxPaneFlags(202, 12, &flags, &x, &y, &w, &h);
    EXPECT_EQ(w, 0);

    ckSetRecordMode(1);
    ASSERT_EQ(ckLayoutWindow(), 0);
    const Rect total = item(12, 1);
    EXPECT_EQ(total.width, 42);
    EXPECT_EQ(item(12, 2).x, 24);
    bxPaneFlags(202, 12, &flags, &x, &y, &w, &h);
    EXPECT_EQ(x, 379);
    EXPECT_EQ(y, 300 - 21);
    // Leaving record mode takes the panels away again.
    ckSetRecordMode(0);
    ASSERT_EQ(ckLayoutWindow(), 0);
    EXPECT_EQ(item(12, 1).width, 0);
}

TEST_F(ScheduleWindowLayout, NarrowWindowLaidOutAtTheLeastWidth)
{
    define202(200, 120);
    ckView().specialShown = 1;
    ASSERT_EQ(ckLayoutWindow(), 0);
    EXPECT_EQ(ckView().windowWidth, 225);
    EXPECT_EQ(ckView().windowHeight, 152);
    EXPECT_EQ(item(1, 6).width, 225 - 145);
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(202, &x, &y, &w, &h);
    EXPECT_EQ(w, 225);
}

// Minutes from the default reference 1971-01-01 00:00 (civil-calendar days).
int64_t civilDays(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
int32_t refMinutes(int y, int m, int d, int hh = 0, int mm = 0)
{
    return static_cast<int32_t>((civilDays(y, m, d) - civilDays(1971, 1, 1)) * 1440 + hh * 60 + mm);
}

TEST_F(ScheduleWindowLayout, FitModesScaleTheChartToItsFields)
{
    // A general chart 400 wide: ten columns of 40.
    define202(545, 300);
    ASSERT_EQ(ckLayoutWindow(), 0);
    ckViewState& v = ckView();
    ASSERT_EQ(v.field[6].width, 400);
    v.generalCount = 1;
    v.unit = 2;
    v.perColumn = 1;
    v.scheduleStart = refMinutes(1971, 1, 1, 8);
    v.scheduleEnd = refMinutes(1971, 1, 1, 20);
    ASSERT_EQ(ckFitView(10), 0);
    EXPECT_EQ(v.fitMode, 10);
    EXPECT_EQ(v.unit, 2);
    EXPECT_EQ(v.perColumn, 2);  // 720 minutes over 10 columns of an hour, rounded up
    // Leaving the fit gives the scale from before back.
    ASSERT_EQ(ckFitView(0), 0);
    EXPECT_EQ(v.perColumn, 1);
    EXPECT_EQ(v.rowHeight, 20);

    // Month: days per column grow until a column is wider than 20 pixels.
    ASSERT_EQ(ckFitView(4), 0);
    EXPECT_EQ(v.unit, 3);
    EXPECT_EQ(v.perColumn, 2);
    EXPECT_EQ(v.columnWidth, 400 * 2 / 31);
    ASSERT_EQ(ckFitView(6), 0);
    EXPECT_EQ(v.perColumn, 1);
    EXPECT_EQ(v.columnWidth, 400 / 7);

    // No rows, or a unit outside 1-5: the whole fit refuses.
    ASSERT_EQ(ckFitView(0), 0);
    v.generalCount = 0;
    EXPECT_EQ(ckFitView(10), 1);
    v.generalCount = 1;
    v.unit = 9;
    EXPECT_EQ(ckFitView(10), 1);
    EXPECT_EQ(v.unit, 3);
    EXPECT_EQ(v.fitMode, 0);
}

class ScheduleExtents : public ScheduleDrawing {
protected:
    void TearDown() override
    {
        kvsys::setClockOverride(std::nullopt);
        ScheduleDrawing::TearDown();
    }
    static void fixClock(int y, int m, int d, int hh, int mm)
    {
        kvsys::ClockOverride c;
        c.unixSeconds = (civilDays(y, m, d) * 1440 + hh * 60 + mm) * 60;
        kvsys::setClockOverride(c);
    }
};

TEST_F(ScheduleExtents, EmptyScheduleSpansOneUnitFromEightTomorrow)
{
    fixClock(2025, 4, 1, 9, 0);
    ASSERT_EQ(ckOpenSchedule(0), 0);
    ckExtents();
    const int32_t start = refMinutes(2025, 4, 2, 8);
    EXPECT_EQ(ckView().scheduleStart, start);
    EXPECT_EQ(ckView().scheduleEnd, start + 1);
    EXPECT_EQ(data(ckCurrentSchedule()).at(0), start);
    EXPECT_EQ(data(ckCurrentSchedule()).at(1), start + 1);
    // At the end of a month tomorrow is in the next one. The span the
    // empty schedule holds stays: a drawing opened on another day is not
    // changed by its opening.
    fixClock(2024, 2, 29, 23, 59);
    ckExtents();
    EXPECT_EQ(ckView().scheduleStart, refMinutes(2024, 3, 1, 8));
    EXPECT_EQ(data(ckCurrentSchedule()).at(0), start);
    EXPECT_EQ(data(ckCurrentSchedule()).at(1), start + 1);
}

TEST_F(ScheduleExtents, AScheduleWhoseTasksWentTakesTheEmptySpanOnce)
{
    fixClock(2025, 4, 1, 9, 0);
    ASSERT_EQ(ckOpenSchedule(0), 0);
    const int32_t schedule = ckCurrentSchedule();
    const int32_t task = child(schedule, "視点", {100, 2000});
    ckExtents();
    ASSERT_EQ(data(schedule).at(1), 2000);
    ASSERT_EQ(b4DeleteTree(&task, 1), 0);
    ckExtents();
    const int32_t start = refMinutes(2025, 4, 2, 8);
    EXPECT_EQ(data(schedule).at(0), start);
    EXPECT_EQ(data(schedule).at(1), start + 1);
}

TEST_F(ScheduleExtents, TasksGiveEarliestStartAndLatestEnd)
{
    ASSERT_EQ(ckOpenSchedule(0), 0);
    const int32_t schedule = ckCurrentSchedule();
    const int32_t row = child(schedule, "工程");
    child(row, "タスク1", {500, 900});
    child(row, "タスク2", {300, 700});
    // A single-task row carries its own times.
    child(schedule, "視点", {100, 2000});
    ckExtents();
    EXPECT_EQ(ckView().scheduleStart, 100);
    EXPECT_EQ(ckView().scheduleEnd, 2000);
    EXPECT_EQ(data(schedule).at(0), 100);
    EXPECT_EQ(data(schedule).at(1), 2000);
}

}  // namespace
