// The box piece as the graphics expansion builds it: a closed solid of the
// box's own size, which pins the side widths and the height direction.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "db/kindtables.h"
#include "fittings/emit.h"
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

}  // namespace
