// Faces from loose 2D segments against the real loop tracer.
#include "solid/construct.h"

#include "solidtest.h"

namespace soltest {
namespace sectionfaces_tests {

class SectionFaces : public SolidTest {};

using Segs = std::vector<double>;
// The four sides of the square (x0, y0)-(x1, y1), each given backwards to
// show that directions do not matter.
void square(Segs& s, double x0, double y0, double x1, double y1)
{
    s.insert(s.end(), {x1, y0, x0, y0, x1, y1, x1, y0, x0, y1, x1, y1, x0, y0, x0, y1});
}
struct Face {
    std::vector<double> pts;
    double area;
};
std::vector<Face> facesOf(const Segs& s, int32_t* status)
{
    Words out(1000);
    int32_t w = 0;
    *status = a8lglp2(s.data(), int32_t(s.size() / 4), out.data(), 1000, &w);
    std::vector<Face> faces;
    for (const Record& r : records(out, *status == 0 ? w : 0)) {
        EXPECT_EQ(r.code, 10026);
        EXPECT_EQ(codeOf(&r.payload[0]), 10008);
        EXPECT_EQ(countOf(&r.payload[0]), int32_t(r.payload.size()) - 1);
        Face f{{r.payload.begin() + 1, r.payload.end()}, 0};
        const size_t n = f.pts.size() / 2;
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (i + 1) % n;
            f.area += (f.pts[2 * i] * f.pts[2 * k + 1] - f.pts[2 * k] * f.pts[2 * i + 1]) / 2;
        }
        faces.push_back(f);
    }
    return faces;
}

TEST_F(SectionFaces, LoopsNestHolesAndIslands)
{
    struct Case {
        const char* what;
        std::vector<std::array<double, 4>> squares;
        std::vector<double> areas;  // in output order
    };
    const Case cases[] = {
        {"one square", {{0, 0, 10, 10}}, {100}},
        {"square in a square", {{0, 0, 10, 10}, {3, 3, 6, 6}}, {91}},
        {"island in the hole", {{0, 0, 10, 10}, {2, 2, 8, 8}, {4, 4, 6, 6}}, {-1, -1}},
        {"side by side", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {100, 100}},
    };
    for (const Case& c : cases) {
        Segs s;
        for (const auto& q : c.squares) square(s, q[0], q[1], q[2], q[3]);
        int32_t status = -1;
        const auto faces = facesOf(s, &status);
        ASSERT_EQ(status, 0) << c.what;
        ASSERT_EQ(faces.size(), c.areas.size()) << c.what;
        for (size_t i = 0; i < faces.size(); ++i)
            if (c.areas[i] > 0) { EXPECT_NEAR(faces[i].area, c.areas[i], 1e-9) << c.what; }
    }
}

TEST_F(SectionFaces, HoleIsBridgedInClockwise)
{
    Segs s;
    square(s, 0, 0, 10, 10);
    square(s, 3, 3, 6, 6);
    int32_t status = -1;
    const auto faces = facesOf(s, &status);
    ASSERT_EQ(faces.size(), 1u);
    const auto& p = faces[0].pts;
    // The kernel's bridge leaves the hole at its leftmost vertex (3, 3) and
    // comes back there: the point appears twice, and between the two visits
    // the hole runs clockwise.
    const size_t n = p.size() / 2;
    std::vector<size_t> at;
    for (size_t i = 0; i < n; ++i)
        if (p[2 * i] == 3 && p[2 * i + 1] == 3) at.push_back(i);
    ASSERT_EQ(at.size(), 2u) << ::testing::PrintToString(p);
    double turn = 0;
    for (size_t i = at[0]; i < at[1]; ++i) turn += p[2 * i] * p[2 * i + 3] - p[2 * i + 2] * p[2 * i + 1];
    EXPECT_NEAR(turn / 2, -9, 1e-9) << "the hole runs clockwise";
    EXPECT_NEAR(faces[0].area, 91, 1e-9);
    // The two sides of the depth-3 case: the ring and the island, each once.
    Segs three;
    square(three, 0, 0, 10, 10);
    square(three, 2, 2, 8, 8);
    square(three, 4, 4, 6, 6);
    const auto rings = facesOf(three, &status);
    ASSERT_EQ(rings.size(), 2u);
    std::vector<double> areas = {rings[0].area, rings[1].area};
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 4, 1e-9);
    EXPECT_NEAR(areas[1], 64, 1e-9);
}

TEST_F(SectionFaces, OpenChainsGiveNothing)
{
    int32_t status = -1;
    EXPECT_TRUE(facesOf({0, 0, 10, 0, 10, 0, 10, 10, 10, 10, 0, 10}, &status).empty());
    EXPECT_EQ(status, 0);
    // Damaged coordinates are refused before the tracer.
    for (const double bad : {std::nan(""), 1e300}) {
        Segs s;
        square(s, 0, 0, 10, 10);
        s[5] = bad;
        EXPECT_TRUE(facesOf(s, &status).empty());
        EXPECT_EQ(status, 9);
    }
}

}  // namespace sectionfaces_tests
}  // namespace soltest
