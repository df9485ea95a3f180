// DxfApi: every entry's neutral value, and what the start routine installs.
#include <gtest/gtest.h>

#include "dxf/api.h"
#include "dxf/import.h"
#include "dxf/start.h"
#include "dxf/state.h"
#include "kvtest/providerapi.h"

namespace {

TEST(DxfApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(DxfApi, 44, KV_DXF_API); }

TEST(DxfApi, TheStartInstallsTheSwitchesAndTheOptions)
{
    kv::lateTable<DxfApi>().install(nullptr);
    kv::dxf::start();
    EXPECT_EQ(kv::lateTable<DxfApi>().unbound().size(), kv::lateTable<DxfApi>().size() - 4);
    EXPECT_EQ(kv::dxf::api().bdtxfi, &bdtxfi);
    int32_t flag = -1;
    kv::dxf::api().bdGetShowDialog(&flag);
    EXPECT_EQ(flag, 1);
    kv::dxf::api().bdSetShowDialog(0);
    kv::dxf::api().bdGetShowDialog(&flag);
    EXPECT_EQ(flag, 0);
    kv::dxf::api().bdSetShowDialog(1);
    EXPECT_EQ(kv::dxf::api().bdImportOptions(), &bdImportState()->options);
    EXPECT_NE(kv::dxf::api().bdImportOptions(), &kv::dxf::absent::startOptions);
    kv::lateTable<DxfApi>().install(nullptr);
}

}  // namespace
