// Tidying the visible pieces of a face, over the real loop kernel.
#include <cmath>

#include "solid/hidden.h"
#include "solid/occlusion.h"

#include "solidtest.h"

namespace soltest {
namespace afterlift_tests {

// Rectangle pieces (x0, y0)-(x1, y1) on the plane z = a x + c with the
// plane's unit normal, corners counter-clockwise in plan.
struct Pieces {
    StreamBuilder b;
    double a = 0, c = 0, sign = 1;
    Pieces& rect(double x0, double y0, double x1, double y1)
    {
        const double len = std::sqrt(a * a + 1);
        b.record(25, {kv::db::makeHeader(8, 12), x0, y0, a * x0 + c, x1, y0, a * x1 + c, x1, y1, a * x1 + c, x0, y1,
                      a * x0 + c, -a * sign / len, 0, sign / len});
        return *this;
    }
    Words build() { return b.build(); }
};

struct Face {
    std::vector<double> pts;  // 3 a vertex
    double normal[3];
    double area;  // signed, in plan
};
std::vector<Face> faces(const Words& out, int32_t w)
{
    std::vector<Face> f;
    for (const Record& r : records(out, w)) {
        EXPECT_EQ(r.code, 25);
        const int32_t values = kv::db::headerCount(&r.payload[0]);
        EXPECT_EQ(kv::db::headerCode16(&r.payload[0]), 8);
        Face face{std::vector<double>(r.payload.begin() + 1, r.payload.begin() + 1 + values), {}, 0};
        std::copy(r.payload.end() - 3, r.payload.end(), face.normal);
        const size_t n = face.pts.size() / 3;
        for (size_t i = 0; i < n; ++i) {
            const size_t k = (i + 1) % n;
            face.area += face.pts[3 * i] * face.pts[3 * k + 1] - face.pts[3 * k] * face.pts[3 * i + 1];
        }
        face.area /= 2;
        f.push_back(face);
    }
    return f;
}

class PiecesAfter : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        a8SetHiddenViewState(1, 1.0);
    }
    void TearDown() override
    {
        a8SetHiddenViewState(1, 1.0);
        SolidTest::TearDown();
    }
};

TEST_F(PiecesAfter, PiecesSharingEdgesBecomeOneFace)
{
    struct Case {
        const char* what;
        Words in;
        double area;
        size_t faces;
    };
    const Case cases[] = {
        {"two side by side", Pieces().rect(0, 0, 1, 1).rect(1, 0, 2, 1).build(), 2, 1},
        // B's corner (1, 1) lies inside A's top edge: put into it, the
        // shared part cancels.
        {"T junction", Pieces().rect(0, 0, 2, 1).rect(0, 1, 1, 2).build(), 3, 1},
        // Four pieces around a hole: one face, the hole bridged in.
        {"ring", Pieces().rect(0, 0, 3, 1).rect(0, 2, 3, 3).rect(0, 1, 1, 2).rect(2, 1, 3, 2).build(), 8, 1},
        {"apart", Pieces().rect(0, 0, 1, 1).rect(5, 0, 6, 1).build(), 2, 2},
    };
    for (const Case& c : cases) {
        Words out(400, -1.0);
        int32_t w = 0;
        ASSERT_EQ(a8pc3zafter(c.in.data(), size32(c.in), out.data(), 400, &w), 0) << c.what;
        const auto got = faces(out, w);
        ASSERT_EQ(got.size(), c.faces) << c.what;
        double area = 0;
        for (const Face& f : got) {
            area += f.area;
            EXPECT_GT(f.area, 0) << c.what;
            EXPECT_EQ(f.normal[2], 1.0) << c.what;
        }
        EXPECT_NEAR(area, c.area, 1e-9) << c.what;
    }
}

TEST_F(PiecesAfter, LoopsAreLiftedOntoThePlane)
{
    // Parallel: the plane z = 0.5 x + 1, facing up, and facing down (points
    // then run clockwise in plan). In place.
    for (const double sign : {1.0, -1.0}) {
        Pieces p;
        p.a = 0.5, p.c = 1, p.sign = sign;
        Words in = p.rect(0, 0, 2, 1).rect(2, 0, 4, 1).build();
        int32_t w = 0;
        in.resize(200);
        ASSERT_EQ(a8pc3zafter(in.data(), 2 * 17, in.data(), 200, &w), 0);
        const auto got = faces(in, w);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_NEAR(got[0].area, 4 * sign, 1e-9);
        for (size_t i = 0; i < got[0].pts.size(); i += 3)
            EXPECT_NEAR(got[0].pts[i + 2], 0.5 * got[0].pts[i] + 1, 1e-9);
        EXPECT_NEAR(got[0].normal[2] * sign, 1 / std::sqrt(1.25), 1e-9);
    }
    // Perspective at distance 10: pieces in view coordinates at depth -20
    // lie on the plane z = -20 of eye space; the normal comes from the
    // lifted points.
    a8SetHiddenViewState(2, 10);
    Pieces p;
    p.c = -20;
    const Words in = p.rect(0, 0, 1, 1).rect(1, 0, 2, 1).build();
    Words out(200);
    int32_t w = 0;
    ASSERT_EQ(a8pc3zafter(in.data(), size32(in), out.data(), 200, &w), 0);
    const auto got = faces(out, w);
    ASSERT_EQ(got.size(), 1u);
    for (size_t i = 0; i < got[0].pts.size(); i += 3) EXPECT_NEAR(got[0].pts[i + 2], -20, 1e-9);
    EXPECT_NEAR(got[0].normal[2], 1, 1e-9);
}

TEST_F(PiecesAfter, Failures)
{
    const Words two = Pieces().rect(0, 0, 1, 1).rect(1, 0, 2, 1).build();
    Words out(400);
    int32_t w = 0;
    EXPECT_EQ(a8pc3zafter(two.data(), size32(two), out.data(), 20, &w), 1);  // the outlines need 22
    EXPECT_EQ(azerr, 1);
    ASSERT_EQ(a8pc3zafter(two.data(), size32(two), out.data(), 400, &w), 0);
    EXPECT_EQ(a8pc3zafter(two.data(), size32(two), out.data(), w - 1, &w), 1);  // the face does not fit
    // A first piece without a normal in perspective.
    a8SetHiddenViewState(2, 1.0);
    const Words flat = StreamBuilder()
                           .record(25, {kv::db::makeHeader(8, 9), 0, 0, -5, 1, 0, -5, 2, 0, -5, 0, 0, 1})
                           .build();
    EXPECT_EQ(a8pc3zafter(flat.data(), size32(flat), out.data(), 400, &w), 12);
    {
        ExhaustedWords full;
        EXPECT_EQ(a8pc3zafter(two.data(), size32(two), out.data(), 400, &w), 10);
    }
}

}  // namespace afterlift_tests
}  // namespace soltest
