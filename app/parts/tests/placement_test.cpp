// The placement element of the current part: its 3D and 2D words, the
// parameter words of figure-parameter and variable-parameter parts, and the
// placed copies a redisplay follows into other parts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/varstore.h"
#include "content_fixture.h"
#include "db/figureread.h"
#include "fittings/api.h"
#include "hlwa4/namedset.h"
#include "kvtest/elementtext.h"
#include "parts/content.h"
#include "parts/current.h"
#include "parts/names.h"
#include "parts/params.h"
#include "parts_fixture.h"

namespace placement_test {

using Words = std::vector<double>;
// In the order the 3D words take them: the point 1 2 3, the X, Y and Z axes as unit vectors, then
// three trailing ones. The 2D form drops each third component and the Z axis, leaving 1 2, 1 0, 0
// 1 and 1 1.
constexpr double kValues[15] = {1, 2, 3, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1};

// One test swaps in its own fittings table, so the table found at the start is saved here and
// installed again in TearDown, whatever the test did.
class Placement : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        acResetVariables();
        fittings_ = kv::fittings::api();
    }
    void TearDown() override
    {
        // A selected part keeps its values in the variable store, so it is deselected while the
        // base fixture still stands.
        abSelectPart(0);
        kv::lateTable<FittingsApi>().install(&fittings_);
        PartContent::TearDown();
    }
    // Returns the words written, cut to the count reported. The buffer has at least one word, so
    // its pointer is valid even for capacity 0, and the -7 filling makes a word that was counted
    // but never written show up in a comparison. A count left at -1 gives an empty result.
    static Words build(int32_t capacity, int32_t* status)
    {
        Words out(size_t(std::max(capacity, 1)), -7.0);
        int32_t n = -1;
        *status = abBuildPlacement(kValues, out.data(), capacity, &n);
        out.resize(size_t(std::max(n, 0)));
        return out;
    }
    static Words text(const std::string& t) { return kvtest::ElementText::parse(t); }
    // Address of a variable in the store, so that a test can write through it, or null when the
    // name is not found. The lookup needs local declarations; common ones are set afterwards,
    // whatever held before the call.
    static int32_t* variable(const char* name)
    {
        void* a = nullptr;
        acDeclareLocal();
        const int32_t st = acVariableAddress(name, &a);
        acDeclareCommon();
        return st == 0 ? static_cast<int32_t*>(a) : nullptr;
    }
    FittingsApi fittings_{};
};

TEST_F(Placement, ThePointMemberOfAPlainPartIn3DAnd2D)
{
    abCurrentPart = part_;
    const std::string p = std::to_string(part_);
    int32_t st = -1;
    // Header, part word, 3 for the point, 9 for the axes and 3 at the end make 17 words, so a
    // capacity of 16 is one short and yields status 1 with nothing counted.
    EXPECT_EQ(build(17, &st), text("(100 i:" + p + ":0  1 2 3  1 0 0  0 1 0  0 0 1  1 1 1)"));
    EXPECT_EQ(st, 0);
    EXPECT_TRUE(build(16, &st).empty());
    EXPECT_EQ(st, 1);

    // In slot 4 the same values give the 2D element of 1 + 1 + 2 + 4 + 2 = 10 words. Slot 1 is
    // selected again below because the remaining checks expect it.
    abSetDbSlot(4);
    EXPECT_EQ(build(10, &st), text("(10100 i:" + p + ":0  1 2  1 0  0 1  1 1)"));
    EXPECT_EQ(st, 0);
    build(9, &st);
    EXPECT_EQ(st, 1);
    abSetDbSlot(1);

    // The two refusals have statuses of their own: 4 without a current part, 3 for a negative one.
    abCurrentPart = 0;
    build(17, &st);
    EXPECT_EQ(st, 4);
    abCurrentPart = -part_;  // a part of the slot's parts-database file
    build(17, &st);
    EXPECT_EQ(st, 3);
}

TEST_F(Placement, AFigureParameterPartAppendsThePackedValues)
{
    // With this code set, the second half of the part word becomes 1 instead of 0, and the
    // parameter words follow the placement.
    m_a4pci3(part_, 1);
    abCurrentPart = part_;
    FittingsApi f = fittings_;
    // Stands in for the packing of the values: two 8-byte words, each holding a pair of 32-bit
    // integers, 3:4 and then 77:0.
    f.abPutParamList = [](double* buffer, int32_t capacity, int32_t* words) -> int32_t {
        if (capacity < 2) return 1;
        const int32_t head[2] = {3, 4}, value[2] = {77, 0};
        std::memcpy(buffer, head, 8);
        std::memcpy(buffer + 1, value, 8);
        *words = 2;
        return 0;
    };
    kv::lateTable<FittingsApi>().install(&f);
    int32_t st = -1;
    const std::string p = std::to_string(part_);
    EXPECT_EQ(build(40, &st), text("(100 i:" + p + ":1  1 2 3  1 0 0  0 1 0  0 0 1  1 1 1  i:3:4 i:77:0)"));
    EXPECT_EQ(st, 0);
    // The 17 placement words fit into 18, but the one word left cannot hold the two value words.
    // Status 2 tells this from status 1, where the placement itself is too long.
    build(18, &st);
    EXPECT_EQ(st, 2) << "the values do not fit";
}

TEST_F(Placement, AVariableParameterPlacementKeepsItsOwnValuesForTheNextSelection)
{
    // Selecting the part loads D and W as variables. W is then changed in the store, and the words
    // built carry 1200, not the 900 of the record: a placement takes the live values.
    const int32_t record = partstest::intParamRecord(part_, {"D", "W"}, {70, 900});
    ASSERT_EQ(abSelectPart(part_), 0);
    ASSERT_EQ(abCurrentPartKind, 1);
    *variable("W") = 1200;
    int32_t st = -1;
    const std::string p = std::to_string(part_);
    EXPECT_EQ(build(40, &st), text("(100 i:" + p + ":1  1 2 3  1 0 0  0 1 0  0 0 1  1 1 1  i:70:1200)"));
    int32_t figure = 0, placed = 0;
    ASSERT_EQ(abPlacementElement(kValues, &figure, &placed), 0);
    EXPECT_EQ(placed, part_);
    EXPECT_EQ(m_a4gci2(figure), 100);
    // Data words are 32-bit and count from 1. The part is word 5 and its flag word 6; the fifteen
    // doubles fill words 7 to 36, so D and W land in 37 and 38.
    EXPECT_EQ(m_a4gd(figure, 5), part_);
    EXPECT_EQ(m_a4gd(figure, 37), 70);
    EXPECT_EQ(m_a4gd(figure, 38), 1200);

    // The part's own value changes; the placement brings back its own.
    *variable("W") = 500;
    // Deselecting writes the live values back to the part's record, which is why W must be changed
    // before this call and the record read after it.
    ASSERT_EQ(abSelectPart(0), 0);
    EXPECT_EQ(m_a4gd(record, 9 + 6 + 4 + 1), 500);  // W sorts second
    // The values now come from the figure, 1200 and 70, although the part's record holds 500 for
    // W.
    ASSERT_EQ(abSelectPlacedPart(figure), 0);
    ASSERT_NE(variable("W"), nullptr);
    EXPECT_EQ(*variable("W"), 1200);
    EXPECT_EQ(*variable("D"), 70);
}

// A part placed with parameter words inside part Q, Q placed inside R the
// same way: the redisplay of P reaches both placements and their parts;
// a plain placement and a placement in the drawing are not followed.
TEST_F(Placement, TheRedisplayFollowsPlacementsIntoTheirPartsInTurn)
{
    const int32_t q = newPart("Q"), r = newPart("R"), s = newPart("S");
    // Makes an element whose figure, code 100, names the placed part in word 5 and the parameter
    // flag in word 6, and links the element to that part. A nonzero `into` also makes it a member
    // of that part; 0 leaves it in the drawing.
    auto place = [&](int32_t placed, int32_t into, int32_t flag) {
        int32_t e = 0, f = 0;
        EXPECT_EQ(m_a4ck(&e), 0);
        EXPECT_EQ(m_a4cd(&f), 0);
        m_a4pci2(f, 100);
        m_a4pd(f, 5, placed);
        m_a4pd(f, 6, flag);
        m_a4l(e, 5, f, 0);
        m_a4l(e, 21, placed, 20);
        if (into != 0) m_a4l(into, 8, e, 7);
        return e;
    };
    // Bit 0 is added and the other bits are kept. S gets it too, so that its placement differs
    // from the followed ones by the zero flag alone.
    for (const int32_t part : {q, r, s}) m_a4pci2(part, m_a4gci2(part) | 1);
    const int32_t inQ = place(part_, q, 1), inR = place(q, r, 1);
    place(part_, s, 0);  // no parameter words: not followed
    place(part_, 0, 1);  // not inside a part
    // The order is part of the result: the changed part first, then for each step the placement
    // followed by the part that contains it.
    EXPECT_EQ(kv::parts::placementsToRedisplay(&part_, 1), (std::vector<int32_t>{part_, inQ, q, inR, r}));
    EXPECT_EQ(abRedisplayPart(part_), 0);
}

TEST_F(Placement, APartInstanceElementIsWrittenAsItsOwnFigure)
{
    const std::string p = std::to_string(part_);
    auto readBack = [](int32_t figure) {
        Words out(64);
        int32_t n = 0, more = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), 64, &n, &more), 0);
        out.resize(size_t(std::max(n, 0)));
        return out;
    };
    int32_t figure = -1;
    // The fourth argument comes back as the second half of the part word, here 4.
    ASSERT_EQ(abWritePartInstance3D(part_, kValues, 4, &figure), 0);
    ASSERT_GT(figure, 0);
    EXPECT_EQ(readBack(figure), text("(100 i:" + p + ":4  1 2 3  1 0 0  0 1 0  0 0 1  1 1 1)"));
    // Point 5 6, axes 1 0 and 0 1, then 2 2. The leading 2 of the call below selects the 2D code
    // 10100.
    const double flat[8] = {5, 6, 1, 0, 0, 1, 2, 2};
    int32_t second = -1;
    ASSERT_EQ(abWritePartInstance(2, part_, flat, 1, &second), 0);
    EXPECT_NE(second, figure);
    EXPECT_EQ(readBack(second), text("(10100 i:" + p + ":1  5 6  1 0  0 1  2 2)"));
}

// An instance record whose figure is a line member placing the part through
// its point member, beside one whose figure is the point member itself.
TEST_F(Placement, LineMembersAreToldApartFromOtherInstances)
{
    const int32_t user = newPart("U");
    // Code 100 uses the point member itself as the instance's figure. Code 159 puts a second
    // figure in between, linked to the point member, so the part is reached one step further on.
    auto instance = [&](int32_t code, int32_t into) {
        int32_t e = 0, point = 0;
        EXPECT_EQ(m_a4ck(&e), 0);
        EXPECT_EQ(m_a4cd(&point), 0);
        m_a4pci1(point, 1);
        m_a4pci2(point, 100);
        m_a4pd(point, 5, part_);
        int32_t figure = point;
        if (code == 159) {
            EXPECT_EQ(m_a4cd(&figure), 0);
            m_a4pci1(figure, 1);
            m_a4pci2(figure, 159);
            m_a4l(figure, 7, point, 0);
        }
        for (int32_t i = 1; i <= 6; ++i) m_a4pd(e, i, i == 1 ? code : 0);
        m_a4l(e, 5, figure, 0);
        m_a4l(e, 21, part_, 20);
        if (into != 0) m_a4l(into, 8, e, 7);
        return e;
    };
    const int32_t line = instance(159, 0), point = instance(100, user);
    EXPECT_EQ(abIsLineMember(line, part_), 1);
    EXPECT_EQ(abIsLineMember(point, part_), 0);
    EXPECT_EQ(abIsLineMember(line, user), 0) << "the line member places another part";
    EXPECT_EQ(abIsLineMember(0, part_), 0);

    int32_t out[4] = {}, n = -1;
    // With the third argument 0 both instances are listed; with 1 the line member remains.
    ASSERT_EQ(abqklst(&part_, 1, 0, out, 4, &n), 0);
    EXPECT_EQ(n, 2);
    ASSERT_EQ(abqklst(&part_, 1, 1, out, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0], line);
    // The user part places it as a point member only.
    ASSERT_EQ(abqblst(part_, 0, out, 4, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(out[0], user);
    // The line instance was made outside any part, so no user part is found for it.
    ASSERT_EQ(abqblst(part_, 1, out, 4, &n), 0);
    EXPECT_EQ(n, 0);
}

}  // namespace placement_test
