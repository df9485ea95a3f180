// The display target list over windows made by awCreateWin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "creation_fixture.h"
#include "db/attrstack.h"
#include "hlwaz/status.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"
#include "view/targets.h"

namespace display_targets_test {

using creation_fixture::seen;

int32_t f2i(float f)
{
    int32_t i = 0;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

struct Log {
    int32_t classShown = 0;
    int32_t viewBoxFails = 0;
    std::vector<int32_t> attrs;  // the key's attribute records, as the element gives them
};
Log& log()
{
    static Log l;
    return l;
}

class Targets : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
        log() = Log{};
        creation_fixture::Windows::SetUp();
        seen().roots[0] = 99;
        seen().roots[1] = 100;
    }
    void TearDown() override
    {
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t* records, int32_t, int32_t* words) -> int32_t {
            std::copy(log().attrs.begin(), log().attrs.end(), records);
            *list = log().attrs.empty() ? 0 : 640;
            *words = static_cast<int32_t>(log().attrs.size() / 2);
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) { return log().classShown; };
        elements.elemViewBox = [](int32_t, const int32_t* rec, float* box) -> int32_t {
            if (rec[0] < 0) return 1;
            for (int k = 0; k < 6; ++k) std::memcpy(&box[k], &rec[1 + k], sizeof(float));
            return 0;
        };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // Registers key in window w with depth 0.65 and flags 3.
    static int32_t enter(int32_t w, int32_t key)
    {
        const int32_t in[4] = {key, 0, 3, f2i(0.65f)};
        int32_t set = 0;
        return alect2(w, in, &set, 1);
    }
};

TEST_F(Targets, AKeyInTwoModelViewsIsCompiledByTheMasterOnce)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    ASSERT_EQ(enter(1, 700), 0);
    ASSERT_EQ(enter(2, 700), 0);
    ASSERT_EQ(aoDispPrepare(700), 0);
    const DispTargetList& l = *aoDispTargets();
    ASSERT_EQ(l.first, 1);
    ASSERT_EQ(l.last, 2);
    EXPECT_EQ(l.key, 700);
    EXPECT_EQ(l.t[1].window, 1);
    EXPECT_EQ(l.t[1].owner, 99);
    EXPECT_EQ(l.t[2].window, 2);
    EXPECT_EQ(l.t[2].owner, -99);
    EXPECT_EQ(l.t[1].set, l.t[2].set);
    EXPECT_FLOAT_EQ(l.t[1].depth, 0.65f);
    EXPECT_EQ(l.t[1].reserved, -1);
    // The master's base pseudo entry is made at depth 0.5 and used by both.
    int32_t base[5] = {}, found = 0;
    aoIdxLookup(99, -2, base, &found);
    ASSERT_EQ(found, 1);
    EXPECT_EQ(base[3], f2i(0.5f));
    EXPECT_EQ(l.t[1].baseSet, base[4]);
    EXPECT_EQ(l.t[2].baseSet, base[4]);

    // The records form: one shared set, counter 2: only the first owns it.
    int32_t recs[15] = {}, count = 0;
    const int32_t wins[2] = {1, 2};
    int32_t shown[3] = {};
    ASSERT_EQ(aoWinsShowing(700, shown, recs, 3, &count), 0);
    ASSERT_EQ(count, 3);   // the master's own entry counts too
    EXPECT_EQ(shown[0], 1);
    EXPECT_EQ(shown[1], 2);
    EXPECT_EQ(shown[2], 99);
    ASSERT_EQ(aoDrawList(recs, wins, 2), 0);
    EXPECT_EQ(l.t[1].owner, -99);   // counter 2 and the master not listed
    EXPECT_EQ(l.t[2].owner, -99);
    // With display mode set every view compiles for the master.
    aoDisplayOptionsReset();
    seen().version = 1;   // the fixture's variable lookup answers every name
    ASSERT_EQ(aoDrawList(recs, wins, 2), 0);
    EXPECT_EQ(l.t[1].owner, 99);
    EXPECT_EQ(l.t[2].owner, 99);
}

// The key's attribute records, counted in 8-byte words, open a level of
// the attribute stack whole: the width record after the line type and the
// colour is in force (taken as 32-bit units, the level was refused).
TEST_F(Targets, TheKeysAttributeRecordsArePushedWhole)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(enter(1, 700), 0);
    log().attrs = {73, 1, 2, 0, 74, 2, 1, 5, 0, 0, 76, 1, f2i(0.5f), 0};
    ASSERT_EQ(a7AttrTruncate(0), 0);
    ASSERT_EQ(a7AttrPush(nullptr, 0), 0);
    ASSERT_EQ(aoDispPrepare(700), 0);
    EXPECT_EQ(aoDispTargets()->attrCount, 7);
    EXPECT_EQ(a7AttrDepth(), 2);
    int32_t width[4] = {}, n = 0;
    ASSERT_EQ(a7AttrCurrentKind(76, width, 4, &n), 0);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(width[2], f2i(0.5f));
    a7AttrReset();
}

// A visible master window listed with one of its views: dropped only when
// the view shares its set, else built as a target of its own.
TEST_F(Targets, AListedMasterStaysATargetUnlessAViewSharesItsSet)
{
    seen().roots[0] = 1;
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    const DispTargetList& l = *aoDispTargets();
    const int32_t wins[2] = {1, 2};
    struct Case {
        int32_t key, classShown, targets, firstWindow, firstOwner;
    } cases[] = {{700, 1, 2, 1, 1}, {701, 0, 1, 2, 1}};
    for (const Case& c : cases) {
        log().classShown = c.classShown;
        ASSERT_EQ(enter(1, c.key), 0);
        ASSERT_EQ(enter(2, c.key), 0);
        int32_t recs[10] = {};
        for (int32_t i = 0; i < 2; ++i) {
            int32_t found = 0;
            aoIdxLookup(wins[i], c.key, recs + 5 * i, &found);
            ASSERT_EQ(found, 1) << c.key;
        }
        EXPECT_EQ(recs[4] == recs[9], c.classShown == 0) << c.key;
        ASSERT_EQ(aoDrawList(recs, wins, 2), 0) << c.key;
        ASSERT_EQ(l.last, c.targets) << c.key;
        EXPECT_EQ(l.t[1].window, c.firstWindow) << c.key;
        EXPECT_EQ(l.t[1].owner, c.firstOwner) << c.key;
        if (c.targets == 2) {
            EXPECT_EQ(l.t[2].window, 2);
            EXPECT_EQ(l.t[2].owner, 2);
            EXPECT_NE(l.t[1].set, l.t[2].set);
        }
    }
}

TEST_F(Targets, NoWindowOrTooManyWindowsEmptyTheList)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(enter(1, 500), 0);
    ASSERT_EQ(aoDispPrepare(500), 0);
    EXPECT_EQ(aoDispPrepare(501), 10);
    EXPECT_EQ(azerr, 10);
    EXPECT_EQ(aoDispTargets()->first, 0);
    EXPECT_EQ(aoDispTargets()->last, 0);

    std::vector<int32_t> recs(5 * 101, 0), wins(101, 1);
    recs[0] = 500;
    ASSERT_EQ(aoDispPrepare(500), 0);
    EXPECT_EQ(aoDrawList(recs.data(), wins.data(), 101), 1);
    EXPECT_EQ(aoDispTargets()->last, 0);
    EXPECT_EQ(aoDrawList(recs.data(), wins.data(), 0), 10);
}

TEST_F(Targets, KeyZeroTakesTheFixedFlagsAndDepth)
{
    ASSERT_EQ(make(1, 1), 0);
    log().classShown = 1;   // own sets: the window itself compiles
    ASSERT_EQ(aoDispPrepare(0), 0);
    const DispTargetList& l = *aoDispTargets();
    ASSERT_EQ(l.last, 1);
    EXPECT_EQ(l.t[1].owner, 1);
    EXPECT_EQ(l.t[1].flags, 3);
    EXPECT_EQ(l.t[1].set, 0);
    EXPECT_FLOAT_EQ(l.t[1].depth, 0.6f);
    log().classShown = 0;   // shared: through the master
    ASSERT_EQ(aoDispPrepare(0), 0);
    EXPECT_EQ(l.t[1].owner, 99);
}

TEST_F(Targets, WinsShowingStopsAtTheMaximumAndSkipsHiddenEntries)
{
    for (int32_t w = 1; w <= 3; ++w) ASSERT_EQ(make(w, 1), 0);
    for (int32_t w = 1; w <= 3; ++w) ASSERT_EQ(enter(w, 900), 0);
    // Three views and the master they share through.
    int32_t wins[4] = {}, recs[20] = {}, count = 0;
    EXPECT_EQ(aoWinsShowing(900, wins, recs, 2, &count), 1);
    EXPECT_EQ(count, 2);
    // Flag 0x10 keeps a window out.
    int32_t e[5] = {}, found = 0;
    aoIdxLookup(2, 900, e, &found);
    ASSERT_EQ(found, 1);
    const int32_t hidden[4] = {900, 0, 0x10 | 3, f2i(0.65f)};
    int32_t set = 0;
    ASSERT_EQ(alect2(2, hidden, &set, 1), 0);
    EXPECT_EQ(aoWinsShowing(900, wins, recs, 4, &count), 0);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(wins[0], 1);
    EXPECT_EQ(wins[1], 3);
    EXPECT_EQ(wins[2], 99);
    EXPECT_EQ(recs[5], 900);

    int32_t in = -1;
    aoIsIdxEntry(aoIdxWinSet(1), 900, &in);
    EXPECT_EQ(in, 1);
    aoIsIdxEntry(aoIdxWinSet(1), 901, &in);
    EXPECT_EQ(in, 0);
    aoIsIdxEntry(0, 900, &in);
    EXPECT_EQ(in, 0);
}

TEST_F(Targets, EntriesBoxMergesProjectableEntriesAndWidensByFourPixels)
{
    ASSERT_EQ(make(1, 1), 0);
    auto entry = [](int32_t key, float x0, float y0, float x1, float y1) {
        std::vector<int32_t> e(11, 0);
        e[0] = key;
        const float b[6] = {x0, y0, 0, x1, y1, 0};
        std::memcpy(&e[1], b, sizeof b);
        return e;
    };
    std::vector<int32_t> all;
    for (const auto& e : {entry(1, 0, 0, 10, 5), entry(-1, -50, -50, 50, 50), entry(2, 5, -2, 20, 3)})
        all.insert(all.end(), e.begin(), e.end());
    float box[4] = {};
    ASSERT_EQ(aoEntriesBox(1, all.data(), static_cast<int32_t>(all.size()), box), 0);
    EXPECT_LT(box[0], 0.0f);
    EXPECT_LT(box[1], -2.0f);
    EXPECT_GT(box[2], 20.0f);
    EXPECT_GT(box[3], 5.0f);
    const float pad = -box[0];
    EXPECT_FLOAT_EQ(box[2], 20.0f + pad);
    EXPECT_FLOAT_EQ(box[1], -2.0f - pad);
    // None projectable.
    const auto none = entry(-3, 0, 0, 1, 1);
    EXPECT_EQ(aoEntriesBox(1, none.data(), 11, box), 1);
    EXPECT_EQ(aoEntriesBox(1, none.data(), 0, box), 1);
}

}  // namespace display_targets_test
