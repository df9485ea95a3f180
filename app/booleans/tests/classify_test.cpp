// Points against closed face sets: the axis parity, the nearest crossing and
// the winding number that decides where both leave the answer open.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "booleans/faceset.h"
#include "booleans/start.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/worklevels.h"
#include "kvtest/fresh.h"

namespace {

using kvtest::FaceSet;

class Classify : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
        kv::booleans::start();
    }
    void TearDown() override
    {
        m_adterm();
        kvtest::Fresh::TearDown();
    }
    static int32_t classify(FaceSet& s, const double* p, const double** on = nullptr)
    {
        int32_t cls = 9;
        const double* face = nullptr;
        EXPECT_EQ(avvcpt(p, &s.set, s.faces.data(), s.boxes.data(), s.frames.data(), &cls, &face), 0);
        if (on) *on = face;
        return cls;
    }
};

TEST_F(Classify, PointsAgainstABox)
{
    FaceSet box(kvtest::BOX(0, 0, 0, 10, 10, 10));
    struct Case {
        double p[3];
        int32_t cls;
        int face;  // the face it lies on, -1 none
    };
    // Faces in order: z0, z1, y0, y1, x0, x1.
    const Case kCases[] = {
        {{3, 4, 6}, 1, -1},    {{15, 4, 6}, 0, -1},     {{3, 4, 10}, -1, 1},      {{3, 10, 6}, -1, 3},
        {{0, 5, 5}, -1, 4},    {{5, 5, -3}, 0, -1},     {{3, 4, 10.0005}, -1, 1}, {{3, 4, 10.002}, 0, -1},
        {{10, 10, 10}, -1, 1}, {{9.9, 0.05, 5}, 1, -1},
    };
    for (const Case& c : kCases) {
        const double* on = nullptr;
        EXPECT_EQ(classify(box, c.p, &on), c.cls) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        if (c.face >= 0) {
            EXPECT_EQ(on, box.faces[size_t(c.face)]) << c.p[0] << " " << c.p[1] << " " << c.p[2];
        }
    }
}

TEST_F(Classify, AnEmptySetIsOutside)
{
    FaceSet none(kvtest::group(39, {}));
    const double p[3] = {0, 0, 0};
    EXPECT_EQ(classify(none, p), 0);
}

TEST_F(Classify, FramesAreMadeOnceIntoTheStore)
{
    FaceSet box(kvtest::BOX(0, 0, 0, 10, 10, 10));
    // On the y = 10 face, which is parallel to z: the first axis makes its frame.
    const double p[3] = {3, 10, 6};
    EXPECT_EQ(classify(box, p), -1);
    EXPECT_EQ(box.framesMade(), 1);
    ASSERT_NE(box.frames[3], nullptr);
    EXPECT_EQ(box.frames[3], box.frameStore.data());
    const double* frame = box.frames[3];
    EXPECT_EQ(classify(box, p), -1);
    EXPECT_EQ(box.framesMade(), 1) << "the frame is reused";
    EXPECT_EQ(box.frames[3], frame);
    // A frame's origin is the face's first point and its z axis the normal.
    EXPECT_DOUBLE_EQ(frame[0], 0);
    EXPECT_DOUBLE_EQ(frame[1], 10);
    EXPECT_DOUBLE_EQ(frame[10], 1);
}

TEST_F(Classify, TheTriangulatedBoxDecidesItsCentre)
{
    // Every axis through the centre runs along a diagonal: no parity decides.
    FaceSet tri(kvtest::triangulatedBox(0, 0, 0, 10, 10, 10));
    const double centre[3] = {5, 5, 5};
    EXPECT_EQ(classify(tri, centre), 1);
    const double out[3] = {15, 15, 15};
    EXPECT_EQ(classify(tri, out), 0);
    const double edge[3] = {5, 5, 10};
    EXPECT_EQ(classify(tri, edge), -1);
}

TEST_F(Classify, TheNearestCrossingVotesAndAMixedVoteIsUndecided)
{
    FaceSet box(kvtest::BOX(0, 0, 0, 10, 10, 10));
    int32_t cls = 9;
    const double* on = nullptr;
    const double inside[3] = {2, 3, 4};
    EXPECT_EQ(avvcptNearest(inside, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls, &on), 0);
    EXPECT_EQ(cls, 1);
    const double outside[3] = {-2, 3, 4};
    EXPECT_EQ(avvcptNearest(outside, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls, &on), 0);
    EXPECT_EQ(cls, 0);
    // A face whose line meets it beyond 100000 still counts.
    FaceSet tall(kvtest::BOX(0, 0, -1, 10, 10, 300000));
    const double low[3] = {5, 5, 0};
    EXPECT_EQ(avvcptNearest(low, &tall.set, tall.faces.data(), tall.boxes.data(), tall.frames.data(), &cls, &on), 0);
    EXPECT_EQ(cls, 1);
    // An open set: one face below, facing down. Along +z nothing is met
    // (outside); the z votes alone cannot mix, so two faces are taken: one
    // above facing up (z votes inside), and one beyond in x facing -x
    // (x votes outside).
    FaceSet open(kvtest::group(38, {kvtest::face25({{0, 0, 5}, {10, 0, 5}, {10, 10, 5}, {0, 10, 5}}, {0, 0, 1}),
                                    kvtest::face25({{8, 0, 0}, {8, 0, 10}, {8, 10, 10}, {8, 10, 0}}, {-1, 0, 0})}));
    const double mixed[3] = {5, 5, 2};
    EXPECT_EQ(avvcptNearest(mixed, &open.set, open.faces.data(), open.boxes.data(), open.frames.data(), &cls, &on), 0);
    EXPECT_EQ(cls, -2);
}

TEST_F(Classify, SeededPointsAgainstATurnedPrism)
{
    // A 12-gon prism along x, turned: its half spaces are the oracle.
    const double a = 0.3, b = 0.7;
    kvtest::Words prism = kvtest::PRISM(12, 5, 0, {0, 0, 0}, -4, 6);
    FaceSet flat(prism);
    std::vector<kvtest::Words> faces;
    std::vector<std::pair<kvtest::P3, kvtest::P3>> planes;  // point, normal
    for (const double* f : flat.faces) {
        int32_t values = 0;
        std::memcpy(&values, reinterpret_cast<const char*>(f + 1) + 4, 4);
        std::vector<kvtest::P3> pts;
        for (int32_t k = 0; k < values; k += 3) pts.push_back(kvtest::turn({f[2 + k], f[3 + k], f[4 + k]}, a, b));
        const kvtest::P3 n = kvtest::turn({f[2 + values], f[3 + values], f[4 + values]}, a, b);
        planes.push_back({pts[0], n});
        faces.push_back(kvtest::face25(pts, n));
    }
    FaceSet turned(kvtest::group(39, faces));
    std::mt19937 rng(165);
    std::uniform_real_distribution<double> u(-8, 8);
    int32_t wrong = 0, inside = 0;
    for (int i = 0; i < 1000; ++i) {
        const double p[3] = {u(rng), u(rng), u(rng)};
        double worst = -1e300;
        for (const auto& [q, n] : planes)
            worst = std::max(worst, (p[0] - q[0]) * n[0] + (p[1] - q[1]) * n[1] + (p[2] - q[2]) * n[2]);
        if (std::fabs(worst) < 0.01) continue;  // too near the surface to judge
        const int32_t expected = worst < 0 ? 1 : 0;
        inside += expected;
        if (classify(turned, p) != expected) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(inside, 50);
}

TEST_F(Classify, APointInThePlaneOfASteepFaceBesideItIsOutside)
{
    // The box turned 1.54 about x: its top (z = 10 before) stands nearly
    // along z. Points in that plane 14 eps beyond its edge y = 10 are
    // outside, not on it; on the face itself they stay on it.
    const double b = 1.54;
    FaceSet box(kvtest::turnedBox(0, 0, 0, 10, 10, 10, 0, b));
    for (const double x : {1.0, 5.0, 9.0}) {
        SCOPED_TRACE(x);
        const kvtest::P3 beside = kvtest::turn({x, 10.014, 10}, 0, b), on = kvtest::turn({x, 9.9, 10}, 0, b);
        EXPECT_EQ(classify(box, beside.data()), 0);
        const double* face = nullptr;
        EXPECT_EQ(classify(box, on.data(), &face), -1);
        EXPECT_EQ(face, box.faces[1]);
    }
}

TEST_F(Classify, ACodeTwentySixFaceTakesItsNormalFromItsPoints)
{
    // The box's faces without normals: the classification reads nothing
    // past the points.
    std::vector<kvtest::Words> faces;
    for (const auto& [p, n] : kvtest::boxFaces(0, 0, 0, 10, 10, 10)) faces.push_back(kvtest::face25(p, n, 26));
    FaceSet box(kvtest::group(39, faces));
    const double in[3] = {3, 4, 6}, out[3] = {3, 4, 16}, on[3] = {3, 10, 6};
    EXPECT_EQ(classify(box, in), 1);
    EXPECT_EQ(classify(box, out), 0);
    EXPECT_EQ(classify(box, on), -1);
}

TEST_F(Classify, NoWorkMemoryIsTwentyAndWritesNothing)
{
    FaceSet box(kvtest::BOX(0, 0, 0, 10, 10, 10));
    const double p[3] = {3, 4, 6};
    kvtest::ExhaustedWords full;
    const std::string held = kvtest::openLevelNames();
    int32_t cls = 9;
    const double* on = nullptr;
    EXPECT_EQ(avvcpt(p, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls, &on), 20);
    EXPECT_EQ(azerr, 20);
    EXPECT_EQ(cls, 9);
    EXPECT_EQ(avvcptNearest(p, &box.set, box.faces.data(), box.boxes.data(), box.frames.data(), &cls, &on), 20);
    EXPECT_EQ(cls, 9);
    EXPECT_EQ(kvtest::openLevelNames(), held) << "every level of the classifier closed";
}

// Points on and near a 96-gon prism (on its faces, edges and vertices, and
// seeded around it) get the same class and face with a grid open as by the
// scan, nested grids and a close too many included.
TEST_F(Classify, AGridOfTheFacesAnswersAsTheScan)
{
    FaceSet prism(kvtest::PRISM(96, 5, 2, {0, 0, 0}, -3, 4));
    ASSERT_GE(prism.set.faceCount, 64);
    std::vector<kvtest::P3> points;
    std::mt19937 rng(96);
    std::uniform_real_distribution<double> u(-6, 6);
    for (int i = 0; i < 3000; ++i) points.push_back({u(rng), u(rng), u(rng)});
    for (const double* f : prism.faces) {
        int32_t values = 0;
        std::memcpy(&values, reinterpret_cast<const char*>(f + 1) + 4, 4);
        points.push_back({f[2], f[3], f[4]});
        points.push_back({0.5 * (f[2] + f[5]), 0.5 * (f[3] + f[6]), 0.5 * (f[4] + f[7])});
        kvtest::P3 mid{0, 0, 0};
        for (int32_t k = 0; k < values; k += 3)
            for (int a = 0; a < 3; ++a) mid[size_t(a)] += f[2 + k + a] * 3 / values;
        points.push_back(mid);
    }
    std::vector<std::pair<int32_t, const double*>> scanned;
    for (const kvtest::P3& p : points) {
        const double* on = nullptr;
        const int32_t cls = classify(prism, p.data(), &on);
        scanned.push_back({cls, on});
    }
    int32_t inside = 0, onFace = 0;
    for (const auto& [cls, on] : scanned) inside += cls == 1, onFace += cls == -1;
    EXPECT_GT(inside, 300);
    EXPECT_GT(onFace, 250);

    avFaceGridClose();  // none open: nothing happens
    ASSERT_EQ(avFaceGridOpen(&prism.set, prism.faces.data(), prism.boxes.data()), 0);
    ASSERT_EQ(avFaceGridOpen(&prism.set, prism.faces.data(), prism.boxes.data()), 0);
    for (int depth = 2; depth >= 1; --depth) {
        for (size_t i = 0; i < points.size(); ++i) {
            const double* on = nullptr;
            const int32_t cls = classify(prism, points[i].data(), &on);
            ASSERT_EQ(cls, scanned[i].first) << "point " << i << " depth " << depth;
            ASSERT_EQ(on, scanned[i].second) << "point " << i;
            int32_t nearest = 9, scan = 9;
            const double* a = nullptr;
            const double* b = nullptr;
            avvcptNearest(points[i].data(), &prism.set, prism.faces.data(), prism.boxes.data(), prism.frames.data(),
                          &nearest, &a);
            if (depth == 1) {
                avFaceGridClose();
                avvcptNearest(points[i].data(), &prism.set, prism.faces.data(), prism.boxes.data(), prism.frames.data(),
                              &scan, &b);
                avFaceGridOpen(&prism.set, prism.faces.data(), prism.boxes.data());
                ASSERT_EQ(nearest, scan) << "point " << i;
                ASSERT_EQ(a, b) << "point " << i;
            }
        }
        avFaceGridClose();
    }
}

}  // namespace
