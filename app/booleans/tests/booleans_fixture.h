// The fixture of the solid Boolean tests: a fresh program state with the
// subsystem's start, the word stack, eps 0.001 and the expansion engine's
// box and expansion routines in the loop kernels' table (as the program
// binds them); on the way out no level may be left open and the tolerance
// must be eps again.
#pragma once
#include <gtest/gtest.h>

#include "booleans/start.h"
#include "db/attrstack.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/shapes.h"
#include "hlwa6/tolerance.h"
#include "hlwad/stacks.h"
#include "hlwaz/lateentry.h"
#include "kvtest/fresh.h"
#include "kvtest/worklevels.h"
#include "solid/services.h"

namespace booleans_tests {

class BooleansTest : public kvtest::Fresh {
protected:
    void SetUp() override
    {
        kvtest::Fresh::SetUp();
        m_adinit();
        m_a6z7es(0.001);
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        a7AttrReset();
        agResetEngine();
        agStartSolidGenerators();
        kv::booleans::start();
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
    }
    void TearDown() override
    {
        EXPECT_EQ(kvtest::openLevelNames(), "") << "a routine left a work level open";
        double eps = 0;
        m_a6z7eg(&eps);
        EXPECT_EQ(eps, 0.001) << "a routine left the kernel tolerance changed";
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        agSetGenerators(nullptr);
        agResetEngine();
        m_adterm();
        m_a6z7es(0.001);
        kvtest::Fresh::TearDown();
    }
};

}  // namespace booleans_tests
