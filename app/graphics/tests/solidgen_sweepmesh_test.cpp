// Sweep meshes to output: vertex arrays by path and profile kind, records
// through the paired writer, the thinned wire frame and the point list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/meshout.h"
#include "kvtest/glrecorder.h"
#include "solidgen_fixture.h"

namespace solidgentest {
namespace {

// The profile (points in the xy plane) moved to z = 0, 1, ... for each of
// `rows` rows; normals point away from the z axis, texture pairs (c, r).
struct Sweep {
    // v, n and t hold the mesh row after row with three, three and two values a point. a is the
    // number of coordinate values in one row and b that of the whole mesh, so 8 points in 2 rows
    // give a = 24 and b = 48.
    Words v, n, t;
    int32_t a = 0, b = 0;
    Sweep(const Words& profile, int32_t rows)
    {
        const int32_t N = int32_t(profile.size() / 3);
        for (int32_t r = 0; r < rows; ++r)
            for (int32_t c = 0; c < N; ++c) {
                v.insert(v.end(), {profile[3 * c], profile[3 * c + 1], double(r)});
                const double len = std::hypot(profile[3 * c], profile[3 * c + 1]);
                // The division needs a profile point off the z axis, since a point on it has
                // length 0 and no direction.
                n.insert(n.end(), {profile[3 * c] / len, profile[3 * c + 1] / len, 0.0});
                t.insert(t.end(), {double(c), double(r)});
            }
        a = 3 * N;
        b = a * rows;
    }
};

// The square loop as 4 segment pairs (8 points).
Words squarePairs()
{
    const double c[5][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}, {-1, -1}};
    Words p;
    // Each side brings both of its ends, so a corner between two sides is stored twice and the
    // sides share no point. The fifth entry of c repeats the first, which lets the last pair close
    // the loop.
    for (int32_t k = 0; k < 4; ++k) p.insert(p.end(), {c[k][0], c[k][1], 0, c[k + 1][0], c[k + 1][1], 0});
    return p;
}
// A circle of C points, the last on the first.
Words circle(int32_t C)
{
    Words p;
    for (int32_t k = 0; k < C; ++k) {
        // The remainder makes the last angle exactly 0 again, so the closing point equals the
        // first bit for bit instead of differing by rounding.
        const double t = 2 * M_PI * (k % (C - 1)) / (C - 1);
        p.insert(p.end(), {std::cos(t), std::sin(t), 0});
    }
    return p;
}

class SweepMesh : public SolidGen {
protected:
    // The profile and path lists hold pairs of a piece's length and its kind. Lengths count
    // coordinate values, not points: {24, 0} is 8 points of kind 0, and {15, 5} is 5 points of
    // kind 5.
    int32_t run(const Sweep& s, const std::vector<int32_t>& profile, const std::vector<int32_t>& path,
                bool normals = true, int32_t capacity = 8192)
    {
        std::vector<int32_t> ps, pk, ws, wk;
        for (size_t k = 0; k < profile.size(); k += 2) ps.push_back(profile[k]), pk.push_back(profile[k + 1]);
        for (size_t k = 0; k < path.size(); k += 2) ws.push_back(path[k]), wk.push_back(path[k + 1]);
        out_.assign(size_t(capacity), -7.0);
        // Starting from -1 tells a count of 0 that the call stored from a count it left alone.
        written_ = -1;
        return agamsmtv(s.v.data(), normals ? s.n.data() : nullptr, s.t.data(), s.a, s.b, ps.data(), pk.data(),
                        int32_t(ps.size()), ws.data(), wk.data(), int32_t(ws.size()), out_.data(), capacity,
                        &written_);
    }
    static bool hasAll(const std::vector<std::string>& texts, const std::string& part)
    {
        for (const std::string& t : texts)
            if (t.find(part) == std::string::npos) return false;
        // An empty list gives false, so a check on draws cannot pass when nothing was drawn.
        return !texts.empty();
    }
};

TEST_F(SweepMesh, DrawingByKindAndNormals)
{
    const Sweep box(squarePairs(), 2);
    *GlDirectDraw() = 1;
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(run(box, {24, 0}, {6, 0}), 0);
        EXPECT_EQ(written_, 0);
        const auto draws = rec->texts({"glDrawElements"});
        ASSERT_EQ(draws.size(), 1u);
        // With normals in the arrays the four sides go out in one call, 4 quads of 4 points making
        // 16.
        EXPECT_TRUE(hasAll(draws, "GL_QUADS, 16")) << rec->log();
    }
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(run(box, {24, 0}, {6, 0}, false), 0);
        const auto draws = rec->texts({"glDrawElements"});
        // Without normals each side is drawn by itself after its own single normal, hence 4 calls
        // of 4 points. Normalizing is switched on and off once around them all.
        EXPECT_EQ(draws.size(), 4u);
        EXPECT_TRUE(hasAll(draws, "GL_QUADS, 4"));
        EXPECT_EQ(rec->count("glNormal3dv"), 4);
        EXPECT_EQ(rec->texts({"glEnable", "glDisable"}),
                  (std::vector<std::string>{"glEnable(GL_NORMALIZE)", "glDisable(GL_NORMALIZE)"}));
    }
    const Sweep tube(circle(17), 5);
    {
        kvtest::GlRecording rec;
        ASSERT_EQ(run(tube, {51, 5}, {15, 5}), 0);
        const auto draws = rec->texts({"glDrawElements"});
        // A smooth tube gives one strip for each step between neighbouring profile points, 17 - 1
        // = 16, and each strip takes 2 points from each of the 5 rows, 10 in all.
        EXPECT_EQ(draws.size(), 16u);
        EXPECT_TRUE(hasAll(draws, "GL_QUAD_STRIP, 10"));
    }
    *GlDirectDraw() = 0;
}

TEST_F(SweepMesh, RecordsThroughThePairedWriter)
{
    const Sweep box(squarePairs(), 2);
    agOptions.ints[10] = 1;
    agOptions.ints[6] = 1;
    TextureMapState.on = 1;
    ASSERT_EQ(run(box, {24, 0}, {6, 0}), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{53}));
    // 2 rows of 5 points: the 8 paired points have lost the second copy of the 3 inner corners.
    EXPECT_EQ(out_[1], ints(2, 5));
    agOptions.ints[10] = 0;
    agOptions.ints[22] = 1;
    agOptions.ints[26] = 1;
    // Several profile pieces: a sub-grid each; the smooth one keeps normals.
    const Sweep two(circle(5), 3);
    ASSERT_EQ(run(two, {6, 0, 9, 5}, {9, 5}), 0);
    ASSERT_EQ(topCodes(result()), (std::vector<int32_t>{64, 64}));
    EXPECT_EQ(out_[1], ints(3, 2));
    EXPECT_EQ(kv::db::lowInt(&out_[2]), 3);
    // A record's count leaves out its header word, so the next record begins one word after it.
    const int32_t second = countAt(&out_[0]) + 1;
    EXPECT_EQ(out_[second + 1], ints(3, 3));
    // Column 2 begins at value 6 of a row, and the pieces share no column: 2 points and 3 points
    // use up all 5.
    EXPECT_EQ(out_[second + 3], two.v[6]);  // the second piece starts at column 2
    TextureMapState.on = 0;
    // A writer's full output passes up.
    EXPECT_EQ(run(two, {6, 0, 9, 5}, {9, 5}, true, 20), 1);
}

TEST_F(SweepMesh, ThinnedWireFrameStations)
{
    const Sweep tall(circle(5), 100);
    agOptions.ints[17] = 1;
    agOptions.ints[27] = 1;
    ASSERT_EQ(run(tall, {15, 5}, {300, 5}), 0);
    const Words w = result();
    std::vector<double> stationZ;
    size_t p = 0;
    // Every station is one record of 5 points, so p moves on by 15 + 1 words and stands at 336
    // after the loop, where the lines along the path begin.
    for (int32_t k = 0; k < 21; ++k, p += size_t(countAt(&w[p])) + 1) {
        ASSERT_EQ(countAt(&w[p]), 15);
        // Past the header come x and y of the first point, then its z, which equals the row
        // number.
        stationZ.push_back(w[p + 3]);
    }
    EXPECT_EQ(stationZ.front(), 0);
    EXPECT_EQ(stationZ[1], 5);
    // Each fifth row is kept, 0 to 95, which makes 20 stations. Row 99 is no multiple of 5 but is
    // added so that the frame ends where the mesh does.
    EXPECT_EQ(stationZ[19], 95);
    EXPECT_EQ(stationZ.back(), 99);
    // Then the 5 generator lines of 100 points.
    EXPECT_EQ(topCodes(Words(w.begin() + p, w.end())).size(), 5u);
    EXPECT_EQ(countAt(&w[p]), 300);
    EXPECT_EQ(run(tall, {15, 5}, {300, 5}, true, 200), 1);
}

TEST_F(SweepMesh, PointListSkipsRepeats)
{
    Sweep tube(circle(5), 3);
    agOptions.ints[17] = 2;
    ASSERT_EQ(run(tube, {15, 5}, {9, 5}), 0);
    // One header, then 3 rows of 4 points with 3 values. The fifth point of a row repeats the
    // first and is dropped, leaving 37 words, more than the capacity of 30 tried below.
    EXPECT_EQ(written_, 1 + 3 * 4 * 3);
    EXPECT_EQ(countAt(&out_[0]), 36);
    EXPECT_EQ(run(tube, {15, 5}, {9, 5}, true, 30), 1);
}

TEST_F(SweepMesh, PieceTablesPastTheMeshAreRefused)
{
    const Sweep box(squarePairs(), 2);
    // A profile piece of 27 values is longer than a row of 24, and a path of 9 values means 3 rows
    // where the mesh has 2. Each table is refused by itself while the other one fits.
    EXPECT_EQ(run(box, {27, 0}, {6, 0}), 5);
    EXPECT_EQ(run(box, {24, 0}, {9, 0}), 5);
}

}  // namespace
}  // namespace solidgentest
