// Curves cut by surfaces and solids: the splitting of one element at its
// crossings, and the curve engine through the driver and on its own.
#include <cmath>
#include <numbers>
#include <vector>

#include "booleans/driver.h"
#include "booleans/engines.h"
#include "booleans_fixture.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/generators.h"
#include "graphics/outlines.h"
#include "hlwa6/arc.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwaz/lateentry.h"
#include "kvtest/booleanfixtures.h"

namespace booleans_tests {
namespace {

using kvtest::BOX;
using kvtest::headerWord;
using kvtest::highHalf;
using kvtest::lowHalf;
using kvtest::Words;

// Word 0 packs the code 5 in its low half and the count 6 in its high half. The count leaves out
// the header itself, so a segment takes 7 words.
Words segment3(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return {headerWord(5, 6), x0, y0, z0, x1, y1, z1};
}

// The curve records of a stream: code and values.
struct Record {
    int32_t code;
    std::vector<double> values;
};

// The walk goes from header to header in steps of count + 1, so one segment moves p from 0 to 7.
// If words is 0, or still the -1 that run and engine start from, the loop does not run and the
// list is empty.
std::vector<Record> records(const double* s, int32_t words)
{
    std::vector<Record> r;
    for (int32_t p = 0; p < words;) {
        const int32_t code = lowHalf(s[p]) & 0xffff, count = highHalf(s[p]);
        // A negative count, or one reaching past words, ends the walk and keeps what was read so
        // far. Otherwise a count of -1 would give a step of 0 and loop forever, and a large one
        // would copy past the stream.
        if (count < 0 || p + count + 1 > words) break;
        // These codes are stepped over, so the sizes the tests assert count only the other
        // records.
        if (code != 137 && code != 138 && !(code >= 70 && code <= 99))
            r.push_back({code, std::vector<double>(s + p + 1, s + p + 1 + count)});
        p += count + 1;
    }
    return r;
}

// Code 11 is measured by m_a6al; other codes are read as a chain of points and summed edge by
// edge. That fits segments and open polylines only: a closed 10008 would lose its last edge, and a
// 10011 would have its centre and radius taken for points.
double lengthOf(const Record& r)
{
    if (r.code == 11) {
        double l = 0;
        m_a6al(r.values.data(), &l);
        return l;
    }
    // Codes from 10000 up hold x y pairs, lower ones x y z triples. For a 10005 with 0 0 4 0 the
    // loop runs once, at i = 2, and gives 4.
    const int dim = r.code >= 10000 ? 2 : 3;
    double l = 0;
    for (size_t i = dim; i + dim <= r.values.size(); i += dim) {
        double d = 0;
        for (int k = 0; k < dim; ++k) d += std::pow(r.values[i + k] - r.values[i + k - dim], 2);
        l += std::sqrt(d);
    }
    return l;
}

// The sign is dropped so that arcs running either way can be added up.
double sweepOf(const Record& r)
{
    double a = 0;
    m_a6aagl(r.values.data(), &a);
    return std::fabs(a);
}

class Curves : public BooleansTest {
protected:
    // The outline converters, as the program binds them: curves keep their
    // records through the expansion.
    void SetUp() override
    {
        BooleansTest::SetUp();
        // The table is copied, changed in one entry and set again, so the other generators stay as
        // they were.
        AgGenerators g = agGenerators();
        g.agOutlineToPointElement = agOutlineToPointElement;
        kv::setLateEntry(&GraphicsApi::agOutlineToPointElement2d, agOutlineToPointElement2d);
        agSetGenerators(&g);
    }
    // Starting written at -1 lets a test tell an untouched count from an empty result, which is 0.
    // Each call overwrites out, so take result() before the next one.
    int32_t run(int32_t op, const Words& a, const Words& b, int32_t capacity = 100000)
    {
        out.assign(size_t(capacity) + 1, 0.0);
        written = -1;
        return avBooleanOp(op, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), out.data(), capacity,
                           &written);
    }
    // Calls avtdso directly, past the driver. The operation is not an argument there but travels
    // in avCurrentOp, so it has to be set before the call and put back afterwards. Statuses can
    // differ from those of run: the same union gives -21 here and -13 through the driver.
    int32_t engine(int32_t op, const Words& curve, int32_t otherClass, const Words& other, int32_t capacity = 100000)
    {
        out.assign(size_t(capacity) + 1, 0.0);
        written = -1;
        const int32_t saved = avCurrentOp;
        avCurrentOp = op;
        const int32_t st = avtdso(curve.data(), int32_t(curve.size()), otherClass, other.data(), int32_t(other.size()),
                                  out.data(), capacity, &written);
        EXPECT_EQ(avCurrentOp, op) << "the engine leaves the operation as it found it";
        avCurrentOp = saved;
        return st;
    }
    std::vector<Record> result() const { return records(out.data(), written); }
    Words out;
    int32_t written = -1;
};

// As the results show, operation 2 keeps what lies outside, 3 what lies inside, and 4 gives both.
// The segment is 20 long and the box covers x from 0 to 10, so 10 lies inside and 5 outside at
// each end.
TEST_F(Curves, ASegmentThroughABox)
{
    const Words L = segment3(-5, 5, 5, 15, 5, 5), A = BOX(0, 0, 0, 10, 10, 10);
    ASSERT_EQ(run(3, L, A), 0);
    std::vector<Record> r = result();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 5);
    EXPECT_EQ(r[0].values, (std::vector<double>{0, 5, 5, 10, 5, 5}));
    ASSERT_EQ(run(2, L, A), 0);
    r = result();
    ASSERT_EQ(r.size(), 2u);
    double total = 0;
    for (const Record& p : r) {
        EXPECT_NEAR(lengthOf(p), 5, 1e-9);
        total += lengthOf(p);
        // Whichever way a piece runs, it starts at x = -5 or 0, or at 10 or 15, so its first x is
        // enough to show the side.
        EXPECT_TRUE(p.values[0] <= 0 || p.values[0] >= 10) << "outside the box";
    }
    EXPECT_NEAR(total, 10, 1e-9);
    ASSERT_EQ(run(4, L, A), 0);
    r = result();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[2].values, (std::vector<double>{0, 5, 5, 10, 5, 5})) << "the inside piece last";
    // A union of a curve and a solid is refused by the driver and the engine.
    EXPECT_EQ(run(1, L, A), -13);
    // The class argument tells the engine what the other figure is: 3 for a solid, 2 for faces.
    EXPECT_EQ(engine(1, L, 3, A), -21);
    EXPECT_EQ(written, 0);
    // The order of the figures matters: the curve less the solid was cut above, the solid less the
    // curve is refused.
    EXPECT_EQ(run(2, A, L), -13);
}

TEST_F(Curves, ACurveWhollyInsideOrOutside)
{
    const Words A = BOX(0, 0, 0, 10, 10, 10);
    const Words in = segment3(2, 2, 2, 8, 8, 8), out1 = segment3(20, 2, 2, 30, 2, 2);
    ASSERT_EQ(engine(3, in, 3, A), 0);
    // The comparison includes the header word, so the curve must come back word for word.
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + written), in);
    ASSERT_EQ(engine(2, in, 3, A), 0);
    // Removing the whole curve is a success with 0 words, unlike the -10 below, which says that
    // the figures do not meet.
    EXPECT_EQ(written, 0);
    ASSERT_EQ(engine(4, in, 3, A), 0) << "a division of a curve inside: the whole curve as its common part";
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + written), in);
    for (const int32_t op : {2, 3, 4}) {
        EXPECT_EQ(engine(op, out1, 3, A), -10) << op;
        EXPECT_EQ(written, 0) << op;
    }
    // The driver reports that nothing meets; its callers keep the curve.
    EXPECT_EQ(run(2, out1, A), -10);
}

TEST_F(Curves, ACircleThroughABoxIsCutIntoTwoArcs)
{
    // On a circle of radius 10 the box sides y = 2 and y = -2 are met at x = sqrt(100 - 4), about
    // 9.798. The box starts at x = 5, so the far side of the circle is not touched and there are
    // just two crossings.
    const double s = std::sqrt(96.0);
    const Words circle{headerWord(10, 11), 10, 0, 0, 0, 0, 0, 10, 0, 0, 1, 0.25};
    const Words box = BOX(5, -2, -1, 15, 2, 1);
    ASSERT_EQ(run(3, circle, box), 0);
    std::vector<Record> in = result();
    // The circle's own point (10, 0, 0) lies inside the box between the crossings; a cut left
    // there would show as a second arc.
    ASSERT_EQ(in.size(), 1u) << "not split at the circle's point";
    EXPECT_EQ(in[0].code, 11);
    ASSERT_EQ(in[0].values.size(), 14u);
    EXPECT_NEAR(in[0].values[0], s, 1e-9);
    EXPECT_NEAR(in[0].values[1], -2, 1e-9);
    EXPECT_NEAR(in[0].values[3], s, 1e-9);
    EXPECT_NEAR(in[0].values[4], 2, 1e-9);
    EXPECT_EQ(in[0].values[13], 0.25) << "divisionValue carried";
    double mid[3];
    m_a6amp3(in[0].values.data(), mid);
    // Both arcs of the circle share the same two ends. The middle tells them apart: (10, 0) for
    // the short one, (-10, 0) for the long one.
    EXPECT_NEAR(mid[0], 10, 1e-9);
    EXPECT_NEAR(mid[1], 0, 1e-9);
    ASSERT_EQ(run(2, circle, box), 0);
    const std::vector<Record> rest = result();
    ASSERT_EQ(rest.size(), 1u);
    EXPECT_EQ(rest[0].values[13], 0.25);
    // The short arc sweeps 2 asin(0.2), about 0.403, and the rest about 5.880; together they make
    // the full turn with no gap or overlap.
    EXPECT_NEAR(sweepOf(in[0]) + sweepOf(rest[0]), 2 * std::numbers::pi, 1e-9);
}

TEST_F(Curves, ASegmentInAFacesPlaneAgainstAFaceSet)
{
    const Words face = kvtest::face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    const Words seg = segment3(2, 5, 0, 8, 5, 0);
    // A segment lying in the plane of the face counts as common with it along its whole length, so
    // the difference below has nothing left.
    ASSERT_EQ(engine(3, seg, 2, face), 0);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + written), seg);
    ASSERT_EQ(engine(2, seg, 2, face), 0);
    EXPECT_EQ(written, 0);
    // Running out of the face: the part on it, and the part beside it.
    const Words longer = segment3(2, 5, 0, 18, 5, 0);
    // The segment runs from x = 2 to 18 and the face ends at 10, so the part on it and the part
    // beside it are both 8 long.
    ASSERT_EQ(engine(3, longer, 2, face), 0);
    std::vector<Record> r = result();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(lengthOf(r[0]), 8, 1e-9);
    ASSERT_EQ(engine(2, longer, 2, face), 0);
    r = result();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_NEAR(lengthOf(r[0]), 8, 1e-9);
    // A segment crossing the face: both parts are off it.
    ASSERT_EQ(engine(2, segment3(5, 5, -5, 5, 5, 5), 2, face), 0);
    // The cut falls at (5, 5, 0). The single shared point yields no piece of its own.
    EXPECT_EQ(result().size(), 2u);
}

TEST_F(Curves, CurvesInTwoDimensionsAgainstARegion)
{
    const Words square = kvtest::SQ(0, 0, 10, 10);
    // Two edges of 10 each. The line enters at (0, 5) and leaves at (5, 10), so the inside piece
    // keeps the vertex (5, 5) and stays a 10006, while 5 is left outside at each end.
    const Words poly{headerWord(10006, 6), -5, 5, 5, 5, 5, 15};
    ASSERT_EQ(run(3, poly, square), 0);
    std::vector<Record> r = result();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10006);
    EXPECT_EQ(r[0].values, (std::vector<double>{0, 5, 5, 5, 5, 10}));
    ASSERT_EQ(run(2, poly, square), 0);
    r = result();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(lengthOf(r[0]) + lengthOf(r[1]), 10, 1e-9);
    // A circle about the square's corner: a quarter inside.
    const Words circle{headerWord(10010, 6), 13, 10, 10, 10, 3, 0.5};
    ASSERT_EQ(run(3, circle, square), 0);
    r = result();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10011);
    // A 10011 holds its two ends in values 0 to 3, the centre in 4 and 5, the radius in 6 and, in
    // 7, the last value of the circle carried over.
    EXPECT_EQ(r[0].values[7], 0.5);
    double sweep = 0;
    m_a6aagl2(r[0].values.data(), &sweep);
    // The square fills one quadrant about its corner, and the radius 3 does not reach its other
    // sides, hence a sweep of pi / 2.
    EXPECT_NEAR(std::fabs(sweep), std::numbers::pi / 2, 1e-9);
    // Wholly inside: the intersection is the curve itself.
    const Words inner{headerWord(10005, 4), 2, 2, 8, 8};
    ASSERT_EQ(run(3, inner, square), 0);
    EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + written), inner);
}

TEST_F(Curves, TheSettingsArePutBackOnEveryExit)
{
    // Two different values other than 0, so that an exit which resets the options or mixes them up
    // would be noticed.
    agSetIntOption(6, 3);
    agSetIntOption(8, 5);
    const Words A = BOX(0, 0, 0, 10, 10, 10), L = segment3(-5, 5, 5, 15, 5, 5);
    // The header announces 40 values, but only one follows.
    const Words damaged{headerWord(5, 40), 0};
    struct Case {
        const char* what;
        Words curve;
        Words other;
        int32_t cls, op, capacity, status;
    };
    const Words top = kvtest::face25({{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}, {0, 0, 1});
    // The capacities 3 and 5 are below the 7 words of a single segment, so those rows end with 1.
    // In the last row the segment passes through the face at z = 10, half way along.
    const Case kCases[] = {
        {"done", L, A, 3, 2, 1000, 0},
        {"output too small", L, A, 3, 2, 3, 1},
        {"a union", L, A, 3, 1, 1000, -21},
        {"apart", segment3(20, 0, 0, 30, 0, 0), A, 3, 3, 1000, -10},
        {"a damaged curve", damaged, A, 3, 3, 1000, 5004},
        {"on the boundary of the solid", segment3(2, 2, 10, 8, 8, 10), A, 3, 3, 1000, 0},
        {"on a face, tested at the finer tolerance", segment3(2, 2, 10, 8, 8, 10), top, 2, 3, 1000, 0},
        {"a pass that does not fit", segment3(5, 5, 5, 5, 5, 15), top, 2, 4, 5, 1},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(engine(c.op, c.curve, c.cls, c.other, c.capacity), c.status) << c.what;
        int32_t v6 = 0, v8 = 0;
        agGetIntOption(6, &v6);
        agGetIntOption(8, &v8);
        EXPECT_EQ(v6, 3) << c.what;
        EXPECT_EQ(v8, 5) << c.what;
    }
    // The loop uses EXPECT rather than ASSERT, so a failing row still lets the others run and
    // these resets be reached.
    agSetIntOption(6, 0);
    agSetIntOption(8, 0);
}

// A table of pieces in a level of the test's own, as the engine takes it.
class Split : public BooleansTest {
protected:
    void SetUp() override
    {
        BooleansTest::SetUp();
        level = new kv::WorkLevel("split");
        // Each piece has two entries in the table, as the index 2 * p in pieces() shows, so this
        // is room for one piece. A split into more has to enlarge it.
        void** t = nullptr;
        ASSERT_EQ(m_adgwba(2, &t), 0);
        table = static_cast<const double**>(static_cast<void*>(t));
        list = {};
        list.pieceCapacity = 1;
    }
    void TearDown() override
    {
        avCurvePiecesFree(&list, table);
        delete level;
        BooleansTest::TearDown();
    }
    // The values are copied, so the returned list stays usable after avCurvePiecesFree.
    std::vector<Record> pieces() const
    {
        std::vector<Record> r;
        for (int32_t p = 0; p < list.pieceCount; ++p) {
            const double* h = table[2 * p];
            r.push_back({lowHalf(h[0]), std::vector<double>(h + 1, h + 1 + highHalf(h[0]))});
        }
        return r;
    }
    kv::WorkLevel* level = nullptr;
    const double** table = nullptr;
    avCurvePieceList list{};
};

TEST_F(Split, SegmentsAndPolylinesAreCutBackward)
{
    const Words seg{headerWord(10005, 4), 0, 0, 10, 0};
    const double one[2] = {4, 0};
    // The last argument counts numbers, not points: 2 for one crossing, 4 for two. The pieces are
    // listed from the end of the curve, yet each keeps the curve's own direction.
    ASSERT_EQ(avSplitCurve(seg.data(), nullptr, &list, table, one, 2), 0);
    std::vector<Record> r = pieces();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].code, 10005);
    EXPECT_EQ(r[0].values, (std::vector<double>{4, 0, 10, 0})) << "the part after the crossing first";
    EXPECT_EQ(r[1].values, (std::vector<double>{0, 0, 4, 0}));
    avCurvePiecesFree(&list, table);
    // A crossing listed twice at a vertex cuts once.
    const Words poly{headerWord(10006, 6), 0, 0, 5, 0, 5, 5};
    const double twice[4] = {5, 0, 5, 0};
    // If the repeated point cut again, an empty piece from (5, 0) to (5, 0) would make three.
    ASSERT_EQ(avSplitCurve(poly.data(), nullptr, &list, table, twice, 4), 0);
    r = pieces();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].values, (std::vector<double>{5, 0, 5, 5}));
    EXPECT_EQ(r[1].values, (std::vector<double>{0, 0, 5, 0}));
    avCurvePiecesFree(&list, table);
    // A crossing at either end cuts nothing.
    for (const double* at : {poly.data() + 5, poly.data() + 1}) {
        // Word 0 is the header, so offset 1 is the first point (0, 0) and offset 5 the last point
        // (5, 5).
        ASSERT_EQ(avSplitCurve(poly.data(), nullptr, &list, table, at, 2), 0);
        r = pieces();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].code, 10006);
        EXPECT_EQ(r[0].values, std::vector<double>(poly.begin() + 1, poly.end()));
        avCurvePiecesFree(&list, table);
    }
}

TEST_F(Split, AClosedPolylineIsCutIntoOpenPiecesNotJoinedAcrossItsFirstPoint)
{
    const Words square{headerWord(10008, 8), 0, 0, 10, 0, 10, 10, 0, 10};
    // The edge from (0, 10) back to (0, 0) is implied by the code 10008. In list order the pieces
    // measure 15, 20 and 5, which gives the 40 checked below.
    const double cuts[4] = {5, 0, 5, 10};
    ASSERT_EQ(avSplitCurve(square.data(), nullptr, &list, table, cuts, 4), 0);
    const std::vector<Record> r = pieces();
    ASSERT_EQ(r.size(), 3u);
    double total = 0;
    for (const Record& p : r) {
        EXPECT_TRUE(p.code == 10005 || p.code == 10006);
        total += lengthOf(p);
    }
    EXPECT_NEAR(total, 40, 1e-9);
    EXPECT_EQ(r[0].values, (std::vector<double>{5, 10, 0, 10, 0, 0})) << "to the closing point";
    EXPECT_EQ(r[2].values, (std::vector<double>{0, 0, 5, 0})) << "from the first point";
}

TEST_F(Split, AThousandsOfCrossingsGrowTheTable)
{
    Words poly{headerWord(10006, 2 * 3001)};
    std::vector<double> cuts;
    // The points zigzag between y = 0 and y = 1, and each of the 3000 edges, sqrt(2) long, is
    // crossed at its middle. One more piece than crossings results.
    for (int i = 0; i <= 3000; ++i) poly.insert(poly.end(), {double(i), double(i % 2)});
    for (int i = 0; i < 3000; ++i) cuts.insert(cuts.end(), {i + 0.5, 0.5});
    ASSERT_EQ(avSplitCurve(poly.data(), nullptr, &list, table, cuts.data(), int32_t(cuts.size())), 0);
    EXPECT_EQ(list.pieceCount, 3001);
    EXPECT_GE(list.pieceCapacity, 3001);
    double total = 0;
    for (const Record& p : pieces()) total += lengthOf(p);
    EXPECT_NEAR(total, 3000 * std::sqrt(2.0), 1e-6);
}

TEST_F(Split, CirclesAndArcs)
{
    const Words circle{headerWord(10010, 6), 10, 0, 0, 0, 10, 0.5};
    // Touched at one point: one full arc from there.
    const double touch[2] = {0, 10};
    // An arc whose start and end coincide stands for the full turn here, not for an empty arc.
    ASSERT_EQ(avSplitCurve(circle.data(), nullptr, &list, table, touch, 2), 0);
    std::vector<Record> r = pieces();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 10011);
    EXPECT_EQ(r[0].values, (std::vector<double>{0, 10, 0, 10, 0, 0, 10, 0.5}));
    avCurvePiecesFree(&list, table);
    // Two crossings on either side of the circle's point: two arcs, the one
    // across the point joined.
    const double s = std::sqrt(96.0);
    const double two[4] = {s, 2, s, -2};
    // From (10, 0) the walk meets (s, 2), then (s, -2), then the start again: three stretches. The
    // last and the first become one arc, which heads the list. The comparisons are exact, so the
    // ends must equal the given crossings bit for bit.
    ASSERT_EQ(avSplitCurve(circle.data(), nullptr, &list, table, two, 4), 0);
    r = pieces();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].values, (std::vector<double>{s, -2, s, 2, 0, 0, 10, 0.5}));
    EXPECT_EQ(r[1].values, (std::vector<double>{s, 2, s, -2, 0, 0, 10, 0.5}));
    avCurvePiecesFree(&list, table);
    // An arc crossed at its end only is itself.
    const Words arc{headerWord(10011, 8), 10, 0, 0, 10, 0, 0, 10, 0.5};
    const double end[2] = {0, 10};
    // The point that opened the circle above is this arc's own end, so nothing is cut.
    ASSERT_EQ(avSplitCurve(arc.data(), nullptr, &list, table, end, 2), 0);
    r = pieces();
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].values, std::vector<double>(arc.begin() + 1, arc.end()));
}

}  // namespace
}  // namespace booleans_tests
