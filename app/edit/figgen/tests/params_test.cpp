// The parameter table: initial rows, the command's key list, the table
// window's toggle and clamping, and the late-bound table's defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "figgen/params.h"
#include "figgen/placement.h"
#include "figgen/services.h"
#include "hlwaz/status.h"
#include "kvtest/fresh.h"
#include "view/table.h"

namespace {

using ParamTable = kvtest::Fresh;

TEST_F(ParamTable, RowsStartOnTheirInitialContents)
{
    ParamTableRow r{};
    // Rows of kind 1 keep their value in intValue, the others checked here in value. State 2 is
    // free, as the toggle test shows.
    ASSERT_EQ(apParamRow(1, &r), 0);
    EXPECT_EQ(r.value, 5000.0);
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.kind, 7);
    EXPECT_STREQ(r.label, "半径");
    ASSERT_EQ(apParamRow(8, &r), 0);
    EXPECT_EQ(r.intValue, 5);
    EXPECT_EQ(r.kind, 1);
    ASSERT_EQ(apParamRow(59, &r), 0);
    EXPECT_EQ(r.intValue, 41);
    ASSERT_EQ(apParamRow(34, &r), 0);
    EXPECT_EQ(r.value, 0.0) << "outside its range, kept as it stands";
    // Keys run from 0 to 59; the first one past either end is refused.
    EXPECT_EQ(apParamRow(60, &r), 1);
    EXPECT_EQ(apParamRow(-1, &r), 1);
}

TEST_F(ParamTable, TheKeyListHoldsTwentyKeysAndTheGridVariants)
{
    std::vector<int32_t> keys;
    for (int32_t k = 0; k < 20; ++k) keys.push_back(k);
    // Twenty keys fill the list, so the next new key is refused whole.
    ASSERT_EQ(apParamAdd(keys.data(), 20), 0);
    const int32_t more[] = {20};
    azerr = 0;
    EXPECT_EQ(apParamAdd(more, 1), 1);
    EXPECT_EQ(azerr, 1);
    int32_t list[30];
    EXPECT_EQ(apParamList(list, 30), 20);
    const int32_t again[] = {5, -2};
    // The list is full, yet this succeeds, because neither key needs a place: 5 is already there,
    // and a negative key chooses the grid variant, which is kept apart from the list.
    EXPECT_EQ(apParamAdd(again, 2), 0) << "a key already listed and a grid variant";
    EXPECT_EQ(apParamGrid(), -2);
    EXPECT_EQ(apParamList(list, 30), 20);
    ASSERT_EQ(apParamRemove(again, 2), 0);
    EXPECT_EQ(apParamGrid(), 0);
    ASSERT_EQ(apParamList(list, 30), 19);
    // Removing key 5 closes the gap, so key 6 moves up to index 5.
    EXPECT_EQ(list[5], 6);
    const int32_t bad[] = {3, 60};
    // The list is emptied first so that the next add cannot fail for lack of room; key 3 is valid
    // and comes before the bad 60, yet must not be left behind.
    apParamRemove(keys.data(), 20);
    EXPECT_EQ(apParamAdd(bad, 2), 1);
    EXPECT_EQ(apParamList(list, 30), 0) << "a refused add adds nothing";
}

TEST_F(ParamTable, AClickTogglesFreeAndFixedAndATypedValueIsClamped)
{
    int32_t changed = -1;
    // A click carries no text. It moves the state from 2, free, to 3, fixed, and reports no
    // changed key, since the value stays the same.
    ASSERT_EQ(apParamPanel(1, kApPanelClick, nullptr, 0, &changed), 0);
    EXPECT_EQ(apParamKeyStates[1], 3);
    EXPECT_EQ(changed, 0);
    apParamPanel(1, kApPanelClick, nullptr, 0, &changed);
    EXPECT_EQ(apParamKeyStates[1], 2);
    apParamPanel(3, kApPanelClick, nullptr, 0, &changed);
    EXPECT_EQ(apParamKeyStates[3], 1) << "a plain value has no key to toggle";

    // Typing does two things here: the number is clamped to the upper bound 359.9, and the free
    // row becomes fixed.
    ASSERT_EQ(apParamPanel(34, kApPanelTyped, "12345678", 8, &changed), 0);
    EXPECT_EQ(apParamValuesD[34], 359.9);
    EXPECT_EQ(changed, 34);
    EXPECT_EQ(apParamKeyStates[34], 3) << "a value typed into a free row fixes it";
    apParamPanel(41, kApPanelTyped, "0", 1, &changed);
    EXPECT_EQ(apParamValuesD[41], 0.01);
    apParamPanel(8, kApPanelTyped, "7", 1, &changed);
    EXPECT_EQ(apParamValuesI[8], 7);
    // Text that is no number is refused with status 1; changed goes back to 0 and the 7 typed
    // before stays.
    EXPECT_EQ(apParamPanel(8, kApPanelTyped, "abc", 3, &changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(apParamValuesI[8], 7);
}

TEST_F(ParamTable, TypedValuesKeepTwoDecimalsTheirBoundsAndRefuseZeroWhereItCollapses)
{
    struct Case {
        int32_t key;
        const char* typed;
        // 0 means stored, 1 that the text could not be used as a number for the row, 2 that it
        // came to zero in a row that refuses zero.
        int32_t result;
        double value;  // the stored value after it (integers as doubles)
    };
    // The cases run in order on one table, so a refused entry shows the value left by an earlier
    // one: 1000 for key 8, 0.29 for key 1. Decimals past the second are cut, not rounded: -1.239
    // gives -1.23. "0.29" must survive this although 0.29 * 100 lies just below 29 in doubles. The
    // cut comes before the zero test, so "0.001" is refused for key 11 just as "0" is.
    const Case cases[] = {
        {1, "12.345", 0, 12.34},   {1, "0.29", 0, 0.29},     {32, "-0.005", 0, 0.0}, {32, "-1.239", 0, -1.23},
        {11, "0", 2, 5000.0},      {11, "0.001", 2, 5000.0}, {32, "0", 0, 0.0},      {9, "0", 2, 360.0},
        {45, "-0.004", 2, 2000.0}, {46, "0.01", 0, 0.01},    {8, "2", 0, 3},         {8, "5000", 0, 1000},
        {8, "2.5", 1, 1000},       {51, "0", 0, 1},          {59, "99", 0, 41},      {1, "1e400", 1, 0.29},
        {1, "7 x", 1, 0.29},
    };
    for (const Case& c : cases) {
        int32_t changed = -1;
        EXPECT_EQ(apParamPanel(c.key, kApPanelTyped, c.typed, static_cast<int32_t>(std::strlen(c.typed)), &changed),
                  c.result)
            << c.key << " " << c.typed;
        ParamTableRow r{};
        ASSERT_EQ(apParamRow(c.key, &r), 0);
        EXPECT_DOUBLE_EQ(r.kind == 1 ? r.intValue : r.value, c.value) << c.key << " " << c.typed;
        EXPECT_EQ(changed, c.result == 0 ? c.key : 0) << c.key << " " << c.typed;
    }
}

// On a sheet window drawn at 1:2 a length shows and is typed at that scale.
TEST_F(ParamTable, LengthsAreTypedAtTheDrawingScaleOfTheCurrentWindow)
{
    ViewWinDesc desc;
    desc.func = 12;
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x1002});
    ASSERT_EQ(awRegisterWin(2, &desc), 0);
    // The scales are indexed from 0, so this one belongs to window 2.
    kv::view::table().drawScale[1] = 2.0;
    awCurWin = 2;
    int32_t changed = 0;
    ASSERT_EQ(apParamPanel(11, kApPanelTyped, "300", 3, &changed), 0);
    // 300 on the sheet at scale 2 is stored as 300 / 2 = 150; which window's scale applies is
    // decided by awCurWin.
    EXPECT_DOUBLE_EQ(apParamValuesD[11], 150.0);
    ASSERT_EQ(apParamPanel(9, kApPanelTyped, "300", 3, &changed), 0);
    EXPECT_DOUBLE_EQ(apParamValuesD[9], 300.0) << "an angle is no length";
    // awCurWin is global and is put back by hand before the reset.
    awCurWin = 0;
    kvtest::resetAll();
}

TEST_F(ParamTable, HeightsThatHeldTheOldFloorHeightFollowTheNewOne)
{
    apParamValuesD[15] = 3000.0;
    apParamValuesD[16] = 3000.0001;
    apParamValuesD[47] = 3000.0;
    apParamValuesD[14] = 3000.0;
    // The match has to be close: row 16 differs from the old height by 0.0001 and is left alone.
    // Row 14 holds exactly 3000 but is not among the keys that follow.
    apParamFollowValue(3000.0, 3500.0);
    EXPECT_EQ(apParamValuesD[15], 3500.0);
    EXPECT_EQ(apParamValuesD[16], 3000.0001) << "a value typed beside it";
    EXPECT_EQ(apParamValuesD[47], 3500.0);
    EXPECT_EQ(apParamValuesD[14], 3000.0) << "not a key that follows";
    // A new height of 0 is ignored; otherwise row 15 would collapse to zero here.
    apParamFollowValue(3500.0, 0.0);
    EXPECT_EQ(apParamValuesD[15], 3500.0) << "no floor at 0";
}

// A button of the placement grid changes the choice of the variant shown,
// and only while one is shown.
TEST_F(ParamTable, AGridButtonChoosesThePointOfTheVariantShown)
{
    EXPECT_EQ(ParamAnchorPoint, 5);
    EXPECT_EQ(apBeamAnchor, 2);
    EXPECT_EQ(apParamGridPick(4), 0) << "no grid shown";
    EXPECT_EQ(ParamAnchorPoint, 5);
    EXPECT_EQ(apBeamAnchor, 2);

    // 19 is an ordinary row; -2 brings up the grid whose choice is apBeamAnchor.
    const int32_t beam[] = {19, -2};
    ASSERT_EQ(apParamAdd(beam, 2), 0);
    EXPECT_EQ(apParamGridPick(9), -2);
    EXPECT_EQ(apBeamAnchor, 9);
    EXPECT_EQ(ParamAnchorPoint, 5) << "the other variant's choice moved";
    // Points run from 1 to 9. Anything else answers 0, the same as with no grid shown, and keeps
    // the earlier choice.
    for (const int32_t outside : {0, 10, -1}) {
        EXPECT_EQ(apParamGridPick(outside), 0);
        EXPECT_EQ(apBeamAnchor, 9);
    }
    apParamRemove(beam, 2);

    // -1 is the other variant: its picks go to ParamAnchorPoint, and the 9 chosen for beams stays.
    const int32_t column[] = {-1};
    ASSERT_EQ(apParamAdd(column, 1), 0);
    EXPECT_EQ(apParamGridPick(1), -1);
    EXPECT_EQ(ParamAnchorPoint, 1);
    EXPECT_EQ(apBeamAnchor, 9);
    apParamRemove(column, 1);
}

TEST_F(ParamTable, EveryGeneratorSlotStartsOnItsDefaultButTheSegment)
{
    const std::vector<std::string> names = kv::lateNames(kv::unboundEntries(apFigGenServices()));
    // The list names the slots still on their defaults, so apSegment, bound from the start, is
    // missing. Adding or binding a slot changes this count.
    EXPECT_EQ(names.size(), 69u) << "62 generator slots and seven services";
    EXPECT_EQ(std::count(names.begin(), names.end(), "apSegment"), 0);
    EXPECT_EQ(names.front(), "appnt1");
    EXPECT_EQ(names.back(), "agblbv");
}

TEST_F(ParamTable, TheServicesStartOnTheirNeutralDefaults)
{
    const FigGenServices& s = apFigGenServices();
    double dim[4] = {1, 2, 3, 4};
    EXPECT_EQ(s.agDimSegLengths2d(dim), 5);
    EXPECT_EQ(dim[3], 4) << "nothing written";
    EXPECT_EQ(s.awGetViewScale(3), 1.0);
    const double v[6] = {1, 2, 3, 4, 5, 6};
    double out[6] = {};
    // Two vectors are turned in one call; the default plane gives both back as they were.
    s.awWorkPlaneVecToCoordSys(3, v, 2, 1, out);
    EXPECT_EQ(std::vector<double>(out, out + 6), std::vector<double>(v, v + 6)) << "the identity plane";
    EXPECT_EQ(s.bwGetGuideTrack(), 0);
    int32_t source = -1, code = 1, words = -1;
    double path[8];
    EXPECT_EQ(s.apipl(&source, &code, path, 8, &words), 2) << "unbound: no path input";
    EXPECT_EQ(words, 0);
    const double up[3] = {0, 0, 1};
    // Set to -1 again, so that the 0 below must come from this call and not from the one before.
    words = -1;
    EXPECT_EQ(s.agblbv(100, 200, up, path, path, 8, &words), 1) << "unbound: no band builder";
    EXPECT_EQ(words, 0);
}

}  // namespace
