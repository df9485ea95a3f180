// Hole bridging and the grouping of holes after their outer loops.
#include "solid/measure.h"
#include "solid/planeloops.h"

#include "solidtest.h"

namespace soltest {
namespace bridge_tests {

// Feeds a8llsx streams of closed loops, counter-clockwise ones as outlines and clockwise ones as
// holes, and checks the result by its structure and by the area a6lgs2 measures on it. The loop
// builders make the input; run supplies the output buffer and returns status, count and words
// together. A bridge is walked to the hole and back, so it adds no area: the joined loop must
// measure the outline less its holes.
class Bridging : public SolidTest {};

void squareLoop(StreamBuilder& b, double x0, double y0, double x1, double y1, bool ccw)
{
    // Both orders start at (x0, y0), so only the sense of travel tells a hole from an outline.
    b.group(10023, [&](auto& g) {
        if (ccw) g.seg(x0, y0, x1, y0).seg(x1, y0, x1, y1).seg(x1, y1, x0, y1).seg(x0, y1, x0, y0);
        else g.seg(x0, y0, x0, y1).seg(x0, y1, x1, y1).seg(x1, y1, x1, y0).seg(x1, y0, x0, y0);
    });
}
Words squareWithHole()
{
    StreamBuilder b;
    squareLoop(b, 0, 0, 10, 10, true);
    squareLoop(b, 4, 4, 6, 6, false);
    return b.build();
}

struct Result {
    int32_t status, written;
    Words out;
};
Result run(int32_t mode, const Words& in, int32_t room)
{
    Result r{0, -1, Words(static_cast<size_t>(room) + 4, 7.0)};
    r.status = a8llsx(mode, in.data(), size32(in), r.out.data(), room, &r.written);
    return r;
}

TEST_F(Bridging, HoleBridgedIntoItsSquare)
{
    const Words in = squareWithHole();
    const Result r = run(0, in, 200);
    ASSERT_EQ(r.status, 0);
    const auto loops = records(r.out.data(), r.written);
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_EQ(loops[0].code, 10023);
    const auto members = recordsEntering(r.out.data(), r.written, {10023});
    // The 12 are the 10023 header and 11 segments: three whole outer sides, the left side cut in
    // two, four hole sides and the bridge out and back.
    ASSERT_EQ(members.size(), 12u);
    int bridges = 0, landingHalves = 0;
    for (size_t i = 1; i < members.size(); ++i) {
        const auto& p = members[i].payload;
        EXPECT_EQ(members[i].code, 10005);
        // A bridge is level and joins the hole's left edge at x = 4 to the outer side at x = 0.
        if (p[1] == p[3] && (p[0] == 0 || p[2] == 0) && (p[0] == 4 || p[2] == 4)) ++bridges;
        if (p[0] == 0 && p[2] == 0) ++landingHalves;
        // Consecutive members meet exactly.
        const auto& q = members[i + 1 < members.size() ? i + 1 : 1].payload;
        // After the last member q wraps to index 1, because index 0 is the group header.
        EXPECT_EQ(p[2], q[0]) << i;
        EXPECT_EQ(p[3], q[1]) << i;
    }
    EXPECT_EQ(bridges, 2);
    EXPECT_EQ(landingHalves, 2);
    double area = 0;
    ASSERT_EQ(a6lgs2(r.out.data(), r.written, &area), 0);
    EXPECT_NEAR(area, 96, 1e-9);
}

TEST_F(Bridging, ModesAndRoom)
{
    const Words in = squareWithHole();
    const Result grouped = run(1, in, 200);
    ASSERT_EQ(grouped.status, 0);
    EXPECT_EQ(records(grouped.out.data(), grouped.written).size(), 2u);
    EXPECT_EQ(run(2, in, 200).status, 2);
    // No negative loop: copied as it is, faces included.
    const Words plain = StreamBuilder().face2({0, 0, 1, 0, 1, 1}).build();
    const Result copied = run(0, plain, 50);
    ASSERT_EQ(copied.status, 0);
    EXPECT_EQ(Words(copied.out.begin(), copied.out.begin() + copied.written), plain);
    // One word short of the bridged loop (a header and 11 segments).
    EXPECT_EQ(run(0, in, 55).status, 1);
    EXPECT_EQ(azerr, 1);
    // Eleven segments of 5 words and one header make exactly 56.
    EXPECT_EQ(run(0, in, 56).status, 0);
    ExhaustedWords exhausted;
    EXPECT_EQ(run(0, in, 56).status, 10);
}

// The right hole comes first in the stream, yet the left hole lies level with it, between x = 12
// and the outer side at x = 0.
TEST_F(Bridging, TwoHolesLeftOneFirst)
{
    StreamBuilder b;
    squareLoop(b, 0, 0, 20, 10, true);
    squareLoop(b, 12, 4, 14, 6, false);
    squareLoop(b, 4, 4, 6, 6, false);
    const Result r = run(0, b.build(), 400);
    ASSERT_EQ(r.status, 0);
    ASSERT_EQ(records(r.out.data(), r.written).size(), 1u);
    double area = 0;
    ASSERT_EQ(a6lgs2(r.out.data(), r.written, &area), 0);
    EXPECT_NEAR(area, 200 - 8, 1e-9);
}

TEST_F(Bridging, CircularHoleInACircle)
{
    // A full arc with a full arc hole: the hole is cut at its leftmost point.
    const Words in = StreamBuilder()
                         .group(10023, [](auto& g) { g.arc(5, 0, 5, 0, 0, 0, 5); })
                         .group(10023, [](auto& g) { g.arc(1, 0, 1, 0, 0, 0, -1); })
                         .build();
    // The negative radius makes the inner arc clockwise, so the area is 25π - π = 24π.
    const Result r = run(0, in, 200);
    ASSERT_EQ(r.status, 0);
    double area = 0;
    ASSERT_EQ(a6lgs2(r.out.data(), r.written, &area), 0);
    EXPECT_NEAR(area, M_PI * 24, 1e-6);
}

}  // namespace bridge_tests
}  // namespace soltest
