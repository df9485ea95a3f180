// Redraw suspension, the table's scroll range, the remembered layer display
// and the small switches; figure-reference upkeep's switch and item types;
// the table of late-bound entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "attributes/api.h"
#include "edit/edithooks.h"
#include "edit/redraw.h"
#include "edit/refmaint.h"
#include "edit/services.h"
#include "kvtest/fresh.h"
#include "kvtest/layerfixture.h"
#include "hlwa4/database.h"
#include "materials/api.h"
#include "hlwa4/record.h"
#include "kvtest/scratchdb.h"
#include "layers/lists.h"
#include "layers/services.h"
#include "schedule/api.h"

namespace {

// Drives small pieces of editing state through their entry points and compares the answers. The
// Redraw tests start from the Fresh fixture, while the RememberedShow tests use the layer drawing
// with the window display replaced by a map from window and cell to state. Showing or hiding
// writes that map and the layer service reads it, so a test sees the effect of a call through
// stateOf. Statements within a test build on the state left by earlier ones and cannot be
// reordered freely.
class Redraw : public kvtest::Fresh {};

TEST_F(Redraw, SuspendLiftAndCatchUp)
{
    struct Case {
        int32_t value, expected;
    };
    // The switch is reduced to 0 or 1 when read: positive values such as 7 count as suspended,
    // while 0 and -1 count as lifted.
    constexpr Case kCases[] = {{1, 1}, {2, 1}, {-1, 0}, {7, 1}, {0, 0}};
    for (const Case& c : kCases) {
        b0SetRedrawSuspend(c.value);
        // No case expects -5, so a match proves that the getter wrote through the pointer as well
        // as returning the value.
        int32_t out = -5;
        EXPECT_EQ(b0GetRedrawSuspend(&out), c.expected) << c.value;
        EXPECT_EQ(out, c.expected);
    }
}

TEST_F(Redraw, OnlyALiftFromSuspendedCatchesUp)
{
    b0SetRedrawSuspend(0);
    EXPECT_EQ(kv::edit::deferredRedrawsForTest(), 0);
    b0SetRedrawSuspend(1);
    b0RedrawDeferred();
    b0LayerCellsRefresh();
    EXPECT_EQ(kv::edit::deferredRedrawsForTest(), 0);
    // Lifting with -1 resumes without a catch-up, so the count stays 0 although redraws were asked
    // for during the suspension.
    b0SetRedrawSuspend(-1);
    EXPECT_EQ(kv::edit::deferredRedrawsForTest(), 0);
    b0SetRedrawSuspend(2);
    // Lifting with 0 does catch up. No redraw is asked for between these two calls, yet the count
    // rises to 1.
    b0SetRedrawSuspend(0);
    EXPECT_EQ(kv::edit::deferredRedrawsForTest(), 1);
    EXPECT_EQ(b0RedrawSuspended(), 0);
}

TEST(TableScroll, RangeFollowsLayersAndVisibleRows)
{
    struct Case {
        int32_t items, visible, range;
    };
    // With at least as many items as visible rows the range is items + visible - 1: 10 + 5 - 1 =
    // 14 and 5 + 5 - 1 = 9. A single visible row gives 11 for 10 items, the same as two rows
    // would. With fewer items than rows the range is the item count itself, as in 3 and 0.
    constexpr Case kCases[] = {{3, 5, 3}, {10, 5, 14}, {10, 1, 11}, {5, 5, 9}, {0, 5, 0}};
    for (const Case& c : kCases) EXPECT_EQ(b0TableScrollRange(c.items, c.visible), c.range) << c.items << "/" << c.visible;
}

TEST_F(Redraw, DeleteHookSwitchAndLayerClassOverride)
{
    // Both setters return the value they replace: the switch starts at 1, so the first call gives
    // 1 and the second gives the 0 just stored.
    EXPECT_EQ(b0SetDeleteHookSwitch(0), 1);
    EXPECT_EQ(b0SwapDeleteHookSwitch(1), 0);
    EXPECT_EQ(b0DeleteHookSwitch(), 1);

    b0SetPendingName(1, "コメント.A", -1, 3);
    EXPECT_EQ(b0PendingNameClass("コメント.A", -1), 3);
    EXPECT_EQ(b0PendingNameClass("コメント.B", -1), -1);
    const std::string longName(60, 'x');
    // The stored name is cut to 42 bytes but the name asked about is not: the same text matches at
    // length 42 and fails at 60 with -1, the answer for no match.
    b0SetPendingName(1, longName.c_str(), 60, 6);
    EXPECT_EQ(b0PendingNameClass(longName.c_str(), 42), 6);
    EXPECT_EQ(b0PendingNameClass(longName.c_str(), 60), -1);
    // A first argument of 0 drops the override, and the name may then be null.
    b0SetPendingName(0, nullptr, 0, 0);
    EXPECT_EQ(b0PendingNameClass(longName.c_str(), 42), -1);

    // The layers' classifier answers the override first, for that exact name
    // only ("+&" names are system layers whatever the window database says).
    EXPECT_EQ(b0NameClass("ABC", -1), 0);
    EXPECT_EQ(b0NameClass("+&X", -1), 6);
    b0SetPendingName(1, "ABC", -1, 3);
    EXPECT_EQ(b0NameClass("ABC", -1), 3);
    EXPECT_EQ(b0NameClass("ABCD", -1), 0);
    // There is one override at a time: setting "+&X" replaces "ABC", which falls back to its
    // ordinary class 0.
    b0SetPendingName(1, "+&X", -1, 2);
    EXPECT_EQ(b0NameClass("+&X", -1), 2);
    EXPECT_EQ(b0NameClass("ABC", -1), 0);
    b0SetPendingName(0, "+&X", -1, 0);
    EXPECT_EQ(b0NameClass("+&X", -1), 6);
}

TEST_F(Redraw, WindowKindOfNoWindowIsZero) { EXPECT_EQ(b0WinKind3(0), 0); }

// Display states answered from a map, as the layer manager would.
std::map<std::pair<int32_t, int32_t>, int32_t>& states()
{
    static std::map<std::pair<int32_t, int32_t>, int32_t> m;
    return m;
}

// Indexing creates a missing pair with state 0, so even reading a state here makes it count as set
// from then on.
int32_t& stateOf(int32_t w, int32_t cell) { return states()[std::make_pair(w, cell)]; }

class RememberedShow : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        states().clear();
        LayerServices l{};
        l.b0LayerStateOfFig = [](int32_t w, int32_t cell) {
            auto it = states().find({w, cell});
            // Uses find rather than stateOf so that a lookup adds nothing; -2 reports a cell that
            // has no state in the window.
            return it == states().end() ? int32_t{-2} : it->second;
        };
        b0SetLayerServices(&l);
        kv::edit::EditDisplayHooks e{};
        e.b0ShowInWindow = [](int32_t w, const int32_t* cells, int32_t n, int32_t state) {
            for (int32_t i = 0; i < n; ++i) stateOf(w, cells[i]) = state;
            return int32_t{0};
        };
        kv::edit::setEditDisplayHooks(&e);
    }
    static int32_t cell(int32_t layer, int32_t group)
    {
        int32_t c = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &c);
        return c;
    }
};

TEST_F(RememberedShow, HidingTwiceRemembersTheSecondSetAndApplyGoesBack)
{
    const int32_t a = cell(2, 2), b = cell(2, 3), c = cell(4, 4);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    ASSERT_GT(c, 0);
    stateOf(1, a) = 0;
    stateOf(1, b) = 3;
    stateOf(1, c) = 5;
    // The listed cell is the one spared: a keeps 0, while b and c go to -1.
    EXPECT_EQ(b0lsbx(1, &a, 1, -1), 0);
    EXPECT_EQ(stateOf(1, b), -1);
    EXPECT_EQ(stateOf(1, c), -1);
    EXPECT_EQ(stateOf(1, a), 0);
    // The second hiding (here its inverse, state 2) remembers only its own
    // cells with the states they had then.
    stateOf(1, c) = 7;
    // Now b is spared, so a goes from 0 to 2 and c from 7 to 2. The count of 2 covers just these
    // cells; the 3 that b had before the first hiding is forgotten, which is why b stays at -1
    // after the apply.
    EXPECT_EQ(b0lsbx(1, &b, 1, 2), 0);
    ASSERT_EQ(PendingLayerShow.count, 2);
    EXPECT_EQ(stateOf(1, a), 2);
    // Apply exchanges remembered and present states and keeps the entries: a and c get 0 and 7
    // back, and the 2 they had is remembered for the next application.
    b0PendingShowApply();
    EXPECT_EQ(stateOf(1, a), 0);
    EXPECT_EQ(stateOf(1, c), 7);
    EXPECT_EQ(stateOf(1, b), -1);
    // Applying twice returns to where the first application started.
    b0PendingShowApply();
    EXPECT_EQ(stateOf(1, a), 2);
    EXPECT_EQ(stateOf(1, c), 2);
    b0PendingShowDropWin(1);
    EXPECT_EQ(PendingLayerShow.count, 0);
}

// A cell is remembered once across windows, not once per window. Window 1 contributes a, and
// window 2 then adds b alone although a has a state there too.
TEST_F(RememberedShow, AddRemembersEachCellOnceAndDropWinKeepsOthers)
{
    const int32_t a = cell(2, 2), b = cell(2, 3);
    stateOf(1, a) = 4;
    stateOf(2, b) = 100;
    stateOf(2, a) = 101;
    const int32_t both[2] = {a, b};
    b0PendingShowAdd(1, both, 2);  // b has no state in window 1
    b0PendingShowAdd(2, both, 2);  // a is remembered already
    ASSERT_EQ(PendingLayerShow.count, 2);
    b0PendingShowDropWin(1);
    ASSERT_EQ(PendingLayerShow.count, 1);
    // The remaining entry has moved up to index 0; element 1 of an entry holds the cell.
    EXPECT_EQ(PendingLayerShow.entries[0][1], b);
    b0PendingShowClear();
    EXPECT_EQ(PendingLayerShow.count, 0);
}

TEST(ItemTypes, BuiltInTableAndUserItems)
{
    struct Case {
        int32_t item, type;
    };
    // Item 100 has no definition here and still returns success with type 0, so an unknown item is
    // not reported as an error.
    constexpr Case kCases[] = {{49001, 4}, {49002, 0}, {49003, 4}, {49006, 4}, {49007, 1},
                               {49008, 1}, {49010, 1}, {49011, 0}, {49020, 0}, {49030, 0},
                               {49031, 0}, {100, 0}};
    for (const Case& c : kCases) {
        int32_t type = -1;
        EXPECT_EQ(arItemTypeGet(c.item, &type), 0);
        EXPECT_EQ(type, c.type) << c.item;
    }
}

// A user item's type is read from its definition on every call: a changed
// type word is seen at once, in whichever drawing is current.
TEST_F(Redraw, UserItemTypesAreReadFromTheirDefinition)
{
    kvtest::ScratchDatabases dbs;
    const auto first = dbs.open("a");
    int32_t definition = 0;
    ASSERT_EQ(m_a4cd(&definition), 0);
    // Word 1 holds the item number and word 2 the type, so the later write of one word at position
    // 2 changes the type from 4 to 1 and leaves the number alone.
    const int32_t words[2] = {100, 4};
    ASSERT_EQ(m_a4pdn(definition, 1, 2, words), 0);
    // Static because the lambda below must stay captureless to serve as a plain function pointer,
    // and so cannot reach the local definition.
    static int32_t gDefinition = 0;
    gDefinition = definition;
    AttributesApi s{};
    s.arItemDefFind = [](int32_t item) { return item == 100 ? gDefinition : int32_t{0}; };
    kv::lateTable<AttributesApi>().install(&s);
    int32_t type = -1;
    EXPECT_EQ(arItemTypeGet(100, &type), 0);
    EXPECT_EQ(type, 4);
    const int32_t changed[1] = {1};
    ASSERT_EQ(m_a4pdn(definition, 2, 1, changed), 0);
    EXPECT_EQ(arItemTypeGet(100, &type), 0);
    EXPECT_EQ(type, 1);
    dbs.open("b");
    // A lookup that finds no definition gives type 0, not the 1 read from the first drawing.
    gDefinition = 0;
    EXPECT_EQ(arItemTypeGet(100, &type), 0);
    EXPECT_EQ(type, 0);
    int32_t previous = 0;
    m_a2xvcb(first.id, &previous);
    kv::lateTable<AttributesApi>().install(nullptr);
}

TEST_F(Redraw, ReferenceUpkeepSwitch)
{
    EXPECT_EQ(b0cesmntGet(), 1);
    b0SetRefMaint(0);
    EXPECT_EQ(b0GetRefMaint(), 0);
    const int32_t keys[1] = {12345};
    // Starting n at -1 shows that the call sets it to 0 even with the switch off, so a caller may
    // read the count without checking the switch.
    int32_t out[2] = {}, n = -1;
    const double v[3] = {10, 0, 0};
    EXPECT_EQ(b0cesmnt(0, v, keys, 1, out, 2, &n), 0);
    EXPECT_EQ(n, 0);
    // Puts back the value that the test found at its start.
    b0cesmntSet(1);
}

TEST_F(Redraw, EveryEditEntryStartsOnItsDefault)
{
    // The comparison covers order as well as names, so the expected list must follow the order in
    // which unboundEntries reports them. Binding an entry, or adding one without a binding, means
    // changing the list too.
    const auto unbound = kv::unboundEntries(b0EditServices());
    std::vector<std::string> names;
    for (const auto& e : unbound) names.emplace_back(e.name);
    // clang-format off
    const std::vector<std::string> expected = {
        "apip",
        "b0ccpy",            "b0cpst",            "b0cut",
        "B0LNK",             "b0bcut",             "B0TRM",             "B0MMEN",            "B0CNER",
        "B0MENKEI",          "B0MENORI",           "b0TPlanEdit",       "b0rvpl",            "B0ZHPZ",
        "apParamPanelShow"};
    // clang-format on
    EXPECT_EQ(names, expected);
    // The defaults are the neutral answers.
    EXPECT_EQ(kv::materials::api().bcGetColorMode(), 2);
    EXPECT_EQ(kv::schedule::api().ckDeleteGuard(nullptr, 0), 0);
}

}  // namespace
