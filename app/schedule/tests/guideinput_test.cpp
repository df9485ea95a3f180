// The guide-line input driven by scripted events and the program "CKIML"'s
// command text, on a drawing with layers and groups.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programs.h"
#include "db/figureread.h"
#include "db/stream.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "fixture.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "schedule/guideline.h"
#include "schedule/start.h"
#include "shell/config.h"
#include "shell/driver.h"
#include "shell/slots.h"
#include "shell/undo.h"
#include "view/table.h"
#include "window/events.h"

namespace guideinput {

// One event as the input's reader hands it over. The defaults describe a left press at the origin
// with nothing picked; keys are the records the press hit.
struct Step {
    int32_t window = 0, event = kEvLeftDown;
    double point[3] = {0, 0, 0};
    std::vector<int32_t> keys;
    std::string text;  // command text queued as the event arrives
};

// The reader is a plain function with no object passed to it, so the script has to be reachable
// from outside the fixture. SetUp clears it for each test.
std::deque<Step>& script()
{
    static std::deque<Step> s;
    return s;
}
// Filled by the message sink with the routine's name and the message number, in order of arrival.
std::vector<std::pair<std::string, int32_t>>& reports()
{
    static std::vector<std::pair<std::string, int32_t>> r;
    return r;
}
// gAnswer is what the question callback returns and gAsked counts how often it was called. SetUp
// resets both.
int32_t gAnswer = 0, gAsked = 0;

Step press(double x, double y, double z = 0)
{
    Step s;
    s.point[0] = x, s.point[1] = y, s.point[2] = z;
    return s;
}
Step event(int32_t code, std::string text = {})
{
    Step s;
    s.event = code;
    s.text = std::move(text);
    return s;
}
// A popup item: its mode queued for the program and the 999 it raises.
Step mode(int32_t m) { return event(999, "MODE " + std::to_string(m) + ";"); }
// The scripts end an input with a left double press.
constexpr int32_t kEnter = kEvLeftDouble;

void reader(int32_t* window, int32_t* code, double* point, int32_t* keys, int32_t capacity, int32_t* count)
{
    *count = 0;
    // Without this case a script that is too short would have no event to give. No text is queued
    // with this 999, unlike the one a popup item raises.
    if (script().empty()) {
        // A script that runs dry ends the input as the command language would.
        *window = 0;
        *code = 999;
        return;
    }
    // The step is copied because pop_front destroys the element that front refers to.
    Step s = script().front();
    script().pop_front();
    // The text is queued before the event is returned, so the command is already waiting when the
    // input reacts to the 999.
    if (!s.text.empty()) acQueueCommandText(s.text.data(), static_cast<int32_t>(s.text.size()));
    *window = s.window;
    *code = s.event;
    std::copy(s.point, s.point + 3, point);
    // Keys beyond the caller's capacity are dropped, and count tells how many were stored.
    for (int32_t k : s.keys)
        if (*count < capacity) keys[(*count)++] = k;
}

class GuideInput : public kvtest::LayerDrawing {
protected:
    // The slot is taken before the undo log is opened, as the log's steps need a current slot and
    // a temporary folder. The callbacks replace the real events, question and messages, so no
    // window is needed to drive the input.
    void SetUp() override
    {
        LayerDrawing::SetUp();
        ASSERT_EQ(acLoadProgramStore(KV_CMDLANG_STORE, -1), 0);
        scheduletest::takeSlot(dir_, db_->id());
        ASSERT_EQ(undo_open(), 0);
        kv::schedule::start();
        script().clear();
        reports().clear();
        gAnswer = gAsked = 0;
        ckSetGuideEventReader(reader);
        ckSetGuideQuestion([](const char*) {
            ++gAsked;
            return gAnswer;
        });
        b1SetMessageSink([](const char* routine, int32_t number, int32_t) { reports().push_back({routine, number}); });
        // The input keeps its last mode, so without this a test would begin in whichever mode the
        // one before it left.
        ckSetGuideMode(kCkGuideReference);
    }
    // The callbacks are global and would outlive the test, so they are removed first. The slot
    // goes before the base class tears down, in the reverse order of SetUp.
    void TearDown() override
    {
        b1SetMessageSink(nullptr);
        ckSetGuideEventReader(nullptr);
        ckSetGuideQuestion(nullptr);
        scheduletest::dropSlot();
        LayerDrawing::TearDown();
    }
    // Status and fractions start at -1, which no successful run gives, so a value that ckiml
    // failed to write is not mistaken for a result.
    struct Result {
        int32_t status = -1, guide = 0, window = 0, event = 0;
        float from = -1, to = -1;
    };
    // Replaces whatever is left of an earlier script, then queues the opening command before ckiml
    // starts, so the mode is set ahead of the first event. The input always starts from the
    // origin.
    Result run(const std::string& text, std::deque<Step> steps)
    {
        script() = std::move(steps);
        if (!text.empty()) acQueueCommandText(text.data(), static_cast<int32_t>(text.size()));
        const double start[3] = {0, 0, 0};
        Result r;
        r.status = ckiml(start, &r.guide, &r.from, &r.to, &r.window, &r.event);
        return r;
    }
    // Reads the stored figure back as its words, cut to the count read; a negative count gives an
    // empty vector.
    static std::vector<double> stream(int32_t figure)
    {
        std::vector<double> out(8000);
        int32_t n = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 8000, &n, &cursor), 0);
        out.resize(static_cast<size_t>(std::max(n, 0)));
        return out;
    }
    // The type code in the first header, or 0 for an empty stream, so a guide line that was never
    // made fails the comparison instead of reading past the end.
    static int32_t code(const std::vector<double>& s) { return s.empty() ? 0 : kv::db::headerCode32(s.data()); }
    // Whether the figure's element record lies in the guide-line layer's
    // cell of the current group.
    static bool onLayer(int32_t figure, const char* name)
    {
        int32_t layer = 0, group = 0, cell = 0;
        b0FindLayerByName(b0CurKind(), name, -1, &layer);
        b0GetCurGroupId(b0CurKind(), &group);
        b0FindCell(b0CurKind(), layer, group, &cell);
        // A layer or cell that was not found stays 0 and counts as no, even if the entry's own
        // cell were 0 as well.
        return layer != 0 && cell != 0 && b0EntryCell(m_a4gokk(figure)) == cell;
    }
    // Looks in kind 3 whatever the current kind is, while onLayer follows the current kind.
    static bool onGuideLayer(int32_t figure)
    {
        int32_t layer = 0, group = 0, cell = 0;
        b0FindLayerByName(3, "移動準線", -1, &layer);
        b0GetCurGroupId(3, &group);
        b0FindCell(3, layer, group, &cell);
        return cell != 0 && b0EntryCell(m_a4gokk(figure)) == cell;
    }
    // The number of the current undo step. Comparing it before and after a run shows whether the
    // input recorded anything.
    static int32_t steps() { return undo_current_step(); }
    static std::string caption()
    {
        char buffer[100];
        const int32_t n = undo_step_caption(buffer, 100);
        return std::string(buffer, static_cast<size_t>(std::max(n, 0)));
    }
};

TEST_F(GuideInput, OneSegmentIsAPlainPolylineAndTwoAreOneCompositeInInputOrder)
{
    const int32_t before = steps();
    Result r = run("MODE 1;", {press(1000, 0), press(1000, 1000), event(kEnter)});
    ASSERT_EQ(r.status, 0);
    ASSERT_NE(r.guide, 0);
    EXPECT_EQ(r.event, kEvNone);
    EXPECT_EQ(r.from, 0.0f);
    EXPECT_EQ(r.to, 1.0f);
    std::vector<double> s = stream(r.guide);
    EXPECT_EQ(code(s), kv::db::EC::OpenPolyline);
    // Ten words are the header and three points of three coordinates. The origin fills words 1 to
    // 3, so word 4 is the x of the first press and word 8 the y of the second.
    ASSERT_EQ(s.size(), 10u) << "the start and two points";
    EXPECT_EQ(s[4], 1000.0);
    EXPECT_EQ(s[8], 1000.0);
    EXPECT_TRUE(onGuideLayer(r.guide));
    EXPECT_NE(steps(), before);
    EXPECT_EQ(caption(), "工程表タスク移動準線");
    // The figure and its place in the drawing were recorded as one step, so going back once is
    // enough to remove the record.
    undo_back(1);
    EXPECT_EQ(m_a4vc(r.guide), 0) << "one undo step takes the guide line away";

    // A polyline, then an arc from its end through a third point.
    r = run("MODE 1;", {press(1000, 0), mode(3), press(2000, 1000), press(1500, 900), event(kEnter)});
    ASSERT_EQ(r.status, 0);
    s = stream(r.guide);
    ASSERT_EQ(code(s), kv::db::EC::CompositeCurve);
    // The composite's header counts all words after itself, including the headers of its segments.
    EXPECT_EQ(kv::db::headerCount(s.data()), static_cast<int32_t>(s.size()) - 1);
    EXPECT_EQ(kv::db::headerCode32(&s[1]), kv::db::EC::OpenPolyline);
    // The composite header is word 0 and the polyline takes words 1 to 7, a header and two points,
    // so the arc's header is word 8. Its start follows at 9 and its end at 12.
    ASSERT_EQ(kv::db::headerCode32(&s[8]), kv::db::EC::Arc);
    EXPECT_EQ(s[9], 1000.0) << "the arc starts where the polyline ends";
    EXPECT_EQ(s[12], 2000.0);
    EXPECT_EQ(ckGuideMode(), kCkGuideArc) << "the mode is kept";
}

TEST_F(GuideInput, EndingBeforeAnySegmentMakesNothing)
{
    // The first text ends the input by command alone, with an empty script. The second leaves the
    // ending to a double press.
    for (const std::string& text : {std::string("MODE 1;MODE 99;"), std::string("MODE 1;")}) {
        const int32_t before = steps();
        // The trailing underscore keeps this apart from steps(), which is still called further
        // down in the same block.
        std::deque<Step> steps_;
        if (text == "MODE 1;") steps_.push_back(event(kEnter));
        const Result r = run(text, steps_);
        EXPECT_EQ(r.status, 0) << text;
        EXPECT_EQ(r.guide, 0) << text;
        EXPECT_EQ(steps(), before) << text;
    }
}

TEST_F(GuideInput, RightPressesTakeSegmentsBackToTheirStarts)
{
    // Two segments drawn, both taken back: the next one starts at the start again.
    const Result r = run("MODE 1;", {press(1000, 0), mode(1), press(1000, 2000), event(kEvRightDown),
                                     event(kEvRightDown), press(0, 3000), event(kEnter)});
    ASSERT_EQ(r.status, 0);
    const std::vector<double> s = stream(r.guide);
    ASSERT_EQ(code(s), kv::db::EC::OpenPolyline) << "one segment is left";
    // Seven words mean the origin and one press. Word 5 is the y of (0, 3000), so neither of the
    // segments taken back has left a point behind.
    ASSERT_EQ(s.size(), 7u);
    EXPECT_EQ(s[1], 0.0);
    EXPECT_EQ(s[5], 3000.0);

    // With nothing to take back a right press is an error and nothing is made.
    const int32_t before = steps();
    // With no segment drawn there is nothing to take back, and the result is status 1 instead of
    // the empty success that a double press gives.
    const Result none = run("MODE 1;", {event(kEvRightDown), event(kEvRightDown)});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.guide, 0);
    EXPECT_EQ(steps(), before);
}

TEST_F(GuideInput, AnArcThroughCollinearPointsIsRefusedAndTheInputGoesOn)
{
    // In arc mode the first press is the end and the next the point to pass through. The origin,
    // (2000, 0) and (1000, 0) lie on one line and fix no circle, so that press is reported, and
    // (1000, 500) takes its place.
    const Result r = run("MODE 3;", {press(2000, 0), press(1000, 0), press(1000, 500), event(kEnter)});
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], (std::pair<std::string, int32_t>{"ckim11", 10096}));
    const std::vector<double> s = stream(r.guide);
    ASSERT_EQ(code(s), kv::db::EC::Arc);
    // Word 4 is the x of the arc's end. It is still the first press, so the refusal cost only the
    // third point.
    EXPECT_EQ(s[4], 2000.0) << "the arc ends at the second point";
}

TEST_F(GuideInput, TheStreamFullOfSegmentsStoresWhatItHas)
{
    std::deque<Step> steps_;
    // Offers one segment more than the limit. Each turn presses one point and then sets the mode
    // again, which closes that segment and begins another.
    for (int32_t i = 1; i <= kCkGuideMaxSegments + 1; ++i) {
        steps_.push_back(press(1000.0 * i, 0));
        steps_.push_back(mode(1));
    }
    const Result r = run("MODE 1;", steps_);
    ASSERT_EQ(r.status, 0);
    const std::vector<double> s = stream(r.guide);
    ASSERT_EQ(code(s), kv::db::EC::CompositeCurve);
    // One word for the composite's header and seven for each segment, a header and two points. The
    // extra segment is not stored.
    EXPECT_EQ(s.size(), 1u + 7u * kCkGuideMaxSegments);
}

TEST_F(GuideInput, GoingBackToTheReferenceAsksAndNoKeepsTheSegments)
{
    gAnswer = 0;
    // Going back to mode 0 would give up the drawn segment, so the input asks first. The answer 0
    // is no: the polyline mode stays, and the next press adds a second segment.
    Result r = run("MODE 1;", {press(1000, 0), mode(0), press(1000, 1000), event(kEnter)});
    EXPECT_EQ(gAsked, 1);
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(code(stream(r.guide)), kv::db::EC::CompositeCurve) << "both segments kept";
    EXPECT_EQ(ckGuideMode(), kCkGuidePoints);
}

TEST_F(GuideInput, AReferencedLineIsUsedAsItIsWithItsFractionsEvenBackwards)
{
    // A line of the drawing from (0, 0, 0) to (1000, 0, 0).
    const double line[] = {kv::db::makeHeader(kv::db::EC::Segment, 6), 0, 0, 0, 1000, 0, 0};
    int32_t figure = 0, entry = 0;
    int32_t cell = 0;
    ASSERT_EQ(b0ShowCurCell(&cell) == 0 || cell > 0, true);
    std::vector<double> words(line, line + 7);
    ASSERT_EQ(b0cokl(cell, words.data(), 7, &entry), 0);
    // b0cokl hands back the entry, not the figure. The figure is read through relation 5, because
    // the picks below must carry the figure's record.
    figure = m_a4sf1(entry, 5);
    // The first pick chooses the line, and the next two that hit it set where the range starts and
    // ends.
    Step pick = press(500, 0);
    pick.keys = {figure};
    Step startAt = press(750, 0);
    startAt.keys = {figure};
    Step endAt = press(250, 0);
    endAt.keys = {figure};
    // This press hits nothing, as its keys are empty. The result shows that it is passed over: the
    // start is still taken from the press after it.
    Step miss = press(0, 5000);
    const int32_t before = steps();
    const Result r = run("MODE 0;", {pick, miss, startAt, endAt});
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.guide, figure) << "no copy";
    // Each fraction is the press's distance along the line: 750 of 1000 gives 0.75 and 250 gives
    // 0.25. The start may lie beyond the end, and the two are not swapped.
    EXPECT_NEAR(r.from, 0.75f, 1e-6);
    EXPECT_NEAR(r.to, 0.25f, 1e-6);
    EXPECT_NE(steps(), before) << "an empty step the caller joins";
    EXPECT_EQ(caption(), "工程表タスク移動準線");
}

TEST_F(GuideInput, ATwoDimensionalWindowDrawsFlatFiguresOnTheSheetGuideLayer)
{
    // The current view window draws in two dimensions, on the sheet.
    ASSERT_EQ(b0SetCurrent(1, 1, 1), 0);
    b0SetCurKind(1);
    ViewWinDesc desc;
    // The handle is just a number cast to the type; no window is created for it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
    ASSERT_EQ(awRegisterWin(1, &desc), 0);
    kv::view::table().viewOptions[0][1] = 2;
    const int32_t savedCurrent = awCurWin;
    awCurWin = 1;
    // The destructor also runs when an ASSERT leaves the test early. It moves awCurWin off window
    // 1 before unregistering that window, then puts the current kind back to 3.
    struct Restore {
        int32_t current;
        ~Restore()
        {
            awCurWin = current;
            awUnregisterWin(1);
            b0SetCurKind(3);
        }
    } restore{savedCurrent};

    // The presses carry a height of 700 to show that a flat figure drops it.
    Result r = run("MODE 1;", {press(1000, 0, 700), press(1000, 1000, 700), event(kEnter)});
    ASSERT_EQ(r.status, 0);
    std::vector<double> s = stream(r.guide);
    EXPECT_EQ(code(s), kv::db::EC::OpenPolyline + 10000);
    // Two coordinates for each of three points and a header also make 7 words, the size of a
    // spatial line with two points. Only the code, 10000 higher for flat figures, tells them
    // apart.
    ASSERT_EQ(s.size(), 7u) << "three points of two coordinates";
    EXPECT_EQ(s[3], 1000.0);
    EXPECT_EQ(s[6], 1000.0) << "no height among them";
    EXPECT_TRUE(onLayer(r.guide, "ST移動準線"));
    EXPECT_FALSE(onLayer(r.guide, "移動準線"));

    // Two segments: a flat composite of a flat polyline and a flat arc.
    r = run("MODE 1;", {press(1000, 0), mode(3), press(2000, 1000), press(1500, 900), event(kEnter)});
    ASSERT_EQ(r.status, 0);
    s = stream(r.guide);
    ASSERT_EQ(code(s), kv::db::EC::CompositeCurve + 10000);
    EXPECT_EQ(kv::db::headerCode32(&s[1]), kv::db::EC::OpenPolyline + 10000);
    // The flat polyline takes words 1 to 5, a header and two points of two coordinates, so the
    // arc's header is word 6. Its start is at 7 and 8, and its end begins at 9.
    ASSERT_EQ(kv::db::headerCode32(&s[6]), kv::db::EC::Arc + 10000) << "after a polyline of two flat points";
    EXPECT_EQ(s[7], 1000.0) << "the arc starts where the polyline ends";
    EXPECT_EQ(s[9], 2000.0);
    EXPECT_TRUE(onLayer(r.guide, "ST移動準線"));
}

}  // namespace guideinput
