// The 2D stream routines of pattern hatching.
#include "solid/region.h"
#include "solid/start.h"

#include "solidtest.h"
#include "window/glservices.h"

namespace soltest {
namespace hatching_tests {

class Hatching : public SolidTest {};

// Local to world: a quarter turn and a shift by (10, 20).
const double kTurned[6] = {10, 20, 0, 1, -1, 0};

TEST_F(Hatching, BackToWorld)
{
    const Words s = StreamBuilder()
                        .seg(1, 0, 2, 0)
                        .arc(1, 0, 0, 1, 0, 0, 1, 0.5)
                        .ellipse(3, 0, 0, 0, 3, 1, 1, 0)
                        .face2({0, 0, 1, 0, 1, 1})
                        .group(10022, [](auto& b) { b.seg(1, 0, 2, 0); })
                        .seg({1, 0, 0}, {2, 0, 0})
                        .build();
    Words out(s.size(), -1);
    a8Stream2Back(kTurned, s.data(), size32(s), out.data());
    const auto r = recordsEntering(out.data(), size32(out), {10026});
    ASSERT_EQ(r.size(), 7u);
    expectNear(r[0].payload, {10, 21, 10, 22}, "segment");
    expectNear(r[1].payload, {10, 21, 9, 20, 10, 20, 1, 0.5}, "arc");
    expectNear(r[2].payload, {10, 23, 10, 20, 3, 1, 0, 1, 0.01}, "ellipse: direction turned as a vector");
    EXPECT_EQ(r[3].code, 10026);
    expectNear(r[4].payload, {10, 20, 10, 21, 9, 21}, "face member");
    expectNear(std::vector<double>(r[5].payload.begin() + 1, r[5].payload.end()), {1, 0, 2, 0},
               "composite copied with its members");
    expectNear(r[6].payload, {1, 0, 0, 2, 0, 0}, "3D record unchanged");

    Words inPlace = s;
    a8Stream2Back(kTurned, inPlace.data(), size32(inPlace), inPlace.data());
    EXPECT_EQ(inPlace, out);
}

TEST_F(Hatching, RoutinesWithoutCapacityKeepTheLengthOfDamagedStreams)
{
    Words s = StreamBuilder().seg(1, 0, 2, 0).seg(3, 3, 4, 4).build();
    kv::db::setHeaderCount(&s[5], 8);  // the second segment runs past the end
    const double offset[2] = {1, 1};
    struct Case {
        const char* what;
        void (*run)(const Words&, Words&);
    };
    static const double* off = offset;
    const Case kCases[] = {
        {"back", [](const Words& in, Words& o) { a8Stream2Back(kTurned, in.data(), size32(in), o.data()); }},
        {"shift", [](const Words& in, Words& o) { a8Stream2Shift(off, in.data(), size32(in), o.data()); }},
        {"scale", [](const Words& in, Words& o) { a8Stream2Scale(2, in.data(), size32(in), o.data()); }},
    };
    for (const Case& c : kCases) {
        Words o(s.size() + 4, -9);
        azerr = 0;
        c.run(s, o);
        EXPECT_EQ(azerr, 2) << c.what;
        EXPECT_EQ(std::vector<double>(o.begin() + 5, o.begin() + 10), std::vector<double>(s.begin() + 5, s.end())) << c.what;
        EXPECT_EQ(std::vector<double>(o.begin() + 10, o.end()), Words(4, -9)) << c.what << ": nothing beyond";
    }
}

TEST_F(Hatching, TheWindowLayerTakesLocalStreamsBackThroughIt)
{
    ajwSetGlServices(nullptr);
    a8StartPlanarLoops();
    ASSERT_NE(ajwGlServices().stream2Back, nullptr);
    // The window layer's buffer: 32-bit units, aligned to 4 bytes only.
    const Words s = StreamBuilder().seg(1, 0, 2, 0).build();
    std::vector<int32_t> units(2 * s.size() + 1);
    std::memcpy(units.data() + 1, s.data(), s.size() * sizeof(double));
    ajwGlServices().stream2Back(kTurned, units.data() + 1, static_cast<int32_t>(2 * s.size()));
    Words back(s.size());
    std::memcpy(back.data(), units.data() + 1, s.size() * sizeof(double));
    expectNear(records(back)[0].payload, {10, 21, 10, 22}, "segment in world coordinates");
    ajwSetGlServices(nullptr);
}

TEST_F(Hatching, IntoThreeD)
{
    const double system[12] = {0, 0, 5, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const Words s = StreamBuilder().face2({0, 0, 1, 0, 1, 1, 0, 1}).arc(1, 0, 0, 1, 0, 0, -1, 0.5).colourNo(3).build();
    Words out(60);
    int32_t written = 0;
    ASSERT_EQ(a8Stream2To3(system, s.data(), size32(s), out.data(), 60, &written), 0);
    const auto r = records(out, written);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].code, 25);
    ASSERT_EQ(r[0].payload.size(), 16u);  // the 3D polyline of 12 values with its header, then the normal
    EXPECT_EQ(codeOf(&r[0].payload[0]), 8);
    expectNear(std::vector<double>(r[0].payload.begin() + 1, r[0].payload.begin() + 4), {0, 0, 5}, "first vertex");
    expectNear(std::vector<double>(r[0].payload.end() - 3, r[0].payload.end()), {0, 0, 1}, "normal");
    EXPECT_EQ(r[1].code, 11);
    expectNear(r[1].payload, {1, 0, 5, 0, 1, 5, 0, 0, 5, -1, 0, 0, 1, 0.5}, "arc");
    EXPECT_EQ(r[2].code, 74);
    EXPECT_EQ(a8Stream2To3(system, s.data(), size32(s), out.data(), 16, &written), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Hatching, ShiftAndScale)
{
    const Words s = StreamBuilder()
                        .set2([](auto& b) { b.seg(1, 1, 2, 2); })
                        .arc(1, 0, 0, 1, 0, 0, -1, 0.5)
                        .poly(10008, {0, 0, 1, 0, 1, 1})
                        .circle(1, 0, 0, 0, 1)
                        .build();
    const double offset[2] = {10, 20};
    Words shifted(s.size());
    a8Stream2Shift(offset, s.data(), size32(s), shifted.data());
    auto r = recordsEntering(shifted.data(), size32(shifted), {10035});
    EXPECT_EQ(r[0].code, 10035);
    expectNear(r[1].payload, {11, 21, 12, 22}, "set member moved");
    expectNear(r[2].payload, {11, 20, 10, 21, 10, 20, -1, 0.5}, "arc moved");
    expectNear(r[3].payload, {0, 0, 1, 0, 1, 1}, "closed polyline copied");
    expectNear(r[4].payload, {11, 20, 10, 20, 1, 0.01}, "circle moved");

    Words scaled(s.size());
    a8Stream2Scale(2, s.data(), size32(s), scaled.data());
    r = recordsEntering(scaled.data(), size32(scaled), {10035});
    expectNear(r[2].payload, {2, 0, 0, 2, 0, 0, -2, 0.5}, "arc scaled, roughness kept");

    Words xy(40);
    int32_t written = 0;
    const Words arc = StreamBuilder().arc(1, 0, 0, 1, 0, 0, -1, 0.5).seg(1, 1, 2, 2).build();
    ASSERT_EQ(a8Stream2ScaleXY(2, 3, arc.data(), size32(arc), xy.data(), 40, &written), 0);
    r = records(xy, written);
    EXPECT_EQ(r[0].code, 10013);
    expectNear(r[0].payload, {2, 0, 0, 3, 0, 0, -2, -3, 1, 0, 0.5}, "arc to elliptic arc");
    expectNear(r[1].payload, {2, 3, 4, 6}, "segment");
    EXPECT_EQ(a8Stream2ScaleXY(2, 3, arc.data(), size32(arc), xy.data(), 16, &written), 1);

    Words untouched(size32(arc), -5);
    EXPECT_EQ(a8Stream2ScaleXY(2, 2, arc.data(), size32(arc), untouched.data(), size32(arc) - 1, &written), 1);
    EXPECT_EQ(untouched, Words(arc.size(), -5));
    ASSERT_EQ(a8Stream2ScaleXY(2, 2, arc.data(), size32(arc), untouched.data(), size32(arc), &written), 0);
    EXPECT_EQ(written, size32(arc));
}

TEST_F(Hatching, TileClasses)
{
    const Words square = squareRegion();  // (0,0)-(10,10)
    auto tile = [](double x0, double y0, double x1, double y1) {
        return std::vector<double>{x0, y0, x1, y0, x1, y1, x0, y1};
    };
    struct Case {
        const char* what;
        Words region;
        std::vector<double> corners;
        int32_t cls;
    };
    const Words segments = StreamBuilder().seg(0, 0, 10, 0).seg(10, 0, 10, 10).seg(10, 10, 0, 10).seg(0, 10, 0, 0).build();
    // A small square inside the tile first, then a triangle outside whose
    // apex touches the tile's top edge: the region's box pokes out of the tile.
    const Words poking = StreamBuilder()
                             .seg(4, 4, 6, 4).seg(6, 4, 6, 6).seg(6, 6, 4, 6).seg(4, 6, 4, 4)
                             .seg(5, 10, 3, 12).seg(3, 12, 7, 12).seg(7, 12, 5, 10)
                             .build();
    const Words disc = StreamBuilder().arc(10, 5, 10, 5, 5, 5, 5).build();
    const Case kCases[] = {
        {"apart", square, tile(20, 20, 21, 21), 0},
        {"region inside the tile box", square, tile(-1, -1, 11, 11), 3},
        {"tile inside", square, tile(2, 2, 3, 3), 2},
        {"crossed", segments, tile(9, 9, 11, 11), 1},
        {"a closed polyline is not tested against the edges", square, tile(9, 9, 11, 11), 2},
        {"an edge along a region segment", segments, tile(0, 0, 2, 2), 2},
        {"touching from outside at a corner", segments, tile(10, 10, 12, 12), 0},
        {"region's box pokes out, its first point inside", poking, tile(0, 0, 10, 10), 3},
        {"crossed by an arc", disc, tile(9, 4, 11, 6), 1},
        {"inside a disc", disc, tile(4, 4, 6, 6), 2},
    };
    for (const Case& c : kCases) {
        double rbox[4], tbox[4] = {c.corners[0], c.corners[1], c.corners[4], c.corners[5]};
        a8Box2D(c.region.data(), size32(c.region), rbox, 0);
        int32_t cls = -1;
        a8TileInRegion(c.region.data(), size32(c.region), rbox, c.corners.data(), tbox, &cls);
        EXPECT_EQ(cls, c.cls) << c.what;
    }
    // More than 49 contacts on one edge: the tile is taken as crossed.
    StreamBuilder comb;
    for (int k = 0; k < 60; ++k) comb.seg(0.1 + k * 0.1, 0, 0.1 + k * 0.1, -1);
    const Words teeth = comb.build();
    double rbox[4];
    a8Box2D(teeth.data(), size32(teeth), rbox, 0);
    const auto corners = tile(0, 0, 10, 1);
    const double tbox[4] = {0, 0, 10, 1};
    int32_t cls = -1;
    a8TileInRegion(teeth.data(), size32(teeth), rbox, corners.data(), tbox, &cls);
    EXPECT_EQ(cls, 1);
}

}  // namespace hatching_tests
}  // namespace soltest
