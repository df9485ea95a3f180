// The polyhedron editor on a box and a tetrahedron: vertices, edges and
// faces dragged with every coinciding copy, the faces repaired at the
// release, the switches it changes put back on every path; the class table
// is checked against a fresh walk after each run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/evalhooks.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/expand.h"
#include "graphics/services.h"
#include "hlwa6/plane.h"
#include "hlwaz/lateentry.h"
#include "hlwaz/status.h"
#include "input/feedback.h"
#include "mode_fixture.h"
#include "transform/classwalk.h"
#include "transform/editors.h"
#include "transform/faceeditors.h"
#include "transform/highlight.h"
#include "transform/state.h"
#include "transform/table.h"
#include "window/events.h"

namespace face_cases {

using transformtest::Event;
using transformtest::Words;
using P = std::vector<double>;

void setLowWord(double* w, int32_t v) { std::memcpy(w, &v, 4); }

int32_t highWord(const double* w)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}

std::string face(const std::vector<P>& pts, const P& normal)
{
    std::string s = "( 25 ( 8";
    for (size_t i = 0; i <= pts.size(); ++i)
        for (double v : pts[i % pts.size()]) s += " " + std::to_string(v);
    s += " )";
    for (double v : normal) s += " " + std::to_string(v);
    return s + " )";
}

// The cube [0, 10]^3; its faces at words 1, 21, 41, 61, 81, 101.
std::string box()
{
    return "( 39 " + face({{0, 0, 0}, {0, 10, 0}, {10, 10, 0}, {10, 0, 0}}, {0, 0, -1}) +
           face({{0, 0, 10}, {10, 0, 10}, {10, 10, 10}, {0, 10, 10}}, {0, 0, 1}) +
           face({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}}, {0, -1, 0}) +
           face({{0, 10, 0}, {0, 10, 10}, {10, 10, 10}, {10, 10, 0}}, {0, 1, 0}) +
           face({{0, 0, 0}, {0, 0, 10}, {0, 10, 10}, {0, 10, 0}}, {-1, 0, 0}) +
           face({{10, 0, 0}, {10, 10, 0}, {10, 10, 10}, {10, 0, 10}}, {1, 0, 0}) + " )";
}

std::string tetrahedron()
{
    const P a{0, 0, 0}, b{10, 0, 0}, c{0, 10, 0}, d{0, 0, 10};
    return "( 39 " + face({a, c, b}, {0, 0, -1}) + face({a, b, d}, {0, -1, 0}) + face({a, d, c}, {-1, 0, 0}) +
           face({b, c, d}, {0.57735, 0.57735, 0.57735}) + " )";
}

// What a finished action saw while it ran.
int32_t gFaceCheckInDrag = -1, gOption18InDrag = -1;
std::vector<int32_t> gSelectedInDrag;

class FaceEditors : public transformtest::ModeTest {
protected:
    void SetUp() override
    {
        ModeTest::SetUp();
        GraphicsServices g{};
        kv::setLateEntry(
            &GraphicsApi::agExpand, [](const double* in, int32_t n, double* out, int32_t capacity, int32_t* written) {
                return agExpand(static_cast<const double*>(in), n, static_cast<double*>(out), capacity, written);
            });
        // The face under a point is looked for inside the box of its outline.
        kv::graphics::GraphicsEvalHooks boxes = kv::graphics::graphicsEvalHooks();
        boxes.a8StreamBox = [](const double* st, int32_t, double* box, int32_t) {
            const int32_t n = highWord(st) / 3;
            for (int a = 0; a < 3; ++a) box[a] = box[3 + a] = st[1 + a];
            for (int32_t i = 1; i < n; ++i)
                for (int a = 0; a < 3; ++a)
                    box[a] = std::min(box[a], st[1 + 3 * i + a]), box[3 + a] = std::max(box[3 + a], st[1 + 3 * i + a]);
            return int32_t{0};
        };
        kv::graphics::setGraphicsEvalHooks(&boxes);
        setGraphicsServices(&g);
        input_ = *bqInput();
        input_.leftButton = [](int32_t* down) {
            gFaceCheckInDrag = bqNoFaceCheck;
            agGetIntOption(18, &gOption18InDrag);
            gSelectedInDrag.assign(selectedEntries, selectedEntries + std::abs(selectedCount));
            std::sort(gSelectedInDrag.begin(), gSelectedInDrag.end());
            *down = transformtest::script->lastButton;
        };
        bqSetInput(&input_);
        agGetIntOption(18, &option18_);
        agSetIntOption(18, 1);
        gFaceCheckInDrag = gOption18InDrag = -1;
        gSelectedInDrag.clear();
    }
    void TearDown() override
    {
        bqSetGrabBlocks(nullptr, nullptr);
        aqSetLastSnapKind(0);
        agSetIntOption(18, option18_);
        setGraphicsServices(nullptr);
        kv::graphics::setGraphicsEvalHooks(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        ModeTest::TearDown();
    }
    static Event at(int32_t ev, const P& p, int32_t row = -1)
    {
        Event e{-1, ev, p[0], p[1], p[2]};
        e.row = row;
        e.button = ev == kEvMouseMove ? 1 : 0;
        return e;
    }
    // A drag from a to b: the press (none when it entered the editor), one
    // move half way, the release.
    void drag(const P& a, const P& b, bool pressed)
    {
        if (pressed) s.events.push_back(at(kEvLeftDown, a, 0));
        s.events.push_back(at(kEvMouseMove, {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2}));
        s.events.push_back(at(kEvLeftUp, b));
    }
    // The editor entered by a press at p (or by none: it waits first).
    int32_t run(const P* entering, BqEditorFn editor = bqh039)
    {
        source = entering ? -1 : 0, event = entering ? kEvLeftDown : -1;
        if (entering) std::memcpy(point, entering->data(), sizeof point);
        picked = bqClassTable.pickIds[0];
        const int32_t r = editor(bqEditState.stream, bqEditState.streamCapacity, &bqEditState.streamLength, 0,
                                 bqClassTable.pickIds[0], &source, &event, point, &picked);
        EXPECT_FALSE(isOpen(295));
        EXPECT_EQ(bqNoFaceCheck, 0);
        int32_t option = 0;
        agGetIntOption(18, &option);
        EXPECT_EQ(option, 1) << "option 18 as on entry";
        if (r == 0) {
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
    // Every point of every face of the figure under edit, face by face.
    std::vector<std::vector<P>> faces() const
    {
        const Words w = edited();
        std::vector<std::vector<P>> out;
        for (int32_t f = 1; f < int32_t(w.size());) {
            const int32_t n = highWord(&w[size_t(f)]), values = highWord(&w[size_t(f + 1)]);
            std::vector<P> pts;
            for (int32_t i = 0; i + 3 <= values; i += 3)
                pts.push_back({w[size_t(f + 2 + i)], w[size_t(f + 3 + i)], w[size_t(f + 4 + i)]});
            out.push_back(pts);
            f += n + 1;
        }
        return out;
    }
    // Rows of the table with the code at the word.
    static int32_t rowOf(int32_t word, int32_t code)
    {
        const BqClassTable& t = bqClassTable;
        for (int32_t i = 0; i < t.count; ++i)
            if (t.words[i] == word && std::abs(t.kinds[i]) == code) return i;
        return -1;
    }
    static bool same(const P& a, const P& b) { return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < 1e-9; }
    // Each point of before moved as move says, in the same place.
    void expectMoved(const std::vector<std::vector<P>>& before, const std::function<P(const P&)>& move) const
    {
        const auto now = faces();
        ASSERT_EQ(now.size(), before.size());
        for (size_t f = 0; f < now.size(); ++f) {
            ASSERT_EQ(now[f].size(), before[f].size());
            for (size_t i = 0; i < now[f].size(); ++i)
                EXPECT_TRUE(same(now[f][i], move(before[f][i]))) << "face " << f << " point " << i;
        }
    }

    // The corners of the figure, each once, sorted.
    static std::vector<P> corners(const std::vector<std::vector<P>>& fs)
    {
        std::vector<P> all;
        for (const auto& f : fs)
            for (const P& p : f)
                if (std::none_of(all.begin(), all.end(), [&](const P& q) { return same(p, q); })) all.push_back(p);
        std::sort(all.begin(), all.end());
        return all;
    }
    // The faces may be split by the repair: the corners moved as move says.
    void expectCorners(const std::vector<std::vector<P>>& before, const std::function<P(const P&)>& move) const
    {
        std::vector<P> moved;
        for (const P& p : corners(before)) moved.push_back(move(p));
        std::sort(moved.begin(), moved.end());
        EXPECT_EQ(corners(faces()), moved);
    }

    BqInput input_{};
    int32_t option18_ = 0, source = 0, event = 0, picked = 0;
    double point[3] = {};
};

// The press that enters the editor takes the edge under it, whatever the
// snap said: both ends move in both faces, the edge's segments selected.
TEST_F(FaceEditors, TheEnteringPressDragsAnEdgeWithEveryCopyOfItsEnds)
{
    editing(kvtest::ElementText::parse(box()), 100);
    aqSetLastSnapKind(1);
    const auto before = faces();
    const P press{10, 10, 5};
    drag(press, {12, 12, 5}, false);
    const std::vector<int32_t> edges{rowOf(69, 5), rowOf(106, 5)};
    ASSERT_NE(edges[0], -1);
    ASSERT_NE(edges[1], -1);
    EXPECT_EQ(run(&press), 0);
    // The faces keep their stored normals, so the two that turned are
    // repaired into triangles: the corners are what must have moved.
    expectCorners(before, [](const P& p) { return p[0] == 10 && p[1] == 10 ? P{12, 12, p[2]} : p; });
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(gSelectedInDrag, edges);
    EXPECT_EQ(gFaceCheckInDrag, 1);
    EXPECT_EQ(gOption18InDrag, 2);
}

// Later presses grab by the snap: a vertex takes its copies only, a face
// its points and theirs; a press the snap gave nothing for is ignored.
TEST_F(FaceEditors, LaterPressesGrabByTheSnapState)
{
    struct Case {
        const char* what;
        int32_t snap;
        P from, to;
        std::function<P(const P&)> move;
        int32_t selectedWord, selectedCode;
    };
    const Case cases[] = {
        {"a face lifted",
         5,
         {5, 5, 10},
         {5, 5, 13},
         [](const P& p) {
             return p[2] == 10 ? P{p[0], p[1], 13} : p;
         },
         21,
         25},
        {"a face by state 8",
         8,
         {5, 5, 10},
         {5, 5, 13},
         [](const P& p) {
             return p[2] == 10 ? P{p[0], p[1], 13} : p;
         },
         21,
         25},
        {"an edge by another state",
         3,
         {10, 10, 5},
         {12, 12, 5},
         [](const P& p) {
             return p[0] == 10 && p[1] == 10 ? P{12, 12, p[2]} : p;
         },
         69,
         5},
        {"nothing at state 0", 0, {5, 5, 10}, {5, 5, 13}, [](const P& p) { return p; }, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(box()), 100);
        aqSetLastSnapKind(c.snap);
        selectedCount = 0;
        const auto before = faces();
        drag(c.from, c.to, true);
        EXPECT_EQ(run(nullptr), 0);
        expectCorners(before, c.move);
        EXPECT_EQ(bqEditState.undoCount, c.snap == 0 ? 0 : 1);
        if (c.selectedWord > 0) {
            ASSERT_FALSE(gSelectedInDrag.empty());
            EXPECT_EQ(gSelectedInDrag[0], rowOf(c.selectedWord, c.selectedCode));
        }
        s.events.clear();
    }
}

// A moved vertex of a triangle renews its normal from its first three
// points; the vertex moves in every face that holds it.
TEST_F(FaceEditors, AVertexDragMovesEveryCopyAndRenewsTriangleNormals)
{
    editing(kvtest::ElementText::parse(tetrahedron()), 100);
    aqSetLastSnapKind(1);
    const auto before = faces();
    const P apex{0, 0, 10}, to{1, 2, 12};
    drag(apex, to, true);
    EXPECT_EQ(run(nullptr), 0);
    expectMoved(before, [&](const P& p) { return same(p, apex) ? to : p; });
    const Words w = edited();
    for (int32_t f = 1; f < int32_t(w.size()); f += highWord(&w[size_t(f)]) + 1) {
        const double* p = &w[size_t(f + 2)];
        double n[3] = {};
        ASSERT_EQ(m_a6pnr3P3(p, p + 3, p + 6, n), 0);
        const double* stored = &w[size_t(f + highWord(&w[size_t(f)]) - 2)];
        const bool moved = same({p[0], p[1], p[2]}, to) || same({p[3], p[4], p[5]}, to) || same({p[6], p[7], p[8]}, to);
        if (!moved) continue;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(stored[k], n[k], 1e-12) << "face at " << f;
    }
}

// A corner pulled out of its faces' planes splits them at the release:
// the table follows the new faces and the structure table is back at its
// top; the step back is the stream before the drag.
TEST_F(FaceEditors, AWarpedQuadrilateralIsSplitAndTheTableRebuilt)
{
    editing(kvtest::ElementText::parse(box()), 100);
    const Words before = edited();
    aqSetLastSnapKind(1);
    bqTableState.firstEntry = 3;
    drag({10, 10, 10}, {10, 10, 13}, true);
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_GT(edited().size(), before.size());
    EXPECT_EQ(bqTableState.firstEntry, 0);
    EXPECT_EQ(bqTableState.firstLevel, 1);
    int32_t triangles = 0;
    for (const auto& f : faces()) {
        triangles += f.size() == 4;
        for (const P& p : f) EXPECT_FALSE(same(p, {10, 10, 10}));
    }
    EXPECT_GE(triangles, 2) << "the top face is warped";
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
    EXPECT_NE(bqClassTable.pickIds[0], 0) << "the figure still answers its pick";
}

// Where the repaired figure cannot go: no room in the stream puts the
// stream back and the editor waits; a table that cannot be walked ends it
// with 2; without its blocks it does not start.
TEST_F(FaceEditors, FailuresLeaveTheStreamAsItWas)
{
    const std::string tail = " ( 8 0 0 50 1 0 50 2 0 50 3 0 50 4 0 50 5 0 50 6 0 50 7 0 50 8 0 50 )";
    editing(kvtest::ElementText::parse(box() + tail), 5);
    const Words before = edited();
    aqSetLastSnapKind(1);
    drag({10, 10, 10}, {10, 10, 13}, true);
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_EQ(edited(), before) << "no room";
    EXPECT_EQ(bqEditState.undoCount, 0);

    editing(kvtest::ElementText::parse(box()), 100);
    s.failWalk = true;
    s.events.clear();
    drag({10, 10, 10}, {10, 10, 13}, true);
    EXPECT_EQ(run(nullptr), 2);
    EXPECT_EQ(event, -1);
    EXPECT_EQ(source, 0);
    s.failWalk = false;

    editing(kvtest::ElementText::parse(box()), 100);
    const Words box = edited();
    static int32_t takes = 0;
    takes = 0;
    bqSetGrabBlocks([](size_t n) { return ++takes == 3 ? nullptr : std::malloc(n); }, nullptr);
    s.events.clear();
    drag({10, 10, 5}, {12, 12, 5}, false);
    const size_t queued = s.events.size();
    const P press{10, 10, 5};
    EXPECT_EQ(run(&press), 0);
    EXPECT_EQ(s.events.size(), queued) << "not run";
    EXPECT_EQ(event, -1);
    EXPECT_EQ(source, 0);
    EXPECT_EQ(edited(), box);
}

// A press off everything, or a click without a move, changes nothing.
TEST_F(FaceEditors, AClickWithoutAMoveIsNoAction)
{
    editing(kvtest::ElementText::parse(box()), 100);
    const Words before = edited();
    const P press{10, 10, 5};
    s.events = {at(kEvLeftUp, press)};
    EXPECT_EQ(run(&press), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
}

// The finder on its own: an edge that closes a face's point list is named
// by the segment from its last point (the higher offset), an inner edge by
// the segment from its first; a list too short fails with every count 0.
TEST_F(FaceEditors, TheFinderNamesEdgesByTheirSegmentsAndRefusesFullLists)
{
    editing(kvtest::ElementText::parse(box()), 100);
    std::vector<int32_t> faces(16), points(16), entries(16);
    int32_t nf = 0, np = 0, ne = 0;
    const double bottomFront[3] = {5, 0, 0};
    ASSERT_EQ(bqt039(bottomFront, 2, bqEditState.stream, 0, faces.data(), 16, &nf, points.data(), &np, entries.data(),
                     16, &ne),
              0);
    entries.resize(size_t(ne));
    std::sort(entries.begin(), entries.end());
    // Bottom face: (10, 0, 0) at 12 back to the first point; front face:
    // (0, 0, 0) at 43 on to (10, 0, 0).
    EXPECT_EQ(entries, (std::vector<int32_t>{rowOf(12, 5), rowOf(43, 5)}));

    const double corner[3] = {10, 10, 10};
    ASSERT_EQ(
        bqt039(corner, 1, bqEditState.stream, 0, faces.data(), 16, &nf, points.data(), &np, entries.data(), 16, &ne),
        0);
    EXPECT_EQ(np, 3) << "one copy in each of three faces";
    EXPECT_EQ(nf, 3);
    azerr = 0;
    EXPECT_EQ(
        bqt039(corner, 1, bqEditState.stream, 0, faces.data(), 2, &nf, points.data(), &np, entries.data(), 16, &ne), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(nf + np + ne, 0);
    EXPECT_EQ(
        bqt039(corner, 1, bqEditState.stream, 0, faces.data(), 16, &nf, points.data(), &np, entries.data(), 1, &ne), 1)
        << "the entry list full";
    EXPECT_EQ(nf + np + ne, 0);
}

// A change of the whole figure in the parameter panel is one action: the
// figure repaired and written back, the stream before it the undo copy; a
// panel event that changes nothing is no action.
TEST_F(FaceEditors, AParameterPanelChangeIsOneRepairedAction)
{
    editing(kvtest::ElementText::parse(box()), 100);
    const Words before = edited();
    // The top face raised to z = 12, its five points.
    s.paramEdit = [](double* stream, int32_t) {
        for (int32_t w : {25, 28, 31, 34, 37}) stream[w] = 12;
        return true;
    };
    s.events = {Event{290, kEvLeftDown}};
    EXPECT_EQ(run(nullptr), 0);
    const auto top = faces()[1];
    ASSERT_EQ(top.size(), 5u);
    for (const P& p : top) EXPECT_EQ(p[2], 12);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);

    editing(kvtest::ElementText::parse(box()), 100);
    s.paramEdit = [](double*, int32_t) { return false; };
    s.events = {Event{290, kEvLeftDown}};
    EXPECT_EQ(run(nullptr), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(bqEditState.undoCount, 0);
    s.paramEdit = nullptr;
}

using HatchEditors = FaceEditors;
constexpr const char* kHatching = "( 130 i:0:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 1 0 0 )";

// A press on the base point mark drags B, the direction kept; a press
// elsewhere (or of another snap state) turns v towards the pointer, B kept;
// a press the snap gave no point state for is ignored.
TEST_F(HatchEditors, TheBasePointMarkMovesBAndTheArrowTurnsV)
{
    struct Case {
        const char* what;
        int32_t snap;
        P press, release;
        std::vector<double> baseAndDirection;
    };
    const Case cases[] = {
        {"the base point", 1, {2, 3, 0}, {5, 7, 0}, {5, 7, 0, 1, 0, 0}},
        {"the arrow", 1, {8, 3, 0}, {6, 6, 0}, {2, 3, 0, 0.8, 0.6, 0}},
        {"the arrow by state 2", 2, {2, 3, 0}, {2, 1, 0}, {2, 3, 0, 0, -1, 0}},
        {"the arrow by state 3", 3, {2, 3, 0}, {2, 1, 0}, {2, 3, 0, 0, -1, 0}},
        {"no point state", 5, {2, 3, 0}, {5, 7, 0}, {2, 3, 0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editing(kvtest::ElementText::parse(kHatching), 100);
        Words expected = edited();
        std::copy(c.baseAndDirection.begin(), c.baseAndDirection.end(), expected.begin() + 13);
        aqSetLastSnapKind(c.snap);
        s.events.clear();
        drag(c.press, c.release, false);
        EXPECT_EQ(run(&c.press, bqh130), 0);
        const Words w = edited();
        ASSERT_EQ(w.size(), expected.size());
        for (size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], expected[i], 1e-12) << "word " << i;
        EXPECT_EQ(bqEditState.undoCount, c.snap == 5 ? 0 : 1);
    }
}

// A 2D hatching keeps its base point and direction in two words each.
TEST_F(HatchEditors, AFlatHatchingMovesInTwoWords)
{
    editing(kvtest::ElementText::parse("( 10130 i:0:0 ( 10026 i:10008:6 0 0 10 0 0 10 ) 2 3 1 0 )"), 100);
    Words expected = edited();
    expected[10] = 5, expected[11] = 7;
    aqSetLastSnapKind(1);
    const P press{2, 3, 0};
    drag(press, {5, 7, 0}, false);
    EXPECT_EQ(run(&press, bqh130), 0);
    EXPECT_EQ(edited(), expected);
}

// Without the boundary's plane the editor does not start; an event of a
// window no panel takes ends it, nothing changed.
TEST_F(HatchEditors, NoPlaneAndForeignEventsChangeNothing)
{
    editing(kvtest::ElementText::parse("( 130 i:0:0 ( 6 0 0 0 1 0 0 ) 2 3 0 1 0 0 )"), 100, false);
    const Words before = edited();
    const P press{2, 3, 0};
    drag(press, {5, 7, 0}, false);
    EXPECT_EQ(run(&press, bqh130), 14);
    EXPECT_EQ(edited(), before);

    editing(kvtest::ElementText::parse(kHatching), 100);
    const Words hatching = edited();
    s.events = {Event{77, kEvLeftDown}};
    EXPECT_EQ(run(nullptr, bqh130), 0);
    EXPECT_EQ(edited(), hatching);
    EXPECT_TRUE(s.events.empty());
}

// What the hatch settings panel answers: each event of window 52 (or a
// close) takes the next answer; the rebuild writes gRebuilt.
struct PanelAnswer {
    int32_t changed = 0;          // the pattern variant
    int32_t outcome = 0, id = 0;  // the user-hatch variant
    double scale = 0;
};
std::deque<PanelAnswer> gPanelAnswers;
std::vector<int32_t> gPanelEvents;
Words gRebuilt;  // what the rebuild writes
int32_t gRebuilds = 0;

PanelAnswer nextAnswer(const int32_t* event)
{
    gPanelEvents.push_back(*event);
    if (gPanelAnswers.empty()) return {};
    const PanelAnswer a = gPanelAnswers.front();
    gPanelAnswers.pop_front();
    return a;
}

const BqHatchPanel kAnsweringPanel{
    [](const double*, int32_t) { return int32_t{0}; },
    [](int32_t, const double*, int32_t) { return int32_t{0}; },
    [](int32_t*, int32_t* event, int32_t* changed) {
        *changed = nextAnswer(event).changed;
        return int32_t{0};
    },
    [](int32_t*, int32_t* event, int32_t* id, double* scale, int32_t* outcome) {
        const PanelAnswer a = nextAnswer(event);
        *outcome = a.outcome;
        if (a.outcome == 2) *id = a.id, *scale = a.scale;
        return int32_t{0};
    },
    [](const double*, int32_t* size) {
        *size = static_cast<int32_t>(gRebuilt.size());
        return int32_t{0};
    },
    [](double*, double* out, int32_t capacity, int32_t* words) {
        ++gRebuilds;
        if (static_cast<int32_t>(gRebuilt.size()) > capacity) return int32_t{1};
        std::copy(gRebuilt.begin(), gRebuilt.end(), out);
        *words = static_cast<int32_t>(gRebuilt.size());
        return int32_t{0};
    },
};

class HatchPanelEditors : public FaceEditors {
protected:
    void SetUp() override
    {
        FaceEditors::SetUp();
        gPanelAnswers.clear();
        gPanelEvents.clear();
        gRebuilt.clear();
        gRebuilds = 0;
        bqSetHatchPanel(&kAnsweringPanel);
    }
    void TearDown() override
    {
        bqSetHatchPanel(nullptr);
        FaceEditors::TearDown();
    }
};

// A pattern from the panel rebuilds the hatching: into another kind (136,
// one word longer) the element is replaced, the point after it moved on, one
// undo step recorded and the mode told to walk again (5); into the same kind
// the change is one finished action and the editor waits on.
TEST_F(HatchPanelEditors, APatternFromThePanelRebuildsTheHatchingAsOneStep)
{
    const std::string after = " ( 2 7 8 9 )";
    editing(kvtest::ElementText::parse(std::string(kHatching) + after), 100);
    const Words before = edited();
    gRebuilt = kvtest::ElementText::parse("( 136 i:3:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 1 0 0 f:1:1 )");
    gPanelAnswers = {PanelAnswer{1}};
    s.events = {Event{52, kEvLeftDown}, Event{52, kEvLeftUp}};
    EXPECT_EQ(run(nullptr, bqh130), 5);
    Words expected = gRebuilt;
    const Words point = kvtest::ElementText::parse(after);
    expected.insert(expected.end(), point.begin(), point.end());
    EXPECT_EQ(edited(), expected);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(Words(undo.begin(), undo.begin() + bqEditState.undoLength), before);
    EXPECT_EQ(s.events.size(), 1u) << "the mode walks again before the next event";

    // The same kind: the words replaced in place, the editor goes on.
    editing(kvtest::ElementText::parse(kHatching), 100);
    gRebuilt = kvtest::ElementText::parse("( 130 i:0:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 0 1 0 )");
    gPanelAnswers = {PanelAnswer{1}};
    s.events = {Event{52, kEvLeftDown}};
    EXPECT_EQ(run(nullptr, bqh130), 0);
    EXPECT_EQ(edited(), gRebuilt);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(gRebuilds, 2);
}

// Another user hatch chosen (outcome 2) changes only the id and the scale
// words, as one step; an answer of no choice changes nothing.
TEST_F(HatchPanelEditors, AnotherUserHatchChangesOnlyItsIdAndScale)
{
    const char* user = "( 134 i:5:0 ( 26 i:8:9 0 0 0 10 0 0 0 10 0 ) 2 3 0 1 0 0 1.5 )";
    editing(kvtest::ElementText::parse(user), 100);
    Words expected = edited();
    setLowWord(&expected[1], 8);
    expected.back() = 2.5;
    gPanelAnswers = {PanelAnswer{0, 1}, PanelAnswer{0, 2, 8, 2.5}};
    s.events = {Event{52, kEvLeftDown}, Event{52, kEvLeftDown}};
    EXPECT_EQ(run(nullptr, bqh130), 0);
    EXPECT_EQ(edited(), expected);
    EXPECT_EQ(bqEditState.undoCount, 1);
    EXPECT_EQ(gRebuilds, 0);
}

// A window closed (15) goes to the panel, which answers nothing changed; a
// window activated (17) is passed over; the editor waits through both.
TEST_F(HatchPanelEditors, ClosesAndActivationsChangeNothing)
{
    editing(kvtest::ElementText::parse(kHatching), 100);
    const Words before = edited();
    s.events = {Event{0, kEvClose}, Event{52, kEvClose}, Event{77, kEvActivated}, transformtest::key(13)};
    EXPECT_EQ(run(nullptr, bqh130), 0);
    EXPECT_EQ(edited(), before);
    EXPECT_EQ(gPanelEvents, (std::vector<int32_t>{kEvClose, kEvClose}));
    EXPECT_TRUE(s.events.empty()) << "Enter, after them, ended the editor";
    EXPECT_EQ(bqEditState.undoCount, 0);
}

}  // namespace face_cases
