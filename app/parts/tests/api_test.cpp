// PartsApi: every entry's neutral value, and what the start routine binds.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "parts/api.h"
#include "parts/slots.h"
#include "parts/start.h"
#include "shell/services.h"

namespace {

TEST(PartsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(PartsApi, 33, KV_PARTS_API); }

TEST(PartsApi, TheStartBindsTheSlotsTheNameIndexAndThePartKeys)
{
    kv::lateTable<PartsApi>().install(nullptr);
    kv::parts::start();
    const auto unbound = kv::lateTable<PartsApi>().unbound();
    EXPECT_EQ(unbound.size(), kv::lateTable<PartsApi>().size() - 41);
    for (const auto& e : unbound) {
        EXPECT_NE(e.name, "abSelectDbSlot");
        EXPECT_NE(e.name, "abgetk");
        EXPECT_NE(e.name, "partKeyTest");
        EXPECT_NE(e.name, "abSelectPlacedPart");
        EXPECT_NE(e.name, "abFindClass");
        EXPECT_NE(e.name, "abSetPartSize");
        EXPECT_NE(e.name, "ABYINH");
        EXPECT_NE(e.name, "abgimg");
        EXPECT_NE(e.name, "abMakePart");
        EXPECT_NE(e.name, "abFindKeyPrefix");
        EXPECT_NE(e.name, "abWritePartInstance");
    }
    // Every placed part is drawn in detail.
    int32_t found = 0;
    EXPECT_EQ(kv::parts::api().partInRange(1, &found), 1);
    // The slots' undo blocks go to the shell.
    EXPECT_EQ(shellServices().undoStateBlock(1), undoStateBlock(1));
    EXPECT_EQ(shellServices().undoStateBlock(9), nullptr);
    kv::lateTable<PartsApi>().install(nullptr);
    setShellServices(nullptr);
}

}  // namespace
