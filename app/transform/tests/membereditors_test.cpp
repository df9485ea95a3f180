// The pitch-member and line-member editors on a headless plan view: the
// pitch panel answered by a double of the parts library's entries, the
// line member's direction dragged and raised through the scripted input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "edit/paramop.h"
#include "figgen/params.h"
#include "hlwaz/providerapi.h"
#include "mode_fixture.h"
#include "parts/api.h"
#include "graphics/generators.h"
#include "graphics/expand.h"
#include "input/divide.h"
#include "transform/classwalk.h"
#include "transform/membereditors.h"
#include "transform/panels.h"
#include "transform/state.h"
#include "window/events.h"

namespace membereditor_cases {

using transformtest::Event;
using transformtest::Words;

std::function<void()> panelChange;
int32_t panelModes = 0;

class MemberEditors : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        parts = PartsApi{};
        parts.abPitchPanel = [](int32_t mode) { return panelModes = mode, int32_t{0}; };
        parts.abpthpt = [](int32_t, int32_t, int32_t* changed) {
            if (panelChange) panelChange();
            *changed = panelChange ? 1 : 0;
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&parts);
        entryRelative = 1;
        // The path's midpoint comes from the point input's division.
        generators_ = agGenerators();
        AgGenerators g = generators_;
        g.aqgdvn = aqgdvn;
        agSetGenerators(&g);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        agSetGenerators(&generators_);
        panelChange = nullptr;
        ModeTest::TearDown();
    }
    int32_t run(BqEditorFn editor, const double* entering)
    {
        source = entering ? -1 : 0, event = entering ? kEvLeftDown : -1;
        if (entering) std::memcpy(point, entering, sizeof point);
        picked = bqClassTable.pickIds[0];
        return editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                      bqClassTable.pickIds[0], &source, &event, point, &picked);
    }
    PartsApi parts{};
    AgGenerators generators_{};
    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

// Path kind 32, switches 1, 0, 1 (bytes 4-6 of word 1), its solid and its
// path, the lengths last.
const char* kPitch = "( 132 i:32:65537 ( 2 0 0 0 ) ( 5 0 0 0 1000 0 0 ) 100 200 300 )";

// Only the path kind changed: bytes 0-3 of word 1 and nothing else; a
// switch set to any non-zero value is stored as 1; each change one step.
TEST_F(MemberEditors, APitchMemberTakesWhatThePanelChanged)
{
    editing(kPitch);
    const Words before = edited();
    panelChange = [] { apParamValuesI[59] = 41; };
    s.events.push_back({56, 1});
    EXPECT_EQ(run(bqh132, nullptr), 0);
    EXPECT_EQ(panelModes, 2);
    Words w = edited();
    Words want = before;
    int32_t kind = 41;
    std::memcpy(&want[1], &kind, 4);
    EXPECT_EQ(std::memcmp(w.data(), want.data(), w.size() * sizeof(double)), 0);
    EXPECT_EQ(bqEditState.undoCount, 1);

    panelChange = [] {
        apParamValuesI[57] = 7;
        apParamValuesI[58] = 0;
        apParamValuesD[55] = 350;
    };
    s.events.push_back({56, 1});
    EXPECT_EQ(run(bqh132, nullptr), 0);
    w = edited();
    const auto* b = reinterpret_cast<const unsigned char*>(&w[1]);
    EXPECT_EQ(b[4], 1);
    EXPECT_EQ(b[5], 1);
    EXPECT_EQ(b[6], 0);
    EXPECT_EQ(w[w.size() - 1], 350);
    EXPECT_EQ(w[w.size() - 3], 100);
    EXPECT_EQ(bqEditState.undoCount, 2);
}

// The line member: its solid at word 2, its path (0,0,0)-(1000,0,0) after
// it, the direction (0, 1, 0) last; the direction handle 2000 from the
// path's midpoint.
const char* kLine = "( 159 i:41:0 ( 2 0 0 0 ) ( 5 0 0 0 1000 0 0 ) 0 1 0 )";
const double kHandle[3] = {500, 2000, 0};

TEST_F(MemberEditors, ALineMembersDirectionFollowsTheDragAndATypedHeight)
{
    struct Case {
        const char* what;
        std::vector<double> release;
        std::vector<double> direction;
    };
    const double r = std::sqrt(0.5);
    const Case cases[] = {
        {"dragged up", {500, 0, 2000}, {0, 0, 1}},
        {"dragged diagonally", {1500, 1000, 0}, {r, r, 0}},
        {"released on the midpoint", {500, 0.0001, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kLine);
        s.events.clear();
        s.events.push_back(transformtest::move((kHandle[0] + c.release[0]) / 2, (kHandle[1] + c.release[1]) / 2));
        s.events.push_back({-1, kEvLeftUp, c.release[0], c.release[1], c.release[2]});
        EXPECT_EQ(run(bqh159, kHandle), 0);
        const Words w = edited();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(w[13 + size_t(k)], c.direction[size_t(k)], 1e-9);
    }

    // Grabbed with a click (nothing changes), then 500 typed as the height:
    // the target is the grabbed point raised.
    editing(kLine);
    s.events.clear();
    s.events.push_back({-1, kEvLeftUp, kHandle[0], kHandle[1], 0});
    s.events.push_back({295, 1});
    s.entries = {0};
    s.entered[0] = 300, s.entered[1] = 400, s.entered[2] = 500;
    EXPECT_EQ(run(bqh159, kHandle), 0);
    const Words w = edited();
    const double len = std::hypot(2000.0, 500.0);
    EXPECT_NEAR(w[13], 0, 1e-9);
    EXPECT_NEAR(w[14], 2000 / len, 1e-9);
    EXPECT_NEAR(w[15], 500 / len, 1e-9);
    EXPECT_EQ(bqEditState.undoCount, 1);

    // A press on the member away from its handle hands the event on.
    editing(kLine);
    const Words before = edited();
    const double onPart[3] = {0, 0, 0};
    EXPECT_EQ(run(bqh159, onPart), 3);
    EXPECT_EQ(edited(), before);
}

// A placed part: origin (1000, 2000, 0) on the world axes, scales 1, 2, 3;
// with one parameter word more, a part with parameters.
const std::string kPart = "( 100 i:7:0 1000 2000 0 1 0 0 0 1 0 0 0 1 1 2 3 )";
const std::string kPart2D = "( 10100 i:7:0 1000 2000 1 0 0 1 1 2 )";
std::function<void(int32_t*)> scaleReport;
int32_t paramOpens = 0;

class PointMember : public MemberEditors {
protected:
    void SetUp() override
    {
        MemberEditors::SetUp();
        parts.absinp = [](int32_t*, int32_t* event, int32_t* row) {
            *event = -1;
            if (scaleReport) scaleReport(row);
        };
        parts.abParamEditOpen = [](int32_t) { return ++paramOpens, int32_t{1}; };
        kv::lateTable<PartsApi>().install(&parts);
        PartScale = PartScaleRecord{};
        PartScale.ints[2] = 1;
        PartScale.sizeEntry = 1;
        PartScale.rotationLock = 1;
        PartScale.scale[0] = 7;
        entry_ = PartScale;
        paramOpens = 0;
    }
    void TearDown() override
    {
        scaleReport = nullptr;
        MemberEditors::TearDown();
    }
    // The placement state as it was on entry, the base size aside.
    void expectStateBack() const
    {
        PartScaleRecord now = PartScale;
        std::memcpy(now.baseSize, entry_.baseSize, sizeof now.baseSize);
        EXPECT_EQ(std::memcmp(&now, &entry_, sizeof now), 0) << "the placement state was not given back";
    }
    std::vector<double> words3(int32_t at) const
    {
        const Words w = edited();
        return {w[size_t(at)], w[size_t(at) + 1], w[size_t(at) + 2]};
    }
    static void expectNear(const std::vector<double>& got, const std::vector<double>& want)
    {
        for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(got[k], want[k], 1e-9) << "component " << k;
    }
    void drag(const std::vector<double>& a, const std::vector<double>& b)
    {
        s.events.clear();
        s.events.push_back(transformtest::move((a[0] + b[0]) / 2, (a[1] + b[1]) / 2));
        s.events.push_back({-1, kEvLeftUp, b[0], b[1], b[2]});
    }
    PartScaleRecord entry_{};
};

// The +X handle turns X and Y about Z; the -Y handle dragged to P makes Y
// point from P to the origin; a click changes nothing; each time the
// placement state comes back as it was.
TEST_F(PointMember, AxisHandlesTurnTheFrameSquare)
{
    const double r = std::sqrt(0.5);
    editing(kPart);
    const double xHandle[3] = {3000, 2000, 0};
    drag({3000, 2000, 0}, {2000, 3000, 0});
    EXPECT_EQ(run(bqh100, xHandle), 0);
    expectNear(words3(2), {1000, 2000, 0});
    expectNear(words3(5), {r, r, 0});
    expectNear(words3(8), {-r, r, 0});
    expectNear(words3(11), {0, 0, 1});
    EXPECT_EQ(bqEditState.undoCount, 1);
    expectStateBack();

    editing(kPart);
    const double yNeg[3] = {1000, 0, 0};
    drag({1000, 0, 0}, {1000, 1000, 1000});
    EXPECT_EQ(run(bqh100, yNeg), 0);
    expectNear(words3(8), {0, r, -r});
    expectNear(words3(11), {0, r, r});
    expectNear(words3(5), {1, 0, 0});
    expectStateBack();

    editing(kPart);
    const Words before = edited();
    s.events.clear();
    s.events.push_back({-1, kEvLeftUp, 3000, 2000, 0});
    EXPECT_EQ(run(bqh100, xHandle), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    expectStateBack();
}

// Mirror Z from the scale panel negates the Z axis; in 2D it changes
// nothing, and mirror Y negates the Y axis's two words; a scale row takes
// the state's scale along its axis, the common row all of them.
TEST_F(PointMember, TheScalePanelMirrorsAndScales)
{
    struct Case {
        const char* what;
        std::string part;
        int32_t row;
        Words changed;  // word, value pairs
    };
    const Case cases[] = {
        {"mirror Z", kPart, 6, {11, 0, 12, 0, 13, -1}},  {"mirror Z in 2D", kPart2D, 6, {}},
        {"mirror Y in 2D", kPart2D, 5, {6, 0, 7, -1}},   {"the X scale", kPart, 1, {14, 7}},
        {"all scales in 2D", kPart2D, -1, {8, 7, 9, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(c.part);
        Words want = edited();
        for (size_t i = 0; i + 1 < c.changed.size(); i += 2) want[size_t(c.changed[i])] = c.changed[i + 1];
        // The panel changes the state, then reports the row.
        scaleReport = [&c](int32_t* row) {
            PartScale.scale[0] = 7, PartScale.scale[1] = 8;
            *row = c.row;
        };
        s.events.clear();
        s.events.push_back({20, 1});
        EXPECT_EQ(run(bqh100, nullptr), 0);
        const Words w = edited();
        for (size_t i = 0; i < w.size(); ++i) EXPECT_EQ(w[i] == 0 ? 0.0 : w[i], want[i] == 0 ? 0.0 : want[i]) << i;
        EXPECT_EQ(paramOpens, 0);
        expectStateBack();
    }
}

// A part with parameters whose table cannot be set up: 10, nothing left
// for the mode, the element unchanged.
TEST_F(PointMember, AParameterTableThatDoesNotOpenEndsTheEditor)
{
    editing("( 100 i:7:0 1000 2000 0 1 0 0 0 1 0 0 0 1 1 2 3 55 )");
    const Words before = edited();
    const double xHandle[3] = {3000, 2000, 0};
    EXPECT_EQ(run(bqh100, xHandle), 10);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(paramOpens, 1);
    EXPECT_EQ(edited(), before);
    expectStateBack();
}

}  // namespace membereditor_cases
