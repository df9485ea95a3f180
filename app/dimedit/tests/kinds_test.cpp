// The angular, diameter and radius editors and the editors of wrapped
// dimensions in the transform mode's setting: the shipped window database,
// the input scripted at the point input's boundary, the records written by
// the figure settings' own writers.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../../transform/tests/mode_fixture.h"
#include "dimedit/editors.h"
#include "dimedit/points.h"
#include "dimedit/records.h"
#include "figset/records.h"
#include "figset/settings.h"
#include "forms/lists.h"
#include "input/height.h"
#include "kvui/controls.h"
#include "kvtest/streambuilder.h"
#include "transform/change.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "view/dispoverlay.h"
#include "view/table.h"
#include "window/controls.h"
#include "window/events.h"

namespace dimkinds_cases {

using kvtest::StreamBuilder;
using transformtest::Event;
using transformtest::key;
using transformtest::move;
using transformtest::releaseAt;
using Words = std::vector<double>;
using Bits = std::vector<uint64_t>;

Bits bits(const double* w, int32_t n)
{
    Bits out(static_cast<size_t>(n));
    std::memcpy(out.data(), w, out.size() * 8);
    return out;
}

// A control of a panel clicked or chosen by the event's key (pane * 10 +
// field): a button toggled, a list set to the event's button value.
Event control(int32_t panel, int32_t event, int32_t pane, int32_t field, int32_t choice = 0)
{
    Event e{panel, event};
    e.key = pane * 10 + field;
    e.button = choice;
    return e;
}

class KindEditor : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        static BqInput input = [] {
            BqInput in = transformtest::kScriptedInput;
            in.pickSnap = [](int32_t* source, int32_t* event, double* point, int32_t* keys, int32_t capacity,
                             int32_t* count) {
                if (observer) observer();
                const int32_t r = transformtest::kScriptedInput.pickSnap(source, event, point, keys, capacity, count);
                const int32_t k = transformtest::script->lastKey;
                if (*source > 0 && (*event == kEvButton || *event == kEvComboSelect) && k > 0) {
                    Hwnd h = nullptr;
                    bxControlHandle(*source, k / 10, k % 10, &h);
                    if (*event == kEvButton) {
                        int32_t on = 0;
                        myButtonGetCheck(h, &on);
                        myButtonSetCheck(h, on != 0 ? 0 : 1);
                    } else {
                        myComboSetSel(h, transformtest::script->lastButton);
                    }
                    myRaiseControlEvent(h, *event, 0, 0);
                }
                return r;
            };
            return in;
        }();
        bqSetInput(&input);
        DimSettings.decimals = 1;
    }
    void TearDown() override
    {
        observer = nullptr;
        bqsnSetChange(nullptr);
        if (awCurWin == 1) awUnregisterWin(1);
        awCurWin = 0;
        ModeTest::TearDown();
    }

    // The record under edit at word 0, a segment after it.
    void editing(const Words& record)
    {
        Words w = record;
        const Words seg = StreamBuilder().seg({0, 500, 0}, {100, 500, 0}).build();
        w.insert(w.end(), seg.begin(), seg.end());
        ModeTest::editing(w, 300);
    }
    void editing(const StreamBuilder& b) { editing(b.build()); }

    // The editor entered by a press at p (or waiting, event -1); what the
    // editors put back is checked on the way out.
    int32_t run(BqEditorFn editor, const std::array<double, 3>& p, int32_t ev = kEvLeftDown)
    {
        const Switches before = switches();
        int32_t overlay = 0, hold = 0, mode = 0, state = 0;
        double record[6] = {};
        aoGetOverlayMode(&overlay);
        aqGetHoldFlag(&hold);
        aqGetHeightMode(&mode);
        aqGetHeightState(&state, record);
        const DimSettingsRecord settings = DimSettings;
        source = -1;
        event = ev;
        std::copy(p.begin(), p.end(), point);
        picked = bqClassTable.pickIds[0];
        const int32_t r = editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                                 bqClassTable.pickIds[0], &source, &event, point, &picked);
        EXPECT_TRUE(switches() == before) << "a switch was not put back";
        int32_t overlayAfter = 0, holdAfter = 0, modeAfter = 0, stateAfter = 0;
        aoGetOverlayMode(&overlayAfter);
        aqGetHoldFlag(&holdAfter);
        aqGetHeightMode(&modeAfter);
        aqGetHeightState(&stateAfter, record);
        EXPECT_EQ(overlayAfter, overlay);
        EXPECT_EQ(holdAfter, hold);
        EXPECT_EQ(modeAfter, mode);
        EXPECT_EQ(stateAfter, state);
        EXPECT_EQ(std::memcmp(&DimSettings, &settings, sizeof settings), 0) << "the settings were not put back";
        for (const int32_t w : {295, 177, 182}) EXPECT_FALSE(isOpen(w)) << w;
        return r;
    }

    // A window of drawing scale m made current.
    void scale(double m)
    {
        ViewWinDesc desc;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
        kv::view::table().drawScale[0] = m;
    }

    kv::dimedit::DimRecordView view() const { return {work.data(), bqEditState.streamLength, 0}; }
    const DimRecordInfo& info() const { return info_ = view().info(); }
    const double* at(int32_t word) const { return work.data() + word; }
    Bits recordBits() const { return bits(work.data(), view().info().words); }
    static std::string fieldText(int32_t panel)
    {
        Hwnd h = nullptr;
        bxControlHandle(panel, 4, 3, &h);
        char text[64] = {};
        kvui::getWindowText(h, text, sizeof text);
        return text;
    }

    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
    mutable DimRecordInfo info_{};
    // Called at every pick wait, before the event is taken.
    static inline std::function<void()> observer;
};

// ---- angular ----

constexpr double kLine1[6] = {10, 0, 0, 0, 0, 0};
constexpr double kLine2[6] = {0, 10, 0, 0, 0, 0};

Words angleRecord(const double* arc = nullptr)
{
    const double p[3] = {5, 5, 0}, s1[3] = {10, 0, 0}, s2[3] = {0, 10, 0};
    Words out(512);
    int32_t words = 0;
    EXPECT_EQ(apDimAngleWrite(0, arc ? arc : p, s1, s2, kLine1, kLine2, out.data(), 512, &words), 0);
    out.resize(static_cast<size_t>(words));
    return out;
}

class AngleEditor : public KindEditor {
protected:
    const double* arcPoint() const { return at(info().basePoint); }
    double radius() const { return *at(info().height); }
    // Every word of the record but the arc point and the radius.
    Bits fixedWords() const
    {
        Bits b = recordBits();
        const DimRecordInfo& i = info();
        for (int32_t k = 0; k < 3; ++k) b[static_cast<size_t>(i.basePoint + k)] = 0;
        b[static_cast<size_t>(i.height)] = 0;
        return b;
    }
};

// The arc point takes the release point and the radius its distance from
// the apex; every other word stays bit for bit; one revert step whose copy
// is the record at the press.
TEST_F(AngleEditor, TheArcPointDragSetsTheRadiusOnly)
{
    editing(angleRecord());
    ASSERT_NEAR(radius(), std::sqrt(50.0), 1e-9);
    const Words before = edited();
    const Bits fixed = fixedWords();
    s.events = {move(2, 7), releaseAt(0, 8), key(13)};
    EXPECT_EQ(run(bqh141, {5, 5, 0}), 0);
    EXPECT_DOUBLE_EQ(arcPoint()[0], 0);
    EXPECT_DOUBLE_EQ(arcPoint()[1], 8);
    EXPECT_DOUBLE_EQ(radius(), 8);
    EXPECT_EQ(fixedWords(), fixed);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
}

// A release within the pick distance, a right press and Esc leave the
// record bit for bit and record no step; the arc point is the only handle.
TEST_F(AngleEditor, ClicksAndCancelledDragsLeaveTheRecord)
{
    struct Case {
        const char* name;
        std::array<double, 3> press;
        std::vector<Event> events;
    };
    const std::vector<Case> cases = {
        {"click", {5, 5, 0}, {releaseAt(5.0005, 5)}},
        {"right press", {5, 5, 0}, {move(1, 9), Event{-1, kEvRightDown, 1, 9}}},
        {"esc", {5, 5, 0}, {move(1, 9), key(27)}},
        {"a line end", {10, 0, 0}, {move(1, 9), releaseAt(1, 9)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        editing(angleRecord());
        const Words before = edited();
        s.events.assign(c.events.begin(), c.events.end());
        s.events.push_back(key(13));
        EXPECT_EQ(run(bqh141, c.press), 0);
        EXPECT_EQ(bits(edited().data(), static_cast<int32_t>(before.size())),
                  bits(before.data(), static_cast<int32_t>(before.size())));
        EXPECT_EQ(bqEditState.undoCount, 0);
    }
}

// A numeric entry after a drag that moved the arc point shares its revert
// step; one after a drag that moved nothing is a step of its own.
TEST_F(AngleEditor, NumericEntriesAndTheLastDrag)
{
    struct Case {
        const char* name;
        double releaseX, releaseY;
        int32_t steps;
        double arcX, arcY;
    };
    for (const Case& c : {Case{"moved", 0, 8, 1, 6, 5}, Case{"not moved", 5, 5, 1, 6, 5}}) {
        SCOPED_TRACE(c.name);
        editing(angleRecord());
        entryRelative = 1;
        s.events = {releaseAt(c.releaseX, c.releaseY), Event{295, 4}, key(13)};
        s.entries = {0};
        s.entered[0] = 1;
        EXPECT_EQ(run(bqh141, {5, 5, 0}), 0);
        entryRelative = 0;
        EXPECT_DOUBLE_EQ(arcPoint()[0], c.arcX);
        EXPECT_DOUBLE_EQ(arcPoint()[1], c.arcY);
        EXPECT_NEAR(radius(), std::sqrt(61.0), 1e-9);
        EXPECT_EQ(bqEditState.undoCount, c.steps);
    }
}

// A property change rewrites the record; the value text keeps the axes of
// the old frame and the value words stay as they were.
TEST_F(AngleEditor, APropertyChangeKeepsTheTextAxes)
{
    Words record = angleRecord();
    editing(record);
    const DimRecordInfo i = info();
    // Axes the writer would not give, so that keeping them shows.
    for (int32_t k = 3; k < 9; ++k) work[static_cast<size_t>(i.frame + k)] = 0.25 * k;
    const Bits axes = bits(at(i.frame + 3), 6);
    const Bits modes = bits(at(i.modeWord), 2);
    const int32_t italic = DimSettings.italic;
    s.events = {control(177, kEvButton, 2, 3), key(13)};
    EXPECT_EQ(run(bqh141, {0, 0, 0}, -1), 0);
    EXPECT_EQ(bits(at(info().frame + 3), 6), axes);
    EXPECT_EQ(bits(at(info().modeWord), 2), modes);
    EXPECT_EQ(bqEditState.undoCount, 1);
    DimSettingsRecord saved = DimSettings;
    ASSERT_EQ(apDimSettingsFromElement(1, work.data()), 0);
    EXPECT_NE(DimSettings.italic, italic);
    apDimSettingsFromElement(0, nullptr);
    DimSettings = saved;
}

// The change buffer's refusal (1) shows 10106 under the editor's name and
// changes nothing; its 2 after a rebuild (the words new, the class table
// stale) gives 5, so that the mode rebuilds its table.
TEST_F(AngleEditor, TheChangeBuffersAnswersAfterARebuild)
{
    editing(angleRecord());
    const Words before = edited();
    bqsnSetChange([](double*, int32_t, int32_t*, int32_t, const double*, int32_t) { return int32_t{1}; });
    boxes.clear();
    s.events = {control(177, kEvButton, 2, 3), key(13)};
    EXPECT_EQ(run(bqh141, {0, 0, 0}, -1), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("bqh141"), std::string::npos);
    EXPECT_NE(boxes[0].find("10106"), std::string::npos);

    editing(angleRecord());
    bqsnSetChange([](double* st, int32_t capacity, int32_t* length, int32_t index, const double* w, int32_t n) {
        return bqbchg(st, capacity, length, index, w, n) == 0 ? int32_t{2} : int32_t{1};
    });
    s.events = {control(177, kEvButton, 2, 3), key(13)};
    EXPECT_EQ(run(bqh141, {0, 0, 0}, -1), 5);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// Lines that do not meet have no apex: the editor ends at once, the
// stream and the input untouched.
TEST_F(AngleEditor, ParallelLinesAreNotEdited)
{
    StreamBuilder b;
    b.dimAngle(false, {5, 5, 0}, 0, 0, {{{10, 0, 0}, {0, 0, 0}}}, {{{10, 3, 0}, {0, 3, 0}}});
    editing(b);
    const Words before = edited();
    s.events = {move(2, 7), releaseAt(0, 8), key(13)};
    EXPECT_EQ(run(bqh141, {5, 5, 0}), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(s.events.size(), 3u);
}

// ---- diameter and radius ----

// A diameter (142) or radius (143) record over an arc from (10, 0, 0) to
// (0, 10, 0) about the origin, U = (1, 0, 0).
Words radialRecord(int32_t code, double radius)
{
    const Words arc = StreamBuilder().arc({10, 0, 0}, {0, 10, 0}, {0, 0, 0}, radius, {0, 0, 1}).build();
    const double picked[3] = {10, 0, 0};
    Words out(512);
    int32_t words = 0;
    const auto writer = code == 142 ? apDimDiameterWrite : apDimRadiusWrite;
    EXPECT_EQ(writer(0, picked, arc.data(), static_cast<int32_t>(arc.size()), out.data(), 512, &words), 0);
    out.resize(static_cast<size_t>(words));
    return out;
}

class RadialEditor : public KindEditor {
protected:
    const double* curve() const { return at(info().embedded); }
    const double* startPoint() const { return curve() + 1; }
    const double* endPoint() const { return curve() + 4; }
    double radius() const { return *at(info().radius); }
    const double* unit() const { return at(info().unitDir); }
};

// The centre dragged: the arc moves whole, its radius, U and a moved
// value text stay.
TEST_F(RadialEditor, TheCentreDragMovesTheArc)
{
    Words record = radialRecord(142, 10);
    editing(record);
    const DimRecordInfo i = info();
    kv::dimedit::setWordHigh(&work[static_cast<size_t>(i.modeWord)], 1);
    for (int32_t k = 0; k < 3; ++k) work[static_cast<size_t>(i.frame + k)] = 30 + k;
    const Bits text = bits(at(i.frame), 3);
    s.events = {move(2, 2), releaseAt(5, 5), key(13)};
    EXPECT_EQ(run(bqh142, {0, 0, 0}), 0);
    EXPECT_DOUBLE_EQ(startPoint()[0], 15);
    EXPECT_DOUBLE_EQ(startPoint()[1], 5);
    EXPECT_DOUBLE_EQ(endPoint()[0], 5);
    EXPECT_DOUBLE_EQ(endPoint()[1], 15);
    EXPECT_DOUBLE_EQ(radius(), 10);
    EXPECT_DOUBLE_EQ(unit()[0], 1);
    EXPECT_DOUBLE_EQ(unit()[1], 0);
    EXPECT_EQ(bits(at(i.frame), 3), text);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// The dimension point dragged outwards rescales the arc about its centre
// and keeps the radius's sign; dropped on the centre it is refused with
// 10106 and the record is as at the press.
TEST_F(RadialEditor, TheDimensionPointRescalesTheArc)
{
    editing(radialRecord(143, -10));
    s.events = {move(15, 0), releaseAt(20, 0), key(13)};
    EXPECT_EQ(run(bqh142, {10, 0, 0}), 0);
    EXPECT_DOUBLE_EQ(radius(), -20);
    EXPECT_DOUBLE_EQ(startPoint()[0], 20);
    EXPECT_DOUBLE_EQ(startPoint()[1], 0);
    EXPECT_NEAR(endPoint()[0], 0, 1e-12);
    EXPECT_DOUBLE_EQ(endPoint()[1], 20);
    EXPECT_DOUBLE_EQ(unit()[0], 1);

    editing(radialRecord(143, -10));
    const Bits before = recordBits();
    boxes.clear();
    s.events = {move(5, 0), releaseAt(0, 0), key(13)};
    EXPECT_EQ(run(bqh142, {10, 0, 0}), 0);
    EXPECT_EQ(recordBits(), before);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find("bqh142"), std::string::npos);
    EXPECT_NE(boxes[0].find("10106"), std::string::npos);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// A fixed value is shown times the drawing scale after a drag, with the
// record's decimals.
TEST_F(RadialEditor, AFixedValueIsShownAtTheDrawingScale)
{
    scale(2);
    Words record = radialRecord(142, 10);
    editing(record);
    const DimRecordInfo i = info();
    kv::dimedit::setWordLow(&work[static_cast<size_t>(i.modeWord)], 2);
    work[static_cast<size_t>(i.valueWord)] = 30;
    std::vector<std::string> shown;
    observer = [&] {
        if (isOpen(177)) shown.push_back(fieldText(177));
    };
    s.events = {move(2, 2), releaseAt(5, 5), key(13)};
    EXPECT_EQ(run(bqh142, {0, 0, 0}), 0);
    ASSERT_EQ(shown.size(), 1u);  // the wait after the drag
    EXPECT_EQ(shown[0], "60.0");
}

// A property change of a 2D record writes it again in 2D, whatever the
// figure mode.
TEST_F(RadialEditor, A2DRecordIsRebuiltIn2D)
{
    const int32_t mode = bcGetFigMode();
    bcSetFigMode(2);
    const Words arc = StreamBuilder().arc(10, 0, 0, 10, 0, 0, 10).build();
    const double picked[3] = {10, 0, 0};
    Words record(512);
    int32_t words = 0;
    ASSERT_EQ(apDimRadiusWrite(0, picked, arc.data(), static_cast<int32_t>(arc.size()), record.data(), 512, &words), 0);
    bcSetFigMode(mode == 2 ? 3 : mode);
    record.resize(static_cast<size_t>(words));
    ASSERT_EQ(kv::dimedit::wordLow(record.data()), 10143);
    editing(record);
    s.events = {control(177, kEvButton, 2, 3), key(13)};
    EXPECT_EQ(run(bqh142, {0, 0, 0}, -1), 0);
    bcSetFigMode(mode);
    EXPECT_EQ(kv::dimedit::wordLow(at(0)), 10143);
    EXPECT_EQ(bqEditState.undoCount, 1);
    const DimSettingsRecord saved = DimSettings;
    ASSERT_EQ(apDimSettingsFromElement(1, work.data()), 0);
    EXPECT_EQ(DimSettings.italic, saved.italic != 0 ? 0 : 1);
    apDimSettingsFromElement(0, nullptr);
    DimSettings = saved;
}

// A record that embeds neither circle nor arc is not edited.
TEST_F(RadialEditor, AnEmbeddedSegmentIsNotEdited)
{
    StreamBuilder b;
    b.dimRadial(142, false, {1, 0, 0}, StreamBuilder().seg({0, 0, 0}, {10, 0, 0}));
    editing(b);
    const Words before = edited();
    s.events = {move(2, 2), releaseAt(5, 5), key(13)};
    EXPECT_EQ(run(bqh142, {0, 0, 0}), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(s.events.size(), 3u);
}

// The dimension-point step alone: the arc scaled about its centre, its
// radius's sign kept; the centre itself and a record over a segment refused.
TEST_F(RadialEditor, TheScaleStepAndItsRefusals)
{
    Words record = radialRecord(143, -10);
    Words trial(512);
    const double out[3] = {0, 30, 0};
    ASSERT_EQ(bqsnScaleRadial(record.data(), static_cast<int32_t>(record.size()), 0, out, trial.data(), 512), 0);
    const kv::dimedit::DimRecordView v(record.data(), static_cast<int32_t>(record.size()), 0);
    const double* e = v.at(v.info().embedded);
    EXPECT_DOUBLE_EQ(*v.at(v.info().radius), -30);
    EXPECT_DOUBLE_EQ(e[1], 30);  // the start point on +x
    EXPECT_DOUBLE_EQ(e[5], 30);  // the end point on +y
    EXPECT_DOUBLE_EQ(v.at(v.info().unitDir)[1], 1);
    // The value text turns with the dimension: its axes are those the
    // writer gives a dimension picked at the new point.
    Words fresh(512);
    int32_t words = 0;
    const Words arc = StreamBuilder().arc({30, 0, 0}, {0, 30, 0}, {0, 0, 0}, -30, {0, 0, 1}).build();
    ASSERT_EQ(apDimRadiusWrite(0, out, arc.data(), static_cast<int32_t>(arc.size()), fresh.data(), 512, &words), 0);
    const kv::dimedit::DimRecordView w(fresh.data(), words, 0);
    EXPECT_EQ(bits(v.at(v.info().frame + 3), 9), bits(w.at(w.info().frame + 3), 9));

    const double centre[3] = {0, 0, 0};
    EXPECT_EQ(bqsnScaleRadial(record.data(), static_cast<int32_t>(record.size()), 0, centre, trial.data(), 512), 1);
    StreamBuilder b;
    b.dimRadial(142, false, {1, 0, 0}, StreamBuilder().seg({0, 0, 0}, {10, 0, 0}));
    Words seg = b.build();
    EXPECT_EQ(bqsnScaleRadial(seg.data(), static_cast<int32_t>(seg.size()), 0, out, trial.data(), 512), 3);
    EXPECT_EQ(bqsnScaleRadial(record.data(), 5, 0, out, trial.data(), 512), 3);
}

// ---- wrapped dimensions ----

// The wrapper around a record, its format text given (bytes as stored).
Words wrapped(const Words& inner, const std::string& format, bool twoD = false)
{
    StreamBuilder in;
    for (const double w : inner) in.raw({w});
    StreamBuilder b;
    b.dimExt(twoD, in, format);
    return b.build();
}

class WrappedEditor : public KindEditor {
protected:
    std::string formatText() const
    {
        const DimRecordInfo& i = info();
        return std::string(reinterpret_cast<const char*>(at(i.formatText)), static_cast<size_t>(i.formatLength));
    }
    // The radius pair as the editor holds it at its first wait.
    void watchRadiusPair()
    {
        observer = [this] {
            if (!seen) {
                seen = true;
                prefix.assign(DimSettings.radiusPrefix, static_cast<size_t>(DimSettings.radiusPrefixLength));
                suffix.assign(DimSettings.radiusSuffix, static_cast<size_t>(DimSettings.radiusSuffixLength));
                extOpen = isOpen(182);
            }
        };
    }
    bool seen = false, extOpen = false;
    std::string prefix, suffix;
};

// A 2D wrapper around a 2D linear record takes a point from "点追加": the
// wrapper's and the inner record's counts both grow by a slot of 7.
TEST_F(WrappedEditor, APointAddedInsideA2DWrapper)
{
    StreamBuilder inner;
    std::vector<StreamBuilder::DimSlot> slots(2);
    slots[0].point = {0, 0, 0};
    slots[1].point = {8000, 0, 0};
    slots[0].extension = slots[1].extension = 600;
    inner.dimLinear(true, {0, -625, 0}, {1, 0, 0}, {0, -1, 0}, slots, 1);
    StreamBuilder b;
    b.dimExt(true, inner, "%f");
    editing(b);
    const int32_t outer = kv::dimedit::wordHigh(at(0)), count = kv::dimedit::wordHigh(at(1));
    s.commands = {{0, 1}};
    s.events = {Event{0, 999}, move(5000, 0), transformtest::press(6000, 0, -1)};
    EXPECT_EQ(run(bqh149, {0, 0, 0}, -1), -1);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(kv::dimedit::wordHigh(at(0)), outer + 7);
    EXPECT_EQ(kv::dimedit::wordHigh(at(1)), count + 7);
    ASSERT_EQ(view().points(), 3);
    EXPECT_DOUBLE_EQ(*at(view().slot(1)), 6000);
}

// The wrapper's format text is split at its last "%f" into the kind's
// prefix and suffix while the editor runs, on panel 182; an empty text
// keeps the kind's own pair. The run's checks see the pair put back.
TEST_F(WrappedEditor, TheFormatTextGivesThePrefixAndSuffix)
{
    struct Case {
        std::string format, prefix, suffix;
    };
    const std::string own(DimSettings.radiusPrefix, static_cast<size_t>(DimSettings.radiusPrefixLength));
    for (const Case& c : {Case{"\x82\x92%f", "\x82\x92", ""}, Case{"R=%f mm", "R=", " mm"},
                          Case{"a%fb%fc", "a%fb", "c"}, Case{"", own, ""}}) {
        SCOPED_TRACE(c.format);
        editing(wrapped(radialRecord(143, 10), c.format));
        seen = false;
        watchRadiusPair();
        s.events = {key(13)};
        EXPECT_EQ(run(bqh149, {0, 0, 0}, -1), 0);
        EXPECT_TRUE(extOpen);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(suffix, c.suffix);
    }
}

// Inside a wrapper the angular editor drags the inner record's arc point.
TEST_F(WrappedEditor, TheArcPointOfAWrappedAngle)
{
    editing(wrapped(angleRecord(), "%f\x81\x8b"));
    const int32_t words = view().info().words;
    s.events = {move(2, 7), releaseAt(0, 8), key(13)};
    EXPECT_EQ(run(bqh149, {5, 5, 0}), 0);
    EXPECT_DOUBLE_EQ(at(info().basePoint)[1], 8);
    EXPECT_DOUBLE_EQ(*at(info().height), 8);
    EXPECT_EQ(info().words, words);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// A wrapper around a diameter record takes the diameter pair.
TEST_F(WrappedEditor, ADiameterWrapperTakesTheDiameterPair)
{
    editing(wrapped(radialRecord(142, 10), "D%f!"));
    std::string prefix, suffix;
    observer = [&] {
        prefix.assign(DimSettings.diameterPrefix, static_cast<size_t>(DimSettings.diameterPrefixLength));
        suffix.assign(DimSettings.diameterSuffix, static_cast<size_t>(DimSettings.diameterSuffixLength));
    };
    s.events = {key(13)};
    EXPECT_EQ(run(bqh149, {0, 0, 0}, -1), 0);
    EXPECT_EQ(prefix, "D");
    EXPECT_EQ(suffix, "!");
}

// A property change writes the whole wrapper again: the rounding chosen in
// pane 8 in its format word, the format text rebuilt from the same pair.
TEST_F(WrappedEditor, APropertyChangeRewritesTheFormat)
{
    editing(wrapped(radialRecord(143, 10), "R=%f mm"));
    s.events = {control(182, kEvComboSelect, 8, 1, 2), key(13)};
    EXPECT_EQ(run(bqh149, {0, 0, 0}, -1), 0);
    const DimRecordInfo& i = info();
    ASSERT_EQ(i.wrapped, 1);
    unsigned char word[8];
    std::memcpy(word, at(i.formatWord), 8);
    EXPECT_EQ(word[2], 2);
    EXPECT_EQ(formatText(), "R=%f mm");
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// An inner record in UTF-16 (text flag bit 3): the split and the written
// text are UTF-16.
TEST_F(WrappedEditor, AUtf16FormatStaysUtf16)
{
    const std::u16string text = u"R=%f mm";
    const std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    Words w = wrapped(radialRecord(143, 10), bytes);
    unsigned char flags[8];
    std::memcpy(flags, &w[3], 8);  // the inner text attribute's flags
    flags[0] |= 8;
    std::memcpy(&w[3], flags, 8);
    editing(w);
    watchRadiusPair();
    s.events = {control(182, kEvComboSelect, 8, 1, 1), key(13)};
    EXPECT_EQ(run(bqh149, {0, 0, 0}, -1), 0);
    EXPECT_EQ(prefix, std::string("R\0=\0", 4));
    EXPECT_EQ(suffix, std::string(" \0m\0m\0", 6));
    EXPECT_EQ(formatText(), bytes);
}

// A wrapper around a record no editor takes: 1 with the mode left
// waiting, nothing read or written.
TEST_F(WrappedEditor, AnotherInnerCodeLeavesTheModeWaiting)
{
    Words w = wrapped(radialRecord(143, 10), "%f");
    kv::dimedit::setWordLow(&w[1], 147);
    ModeTest::editing(w, 50);
    const Words before = edited();
    s.events = {key(13)};
    int32_t length = bqEditState.streamLength, src = -1, ev = kEvLeftDown, pick = 0;
    double p[3] = {};
    EXPECT_EQ(bqh149Entry(work.data(), static_cast<int32_t>(work.size()), &length, 0, 0, &src, &ev, p, &pick), 1);
    EXPECT_EQ(ev, -1);
    EXPECT_EQ(src, 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(s.events.size(), 1u);
}

}  // namespace dimkinds_cases
