// Registering elements as parts: the selection cleared of operation-system
// members and of the elements of grid-line and memo layers.
#include "parts/register.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content_fixture.h"
#include "hlwa4/namedset.h"
#include "hlwa4/relation.h"
#include "layers/lists.h"
#include "layers/nameoverride.h"

namespace register_test {

std::vector<int32_t> gWarnings;

class Selection : public partstest::PartContent {
protected:
    void SetUp() override
    {
        PartContent::SetUp();
        gWarnings.clear();
        kv::parts::setSelectionWarnings([](int32_t number) { gWarnings.push_back(number); });
    }
    void TearDown() override
    {
        kv::parts::setSelectionWarnings(nullptr);
        b0SetNameClassOverride(0, nullptr, 0, 0);
        PartContent::TearDown();
    }
    static std::string layerName(int32_t layer)
    {
        char b[64] = {};
        int32_t n = 0;
        m_a5gnam(b0GetLayerId(3, layer), b, 64, &n);
        return std::string(b, size_t(n > 0 ? n : 0));
    }
};

TEST_F(Selection, DropsOperationSystemMembersAndGridAndMemoElementsKeepingTheOrder)
{
    // Layer 2 holds a, b (group 2) and c (group 3); layer 4 holds d, e, f.
    const std::vector<int32_t> l2 = elements(2, 2), l2b = elements(2, 3), l4 = elements(4, 4);
    ASSERT_EQ(l2.size(), 2u);
    ASSERT_EQ(l2b.size(), 1u);
    ASSERT_EQ(l4.size(), 3u);
    int32_t system = 0;
    ASSERT_EQ(m_a4cd(&system), 0);
    m_a4l(l2[1], 35, system, 0);
    ASSERT_EQ(m_a4sfn(l2[1], 35), 1);
    const std::vector<int32_t> all = {l2[0], l4[0], l2[1], l2b[0], l4[1], l4[2]};

    // A layer's class comes from its name; the override stands in for the
    // system database's keys.
    struct Case {
        const char* what;
        int32_t layerClass;  // of layer 4; 0 an ordinary layer
        int32_t flags;
        std::vector<int32_t> kept, warnings;
    };
    const Case cases[] = {
        {"an ordinary layer: the member alone", 0, 1, {l2[0], l4[0], l2b[0], l4[1], l4[2]}, {822}},
        {"grid lines", 1, 1 | 2, {l2[0], l2b[0]}, {822, 821}},
        {"memos", 2, 1 | 4, {l2[0], l2b[0]}, {822, 820}},
    };
    const std::string name4 = layerName(4);
    ASSERT_FALSE(name4.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gWarnings.clear();
        b0SetNameClassOverride(c.layerClass ? 1 : 0, name4.c_str(), -1, c.layerClass);
        ASSERT_EQ(b0LayerClass(4, l4[0]), c.layerClass);
        std::vector<int32_t> keys = all;
        int32_t kept = -1;
        EXPECT_EQ(abFilterSelection(keys.data(), int32_t(keys.size()), &kept), c.flags);
        ASSERT_EQ(kept, int32_t(c.kept.size()));
        keys.resize(size_t(kept));
        EXPECT_EQ(keys, c.kept);
        EXPECT_EQ(gWarnings, c.warnings);
    }
}

}  // namespace register_test
