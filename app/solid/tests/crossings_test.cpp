// Crossing lines of faces over the real kernel and section routine; the
// solid Booleans' line-in-faces routine is a double that clips the line to
// the two faces' boxes (exact for the box-shaped faces used here).
#include <cmath>

#include "solid/facebool.h"
#include "solid/occlusion.h"

#include "solidtest.h"

namespace soltest {
namespace crossings_tests {

int gBooleanCalls = 0;

// The parameter range of the line P + t (Q - P) inside the box; a line
// parallel to a side may lie up to m outside it.
bool clip(const double* line, const double* box, double m, double& t0, double& t1)
{
    for (int k = 0; k < 3; ++k) {
        const double p = line[k], d = line[k + 3] - line[k];
        if (std::fabs(d) < 1e-12) {
            if (p < box[k] - m || p > box[k + 3] + m) return false;
            continue;
        }
        double a = (box[k] - p) / d, b = (box[k + 3] - p) / d;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
    }
    return t0 < t1;
}

void faceBox(const double* face, double* box)
{
    const int32_t n = kv::db::headerCount(face + 1) / 3;
    for (int k = 0; k < 3; ++k) box[k] = 1e300, box[k + 3] = -1e300;
    for (int32_t i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            box[k] = std::min(box[k], face[2 + 3 * i + k]);
            box[k + 3] = std::max(box[k + 3], face[2 + 3 * i + k]);
        }
}

int32_t lineInBoxes(const double* line, const double* a, double* frameA, const double* b, double* frameB, double* out,
                    int32_t capacity, int32_t* words, int32_t*)
{
    ++gBooleanCalls;
    *words = 0;
    if (!frameA || !frameB || frameA == frameB) return 2;
    double ba[6], bb[6], t0 = -1e300, t1 = 1e300;
    faceBox(a, ba);
    faceBox(b, bb);
    if (!clip(line, ba, 1e-6, t0, t1) || !clip(line, bb, 1e-6, t0, t1)) return 0;
    if (capacity < 6) return 1;
    for (int k = 0; k < 3; ++k) {
        const double d = line[k + 3] - line[k];
        out[k] = line[k] + t0 * d;
        out[k + 3] = line[k] + t1 * d;
    }
    *words = 6;
    return 0;
}

// A face 25 of four corners with its unit normal.
void quad(StreamBuilder& b, std::initializer_list<double> corners, double nx, double ny, double nz)
{
    std::vector<double> p{kv::db::makeHeader(8, 12)};
    p.insert(p.end(), corners);
    const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
    p.insert(p.end(), {nx / len, ny / len, nz / len});
    b.record(25, p);
}

// Segments with their ends in ascending (x, y, z) order, the list sorted.
std::vector<std::array<double, 6>> segments(const Words& out, int32_t w)
{
    std::vector<std::array<double, 6>> s;
    for (const Record& r : records(out, w)) {
        EXPECT_EQ(r.code, 5);
        EXPECT_EQ(r.payload.size(), 6u);
        std::array<double, 6> a{};
        std::copy(r.payload.begin(), r.payload.begin() + 6, a.begin());
        if (std::lexicographical_compare(a.begin() + 3, a.end(), a.begin(), a.begin() + 3))
            std::rotate(a.begin(), a.begin() + 3, a.end());
        s.push_back(a);
    }
    std::sort(s.begin(), s.end());
    return s;
}

class FaceCrossings : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        graphics_.agExpand = identityExpansion;
        booleans_.avpcll = lineInBoxes;
        options().ints[6] = 3;
        options().ints[7] = 4;
        install();
        gBooleanCalls = 0;
        a8SetHiddenViewState(2, 10);
    }
    void TearDown() override
    {
        a8SetHiddenViewState(1, 1);
        SolidTest::TearDown();
    }
    int32_t run(const Words& in, Words& out, int32_t& w)
    {
        const int32_t st = a8gtl3(in.data(), size32(in), out.data(), size32(out), &w);
        EXPECT_EQ(options().ints[6], 3);
        EXPECT_EQ(options().ints[7], 4);
        return st;
    }
};

constexpr double kS = 0.4472135954999579, kC = 0.8944271909999159;  // 1/sqrt(5), 2/sqrt(5)

TEST_F(FaceCrossings, PairsGiveTheirCrossingLineOrNothing)
{
    struct Case {
        const char* what;
        Words in;
        std::vector<std::array<double, 6>> expected;
        int booleanCalls;
    };
    StreamBuilder walls, flatRoof, down, coplanar;
    quad(walls, {-5, 0, 0, 5, 0, 0, 5, 0, 3, -5, 0, 3}, 0, -1, 0);
    quad(walls, {0, -5, 0, 0, 5, 0, 0, 5, 3, 0, -5, 3}, 1, 0, 0);
    // A floor and a roof slope of 30 degrees rising along x.
    quad(flatRoof, {0, 0, 0, 10, 0, 0, 10, 10, 0, 0, 10, 0}, 0, 0, 1);
    const double t = std::tan(M_PI / 6);
    quad(flatRoof, {0, 0, 0, 10, 0, 10 * t, 10, 10, 10 * t, 0, 10, 0}, -t, 0, 1);
    quad(down, {0, 0, 0, 0, 10, 0, 10, 10, 0, 10, 0, 0}, 0, 0, -1);
    quad(down, {0, 0, 0, 0, 10, 10, 10, 10, 10, 10, 0, 0}, 0, 1, -1);
    quad(coplanar, {0, 0, 0, 10, 0, 0, 10, 0, 3, 0, 0, 3}, 0, -1, 0);
    quad(coplanar, {5, 0, 0, 15, 0, 0, 15, 0, 3, 5, 0, 3}, 0, -1, 0);
    const Case cases[] = {
        {"two crossing walls", walls.build(), {{0, 0, 0, 0, 0, 3}}, 1},
        {"floor and 30-degree roof", flatRoof.build(), {}, 0},
        {"both facing down", down.build(), {}, 0},
        {"one plane", coplanar.build(), {}, 0},
    };
    for (const Case& c : cases) {
        gBooleanCalls = 0;
        a8SetHiddenViewState(2, 10);
        Words out(200, -1.0);
        int32_t w = -1;
        ASSERT_EQ(run(c.in, out, w), 0) << c.what;
        const auto got = segments(out, w);
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[i][size_t(k)], c.expected[i][size_t(k)], 1e-9) << c.what;
        EXPECT_EQ(gBooleanCalls, c.booleanCalls) << c.what;
        // The projection is parallel afterwards, for the section routine too.
        EXPECT_EQ(a8GetHiddenViewState().mode, 1) << c.what;
    }
}

TEST_F(FaceCrossings, UpwardFacesAboveHideTheParts)
{
    // A ridge along x at y = 0, z = 2 between two slopes whose normals are
    // 127 degrees apart, and a slab over 2 <= x <= 4 above it. The slopes do
    // not hide their own ridge.
    StreamBuilder b;
    quad(b, {0, -1, 0, 10, -1, 0, 10, 0, 2, 0, 0, 2}, 0, -kC, kS);
    quad(b, {0, 1, 0, 0, 0, 2, 10, 0, 2, 10, 1, 0}, 0, kC, kS);
    quad(b, {2, -2, 5, 4, -2, 5, 4, 2, 5, 2, 2, 5}, 0, 0, 1);
    Words out(200, -1.0);
    int32_t w = -1;
    ASSERT_EQ(run(b.build(), out, w), 0);
    const auto got = segments(out, w);
    const std::vector<std::array<double, 6>> expected = {{0, 0, 2, 2, 0, 2}, {4, 0, 2, 10, 0, 2}};
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
        for (int k = 0; k < 6; ++k) EXPECT_NEAR(got[i][size_t(k)], expected[i][size_t(k)], 1e-9);
}

TEST_F(FaceCrossings, FailuresArePassedOn)
{
    StreamBuilder b;
    quad(b, {-5, 0, 0, 5, 0, 0, 5, 0, 3, -5, 0, 3}, 0, -1, 0);
    quad(b, {0, -5, 0, 0, 5, 0, 0, 5, 3, 0, -5, 3}, 1, 0, 0);
    const Words walls = b.build();
    Words out(200);
    int32_t w = 0;
    Words small(6);
    EXPECT_EQ(a8gtl3(walls.data(), size32(walls), small.data(), 6, &w), 1);
    // Without the solid Booleans the pair cannot be cut; the projection is
    // still set.
    booleans_.avpcll = nullptr;
    install();
    a8SetHiddenViewState(2, 10);
    EXPECT_EQ(run(walls, out, w), 2);
    EXPECT_EQ(a8GetHiddenViewState().mode, 1);
    // A face without a plane, and a failing expansion.
    StreamBuilder flat;
    flat.record(26, {kv::db::makeHeader(8, 9), 0, 0, 0, 1, 0, 0, 2, 0, 0});
    EXPECT_EQ(run(flat.build(), out, w), 5);
    graphics_.agExpand = [](const double*, int32_t, double*, int32_t, int32_t*) { return 2; };
    install();
    EXPECT_EQ(run(walls, out, w), 2);
}

}  // namespace crossings_tests
}  // namespace soltest
