// Window 290 laid out before each wait for the running command's rows, over
// the shipped window database: eight rows of 15 pixels, 142 wide, the
// picture and the placement grid beside them, and the typing that scrolls
// the list to the row it goes on at.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "figgen/params.h"
#include "figset/params.h"
#include "forms/defining.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "kvtest/reference.h"
#include "materials/api.h"
#include "materials/paramtable.h"
#include "window/events.h"

namespace paramtable_test {

constexpr int32_t kWindow = 290;
constexpr int kVkDown = 0x28;

class ParamTable : public materialstest::DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        apParamReset();
        apParamTableReset();
        ParamPanelPicture = 0;
        bxNumPadSwitch = 0;
    }
    void TearDown() override
    {
        std::vector<int32_t> keys(kApParamListMax);
        const int32_t n = apParamList(keys.data(), kApParamListMax);
        apParamRemove(keys.data(), n);
        const int32_t variants[] = {-1, -2};
        apParamRemove(variants, 2);
        apParamTableReset();
        bxCloseWindow(kWindow);
        apParamReset();
        DialogTest::TearDown();
    }
    static void add(std::initializer_list<int32_t> keys)
    {
        const std::vector<int32_t> k(keys);
        ASSERT_EQ(apParamAdd(k.data(), static_cast<int32_t>(k.size())), 0);
    }
    static void rect(int32_t* w, int32_t* h)
    {
        int32_t x = 0, y = 0;
        bxWindowRect(kWindow, &x, &y, w, h);
    }
    void typed(const std::u16string& text, int vk)
    {
        steps.push_back([text, vk] {
            kvui::headless::typeText(text);
            kvui::headless::keyPress(vk);
        });
    }
};

TEST_F(ParamTable, TheRowsTheirPictureAndTheGridSetTheWindowsSize)
{
    struct Case {
        int32_t keys, picture, variant, width, height;
    } cases[] = {
        {3, 0, 0, 142, 45},       // 15 a row
        {10, 0, 0, 142, 120},     // eight shown
        {2, 117, 0, 222, 80},     // the picture's 80 on the left
        {2, 0, -1, 207, 73},      // the grid's 65 on the right
        {10, 122, -2, 287, 120},  // both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys * 1000 + c.picture + c.variant);
        std::vector<int32_t> keys;
        for (int32_t k = 1; k <= c.keys; ++k) keys.push_back(k);
        ASSERT_EQ(apParamAdd(keys.data(), c.keys), 0);
        if (c.variant != 0) {
            ASSERT_EQ(apParamAdd(&c.variant, 1), 0);
        }
        ParamPanelPicture = c.picture;
        EXPECT_EQ(apParamTablePanel(), 0);
        EXPECT_TRUE(isOpen(kWindow));
        int32_t w = 0, h = 0;
        rect(&w, &h);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(apParamTableShown(), std::min(c.keys, 8));
        EXPECT_EQ(apParamTableFirst(), 0);
        apParamRemove(keys.data(), c.keys);
        if (c.variant != 0) apParamRemove(&c.variant, 1);
        // An empty list closes the window at the next wait.
        EXPECT_EQ(apParamTablePanel(), 0);
        EXPECT_FALSE(isOpen(kWindow));
    }
}

// Ten rows: the first eight shown with their labels, key pictures (keys
// 1, 2, 4 and 5 free) and values, the section picture APP117 on
// the left and the placement grid, its fifth button checked, on the right.
TEST_F(ParamTable, TenRowsWithThePictureAndTheGridLookAsShipped)
{
    add({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1});
    ParamPanelPicture = 117;
    ParamAnchorPoint = 5;
    ASSERT_EQ(apParamTablePanel(), 0);
    kvui::Hwnd window = nullptr;
    bxWindowHandle(kWindow, &window);
    ASSERT_NE(window, nullptr);
    // The buttons paint themselves when their messages are pumped.
    for (const auto& w : kvui::headless::listWindows())
        if (w.className == "button") kvui::updateWindow(w.hwnd);
    const kvui::Surface picture = kvui::headless::composeWindow(window);
    EXPECT_TRUE(
        kvtest::matchesReference(picture, std::string(KV_MATERIALS_TEST_DATA) + "/paramtable-ten-rows.png", 0, 0));
}

TEST_F(ParamTable, AnUnchangedListIsLeftAloneUnlessARefreshIsAsked)
{
    add({1, 3, 8});
    ASSERT_EQ(apParamTablePanel(), 0);
    apParamValuesD[3] = 250.0;
    ParamPanelRefresh = 2;
    EXPECT_EQ(apParamTablePanel(), 0);
    EXPECT_EQ(ParamPanelRefresh, 0);
    // A row more is a new layout.
    add({9});
    EXPECT_EQ(apParamTablePanel(), 0);
    EXPECT_EQ(apParamTableShown(), 4);
    int32_t w = 0, h = 0;
    rect(&w, &h);
    EXPECT_EQ(h, 60);
}

TEST_F(ParamTable, TypingStoresByTheTablesRulesAndDownScrollsToTheNinthRow)
{
    // Keys 2-9 fill the eight rows, key 1 (a radius, typed to two decimals)
    // is the ninth, key 10 the tenth.
    add({2, 3, 4, 5, 6, 7, 8, 9, 1, 10});
    ASSERT_EQ(apParamTablePanel(), 0);
    ASSERT_EQ(apParamTableShown(), 8);
    // Row 8 is key 9 (a rotation angle): 0 is refused, then 45 with Down.
    apParamKeyStates[9] = 1;
    typed(u"0", kKeyEnter);
    typed(u"45", kVkDown);
    int32_t event = 1, changed = 0, pending = 8;
    kvui::headless::answerNextModal(1);
    ASSERT_EQ(apParamTableEvent(kWindow, &event, &changed, &pending), 0);
    EXPECT_EQ(changed, 9);
    EXPECT_DOUBLE_EQ(apParamValuesD[9], 45.0);
    EXPECT_EQ(pending, 9) << "Down goes on at the row below";
    EXPECT_EQ(apParamTableFirst(), 0);
    // The ninth row scrolls into view; 12.345 keeps 12.34; Down wraps past
    // the tenth.
    apParamKeyStates[1] = 3;
    typed(u"12.345", kVkDown);
    ASSERT_EQ(apParamTableEvent(kWindow, &event, &changed, &pending), 0);
    EXPECT_EQ(apParamTableFirst(), 1);
    EXPECT_EQ(changed, 1);
    EXPECT_DOUBLE_EQ(apParamValuesD[1], 12.34);
    EXPECT_EQ(pending, 10);
    // Enter ends the typing there: nothing pending.
    apParamKeyStates[10] = 1;
    typed(u"-0.005", kKeyEnter);
    ASSERT_EQ(apParamTableEvent(kWindow, &event, &changed, &pending), 0);
    EXPECT_EQ(apParamTableFirst(), 2);
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(changed, 10);
}

// The keys a figure edit dialog or a transform editor shows go into this
// layout, and a value redrawn by its key (as the editors redraw a value
// that follows the pointer) lands in its row as a fresh build draws it.
TEST_F(ParamTable, ShownKeysAreLaidOutAsTheTableAndARedrawnValueLandsInItsRow)
{
    MaterialsApi api{};
    api.apParamPanel = apParamTablePanel;
    api.apParamTableEvent = apParamTableEvent;
    kv::lateTable<MaterialsApi>().install(&api);
    const int32_t keys[] = {1, 3};
    ASSERT_EQ(apParamPanelShow(keys, 2, 1), 0);
    EXPECT_TRUE(isOpen(kWindow));
    EXPECT_EQ(ParamPanelRefresh, 0);
    int32_t w = 0, h = 0;
    rect(&w, &h);
    EXPECT_EQ(w, 142);
    EXPECT_EQ(h, 30);
    EXPECT_EQ(apParamTableShown(), 2);
    kvui::Hwnd window = nullptr;
    bxWindowHandle(kWindow, &window);
    ASSERT_NE(window, nullptr);
    const kvui::Surface before = kvui::headless::composeWindow(window);
    apParamValuesD[3] = 250.0;
    apParamKeyText(3);
    const kvui::Surface redrawn = kvui::headless::composeWindow(window);
    EXPECT_GT(kvtest::differingPixels(before, redrawn, 0), 0);
    apParamTableReset();
    ASSERT_EQ(apParamTablePanel(), 0);
    bxWindowHandle(kWindow, &window);
    const kvui::Surface built = kvui::headless::composeWindow(window);
    EXPECT_EQ(kvtest::differingPixels(redrawn, built, 0), 0);
    // No keys close it.
    ASSERT_EQ(apParamPanelShow(keys, 0, 1), 0);
    EXPECT_FALSE(isOpen(kWindow));
    kv::lateTable<MaterialsApi>().install(nullptr);
}

TEST_F(ParamTable, TheFigureCommandsHandlerPassesThisLayoutsEventsOn)
{
    MaterialsApi api{};
    api.apParamTableEvent = apParamTableEvent;
    kv::lateTable<MaterialsApi>().install(&api);
    add({8});
    ASSERT_EQ(apParamTablePanel(), 0);
    apParamKeyStates[8] = 1;
    // Down on the only row goes on at it again; the commands' loops call
    // again with nothing pending in their own words.
    typed(u"7", kVkDown);
    int32_t event = 1, changed = 0, pending = 1;
    ASSERT_EQ(apParamTableEvent(kWindow, &event, &changed, &pending), 0);
    EXPECT_EQ(pending, 1);
    typed(u"2", kKeyEnter);
    int32_t key = 0, more = 0;
    APPMNT(kWindow, &event, &key, &more);
    EXPECT_EQ(key, 8);
    EXPECT_EQ(apParamValuesI[8], 3) << "clamped to the lower bound";
    EXPECT_EQ(more, 0);
    kv::lateTable<MaterialsApi>().install(nullptr);
}

}  // namespace paramtable_test
