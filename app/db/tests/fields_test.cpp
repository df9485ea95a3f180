// Record fields of structured figures: reading and writing by kind with
// links kept, reference lists, reversal, part keys and kind names.
#include <cstring>
#include <string>
#include <vector>

#include "accessdb.h"
#include "db/fields.h"
#include "db/relations.h"
#include "db/setstore.h"
#include "hlwa4/recordlayer.h"
#include "kindbuilder.h"

namespace fields_cases {

using accesstest::AccessDatabase;
using Words = std::vector<int32_t>;

constexpr int32_t kLinks = 140;    // 5, 6 single links; 7 a chain (members at their 5)
constexpr int32_t kMember = 141;   // its triple at word 5
constexpr int32_t kGroups = 50;    // 1 plain, then one-word groups from 2
constexpr int32_t kWide = 60;      // the same layout above code 57
constexpr int32_t kRun = 142;      // four plain fields, reference list = the run from 1
constexpr int32_t kPair = 143;     // four plain fields, reference list = fields 1 and 3
constexpr int32_t kFollow = 144;   // reference list of the record in field 1

// Each test gets its own database with hand-made kinds installed, builds figures with figure(),
// changes them through the a7 calls and checks the result with ints(), data() and alive(). Field
// numbers passed to the a7 calls count the entries of a kind, while the m_a4 calls take word
// numbers: field 1 of kLinks is the link at word 5.
class Fields : public AccessDatabase {
protected:
    void SetUp() override
    {
        AccessDatabase::SetUp();
        b4DbInit();
        // The chain entry {7, 5, 3, 1} and the member entry {5, 7, 2, 0} name each other's word,
        // so the two must change together. The entry with -1 steps back one entry, which makes
        // each word from 2 on a group of its own. The name is padded with blanks because the kind
        // name test expects them to be cut off.
        accesstest::KindBuilder()
            .kind(kLinks, {{5, 0, 1, 1}, {6, 0, 1, 1}, {7, 5, 3, 1}}, "LINKS   ")
            .kind(kMember, {{5, 7, 2, 0}})
            .kind(kGroups, {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, -1, 0}})
            .kind(kWide, {{1, 0, 0, 0}, {2, 0, 0, 0}, {0, 0, -1, 0}})
            .kind(kRun, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}})
            .reverse(kRun, 1, 1, -1)
            .kind(kPair, {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}})
            .reverse(kPair, 1, 1, 3)
            .kind(kFollow, {{1, 0, 0, 0}})
            .reverse(kFollow, 2, 1, 0)
            .reals(kRun, {5, 7})
            .install();
        ASSERT_EQ(b5init(), 0);
    }
    // Undoes SetUp in reverse order, so that the kinds installed here do not outlast the test.
    void TearDown() override
    {
        b5term(2);
        kv::db::clearKindTables();
        b4DbTerm();
        AccessDatabase::TearDown();
    }
    // Creates a record with 1 as its first class word and the kind's code as its second, then
    // writes the given words from word 1. Without words no data is written, and links can be added
    // afterwards.
    static int32_t figure(int32_t code, const Words& words = {})
    {
        int32_t id = 0;
        EXPECT_EQ(m_a4cd(&id), 0);
        m_a4pci1(id, 1);
        m_a4pci2(id, code);
        if (!words.empty()) m_a4pdn(id, 1, static_cast<int32_t>(words.size()), words.data());
        return id;
    }
    // Returns as many values as the read reports, so a comparison also checks the count. The check
    // is an EXPECT because an ASSERT can only return from a void function.
    static Words ints(int32_t f)
    {
        Words w(20);
        int32_t code = 0, n = 0;
        EXPECT_EQ(a7GetIntFields(f, &code, w.data(), 20, &n), 0);
        w.resize(size_t(n));
        return w;
    }
    static bool alive(int32_t id) { return m_a4vc(id) == 1; }
};

TEST_F(Fields, LinksAreReplacedAndUnownedTargetsDeletedUnlessKept)
{
    const int32_t f = figure(kLinks), a = figure(7), b = figure(7), c = figure(7);
    const Words first{a, b};
    ASSERT_EQ(a7PutFields(f, kLinks, 1, first.data(), 2), 0);
    // The kind has three fields, but its chain is still empty and adds no value, so two come back.
    EXPECT_EQ(ints(f), (Words{a, b}));
    // f links to a but stands under no entity itself, so a still counts as unowned. That is what
    // lets a later replacement delete such a target.
    EXPECT_EQ(a7IsUnowned(a), 1);

    // The same values: nothing unlinked, nothing deleted.
    ASSERT_EQ(a7PutFields(f, kLinks, 1, first.data(), 2), 0);
    EXPECT_TRUE(alive(a) && alive(b));

    // Swapped: both are among the new values and survive.
    const Words swapped{b, a};
    // A target may be deleted only after a look at all the new values. Judged field by field, a
    // would go when b takes the first field, although the second field is about to name it.
    ASSERT_EQ(a7PutFields(f, kLinks, 1, swapped.data(), 2), 0);
    EXPECT_EQ(ints(f), (Words{b, a}));
    EXPECT_TRUE(alive(a) && alive(b));

    // Replaced by c: the old target b goes with what it owns.
    const Words next{c, a};
    ASSERT_EQ(a7PutFields(f, kLinks, 1, next.data(), 2), 0);
    EXPECT_FALSE(alive(b));
    EXPECT_EQ(ints(f), (Words{c, a}));

    // A target owned by an entity stays.
    const int32_t owner = record(2), owned = figure(7);
    m_a4l(owner, 5, owned, 0);
    const int32_t g = figure(kLinks);
    const Words one{owned};
    ASSERT_EQ(a7PutFields(g, kLinks, 1, one.data(), 1), 0);
    EXPECT_EQ(a7IsUnowned(owned), 0);
    const Words zero{0};
    // A zero cuts the link and puts nothing in its place. The figure survives because the entity
    // still holds it at 5.
    ASSERT_EQ(a7PutFields(g, kLinks, 1, zero.data(), 1), 0);
    EXPECT_TRUE(alive(owned));
    EXPECT_EQ(a7PutFields(g, kRun, 1, zero.data(), 1), 1);   // wrong code

    int32_t cs = figure(1);
    // An answer of 0 does not prove that an owner exists: a figure of code 1 that nothing links to
    // gets it, and so does id 0.
    EXPECT_EQ(a7IsUnowned(cs), 0);
    EXPECT_EQ(a7IsUnowned(0), 0);
}

TEST_F(Fields, AChainFieldReplacesOnlyItsFirstMember)
{
    const int32_t f = figure(kLinks), keep = record(2);
    const int32_t m1 = figure(kMember), m2 = figure(kMember), m3 = figure(kMember);
    // Each link goes in at the head, so m2 is linked first to make the chain m1, m2.
    m_a4lh(f, 7, m2, 5);
    m_a4lh(f, 7, m1, 5);   // m1 at the head
    m_a4l(keep, 5, m1, 0);
    EXPECT_EQ(ints(f)[2], m1);
    // The zeros stand for the single links at words 5 and 6; m3 is the value of the third field,
    // the chain.
    const Words values{0, 0, m3};
    ASSERT_EQ(a7PutFields(f, kLinks, 1, values.data(), 3), 0);
    // The count stays 2: m3 took the place of m1, and m2 still follows it.
    EXPECT_EQ(m_a4sfhn(f, 7, 5), 2);
    EXPECT_EQ(ints(f)[2], m3);
    EXPECT_TRUE(alive(m1));   // owned by an entity
    EXPECT_TRUE(alive(m2));
}

TEST_F(Fields, TrailingZeroGroupsAreTrimmedForLowCodesOnly)
{
    struct Case {
        int32_t code;
        size_t length;
    };
    // The words 1, 5, 6, 0, 0 are one plain field and four groups. Code 50 drops the last two
    // groups and keeps 3 words; code 60 keeps all 5.
    for (const Case c : {Case{kGroups, 3}, Case{kWide, 5}}) {
        const int32_t f = figure(c.code);
        const Words values{1, 5, 6, 0, 0};
        ASSERT_EQ(a7PutFields(f, c.code, 1, values.data(), 5), 0);
        EXPECT_EQ(data(f).size(), c.length) << c.code;
    }
    // Without a repeat step taken nothing is trimmed.
    const int32_t g = figure(kGroups);
    const Words plain{0, 0};
    // Two values fill field 1 and the first group, so the repeating entry is never reached and
    // both zeros stay.
    ASSERT_EQ(a7PutFields(g, kGroups, 1, plain.data(), 2), 0);
    EXPECT_EQ(data(g).size(), 2u);
}

TEST_F(Fields, ReferenceListsByRule)
{
    const int32_t run = figure(kRun, {10, 20, 30, 40});
    int32_t ids[8], n = 0;
    ASSERT_EQ(a7GetRefList(run, ids, 8, &n), 0);
    EXPECT_EQ(Words(ids, ids + n), (Words{10, 20, 30, 40}));
    // Four ids do not fit a capacity of 3, which is reported as 1.
    EXPECT_EQ(a7GetRefList(run, ids, 3, &n), 1);
    const Words three{1, 2, 3};
    // The call succeeds although it writes nothing, so a status of 0 does not prove that the list
    // was changed.
    ASSERT_EQ(a7SetRefList(run, three.data(), 3), 0);
    EXPECT_EQ(data(run), (Words{10, 20, 30, 40}));   // a run of 4 and 3 ids: unchanged
    const Words four{1, 2, 3, 4};
    ASSERT_EQ(a7SetRefList(run, four.data(), 4), 0);
    EXPECT_EQ(data(run), (Words{1, 2, 3, 4}));

    const int32_t pair = figure(kPair, {10, 20, 30, 40});
    ASSERT_EQ(a7GetRefList(pair, ids, 8, &n), 0);
    EXPECT_EQ(Words(ids, ids + n), (Words{10, 30}));
    // Unlike the run, a list of two single fields refuses a wrong number of ids with 1.
    EXPECT_EQ(a7SetRefList(pair, three.data(), 3), 1);
    const Words two{7, 8};
    ASSERT_EQ(a7SetRefList(pair, two.data(), 2), 0);
    EXPECT_EQ(data(pair), (Words{7, 20, 8, 40}));

    const int32_t follow = figure(kFollow, {pair});
    // Field 1 holds the id of pair, so the list is the one pair has now, 7 and 8, and not the 10
    // and 30 it was made with.
    ASSERT_EQ(a7GetRefList(follow, ids, 8, &n), 0);
    EXPECT_EQ(Words(ids, ids + n), (Words{7, 8}));
    // 2 means that the kind has no rule for a reference list.
    EXPECT_EQ(a7GetRefList(figure(kLinks), ids, 8, &n), 2);

    double reals[4];
    int32_t code = 0, ni = 0, nd = 0;
    int32_t all[8];
    // A double takes two words, so the reals at 5 and 7 fill words 5 to 8, behind the four plain
    // fields.
    m_a4pdd(run, 5, 1.5);
    m_a4pdd(run, 7, -2.5);
    ASSERT_EQ(a7GetFields(run, &code, all, 8, &ni, reals, 4, &nd), 0);
    EXPECT_EQ(code, kRun);
    EXPECT_EQ(ni, 4);
    ASSERT_EQ(nd, 2);
    EXPECT_EQ(reals[0], 1.5);
    EXPECT_EQ(reals[1], -2.5);
    EXPECT_EQ(a7FieldReader(1, -4, &code, all, 8, &ni, reals, 4, &nd), 1);
}

TEST_F(Fields, ReferencedEntitiesAreFoundOnceEach)
{
    // Fields of a run name figures whose default relation leads up to an
    // entity's figure.
    const int32_t e1 = record(2), e2 = record(2);
    const int32_t top1 = figure(7), top2 = figure(7), part1 = figure(7), part2 = figure(7);
    m_a4l(e1, 5, top1, 0);
    m_a4l(e2, 5, top2, 0);
    m_a4l(top1, 9, part1, 0);
    m_a4l(top2, 9, part2, 0);
    // The repeated part1 and the zero must add nothing to the result.
    const int32_t run = figure(kRun, {part1, part2, part1, 0});
    int32_t ids[4], n = 0;
    ASSERT_EQ(a7RefEntities(run, ids, 4, &n), 0);
    // The ids returned are the figures the entities hold at 5, not the entities themselves, and
    // the order, top2 before top1, is checked too.
    EXPECT_EQ(Words(ids, ids + n), (Words{top2, top1}));
    EXPECT_EQ(a7RefEntities(run, ids, 1, &n), 4);
}

TEST_F(Fields, ReversingAnArcTwiceRestoresIt)
{
    const int32_t arc = figure(11, Words(12, 0));
    m_a4pdd(arc, 9, 1.25);
    ASSERT_EQ(a7ReverseFigure(arc), 0);
    EXPECT_EQ(m_a4gdd(arc, 9), -1.25);
    ASSERT_EQ(a7ReverseFigure(arc), 0);
    EXPECT_EQ(m_a4gdd(arc, 9), 1.25);

    const int32_t pair = figure(kPair, {10, 20, 30, 40});
    ASSERT_EQ(a7ReverseFigure(pair), 0);
    // Reversal turns round only the listed fields: 1 and 3 change places, 2 and 4 stay.
    EXPECT_EQ(data(pair), (Words{30, 20, 10, 40}));
    const int32_t run = figure(kRun, {10, 20, 30, 40});
    ASSERT_EQ(a7ReverseFigure(run), 0);
    EXPECT_EQ(data(run), (Words{10, 40, 30, 20}));   // from the field after the first
}

TEST_F(Fields, FieldPositionsByValue)
{
    const int32_t f = figure(kPair, {10, 20, 30, 20});
    int32_t position = -1;
    ASSERT_EQ(a7FindFieldPos(f, 20, &position), 0);
    // 20 stands in fields 2 and 4, and the first one is reported.
    EXPECT_EQ(position, 2);
    // This 2 is the status for a value not found, not a position.
    EXPECT_EQ(a7FieldOfRecord(f, 99, &position), 2);
    // A record that is no figure gives status 0 with position 0, so a caller must look at the
    // position as well.
    EXPECT_EQ(a7FindFieldPos(record(2), 20, &position), 0);
    EXPECT_EQ(position, 0);
}

TEST_F(Fields, SetMembersGiveTheirPartKeysInBatches)
{
    const int32_t set = figure(133);
    m_a4pdsz(set, 72);
    std::vector<int32_t> bases;
    for (int32_t e = 0; e < 5; ++e) {
        const int32_t base = figure(7, {0, 0, 0, 0, 100 + e});
        // Entries of 12 words start at word 13 and keep their link 4 words in, at 17, 29, 41, 53
        // and 65; the fifth entry ends at word 72, the size set above. The part key is word 5 of
        // the linked base figure.
        m_a4l(set, 13 + 12 * e + 4, base, 0);
        bases.push_back(base);
    }
    Words got;
    std::vector<int32_t> counts;
    int32_t keys[2], n = 0, cursor = 0;
    do {
        a7MemberRefs(set, keys, 2, &n, &cursor);
        counts.push_back(n);
        // A cursor of 0 ends the listing; the limit of 10 batches keeps a cursor that never
        // returns to 0 from hanging the test.
        got.insert(got.end(), keys, keys + n);
    } while (cursor != 0 && counts.size() < 10);
    EXPECT_EQ(counts, (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(got, (Words{100, 101, 102, 103, 104}));

    // The old key selects the entry: 102 belongs to the third base, whose word 5 becomes 202.
    EXPECT_EQ(a7SetMemberRef(set, 102, 202), 0);
    EXPECT_EQ(m_a4gdx(bases[2], 5), 202);
    EXPECT_EQ(a7SetMemberRef(set, 0, 5), 1);
    EXPECT_EQ(a7SetMemberRef(set, 999, 5), 1);

    m_a4d(set, 13 + 24 + 4, bases[2], 0);   // the third entry empty
    a7MemberRefs(set, keys, 8, &n, &cursor);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(cursor, 0);

    const int32_t point = figure(100, {0, 0, 0, 0, 77});
    a7MemberRefs(point, keys, 2, &n, &cursor);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(keys[0], 77);
    // A figure of code 100 keeps the key in its own word 5, and the old key must match here too:
    // 76 is refused with 1, 77 is replaced.
    EXPECT_EQ(a7SetMemberRef(point, 76, 78), 1);
    EXPECT_EQ(a7SetMemberRef(point, 77, 78), 0);
    const int32_t link = figure(103);
    m_a4l(link, 5, point, 0);
    a7MemberRefs(link, keys, 2, &n, &cursor);
    ASSERT_EQ(n, 1);
    // The key is read through the link at word 5, so it is the 78 just written into point.
    EXPECT_EQ(keys[0], 78);
    // 2 means that the figure leads to no place for a key, while 1 means that the place exists but
    // holds another key.
    EXPECT_EQ(a7SetMemberRef(figure(103), 0, 1), 2);   // leads nowhere
    EXPECT_EQ(a7SetMemberRef(figure(5), 0, 1), 2);

    // A placement filed from a stream: the point member inside a composite,
    // its part after the member's header (3D and 2D forms).
    for (const int32_t member : {100, 10100}) {
        const int32_t placed = figure(48, {0, 0, 0, 0, member, 16, 55, 0});
        a7MemberRefs(placed, keys, 2, &n, &cursor);
        ASSERT_EQ(n, 1) << member;
        EXPECT_EQ(keys[0], 55);
        EXPECT_EQ(a7SetMemberRef(placed, 54, 56), 1);
        EXPECT_EQ(a7SetMemberRef(placed, 55, 56), 0);
        // The key is changed inside the composite itself, at word 7, two words after the member's
        // code at word 5.
        EXPECT_EQ(m_a4gdx(placed, 7), 56);
    }
    const int32_t other = figure(48, {0, 0, 0, 0, 5, 6, 55, 0});
    a7MemberRefs(other, keys, 2, &n, &cursor);
    EXPECT_EQ(n, 0) << "a composite of a segment places nothing";
    EXPECT_EQ(a7SetMemberRef(other, 55, 56), 2);
}

TEST_F(Fields, KindNamesComeWithoutTrailingBlanks)
{
    char text[20];
    int32_t length = -1;
    a7FigureKindName(figure(kLinks), text, 20, &length);
    EXPECT_EQ(std::string(text, size_t(length)), "LINKS");
    a7FigureKindName(figure(kLinks), text, 3, &length);
    // The text is cut to the capacity of 3, and only the reported length tells where it ends.
    EXPECT_EQ(std::string(text, size_t(length)), "LIN");
    a7FigureKindName(figure(99), text, 20, &length);
    EXPECT_EQ(length, 0);
    // A composite is named after its first element that is not an attribute.
    const int32_t composite = figure(48, {0, 0, 0, 0, 75, 1, 9, 9, 137, 0, kLinks, 0});
    a7FigureKindName(composite, text, 20, &length);
    EXPECT_EQ(std::string(text, size_t(length)), "LINKS");
}

}  // namespace fields_cases
