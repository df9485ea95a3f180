// The JWC, JWW and MPX import table: before the start every entry answers
// its neutral default in the form its callers read, and the start binds
// them all.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"
#include "jww/api.h"
#include "jww/frame.h"
#include "jww/jwcimport.h"
#include "jww/jwclayers.h"
#include "jww/jwwimport.h"
#include "jww/mpximport.h"
#include "jww/options.h"
#include "jww/start.h"
#include "kvtest/providerapi.h"

namespace {

class JwwDefaults : public ::testing::Test {
protected:
    void SetUp() override { kv::lateTable<JwwApi>().install(nullptr); }
    void TearDown() override { kv::lateTable<JwwApi>().install(nullptr); }
    const JwwApi& api() { return kv::jww::api(); }
};

TEST_F(JwwDefaults, EveryEntryIsNeutralAndListedAsUnbound) { KVTEST_EXPECT_NEUTRAL(JwwApi, 45, KV_JWW_API); }

TEST_F(JwwDefaults, NeutralAnswersAreWhatTheCallersRead)
{
    // Each import, named or to be picked, fails as a file that cannot be opened.
    for (auto import : {api().bjcadi, api().BJWIMPJW, api().bjmtxfi}) {
        EXPECT_EQ(import("plan.jww", -1), 12);
        EXPECT_EQ(import(nullptr, 0), 12);
    }
    // A caller presets the switch it reads; the default neither writes nor keeps a set.
    const struct {
        void (*get)(int32_t*);
        void (*set)(int32_t);
    } switches[] = {{api().bjcInteractiveGet, api().bjcInteractiveSet},
                    {api().bjwInteractiveGet, api().bjwInteractiveSet},
                    {api().bjmInteractiveGet, api().bjmInteractiveSet}};
    for (const auto& s : switches) {
        int32_t on = 7;
        s.get(&on);
        EXPECT_EQ(on, 7);
        s.set(0);
        s.get(&on);
        EXPECT_EQ(on, 7);
    }
    // The option values are the importers' start ones, stored for settings records 20047 and 20048.
    const int32_t* jwc = api().bjcOptions();
    const int32_t* jww = api().bjwOptions();
    ASSERT_NE(jwc, nullptr);
    ASSERT_NE(jww, nullptr);
    EXPECT_EQ(std::vector<int32_t>(jwc, jwc + 4), (std::vector<int32_t>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<int32_t>(jww, jww + 9), (std::vector<int32_t>{1, 0, 0, 0, 0, 2, 2, 0, 0}));
}

TEST_F(JwwDefaults, TheStartBindsEveryEntry)
{
    kv::jww::start();
    const std::vector<std::string> names = kv::lateNames(kv::lateTable<JwwApi>().unbound());
    EXPECT_TRUE(names.empty()) << names.front();
    EXPECT_EQ(api().bjcadi, &bjcadi);
    EXPECT_EQ(api().BJWIMPJW, &BJWIMPJW);
    EXPECT_EQ(api().bjmtxfi, &bjmtxfi);
    EXPECT_EQ(api().bjcInteractiveGet, &bjcInteractiveGet);
    EXPECT_EQ(api().bjmInteractiveSet, &bjmInteractiveSet);
    EXPECT_EQ(api().bjcOptions, &bjcOptionArray);
    EXPECT_EQ(api().bjwOptions, &bjwOptionArray);
}

}  // namespace
