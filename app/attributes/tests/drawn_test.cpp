// Values on figures drawn into the cells of a layer model: the figure's
// attribute set is the one of its layer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/values.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/model.h"
#include "recordwords.h"

namespace drawn_test {

using attrtest::dataOf;

class DrawnValues : public kvtest::LayerDrawing {
protected:
    // A new segment in the cell of model layer and group numbers.
    static int32_t draw(int32_t layer, int32_t group)
    {
        int32_t cell = 0;
        const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        EXPECT_TRUE(r == 0 || r == 10) << r;
        auto s = segment(5000);
        int32_t entry = 0;
        EXPECT_EQ(b0cokl(cell, s.data(), 7, &entry), 0);
        return entry;
    }
};

TEST_F(DrawnValues, SegmentsOfOneLayerShareItsSetWhichListsTheirItems)
{
    const int32_t first = draw(2, 2), second = draw(2, 3);
    int32_t a = 0, b = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(first, &a), 0);
    ASSERT_EQ(arGetOrMakeAttrRecord(second, &b), 0);
    int32_t set = 0;
    m_a5iqsi("+&L1属性", -1, &set);
    ASSERT_GT(set, 0);
    int32_t holder = 0;
    m_a4ss(a, &holder);
    EXPECT_EQ(holder, set);
    // Linking the set to its layer leaves the item list empty.
    EXPECT_EQ(dataOf(set), std::vector<int32_t>{});
    EXPECT_EQ(m_a4sf1(b0GetLayerId(3, 2), 6), set);

    ASSERT_EQ(arpvlp(a, 1, 40001, 0, "abc", 3), 0);
    ASSERT_EQ(arpvlp(b, 1, 40002, 0, "d", 1), 0);
    ASSERT_EQ(arpvlp(b, 1, 40001, 0, "e", 1), 0);
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{2, 40001, 40002}));

    int32_t item = 0, length = 0, cursor = 0;
    char value[8] = {};
    ASSERT_EQ(arNextValue(a, &item, value, 8, &length, &cursor), 0);
    EXPECT_EQ(item, 40001);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), "abc");
    EXPECT_EQ(cursor, 0);

    // A figure of another layer has a set of its own.
    int32_t c = 0, other = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(draw(4, 4), &c), 0);
    ASSERT_EQ(arpvlp(c, 1, 40003, 0, "f", 1), 0);
    m_a5iqsi("+&L3属性", -1, &other);
    ASSERT_GT(other, 0);
    EXPECT_EQ(dataOf(other), (std::vector<int32_t>{1, 40003}));
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{2, 40001, 40002}));
}

}  // namespace drawn_test

namespace drawn_test {

// A layer's set linked back through data word 7, as drawings saved before
// the link moved to the prefix hold it: the set is found, put in the
// prefix form and lists the items of the values attached.
TEST_F(DrawnValues, ASetLinkedThroughItsDataIsRepairedWhenFound)
{
    const int32_t layer = b0GetLayerId(3, 2);
    int32_t set = 0;
    m_a5cs("+&L1属性", -1, 10, &set);
    ASSERT_GT(set, 0);
    m_a4l(layer, 6, set, 7);
    ASSERT_EQ(dataOf(set).size(), 7u);
    const int32_t figure = draw(2, 2);
    int32_t a = 0;
    ASSERT_EQ(arGetOrMakeAttrRecord(figure, &a), 0);
    int32_t holder = 0;
    m_a4ss(a, &holder);
    EXPECT_EQ(holder, set);
    ASSERT_EQ(arpvlp(a, 1, 40001, 0, "abc", 3), 0);
    EXPECT_EQ(dataOf(set), (std::vector<int32_t>{1, 40001}));
    EXPECT_EQ(m_a4sf1(layer, 6), set);
    EXPECT_EQ(m_a4gc(set, 7), layer);
    int32_t item = 0, length = 0, cursor = 0;
    char value[8] = {};
    ASSERT_EQ(arNextValue(a, &item, value, 8, &length, &cursor), 0);
    EXPECT_EQ(item, 40001);
    EXPECT_EQ(std::string(value, static_cast<size_t>(length)), "abc");
}

}  // namespace drawn_test
