// The layers' seams start on the real routines, take a test's double entry
// by entry, and are put back by the library's reset.
#include <gtest/gtest.h>

#include "kvtest/fresh.h"
#include "layers/layerhooks.h"
#include "layers/table.h"
#include "layers/toolbar.h"
#include "view/keyremove.h"
#include "view/tempdisp.h"

namespace layerhooks_test {

using namespace kv::layers;

// Compares the addresses held by the two hook tables as doubles are set and taken out. A null
// entry leaves the real routine in place, nullptr for a whole table puts back that table alone,
// and kvtest::resetAll puts back both.
class LayerHooks : public kvtest::Fresh {};

// The doubles can be empty because the test only compares addresses and never calls through a
// hook.
void noSync() {}
void noKeys(int32_t, const int32_t*, int32_t) {}

TEST_F(LayerHooks, DoublesTakeTheirEntriesOnlyUntilTheLibrarysReset)
{
    // The direct routines are the defaults themselves.
    EXPECT_EQ(layerDisplayHooks().aoElemDispKeys, &aoElemDispKeys);
    EXPECT_EQ(layerDisplayHooks().aoDelKeys2, &aoDelKeys2);
    EXPECT_EQ(layerTableHooks().b0LayerToolbarSync, &b0LayerToolbarSync);
    EXPECT_EQ(layerTableHooks().b0ResetTableScroll, &resetTableScroll);
    ASSERT_NE(layerDisplayHooks().aoDispPrepare, nullptr);
    ASSERT_NE(layerDisplayHooks().aordkWrap, nullptr);

    LayerDisplayHooks display{};
    display.aoDelKeys2 = noKeys;
    setLayerDisplayHooks(&display);
    LayerTableHooks table{};
    table.b0LayerToolbarSync = noSync;
    setLayerTableHooks(&table);
    EXPECT_EQ(layerDisplayHooks().aoDelKeys2, &noKeys);
    EXPECT_EQ(layerDisplayHooks().aoElemDispKeys, &aoElemDispKeys) << "the others stay real";
    EXPECT_EQ(layerTableHooks().b0LayerToolbarSync, &noSync);
    EXPECT_EQ(layerTableHooks().b0ResetTableScroll, &resetTableScroll);

    setLayerTableHooks(nullptr);
    EXPECT_EQ(layerTableHooks().b0LayerToolbarSync, &b0LayerToolbarSync);
    EXPECT_EQ(layerDisplayHooks().aoDelKeys2, &noKeys) << "one seam put back alone";
    // Set again so that resetAll has a double to undo in both tables; otherwise the last check
    // would hold even if the reset left the table hooks alone.
    setLayerTableHooks(&table);
    kvtest::resetAll();
    EXPECT_EQ(layerDisplayHooks().aoDelKeys2, &aoDelKeys2);
    EXPECT_EQ(layerTableHooks().b0LayerToolbarSync, &b0LayerToolbarSync);
}

}  // namespace layerhooks_test
