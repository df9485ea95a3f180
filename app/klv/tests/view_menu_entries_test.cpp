// The view windows' strips and menus read from the shipped menu database
// through what klv binds.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "menus/services.h"
#include "shipped_menus.h"
#include "view/hooks.h"
#include "view/menuentries.h"

namespace klv_view_menu_entries_test {

class ShippedViewMenus : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;
    kv::view::StripMenuHooks view{};

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
        view = kv::view::stripMenuHooks();
    }
    void TearDown() override { klvtest::releaseShippedMenus(); }

    struct Button {
        std::string name;  // from the third byte
        int32_t textLength, width, height;
    };
    std::vector<Button> strip(int32_t synonym, int32_t func)
    {
        std::vector<Button> out;
        ViewStripButton b;
        for (int32_t i = 0; view.stripButton(synonym, func, i, &b) == 0; ++i) {
            std::string name = b.textLength > 2 ? std::string(b.text + 2, b.textLength - 2) : std::string();
            if (b.width > 0) out.push_back({name, b.textLength, b.width, b.height});
        }
        return out;
    }
    static int32_t menuNamed(const char* name)
    {
        int32_t id = 0;
        bnFindCommand(name, -1, &id);
        return id;
    }
};

// Every function has its strip: the scale first, the three state buttons
// under their 12-byte names in the model windows, scroll, zoom and home
// view in every window but a sheet, the camera buttons only in the free 3D
// views, and the lifted sub-view its own two.
TEST_F(ShippedViewMenus, EachFunctionHasItsStripWithTheStateButtons)
{
    auto names = [](const std::vector<Button>& buttons) {
        std::vector<std::string> out;
        for (const Button& b : buttons) out.push_back(b.name);
        return out;
    };
    const std::vector<std::string> model = {"作図縮尺…", "塗りつぶし", "作業面変更", "カレント化", "再描画",
                                            "フィット",  "スクロール", "ズーム",     "初期表示"};
    std::vector<std::string> free = model;
    free.insert(free.end(), {"視点移動", "回転表示"});
    const std::vector<std::string> drawing = {"作図縮尺…",  "カレント化", "再描画",  "フィット",
                                              "スクロール", "ズーム",     "初期表示"};
    const std::vector<std::string> sheet = {"作図縮尺…", "カレント化", "再描画", "フィット"};
    for (int32_t f = 1; f <= 14; ++f) {
        SCOPED_TRACE(f);
        const std::vector<Button> buttons = strip(0, f);
        EXPECT_EQ(names(buttons), f >= 4 && f <= 6 ? free : f == 11 ? drawing : f == 12 ? sheet : model);
        for (const Button& b : buttons) {
            EXPECT_EQ(b.height, 16) << b.name;
            if (b.name == "塗りつぶし" || b.name == "作業面変更" || b.name == "カレント化") {
                EXPECT_EQ(b.textLength, 12);
            }
        }
        ASSERT_FALSE(buttons.empty());
        EXPECT_EQ(buttons[0].width, 40);  // room for "1:" and three digits at c = 6
    }
    EXPECT_EQ(names(strip(1, 3)), (std::vector<std::string>{"作図縮尺…", "リサイズ"}));
    ViewStripButton b;
    EXPECT_EQ(view.stripButton(0, 15, 0, &b), 1);
    // The popup's own text items stay on page 1 and take no room in the strip.
    ASSERT_EQ(view.stripButton(0, 1, 0, &b), 0);
    EXPECT_EQ(std::string(b.text, b.textLength), "UNDO");
    EXPECT_EQ(b.width, 0);
    // A button's own picture is a bitmap figure.
    ASSERT_EQ(view.stripButton(0, 4, 6, &b), 0);
    double face[5000];
    int32_t words = 0;
    ASSERT_EQ(view.itemPicture(b.item, face, 5000, &words), 0);
    int32_t head[2];
    std::memcpy(head, face, sizeof head);
    EXPECT_EQ(head[0], 110);
}

// The gesture popups exist, and the close of the main window finds "終了"
// of "ファイル" by its name and runs it.
TEST_F(ShippedViewMenus, GesturePopupsAndTheCloseItem)
{
    for (const char* name : {"TOOLXX", "TOOLJ", "ｼﾉﾆﾑﾒﾆｭｰ"}) {
        const int32_t menu = menuNamed(name);
        ASSERT_NE(menu, 0) << name;
        EXPECT_EQ(bnKind(menu), 2) << name;
    }
    EXPECT_EQ(bnRunItemNamed("ファイル", 8, "終了", 4), 0);
    EXPECT_EQ(bnRunItemNamed("ファイル", 8, "END", 3), 1);
    EXPECT_EQ(bnRunItemNamed("NOMENU", 6, "終了", 4), 1);
}

// A strip button's tool tip names what it does, as its item's tip says
// ("再描画"), not its item's name with the two-byte prefix ("MP再描画");
// a button without a tip falls back to its name.
TEST_F(ShippedViewMenus, StripTipsAreTheItemsTipsNotTheirNames)
{
    struct Case {
        int32_t func;
        const char* name;
        const char* tip;
    };
    const Case cases[] = {{1, "MP再描画", "再描画"},
                          {1, "MPフィット", "フィット"},
                          {2, "MPズーム", "ズーム"},
                          {4, "MP回転表示", "回転表示"},
                          {12, "MP機能変更", "機能変更"}};
    for (const Case& c : cases) {
        ViewStripButton b;
        bool found = false;
        for (int32_t i = 0; !found && view.stripButton(0, c.func, i, &b) == 0; ++i)
            found = std::string(b.text, static_cast<size_t>(b.textLength)) == c.name;
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(kv::view::stripButtonTip(b.item, b.text, b.textLength), c.tip) << c.name;
    }
    EXPECT_EQ(kv::view::stripButtonTip(0, "MPなし", 6), "MPなし");
}

}  // namespace klv_view_menu_entries_test
#endif
