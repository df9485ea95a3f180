// The tree pictures of the shipped window database as the outline list and
// the relation table draw them, compared with reference pictures.
#if defined(KV_KIND_TABLES_SHIPPED) && defined(KV_WINDOWS_SHIPPED)
#include <filesystem>
#include <string>
#include <vector>

#include "forms/plainfigures.h"
#include "hlwa4/fileio.h"
#include "kvtest/reference.h"
#include "menus/outline.h"
#include "menus/reltable.h"
#include "window_fixture.h"

namespace kvmenus_treepictures_test {

class TreePictures : public kvmenus_test::ShippedWindowDb {
protected:
    void SetUp() override
    {
        ShippedWindowDb::SetUp();
        bxUsePlainPictureRecords();
    }
    static std::string reference(const char* name) { return std::string(KV_TEST_DATA) + "/" + name; }
    static kvui::Surface pane(int32_t n, int32_t p)
    {
        // Let the pending paints run first.
        kvui::Msg m;
        for (int i = 0; i < 1000 && kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_NOREMOVE); ++i) {
            Hwnd w = nullptr;
            int32_t code = 0;
            myEventWait(&w, &code);
        }
        Hwnd h = nullptr;
        bxPaneHandle(n, p, &h);
        EXPECT_NE(h, nullptr);
        return kvui::headless::composeWindow(h);
    }
};

TEST_F(TreePictures, TheOutlineListsFirstRows)
{
    constexpr int32_t n = 300;
    ASSERT_EQ(bxDefineWindow(n, 10, 10, 255, 215), 0);
    ASSERT_EQ(bxSetWindowFrame(n, 3, 0, 1, 0, 0, 0, kFlagWheel), 0);
    ASSERT_EQ(bxDefinePane(n, 1, 1, 0, 0, 240, 200), 0);
    ASSERT_EQ(bxDefinePane(n, 2, 2, 240, 0, 15, 200), 0);
    ASSERT_EQ(bxDefinePane(n, 3, 2, 0, 200, 240, 15), 0);
    int32_t slot = 0;
    ASSERT_EQ(olCreate(n, 1, 0, 0, &slot), 0);
    ASSERT_EQ(bxOpenWindow(n), 0);
    ASSERT_EQ(bxhdsp(n), 0);
    static const int32_t levels[] = {0, 1, 2, 2, 1, 0, 1};
    static const char* const texts[] = {"root", "a", "a1", "a2", "b", "other", "c"};
    ASSERT_EQ(olSetRows(slot, 7, levels), 0);
    ASSERT_EQ(olAddColumn(slot, 1, texts, 0), 0);
    ASSERT_EQ(olShow(slot), 0);
    ASSERT_EQ(olSelectRow(slot, 2), 0);  // opens root and a
    ASSERT_EQ(olDrawRows(slot, 1, 0, 0), 0);
    EXPECT_TRUE(kvtest::matchesReference(pane(n, 1), reference("outline-rows.png"), 8, 10));
}

TEST_F(TreePictures, TheRelationTablesRows)
{
    int32_t n = 0;
    ASSERT_EQ(ayNewTable(&n), 0);
    // A record, two relations (the first open), a record under it that has a
    // later sibling, and one more record row below that.
    ASSERT_EQ(ayAppendRow(-9, 1, 1, "ROOT(9)", 7, 2), 0);
    ASSERT_EQ(ayAppendRow(5, 2, 1, "REL", 3, 0), 0);
    ASSERT_EQ(ayAppendRow(-10, 3, 2, "A(10)", 5, 0), 0);
    ASSERT_EQ(ayAppendRow(-11, 3, 0, "B(11)", 5, 0), 0);
    ASSERT_EQ(ayAppendRow(7, 2, 2, "OTHER", 5, 0), 0);
    ASSERT_EQ(ayResize(10, 10, 255, 135), 0);
    EXPECT_TRUE(kvtest::matchesReference(pane(n, 1), reference("relation-rows.png"), 8, 10));
}

}  // namespace kvmenus_treepictures_test
#endif
