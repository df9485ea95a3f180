// A view window's title relabels its entry of the shipped "表示" menu, and
// the entry is checked while the window is current.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "kvtest/fresh.h"
#include "kvui/menu.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/services.h"
#include "shipped_menus.h"
#include "view/props.h"
#include "view/table.h"

namespace klv_viewcmd_menu_test {

// Builds a real native menu from the shipped "表示" command and checks how awUpdateWinMenuItem
// changes a window's entry in it. SetUp loads the programs, binds the services, attaches the menu
// databases and builds the menu, in that order; window() then registers a window and adds its
// entry, and text() and checked() read the result back from the native menu.
class TitleEntry : public ::testing::Test {
protected:
    // As a member it outlives TearDown, so the shipped menus are released while their databases
    // still exist.
    kvtest::ScratchDatabases dbs;
    int32_t display = 0;
    kvui::Hmenu native = 0;

    void SetUp() override
    {
        // A fatal assertion inside a helper only leaves that helper; the wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        kv::view::resetAll();
        setShellServices(nullptr);
        klvstart::start();
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
        bnFindCommand("表示", -1, &display);
        ASSERT_NE(display, 0);
        int32_t index = 0;
        bnAddMenuBarEntry(display, 0, &index);
        ASSERT_EQ(bnBuildNativeMenu(index), 0);
        uintptr_t handle = 0;
        bnMenuBarEntry(index, nullptr, nullptr, &handle, nullptr);
        native = static_cast<kvui::Hmenu>(handle);
        ASSERT_NE(native, 0u);
    }
    void TearDown() override
    {
        kv::view::resetAll();
        klvtest::releaseShippedMenus();
        setShellServices(nullptr);
        kvtest::resetAll();
    }
    // Window n of function func with its entry added as window creation adds it.
    int32_t window(int32_t n, int32_t func, const char* label)
    {
        ViewWinDesc desc;
        desc.func = func;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        // Every failure returns 0, which the caller can tell from a real item.
        if (awRegisterWin(n, &desc) != 0) return 0;
        int32_t page = 0, item = 0, face = 0;
        bnFindPage(display, 1, &page);
        if (page == 0 || bnAddNamedItem(page, label, static_cast<int32_t>(std::strlen(label)), &item) != 0) return 0;
        if (bncdpr(label, static_cast<int32_t>(std::strlen(label)), 1, 0, &face) != 0) return 0;
        // Both links of the item, 0 and 1, get the same face, so the label does not depend on
        // which one is painted.
        bnLinkItem(item, 0, face);
        bnLinkItem(item, 1, face);
        bnPaintItem(display, item);
        return item;
    }
    std::string text(int32_t item)
    {
        char buffer[128] = {};
        // The item number doubles as the native command id, hence MF_BYCOMMAND. The zeroed buffer
        // gives an empty string if nothing is written.
        kvui::getMenuString(native, static_cast<uint32_t>(item), buffer, 128, kvui::MF_BYCOMMAND);
        return buffer;
    }
    bool checked(int32_t item)
    {
        return (kvui::getMenuState(native, static_cast<uint32_t>(item), kvui::MF_BYCOMMAND) & kvui::MF_CHECKED) != 0;
    }
};

TEST_F(TitleEntry, TheTitleRelabelsTheEntryCheckedWhenCurrent)
{
    const int32_t other = window(1, 1, "平面 0");
    const int32_t item = window(3, 1, "平面 2");
    ASSERT_NE(item, 0);
    ASSERT_EQ(text(item), "平面 2");
    // With window 1 current, the update must change window 3's text without checking it.
    awCurWin = 1;
    const std::string title = "平面 2    1/100";
    awUpdateWinMenuItem(3, title.data(), static_cast<int32_t>(title.size()));
    EXPECT_EQ(text(item), title);
    EXPECT_FALSE(checked(item));
    EXPECT_EQ(text(other), "平面 0");
    awCurWin = 3;
    // The same title again: only awCurWin has changed, so the check mark must come from this call.
    awUpdateWinMenuItem(3, title.data(), static_cast<int32_t>(title.size()));
    EXPECT_TRUE(checked(item));
    // A sub-view has no entry of its own; nothing changes.
    kv::view::table().parentWin[2] = 1;
    // Row 2 of parentWin is window 3, now a sub-view of window 1, so "x" must not reach the menu.
    awUpdateWinMenuItem(3, "x", 1);
    EXPECT_EQ(text(item), title);
}

}  // namespace klv_viewcmd_menu_test
#endif
