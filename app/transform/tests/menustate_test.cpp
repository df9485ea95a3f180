// The popup "変形" of the shipped menu database: which of its items the
// current entry leaves enabled.
#include <cstring>
#include <set>

#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/services.h"
#include "panels_fixture.h"
#include "transform/table.h"

#if defined(KV_MENUS_SHIPPED)
namespace {

const char* const kNames[] = {"折れ線化",   "ベジェ化", "円弧化", "面分解", "削除",
                              "構造表表示", "線分移動", "曲面化", "点追加", "点削除"};

using Names = std::set<std::string>;

class PopupState : public transformtest::PanelTest {
protected:
    int32_t menu = 0;

    void SetUp() override
    {
        PanelTest::SetUp();
        attach();
    }
    void TearDown() override
    {
        bnCloseMenuDb();
        bnResetMenuState();
        PanelTest::TearDown();
    }
    void attach()
    {
        bnCloseMenuDb();
        bnResetMenuState();
        const int32_t id = dbs.openCopy(KV_MENUS_SHIPPED, "MENU" + std::to_string(++copies) + ".KLV").id;
        ASSERT_NE(id, 0);
        ASSERT_EQ(bnOpenMenuDb(id), 0);
        menu = 0;
        bnFindCommand("変形", -1, &menu);
        ASSERT_NE(menu, 0);
    }
    int32_t item(const char* name) const
    {
        int32_t id = 0, n = 0, more = 0;
        bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), &id, 1, &n, &more);
        return n > 0 ? id : 0;
    }
    // Every item enabled, so that each case shows what it greys.
    void enableAll() const
    {
        for (const char* name : kNames) {
            ASSERT_NE(item(name), 0) << name;
            bnSetItemDisabled(menu, item(name), 0);
        }
    }
    Names enabled() const
    {
        Names on;
        for (const char* name : kNames)
            if (bnItemIsDisabled(item(name)) == 0) on.insert(name);
        return on;
    }
    // A table of one top-level entry of each code given, the first selected.
    static void entries(std::initializer_list<int32_t> codes)
    {
        BqClassTable& t = bqClassTable;
        t.count = 0;
        for (const int32_t c : codes) {
            t.levels[t.count] = 1;
            t.words[t.count] = 0;
            t.kinds[t.count] = c;
            ++t.count;
        }
        selectedEntries[0] = 0;
        selectedCount = 1;
    }
    int copies = 0;
};

TEST_F(PopupState, NothingUnderEditGreysAllTen)
{
    entries({124});
    bqEditState.editedRecord = 0;
    enableAll();
    bqMenuState();
    EXPECT_EQ(enabled(), Names{});
}

TEST_F(PopupState, TheEntrysCodeChoosesTheConversions)
{
    bqEditState.editedRecord = 5;
    const Names none = {"構造表表示"};
    struct Case {
        int32_t code;
        Names on;
    } cases[] = {
        {124, {"折れ線化", "ベジェ化", "円弧化", "構造表表示"}},
        {5, {"ベジェ化", "円弧化", "線分移動", "構造表表示"}},
        {9, {"ベジェ化", "円弧化", "線分移動", "構造表表示"}},
        {16, {"折れ線化", "円弧化", "構造表表示"}},
        {10017, {"折れ線化", "円弧化", "構造表表示"}},  // the high code counts as its bare one
        {10, {"折れ線化", "ベジェ化", "構造表表示"}},
        {11, {"折れ線化", "ベジェ化", "構造表表示"}},
        {22, {"折れ線化", "構造表表示"}},
        {23, {"折れ線化", "構造表表示"}},
        {137, {"削除", "構造表表示"}},
        {38, {"曲面化", "構造表表示"}},
        {39, {"曲面化", "構造表表示"}},
        {54, {"面分解", "構造表表示"}},
        {213, {"面分解", "構造表表示"}},
        {27, {"面分解", "構造表表示"}},
        {106, {"面分解", "構造表表示"}},
        {128, {"面分解", "構造表表示"}},
        {35, none},  // between the solids' ranges
        {12, none},
        {13, none},
        {138, none},
    };
    for (const Case& c : cases) {
        entries({c.code});
        enableAll();
        bqMenuState();
        EXPECT_EQ(enabled(), c.on) << "code " << c.code;
    }
    // No entry selected: only the table item is left.
    entries({124});
    selectedCount = 0;
    enableAll();
    bqMenuState();
    EXPECT_EQ(enabled(), none);
}

TEST_F(PopupState, SegmentAndPointRowsTakeTheirPolylinesRow)
{
    // A line after the polyline, so that a row found by mistake shows.
    load("( 5 0 0 0 1 0 0 ) ( 7 0 0 0 0 0 1 1 0 0 0 0 1 2 0 0 0 0 1 )");
    BqClassTable& t = bqClassTable;
    int32_t polyline = 0;
    while (polyline < t.count && t.kinds[polyline] != 7) ++polyline;
    ASSERT_EQ(t.levels[polyline], 1);
    t.kinds[0] = 124;  // a polygon's row differs from the polyline's
    bqEditState.editedRecord = 5;
    int32_t rows = 0;
    for (int32_t i = polyline + 1; i < t.count; ++i) {
        ASSERT_LT(t.levels[i], 0);
        selectedEntries[0] = i;
        selectedCount = 1;
        enableAll();
        bqMenuState();
        EXPECT_EQ(enabled(), (Names{"ベジェ化", "円弧化", "線分移動", "構造表表示"}))
            << "row " << i << " level " << t.levels[i];
        ++rows;
    }
    EXPECT_EQ(rows, 2 + 4);  // two segments, each with its two points
}

TEST_F(PopupState, TheTableItemIsGreyedWhileItsWindowIsOpen)
{
    entries({10});
    bqEditState.editedRecord = 5;
    ASSERT_EQ(bxOpenWindow(94), 0);
    enableAll();
    bqMenuState();
    EXPECT_EQ(enabled(), (Names{"折れ線化", "ベジェ化"}));
    bxCloseWindow(94);
    bqMenuState();
    EXPECT_EQ(enabled(), (Names{"折れ線化", "ベジェ化", "構造表表示"}));
}

TEST_F(PopupState, WithoutThePopupNothingIsTouchedAndTheLookUpIsTriedAgain)
{
    entries({124});
    bqEditState.editedRecord = 0;
    // A database whose popup is gone.
    bnDeleteMenu(menu);
    int32_t gone = 0;
    bnFindCommand("変形", -1, &gone);
    ASSERT_EQ(gone, 0);
    bqMenuState();

    attach();
    enableAll();
    bqMenuState();
    EXPECT_EQ(enabled(), Names{});
}

}  // namespace
#endif
