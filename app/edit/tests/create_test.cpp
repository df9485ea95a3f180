// The creation command's layer helpers on the layer model's drawing.
#include <gtest/gtest.h>

#include <string>

#include "edit/create.h"
#include "kvtest/layerfixture.h"

namespace {

using CreateLayers = kvtest::LayerDrawing;

TEST_F(CreateLayers, LayerIdsAndNamesByKind)
{
    const int32_t first = b0ModelLayerId(1);
    ASSERT_NE(first, 0);
    // A number without a layer gives 0, not an error.
    EXPECT_EQ(b0ModelLayerId(99), 0);
    EXPECT_EQ(b0SheetLayerIdN(1), b0SheetLayerId(1));
    char name[64];
    int32_t length = -1;
    EXPECT_EQ(b0LayerNameOf(3, first, name, 64, &length), 0);
    // The text is built from the returned length, so the test does not rely on a closing zero.
    EXPECT_EQ(std::string(name, size_t(length)), "LAYER1");
    EXPECT_EQ(b0LayerNameOf(0, b0ModelLayerId(2), name, 64, &length), 0) << "the current kind is the model";
    EXPECT_EQ(std::string(name, size_t(length)), "L1");
    EXPECT_EQ(b0LayerNameOf(3, first, name, 3, &length), 1);
    // A cut name returns 1 and the length copied, here 3 and not the full 6.
    EXPECT_EQ(std::string(name, size_t(length)), "LAY");
    // Asked as a sheet layer, a model layer's id still succeeds but yields an empty name.
    EXPECT_EQ(b0LayerNameOf(1, first, name, 64, &length), 0);
    EXPECT_EQ(length, 0) << "not a sheet layer";
}

}  // namespace
