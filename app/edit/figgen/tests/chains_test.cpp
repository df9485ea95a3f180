// The generators that build on lines and curves already drawn: tangent
// circles on auxiliary lines, composite curves chained from picked curves,
// the band along a path and the middle line of two figures, on scripted
// picks in plan views on the world XY plane.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/stream.h"
#include "edit/create.h"
#include "figgen/curves.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "genharness.h"
#include "window/events.h"

namespace chains_cases {

using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::makeHeader;
using CEv = figgentest::Ev;
inline figgentest::Record& rec() { return figgentest::rec(); }

constexpr double kTol = 1e-6;

// 3D segment on the plane z = 0, seven words with the header. The expected results are built with
// it as well as the input.
std::vector<double> seg(double x1, double y1, double x2, double y2)
{
    return {makeHeader(5, 6), x1, y1, 0, x2, y2, 0};
}

// The 2D form drops the z values and adds 10000 to the element's code, which leaves five words.
std::vector<double> seg2(double x1, double y1, double x2, double y2)
{
    return {makeHeader(10005, 4), x1, y1, x2, y2};
}

// The input is x, y pairs and the output has a z of 0 added to each point, hence three words for
// every two numbers: four points are 8 numbers in and a header count of 12 out.
std::vector<double> polyline(const std::vector<double>& xy)
{
    std::vector<double> out{makeHeader(6, int32_t(xy.size() / 2 * 3))};
    for (size_t i = 0; i + 1 < xy.size(); i += 2) out.insert(out.end(), {xy[i], xy[i + 1], 0});
    return out;
}

// Event at a position with the keys of the elements lying there. Code 1 is a press and 10 a move;
// an empty key list means nothing is under the cursor.
CEv pickAt(int32_t code, double x, double y, std::vector<int32_t> keys)
{
    CEv e{-1, code, x, y, 0};
    e.keys = std::move(keys);
    return e;
}

// Keys passed to the redraw hook, in order. It is a global because the hook captures nothing;
// SetUp empties it for each test.
std::vector<int32_t> gRedrawn;

class Chains : public GenHarness {
protected:
    void SetUp() override
    {
        GenHarness::SetUp();
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        h.redraw = [](int32_t key) { gRedrawn.push_back(key); };
        kv::figgen::setHooks(&h);
        gRedrawn.clear();
        SourceElementList.count = 0;
        // The roughness the tangent circles carry in their last word.
        apParamValuesD[41] = 1.5;
        // The slots are globals, so they are emptied here; a highlight left by one test would
        // otherwise be seen by the next.
        apHighlightSlots[0] = apHighlightSlots[1] = apHighlightSlots[2] = ApHighlightSlot{0, 0, nullptr};
    }
    void TearDown() override
    {
        SourceElementList.count = 0;
        GenHarness::TearDown();
    }
    std::vector<double> words(int32_t from, int32_t n) const
    {
        return std::vector<double>(buffer_.begin() + from, buffer_.begin() + from + n);
    }
    // The fatal size check leaves this helper before the loop can index past the shorter vector.
    // It does not end the calling test, which goes on with its next line.
    void expectNear(const std::vector<double>& got, const std::vector<double>& want, const char* what) const
    {
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], kTol) << what << " [" << i << "]";
    }
    static void expectSlotsClear()
    {
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(apHighlightSlots[i].id, 0) << "slot " << i;
            EXPECT_EQ(apHighlightSlots[i].words, 0) << "slot " << i;
        }
    }
    std::vector<int32_t> sources() const
    {
        return std::vector<int32_t>(SourceElementList.numbers, SourceElementList.numbers + SourceElementList.count);
    }
};

// ---- tangent circles ----

TEST_F(Chains, TwoParallelAuxiliaryLinesGiveACircleOfTheirDistance)
{
    // The 12 words of the circle are the header, the start at 1 to 3, the centre at 4 to 6, the
    // radius at 7, the normal at 8 to 10 and the roughness at 11.
    rec().auxLines[1] = {0, 0, 0, 1000, 0, 0};
    rec().auxLines[2] = {0, 100, 0, 1000, 100, 0};
    // State 2 leaves the radius free, so the value found is written back under key 1.
    apParamKeyStates[1] = 2;
    ASSERT_EQ(run(apcil2, 12, {pickAt(1, 10, 0, {1}), pickAt(1, 10, 100, {2}), {-1, 1, 500, 30, 0}}), 0);
    ASSERT_EQ(words_, 12);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10);
    // A circle touching both y = 0 and y = 100 can only have half their distance as its radius,
    // whichever point is pressed.
    EXPECT_NEAR(buffer_[7], 50, kTol) << "radius";
    EXPECT_NEAR(buffer_[5], 50, kTol) << "centre midway between the lines";
    EXPECT_NEAR(buffer_[2], 0, kTol) << "start where the circle touches the first line";
    expectNear(words(8, 4), {0, 0, 1, 1.5}, "normal and roughness");
    EXPECT_NEAR(apParamValuesD[1], 50, kTol) << "key 1 takes the measured radius";
    expectSlotsClear();
    expectRestored();
}

TEST_F(Chains, OneLineInTwoDimensionsCentresOnTheCursorEvenWithAFixedRadius)
{
    FigDimMode = 2;
    rec().auxLines[4] = {0, 0, 0, 100, 0, 0};
    // State 3 fixes the radius, here at 999. With a single line the cursor decides all the same,
    // and the test expects the fixed value to be overwritten by 40.
    apParamKeyStates[1] = 3;
    apParamValuesD[1] = 999;
    ASSERT_EQ(run(apcil1, 7, {pickAt(1, 5, 0, {4}), {-1, 1, 30, 40, 0}}), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10010);
    // The press at (30, 40) is the centre itself. Its distance from the line y = 0 is the radius
    // 40, and the foot (30, 0) is where the circle starts.
    expectNear(words(1, 6), {30, 0, 30, 40, 40, 1.5}, "start, centre, radius, roughness");
    EXPECT_NEAR(apParamValuesD[1], 40, kTol);
    EXPECT_TRUE(std::find(rec().keyTexts.begin(), rec().keyTexts.end(), 1) == rec().keyTexts.end())
        << "a fixed row is not redrawn";
    expectSlotsClear();
    expectRestored();
}

TEST_F(Chains, HoverHighlightsInXorAndNonLinesAreIgnored)
{
    rec().auxLines[1] = {0, 0, 0, 1000, 0, 0};
    // A move over the line, a move off it, a press on an element that is
    // no auxiliary line, a press on nothing, then the line.
    ASSERT_EQ(run(apcil1, 12,
                  {pickAt(10, 5, 0, {1}), pickAt(10, 5, 50, {}), pickAt(1, 5, 50, {77}), pickAt(1, 5, 50, {}),
                   pickAt(1, 5, 0, {1}), {-1, 1, 5, 0, 0}, {-1, 999}}),
              0);
    EXPECT_EQ(words_, 0);
    ASSERT_EQ(rec().xors.size(), 1u);
    EXPECT_EQ(headerCode32(rec().xors[0].data()), 4);
    EXPECT_EQ(rec().xors[0].size(), 7u);
    // Guide 18 belongs to the point step. Seeing it once shows that neither the press on key 77
    // nor the press on nothing was accepted as a line.
    EXPECT_EQ(std::count(rec().guides.begin(), rec().guides.end(), 18), 1);
    EXPECT_EQ(rec().messages, std::vector<int32_t>{10096}) << "a press on the line makes no circle";
    expectSlotsClear();
    expectRestored();
}

TEST_F(Chains, SteppingBackFromThePointKeepsTheFirstLineAndRefusesItTwice)
{
    rec().auxLines[1] = {0, 0, 0, 1000, 0, 0};
    rec().auxLines[2] = {0, 0, 0, 0, 1000, 0};
    rec().auxLines[3] = {0, 0, 0, 500, 0, 0};  // the first line again
    bool checked = false;
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    // The hook captures nothing and cannot reach the local flag, so it goes through a static
    // pointer, which is set anew on every run of the test.
    static bool* seen;
    seen = &checked;
    h.appmnt = [](int32_t, int32_t*, int32_t* key, int32_t* more) {
        // Asked in the second line step after the step back.
        EXPECT_NE(apHighlightSlots[0].id, 0) << "the first line still shown";
        EXPECT_EQ(apHighlightSlots[1].id, 0);
        *seen = true;
        *key = 0;
        *more = 0;
    };
    kv::figgen::setHooks(&h);
    ASSERT_EQ(run(apcil2, 12,
                  {pickAt(1, 5, 0, {1}), pickAt(1, 0, 5, {2}), {-1, 3}, {290, 1}, pickAt(1, 5, 0, {3}),
                   pickAt(1, 0, 5, {2}), {-1, 1, 100, 50, 0}}),
              0);
    EXPECT_TRUE(checked);
    ASSERT_EQ(words_, 12);
    // A crossing in the corner of +X and +Y through (100, 50).
    EXPECT_GT(buffer_[4], 0);
    // Circles touching both axes have their centre at (r, r). Through (100, 50) that gives r = 50
    // or r = 250, and the checks below accept either.
    EXPECT_GT(buffer_[5], 0);
    EXPECT_NEAR(buffer_[4], buffer_[5], kTol) << "centre on the bisector";
    EXPECT_NEAR(std::hypot(buffer_[4] - 100, buffer_[5] - 50), buffer_[7], 1e-6) << "through the point";
    const std::vector<int32_t> want = {174, 175, 18, 175, 18};
    EXPECT_EQ(rec().guides, want);
    expectSlotsClear();
    expectRestored();
}

TEST_F(Chains, EndingInAnyTangentStepLeavesNoHighlight)
{
    rec().auxLines[1] = {0, 0, 0, 1000, 0, 0};
    rec().auxLines[2] = {0, 100, 0, 1000, 100, 0};
    const std::vector<CEv> events0 = {pickAt(1, 5, 0, {1}), pickAt(1, 5, 100, {2})};
    // k is the number of lines picked before the end event, so every step is left once: with no
    // line and one line for apcil1, and with none, one and two for apcil2.
    for (const auto& [gen, steps] : {std::pair<GenHarness::Gen, size_t>{apcil1, 1}, {apcil2, 2}})
        for (size_t k = 0; k <= steps; ++k) {
            std::vector<CEv> events(events0.begin(), events0.begin() + long(k));
            events.push_back({-1, 999});
            ASSERT_EQ(run(gen, 12, events), 0);
            EXPECT_EQ(words_, 0);
            expectSlotsClear();
            expectRestored();
        }
}

// ---- composite curves ----

class Composite : public Chains {
protected:
    // What a composite run must leave behind however it ended: the overlay mode off, nothing still
    // shown on it and the guide cleared.
    static void expectPutBack()
    {
        EXPECT_EQ(rec().overlayMode, 0);
        EXPECT_EQ(rec().shown, 0) << "an overlay was left standing";
        EXPECT_GE(rec().guideClears, 1);
    }
    void SetUp() override
    {
        Chains::SetUp();
        // Elements 1 and 2 both start at the origin, 3 starts where 1 ends, and 4 is stored as an
        // open polyline whose last point repeats its first.
        rec().geometry[1] = seg(0, 0, 10, 0);
        rec().geometry[2] = seg(0, 0, 0, 10);
        rec().geometry[3] = seg(10, 0, 20, 5);
        rec().geometry[4] = polyline({0, 0, 10, 0, 10, 10, 0, 0});
    }
};

TEST_F(Composite, ASecondSegmentOnTheFirstOnesStartReversesTheFirst)
{
    // The pieces meet at the origin, the start of both. A chain runs end to start, so piece 1 is
    // turned round to (10, 0) to (0, 0) before piece 2 follows. The move over 2 beforehand is a
    // preview and must not add it a second time.
    ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {1}), pickAt(10, 0, 5, {2}), pickAt(1, 0, 5, {2}), {-1, 999}}), 0);
    // One header for the chain and two segments of 7 words each.
    ASSERT_EQ(words_, 15);
    EXPECT_EQ(headerCode32(&buffer_[0]), 22);
    EXPECT_EQ(headerCount(&buffer_[0]), 14);
    expectNear(words(1, 14), {makeHeader(5, 6), 10, 0, 0, 0, 0, 0, makeHeader(5, 6), 0, 0, 0, 0, 10, 0}, "chain");
    EXPECT_EQ(sources(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(source_, -1) << "the chain's window";
    expectPutBack();
}

TEST_F(Composite, AnElementAlreadyInTheChainPassesToTheNextCandidate)
{
    // The second press finds 1 and 3 under the cursor. Element 1 is in the chain already, so the
    // search goes on to 3, which starts at the chain's end (10, 0).
    ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {1}), pickAt(1, 10, 0, {1, 3}), {-1, 999}}), 0);
    ASSERT_EQ(words_, 15);
    expectNear(words(8, 7), seg(10, 0, 20, 5), "the second candidate joined");
    EXPECT_EQ(sources(), (std::vector<int32_t>{1, 3}));
}

TEST_F(Composite, AClosedChainOfAVGetsItsClosingSegment)
{
    // Piece 1 is reversed as in the open chain, so the V runs from (10, 0) through the origin to
    // (0, 10). Closing it adds a third segment: 1 + 3 * 7 = 22 words.
    ASSERT_EQ(run(apcmpc, 100, {pickAt(1, 5, 0, {1}), pickAt(1, 0, 5, {2}), {-1, 999}}), 0);
    ASSERT_EQ(words_, 22);
    EXPECT_EQ(headerCode32(&buffer_[0]), 23);
    EXPECT_EQ(headerCount(&buffer_[0]), words_ - 1);
    expectNear(words(15, 7), seg(0, 10, 10, 0), "closing segment from the end to the start");

    // With one word less the closing segment does not fit.
    SourceElementList.count = 0;
    // The two picked pieces take 15 words and still fit into 21. It is the segment added at the
    // end that does not, and then nothing at all is reported as written.
    EXPECT_EQ(run(apcmpc, 21, {pickAt(1, 5, 0, {1}), pickAt(1, 0, 5, {2}), {-1, 999}}), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words_, 0);
}

TEST_F(Composite, OnePieceStaysItselfAndAClosedOpenPolylineBecomesClosed)
{
    // A lone piece gets no chain header around it, so the result has 7 words and not 8.
    ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {3}), {-1, 999}}), 0);
    ASSERT_EQ(words_, 7);
    expectNear(words(0, 7), seg(10, 0, 20, 5), "the piece itself");

    SourceElementList.count = 0;
    // The polyline already ends on its start, so no closing segment is added. The code changes
    // from 6 to 8 and the four points stay, the repeated one included.
    ASSERT_EQ(run(apcmpc, 100, {pickAt(1, 5, 0, {4}), {-1, 999}}), 0);
    ASSERT_EQ(words_, 13);
    EXPECT_EQ(headerCode32(&buffer_[0]), 8);
    EXPECT_EQ(headerCount(&buffer_[0]), 12);
}

TEST_F(Composite, APickedCompositeIsFlattenedInBothForms)
{
    for (const int32_t dims : {3, 2}) {
        FigDimMode = dims;
        SourceElementList.count = 0;
        // The two builders take the same arguments, so the loop body serves both dimensions with
        // whichever is chosen here.
        const auto s = dims == 3 ? seg : seg2;
        // The count is not known before the pieces are in, so the header starts with 0 and is
        // corrected below.
        std::vector<double> inner{makeHeader(dims == 3 ? 22 : 10022, 0)};
        for (const auto& piece : {s(0, 0, 10, 0), s(10, 0, 10, 10)}) inner.insert(inner.end(), piece.begin(), piece.end());
        kv::db::setHeaderCount(&inner[0], int32_t(inner.size()) - 1);
        rec().geometry[7] = inner;
        rec().geometry[8] = s(10, 10, 0, 10);
        ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {7}), pickAt(1, 5, 10, {8}), {-1, 999}}), 0) << dims;
        const int32_t piece = dims == 3 ? 7 : 5;
        // Three pieces side by side behind one header: 1 + 3 * 7 = 22 words in 3D and 1 + 3 * 5 =
        // 16 in 2D. A header kept from the picked composite would make it one word more.
        ASSERT_EQ(words_, 1 + 3 * piece) << dims;
        EXPECT_EQ(headerCode32(&buffer_[0]), dims == 3 ? 22 : 10022);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(headerCode32(&buffer_[1 + i * piece]), dims == 3 ? 5 : 10005) << "piece " << i;
    }
}

TEST_F(Composite, CancelDropsTheLastPieceAndEndingEmptyLetsTheSourcesGo)
{
    // Code 3 takes back piece 3 alone: it is redrawn and leaves the sources, and the chain goes on
    // from piece 1 with piece 2.
    ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {1}), pickAt(1, 10, 0, {3}), {-1, 3}, pickAt(1, 0, 5, {2}),
                                {-1, 999}}),
              0);
    EXPECT_EQ(gRedrawn, std::vector<int32_t>{3});
    EXPECT_EQ(sources(), (std::vector<int32_t>{1, 2}));
    expectNear(words(8, 7), seg(0, 0, 0, 10), "the piece after the dropped one");

    gRedrawn.clear();
    SourceElementList.count = 0;
    // Here the cancel removes the only piece. The end event then finds an empty chain, so there is
    // no result and no source, and element 1 has been redrawn once, by the cancel.
    ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {1}), {-1, 3}, {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0);
    EXPECT_EQ(gRedrawn, std::vector<int32_t>{1});
}

TEST_F(Composite, EnterOrADoubleClickFinishesAndOtherKindsAreRefused)
{
    rec().geometry[9] = {makeHeader(10, 11), 0, 0, 0, 5, 5, 0, 5, 0, 0, 1, 1};  // a circle
    // Enter arrives as event code 30 with the key value 13.
    CEv enter{-1, 30};
    enter.keyValue = 13;
    // The circle, key 9, is pressed first and refused; the chain starts with the press after it.
    ASSERT_EQ(run(apcmpo, 100, {pickAt(1, 5, 0, {9}), pickAt(1, 5, 0, {1}), pickAt(1, 10, 0, {3}), enter}), 0);
    EXPECT_EQ(words_, 15);
    EXPECT_EQ(sources(), (std::vector<int32_t>{1, 3}));

    SourceElementList.count = 0;
    // Code 7 is the double click. The first one comes before there is a piece and is ignored; the
    // second finishes the chain, which runs from (0, 0) to (20, 5) and gets a closing segment,
    // hence 22 words.
    ASSERT_EQ(run(apcmpc, 100, {{-1, 7}, pickAt(1, 5, 0, {1}), pickAt(1, 10, 0, {3}), {-2, 7}}), 0);
    EXPECT_EQ(headerCode32(&buffer_[0]), 23) << "a double click without pieces does nothing";
    EXPECT_EQ(words_, 22);
    expectPutBack();
}

// ---- the band ----

struct BandCall {
    // The arguments of the latest call to the band builder and the number of calls. The hooks
    // write here because they capture nothing.
    double a = 0, b = 0, normal[3] = {};
    double radius = 0;
    int32_t calls = 0;
};
BandCall gBand;
std::vector<std::pair<int32_t, int32_t>> gPathEvents;  // (source, code) apipl answers

class Band : public Chains {
protected:
    void SetUp() override
    {
        Chains::SetUp();
        gBand = BandCall{};
        FigGenServices f{};
        f.apipl = [](int32_t* source, int32_t* code, double* path, int32_t capacity, int32_t* words) {
            *words = 0;
            // An empty queue answers with the end event and no path. That differs from a queued
            // 999, which comes with the circle below and so leaves a path to build from.
            if (gPathEvents.empty()) {
                *source = -1;
                *code = 999;
                return int32_t{0};
            }
            const auto e = gPathEvents.front();
            gPathEvents.erase(gPathEvents.begin());
            *source = e.first;
            *code = e.second;
            // The event has been taken off the queue and reported by now, so a refusal for lack of
            // room still uses it up.
            if (capacity < 12) return int32_t{1};
            const double circle[12] = {makeHeader(10, 11), 500, 0, 0, 0, 0, 0, 500, 0, 0, 1, 1};
            std::copy(circle, circle + 12, path);
            *words = 12;
            return int32_t{0};
        };
        f.agblbv = [](double a, double b, const double* normal, const double* curve, double* out, int32_t capacity,
                      int32_t* written) {
            ++gBand.calls;
            gBand.a = a;
            gBand.b = b;
            std::copy(normal, normal + 3, gBand.normal);
            // Word 7 of a circle is its radius.
            gBand.radius = curve[7];
            *written = 0;
            // Asks for 26 words although 24 are written, so a caller offering 25 is turned away.
            if (capacity < 26) return int32_t{1};
            for (int k = 0; k < 2; ++k) {
                // The first circle lies inside the path by a, the second outside it by b. For the
                // radius 500 with widths 100 and 200 that makes 400 and 700.
                const double r = k == 0 ? curve[7] - a : curve[7] + b;
                const double c[12] = {makeHeader(10, 11), r, 0, 0, 0, 0, 0, r, 0, 0, 1, 1};
                std::copy(c, c + 12, out + 12 * k);
            }
            *written = 24;
            return int32_t{0};
        };
        apSetFigGenServices(&f);
        // Keys 20 and 21 are the two widths. Unequal values let the test notice if they were
        // swapped on the way to the builder.
        apParamValuesD[20] = 100;
        apParamValuesD[21] = 200;
        // State 2 is the free state; a test that needs key 15 fixed sets 3 itself.
        apParamKeyStates[15] = 2;
    }
    void TearDown() override
    {
        apSetFigGenServices(nullptr);
        gPathEvents.clear();
        Chains::TearDown();
    }
};

TEST_F(Band, ACirclePathGivesTwoConcentricCirclesOfTheWidths)
{
    gPathEvents = {{-1, 1}};
    ASSERT_EQ(run(apcdo2, 100, {}), 0);
    ASSERT_EQ(words_, 24);
    EXPECT_EQ(gBand.calls, 1);
    EXPECT_EQ(gBand.a, 100);
    EXPECT_EQ(gBand.b, 200);
    EXPECT_EQ(gBand.radius, 500);
    expectNear(std::vector<double>(gBand.normal, gBand.normal + 3), {0, 0, 1}, "the work plane's normal");
    EXPECT_EQ(buffer_[7], 400);
    // The second circle begins at word 12, so its radius is at 12 + 7 = 19.
    EXPECT_EQ(buffer_[19], 700);
    EXPECT_EQ(apParamList(nullptr, 0), 0) << "keys 20 and 21 removed";
}

TEST_F(Band, EndingThePathBuildsOnlyWithKeyFifteenFixed)
{
    gPathEvents = {{-1, 999}};
    ASSERT_EQ(run(apcdo2, 100, {}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(gBand.calls, 0);

    // Stays fixed for the rest of the test. The cancel and the foreign event below are therefore
    // shown to build nothing even in the state in which an ended path does build.
    apParamKeyStates[15] = 3;
    gPathEvents = {{-1, 999}};
    ASSERT_EQ(run(apcdo2, 100, {}), 0);
    EXPECT_EQ(words_, 24);

    // A cancel or another window's event ends without a band; a band that
    // does not fit gives the builder's status.
    for (const auto& e : {std::pair<int32_t, int32_t>{-1, 3}, {52, 1}}) {
        gPathEvents = {e};
        gBand.calls = 0;
        ASSERT_EQ(run(apcdo2, 100, {}), 0);
        EXPECT_EQ(words_, 0);
        EXPECT_EQ(gBand.calls, 0);
    }
    gPathEvents = {{-1, 1}};
    EXPECT_EQ(run(apcdo2, 25, {}), 1) << "the band does not fit";
    EXPECT_EQ(words_, 0);
}

// ---- the middle line ----

class Middle : public Chains {
protected:
    void SetUp() override
    {
        Chains::SetUp();
        rec().geometry[1] = seg(0, 0, 100, 0);
        rec().geometry[2] = seg(0, 10, 100, 10);
        rec().geometry[3] = seg(0, 0, 0, 100);
        rec().geometry[4] = {makeHeader(5, 6), 0, 50, 10, 100, 50, 10};  // skew to 3
        rec().geometry[5] = {makeHeader(2, 3), 30, 40, 0};               // a point
        rec().geometry[6] = polyline({0, 0, 100, 0, 100, 100});
    }
};

TEST_F(Middle, ParallelLinesTenApartGiveASegmentFiveFromEach)
{
    for (const int32_t dims : {3, 2}) {
        FigDimMode = dims;
        // The middle line is y = 5. The presses at (20, 3) and (60, 8) are dropped onto it at
        // right angles, which gives (20, 5) and (60, 5). The move between them draws the rubber
        // band.
        ASSERT_EQ(run(apmlin, 7, {pickAt(1, 50, 0, {1}), pickAt(1, 50, 10, {2}), {-1, 1, 20, 3, 0},
                                  {-1, 10, 40, 9, 0}, {-1, 1, 60, 8, 0}}),
                  0);
        if (dims == 3) {
            ASSERT_EQ(words_, 7);
            expectNear(words(0, 7), seg(20, 5, 60, 5), "3D segment");
        } else {
            ASSERT_EQ(words_, 5);
            expectNear(words(0, 5), seg2(20, 5, 60, 5), "2D segment");
        }
        EXPECT_EQ(rec().temps, 0) << "the middle line taken down";
        expectRestored();
    }
    ASSERT_FALSE(rec().xors.empty());
    const std::vector<double>& band = rec().xors.back();
    // Two leading words and a record of code 6 with two points: 2 + 7 = 9. The last band comes
    // from the 2D pass, so the rubber band has this form there too.
    ASSERT_EQ(band.size(), 9u) << "the rubber band record";
    EXPECT_EQ(headerCode32(&band[0]), 76);
    EXPECT_EQ(headerCode32(&band[2]), 6);
}

TEST_F(Middle, CrossingLinesChooseTheBisectorNearerTheFirstPoint)
{
    // The second bisector (y = -x) is nearer to (-10, 12).
    ASSERT_EQ(run(apmlin, 7, {pickAt(1, 50, 0, {1}), pickAt(1, 0, 50, {3}), {-1, 1, -10, 12, 0},
                              {-1, 1, 30, -30, 0}}),
              0);
    ASSERT_EQ(words_, 7);
    // The other bisector is y = x, about 15.6 away from (-10, 12), while y = -x is about 1.4 away.
    // The foot of the point on y = -x is (-11, 11).
    EXPECT_NEAR(buffer_[1], -11, kTol);
    EXPECT_NEAR(buffer_[2], 11, kTol);
    EXPECT_NEAR(buffer_[4], 30, kTol);
    EXPECT_NEAR(buffer_[5], -30, kTol);
    EXPECT_EQ(rec().tempShown.size(), 2u) << "both bisectors shown";
}

TEST_F(Middle, APointAndALineAndSkewLines)
{
    // Through the midpoint of the point and the line's first point, parallel
    // to the line.
    ASSERT_EQ(run(apmlin, 7, {pickAt(1, 30, 40, {5}), pickAt(1, 50, 0, {1}), {-1, 1, 0, 0, 0}, {-1, 1, 80, 0, 0}}),
              0);
    ASSERT_EQ(words_, 7);
    // The point (30, 40) and the line's first point (0, 0) have their midpoint at (15, 20), so the
    // middle line is y = 20, and the presses at x = 0 and x = 80 are carried up to it.
    expectNear(words(1, 6), {0, 20, 0, 80, 20, 0}, "point and line");

    // Skew lines give none: the second figure is asked for again.
    rec().guides.clear();
    rec().tempShown.clear();
    ASSERT_EQ(run(apmlin, 7, {pickAt(1, 0, 50, {3}), pickAt(1, 50, 50, {4}), {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    // 91 asks for the first figure and 92 for the second. No guide follows, so the command did not
    // get as far as the first point.
    EXPECT_EQ(rec().guides, (std::vector<int32_t>{91, 92}));
    EXPECT_TRUE(rec().tempShown.empty());
}

TEST_F(Middle, ThePieceNearestThePickGivesTheLineAndUnreadableFiguresFail)
{
    // The polyline's second side (x = 100) and the line x = 0 are parallel.
    ASSERT_EQ(run(apmlin, 7, {pickAt(1, 100, 60, {6}), pickAt(1, 0, 50, {3}), {-1, 1, 10, 10, 0},
                              {-1, 1, 10, 70, 0}}),
              0);
    ASSERT_EQ(words_, 7);
    // The press at (100, 60) is on the side x = 100 and not on y = 0. Both later presses are at x
    // = 10 and land on x = 50 with their y kept.
    expectNear(words(1, 6), {50, 10, 0, 50, 70, 0}, "halfway between x = 0 and x = 100");

    // Put in beforehand so that the emptying of the list after the failure can be seen.
    SourceElementList.count = 1;
    SourceElementList.numbers[0] = 12;
    EXPECT_EQ(run(apmlin, 7, {pickAt(1, 0, 0, {99})}), 2) << "a figure that cannot be read";
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(SourceElementList.count, 0);
    EXPECT_TRUE(gRedrawn.empty()) << "after a failure the list is only emptied";
}

TEST_F(Middle, MovesAreAskedForExceptAtTheFirstPointAndTheSwitchIsPutBack)
{
    // The switch each wait finds: on while figures and the second point are
    // picked (candidates and the rubber band follow the cursor), off for the
    // first point; afterwards as the command found it.
    static std::vector<int32_t> seen;
    kv::figgen::Hooks h = kv::figgen::hooks();
    // Keeps the hook that was in place so that the new one can pass the call on. It is static
    // because the new hook captures nothing.
    static auto pick = h.pick;
    h.pick = [](int32_t* source, int32_t* code, double* p, int32_t* keys, int32_t capacity, int32_t* count) {
        int32_t motion = -1;
        myGetMotionEvents(&motion);
        seen.push_back(motion);
        return pick(source, code, p, keys, capacity, count);
    };
    kv::figgen::setHooks(&h);
    // Both starting values are tried, since a command that simply left the switch on or off would
    // pass with one of them.
    for (const int32_t before : {0, 1}) {
        seen.clear();
        mySetMotionEvents(before);
        ASSERT_EQ(run(apmlin, 7,
                      {pickAt(1, 50, 0, {1}),
                       pickAt(1, 50, 10, {2}),
                       {-1, 1, 20, 3, 0},
                       {-1, 10, 40, 9, 0},
                       {-1, 1, 60, 8, 0}}),
                  0);
        EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 0, 1, 1})) << before;
        int32_t after = -1;
        myGetMotionEvents(&after);
        EXPECT_EQ(after, before);
    }
    // A command ended at its first point puts it back too.
    mySetMotionEvents(1);
    seen.clear();
    ASSERT_EQ(run(apmlin, 7, {pickAt(1, 50, 0, {1}), pickAt(1, 50, 10, {2}), {-1, 999}}), 0);
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 1, 0}));
    int32_t after = -1;
    myGetMotionEvents(&after);
    EXPECT_EQ(after, 1);
}

TEST(NearestPiece, WalksCompositesAndReportsTheSegment)
{
    std::vector<double> c{makeHeader(22, 0)};
    for (const auto& piece : {seg(0, 0, 10, 0), polyline({10, 0, 10, 10, 20, 10})})
        c.insert(c.end(), piece.begin(), piece.end());
    kv::db::setHeaderCount(&c[0], int32_t(c.size()) - 1);
    int32_t piece = 0, segment = 0, found = 0;
    double nearest[3], distance = 0;
    const double q[3] = {15, 12, 0};
    // The nearest spot to (15, 12) is (15, 10), on the polyline's side from (10, 10) to (20, 10),
    // at the distance 2.
    b0NearestPiece(c.data(), q, &piece, &segment, nearest, &distance, &found);
    ASSERT_EQ(found, 1);
    // Both results are word positions in the whole composite. The header and the first segment
    // take words 0 to 7, so the polyline's header is at 8, its first point at 9 and its second at
    // 12, where the nearest side begins.
    EXPECT_EQ(piece, 8);
    EXPECT_EQ(segment, 12) << "the polyline's second point";
    EXPECT_NEAR(nearest[0], 15, kTol);
    EXPECT_NEAR(nearest[1], 10, kTol);
    EXPECT_NEAR(distance, 2, kTol);

    const double circle[12] = {makeHeader(10, 11), 5, 0, 0, 0, 0, 0, 5, 0, 0, 1, 1};
    // A circle has no straight piece to offer, so found must go back from the 1 of the call before
    // to 0.
    b0NearestPiece(circle, q, &piece, &segment, nearest, &distance, &found);
    EXPECT_EQ(found, 0);
}

// ---- every generator of this file ----

TEST_F(Chains, TooLittleRoomFailsBeforeAnyInputAndEveryExitRestores)
{
    struct Case {
        GenHarness::Gen gen;
        int32_t need3, need2;
    };
    // Smallest room accepted in 3D and in 2D: a whole circle for the tangent generators, a whole
    // segment for the middle line, and just one word for the chains, which grow with what is
    // picked.
    const Case cases[] = {{apcil1, 12, 7}, {apcil2, 12, 7}, {apcmpo, 1, 1}, {apcmpc, 1, 1}, {apmlin, 7, 5}};
    for (const Case& c : cases)
        for (const int32_t dims : {3, 2}) {
            FigDimMode = dims;
            // Set to a value that differs from the resting 0, so that a generator which touched
            // the overlay before checking its room would be noticed.
            rec().overlayMode = 1;
            rec().rubber.clear();
            const int32_t need = dims == 3 ? c.need3 : c.need2;
            // For the chains need - 1 is 0, a buffer without any room.
            EXPECT_EQ(run(c.gen, need - 1, {pickAt(1, 0, 0, {1})}), 1) << need;
            EXPECT_EQ(azerr, 1);
            EXPECT_EQ(rec().events.size(), 1u) << "no input is read with too little room";
            EXPECT_EQ(rec().overlayMode, 1);
            EXPECT_EQ(rec().shown, 0);
            EXPECT_TRUE(rec().rubber.empty() || rec().rubber.back() == 0);
        }
}

}  // namespace chains_cases
