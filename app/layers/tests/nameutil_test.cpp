// The next free group name, the layer list read piece by piece and a
// stream stored as a figure of a cell in its group's frame.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "db/modelinit.h"
#include "db/readsettings.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "kvtest/streambuilder.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "layers/services.h"

namespace nameutil_test {
namespace {

// Starts from the single layer and group that set-up makes, so each test decides exactly which
// names exist.
class EmptyModel : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    // Renames the model's groups to names (as many as there are, more made).
    static void groupsNamed(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& n = names[i];
            // The group made by set-up takes the first name and the rest are added, so the group
            // count ends equal to the number of names.
            if (i == 0) {
                m_a5pnam(b0GetGroupId(3, 1), n.data(), static_cast<int32_t>(n.size()));
                continue;
            }
            const double values[2] = {3000, 0};
            int32_t id = 0;
            ASSERT_EQ(b0NewGroup(3, 0, n.data(), static_cast<int32_t>(n.size()), values, &id), 0) << n;
        }
    }
    static std::string next(const char* prefix = nullptr)
    {
        char name[48] = {};
        // Should the length be left unwritten, -1 is turned into an empty string below instead of
        // a huge size.
        int32_t length = -1;
        double height = 0, level = 0;
        const int32_t prefixLength = prefix ? static_cast<int32_t>(std::strlen(prefix)) : 0;
        EXPECT_EQ(B0GDGK(3, prefix, prefixLength, name, 40, &length, &height, &level), 0);
        return std::string(name, static_cast<size_t>(std::max(length, 0)));
    }
};

TEST_F(EmptyModel, TheNextGroupNameIsTheLowestFreeNumberUpToTheCount)
{
    struct Case {
        std::vector<std::string> groups;
        const char* prefix;
        const char* next;
    };
    // GROUP1, 3 and 7 leave 2 free; with 1 to 3 all taken the answer is 4. Blanks are passed over,
    // so "GROUP 2" takes number 2, while GROUPX takes none. JWC and JWW names end in an underscore
    // and only names with it count: JWW2 leaves number 2 free, so JWW2_ is next.
    const Case cases[] = {
        {{"GROUP1", "GROUP3", "GROUP7"}, nullptr, "GROUP2"}, {{"GROUP1", "GROUP2", "GROUP3"}, nullptr, "GROUP4"},
        {{"GROUP1", "GROUPX", "GROUP2"}, nullptr, "GROUP3"}, {{"GROUP1", "GROUP 2", "GROUPX"}, nullptr, "GROUP3"},
        {{"GROUP2", "GROUP3", "GROUP4"}, nullptr, "GROUP1"}, {{"GROUP1", "JWC1_平面", "JWC2_立面"}, "JWC", "JWC3_"},
        {{"GROUP1", "JWW1_平面", "JWW2"}, "JWW", "JWW2_"},   {{"A1", "A 2 ", "A3"}, "A", "A4"},
    };
    for (const Case& c : cases) {
        // groupsNamed can only add groups, so each case needs a fresh drawing. The framework's own
        // TearDown then closes the last one.
        TearDown();
        SetUp();
        groupsNamed(c.groups);
        // An assertion that fails inside groupsNamed leaves only that helper; this count stops the
        // test itself.
        ASSERT_EQ(b0KindBlock(3)->groupCount, static_cast<int32_t>(c.groups.size()));
        EXPECT_EQ(next(c.prefix), c.next) << c.groups[1];
        char name[48];
        int32_t length = 0;
        double h = 0, l = 0;
        // The same question without a kind number must give the same name as B0GDGK asked for kind
        // 3.
        ASSERT_EQ(bzNextModelGroupName(c.prefix, c.prefix ? static_cast<int32_t>(std::strlen(c.prefix)) : 0, name, 40,
                                       &length, &h, &l),
                  0);
        EXPECT_EQ(std::string(name, static_cast<size_t>(length)), c.next);
    }
}

TEST_F(EmptyModel, APrefixLeavingNoRoomGivesNoName)
{
    // The limit lies in the name, not in the buffer of 48: 38 characters and a digit make 39 and
    // are accepted, while 39 and a digit would make 40 and give length 0. The status is 0 both
    // times, so a caller must look at the length.
    const std::string p39(39, 'P'), p38(38, 'P');
    char name[48] = {};
    int32_t length = -1;
    double h = 0, l = 0;
    EXPECT_EQ(B0GDGK(3, p39.data(), 39, name, 48, &length, &h, &l), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(B0GDGK(3, p38.data(), 38, name, 48, &length, &h, &l), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), p38 + "1");
}

TEST_F(EmptyModel, TheLayerListIsReadNWordsAtATime)
{
    for (const char* name : {"L1", "L2", "L3", "L4"}) {
        int32_t id = 0;
        ASSERT_EQ(b0NewLayer(3, 0, name, -1, &id), 0);
    }
    // The four layers made here plus the one from set-up.
    ASSERT_EQ(b0KindBlock(3)->layerCount, 5);
    int32_t out[2], got = 0, position = 0;
    std::vector<int32_t> gots, positions, seen;
    // Position 0 means both "start" and "finished", so the test for it must come after the first
    // call. Five layers read two at a time give 2, 2 and 1 ids, with positions 2, 4 and 0.
    do {
        ASSERT_EQ(bzPutNextData(3, out, 2, &got, &position), 0);
        gots.push_back(got);
        positions.push_back(position);
        seen.insert(seen.end(), out, out + got);
    } while (position != 0);
    EXPECT_EQ(gots, (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(positions, (std::vector<int32_t>{2, 4, 0}));
    for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(seen[static_cast<size_t>(n - 1)], b0GetLayerId(3, n));
}

// The layer drawing with the shipped element tables, which the stream
// transformer and the structure check read.
class Cokl : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the element tables are then read on top of the finished
        // drawing.
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
    }
    void TearDown() override
    {
        // Also runs after a test that has cleared the tables itself, so clearing twice must do no
        // harm.
        kv::db::clearKindTables();
        kvtest::LayerDrawing::TearDown();
    }
    // The cell of layer L3 and group G2 (FL 3000).
    static int32_t g2Cell()
    {
        int32_t cell = 0;
        // Numbers start at 1 with the layer and group from set-up, so L3 is number 4 and G2 number
        // 3.
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 4), b0GetGroupId(3, 3), &cell);
        // Both answers are good: 0 when the cell is made now, 10 when an earlier call made it.
        // Repeated calls therefore give the same cell.
        EXPECT_TRUE(r == 0 || r == 10) << r;
        return cell;
    }
    // The frame of a model group number.
    static int32_t frameOf(int32_t group)
    {
        int32_t cs = 0;
        EXPECT_EQ(b0GroupCoordSys(3, b0GetGroupId(3, group), &cs), 0);
        return cs;
    }
    // The members of a record's chain.
    static std::vector<int32_t> related(int32_t record, int32_t relation)
    {
        // Room for 64 ids, read in a single call; the vector is then cut to the number returned, a
        // negative one counting as none.
        std::vector<int32_t> ids(64);
        int32_t n = 0, cursor = 0;
        m_a4sfh(record, relation, ids.data(), 64, 1, &n, &cursor);
        ids.resize(static_cast<size_t>(std::max(n, 0)));
        return ids;
    }
    // A figure's stream read in a frame.
    static std::vector<double> readIn(int32_t frame, int32_t figure)
    {
        // Must come before the read frame is changed, so that the caller's settings return when
        // the helper ends.
        kv::db::ReadSettingsScope keep;
        a7SetReadFrame(frame, 0);
        std::vector<double> out(64);
        int32_t words = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 64, &words, &cursor), 0);
        out.resize(static_cast<size_t>(words));
        return out;
    }
    // A part placement: part and form ids, origin, X and Y axes (and Z in
    // 3D), scale.
    static std::vector<double> placement(bool flat, double xAxisLength = 1)
    {
        using B = kvtest::StreamBuilder;
        // An xAxisLength of 0 turns the X axis into a zero vector and leaves the other values as
        // they are, which gives the structure check exactly one thing to refuse.
        if (flat)
            return B()
                .element(10100, {B::ints(0, 0), B::real(10), B::real(20), B::real(xAxisLength), B::real(0), B::real(0),
                                 B::real(1), B::real(1), B::real(1)})
                .build();
        return B()
            .element(100, {B::ints(0, 0), B::real(10), B::real(20), B::real(0), B::real(xAxisLength), B::real(0),
                           B::real(0), B::real(0), B::real(1), B::real(0), B::real(0), B::real(0), B::real(1),
                           B::real(2), B::real(2), B::real(3)})
            .build();
    }
};

TEST_F(Cokl, ACellWithoutExactlyOneRecordAtEachStepToItsFrameGetsNothing)
{
    // Cell -> group (7) -> frame record (10) -> its figure (5); the chain
    // is cut or doubled at each step in turn.
    struct Case {
        const char* what;
        int32_t groups, frames, figures;
    };
    // Each row departs from one-one-one in a single count, so a refusal can come only from that
    // step.
    const Case cases[] = {{"no group", 0, 1, 1},          {"two groups", 2, 1, 1}, {"no frame record", 1, 0, 1},
                          {"two frame records", 1, 2, 1}, {"no figure", 1, 1, 0},  {"two figures", 1, 1, 2}};
    // The origin, then the X, Y and Z axes.
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t cell = 0;
        // A bare record, not made through a layer; it has just the links added below.
        ASSERT_EQ(m_a4ck(&cell), 0);
        std::vector<int32_t> systems;
        for (int32_t g = 0; g < c.groups; ++g) {
            int32_t group = 0;
            ASSERT_EQ(m_a4ck(&group), 0);
            // Relation 7 leads from the cell to its group and 8 leads back. The loops nest, so
            // "two groups" makes two complete chains with a frame figure each.
            m_a4l(cell, 7, group, 8);
            for (int32_t f = 0; f < c.frames; ++f) {
                int32_t frame = 0;
                ASSERT_EQ(m_a4ck(&frame), 0);
                m_a4l(group, 10, frame, 9);
                for (int32_t k = 0; k < c.figures; ++k) {
                    int32_t cs = 0;
                    ASSERT_EQ(a7NewCoordSystem(0, identity, &cs), 0);
                    m_a4l(frame, 5, cs, 0);
                    systems.push_back(cs);
                }
            }
        }
        // A known read frame, so that the check at the end of the loop shows that a refused call
        // gives it back too.
        a7SetReadFrame(frameOf(2), 0);
        auto s = segment(0);
        int32_t entry = -1;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &entry), 500);
        EXPECT_EQ(azerr, 500);
        EXPECT_EQ(entry, 0);
        // Relation 4 holds the cell's entries. Together with the empty frames checked next, this
        // shows that the refusal comes before anything is stored.
        EXPECT_TRUE(related(cell, 4).empty()) << "nothing filed";
        for (const int32_t cs : systems) EXPECT_TRUE(related(cs, 5).empty()) << "no figure in " << cs;
        int32_t target = 0, attributes = 0;
        a7GetReadFrame(&target, &attributes);
        EXPECT_EQ(target, frameOf(2));
    }
    auto s = segment(0);
    int32_t entry = -1;
    // No cell at all gets the same answer as a broken chain.
    EXPECT_EQ(b0cokl(0, s.data(), 7, &entry), 500);
    EXPECT_EQ(entry, 0);
}

TEST_F(Cokl, TheFigureIsStoredInItsGroupsFrameWhereTheCallerDrewIt)
{
    // A segment from (0, 0, 0) to (100, 50, 0) given in the reading frame,
    // filed in a cell of G2 (FL 3000). Its height is the FL of the frame it
    // was drawn in: G3 6000, G2 3000, none (the work plane) 0; in G2's own
    // frame that is 3000 less, in G1's (FL 0) the height itself.
    struct Case {
        const char* what;
        int32_t group;  // the reading frame's group number, 0 none
        double height;
    };
    // Drawn in G3 at its own height 0, the segment lies at 6000, so it reads 3000 in G2's frame
    // and 6000 in G1's. Drawn in no frame it lies at 0 and reads -3000 in G2's.
    const Case cases[] = {{"drawn in G3", 4, 6000}, {"drawn in G2", 3, 3000}, {"drawn in no frame", 0, 0}};
    const int32_t cell = g2Cell();
    ASSERT_GT(cell, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t reading = c.group ? frameOf(c.group) : 0;
        a7SetReadFrame(reading, 0);
        auto s = segment(0);
        // Kept aside because b0cokl gets the stream through a writable pointer.
        const auto given = s;
        int32_t entry = 0;
        ASSERT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
        EXPECT_EQ(std::memcmp(s.data(), given.data(), sizeof s), 0) << "the caller's stream is left as it was";
        // Neither 0 nor a record id, so the value compared must come from the call.
        int32_t target = -2, attributes = -2;
        a7GetReadFrame(&target, &attributes);
        EXPECT_EQ(target, reading) << "the read frame is given back";
        EXPECT_EQ(b0EntryCell(entry), cell);
        const int32_t figure = m_a4sf1(entry, 5);
        ASSERT_GT(figure, 0);
        EXPECT_LT(entry, figure) << "the entry is made first: element numbers keep their order";
        int32_t own = 0;
        ASSERT_EQ(a7FigureFrame(figure, &own), 0);
        EXPECT_EQ(own, frameOf(3));
        const std::array<std::pair<int32_t, double>, 2> frames{{{frameOf(3), c.height - 3000}, {frameOf(2), c.height}}};
        for (const auto& [frame, z] : frames) {
            const std::vector<double> read = readIn(frame, figure);
            ASSERT_EQ(read.size(), 7u) << frame;
            // The first word is compared byte for byte; the six coordinates go through a change of
            // frame and are compared within 1e-9.
            EXPECT_EQ(std::memcmp(read.data(), given.data(), 8), 0);
            const double expected[6] = {0, 0, z, 100, 50, z};
            for (int i = 0; i < 6; ++i) EXPECT_NEAR(read[static_cast<size_t>(1 + i)], expected[i], 1e-9) << frame;
        }
        // Read in the frame it was drawn in, the figure must show the given coordinates again,
        // whatever frame it is stored in.
        if (reading != 0) {
            const std::vector<double> back = readIn(reading, figure);
            ASSERT_EQ(back.size(), 7u);
            for (int i = 1; i < 7; ++i) EXPECT_NEAR(back[static_cast<size_t>(i)], given[static_cast<size_t>(i)], 1e-9);
        }
    }
    // One entry from each case: filing in the same cell adds to its chain and replaces nothing.
    EXPECT_EQ(related(cell, 4).size(), 3u);
}

TEST_F(Cokl, MemberKindsGoThroughTheStructureCheckOtherStreamsDoNot)
{
    using B = kvtest::StreamBuilder;
    // A placement whose X axis has no length fails the check (condition 6,
    // the check's 106): 306. A segment whose ends meet (condition 11) is no
    // member and is stored as given.
    struct Case {
        const char* what;
        std::vector<double> stream;
        int32_t result;
    };
    // Puts a colour record in front of the faulty placement, so the check must look past the first
    // element of the stream to find it.
    std::vector<double> coloured = B().colourNo(3).build();
    const std::vector<double> noAxis = placement(false, 0);
    coloured.insert(coloured.end(), noAxis.begin(), noAxis.end());
    const Case cases[] = {
        {"a part placement", placement(false), 0},
        {"a 2D part placement", placement(true), 0},
        {"a placement without an X axis", placement(false, 0), 306},
        {"a 2D placement without an X axis", placement(true, 0), 306},
        {"the same behind an attribute record", coloured, 306},
        {"a segment whose ends meet", B().seg({5, 5, 0}, {5, 5, 0}).build(), 0},
    };
    const int32_t cell = g2Cell();
    ASSERT_GT(cell, 0);
    // The reading frame is the cell's own, so no coordinates are converted and the stored stream
    // can be compared exactly.
    a7SetReadFrame(frameOf(3), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<double> s = c.stream;
        // Counted anew for each case, as the accepted ones before it have already added to the
        // same cell and frame.
        const size_t before = related(cell, 4).size();
        const size_t inFrame = related(frameOf(3), 5).size();
        int32_t entry = -1;
        EXPECT_EQ(b0cokl(cell, s.data(), static_cast<int32_t>(s.size()), &entry), c.result);
        if (c.result != 0) {
            EXPECT_EQ(azerr, c.result);
            EXPECT_EQ(entry, 0);
            EXPECT_EQ(related(cell, 4).size(), before) << "nothing filed";
            EXPECT_EQ(related(frameOf(3), 5).size(), inFrame) << "no figure made";
            continue;
        }
        const int32_t figure = m_a4sf1(entry, 5);
        ASSERT_GT(figure, 0);
        EXPECT_EQ(readIn(frameOf(3), figure), c.stream);
    }
}

// Missing tables must not turn into a refusal: the call answers 0 and the placement reads back
// word for word.
TEST_F(Cokl, APartPlacementIsStoredWhereNoTablesDescribeItsKind)
{
    // Without the element tables the check could judge no kind at all.
    kv::db::clearKindTables();
    std::vector<double> s = placement(false);
    const int32_t cell = g2Cell();
    a7SetReadFrame(frameOf(3), 0);
    int32_t entry = 0;
    ASSERT_EQ(b0cokl(cell, s.data(), static_cast<int32_t>(s.size()), &entry), 0);
    EXPECT_EQ(readIn(frameOf(3), m_a4sf1(entry, 5)), placement(false));
}

TEST_F(Cokl, WithoutAnEntryToFileItNothingIsLeftBehind)
{
    // A cell outside every layer has no entry set to take an entry from:
    // 400. A filing the display registration refuses (its 7): 407, the
    // entry and the figure taken back.
    static int32_t refusal;
    const LayerServices saved = b0LayerServices();
    LayerServices refusing = saved;
    // A static local needs no capture, so the lambda can still be stored as a plain function and
    // each case sets the status it returns.
    refusing.b0lkzx = [](int32_t, int32_t, int32_t) { return refusal; };
    struct Case {
        const char* what;
        bool inLayer;
        int32_t refusal, result;
    };
    // The display registration's status is added to 400, so its 7 comes out as 407. The first case
    // answers 400 before any filing.
    const Case cases[] = {{"a cell outside the layers", false, 0, 400}, {"a refused filing", true, 7, 407}};
    const int32_t g2 = frameOf(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int32_t cell = g2Cell();
        if (!c.inLayer) {
            ASSERT_EQ(m_a4ck(&cell), 0);
            // The link to G2 gives the cell a complete way to a frame. Without it the call would
            // stop at 500 and never reach the missing entry set.
            m_a4l(cell, 7, b0GetGroupId(3, 3), 8);
        }
        const size_t entries = related(cell, 4).size(), inFrame = related(g2, 5).size();
        refusal = c.refusal;
        b0SetLayerServices(&refusing);
        a7SetReadFrame(g2, 0);
        auto s = segment(0);
        int32_t entry = -1;
        // Cleared so that the value compared below must have been set by this call.
        azerr = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &entry), c.result);
        // Restored straight after the call, because the filing at the end of the loop needs a
        // registration that accepts it.
        b0SetLayerServices(&saved);
        EXPECT_EQ(azerr, c.result);
        EXPECT_EQ(entry, 0);
        EXPECT_EQ(related(cell, 4).size(), entries) << "no entry left in the cell";
        EXPECT_EQ(related(g2, 5).size(), inFrame) << "no figure left in the frame";
        // The lists are sound: the next figure is filed and linked there.
        int32_t made = 0;
        // Uses a proper cell of G2 even when the case had one outside the layers, since only the
        // frame's figure chain is shared by both.
        ASSERT_EQ(b0cokl(g2Cell(), s.data(), 7, &made), 0);
        EXPECT_EQ(related(g2, 5).size(), inFrame + 1);
    }
}

}  // namespace
}  // namespace nameutil_test
