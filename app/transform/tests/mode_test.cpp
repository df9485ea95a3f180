// The transform mode loop with scripted picks, keys and commands: the take
// and its refusals, the one-level undo of drags and popup conversions, the
// normal ends, the edit errors and the structure table's switch. Every run
// checks that the mode put back each switch it saved (mode_fixture.h).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "dimedit/api.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/providerapi.h"
#include "kvtest/debugcapture.h"
#include "materials/api.h"
#include "parts/api.h"
#include "mode_fixture.h"

namespace mode_cases {

using transformtest::Command;
using transformtest::Event;
using transformtest::key;
using transformtest::lowOf;
using transformtest::move;
using transformtest::press;
using transformtest::releaseAt;
using transformtest::Words;

Event pressOn(int32_t picked)
{
    Event e{-1, 1, 50, 50};
    e.picked = picked;
    return e;
}
const Event kRight{-1, 3};
const Event kQueued{0, 999};

Words parse(const std::string& text) { return kvtest::ElementText::parse(text); }

const char* const kPoint = "( 2 1 2 0 )";
const char* const kArc = "( 11 2 0 0 0 2 0 0 0 0 2 0 0 1 1 )";

class Mode : public transformtest::ModeTest {
protected:
    bool boxSaysNumber(int32_t number) const { return boxSays(std::to_string(number)); }
};

TEST_F(Mode, EnterRightAfterTheTakeDeliversNothing)
{
    figure(7, kPoint);
    s.events = {key(13)};
    const Outcome o = edit(7);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.length, 0);
    EXPECT_EQ(o.next, 0);
    ASSERT_FALSE(s.streams.empty());
    EXPECT_EQ(s.streams[0], parse(kPoint));
}

// A drag taken back by a right press: the mode goes on from the stream as
// read, and the next drag is what Enter delivers; a second right press
// with nothing left to take back ends the mode.
TEST_F(Mode, ARightPressTakesADragBack)
{
    figure(7, kPoint);
    s.events = {press(1, 2, 0), move(3, 3), releaseAt(5, 6), kRight,
                press(1, 2, 0), move(6, 6), releaseAt(7, 7), key(13)};
    Outcome o = edit(7);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.stream, parse("( 2 7 7 0 )"));

    s.events = {press(1, 2, 0), move(3, 3), releaseAt(5, 6), kRight, kRight};
    o = edit(7);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.length, 0);
    EXPECT_EQ(s.streams.back(), parse(kPoint));
}

// 折れ線化 taken back gives the stream before it with its first entry
// current; with changes made before it, a further step back takes the
// figure again from the drawing.
TEST_F(Mode, APopupConversionIsTakenBackWhole)
{
    figure(7, std::string(kPoint) + " " + kArc);
    s.commands = {{0, 5}};
    s.events = {press(1, 2, 0), move(3, 3), releaseAt(5, 6), press(2, 0, 1), kQueued, kRight, kRight, key(13)};
    const Outcome o = edit(7);
    // The waits: the take, the drag's move and release, the pick of the
    // arc, the command, then one after each step back.
    ASSERT_EQ(s.streams.size(), 8u);
    const Words moved = parse(std::string("( 2 5 6 0 ) ") + kArc);
    EXPECT_EQ(s.streams[4], moved) << "before the conversion";
    EXPECT_EQ(s.currents[4], 1);
    EXPECT_EQ(lowOf(s.streams[5].data() + 4), 6) << "the arc is a polyline";
    EXPECT_EQ(s.streams[6], moved) << "the first step back";
    EXPECT_EQ(s.currents[6], 0);
    EXPECT_EQ(s.streams[7], parse(std::string(kPoint) + " " + kArc)) << "read again";
    EXPECT_EQ(s.reads, 3);
    EXPECT_EQ(o.result, 1);
}

// A press on another figure after a change delivers the change and names
// that figure; in the pick state a pick only names it.
TEST_F(Mode, APickOfAnotherFigureEndsTheMode)
{
    figure(7, kPoint);
    s.events = {press(1, 2, 0), move(3, 3), releaseAt(5, 6), pressOn(88)};
    Outcome o = edit(7);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.next, 88);
    EXPECT_EQ(o.stream, parse("( 2 5 6 0 )"));

    s.events = {pressOn(66)};
    o = edit(0);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.next, 66);
    EXPECT_EQ(o.length, 0);
    // A right press there ends the mode with event 3.
    s.events = {kRight};
    o = edit(0);
    EXPECT_EQ(o.result, 1);
    EXPECT_EQ(o.event, 3);
}

TEST_F(Mode, FiguresOfKindsThatCannotBeEditedAreRefused)
{
    struct Case {
        const char* text;
        int32_t message;
    };
    const Case cases[] = {
        {"( 49 ( 5 0 0 0 1 0 0 ) )", 10101},
        {"( 24 0 0 0 0 0 1 )", 10101},
        {"( 103 i:0:0 )", 10132},
    };
    for (const Case& c : cases) {
        boxes.clear();
        figure(7, c.text);
        s.events = {key(13)};
        const Outcome o = edit(7);
        EXPECT_EQ(o.result, 1) << c.text;
        EXPECT_TRUE(boxSaysNumber(c.message)) << c.text;
    }
    boxes.clear();
    const Outcome o = edit(8);  // no such figure
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(boxSaysNumber(10101));
}

// A word no program knows keeps the mode waiting, with the debug line.
TEST_F(Mode, AMistypedWordKeepsTheModeWaiting)
{
    figure(7, kPoint);
    s.commands = {{2}};
    s.events = {kQueued, press(1, 2, 0), move(3, 3), releaseAt(5, 6), key(13)};
    kvtest::DebugCapture debug;
    const Outcome o = edit(7);
    EXPECT_EQ(o.result, 0);
    EXPECT_EQ(o.stream, parse("( 2 5 6 0 )"));
    EXPECT_NE(debug.text().find("編集エラー = " + std::string(8, ' ') + "17"), std::string::npos) << debug.text();
}

int32_t gDimensionCalls = 0;
int32_t gDimensionWord = -1;

// Every edit error ends without delivering, with its debug line and the
// warning 10122 naming the code.
TEST_F(Mode, EditErrorsDeliverNothing)
{
    struct Case {
        int32_t code;
        std::string figure;
        std::vector<Event> events;
        std::vector<Command> commands;
        void (*inject)(transformtest::ModeScript&);
    };
    const std::string dimension =
        "( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 1 2.5 if:196609:0 fi:0:2 0 0 0 "
        "1 0 0 0 1 0 0 0 0 1 i:1:0 1000 0 1 0 )";
    const std::string unlisted = "( 4 0 0 0 3 4 0 ) ( 137 i:2:0 ) ( 75 i:1:3 ) ( 5 0 0 0 1 0 0 ) ( 138 i:0:0 )";
    const Case cases[] = {
        {11, dimension, {}, {}, nullptr},
        {12, kPoint, {}, {}, [](transformtest::ModeScript& m) { m.failReadAt = 2; }},
        {13, unlisted, {press(1, 1, 0)}, {}, [](transformtest::ModeScript& m) { m.failExpand = true; }},
        {14, kPoint, {}, {}, [](transformtest::ModeScript& m) { m.failWalk = true; }},
        {15, kPoint, {}, {}, [](transformtest::ModeScript& m) { m.failHighlight = true; }},
        {16, kArc, {kQueued}, {{0, 5}}, [](transformtest::ModeScript& m) { m.failCleanAt = 2; }},
        {18, kPoint, {kQueued}, {{4}}, nullptr},
        {19, kPoint, {kQueued}, {{0, 7}}, [](transformtest::ModeScript& m) { m.failOpen = true; }},
    };
    DimEditApi api = kv::dimedit::api();
    api.bqh140 = [](double*, int32_t, int32_t*, int32_t wordIndex, int32_t, int32_t*, int32_t*, double*, int32_t*) {
        ++gDimensionCalls;
        gDimensionWord = wordIndex;
        return int32_t{2};
    };
    kv::lateTable<DimEditApi>().install(&api);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        s = transformtest::ModeScript{};
        boxes.clear();
        figure(7, c.figure);
        s.events.assign(c.events.begin(), c.events.end());
        s.events.push_back(key(13));
        s.commands.assign(c.commands.begin(), c.commands.end());
        if (c.inject) c.inject(s);
        kvtest::DebugCapture debug;
        const Outcome o = edit(7);
        EXPECT_EQ(o.result, c.code);
        EXPECT_EQ(o.length, 0);
        EXPECT_TRUE(boxSaysNumber(10122));
        EXPECT_NE(debug.text().find("編集エラー = " + std::string(8, ' ') + std::to_string(c.code)), std::string::npos)
            << debug.text();
        EXPECT_TRUE(s.shown.empty()) << "the highlight is taken down";
    }
    kv::lateTable<DimEditApi>().install(nullptr);
    EXPECT_EQ(gDimensionCalls, 1);
    EXPECT_EQ(gDimensionWord, 0);
}

// A stream longer than the result's room is edit error 20, without the
// debug line: the view-mask editor's 60000 words.
TEST_F(Mode, AStreamPastTheResultsRoomIsError20)
{
    figure(7, std::string(kPoint) + " ( 6 0 0 0 1 0 0 2 0 0 )");
    s.events = {press(1, 2, 0), move(3, 3), releaseAt(5, 6), key(13)};
    kvtest::DebugCapture debug;
    const Outcome o = edit(7, 10);
    EXPECT_EQ(o.result, 20);
    EXPECT_EQ(o.length, 0);
    EXPECT_TRUE(boxSaysNumber(10122));
    EXPECT_EQ(debug.text().find("編集エラー"), std::string::npos) << debug.text();
}

// A dimension's editor where the dimension editing's table is unbound: the
// entry is chosen and the mode waits.
TEST_F(Mode, ADimensionWithoutItsEditorWaits)
{
    figure(7,
           "( 140 ( 46 if:0:2.5 f:2.5:0.5 f:0:0 i:0:4 s:GOTH ) 0 0 0 1 0 0 0 1 0 0 0 1 1 2.5 if:196609:0 fi:0:2 0 0 0 "
           "1 0 0 0 1 0 0 0 0 1 i:1:0 1000 0 1 0 )");
    s.events = {key(13)};
    const Outcome o = edit(7);
    EXPECT_EQ(o.result, 1);
    ASSERT_FALSE(s.currents.empty());
    EXPECT_EQ(s.currents[0], 0);
}

// A stored point with vector that lost its vector is chosen but never
// edited: a press on it moves nothing, and Enter delivers nothing.
TEST_F(Mode, AnElementShorterThanItsKindIsNotEdited)
{
    figure(7, "( 3 1 2 0 ) ( 5 0 0 0 1 0 0 )");
    s.events = {press(1, 2, 0), move(3, 3), releaseAt(5, 6), key(13)};
    const Outcome o = edit(7);
    EXPECT_EQ(o.result, 1);
    ASSERT_GE(s.currents.size(), 2u);
    EXPECT_EQ(s.currents[1], 0) << "the point is the current entry";
    EXPECT_EQ(s.streams.back(), parse("( 3 1 2 0 ) ( 5 0 0 0 1 0 0 )"));
}

// The structure table: shown on command 7 with its item greyed, closed by
// the user it stays closed at the next take, command 7 shows it again.
TEST_F(Mode, TheStructureTableStaysClosedOnceTheUserClosedIt)
{
    figure(7, kPoint);
    s.commands = {{0, 7}};
    s.events = {kQueued, key(13)};
    edit(7);
    ASSERT_EQ(s.tableOpen.size(), 2u);
    EXPECT_TRUE(s.tableOpen[1]);

    s = transformtest::ModeScript{};
    figure(7, kPoint);
    s.events = {key(13)};
    edit(7);
    EXPECT_TRUE(s.tableOpen[0]) << "still asked for";

    s = transformtest::ModeScript{};
    figure(7, kPoint);
    s.events = {Event{94, 15}, key(13)};
    edit(7);
    s = transformtest::ModeScript{};
    figure(7, kPoint);
    s.commands = {{0, 7}};
    s.events = {kQueued, key(13)};
    edit(7);
    ASSERT_EQ(s.tableOpen.size(), 2u);
    EXPECT_FALSE(s.tableOpen[0]) << "not reopened at the take";
    EXPECT_TRUE(s.tableOpen[1]);
}

// The conversions from the popup: a segment is no curve (10107, the
// stream as it was); 曲面化 offers 180 first and takes 30 as pi/6; a
// decomposition that gives the element itself shows 10117.
TEST_F(Mode, PopupConversionsAndTheirRefusals)
{
    figure(7, "( 5 0 0 0 1 0 0 )");
    // The segment's editor runs first; its program's end hands the popup's
    // commands on to the mode.
    s.commands = {{1}, {0, 5}, {0, 2}};
    s.events = {kQueued, kQueued, key(13)};
    Outcome o = edit(7);
    EXPECT_EQ(o.result, 1);
    EXPECT_TRUE(boxSaysNumber(10107));
    EXPECT_TRUE(boxSaysNumber(10117));
    EXPECT_EQ(s.asked, std::vector<int32_t>{3603});
    EXPECT_EQ(s.streams.back(), parse("( 5 0 0 0 1 0 0 )"));

    s = transformtest::ModeScript{};
    figure(7, "( 38 ( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) ( 25 ( 8 0 0 0 1 1 0 0 1 0 ) 0 0 1 ) )");
    bqSmoothAngle = 0;
    s.typed = "30";
    s.commands = {{0, 9}};
    s.events = {kQueued, key(13)};
    o = edit(7);
    ASSERT_FALSE(s.offered.empty());
    EXPECT_STREQ(s.offered[0].c_str(), "180");
    double pi = 0;
    m_a6z7pg(&pi);
    EXPECT_NEAR(bqSmoothAngle, pi / 6, 1e-12);
    EXPECT_EQ(o.result, 0);
    // The angle is kept: the next 曲面化 offers it, and an empty answer
    // smooths with it.
    s = transformtest::ModeScript{};
    figure(7, "( 38 ( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) ( 25 ( 8 0 0 0 1 1 0 0 1 0 ) 0 0 1 ) )");
    s.commands = {{0, 9}};
    s.events = {kQueued, key(13)};
    o = edit(7);
    ASSERT_EQ(s.offered.size(), 1u);
    EXPECT_STREQ(s.offered[0].c_str(), "30");
    EXPECT_NEAR(bqSmoothAngle, pi / 6, 1e-12);
    EXPECT_EQ(o.result, 0);
    // A cancelled box smooths nothing.
    s = transformtest::ModeScript{};
    figure(7, "( 38 ( 25 ( 8 0 0 0 1 0 0 1 1 0 ) 0 0 1 ) ( 25 ( 8 0 0 0 1 1 0 0 1 0 ) 0 0 1 ) )");
    s.cancelText = true;
    s.commands = {{0, 9}};
    s.events = {kQueued, key(13)};
    EXPECT_EQ(edit(7).result, 1);
}

// A replacement that would make the stream longer than 600000 words ends
// the mode with edit error 11: 40000 arcs fill the stream, the last one (of
// 270 degrees) turned into a Bezier curve of three segments, 39 words.
TEST_F(Mode, AReplacementPastTheStreamsRoomIsError11)
{
    Words stream;
    const Words small = parse("( 11 0.01 0 0 0 0.01 0 0 0 0 0.01 0 0 1 1 )");
    for (int32_t i = 0; i < 39999; ++i) stream.insert(stream.end(), small.begin(), small.end());
    const Words big = parse("( 11 1000 0 0 0 -1000 0 0 0 0 1000 0 0 1 1 )");
    stream.insert(stream.end(), big.begin(), big.end());
    ASSERT_EQ(stream.size(), 600000u);
    s.figures[7] = stream;
    s.commands = {{0, 1}};
    s.events = {press(0, 1000, 39999), kQueued, key(13)};
    const Outcome o = edit(7);
    EXPECT_EQ(o.result, 11);
}

}  // namespace mode_cases

namespace mode_cases {

// A colour click of the material panel while an element of a placed part is
// current: the bracket is one step, and the step back gives the stream
// before the click.
TEST_F(Mode, APanelsAttributeBracketIsOneStepBack)
{
    static const Words colour = parse("( 74 i:1:5 0 )");
    MaterialsApi materials{};
    materials.bcPanelDispatch = [](int32_t* window, int32_t*, int32_t* buffer, int32_t, int32_t* count) {
        *count = 0;
        if (*window != 120) return int32_t{1};  // the colour panel's window here
        std::memcpy(buffer, colour.data(), sizeof(double) * colour.size());
        *count = 2 * static_cast<int32_t>(colour.size());
        return int32_t{0};
    };
    kv::lateTable<MaterialsApi>().install(&materials);
    PartsApi parts{};
    parts.abPlacedPartId = [](int32_t figure) { return figure == 7 ? int32_t{3} : int32_t{0}; };
    kv::lateTable<PartsApi>().install(&parts);

    const std::string part = std::string("( 35 ") + kPoint + " )";
    figure(7, part);
    s.events = {press(1, 2, 1), releaseAt(1, 2), Event{120, 10}, kRight, key(13)};
    const Outcome o = edit(7);
    kv::lateTable<MaterialsApi>().install(nullptr);
    kv::lateTable<PartsApi>().install(nullptr);
    // The waits: the take, the pick, the release, after the click, after
    // the step back.
    ASSERT_EQ(s.streams.size(), 5u);
    EXPECT_EQ(s.streams[3], parse(std::string("( 35 ( 137 i:3:0 ) ( 74 i:1:5 0 ) ") + kPoint + " ( 138 i:0:0 ) )"));
    EXPECT_EQ(s.streams[4], parse(part));
    EXPECT_EQ(o.result, 1);  // nothing left to deliver
}

}  // namespace mode_cases
