// Building and editing keyed and ranged alternative sets.
#include <algorithm>
#include <string>
#include <vector>

#include "accessdb.h"
#include "attributes/api.h"
#include "db/altsets.h"
#include "db/keyededit.h"
#include "db/options.h"
#include "db/services.h"
#include "hlwa4/namedset.h"
#include "db/relations.h"
#include "kvtest/diagnostics.h"

namespace keyededit_cases {

using accesstest::AccessDatabase;
using Ids = std::vector<int32_t>;

// Shared ground for the cases: slot 5 of a record is the field under edit. It holds nothing, plain
// members, or one set whose data words carry conditions and link words. The helpers fix that slot,
// so a case names just the owner, the condition and the member.
class KeyedEdit : public AccessDatabase {
protected:
    // The database must be open before b4DbInit runs. TearDown undoes the two steps in the
    // opposite order, so b4DbTerm still finds the database open.
    void SetUp() override
    {
        AccessDatabase::SetUp();
        b4DbInit();
    }
    void TearDown() override
    {
        b4DbTerm();
        AccessDatabase::TearDown();
    }
    // The two codes mark the record as an ordinary alternative. Cases that need another sort of
    // record overwrite one of them afterwards, such as 103 for a reference record or 3 for an
    // attribute.
    static int32_t member()
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, 7);
        return id;
    }
    // Gives the records linked at slot r of a, sorted by id, so a comparison does not depend on
    // the order in which they were linked. The buffer takes at most 100, which is ample for these
    // cases.
    static Ids related(int32_t a, int32_t r)
    {
        Ids out(100);
        int32_t n = 0, cursor = 0;
        m_a4sf(a, r, out.data(), 100, &n, &cursor);
        out.resize(size_t(n));
        std::sort(out.begin(), out.end());
        return out;
    }
    // Gives whatever is linked first at slot 5, a set or a plain record, and 0 for an empty field.
    // Callers must therefore check what they got, as the first case does with isAlternativeSet.
    static int32_t setOf(int32_t a) { return m_a4sf1(a, 5); }
    static int32_t put(int32_t a, Ids cond, int32_t d) { return b4kl3(a, 5, cond.data(), int32_t(cond.size()), d, 0); }
    static bool alive(int32_t id) { return m_a4vc(id) == 1; }
};

// A keyed entry is stored as the number of condition words, the condition words, then a link word.
// With two condition words that is 4 words, so the first entry's members hang on slot 4, the
// second's on 8 and the third's on 12.
TEST_F(KeyedEdit, InsertMakesTheSetAndFilesUnderExistingOrNewConditions)
{
    const int32_t a = record(2), d1 = member(), d2 = member(), d3 = member();
    ASSERT_EQ(put(a, {1, 1}, d1), 0);
    const int32_t s = setOf(a);
    ASSERT_TRUE(kv::db::isAlternativeSet(s));
    EXPECT_EQ(m_a4gc(s, 13), 3);
    // The four words are 2, 1, 1 and the link word.
    EXPECT_EQ(data(s).size(), 4u);
    EXPECT_EQ(related(s, 4), Ids{d1});
    ASSERT_EQ(put(a, {1, 1}, d2), 0);   // the same condition: no new entry
    EXPECT_EQ(data(s).size(), 4u);
    EXPECT_EQ(related(s, 4), (Ids{d1, d2}));
    ASSERT_EQ(put(a, {1, 2}, d3), 0);
    EXPECT_EQ(data(s).size(), 8u);
    EXPECT_EQ(related(s, 8), Ids{d3});

    // Over the single record d itself; another single record is refused.
    const int32_t a2 = record(2), d = member(), other = member();
    // Linked straight to the field, without a set, so put has to build the set around a record
    // that is already there.
    m_a4l(a2, 5, d, 0);
    ASSERT_EQ(put(a2, {4, 4}, d), 0);
    EXPECT_EQ(related(setOf(a2), 4), Ids{d});
    const int32_t a3 = record(2);
    m_a4l(a3, 5, other, 0);
    // Status 1 leaves the field as it was: the old record is still linked directly and no set has
    // been made.
    EXPECT_EQ(put(a3, {4, 4}, d1), 1);
    EXPECT_EQ(setOf(a3), other);

    // Over a list that holds d: the list becomes the entry's link and its
    // members learn the new slot; a list without d is refused.
    const int32_t a4 = record(2), x1 = member(), x2 = member();
    m_a4l(a4, 5, x1, 0);
    m_a4l(a4, 5, x2, 0);
    // A list without the member gives 3, where a single other record gave 1, so a caller can tell
    // the two refusals apart.
    EXPECT_EQ(put(a4, {9, 9}, d1), 3);
    ASSERT_EQ(put(a4, {9, 9}, x1), 0);
    const int32_t s4 = setOf(a4);
    EXPECT_EQ(related(s4, 4), (Ids{x1, x2}));
    // A member keeps its place in its holder as the holder's m_a4gcsz value plus the slot. Moving
    // the list from slot 5 of a4 to slot 4 of the set changes both parts of that sum, and x2 must
    // be updated although the call named just x1.
    EXPECT_EQ(m_a4gc(x1, 11), m_a4gcsz(s4) + 4);
    EXPECT_EQ(m_a4gc(x2, 11), m_a4gcsz(s4) + 4);
}

// Each damaged set is given to four editing calls in turn. They must check the whole set before
// they change anything, because a refusal halfway would leave data and relations out of step.
TEST_F(KeyedEdit, DamagedSetsAreRefusedUnchanged)
{
    // A length past the data, a link word naming no record, one naming a
    // record that does not point back, and one member in two link words
    // (the kernel would stop on unlinking the second).
    const int32_t stray = member();
    // In the first case the count word 5 claims more condition words than the 4 stored words can
    // hold. The last case has two well-formed entries, {1, 1} and {1, 2}, whose link words are
    // filled in below.
    for (const Ids& stored : {Ids{5, 1, 1, 0}, Ids{2, 1, 1, 999999}, Ids{2, 1, 1, stray},
                              Ids{2, 1, 1, 0, 2, 1, 2, 0}}) {
        const int32_t a = record(2), s = member(), d = member();
        // These codes give the hand-built record the marks of a keyed set. The first test reads
        // the same 3 from a set that put made.
        m_a4pci1(s, 2);
        m_a4pci2(s, 3);
        m_a4pdn(s, 1, int32_t(stored.size()), stored.data());
        Ids words = stored;
        // Just the two-entry case has 8 words. The member is linked properly at slot 4, then its
        // id is written raw into word 8, so two words name it but one relation exists. The
        // expected words are adjusted to match.
        if (words.size() == 8) {
            const int32_t twice = member();
            m_a4l(s, 4, twice, 0);
            m_a4pd(s, 8, twice);
            words[3] = words[7] = twice;
        }
        m_a4l(a, 5, s, 0);
        const Ids cond{1, 1};
        EXPECT_EQ(put(a, cond, d), 2);
        EXPECT_EQ(b4KeyedDrop(a, 5, cond.data(), 2, 0, 0), 2);
        EXPECT_EQ(b4kdelTwin(a, 5, cond.data(), 2, 0), 2);
        // No status is checked here, so the comparison of the data and of the owner's link is what
        // shows that this call changed nothing.
        b4kdel(a, 5, 0, 0);
        EXPECT_EQ(data(s), words);
        EXPECT_EQ(m_a4sf1(a, 5), s);
    }
}

// The outcome of b4kdel depends on how many entries the set has: a single entry gives its members
// back to the field, while with two entries there is no one list to put back.
TEST_F(KeyedEdit, DissolvingASingleListedEntryPutsTheListBack)
{
    const int32_t a = record(2), x1 = member(), x2 = member();
    m_a4l(a, 5, x1, 0);
    m_a4l(a, 5, x2, 0);
    // The existing list goes under the condition as a whole, so x2 is in the entry too and must
    // come back with x1.
    ASSERT_EQ(put(a, {1, 1}, x1), 0);
    const int32_t s = setOf(a);
    b4kdel(a, 5, 0, 0);
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(related(a, 5), (Ids{x1, x2}));
    // The members' own record of their place must return to slot 5 of a, or later unlinking would
    // look in the dissolved set.
    EXPECT_EQ(m_a4gc(x1, 11), m_a4gcsz(a) + 5);

    // Two entries, nothing kept: every member nothing else holds goes.
    const int32_t b = record(2), y1 = member(), y2 = member();
    ASSERT_EQ(put(b, {1, 1}, y1), 0);
    ASSERT_EQ(put(b, {1, 2}, y2), 0);
    // Neither entry is preferred, so y1 and y2 are both deleted with the set and the field ends up
    // empty.
    b4kdel(b, 5, 0, 0);
    EXPECT_FALSE(alive(y1));
    EXPECT_FALSE(alive(y2));
    EXPECT_EQ(m_a4sf1(b, 5), 0);
}

// Works a three-entry set down step by step: one member of several, then a whole entry, then an
// entry's last member, then the last entry. Each step relies on the state the one before it left.
TEST_F(KeyedEdit, RemovalKeepsOtherMembersAndClosesTheGapOfAnEmptiedEntry)
{
    const int32_t a = record(2), m1 = member(), m2 = member(), m3 = member(), p = member(), q = member();
    // Three members share one condition, so they add one entry and not three. With the entries for
    // p and q the data comes to 3 × 4 = 12 words.
    for (int32_t m : {m1, m2, m3}) ASSERT_EQ(put(a, {1, 1}, m), 0);
    ASSERT_EQ(put(a, {1, 2}, p), 0);
    ASSERT_EQ(put(a, {1, 3}, q), 0);
    const int32_t s = setOf(a);
    const Ids c11{1, 1}, c12{1, 2};
    Ids out(3);
    int32_t count = 0;
    // Naming a member takes just that one out and reports it in out. The entry still has m1 and
    // m3, so its words stay and the size remains 12.
    ASSERT_EQ(b4KeyedRemove(1, a, 5, c11.data(), 2, m2, 0, out.data(), 3, &count), 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(out[0], m2);
    EXPECT_EQ(data(s).size(), 12u);
    EXPECT_EQ(related(s, 4), (Ids{m1, m3}));
    // Member 0 asks for the whole entry. Two members remain but the buffer has room for one, so
    // the call is refused with 1, and the later call still finds both.
    EXPECT_EQ(b4KeyedRemove(1, a, 5, c11.data(), 2, 0, 0, out.data(), 1, &count), 1);   // room
    // p belongs to {1, 2}, not to {1, 1}. The condition is found but the member is not in it,
    // which has its own status, 6.
    EXPECT_EQ(b4KeyedRemove(0, a, 5, c11.data(), 2, p, 0, out.data(), 3, &count), 6);
    // All of the first entry: the later entries move down with members.
    ASSERT_EQ(b4KeyedRemove(1, a, 5, c11.data(), 2, 0, 0, out.data(), 3, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(data(s).size(), 8u);
    // The set now begins with 2, 1, 2, so index 2 is the second condition word of the entry {1,
    // 2}. Its members must move with it: p from slot 8 to 4 and q from 12 to 8.
    EXPECT_EQ(data(s)[2], 2);
    EXPECT_EQ(related(s, 4), Ids{p});
    EXPECT_EQ(related(s, 8), Ids{q});
    // The condition {1, 1} went with its entry, so the same key that worked before now gives 2.
    EXPECT_EQ(b4KeyedDrop(a, 5, c11.data(), 2, 0, 0), 2);
    // The only member of the only entry: the keyed-set delete.
    ASSERT_EQ(b4KeyedDrop(a, 5, c12.data(), 2, p, 0), 0);
    // After p's entry has gone, {1, 3} with q is all that is left. Removing that last member
    // dissolves the set and links q directly at slot 5 again, so q is not lost. The pair form
    // takes the two condition words as separate arguments.
    ASSERT_EQ(b4KeyedDropPair(a, 5, 1, 3, q), 0);
    EXPECT_FALSE(alive(s));
    EXPECT_EQ(m_a4sf1(a, 5), q);
}

// Covers the statuses for a field without a set, then the choice of one variant, which turns a set
// back into a plain list.
TEST_F(KeyedEdit, PairRemovalStatusesAndFixingAVariant)
{
    const int32_t empty = record(2), plain = record(2), x = member();
    m_a4l(plain, 5, x, 0);
    Ids out(1);
    int32_t count = 0;
    // An empty field gives 103, and a field with a plain record but no set gives 104.
    EXPECT_EQ(b4KeyedRemovePair(0, empty, 5, 1, 1, x, out.data(), 1, &count), 103);
    EXPECT_EQ(b4KeyedRemovePair(0, plain, 5, 1, 1, x, out.data(), 1, &count), 104);

    // Fix keeps the matching entry's members; the others go unless held.
    const int32_t a = record(2), keep1 = member(), keep2 = member(), gone = member(), held = member();
    const int32_t holder = record(2);
    ASSERT_EQ(put(a, {1, 1}, keep1), 0);
    ASSERT_EQ(put(a, {1, 1}, keep2), 0);
    ASSERT_EQ(put(a, {1, 2}, gone), 0);
    ASSERT_EQ(put(a, {1, 3}, held), 0);
    // A second holder, at another slot of another record. This link is what lets held outlive the
    // set, while gone has no other holder and is deleted.
    m_a4l(holder, 6, held, 0);
    const int32_t s = setOf(a);
    ASSERT_EQ(b4KeyedFix(a, 5, 1, 1), 0);
    EXPECT_FALSE(alive(s));
    EXPECT_FALSE(alive(gone));
    EXPECT_TRUE(alive(held));
    // Both members of the chosen entry return to slot 5 as a list, and their stored place is
    // updated to match.
    EXPECT_EQ(related(a, 5), (Ids{keep1, keep2}));
    EXPECT_EQ(m_a4gc(keep1, 11), m_a4gcsz(a) + 5);
    // On a field without a set there is nothing to fix, and the call answers 2.
    EXPECT_EQ(b4KeyedFix(plain, 5, 1, 1), 2);

    // No entry matches: every alternative and the set go.
    const int32_t b = record(2), y = member();
    ASSERT_EQ(put(b, {1, 1}, y), 0);
    const Ids none{7, 7};
    // Condition {7, 7} matches no entry, so there is nothing to keep: y is deleted and the field
    // is left empty, but the status is still 0.
    ASSERT_EQ(b4kdelTwin(b, 5, none.data(), 2, 0), 0);
    EXPECT_FALSE(alive(y));
    EXPECT_EQ(m_a4sf1(b, 5), 0);
}

// A ranged entry has 6 words: key-from, key-to, two more words, a ref and the link word. Entry k,
// counted from 1, therefore starts at index 6(k - 1) and links at slot 6k. Entries are ordered by
// key-from and found by ref.
TEST_F(KeyedEdit, RangedEntriesStayInKeyOrderBehindTheDefault)
{
    const int32_t a = record(2), r0 = member(), m30 = member(), m10 = member(), m20 = member();
    m_a4l(a, 5, r0, 0);
    // The field already holds r0, so the first put makes two entries: a default for r0 and the new
    // range. The temporary list lives until the end of the full statement, so its data pointer
    // stays valid during the call.
    ASSERT_EQ(b4RangePut(a, 5, Ids{30, 40, 1, 2, 103}.data(), m30, 0), 0);
    ASSERT_EQ(b4RangePut(a, 5, Ids{10, 20, 1, 2, 101}.data(), m10, 0), 0);
    ASSERT_EQ(b4RangePut(a, 5, Ids{20, 30, 1, 2, 102}.data(), m20, 0), 0);
    const int32_t s = setOf(a);
    const Ids w = data(s);
    ASSERT_EQ(w.size(), 24u);
    // The puts came as 30, 10, 20 but are stored in ascending order. The default carries azimax as
    // its key-from and still stands first, so code that walks the keys must not expect the first
    // entry to be the smallest.
    EXPECT_EQ((Ids{w[0], w[6], w[12], w[18]}), (Ids{azimax, 10, 20, 30}));
    EXPECT_EQ(m_a4sf1(s, 6), r0);
    EXPECT_EQ(m_a4sf1(s, 12), m10);
    EXPECT_EQ(m_a4sf1(s, 24), m30);
    int32_t found = 0;
    Ids entry(5);
    // The search compares the ref word, here 102, and copies the five words before the link word.
    // A ref that is not found gives member 0.
    b4RangeFind(a, 5, 102, &found, entry.data());
    EXPECT_EQ(found, m20);
    EXPECT_EQ(entry, (Ids{20, 30, 1, 2, 102}));
    b4RangeFind(a, 5, 999, &found, entry.data());
    EXPECT_EQ(found, 0);

    // A moved ref changes place; the same key-from rewrites in place.
    ASSERT_EQ(b4RangePut(a, 5, Ids{35, 50, 1, 2, 101}.data(), m10, 0), 0);
    // Ref 101 moved from key 10 to 35, so the keys behind the default now run 20, 30, 35. Its
    // member moved along, from slot 12 to slot 24.
    EXPECT_EQ(data(s)[6], 20);
    EXPECT_EQ(data(s)[18], 35);
    EXPECT_EQ(m_a4sf1(s, 24), m10);
    ASSERT_EQ(b4RangePut(a, 5, Ids{20, 99, 1, 2, 102}.data(), m20, 0), 0);
    // Same ref and same key-from 20, so the entry keeps its place. Index 7 is the key-to of the
    // first entry behind the default, changed from 30 to 99.
    EXPECT_EQ(data(s)[7], 99);

    // An entry holding another record than the caller says: 2, unchanged.
    const std::string debug = kvtest::captureDiagnostics(
        [&] { EXPECT_EQ(b4RangeRemove(a, 5, Ids{0, 0, 0, 0, 102}.data(), m30, 0), 2); });
    EXPECT_NE(debug.find("b4RangeRemove"), std::string::npos);
    EXPECT_EQ(data(s).size(), 24u);
    // With the right member the entry goes. Three entries of 6 words remain, and m30 closes up
    // from slot 18 to 12.
    ASSERT_EQ(b4RangeRemove(a, 5, Ids{0, 0, 0, 0, 102}.data(), m20, 0), 0);
    EXPECT_EQ(data(s).size(), 18u);
    EXPECT_EQ(m_a4sf1(s, 12), m30);
    // Ref 102 is no longer in the set, which gives 1. The member argument is 0 here, so no
    // particular record is claimed.
    EXPECT_EQ(b4RangeRemove(a, 5, Ids{0, 0, 0, 0, 102}.data(), 0, 0), 1);

    // Removing the only entry dissolves the set and relinks the kept record.
    const int32_t b = record(2), only = member();
    // The field was empty, so there is no record to keep as a default and the set starts with this
    // one entry of 6 words.
    ASSERT_EQ(b4RangePut(b, 5, Ids{10, 20, 1, 2, 7}.data(), only, 0), 0);
    ASSERT_EQ(data(setOf(b)).size(), 6u);
    ASSERT_EQ(b4RangeRemove(b, 5, Ids{0, 0, 0, 0, 7}.data(), only, 0), 0);
    EXPECT_EQ(m_a4sf1(b, 5), only);
}

// The damage sits in the first entry, while the put below concerns the second. A correct entry
// must not be edited while another link word in the same set is wrong.
TEST_F(KeyedEdit, RangedSetsWithAStrayLinkWordAreRefusedUnchanged)
{
    // Rewritten in the file: a record that does not point back, and the
    // set's own entity (it lists the set, but not as a member: no default
    // relation to unlink through).
    for (const bool owner : {false, true}) {
        const int32_t a = record(2), m10 = member(), stray = member(), extra = member();
        ASSERT_EQ(b4RangePut(a, 5, Ids{10, 20, 1, 2, 101}.data(), m10, 0), 0);
        ASSERT_EQ(b4RangePut(a, 5, Ids{20, 30, 1, 2, 102}.data(), extra, 0), 0);
        const int32_t s = setOf(a);
        // Word 6 is the link word of ref 101's entry. Writing it raw leaves m10's relation in
        // place while the word names another record.
        m_a4pd(s, 6, owner ? a : stray);
        const Ids before = data(s);
        // The new key-from 5 would move ref 102 in front of ref 101, so accepting it would mean
        // shifting the damaged entry as well.
        EXPECT_EQ(b4RangePut(a, 5, Ids{5, 8, 1, 2, 102}.data(), extra, 0), 2);
        // Damage gives 3 here. Status 2 from this call already means that the entry holds another
        // record than the caller named.
        EXPECT_EQ(b4RangeRemove(a, 5, Ids{0, 0, 0, 0, 101}.data(), 0, 0), 3);
        b4kdel(a, 5, 0, 0);
        EXPECT_EQ(data(s), before);
        EXPECT_EQ(setOf(a), s);
    }
}

// A set may hold a member directly or through a reference record that stands for it. Unlinking
// must hand back the real member in both cases and leave the link word 0.
TEST_F(KeyedEdit, UnlinkingAReferenceRecordGivesItsTargetAndDeletesIt)
{
    int32_t s = 0;
    ASSERT_EQ(m_a4cd(&s), 0);
    m_a4pci1(s, 2);
    // One ranged entry whose link word, the sixth, is still empty. The links below fill slot 6.
    m_a4pdn(s, 1, 6, Ids{10, 20, 1, 2, 7, 0}.data());
    const int32_t ref = member(), target = member(), plain = member();
    // Code 103 turns the member into a reference record, and slot 5 of it leads to the record it
    // stands for.
    m_a4pci2(ref, 103);
    m_a4l(ref, 5, target, 0);
    m_a4l(s, 6, ref, 0);
    int32_t out = 0;
    b4UnlinkMember(s, 6, ref, 0, &out);
    EXPECT_EQ(out, target);
    EXPECT_FALSE(alive(ref));
    // The target must keep no relation to the deleted reference record, or it would seem to be
    // still in use.
    EXPECT_EQ(m_a4sf1(target, 0), 0);
    EXPECT_EQ(m_a4gdx(s, 6), 0);
    m_a4l(s, 6, plain, 0);
    b4UnlinkMember(s, 6, plain, 0, &out);
    // A plain member comes back as itself and stays alive. Deleting it, as is done with a
    // reference record, would destroy the caller's data.
    EXPECT_EQ(out, plain);
    EXPECT_TRUE(alive(plain));
    EXPECT_EQ(m_a4gdx(s, 6), 0);
}

// Stands outside the test because the callback captures nothing. The callback reads it when
// called, so the set may be created after the table is installed.
int32_t gAttributeSet = 0;

// Attaching needs three things arranged here: an option key, the figure services and an attribute
// table that names the class set. The refusals come first, while e is still unattached.
TEST_F(KeyedEdit, AttachFilesUnderAnOptionKeyAndMovesAttributesIntoTheirClassSet)
{
    kv::db::resetOptionStore();
    ASSERT_EQ(b4OptCreate(1, "o", 1), 0);
    ASSERT_EQ(b4OptKeyAdd(1, 1, nullptr, 0), 0);
    const FigureServices s = accesstest::shellServices();
    kv::db::setFigureServices(&s);
    AttributesApi attributes{};
    attributes.classAttributeSet = [](int32_t, int32_t* set) {
        *set = gAttributeSet;
        return int32_t{0};
    };
    kv::lateTable<AttributesApi>().install(&attributes);
    int32_t layer = 0, other = 0;
    m_a5cs("@@L1", 4, 2, &layer);
    m_a5cs("PLAIN", 5, 2, &other);
    m_a5cs("ATTR", 4, 10, &gAttributeSet);
    int32_t a = 0, b = 0;
    ASSERT_EQ(m_a4ci(layer, &a), 0);
    ASSERT_EQ(m_a4ci(other, &b), 0);
    const int32_t e = member();
    m_a4pci1(e, 3);   // an attribute record
    // The owners a and b differ just in the named set they were made in, so status 3 for b comes
    // from that set.
    EXPECT_EQ(b4KeyedAttach(b, 5, 1, 1, e), 3);
    // The option key created above is 1, 1. Key 9, 1 does not exist, and the call gives 2 before
    // it files anything.
    EXPECT_EQ(b4KeyedAttach(a, 5, 9, 1, e), 2);
    ASSERT_EQ(b4KeyedAttach(a, 5, 1, 1, e), 0);
    const int32_t set = setOf(a);
    // The option and its key become the two condition words of an ordinary keyed entry, so the
    // count word is 2 and the member hangs on slot 4.
    EXPECT_EQ(data(set)[0], 2);
    EXPECT_EQ(related(set, 4), Ids{e});
    // Beyond filing the record, the attach moved it into the set that the callback returned.
    EXPECT_EQ(m_a4gc(e, 4), gAttributeSet);
    // The option store outlives the test, so it is cleared again to keep option 1 out of later
    // cases.
    kv::db::resetOptionStore();
}

}  // namespace keyededit_cases
