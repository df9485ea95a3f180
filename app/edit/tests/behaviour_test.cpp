// Layer behaviour programs run by change notices on the layer drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/levels.h"
#include "cmdlang/programstack.h"
#include "edit/behaviour.h"
#include "edit/edithooks.h"
#include "edit/notice.h"
#include "edit/services.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "noticefixture.h"

namespace {

using edittest::messages;

// Stores behaviour programs on model layers and sends change notices for their elements, then
// checks the links, messages and caches that result. A layer's data word 1 names its behaviour
// record. That record holds a pair of words for each notice type: the record of the program text
// and the record of its compiled form. A notice loads the layer's programs, compiling where
// needed, and runs the one for its type.
class Behaviour : public edittest::NoticeDrawing {
protected:
    // A record holding the text as bytes.
    static int32_t textRecord(const std::string& text)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        // Rounded up to whole words with zero bytes behind the text: the five characters of KEEP;
        // take two words.
        std::vector<int32_t> words((text.size() + 3) / 4, 0);
        std::memcpy(words.data(), text.data(), text.size());
        if (!words.empty()) m_a4pdn(r, 1, static_cast<int32_t>(words.size()), words.data());
        return r;
    }
    // Gives model layer number n the program of notice type t; the
    // behaviour record.
    static int32_t program(int32_t n, int32_t t, const std::string& text, int32_t compiled = 0)
    {
        const int32_t layer = b0GetLayerId(3, n);
        // An existing behaviour record is used again, so a second call for the same layer replaces
        // one program and keeps the others.
        int32_t record = m_a4gdsz(layer) >= 1 ? m_a4gd(layer, 1) : 0;
        if (record <= 0) {
            EXPECT_EQ(m_a4cd(&record), 0);
            // Twenty zero words are ten pairs, so t may run from 1 to 10. Type 6 uses words 11 and
            // 12.
            const std::vector<int32_t> none(20, 0);
            m_a4pdn(record, 1, 20, none.data());
            m_a4pd(layer, 1, record);
        }
        m_a4pd(record, 2 * t - 1, textRecord(text));
        // The default 0 names no compiled record. Writing it also drops the one that belonged to
        // an earlier text.
        m_a4pd(record, 2 * t, compiled);
        return record;
    }
    static std::vector<int32_t> related(int32_t a, int32_t r)
    {
        std::vector<int32_t> ids(16);
        int32_t n = 0, cursor = 0;
        m_a4sf(a, r, ids.data(), 16, &n, &cursor);
        ids.resize(static_cast<size_t>(n));
        return ids;
    }
};

TEST_F(Behaviour, TwoNoticesForOneLayerLoadOnce)
{
    program(2, 6, "KEEP;");
    auto keys = elements(2, 2);
    // The counter is compared by difference, as loads made before this point are in it too.
    const int32_t before = kv::edit::behaviourLoadsForTest();
    EXPECT_EQ(b0ceModified(keys.data(), 1), 0);
    EXPECT_EQ(b0ceModified(keys.data() + 1, 1), 0);
    EXPECT_EQ(kv::edit::behaviourLoadsForTest() - before, 1);
    // The pairs are indexed from 0, so notice type 6 is at index 5.
    EXPECT_GT(BehaviourProgramTable.pairs[5][1], 0);
}

TEST_F(Behaviour, TakingOutUnlinksEveryAttachedPartnerNotTakenOut)
{
    program(2, 2, "ATTACHED 'NONE';");
    auto keys = elements(2, 2);
    auto other = elements(4, 4);
    m_a4l(keys[0], 8, other[0], 7);
    // This partner is taken out in the same call. Its link must survive, while the one to the
    // element of layer 4 goes.
    m_a4l(keys[0], 8, keys[1], 7);
    EXPECT_EQ(b0ceDeletedB(keys.data(), 2), 0);
    EXPECT_TRUE(related(keys[0], 8).size() == 1 && related(keys[0], 8)[0] == keys[1]);
}

TEST_F(Behaviour, ElementSetNamesLinkOverlappingElementsOfTheGroup)
{
    file(3, 2, 1);  // an element of L2 in group G1, beside L1's
    auto mine = elements(2, 2);
    auto theirs = elements(3, 2);
    ASSERT_EQ(theirs.size(), 1u);
    kv::edit::EditDisplayHooks s{};
    // Every element offered is flagged as overlapping, so the links depend only on which elements
    // are offered.
    s.bgpchk = [](int32_t, const int32_t*, int32_t n, int32_t, int32_t* flags) {
        for (int32_t i = 0; i < n; ++i) flags[i] = 1;
        return int32_t{0};
    };
    kv::edit::setEditDisplayHooks(&s);
    program(2, 6, "ATTACH '@@L2';");
    EXPECT_EQ(b0ceModified(mine.data(), 1), 0);
    // Without a window database every layer's class is "意味無し": the
    // element sets of all layers are named, and the group's other elements
    // overlap.
    auto linked = related(mine[0], 7);
    std::sort(linked.begin(), linked.end());
    std::vector<int32_t> expected = {mine[1], theirs[0]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(linked, expected);
    // The link can be followed from the other side too: 7 leads from the changed element and 8
    // back to it.
    EXPECT_TRUE(related(theirs[0], 8).size() == 1);
    // No argument: nothing happens.
    program(2, 6, "ATTACH;");
    b0BehaviourLoad(0);  // the cache is keyed by the owner: forget it
    EXPECT_EQ(b0ceModified(mine.data() + 1, 1), 0);
    EXPECT_TRUE(related(mine[1], 7).empty());
    // Otherwise the next test would also find everything overlapping.
    kv::edit::setEditDisplayHooks(nullptr);
}

TEST_F(Behaviour, TooManyArgumentsEndTheNoticeNotTheProcess)
{
    program(2, 6, "KEEP 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21;");
    auto keys = elements(2, 2);
    // Flags, program stack and level count are taken before the notice. The abandoned program must
    // leave all three as they were, or the next command would start inside it.
    const auto flags = watchedFlags();
    const int32_t depth = acProgramStackDepth();
    const int32_t levels = acLevelCount();
    EXPECT_EQ(b0ceModified(keys.data(), 1), 14);
    bool seen = false;
    for (const auto& m : messages())
        if (m.number == 10024 && m.value == 21) seen = true;
    EXPECT_TRUE(seen);
    EXPECT_EQ(watchedFlags(), flags);
    EXPECT_EQ(acProgramStackDepth(), depth);
    EXPECT_EQ(acLevelCount(), levels);
}

TEST_F(Behaviour, StoredWordsTheCompilerNeverEmitsAreCompiledAgain)
{
    int32_t junk = 0;
    ASSERT_EQ(m_a4cd(&junk), 0);
    // Three words under a valid record id, so only their content can tell the loader not to run
    // them.
    const int32_t bad[3] = {987654, -5, 123456789};
    m_a4pdn(junk, 1, 3, bad);
    program(2, 6, "KEEP;", junk);
    b0BehaviourLoad(b0GetLayerId(3, 2));
    // Start and end count from 1 and both belong to the program: its first word is area[start - 1]
    // and its length is end - start + 1.
    const auto [start, end] = BehaviourProgramTable.pairs[5];
    ASSERT_GT(start, 0);
    ASSERT_GE(end, start);
    const int32_t* area = b0BehaviourArea();
    EXPECT_NE(area[start - 1], 987654);
    // The new code is written into the same record in place of the three bad words, and must match
    // the loaded program word for word.
    ASSERT_EQ(m_a4gdsz(junk), end - start + 1);
    for (int32_t i = 0; i <= end - start; ++i) EXPECT_EQ(m_a4gd(junk, i + 1), area[start - 1 + i]);
    // The notice runs it.
    auto keys = elements(2, 2);
    EXPECT_EQ(b0ceModified(keys.data(), 1), 0);
}

TEST_F(Behaviour, NamesResolveToLayersOrTheirElementSets)
{
    // Without a window database every name's class is "意味無し": all five
    // model layers match.
    const int32_t layers = 5;
    int32_t out[16] = {}, count = 0;
    EXPECT_EQ(b0KindSetsByName("L3", -1, out, 16, &count), 0);
    ASSERT_EQ(count, layers);
    for (int32_t i = 0; i < layers; ++i) EXPECT_EQ(out[i], b0GetLayerId(3, i + 1));
    EXPECT_EQ(b0KindSetsByName("@@L3", -1, out, 16, &count), 0);
    ASSERT_EQ(count, 2 * layers);
    // With the prefix @@ the five layers come first and their element sets, reached through
    // relation 7, follow in the same order from index 5.
    for (int32_t i = 0; i < layers; ++i) EXPECT_EQ(out[layers + i], m_a4sf1(b0GetLayerId(3, i + 1), 7));
    azerr = 0;
    count = 0;
    EXPECT_EQ(b0KindSetsByName("L3", -1, out, 2, &count), 1);
    EXPECT_EQ(azerr, 1);
    // With room for two, the count is what was stored, not the five that match.
    EXPECT_EQ(count, 2);
}

}  // namespace
