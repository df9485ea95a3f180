// Alternative sets in relation slots: conditions, keyed and ranged choice,
// the legacy upgrade, and the searches that expand or resolve them.
#include <algorithm>
#include <string>
#include <vector>

#include "accessdb.h"
#include "db/altsets.h"
#include "db/options.h"
#include "db/relations.h"
#include "hlwa4/recordlayer.h"

namespace altsets_cases {

using accesstest::AccessDatabase;
using Words = std::vector<int32_t>;

// Builds small alternative sets, links them into a relation slot of a record and checks what the
// lookup and search calls return for that slot. A set's words lay out its entries, and the links
// made afterwards put the members at the places those entries leave for them. Option lists decide
// between keyed entries, and selection keys between ranged ones. Both are program-wide state, as
// are the ranged mode and the search in progress, so the fixture clears options and keys on both
// sides of a case. The remaining cases cover slot listing, the in-place upgrade of old sets and
// undo of the mode.
class AltSets : public AccessDatabase {
protected:
    void SetUp() override
    {
        // The base goes first: it opens the databases and installs the shell doubles that the
        // access calls below work against.
        AccessDatabase::SetUp();
        kv::db::resetOptionStore();
        b4DbInit();
        b4SetSelectKeys(nullptr, 0);
    }
    void TearDown() override
    {
        // Keys and options are dropped while the drawing is still open; the base closes the
        // databases last.
        b4SetSelectKeys(nullptr, 0);
        kv::db::resetOptionStore();
        b4DbTerm();
        AccessDatabase::TearDown();
    }
    // The first component separates the two sorts of record built here: 1 for a plain figure, 2
    // for an alternative set. The second holds the figure's code or the set's subkind.
    static int32_t figure(int32_t code = 4)
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        return id;
    }
    // An alternative set of the subkind with its words; links: (position,
    // member) pairs made afterwards.
    static int32_t altSet(int32_t subkind, const Words& words, const std::vector<std::pair<int32_t, int32_t>>& links)
    {
        // Subkind 3 is a keyed set, whose entry is a word count, that many condition words and a
        // member place. Subkind 0 is a ranged set with six words an entry, the member at the
        // sixth. Positions count from 1, so {2, 1, 5, 0} has its member at 4.
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 2);
        m_a4pci2(id, subkind);
        if (!words.empty()) m_a4pdn(id, 1, static_cast<int32_t>(words.size()), words.data());
        // Links come after the words because the member places must exist first. A position may be
        // repeated, which gives one entry several members.
        for (const auto& [position, member] : links) m_a4l(id, position, member, 0);
        return id;
    }
    static void options(std::initializer_list<std::pair<int32_t, int32_t>> current)
    {
        // Makes a list named after its own number, gives it one key and makes that key current, so
        // {1, 2} lets the condition pair (1, 2) hold.
        for (const auto& [option, key] : current) {
            const std::string name = std::to_string(option);
            b4OptCreate(option, name.data(), static_cast<int32_t>(name.size()));
            b4OptKeyAdd(option, key, nullptr, 0);
            b4OptSetCurrent(option, key);
        }
    }
    static Words searchAll(int32_t a, int32_t r, int32_t room)
    {
        // The buffer is reused from call to call, so only the n ids just delivered are appended. A
        // zero cursor both starts the search and marks its end; a small room therefore tests the
        // continuation.
        Words all(static_cast<size_t>(room), 0);
        Words out;
        int32_t n = 0, cursor = 0;
        do {
            b4SearchRel(a, r, all.data(), room, &n, &cursor);
            out.insert(out.end(), all.begin(), all.begin() + n);
        } while (cursor != 0);
        return out;
    }
};

TEST_F(AltSets, ConditionsAreEvaluatedInPostfix)
{
    options({{1, 2}, {3, 9}});
    struct Case {
        Words words;
        int32_t status, value;
    };
    // Words are read in pairs: (list, key) pushes whether that key is current, and (0, operator)
    // combines values, 114 as and, 115 as or. In the first case list 1 gives 1 and list 3, at key
    // 9 instead of 4, gives 0, so the and gives 0. Exactly one value must remain at the end,
    // otherwise the status is 2.
    const Case cases[] = {
        {{1, 2, 3, 4, 0, 114}, 0, 0},   // list 3 has key 9
        {{1, 2, 3, 9, 0, 114}, 0, 1},
        {{1, 2, 3, 4, 0, 115}, 0, 1},
        {{1, 5, 3, 4, 0, 115}, 0, 0},
        {{1, 2, 0, 114}, 2, 0},         // an operator short of values
        {{1, 2, 0, 116}, 2, 0},
        {{1, 2, 3, 9}, 2, 0},           // two values left
        {{5, 7}, 0, 1},                 // list 5 missing: true
        {{-1, 3, 1, 2}, 0, 1},          // a negative pair is skipped
    };
    for (const auto& c : cases) {
        // Starts at -1 so that a successful call which leaves the result unset is noticed. After a
        // failure the value is not looked at.
        int32_t value = -1;
        EXPECT_EQ(b4CondEval(c.words.data(), static_cast<int32_t>(c.words.size()), &value), c.status);
        if (c.status == 0) {
            EXPECT_EQ(value, c.value);
        }
    }
    Words deep;
    // Twenty-one values without an operator overfill the evaluation stack. That is status 1,
    // distinct from the 2 given for values left over.
    for (int i = 0; i < 21; ++i) deep.insert(deep.end(), {1, 2});
    int32_t value = 0;
    EXPECT_EQ(b4CondEval(deep.data(), static_cast<int32_t>(deep.size()), &value), 1);
}

TEST_F(AltSets, AKeyedSetChoosesTheFirstEntryThatHolds)
{
    options({{1, 2}, {3, 4}});
    const int32_t a = record(2), x = figure(), y = figure(), z = figure();
    // (1,5) -> x; (1,2)(3,4)(0,114) -> y; (3,4) -> z
    const int32_t s = altSet(3, {2, 1, 5, 0, 6, 1, 2, 3, 4, 0, 114, 0, 2, 3, 4, 0}, {{4, x}, {12, y}, {16, z}});
    // Slot 5 holds the set, not its members; the calls below have to look through it.
    m_a4l(a, 5, s, 0);
    int32_t range[2], keys[2], result = 0;
    EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), y);
    int32_t first = 0;
    EXPECT_EQ(b4FirstRelated(a, 5, &first), y);
    // A search lists the members of all entries whether or not their conditions hold, unlike the
    // two choosing calls above.
    EXPECT_EQ(searchAll(a, 5, 10), (Words{x, y, z}));

    // Nothing holds: the set itself from b4ksf, nothing from b4FirstRelated.
    b4OptSetCurrent(1, 9);
    // With both lists at key 9 none of the three conditions holds: (1,5) and (3,4) fail alone, and
    // the and of (1,2) with (3,4) fails too.
    b4OptSetCurrent(3, 9);
    EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), s);
    EXPECT_EQ(b4FirstRelated(a, 5, &first), 0);

    // With the switch off every member counts, in order.
    b4OptSwitchSet(0);
    // x is chosen although its condition (1,5) does not hold, because conditions are no longer
    // consulted.
    EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), x);
}

TEST_F(AltSets, AMalformedConditionNeverSelectsAndANewSearchRestartsTheOld)
{
    options({{1, 2}});
    const int32_t a = record(2), x = figure(), y = figure();
    // The first entry's condition is (1,2)(0,114), an and with a single value. Its evaluation
    // fails, which counts as not holding, so the choice passes on to y at position 10.
    const int32_t s = altSet(3, {4, 1, 2, 0, 114, 0, 2, 1, 2, 0}, {{6, x}, {10, y}});
    m_a4l(a, 5, s, 0);
    int32_t range[2], keys[2], result = 0;
    EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), y);

    // The search state is the program's: starting another enumeration ends
    // the one in progress, whose cursor then continues the new one.
    const int32_t b = record(2), m1 = figure(), m2 = figure(), m3 = figure();
    const int32_t three = altSet(3, {2, 1, 2, 0}, {{4, m1}, {4, m2}, {4, m3}});
    m_a4l(b, 5, three, 0);
    int32_t id = 0, n = 0, first = 0, second = 0;
    // Room for one id leaves members of the three-member entry outstanding, so the cursor stays
    // non-zero and there is a search to interrupt.
    b4SearchRel(b, 5, &id, 1, &n, &first);
    ASSERT_NE(first, 0);
    b4SearchRel(a, 5, &id, 1, &n, &second);
    EXPECT_EQ(id, x);
    b4SearchRel(b, 5, &id, 1, &n, &first);
    EXPECT_EQ(id, x);   // a's set from the cursor's place, not b's next member
}

TEST_F(AltSets, KeyedMembersComeOneByOneWithTheirConditions)
{
    const int32_t a = record(2), m1 = figure(), m2 = figure(), m3 = figure(), m4 = figure();
    // The first entry, under (7,1), carries three members at position 4; the second, under (8,2),
    // carries one at position 8.
    const int32_t s = altSet(3, {2, 7, 1, 0, 2, 8, 2, 0}, {{4, m1}, {4, m2}, {4, m3}, {8, m4}});
    m_a4l(a, 5, s, 0);
    // Room 1: one member a call, the cursor non-zero until the last.
    Words got;
    int32_t id = 0, n = 0, cursor = 0, calls = 0;
    // The limit on calls keeps a cursor that never returns to zero from hanging the test.
    do {
        b4SearchRel(a, 5, &id, 1, &n, &cursor);
        if (n == 1) got.push_back(id);
        ++calls;
    } while (cursor != 0 && calls < 10);
    EXPECT_EQ(got.size(), 4u);
    EXPECT_EQ(got.back(), m4);

    int32_t lists[8], keys[8], ids[8], count = 0;
    cursor = 0;
    ASSERT_EQ(b4FirstRelatedKeyed(a, 5, lists, keys, ids, 8, &count, &cursor), 0);
    EXPECT_EQ(count, 4);
    // The condition is repeated for each member, so the three arrays run in parallel: three times
    // (7,1), then (8,2).
    EXPECT_EQ(Words(lists, lists + 4), (Words{7, 7, 7, 8}));
    EXPECT_EQ(Words(keys, keys + 4), (Words{1, 1, 1, 2}));
    EXPECT_EQ(cursor, 0);
    ASSERT_EQ(b4getkidl3(a, lists, 8, &count), 0);
    // Here a list number comes once however many members it governs. Room for one of the two gives
    // status 1.
    EXPECT_EQ(Words(lists, lists + count), (Words{7, 8}));
    EXPECT_EQ(b4getkidl3(a, lists, 1, &count), 1);

    const int32_t b = record(2);
    // A condition of two pairs cannot be given as one list and one key per member, so the keyed
    // call answers 4. An empty slot answers 2.
    const int32_t two = altSet(3, {4, 1, 2, 3, 4, 0}, {{6, m1}});
    m_a4l(b, 5, two, 0);
    EXPECT_EQ(b4FirstRelatedKeyed(b, 5, lists, keys, ids, 8, &count, &cursor), 4);
    const int32_t c = record(2);
    EXPECT_EQ(b4FirstRelatedKeyed(c, 5, lists, keys, ids, 8, &count, &cursor), 2);
}

TEST_F(AltSets, ARangedSetListsItsDefaultFirstAndChoosesByKeys)
{
    const int32_t a = record(2), d = figure(), t1 = figure(), t2 = figure();
    // The first entry has its bounds reversed, maximum before minimum, which marks the default.
    // The others begin with their two keys, 10,10 and 20,20, and the fifth word is a value of the
    // entry's own.
    const int32_t s = altSet(0,
                             {azimax, azimin, azimax, azimin, 0, 0, 10, 10, 0, 0, 501, 0, 20, 20, 0, 0, 502, 0},
                             {{6, d}, {12, t1}, {18, t2}});
    m_a4l(a, 5, s, 0);
    EXPECT_EQ(searchAll(a, 5, 10), (Words{d, t1, t2}));
    EXPECT_EQ(searchAll(a, 5, 2), (Words{d, t1, t2}));
    int32_t first = 0;
    EXPECT_EQ(b4FirstRelated(a, 5, &first), d);

    int32_t range[2], keys[2], result = 0;
    EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), d);   // no selection keys
    struct Case {
        int32_t key0, chosen, k0;
    };
    // The entry with the smallest key not below the asked one is taken: 5 goes to 10 and 15 to 20.
    // Above the largest key the last entry serves, so 25 also gives 20.
    const Case cases[] = {{5, t1, 10}, {15, t2, 20}, {25, t2, 20}};
    for (const auto& c : cases) {
        b4SetSelectKeys(&c.key0, 1);
        EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), c.chosen) << c.key0;
        EXPECT_EQ(keys[0], c.k0);
        // The entry's third and fourth words are both 0, which is reported as a range open at both
        // ends.
        EXPECT_EQ(range[0], azimin);
        EXPECT_EQ(range[1], azimax);
    }
    const int32_t two[2] = {20, 20};
    b4SetSelectKeys(two, 2);
    EXPECT_EQ(b4ksfFirst(a, 5, range, keys, &result), t2);

    const int32_t five[5] = {1, 2, 3, 4, 5};
    // Five keys are more than can be kept: two are read back. The smaller room then limits the
    // count to one.
    b4SetSelectKeys(five, 5);
    int32_t got[4], n = 0;
    b4GetSelectKeys(got, 4, &n);
    EXPECT_EQ(n, 2);
    b4GetSelectKeys(got, 1, &n);
    EXPECT_EQ(n, 1);

    // The entry of a record.
    b4SetSelectKeys(nullptr, 0);
    int32_t words[8], count = 0;
    EXPECT_EQ(b4EntryOfRecord(t2, words, &count), 1);
    // The entry's own five words come back without the member place.
    EXPECT_EQ(Words(words, words + count), (Words{20, 20, 0, 0, 502}));
    int32_t status = 0;
    shell_.scope = {15};
    EXPECT_EQ(b4RangeOfRecord(t1, range, &status), 1);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(b4EntryOfRecord(a, words, &count), 0);
}

TEST_F(AltSets, ALegacyRangedSetIsUpgradedInPlace)
{
    const int32_t ref1 = record(2), ref2 = record(2), attr1 = figure(), attr2 = figure();
    const Words k1{11, 12}, k2{21, 22};
    m_a4pdn(attr1, 1, 2, k1.data());
    m_a4pdn(attr2, 1, 2, k2.data());
    m_a4l(ref1, 6, attr1, 0);
    m_a4l(ref2, 6, attr2, 0);

    const int32_t m = figure();
    // An old set is five words: two bounds, two reference records and the member. The keys are not
    // in it but in the attribute figure at slot 6 of a reference. With the same reference twice,
    // one six-word entry results: keys 11,12, bounds 100,200, the reference and the member.
    const int32_t same = altSet(0, {100, 200, ref1, ref1}, {{5, m}});
    b4RangeUpgrade(same);
    EXPECT_EQ(data(same), (Words{11, 12, 100, 200, ref1, m}));
    EXPECT_EQ(m_a4sf1(same, 6), m);

    const int32_t n = figure();
    // Different references give two entries, each with its own keys and one bound, the other bound
    // being 0. The member n is then linked from both, at 6 and 12.
    const int32_t both = altSet(0, {100, 200, ref1, ref2}, {{5, n}});
    b4RangeUpgrade(both);
    const Words w = data(both);
    ASSERT_EQ(w.size(), 12u);
    EXPECT_EQ(Words(w.begin(), w.begin() + 5), (Words{11, 12, 100, 0, ref1}));
    EXPECT_EQ(Words(w.begin() + 6, w.begin() + 11), (Words{21, 22, 0, 200, ref2}));
    EXPECT_EQ(m_a4sf1(both, 6), n);
    EXPECT_EQ(m_a4sf1(both, 12), n);

    const Words six = data(same);
    b4RangeUpgrade(same);   // any other size: nothing
    EXPECT_EQ(data(same), six);
}

TEST_F(AltSets, OnlyASingleRelatedSetIsExpanded)
{
    const int32_t a = record(2), plain = figure(), m = figure();
    const int32_t s = altSet(3, {2, 1, 1, 0}, {{4, m}});
    m_a4l(a, 5, plain, 0);
    m_a4l(a, 5, s, 0);
    const Words got = searchAll(a, 5, 10);
    // With a second record in the slot the set is returned as itself, and its member m does not
    // appear.
    EXPECT_EQ(got.size(), 2u);
    EXPECT_NE(std::find(got.begin(), got.end(), s), got.end());
}

TEST_F(AltSets, SlotsLeavesAndClosedLists)
{
    const int32_t a = record(2), b = record(2), f = figure();
    // Plain data words at 2 and 3 must not be listed as slots; only 7 and 60 hold relations.
    m_a4pd(a, 2, 77);
    m_a4pd(a, 3, 78);
    m_a4l(a, 7, b, 8);
    m_a4l(a, 60, f, 0);
    int32_t slots[4], n = 0, cursor = 0;
    ASSERT_EQ(b4RelSlots(a, slots, 4, &n, &cursor), 0);
    EXPECT_EQ(Words(slots, slots + n), (Words{7, 60}));
    EXPECT_EQ(b4RelSlots(a, slots, 1, &n, &cursor), 0);
    EXPECT_EQ(Words(slots, slots + n), (Words{7}));
    EXPECT_NE(cursor, 0);
    EXPECT_EQ(b4RelSlots(a, slots, 1, &n, &cursor), 0);
    EXPECT_EQ(Words(slots, slots + n), (Words{60}));
    EXPECT_EQ(cursor, 0);
    EXPECT_EQ(b4RelSlots(a, slots, 0, &n, &cursor), 2);

    const int32_t list[] = {a};
    // The link at 7 goes to b, outside the list, so it leaves. Slot 21 is empty, and once b is
    // listed too the link stays inside.
    EXPECT_EQ(b4RelLeaves(a, 7, list, 1), 1);
    EXPECT_EQ(b4RelLeaves(a, 21, list, 1), 0);
    const int32_t both[] = {a, b};
    EXPECT_EQ(b4RelLeaves(a, 7, both, 2), 0);
    EXPECT_EQ(b4RelClosed(both, 2, 0, nullptr, 0), 0);
    const int32_t r7 = 7;
    EXPECT_EQ(b4RelClosed(list, 1, 1, &r7, 1), 1);
    EXPECT_EQ(b4RelClosed(list, 1, 2, &r7, 1), 0);
    int32_t owner = -1;
    EXPECT_EQ(b4SharedRecord(a, &owner), 0);
}

// A change of the ranged-lookup mode is an undo step of its own: undo gives
// the mode before it back, redo the new one.
TEST_F(AltSets, TheRangedModeIsTakenBackByUndo)
{
    EXPECT_EQ(b4GetRangedMode(), 1) << "1 at start";
    // The undo double drops entries added outside a step, so the change must be made within one.
    shell_.undo.begin();
    b4SetRangedMode(0);
    shell_.undo.end();
    EXPECT_EQ(b4GetRangedMode(), 0);
    // A single status shows that the step holds one restore entry. Redo works only because that
    // callback registers its opposite while it is replayed.
    EXPECT_EQ(shell_.undo.undo(), (std::vector<int32_t>{0}));
    EXPECT_EQ(b4GetRangedMode(), 1);
    EXPECT_EQ(shell_.undo.redo(), (std::vector<int32_t>{0}));
    EXPECT_EQ(b4GetRangedMode(), 0);
    b4SetRangedMode(7);
    EXPECT_EQ(b4GetRangedMode(), 1) << "any non-zero mode is 1";
}

}  // namespace altsets_cases
