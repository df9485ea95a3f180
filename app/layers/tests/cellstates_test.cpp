// Display states of cells in a view window's element index: the state and
// flag tables, the click cycle, setting states on lists of cells, the
// state of a cell and of any element in a window.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "db/sheetsettings.h"
#include "kvtest/layerfixture.h"
#include "layers/services.h"
#include "layers/table.h"
#include "systemsets.h"
#include "view/keyset.h"
#include "view/table.h"

namespace cellstates_cases {

using kvtest::LayerDrawing;
using namespace kv::layers;

TEST(StateFlags, TablesBothWays)
{
    // The index is the state and the value its flags. States 3, 4, 5 and 7 are states 0, 1, 2 and
    // 6 with the mark bit 8 added.
    constexpr int32_t kFlags[8] = {0, 2, 7, 8, 10, 15, 6, 14};
    for (int32_t s = 0; s < 8; ++s) {
        EXPECT_EQ(b0StateFlags(s), kFlags[s]) << s;
        EXPECT_EQ(stateOfFlags(kFlags[s]), s) << s;
    }
    EXPECT_EQ(b0StateFlags(-1), 0);
    // A negative state is no table index: -1 gives no flags, while -10 has an answer of its own.
    EXPECT_EQ(b0StateFlags(-10), 5);
    // Flag words seen in windows: bit 0x20 and higher bits do not count.
    const struct {
        int32_t flags, state;
    } words[] = {{7, 2}, {15, 5}, {6, 6}, {14, 7}, {2, 1}, {10, 4}, {0, 0}, {8, 3}, {0x27, 2}, {4, 0}, {12, 3}};
    // 0x27 is 7 with bit 0x20 set and so reads as state 2. Bit 4 alone does not count as shown: 4
    // reads as state 0, and 12, which adds the mark, as state 3.
    for (const auto& w : words) EXPECT_EQ(stateOfFlags(w.flags), w.state) << w.flags;
}

TEST(StateFlags, FourStepsComeBackWithTheMarkKept)
{
    // The unmarked cycle is 0, 7, 6, 2 and back to 0; the marked one is the same with 8 added: 8,
    // 15, 14, 10.
    for (const int32_t start : {0, 7, 6, 2, 8, 15, 14, 10}) {
        int32_t f = start;
        for (int i = 0; i < 4; ++i) f = cycleFlags(f);
        EXPECT_EQ(f, start) << start;
    }
    EXPECT_EQ(cycleFlags(0), 7);
    EXPECT_EQ(cycleFlags(7), 6);
    EXPECT_EQ(cycleFlags(6), 2);
    EXPECT_EQ(cycleFlags(2), 0);
    EXPECT_EQ(cycleFlags(8), 15);
    // cycleState makes the same step in state numbers: state 0 has flags 0, which go to 7, state
    // 2; state 3 has flags 8, which go to 15, state 5.
    EXPECT_EQ(cycleState(0), 2);
    EXPECT_EQ(cycleState(3), 5);
}

// Global because the service is a plain function pointer, so the lambda that counts the calls
// cannot capture anything.
int32_t gRegistered = 0;

// Gives each test one registered model window, number 1, with an empty element index and a
// counting registration service. TearDown undoes this in reverse order before the drawing itself
// goes.
class CellStates : public LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        kvview::keySetResetAll();
        ViewWinDesc desc;
        desc.kind = 3;
        desc.func = 1;
        desc.width = 200;
        desc.height = 100;
        // A made-up number stands in for a window handle.
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1001));
        ASSERT_EQ(awRegisterWin(1, &desc), 0);
        awCurWin = 1;
        gRegistered = 0;
        LayerServices s{};
        s.b0hgu2 = [](int32_t, int32_t) {
            ++gRegistered;
            return int32_t{0};
        };
        b0SetLayerServices(&s);
    }
    void TearDown() override
    {
        b0SetLayerServices(nullptr);
        awCurWin = 0;
        kvview::keySetResetAll();
        LayerDrawing::TearDown();
    }
    // The cell of model layer and group numbers, holding one figure and
    // registered in no window.
    int32_t filledCell(int32_t layer, int32_t group)
    {
        file(layer, group, 1);
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        return cell;
    }
    // Word 2 of an index record holds the display flags. A cell without an entry gives -1, which
    // keeps it apart from an entry whose flags are 0.
    static int32_t flagsIn(int32_t cell)
    {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(1, cell, rec, &found);
        return found ? rec[2] : -1;
    }
};

TEST_F(CellStates, StateOfACellInTheWindow)
{
    int32_t layer = 0, empty = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "EMPTY", -1, &layer), 0);
    ASSERT_EQ(b0FindOrNewCell(3, 2, layer, b0GetGroupId(3, 2), &empty), 0);
    // Two negative answers are told apart: -2 for a cell without figures, -1 for a cell with
    // figures but no entry in the window.
    EXPECT_EQ(b0LayerStateOfFig(1, empty), -2);
    const int32_t cell = filledCell(3, 3);
    EXPECT_EQ(b0LayerStateOfFig(1, cell), -1);
    // Starts at a value no call here returns, so the -1 below must have been written by the call.
    int32_t state = 9;
    EXPECT_EQ(b0ElemStateInWin(1, cell, &state), 0);
    EXPECT_EQ(state, -1);
    EXPECT_EQ(b0ElemStateInWin(0, cell, &state), 0);
    EXPECT_EQ(state, 0);
    ASSERT_EQ(b0SetCellStates(1, &cell, 1, 5), 0);
    EXPECT_EQ(b0LayerStateOfFig(1, cell), 5);
    EXPECT_EQ(b0ElemStateInWin(1, cell, &state), 0);
    EXPECT_EQ(state, 5);
}

TEST_F(CellStates, EachStateGivesItsFlags)
{
    const int32_t cell = filledCell(2, 2);
    constexpr int32_t kFlags[8] = {0, 2, 7, 8, 10, 15, 6, 14};
    for (int32_t s = 0; s < 8; ++s) {
        // The cell is shown first because hiding a cell that has no entry makes none; without
        // this, state 0 would leave flagsIn at -1 instead of 0.
        ASSERT_EQ(b0SetCellStates(1, &cell, 1, 2), 0);
        ASSERT_EQ(b0SetCellStates(1, &cell, 1, s), 0) << s;
        EXPECT_EQ(flagsIn(cell), kFlags[s]) << s;
    }
}

TEST_F(CellStates, PartLayersAreEnteredUndrawnOrShownAndHiddenAgain)
{
    const int32_t cell = filledCell(2, 3);
    // Here hiding does make an entry, with flags 0, unlike b0SetCellStates with state 0.
    EXPECT_EQ(b0PartLayersShow(1, &cell, 1, 0), 0);
    EXPECT_EQ(flagsIn(cell), 0) << "entered with its display flags cleared";
    EXPECT_EQ(gRegistered, 0) << "nothing of it is drawn";
    EXPECT_EQ(b0PartLayersShow(1, &cell, 1, 1), 0);
    EXPECT_EQ(flagsIn(cell), 7);
    EXPECT_EQ(gRegistered, 1);
    EXPECT_EQ(b0PartLayersShow(1, &cell, 1, 1), 0);
    EXPECT_EQ(gRegistered, 1) << "an entry already shown is left as it is";
    EXPECT_EQ(b0PartLayersShow(1, &cell, 1, 0), 0);
    EXPECT_EQ(flagsIn(cell), 0);
    const int32_t zero = 0;
    EXPECT_EQ(b0PartLayersShow(1, &zero, 1, 1), 0) << "no record is skipped";
    // A null list with a count, or a negative count, is refused with 1.
    EXPECT_EQ(b0PartLayersShow(1, nullptr, 2, 0), 1);
    EXPECT_EQ(b0PartLayersShow(1, &cell, -1, 0), 1);
}

TEST_F(CellStates, TogglesCycleFromANeverShownCellAndKeepTheMark)
{
    const int32_t cell = filledCell(3, 4);
    int32_t state = 0;
    ASSERT_EQ(b0CellToggleInWin(1, cell, 0, &state), 0);
    EXPECT_EQ(flagsIn(cell), 7);
    EXPECT_EQ(state, 2);
    EXPECT_EQ(gRegistered, 1) << "its figures are registered in the window";
    // 99 is an operation, not a state: it adds the mark to what the cell already shows, so 7
    // becomes 15.
    ASSERT_EQ(b0SetCellStates(1, &cell, 1, 99), 0);
    EXPECT_EQ(flagsIn(cell), 15);
    const int32_t expected[4] = {14, 10, 8, 15};
    for (const int32_t f : expected) {
        ASSERT_EQ(b0CellToggleInWin(1, cell, 0, &state), 0);
        EXPECT_EQ(flagsIn(cell), f);
    }
}

TEST_F(CellStates, CommentLayersNeverCarryTheFirstBit)
{
    // Declared before the layer is made and kept to the end of the test, so the system sets are
    // there while the comment layer is used.
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    int32_t comment = 0;
    ASSERT_EQ(b0NewLayer(3, 0, "コメント.1", -1, &comment), 0);
    int32_t n = 0;
    // filledCell takes a position, so the new layer's id is first turned into one.
    b0glsi(3, comment, &n);
    const int32_t cell = filledCell(n, 2);
    int32_t state = 0;
    ASSERT_EQ(b0CellToggleInWin(1, cell, 0, &state), 0);
    // A cell of an ordinary layer would get 7 here and 15 below; without bit 1 these become 6 and
    // 14.
    EXPECT_EQ(flagsIn(cell), 6);
    ASSERT_EQ(b0SetCellStates(1, &cell, 1, 5), 0);
    EXPECT_EQ(flagsIn(cell), 14);
}

TEST_F(CellStates, MarkOperationsAndHidingOnNeverShownCells)
{
    const int32_t a = filledCell(2, 3), b = filledCell(2, 4), c = filledCell(3, 2);
    // On a cell without an entry, 98 makes one with no flags at all, whereas state 0 on the next
    // cell makes none and state 3 on the last one enters the mark alone.
    ASSERT_EQ(b0SetCellStates(1, &a, 1, 98), 0);
    EXPECT_EQ(flagsIn(a), 0);
    ASSERT_EQ(b0SetCellStates(1, &b, 1, 0), 0);
    EXPECT_EQ(flagsIn(b), -1) << "hiding makes no entry";
    ASSERT_EQ(b0SetCellStates(1, &c, 1, 3), 0);
    EXPECT_EQ(flagsIn(c), 8);
}

TEST_F(CellStates, CountZeroSetsEveryCellOfTheKind)
{
    const int32_t a = filledCell(2, 2), b = filledCell(4, 3);
    // A null list is accepted with count 0, which stands for the whole kind; cells in different
    // layers and groups show it.
    ASSERT_EQ(b0SetCellStates(1, nullptr, 0, 6), 0);
    EXPECT_EQ(flagsIn(a), 6);
    EXPECT_EQ(flagsIn(b), 6);
}

TEST_F(CellStates, AFailedRegistrationIsReported)
{
    LayerServices s{};
    s.b0hgu2 = [](int32_t, int32_t) { return int32_t{9999}; };
    b0SetLayerServices(&s);
    const int32_t cell = filledCell(2, 2);
    // 9999 from the service is handed through unchanged, while another failure, such as 4, comes
    // back as 1.
    EXPECT_EQ(b0SetCellStates(1, &cell, 1, 2), 9999);
    s.b0hgu2 = [](int32_t, int32_t) { return int32_t{4}; };
    b0SetLayerServices(&s);
    // A fresh cell, so the second registration does not depend on what the first failure left
    // behind.
    const int32_t other = filledCell(3, 3);
    EXPECT_EQ(b0SetCellStates(1, &other, 1, 2), 1);
}

TEST_F(CellStates, ToggleRefusesBadCellsAndOtherKinds)
{
    const int32_t cell = filledCell(2, 2);
    int32_t state = 0;
    EXPECT_EQ(b0CellToggle(1, 0, 0, &state), 1);
    LayerServices s{};
    s.b0hgu2 = [](int32_t, int32_t) { return int32_t{0}; };
    // The window now reports kind 2 while the cell is of kind 3, and the toggle is refused.
    s.b0WinKind3 = [](int32_t) { return int32_t{2}; };
    b0SetLayerServices(&s);
    EXPECT_EQ(b0CellToggle(1, cell, 0, &state), 1) << "a drawing window does not show a model cell";
    s.b0WinKind3 = [](int32_t) { return int32_t{3}; };
    b0SetLayerServices(&s);
    EXPECT_EQ(b0CellToggle(1, cell, 0, &state), 0);
    EXPECT_EQ(flagsIn(cell), 7);
}

TEST_F(CellStates, ShowingFollowsTheAllWindowsSwitchAndSparesThePartnerMaster)
{
    ViewWinDesc desc;
    desc.kind = 3;
    desc.func = 1;
    desc.width = 200;
    desc.height = 100;
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1002));
    ASSERT_EQ(awRegisterWin(2, &desc), 0);
    desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1003));
    ASSERT_EQ(awRegisterWin(3, &desc), 0);
    // Both switches are globals that outlive the test, so they are restored at its end.
    const int32_t savedMode = LayerTargetMode, savedMaster = partnerMaster;
    const int32_t a = filledCell(2, 2), b = filledCell(3, 3), c = filledCell(4, 4);
    auto flagsAt = [](int32_t window, int32_t cell) {
        int32_t rec[5] = {}, found = 0;
        aoIdxLookup(window, cell, rec, &found);
        return found ? rec[2] : -1;
    };

    EXPECT_EQ(b0ShowInWindow(0, nullptr, 0, 2), 1) << "no window and no list";
    // With the switch on, a list given for window 1 also reaches window 2. Window 3 is made the
    // partner master, to show that it is left out.
    LayerTargetMode = 1;
    partnerMaster = 3;
    ASSERT_EQ(b0ShowInWindow(1, &a, 1, 5), 0);
    EXPECT_EQ(flagsAt(1, a), 15);
    EXPECT_EQ(flagsAt(2, a), 15) << "the switch shows the list in every window";
    EXPECT_EQ(flagsAt(3, a), -1) << "but the partner master";

    // The partner master itself shows or hides and takes no marks.
    const struct {
        // The rows run in order on one cell. State 5 loses its mark and gives 7, state 3 is a mark
        // alone and hides, and state 1 gives 7 instead of 2. The last row is refused, so its 7 is
        // left from the row before.
        int32_t state, result, flags;
    } master[] = {{5, 0, 7}, {3, 0, 0}, {1, 0, 7}, {99, 1, 7}};
    for (const auto& m : master) {
        EXPECT_EQ(b0ShowInWindow(3, &b, 1, m.state), m.result) << m.state;
        EXPECT_EQ(flagsAt(3, b), m.flags) << m.state;
    }
    EXPECT_EQ(flagsAt(1, b), -1) << "a partner master's list stays in it";

    LayerTargetMode = 0;
    ASSERT_EQ(b0ShowInWindow(1, &c, 1, 2), 0);
    EXPECT_EQ(flagsAt(1, c), 7);
    EXPECT_EQ(flagsAt(2, c), -1) << "switch off: only the given window";

    // The switch is still off here, so the change in window 2 comes from window number 0 alone.
    ASSERT_EQ(b0ShowInWindow(0, &c, 1, 6), 0);
    EXPECT_EQ(flagsAt(1, c), 6);
    EXPECT_EQ(flagsAt(2, c), 6) << "window 0 goes to every window whatever the switch";
    EXPECT_EQ(flagsAt(3, c), -1);
    LayerTargetMode = savedMode;
    partnerMaster = savedMaster;
    awUnregisterWin(3);
    awUnregisterWin(2);
}

}  // namespace cellstates_cases
