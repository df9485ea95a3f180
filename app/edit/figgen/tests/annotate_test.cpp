// The annotation generators on scripted input in plan views on the world XY
// plane, over a dimension builder double that writes a canned figure of
// known length (code 140, the point count, the last point).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "db/kindtables.h"
#include "db/stream.h"
#include "figgen/annotate.h"
#include "figgen/curves.h"
#include "figgen/params.h"
#include "figgen/services.h"
#include "figset/settings.h"
#include "edit/create.h"
#include "figset/hatching.h"
#include "figset/hatchpanel.h"
#include "figset/hatchset.h"
#include "genharness.h"
#include "graphics/api.h"
#include "hlwaz/lateentry.h"
#include "kvtest/tempdir.h"

namespace annotate_cases {

using figgentest::GenHarness;
using kv::db::headerCode32;
using kv::db::headerCount;
using kv::db::highInt;
using kv::db::lowInt;
using AEv = figgentest::Ev;
// Feeds scripted events to the annotation generators and checks the words they write as well as
// what they did to panels, previews and messages. The fixtures build on GenHarness and share one
// global record: a case puts events, canned geometry and builder lengths into it, runs a
// generator, and reads the calls noted there. The record gathers entries over several runs within
// a case, so cases clear a list before testing it anew. Other globals, such as settings, source
// list and hooks, are set and put back by the fixtures.
inline figgentest::Record& rec() { return figgentest::rec(); }

// An event in view window 1, which is source -1. The keys are the elements the scripted pick finds
// under the cursor.
AEv at(int32_t code, double x, double y, std::vector<int32_t> keys = {})
{
    AEv e{-1, code, x, y, 0};
    e.keys = std::move(keys);
    return e;
}

class Dimensions : public GenHarness {
protected:
    int32_t dim(int32_t kind, int32_t flags, int32_t capacity, std::vector<AEv> events)
    {
        rec().events.assign(events.begin(), events.end());
        // Filled with -7 and given four spare words, so that a word the generator did not write is
        // not mistaken for a 0 it should have written; words_ starts at -1 for the same reason.
        buffer_.assign(size_t(capacity) + 4, -7.0);
        words_ = -1;
        return aphshn(kind, flags, &source_, &event_, buffer_.data(), capacity, &words_);
    }
    static void expectEnded()
    {
        EXPECT_EQ(rec().shown, 0) << "a preview or highlight was left standing";
        for (const ApHighlightSlot& s : apHighlightSlots) EXPECT_EQ(s.id, 0);
        EXPECT_EQ(rec().overlayMode, 0);
        // Stops here on an empty list, since back() on an empty vector is undefined.
        ASSERT_FALSE(rec().heightModes.empty());
        EXPECT_EQ(rec().heightModes.back(), 1);
        EXPECT_GE(rec().guideClears, 1);
    }
};

TEST_F(Dimensions, AnAssociativeDimensionWrapsTheFigureWithTheTwoElements)
{
    // The presses come in pairs, an element and then a point on it, for keys 11 and 12. The move
    // to (50, 20) is followed by the press at (50, 30), which places the figure.
    ASSERT_EQ(dim(1, 3, 100,
                  {at(1, 0, 0, {11}), at(1, 0, 0), at(1, 100, 0, {12}), at(1, 100, 0), at(10, 50, 20),
                   at(1, 50, 30)}),
              0);
    const int32_t w = rec().dimWords;
    // The builder's w words get a header in front and two words behind, w + 3 in all; the count
    // leaves the header out and is w + 2.
    ASSERT_EQ(words_, w + 3);
    EXPECT_EQ(headerCode32(&buffer_[0]), 146);
    EXPECT_EQ(headerCount(&buffer_[0]), w + 2);
    EXPECT_EQ(headerCode32(&buffer_[1]), 140) << "the builder's figure from word 1";
    EXPECT_EQ(buffer_[2], 2) << "two points measured";
    EXPECT_EQ(buffer_[3], 50) << "placed at the last press";
    // The trailing words each hold two integers. Read low then high they give 2, 11, 12, 0: the
    // number of elements, the two keys and a filler.
    EXPECT_EQ(lowInt(&buffer_[w + 1]), 2);
    EXPECT_EQ(highInt(&buffer_[w + 1]), 11);
    EXPECT_EQ(lowInt(&buffer_[w + 2]), 12);
    EXPECT_EQ(highInt(&buffer_[w + 2]), 0);
    EXPECT_TRUE(rec().selection.empty());
    EXPECT_EQ(rec().dimPanels, std::vector<int32_t>{10}) << "the value panel, linear";
    EXPECT_EQ(rec().dimPanelCloses, 0) << "the panel stays open after a figure";
    EXPECT_EQ(rec().dimCalls.back().second, 1);
    expectEnded();

    // Too little room for the two trailing words: no figure.
    rec().selection.clear();
    // A capacity of w + 2 is one word short of the w + 3 the wrapped figure needs.
    ASSERT_EQ(dim(1, 3, w + 2,
                  {at(1, 0, 0, {11}), at(1, 0, 0), at(1, 100, 0, {12}), at(1, 100, 0), at(1, 50, 30)}),
              0);
    EXPECT_EQ(words_, 0);
    EXPECT_TRUE(rec().selection.empty()) << "the selection cleared without a figure too";
}

TEST_F(Dimensions, APointAtTheSamePlaceAlongTheAxisIsIgnored)
{
    // (0, 50) lies where (0, 0) does along X: no second point.
    ASSERT_EQ(dim(1, 0, 100, {at(1, 0, 0), at(1, 0, 50), at(1, 100, 0), at(1, 40, 40)}), 0);
    // Kind 1 measures along X, where the first two presses both lie at 0. The press at (100, 0)
    // therefore becomes the second point and (40, 40) the placement.
    ASSERT_EQ(words_, rec().dimWords);
    EXPECT_EQ(rec().dimCalls.back().n, 2);
    EXPECT_EQ(rec().dimCalls.back().last[1], 40) << "the placement point";
    EXPECT_EQ(rec().dimPanels, std::vector<int32_t>{0});
    expectEnded();

    // Along Y the same points measure 50.
    rec().dimCalls.clear();
    // Kind 2 measures along Y, so (0, 50) now counts as the second point and the third press
    // places.
    ASSERT_EQ(dim(2, 0, 100, {at(1, 0, 0), at(1, 0, 50), at(1, 40, 40)}), 0);
    EXPECT_EQ(rec().dimCalls.back().n, 2);
}

TEST_F(Dimensions, AxesComeFromTheWorkPlaneOfTheWindowOfThePoints)
{
    // Window 2's plane is turned a quarter about Z: its X is the world Y.
    const double turned[12] = {0, 0, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    // Origin, X, Y and Z axis, three words each: X is (0, 1, 0) and Y is (-1, 0, 0).
    std::copy(turned, turned + 12, rec().planes[2]);
    AEv a{-2, 1, 0, 0, 0}, b{-2, 1, 100, 0, 0}, c{-2, 1, 0, 100, 0}, place{-2, 1, 50, 50, 0};
    // Along the plane's X, b lies where a does and is passed over, so c is the second point and
    // the last press places at y 50. Measured along the world X, b would be taken and c would
    // place at y 100.
    ASSERT_EQ(dim(1, 0, 100, {a, b, c, place}), 0);
    ASSERT_EQ(words_, rec().dimWords);
    EXPECT_EQ(rec().dimCalls.back().window, 2);
    EXPECT_EQ(rec().dimCalls.back().direction[1], 1) << "X of window 2";
    EXPECT_EQ(rec().dimCalls.back().last[1], 50);
}

TEST_F(Dimensions, AChainedDimensionRefusesStepsBackAndEndsOnEnter)
{
    // Enter arrives as event 30 with key value 13.
    AEv enter{-1, 30};
    enter.keyValue = 13;
    // Along X the points come at 0, 100, 50 and 200. The step back to 50 is refused, which leaves
    // three; Enter ends the chain and the press after it places the figure.
    ASSERT_EQ(dim(-1, 0, 100, {at(1, 0, 0), at(1, 100, 0), at(1, 50, 0), at(1, 200, 0), enter, at(1, 100, 50)}), 0);
    ASSERT_EQ(words_, rec().dimWords);
    EXPECT_EQ(rec().dimCalls.back().n, 3) << "the point going back was not taken";
    expectEnded();

    // Enter or a double click after one point does nothing.
    rec().dimPanelCloses = 0;
    // Event 7 is the double click. With one point held neither it nor Enter can end the chain, so
    // the run lasts until event 999.
    ASSERT_EQ(dim(-1, 0, 100, {at(1, 0, 0), enter, at(7, 0, 0), {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().dimPanelCloses, 1) << "no figure: the panel closed";
}

TEST_F(Dimensions, TheHundredAndFirstChainedPointIsRefused)
{
    std::vector<AEv> events;
    // Points at x 0, 10, up to 1000, one more than the chain holds. The double click then ends the
    // chain and the press at (0, 40) places it.
    for (int32_t i = 0; i < 101; ++i) events.push_back(at(1, 10.0 * i, 0));
    events.push_back(at(7, 0, 0));
    events.push_back(at(1, 0, 40));
    ASSERT_EQ(dim(-1, 0, 100, events), 0);
    EXPECT_EQ(rec().messages, std::vector<int32_t>{31});
    EXPECT_EQ(rec().dimCalls.back().n, 100);
    EXPECT_EQ(words_, rec().dimWords);
}

TEST_F(Dimensions, CancelAfterTheSecondPickTakesItOutAndAsksAgain)
{
    // Event 3 comes after element 12 was picked but before its point, so 12 is dropped and 13 is
    // asked for in its place.
    ASSERT_EQ(dim(1, 3, 100,
                  {at(1, 0, 0, {11}), at(1, 0, 0), at(1, 100, 0, {12}), {-1, 3}, at(1, 100, 0, {13}),
                   at(1, 100, 0), at(1, 50, 30)}),
              0);
    ASSERT_EQ(words_, rec().dimWords + 3);
    // The second key sits in the last word, and it is 13, not the cancelled 12.
    EXPECT_EQ(lowInt(&buffer_[rec().dimWords + 2]), 13);
    EXPECT_TRUE(rec().selection.empty());

    // Cancelling after the first pick takes the first out and picks again.
    ASSERT_EQ(dim(1, 3, 100, {at(1, 0, 0, {11}), {-1, 3}, {-1, 999}}), 0);
    EXPECT_TRUE(rec().selection.empty());
    EXPECT_EQ(words_, 0);
}

TEST_F(Dimensions, AlongAnAuxiliaryLineAndInTwoDimensions)
{
    rec().auxLines[5] = {0, 0, 0, 30, 40, 0};
    ASSERT_EQ(dim(3, 0, 100, {at(10, 5, 5, {5}), at(1, 5, 5, {5}), at(1, 0, 0), at(1, 30, 40), at(1, 0, 50)}), 0);
    ASSERT_EQ(words_, rec().dimWords);
    // Kind 3 is asked for by the caller but reaches the builder as kind 4 with the line's
    // direction.
    EXPECT_EQ(rec().dimCalls.back().kind, 4) << "along a direction";
    EXPECT_EQ(rec().dimCalls.back().direction[0], 30);
    EXPECT_EQ(rec().dimCalls.back().direction[1], 40);
    EXPECT_EQ(rec().xors.size(), 1u) << "the hovered line in XOR";
    expectEnded();

    FigDimMode = 2;
    ASSERT_EQ(dim(1, 3, 100,
                  {at(1, 0, 0, {11}), at(1, 0, 0), at(1, 100, 0, {12}), at(1, 100, 0), at(1, 50, 30)}),
              0);
    // The two-dimensional form adds 10000 to the code, 146 becoming 10146.
    EXPECT_EQ(headerCode32(&buffer_[0]), 10146);
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- boxed texts ----

class Texts : public GenHarness {
protected:
    // The base set-up runs first and the text settings are laid over it.
    void SetUp() override
    {
        GenHarness::SetUp();
        TextSettings.textAngle = 0;
        // The text-box placement; the switch's own cases turn it on.
        TextBoxSwitch = 0;
    }
    void TearDown() override
    {
        // The switch is global, so it is put back before another fixture can see it.
        TextBoxSwitch = 0;
        GenHarness::TearDown();
    }
};

TEST_F(Texts, ATextIsPlacedAndThePanelStaysOpenForTheNext)
{
    // The length of the text the builder double hands out.
    rec().textWords = 9;
    ASSERT_EQ(run(apmojbs, 100, {{-1, 1}}), 0);
    ASSERT_EQ(words_, 9);
    EXPECT_EQ(headerCode32(&buffer_[0]), 44);
    EXPECT_EQ(rec().textOpens, 1);
    EXPECT_EQ(rec().textCloses, 0);
    EXPECT_TRUE(rec().textPanel);

    // The next text finds the panel open.
    ASSERT_EQ(run(apmojbs, 100, {{-1, 1}}), 0);
    EXPECT_EQ(rec().textOpens, 1);
}

TEST_F(Texts, PanelEventsRebuildTheTextAndAnAngleTurnsItsFrame)
{
    // No text yet: the panel's event sets one (the builder answers from now
    // on), the text is built again with the angle and placed.
    TextSettings.textAngle = 90;
    // Source 283 is the text panel. Its event is read as input, but the builder still has no
    // words, so there is nothing to place when the script runs out.
    ASSERT_EQ(run(apmojbs, 100, {{283, 307}}), 0);
    EXPECT_EQ(words_, 0) << "ended by the script's end";
    EXPECT_EQ(rec().textInputs, 1);
    EXPECT_EQ(rec().textCloses, 1) << "ended without a text: the panel closed";

    rec().textWords = 5;
    rec().placed.clear();
    ASSERT_EQ(run(apmojbs, 100, {{283, 307}, {-1, 1}}), 0);
    ASSERT_EQ(words_, 5);
    // At 90 degrees the text's X axis goes from (1, 0) to (0, 1), which is read from words 1 and
    // 2.
    EXPECT_NEAR(buffer_[1], 0, 1e-12) << "X turned a quarter";
    EXPECT_NEAR(buffer_[2], 1, 1e-12);
    // Placement is entered once before the panel's event and once more after it, with the text
    // built anew.
    ASSERT_EQ(rec().placed.size(), 2u);
    EXPECT_EQ(rec().placed.back().size(), 5u);
}

TEST_F(Texts, EveryKeystrokeOfThePanelsFieldReachesThePanelDuringThePlacement)
{
    // The field's control events come without a sub-window (source 0): each
    // is the panel's, read by it and followed by a new placement, so a text
    // typed after its first character is not lost.
    rec().textWords = 5;
    // Three panel events and a press: the placement starts, is started again after each of the
    // three, and the press ends the fourth.
    ASSERT_EQ(run(apmojbs, 100, {{0, 307}, {0, 300}, {0, 307}, {-1, 1}}), 0);
    EXPECT_EQ(rec().textInputs, 3);
    EXPECT_EQ(words_, 5);
    EXPECT_EQ(rec().placed.size(), 4u);
    EXPECT_TRUE(rec().textPanel) << "the panel stays open for the next text";
}

TEST_F(Texts, TheTypedTextIsTakenWhenTheCursorReachesAView)
{
    rec().typedWords = 7;
    // There is no text at the start. The move into the view makes the typed seven words available,
    // and the press then places them.
    ASSERT_EQ(run(apmojbs, 100, {{-1, 10}, {-1, 1}}), 0);
    ASSERT_EQ(words_, 7);
    ASSERT_EQ(rec().placed.size(), 1u) << "placed once there was a text";
}

TEST_F(Texts, AnEmptyTextEndsWithThePanelClosedAndClosingThePanelCancels)
{
    ASSERT_EQ(run(apmojbs, 100, {{-1, 1}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_FALSE(rec().textPanel);
    EXPECT_EQ(rec().messages, std::vector<int32_t>{24}) << "a press with nothing to place";

    rec().textWords = 5;
    // Event 15 from the panel closes it, which the caller sees as a cancel: event 3 and no words,
    // although a text was there.
    ASSERT_EQ(run(apmojbs, 100, {{283, 15}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(event_, 3);
    EXPECT_FALSE(rec().textPanel);
}

// With the switch on the figure placed is the text and the closed outline
// of its extent; the frame tool moves the frame and the text is built again
// in it, handed back alone.
struct FramedPlacement {
    // One shared instance, because the hook that fills it is a lambda without captures and can
    // reach nothing but statics.
    static FramedPlacement& at()
    {
        static FramedPlacement f;
        return f;
    }
    int32_t answer = 0;
    int32_t calls = 0;
    std::vector<double> figure;
};

class FramedTexts : public Texts {
protected:
    // The base set-up turns the switch off, so it has to run before the switch is turned on here.
    void SetUp() override
    {
        Texts::SetUp();
        TextBoxSwitch = 1;
        FramedPlacement::at() = FramedPlacement{};
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        h.textPlaceFrame = [](const double* figure, int32_t words, double* frame, int32_t* source, int32_t* event) {
            FramedPlacement& f = FramedPlacement::at();
            ++f.calls;
            f.figure.assign(figure, figure + words);
            // A non-zero answer stands for a tool that placed nothing, so frame, source and event
            // are left untouched.
            if (f.answer != 0) return f.answer;
            // Turned a quarter about Z and placed by a press in window 1.
            const double placed[12] = {100, 50, 0, 0, 1, 0, -1, 0, 0, 0, 0, 1};
            std::copy(placed, placed + 12, frame);
            *source = -1;
            *event = -1;
            return int32_t{0};
        };
        kv::figgen::setHooks(&h);
        // The current services are kept for TearDown; the late entry is replaced after that and
        // before the copy f is installed.
        services_ = apFigGenServices();
        FigGenServices f = services_;
        // Writes four corners as the numbers 1 to 12, so that a test can tell from a value which
        // corner word it came from.
        kv::setLateEntry(&GraphicsApi::agmojnR, [](const double*, double* corners) {
            for (int i = 0; i < 12; ++i) corners[i] = i + 1;
            return int32_t{0};
        });
        apSetFigGenServices(&f);
    }
    void TearDown() override
    {
        apSetFigGenServices(&services_);
        Texts::TearDown();
    }
    FigGenServices services_{};
};

TEST_F(FramedTexts, TheTextAndItsOutlineArePlacedAndTheTextIsBuiltInThePlacedFrame)
{
    struct Case {
        int32_t dims;
        int32_t code;
        int32_t count;
    };
    // The outline has four corners: 12 words in space, 8 words in two dimensions.
    for (const Case c : {Case{3, 8, 12}, Case{2, 10008, 8}}) {
        SCOPED_TRACE(c.dims);
        FigDimMode = c.dims == 3 ? 3 : 10003;
        FramedPlacement::at() = FramedPlacement{};
        rec().textWords = 9;
        rec().placed.clear();
        // No events are scripted, because the frame tool's double supplies the placement.
        ASSERT_EQ(run(apmojbs, 100, {}), 0);
        EXPECT_EQ(FramedPlacement::at().calls, 1);
        const std::vector<double>& fig = FramedPlacement::at().figure;
        // Text, outline header and corners: 9 + 1 + 12 = 22 words in space and 9 + 1 + 8 = 18 in
        // two dimensions.
        ASSERT_EQ(fig.size(), size_t(9 + c.count + 1));
        EXPECT_EQ(headerCode32(&fig[0]), 44);
        EXPECT_EQ(headerCode32(&fig[9]), c.code);
        EXPECT_EQ(kv::db::headerCount(&fig[9]), c.count);
        EXPECT_DOUBLE_EQ(fig[10], 1.0) << "the outline holds the text's corners";
        // The last outline word equals the count since the corners are numbered from 1: 12 in
        // space. In two dimensions the first 8 of the 12 numbers are used.
        EXPECT_DOUBLE_EQ(fig[9 + c.count], double(c.count));
        EXPECT_TRUE(rec().placed.empty()) << "the text-box placement is not asked";
        ASSERT_EQ(words_, 9) << "the text alone comes back";
        // The tool's double set event -1; the generator hands on a press, as the text-box
        // placement would.
        EXPECT_EQ(event_, 1);
        EXPECT_NEAR(buffer_[1], 0, 1e-12) << "built in the placed frame";
        EXPECT_NEAR(buffer_[2], 1, 1e-12);
        EXPECT_TRUE(rec().textPanel) << "the panel stays open";
    }
    FigDimMode = 3;
}

TEST_F(FramedTexts, WhileTheFrameToolPlacesNothingTheTextBoxPlacementTakesTheText)
{
    // Two different non-zero answers, to show that both lead to the fallback.
    for (const int32_t answer : {1, 2002}) {
        SCOPED_TRACE(answer);
        FramedPlacement::at() = FramedPlacement{};
        FramedPlacement::at().answer = answer;
        rec().textWords = 9;
        rec().placed.clear();
        // The scripted press is for the text-box placement, which takes over after the frame tool
        // was asked once.
        ASSERT_EQ(run(apmojbs, 100, {{-1, 1}}), 0);
        EXPECT_EQ(FramedPlacement::at().calls, 1);
        ASSERT_EQ(rec().placed.size(), 1u);
        EXPECT_EQ(rec().placed[0].size(), 9u) << "the text without its outline";
        EXPECT_EQ(words_, 9);
    }
}

TEST_F(FramedTexts, NoRoomForTheOutlinePlacesTheTextAloneAndAnUnmeasuredTextEnds)
{
    rec().textWords = 9;
    // The text and its outline need 9 + 13 = 22 words, one more than the capacity.
    ASSERT_EQ(run(apmojbs, 21, {}), 0);
    EXPECT_EQ(FramedPlacement::at().figure.size(), 9u) << "9 + 13 words do not fit 21";
    EXPECT_EQ(words_, 9);

    // Now the measuring entry fails, so no outline can be built and the frame tool is not reached.
    kv::setLateEntry(&GraphicsApi::agmojnR, [](const double*, double*) { return int32_t{1}; });
    FramedPlacement::at() = FramedPlacement{};
    ASSERT_EQ(run(apmojbs, 100, {{-1, 1}}), 0);
    EXPECT_EQ(FramedPlacement::at().calls, 0);
    EXPECT_EQ(words_, 0);
    EXPECT_FALSE(rec().textPanel) << "the command ended";
}

TEST_F(Texts, WithTheSwitchOffTheTextHasNoOutlineAndTheFrameToolIsNotAsked)
{
    int32_t calls = 0;
    // The lambda captures nothing, so it counts through a static pointer, which is set again to
    // this run's local counter.
    static int32_t* seen = nullptr;
    seen = &calls;
    kv::figgen::Hooks h = figgentest::scriptedHooks();
    h.textPlaceFrame = [](const double*, int32_t, double*, int32_t*, int32_t*) {
        ++*seen;
        return int32_t{0};
    };
    kv::figgen::setHooks(&h);
    rec().textWords = 9;
    ASSERT_EQ(run(apmojbs, 100, {{-1, 1}}), 0);
    EXPECT_EQ(calls, 0);
    ASSERT_EQ(rec().placed.size(), 1u);
    EXPECT_EQ(words_, 9);
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- hatching ----

std::vector<double> square(int32_t dims, double size = 10)
{
    // A closed polyline of five points, the last one repeating the first: count 15 in space and 10
    // in two dimensions.
    std::vector<double> out{kv::db::makeHeader(dims == 3 ? 8 : 10008, 5 * dims)};
    const double xy[10] = {0, 0, size, 0, size, size, 0, size, 0, 0};
    for (int i = 0; i < 5; ++i) {
        out.push_back(xy[2 * i]);
        out.push_back(xy[2 * i + 1]);
        if (dims == 3) out.push_back(0);
    }
    return out;
}

class Hatching : public GenHarness {
protected:
    // Builds the state a hatch needs: reset settings and panel, an empty source list, one loaded
    // pattern and three test figures. Key 1 is a closed square in XY, key 2 an open line and key 3
    // a square in YZ.
    void SetUp() override
    {
        GenHarness::SetUp();
        apHatchSettingsReset();
        HatchPanelState = HatchPanelStateRecord{};
        SourceElementList.count = 0;
        // One table pattern, the current one.
        HatchPatternTable t;
        int32_t bad = 0;
        const std::string text = "pattern 2\nline 0 0 0 0 3 0.1\n";
        ASSERT_EQ(apHatchSourceParse(text.data(), text.size(), &t, &bad, nullptr), 0);
        // The pattern goes through the encoder and a file, so that it is loaded the way a real
        // table is.
        std::vector<unsigned char> b;
        apHatchTableEncode(t, &b);
        std::ofstream(dir_.file("h.dat"), std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        ASSERT_EQ(apHatchTableLoad(dir_.file("h.dat").c_str()), 0);
        // Takes the table's pattern into the settings, which works once the load above has
        // succeeded.
        ASSERT_EQ(apHatchSettingsTakeTable(0), 0);
        apHatchSetPickMode(1);
        rec().geometry[1] = square(3);
        rec().geometry[2] = {kv::db::makeHeader(6, 6), 0, 0, 0, 10, 0, 0};  // open
        std::vector<double> yz{kv::db::makeHeader(8, 15)};
        const double pts[15] = {0, 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0, 0, 0};
        yz.insert(yz.end(), pts, pts + 15);
        rec().geometry[3] = yz;
    }
    void TearDown() override
    {
        // Table, settings, panel state and source list are globals and would otherwise reach the
        // next case.
        apHatchTableFree();
        apHatchSettingsReset();
        HatchPanelState = HatchPanelStateRecord{};
        SourceElementList.count = 0;
        GenHarness::TearDown();
    }
    static AEv pick(int32_t key) { return at(1, 5, 0, {key}); }
    kvtest::TempDir dir_;
};

TEST_F(Hatching, AClosedPolylineBecomesAFaceWithItsNormalInsideAPatternHatching)
{
    ASSERT_EQ(run(m_aphatch, 200, {pick(2), pick(1)}), 0) << "the open polyline waits";
    // 1 + 1 + face (16 + 4) + reference 3 + direction 3 + scale 1.
    ASSERT_EQ(words_, 29);
    EXPECT_EQ(headerCode32(&buffer_[0]), 136) << "a table pattern";
    EXPECT_EQ(headerCount(&buffer_[0]), 28);
    EXPECT_EQ(lowInt(&buffer_[1]), 1);
    EXPECT_EQ(headerCode32(&buffer_[2]), 25);
    // The face is a header, the 16 words of the square and three words of normal, 20 in all, so
    // its count is 19.
    EXPECT_EQ(headerCount(&buffer_[2]), 19);
    EXPECT_EQ(headerCode32(&buffer_[3]), 8) << "the curve inside the face";
    // The sign of the normal is left open; its length along Z is what matters here.
    EXPECT_NEAR(std::fabs(buffer_[21]), 1, 1e-12) << "the normal along Z closes the face";
    // The face fills words 2 to 21. The reference point follows in 22 to 24, the direction in 25
    // to 27 and the scale in 28.
    EXPECT_EQ(buffer_[22], 0) << "reference point: the first vertex";
    EXPECT_EQ(buffer_[25], 1) << "in the XY plane the hatch runs along X";
    EXPECT_EQ(buffer_[26], 0);
    // The open polyline picked first must not stay in the source list.
    EXPECT_EQ(std::vector<int32_t>(SourceElementList.numbers, SourceElementList.numbers + SourceElementList.count),
              std::vector<int32_t>{1});
    EXPECT_EQ(rec().hatchCloses, 0) << "the panel stays open";
}

// The region is asked for on the guidance line, and a press that finds no
// closed figure (nothing under it, an open polyline) says so before the
// user picks again; the guidance goes with the generator.
TEST_F(Hatching, TheRegionIsAskedForAndAPickWithoutAClosedFigureSaysSo)
{
    // The move gives no message. The press on nothing and the press on the open polyline give
    // guidance 89 each, after the first request 85.
    ASSERT_EQ(run(m_aphatch, 200, {at(10, 5, 0), at(1, 5, 0), pick(2), pick(1)}), 0);
    ASSERT_EQ(words_, 29);
    EXPECT_EQ(rec().guides, (std::vector<int32_t>{85, 89, 89})) << "asked, none found twice";
    EXPECT_GE(rec().guideClears, 1);
}

TEST_F(Hatching, AHatchInTheYZPlaneRunsAlongYAndTwoDimensionsAlongX)
{
    ASSERT_EQ(run(m_aphatch, 200, {pick(3)}), 0);
    ASSERT_EQ(words_, 29);
    EXPECT_EQ(buffer_[25], 0);
    // The square lies in the plane x = 0, so X itself cannot be a direction within it.
    EXPECT_EQ(buffer_[26], 1) << "normal along X: the plane's Y";
    EXPECT_EQ(buffer_[27], 0);

    FigDimMode = 2;
    SourceElementList.count = 0;
    rec().geometry[4] = square(2);
    // The square takes 11 words and the face one more, without a normal. The face fills words 2 to
    // 13, the reference 14 and 15, the direction 16 and 17 and the scale 18.
    ASSERT_EQ(run(m_aphatch, 200, {pick(4)}), 0);
    // 1 + 1 + face (11 + 1) + 2 + 2 + 1.
    ASSERT_EQ(words_, 19);
    EXPECT_EQ(headerCode32(&buffer_[0]), 10136);
    EXPECT_EQ(headerCode32(&buffer_[2]), 10026);
    EXPECT_EQ(buffer_[16], 1);
    EXPECT_EQ(buffer_[17], 0);
}

TEST_F(Hatching, TheUserHatchListWithoutAChoiceAndItsRefusedKinds)
{
    HatchPanelState.userPanelShown = 1;
    // The user list is shown but no hatch is chosen, so even a closed figure is refused with
    // status 3.
    ASSERT_EQ(run(m_aphatch, 200, {pick(1)}), 3);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(rec().messages, std::vector<int32_t>{21016});
    EXPECT_EQ(rec().hatchCloses, 0) << "the panel stays open";

    HatchPanelState.userHatchId = 7;
    SourceElementList.count = 0;
    const std::vector<double> wall{kv::db::makeHeader(104, 3), 0, 0, 0};
    const std::vector<double> face65{kv::db::makeHeader(65, 3), 0, 0, 0};
    rec().geometry[5] = wall;
    rec().geometry[6] = face65;
    // The figures with codes 104 and 65 are passed over, and the closed square picked last is the
    // one hatched.
    ASSERT_EQ(run(m_aphatch, 200, {pick(5), pick(6), pick(1)}), 0);
    // The face of 20 words and nine more: header, id, reference point, direction and scale, the
    // same layout as for a table pattern but under code 134.
    ASSERT_EQ(words_, 20 + 9);
    EXPECT_EQ(headerCode32(&buffer_[0]), 134);
    EXPECT_EQ(headerCount(&buffer_[0]), 19 + 9);
    EXPECT_EQ(lowInt(&buffer_[1]), 7);
    EXPECT_EQ(buffer_[28], 1) << "scale 0 reads as 1";
}

TEST_F(Hatching, RefusedBoundariesAreGivenAgainAndTooLittleRoomFails)
{
    rec().hatchRefuse = 1;
    // The same key is picked twice, since the double turns down the first boundary and the
    // generator asks again.
    ASSERT_EQ(run(m_aphatch, 200, {pick(1), pick(1)}), 0);
    EXPECT_EQ(words_, 29) << "the second pick, after the entries refused the first";

    SourceElementList.count = 0;
    // The element needs 29 words. The failure must also empty the source list and redraw the
    // picked key.
    EXPECT_EQ(run(m_aphatch, 28, {pick(1)}), 1) << "one word short of the element";
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0);
    EXPECT_EQ(rec().redrawn, std::vector<int32_t>{1}) << "the picked element let go";
    EXPECT_GE(rec().hatchCloses, 1);

    apHatchTableFree();
    EXPECT_EQ(run(m_aphatch, 200, {pick(1)}), 2) << "no pattern loaded";
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- walls and boards ----

class Walls : public GenHarness {
protected:
    // Three parallel segments at y 0, 100 and 200, so the y of a result tells which key was
    // served.
    void SetUp() override
    {
        GenHarness::SetUp();
        SourceElementList.count = 0;
        rec().geometry[1] = {kv::db::makeHeader(5, 6), 0, 0, 0, 100, 0, 0};
        rec().geometry[2] = {kv::db::makeHeader(5, 6), 0, 100, 0, 100, 100, 0};
        rec().geometry[3] = {kv::db::makeHeader(5, 6), 0, 200, 0, 100, 200, 0};
        pending_.assign(1000, 0);
        count_ = 0;
    }
    void TearDown() override
    {
        SourceElementList.count = 0;
        GenHarness::TearDown();
    }
    using Conv = int32_t (*)(int32_t*, int32_t*, double*, int32_t, int32_t*, int32_t*, int32_t, int32_t*);
    // Events and buffer are new in each run, but the pending list and its count carry over, as
    // they do between real calls.
    int32_t conv(Conv g, int32_t capacity, std::vector<AEv> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(size_t(capacity) + 4, -7.0);
        words_ = -1;
        return g(&source_, &event_, buffer_.data(), capacity, &words_, pending_.data(), 1000, &count_);
    }
    std::vector<int32_t> pending_;
    int32_t count_ = 0;
};

TEST_F(Walls, AClickedSegmentRisesAlongTheWorkPlanesZByRowThirteen)
{
    apParamValuesD[13] = 3000;
    // A move over the segment, a press on it and a release at the same place make one click.
    ASSERT_EQ(conv(apHeightWall, 100, {at(10, 5, 0, {1}), at(1, 5, 0, {1}), at(4, 5, 0)}), 0);
    // The segment takes 7 words; header, three words of Z axis and the height add five. The axis
    // and the height stand in words 8 to 11.
    ASSERT_EQ(words_, 7 + 5);
    EXPECT_EQ(headerCode32(&buffer_[0]), 104);
    EXPECT_EQ(headerCount(&buffer_[0]), 11);
    EXPECT_EQ(headerCode32(&buffer_[1]), 5) << "the geometry from word 1";
    EXPECT_EQ(std::vector<double>(buffer_.begin() + 8, buffer_.begin() + 12), (std::vector<double>{0, 0, 1, 3000}));
    EXPECT_EQ(SourceElementList.count, 1);
    EXPECT_EQ(rec().overlays.size(), 2u) << "highlighted on the move and on the press";
    EXPECT_EQ(rec().shown, 0);
    // No parameter row is left over: the ones added for the call were taken out at its end.
    EXPECT_EQ(apParamList(nullptr, 0), 0);
}

TEST_F(Walls, PendingElementsGiveOneWallACallTheLastFirst)
{
    pending_[0] = 1;
    pending_[1] = 2;
    pending_[2] = 3;
    count_ = 3;
    std::vector<double> ys;
    for (int i = 0; i < 3; ++i) {
        // Set to a view source before each call, which takes its key from the list and needs no
        // event.
        source_ = -1;
        ASSERT_EQ(conv(apHeightWall, 100, {}), 0);
        ASSERT_EQ(words_, 12);
        // Word 0 is the element's header, word 1 the segment's, so word 3 is the y of its start.
        ys.push_back(buffer_[3]);
    }
    EXPECT_EQ(ys, (std::vector<double>{200, 100, 0}));
    EXPECT_EQ(count_, 0);
    EXPECT_EQ(SourceElementList.count, 3);
}

TEST_F(Walls, ThicknessesSummingToZeroFailAndTheTwoDimensionalFormIsRefused)
{
    apParamValuesD[24] = 100;
    apParamValuesD[25] = -100;
    pending_[0] = 1;
    count_ = 1;
    // 100 and -100 sum to 0, which is refused with status 3.
    EXPECT_EQ(conv(apThickBoard, 100, {}), 3);
    apParamValuesD[25] = 0;
    // Filled again because the refused call has already taken the key off the list.
    pending_[0] = 1;
    count_ = 1;
    ASSERT_EQ(conv(apThickBoard, 100, {}), 0);
    // The segment's 7 words, the header and two thicknesses, which stand in words 8 and 9.
    ASSERT_EQ(words_, 10);
    EXPECT_EQ(headerCode32(&buffer_[0]), 106);
    EXPECT_EQ(buffer_[8], 100);
    EXPECT_EQ(buffer_[9], 0);

    FigDimMode = 2;
    // The mode is tested ahead of any input, so an empty script is enough here and for the path
    // wall.
    EXPECT_EQ(conv(apHeightWall2, 100, {}), 6);
    EXPECT_EQ(event_, -1);
    EXPECT_EQ(run(aphbr, 100, {}), 6);
    EXPECT_EQ(event_, -1);
    FigDimMode = 3;
    // The path wall needs ten words around the path, so capacity 9 fails before the input is asked
    // for.
    EXPECT_EQ(run(aphbr, 9, {}), 1) << "capacity 9 before any input";
}

TEST_F(Walls, ThePickerTakesOnlyItsFamilyAndMarkedTexts)
{
    // A text whose flags byte has bit value 1 and not 4 is a surface-kind
    // pick; with bit value 4 it is not.
    std::vector<double> text(6, 0.0);
    text[0] = kv::db::makeHeader(44, 5);
    // With eight-byte words, byte 16 is the first byte of word 2. Value 1 marks the text for
    // picking.
    reinterpret_cast<unsigned char*>(text.data())[16] = 1;
    rec().geometry[7] = text;
    // 5 is 1 + 4, so this text carries the excluding bit as well.
    reinterpret_cast<unsigned char*>(text.data())[16] = 5;
    rec().geometry[8] = text;
    int32_t keys[4] = {}, n = 0;
    // Three keys lie under one press: 8 is turned down for its bit 4, 1 because it is a plain
    // segment, and 7 remains.
    rec().events.assign({at(1, 0, 0, {8, 1, 7}), at(4, 0, 0)});
    ASSERT_EQ(apgtid(3, &source_, &event_, keys, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(keys[0], 7);

    // Curves only in mode 2; a click on nothing suitable asks again.
    rec().events.assign({at(1, 0, 0, {7}), at(4, 0, 0), at(1, 0, 0, {2}), at(4, 0, 0)});
    ASSERT_EQ(apgtid(2, &source_, &event_, keys, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(keys[0], 2);
    EXPECT_EQ(apgtid(4, &source_, &event_, keys, 4, &n), 2);
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- diameter and radius dimensions ----

class CircleDims : public GenHarness {
protected:
    // Key 1 is a segment, key 2 a face around a circle in space and key 3 a two-dimensional
    // circle, whose six words are start, centre, radius and roughness.
    void SetUp() override
    {
        GenHarness::SetUp();
        rec().geometry[1] = {kv::db::makeHeader(5, 6), 0, 0, 0, 10, 0, 0};
        // A circle (start, centre, radius, normal, roughness) inside a face.
        rec().geometry[2] = {kv::db::makeHeader(25, 15), kv::db::makeHeader(10, 11), 10, 0, 0, 0, 0, 0, 10,
                             0, 0, 1, 1, 0, 0, 1};
        rec().geometry[3] = {kv::db::makeHeader(10010, 6), 10, 0, 0, 0, 10, 1};
    }
    int32_t circle(int32_t (*g)(int32_t, int32_t*, int32_t*, double*, int32_t, int32_t*), int32_t flag,
                   std::vector<AEv> events)
    {
        rec().events.assign(events.begin(), events.end());
        buffer_.assign(104, -7.0);
        words_ = -1;
        return g(flag, &source_, &event_, buffer_.data(), 100, &words_);
    }
};

TEST_F(CircleDims, ANonCirclePickWaitsAndACircleInsideAFaceIsFound)
{
    // The first press finds nothing but the segment and the pick goes on. The second finds segment
    // and face together and uses the circle inside the face.
    ASSERT_EQ(circle(aphdia, 1, {at(1, 0, 0, {1}), at(1, 10, 0, {1, 2}), at(10, 20, 20), at(1, 20, 20)}), 0);
    ASSERT_EQ(words_, 17);
    EXPECT_EQ(headerCode32(&buffer_[0]), 142);
    EXPECT_EQ(rec().dimCalls.back().second, 1) << "with the value";
    EXPECT_EQ(rec().dimCalls.back().last[0], 20) << "placed at the press";
    // Height mode 3 is set exactly once in the run, even though two presses were made in the
    // picking stage.
    EXPECT_EQ(std::count(rec().heightModes.begin(), rec().heightModes.end(), 3), 1) << "tied to the circle's plane";
    EXPECT_EQ(rec().dimPanels, std::vector<int32_t>{11}) << "the value panel, diameter";
    for (const ApHighlightSlot& s : apHighlightSlots) EXPECT_EQ(s.id, 0);
    EXPECT_EQ(rec().shown, 0);
}

TEST_F(CircleDims, TheTwoDimensionalValueIsScaledByTheDrawingScale)
{
    FigDimMode = 2;
    rec().drawScale = 2;
    ASSERT_EQ(circle(aphrad, 0, {at(1, 10, 0, {3}), at(1, 20, 20)}), 0);
    ASSERT_EQ(words_, 17);
    EXPECT_EQ(headerCode32(&buffer_[0]), 143);
    // The word behind the measured curve is 250 as built; with the drawing scale at 2 it becomes
    // 500.
    EXPECT_EQ(buffer_[16], 500) << "the word after the measured curve doubled";
    EXPECT_EQ(rec().dimPanels, std::vector<int32_t>{2}) << "the plain panel, radius";

    rec().drawScale = 1;
    ASSERT_EQ(circle(aphrad, 0, {at(1, 10, 0, {3}), at(1, 20, 20)}), 0);
    EXPECT_EQ(buffer_[16], 250) << "factor 1 leaves it";

    // Cancel at the placement picks again; ending there leaves no figure.
    rec().dimPanelCloses = 0;
    // Event 3 at the placement goes back to the circle pick, and 999 there ends the run, which
    // closes the panel as no figure was made.
    ASSERT_EQ(circle(aphrad, 0, {at(1, 10, 0, {3}), {-1, 3}, {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().dimPanelCloses, 1);
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- the figure input programs ----

struct Command {
    // One scripted answer of the command reader: its status, the command number and the number of
    // arguments.
    int32_t status, number, count;
};
std::deque<Command> gCommands;
// Goes up with a push and down with a pull, so 0 after a run shows that the two were balanced.
int32_t gDepth = 0;
bool gProgramKnown = true;

class Programs : public GenHarness {
protected:
    // The scripted hooks are copied and the four that deal with programs are replaced. They share
    // their state through globals because the lambdas capture nothing.
    void SetUp() override
    {
        GenHarness::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        gCommands.clear();
        gDepth = 0;
        gProgramKnown = true;
        kv::figgen::Hooks h = figgentest::scriptedHooks();
        h.findProgram = [](const char*, int32_t* index) {
            *index = gProgramKnown ? 7 : 0;
            return int32_t(gProgramKnown ? 0 : 1);
        };
        h.pushProgram = [](int32_t) {
            ++gDepth;
            return int32_t{0};
        };
        h.pullProgram = [] {
            --gDepth;
            return int32_t{0};
        };
        h.nextCommand = [](int32_t* number, int32_t* count, void**, int32_t*) {
            // An empty queue answers with status 3, so the reader reports that nothing is waiting
            // and the input goes on to the events.
            if (gCommands.empty()) {
                *number = 0;
                *count = 0;
                return int32_t{3};
            }
            const Command c = gCommands.front();
            gCommands.pop_front();
            *number = c.number;
            *count = c.count;
            return c.status;
        };
        kv::figgen::setHooks(&h);
    }
    void TearDown() override
    {
        // Undoes the services and late entries that a case may have replaced.
        apSetFigGenServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        GenHarness::TearDown();
    }
};

TEST_F(Programs, ASubCommandFinishedByAClickReturnsItsFigure)
{
    // Command 3 draws a segment from two presses: a header and two points, 7 words.
    gCommands = {{0, 3, 0}};
    ASSERT_EQ(run(apipl, 100, {at(1, 0, 0), at(1, 10, 0)}), 0);
    ASSERT_EQ(words_, 7);
    EXPECT_EQ(headerCode32(&buffer_[0]), 5);
    EXPECT_EQ(gDepth, 0) << "the program pulled";
}

TEST_F(Programs, TooManyArgumentsAreReportedAndNothingQueuedEndsOnAClick)
{
    // Eleven arguments are more than a command may have. The command is reported and skipped, and
    // with the queue then empty the click ends the input without a figure.
    gCommands = {{0, 3, 11}};
    ASSERT_EQ(run(apipl, 100, {at(1, 0, 0)}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(rec().messages, std::vector<int32_t>{10024});
    EXPECT_EQ(gDepth, 0);

    // An unknown number: 10025, then on.
    rec().messages.clear();
    // Number 55 is unknown and gives 10025; the answer with status 2 gives 10018. Event 3 then
    // ends the input.
    gCommands = {{0, 55, 0}, {2, 0, 0}};
    ASSERT_EQ(run(apipl, 100, {{-1, 3}}), 0);
    EXPECT_EQ(rec().messages, (std::vector<int32_t>{10025, 10018}));
    EXPECT_EQ(gDepth, 0);
}

TEST_F(Programs, AFailingSubCommandAndAMissingProgram)
{
    // A circle in a plane needs the 3D form: apipl keeps 6.
    FigDimMode = 2;
    gCommands = {{0, 8, 0}};
    // The sub-command's own status 6 comes through, and the program is pulled on this path too.
    EXPECT_EQ(run(apipl, 100, {}), 6);
    EXPECT_EQ(gDepth, 0);
    FigDimMode = 3;

    // apipm makes it 2.
    FigGenServices f{};
    // A segment command that fails the same way, with azerr and result both 6, to show that apipm
    // returns 2 in its place.
    f.aplns = [](const ApGenCall*) {
        azerr = 6;
        return int32_t{6};
    };
    apSetFigGenServices(&f);
    gCommands = {{0, 3, 0}};
    EXPECT_EQ(run(apipm, 100, {}), 2);
    EXPECT_EQ(gDepth, 0);

    // A command of the program below ends the input with what was made.
    gCommands = {{1, 0, 0}};
    EXPECT_EQ(run(apipm, 100, {}), 0);
    EXPECT_EQ(gDepth, 0);
}

// Runs without the fixture, so no harness hooks stand in and the case has to install and remove
// its own.
TEST(ProgramsMissing, WithoutItsProgramNothingIsPushedOrPulled)
{
    kv::figgen::Hooks h{};
    // Static so that the lambdas can count without captures.
    static int32_t pushes = 0, pulls = 0, shown = 0;
    h.findProgram = [](const char*, int32_t* index) {
        *index = 0;
        return int32_t{1};
    };
    h.pushProgram = [](int32_t) {
        ++pushes;
        return int32_t{0};
    };
    h.pullProgram = [] {
        ++pulls;
        return int32_t{0};
    };
    h.showError = [](const char*, int32_t number, int32_t) { shown = number; };
    kv::figgen::setHooks(&h);
    int32_t source = 0, event = 0, words = -1;
    double buffer[8];
    EXPECT_EQ(apipl(&source, &event, buffer, 8, &words), 2);
    EXPECT_EQ(words, 0);
    EXPECT_EQ(shown, 10023);
    EXPECT_EQ(pushes, 0);
    EXPECT_EQ(pulls, 0);
    // The hooks must not outlive this case, as h is a local.
    kv::figgen::setHooks(nullptr);
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- plane faces ----

TEST_F(Programs, ACircleBecomesAFaceOfItselfWithTheWorkPlanesNormal)
{
    apParamKeyStates[1] = 2;
    gCommands = {{0, 7, 0}};
    // Command 7 makes a circle from two presses, which is closed and can serve as a face boundary
    // by itself.
    ASSERT_EQ(run(appln, 200, {at(1, 0, 0), at(1, 10, 0)}), 0);
    // The circle's 12 words, the face header and three words of normal, which stand in words 13 to
    // 15.
    ASSERT_EQ(words_, 12 + 4);
    EXPECT_EQ(headerCode32(&buffer_[0]), 25);
    EXPECT_EQ(headerCount(&buffer_[0]), 15);
    EXPECT_EQ(headerCode32(&buffer_[1]), 10) << "the circle is the face's one element";
    EXPECT_NEAR(buffer_[15], 1, 1e-9) << "the normal along +Z";
    EXPECT_EQ(gDepth, 0);

    // Cancelled input: nothing, the source list kept.
    SourceElementList.count = 1;
    gCommands = {{0, 5, 0}};
    // A cancel differs from a failure: the source list keeps its entry here, while the failing
    // case below empties it.
    ASSERT_EQ(run(appln, 200, {{-1, 3}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 1);
    SourceElementList.count = 0;
}

TEST_F(Programs, AnOpenFigureHasNoPlane)
{
    SourceElementList.count = 1;
    SourceElementList.numbers[0] = 4;
    gCommands = {{0, 3, 0}};
    // A single segment encloses nothing, so there is no face to build and the call fails with 2.
    EXPECT_EQ(run(appln, 200, {at(1, 0, 0), at(1, 10, 0)}), 2);
    EXPECT_EQ(words_, 0);
    EXPECT_EQ(SourceElementList.count, 0) << "the sources let go";
    EXPECT_EQ(rec().redrawn, std::vector<int32_t>{4});
    EXPECT_EQ(run(appln, 3, {}), 1) << "below the face's extra words";
}

}  // namespace annotate_cases

namespace annotate_cases {

// ---- angle dimensions ----

TEST_F(CircleDims, AnArcGivesBothLegsFromItsEndsToItsCentre)
{
    // An arc from (10, 0) to (0, 10) about the origin.
    rec().geometry[4] = {kv::db::makeHeader(11, 14), 10, 0, 0, 0, 10, 0, 0, 0, 0, 10, 0, 0, 1, 1};
    // One press on the arc gives both legs, so the next events are already a move and the press
    // that places.
    ASSERT_EQ(circle(aphang, 1, {at(1, 7, 7, {4}), at(10, 3, 3), at(1, 4, 4)}), 0);
    ASSERT_EQ(words_, 5);
    EXPECT_EQ(headerCode32(&buffer_[0]), 141);
    const auto& c = rec().dimCalls.back();
    // Centre minus start is (0, 0) - (10, 0), so the x step is -10; for the end (0, 10) it is 0.
    EXPECT_EQ(c.direction[0], -10) << "leg 1 from the start (10, 0) to the centre";
    EXPECT_EQ(c.direction[1], 0) << "leg 2 from the end (0, 10): no x step";
    EXPECT_EQ(c.last[0], 4);
    EXPECT_EQ(rec().dimPanels, std::vector<int32_t>{13});
    for (const ApHighlightSlot& s : apHighlightSlots) EXPECT_EQ(s.id, 0);
    EXPECT_EQ(rec().shown, 0);
}

TEST_F(CircleDims, ParallelAuxiliaryLegsNeverReachThePlacement)
{
    rec().auxLines[5] = {0, 0, 0, 100, 0, 0};
    rec().auxLines[6] = {0, 10, 0, 100, 10, 0};
    rec().auxLines[7] = {0, 0, 0, 0, 100, 0};
    ASSERT_EQ(circle(aphang, 0, {at(1, 50, 0, {5}), at(1, 50, 10, {6}), {-1, 999}}), 0);
    EXPECT_EQ(words_, 0);
    EXPECT_TRUE(rec().dimCalls.empty()) << "no placement was offered";

    ASSERT_EQ(circle(aphang, 0, {at(1, 50, 0, {5}), at(1, 0, 50, {7}), at(1, 30, 30)}), 0);
    EXPECT_EQ(words_, 5);
}

}  // namespace annotate_cases
