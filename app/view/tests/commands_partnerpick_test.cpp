// The partner pick, fed from a scripted event queue.
#include <gtest/gtest.h>

#include "kvtest/viewevents.h"
#include "kvtest/viewwindow.h"
#include "view/funcpanel.h"
#include "view/history.h"
#include "view/table.h"
#include "view/toolkithooks.h"

namespace partnerpick_test {

// An alias of the shared script: assigning to it sets the events that the next pick will read.
auto& gEvents = kvtest::ScriptedEvents::queue;
// Global because the guide hook below captures nothing and needs somewhere to leave its number.
int32_t gGuidance = 0;

class PartnerPick : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        ViewWindows::SetUp();
        kvtest::ScriptedEvents::reset();
        gGuidance = 0;
        ViewServices s{};
        kv::view::GuideHooks guide{};
        kvtest::ScriptedEvents::install(s);
        guide.guideShow = [](int32_t n) { gGuidance = n; };
        awSetViewServices(&s);
        kv::view::setGuideHooks(&guide);
        ASSERT_EQ(fake(1, 3, 1), 1);   // the master
        ASSERT_EQ(fake(2, 3, 12), 2);  // a sheet window
        ASSERT_EQ(fake(3, 3, 1), 3);
        // The table is indexed by window number less one, so entry 2 belongs to window 3.
        kv::view::table().parentWin[2] = 2;  // attached to the sheet
        ASSERT_EQ(fake(4, 3, 1), 4);
        awCurWin = 1;
        awPartnerPair[0] = partnerMaster = 1;
    }
    // Runs one pick and returns its event. The busy flag and the fourth word of the pair must be 0
    // again however the pick ended, so every test here checks them.
    int32_t pick()
    {
        int32_t source = 0, event = 0;
        double point[3] = {};
        awPickPartnerWin(&source, &event, point);
        EXPECT_EQ(viewBusy, 0);
        EXPECT_EQ(awPartnerPair[3], 0);
        return event;
    }
};

TEST_F(PartnerPick, OnlyAFreeModelViewOtherThanTheMasterIsTaken)
{
    // Clicks in the master, the sheet window and the attached window are read past.
    gEvents = {{401, 1}, {402, 1}, {403, 7}, {404, 7}};
    // Window 4 is taken, the event is used up as -1 and the queue is read to its end.
    EXPECT_EQ(pick(), -1);
    EXPECT_EQ(gGuidance, 5201);
    EXPECT_EQ(awPartnerPair[1], 4);
    EXPECT_TRUE(gEvents.empty());
}

TEST_F(PartnerPick, CancelAndTheLoopsEndLeaveThePartner)
{
    struct Case {
        std::deque<kvtest::ScriptedEvent> events;
        int32_t event;
    };
    // The cancel is used up and gives -1. In the second case the click on the sheet is read past,
    // the script runs out, and its 999 is passed on to the caller.
    const Case cases[] = {{{{401, 1}, {0, 3}}, -1}, {{{402, 1}}, 999}};
    for (const Case& c : cases) {
        // Set back to 0 so that a partner taken by mistake would show.
        awPartnerPair[1] = 0;
        gEvents = c.events;
        EXPECT_EQ(pick(), c.event);
        EXPECT_EQ(awPartnerPair[1], 0);
    }
}

}  // namespace partnerpick_test
