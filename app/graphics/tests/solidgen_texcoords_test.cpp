// Plane and unrolled texture coordinates, and the texture angle word.
#include <cmath>

#include "graphics/texcoords.h"
#include "solidgen_fixture.h"

namespace solidgen_texcoords_test {
using namespace solidgentest;

using TexCoords = SolidGen;

// Frame at the origin with unit axes.
const double kFrame[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};

using PlaneTex = int32_t (*)(const double*, const double*, double, double, double*, int32_t, int32_t*);

// The (u, v) pairs of a rewritten face of stride values a point.
std::vector<std::pair<double, double>> pairs(const Words& f, int32_t stride)
{
    // Word 0 is the face header and word 1 the header of its point list, so the points start at
    // word 2. The texture pair is the last two values of each point, whatever comes before it.
    std::vector<std::pair<double, double>> uv;
    const int32_t values = countAt(f.data() + 1);
    for (int32_t k = 0; k + stride <= values; k += stride)
        uv.push_back({f[2 + k + stride - 2], f[2 + k + stride - 1]});
    return uv;
}

// Both routines get the same frame with scales 2 and 4, so the point (2, 2, 0) has u = 2 / 2 = 1
// and v = 2 / 4 = 0.5. They part on the face whose normal points against the frame's Z: the turned
// form gives u = -1 there, the placed form keeps 1.
TEST_F(TexCoords, PlaneFacesTakeTheFrameTurnedOrAsPlaced)
{
    using UV = std::vector<std::pair<double, double>>;
    const Words up = face(25, rec(8, {0, 0, 0, 2, 0, 0, 2, 2, 0, 0, 2, 0}), {0, 0, 1});
    const Words down = face(25, rec(8, {0, 0, 0, 0, 2, 0, 2, 2, 0, 2, 0, 0}), {0, 0, -1});
    const Words wall = face(25, rec(8, {0, 0, 0, 2, 0, 0, 2, 0, 2, 0, 0, 2}), {0, -1, 0});
    struct Case {
        const char* what;
        PlaneTex routine;
        const Words* f;
        UV uv;
    };
    const Case cases[] = {
        {"up, turned", agpltex, &up, {{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}},
        {"up, placed", agpltex1, &up, {{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}},
        {"down, turned: u mirrored", agpltex, &down, {{0, 0}, {0, 0.5}, {-1, 0.5}, {-1, 0}}},
        {"down, placed", agpltex1, &down, {{0, 0}, {0, 0.5}, {1, 0.5}, {1, 0}}},
        {"wall, turned onto its plane", agpltex, &wall, {{0, 0}, {1, 0}, {1, 0.5}, {0, 0.5}}},
    };
    for (const Case& c : cases) {
        // The fill of -7 is a value none of the expected coordinates has, so a word left unwritten
        // shows up in the comparison.
        Words out(64, -7);
        int32_t w = 0;
        ASSERT_EQ(c.routine(c.f->data(), kFrame, 2, 4, out.data(), 64, &w), 0) << c.what;
        // Each of the 4 points gains two values, so the face grows by 8 words, and both the outer
        // and the inner count must follow: the list goes from 12 values to 20.
        ASSERT_EQ(w, static_cast<int32_t>(c.f->size()) + 8) << c.what;
        EXPECT_EQ(codeAt(out.data()), 25) << c.what;
        EXPECT_EQ(countAt(out.data()), countAt(c.f->data()) + 8) << c.what;
        EXPECT_EQ(codeAt(out.data() + 1), 14) << c.what;
        EXPECT_EQ(countAt(out.data() + 1), 20) << c.what;
        const UV got = pairs(out, 5);
        ASSERT_EQ(got.size(), c.uv.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].first, c.uv[i].first, 1e-12) << c.what << " point " << i;
            EXPECT_NEAR(got[i].second, c.uv[i].second, 1e-12) << c.what << " point " << i;
        }
        // The normal sits behind the point list, so it has to move back by 8 words, unchanged.
        EXPECT_EQ(Words(out.begin() + w - 3, out.begin() + w), Words(c.f->end() - 3, c.f->end())) << c.what;
    }
}

TEST_F(TexCoords, VectorsKindInPlaceShortOutputAndZeroScale)
{
    // Kind 9 becomes 15 with 8 doubles a point.
    const Words withVectors = face(26, rec(9, {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0, 1, 2, 2, 0, 0, 0, 1}));
    Words out(64, -7);
    int32_t w = 0;
    ASSERT_EQ(agpltex1(withVectors.data(), kFrame, 1, 1, out.data(), 64, &w), 0);
    // The vector stays between the point and its texture pair: 6 values become 8, and 3 points
    // make 24. The pair is therefore at offsets 6 and 7 of a point.
    EXPECT_EQ(codeAt(out.data() + 1), 15);
    EXPECT_EQ(countAt(out.data() + 1), 24);
    EXPECT_EQ(out[2 + 8 + 6], 2);  // u of the second point

    // In place gives the second buffer's words, bit for bit.
    const Words wall = face(25, rec(8, {0, 0, 0, 2, 0, 0, 2, 0, 2, 0, 0, 2}), {0, -1, 0});
    Words second(64, -7), inPlace(wall);
    // The buffer must have room for the longer result before the call. Points grow from 3 values
    // to 5, so a plain front to back rewrite would run over points not yet read.
    inPlace.resize(64, -7);
    int32_t w1 = 0, w2 = 0;
    ASSERT_EQ(agpltex(wall.data(), kFrame, 2, 4, second.data(), 64, &w1), 0);
    ASSERT_EQ(agpltex(inPlace.data(), kFrame, 2, 4, inPlace.data(), 64, &w2), 0);
    ASSERT_EQ(w1, w2);
    EXPECT_EQ(std::memcmp(second.data(), inPlace.data(), sizeof(double) * static_cast<size_t>(w1)), 0);

    // One word short: 1 and nothing written.
    Words shortOut(64, -7);
    // Cleared first so that the 1 found afterwards comes from this call.
    azerr = 0;
    EXPECT_EQ(agpltex(wall.data(), kFrame, 2, 4, shortOut.data(), w1 - 1, &w), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(shortOut[0], -7);

    // su 0 counts as 1.
    Words zero(64), one(64);
    ASSERT_EQ(agpltex1(wall.data(), kFrame, 0, 4, zero.data(), 64, &w), 0);
    ASSERT_EQ(agpltex1(wall.data(), kFrame, 1, 4, one.data(), 64, &w), 0);
    EXPECT_EQ(zero, one);

    // Not a face of a closed point list.
    EXPECT_EQ(agpltex(rec(8, kSquare).data(), kFrame, 1, 1, out.data(), 64, &w), 5);
    const Words runsPast = {hdr(25, 3), ints(8, 12), 0, 0};
    EXPECT_EQ(agpltex(runsPast.data(), kFrame, 1, 1, out.data(), 64, &w), 5);
}

TEST_F(TexCoords, TwoDimensionalFacesMirrorClockwiseOutlines)
{
    // Flat faces carry no normal, so the direction of the outline takes its place: a clockwise one
    // counts as seen from behind. Points grow from 2 values to 4, again 8 words for 4 points.
    const Words ccw = face(10026, rec(10008, {0, 0, 2, 0, 2, 2, 0, 2}));
    const Words cw = face(10026, rec(10008, {0, 0, 0, 2, 2, 2, 2, 0}));
    Words out(64);
    int32_t w = 0;
    ASSERT_EQ(agpltexTwin(ccw.data(), kFrame, 2, 2, out.data(), 64, &w), 0);
    EXPECT_EQ(w, static_cast<int32_t>(ccw.size()) + 8);
    EXPECT_EQ(codeAt(out.data() + 1), 10014);
    EXPECT_EQ(out[2 + 4 + 2], 1);  // u of (2, 0)
    ASSERT_EQ(agpltexTwin(cw.data(), kFrame, 2, 2, out.data(), 64, &w), 0);
    // In the clockwise outline (2, 0) is the fourth point, hence the step of 3 * 4 values. Its u
    // is 2 / 2 = 1 in size, and only the turned form changes the sign.
    EXPECT_EQ(out[2 + 3 * 4 + 2], -1);  // u of (2, 0) mirrored
    ASSERT_EQ(agpltex1Twin(cw.data(), kFrame, 2, 2, out.data(), 64, &w), 0);
    EXPECT_EQ(out[2 + 3 * 4 + 2], 1);
}

TEST_F(TexCoords, PlaneTexCoordsOfPointsWithAStride)
{
    // Points are 6 values apart and only the first three are coordinates. The nines stand for
    // whatever else a point carries and must not reach the result: (4, 8, 0) gives 4 / 2 and 8 /
    // 4.
    const Words pts = {2, 4, 0, 9, 9, 9, 4, 8, 0, 9, 9, 9};
    double uv[4];
    agPlaneTexCoords(pts.data(), 2, 6, kFrame, 2, 4, uv);
    EXPECT_EQ(Words(uv, uv + 4), (Words{1, 1, 2, 2}));
}

TEST_F(TexCoords, SweepGridUnrolledAlongProfileAndPath)
{
    const Words profile = rec(5, {0, 0, 0, 2, 0, 0});
    const Words path = rec(5, {0, 0, 0, 0, 0, 3});
    const double frame[12] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0};
    const Words grid = {0, 0, 0, 2, 0, 0, 0, 0, 3, 2, 0, 3};
    double uv[8];
    // The grid is given by its row length, 6, and its total, 12, while the 7 for profile and path
    // counts the header word too. The far corner lies 2 along the profile and 3 along the path, so
    // with scales 2 and 3 it gets (1, 1).
    ASSERT_EQ(agsmtexvv(grid.data(), 6, 12, profile.data(), 7, path.data(), 7, frame, 2, 3, uv), 0);
    const Words expected = {0, 0, 1, 0, 0, 1, 1, 1};
    for (int k = 0; k < 8; ++k) EXPECT_NEAR(uv[k], expected[static_cast<size_t>(k)], 1e-12) << k;

    // One row: no path step, v = ou + S sin(theta). With X a quarter turn
    // from the profile about the normal, v runs with the profile.
    const double turned[12] = {0, 0, 0, 0, 0, -1, 1, 0, 0, 0, -1, 0};
    double one[4];
    ASSERT_EQ(agsmtexvv(grid.data(), 6, 6, profile.data(), 7, path.data(), 7, turned, 2, 3, one), 0);
    // The profile step of 2 is divided by the first scale, so S = 2 / 2 = 1, and the sine of a
    // quarter turn is 1. The second point thus has v = 1 and u = 0.
    const Words oneRow = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(one[k], oneRow[static_cast<size_t>(k)], 1e-12) << k;
}

TEST_F(TexCoords, BandUnrolledAndMirroredAgainstZ)
{
    const Words profile = {0, 0, 0, 1, 0, 0, 3, 0, 0};
    const Words path = {0, 0, 0, 0, 2, 0};
    const Words back = {0, 0, 0, 0, -2, 0};
    const double* frame = kFrame;
    double uv[12], neg[12];
    // Here profile and path are bare points counted in points, without a header. The u values are
    // the lengths run along the profile, 0, 1 and 3, repeated for each path point, and v is 2 / 2
    // = 1 on the second row.
    ASSERT_EQ(agsmtex(profile.data(), 3, path.data(), 2, frame, 1, 2, uv), 0);
    const Words expected = {0, 0, 1, 0, 3, 0, 0, 1, 1, 1, 3, 1};
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(uv[k], expected[static_cast<size_t>(k)], 1e-12) << k;
    ASSERT_EQ(agsmtex(profile.data(), 3, back.data(), 2, frame, 1, 2, neg), 0);
    // Reversing the path turns the band's normal, profile direction cross path direction, against
    // the frame's Z. Both u and v then change sign, not u alone.
    for (int k = 0; k < 12; ++k) EXPECT_NEAR(neg[k], -expected[static_cast<size_t>(k)], 1e-12) << k;
}

TEST_F(TexCoords, TextureAngleWordHasOneOwner)
{
    agSetTexAngle(30);
    double a = 0;
    agGetTexAngle(&a);
    EXPECT_EQ(a, 30);
    // The getter and the global must show the same word, so a second copy kept elsewhere would be
    // noticed.
    EXPECT_EQ(AgTexAngle, 30);
    // The angle is global state that outlives this test, so it is put back to 0 for whatever runs
    // next.
    agSetTexAngle(0);
}

}  // namespace solidgen_texcoords_test
