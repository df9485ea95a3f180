// The next free group name and the layer list read piece by piece.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/figureread.h"
#include "db/modelinit.h"
#include "db/readsettings.h"
#include "hlwa4/namedset.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"

namespace nameutil_test {
namespace {

class EmptyModel : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    // Renames the model's groups to names (as many as there are, more made).
    static void groupsNamed(const std::vector<std::string>& names)
    {
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string& n = names[i];
            if (i == 0) {
                m_a5pnam(b0GetGroupId(3, 1), n.data(), static_cast<int32_t>(n.size()));
                continue;
            }
            const double values[2] = {3000, 0};
            int32_t id = 0;
            ASSERT_EQ(b0NewGroup(3, 0, n.data(), static_cast<int32_t>(n.size()), values, &id), 0) << n;
        }
    }
    static std::string next(const char* prefix = nullptr)
    {
        char name[48] = {};
        int32_t length = -1;
        double height = 0, level = 0;
        const int32_t prefixLength = prefix ? static_cast<int32_t>(std::strlen(prefix)) : 0;
        EXPECT_EQ(B0GDGK(3, prefix, prefixLength, name, 40, &length, &height, &level), 0);
        return std::string(name, static_cast<size_t>(std::max(length, 0)));
    }
};

TEST_F(EmptyModel, TheNextGroupNameIsTheLowestFreeNumberUpToTheCount)
{
    struct Case {
        std::vector<std::string> groups;
        const char* prefix;
        const char* next;
    };
    const Case cases[] = {
        {{"GROUP1", "GROUP3", "GROUP7"}, nullptr, "GROUP2"}, {{"GROUP1", "GROUP2", "GROUP3"}, nullptr, "GROUP4"},
        {{"GROUP1", "GROUPX", "GROUP2"}, nullptr, "GROUP3"}, {{"GROUP1", "GROUP 2", "GROUPX"}, nullptr, "GROUP3"},
        {{"GROUP2", "GROUP3", "GROUP4"}, nullptr, "GROUP1"}, {{"GROUP1", "JWC1_平面", "JWC2_立面"}, "JWC", "JWC3_"},
        {{"GROUP1", "JWW1_平面", "JWW2"}, "JWW", "JWW2_"},   {{"A1", "A 2 ", "A3"}, "A", "A4"},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        groupsNamed(c.groups);
        ASSERT_EQ(b0KindBlock(3)->groupCount, static_cast<int32_t>(c.groups.size()));
        EXPECT_EQ(next(c.prefix), c.next) << c.groups[1];
        char name[48];
        int32_t length = 0;
        double h = 0, l = 0;
        ASSERT_EQ(bzNextModelGroupName(c.prefix, c.prefix ? static_cast<int32_t>(std::strlen(c.prefix)) : 0, name, 40,
                                       &length, &h, &l),
                  0);
        EXPECT_EQ(std::string(name, static_cast<size_t>(length)), c.next);
    }
}

TEST_F(EmptyModel, APrefixLeavingNoRoomGivesNoName)
{
    const std::string p39(39, 'P'), p38(38, 'P');
    char name[48] = {};
    int32_t length = -1;
    double h = 0, l = 0;
    EXPECT_EQ(B0GDGK(3, p39.data(), 39, name, 48, &length, &h, &l), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(B0GDGK(3, p38.data(), 38, name, 48, &length, &h, &l), 0);
    EXPECT_EQ(std::string(name, static_cast<size_t>(length)), p38 + "1");
}

TEST_F(EmptyModel, TheLayerListIsReadNWordsAtATime)
{
    for (const char* name : {"L1", "L2", "L3", "L4"}) {
        int32_t id = 0;
        ASSERT_EQ(b0NewLayer(3, 0, name, -1, &id), 0);
    }
    ASSERT_EQ(b0KindBlock(3)->layerCount, 5);
    int32_t out[2], got = 0, position = 0;
    std::vector<int32_t> gots, positions, seen;
    do {
        ASSERT_EQ(bzPutNextData(3, out, 2, &got, &position), 0);
        gots.push_back(got);
        positions.push_back(position);
        seen.insert(seen.end(), out, out + got);
    } while (position != 0);
    EXPECT_EQ(gots, (std::vector<int32_t>{2, 2, 1}));
    EXPECT_EQ(positions, (std::vector<int32_t>{2, 4, 0}));
    for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(seen[static_cast<size_t>(n - 1)], b0GetLayerId(3, n));
}

}  // namespace
}  // namespace nameutil_test
