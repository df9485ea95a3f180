// The box piece as the graphics expansion builds it: a closed solid of the
// box's own size, which pins the side widths and the height direction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "fittings/emit.h"
#include "fittings/windows.h"
#include "graphics/agoptions.h"
#include "graphics/shapes.h"
#include "graphics/solids.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"
#include "kvtest/solidcheck.h"

namespace {

class BoxSolid : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        m_adinit();
        kvtest::Fresh::SetUp();
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agStartSolidGenerators();
        agOptions.ints[0] = 0;  // boards as polyhedra
    }
    void TearDown() override
    {
        kvtest::Fresh::TearDown();
        m_adterm();
    }
};

TEST_F(BoxSolid, IsClosedWithSixFacesAndTheVolumeOfItsSides)
{
    struct Row {
        double d, l, h;
    };
    // The last hangs below its base line, as a sill does.
    for (const Row& r : {Row{150, 800, 2000}, Row{10, 700, 1900}, Row{170, 850, -25}}) {
        SCOPED_TRACE(r.l);
        std::vector<double> box(14);
        std::vector<double> out(4000);
        int32_t w = 0;
        ASSERT_EQ(fitEmitBoxX(5, -3, 50, r.d, r.l, r.h, box.data(), 14, &w), 0);
        int32_t n = 0;
        ASSERT_EQ(agsbv2(box.data(), out.data(), 4000, &n), 0);
        const kvtest::SolidReport s = kvtest::checkSolid(out.data(), n);
        EXPECT_TRUE(s.closed);
        EXPECT_EQ(s.faces, 6);
        EXPECT_NEAR(std::abs(s.volume), r.d * r.l * std::abs(r.h), 1e-6 * r.d * r.l * std::abs(r.h));
    }
}

// The wall-opening bodies the window dispatcher writes are such boxes: the
// plain opening's 25 past each jamb and above the head, the sliding
// window's also 25 below the sill.
TEST_F(BoxSolid, WallOpeningBodiesReachPastTheOpening)
{
    struct Row {
        int32_t type;
        double z0, height;
    };
    for (const Row& r : {Row{1001, 0, 2025}, Row{1003, -25, 2050}}) {
        SCOPED_TRACE(r.type);
        double sizes[3] = {150, 800, 2000};
        void* args[3] = {&sizes[0], &sizes[1], &sizes[2]};
        const int32_t kinds[3] = {3, 3, 3};
        std::vector<double> body(64), out(4000);
        int32_t drawn = 0, w = 0, n = 0;
        ASSERT_EQ(drawFittingShape(-1, &drawn, r.type, 3, args, kinds, body.data(), 64, &w), 0);
        ASSERT_EQ(w, 14);
        ASSERT_EQ(agsbv2(body.data(), out.data(), 4000, &n), 0);
        const kvtest::SolidReport s = kvtest::checkSolid(out.data(), n);
        EXPECT_TRUE(s.closed);
        EXPECT_EQ(s.faces, 6);
        EXPECT_NEAR(std::abs(s.volume), 750.0 * 850 * r.height, 1e-6 * 750 * 850 * r.height);
        // The body stands on its base line (the first point of its segment).
        EXPECT_NEAR(body[4], r.z0, 1e-9);
    }
}

}  // namespace
