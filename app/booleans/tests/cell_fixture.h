// The fixture of the Boolean commands' tests: a drawing with layers and
// groups (the layer fixture), the kind tables, the solid generators and the
// expansion engine's box and expansion routines in the loop kernels' table,
// eps 0.001, and the cell of model layer 2 and group 2 to file figures in.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>

#include "booleans/start.h"
#include "db/kindtables.h"
#include "graphics/agoptions.h"
#include "graphics/api.h"
#include "graphics/boxes.h"
#include "graphics/expand.h"
#include "graphics/generators.h"
#include "graphics/shapes.h"
#include "hlwa4/relation.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/lateentry.h"
#include "kvtest/booleanfixtures.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "solid/services.h"

namespace booleans_tests {

class CellDrawing : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        m_a6z7es(0.001);
        static const bool tables = a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1) == 0;
        ASSERT_TRUE(tables);
        agResetEngine();
        agStartSolidGenerators();
        kv::booleans::start();
        kv::setLateEntry(&GraphicsApi::agBoxElements2, agBoxElements2);
        kv::setLateEntry(&GraphicsApi::agBoxElements3, agBoxElements3);
        kv::setLateEntry(&GraphicsApi::agExpand, agExpand);
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell_);
        ASSERT_TRUE(r == 0 || r == 10);
    }
    void TearDown() override
    {
        a8SetSolidServices(nullptr);
        kv::lateTable<GraphicsApi>().install(nullptr);
        agSetGenerators(nullptr);
        agResetEngine();
        LayerDrawing::TearDown();
    }
    // Files the stream in the cell; the figure's key (the entry holds it).
    int32_t fileFigure(kvtest::Words w)
    {
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell_, w.data(), int32_t(w.size()), &entry), 0);
        return m_a4sf1(entry, 5);
    }

    int32_t cell_ = 0;
};

}  // namespace booleans_tests
