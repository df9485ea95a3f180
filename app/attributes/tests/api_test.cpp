// AttributesApi: every entry answers its neutral value until the start routine
// installs the subsystem's routines over it.
#include <gtest/gtest.h>

#include "attributes/api.h"
#include "attributes/command.h"
#include "attributes/start.h"
#include "attributes/values.h"
#include "db/services.h"
#include "layers/services.h"
#include "kvtest/providerapi.h"

namespace {

TEST(AttributesApi, EveryEntryIsNeutralAndListedAsUnbound)
{
    KVTEST_EXPECT_NEUTRAL(AttributesApi, 43, KV_ATTRIBUTES_API);
}

TEST(AttributesApi, TheStartBindsTheCatalogueAndValueEntries)
{
    kv::lateTable<AttributesApi>().install(nullptr);
    kv::attributes::start();
    // Every entry, the attribute command's included.
    EXPECT_EQ(kv::lateTable<AttributesApi>().unbound().size(), 0u);
    EXPECT_EQ(kv::attributes::api().ARCOMD, &ARCOMD);
    EXPECT_EQ(kv::attributes::api().arDetachRefs(0), 1);
    // The tables below take the one maker and the one writer of records.
    EXPECT_EQ(b0LayerServices().arpvlp, &arpvlp);
    EXPECT_NE(kv::db::figureServices().attributeRecord, nullptr);
    kv::lateTable<AttributesApi>().install(nullptr);
    b0SetLayerServices(nullptr);
    kv::db::setFigureServices(nullptr);
}

}  // namespace
