// Ring grids to output: mesh records a piece, faces, the thinned wire
// frame, the point list and the vertex arrays of drawing mode.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/meshout.h"
#include "kvtest/glrecorder.h"
#include "kvtest/solidcheck.h"
#include "solidgen_fixture.h"

namespace solidgentest {
namespace {

// r rings of the profile turned about z by `angle` a ring; the step
// matrix in M.
struct Rings {
    // Coordinates lie ring after ring, e points of three words each, so point i of ring j starts
    // at 3 * (j * e + i).
    Words points;
    double M[12];
    int32_t e = 0, r = 0;
    // Each ring is turned from the profile by j * angle, not from the ring before it, so rounding
    // does not build up. Ring 0 has cosine 1 and sine 0 and repeats the profile exactly.
    Rings(const Words& profile, int32_t rings, double angle) : e(int32_t(profile.size() / 3)), r(rings)
    {
        for (int32_t j = 0; j < rings; ++j) {
            const double c = std::cos(j * angle), s = std::sin(j * angle);
            for (int32_t i = 0; i < e; ++i) {
                const double x = profile[3 * i], y = profile[3 * i + 1];
                points.insert(points.end(), {x * c - y * s, x * s + y * c, profile[3 * i + 2]});
            }
        }
        const double c = std::cos(angle), s = std::sin(angle);
        // The matrix is stored by columns: the images of the x, y and z axes, then a zero shift.
        const double m[12] = {c, s, 0, -s, c, 0, 0, 0, 1, 0, 0, 0};
        std::copy(m, m + 12, M);
    }
};

class RingGrid : public SolidGen {
protected:
    // Piece sizes are counted in words, not points, and have to fit within the ring's 3 * e words.
    // In these tests kind 0 is a piece of separate point pairs and kind 5 a connected line.
    int32_t run(const Rings& g, const std::vector<int32_t>& sizes, const std::vector<int32_t>& kinds,
                int32_t capacity = 8192)
    {
        // The fill of -7 makes words that were never written stand out, and -1 in written_ shows
        // whether a refused call still sets the count to 0.
        out_.assign(size_t(capacity), -7.0);
        written_ = -1;
        return agamsrtv(g.points.data(), nullptr, nullptr, 3 * g.e, int32_t(g.points.size()), sizes.data(),
                        kinds.data(), int32_t(sizes.size()), g.M, out_.data(), capacity, &written_);
    }
};

// A pair piece of 3 segments: (1,0,0)-(2,0,0), (2,0,0)-(2,0,1), (2,0,1)-(1,0,1).
const Words kPairs = {1, 0, 0, 2, 0, 0, 2, 0, 0, 2, 0, 1, 2, 0, 1, 1, 0, 1};

TEST_F(RingGrid, PairPieceRecords)
{
    const Rings g(kPairs, 5, 0.3);
    agOptions.ints[10] = 1;
    ASSERT_EQ(run(g, {18}, {0}), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{53}));
    // The six pair points share their inner ends, so each ring shrinks to 4 points: 5 rings by 4.
    // The first ring starts at word 3, which puts its fourth point at word 12.
    EXPECT_EQ(out_[1], ints(5, 4));
    EXPECT_EQ(out_[2], ints(1, 0));
    EXPECT_EQ(Words(out_.begin() + 12, out_.begin() + 15), (Words{1, 0, 1}));  // the last end point
    // The record takes 3 + 5 * 4 * 3 = 63 words, so 62 is one too few.
    EXPECT_EQ(run(g, {18}, {0}, 62), 1);
    agOptions.ints[10] = 0;
    agOptions.ints[22] = 1;
    ASSERT_EQ(run(g, {18}, {0}), 0);
    // The round brackets make three elements of value 64, one record for each segment. Braces
    // would make the list 3, 64.
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>(3, 64)));
    EXPECT_EQ(out_[1], ints(5, 2));
    // Each record holds 5 rings of 2 points, 30 words, behind its header and two size words.
    EXPECT_EQ(written_, 3 * (30 + 3));
}

TEST_F(RingGrid, FacesDropTheCornerOnTheAxis)
{
    // The first profile point lies on the axis.
    const Rings g({0, 0, 1, 1, 0, 1, 1, 0, 0}, 4, 0.5);
    // The first segment has one end on the axis, where neighbouring rings meet in a single point,
    // so its faces lose a corner and become triangles. The second segment keeps four corners. Four
    // rings leave three steps, hence three of each.
    ASSERT_EQ(run(g, {9}, {5}), 0);
    const Words w = result();
    int32_t triangles = 0, quads = 0;
    for (size_t p = 0; p < w.size(); p += size_t(countAt(&w[p])) + 1) {
        // The outline record follows the face header directly, and its count divided by three is
        // the number of vertices.
        const int32_t vertices = countAt(&w[p + 1]) / 3;
        (vertices == 3 ? triangles : quads) += 1;
    }
    EXPECT_EQ(triangles, 3);
    EXPECT_EQ(quads, 3);
    // Every stored normal points out (away from the axis or up).
    const kvtest::SolidReport r = kvtest::checkSolid(w.data(), written_);
    EXPECT_EQ(r.badNormals, 0);
    EXPECT_EQ(r.faces, 6);
}

TEST_F(RingGrid, ThinnedWireFrame)
{
    const Rings g({1, 0, 0, 1, 0, 1, 1, 0, 2}, 12, 0.2);
    agOptions.ints[17] = 1;
    agOptions.ints[27] = 1;
    // The mark is global and may hold a value from an earlier run, so it is cleared before the
    // expected 1 is checked.
    PrimitiveClassMark = 0;
    ASSERT_EQ(run(g, {9}, {5}), 0);
    // Seven ring lines of 3 points take 7 * 10 words and three lines along the turn, through all
    // 12 rings, take 3 * 37, together 181.
    EXPECT_EQ(written_, 181);
    EXPECT_EQ(PrimitiveClassMark, 1);
    const Words w = result();
    std::vector<int32_t> counts;
    for (size_t p = 0; p < w.size(); p += size_t(countAt(&w[p])) + 1) counts.push_back(countAt(&w[p]));
    EXPECT_EQ(counts, (std::vector<int32_t>{9, 9, 9, 9, 9, 9, 9, 36, 36, 36}));
    // The seventh ring line is the last ring.
    EXPECT_EQ(w[60 + 1], g.points[99]);
    EXPECT_EQ(run(g, {9}, {5}, 180), 1);
}

TEST_F(RingGrid, PointListFitsExactly)
{
    const Rings g({1, 0, 0, 2, 0, 0}, 3, 0.2);
    // Three rings of two points are 18 words, plus one for the header.
    Words out(19);
    int32_t w = -1;
    ASSERT_EQ(agMeshPointList(g.points.data(), 2, 3, out.data(), 19, &w), 0);
    EXPECT_EQ(w, 19);
    EXPECT_EQ(countAt(&out[0]), 18);
    EXPECT_EQ(agMeshPointList(g.points.data(), 2, 3, out.data(), 18, &w), 1);
    // In this mode the grid generator gives the same list, again 19 words.
    agOptions.ints[17] = 2;
    ASSERT_EQ(run(g, {6}, {5}), 0);
    EXPECT_EQ(written_, 19);
}

TEST_F(RingGrid, DrawingModeStripsOrQuads)
{
    Words profile;
    // Nine points at steps of 0.39 run nearly from pole to pole, 8 * 0.39 = 3.12. With 17 rings
    // the grid has 8 by 16 cells.
    for (int32_t i = 0; i < 9; ++i) profile.insert(profile.end(), {std::sin(i * 0.39), 0.0, std::cos(i * 0.39)});
    const Rings g(profile, 17, 0.39);
    *GlDirectDraw() = 1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(run(g, {27}, {5}), 0);
        EXPECT_EQ(written_, 0);
        const auto draws = rec->texts({"glDrawElements"});
        // One strip is drawn for each profile segment, with two vertices on each of the 17 rings,
        // which makes 34.
        ASSERT_EQ(draws.size(), 8u);
        for (const std::string& t : draws) EXPECT_NE(t.find("GL_QUAD_STRIP, 34"), std::string::npos) << t;
        // The vertex arrays are switched off once for all eight strips, not after each draw.
        EXPECT_EQ(rec->texts({"glDisableClientState"}).size(), 1u);
    }
    const int32_t fill = ajwAttrState().fill[0];
    // The fill entry is shared state, so its old value is kept above and put back at the end. With
    // 4 in it the grid is drawn as separate quads in a single call: 8 * 16 * 4 = 512 vertices.
    ajwAttrState().fill[0] = 4;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(run(g, {27}, {5}), 0);
        const auto draws = rec->texts({"glDrawElements"});
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_NE(draws[0].find("GL_QUADS, 512"), std::string::npos) << draws[0];
    }
    ajwAttrState().fill[0] = fill;
    *GlDirectDraw() = 0;
}

TEST_F(RingGrid, PieceTablePastTheRingIsRefused)
{
    const Rings g({1, 0, 0, 2, 0, 0}, 3, 0.2);
    // The ring holds two points, 6 words, so a piece of 9 would read into the next ring. The call
    // is refused before anything is written, and the count is set to 0.
    EXPECT_EQ(run(g, {9}, {5}), 5);
    EXPECT_EQ(written_, 0);
}

}  // namespace
}  // namespace solidgentest
