// Hatching and part groups per window: the base-group list of a part
// member compiled from its shown members, the parts-database members owned
// by changed elements rebuilt (hatching classes left alone), an empty index
// left untouched and the collection capped at 1000 lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "creation_fixture.h"
#include "graphics/render.h"
#include "hlwa4/namedset.h"
#include "hlwa4/recmode.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/database.h"
#include "kvtest/glrecorder.h"
#include "kvtest/tempdir.h"
#include "view/displayhooks.h"
#include "view/dispoptions.h"
#include "view/keyset.h"
#include "view/partgroups.h"
#include "view/register.h"
#include "view/services.h"
#include "view/table.h"

namespace display_partgroups_test {

using kvtest::GlRecording;

// Checks how base-group display lists are rebuilt when the elements owning their members change. A
// test makes a window, stores 11-word records in the set entered under key -2 and ties members to
// owners through a scratch database. In a record word 0 is the key, words 1 to 6 hold the box as
// float bits, word 7 the flags and word 8 the key of the group it belongs to. After aobpst,
// aovsbbPartGroups or aovsbbCollect has run, the results are read from the recorded GL calls, the
// records' boxes, their 0x2000 flags and azerr.
std::vector<int32_t> record(int32_t key, std::vector<float> box = {0, 0, 0, 0, 0, 0}, int32_t word8 = 0,
                            int32_t flags = 0)
{
    std::vector<int32_t> r(11, 0);
    r[0] = key;
    std::memcpy(&r[1], box.data(), sizeof(float) * 6);
    r[7] = flags;
    r[8] = word8;
    return r;
}

class PartGroups : public creation_fixture::Windows {
protected:
    void SetUp() override
    {
        kvview::keySetResetAll();
        aoDisplayOptionsReset();
        creation_fixture::Windows::SetUp();
        db_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("d"));
        kvtest::GlRecorder::get().knowLists(1, 100000);
    }
    void TearDown() override
    {
        // The collection test ends with the refusal switched on, so it is cleared here, which also
        // covers a test cut short by a failed assertion.
        kvview::partGroupsRefuseMemory(false);
        // Closed before the window fixture is taken down, the reverse of the order in SetUp.
        db_.reset();
        creation_fixture::Windows::TearDown();
        kvview::keySetResetAll();
    }
    void install() override
    {
        ViewServices s = services();
        s.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 0; };
        kv::view::ElementHooks elements{};
        elements.aoElemColour = [](int32_t, int32_t* list, int32_t*, int32_t, int32_t* words) -> int32_t {
            *list = 0;
            *words = 0;
            return 0;
        };
        elements.aoClassShown = [](int32_t, int32_t) -> int32_t { return 0; };
        kv::view::setElementHooks(&elements);
        awSetViewServices(&s);
    }
    // Own sets are switched on only around alect2, so the entry gets a set of its own and later
    // calls are not affected. Entering a key again with other flags is how a test changes whether
    // an owner is shown: 3 has flag 2, 1 lacks it.
    static KeySetNo enter(int32_t w, int32_t key, const std::vector<std::vector<int32_t>>& recs, int32_t flags = 3)
    {
        aoOwnSetsForAll(1);
        const int32_t in[4] = {key, 0, flags, 0};
        int32_t set = 0;
        EXPECT_EQ(alect2(w, in, &set, 1), 0);
        aoOwnSetsForAll(0);
        for (auto r : recs) EXPECT_EQ(aoIdxPutOver(set, r.data(), 1), 0);
        return set;
    }
    // The lookup and mode settings are global to the record library; they are read first and put
    // back after the link so that the code under test runs with the settings it had.
    static void link(int32_t a, int32_t ra, int32_t c, int32_t rc)
    {
        int32_t lookup = 0, mode = 0;
        m_a4qmod(&lookup, &mode);
        m_a4smod(0, 2);
        m_a4l(a, ra, c, rc);
        m_a4smod(lookup, mode);
    }
    static int32_t set(const std::string& name)
    {
        int32_t s = 0;
        // The length is the name's byte count, not its number of characters, which differ for the
        // Japanese names.
        m_a5cs(name.c_str(), static_cast<int32_t>(name.size()), 2, &s);
        return s;
    }
    // Each call makes a further record in the set, so two calls with the same set give two
    // distinct members.
    static int32_t member(int32_t s)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4ci(s, &r), 0);
        return r;
    }
    // A part member (type 2) whose owner figure is a member of set owner.
    static int32_t placedIn(int32_t owner)
    {
        int32_t m = 0;
        EXPECT_EQ(m_a4ck(&m), 0);
        link(m, 8, member(owner), 7);
        return m;
    }
    // The result is a copy of the record as it stands now; fetch it again after a rebuild to see
    // new flags or a new box.
    static std::vector<int32_t> get(KeySetNo s, int32_t key)
    {
        std::vector<int32_t> r(11, 0);
        EXPECT_EQ(aoIdxGet(s, key, r.data()), 0);
        return r;
    }
    static int calls(const char* name, int32_t arg)
    {
        int c = 0;
        for (const auto& call : kvtest::GlRecorder::get().calls())
            if (call.name == name && !call.args.empty() && call.args[0] == arg) ++c;
        return c;
    }
    kvtest::TempDir dir_;
    std::unique_ptr<kvtest::ScratchDatabase> db_;
};

TEST_F(PartGroups, ABaseGroupListTakesOnlyItsShownMembers)
{
    ASSERT_EQ(make(1, 1), 0);
    const int32_t ownerA = set("OWNER-A"), ownerB = set("OWNER-B");
    const int32_t m1 = placedIn(ownerA), m2 = placedIn(ownerB);
    const int32_t b = 900;
    // Word 8 of m1 and m2 is b, which makes them the members of group b; the record of b itself
    // starts with a zero box.
    const KeySetNo base = enter(1, -2,
                                {record(b, {0, 0, 0, 0, 0, 0}), record(m1, {0, 0, 0, 1, 1, 1}, b),
                                 record(m2, {5, 5, 5, 6, 6, 6}, b)});
    // Both owners listed in the window without flag 2: nothing shown.
    enter(1, ownerA, {}, 1);
    const KeySetNo bSet = enter(1, ownerB, {}, 1);
    (void)bSet;
    {
        GlRecording rec;
        // With both owners hidden the list is still compiled, once and empty: a glNewList for b
        // but no glCallLists. An old list would otherwise go on showing the members.
        aobpst(1, b);
        EXPECT_EQ(calls("glNewList", b), 1) << rec->log();
        EXPECT_EQ(calls("glCallLists", 1), 0) << rec->log();
    }
    // 0x2000 marks what is not shown. It is set on each hidden member, and on the group as well
    // because no member is left.
    EXPECT_NE(get(base, m1)[7] & 0x2000, 0);
    EXPECT_NE(get(base, m2)[7] & 0x2000, 0);
    EXPECT_NE(get(base, b)[7] & 0x2000, 0);
    // Owner B shown again: m2 and the list lose the mark, the box is m2's.
    enter(1, ownerB, {}, 3);
    aobpst(1, b);
    EXPECT_NE(get(base, m1)[7] & 0x2000, 0);
    EXPECT_EQ(get(base, m2)[7] & 0x2000, 0);
    const std::vector<int32_t> own = get(base, b);
    EXPECT_EQ(own[7] & 0x2000, 0);
    float box[6];
    std::memcpy(box, &own[1], sizeof box);
    const float want[6] = {5, 5, 5, 6, 6, 6};
    // The box covers shown members only. Had m1 with its 0 to 1 box been counted, the result would
    // run from 0 to 6 and not from 5 to 6.
    for (int k = 0; k < 6; ++k) EXPECT_EQ(box[k], want[k]) << k;
}

TEST_F(PartGroups, PartMembersOfTheChangedElementsAreRebuiltButHatchingIsNot)
{
    ASSERT_EQ(make(1, 1), 0);
    const int32_t parts = set("部品ＤＢ"), owner = set("OWNER");
    const int32_t plain = member(parts), hatch = member(parts);
    int32_t plainClass = 0, hatchClass = 0;
    ASSERT_EQ(m_a4cd(&plainClass), 0);
    ASSERT_EQ(m_a4cd(&hatchClass), 0);
    // The lengths are bytes in a two-byte encoding: one character gives 2, and the five of the
    // hatching name give 10.
    m_a5pnam(plainClass, "柱", 2);
    m_a5pnam(hatchClass, "ハッチング", 10);
    link(plain, 15, plainClass, 0);
    // Both groups are members of the same parts set and differ only in the name of the class
    // linked at role 15, so the name alone decides which is left alone.
    link(hatch, 15, hatchClass, 0);
    const int32_t m1 = placedIn(owner), m2 = placedIn(owner);
    // m1 and m2 share the changed owner, so both groups are reached by the change and a missing
    // rebuild of hatch can only come from its class.
    enter(1, -2, {record(plain), record(hatch), record(m1, {0, 0, 0, 1, 1, 1}, plain), record(m2, {0, 0, 0, 1, 1, 1}, hatch)});
    const int32_t entries[5] = {owner, 0, 3, 0, 0};
    GlRecording rec;
    aovsbbPartGroups(0, 1, entries, 1, nullptr, 0);
    EXPECT_EQ(calls("glNewList", plain), 1) << rec->log();
    EXPECT_EQ(calls("glNewList", hatch), 0) << rec->log();
}

TEST_F(PartGroups, AnEmptyIndexIsLeftAloneAndTheCollectionStopsAtAThousand)
{
    ASSERT_EQ(make(1, 1), 0);
    ASSERT_EQ(make(2, 1), 0);
    const int32_t entries[5] = {1234, 0, 3, 0, 0};
    {
        GlRecording rec;
        azerr = 0;
        // Nothing was entered in window 1, so it has no index. The call must succeed without
        // creating one, which the zero window set below confirms.
        aovsbbCollect(1, entries, 1);
        EXPECT_EQ(azerr, 0);
        EXPECT_TRUE(rec->texts({"glNewList"}).empty()) << rec->log();
    }
    EXPECT_EQ(aoIdxWinSet(1), 0);
    EXPECT_EQ(BaseGroupCollect, nullptr);

    // Base-group lists rebuilt while collecting: 1000 are kept; one more is
    // the incomplete display that azerr 1 shows.
    const int32_t parts = set("部品ＤＢ"), owner = set("OWNER");
    const int32_t ownerEntry[5] = {owner, 0, 3, 0, 0};
    std::vector<std::vector<int32_t>> recs;
    // Each pass adds one group and one member of it. All the members have the same owner, so the
    // single owner entry touches all 1000 groups.
    for (int32_t i = 0; i < 1000; ++i) {
        const int32_t e = member(parts);
        recs.push_back(record(e));
        recs.push_back(record(placedIn(owner), {0, 0, 0, 1, 1, 1}, e));
    }
    const KeySetNo base = enter(2, -2, recs);
    // azerr keeps its last value, so it is zeroed before a call whose success is to be read from
    // it.
    azerr = 0;
    aovsbbCollect(2, ownerEntry, 1);
    EXPECT_EQ(azerr, 0);
    // This is group 1001, added to the set already filled, so the second collection differs from
    // the first by one list.
    const int32_t e = member(parts);
    const std::vector<int32_t> more[2] = {record(e), record(placedIn(owner), {0, 0, 0, 1, 1, 1}, e)};
    for (auto r : more) ASSERT_EQ(aoIdxPutOver(base, r.data(), 1), 0);
    aovsbbCollect(2, ownerEntry, 1);
    EXPECT_EQ(azerr, 1);
    // The collection pointer must be back to null after an overflow too, or later rebuilds would
    // still see a collection in progress.
    EXPECT_EQ(BaseGroupCollect, nullptr);
    // Without the collection's block: azerr 1 too.
    kvview::partGroupsRefuseMemory(true);
    azerr = 0;
    // These arguments gave azerr 0 earlier, so the error comes from the refused block and not from
    // the missing index.
    aovsbbCollect(1, entries, 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(PartGroups, ThePartLayersOfAnIndexComeInBatches)
{
    ASSERT_EQ(make(1, 1), 0);
    const int32_t a = set("LAYER-A"), b = set("LAYER-B"), c = set("LAYER-C");
    int32_t element = 0;
    ASSERT_EQ(m_a4cd(&element), 0);
    // "element" is not a named set and must not be reported as a layer; b is entered with flags 1
    // and must still be, so being hidden does not exclude a layer.
    for (const int32_t key : {a, element, b, c}) enter(1, key, {}, key == b ? 1 : 3);
    int32_t out[2 * 5] = {}, n = -1, more = -1;
    // The buffer has room for two entries of 5 words, keys at out[0] and out[5]. Three layers
    // qualify, so the first batch is full and "more" is 1.
    ASSERT_EQ(aoIdxPartLayers(1, 0, out, 2, &n, &more), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(more, 1);
    std::vector<int32_t> keys{out[0], out[5]};
    // Resuming at 2, the number already received, yields the one layer left; only out[0] is new,
    // as out[5] still holds a key of the first batch.
    ASSERT_EQ(aoIdxPartLayers(1, 2, out, 2, &n, &more), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(more, 0);
    keys.push_back(out[0]);
    // Sorted because the test does not depend on the order in which layers are delivered, only on
    // each coming once.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<int32_t>{a, b, c}));
    EXPECT_EQ(aoIdxPartLayers(2, 0, out, 2, &n, &more), 0);  // no index
    EXPECT_EQ(n, 0);
}

}  // namespace display_partgroups_test
