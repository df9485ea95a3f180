// The layer model on a scratch drawing: set-up of the kinds, cells made and
// found, figures filed, kinds of records and attribute streams.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kvtest/layerfixture.h"
#include "layers/services.h"

namespace model_cases {

using kvtest::LayerDrawing;

class EmptyDrawing : public LayerDrawing {
protected:
    bool withContent() const override { return false; }
};

std::string nameOf(int32_t record)
{
    char buffer[64] = {};
    int32_t length = 0;
    m_a5gnamx(record, 1, buffer, 64, &length);
    return std::string(buffer, static_cast<size_t>(length < 0 ? -length : length));
}

TEST_F(EmptyDrawing, SetUpMakesGroupOneAndLayerOneCurrent)
{
    const LayerGroupBlock& m = *b0KindBlock(3);
    ASSERT_EQ(m.layerCount, 1);
    ASSERT_EQ(m.groupCount, 1);
    EXPECT_EQ(nameOf(b0GetLayerId(3, 1)), "LAYER1");
    EXPECT_EQ(nameOf(b0GetGroupId(3, 1)), "GROUP1");
    EXPECT_EQ(m.curLayer, 1);
    EXPECT_EQ(m.curGroup, 1);
}

}  // namespace model_cases
