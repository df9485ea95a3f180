// The guidance item of the shipped "表示" menu: a pick of its native entry
// runs the item and the menu program, the main program's B1TOOL then flips
// the guidance window (tool 220), and the entry's check mark and the item's
// own on/off state follow the window.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <gtest/gtest.h>

#include <cstring>

#include "cmdlang/hostloop.h"
#include "forms/guidance.h"
#include "forms/services.h"
#include "kvui/menu.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shipped_menus.h"
#include "shell/driver.h"
#include "shell/services.h"
#include "shell/toolcmds.h"
#include "window/events.h"

namespace klv_guidance_item_test {

class GuidanceItem : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    int32_t display = 0, item = 0;
    kvui::Hmenu native = 0;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        azmResetGuideLine();
        myResetEventState();
        setShellServices(nullptr);
        bxSetFormsServices(nullptr);
        klvstart::start();
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
        bnFindCommand("表示", -1, &display);
        ASSERT_NE(display, 0);
        int32_t count = 0, more = 0;
        const char* name = "ガイダンスメッセージ";
        bnFindItemsByName(display, name, static_cast<int32_t>(std::strlen(name)), &item, 1, &count, &more);
        ASSERT_EQ(count, 1);
        // The drop-down as the menu bar makes it: its entries' ids are the items.
        int32_t index = 0;
        bnAddMenuBarEntry(display, 0, &index);
        ASSERT_NE(index, 0);
        ASSERT_EQ(bnBuildNativeMenu(index), 0);
        uintptr_t handle = 0;
        bnMenuBarEntry(index, nullptr, nullptr, &handle, nullptr);
        native = static_cast<kvui::Hmenu>(handle);
        ASSERT_NE(native, 0u);
    }
    void TearDown() override
    {
        klvtest::releaseShippedMenus();
        azmResetGuideLine();
        bxSetFormsServices(nullptr);
        setShellServices(nullptr);
    }

    bool checked() const
    {
        return (kvui::getMenuState(native, static_cast<uint32_t>(item), kvui::MF_BYCOMMAND) & kvui::MF_CHECKED) != 0;
    }
    int32_t itemOn() const { return bnClassWord1(item); }
    // Window, check mark and item all shown (1) or all hidden (0).
    void expectAll(int32_t shown) const
    {
        EXPECT_EQ(azmGuideLine().windowState, shown);
        EXPECT_EQ(checked(), shown == 1);
        EXPECT_EQ(itemOn(), shown);
    }

    // A pick of the native entry, as the main window's wait hands it to the
    // menus, then what the main program reads next: B1TOOL runs its loop.
    void pickFromTheMenuBar()
    {
        myEventState().wParam = static_cast<uintptr_t>(item);
        int32_t window = 151, event = 16;
        bnMenuEvent(&window, &event);
        EXPECT_EQ(event, 3) << "MNEND hands the rest of the script on";
        int32_t main = 0;
        ASSERT_EQ(findProgram("KLVMAIN", &main), 0);
        ASSERT_EQ(pushProgram(main), 0);
        int32_t number = 0, count = 0, kinds[56] = {};
        void* addresses[56] = {};
        ASSERT_EQ(nextCommand(&number, &count, addresses, kinds), 0);
        EXPECT_EQ(number, 601) << "B1TOOL";
        int32_t e = 0, spare = 0, pick = 0;
        EXPECT_EQ(B1TOOL(&e, &spare, &pick), 0);
        // Nothing is left for the main program.
        EXPECT_EQ(nextCommand(&number, &count, addresses, kinds), 3);
        pullProgram();
    }
};

// Shown at start the entry is checked and the item on; each pick flips the
// window, and the mark and the item follow, so a third pick hides again.
TEST_F(GuidanceItem, PicksFlipTheWindowAndTheCheckMarkFollows)
{
    azmGuideWindowShow();
    expectAll(1);
    for (const int32_t shown : {0, 1, 0}) {
        pickFromTheMenuBar();
        expectAll(shown);
    }
}

// Tool 220 alone flips the window; when the item was on while the window
// was hidden (started before the menus knew), the first pick still leaves
// window, mark and item agreeing.
TEST_F(GuidanceItem, ToolTwoTwentyFlipsAndADisagreementHealsAtThePick)
{
    int32_t window = 0, event = 0;
    EXPECT_TRUE(b1RunShellTool(220, &window, &event, 0, nullptr, nullptr));
    EXPECT_EQ(azmGuideLine().windowState, 1);
    EXPECT_TRUE(checked());
    EXPECT_TRUE(b1RunShellTool(220, &window, &event, 0, nullptr, nullptr));
    expectAll(0);

    // The window hidden, the item off: a pick shows it.
    pickFromTheMenuBar();
    expectAll(1);

    // The window shown behind the menus' back (state 1, item off).
    ASSERT_EQ(bnReleaseByNameZ(display, "ガイダンスメッセージ"), 0);
    ASSERT_EQ(itemOn(), 0);
    pickFromTheMenuBar();
    expectAll(0);
}

}  // namespace klv_guidance_item_test
#endif
