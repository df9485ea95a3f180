// The highlight of the element under edit, the selection highlight, the
// material view and the texture marks, word for word through a recording
// double over the model display's temporaries.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "editstate_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/expand.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "transform/highlight.h"
#include "transform/state.h"
#include "view/tempdisp.h"

namespace highlight_cases {

using Words = std::vector<double>;
Words parse(const std::string& text) { return kvtest::ElementText::parse(text); }
using transformtest::highOf;
using transformtest::lowOf;

// What the double was asked to show and remove.
struct Recorder {
    // Erased on removal, so after a test it holds just what would still be on screen; a second
    // show under the same id replaces the words.
    std::map<int32_t, Words> shown;  // id -> words, live temporaries
    std::vector<int32_t> deleted, displayOnly;
    // The counter is raised before use, so the first id handed out is 501 and never 0, which the
    // code under test reads as "nothing shown yet".
    int32_t nextId = 500, shows = 0, previews = 0;
    int32_t cursor = 0, drawModeCalls = 0;
    // The show count covers plain and preview shows together and is raised before the comparison,
    // so a failShowAt of 0 never matches and means no failure.
    int32_t failExpand = 0, failShowAt = 0;  // the show call (1-based) that fails
    bool emptyExpand = false;
    // Taken at the latest successful show; -1 means no show has got that far.
    int32_t previewFlagAtShow = -1, option17AtShow = -1;
};
// The table's lambdas capture nothing, so they reach the running test's recorder through this
// pointer. It is null outside SetUp and TearDown, and a display call made then would crash.
Recorder* rec = nullptr;

// A failing show returns before it assigns an id or stores words, so the caller's id and the
// recorded picture stay as they were. An id of 0 gets a new number, any other is reused, which is
// how a redisplay can keep its ids.
int32_t show(const double* s, int32_t n, int32_t* id, bool preview)
{
    ++rec->shows;
    preview ? ++rec->previews : 0;
    if (rec->failShowAt == rec->shows) return 11;
    if (*id == 0) *id = ++rec->nextId;
    rec->shown[*id] = Words(s, s + n);
    // Flag and option are sampled here because the display call puts both back before it returns;
    // a test could not see them afterwards.
    rec->previewFlagAtShow = aoGetPreviewFlag();
    agGetIntOption(17, &rec->option17AtShow);
    return 0;
}

// The entries are positional, so a lambda moved out of place would answer another operation.
// Expansion is the real agExpand unless a failure is asked for, so the words compared in the tests
// have passed through it; the rest only records.
const BqDisplay kRecording{
    [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
        if (rec->failExpand) return rec->failExpand;
        // Reports success with no words written, which is a different path from a failing status.
        if (rec->emptyExpand) return (*written = 0);
        return agExpand(in, n, out, capacity, written);
    },
    [](const double* s, int32_t n, int32_t* id) { return show(s, n, id, false); },
    [](const double* s, int32_t n, int32_t* id) { return show(s, n, id, true); },
    [](const int32_t* ids, int32_t n) {
        for (int32_t i = 0; i < n; ++i) rec->deleted.push_back(ids[i]), rec->shown.erase(ids[i]);
    },
    [](const int32_t* ids, int32_t n) {
        for (int32_t i = 0; i < n; ++i) rec->displayOnly.push_back(ids[i]);
    },
    [](const int32_t* ids, int32_t n) {
        for (int32_t i = 0; i < n; ++i) rec->deleted.push_back(ids[i]), rec->shown.erase(ids[i]);
    },
    [](int32_t* shape) { *shape = rec->cursor; },
    [](int32_t shape) { rec->cursor = shape; },
    [](int32_t) { ++rec->drawModeCalls; },
};

// Runs the display code over the edit state of the base fixture with the recording table
// installed. The recorder is a member, so each test starts with a new one, and a test that assigns
// Recorder{} to it resets it in place while rec stays valid.
class Highlight : public transformtest::EditState {
protected:
    void SetUp() override
    {
        transformtest::EditState::SetUp();
        rec = &recorder;
        bqSetDisplay(&kRecording);
        // These ids and the selection are globals that outlive a test. A stale id would be taken
        // for a live temporary, and a leftover selection would make bqyodp add a selection
        // highlight.
        frameOverlayId = selectOverlayId = materialViewId = 0;
        bqNoFaceCheck = 0;
        selectedCount = 0;
    }
    void TearDown() override
    {
        // The table is taken out before rec is cleared, so no callback can run with a null
        // recorder.
        bqSetDisplay(nullptr);
        rec = nullptr;
        transformtest::EditState::TearDown();
    }
    int32_t display(int32_t mode = 0) { return bqyodp(bqEditState.stream, length(), mode); }
    // The lookup inserts an empty entry for an unknown id, which also changes shown.size(). Check
    // that the row's pick id is not 0 first.
    const Words& shownOf(int32_t row) { return recorder.shown[bqClassTable.pickIds[row]]; }

    Recorder recorder;
};

// The highlight of one element: push of colour, the element, pull.
std::string element(int32_t colour, const std::string& e)
{
    // The 3 in the push equals the words of the attribute record behind it, header included. The
    // push takes words 0 and 1 and the header of 74 is word 2, so the colour is the high half of
    // word 3, where the tests read it with highOf.
    return "( 137 i:3:0 ) ( 74 i:1:" + std::to_string(colour) + " 0 ) " + e + " ( 138 i:0:0 )";
}
std::string marks(const std::string& points)
{
    // Here the push says 5: three words for the colour record and two for the 71 record.
    return "( 137 i:5:0 ) ( 74 i:1:117 0 ) ( 71 if:1:2 ) " + points + " ( 138 i:0:0 )";
}

// Offsets count words from the start of the whole range, headers included, not from each element.
// In the point followed by a line, the point fills words 0 to 3 and the line's header is word 4,
// so the line's ends are at 5 and 8.
TEST(HandlePoints, OffsetsOfEachRule)
{
    struct Case {
        const char* text;
        std::vector<int32_t> offsets;
    };
    const Case cases[] = {
        {"( 5 0 0 0 1 1 1 )", {1, 4}},
        {"( 10006 0 0 1 0 2 0 )", {1, 3, 5}},
        {"( 7 0 0 0 0 0 1 5 5 5 0 0 1 )", {1, 7}},
        {"( 16 0 i:2:0 0 0 0 1 0 0 2 0 0 3 0 0 4 0 0 5 0 0 6 0 0 7 0 0 8 0 0 9 0 0 )", {3, 15, 24}},
        {"( 2 1 2 3 ) ( 5 0 0 0 1 1 1 )", {1, 5, 8}},
        {"( 12 0 0 0 5 5 5 0 0 1 )", {4}},
        {"( 18 0 i:0:6 1 1 1 2 2 2 )", {3, 6}},
        {"( 14 0 0 0 0 0 1 1 1 1 1 )", {1, 6}},
        {"( 22 ( 2 0 0 0 ) )", {}},  // a container has no handles of its own
    };
    for (const Case& c : cases) {
        const Words w = parse(c.text);
        std::vector<int32_t> out(10, -1);
        int32_t found = -1;
        ASSERT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 10, &found), 0) << c.text;
        out.resize(size_t(found));
        EXPECT_EQ(out, c.offsets) << c.text;
    }
}

TEST(HandlePoints, ElementWithDimensionRecordsAndLimits)
{
    // A 3D code 20 of m words: handles at m - 7 and m - 4.
    Words w = parse("( 20 1 2 3 4 5 6 7 8 9 10 11 12 )");
    std::vector<int32_t> out(4, -1);
    int32_t found = 0;
    ASSERT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 4, &found), 0);
    EXPECT_EQ(found, 2);
    // m counts the words after the header, 12 here, so the handles are at 5 and 8.
    EXPECT_EQ(out[0], 12 - 7);
    EXPECT_EQ(out[1], 12 - 4);

    w = parse("( 6 0 0 0 1 1 1 2 2 2 )");
    EXPECT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 3, &found), 0);  // filled exactly
    EXPECT_EQ(found, 3);
    // Three handles do not fit in two places: the call fails with 1, and found must still not
    // exceed the capacity.
    EXPECT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 2, &found), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_LE(found, 2);

    w = parse("( 300 0 0 0 )");
    EXPECT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 4, &found), 2);
    EXPECT_EQ(azerr, 2);
    // A count running past the range, and a Bezier whose segments lie
    // outside its words, are refused without reading past them.
    w = parse("( 5 0 0 0 1 1 1 )");
    // A header is two 32-bit halves in one double, code then word count. This one claims 60 words
    // where the range holds 7 in all.
    const int32_t longer[2] = {5, 60};
    std::memcpy(w.data(), longer, 8);
    EXPECT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 4, &found), 2);
    w = parse("( 16 0 i:9:0 0 0 0 )");
    EXPECT_EQ(bqHandlePoints(w.data(), int32_t(w.size()), out.data(), 4, &found), 2);
}

// Records shrink to their points and the code changes with them: 15 becomes 8, 7 becomes 6 and
// 10014 becomes 10008. Elements of other kinds, like the point here, pass through unchanged.
TEST(PlainPoints, PointListsLoseTheirVectorsAndTextures)
{
    // 15: records of point, vector and two texture coordinates.
    const Words w = parse("( 15 1 2 3 0 0 1 0.1 0.2 4 5 6 0 0 1 0.3 0.4 ) ( 2 7 8 9 )");
    Words out(40, -9.0);
    int32_t written = 0;
    ASSERT_EQ(bqPlainPoints(w.data(), int32_t(w.size()), out.data(), 40, &written), 0);
    out.resize(size_t(written));
    EXPECT_EQ(out, parse("( 8 1 2 3 4 5 6 ) ( 2 7 8 9 )"));

    const Words seven = parse("( 7 1 2 3 0 0 1 4 5 6 0 1 0 )");
    out.assign(40, 0);
    ASSERT_EQ(bqPlainPoints(seven.data(), int32_t(seven.size()), out.data(), 40, &written), 0);
    out.resize(size_t(written));
    EXPECT_EQ(out, parse("( 6 1 2 3 4 5 6 )"));

    // 2D textured points (10014, records of 4) reduce; 10007 is copied whole.
    const Words flat = parse("( 10014 1 2 0.1 0.2 3 4 0.3 0.4 ) ( 10007 1 2 0 0 0 1 )");
    out.assign(40, 0);
    ASSERT_EQ(bqPlainPoints(flat.data(), int32_t(flat.size()), out.data(), 40, &written), 0);
    out.resize(size_t(written));
    EXPECT_EQ(out, parse("( 10008 1 2 3 4 ) ( 10007 1 2 0 0 0 1 )"));

    out.assign(40, 0);
    // The result needs 11 words, 7 for the reduced list and 4 for the point. With room for 8 the
    // list fits and the point does not.
    EXPECT_EQ(bqPlainPoints(w.data(), int32_t(w.size()), out.data(), 8, &written), 5);
    EXPECT_EQ(azerr, 5);
}

TEST_F(Highlight, OneLineIsOneHighlightWithTwoMarks)
{
    load("( 5 0 0 0 10 0 0 )");
    recorder.cursor = 3;
    ASSERT_EQ(display(), 0);
    EXPECT_EQ(frameOverlayId, 0);
    ASSERT_NE(bqClassTable.pickIds[0], 0);
    EXPECT_EQ(shownOf(0), parse(element(109, "( 5 0 0 0 10 0 0 )") + marks("( 2 0 0 0 ) ( 2 10 0 0 )")));
    EXPECT_EQ(recorder.cursor, 3);  // put back
    // Two draw mode calls go with a cursor that was not yet the wait shape; with shape 1 already
    // shown there are none, as a later test checks.
    EXPECT_EQ(recorder.drawModeCalls, 2);
}

// The whole composite is drawn once as a frame in colour 109, without marks. Its members at level
// 2 then each get a highlight of their own in colour 117 under their own pick id.
TEST_F(Highlight, CompositeHasAFrameAndMarkedMembers)
{
    load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
    ASSERT_EQ(bqClassTable.levels[0], 1);
    ASSERT_EQ(display(), 0);
    ASSERT_NE(frameOverlayId, 0);
    EXPECT_EQ(recorder.shown[frameOverlayId], parse(element(109, "( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )")));
    // The composite's own entry is the frame: nothing more under its id.
    EXPECT_EQ(bqClassTable.pickIds[0], 0);
    std::vector<std::string> members;
    for (int32_t i = 1; i < bqClassTable.count; ++i)
        if (bqClassTable.levels[i] == 2) {
            ASSERT_NE(bqClassTable.pickIds[i], 0) << i;
            EXPECT_EQ(lowOf(&shownOf(i)[3]), 1);
            EXPECT_EQ(highOf(&shownOf(i)[3]), 117) << i;
        }
    // The segments of a polyline are entries of kind 5 too, so the level is tested as well to find
    // the member line.
    int32_t segment = -1;
    for (int32_t i = 0; i < bqClassTable.count; ++i)
        if (bqClassTable.kinds[i] == 5 && bqClassTable.levels[i] == 2) segment = i;
    ASSERT_GE(segment, 0);
    EXPECT_EQ(shownOf(segment), parse(element(117, "( 5 2 0 0 3 0 0 )") + marks("( 2 2 0 0 ) ( 2 3 0 0 )")));
}

TEST_F(Highlight, PolyfaceIsOneUnmarkedHighlight)
{
    load("( 38 ( 25 ( 8 0 0 0 1 0 0 0 1 0 ) 0 0 1 ) )");
    ASSERT_EQ(display(), 0);
    EXPECT_EQ(frameOverlayId, 0);
    EXPECT_EQ(shownOf(0), parse(element(109, "( 38 ( 25 ( 8 0 0 0 1 0 0 0 1 0 ) 0 0 1 ) )")));
    for (int32_t i = 1; i < bqClassTable.count; ++i) EXPECT_EQ(bqClassTable.pickIds[i], 0) << i;
    // The size also proves that no frame or member was shown under an id the table does not know.
    EXPECT_EQ(recorder.shown.size(), 1u);
}

TEST_F(Highlight, PolylineWithVectorsIsDrawnPlain)
{
    load("( 7 0 0 0 0 0 1 4 0 0 0 0 1 )");
    ASSERT_EQ(display(), 0);
    // Both the drawn line and the marks use the reduced points; the vectors must not show up as
    // handles.
    EXPECT_EQ(shownOf(0), parse(element(109, "( 6 0 0 0 4 0 0 )") + marks("( 2 0 0 0 ) ( 2 4 0 0 )")));
}

// Both lines are at level 2, yet the one inside the push and pull takes 109 like a top element,
// while the one after the pull takes the member colour 117.
TEST_F(Highlight, DepthTwoAfterAPushTakesTheTopColour)
{
    load("( 22 ( 137 i:0:0 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 ) ( 5 1 0 0 2 0 0 ) )");
    ASSERT_EQ(display(), 0);
    std::vector<int32_t> colours;
    for (int32_t i = 0; i < bqClassTable.count; ++i)
        if (bqClassTable.kinds[i] == 5 && bqClassTable.levels[i] == 2) colours.push_back(highOf(&shownOf(i)[3]));
    EXPECT_EQ(colours, (std::vector<int32_t>{109, 117}));
}

TEST_F(Highlight, RedisplayKeepsIdsAndAFailingExpansionKeepsTheOldOnes)
{
    load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
    ASSERT_EQ(display(0), 0);
    const std::vector<int32_t> ids(bqClassTable.pickIds, bqClassTable.pickIds + bqClassTable.count);
    ASSERT_EQ(display(1), 0);
    EXPECT_EQ(std::vector<int32_t>(bqClassTable.pickIds, bqClassTable.pickIds + bqClassTable.count), ids);
    EXPECT_FALSE(recorder.displayOnly.empty());

    // A failed expansion must leave the old picture alone, so the expansion has to succeed before
    // anything is replaced or removed. The status 3 of the expansion reaches the caller as 2.
    const auto before = recorder.shown;
    const int32_t frame = frameOverlayId;
    recorder.failExpand = 3;
    EXPECT_EQ(display(1), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(recorder.shown, before);
    EXPECT_EQ(frameOverlayId, frame);
    // The double tests failExpand first, so it must be cleared before emptyExpand can take effect.
    // An expansion without words counts as a failure too.
    recorder.failExpand = 0;
    recorder.emptyExpand = true;
    EXPECT_EQ(display(1), 2);

    // An empty class table is refused with 4 even though the stream is still loaded.
    bqClassTable.count = 0;
    EXPECT_EQ(display(0), 4);
    EXPECT_EQ(azerr, 4);
}

TEST_F(Highlight, WaitCursorAlreadyShownLeavesTheDrawModeAlone)
{
    load("( 5 0 0 0 10 0 0 )");
    recorder.cursor = 1;
    ASSERT_EQ(display(), 0);
    EXPECT_EQ(recorder.drawModeCalls, 0);
    EXPECT_EQ(recorder.cursor, 1);
}

TEST_F(Highlight, OptionsAndPreviewFlagComeBackOnEveryPath)
{
    struct Case {
        const char* what;
        int32_t failExpand, failShowAt, room, result;
    };
    const Case cases[] = {
        {"shown", 0, 0, 0, 0},
        {"expansion", 7, 0, 0, 2},
        {"frame display", 0, 1, 0, 2},
        {"member display", 0, 2, 0, 2},
    };
    for (const Case& c : cases) {
        load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
        const int32_t numbers[] = {0, 6, 17, 18, 27};
        // Each option gets its own value, such as 57 for option 17, so a value left over or put
        // back under the wrong number is noticed.
        for (const int32_t n : numbers) agSetIntOption(n, 40 + n);
        aoSetPreviewFlag(0);
        // Reset for each case, as the show count has to start from 0 for failShowAt to hit the
        // frame (1) or the first member (2).
        recorder = Recorder{};
        recorder.failExpand = c.failExpand, recorder.failShowAt = c.failShowAt;
        EXPECT_EQ(display(), c.result) << c.what;
        for (const int32_t n : numbers) {
            int32_t v = -1;
            agGetIntOption(n, &v);
            EXPECT_EQ(v, 40 + n) << c.what << " option " << n;
        }
        EXPECT_EQ(aoGetPreviewFlag(), 0) << c.what;
        if (c.failShowAt == 1) {
            EXPECT_EQ(frameOverlayId, 0);
        }
    }
    // The frame is shown with the preview flag and option 17 on.
    load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
    recorder = Recorder{};
    // A failing show takes no samples, so the values read below are still those of the frame.
    recorder.failShowAt = 2;  // stop right after the frame
    display();
    EXPECT_EQ(recorder.previewFlagAtShow, 1);
    EXPECT_EQ(recorder.option17AtShow, 1);
}

TEST_F(Highlight, RemovalClearsEveryId)
{
    load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
    selectedEntries[0] = bqClassTable.count - 1, selectedCount = 1;  // the member line
    ASSERT_EQ(display(), 0);
    ASSERT_NE(selectOverlayId, 0);
    // One call has to remove frame, members and selection highlight and zero their ids; an id left
    // behind would name a temporary that no longer exists.
    bqyodl();
    EXPECT_TRUE(recorder.shown.empty());
    EXPECT_EQ(frameOverlayId, 0);
    EXPECT_EQ(selectOverlayId, 0);
    for (int32_t i = 0; i < bqClassTable.count; ++i) EXPECT_EQ(bqClassTable.pickIds[i], 0);
}

// ---- the selection ----

class Selection : public Highlight {
protected:
    // Rows are stored unchecked, so a -1 from row() would land in the selection.
    void select(std::initializer_list<int32_t> rows)
    {
        selectedCount = 0;
        for (const int32_t r : rows) selectedEntries[selectedCount++] = r;
    }
    // Finds the nth entry of a kind, counted from 0. The count goes down only on entries of that
    // kind, so row(5, 1) is the second segment. Returns -1 when there are too few.
    int32_t row(int32_t kind, int32_t nth = 0)
    {
        for (int32_t i = 0; i < bqClassTable.count; ++i)
            if (bqClassTable.kinds[i] == kind && nth-- == 0) return i;
        return -1;
    }
    // Tests the id first, so asking for a missing highlight gives no words and adds no entry to
    // the recorder.
    Words selection() { return selectOverlayId ? recorder.shown[selectOverlayId] : Words{}; }
};

std::string selected(const std::string& items)
{
    return "( 137 i:5:0 ) ( 74 i:1:127 0 ) ( 71 if:1:2 ) " + items + " ( 138 i:0:0 )";
}

TEST_F(Selection, ElementsPointsAndSegments)
{
    load("( 5 0 0 0 10 0 0 )");
    select({0});
    ASSERT_EQ(bqyodp2(), 0);
    EXPECT_EQ(selection(), parse(selected("( 5 0 0 0 10 0 0 )")));

    // A single container at depth 1 has no selection highlight.
    load("( 22 ( 6 0 0 0 1 0 0 2 0 0 ) ( 5 2 0 0 3 0 0 ) )");
    select({0});
    ASSERT_EQ(bqyodp2(), 0);
    EXPECT_EQ(selectOverlayId, 0);

    load("( 6 0 0 0 1 0 0 2 0 0 )");
    select({row(2, 0), row(2, 1)});
    ASSERT_EQ(bqyodp2(), 0);
    EXPECT_EQ(selection(), parse(selected("( 2 0 0 0 )")));

    load("( 7 0 0 0 0 0 1 1 0 0 0 0 1 2 0 0 0 0 1 )");
    // Segment 0 joins the points of the first two records, which are 6 words apart here; the
    // vectors between them are left out.
    select({row(5, 0)});
    ASSERT_EQ(bqyodp2(), 0);
    EXPECT_EQ(selection(), parse(selected("( 5 0 0 0 1 0 0 )")));

    load("( 15 0 0 0 0 0 1 .1 .1 1 0 0 0 0 1 .2 .2 2 0 0 0 0 1 .3 .3 )");
    // Records are 8 words with the texture coordinates, and the second segment runs from the point
    // of record 1 to that of record 2.
    select({row(5, 1)});
    ASSERT_EQ(bqyodp2(), 0);
    EXPECT_EQ(selection(), parse(selected("( 5 1 0 0 2 0 0 )")));
}

TEST_F(Selection, BracketShowsItsMaterialView)
{
    // No figure record: the material is empty.
    load("( 22 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 ) )");
    const int32_t push = row(137);
    ASSERT_GE(push, 0);
    select({push});
    ASSERT_EQ(bqyodp2(), 0);
    // bqyodp2 also builds the material view when a bracket is selected. The bracket is copied with
    // its pull and wrapped in an outer pair, whose push carries no attributes because the material
    // is empty.
    ASSERT_NE(materialViewId, 0);
    EXPECT_EQ(recorder.shown[materialViewId],
              parse("( 137 i:0:0 ) ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 ) ( 138 i:0:0 )"));
    EXPECT_EQ(selectOverlayId, 0);  // a bracket gets no selection highlight

    // Without its pull nothing is shown.
    load("( 22 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ( 5 0 0 0 1 0 0 ) )");
    select({row(137)});
    // Id and recorder are cleared so that nothing from the first half can pass for a new view.
    // bqyodp3 is called directly and still returns 0 when there is nothing to show.
    materialViewId = 0;
    recorder.shown.clear();
    ASSERT_EQ(bqyodp3(), 0);
    EXPECT_EQ(materialViewId, 0);
    EXPECT_TRUE(recorder.shown.empty());
}

TEST_F(Selection, TextureMarksOfABracket)
{
    // A texture record (83, 15): sizes 100 and 50, origin (1, 2, 3), U = x, V = y.
    const std::string texture = "( 83 0 100 50 1 2 3 1 0 0 0 1 0 0 0 0 )";
    load("( 137 i:16:0 ) " + texture + " ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 )");
    select({row(137)});
    ASSERT_EQ(bqyzdp(), 0);
    // The marks go under the pick id of the bracket's own row, not under an overlay id.
    const int32_t id = bqClassTable.pickIds[row(137)];
    ASSERT_NE(id, 0);
    const Words& m = recorder.shown[id];
    ASSERT_GT(m.size(), 40u);
    // The axis ends lie 6000 from the origin: 1 + 6000 along x and 2 + 6000 along y. The last
    // polyline gives the other corners of one texture tile, 100 by 50: (101,2), (101,52) and
    // (1,52).
    const Words head = parse("( 137 i:5:0 ) ( 71 if:1:2 ) ( 74 i:1:127 0 ) ( 2 1 2 3 ) ( 2 6001 2 3 ) ( 2 1 6002 3 ) "
                             "( 6 6001 2 3 1 2 3 1 6002 3 ) ( 6 101 2 3 101 52 3 1 52 3 )");
    EXPECT_EQ(Words(m.begin(), m.begin() + long(head.size())), head);
    // Two texts of 22 words, then the pull.
    const size_t x = head.size(), y = x + 22;
    EXPECT_EQ(lowOf(&m[x]), 47);
    EXPECT_EQ(highOf(&m[x]), 21);
    EXPECT_EQ(lowOf(&m[y]), 47);
    EXPECT_EQ(m.size(), y + 22 + 2);
    EXPECT_EQ(lowOf(&m[x + 21]), 'x');
    EXPECT_EQ(lowOf(&m[y + 21]), 'Y');

    // A texture record of 14 words shows nothing.
    load("( 137 i:15:0 ) ( 83 0 100 50 1 2 3 1 0 0 0 1 0 0 0 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 )");
    select({row(137)});
    // The marks of the first half would otherwise still be recorded and hide that this call,
    // though it returns 0, shows nothing.
    recorder.shown.clear();
    ASSERT_EQ(bqyzdp(), 0);
    EXPECT_TRUE(recorder.shown.empty());
}

}  // namespace highlight_cases
