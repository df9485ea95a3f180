// Vertex-indexed face sets, turning surfaces over, tidying streams, faces in
// a frame, stream boxes and the tile clip.
#include "solid/streamtools.h"

#include <functional>

#include "solidtest.h"

namespace soltest {
namespace streamtools_tests {

class StreamTools : public SolidTest {};

using kv::db::highInt;
using kv::db::lowInt;

std::vector<int32_t> intsOf(const double* w, int32_t words)
{
    std::vector<int32_t> out;
    for (int32_t i = 0; i < words; ++i) out.push_back(lowInt(w + i)), out.push_back(highInt(w + i));
    return out;
}

TEST_F(StreamTools, VertexIndexedFaceSets)
{
    const double v[12] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    Words out(64, -1);
    int32_t words = 0;
    {
        const int32_t idx[3] = {1, 2, 3}, sizes[1] = {3};
        ASSERT_EQ(a8VertexFaceRecord(v, 3, idx, sizes, 1, out.data(), 64, &words), 0);
        EXPECT_EQ(words, 14);
        EXPECT_EQ(codeOf(&out[0]), 213);
        EXPECT_EQ(countOf(&out[0]), 13);
        EXPECT_EQ(codeOf(&out[1]), 214);
        EXPECT_EQ(countOf(&out[1]), 9);
        EXPECT_EQ(out[2 + 4], 0);  // second vertex's y
        EXPECT_EQ(intsOf(&out[11], 3), (std::vector<int32_t>{0, 3, 1, 2, 3, 0}));
    }
    {
        const int32_t idx[8] = {0, 1, 2, 3, 3, 2, 1, 0}, sizes[2] = {4, 4};
        ASSERT_EQ(a8VertexFaceRecord(v, 4, idx, sizes, 2, out.data(), 64, &words), 0);
        EXPECT_EQ(words, 1 + 13 + 1 + 4);
        EXPECT_EQ(intsOf(&out[14], 5), (std::vector<int32_t>{0, 4, 0, 1, 2, 3, 3, 2, 1, 0}));
    }
    {
        const int32_t idx[7] = {0, 1, 2, 0, 1, 2, 3}, sizes[2] = {3, 4};
        ASSERT_EQ(a8VertexFaceRecord(v, 4, idx, sizes, 2, out.data(), 64, &words), 0);
        EXPECT_EQ(words, 1 + 13 + 1 + 5);
        EXPECT_EQ(countOf(&out[0]), words - 1);
        EXPECT_EQ(intsOf(&out[14], 6), (std::vector<int32_t>{9, 0, 3, 0, 1, 2, 4, 0, 1, 2, 3, 0}));
        // One word short: status 1 and nothing written.
        Words small(19, -7);
        words = -5;
        EXPECT_EQ(a8VertexFaceRecord(v, 4, idx, sizes, 2, small.data(), 19, &words), 1);
        EXPECT_EQ(azerr, 1);
        EXPECT_EQ(small, Words(19, -7));
        EXPECT_EQ(words, -5);
        // The importer's 1-based form.
        Words again(64, -1);
        ASSERT_EQ(a8PolyfaceFromIndices(v - 3, 5, idx, sizes, 2, again.data(), 64, &words), 0);
        EXPECT_TRUE(std::equal(again.begin(), again.begin() + words, out.begin()));
        const int32_t negative[2] = {3, -4};
        EXPECT_EQ(a8VertexFaceRecord(v, 4, idx, negative, 2, out.data(), 64, &words), 2);
    }
}

TEST_F(StreamTools, SurfacesTurnedOver)
{
    // Face 25: A, B, C, N becomes C, B, A, -N.
    Words s = StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}).build();
    a8RevStream(s.data(), size32(s), s.data());
    EXPECT_EQ(records(s)[0].payload.size(), 13u);
    expectNear(std::vector<double>(s.begin() + 2, s.end()), {0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, -1}, "face 25");

    // Kind 9 vertices: vectors negated too; into a separate output.
    const Words nine = StreamBuilder().faceN(25, 9, {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0}, {0, 0, 1}).build();
    Words out(nine.size());
    a8RevStream(nine.data(), size32(nine), out.data());
    expectNear(std::vector<double>(out.begin() + 2, out.end()), {1, 0, 0, 0, -1, 0, 0, 0, 0, 0, 0, -1, 0, 0, -1},
               "face of kind 9");

    // Mesh 53, 2 rows of 3 points: each row reversed, rows in order.
    Words mesh = StreamBuilder().element(53, {StreamBuilder::ints(2, 3), StreamBuilder::ints(0)}).build();
    for (int i = 0; i < 18; ++i) mesh.push_back(i);
    kv::db::setHeaderCount(&mesh[0], 20);
    a8RevStream(mesh.data(), size32(mesh), mesh.data());
    expectNear(std::vector<double>(mesh.begin() + 3, mesh.end()),
               {6, 7, 8, 3, 4, 5, 0, 1, 2, 15, 16, 17, 12, 13, 14, 9, 10, 11}, "mesh 53");

    // Mesh 64 with flags 3: 1 row of 2 points, vectors negated, pairs kept.
    Words m64 = StreamBuilder().element(64, {StreamBuilder::ints(1, 2), StreamBuilder::ints(3)}).build();
    for (double x : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 0.0, 0.0, 1.0, 0.0, 1.0, 0.0, 0.1, 0.2, 0.3, 0.4}) m64.push_back(x);
    kv::db::setHeaderCount(&m64[0], 18);
    a8RevStream(m64.data(), size32(m64), m64.data());
    expectNear(std::vector<double>(m64.begin() + 3, m64.end()),
               {4, 5, 6, 1, 2, 3, 0, -1, 0, 0, 0, -1, 0.3, 0.4, 0.1, 0.2}, "mesh 64");

    // A polyface keeps its header; a colour attribute is copied.
    Words pf = StreamBuilder().colourNo(4).group(38, [](auto& b) { b.face({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}); }).build();
    const Words before = pf;
    a8RevStream(pf.data(), size32(pf), pf.data());
    EXPECT_EQ(pf[0], before[0]);
    EXPECT_EQ(pf[3], before[3]);
    expectNear(std::vector<double>(pf.begin() + 6, pf.end()), {0, 1, 0, 1, 0, 0, 0, 0, 0}, "polyface member");

    // A record running past the end is copied unchanged with what follows.
    Words damaged = StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}).record(2, {1, 2, 3}).build();
    kv::db::setHeaderCount(&damaged[14], 9);
    const Words kept = damaged;
    Words turned(damaged.size());
    a8RevStream(damaged.data(), size32(damaged), turned.data());
    EXPECT_TRUE(std::equal(turned.begin() + 14, turned.end(), kept.begin() + 14));
    // A vertex block longer than its face leaves the face as it is.
    Words longBlock = StreamBuilder().faceN(25, 8, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1}).build();
    kv::db::setHeaderCount(&longBlock[1], 12);
    const Words lb = longBlock;
    a8RevStream(longBlock.data(), size32(longBlock), longBlock.data());
    EXPECT_EQ(longBlock, lb);
}

TEST_F(StreamTools, SurfaceGridsFromTheRecordAreChecked)
{
    // Grids of m x n points whose words pass any record once multiplied out
    // (past 2^63 too), and a grid of no points claiming 7 x 10^8 rows: each
    // record is copied as it is.
    struct Case {
        const char* what;
        int32_t code, m, n, flags;
    };
    const Case kCases[] = {
        {"mesh 54 of 1.5e9 x 1.5e9 points", 54, 1'500'000'000, 1'500'000'000, 0},
        {"mesh 53 of 2e9 x 2e9 points", 53, 2'000'000'000, 2'000'000'000, 0},
        {"mesh 64 with every part", 64, INT32_MAX, INT32_MAX, 7},
        {"mesh 54 of no columns", 54, 700'000'000, 0, 0},
        {"mesh 53 of no rows", 53, 0, 5, 0},
    };
    for (const Case& c : kCases) {
        const Words s = StreamBuilder()
                            .element(c.code, {StreamBuilder::ints(c.m, c.n), StreamBuilder::ints(c.flags), 1, 2, 3,
                                              4, 5, 6, 7, 8, 9})
                            .build();
        // Compared by their bits: the grid word of INT32_MAX twice is a NaN.
        auto same = [&](const Words& w) { return std::memcmp(w.data(), s.data(), s.size() * sizeof(double)) == 0; };
        Words out(s.size());
        a8RevStream(s.data(), size32(s), out.data());
        EXPECT_TRUE(same(out)) << c.what;
        Words inPlace = s;
        a8RevStream(inPlace.data(), size32(inPlace), inPlace.data());
        EXPECT_TRUE(same(inPlace)) << c.what;
    }
}

TEST_F(StreamTools, TurnableStreamsChecked)
{
    struct Case {
        const char* what;
        Words stream;
        int32_t result;
    };
    const Case kCases[] = {
        {"faces in a polyface", StreamBuilder().group(38, [](auto& b) { b.square(0, 0, 1, 1); }).build(), 0},
        {"a 2D face", StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build(), 3},
        {"a colour attribute", StreamBuilder().colourNo(2).square(0, 0, 1, 1).build(), 3},
        {"a segment", StreamBuilder().seg({0, 0, 0}, {1, 0, 0}).build(), 3},
        {"empty", Words{}, 0},
    };
    for (const Case& c : kCases) EXPECT_EQ(a8RevStreamCheck(c.stream.data(), size32(c.stream)), c.result) << c.what;
    // A 2D face is turned all the same.
    Words f = StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build();
    a8RevStream(f.data(), size32(f), f.data());
    expectNear(std::vector<double>(f.begin() + 2, f.end()), {1, 1, 1, 0, 0, 0}, "2D face");
}

TEST_F(StreamTools, TidyDropsEmptyLevelsAndGroups)
{
    const auto seg = [](StreamBuilder& b) -> StreamBuilder& { return b.seg({0, 0, 0}, {1, 0, 0}); };
    struct Case {
        const char* what;
        Words in, want;
    };
    const Case kCases[] = {
        {"push and pull of count 0", StreamBuilder().element(137, {}).element(138, {}).build(), {}},
        {"push with its attribute words",
         [&] { StreamBuilder b; seg(b).push(137, [](auto& a) { a.colourNo(2); }).push(138, [](auto&) {}); return b.build(); }(),
         [&] { StreamBuilder b; return seg(b).build(); }()},
        {"a pull after an element keeps both",
         [&] { StreamBuilder b; b.push(137, [](auto& a) { a.colourNo(2); }); seg(b).push(138, [](auto&) {}); return b.build(); }(),
         [&] { StreamBuilder b; b.push(137, [](auto& a) { a.colourNo(2); }); seg(b).push(138, [](auto&) {}); return b.build(); }()},
        {"a polyface holding only an empty level",
         [&] {
             StreamBuilder b;
             seg(b).group(38, [](auto& p) { p.push(137, [](auto& a) { a.colourNo(2); }).push(138, [](auto&) {}); });
             return b.build();
         }(),
         [&] { StreamBuilder b; return seg(b).build(); }()},
        {"nested groups recounted",
         StreamBuilder().group(35, [&](auto& g) {
             g.group(38, [&](auto& p) { p.element(137, {}).element(138, {}).square(0, 0, 1, 1); }).group(39, [](auto&) {});
         }).build(),
         StreamBuilder().group(35, [&](auto& g) { g.group(38, [&](auto& p) { p.square(0, 0, 1, 1); }); }).build()},
    };
    for (const Case& c : kCases) {
        Words out(c.in.size() + 1, 99);
        int32_t n = -1;
        a8TidyStream(0, c.in.data(), size32(c.in), out.data(), &n);
        ASSERT_EQ(n, size32(c.want)) << c.what;
        EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), out.begin())) << c.what;
        // In place gives the same words.
        Words inPlace = c.in;
        int32_t m = -1;
        a8DropEmptyLevels(inPlace.data(), size32(inPlace), inPlace.data(), &m);
        ASSERT_EQ(m, n) << c.what;
        EXPECT_TRUE(std::equal(c.want.begin(), c.want.end(), inPlace.begin())) << c.what;
    }
}

TEST_F(StreamTools, TidyPastItsLimits)
{
    // 25 nested sets around one segment: the inner five are copied as they
    // stand, the outer ones keep their counts.
    std::function<void(StreamBuilder&, int)> nest = [&](StreamBuilder& b, int left) {
        if (left == 0) {
            b.seg({0, 0, 0}, {1, 0, 0});
            return;
        }
        b.set([&](auto& inner) { nest(inner, left - 1); });
    };
    StreamBuilder deep;
    nest(deep, 25);
    const Words in = deep.build();
    Words out(in.size());
    int32_t n = 0;
    a8TidyStream(0, in.data(), size32(in), out.data(), &n);
    EXPECT_EQ(out, in);
    EXPECT_EQ(n, size32(in));
    // A count running past the stream: the rest copied unchanged.
    Words damaged = StreamBuilder().element(137, {}).element(138, {}).seg({0, 0, 0}, {1, 0, 0}).build();
    kv::db::setHeaderCount(&damaged[2], 40);
    a8TidyStream(0, damaged.data(), size32(damaged), out.data(), &n);
    ASSERT_EQ(n, size32(damaged) - 2);
    EXPECT_TRUE(std::equal(damaged.begin() + 2, damaged.end(), out.begin()));
}

TEST_F(StreamTools, FaceInAFrame)
{
    // A frame at (1, 2, 3) turned a quarter about z: X = (0,1,0), Y = (-1,0,0).
    const double frame[12] = {1, 2, 3, 0, 1, 0, -1, 0, 0, 0, 0, 1};
    const Words face = StreamBuilder().faceN(25, 15, {1, 3, 3, 0, 1, 0, 0.25, 0.5}, {1, 0, 0}).build();
    Words out(face.size(), 0);
    ASSERT_EQ(a8FaceToFrame(frame, face.data(), out.data()), 0);
    EXPECT_EQ(out[0], face[0]);
    EXPECT_EQ(out[1], face[1]);
    expectNear(std::vector<double>(out.begin() + 2, out.end()), {1, 0, 0, 1, 0, 0, 0.25, 0.5, 0, -1, 0}, "face");
    const Words circle = StreamBuilder().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build();
    EXPECT_EQ(a8FaceToView(frame, circle.data(), out.data()), 2);
    // A vertex block claiming INT32_MAX values: past the face, refused.
    const Words claims{kv::db::makeHeader(25, 7), kv::db::makeHeader(8, INT32_MAX), 0, 0, 1, 1, 0, 0, 1};
    Words room(claims.size(), 0);
    EXPECT_EQ(a8FaceToFrame(frame, claims.data(), room.data()), 2);
    azerr = 0;
}

TEST_F(StreamTools, BoxesOfStreams)
{
    const Words s = StreamBuilder().seg({1, 2, 3}, {4, 5, 6}).build();
    double box[6] = {0, 0, 0, 2, 2, 2};
    ASSERT_EQ(a8StreamBox3(s.data(), size32(s), box, 1), 0);
    expectNear({box, box + 6}, {0, 0, 0, 4, 5, 6}, "widened");
    ASSERT_EQ(a8StreamBox(s.data(), size32(s), box, 0), 0);
    expectNear({box, box + 6}, {1, 2, 3, 4, 5, 6}, "set");
    const Words nothing = StreamBuilder().colourNo(1).build();
    ASSERT_EQ(a8StreamBox3(nothing.data(), size32(nothing), box, 1), 0);
    expectNear({box, box + 6}, {1, 2, 3, 4, 5, 6}, "nothing to widen by");
}

TEST_F(StreamTools, TileOfARegion)
{
    // A square of side 2 about the frame's origin, in the plane z = 5. Its
    // sides are kept where they lie strictly inside the tile (parts along
    // the tile's edges are not), so a tile of 1.5 shows the quarter's two
    // outer sides.
    const double frame[12] = {3, 3, 5, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words region = StreamBuilder().poly(8, {2, 2, 5, 4, 2, 5, 4, 4, 5, 2, 4, 5, 2, 2, 5}).build();
    Words out(400);
    int32_t n = 0;
    ASSERT_EQ(a8lGZIB(frame, region.data(), size32(region), 1.5, 1.5, out.data(), 400, &n), 0);
    double box[6] = {0, 0, 0, 0, 0, 0};
    ASSERT_GT(n, 0);
    fakeBox2(out.data(), n, box, 0);
    expectNear({box[0], box[1], box[3], box[4]}, {0, 0, 1, 1}, "the quarter");
    ExhaustedWords full;
    EXPECT_EQ(a8lGZIB(frame, region.data(), size32(region), 1, 1, out.data(), 400, &n), 10);
}

}  // namespace streamtools_tests
}  // namespace soltest
