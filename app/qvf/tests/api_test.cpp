// QvfApi: the entries the subsystem has built are bound by its start; the
// others keep answering what their callers take for "not built".
#include <gtest/gtest.h>

#include <cstdint>

#include "kvtest/providerapi.h"
#include "qvf/api.h"
#include "qvf/start.h"
#include "qvf/import.h"
#include "qvf/worklists.h"

namespace {

TEST(QvfApi, StartBindsTheWorkStateAndLeavesTheRestUnbuilt)
{
    kv::lateTable<QvfApi>().install(nullptr);
    kv::qvf::start();
    const QvfApi& q = kv::qvf::api();
    EXPECT_EQ(q.ceRefreshFrameIds, &ceRefreshFrameIds);
    EXPECT_EQ(q.ceKeySetsDrop, &ceKeySetsDrop);
    EXPECT_EQ(q.ceMapId, &ceNewObjectId);
    EXPECT_EQ(q.ceMapPacked, &ceNewPackedItem);
    EXPECT_EQ(q.ceOptionGet, &ceExportOptionGet);
    EXPECT_EQ(q.ceOptionSet, &ceExportOptionSet);
    EXPECT_EQ(q.ceImportPartTarget, &ceImportPartTarget);
    EXPECT_EQ(q.cekget, &cekget);
    EXPECT_EQ(q.ceimnt, &ceimnt);
    EXPECT_EQ(q.ceReadMemory, &ceImportBlockStrict);
    // The export waits: it still answers "not written".
    EXPECT_EQ(q.ceofil("", 0), 0);
    EXPECT_EQ(q.ceoker(0, 1, 2), 1);
    EXPECT_EQ(q.ceoUni(), 1);
    EXPECT_EQ(q.qvtRead, nullptr);
    kv::lateTable<QvfApi>().install(nullptr);
}

}  // namespace
