// The chart geometry: column times, x and time both ways, the origin and
// its alignment, bars, hits and snapping.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "schedule/chart.h"

namespace {

using scheduletest::ScheduleDrawing;

// Minutes from the drawing's default reference, 1971-01-01 00:00, to a
// date: days counted from the civil calendar, independent of the calendar
// service the chart uses.
int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February count to the year before, so that a leap day falls at the end of the
    // counted year.
    y -= m <= 2;
    // Subtracting 399 makes the division round down for negative years: y = -1 gives era -1, not
    // 0.
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    // The day within a year that starts on 1 March: that day gives 0, and 1 February gives (153 *
    // 11 + 2) / 5 = 337.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 years have 146097 days; 719468 moves day 0 from 1 March of year 0 to 1970-01-01.
    return era * 146097 + doe - 719468;
}
int32_t minutes(int y, int m, int d, int hh = 0, int mm = 0)
{
    // Both dates count from the same day, which drops out in the difference: minutes(1971, 1, 2)
    // is 1440.
    return static_cast<int32_t>((daysFromCivil(y, m, d) - daysFromCivil(1971, 1, 1)) * 1440 + hh * 60 + mm);
}

class Chart : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        freshView();
    }
    // The default view with the chart fields from x 100, 400 wide.
    static void freshView()
    {
        ckViewState& v = ckView();
        v = ckViewState{};
        for (const int f : {4, 6, 8}) v.field[f] = ckField{100, 50, 400, 200};
        v.field[5] = v.field[7] = ckField{0, 50, 100, 200};
    }
};

// The cases of chart.cases beside this file.
struct ChartCase {
    int line = 0;
    std::string kind;
    std::vector<std::string> fields;
};

std::vector<ChartCase> chartCases()
{
    std::vector<ChartCase> out;
    std::ifstream in(KV_SCHEDULE_TEST_DATA "/chart.cases");
    // An EXPECT, since gtest's ASSERT macros cannot be used in a function that returns a value.
    // The caller's demand for at least 15 cases stops the test if the file is missing.
    EXPECT_TRUE(in.good());
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text);
        ChartCase c;
        c.line = line;
        // Blank lines and those starting with # are skipped but still counted, so c.line matches
        // the file.
        if (!(words >> c.kind) || c.kind[0] == '#') continue;
        for (std::string w; words >> w;) c.fields.push_back(w);
        out.push_back(c);
    }
    return out;
}

// A time field: a date, a date with a time of day, or minutes.
int32_t timeField(const std::string& f)
{
    int y = 0, m = 0, d = 0, hh = 0, mm = 0;
    // A plain number such as -1440 fills one conversion and goes on to stol. A date fills three
    // and leaves hh and mm at 0; a date with a time fills all five.
    if (std::sscanf(f.c_str(), "%d-%d-%dT%d:%d", &y, &m, &d, &hh, &mm) >= 3 && f.find('-', 1) != std::string::npos)
        return minutes(y, m, d, hh, mm);
    return static_cast<int32_t>(std::stol(f));
}

TEST_F(Chart, TheCasesOfTheCasesFile)
{
    const std::vector<ChartCase> cases = chartCases();
    ASSERT_GE(cases.size(), 15u);
    for (const ChartCase& c : cases) {
        SCOPED_TRACE("chart.cases line " + std::to_string(c.line));
        std::vector<int32_t> v;
        for (const std::string& f : c.fields) v.push_back(timeField(f));
        freshView();
        ckViewState& view = ckView();
        if (c.kind == "xtime") {
            // The fields are unit, perColumn, columnWidth, origin, firstColumn, the x offset
            // within the chart field, and the time. The case is checked in both directions, so the
            // two conversions must undo each other there.
            ASSERT_EQ(v.size(), 7u);
            view.unit = v[0];
            view.perColumn = v[1];
            view.columnWidth = v[2];
            view.origin = v[3];
            view.firstColumn = v[4];
            int32_t t = 0;
            ckXToTime(202, 1, 6, 100 + v[5], &t);
            EXPECT_EQ(t, v[6]);
            EXPECT_EQ(ckTimeToX(202, 1, 6, v[6]), 100 + v[5]);
        } else if (c.kind == "origin") {
            // The fields are unit, fitMode, one time serving as both start and end of the
            // schedule, and the expected origin.
            ASSERT_EQ(v.size(), 4u);
            view.unit = v[0];
            view.perColumn = 1;
            view.fitMode = v[1];
            view.scheduleEnd = v[2];
            ckSetOrigin(v[2]);
            EXPECT_EQ(view.origin, v[3]);
            EXPECT_GE(view.columnCount, view.visibleColumns + 1);
        } else if (c.kind == "column") {
            // The fields are unit, perColumn, origin, the column number, and that column's
            // expected start and end.
            ASSERT_EQ(v.size(), 6u);
            view.unit = v[0];
            view.perColumn = v[1];
            view.origin = v[2];
            int32_t s = 0, e = 0;
            ckColumnTimes(v[3], &s, &e);
            EXPECT_EQ(s, v[4]);
            EXPECT_EQ(e, v[5]);
        } else {
            ADD_FAILURE() << "unknown case " << c.kind;
        }
    }
}

TEST_F(Chart, APixelIsAPartOfItsMonthsLength)
{
    ckViewState& v = ckView();
    v.unit = 4;
    v.perColumn = 1;
    // January fills the first 40 pixels. In February a pixel is 28 * 1440 / 40 = 1008 minutes, so
    // 14 days are 20 pixels and x is 160.
    v.origin = minutes(2025, 1, 1);
    // A February column is 40 pixels over its 28 days.
    EXPECT_EQ(ckTimeToX(202, 1, 6, minutes(2025, 2, 15)), 100 + 40 + 14 * 1440 / (28 * 1440 / 40));
}

TEST_F(Chart, TheColumnCountCoversTheSchedule)
{
    ckViewState& v = ckView();
    v.unit = 3;
    v.perColumn = 1;
    // Kept small, so that the length of the schedule and not the visible columns decides the
    // count.
    v.visibleColumns = 5;
    // The extra minute starts another day, so the division has to round up to 22 before the last
    // column is added.
    v.scheduleEnd = 20 * 1440 + 1;
    ckSetOrigin(0);
    EXPECT_EQ(v.origin, -1440);
    EXPECT_EQ(v.columnCount, 23);  // ceil((20 days + 1 minute + 1 day) / 1 day) + 1
}

TEST_F(Chart, MonthFitMovesToTheNearestMonthStart)
{
    ckViewState& v = ckView();
    v.unit = 3;
    v.perColumn = 7;
    v.fitMode = 4;
    // 1 January is 12 days ahead and 1 December 19 days back, so the first column has to move
    // forward.
    v.origin = minutes(2025, 12, 20);
    v.firstColumn = 0;
    ckAlignMonth();
    int32_t s = 0, e = 0;
    ckColumnTimes(v.firstColumn, &s, &e);
    EXPECT_EQ(v.firstColumn, 1);
    EXPECT_EQ(s, minutes(2026, 1, 1));

    // Now 1 December is 4 days back and 1 January 27 days ahead, so the view has to move back.
    v.origin = minutes(2025, 12, 5);
    v.firstColumn = 0;
    ckAlignMonth();
    ckColumnTimes(v.firstColumn, &s, &e);
    EXPECT_EQ(s, minutes(2025, 12, 1));
}

// Adds a schedule with one task from minute 50 to 150, shown as the first general row. With the
// origin at 0 and a pixel a minute, a time t lies at x 100 + t.
class Bars : public Chart {
protected:
    void SetUp() override
    {
        Chart::SetUp();
        ckViewState& v = ckView();
        v.unit = 1;
        v.perColumn = 40;  // a pixel a minute
        v.columnWidth = 40;
        v.origin = 0;
        schedule_ = child(ckFindRoot(1), "工程表1");
        ckSetCurrentSchedule(schedule_);
        row_ = child(schedule_, "タスク1", {50, 150});
        v.general[0] = row_;
        v.generalCount = 1;
        v.generalShown = 5;
    }
    int32_t schedule_ = 0, row_ = 0;
};

TEST_F(Bars, ABarIsClippedToTheFieldAndNeverLessThanAPixel)
{
    struct Case {
        int32_t start, end, x0, x1, startClip, endClip;
    };
    // The field covers x 100 to 499. A bar wholly to its left gives 100 twice; one wholly to its
    // right keeps x0 at 700 while x1 is cut to 499, so x0 can be greater than x1.
    const Case cases[] = {
        {50, 150, 150, 250, 0, 0}, {70, 70, 170, 171, 0, 0},     {-20, 150, 100, 250, -1, 0},
        {50, 900, 150, 499, 0, 1}, {-90, -10, 100, 100, -1, -1}, {600, 700, 700, 499, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        const int32_t times[2] = {c.start, c.end};
        m_a4pdn(ckTaskData(row_), 1, 2, times);
        int32_t x0 = 0, x1 = 0, sc = 0, ec = 0;
        ckTaskXRange(row_, &x0, &x1, &sc, &ec);
        EXPECT_EQ(x0, c.x0);
        EXPECT_EQ(x1, c.x1);
        EXPECT_EQ(sc, c.startClip);
        EXPECT_EQ(ec, c.endClip);
    }
    // This task is not given any times; the range reports that with a start clip of 9 and sets x0
    // from 1 to 0.
    int32_t bare = 0, x0 = 1, x1 = 1, sc = 0, ec = 0;
    m_a4ck(&bare);
    ckTaskXRange(bare, &x0, &x1, &sc, &ec);
    EXPECT_EQ(sc, 9);
    EXPECT_EQ(x0, 0);
}

TEST_F(Bars, EdgesAreGrabbedAroundTheBarEndsTheEndEdgeWinning)
{
    // Bar from x 150 to 250, centred in row 1 (y 55 to 65).
    int32_t y0 = 0, y1 = 0, clip = 0;
    ckGeneralRowY(0, &y0, &y1, &clip);
    EXPECT_EQ(clip, 0);
    EXPECT_EQ(y0, 50 + 5);
    EXPECT_EQ(y1, 65);
    // Row 7 lies beyond the five rows shown and is reported by clip 1.
    ckGeneralRowY(7, &y0, &y1, &clip);
    EXPECT_EQ(clip, 1);
    struct Case {
        int32_t x, part;
    };
    // An edge is caught from 4 pixels outside the bar to 1 inside: 146 to 151 for the start at
    // 150, 249 to 254 for the end at 250.
    const Case cases[] = {{145, 0}, {146, 2}, {151, 2}, {152, 1}, {248, 1}, {249, 3}, {254, 3}, {255, 0}};
    ckViewState& v = ckView();
    v.pointerY = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        v.pointerX = c.x;
        int32_t task = -1, part = -1;
        ckHitTask(0, 6, 1, &task, &part);
        EXPECT_EQ(part, c.part);
        // A miss sets task to 0 and does not leave the -1 in place.
        EXPECT_EQ(task, c.part ? row_ : 0);
    }
    // Off the bar's height only the whole-row test hits; a short bar's end edge wins.
    v.pointerX = 200;
    v.pointerY = 52;
    int32_t task = 0, part = 0;
    ckHitTask(0, 6, 1, &task, &part);
    EXPECT_EQ(part, 0);
    ckHitTask(1, 6, 1, &task, &part);
    EXPECT_EQ(part, 1);
    // With the bar from x 150 to 152, x 151 is within reach of both edges.
    const int32_t times[2] = {50, 52};
    m_a4pdn(ckTaskData(row_), 1, 2, times);
    v.pointerX = 151;
    ckHitTask(1, 6, 1, &task, &part);
    EXPECT_EQ(part, 3);
}

TEST_F(Bars, SnappingTakesTheNearestQuarterColumn)
{
    ckViewState& v = ckView();
    // A quarter of a 40 minute column is 10 minutes, so 44 goes back to 40 and 46 on to 50.
    v.perColumn = 40;
    int32_t out = 0;
    ckSnapTime(0, 44, &out);
    EXPECT_EQ(out, 40);
    ckSnapTime(0, 46, &out);
    EXPECT_EQ(out, 50);
    ckSnapTime(0, 45, &out);
    EXPECT_EQ(out, 40) << "the first of equal distance";
    // With 1 as the first argument an x goes in and comes out: 157 is minute 57, which snaps to 60
    // and so to x 160.
    ckSnapTime(1, 100 + 57, &out);
    EXPECT_EQ(out, 100 + 60);
}

TEST_F(Bars, RowOutlinesAreKeptAndDrawnTwice)
{
    // Static, so that the lambda can reach it without a capture; cleared because it keeps its
    // content between runs.
    static std::vector<std::vector<int32_t>> drawn;
    drawn.clear();
    ckSetLineDrawer([](int32_t, const int32_t* line) { drawn.emplace_back(line, line + 4); });
    const int32_t rows[2] = {0, 2};
    // Two boxes of four lines would need room for 8. With room for 7 the second box is left out
    // whole, not cut short.
    int32_t lines[4 * 7] = {}, count = 0;
    ckDrawRowOutline(5, rows, 2, 30, 3, lines, 7, &count);
    ASSERT_EQ(count, 4) << "room for one box only";
    EXPECT_EQ(std::vector<int32_t>(lines, lines + 4), (std::vector<int32_t>{2, 55, 97, 55}));
    EXPECT_EQ(std::vector<int32_t>(lines + 4, lines + 8), (std::vector<int32_t>{2, 70, 97, 70}));
    ckDrawLines(5, lines, count);
    // The four lines are drawn as a set and then once more, so element 4 repeats element 0.
    EXPECT_EQ(drawn.size(), 8u);
    EXPECT_EQ(drawn[0], drawn[4]);
}

}  // namespace
