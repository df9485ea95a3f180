// DxfApi: every entry's neutral value, and what the start routine installs.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dxf/api.h"
#include "dxf/import.h"
#include "dxf/start.h"
#include "dxf/state.h"
#include "kvtest/providerapi.h"
#include "qvf/api.h"

namespace {

TEST(DxfApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(DxfApi, 44, KV_DXF_API); }

TEST(DxfApi, TheStartInstallsTheSwitchesAndTheOptions)
{
    // Empties the table first, so that the count below shows only what the start routine binds.
    kv::lateTable<DxfApi>().install(nullptr);
    kv::dxf::start();
    // Five entries leave the unbound list, as many as the lines below compare or call.
    EXPECT_EQ(kv::lateTable<DxfApi>().unbound().size(), kv::lateTable<DxfApi>().size() - 5);
    EXPECT_EQ(kv::dxf::api().bdtxfi, &bdtxfi);
    EXPECT_EQ(kv::dxf::api().bdSetOptionMode, &bdSetOptionMode);
    // Neither 0 nor 1, so a getter that writes nothing cannot pass.
    int32_t flag = -1;
    kv::dxf::api().bdGetShowDialog(&flag);
    EXPECT_EQ(flag, 1);
    kv::dxf::api().bdSetShowDialog(0);
    kv::dxf::api().bdGetShowDialog(&flag);
    EXPECT_EQ(flag, 0);
    // Puts back the value found at the start, since the switch outlives this test.
    kv::dxf::api().bdSetShowDialog(1);
    EXPECT_EQ(kv::dxf::api().bdImportOptions(), &bdImportState()->options);
    EXPECT_NE(kv::dxf::api().bdImportOptions(), &kv::dxf::absent::startOptions);
    kv::lateTable<DxfApi>().install(nullptr);
}

TEST(DxfApi, OptionModeOneTakesThePreparedPartTargetAndZeroResets)
{
    *bdImportState() = DxfImportState{};
    // Set so that the 0 expected further down proves that option mode 1 clears it.
    bdImportState()->applyOffset = 1;
    // No target prepared (the exchange table unbound): the drawing stays the target.
    kv::lateTable<QvfApi>().install(nullptr);
    // Mode 1 alone does not make a part: without a target both fields stay 0.
    bdSetOptionMode(1);
    EXPECT_EQ(bdImportState()->asPart, 0);
    EXPECT_EQ(bdImportState()->newPart, 0);

    // A copy of the current entries with one replaced, which reports class "CLS", part "DOOR1" and
    // record 77.
    QvfApi qvf = kv::qvf::api();
    qvf.ceImportPartTargetGet = [](char* cls, int32_t* cl, char* part, int32_t* pl, int32_t* record) {
        std::strcpy(cls, "CLS");
        std::strcpy(part, "DOOR1");
        *cl = 3;
        *pl = 5;
        *record = 77;
        return int32_t{0};
    };
    kv::lateTable<QvfApi>().install(&qvf);
    bdSetOptionMode(1);
    EXPECT_EQ(bdImportState()->asPart, 1);
    // The record number from the replaced entry arrives as the new part.
    EXPECT_EQ(bdImportState()->newPart, 77);
    EXPECT_EQ(bdImportState()->applyOffset, 0);
    // The names the part is registered under at the end of the import.
    EXPECT_EQ(std::string(bdImportState()->partClass, 3), "CLS");
    EXPECT_EQ(bdImportState()->partClassLength, 3);
    EXPECT_EQ(std::string(bdImportState()->partName, 5), "DOOR1");
    EXPECT_EQ(bdImportState()->partNameLength, 5);
    bdSetOptionMode(0);
    EXPECT_EQ(bdImportState()->asPart, 0);
    EXPECT_EQ(bdImportState()->newPart, 0);
    // Unbinds the replaced entry so that later tests do not reach it.
    kv::lateTable<QvfApi>().install(nullptr);
    *bdImportState() = DxfImportState{};
}

}  // namespace
