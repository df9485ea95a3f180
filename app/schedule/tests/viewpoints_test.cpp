// The camera of the viewpoint tasks: the step and frame arithmetic of
// viewpoints.cases, the task that applies at a time, the frame of the time
// given to the 3D window, and the walk-through's work file left alone.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "schedule/chart.h"
#include "schedule/records.h"
#include "schedule/recording.h"
#include "schedule/taskops.h"
#include "schedule/viewpoints.h"
#include "db/figurewrite.h"
#include "view/movedialog.h"
#include "view/table.h"
#include "view/viewkind.h"

namespace {

using scheduletest::ScheduleDrawing;
using Point = std::array<double, 3>;

// Both points are stored eye first, the order in which listBytes appends them.
struct Key {
    Point eye, target;
};

// A viewpoint list as stored: {52, 6} headers and their six words.
std::vector<unsigned char> listBytes(const std::vector<Key>& keys)
{
    std::vector<double> words;
    for (const Key& k : keys) {
        // The two integers are copied bit by bit into a double, which serves merely as eight bytes
        // of storage; converting their values would lose the header. One viewpoint takes 56 bytes,
        // two take 112.
        double header = 0;
        const int32_t h[2] = {52, 6};
        std::memcpy(&header, h, sizeof header);
        words.push_back(header);
        words.insert(words.end(), k.eye.begin(), k.eye.end());
        words.insert(words.end(), k.target.begin(), k.target.end());
    }
    std::vector<unsigned char> bytes(words.size() * 8);
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

class ViewpointCamera : public ScheduleDrawing {
protected:
    void SetUp() override
    {
        ScheduleDrawing::SetUp();
        useSlot();
        ASSERT_EQ(ckOpenSchedule(0), 0);
        // The recording state outlives a test, so a time set by an earlier one is dropped here.
        ckRecording() = ckRecordingState{};
        ckView().unit = 1, ckView().perColumn = 40, ckView().columnWidth = 40;  // one minute a pixel
        ckView().playUnit = 1, ckView().playCount = 1;
    }
    void TearDown() override
    {
        awCurWin = 0;
        // Covers the highest window number used in these tests, whether or not the test at hand
        // registered them all.
        for (int32_t n = 1; n <= 4; ++n) awUnregisterWin(n);
        ckCloseSchedule();
        releaseSlot();
        ScheduleDrawing::TearDown();
    }
    // A window of function func (1 plan, 4 perspective, 6 axonometric).
    static void window(int32_t n, int32_t func, int32_t width, int32_t height, int32_t parent = 0)
    {
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = func;
        desc.width = width, desc.height = height;
        desc.parentWin = parent;
        // A made-up handle that differs by window number; no real window is behind it.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x2000 + n));
        ASSERT_EQ(awRegisterWin(n, &desc), 0);
    }
    int32_t row()
    {
        // Made on first use and then shared, so all tasks of a test lie in one row in the order
        // they were created. The choice between tasks that end together depends on that order.
        if (row_ == 0) row_ = child(ckCurrentSchedule(), "視点");
        return row_;
    }
    int32_t task(const std::string& name, int32_t start, int32_t end, const std::vector<Key>& keys)
    {
        const int32_t t = child(row(), name, {start, end});
        const std::vector<unsigned char> bytes = listBytes(keys);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(ckPutEntry(t, kCkEntryViewpoints, bytes.data(), static_cast<int32_t>(bytes.size())), 0);
        return t;
    }
    static void play(int32_t t)
    {
        // timeSet has to be set before CKSOPN is called; without it the call succeeds but leaves
        // the camera where it is.
        ckRecording().timeSet = 1, ckRecording().currentTime = t;
        EXPECT_EQ(CKSOPN(t), 0);
    }
    static Point eye(int32_t n)
    {
        // Windows are numbered from 1 and the table from 0. The first three values of the frame
        // are the eye.
        const auto& f = kv::view::table().viewFrame[size_t(n - 1)];
        return {f[0], f[1], f[2]};
    }
    static Point target(int32_t n) { return kv::view::table().viewTarget[size_t(n - 1)]; }

    // The eye travels 20000 along x at constant y and z while the target rises from 0 to 1000, so
    // progress can be read from either.
    const std::vector<Key> first_ = {{{10000, -10000, 5000}, {0, 0, 0}}, {{-10000, -10000, 5000}, {0, 0, 1000}}};
    const std::vector<Key> second_ = {{{0, -20000, 3000}, {0, 0, 0}}, {{0, 20000, 3000}, {0, 0, 0}}};
    int32_t row_ = 0;
};

TEST(ViewpointArithmetic, StepsAndFrameCountsFollowTheCases)
{
    std::ifstream in(KV_SCHEDULE_TEST_DATA "/viewpoints.cases");
    ASSERT_TRUE(in.good());
    std::string line;
    int checked = 0, number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        SCOPED_TRACE("viewpoints.cases line " + std::to_string(number));
        if (kind == "step") {
            ckViewState& v = ckView();
            // ckView() is shared state; the case overwrites it and it is put back at once, so the
            // following lines and tests see the settings as they were.
            const ckViewState saved = v;
            int64_t s = 0;
            words >> v.unit >> v.perColumn >> v.columnWidth >> v.playUnit >> v.playCount >> s;
            EXPECT_EQ(ckViewpointStep(), s);
            v = saved;
        } else {
            ASSERT_EQ(kind, "frames");
            int64_t start = 0, end = 0, s = 0, f = 0, after = 0;
            words >> start >> end >> s >> f >> after;
            // s goes in as the wanted step and comes back as the step really used, which is
            // compared with the case's last number.
            EXPECT_EQ(ckViewpointFrames(start, end, &s), f);
            EXPECT_EQ(s, after);
        }
        ++checked;
    }
    // Guards against a data file that is empty or all comments, which would otherwise pass without
    // a check.
    EXPECT_GE(checked, 15);
}

TEST_F(ViewpointCamera, TheTaskAtATimeOrTheNearestGivesItsKeys)
{
    window(1, 6, 400, 300);
    awCurWin = 1;
    const int32_t a = task("視点1", 100, 200, first_);
    const int32_t b = task("視点2", 300, 400, second_);
    ASSERT_EQ(ckhset(), 0);
    struct Case {
        int32_t t, task;
        Key shown;
    };
    const Case cases[] = {{250, a, first_[1]}, {50, a, first_[0]},   {100, a, first_[0]}, {200, a, first_[1]},
                          {260, a, first_[1]}, {300, b, second_[0]}, {450, b, second_[1]}};
    // Inside a gap the task that ended last applies and holds its last viewpoint, even when the
    // next is nearer: 260 is 60 after the first task and 40 before the second, and still shows the
    // first. Before all tasks the first one's opening viewpoint is shown, after all of them the
    // last one's closing viewpoint.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        EXPECT_EQ(ckViewpointTask(c.t), c.task);
        play(c.t);
        EXPECT_LT(distance(eye(1), c.shown.eye), 1e-6);
        EXPECT_LT(distance(target(1), c.shown.target), 1e-6);
    }
    // Two tasks that ended together: the later in the row.
    const int32_t c = task("視点3", 150, 200, second_);
    ASSERT_EQ(ckhset(), 0);
    EXPECT_EQ(ckViewpointTask(250), c);
    // The third task starts at 150, so at 120 the first alone covers the time, although both end
    // at 200.
    EXPECT_EQ(ckViewpointTask(120), a);
}

TEST_F(ViewpointCamera, OneMinuteAfterTheStartIsTheSecondFrameOfTheSpreadPath)
{
    window(1, 4, 400, 300);
    awCurWin = 1;
    task("視点1", 100, 200, first_);
    ASSERT_EQ(ckhset(), 0);
    play(100);
    const Point at0 = eye(1);
    play(101);
    const double length = distance(first_[0].eye, first_[1].eye);
    const double moved = distance(at0, eye(1));
    // The path is 20000 long and the task lasts 100 minutes, so an even frame would be 200. The
    // bounds, 40 and 600, are wide enough for uneven spacing but rule out a camera that has not
    // moved.
    EXPECT_GT(moved, 0.2 * length / 100) << "frame 1, not frame 0";
    EXPECT_LT(moved, 3.0 * length / 100);
    play(150);
    // Compares the distances to both ends instead of a fixed point, so the path between them may
    // curve; the difference may be at most 1000.
    EXPECT_NEAR(distance(eye(1), first_[0].eye), distance(eye(1), first_[1].eye), 0.05 * length) << "half way";
    EXPECT_GT(target(1)[2], 0);
    EXPECT_LT(target(1)[2], 1000);
}

TEST_F(ViewpointCamera, OneKeyIsShownThroughoutAndOtherTasksAreIgnored)
{
    window(1, 6, 400, 300);
    awCurWin = 1;
    const Key only = {{5000, 5000, 5000}, {0, 0, 0}};
    task("視点1", 100, 200, {only});
    // A task whose first entry is a viewpoint file name is not a viewpoint list.
    const int32_t other = child(row(), "視点2", {120, 180});
    // 5 is the length of the name without its terminating zero.
    ASSERT_EQ(ckPutEntry(other, kCkEntryViewpointFile, "a.avb", 5), 0);
    // 112 bytes are two viewpoints of 56. The task does hold a valid list, so it is the entry
    // stored before it that rules the task out; at 150 both tasks cover the time and the single
    // viewpoint must still be shown.
    ASSERT_EQ(ckPutEntry(other, kCkEntryViewpoints, listBytes(second_).data(), 112), 0);
    ASSERT_EQ(ckhset(), 0);
    for (const int32_t t : {50, 100, 150, 199, 300}) {
        play(t);
        EXPECT_LT(distance(eye(1), only.eye), 1e-6) << t;
    }
    // Without a time set nothing moves.
    const Point before = eye(1);
    // The new task covers 500, so it could supply a camera if a time were set. CKSOPN is called
    // directly, since play() would set timeSet again.
    ckRecording().timeSet = 0;
    const int32_t b = task("視点3", 0, 1000, second_);
    (void)b;
    EXPECT_EQ(CKSOPN(500), 0);
    EXPECT_EQ(eye(1), before);
}

TEST_F(ViewpointCamera, APlanWindowCurrentGivesTheCameraToTheLargestAxonometricWindow)
{
    window(1, 1, 800, 600);
    window(2, 6, 200, 100);
    window(3, 6, 500, 400);
    window(4, 4, 300, 200);
    awCurWin = 1;
    // The plan window is the largest of all, 800 by 600, but is passed over. Of the others window
    // 3 has 200000 pixels, window 4 has 60000 and window 2 has 20000.
    EXPECT_EQ(awPick3DWindow(), 3);
    task("視点1", 100, 200, first_);
    ASSERT_EQ(ckhset(), 0);
    // Remembered so that the check after playing shows that the smaller window was left alone.
    const Point small = eye(2);
    play(200);
    EXPECT_LT(distance(eye(3), first_[1].eye), 1e-6);
    EXPECT_EQ(eye(2), small);
    awCurWin = 4;
    EXPECT_EQ(awPick3DWindow(), 4) << "a perspective window current takes it itself";
    awCurWin = 0;
    awUnregisterWin(3);
    // With window 3 gone and no window current, the perspective window wins by size over the
    // smaller axonometric one.
    EXPECT_EQ(awPick3DWindow(), 4);
}

TEST_F(ViewpointCamera, ATenYearTaskPlaysAtMostAHundredThousandFramesAndNoFileIsWritten)
{
    window(1, 6, 400, 300);
    awCurWin = 1;
    // Ten years of 365 days are 5256000 minutes, so at one minute a frame the task would need over
    // five million frames.
    const int32_t end = 10 * 525600;
    task("視点1", 0, end, {first_[0], second_[0], first_[1], second_[1]});
    ASSERT_EQ(ckhset(), 0);
    const std::string walk = dir_.file("walk.tmp");
    {
        std::ofstream(walk, std::ios::binary) << "the walk-through's own path";
    }
    std::strncpy(walkWorkFile, walk.c_str(), sizeof walkWorkFile - 1);
    const std::string temp = dir_.file("TMP");
    // Counts the entries of the folder for temporary files; the same number before and after
    // playing shows that none was left behind.
    const auto files = [&] { return std::distance(std::filesystem::directory_iterator(temp), {}); };
    const auto before = files();
    Point last = eye(1);
    int moves = 0;
    for (int32_t k = 1; k <= 10; ++k) {
        // Steps of an eleventh of the span, 477818 minutes, keep all ten times strictly inside the
        // task, away from its ends. The camera has to move at each of them, so a long task does
        // not stall on one frame.
        play(k * (end / 11));
        if (distance(eye(1), last) > 1e-6) ++moves;
        last = eye(1);
    }
    EXPECT_EQ(moves, 10);
    std::ifstream in(walk, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the walk-through's own path");
    EXPECT_EQ(files(), before);
    // The path is a global, so it is emptied for the tests that follow.
    walkWorkFile[0] = 0;
}

}  // namespace

namespace {

// A stored figure of one element: code, then its words.
int32_t storedFigure(int32_t code, std::vector<double> words)
{
    // One word for the header, then the words of the element.
    std::vector<double> stream(1 + words.size());
    const int32_t header[2] = {code, static_cast<int32_t>(words.size())};
    std::memcpy(stream.data(), header, 8);
    std::copy(words.begin(), words.end(), stream.begin() + 1);
    int32_t f = 0, position = 0;
    EXPECT_EQ(a7WriteFigure(&f, stream.data(), static_cast<int32_t>(stream.size()), &position), 0);
    return f;
}

TEST_F(ViewpointCamera, AnEyePointAndATargetCircleGiveTwentyViewpointsClosingOnTheStart)
{
    // The figures are told apart by what they hold, so the same two are used below in both roles.
    const int32_t point = storedFigure(2, {5000, 5000, 5000});
    const int32_t circle = storedFigure(10, {2000, 0, 0, 0, 0, 0, 2000, 0, 0, 1});
    double list[140] = {};
    int32_t words = 0;
    ASSERT_EQ(ckViewpointsFromFigures(point, circle, 140, list, &words), 0);
    ASSERT_EQ(words, 140);
    // Word 0 of a viewpoint is its header, 1 to 3 are the eye and 4 to 6 the target.
    const auto at = [&](int32_t k, int32_t w) { return list[7 * k + w]; };
    for (int32_t k = 0; k < 20; ++k) {
        int32_t header[2];
        std::memcpy(header, &list[7 * k], 8);
        EXPECT_EQ(header[0], 52);
        EXPECT_EQ(header[1], 6);
        EXPECT_EQ(at(k, 1), 5000) << "the eye stays at the point";
        // The targets keep the circle's radius of 2000 about the origin.
        EXPECT_NEAR(std::hypot(at(k, 4), at(k, 5)), 2000, 1e-6) << k;
    }
    EXPECT_NEAR(at(0, 4), 2000, 1e-6);
    EXPECT_NEAR(at(19, 4), 2000, 1e-6) << "the 20th repeats the circle's start";
    EXPECT_NEAR(at(19, 5), 0, 1e-6);
    // A nineteenth of the circle is a chord of about 658, well over 100, so the viewpoints are
    // spread round the circle and not bunched at its start.
    EXPECT_GT(std::hypot(at(1, 4) - 2000, at(1, 5)), 100) << "the second is one of 19 parts on";
    // Two points, or the same figure twice, make no list.
    const int32_t other = storedFigure(2, {0, 0, 0});
    EXPECT_EQ(ckViewpointsFromFigures(point, other, 140, list, &words), 1);
    EXPECT_EQ(ckViewpointsFromFigures(circle, circle, 140, list, &words), 1);
    // A refusal sets the count to 0, though list still holds words from the successful call above.
    EXPECT_EQ(words, 0);
    // A circle for the eye and a point for the target is fine.
    EXPECT_EQ(ckViewpointsFromFigures(circle, point, 140, list, &words), 0);
    EXPECT_EQ(words, 140);
}

}  // namespace
