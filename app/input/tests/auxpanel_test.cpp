// The values panel of the auxiliary lines on the shipped sub-window 49:
// the checks of typed values, and typing into its cells.
#include <vector>

#include "forms/events.h"
#include "forms/opening.h"
#include "input/guides.h"
#include "toolkit_fixture.h"

namespace {

using namespace kvui;

// Tests the auxiliary line values at two levels. The table here calls aqAuxValueCheck directly and
// expects a status and, for accepted values, the number left in place. The AuxPanel tests open the
// real panel, queue keys and a click, and pass the resulting event to aphhip, then look at the
// stored line state, the reports and the returned event.
TEST(AuxValues, ChecksAndReductions)
{
    struct Case {
        int32_t field;
        double typed;
        int32_t status;
        double stored;
    };
    // The angle, field 3, refuses 0 and 180 and turns -190 into 10; field 4 accepts 2 and 100 but
    // neither 1 nor 101.
    const Case cases[] = {
        {3, -190, 0, 10}, {3, 0, 1, 0},   {3, 45, 0, 45},  {3, 180, 1, 0}, {4, 1, 1, 0},  {4, 101, 1, 0},
        {4, 2, 0, 2},     {4, 100, 0, 100}, {1, 0, 1, 0}, {1, -5, 1, 0},  {2, 2.5, 0, 2.5},
    };
    for (const Case& c : cases) {
        double v = c.typed;
        EXPECT_EQ(aqAuxValueCheck(c.field, &v), c.status) << c.field << " " << c.typed;
        if (c.status == 0) {
            EXPECT_DOUBLE_EQ(v, c.stored);
        }
    }
}

class AuxPanel : public inputtest::Toolkit {
protected:
    void SetUp() override
    {
        Toolkit::SetUp();
        // The line state and the modes outlive a test, so each one starts from cleared values.
        aqAuxLineState() = AuxLineState{};
        for (int k = 0; k < kGuideKinds; ++k) aqGuideModes()[k] = 0;
        // Index 4 holds kind 5, the kind passed to aqAuxPanelShow below.
        aqGuideModes()[4] = 1;  // parallels: the panel is wanted
        ASSERT_EQ(aqAuxPanelShow(5), 0);
        drain();
    }
    void TearDown() override
    {
        aqAuxPanelClose();
        aqGuideModes()[4] = 0;
        Toolkit::TearDown();
    }
    struct Result {
        int32_t r = -9, source = 0, event = 0;
    };
    // A press on field f (one cell each, 74 apart from x 2, y 22).
    Result press(int32_t f)
    {
        headless::advance(1000);
        // Field 3 is clicked at x 2 + 148 + 10 = 160, inside its cell.
        headless::clickAt(pane(kAuxPanelWindow, 1), MouseButton::Left, 2 + 74 * (f - 1) + 10, 30);
        Result res;
        next(&res.source, &res.event);
        double p[3] = {};
        res.r = aphhip(&res.source, &res.event, p);
        drain();
        return res;
    }
};

TEST_F(AuxPanel, TypedAngleIsReducedAndTurnsItsKindOn)
{
    // The keys are given before the press, since press returns only after aphhip has finished with
    // the value.
    type(u"-190");
    key(VK_RETURN);
    const Result r = press(3);
    EXPECT_DOUBLE_EQ(aqAuxLineState().angle, 10);
    EXPECT_EQ(r.r, 1) << "kind 6 was off";
    EXPECT_EQ(r.event, 999);
    EXPECT_TRUE(inputtest::gReports.empty());
}

TEST_F(AuxPanel, RefusedValueIsTypedAgainAndAKindOnStaysQuiet)
{
    // One press covers both entries: 0 is reported once, then 3 is taken.
    type(u"0");
    key(VK_RETURN);
    type(u"3");
    key(VK_RETURN);
    const Result r = press(2);  // the distance; kind 5 is on
    EXPECT_EQ(inputtest::gReports, (std::vector<std::string>{"aphhip 4001 1"}));
    EXPECT_DOUBLE_EQ(aqAuxLineState().distance, 3);
    EXPECT_EQ(r.r, 0);
    EXPECT_EQ(r.event, 1);
}

TEST_F(AuxPanel, OtherSourcesAndTheCloseBox)
{
    int32_t source = 152, event = 1;
    double p[3] = {};
    EXPECT_EQ(aphhip(&source, &event, p), 2);
    // Event 15 from the panel's own window closes it, so TearDown later closes a panel that is
    // already shut.
    source = kAuxPanelWindow, event = 15;
    EXPECT_EQ(aphhip(&source, &event, p), 0);
    int32_t state = 0;
    bxWindowOpenState(kAuxPanelWindow, &state);
    EXPECT_EQ(state, 0);
}

}  // namespace
