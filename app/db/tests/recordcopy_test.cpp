// The two-pass record copy: entity, list, link and figure records copied
// into another drawing or inside one, with references re-pointed to the
// copies, dropped or re-linked.
#include <array>
#include <cstring>

#include "copydb.h"

namespace recordcopy_cases {

using accesstest::CopyDatabase;
using accesstest::Ids;
using accesstest::kHolder;
using accesstest::kPairMember;
using accesstest::kPairOwner;

constexpr int32_t kFramed = 214;   // reals: a frame (class 3) at 7
constexpr int32_t kMarker = 71;    // as shipped: the two words of a marker's payload

class RecordCopy : public CopyDatabase {
protected:
    void SetUp() override
    {
        CopyDatabase::SetUp();
        accesstest::KindBuilder()
            .kind(kHolder, {{5, 0, 1, 1, 1, 1, 1}, {6, 8, 1, 0, 0, 0, 1}, {8, 60, 1, 0, 2, 2, 0}})
            .kind(kPairMember, {{5, 5, 2, 0, 1, 1, 1}})
            .kind(kPairOwner, {{5, 5, 3, 1, 1, 1, 1}})
            .realFields(kFramed, {{7, 3}})
            .kind(kMarker, {{1, 0, 0, 0}, {2, 0, 0, 0}})
            .install();
    }
    // Copies the queue as given (no walk) into the target; the copies of ids.
    Ids copyQueued(Ids roots, bool into = true)
    {
        if (into) a5CopySetDbs(drawing(), target());
        a5CopyBeginMode(into ? 1 : 2);
        EXPECT_EQ(a5CopyAddRootsMode(into ? 1 : 2, roots.data(), static_cast<int32_t>(roots.size())), 0);
        EXPECT_EQ(copyRecordsByType(), 0);
        Ids copies;
        for (int32_t id : roots) copies.push_back(id > 0 ? copyOf(id) : 0);
        end();
        EXPECT_EQ(current(), drawing());
        return copies;
    }
    template <class F>
    auto inTarget(F f)
    {
        makeCurrent(target());
        auto r = f();
        makeCurrent(drawing());
        return r;
    }
};

TEST_F(RecordCopy, IntoAnotherDrawingOutsideReferencesBecomeZero)
{
    int32_t setS = 0;
    m_a5cs("S", 1, 2, &setS);
    ASSERT_NE(setS, 0);
    int32_t a = 0;
    ASSERT_EQ(m_a4ci(setS, &a), 0);
    const int32_t b = record(2), outside = record(2), f = figure(kHolder), ref = figure(7);
    m_a4l(a, 8, b, 7);
    m_a4l(a, 7, outside, 8);   // a is attached to outside: not followed
    m_a4l(a, 5, f, 0);
    m_a4l(f, 6, ref, 8);
    ASSERT_EQ(walkInto({a}), 0);
    ASSERT_FALSE(queued(outside));
    ASSERT_FALSE(queued(ref));
    ASSERT_EQ(copyRecordsByType(), 0);
    const int32_t a2 = copyOf(a), b2 = copyOf(b), f2 = copyOf(f);
    end();
    EXPECT_EQ(m_a4gc(a, 4), setS);
    EXPECT_EQ(m_a4gdx(a, 7), outside);   // the source is unchanged

    makeCurrent(target());
    int32_t targetS = 0;
    EXPECT_EQ(m_a5iqsi("S", 1, &targetS), 0);   // made in the target
    EXPECT_EQ(m_a4gc(a2, 4), targetS);
    EXPECT_EQ(m_a4gdx(a2, 8), b2);
    EXPECT_EQ(m_a4gdx(b2, 7), a2);
    EXPECT_EQ(m_a4gdx(a2, 7), 0);
    EXPECT_EQ(m_a4gdx(a2, 5), f2);
    EXPECT_EQ(m_a4gc(f2, 10), a2);
    EXPECT_EQ(m_a4gdx(f2, 6), 0);
    EXPECT_EQ(m_a4gci2(f2), kHolder);
    makeCurrent(drawing());
}

TEST_F(RecordCopy, ListsKeepTheirPlacesAndLinkRecordsArePacked)
{
    const int32_t owner = record(2), in = record(2), out = record(2), list = record(3);
    m_a4pc(list, 9, owner);   // owner not copied: word 9 of the copy becomes 0
    m_a4pdn(list, 1, 2, Ids{in, out}.data());
    const Ids c = copyQueued({list, in});
    makeCurrent(target());
    EXPECT_EQ(data(c[0]), (Ids{c[1], 0}));
    EXPECT_EQ(m_a4gc(c[0], 9), 0);
    makeCurrent(drawing());

    // A link record keeps its list flag only when every id was copied.
    const int32_t p = record(2), c1 = record(2), c2 = record(2);
    m_a4l(p, 8, c1, 7);
    m_a4l(p, 8, c2, 7);
    const int32_t link = m_a4gdx(p, 8);
    ASSERT_EQ(m_a4gcc(link), 4);
    m_a4psof(link);
    const Ids part = copyQueued({link, c2});
    EXPECT_EQ(inTarget([&] { return data(part[0]); }), (Ids{part[1]}));
    EXPECT_EQ(inTarget([&] { return m_a4gof(part[0]); }), 0);
    const Ids whole = copyQueued({link, c1, c2});
    EXPECT_EQ(inTarget([&] { return data(whole[0]); }).size(), 2u);
    EXPECT_NE(inTarget([&] { return m_a4gof(whole[0]); }), 0);
}

TEST_F(RecordCopy, FiguresLoseUncopiedOwnersAndKeepFramesAndComposites)
{
    const int32_t holder = record(2), f = figure(kHolder);
    m_a4l(holder, 5, f, 0);
    m_a4pc(f, 11, 77);
    const Ids c1 = copyQueued({f});
    EXPECT_EQ(inTarget([&] { return m_a4gc(c1[0], 10); }), 0);
    EXPECT_EQ(inTarget([&] { return m_a4gc(c1[0], 11); }), 0);

    // A coordinate-system frame arrives whole: 12 doubles from word 7.
    const int32_t cs = figure(kFramed);
    Ids words(30);
    for (int i = 0; i < 30; ++i) words[size_t(i)] = 1000 + i;
    m_a4pdn(cs, 1, 30, words.data());
    const Ids c2 = copyQueued({cs});
    const Ids got = inTarget([&] { return data(c2[0]); });
    ASSERT_EQ(got.size(), 30u);
    EXPECT_TRUE(std::equal(got.begin() + 6, got.end(), words.begin() + 6));
    EXPECT_EQ(got[0], 0);   // not a field of the kind

    // A composite of entry form 0: word 5 of an entry follows a copied
    // figure, word 6 an uncopied one becomes 0, the rest word for word.
    const int32_t g = figure(7), h = figure(7), comp = figure(0);
    m_a4pc(comp, 12, 2);
    m_a4pc(comp, 13, 0);
    m_a4pdn(comp, 1, 6, Ids{11, 12, 13, 14, g, h}.data());
    const Ids c3 = copyQueued({comp, g});
    EXPECT_EQ(inTarget([&] { return data(c3[0]); }), (Ids{11, 12, 13, 14, c3[1], 0}));
}

TEST_F(RecordCopy, InsideOneDrawingOutsideRecordsAreLinkedToTheCopy)
{
    const int32_t a = record(2), outside = record(2);
    m_a4l(a, 7, outside, 8);   // 付属親: not followed, copy link 1
    ASSERT_EQ(walk(1, {a}), 0);
    ASSERT_EQ(copyRecordsByType(), 0);
    const int32_t a2 = copyOf(a);
    end();
    // Both now stand in outside's list, which their slots name.
    EXPECT_EQ(m_a4sf1(a2, 7), outside);
    EXPECT_EQ(m_a4sfn(outside, 8), 2);
    EXPECT_EQ(m_a4sf1(a, 7), outside);

    // A mapped entity: no record is made; the chosen one takes the
    // translated slots and references to it point to the chosen one.
    const int32_t p = record(2), m = record(2), chosen = record(2);
    m_a4l(p, 8, m, 7);
    m_a4pc(m, 4, -chosen);
    a5CopyBeginLocal();
    const Ids roots{p, -m};
    ASSERT_EQ(a5CopyTableAdd(roots.data(), Ids{0, 0}.data(), 2), 0);
    ASSERT_EQ(copyRecordsByType(), 0);
    const int32_t p2 = copyOf(p);
    end();
    EXPECT_EQ(m_a4sf1(p2, 8), chosen);
    EXPECT_EQ(m_a4sf1(chosen, 7), p2);
    EXPECT_EQ(m_a4sf1(m, 7), p);
}

TEST_F(RecordCopy, APairListOfManyOwnersIsCopiedWhole)
{
    const int32_t m = figure(kPairMember);
    Ids owners;
    for (int i = 0; i < 2500; ++i) {
        owners.push_back(figure(kPairOwner));
        m_a4lh(owners.back(), 5, m, 5);
    }
    ASSERT_EQ(walkInto({m}), 0);
    ASSERT_EQ(copyRecordsByType(), 0);
    const int32_t m2 = copyOf(m), o2 = copyOf(owners[1234]);
    end();
    makeCurrent(target());
    EXPECT_EQ(m_a4sfpn(m2, 5), 2500);
    EXPECT_EQ(m_a4sfhn(o2, 5, 5), 1);
    makeCurrent(drawing());
}

// The copy of a record is told from the end of pass 1 until the queue is
// unmarked: before, prefix word 4 holds the visit mark (minus the old set
// owner, -1 for none), which names no copy.
TEST_F(RecordCopy, CopiedIdsAreToldOnlyWhileTheCopiesStand)
{
    int32_t setS = 0;
    m_a5cs("S", 1, 2, &setS);
    int32_t a = 0;
    ASSERT_EQ(m_a4ci(setS, &a), 0);
    const int32_t b = record(2), outside = record(2);
    m_a4l(a, 8, b, 7);
    ASSERT_EQ(walk(1, {a}), 0);
    EXPECT_EQ(a5CopiedId(a), 0);
    EXPECT_EQ(a5CopiedId(b), 0);
    ASSERT_EQ(copyRecordsByType(), 0);
    EXPECT_EQ(a5CopiedId(a), copyOf(a));
    EXPECT_EQ(a5CopiedId(b), copyOf(b));
    EXPECT_NE(a5CopiedId(b), b);
    for (const int32_t none : {outside, 0, -a}) EXPECT_EQ(a5CopiedId(none), 0) << none;
    a5CopyUnmark();
    EXPECT_EQ(a5CopiedId(a), 0);
    a5CopyEnd();

    // Into another drawing the source is read whichever drawing is current.
    ASSERT_EQ(walkInto({a}), 0);
    ASSERT_EQ(copyRecordsByType(), 0);
    const int32_t a2 = copyOf(a);
    makeCurrent(target());
    EXPECT_EQ(a5CopiedId(a), a2);
    EXPECT_EQ(current(), target());
    makeCurrent(drawing());
    end();
    EXPECT_EQ(a5CopiedId(a), 0);
}

// An attribute record (class code that of its first element) holds whole
// elements, headers included: it arrives word for word, not as the fields
// of its first element's kind, into another drawing and inside one.
TEST_F(RecordCopy, AnAttributeRecordIsCopiedWordForWord)
{
    const Ids stream{71, 1, 1, 0x3e99999a, 76, 1, 0x3e99999a, 0, 75, 1, 0, 0};
    for (const bool into : {true, false}) {
        const int32_t attrs = figure(kMarker);
        m_a4pdn(attrs, 1, static_cast<int32_t>(stream.size()), stream.data());
        const Ids c = copyQueued({attrs}, into);
        if (into) makeCurrent(target());
        EXPECT_EQ(data(c[0]), stream) << into;
        EXPECT_EQ(m_a4gci2(c[0]), kMarker) << into;
        makeCurrent(drawing());
    }
}

}  // namespace recordcopy_cases
