// Values on figures drawn into the cells of a layer model: the figure's
// attribute set is the one of its layer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "attributes/display.h"
#include "attributes/values.h"
#include "db/altsets.h"
#include "db/figureread.h"
#include "db/relations.h"
#include <algorithm>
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

namespace drawn_test {

// The figure streams of the elements a cell holds.
std::vector<std::vector<double>> streamsOf(int32_t cell)
{
    std::vector<std::vector<double>> out;
    int32_t members[50] = {}, n = 0, cursor = 0;
    m_a4sbh(cell, 4, members, 50, 1, &n, &cursor);
    for (int32_t i = 0; i < n; ++i) {
        int32_t figure = 0;
        b4FirstRelated(members[i], 5, &figure);
        std::vector<double> s(1000);
        int32_t words = 0, at = 0;
        if (figure > 0 && a7ReadFigure(figure, s.data(), 1000, &words, &at) == 0) s.resize(size_t(words));
        else s.clear();
        out.push_back(s);
    }
    return out;
}

bool holdsColour(const std::vector<double>& s, int32_t colour)
{
    for (size_t at = 0; at < s.size();) {
        int32_t h[2];
        std::memcpy(h, &s[at], 8);
        if (h[0] == 74 && at + 1 < s.size()) {
            int32_t v[2];
            std::memcpy(v, &s[at + 1], 8);
            if (v[1] == colour) return true;
        }
        if (h[1] < 0) return false;
        at += size_t(h[1]) + 1;
    }
    return false;
}

TEST_F(DrawnValues, AColourGivenToACellReachesTheFiguresPlacedInIt)
{
    int32_t cell = 0;
    const int32_t found = b0FindOrNewCell(3, 2, b0GetLayerId(3, 2), b0GetGroupId(3, 2), &cell);
    ASSERT_TRUE(found == 0 || found == 10) << found;
    const auto before = streamsOf(cell);
    ASSERT_EQ(before.size(), 2u);
    const int32_t colour[4] = {74, 1, 1, 5};  // colour number 5
    arApplyFigExtras(cell, colour, 4);
    const auto after = streamsOf(cell);
    ASSERT_EQ(after.size(), 2u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_FALSE(holdsColour(before[i], 5));
        EXPECT_TRUE(holdsColour(after[i], 5)) << i;
        EXPECT_EQ(after[i].size(), before[i].size() + 2);
    }
    int32_t stored[40] = {}, n = 0;
    ASSERT_EQ(bcGetAttrRecord(cell, stored, 40, &n), 0);
    EXPECT_NE(std::search(stored, stored + n, colour, colour + 4), stored + n);

    // A cell without figures only keeps the elements.
    int32_t empty = 0;
    const int32_t r = b0FindOrNewCell(3, 2, b0GetLayerId(3, 3), b0GetGroupId(3, 2), &empty);
    ASSERT_TRUE(r == 0 || r == 10);
    EXPECT_TRUE(streamsOf(empty).empty());
    arApplyFigExtras(empty, colour, 4);
    ASSERT_EQ(bcGetAttrRecord(empty, stored, 40, &n), 0);
    EXPECT_NE(std::search(stored, stored + n, colour, colour + 4), stored + n);
    // Nothing to give: nothing changes.
    arApplyFigExtras(cell, colour, 1);
    EXPECT_EQ(streamsOf(cell), after);
}

TEST_F(DrawnValues, RelationsWithAPartnerAreCounted)
{
    EXPECT_GT(b4RelPartnerCount(), 2);  // the drawing's schema: 族親 and 族子, F.P. and B.P., ...
    std::vector<int32_t> partners(101);
    for (int32_t r = 1; r <= 100; ++r) b4RelFlagGet(-3, r, &partners[size_t(r)]);
    for (int32_t r = 1; r <= 100; ++r) b4RelFlagSet(-3, r, 0);
    EXPECT_EQ(b4RelPartnerCount(), 0);
    // Three relations, 1 and 2 partners of each other.
    b4RelFlagSet(-3, 1, 2);
    b4RelFlagSet(-3, 2, 1);
    EXPECT_EQ(b4RelPartnerCount(), 2);
    for (int32_t r = 1; r <= 100; ++r) b4RelFlagSet(-3, r, partners[size_t(r)]);
}

}  // namespace drawn_test
