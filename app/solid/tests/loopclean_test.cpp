// Antenna removal from face loops and single-loop faces of a plane.
#include "solid/loopclean.h"
#include "solid/measure.h"

#include "solidtest.h"

namespace soltest {
namespace loopclean_tests {

class Antennas : public SolidTest {};
class SingleLoops : public SolidTest {};

// Cleans one record into a buffer of 200 words and returns the records written. A caller that
// passes no status pointer gets the zero status checked here; one that passes it must check for
// itself.
std::vector<Record> cleaned(const Words& record, int32_t* status = nullptr)
{
    // The size of the vector and the capacity given to the call are the same number and must
    // change together.
    Words out(200);
    int32_t written = -1;
    const int32_t st = a8gtlxEntry(record.data(), size32(record), out.data(), 200, &written);
    if (status) *status = st;
    else EXPECT_EQ(st, 0);
    // The count starts at -1, so a call that sets none yields an empty list instead of a negative
    // length.
    return records(out.data(), std::max(written, 0));
}

TEST_F(Antennas, DoubledBackEdgesGo)
{
    // The spike runs from (2, 1) to (3, 1) and back. Seven points make seven sides, and dropping
    // those two leaves five, each a record of its own. The sides that then meet at (2, 1) stay
    // separate although they lie on one line.
    const auto square = cleaned(StreamBuilder().poly(10008, {0, 0, 2, 0, 2, 1, 3, 1, 2, 1, 2, 2, 0, 2}).build());
    ASSERT_EQ(square.size(), 5u);
    EXPECT_EQ(square[1].payload, (std::vector<double>{2, 0, 2, 1}));
    EXPECT_EQ(square[2].payload, (std::vector<double>{2, 1, 2, 2}));

    struct Case {
        const char* what;
        Words in;
        std::vector<double> first;
        size_t count;
    };
    // An overlap is cut to what is left of the way: 4 out and 3 back leaves 0 to 1, 4 out and 6
    // back leaves 0 to -2.
    const Case kCases[] = {
        {"back short of the start: the first cut", StreamBuilder().poly(10006, {0, 0, 4, 0, 1, 0}).build(), {0, 0, 1, 0}, 1},
        {"back past the start: the second from the start",
         StreamBuilder().poly(10006, {0, 0, 4, 0, -2, 0}).build(), {0, 0, -2, 0}, 1},
        {"an arc and its way back", StreamBuilder().group(10023, [](auto& g) {
             // The two arcs cancel first. Only then do the two segments become neighbours, running
             // to (1, 0) and back, so removal has to go on until the loop is empty.
             g.seg(-1, -1, 1, 0).arc(1, 0, 0, 1, 0, 0, 1).arc(0, 1, 1, 0, 0, 0, -1).seg(1, 0, -1, -1);
         }).build(), {}, 0},
    };
    for (const Case& c : kCases) {
        const auto got = cleaned(c.in);
        ASSERT_EQ(got.size(), c.count) << c.what;
        // An empty result has no first record to read, so the payload is compared only where one
        // is expected.
        if (c.count) { EXPECT_EQ(got[0].payload, c.first) << c.what; }
    }
    // Bezier spans: nothing, the caller keeps the record.
    EXPECT_TRUE(cleaned(StreamBuilder().bez(10017, {0, 0, 1, 1, 2, 1, 0, 0}).build()).empty());
}

TEST_F(Antennas, ThreeDimensionalLoopsJoinAgain)
{
    // The spike goes from x 2 to x 3 and back. Unlike the 2D outline, the remaining sides come
    // back as one polyline, with its first point repeated at the end.
    const Words in = StreamBuilder().poly(8, {0, 0, 1, 2, 0, 1, 3, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1}).build();
    const auto got = cleaned(in);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].code, 8);
    EXPECT_EQ(got[0].payload, (std::vector<double>{0, 0, 1, 2, 0, 1, 2, 2, 1, 0, 2, 1, 0, 0, 1}));
    // A circle becomes two half arcs that are never removed.
    Words edges(100);
    int32_t n = 0;
    const Words circle = StreamBuilder().circle({1, 0, 0}, {0, 0, 0}, 1, {0, 0, 1}).build();
    ASSERT_EQ(a8LoopEdges3(circle.data(), size32(circle), edges.data(), 100, &n), 0);
    const auto halves = records(edges.data(), n);
    ASSERT_EQ(halves.size(), 2u);
    expectNear(std::vector<double>(halves[0].payload.begin(), halves[0].payload.begin() + 6), {1, 0, 0, -1, 0, 0},
               "first half");
    // Twenty words cannot hold both arcs, and the call reports that with status 12.
    EXPECT_EQ(a8LoopEdges3(circle.data(), size32(circle), edges.data(), 20, &n), 12);
    EXPECT_EQ(cleaned(circle).size(), 2u);
}

TEST_F(SingleLoops, HolesJoinedAndPlanesKept)
{
    // The inner square is wound clockwise, against the outer one, and is passed as a separate face
    // rather than as a second loop.
    const Words twoD = StreamBuilder()
                           .face2({0, 0, 10, 0, 10, 10, 0, 10})
                           .face2({4, 4, 4, 6, 6, 6, 6, 4})
                           .build();
    Words out(400);
    int32_t written = 0;
    // Faces lying on one another: traced into the outline and its hole.
    const Words ring = StreamBuilder()
                           .face2({0, 0, 10, 0, 10, 4, 0, 4})
                           .face2({0, 6, 10, 6, 10, 10, 0, 10})
                           .face2({0, 4, 4, 4, 4, 6, 0, 6})
                           .face2({6, 4, 10, 4, 10, 6, 6, 6})
                           .build();
    // The four faces measure 40 + 40 + 8 + 8 = 96 and leave the square from (4, 4) to (6, 6) open.
    ASSERT_EQ(a8gtllsx(ring.data(), size32(ring), out.data(), 400, &written), 0);
    const auto faces = records(out.data(), written);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_EQ(faces[0].code, 10026);
    double area = 0;
    // Skipping the face's header hands its loops alone to a6lgs2. The sign depends on the winding,
    // so only the size is compared.
    ASSERT_EQ(a6lgs2(out.data() + 1, countOf(out.data()), &area), 0);
    EXPECT_NEAR(std::fabs(area), 96, 1e-9);
    // Two headers, the face's and the loop's, precede the first coordinate. The loop must end on
    // the very point it starts from, compared exactly.
    const double* loop = out.data() + 2;
    const int32_t c = countOf(out.data() + 1);
    EXPECT_EQ(loop[0], loop[c - 2]);
    EXPECT_EQ(loop[1], loop[c - 1]);
    // A square and a square hole given as faces of their own.
    ASSERT_EQ(a8gtllsx(twoD.data(), size32(twoD), out.data(), 400, &written), 0);
    ASSERT_EQ(records(out.data(), written).size(), 1u);
    ASSERT_EQ(a6lgs2(out.data() + 1, countOf(out.data()), &area), 0);
    EXPECT_NEAR(std::fabs(area), 96, 1e-9);

    // Two unit squares at z 5 that share the side x = 1 have to come back as one face.
    const Words threeD = StreamBuilder()
                             .faceN(25, 8, {0, 0, 5, 1, 0, 5, 1, 1, 5, 0, 1, 5}, {0, 0, 1})
                             .faceN(25, 8, {1, 0, 5, 2, 0, 5, 2, 1, 5, 1, 1, 5}, {0, 0, 1})
                             .build();
    ASSERT_EQ(a8gtllsx(threeD.data(), size32(threeD), out.data(), 400, &written), 0);
    const auto f3 = records(out.data(), written);
    ASSERT_EQ(f3.size(), 1u);
    EXPECT_EQ(f3[0].code, 25);
    const auto& p = f3[0].payload;
    // The payload starts with the loop's header and ends with the three values of the normal, so
    // the walk begins at 1 and stops before the last three. Each vertex must keep its z of 5.
    for (size_t k = 1; k + 3 < p.size(); k += 3) EXPECT_EQ(p[k + 2], 5) << k;
    expectNear(std::vector<double>(p.end() - 3, p.end()), {0, 0, 1}, "normal of the first face");
    // Even a face of four corners takes 2 + 12 + 3 = 17 words, so a capacity of 12 is refused with
    // status 1.
    EXPECT_EQ(a8gtllsx(threeD.data(), size32(threeD), out.data(), 12, &written), 1);
    // A face whose vertex block claims INT32_MAX values, past the face.
    const Words claims{kv::db::makeHeader(25, 13), kv::db::makeHeader(8, INT32_MAX), 0, 0, 5, 1, 0, 5, 1, 1, 5,
                       0, 0, 1};
    EXPECT_EQ(a8gtllsx(claims.data(), size32(claims), out.data(), 400, &written), 2);
    // Clears the error status so that the failures provoked here are not carried out of this test.
    azerr = 0;
}

}  // namespace loopclean_tests
}  // namespace soltest
