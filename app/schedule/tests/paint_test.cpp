// The repaint of the schedule window: the boxes of the two-band time scale,
// labels cut at character boundaries, the step text, and the painted window
// of a fixture schedule against reference pictures.
#include <cstdint>
#include <string>
#include <vector>

#include "forms/opening.h"
#include "kvtest/reference.h"
#include "schedule/chart.h"
#include "schedule/paint.h"
#include "schedule/records.h"
#include "schedule/taskops.h"
#include "schedule/window.h"
#include "window_fixture.h"

namespace {

using scheduletest::ScheduleWindow;

int64_t civilDayNumber(int64_t y, int64_t m, int64_t d)
{
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
// Minutes from the default reference 1971-01-01 00:00.
int32_t at(int y, int m, int d, int hh = 0)
{
    return static_cast<int32_t>((civilDayNumber(y, m, d) - civilDayNumber(1971, 1, 1)) * 1440 + hh * 60);
}

class SchedulePaint : public ScheduleWindow {
protected:
    void SetUp() override
    {
        ScheduleWindow::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        ckViewState& v = ckView();
        v.field[4] = ckField{126, 4, 400, 33};
        v.field[6] = ckField{126, 39, 400, 100};
        v.columnWidth = 40;
        v.firstColumn = 0;
    }
    static void scale(int32_t unit, int32_t perColumn, int32_t origin)
    {
        ckViewState& v = ckView();
        v.unit = unit;
        v.perColumn = perColumn;
        ckSetOrigin(origin);
        // Outside a fit the origin lies one column before the time.
        v.firstColumn = 1;
    }
};

TEST_F(SchedulePaint, MonthColumnsTakeTheRealMonthLengths)
{
    scale(4, 1, at(2024, 2, 1));
    std::vector<ckScaleBox> labels = ckLabelBand();
    ASSERT_EQ(labels.size(), 10u);
    EXPECT_EQ(labels[0].time, at(2024, 2, 1));
    EXPECT_EQ(labels[1].time, at(2024, 3, 1));
    EXPECT_EQ(labels[1].time - labels[0].time, 29 * 1440);
    EXPECT_EQ(labels[0].text, "2月");
    EXPECT_EQ(labels[1].text, "3月");
    EXPECT_EQ(labels[0].x, 127);
    EXPECT_EQ(labels[0].width, 38);

    scale(4, 2, at(2023, 12, 1));
    labels = ckLabelBand();
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0].text, "12月");
    EXPECT_EQ(labels[1].time, at(2024, 2, 1));
    EXPECT_EQ(labels[1].text, "2月");
    // The top band: the year changes at the boundary of the second column.
    const std::vector<ckScaleBox> top = ckTopBand();
    ASSERT_GE(top.size(), 2u);
    // December is half of a two-month column: 20 pixels hold 3 bytes.
    EXPECT_EQ(top[0].width, 20);
    EXPECT_EQ(top[0].text, "202");
    EXPECT_EQ(top[1].text, "2024年");
}

TEST_F(SchedulePaint, TopBandByUnit)
{
    // Days: one box a month, from the left edge to the first of the next.
    scale(3, 1, at(2024, 1, 30));
    std::vector<ckScaleBox> top = ckTopBand();
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[0].text, "2024年1月");
    EXPECT_EQ(top[0].x, 126);
    EXPECT_EQ(top[0].width, 80);
    EXPECT_EQ(top[1].text, "2024年2月");
    EXPECT_EQ(top[1].x, 126 + 80 + 1);
    EXPECT_EQ(top.back().x + top.back().width, 526);
    // Hours: month / day, the boundary at the next midnight.
    scale(2, 1, at(2024, 3, 5, 20));
    top = ckTopBand();
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[0].text, "3 / 5");
    EXPECT_EQ(top[0].width, 4 * 40);
    EXPECT_EQ(top[1].text, "3 / 6");
    // Years: no top band at all.
    scale(5, 1, at(2024, 1, 1));
    EXPECT_TRUE(ckTopBand().empty());
    EXPECT_EQ(ckLabelBand()[1].text, "2025年");
}

// A fixture schedule: three general rows with four bars, one special row
// with one, the second bar of the first row selected.
class SchedulePicture : public ScheduleWindow {
protected:
    void SetUp() override
    {
        ScheduleWindow::SetUp();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        const int32_t schedule = ckCurrentSchedule();
        const int32_t a = child(schedule, "基礎工事");
        child(a, "タスク1", {at(2024, 3, 2), at(2024, 3, 5)});
        selected_ = child(a, "タスク2", {at(2024, 3, 7), at(2024, 3, 9)});
        child(child(schedule, "躯体"), "タスク3", {at(2024, 3, 4), at(2024, 3, 12)});
        child(child(schedule, "仕上げ"), "タスク4", {at(2024, 3, 10), at(2024, 3, 20)});
        child(child(schedule, "視点"), "視点1", {at(2024, 3, 1), at(2024, 3, 15)});
        ckhset();
        define202(560, 220);
        ckView().specialShown = 1;
    }
    kvui::Surface paint(int32_t unit, bool select = true)
    {
        ckViewState& v = ckView();
        v.unit = unit;
        v.perColumn = 1;
        EXPECT_EQ(ckLayoutWindow(), 0);
        EXPECT_EQ(bxhdsp(202), 0);
        ckExtents();
        ckSetOrigin(v.scheduleStart);
        ckVisibleTimes();
        // The paints the showing left pending run first, as the event loop runs them.
        kvui::Hwnd pane = nullptr;
        bxPaneHandle(202, 1, &pane);
        kvui::headless::composeWindow(pane);
        EXPECT_EQ(ckPaint(), 0);
        const int32_t rows[1] = {0}, tasks[1] = {selected_};
        if (select) ckInvertSelection(2, rows, tasks, 1);
        return shown(pane);
    }
    // The pane as shown once its paint has run.
    static kvui::Surface shown(kvui::Hwnd pane)
    {
        kvui::updateWindow(pane);
        return kvui::headless::composeWindow(pane);
    }
    static std::string reference(const std::string& name)
    {
        return std::string(KV_SCHEDULE_TEST_DATA) + "/pictures/" + name;
    }
    int32_t selected_ = 0;
};

TEST_F(SchedulePicture, DayScale)
{
    EXPECT_TRUE(kvtest::matchesReference(paint(3), reference("chart-days.png"), 0, 0));
}

TEST_F(SchedulePicture, MonthScale)
{
    EXPECT_TRUE(kvtest::matchesReference(paint(4), reference("chart-months.png"), 0, 0));
}

TEST_F(SchedulePicture, SelectionInvertedTwiceRestoresThePicture)
{
    const kvui::Surface unselected = paint(3, false);
    const kvui::Surface before = paint(3);
    const int32_t rows[1] = {0}, tasks[1] = {selected_};
    ckInvertSelection(2, rows, tasks, 1);
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(202, 1, &pane);
    const kvui::Surface plain = shown(pane);
    EXPECT_GT(kvtest::differingPixels(before, plain, 0), 100);
    // Every pixel, the ends of the dotted lines too.
    EXPECT_EQ(kvtest::differingPixels(unselected, plain, 0), 0);
    ckInvertSelection(2, rows, tasks, 1);
    EXPECT_EQ(kvtest::differingPixels(before, shown(pane), 0), 0);
}

TEST(ScheduleScaleText, LabelsAreCutAtCharacterBoundaries)
{
    struct Case {
        std::string text;
        int32_t width;
        std::string want;
    };
    const Case cases[] = {
        {"12月", 24, "12月"},       // 6 pixels a byte: fits
        {"12月", 23, "12"},         // 3 bytes of room would split 月
        {"2024年1月", 30, "2024"},  // 5 bytes: 年 would be split
        {"2024年1月", 36, "2024年"}, {"月", 6, ""}, {"3 / 5", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(ckFitLabel(c.text, c.width), c.want) << c.text << " in " << c.width;
}

TEST(ScheduleScaleText, StepText)
{
    EXPECT_EQ(ckStepText(2, 2), "   2時間");
    EXPECT_EQ(ckStepText(1, 20), "  20分  ");
    EXPECT_EQ(ckStepText(3, 9999), "9999日  ");
    EXPECT_EQ(ckStepText(4, 10000), "****ヶ月");
}

}  // namespace
