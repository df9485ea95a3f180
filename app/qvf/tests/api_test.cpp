// QvfApi: the start binds the entries the subsystem provides; the others
// keep answering what their callers take for absent.
#include <gtest/gtest.h>

#include <cstdint>

#include "kvtest/providerapi.h"
#include "qvf/api.h"
#include "qvf/export.h"
#include "qvf/start.h"
#include "qvf/import.h"
#include "qvf/qvtread.h"
#include "qvf/worklists.h"

namespace {

// Sets the late table to null, runs the start and compares entries of the resulting QvfApi with
// the addresses of the work-state, import and export functions.
TEST(QvfApi, StartBindsTheWorkStateTheImportAndTheExport)
{
    // Null goes in first so that the addresses checked below come from this start and not from an
    // earlier binding.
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
    EXPECT_EQ(q.ceImportPartTargetGet, &ceImportPartTargetGet);
    EXPECT_EQ(q.cekget, &cekget);
    EXPECT_EQ(q.ceimnt, &ceimnt);
    // Entry and function names need not agree: ceReadMemory must hold ceImportBlockStrict, as
    // ceMapId holds ceNewObjectId.
    EXPECT_EQ(q.ceReadMemory, &ceImportBlockStrict);
    EXPECT_EQ(q.ceofil, &ceofil);
    EXPECT_EQ(q.ceoker, &ceoker);
    EXPECT_EQ(q.ceoUni, &ceoUni);
    EXPECT_EQ(q.CETIN, &CETIN);
    kv::lateTable<QvfApi>().install(nullptr);
}

}  // namespace
