// Outlines of face sets and the per-vertex values of cut faces.
#include "solid/outline.h"

#include "solidtest.h"

namespace soltest {
namespace outline_tests {

class Outline : public SolidTest {
protected:
    struct Result {
        int32_t status = -1;
        std::vector<Record> records;
    };
    static Result run(int32_t (*routine)(const double*, int32_t, double*, int32_t, int32_t*), const Words& s,
                      int32_t capacity = 400)
    {
        Words out(400);
        int32_t written = -1;
        Result r;
        r.status = routine(s.data(), size32(s), out.data(), capacity, &written);
        if (r.status == 0) r.records = records(out, written);
        return r;
    }
};

// Counter-clockwise 2D unit squares.
Words squares2(std::initializer_list<std::array<double, 2>> corners)
{
    StreamBuilder b;
    for (const auto& c : corners) {
        const double x = c[0], y = c[1];
        b.face2({x, y, x + 1, y, x + 1, y + 1, x, y + 1});
    }
    return b.build();
}

// The points of a polyline record as (x, y) pairs; dimension dim.
size_t pointsOf(const Record& r, int dim) { return r.payload.size() / dim; }

TEST_F(Outline, EdgesAndLoopsOfNeighbouringSquares)
{
    const Words two = squares2({{0, 0}, {1, 0}});
    auto edges = run(a8gtlGF, two);
    ASSERT_EQ(edges.status, 0);
    ASSERT_EQ(edges.records.size(), 6u);
    for (const auto& e : edges.records) EXPECT_EQ(e.code, 10005);
    for (auto routine : {a8gtlGFO, a8gtl}) {
        auto loops = run(routine, two);
        ASSERT_EQ(loops.status, 0);
        ASSERT_EQ(loops.records.size(), 1u);
        EXPECT_EQ(loops.records[0].code, 10008);
        EXPECT_EQ(pointsOf(loops.records[0], 2), 7u);
        std::vector<double> p = loops.records[0].payload;
        EXPECT_EQ(std::vector<double>(p.end() - 2, p.end()), std::vector<double>(p.begin(), p.begin() + 2));
    }

    // A 2 x 1 rectangle on two unit squares: its lower edge against their two
    // upper edges disappears whichever the sweep meets first.
    Words stack = squares2({{0, 0}, {1, 0}});
    const Words top = StreamBuilder().face2({0, 1, 2, 1, 2, 2, 0, 2}).build();
    stack.insert(stack.end(), top.begin(), top.end());
    auto loop = run(a8gtlGFO, stack);
    ASSERT_EQ(loop.status, 0);
    ASSERT_EQ(loop.records.size(), 1u);
    EXPECT_EQ(pointsOf(loop.records[0], 2), 8u);
    EXPECT_EQ(run(a8gtlGF, stack).records.size(), 7u);

    // Squares touching at one corner: two loops.
    for (auto routine : {a8gtlGFO, a8gtl}) {
        auto corner = run(routine, squares2({{0, 0}, {1, 1}}));
        ASSERT_EQ(corner.status, 0);
        EXPECT_EQ(corner.records.size(), 2u);
    }
}

TEST_F(Outline, FacesOfAnyVertexKindAndDimension)
{
    // Two 3D squares in a polyhedron, the second repeating its first vertex
    // and carrying texture coordinates (kind 14).
    const Words s = StreamBuilder()
                        .group(39, [](auto& p) {
                            p.faceN(25, 8, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}, {0, 0, 1})
                                .faceN(25, 14, {1, 0, 0, 0, 0, 2, 0, 0, 1, 0, 2, 1, 0, 1, 1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 0},
                                       {0, 0, 1});
                        })
                        .build();
    auto loops = run(a8gtlGFO, s);
    ASSERT_EQ(loops.status, 0);
    ASSERT_EQ(loops.records.size(), 1u);
    EXPECT_EQ(loops.records[0].code, 8);
    EXPECT_EQ(pointsOf(loops.records[0], 3), 7u);
    auto gtl = run(a8gtl, s);
    ASSERT_EQ(gtl.status, 0);
    EXPECT_EQ(pointsOf(gtl.records[0], 3), 7u);
    EXPECT_EQ(run(a8gtlGF, s).records.size(), 6u);

    // One of two 3D squares clockwise: the shared edge stays, and the vertex
    // outline cannot choose its way at the branch points in 3D.
    const Words clockwise = StreamBuilder()
                                .face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}})
                                .face({{1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}})
                                .build();
    EXPECT_EQ(run(a8gtlGF, clockwise).records.size(), 8u);
    EXPECT_EQ(run(a8gtl, clockwise).status, 7);
    EXPECT_TRUE(run(a8gtl, {}).records.empty());
    EXPECT_EQ(run(a8gtl, {}).status, 0);
}

TEST_F(Outline, FailuresAndTheToleranceOfRetries)
{
    const Words two = squares2({{0, 0}, {1, 0}});
    EXPECT_EQ(run(a8gtlGF, two, 5 * 5).status, 1);
    EXPECT_EQ(run(a8gtlGFO, two, 10).status, 1);
    EXPECT_EQ(tolerance(), 0.001);
    // A face whose vertex kind is no point-list kind.
    const Words bad = StreamBuilder().group(10026, [](auto& b) { b.poly(10003, {0, 0, 1, 0}); }).build();
    EXPECT_EQ(run(a8gtlGF, bad).status, 4);
    EXPECT_EQ(run(a8gtlGFO, bad).status, 4);
    EXPECT_EQ(tolerance(), 0.001);
    {
        ExhaustedWords full(8);
        EXPECT_EQ(run(a8gtlGFO, two).status, 10);
    }
    EXPECT_EQ(tolerance(), 0.001);
}

TEST_F(Outline, VertexUseRefusesAFaceWithoutVertices)
{
    using kv::db::makeHeader;
    // A face whose vertex block holds no value gives no loop to close: its
    // edge uses would be one fewer than none.
    const Words two = squares2({{0, 0}, {1, 0}});
    Words after = two;
    after.insert(after.end(), {makeHeader(10026, 1), makeHeader(10004, 0)});
    Words before{makeHeader(25, 4), makeHeader(4, 0), 0, 0, 1};
    before.insert(before.end(), two.begin(), two.end());
    const Words inSet = StreamBuilder().group(35, [](auto& g) { g.raw({makeHeader(26, 1), makeHeader(8, 0)}); }).build();
    for (const Words* s : std::initializer_list<const Words*>{&after, &before, &inSet}) {
        azerr = 0;
        EXPECT_EQ(run(a8gtl, *s).status, 2);
        EXPECT_EQ(azerr, 2);
        EXPECT_EQ(openLevels(), 0);
    }
    azerr = 0;
    // One vertex is a loop of one edge back to itself, not a damaged face.
    const Words single{makeHeader(10026, 3), makeHeader(10004, 2), 5, 5};
    EXPECT_EQ(run(a8gtl, single).status, 0);
}

TEST_F(Outline, VertexUseFallsBackOnTheExpansion)
{
    // A face of another vertex kind: the whole stream is expanded first.
    static int expansions = 0;
    graphics_.agExpand = [](const double*, int32_t, double* out, int32_t capacity, int32_t* words) {
        ++expansions;
        const Words two = squares2({{0, 0}, {1, 0}});
        if (size32(two) > capacity) return kv::fail(1);
        std::copy(two.begin(), two.end(), out);
        *words = size32(two);
        return 0;
    };
    install();
    const Words bad = StreamBuilder().face2({0, 0, 1, 0, 1, 1}).group(10026, [](auto& b) { b.poly(10003, {0, 0}); }).build();
    auto loops = run(a8gtl, bad);
    ASSERT_EQ(loops.status, 0);
    EXPECT_EQ(expansions, 1);
    ASSERT_EQ(loops.records.size(), 1u);
    EXPECT_EQ(pointsOf(loops.records[0], 2), 7u);
    // An expansion that still holds such a face ends with 4; one that fails, with its status.
    graphics_.agExpand = [](const double*, int32_t, double* out, int32_t, int32_t* words) {
        const Words still = StreamBuilder().group(10026, [](auto& b) { b.poly(10003, {0, 0}); }).build();
        std::copy(still.begin(), still.end(), out);
        *words = size32(still);
        return 0;
    };
    install();
    EXPECT_EQ(run(a8gtl, bad).status, 4);
    graphics_.agExpand = nullptr;
    install();
    EXPECT_EQ(run(a8gtl, bad).status, 2);
}

// ---- per-vertex values -------------------------------------------------------------

// A source triangle with texture coordinates (kind 14): corners carry u = x, v = y.
Words texturedTriangle()
{
    return StreamBuilder().faceN(25, 14, {0, 0, 0, 0, 0, 4, 0, 0, 4, 0, 0, 4, 0, 0, 4}, {0, 0, 1}).build();
}

TEST_F(Outline, ValuesFromTheSourceFace)
{
    const Words source = texturedTriangle();
    // A piece: a corner, an edge middle, an inside point, and a normal.
    const Words pieces = StreamBuilder()
                             .colourNo(2)
                             .group(38, [](auto& b) { b.faceN(25, 8, {0, 0, 0, 2, 0, 0, 1, 1, 0}, {0, 0, 1}); })
                             .build();
    Words out(80);
    int32_t written = 0;
    ASSERT_EQ(a8ampvv(source.data(), pieces.data(), size32(pieces), out.data(), 80, &written), 0);
    const auto r = recordsEntering(out.data(), written, {38});
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].code, 74);
    EXPECT_EQ(r[1].code, 38);
    EXPECT_EQ(countOf(out.data() + 3), written - 4);  // the polyface's count recomputed
    EXPECT_EQ(r[2].code, 25);
    EXPECT_EQ(codeOf(&r[2].payload[0]), 14);
    const std::vector<double> values(r[2].payload.begin() + 1, r[2].payload.end() - 3);
    expectNear(values, {0, 0, 0, 0, 0,   // the corner's own values
                        2, 0, 0, 2, 0,   // the middle of an edge: the mean of its corners
                        1, 1, 0, 1, 1},  // inside: through the first vertex
               "values");
    expectNear(std::vector<double>(r[2].payload.end() - 3, r[2].payload.end()), {0, 0, 1}, "piece normal");
}

TEST_F(Outline, PiecesWithoutNormalsAndUnusableSources)
{
    const Words source = texturedTriangle();
    // A 26 piece cut from a 25 source gets the source's code and its own normal.
    const Words piece26 = StreamBuilder().face({{0, 0, 0}, {4, 0, 0}, {0, 4, 0}}).build();
    Words out(80);
    int32_t written = 0;
    ASSERT_EQ(a8ampvv(source.data(), piece26.data(), size32(piece26), out.data(), 80, &written), 0);
    auto r = records(out, written);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].code, 25);
    EXPECT_EQ(countOf(out.data()), 1 + 15 + 3);
    expectNear(std::vector<double>(r[0].payload.end() - 3, r[0].payload.end()), {0, 0, 1}, "normal of its vertices");

    // A source of stride 3 copies coordinates only; a source of another kind,
    // or of a vertex kind outside the table, leaves the stream unchanged and
    // azerr as found.
    const Words plain = StreamBuilder().faceN(25, 8, {0, 0, 0, 4, 0, 0, 0, 4, 0}, {0, 0, 1}).build();
    ASSERT_EQ(a8ampvv(plain.data(), piece26.data(), size32(piece26), out.data(), 80, &written), 0);
    EXPECT_EQ(codeOf(out.data() + 1), 8);
    const Words segment = StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build();
    const Words badKind = StreamBuilder().group(25, [](auto& b) { b.poly(99, {0, 0, 0}); }).build();
    for (const Words* src : {&segment, &badKind}) {
        azerr = 0;
        ASSERT_EQ(a8ampvv(src->data(), piece26.data(), size32(piece26), out.data(), 80, &written), 0);
        EXPECT_EQ(Words(out.begin(), out.begin() + written), piece26);
        EXPECT_EQ(azerr, 0);
    }
    EXPECT_EQ(a8ampvv(source.data(), piece26.data(), size32(piece26), out.data(), size32(piece26) - 1, &written), 1);
    EXPECT_EQ(a8ampvv(source.data(), piece26.data(), size32(piece26), out.data(), size32(piece26) + 3, &written), 1);
}

TEST_F(Outline, SourceSearchBeyondTwentyVertices)
{
    // A regular polygon of n vertices about (-10, 0), its vertex 0 at the
    // origin, repeating it at the end (u = the vertex number); the piece's
    // first vertex lies exactly eps from vertex 0.
    for (int n : {20, 21}) {
        std::vector<double> v;
        for (int i = 0; i <= n; ++i) {
            const double a = 2 * 3.141592653589793 * (i % n) / n;
            v.insert(v.end(), {i % n == 0 ? 0 : -10 + 10 * std::cos(a), i % n == 0 ? 0 : 10 * std::sin(a), 0, double(i % n), 0});
        }
        const Words source = StreamBuilder().faceN(25, 14, v, {0, 0, 1}).build();
        const Words piece = StreamBuilder().faceN(25, 8, {0.001, 0, 0, -10, 10, 0, -20, 0, 0}, {0, 0, 1}).build();
        Words out(200);
        int32_t written = 0;
        ASSERT_EQ(a8ampvv(source.data(), piece.data(), size32(piece), out.data(), 200, &written), 0) << n;
        const double* first = out.data() + 2;
        if (n == 20) {
            EXPECT_EQ(first[0], 0.001) << "20 vertices, scanned: no match at exactly eps";
        } else {
            EXPECT_EQ(first[0], 0) << "21 vertices, searched: a match at exactly eps";
            EXPECT_EQ(first[3], 0);
        }
    }
}

TEST_F(Outline, TwoDimensionalSources)
{
    const Words source = StreamBuilder().group(10026, [](auto& b) { b.poly(10014, {0, 0, 0, 0, 4, 0, 1, 0, 0, 4, 0, 1}); }).build();
    const Words pieces = StreamBuilder().set2([](auto& b) { b.face2({0, 0, 2, 0, 1, 1, 0, 2}); }).build();
    Words out(80);
    int32_t written = 0;
    ASSERT_EQ(a8ampvv(source.data(), pieces.data(), size32(pieces), out.data(), 80, &written), 0);
    const auto r = recordsEntering(out.data(), written, {10035});
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[1].code, 10026);
    EXPECT_EQ(codeOf(&r[1].payload[0]), 10014);
    expectNear(std::vector<double>(r[1].payload.begin() + 1, r[1].payload.end()),
               {0, 0, 0, 0, 2, 0, 0.5, 0, 1, 1, 0.25, 0.25, 0, 2, 0, 0.5}, "2D values");
    // A zero-length source edge leaves azerr as found.
    const Words repeated = StreamBuilder().group(10026, [](auto& b) {
        b.poly(10014, {0, 0, 0, 0, 4, 0, 1, 0, 4, 0, 1, 0, 0, 4, 0, 1});
    }).build();
    azerr = 0;
    ASSERT_EQ(a8VertexAttr2D(repeated.data(), pieces.data(), size32(pieces), out.data(), 80, &written), 0);
    EXPECT_EQ(azerr, 0);
}

}  // namespace outline_tests
}  // namespace soltest
