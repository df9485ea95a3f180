// The preview overlays of the highlight slots registered again after a
// display reset: new ids kept, a slot whose registration fails emptied, and
// the attribute mode 1 only while the first slot goes in.
#include <gtest/gtest.h>

#include <vector>

#include "db/readsettings.h"
#include "figgen/curves.h"
#include "figgen/hooks.h"

namespace previews_test {

// The hook lambdas capture nothing, so what they see goes into this shared record; modes[i] and
// added[i] belong to the same add.
struct Calls {
    std::vector<int32_t> erased, modes;
    std::vector<const double*> added;
    // New ids start at 100, clear of the 3 to 9 the tests preset, so an id that was kept by
    // mistake shows up.
    int32_t next = 100;
    bool refuseSecond = false;
};
Calls& calls()
{
    static Calls c;
    return c;
}

class Previews : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The record is a function static and outlives each test, so it is cleared before the
        // hooks can write to it.
        calls() = Calls{};
        kv::figgen::Hooks h = kv::figgen::hooks();
        h.overlayErase = [](int32_t id) { calls().erased.push_back(id); };
        h.overlayAdd = [](const double* stream, int32_t, int32_t* id) {
            int32_t mode = 0;
            a7GetAttrMode(&mode);
            calls().modes.push_back(mode);
            calls().added.push_back(stream);
            // The stream was pushed just above, so size 2 means this very call is the second add.
            // It returns before an id is written or counted.
            if (calls().refuseSecond && calls().added.size() == 2) return int32_t{1};
            *id = calls().next++;
            return int32_t{0};
        };
        kv::figgen::setHooks(&h);
        // Starting from 0 means that a 1 seen during an add was set by the restore itself.
        a7SetAttrMode(0);
    }
    void TearDown() override
    {
        // The slots are global and point into this fixture's arrays, which die with it, so no slot
        // may keep its pointer.
        for (ApHighlightSlot& s : apHighlightSlots) s = ApHighlightSlot{0, 0, nullptr};
        kv::figgen::setHooks(nullptr);
    }
    double line_[7] = {}, polyline_[10] = {}, text_[4] = {};
};

TEST_F(Previews, EverySlotWithAnOverlayIsRegisteredAgainUnderANewId)
{
    apHighlightSlots[0] = ApHighlightSlot{7, 10, polyline_};
    apHighlightSlots[1] = ApHighlightSlot{0, 4, text_};  // empty: left alone
    apHighlightSlots[2] = ApHighlightSlot{9, 7, line_};
    apRestorePreviews();
    EXPECT_EQ(calls().erased, (std::vector<int32_t>{7, 9}));
    EXPECT_EQ(calls().added, (std::vector<const double*>{polyline_, line_}));
    EXPECT_EQ(calls().modes, (std::vector<int32_t>{1, 0})) << "attributes shown for the first slot only";
    EXPECT_EQ(apHighlightSlots[0].id, 100);
    EXPECT_EQ(apHighlightSlots[2].id, 101);
    EXPECT_EQ(apHighlightSlots[1].id, 0);
    int32_t mode = -5;
    a7GetAttrMode(&mode);
    EXPECT_EQ(mode, 0) << "the caller's mode back";
}

TEST_F(Previews, ASlotThatCannotBeRegisteredOrHasNothingSavedIsEmptied)
{
    calls().refuseSecond = true;
    apHighlightSlots[0] = ApHighlightSlot{3, 10, polyline_};
    apHighlightSlots[1] = ApHighlightSlot{4, 7, line_};
    // With no words to add, this slot must end empty although its old overlay 5 is erased as well.
    // The refused second add is therefore slot 1's.
    apHighlightSlots[2] = ApHighlightSlot{5, 0, nullptr};  // an overlay without saved words
    apRestorePreviews();
    EXPECT_EQ(calls().erased, (std::vector<int32_t>{3, 4, 5}));
    EXPECT_EQ(apHighlightSlots[0].id, 100);
    for (int32_t k : {1, 2}) {
        EXPECT_EQ(apHighlightSlots[k].id, 0) << k;
        EXPECT_EQ(apHighlightSlots[k].words, 0) << k;
        EXPECT_EQ(apHighlightSlots[k].figure, nullptr) << k;
    }
}

}  // namespace previews_test
