// The layers' own table: neutral until the layers' start, then the sheets'
// reader of a sheet view's record.
#include <gtest/gtest.h>

#include "kvtest/fresh.h"
#include "kvtest/providerapi.h"
#include "layers/api.h"
#include "layers/sheet.h"
#include "layers/start.h"

namespace layers_api_test {

class LayersApiTable : public kvtest::Fresh {};

TEST_F(LayersApiTable, EveryEntryIsNeutralUntilTheLayersStart) { KVTEST_EXPECT_NEUTRAL(LayersApi, 30, KV_LAYERS_API); }

TEST_F(LayersApiTable, TheStartFillsEveryEntry)
{
    kv::layers::start();
    EXPECT_EQ(kv::layers::api().cwReadSheetView, &cwReadSheetView);
    EXPECT_TRUE(kv::lateTable<LayersApi>().unbound().empty());
}

}  // namespace layers_api_test
