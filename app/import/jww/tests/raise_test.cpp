// Raising and tilting the figures of a layer cell of a scratch drawing.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "db/altsets.h"
#include "db/figureread.h"
#include "db/kindtables.h"
#include "graphics/expand.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "jww/raise.h"
#include "kvtest/layerfixture.h"
#include "kvtest/streambuilder.h"
#include "layers/model.h"

namespace {

using P = std::array<double, 3>;
// This is pi, a half turn in radians, so kTurn / 3 below is 60 degrees and kTurn / 6 is 30
// degrees.
constexpr double kTurn = 3.14159265358979323846;

// The tests share one layer cell, cell_, made afresh by SetUp. file() puts a stream into the cell
// and returns the figure behind the new entry, the raise and tilt calls then work on the cell as a
// whole, and read() or ends() fetches the figure again by its old id to see what became of it.
class JwwRaise : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        int32_t layer = 0, group = 0;
        ASSERT_EQ(b0NewLayer(3, 0, "R", -1, &layer), 0);
        const double values[2] = {3000, 0};
        ASSERT_EQ(b0NewGroup(3, 0, "RG", -1, values, &group), 0);
        // Both 0 and 10 are accepted as success; any other result is printed and ends the set-up
        // before a test can work on a bad cell.
        const int32_t r = b0FindOrNewCell(3, 2, layer, group, &cell_);
        ASSERT_TRUE(r == 0 || r == 10) << r;
    }
    void TearDown() override
    {
        // The oblique set is held outside the fixture, and ObliqueSetGrowsAndIsDeleted expects it
        // empty at its start. It is deleted before the base class tears down, while the drawing
        // that holds its record is still there.
        bjObliqueDelete();
        kvtest::LayerDrawing::TearDown();
    }
    // Files a stream; the id of its figure.
    int32_t file(const kvtest::StreamBuilder& s)
    {
        std::vector<double> words = s.build();
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell_, words.data(), int32_t(words.size()), &entry), 0);
        int32_t figure = 0;
        // The cell lists entries, but read() and ends() take figures. Relation 5 leads from the
        // entry to its figure, and the layer box test uses the same step to tell its entries
        // apart.
        b4FirstRelated(entry, 5, &figure);
        return figure;
    }
    int32_t segment(const P& a, const P& b) { return file(kvtest::StreamBuilder().seg(a, b)); }
    static std::vector<double> read(int32_t figure)
    {
        std::vector<double> out(4096);
        int32_t length = 0, cursor = 0;
        EXPECT_EQ(a7ReadFigure(figure, out.data(), int32_t(out.size()), &length, &cursor), 0);
        // The buffer is trimmed to the words really written, so two streams can be compared whole.
        // A negative length is raised to 0 first, since converted to size_t it would ask for an
        // enormous vector.
        out.resize(size_t(std::max(length, 0)));
        return out;
    }
    static int32_t code(const std::vector<double>& s, size_t at = 0)
    {
        // A header word packs two 32-bit integers into the space of one double: the element code,
        // then the number of words that follow. They are copied out bytewise because the word is
        // not a number. The caller must pass a position inside the stream.
        int32_t h[2];
        std::memcpy(h, &s[at], 8);
        return h[0];
    }
    // The two points of the first segment of a figure.
    static std::array<P, 2> ends(int32_t figure)
    {
        const std::vector<double> s = read(figure);
        // The walk goes from header to header. A segment is code 5 with six coordinates, so it
        // needs seven words from its header on; one starting at word 0 is followed by the next
        // header at word 7.
        for (size_t at = 0; at + 1 < s.size();) {
            int32_t h[2];
            std::memcpy(h, &s[at], 8);
            if (h[0] == 5 && at + 7 <= s.size())
                return {P{s[at + 1], s[at + 2], s[at + 3]}, {s[at + 4], s[at + 5], s[at + 6]}};
            // Clamping the count at 0 makes each step at least one word long, so a bad negative
            // count cannot keep the loop in place or send it backwards.
            at += 1 + size_t(std::max(h[1], 0));
        }
        ADD_FAILURE() << "no segment";
        // The failure is already recorded here. The caller still gets two points at the origin and
        // carries on with its checks.
        return {};
    }
    static void near(const P& got, const P& want, double tol = 1e-9)
    {
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], want[size_t(k)], tol) << k;
    }
    int32_t cell_ = 0;
};

TEST_F(JwwRaise, RaiseStandsTheDrawingOnTheRaiseLine)
{
    // The raise line runs from p1 to p2. Distance along it comes from the drawing's x, and height
    // from the drawing's y: (3, 2, 0) goes to (3, 0, 2). The old z turns to -y, so (0, 0, 1) goes
    // to (0, -1, 0). In the third case the figure starts at t and lands on b.
    struct Case {
        P p1, p2, b, t, from, to;
    } cases[] = {
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {3, 2, 0}, {3, 0, 2}},
        {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, -1, 0}},
        {{0, 0, 0}, {1, 0, 0}, {100, 0, 0}, {5, 5, 0}, {5, 5, 0}, {100, 0, 0}},
        // Along y: the drawing's x runs up the y axis.
        {{0, 0, 0}, {0, 10, 0}, {0, 0, 0}, {0, 0, 0}, {4, 3, 0}, {0, 4, 3}},
    };
    for (const Case& c : cases) {
        const int32_t f = segment(c.from, {c.from[0] + 1, c.from[1], c.from[2]});
        const double line[6] = {c.p1[0], c.p1[1], c.p1[2], c.p2[0], c.p2[1], c.p2[2]};
        ASSERT_EQ(bjltrt(line, c.b.data(), c.t.data(), cell_), 0);
        near(ends(f)[0], c.to);
        // Each case raises every figure of the cell again: clear them.
        int32_t ids[100], n = 0, cursor = 0;
        m_a4sbh(cell_, 4, ids, 100, 1, &n, &cursor);
        ASSERT_EQ(b0DeleteCellList(ids, n), 0);
    }
}

// A line gives no direction to raise along if its ends coincide, if they are only 1e-12 apart, or
// if it is vertical. These return 1, unlike an empty layer, which returns 0, and both ends of the
// figure must stay put.
TEST_F(JwwRaise, DegenerateRaiseLinesChangeNothing)
{
    const int32_t f = segment({3, 2, 0}, {4, 2, 0});
    const double o[3] = {0, 0, 0};
    const double point[6] = {1, 1, 0, 1, 1, 0};
    const double shortLine[6] = {1, 1, 0, 1 + 1e-12, 1, 0};
    const double vertical[6] = {0, 0, 0, 0, 0, 10};
    for (const double* line : {point, shortLine, vertical}) {
        EXPECT_EQ(bjltrt(line, o, o, cell_), 1);
        near(ends(f)[0], {3, 2, 0});
        near(ends(f)[1], {4, 2, 0});
    }
}

TEST_F(JwwRaise, EmptyLayerStaysEmpty)
{
    const double line[6] = {0, 0, 0, 1, 0, 0};
    const double o[3] = {0, 0, 0};
    EXPECT_EQ(bjltrt(line, o, o, cell_), 0);
    // This line leans by 45 degrees, which would tilt any figure present, so the 0 returned comes
    // from having nothing to tilt and not from a line without effect.
    const double oblique[6] = {0, 0, 0, 0, -1, 1};
    EXPECT_EQ(bjltrt2(line, oblique, cell_), 0);
    EXPECT_EQ(m_a4sfhn(cell_, 4, 1), 0);
}

// Raise line along x; the layer stands in the plane y = 0.
TEST_F(JwwRaise, TiltFollowsTheObliqueLine)
{
    const double line[6] = {0, 0, 0, 1000, 0, 0};
    // The tilt is a shear: heights stay and points shift sideways in proportion to them. At 45
    // degrees (0, 0, 1000) goes to (0, -1000, 1000), where a rotation would lower it to about z
    // 707. For 60 degrees, 60 - 90 = -30, so the top shifts by 1000 * tan(30) = 577.35 towards +y.
    // The horizontal line likewise comes back to 0 and tilts nothing.
    struct Case {
        const char* what;
        P s2;   // S1 is the origin
        P top;  // where (0, 0, 1000) lands
    } cases[] = {
        {"vertical", {0, 0, 1000}, {0, 0, 1000}},
        {"horizontal, square to the raise line", {0, 1000, 0}, {0, 0, 1000}},
        {"45 degrees towards -y", {0, -1000, 1000}, {0, -1000, 1000}},
        {"45 degrees towards +y", {0, 1000, 1000}, {0, 1000, 1000}},
        // 60 degrees from the vertical is brought back by a quarter turn:
        // the drawing tilts by 30 degrees the other way.
        {"60 degrees",
         {0, -1000 * std::sin(kTurn / 3), 1000 * std::cos(kTurn / 3)},
         {0, 1000 * std::tan(kTurn / 6), 1000}},
    };
    for (const Case& c : cases) {
        const int32_t f = segment({0, 0, 0}, {0, 0, 1000});
        const double oblique[6] = {0, 0, 0, c.s2[0], c.s2[1], c.s2[2]};
        ASSERT_EQ(bjltrt2(line, oblique, cell_), 0) << c.what;
        const auto e = ends(f);
        // Coordinates here are in the thousands and pass through trigonometry, so the tolerance is
        // wider than the default 1e-9.
        near(e[0], {0, 0, 0}, 1e-6);
        near(e[1], c.top, 1e-6);
        int32_t ids[100], n = 0, cursor = 0;
        m_a4sbh(cell_, 4, ids, 100, 1, &n, &cursor);
        ASSERT_EQ(b0DeleteCellList(ids, n), 0);
    }
}

TEST_F(JwwRaise, TiltKeepsFiguresAsPrimitivesAndSkipsThoseBelow)
{
    const double line[6] = {0, 0, 0, 1000, 0, 0};
    const int32_t set = file(kvtest::StreamBuilder().set([](auto& b) {
        b.seg(P{0, 0, 100}, P{10, 0, 100}).seg(P{0, 0, 200}, P{10, 0, 200});
    }));
    // Its lower end is under S1's height of 0 although nearly all of it is above. One point below
    // is enough to leave the whole figure out.
    const int32_t below = segment({0, 0, -10}, {0, 0, 1000});
    // What the figure becomes: its stream's expansion, coordinates kept.
    std::vector<double> before = read(set), expanded(4096);
    int32_t written = 0;
    ASSERT_EQ(agExpand(before.data(), int32_t(before.size()), expanded.data(), 4096, &written), 0);
    expanded.resize(size_t(written));
    // A vertical oblique line from z 0: no coordinate moves.
    const double oblique[6] = {0, 0, 0, 0, 0, 1000};
    ASSERT_EQ(bjltrt2(line, oblique, cell_), 0);
    // The comparison is exact, headers included: a tilt of nothing still rewrites the set as its
    // primitives, but must not disturb a single coordinate.
    EXPECT_EQ(read(set), expanded);
    near(ends(below)[0], {0, 0, -10});

    // Tilted at 45 degrees: the figure below S1's height stays where it is.
    const double tilted[6] = {0, 0, 0, 0, -1000, 1000};
    ASSERT_EQ(bjltrt2(line, tilted, cell_), 0);
    near(ends(below)[0], {0, 0, -10});
    // A tilt would have carried this end to (0, -1000, 1000), so it shows that the part above S1's
    // height was not tilted by itself.
    near(ends(below)[1], {0, 0, 1000});
}

// One oblique line runs parallel to the raise line and the other has no length. A set serves as
// the probe because any tilt, even one that moves nothing, turns a set into primitives; code 35
// still being there proves that the figure was not rewritten.
TEST_F(JwwRaise, LinesGivingNoTiltChangeNothing)
{
    const double line[6] = {0, 0, 0, 1000, 0, 0};
    const int32_t set = file(kvtest::StreamBuilder().set([](auto& b) { b.seg(P{0, 0, 100}, P{10, 0, 100}); }));
    const double parallel[6] = {0, 0, 100, 500, 0, 100};
    const double point[6] = {5, 5, 5, 5, 5, 5};
    for (const double* oblique : {parallel, point}) {
        ASSERT_EQ(bjltrt2(line, oblique, cell_), 0);
        EXPECT_EQ(code(read(set)), 35);
    }
}

TEST_F(JwwRaise, ObliqueSetGrowsAndIsDeleted)
{
    EXPECT_EQ(bjObliqueSet()->record, 0);
    ASSERT_EQ(bjObliqueAdd(41), 0);
    ASSERT_EQ(bjObliqueAdd(42), 0);
    // The number is copied before the deletion, which sets the field in the set to 0. The last
    // check needs it to ask about the old record.
    const int32_t record = bjObliqueSet()->record;
    ASSERT_NE(record, 0);
    EXPECT_EQ(bjObliqueSet()->count, 2);
    // Positions in the record count from 1, so the first number added is at 1 and not at 0.
    EXPECT_EQ(m_a4gd(record, 1), 41);
    EXPECT_EQ(m_a4gd(record, 2), 42);
    bjObliqueDelete();
    EXPECT_EQ(bjObliqueSet()->record, 0);
    EXPECT_EQ(bjObliqueSet()->count, 0);
    EXPECT_EQ(m_a4vc(record), 0);
}

// The box is three minima followed by three maxima. Result 1 means that there is nothing to
// measure, and it comes alike from an empty cell, from a cell whose entries are all listed, and
// from a number that is no cell.
TEST_F(JwwRaise, TheLayerBoxLeavesTheListedEntriesOut)
{
    double box[6] = {};
    EXPECT_EQ(b0LayerBoxExcept(cell_, box, nullptr, 0), 1) << "an empty cell";
    segment({1, 2, 3}, {4, 6, 5});
    segment({-10, -20, -30}, {0, 0, 0});
    int32_t entries[4] = {}, n = 0, cursor = 0;
    m_a4sbh(cell_, 4, entries, 4, 1, &n, &cursor);
    ASSERT_EQ(n, 2);
    ASSERT_EQ(b0LayerBoxExcept(cell_, box, nullptr, 0), 0);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-10, -20, -30, 4, 6, 5}));
    // The second segment listed: the first alone.
    int32_t listed = 0;
    // The order in which the cell lists its entries is not relied on. The second segment is
    // recognised by its start at x = -10, which is stored exactly and can be compared without a
    // tolerance.
    for (const int32_t entry : {entries[0], entries[1]}) {
        int32_t f = 0;
        b4FirstRelated(entry, 5, &f);
        if (ends(f)[0][0] == -10) listed = entry;
    }
    ASSERT_NE(listed, 0);
    ASSERT_EQ(b0LayerBoxExcept(cell_, box, &listed, 1), 0);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{1, 2, 3, 4, 6, 5}));
    const int32_t both[2] = {entries[0], entries[1]};
    EXPECT_EQ(b0LayerBoxExcept(cell_, box, both, 2), 1);
    EXPECT_EQ(b0LayerBoxExcept(0, box, nullptr, 0), 1) << "not a cell";
}

}  // namespace
