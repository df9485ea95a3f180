// EditApi: what the shell and the layers take of the edit commands answers
// its neutral value until the edit commands start, and their start fills
// every entry with the routine of the same name.
#include <gtest/gtest.h>

#include "edit/api.h"
#include "edit/create.h"
#include "edit/notice.h"
#include "edit/redraw.h"
#include "edit/selection.h"
#include "edit/start.h"
#include "kvtest/fresh.h"

namespace {

class EditApiTable : public kvtest::Fresh {};

TEST_F(EditApiTable, EveryEntryIsNeutralUntilTheEditCommandsStart)
{
    const EditApi& e = kv::edit::api();
    e.b0SetRedrawSuspend(1);
    e.b0RedrawDeferred();
    e.b0LayerCellsRefresh();
    e.b0SelClear();
    const int32_t keys[2] = {5, 6};
    EXPECT_EQ(e.b0SelRemove(5), 0);
    EXPECT_EQ(e.b0SelAddKeys(keys, 2), 0);
    EXPECT_EQ(e.b0PickLoop, nullptr) << "its callers answer a missing pick loop themselves";
    char name[8] = "layer";
    int32_t length = 5;
    EXPECT_EQ(e.b0LayerNameOf(3, 7, name, 8, &length), 1);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(e.b0LayerNameOf(3, 7, name, 8, nullptr), 1);
    EXPECT_EQ(e.b0ceDeleted(keys, 2), 1) << "nothing deleted";

    const auto& table = kv::lateTable<EditApi>();
    EXPECT_EQ(table.unbound().size(), table.size());
    for (const kv::LateEntry& entry : table.unbound()) EXPECT_EQ(entry.owner.subsystem(), 25) << entry.name;
}

TEST_F(EditApiTable, TheStartFillsEveryEntry)
{
    kv::edit::start();
    const EditApi& e = kv::edit::api();
    EXPECT_EQ(e.b0SetRedrawSuspend, &b0SetRedrawSuspend);
    EXPECT_EQ(e.b0RedrawDeferred, &b0RedrawDeferred);
    EXPECT_EQ(e.b0LayerCellsRefresh, &b0LayerCellsRefresh);
    EXPECT_EQ(e.b0SelClear, &b0SelClear);
    EXPECT_EQ(e.b0SelRemove, &b0SelRemove);
    EXPECT_EQ(e.b0SelAddKeys, &b0SelAddKeys);
    EXPECT_EQ(e.b0PickLoop, &b0PickLoop);
    EXPECT_EQ(e.b0LayerNameOf, &b0LayerNameOf);
    EXPECT_EQ(e.b0ceDeleted, &b0ceDeleted);
    EXPECT_TRUE(kv::lateTable<EditApi>().unbound().empty());
}

}  // namespace
