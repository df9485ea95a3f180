// SxfApi: every entry has its neutral value, and the start routine installs what is built over it.
#include <gtest/gtest.h>

#include "jww/frame.h"
#include "sxf/api.h"
#include "sxf/start.h"
#include "kvtest/providerapi.h"

namespace {

TEST(SxfApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(SxfApi, 46, KV_SXF_API); }

TEST(SxfApi, TheStartBindsTheImportsTheOptionsAndTheSettingsRecord)
{
    kv::lateTable<SxfApi>().install(nullptr);
    kv::sxf::start();
    EXPECT_EQ(kv::lateTable<SxfApi>().unbound().size(), kv::lateTable<SxfApi>().size() - 9);
    // The PLY import's switch is the importers' frame's.
    kv::sxf::api().blpInteractiveSet(0);
    int32_t on = -1;
    blpInteractiveGet(&on);
    EXPECT_EQ(on, 0);
    kv::sxf::api().blpInteractiveSet(1);
    kv::lateTable<SxfApi>().install(nullptr);
}

}  // namespace
