// The edit state's view for picking: its mode follows the input state only
// while a figure is under edit and the table has rows, and the selection is
// shown 1-based.
#include <gtest/gtest.h>

#include "editstate_fixture.h"
#include "graphics/picking.h"
#include "graphics/services.h"
#include "transform/api.h"
#include "transform/start.h"

namespace state_cases {

using transformtest::EditState;

class StateView : public EditState {
protected:
    void SetUp() override
    {
        EditState::SetUp();
        kv::transform::start();
        load("( 6 0 0 0 1 0 0 2 0 0 ) ( 5 0 0 0 0 1 0 ) ( 2 4 4 4 )");
    }
};

TEST_F(StateView, OutsideTheModeThePicksAreLeftAlone)
{
    for (const int32_t input : {1, 3}) {
        bqEditState.inputState = input;
        bqEditState.editedRecord = 0;
        EXPECT_EQ(kv::transform::api().bqStructureTable()->mode, 0);
        int32_t picks[3] = {101, 108, 111}, n = 3;
        bqNarrowPicks(picks, &n);
        EXPECT_EQ(n, 3);
        EXPECT_EQ(picks[2], 111);
    }
    // An empty table is no mode either.
    bqEditState.editedRecord = 9;
    bqClassTable.count = 0;
    EXPECT_EQ(kv::transform::api().bqStructureTable()->mode, 0);
}

TEST_F(StateView, TheViewShowsTheTableAndTheSelectionOneBased)
{
    bqEditState.editedRecord = 9;
    bqEditState.inputState = 3;
    selectedEntries[0] = 4, selectedEntries[1] = 9;
    selectedCount = -2;  // a redo-marked selection is the same selection
    const StructureTable* v = kv::transform::api().bqStructureTable();
    EXPECT_EQ(v->mode, 3);
    EXPECT_NE(v->filled, 0);
    ASSERT_EQ(v->count, 11);
    ASSERT_EQ(v->selectedCount, 2);
    EXPECT_EQ(v->selected[0], 5);
    EXPECT_EQ(v->selected[1], 10);
    EXPECT_EQ(v->ids[7], 107);
    EXPECT_EQ(v->offsets[7], 10);
    EXPECT_EQ(v->levels[7], 1);
    EXPECT_EQ(v->codes[7], 5);
    EXPECT_EQ(v->stream, bqEditState.stream);
    EXPECT_EQ(v->streamLength, 21);
    // The mirror follows the selection on the next call.
    selectedEntries[0] = 0, selectedCount = 1;
    EXPECT_EQ(kv::transform::api().bqStructureTable()->selected[0], 1);
    EXPECT_EQ(kv::transform::api().bqStructureTable()->selectedCount, 1);
}

TEST_F(StateView, TheResetPutsTheRecordsBack)
{
    bqEditState.editedRecord = 9, bqEditState.inputState = 2, selectedCount = 3;
    kvtest::resetAll();
    EXPECT_EQ(bqEditState.stream, nullptr);
    EXPECT_EQ(bqEditState.streamCapacity, 600000);
    EXPECT_EQ(bqEditState.editedRecord, 0);
    EXPECT_EQ(bqEditState.inputState, 0);
    EXPECT_EQ(selectedCount, 0);
    EXPECT_EQ(bqClassTable.count, 0);
}

}  // namespace state_cases
