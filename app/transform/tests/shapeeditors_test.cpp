// The Bezier curve editors on curves fitted through known knots: knots
// dragged, inserted and merged, the end tangents kept or turned, the closed
// curve's closing point carried; the class table is checked against a fresh
// walk after each run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "graphics/api.h"
#include "graphics/curves.h"
#include "graphics/expand.h"
#include "graphics/services.h"
#include "hlwaz/lateentry.h"
#include "input/feedback.h"
#include "input/height.h"
#include "mode_fixture.h"
#include "transform/context.h"
#include "transform/editors.h"
#include "transform/mode.h"
#include "transform/panels.h"
#include "transform/shapeeditors.h"
#include "window/events.h"

namespace shape_cases {

using transformtest::Event;
using transformtest::key;
using transformtest::move;
using transformtest::press;
using transformtest::releaseAt;
using transformtest::Words;
using Points = std::vector<std::vector<double>>;
constexpr int32_t kParamPanelWindow = 290, kEntryPanelWindow = 295;

int32_t lowWord(const double* w)
{
    int32_t v = 0;
    std::memcpy(&v, w, 4);
    return v;
}

class ShapeEditors : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        aqSetLastSnapKind(1);
        // The hit test on a curve expands it as the program does.
        GraphicsServices g{};
        kv::setLateEntry(
            &GraphicsApi::agExpand, [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
                return agExpand(static_cast<const double*>(in), n, static_cast<double*>(out), capacity, written);
            });
        setGraphicsServices(&g);
    }
    void TearDown() override
    {
        aqSetLastSnapKind(0);
        setGraphicsServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        ModeTest::TearDown();
    }
    // The editor entered by a press at p on the element at word 0.
    int32_t run(BqEditorFn editor, std::vector<double> p) { return runRow(editor, 0, std::move(p)); }
    // The same on the element of class-table row `row`.
    int32_t runRow(BqEditorFn editor, int32_t row, std::vector<double> p)
    {
        p.resize(3, 0.0);
        source = -1, event = kEvLeftDown;
        std::copy(p.begin(), p.end(), point);
        picked = bqClassTable.pickIds[row];
        const int32_t r = editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength,
                                 bqClassTable.words[row], bqClassTable.pickIds[row], &source, &event, point, &picked);
        EXPECT_FALSE(isOpen(295));
        if (r != 5) {
            EXPECT_TRUE(tableMatchesStream());
        }
        return r;
    }
    ::testing::AssertionResult tableMatchesStream() const
    {
        std::vector<int32_t> levels(kClassTableEntries), words(kClassTableEntries), kinds(kClassTableEntries);
        int32_t count = 0;
        const BqEditState& st = bqEditState;
        if (bqClassWalk(st.stream, st.streamLength, levels.data(), words.data(), kinds.data(), kClassTableEntries,
                        &count) != 0)
            return ::testing::AssertionFailure() << "the stream no longer walks";
        const BqClassTable& t = bqClassTable;
        if (count != t.count) return ::testing::AssertionFailure() << t.count << " rows, the walk gives " << count;
        for (int32_t i = 0; i < count; ++i)
            if (words[size_t(i)] != t.words[i] || kinds[size_t(i)] != std::abs(t.kinds[i]))
                return ::testing::AssertionFailure() << "row " << i << " differs from the walk";
        return ::testing::AssertionSuccess();
    }
    // The open (or closed) natural spline through the knots, under edit.
    void curve(const Points& knots, bool closed = false, int axes = 3)
    {
        std::vector<double> flat;
        for (const auto& k : knots) flat.insert(flat.end(), k.begin(), k.begin() + axes);
        Words e(20000, 0.0);
        int32_t written = 0;
        const int32_t n = static_cast<int32_t>(knots.size());
        ASSERT_EQ(closed ? amcClosedSpline(axes, flat.data(), n, e.data(), 20000, &written)
                         : amcOpenSpline(axes, flat.data(), n, e.data(), 20000, &written),
                  0);
        e.resize(size_t(written));
        editing(e, 400);
    }
    // The knots of the curve under edit (the closing point dropped).
    Points knots(int axes = 3) const
    {
        const Words w = edited();
        std::vector<double> k(w.size() + 10);
        int32_t n = 0;
        EXPECT_EQ(bqhbzkn(w.data(), static_cast<int32_t>(w.size()), k.data(), static_cast<int32_t>(k.size()), &n), 0);
        if (lowWord(w.data()) % 10000 == 17) --n;
        Points p;
        for (int32_t i = 0; i < n; ++i) p.emplace_back(k.begin() + i * axes, k.begin() + (i + 1) * axes);
        return p;
    }
    // Control point j of the curve under edit.
    std::vector<double> control(int32_t j) const
    {
        const Words w = edited();
        return {w[size_t(3 + 3 * j)], w[size_t(4 + 3 * j)], w[size_t(5 + 3 * j)]};
    }
    static std::vector<double> unit(std::vector<double> a, const std::vector<double>& b)
    {
        double n = 0;
        for (int k = 0; k < 3; ++k) a[size_t(k)] = b[size_t(k)] - a[size_t(k)], n += a[size_t(k)] * a[size_t(k)];
        for (double& v : a) v /= std::sqrt(n);
        return a;
    }
    int32_t segments() const { return lowWord(&work[2]); }
    std::vector<double> lastControl() const { return control(4 * segments() - 1); }
    int32_t source = 0, event = 0, picked = 0;
    double point[3] = {};
};

void expectNear(const std::vector<double>& a, const std::vector<double>& b, double tol)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], tol) << "coordinate " << i;
}

// A dragged knot: the curve passes through the knots as they now are and
// keeps the directions it starts and ends in; one undo step.
TEST_F(ShapeEditors, ADraggedKnotIsRefitWithTheEndTangentsKept)
{
    curve({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 5, 0}});
    const auto t0 = unit(control(0), control(1));
    const auto t1 = unit(control(4 * 3 - 2), lastControl());
    s.events = {move(11, 12), releaseAt(12, 14), key(13)};
    EXPECT_EQ(run(bqh016, {10, 10}), 0);
    EXPECT_EQ(knots(), (Points{{0, 0, 0}, {12, 14, 0}, {20, 0, 0}, {30, 5, 0}}));
    expectNear(unit(control(0), control(1)), t0, 1e-12);
    expectNear(unit(control(4 * 3 - 2), lastControl()), t1, 1e-12);
    EXPECT_EQ(bqEditState.undoCount, 1);
}

// A tangent handle sets the inner control point next to its end, and
// nothing else of the curve.
TEST_F(ShapeEditors, ATangentHandleChangesOnlyTheAdjacentInnerPoint)
{
    curve({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}});
    const Words before = edited();
    const auto p0 = control(0), p1 = control(1);
    const std::vector<double> handle{2 * p0[0] - p1[0], 2 * p0[1] - p1[1], 0};
    s.events = {move(handle[0] + 1, handle[1]), releaseAt(-3, -4), key(13)};
    EXPECT_EQ(run(bqh016, handle), 0);
    Words expected = before;
    expected[6] = 3, expected[7] = 4, expected[8] = 0;
    EXPECT_EQ(edited(), expected);
}

// A press on the curve between two knots inserts the one it drags; a click
// there changes nothing.
TEST_F(ShapeEditors, APressOnTheCurveInsertsAKnotThere)
{
    curve({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    // The straight curve passes through (5, 0).
    s.events = {move(5, 2), releaseAt(5, 3), key(13)};
    EXPECT_EQ(run(bqh016, {5, 0}), 0);
    EXPECT_EQ(knots(), (Points{{0, 0, 0}, {5, 3, 0}, {10, 0, 0}, {20, 0, 0}}));
    EXPECT_EQ(segments(), 3);
    EXPECT_EQ(bqEditState.undoCount, 1);

    curve({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}});
    const Words before = edited();
    s.events = {releaseAt(15, 0), key(13)};
    EXPECT_EQ(run(bqh016, {15, 0}), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// A knot dropped on a neighbour leaves the curve; two knots left make it a
// straight segment; two cannot become one.
TEST_F(ShapeEditors, AKnotDroppedOnItsNeighbourIsMerged)
{
    struct Case {
        const char* what;
        Points start;
        std::vector<double> grab, drop;
        Points after;
    };
    const Case cases[] = {
        {"inner onto its successor",
         {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 5, 0}},
         {10, 10},
         {20, 0},
         {{0, 0, 0}, {20, 0, 0}, {30, 5, 0}}},
        {"last onto the one before",
         {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 5, 0}},
         {30, 5},
         {20, 0},
         {{0, 0, 0}, {10, 10, 0}, {20, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        curve(c.start);
        s.events = {move(c.grab[0] + 1, c.grab[1] + 1), releaseAt(c.drop[0], c.drop[1]), key(13)};
        EXPECT_EQ(run(bqh016, c.grab), 0);
        EXPECT_EQ(knots(), c.after);
        EXPECT_EQ(segments(), static_cast<int32_t>(c.after.size()) - 1);
    }

    curve({{0, 0, 0}, {10, 10, 0}, {30, 0, 0}});
    s.events = {move(11, 10), releaseAt(30, 0), key(13)};
    EXPECT_EQ(run(bqh016, {10, 10}), 0);
    EXPECT_EQ(segments(), 1);
    expectNear(control(0), {0, 0, 0}, 1e-12);
    expectNear(control(1), {10, 0, 0}, 1e-9);
    expectNear(control(2), {20, 0, 0}, 1e-9);
    expectNear(control(3), {30, 0, 0}, 1e-12);

    curve({{0, 0, 0}, {30, 0, 0}});
    const Words two = edited();
    s.events = {move(29, 0), releaseAt(0, 0), key(13)};
    EXPECT_EQ(run(bqh016, {30, 0}), 0);
    EXPECT_EQ(edited(), two);
    EXPECT_TRUE(boxSays("10104"));
}

// A typed move is no drop: a knot typed onto its neighbour is not merged
// (no refusal on two knots); the fit itself passes through the point once.
TEST_F(ShapeEditors, AKnotMovedByNumericEntryOntoItsNeighbourIsNotMerged)
{
    entryRelative = 1;
    curve({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}, {30, 5, 0}});
    s.entries = {0};
    s.entered[0] = 10, s.entered[1] = -10;
    s.events = {move(11, 12), releaseAt(12, 14), Event{kEntryPanelWindow, kEvLeftDown}, key(13)};
    EXPECT_EQ(run(bqh016, {10, 10}), 0);
    EXPECT_EQ(knots(), (Points{{0, 0, 0}, {20, 0, 0}, {30, 5, 0}}));
    EXPECT_FALSE(boxSays("10104"));
    // The typed correction of a drag is part of the drag's step.
    EXPECT_EQ(bqEditState.undoCount, 1);

    curve({{0, 0, 0}, {30, 0, 0}});
    s.entries = {0};
    s.entered[0] = -30, s.entered[1] = 0;
    s.events = {move(31, 1), releaseAt(32, 1), Event{kEntryPanelWindow, kEvLeftDown}, key(13)};
    EXPECT_EQ(run(bqh016, {30, 0}), 0);
    EXPECT_EQ(knots(), (Points{{0, 0, 0}, {32, 1, 0}}));
    EXPECT_FALSE(boxSays("10104"));
    entryRelative = 0;
}

// Without a snap the press does not take a knot.
TEST_F(ShapeEditors, APressWithoutSnapIsIgnored)
{
    curve({{0, 0, 0}, {10, 10, 0}, {20, 0, 0}});
    const Words before = edited();
    aqSetLastSnapKind(0);
    s.events = {move(11, 12), releaseAt(12, 14), key(13)};
    EXPECT_EQ(run(bqh016, {10, 10}), 0);
    EXPECT_EQ(edited(), before);
}

// The closed curve: its first knot carries the closing point, three knots
// are the least, and a long 3D curve takes a new knot.
TEST_F(ShapeEditors, TheClosedCurveKeepsItsClosingPointAndItsLeastKnots)
{
    curve({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, true);
    s.events = {move(-1, -1), releaseAt(-2, -3), key(13)};
    EXPECT_EQ(run(bqh017, {0, 0}), 0);
    EXPECT_EQ(knots(), (Points{{-2, -3, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}));
    EXPECT_EQ(lastControl(), (std::vector<double>{-2, -3, 0}));

    curve({{0, 0, 0}, {10, 0, 0}, {5, 10, 0}}, true);
    const Words three = edited();
    s.events = {move(9, 0), releaseAt(0, 0), key(13)};
    EXPECT_EQ(run(bqh017, {10, 0}), 0);
    EXPECT_EQ(edited(), three);
    EXPECT_TRUE(boxSays("10104"));
}

TEST_F(ShapeEditors, AClosedCurveOfManySegmentsGainsAKnot)
{
    Points ring;
    for (int i = 0; i < 120; ++i) {
        const double a = 2 * M_PI * i / 120;
        ring.push_back({100 * std::cos(a), 100 * std::sin(a), 5.0 * (i % 2)});
    }
    curve(ring, true);
    ASSERT_EQ(segments(), 120);
    // The knot at 0 degrees grabbed, moved out along x.
    s.events = {move(110, 0), releaseAt(120, 0), key(13)};
    EXPECT_EQ(run(bqh017, {100, 0, 0}), 0);
    Points k = knots();
    ASSERT_EQ(k.size(), 120u);
    EXPECT_EQ(k[0], (std::vector<double>{120, 0, 0}));
    EXPECT_EQ(lastControl(), (std::vector<double>{120, 0, 0}));

    // The middle of segment 5 (de Casteljau at one half) takes a new knot.
    std::vector<double> mid(3);
    for (int a = 0; a < 3; ++a)
        mid[size_t(a)] = (control(20)[size_t(a)] + 3 * control(21)[size_t(a)] + 3 * control(22)[size_t(a)] +
                          control(23)[size_t(a)]) /
                         8;
    s.events = {move(mid[0] + 1, mid[1]), releaseAt(mid[0] + 2, mid[1]), key(13)};
    EXPECT_EQ(run(bqh017, mid), 0);
    k = knots();
    ASSERT_EQ(k.size(), 121u);
    expectNear(k[6], {mid[0] + 2, mid[1], 0}, 1e-9);
}

// ---- NURBS curves ----

// A cubic through four control points with its weights, knots, fit points
// and end tangents, as text, in 3D or 2D form.
std::string nurbs(int32_t code, const Points& points)
{
    const bool flat = code > 10000;
    std::string t = "( " + std::to_string(code) + " i:3:0 h:6:" + std::to_string(points.size() * (flat ? 2 : 3));
    for (const auto& p : points)
        for (size_t k = 0; k < (flat ? 2u : 3u); ++k) t += " " + std::to_string(p[k]);
    t += " ( 67 1 0.5 2 1 ) ( 67 0 0 0 0 1 1 1 1 ) ( " + std::string(flat ? "10006" : "6") +
         (flat ? " 0 0 30 0 )" : " 0 0 0 30 0 0 )") + " 1 0 0 0.6 0.8 0 )";
    return t;
}

int32_t rowOf(int32_t word)
{
    for (int32_t i = 0; i < bqClassTable.count; ++i)
        if (bqClassTable.words[i] == word) return i;
    return -1;
}

// The moved control point takes the release point; every other word of the
// curve stays bit for bit, after one action and after the next.
TEST_F(ShapeEditors, ANurbsControlPointMovesAndNothingElse)
{
    const Points pts{{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}};
    struct Case {
        int32_t code;
        size_t x;  // the word of control point 1's x
        std::vector<double> to;
    };
    for (const Case& c : {Case{18, 6, {12, 7, 1}}, Case{10018, 5, {12, 7}}, Case{19, 6, {12, 7, 1}}}) {
        SCOPED_TRACE(c.code);
        editing(kvtest::ElementText::parse(nurbs(c.code, pts)), 100);
        Words expected = edited();
        // The second action grabs the point where the first left it.
        std::vector<double> last = c.to;
        last[0] += 3, last[1] -= 2;
        std::copy(last.begin(), last.end(), expected.begin() + long(c.x));
        const double z = c.to.size() > 2 ? c.to[2] : 0;
        s.events = {move(11, 6),
                    releaseAt(c.to[0], c.to[1]),
                    press(c.to[0], c.to[1]),
                    move(last[0], last[1]),
                    releaseAt(last[0], last[1]),
                    key(13)};
        for (size_t i = 1; i < 5; ++i) s.events[i].z = z;
        EXPECT_EQ(run(c.code == 19 ? bqh019 : bqh018, {10, 5}), 0);
        EXPECT_EQ(edited(), expected);
        EXPECT_EQ(bqEditState.undoCount, 2);
    }
}

// Released on a neighbour the point is refused; above it (the plan the
// same, the depth apart) it is not a neighbour.
TEST_F(ShapeEditors, ANurbsPointReleasedOnItsNeighbourIsRefused)
{
    const Points pts{{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}};
    struct Case {
        const char* what;
        std::vector<double> grab, drop;
        bool refused;
    };
    const Case cases[] = {
        {"onto the one before", {10, 5}, {0, 0, 0}, true},
        {"onto the one after", {10, 5}, {20, 5, 0}, true},
        {"the last onto the one before", {30, 0}, {20, 5, 0}, true},
        {"above the one after", {10, 5}, {20, 5, 4}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(nurbs(18, pts)), 100);
        boxes.clear();
        const Words before = edited();
        s.events = {move(c.grab[0] + 1, c.grab[1]), releaseAt(c.drop[0], c.drop[1]), key(13)};
        s.events[1].z = c.drop[2];
        EXPECT_EQ(run(bqh018, c.grab), 0);
        EXPECT_EQ(boxSays("10104"), c.refused);
        EXPECT_EQ(edited() == before, c.refused);
        EXPECT_EQ(bqEditState.undoCount, c.refused ? 0 : 1);
    }
}

// Typed values move the grabbed point from where it was grabbed, and are
// not held to the neighbour test a drag is.
TEST_F(ShapeEditors, ANurbsPointTypedOntoItsNeighbourIsTaken)
{
    editing(kvtest::ElementText::parse(nurbs(18, {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}})), 100);
    Words expected = edited();
    expected[6] = 20, expected[7] = 5, expected[8] = 0;
    entryRelative = 1;
    s.entries = {0};
    s.entered[0] = 10, s.entered[1] = 0, s.entered[2] = 0;
    s.events = {move(12, 7), releaseAt(12, 7), Event{kEntryPanelWindow, kEvLeftDown}, key(13)};
    EXPECT_EQ(run(bqh018, {10, 5}), 0);
    entryRelative = 0;
    EXPECT_EQ(edited(), expected);
    EXPECT_FALSE(boxSays("10104"));
}

// Inside a composite curve the neighbour at the moved end follows: the
// open curve's first point is its start, its last its end, the others
// neither; the closed curve's first point moves its end.
TEST_F(ShapeEditors, ANurbsCurveTellsItsCompositeWhichEndMoved)
{
    const Points pts{{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}};
    struct Case {
        int32_t code;
        std::vector<double> grab;
        bool before, after;  // the neighbour before, after it follows
    };
    const Case cases[] = {
        {18, {0, 0}, true, false},
        {18, {30, 0}, false, true},
        {18, {10, 5}, false, false},
        {19, {0, 0}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " at " + std::to_string(c.grab[0]));
        Points p = pts;
        if (c.code == 19) p.back() = p.front();
        editing(
            kvtest::ElementText::parse("( 22 ( 6 -10 0 0 " + std::to_string(p.front()[0]) + " 0 0 ) " +
                                       nurbs(c.code, p) + " ( 6 " + std::to_string(p.back()[0]) + " 0 0 40 0 0 ) )"),
            100);
        const int32_t row = rowOf(8);
        ASSERT_GE(row, 0);
        const double drop[3] = {c.grab[0] + 1, c.grab[1] - 2, 0};
        s.events = {move(drop[0], drop[1]), releaseAt(drop[0], drop[1]), key(13)};
        EXPECT_EQ(runRow(c.code == 19 ? bqh019 : bqh018, row, c.grab), 0);
        const Words w = edited();
        const std::vector<double> beforeEnd{w[5], w[6], w[7]};
        int32_t count = 0;
        std::memcpy(&count, reinterpret_cast<const char*>(&w[8]) + 4, 4);
        const int32_t next = 9 + count;
        const std::vector<double> afterStart{w[size_t(next + 1)], w[size_t(next + 2)], w[size_t(next + 3)]};
        const std::vector<double> moved{drop[0], drop[1], 0};
        EXPECT_EQ(beforeEnd == moved, c.before);
        EXPECT_EQ(afterStart == moved, c.after);
        if (c.code == 19) {
            // Both copies of the closing point took the move.
            EXPECT_EQ((std::vector<double>{w[11], w[12], w[13]}), moved);
            EXPECT_EQ((std::vector<double>{w[20], w[21], w[22]}), moved);
        }
    }
}

// No snap, or a press off every control point, starts nothing; an event
// of the parameter panel is taken without a change.
TEST_F(ShapeEditors, ANurbsEditorIgnoresPressesOffItsPointsAndTheParameterPanel)
{
    editing(kvtest::ElementText::parse(nurbs(18, {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}})), 100);
    const Words before = edited();
    const Event panel{kParamPanelWindow, kEvLeftDown};
    // Whatever the panel would do, these editors have no keys in it.
    s.paramEdit = [](double* stream, int32_t) { return stream[6] = 99, true; };
    s.events = {panel, move(12, 7), releaseAt(12, 7), key(13)};
    EXPECT_EQ(run(bqh018, {15, 5}), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    s.paramEdit = nullptr;
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(source, -1);

    aqSetLastSnapKind(0);
    s.events = {move(12, 7), releaseAt(12, 7), key(13)};
    EXPECT_EQ(run(bqh018, {10, 5}), 0);
    EXPECT_EQ(edited(), before);
}

// ---- figures about an axis ----

// A revolution surface (29) or a move-rotate line (20) of the profile from
// (5,0,0) to (5,0,10) about the z axis from 0 to 10, a full turn, move 3.
std::string turned(int32_t code)
{
    return "( " + std::to_string(code) + " ( 6 5 0 0 5 0 10 ) 0 0 0 0 0 10 6.283185307179586 3 )";
}

// A press on the profile is the next entry's; on the generated line it is
// not, the editor waits.
TEST_F(ShapeEditors, APressOffTheAxisIsHandedOnExceptOnTheGeneratedLine)
{
    editing(kvtest::ElementText::parse(turned(29)), 100);
    s.events = {key(13)};
    EXPECT_EQ(run(bqh029, {5, 0, 5}), 3);
    EXPECT_EQ(s.events.size(), 1u);

    editing(kvtest::ElementText::parse(turned(20)), 100);
    const Words before = edited();
    s.events = {key(13)};
    EXPECT_EQ(run(bqh029, {5, 0, 5}), 0);
    EXPECT_TRUE(s.events.empty());
    EXPECT_EQ(edited(), before);
}

// An axis point moves alone; the axis between them moves both by one
// vector; the angle and the move stay.
TEST_F(ShapeEditors, TheAxisPointsAndTheWholeAxisAreDragged)
{
    struct Case {
        const char* what;
        std::vector<double> grab, drop, first, second;
    };
    const Case cases[] = {
        {"the first point", {0, 0, 0}, {1, 2, 0}, {1, 2, 0}, {0, 0, 10}},
        {"the second point", {0, 0, 10}, {2, 1, 12}, {0, 0, 0}, {2, 1, 12}},
        {"the axis", {0, 0, 4}, {3, 4, 4}, {3, 4, 0}, {3, 4, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(turned(29)), 100);
        Words expected = edited();
        std::copy(c.first.begin(), c.first.end(), expected.begin() + 8);
        std::copy(c.second.begin(), c.second.end(), expected.begin() + 11);
        s.events = {move(c.drop[0], c.drop[1]), releaseAt(c.drop[0], c.drop[1]), key(13)};
        s.events[0].z = s.events[1].z = c.drop[2];
        EXPECT_EQ(run(bqh029, c.grab), 0);
        EXPECT_EQ(edited(), expected);
        EXPECT_EQ(bqEditState.undoCount, 1);
    }
}

// ---- circles, polygons and spheres ----

// The figure's words from 1 on after one drag from grab to drop (a move to
// the drop first).
struct RoundCase {
    const char* what;
    const char* figure;
    std::vector<double> grab, drop, after;  // after: words 1.. as they end
};

TEST_F(ShapeEditors, CirclesPolygonsAndSpheresAreMovedResizedAndTurned)
{
    const char* circle = "( 10 10 0 0 0 0 0 10 0 0 1 0.01 )";
    const char* square = "( 124 10 0 0 0 0 0 10 0 0 1 4 )";
    const char* sphere = "( 128 10 0 0 0 0 0 10 0 0 1 0.01 )";
    const RoundCase cases[] = {
        {"circle turned by its radius line", circle, {5, 0, 0}, {0, 3, 0}, {0, 10, 0, 0, 0, 0, 10}},
        {"circle through the cursor", circle, {0, 10, 0}, {0, 7, 0}, {7, 0, 0, 0, 0, 0, 7}},
        {"circle by its reference point", circle, {10, 0, 0}, {0, 5, 0}, {0, 5, 0, 0, 0, 0, 5}},
        {"circle moved by its centre", circle, {0, 0, 0}, {2, 3, 0}, {12, 3, 0, 2, 3, 0, 10}},
        // The ray to (3,3) leaves the square through (5,5): scale 0.6.
        {"square scaled along the ray", square, {2, 1, 0}, {3, 3, 0}, {6, 0, 0, 0, 0, 0, 6}},
        {"sphere resized on its equator", sphere, {0, 10, 0}, {0, 12, 0}, {12, 0, 0, 0, 0, 0, 12}},
    };
    for (const RoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(c.figure), 100);
        Words expected = edited();
        std::copy(c.after.begin(), c.after.end(), expected.begin() + 1);
        s.events = {move(c.drop[0], c.drop[1]), releaseAt(c.drop[0], c.drop[1]), key(13)};
        s.events[0].z = s.events[1].z = c.drop[2];
        EXPECT_EQ(run(bqh124, c.grab), 0);
        const Words w = edited();
        ASSERT_EQ(w.size(), expected.size());
        for (size_t i = 1; i < w.size(); ++i) EXPECT_NEAR(w[i], expected[i], 1e-9) << "word " << i;
        EXPECT_EQ(bqEditState.undoCount, 1);
    }
}

// The 2D forms in x and y, their own words only: the polygon takes the
// cursor's distance as its corner distance, the circle its reference point.
TEST_F(ShapeEditors, The2DFormsAreEditedInTheirOwnWords)
{
    struct Case {
        const char* before;
        std::vector<double> grab, drop;
        const char* after;
    };
    const Case cases[] = {
        {"( 10124 10 0 0 0 10 4 )", {2, 1}, {0, 7}, "( 10124 7 0 0 0 7 4 )"},
        {"( 10010 10 0 0 0 10 0.01 )", {10, 0}, {0, 5}, "( 10010 0 5 0 0 5 0.01 )"},
        {"( 10010 10 0 0 0 10 0.01 )", {0, 0}, {2, 3}, "( 10010 12 3 2 3 10 0.01 )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        editing(kvtest::ElementText::parse(c.before), 100);
        s.events = {move(c.drop[0], c.drop[1]), releaseAt(c.drop[0], c.drop[1]), key(13)};
        EXPECT_EQ(run(bqh124, c.grab), 0);
        EXPECT_EQ(edited(), kvtest::ElementText::parse(c.after));
        // The words after the element are the room the stream has, untouched.
        EXPECT_EQ(work[edited().size()], 0.0);
    }
}

// The sphere's axis stays at right angles to its radius; a radius along the
// work plane's normal takes the window's x direction.
TEST_F(ShapeEditors, TheSpheresAxisFollowsItsReferencePoint)
{
    const char* sphere = "( 128 10 0 0 0 0 0 10 0 0 1 0.01 )";
    editing(kvtest::ElementText::parse(sphere), 100);
    s.events = {move(0, 5), releaseAt(0, 5), key(13)};
    EXPECT_EQ(run(bqh124, {10, 0, 0}), 0);
    Words w = edited();
    EXPECT_EQ((std::vector<double>{w[1], w[2], w[3], w[7]}), (std::vector<double>{0, 5, 0, 5}));
    EXPECT_NEAR(std::abs(w[10]), 1, 1e-12);
    EXPECT_NEAR(std::hypot(w[8], w[9]), 0, 1e-12);

    editing(kvtest::ElementText::parse(sphere), 100);
    s.events = {move(0, 0), releaseAt(0, 0), key(13)};
    s.events[0].z = s.events[1].z = 5;
    EXPECT_EQ(run(bqh124, {10, 0, 0}), 0);
    w = edited();
    EXPECT_EQ((std::vector<double>{w[1], w[2], w[3], w[7]}), (std::vector<double>{0, 0, 5, 5}));
    expectNear({w[8], w[9], w[10]}, {1, 0, 0}, 1e-12);
}

// A press off the sphere's equator plane is the next entry's; a release
// that leaves too short a radius is refused and the figure put back.
TEST_F(ShapeEditors, ARoundFigureRefusesPressesOffItsPlaneAndTooShortARadius)
{
    editing(kvtest::ElementText::parse("( 128 10 0 0 0 0 0 10 0 0 1 0.01 )"), 100);
    s.events = {key(13)};
    EXPECT_EQ(run(bqh124, {0, 3, 9}), 3);

    editing(kvtest::ElementText::parse("( 10 10 0 0 0 0 0 10 0 0 1 0.01 )"), 100);
    const Words before = edited();
    s.events = {move(0, 7), releaseAt(0, 0), key(13)};
    EXPECT_EQ(run(bqh124, {0, 10, 0}), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_TRUE(boxSays("10106"));
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// ---- heights, widths and sweep directions ----

// A wall given a height over the base from (0,0,100) to (10,0,100), v up.
const char* const kWall = "( 104 ( 6 0 0 100 10 0 100 ) 0 0 1 2000 )";
// A solid given a width along x and a height up (3000).
const char* const kBlock = "( 109 ( 6 0 0 0 10 0 0 ) 1 0 0 0 0 1 3000 0 3000 )";

TEST_F(ShapeEditors, HeightsAndDirectionsFollowTheirHandles)
{
    const double r = std::sqrt(0.5);
    struct Case {
        const char* what;
        const char* element;
        std::vector<double> grab, via, drop;
        size_t at;
        std::vector<double> words;  // the words from `at` as they end
    };
    const Case cases[] = {
        // Only the part along v counts.
        {"wall height", kWall, {0, 0, 2100}, {0, 0, 2300}, {3, 4, 2600}, 11, {2500}},
        {"block width turned", kBlock, {2000, 0, 0}, {0, 1500, 0}, {0, 2000, 0}, 8, {0, 1, 0, 0, 0, 1, 3000, 0, 3000}},
        {"block direction turned",
         kBlock,
         {0, 0, 2000},
         {0, 1, 1},
         {0, 1000, 1000},
         8,
         {1, 0, 0, 0, r, r, 3000, 0, 3000}},
        {"face width turned",
         "( 107 ( 6 0 0 0 10 0 0 ) 1 0 0 400 0 )",
         {200, 0, 0},
         {1, 300, 0},
         {0, 300, 0},
         8,
         {0, 1, 0, 400, 0}},
        // The sweep's base point is its second member's start.
        {"sweep direction turned",
         "( 40 ( 6 5 5 0 5 5 10 ) ( 6 0 0 0 10 0 0 ) 0 0 1 )",
         {0, 0, 2000},
         {0, 1, 1},
         {0, 1000, 1000},
         15,
         {0, r, r}},
        // Released on the base point: the last direction stays.
        {"release on the base point", kBlock, {2000, 0, 0}, {0, 2000, 0}, {0, 0, 0}, 8, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(c.element), 100);
        Words expected = edited();
        std::copy(c.words.begin(), c.words.end(), expected.begin() + long(c.at));
        s.events = {move(c.via[0], c.via[1]), releaseAt(c.drop[0], c.drop[1]), key(13)};
        s.events[0].z = c.via[2], s.events[1].z = c.drop[2];
        EXPECT_EQ(run(bqh105, c.grab), 0);
        const Words w = edited();
        ASSERT_EQ(w.size(), expected.size());
        for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], expected[i], 1e-12) << "word " << i;
        EXPECT_EQ(bqEditState.undoCount, 1);
    }
}

// A typed DZ after the height handle was grabbed: the height is the
// grabbed one plus DZ; DX and DY take no part.
TEST_F(ShapeEditors, ATypedRiseSetsTheHeightFromTheGrabbedPoint)
{
    editing(kvtest::ElementText::parse(kWall), 100);
    entryRelative = 1;
    s.entries = {0};
    s.entered[0] = 7, s.entered[1] = 8, s.entered[2] = 500;
    s.events = {releaseAt(0, 0), Event{kEntryPanelWindow, kEvLeftDown}, key(13)};
    s.events[0].z = 2100;
    EXPECT_EQ(run(bqh105, {0, 0, 2100}), 0);
    entryRelative = 0;
    Words expected = kvtest::ElementText::parse(kWall);
    expected[11] = 2500;
    EXPECT_EQ(edited(), expected);
}

// A press off every handle is the next entry's; the 2D forms other than
// the face given a width are not edited at all.
TEST_F(ShapeEditors, TheHeightEditorHandsOnPressesOffItsHandlesAndFlatForms)
{
    editing(kvtest::ElementText::parse(kWall), 100);
    s.events = {key(13)};
    EXPECT_EQ(run(bqh105, {500, 500, 500}), 3);

    editing(kvtest::ElementText::parse("( 10105 ( 10006 0 0 10 0 ) 200 0 1 )"), 100, false);
    const Words before = edited();
    s.events = {key(13)};
    EXPECT_EQ(run(bqh105, {0, 200}), 0);
    EXPECT_EQ(s.events.size(), 1u);
    EXPECT_EQ(edited(), before);
    // The press does not go back to the mode, which would hand it here again.
    EXPECT_EQ(event, -1);
    EXPECT_EQ(source, 0);
}

// A change made in the parameter panel while the editor waits is one step
// of the editor, the figure as the panel left it.
TEST_F(ShapeEditors, AParameterChangeIsOneStepOfTheEditor)
{
    struct Case {
        const char* what;
        std::string element;
        BqEditorFn editor;
        std::vector<double> grab;
        size_t word;
        double value;
    };
    const Case cases[] = {
        {"the turn of a revolution", turned(29), bqh029, {0, 0, 0}, 14, 3.0},
        {"the radius of a circle", "( 10 10 0 0 0 0 0 10 0 0 1 0.01 )", bqh124, {10, 0, 0}, 7, 20},
        {"the height of a wall", kWall, bqh105, {0, 0, 2100}, 11, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(c.element), 100);
        Words expected = edited();
        expected[c.word] = c.value;
        const size_t word = c.word;
        const double value = c.value;
        s.paramEdit = [word, value](double* stream, int32_t) { return stream[word] = value, true; };
        // A click grabs nothing; the panel's change then comes.
        s.events = {releaseAt(c.grab[0], c.grab[1]), Event{kParamPanelWindow, kEvLeftDown}, key(13)};
        s.events[0].z = c.grab[2];
        EXPECT_EQ(run(c.editor, c.grab), 0);
        EXPECT_EQ(edited(), expected);
        EXPECT_EQ(bqEditState.undoCount, 1);
        EXPECT_EQ(undo[word], kvtest::ElementText::parse(c.element)[word]);
        s.paramEdit = nullptr;
    }
}

// ---- the height constraint of the drags ----

// The constraint the point input works under at the first point asked
// during a drag.
struct Constraint {
    int32_t mode = 0, state = 0, hold = 0;
    std::vector<double> record;
};
Constraint gSeen;
bool gSeenSet = false;

int32_t watchedPoint(int32_t* source, int32_t* event, double* point)
{
    if (!gSeenSet) {
        gSeenSet = true;
        double record[6] = {};
        aqGetHeightMode(&gSeen.mode);
        aqGetHeightState(&gSeen.state, record);
        aqGetHoldFlag(&gSeen.hold);
        gSeen.record.assign(record, record + 6);
    }
    return transformtest::kScriptedInput.pointSnap(source, event, point);
}

// Drags are held to the plane or line their handle moves in: the work
// plane through the grabbed point, the line along a height's direction,
// the plane of a circle through its centre; everything is free again after.
TEST_F(ShapeEditors, EachDragIsHeldToItsPlaneOrLine)
{
    BqInput watched = transformtest::kScriptedInput;
    watched.pointSnap = watchedPoint;
    bqSetInput(&watched);
    struct Case {
        const char* what;
        std::string element;
        BqEditorFn editor;
        std::vector<double> grab;
        Constraint held;
    };
    const Case cases[] = {
        {"NURBS point",
         nurbs(18, {{0, 0, 0}, {10, 5, 0}, {20, 5, 0}, {30, 0, 0}}),
         bqh018,
         {10, 5, 0},
         {2, 3, 0, {10, 5, 0, 0, 0, 1}}},
        {"axis point", turned(29), bqh029, {0, 0, 10}, {2, 3, 0, {0, 0, 10, 0, 0, 1}}},
        {"wall height", kWall, bqh105, {0, 0, 2100}, {3, 3, 0, {0, 0, 2100, 0, 0, 1}}},
        {"circle centre", "( 10 10 0 5 0 0 5 10 0 1 0 0.01 )", bqh124, {0, 0, 5}, {2, 3, 1, {0, 0, 5, 0, 0, 1}}},
        {"circle outline in its own plane",
         "( 10 10 0 5 0 0 5 10 0 1 0 0.01 )",
         bqh124,
         {0, 10, 5},
         {2, 3, 0, {0, 0, 5, 0, 1, 0}}},
        {"sphere's reference point",
         "( 128 10 0 0 0 0 0 10 0 0 1 0.01 )",
         bqh124,
         {10, 0, 0},
         {2, 3, 1, {0, 0, 0, 0, 0, 1}}},
        // A 2D curve is free of any height.
        {"2D NURBS point",
         nurbs(10018, {{0, 0}, {10, 5}, {20, 5}, {30, 0}}),
         bqh018,
         {10, 5, 0},
         {1, 1, 0, {0, 0, 0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(c.element), 100);
        gSeenSet = false;
        aqSetHoldFlag(0);
        s.events = {move(c.grab[0] + 1, c.grab[1]), releaseAt(c.grab[0] + 1, c.grab[1]), key(13)};
        s.events[0].z = s.events[1].z = c.grab[2];
        EXPECT_EQ(run(c.editor, c.grab), 0);
        ASSERT_TRUE(gSeenSet);
        EXPECT_EQ(gSeen.mode, c.held.mode);
        EXPECT_EQ(gSeen.state, c.held.state);
        EXPECT_EQ(gSeen.hold, c.held.hold);
        EXPECT_EQ(gSeen.record, c.held.record);
        int32_t mode = 0, hold = -1;
        aqGetHeightMode(&mode);
        aqGetHoldFlag(&hold);
        EXPECT_EQ(mode, 1);
        EXPECT_EQ(hold, 0);
    }

    // A curve bounding a face is dragged in the face's plane; a face of
    // curves stores no normal (its last words are the curve's), so the
    // plane is derived, and the work plane's taken when it cannot be.
    std::vector<double> knots{0, 0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10};
    Words loop(400);
    int32_t written = 0;
    ASSERT_EQ(amcClosedSpline(3, knots.data(), 4, loop.data(), 400, &written), 0);
    loop.resize(size_t(written));
    Words face{0};
    const int32_t faceHeader[2] = {26, written};
    std::memcpy(&face[0], faceHeader, 8);
    face.insert(face.end(), loop.begin(), loop.end());
    struct InFace {
        const char* what;
        Words stream;
        BqEditorFn editor;
        std::vector<double> grab;
        std::vector<double> normal;
    };
    const InFace faces[] = {
        {"Bezier loop", face, bqh017, {0, 10, 0}, {1, 0, 0}},
        {"NURBS loop",
         kvtest::ElementText::parse("( 26 " + nurbs(19, {{0, 0, 0}, {0, 10, 0}, {0, 10, 10}, {0, 0, 0}}) + " )"),
         bqh019,
         {0, 10, 0},
         {0, 0, 1}},
    };
    for (const InFace& c : faces) {
        SCOPED_TRACE(c.what);
        editing(c.stream, 100);
        gSeenSet = false;
        s.events = {move(0, 11), releaseAt(0, 11), key(13)};
        EXPECT_EQ(runRow(c.editor, 1, c.grab), 0);
        ASSERT_TRUE(gSeenSet);
        EXPECT_EQ(gSeen.mode, 2);
        ASSERT_EQ(gSeen.record.size(), 6u);
        EXPECT_EQ(std::vector<double>(gSeen.record.begin(), gSeen.record.begin() + 3), c.grab);
        expectNear({std::abs(gSeen.record[3]), gSeen.record[4], gSeen.record[5]}, c.normal, 1e-9);
    }
    bqSetInput(&transformtest::kScriptedInput);
}

// The mode hands every class of these editors to its editor.
TEST(ShapeEditorDispatch, TheClassesHaveTheirEditors)
{
    const std::pair<int32_t, BqEditorFn> rows[] = {
        {16, bqh016},  {17, bqh017},  {18, bqh018},  {19, bqh019},  {20, bqh029},  {29, bqh029},
        {101, bqh029}, {10, bqh124},  {124, bqh124}, {128, bqh124}, {40, bqh105},  {41, bqh105},
        {104, bqh105}, {105, bqh105}, {107, bqh105}, {108, bqh105}, {109, bqh105},
    };
    for (const auto& [code, editor] : rows)
        EXPECT_EQ(kv::transform::editorOfClass(bqEditorClassOf(code)), editor) << "code " << code;
}

}  // namespace shape_cases
