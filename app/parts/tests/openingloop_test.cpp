// The one-point input of openings on headless view windows: the point input
// reads a scripted event queue. Window 1 is a plan of 200 x 100 pixels
// whose pixel (100, 50) is the model origin, one unit a pixel, y upwards;
// no wall lies under the clicks, so the opening's frame is the plan's work
// plane at the point, Z up. The current part is a record of a scratch
// drawing with two integer parameters, width and height.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "cmdlang/varstore.h"
#include "hlwa4/record.h"
#include "input/driver.h"
#include "input/height.h"
#include "input/services.h"
#include "input/snaprecord.h"
#include "kvtest/database.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "pointinput_fixture.h"
#include "parts/current.h"
#include "parts/openings.h"
#include "parts/paramtable.h"
#include "figgen/params.h"
#include "view/dispoverlay.h"
#include "view/toolkithooks.h"
#include "window/events.h"

namespace openingloop_test {

using kvtest::ScriptedEvent;
constexpr int32_t kDown = kEvLeftDown, kUp = kEvLeftUp, kMove = kEvMouseMove;

double word2(double w, int32_t half)
{
    int32_t h[2];
    std::memcpy(h, &w, sizeof h);
    return h[half];
}

class OpeningLoop : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvview::overlayReset();
        partstest::setPointInputPrograms(dir_.file("store.src"));
        if (HasFatalFailure()) return;
        // Past the script a sub-window's message: the input leaves with it.
        kvtest::ScriptedEvents::reset({151, 1300});
        ViewServices s{};
        const kv::view::HostHooks host = partstest::pointInputHost();
        kvtest::ScriptedEvents::install(s);
        awSetViewServices(&s);
        kv::view::setHostHooks(&host);
        ASSERT_EQ(aqSnapBufferInit(), 0);
        mySetButtonUpEvents(0);
        mySetMotionEvents(0);
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        ASSERT_EQ(fake(1, 3, 1), 1);
        awCurWin = 1;

        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("scratch"));
        ASSERT_EQ(m_a4ck(&part_), 0);
        ASSERT_EQ(acOpenLocalLevel(), 0);
        acDeclareLocal();
        kv::parts::CurrentParams& p = kv::parts::currentParams();
        saved_ = p;
        p = {};
        p.load = kv::parts::ParamLoad::variables;
        p.count = 2;
        for (int32_t i = 0; i < 2; ++i) {
            const std::string name = i == 0 ? "幅" : "高さ";
            ASSERT_EQ(acDeclareNumber(name.data(), int32_t(name.size()), 1, &p.descriptors[i]), 0);
            p.keys[i] = 3;
        }
        acDeclareCommon();
        set(0, 80);
        set(1, 60);
        abCurrentPart = part_;
        abCurrentPartKind = 1;
        DoorWindowKind = 2;
    }
    void TearDown() override
    {
        abCurrentPart = 0;
        abCurrentPartKind = 0;
        DoorWindowKind = 0;
        kv::parts::currentParams() = saved_;
        acCloseLocalLevel();
        db_.reset();
        aqSetHeightMode(1);
        aqSetHeightState(1, nullptr);
        aqSetInputServices(nullptr);
        kvview::overlayReset();
        ViewWindows::TearDown();
    }
    static void set(int32_t i, int32_t v)
    {
        void* a = nullptr;
        acSlotAddress(kv::parts::currentParams().descriptors[i], &a);
        std::memcpy(a, &v, sizeof v);
    }
    static int32_t get(int32_t i)
    {
        void* a = nullptr;
        acSlotAddress(kv::parts::currentParams().descriptors[i], &a);
        int32_t v = 0;
        std::memcpy(&v, a, sizeof v);
        return v;
    }

    struct Placed {
        int32_t status = -99, length = 0, source = 0, event = 0;
        std::vector<double> stream = std::vector<double>(200);
        const double* frame() const { return stream.data() + 2; }
    };
    Placed place(std::deque<ScriptedEvent> events)
    {
        kvtest::ScriptedEvents::queue = std::move(events);
        Placed p;
        double point[3] = {};
        p.status = abtipb(p.stream.data(), int32_t(p.stream.size()), &p.length, &p.source, &p.event, point);
        return p;
    }

    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
    int32_t part_ = 0;
    kv::parts::CurrentParams saved_{};
};

void expectVec(const double* got, double x, double y, double z, const std::string& what)
{
    EXPECT_NEAR(got[0], x, 1e-9) << what;
    EXPECT_NEAR(got[1], y, 1e-9) << what;
    EXPECT_NEAR(got[2], z, 1e-9) << what;
}

// Width 80 and height 60 typed: the click (20, 20) is the placement point k.
TEST_F(OpeningLoop, ThePlacementPointMovesTheOriginByTheTypedSizes)
{
    const struct {
        int32_t k;
        double origin[3];
    } cases[] = {{8, {20, 20, 0}}, {5, {20, 20, -30}}, {1, {60, 20, -60}}, {9, {-20, 20, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.k);
        DoorWindowKeys[1] = c.k;
        const Placed p = place({{401, kMove, 110, 40}, {401, kDown, 120, 30}});
        ASSERT_EQ(p.status, 0);
        ASSERT_GT(p.length, 0);
        EXPECT_EQ(word2(p.stream[0], 0), 100) << "a point member";
        EXPECT_EQ(word2(p.stream[1], 0), part_);
        expectVec(p.frame(), c.origin[0], c.origin[1], c.origin[2], "origin");
        expectVec(p.frame() + 3, 1, 0, 0, "X the plan's");
        expectVec(p.frame() + 9, 0, 0, 1, "Z up");
        expectVec(p.frame() + 12, 1, 1, 1, "scales");
    }
    DoorWindowKeys[1] = 8;
}

// The width from the input: the first click fixes one side, a second on
// the same point changes nothing, the next gives the width and the
// opening's place midway, X along the two clicks.
TEST_F(OpeningLoop, TheWidthComesFromTwoClicksAndTheOriginLiesMidway)
{
    kv::parts::currentParams().keys[0] = 2;
    DoorWindowKeys[1] = 8;
    const Placed p = place(
        {{401, kDown, 60, 50}, {401, kUp, 60, 50}, {401, kMove, 60, 50}, {401, kMove, 150, 80}, {401, kDown, 150, 80}});
    ASSERT_EQ(p.status, 0);
    ASSERT_GT(p.length, 0);
    const double d = std::sqrt(90.0 * 90.0 + 30.0 * 30.0);
    EXPECT_EQ(get(0), int32_t(d)) << "an integer width, truncated";
    EXPECT_EQ(get(1), 60) << "the height typed";
    expectVec(p.frame(), 5, -15, 0, "midway");
    expectVec(p.frame() + 3, 90 / d, -30 / d, 0, "X from the first click to the second");
    expectVec(p.frame() + 9, 0, 0, 1, "Z up");
}

// A typed sill height puts a frame whose Z is vertical at that height, a
// sill taken from the input takes the clicked point's.
TEST_F(OpeningLoop, TheSillHeightKeySetsTheOriginsHeight)
{
    const PartsParamTable table = abParamTableState;
    const double sill = apParamValuesD[43];
    const int32_t state = apParamKeyStates[43];
    abParamTableState.rows = 3;
    abParamTableState.refs[0] = abParamTableState.refs[1] = -1;
    abParamTableState.refs[2] = 43;
    apParamValuesD[43] = 900;
    apParamKeyStates[43] = 3;
    DoorWindowKeys[1] = 8;
    Placed p = place({{401, kDown, 120, 30}});
    ASSERT_GT(p.length, 0);
    expectVec(p.frame(), 20, 20, 900, "on the sill");
    apParamKeyStates[43] = 2;
    p = place({{401, kDown, 120, 30}});
    ASSERT_GT(p.length, 0);
    expectVec(p.frame(), 20, 20, 0, "the clicked point");
    EXPECT_EQ(apParamValuesD[43], 0) << "the sill taken from the point";
    abParamTableState = table;
    apParamValuesD[43] = sill;
    apParamKeyStates[43] = state;
}

// The end of the input places nothing; a sub-window's press goes back to
// the caller with its window.
TEST_F(OpeningLoop, AnEndedInputOrASubWindowsEventPlacesNothing)
{
    for (const ScriptedEvent& e : {ScriptedEvent{0, 999}, ScriptedEvent{290, kDown}}) {
        const Placed p = place({e});
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.length, 0) << e.source << " " << e.code;
        if (e.source == 290) {
            EXPECT_EQ(p.source, 290);
        }
    }
}

// Placed in a view window other than window 1, the opening faces the side
// a drag after the point goes to: a drag below the point turns it (X and
// Y negated), one above keeps it; the release ends the drag.
TEST_F(OpeningLoop, ADragAfterThePointInAnotherWindowTurnsTheOpeningToItsSide)
{
    ASSERT_EQ(fake(2, 3, 1), 2);
    DoorWindowKeys[1] = 8;
    const struct {
        int32_t y;
        double x, yAxis;
    } cases[] = {{80, -1, -1}, {10, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        const Placed p = place({{402, kDown, 120, 30}, {402, kMove, 120, c.y}, {402, kUp, 120, c.y}});
        ASSERT_EQ(p.status, 0);
        ASSERT_GT(p.length, 0);
        expectVec(p.frame(), 20, 20, 0, "the point");
        expectVec(p.frame() + 3, c.x, 0, 0, "X");
        expectVec(p.frame() + 6, 0, c.yAxis, 0, "Y");
        expectVec(p.frame() + 9, 0, 0, 1, "Z up");
    }
}

}  // namespace openingloop_test
