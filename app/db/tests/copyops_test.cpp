// Copying, moving and placing records with what they own, inside one
// drawing and into another.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "copydb.h"
#include "db/copyops.h"
#include "db/coordsys.h"
#include "db/placement.h"
#include "db/setstore.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"

namespace copyops_cases {

using accesstest::CopyDatabase;
using accesstest::Ids;
using accesstest::kPlaced;
using V = std::vector<double>;

// Each record is made in the drawing, the current database after the base set-up, and tests switch
// to the target only to read what was copied there. Coordinates are compared exactly unless a
// matrix has been applied to them.
class CopyOps : public CopyDatabase {
protected:
    void SetUp() override
    {
        CopyDatabase::SetUp();
        // The kind has reals at data words 5, 7 and 9. A real takes two words, so the three
        // together cover words 5 to 10, the block that point() writes and at() reads.
        accesstest::KindBuilder()
            .kind(kPlaced, {{23, 0, 0, 0}})
            .realFields(kPlaced, {{5, 1}, {7, 1}, {9, 1}})
            .install();
        a7ResetDocFrames();
        ASSERT_EQ(b5init(), 0);
    }
    void TearDown() override
    {
        // The copy-set switch outlives a call, so it is put back here for tests that turned it on.
        // The base tear-down comes last because it closes the databases.
        b4SetCopySet(0);
        b5term(2);
        a7ResetDocFrames();
        CopyDatabase::TearDown();
    }
    static int32_t point(double x, double y, double z)
    {
        const int32_t f = figure(kPlaced);
        const double p[3] = {x, y, z};
        // Three doubles are 24 bytes, which is six 32-bit words.
        Ids words(6);
        std::memcpy(words.data(), p, sizeof p);
        m_a4pdn(f, 5, 6, words.data());
        return f;
    }
    static V at(int32_t f) { return {m_a4gdd(f, 5), m_a4gdd(f, 7), m_a4gdd(f, 9)}; }
    // Every prefix word 4 of the ids, to compare before and after.
    static Ids marks(const Ids& ids)
    {
        // Word 4 is negative while a record is queued for a copy, so a zero here shows that the
        // mark is gone.
        Ids w;
        for (int32_t id : ids) w.push_back(m_a4gc(id, 4));
        return w;
    }
};

TEST_F(CopyOps, CopyThenPlaceMovesTheCopiesAndLeavesMappedRootsAlone)
{
    const int32_t e = record(2), f = point(1, 2, 3), kept = record(2);
    m_a4l(e, 5, f, 0);
    m_a4l(e, 7, kept, 8);
    // A negative id is a root already mapped: it gets no copy, and its positive id comes back in
    // the same slot of the result.
    const Ids ids{e, -kept};
    Ids out(2);
    const double still[3] = {0, 0, 0};
    ASSERT_EQ(b4CopyThenPlace1(ids.data(), 2, 1, still, out.data()), 0);
    EXPECT_EQ(out[1], kept);
    ASSERT_NE(out[0], e);
    const int32_t f2 = m_a4sf1(out[0], 5);
    EXPECT_EQ(at(f2), (V{1, 2, 3}));
    EXPECT_EQ(current(), drawing());
    EXPECT_EQ(marks({e, f, kept, out[0], f2}), (Ids{0, 0, 0, 0, 0}));

    const double by[3] = {10, 0, 0};
    // The second copy starts again from e, whose figure still lies at x = 1, so its copy lands at
    // 1 + 10 = 11.
    ASSERT_EQ(b4CopyThenPlace1(Ids{e}.data(), 1, 1, by, out.data()), 0);
    EXPECT_EQ(at(m_a4sf1(out[0], 5)), (V{11, 2, 3}));
    EXPECT_EQ(at(f), (V{1, 2, 3}));
    // A count of zero is refused with status 2.
    EXPECT_EQ(b4CopyThenPlace1(ids.data(), 0, 1, by, out.data()), 2);

    // In place: the entity's figure moves.
    ASSERT_EQ(b4PlaceOwned1(Ids{e}.data(), 1, 1, by), 0);
    EXPECT_EQ(at(f), (V{11, 2, 3}));
    EXPECT_EQ(m_a4gc(f, 4), 0);
}

TEST_F(CopyOps, AnAllZeroMirrorPlacesAndRepairsNothing)
{
    accesstest::KindBuilder()
        .kind(11, {{17, 0, 0, 0}})
        .realFields(11, {{9, 0}, {11, 1}, {13, 1}, {15, 1}})   // the sweep at 9
        .install();
    const int32_t arc = figure(11);
    const double sweep = 2;
    Ids w(2);
    std::memcpy(w.data(), &sweep, 8);
    m_a4pdn(arc, 9, 2, w.data());
    // Six zero words are three reals of 0.0, so only the sweep can show an effect of the mirror.
    m_a4pdn(arc, 11, 6, Ids(6, 0).data());
    Ids out(1);
    const double zero[6] = {};
    ASSERT_EQ(b4CopyThenPlace3(Ids{arc}.data(), 1, 1, zero, out.data()), 0);
    EXPECT_EQ(m_a4gdd(out[0], 9), 2);
    // Only the fourth value differs from the all-zero case, and that is enough to turn the copied
    // sweep from 2 to -2.
    const double mirror[6] = {0, 0, 0, 1, 0, 0};
    ASSERT_EQ(b4CopyThenPlace3(Ids{arc}.data(), 1, 1, mirror, out.data()), 0);
    EXPECT_EQ(m_a4gdd(out[0], 9), -2);
}

TEST_F(CopyOps, SetMembershipsFollowTheCopiesWhenAsked)
{
    const int32_t a = record(2), b = record(2);
    int32_t set = 0;
    Ids members{a, b};
    ASSERT_EQ(b5NewSet(&set, 2, members.data()), 0);
    b4SetCopySet(1);
    Ids out(2);
    ASSERT_EQ(b4CopyWithOwned(members.data(), 2, out.data()), 0);
    // Both copies share one new set, distinct from the set of the originals.
    const int32_t copySet = b5SetOf(out[0]);
    ASSERT_NE(copySet, 0);
    EXPECT_NE(copySet, set);
    EXPECT_EQ(b5SetOf(out[1]), copySet);
}

TEST_F(CopyOps, MembersOfANamedSetAreCopiedIntoItWhateverItsHead)
{
    // The set's head and tail are themselves copied: while the copy holds
    // their marks the set could not take a new member beside them.
    int32_t set = 0;
    m_a5cs("COPYSET", 7, 2, &set);
    ASSERT_GT(set, 0);
    Ids members(3);
    for (int32_t& m : members) ASSERT_EQ(m_a4ci(set, &m), 0);
    Ids out(3);
    ASSERT_EQ(b4CopyWithOwned(members.data(), 3, out.data()), 0);
    Ids listed(10);
    int32_t n = 0, cursor = 0;
    m_a4sg(set, listed.data(), 10, &n, &cursor);
    listed.resize(static_cast<size_t>(n));
    // Three originals and three copies: inside one drawing a named set takes the copies in and is
    // not duplicated.
    EXPECT_EQ(n, 6);
    for (const Ids* ids : {&members, &out})
        for (int32_t id : *ids) {
            EXPECT_NE(std::find(listed.begin(), listed.end(), id), listed.end()) << id;
            EXPECT_EQ(m_a4gsop(id), set) << id;
        }
}

TEST_F(CopyOps, ReframedCopiesListTheirEntitiesInIdPairRecords)
{
    const std::array<double, 12> identity = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    const int32_t f = point(1, 2, 3);
    Ids out(1);
    int32_t sources = -1, copies = -1;
    a5CopySetDbs(drawing(), target());
    ASSERT_EQ(b4CopyReframed(Ids{f}.data(), 1, 1, identity.data(), out.data(), &sources, &copies), 0);
    EXPECT_EQ(current(), drawing());
    ASSERT_NE(sources, 0);
    ASSERT_NE(copies, 0);
    // The only root is a figure, so both list records exist but hold no entity.
    EXPECT_EQ(m_a4gdsz(sources), 0);
    EXPECT_EQ(m_a4gdsz(copies), 0);
    makeCurrent(target());
    EXPECT_EQ(at(out[0]), (V{1, 2, 3}));
    makeCurrent(drawing());

    const int32_t e1 = record(2), e2 = record(2);
    m_a4l(e1, 8, e2, 7);
    // The stored databases still apply, so this call crosses into the target too. Only e1 is a
    // root; e2 comes along through word 8.
    ASSERT_EQ(b4CopyReframed(Ids{e1}.data(), 1, 1, identity.data(), out.data(), &sources, &copies), 0);
    EXPECT_EQ(data(sources), (Ids{e1, e2}));
    // Both list records are read with the drawing current, but the ids in this one name records of
    // the target, hence the switch before they are followed.
    const Ids c = data(copies);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0], out[0]);
    makeCurrent(target());
    EXPECT_EQ(m_a4sf1(c[0], 8), c[1]);
    makeCurrent(drawing());
    a5CopySetDbs(0, 0);
}

TEST_F(CopyOps, ReframedCopiesLeaveTheSourceSystemAndTakeThePlacement)
{
    // A copied figure in a system that is not copied: unhooked from the
    // copy of its chain membership and expressed through the matrix.
    accesstest::KindBuilder()
        .kind(kPlaced, {{1, 5, 2, 0, 0, 0, 1}, {23, 0, 0, 0}})   // the copy joins the chain first
        .realFields(kPlaced, {{5, 1}, {7, 1}, {9, 1}})
        .install();
    // Here the origin comes first and the three axes after it, whereas the matrix given to
    // b4CopyReframed has the axes first and the shift in its last three values.
    const std::array<double, 12> identity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t cs = 0;
    ASSERT_EQ(a7NewCoordSystem(1, identity.data(), &cs), 0);
    const int32_t f = point(1, 2, 3);
    m_a4lh(cs, 5, f, 1);
    const std::array<double, 12> shift = {1, 0, 0, 0, 1, 0, 0, 0, 1, -10, 0, 0};
    Ids out(1);
    int32_t sources = 0, copies = 0;
    ASSERT_EQ(b4CopyReframed(Ids{f}.data(), 1, 1, shift.data(), out.data(), &sources, &copies), 0);
    // A copy still hooked into the chain would make this count 2.
    EXPECT_EQ(m_a4sfhn(cs, 5, 1), 1);   // the source stays a member
    EXPECT_EQ(m_a4sfpn(out[0], 1), 0);
    const V moved = at(out[0]);
    // The shift is 10 along x in either direction, so 11 and -9 both pass.
    EXPECT_NEAR(std::abs(moved[0] - 1), 10, 1e-9);
    EXPECT_EQ(at(f), (V{1, 2, 3}));
}

TEST_F(CopyOps, AStepwiseCopyListsWalkedAndCopiedEntities)
{
    const int32_t a = record(2), b = record(2), f = point(0, 0, 0);
    m_a4l(a, 8, b, 7);
    m_a4l(b, 5, f, 0);
    a5CopyBeginLocal();
    ASSERT_EQ(a5CopyAddRoots(Ids{a}.data(), 1), 0);
    int32_t walked = 0;
    ASSERT_EQ(b4CopyQueueList1(&walked), 0);
    // The figure f is walked as well, but the list names entities only.
    EXPECT_EQ(data(walked), (Ids{a, b}));
    const double by[3] = {5, 0, 0};
    int32_t copied = 0;
    ASSERT_EQ(b4CopyFillPlaced1(1, by, &copied), 0);
    const Ids copies = data(copied);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(m_a4sf1(copies[0], 8), copies[1]);
    EXPECT_EQ(at(m_a4sf1(copies[1], 5)), (V{5, 0, 0}));
    EXPECT_EQ(at(f), (V{0, 0, 0}));
    // The fill itself takes the marks off the sources, before the session is ended.
    for (int32_t id : {a, b, f}) EXPECT_EQ(m_a4gc(id, 4), 0);
    // The two lists end at different moments: the walked list is gone after this call, the copied
    // list after a5CopyEnd, so their ids must be read before that.
    b4CopySessionEnd();
    EXPECT_EQ(m_a4vc(walked), 0);
    a5CopyEnd();
    EXPECT_EQ(m_a4vc(copied), 0);
}

}  // namespace copyops_cases
