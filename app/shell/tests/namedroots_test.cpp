// The named roots of an opened drawing: its coordinate system, reference
// time, saved window data and screen information, where a cell belongs, and
// the id lists that stay closed.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "db/coordsys.h"
#include "db/delete.h"
#include "db/schedule.h"
#include "db/setcopy.h"
#include "drawfiles_fixture.h"
#include "hlwa4/recordlayer.h"
#include "hlwa4/relation.h"
#include "hlwa4/variable.h"
#include "shell/namedroots.h"

// The kinds' blocks; namespaced, as the window layer's frame kinds share a name with them.
namespace kvshell_namedroots_kinds {
#include "db/modelinit.h"
}

namespace kvshell_namedroots_test {

using namespace kvshell_namedroots_kinds;

using kvshell_test::DrawingFilesTest;

int32_t record()
{
    int32_t r = 0;
    EXPECT_EQ(m_a4ck(&r), 0);
    return r;
}

int32_t setOf(const char* name)
{
    int32_t set = 0;
    m_a5iqsi(name, -1, &set);
    if (set == 0) m_a5cs(name, -1, 2, &set);
    return set;
}

int32_t memberOf(int32_t set)
{
    int32_t m = 0;
    EXPECT_EQ(m_a4ci(set, &m), 0);
    return m;
}

int32_t partnerCount(int32_t a, int32_t rel)
{
    std::array<int32_t, 10> ids{};
    int32_t n = 0, cursor = 0;
    m_a4sf(a, rel, ids.data(), 10, &n, &cursor);
    return n;
}

bool alive(int32_t r) { return m_a4vc(r) != 0; }

class NamedRoots : public DrawingFilesTest {
protected:
    void SetUp() override
    {
        DrawingFilesTest::SetUp();
        b1BindNamedRoots();
        ASSERT_EQ(b1NewDrawing(), 0);
    }
};

// The members of the coordinate-system set.
std::vector<int32_t> coordMembers()
{
    std::array<int32_t, 4> members{};
    int32_t n = 0, cursor = 0;
    m_a4sg(setOf("座標系"), members.data(), 4, &n, &cursor);
    return std::vector<int32_t>(members.begin(), members.begin() + std::max(n, 0));
}

TEST_F(NamedRoots, TheOpenMakesOneRootCoordinateSystemAndFindsItAgain)
{
    std::vector<int32_t> members = coordMembers();
    ASSERT_EQ(members.size(), 1u);
    const int32_t figure = m_a4sf1(members[0], 5);
    ASSERT_NE(figure, 0);
    EXPECT_EQ(a7CurrentCoordSystem(), figure);

    // Set up again (as a reopen does): the same root, no second member.
    a7ResetDocFrames();
    ASSERT_EQ(b1InitCoordSystem(), 0);
    EXPECT_EQ(a7CurrentCoordSystem(), figure);
    EXPECT_EQ(coordMembers().size(), 1u);
}

TEST_F(NamedRoots, AnEmptyCoordinateSystemSetGetsANewLinkedRoot)
{
    std::vector<int32_t> members = coordMembers();
    ASSERT_EQ(members.size(), 1u);
    m_a4ds(members[0]);
    a7ResetDocFrames();
    ASSERT_EQ(b1InitCoordSystem(), 0);
    members = coordMembers();
    ASSERT_EQ(members.size(), 1u);
    const int32_t figure = m_a4sf1(members[0], 5);
    ASSERT_NE(figure, 0);
    EXPECT_EQ(a7CurrentCoordSystem(), figure);
    int32_t work = 0;
    a7GetWorkFrame(&work);
    EXPECT_EQ(work, figure);
}

TEST_F(NamedRoots, ReferenceTimeWithAndWithoutTheVariable)
{
    int32_t unit = -1;
    std::array<int32_t, 2> when{};
    b1LoadReferenceTime();
    b1ReferenceTime(&unit, when.data());
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(when[0], 0x010107B3);  // 1971-01-01
    EXPECT_EQ(when[1], 0);
    ckDateText(0);
    EXPECT_STREQ(ScheduleDateText, "1971/01/01") << "the schedule counts from it";

    static const char kName[] = "基準時間";
    std::array<int32_t, 2> key{};
    std::memcpy(key.data(), kName, sizeof kName - 1);
    const std::array<int32_t, 3> value{1, 2024 | (5 << 16) | (17 << 24), 3600};  // seconds, 2024-05-17
    m_a4pvlp(1, 0, key.data(), 2, value.data(), 3);
    b1LoadReferenceTime();
    b1ReferenceTime(&unit, when.data());
    EXPECT_EQ(unit, 1);
    EXPECT_EQ(when[0], value[1]);
    EXPECT_EQ(when[1], 3600);
    ckDateText(0);
    EXPECT_STREQ(ScheduleDateText, "2024/05/17");
}

// Records linked in either layout of type-2 relations: plain data words, or
// the named slots every new drawing gets (an older drawing keeps the plain ones).
class NamedRootsInLinkMode : public NamedRoots, public ::testing::WithParamInterface<int32_t> {
protected:
    void SetUp() override
    {
        NamedRoots::SetUp();
        m_a4srmod(GetParam());
        ASSERT_EQ(m_a4qrmod(), GetParam());
    }
};

INSTANTIATE_TEST_SUITE_P(NamedRoots, NamedRootsInLinkMode, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                             return info.param == 1 ? "NamedSlots" : "PlainWords";
                         });

// "ウィンドウ" -> member (8) -> window list; its relations 1 and 2 hold an
// unnamed and a named window record; the unnamed one also has a second
// partner, so its relation 7 is a list of its own. Relation 9 holds another
// unnamed record: in named slots it lies past the list's word count.
struct WindowData {
    int32_t member = 0, list = 0, unnamed = 0, named = 0, other = 0, late = 0;
    std::array<int32_t, 3> planes{};
    int32_t env = 0, indexes = 0;
};

WindowData windowData()
{
    WindowData d;
    d.member = memberOf(setOf("ウィンドウ"));
    d.list = record();
    m_a4l(d.member, 8, d.list, 7);
    d.unnamed = record();
    d.named = record();
    d.other = record();
    m_a5pnam(d.named, "PLAN", 4);
    m_a4l(d.list, 1, d.unnamed, 7);
    m_a4l(d.other, 1, d.unnamed, 7);
    m_a4l(d.list, 2, d.named, 7);
    d.late = record();
    m_a4l(d.list, 9, d.late, 7);
    const int32_t planes = setOf("作業面");
    for (int32_t& p : d.planes) p = memberOf(planes);
    const int32_t envMember = memberOf(setOf("ＣＡＤ環境"));
    d.env = record();
    d.indexes = record();
    m_a4l(envMember, 8, d.env, 7);
    // Its back link is one the delete's relation tables leave to the record's owner.
    m_a4l(d.env, 4, d.indexes, 60);
    return d;
}

TEST_P(NamedRootsInLinkMode, SavedWindowDataGoesButNamedWindowsStay)
{
    const WindowData d = windowData();
    ASSERT_EQ(partnerCount(d.unnamed, 7), 2);
    ASSERT_EQ(B1WSDL(), 0);
    EXPECT_FALSE(alive(d.unnamed));
    EXPECT_FALSE(alive(d.late));
    ASSERT_TRUE(alive(d.named)) << "a window record with a name is only unlinked";
    EXPECT_EQ(partnerCount(d.named, 7), 0);
    EXPECT_EQ(partnerCount(d.list, 1) + partnerCount(d.list, 2) + partnerCount(d.list, 9), 0);
    EXPECT_TRUE(alive(d.other));
    for (const int32_t p : d.planes) EXPECT_FALSE(alive(p));
    EXPECT_TRUE(alive(d.indexes)) << "the environment is not saved window data";
    EXPECT_EQ(m_a4sf1(d.member, 8), d.list) << "the set keeps its window list";
}

TEST_P(NamedRootsInLinkMode, ScreenInformationIsUnlinkedAndItsIndexesDeleted)
{
    const WindowData d = windowData();
    ASSERT_EQ(b1DeleteScreenInfo(), 0);
    // The window records stay, without their links to the list.
    EXPECT_TRUE(alive(d.unnamed));
    EXPECT_TRUE(alive(d.named));
    EXPECT_TRUE(alive(d.late));
    EXPECT_EQ(partnerCount(d.list, 1) + partnerCount(d.list, 2) + partnerCount(d.list, 9), 0);
    EXPECT_EQ(partnerCount(d.unnamed, 7), 1) << "the link to another record is kept";
    for (const int32_t p : d.planes) EXPECT_FALSE(alive(p));
    EXPECT_TRUE(alive(d.env));
    EXPECT_FALSE(alive(d.indexes));
    EXPECT_EQ(m_a4sf1(d.member, 8), d.list) << "the set keeps its window list";
    EXPECT_EQ(b4DeleteSelSwitch(1), 1) << "the delete's selection switch is given back";
}

TEST_F(NamedRoots, ADrawingWithSheetsRecoveredFromItsBackupStartsWithoutWorkPlanes)
{
    const std::string path = docs + "W.klv3";
    ASSERT_EQ(b1SaveAsCmd(path.data(), static_cast<int32_t>(path.size())), 0);
    const int32_t planes = setOf("作業面");
    memberOf(planes);
    memberOf(planes);
    b1BackupTick();
    ASSERT_EQ(b1AutoBackup(), 0);
    ASSERT_TRUE(std::filesystem::exists(docs + "W.klvW"));
    ASSERT_EQ(b1FXCLS(4), 0);

    ShellServices s = shellServices();
    s.awSheetsBeforeSave = [] { return int32_t{-2}; };  // two sheet entries handled
    setShellServices(&s);
    kvshell_test::answers() = {1, 1};  // recover, then OK
    ASSERT_EQ(b1OpenByName(path.data(), static_cast<int32_t>(path.size())), 0);
    ASSERT_EQ(kvshell_test::asked().size(), 2u);
    std::array<int32_t, 4> left{};
    int32_t n = 0, cursor = 0;
    m_a4sg(setOf("作業面"), left.data(), 4, &n, &cursor);
    EXPECT_EQ(n, 0) << "the backed-up work planes are deleted with the screen information";
}

TEST_P(NamedRootsInLinkMode, PartnerRelationsAreFoundOnEitherSideOrNotAtAll)
{
    const int32_t a = record(), b = record(), c = record(), loose = record();
    m_a4l(a, 3, b, 5);
    m_a4l(c, 1, b, 5);  // b's relation 5 becomes a list of two
    int32_t rel = 0;
    ASSERT_TRUE(b1PartnerRelation(b, a, &rel));
    EXPECT_EQ(rel, 5);
    ASSERT_TRUE(b1PartnerRelation(b, c, &rel));
    EXPECT_EQ(rel, 5);
    ASSERT_TRUE(b1PartnerRelation(a, b, &rel));
    EXPECT_EQ(rel, 3);
    EXPECT_FALSE(b1PartnerRelation(loose, a, &rel));
    EXPECT_FALSE(b1PartnerRelation(0, a, &rel));
}

// Roots of the three kinds for the cell-place cases, put back afterwards.
class CellPlace : public NamedRoots {
protected:
    std::array<int32_t, 3> saved{};
    int32_t sheet = 0, drawing = 0, model = 0;
    void SetUp() override
    {
        NamedRoots::SetUp();
        for (int32_t k = 1; k <= 3; ++k) saved[size_t(k - 1)] = b0KindBlock(k)->root;
        b0KindBlock(kvshell_namedroots_kinds::kKindSheet)->root = sheet = record();
        b0KindBlock(kvshell_namedroots_kinds::kKindDrawing)->root = drawing = record();
        b0KindBlock(kvshell_namedroots_kinds::kKindModel)->root = model = record();
    }
    void TearDown() override
    {
        for (int32_t k = 1; k <= 3; ++k) b0KindBlock(k)->root = saved[size_t(k - 1)];
        NamedRoots::TearDown();
    }
    // A record whose relation 7 leads to owner.
    static int32_t under(int32_t owner, int32_t r = 0)
    {
        if (r == 0) r = record();
        m_a4l(r, 7, owner, 8);
        return r;
    }
};

TEST_F(CellPlace, WhereACellBelongs)
{
    int32_t figure = 0;
    ASSERT_EQ(m_a4cd(&figure), 0);
    EXPECT_EQ(b1CellPlace(figure), 0) << "not a cell";
    EXPECT_EQ(b1CellPlace(under(model)), 9);
    EXPECT_EQ(b1CellPlace(under(drawing)), 8);
    EXPECT_EQ(b1CellPlace(under(sheet)), 7);
    EXPECT_EQ(b1CellPlace(record()), 0);

    const int32_t members = setOf("MEMBERS");
    // Two levels below the drawing root: 5.
    EXPECT_EQ(b1CellPlace(under(under(drawing), memberOf(members))), 5);
    // A paired item: the owner of the chain it is paired into decides.
    const int32_t paired = memberOf(members), chainOwner = under(under(sheet));
    m_a4lh(chainOwner, 2, paired, 1);
    EXPECT_EQ(b1CellPlace(paired), 1);
    const int32_t twice = memberOf(members);
    m_a4lh(chainOwner, 2, twice, 1);
    m_a4lh(under(under(model)), 2, twice, 1);
    EXPECT_EQ(b1CellPlace(twice), 0) << "more than one pair";
    EXPECT_EQ(b1CellPlace(memberOf(members)), 0);

    int32_t db = 0, groups = 0;
    b4SheetGroupName(1, &db, &groups);
    ASSERT_NE(groups, 0);
    EXPECT_EQ(b1CellPlace(memberOf(groups)), 10);
}

TEST_F(CellPlace, TheTopOfItsChainInThePartsDatabaseWins)
{
    // cell -> model root -> part definition, a member of "部品ＤＢ".
    const int32_t part = memberOf(setOf("部品ＤＢ"));
    under(part, model);
    EXPECT_EQ(b1CellPlace(under(model)), 11);
    // A loop of relation 7 ends the climb.
    const int32_t a = record(), b = record();
    m_a4l(a, 7, b, 8);
    m_a4l(b, 7, a, 8);
    EXPECT_EQ(b1CellPlace(a), 0);
}

TEST_F(NamedRoots, TheIdListsStayClosed)
{
    const int32_t ids[3] = {4, 5, 6};
    azerr = 0;
    for (const int32_t kind : {0, 1, 2, 10}) {
        EXPECT_EQ(b1WorkListAppend(kind, ids, 3), 1);
        EXPECT_EQ(azerr, 1);
    }
    b4DeleteListenerSet(1, 1);
    int32_t before = 0, after = 0;
    m_a4qvcb(&before);
    EXPECT_EQ(b1DropCadEnvView(1), 0);
    m_a4qvcb(&after);
    EXPECT_EQ(b4DeleteListenerGet(1), 0) << "deletion recording is off";
    EXPECT_EQ(before, after);
}

}  // namespace kvshell_namedroots_test
