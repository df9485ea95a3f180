// The solid checker the generator tests share, on a unit cube written as
// faces and on the cube's faces passed through the dispatcher.
#include "kvtest/solidcheck.h"
#include "solidgen_fixture.h"

namespace solidgen_solidcheck_test {
using namespace solidgentest;
using SB = kvtest::StreamBuilder;

using SolidCheck = SolidGen;

// The unit cube's six faces, counter-clockwise seen from outside.
SB cube(int32_t code, bool flipTop = false, bool dropBottom = false)
{
    SB b;
    b.group(39, [&](SB& s) {
        // The outward normal is written only for code 25. With any other code the face goes out as
        // 26 without it, so flipTop changes nothing there.
        const auto f = [&](std::initializer_list<SB::Point> p, const SB::Point& n) {
            if (code == 25) s.faceN(25, 8, [&] {
                std::vector<double> v;
                for (const auto& q : p) v.insert(v.end(), q.begin(), q.end());
                return v;
            }(), n);
            else s.face(p, 26);
        };
        if (!dropBottom) f({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}}, {0, 0, -1});
        // Only the stated normal turns; the corner order stays counter-clockwise from outside. The
        // face therefore still closes the cube and disagrees with its own normal.
        f({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, {0, 0, flipTop ? -1.0 : 1.0});
        f({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0});
        f({{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, {1, 0, 0});
        f({{1, 1, 0}, {0, 1, 0}, {0, 1, 1}, {1, 1, 1}}, {0, 1, 0});
        f({{0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}}, {-1, 0, 0});
    });
    return b;
}

TEST_F(SolidCheck, ClosedCubeOpenCubeAndAWrongNormal)
{
    const Words closed = cube(25).build();
    const kvtest::SolidReport r = kvtest::checkSolid(closed.data(), static_cast<int32_t>(closed.size()));
    EXPECT_EQ(r.faces, 6);
    // Edges are counted per face: 6 faces of 4 edges give 24, so each of the cube's 12 edges
    // appears twice.
    EXPECT_EQ(r.edges, 24);
    EXPECT_TRUE(r.closed);
    EXPECT_NEAR(r.volume, 1, 1e-12);
    EXPECT_EQ(r.badNormals, 0);

    const Words open = cube(25, false, true).build();
    const kvtest::SolidReport o = kvtest::checkSolid(open.data(), static_cast<int32_t>(open.size()));
    EXPECT_FALSE(o.closed);
    // The four edges around the missing bottom now belong to a side face alone.
    EXPECT_EQ(o.unpaired, 4);

    const Words flipped = cube(25, true).build();
    EXPECT_EQ(kvtest::checkSolid(flipped.data(), static_cast<int32_t>(flipped.size())).badNormals, 1);

    Words damaged = closed;
    // The cut takes the end of the last face while the headers keep their old counts, so they
    // claim more words than remain.
    damaged.resize(damaged.size() - 5);
    EXPECT_EQ(kvtest::checkSolid(damaged.data(), static_cast<int32_t>(damaged.size())).damaged, 1);
}

TEST_F(SolidCheck, CubeFacesThroughTheDispatcherStayClosed)
{
    // The polyhedron header is no shape-list container; its faces go through in a polyface.
    const Words faces = cube(26).build();
    // Skipping one word drops the 39 header, and rec puts the same six faces under a 38 header
    // with a fresh count.
    const Words list = rec(38, Words(faces.begin() + 1, faces.end()));
    ASSERT_EQ(run(list), 0);
    const kvtest::SolidReport r = kvtest::checkSolid(out_.data(), written_);
    EXPECT_EQ(r.faces, 6);
    EXPECT_TRUE(r.closed);
    EXPECT_NEAR(r.volume, 1, 1e-12);
    EXPECT_EQ(r.badNormals, 0);  // the computed normals follow the vertex order
}

TEST_F(SolidCheck, ElementBuildersLayTheWordsOut)
{
    SB s;
    kvtest::sweepElement(s, 32, [](SB& b) { b.face({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}); },
                         [](SB& b) { b.seg({0, 0, 0}, {0, 0, 2}); });
    kvtest::revolutionElement(s, 33, [](SB& b) { b.seg({1, 0, 0}, {1, 0, 1}); }, {0, 0, 0}, {0, 0, 1}, 6.25, -8);
    kvtest::sphereElement(s, {1, 0, 0}, {0, 0, 0}, 2, {0, 0, 1}, -6);
    const Words w = s.build();
    EXPECT_EQ(codeAt(w.data()), 32);
    // A count leaves out its own header word, so the next element starts at count + 1.
    const int32_t sweepWords = countAt(w.data()) + 1;
    EXPECT_EQ(codeAt(w.data() + 1), 26);
    const double* rev = w.data() + sweepWords;
    EXPECT_EQ(codeAt(rev), 33);
    // The profile segment takes 7 words, a header and six coordinates. Two points, the angle and
    // the factor add 3 + 3 + 1 + 1 = 8.
    EXPECT_EQ(countAt(rev), 7 + 8);
    // With 15 words after the header the last is rev[15], the factor -8, and the angle stands just
    // before it at rev[14].
    EXPECT_EQ(rev[countAt(rev) - 1], 6.25);
    const double* sphere = rev + countAt(rev) + 1;
    EXPECT_EQ(codeAt(sphere), 128);
    // Two points, the radius, the axis and the factor make 3 + 3 + 1 + 3 + 1 = 11. The radius
    // follows the two points, at word 7.
    EXPECT_EQ(countAt(sphere), 11);
    EXPECT_EQ(sphere[7], 2);
}

}  // namespace solidgen_solidcheck_test
