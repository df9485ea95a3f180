// Points and lines against planar faces, and the segments a line has in two
// faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "booleans/faceset.h"
#include "hlwa6/coordsys.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/fresh.h"
#include "kvtest/worklevels.h"

namespace {

using kvtest::face25;
using kvtest::Words;

class Lines : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
    }
    void TearDown() override
    {
        EXPECT_EQ(kvtest::openLevelNames(), "");
        m_adterm();
        kvtest::Fresh::TearDown();
    }
};

// The square z = 0 over [0,10]^2 and the face x = 5, y in [0,10], z in [-5,5].
const Words kFloor = face25({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}}, {0, 0, 1});
const Words kWall = face25({{5, 0, -5}, {5, 10, -5}, {5, 10, 5}, {5, 0, 5}}, {1, 0, 0});

void frameOf(const Words& f, double* frame)
{
    int32_t values = 0;
    std::memcpy(&values, reinterpret_cast<const char*>(&f[1]) + 4, 4);
    m_a6tmlz(f.data() + 2, values / 3, f.data() + 2 + values, frame);
}

// The pieces as sorted pairs of end points, each pair sorted.
std::vector<std::vector<double>> pieces(const double* out, int32_t doubles)
{
    std::vector<std::vector<double>> r;
    for (int32_t i = 0; i + 6 <= doubles; i += 6) {
        std::vector<double> a(out + i, out + i + 3), b(out + i + 3, out + i + 6);
        if (b < a) std::swap(a, b);
        a.insert(a.end(), b.begin(), b.end());
        r.push_back(a);
    }
    std::sort(r.begin(), r.end());
    return r;
}

TEST_F(Lines, TheLineOfTwoCrossingFaces)
{
    const double line[6] = {5, 0, 0, 5, 1, 0};
    double fa[12] = {}, fb[12] = {};
    double out[12];
    int32_t count = -1, contact = -1;
    ASSERT_EQ(avpcll(line, kFloor.data(), fa, kWall.data(), fb, out, 12, &count, &contact), 0);
    ASSERT_EQ(count, 6);
    EXPECT_EQ(contact, 1);
    const auto got = pieces(out, count);
    const std::vector<double> expected{5, 0, 0, 5, 10, 0};
    for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[0][size_t(k)], expected[size_t(k)], 1e-9);
    EXPECT_DOUBLE_EQ(fa[11], 1) << "the zero frame was made: its z axis the normal";
    // Room under 6 doubles for a pair: 1.
    EXPECT_EQ(avpcll(line, kFloor.data(), fa, kWall.data(), fb, out, 5, &count, &contact), 1);
    EXPECT_EQ(azerr, 1);
}

TEST_F(Lines, FacesMeetingInOnePointTouchWithoutASegment)
{
    // The floor's corner (10,10,0) is the lower corner of a face in x = 10
    // rising away from the floor.
    const Words corner = face25({{10, 10, 0}, {10, 20, 0}, {10, 20, 10}}, {1, 0, 0});
    const double line[6] = {10, 0, 0, 10, 1, 0};
    double fa[12] = {}, fb[12] = {};
    double out[12];
    int32_t count = -1, contact = -1;
    ASSERT_EQ(avpcll(line, kFloor.data(), fa, corner.data(), fb, out, 12, &count, &contact), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(contact, 1);
    // A line that misses the first face ends at once.
    const double away[6] = {20, 0, 0, 20, 1, 0};
    ASSERT_EQ(avpcll(away, kFloor.data(), fa, corner.data(), fb, out, 12, &count, &contact), 0);
    EXPECT_EQ(count + contact, 0);
}

// A corner 0.7 eps above the plane z = 0 whose edge runs down through it:
// the faces through that edge find the crossing there, whichever of them
// holds the corner within eps of its own line, the edge steep to the plane
// or nearer parallel to it. A shallow edge touches it at the corner where
// the plane ends within the snap behind the upright face (its neighbours
// through the edge meet it over no more than that) or the crossing lies
// within the snap of the corner.
TEST_F(Lines, FacesThroughAnEdgeFromACornerNearThePlaneCrossItAlike)
{
    const struct {
        const char* what;
        double drop, reach;
        double start;
    } kCases[] = {
        {"steep: both faces cross where the edge does", 0.7, 5, 0.0007 / 0.7007},
        {"shallow: both faces cross where the edge does", 0.1, 5, 0.0007 / 0.1007},
        {"shallow, the plane ending an eps behind: the upright face touches at the corner", 0.1, 0.001, 0},
        {"shallow, crossing within the snap of the corner: touches there", 0.24, 5, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const Words plane = face25({{-5, -5, 0}, {5, -5, 0}, {5, c.reach, 0}, {-5, c.reach, 0}}, {0, 0, 1});
        const kvtest::P3 v{0, 0, 0.0007}, w{1, 0, -c.drop};
        // Upright (y = 0): the corner is 0.7 eps from its line.
        const Words upright = face25({v, w, {1, 0, 1}, {0, 0, 1}}, {0, -1, 0});
        double fa[12] = {}, fb[12] = {}, out[24];
        int32_t count = -1, contact = -1;
        const double along[6] = {0, 0, 0, 1, 0, 0};
        ASSERT_EQ(avpcll(along, upright.data(), fa, plane.data(), fb, out, 24, &count, &contact), 0);
        ASSERT_EQ(count, 6);
        const auto got = pieces(out, count);
        EXPECT_NEAR(got[0][0], c.start, 1e-9);
        EXPECT_NEAR(got[0][3], 1, 1e-9);
        if (c.start == 0) continue;
        // Leaning along the edge: the corner is more than eps from its line.
        const double slope = 0.0007 + c.drop;
        const double len = std::hypot(slope, 1.0);
        const Words leaning = face25({v, w, {1, 1, -c.drop}, {0, 1, 0.0007}}, {slope / len, 0, 1 / len});
        double ga[12] = {}, gb[12] = {};
        const double across[6] = {c.start, 0, 0, c.start, 1, 0};
        ASSERT_EQ(avpcll(across, leaning.data(), ga, plane.data(), gb, out, 24, &count, &contact), 0);
        ASSERT_EQ(count, 6);
        const auto other = pieces(out, count);
        EXPECT_NEAR(other[0][0], c.start, 1e-9);
        EXPECT_NEAR(other[0][1], 0, 1e-9);
        EXPECT_NEAR(other[0][2], 0, 1e-9);
    }
}

// A corner 0.8 eps above the plane z = 0 whose edge runs down through it at
// a shallow slope, the face (y = 0) below that edge: the line z = 0 lies in
// the face only along the sliver under the edge, from the corner to the
// edge's crossing. Where the other face's outline passes through that
// crossing (a ridge in the plane of a cap), or the corner's other edge runs
// down steeply (the face beyond it ends its cut at the corner), the stretch
// is a piece, so that the other face's cut is whole; where the corner's
// other edge is shallow too (a peak whose sliver the faces beyond both edges
// carry), or the crossing lies within eps of the corner, the face touches at
// the corner.
TEST_F(Lines, ALineAlongAShallowEdgeFromACornerNearThePlaneToTheOtherFacesOutline)
{
    const struct {
        const char* what;
        double corner, drop;
        bool endsThere, peak, piece;
    } kCases[] = {
        {"16 eps along the edge, the other face ending there", 0.0008, 0.05, true, false, true},
        {"16 eps along the edge, the other face running on", 0.0008, 0.05, false, false, true},
        {"16 eps along the edge, a peak, the other face running on beside it", 0.0008, 0.05, false, true, false},
        {"within eps of the corner", 0.0001, 0.2, true, false, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        const double crossing = c.corner / (c.corner + c.drop);
        const double end = c.endsThere ? crossing : 5;
        // Behind the peak the other face ends within the snap: the shallow
        // edges are not cut where they cross (a face running on behind
        // would have them cut, as the faces beside them are).
        const double back = c.peak ? 0.002 : 5;
        const Words plane = face25({{-5, -5, 0}, {end, -5, 0}, {end, back, 0}, {-5, back, 0}}, {0, 0, 1});
        const Words face =
            c.peak ? face25({{-1, 0, -1}, {1, 0, -1}, {1, 0, -c.drop}, {0, 0, c.corner}, {-1, 0, -c.drop}}, {0, -1, 0})
                   : face25({{0, 0, -1}, {1, 0, -1}, {1, 0, -c.drop}, {0, 0, c.corner}}, {0, -1, 0});
        double fa[12] = {}, fb[12] = {}, out[24];
        int32_t count = -1, contact = -1;
        const double along[6] = {0, 0, 0, 1, 0, 0};
        ASSERT_EQ(avpcll(along, face.data(), fa, plane.data(), fb, out, 24, &count, &contact), 0);
        EXPECT_EQ(contact, 1);
        if (!c.piece) {
            EXPECT_EQ(count, 0);
            continue;
        }
        ASSERT_EQ(count, 6);
        const auto got = pieces(out, count);
        EXPECT_NEAR(got[0][0], 0, 1e-3);
        EXPECT_NEAR(got[0][3], crossing, 1e-9);
        EXPECT_NEAR(got[0][5], 0, 1e-3);
    }
}

TEST_F(Lines, ALineThroughAFace)
{
    double frame[12];
    frameOf(kFloor, frame);
    struct Case {
        const char* what;
        double line[6];
        int32_t points;
        std::vector<double> expected;
    };
    const Case kCases[] = {
        {"the diagonal", {0, 0, 0, 1, 1, 0}, 2, {0, 0, 0, 10, 10, 0}},
        {"the diagonal backwards", {1, 1, 0, 0, 0, 0}, 2, {10, 10, 0, 0, 0, 0}},
        {"touching a corner", {0, 20, 0, 20, 0, 0}, 1, {10, 10, 0}},
        {"missing", {0, 30, 0, 30, 0, 0}, 0, {}},
        {"off the plane, projected", {0, 5, 3, 1, 5, 3}, 2, {0, 5, 0, 10, 5, 0}},
    };
    for (const Case& c : kCases) {
        double out[24];
        int32_t count = -1;
        ASSERT_EQ(avslin(kFloor.data(), frame, c.line, out, 16, &count), 0) << c.what;
        ASSERT_EQ(count, c.points) << c.what;
        for (size_t k = 0; k < c.expected.size(); ++k) EXPECT_NEAR(out[k], c.expected[k], 1e-9) << c.what;
    }
    // A non-convex face: one pair a part.
    const Words u = face25(
        {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {7, 10, 0}, {7, 3, 0}, {3, 3, 0}, {3, 10, 0}, {0, 10, 0}}, {0, 0, 1});
    frameOf(u, frame);
    const double across[6] = {0, 5, 0, 1, 5, 0};
    double out[48];
    int32_t count = 0;
    ASSERT_EQ(avslin(u.data(), frame, across, out, 32, &count), 0);
    EXPECT_EQ(count, 4);
}

TEST_F(Lines, OverlapOfTwoPieceLists)
{
    struct Case {
        const char* what;
        std::vector<double> a, b;
        int32_t count, contact;
    };
    const Case kCases[] = {
        {"two points together", {1, 0, 0}, {1.0005, 0, 0}, 0, 1},
        {"two points apart", {1, 0, 0}, {1.01, 0, 0}, 0, 0},
        {"a point on a segment's end", {2, 0, 0}, {0, 0, 0, 2, 0, 0}, 0, 1},
        {"a segment with a point beyond", {0, 0, 0, 2, 0, 0}, {3, 0, 0}, 0, 0},
        {"segments end to end", {0, 0, 0, 2, 0, 0}, {2, 0, 0, 4, 0, 0}, 0, 1},
        {"segments overlapping", {0, 0, 0, 3, 0, 0}, {2, 0, 0, 4, 0, 0}, 6, 1},
        {"segments apart", {0, 0, 0, 1, 0, 0}, {2, 0, 0, 4, 0, 0}, 0, 0},
        {"a piece shorter than eps is no contact", {2, 0, 0}, {2, 0, 0, 2.0001, 0, 0}, 0, 0},
    };
    for (const Case& c : kCases) {
        double out[12];
        int32_t count = -1, contact = -1;
        ASSERT_EQ(avLineOverlap(c.a.data(), int32_t(c.a.size() / 3), c.b.data(), int32_t(c.b.size() / 3), out, 12,
                                &count, &contact),
                  0)
            << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(contact, c.contact) << c.what;
    }
    // Fewer than 6 doubles left fails even for a pair that writes nothing.
    const double a[6] = {0, 0, 0, 1, 0, 0}, b[6] = {5, 0, 0, 6, 0, 0};
    double out[6];
    int32_t count = 0, contact = 0;
    EXPECT_EQ(avLineOverlap(a, 2, b, 2, out, 5, &count, &contact), 1);
}

TEST_F(Lines, PointsAgainstAFaceList)
{
    // Two faces: the floor facing up and a ceiling at z = 10 facing down.
    const Words ceiling = face25({{0, 0, 10}, {0, 10, 10}, {10, 10, 10}, {10, 0, 10}}, {0, 0, -1});
    const Words wallFar = face25({{20, 0, -5}, {20, 10, -5}, {20, 10, 5}, {20, 0, 5}}, {1, 0, 0});
    const std::vector<const double*> between{kFloor.data(), ceiling.data()};
    const std::vector<const double*> both{kFloor.data(), wallFar.data()};
    struct Case {
        const char* what;
        const std::vector<const double*>* list;
        double p[3];
        int32_t cls;
        const double* face;
    };
    const Case kCases[] = {
        {"between, in front of both", &between, {5, 5, 5}, 0, nullptr},
        {"below the floor, behind it and in front of the ceiling", &between, {5, 5, -1}, -3, nullptr},
        {"on the floor", &between, {5, 5, 0.0005}, -1, kFloor.data()},
        {"on the floor's outline", &between, {10, 5, 0}, -1, kFloor.data()},
        {"in both planes, on neither", &both, {20, 20, 0}, -2, nullptr},
        {"behind both", &both, {25, 5, -1}, -3, nullptr},
        {"behind the floor and the wall", &both, {10, 5, -1}, 1, nullptr},
    };
    for (const Case& c : kCases) {
        int32_t cls = 9;
        const double* on = nullptr;
        EXPECT_EQ(avPointFaceList(c.p, c.list->data(), int32_t(c.list->size()), &cls, &on), 0) << c.what;
        EXPECT_EQ(cls, c.cls) << c.what;
        if (c.face) {
            EXPECT_EQ(on, c.face) << c.what;
        }
    }
    // The 2D form gives -1 or 1 only.
    const Words a = kvtest::SQ(0, 0, 10, 10), b = kvtest::SQ(20, 0, 30, 10);
    const std::vector<const double*> squares{a.data(), b.data()};
    const double pts[4][2] = {{5, 5}, {10, 5}, {25, 5}, {15, 5}};
    const int32_t expected[4] = {-1, -1, -1, 1};
    for (int i = 0; i < 4; ++i) {
        int32_t cls = 9;
        const double* on = nullptr;
        EXPECT_EQ(avPointFaceList(pts[i], squares.data(), 2, &cls, &on), 0);
        EXPECT_EQ(cls, expected[i]) << i;
        if (cls == -1) {
            EXPECT_EQ(on, squares[i == 2 ? 1 : 0]);
        }
    }
}

TEST_F(Lines, NoWorkMemory)
{
    const double line[6] = {5, 0, 0, 5, 1, 0};
    double fa[12] = {}, fb[12] = {};
    double out[12];
    int32_t count = 0, contact = 0;
    kvtest::ExhaustedWords full;
    const std::string held = kvtest::openLevelNames();
    EXPECT_EQ(avpcll(line, kFloor.data(), fa, kWall.data(), fb, out, 12, &count, &contact), 20);
    EXPECT_EQ(azerr, 20);
    EXPECT_EQ(kvtest::openLevelNames(), held);
}

}  // namespace
