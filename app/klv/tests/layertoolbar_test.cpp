// The layer items of the shipped tool bar "TOOLJ" captioned with the
// current group and layer.
#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "layers/toolbar.h"
#include "menus/menudb.h"
#include "shell/captions.h"
#include "shipped_menus.h"

namespace klv_layertoolbar_test {

// Loads the shipped programs and menus into scratch databases, syncs the layer tool bar while no
// drawing is open, and reads the captions back from the stored item faces. The caption helper
// finds an item by name within a menu and decodes its face 0.
class ShippedToolbar : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;

    void SetUp() override
    {
        // A fatal failure inside the helper only leaves the helper; the wrapper makes SetUp stop
        // as well.
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
    }
    void TearDown() override
    {
        b1ResetCaptions();
        klvtest::releaseShippedMenus();
    }
    // The text of the item's caption face.
    static std::string caption(int32_t menu, const char* name)
    {
        int32_t ids[4] = {}, n = 0, more = 0;
        bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), ids, 4, &n, &more);
        // The bracketed answers match no expected caption, so a missing item or face fails with
        // its reason in the message.
        if (n < 1) return "(no item)";
        double face[64];
        int32_t words = 0;
        bnReadItemFace(ids[0], 0, face, 64, &words);
        if (words < 2) return "(no face)";
        int32_t head[4];
        std::memcpy(head, face, sizeof head);
        const char* text = reinterpret_cast<const char*>(face) + 16;
        // The text starts after two 8-byte words and head[3] is its length in bytes, held to what
        // was read: with words 3 at most 8 bytes. The check for words below 2 keeps the upper
        // bound from going negative.
        return std::string(text, static_cast<size_t>(std::clamp(head[3], 0, 8 * (words - 2))));
    }
};

TEST_F(ShippedToolbar, TheLayerItemsShowTheGroupABlankAndTheLayer)
{
    int32_t menu = 0;
    bnFindCommand("TOOLJ", -1, &menu);
    ASSERT_NE(menu, 0);
    // Read before the sync, to show that the blanks below come from it.
    EXPECT_EQ(caption(menu, "レイヤー"), "レイヤー");
    EXPECT_EQ(caption(menu, "通り芯"), "通り芯");
    // No drawing: no current group or layer.
    b0LayerToolbarSync();
    for (const char* name : {"レイヤー", "レイヤー２", "レイヤー３"}) EXPECT_EQ(caption(menu, name), " ") << name;
    EXPECT_EQ(caption(menu, "通り芯"), "通り芯");
    EXPECT_EQ(b1CaptionText(2), "");
}

}  // namespace klv_layertoolbar_test
#endif
