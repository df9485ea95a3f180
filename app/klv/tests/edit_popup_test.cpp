// The edit command's popup of mode 0 ("POPE1") from the shipped menus: its
// entries greyed or enabled by the selection and the window, and the missing
// popup of an unknown mode.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "edit/editcmd.h"
#include "edit/services.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "shell/services.h"
#include "shipped_menus.h"

namespace klv_edit_popup_test {

int32_t gPopups = 0;

class EditPopup : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
        gPopups = 0;
        kv::edit::CommandHooks h{};
        h.popupMenu = [](int32_t) {
            ++gPopups;
            return int32_t{0};
        };
        kv::edit::setCommandHooks(&h);
    }
    void TearDown() override
    {
        kv::edit::setCommandHooks(nullptr);
        b0SetEditServices(nullptr);
        EditSelection.count = 0;
        klvtest::releaseShippedMenus();
    }

    // Greyed (true) or enabled of each named entry of the popup.
    static std::map<std::string, bool> states(const char* popup, std::initializer_list<const char*> names)
    {
        int32_t menu = 0;
        bnFindCommand(popup, static_cast<int32_t>(std::strlen(popup)), &menu);
        std::map<std::string, bool> out;
        for (const char* name : names) {
            int32_t ids[2] = {}, n = 0, more = 0;
            bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), ids, 2, &n, &more);
            if (n > 0) out[name] = bnItemIsDisabled(ids[0]) != 0;
        }
        return out;
    }
};

// Two selected, no model view current: what needs one element or a model
// view is greyed, the details and hiding the other layers are not.
TEST_F(EditPopup, TwoSelectedGreyTheSingleElementEntries)
{
    EditSelection.numbers[0] = 11;
    EditSelection.numbers[1] = 12;
    EditSelection.count = 2;
    ASSERT_EQ(b0EditPopup(0), 0);
    EXPECT_EQ(gPopups, 1);
    const auto s = states("POPE1", {"ｶﾚﾝﾄﾚｲﾔｰ変更", "面の表裏反転", "ﾀｽｸﾌﾟﾛﾊﾟﾃｨ", "図形詳細", "他ﾚｲﾔｰ非表示",
                                    "任意作業面", "部品化"});
    ASSERT_EQ(s.size(), 7u);
    EXPECT_TRUE(s.at("ｶﾚﾝﾄﾚｲﾔｰ変更"));
    EXPECT_TRUE(s.at("面の表裏反転"));
    EXPECT_TRUE(s.at("ﾀｽｸﾌﾟﾛﾊﾟﾃｨ"));
    EXPECT_TRUE(s.at("任意作業面"));
    EXPECT_FALSE(s.at("図形詳細"));
    EXPECT_FALSE(s.at("他ﾚｲﾔｰ非表示"));
    EXPECT_FALSE(s.at("部品化"));

    // Nothing selected: the details, hiding and making a part are greyed.
    EditSelection.count = 0;
    ASSERT_EQ(b0EditPopup(0), 0);
    const auto t = states("POPE1", {"図形詳細", "他ﾚｲﾔｰ非表示", "部品化"});
    EXPECT_TRUE(t.at("図形詳細"));
    EXPECT_TRUE(t.at("他ﾚｲﾔｰ非表示"));
    EXPECT_TRUE(t.at("部品化"));

    // The other modes' popups exist; an unknown mode has none.
    for (int32_t mode = 1; mode <= 3; ++mode) EXPECT_EQ(b0EditPopup(mode), 0) << mode;
    EXPECT_EQ(b0EditPopup(4), 1);
}

}  // namespace klv_edit_popup_test
#endif
