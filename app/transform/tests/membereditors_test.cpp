// The pitch-member and line-member editors on a headless plan view: the
// pitch panel answered by a double of the parts library's entries, the
// line member's direction dragged and raised through the scripted input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "figgen/params.h"
#include "hlwaz/providerapi.h"
#include "mode_fixture.h"
#include "parts/api.h"
#include "graphics/generators.h"
#include "graphics/expand.h"
#include "graphics/services.h"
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
        saved_ = graphicsServices();
        GraphicsServices gs = saved_;
        gs.aeMidPoint = aeMidPoint;
        setGraphicsServices(&gs);
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        setGraphicsServices(&saved_);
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
    GraphicsServices saved_{};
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

}  // namespace membereditor_cases
