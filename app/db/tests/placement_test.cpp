// Placement of queued figure records: the four operations field by field,
// the height option, 2D figures, figures that follow their coordinate
// system, and the orientation repair of reflections.
#include <array>
#include <cmath>
#include <cstring>

#include "copydb.h"
#include "db/copyops.h"
#include "db/coordsys.h"
#include "db/placement.h"
#include "db/transform.h"

namespace placement_cases {

using accesstest::CopyDatabase;
using accesstest::Ids;
using accesstest::kPlaced;
using V = std::vector<double>;

constexpr int32_t kFlat = 220;   // the 2D form of kPlaced: code 10220
constexpr int32_t kArc = 11;

class Placement : public CopyDatabase {
protected:
    void SetUp() override
    {
        CopyDatabase::SetUp();
        // Data words 1-3 take a figure's place in its system's chain: the
        // point is at 5, the vector at 11, the fixed point (class 5) at 17.
        accesstest::KindBuilder()
            .kind(1, {{1, 0, 0, 0}})
            .realFields(1, {{7, 3}})
            .kind(kPlaced, {{23, 0, 0, 0}})
            .realFields(kPlaced, {{5, 1}, {7, 1}, {9, 1}, {11, 2}, {13, 2}, {15, 2}, {17, 5}, {19, 5}, {21, 5}})
            .kind(kFlat, {{13, 0, 0, 0}})
            .realFields(kFlat, {{5, 1}, {7, 1}, {9, 2}, {11, 2}})
            .kind(kArc, {{17, 0, 0, 0}})
            .realFields(kArc, {{11, 1}, {13, 1}, {15, 1}})
            .install();
        a7ResetDocFrames();
    }
    void TearDown() override
    {
        a7ResetDocFrames();
        a5ScaleZSet(1);
        CopyDatabase::TearDown();
    }
    static int32_t placed(int32_t code, const V& doubles)
    {
        const int32_t f = figure(code);
        Ids words(doubles.size() * 2);
        std::memcpy(words.data(), doubles.data(), doubles.size() * sizeof(double));
        m_a4pdn(f, 5, static_cast<int32_t>(words.size()), words.data());
        return f;
    }
    static V doubles(int32_t f, int32_t from, int32_t n)
    {
        V out(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) out[size_t(i)] = m_a4gdd(f, from + 2 * i);
        return out;
    }
    // Places the listed records in place with op, then finishes.
    static void place(int32_t op, Ids ids, V prm)
    {
        a5CopyBeginLocal();
        ASSERT_EQ(a5CopyAddRoots2(ids.data(), static_cast<int32_t>(ids.size())), 0);
        a5mv00(op, 0, 1, prm.data());
        a5mvFinish(op, 0, prm.data());
        a5CopyEnd();
        for (int32_t id : ids) EXPECT_GE(m_a4gc(id, 4), 0);
    }
};

TEST_F(Placement, EachOperationTreatsPointsVectorsAndFixedPointsByItsRules)
{
    const V start{1, 1, 1, 0, 0, 1, 1, 1, 1};
    struct Case {
        const char* name;
        int32_t op, height;
        V prm, point, vector, fixed;
    };
    const Case cases[] = {
        {"move", 1, 1, {1, 2, 3}, {2, 3, 4}, {0, 0, 1}, {2, 3, 4}},
        {"scale keeping heights", 4, 0, {0, 0, 0, 2}, {2, 2, 1}, {0, 0, 1}, {1, 1, 1}},
        {"scale with heights", 4, 1, {0, 0, 0, 2}, {2, 2, 2}, {0, 0, 1}, {1, 1, 1}},
        {"matrix", 2, 1, {0, 1, 0, -1, 0, 0, 0, 0, 1, 5, 0, 0}, {4, 1, 1}, {0, 0, 1}, {1, 1, 1}},
        {"mirror", 3, 1, {0, 0, 0.5, 0, 0, 1}, {1, 1, 0}, {0, 0, -1}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t f = placed(kPlaced, start);
        a5ScaleZSet(c.height);
        a7SetPlanScaling(0);
        place(c.op, {f}, c.prm);
        EXPECT_EQ(a7GetPlanScaling(), 0);
        EXPECT_EQ(doubles(f, 5, 3), c.point);
        EXPECT_EQ(doubles(f, 11, 3), c.vector);
        EXPECT_EQ(doubles(f, 17, 3), c.fixed);
    }
}

TEST_F(Placement, TwoDimensionalFiguresTakeTheXYParts)
{
    const int32_t f = placed(10000 + kFlat, {1, 1, 0, 1});
    place(1, {f}, {2, 3, 99});
    EXPECT_EQ(doubles(f, 5, 4), (V{3, 4, 0, 1}));
    // The 2D matrix form: rows (r1x, r1y), (r2x, r2y) and (tx, ty).
    place(2, {f}, {0, 1, 7, -1, 0, 7, 7, 7, 7, 10, 20, 7});
    EXPECT_EQ(doubles(f, 5, 4), (V{6, 23, -1, 0}));
}

TEST_F(Placement, ReflectionsRepairArcsLikeAMirrorAndRotationsDoNot)
{
    struct Case {
        int32_t op;
        V prm;
        double sweep;
    };
    const Case cases[] = {
        {3, {0, 0, 0, 1, 0, 0}, -2},
        {2, {1, 0, 0, 0, 1, 0, 0, 0, -1, 0, 0, 0}, -2},   // negative determinant
        {2, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0}, 2},    // a rotation
    };
    for (const Case& c : cases) {
        const int32_t arc = placed(kArc, {0, 0, 2, 0, 0, 0});   // sweep at data word 9
        place(c.op, {arc}, c.prm);
        EXPECT_EQ(m_a4gdd(arc, 9), c.sweep);
    }
}

TEST_F(Placement, FiguresPlacedWithTheirSystemFollowItsFrames)
{
    const std::array<double, 12> identity = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    int32_t cs = 0;
    ASSERT_EQ(a7NewCoordSystem(1, identity.data(), &cs), 0);
    const int32_t f = placed(kPlaced, {1, 1, 1, 0, 0, 1, 1, 1, 1});
    const int32_t arc = placed(kArc, {0, 0, 2, 0, 0, 0});
    m_a4lh(cs, 5, f, 1);
    m_a4lh(cs, 5, arc, 1);
    const V before = doubles(f, 5, 9);
    place(1, {cs, f, arc}, {1, 2, 3});
    EXPECT_EQ(doubles(f, 5, 9), before);
    EXPECT_EQ(doubles(cs, 7, 3), (V{1, 2, 3}));
    place(2, {cs, f}, {0, 1, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0});
    EXPECT_EQ(doubles(f, 5, 9), before);
    EXPECT_NEAR(doubles(cs, 13, 3)[1], 1, 1e-12);   // the X axis turned onto Y

    // A mirror mirrors the frames and leaves the arc unrepaired: read
    // through the mirrored frame it is the mirror image.
    place(3, {cs, arc}, {0, 0, 0, 0, 0, 1});
    EXPECT_EQ(m_a4gdd(arc, 9), 2);
    const V z = doubles(cs, 25, 3);
    EXPECT_NEAR(z[2], -1, 1e-12);
    // Scaling changes neither.
    place(4, {cs, f}, {0, 0, 0, 3});
    EXPECT_EQ(doubles(f, 5, 9), before);
}

TEST_F(Placement, ListedPlacementTakesOtherOpsAsAMirror)
{
    const int32_t f = placed(kPlaced, {1, 1, 1, 0, 0, 1, 1, 1, 1});
    a5CopyBeginLocal();
    ASSERT_EQ(a5CopyAddRoots2(&f, 1), 0);
    const V plane{0, 0, 0, 1, 0, 0};
    EXPECT_EQ(b4PlaceListed(7, 1, plane.data()), 0);
    EXPECT_EQ(m_a4gc(f, 4), 0);
    a5CopyEnd();
    EXPECT_EQ(doubles(f, 5, 3), (V{-1, 1, 1}));
}

}  // namespace placement_cases
