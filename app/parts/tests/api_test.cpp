// PartsApi: every entry's neutral value, and what the start routine binds.
#include <gtest/gtest.h>

#include "kvtest/providerapi.h"
#include "parts/api.h"
#include "parts/slots.h"
#include "parts/start.h"
#include "shell/services.h"

namespace {

// Checks the late-bound PartsApi table in two states: with nothing installed, where the macro
// expects neutral answers, and after kv::parts::start has filled it. The second test also calls a
// few bound entries to see real results, then empties the table again.
TEST(PartsApi, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(PartsApi, 33, KV_PARTS_API); }

TEST(PartsApi, TheStartBindsTheSlotsTheNameIndexAndThePartKeys)
{
    // The table is shared by the whole test program, so it is emptied first; what is bound
    // afterwards then comes from start alone.
    kv::lateTable<PartsApi>().install(nullptr);
    kv::parts::start();
    const auto unbound = kv::lateTable<PartsApi>().unbound();
    // Every entry is bound.
    EXPECT_EQ(unbound.size(), 0u);
    // Has no turns while the list is empty. The size check above does not stop the test, so if a
    // binding is lost this loop names the entry, where the check gives only a count.
    for (const auto& e : unbound) {
        EXPECT_NE(e.name, "abSelectDbSlot");
        EXPECT_NE(e.name, "abgetk");
        EXPECT_NE(e.name, "ablpz");
        EXPECT_NE(e.name, "abptz");
        EXPECT_NE(e.name, "abstz");
        EXPECT_NE(e.name, "abstzrep");
        EXPECT_NE(e.name, "abMemberListEvent");
        EXPECT_NE(e.name, "partKeyTest");
        EXPECT_NE(e.name, "abSelectPlacedPart");
        EXPECT_NE(e.name, "abFindClass");
        EXPECT_NE(e.name, "abFindPartRef");
        EXPECT_NE(e.name, "abCopyPartIn");
        EXPECT_NE(e.name, "abSetPartSize");
        EXPECT_NE(e.name, "ABYINH");
        EXPECT_NE(e.name, "abgimg");
        EXPECT_NE(e.name, "abMakePart");
        EXPECT_NE(e.name, "abFindKeyPrefix");
        EXPECT_NE(e.name, "abGetPartsKind");
        EXPECT_NE(e.name, "ABTIP1");
        EXPECT_NE(e.name, "apWorkPlaneFromFace");
        EXPECT_NE(e.name, "abtipa");
        EXPECT_NE(e.name, "placedPartTest");
        EXPECT_NE(e.name, "abParamKindInfo");
        EXPECT_NE(e.name, "abDefineParam");
        EXPECT_NE(e.name, "abpgidTwin");
        EXPECT_NE(e.name, "abPartParamNumbers");
        EXPECT_NE(e.name, "abPartParamDef");
        EXPECT_NE(e.name, "abParamFigureNext");
        EXPECT_NE(e.name, "abDeleteKey");
        EXPECT_NE(e.name, "abqblst");
        EXPECT_NE(e.name, "ABYDMN");
        EXPECT_NE(e.name, "abKindExpandScale");
        EXPECT_NE(e.name, "ABPHPT");
        EXPECT_NE(e.name, "absinp");
        for (const char* name : {"abAddClassName", "abOpenPartFile", "abCurrentPartFile"}) EXPECT_NE(e.name, name);
        EXPECT_NE(e.name, "abWritePartInstance");
        EXPECT_NE(e.name, "abPlacePartModel");
        EXPECT_NE(e.name, "abScalePanelRefresh");
        EXPECT_NE(e.name, "abPitchPanel");
        EXPECT_NE(e.name, "abpthpt");
        EXPECT_NE(e.name, "abPitchPanelClose");
        for (const char* name : {"abRunPartProgram", "abProgramPrimitive", "abRedrawOpenings", "abCheckBuhinVar",
                                 "abcsdl", "abycb4", "abycb4Twin", "abycb4Twin2"})
            EXPECT_NE(e.name, name);
    }
    // The exchange import's parameter kinds: 5 drives the colour element's
    // colour field; kinds outside 1-7 drive nothing.
    int32_t code = -1, offset = -1, kind = -1;
    // The outputs start at -1, so the values below must have been written by the call.
    EXPECT_EQ(kv::parts::api().abParamKindInfo(5, &code, &offset, &kind), 0);
    EXPECT_EQ(code, 74);
    EXPECT_EQ(offset, 12);
    // 8 is the first kind above the range. The code must come back as 0, which shows the 74 from
    // the call before is cleared and not left standing.
    EXPECT_EQ(kv::parts::api().abParamKindInfo(8, &code, &offset, &kind), 1);
    EXPECT_EQ(code, 0);
    // Every placed part is drawn in detail.
    int32_t found = 0;
    // Only the returned 1 is checked, not what is stored in found.
    EXPECT_EQ(kv::parts::api().partInRange(1, &found), 1);
    // Undoes the bindings and the shell services, so tests that run later in the same process do
    // not inherit them.
    kv::lateTable<PartsApi>().install(nullptr);
    setShellServices(nullptr);
}

}  // namespace
