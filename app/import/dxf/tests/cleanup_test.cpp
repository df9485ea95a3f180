// The run class's clean-up after the entities: which member parts lose their
// keys, with the parts records' delete-follow switched on only meanwhile.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "db/relations.h"
#include "dxf/filing.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "parts/api.h"

namespace {

constexpr int32_t kClass = 4711;

// The parts library as the clean-up sees it.
struct Library {
    std::vector<int32_t> members;
    std::map<int32_t, std::string> names;
    std::vector<int32_t> deleted;
    std::vector<int32_t> flagsSeen;
    int32_t refuses = 0;  // the part whose key cannot be removed
};
// The lambdas capture nothing and reach the fixture's library through this pointer, set only
// between SetUp and TearDown.
Library* gLib = nullptr;

class DxfCleanUp : public kvtest::LayerDrawing {
protected:
    bool withContent() const override { return false; }
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        gLib = &lib_;
        // Starting from a copy of the current table keeps the entries not replaced below.
        PartsApi parts = kv::parts::api();
        parts.abGetOwnerSet = [](int32_t cls, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
            *count = 0;
            if (cls != kClass) return;
            // The count is what fitted, not the total: with room for 10000 of 10005 members it
            // says 10000.
            for (const int32_t id : gLib->members)
                if (*count < capacity) ids[(*count)++] = id;
        };
        parts.abGetItemName = [](int32_t id, char* text, int32_t capacity, int32_t* length) {
            const std::string& n = gLib->names[id];
            *length = static_cast<int32_t>(n.size()) < capacity ? static_cast<int32_t>(n.size()) : capacity;
            std::memcpy(text, n.data(), static_cast<size_t>(*length));
            return int32_t{0};
        };
        parts.abDeleteKey = [](int32_t part) {
            int32_t flag = 0;
            // Read at the moment of each deletion and before the refusal, so refused parts leave a
            // flag too.
            b4RelFlagGet(3, 20, &flag);
            gLib->flagsSeen.push_back(flag);
            if (part == gLib->refuses) return int32_t{1};
            gLib->deleted.push_back(part);
            return int32_t{0};
        };
        kv::lateTable<PartsApi>().install(&parts);
        b4RelFlagGet(3, 20, &flagBefore_);
    }
    void TearDown() override
    {
        // The table goes first, so no lambda can be called once gLib is null.
        kv::lateTable<PartsApi>().install(nullptr);
        gLib = nullptr;
        kvtest::LayerDrawing::TearDown();
    }
    int32_t part(const std::string& name)
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        lib_.members.push_back(r);
        lib_.names[r] = name;
        return r;
    }
    static int32_t record()
    {
        int32_t r = 0;
        EXPECT_EQ(m_a4cd(&r), 0);
        return r;
    }
    Library lib_;
    int32_t flagBefore_ = 0;
};

TEST_F(DxfCleanUp, EmptyUnplacedPartsGoAndTheFlagComesBack)
{
    const int32_t empty = part("EMPTY");
    const int32_t placed = part("PLACED");
    const int32_t holds = part("HOLDS");
    const int32_t alsoEmpty = part("*D7");
    m_a4l(record(), 7, placed, 8);  // an element places it
    m_a4l(holds, 5, record(), 0);   // it holds a figure
    EXPECT_EQ(bdbudel(kClass), 0);
    // Deletion follows member order, and here the name *D7 makes no difference.
    EXPECT_EQ(lib_.deleted, (std::vector<int32_t>{empty, alsoEmpty}));
    for (const int32_t flag : lib_.flagsSeen) EXPECT_EQ(flag, 2);
    // Starts at -1, unlike flagBefore_'s 0, so two reads that write nothing would not compare
    // equal.
    int32_t after = -1;
    b4RelFlagGet(3, 20, &after);
    EXPECT_EQ(after, flagBefore_);
}

TEST_F(DxfCleanUp, OnlyUnreferencedDimensionBlocksGo)
{
    const int32_t dim = part("*D1");
    const int32_t referenced = part("*D2");
    part("BLOCK");  // not a dimension block, however empty
    part("*U3");    // another anonymous block
    part("D*");     // the prefix must lead
    // One relation to *D2 is enough to keep it.
    m_a4l(record(), 21, referenced, 20);
    EXPECT_EQ(bdbudelD(kClass), 0);
    EXPECT_EQ(lib_.deleted, (std::vector<int32_t>{dim}));
}

TEST_F(DxfCleanUp, EveryMemberIsSeenPastTheFirstTenThousandAndAKeptKeyIsReported)
{
    std::vector<int32_t> parts;
    for (int32_t i = 0; i < 10005; ++i) parts.push_back(part("P"));
    // Index 10002 lies past the first ten thousand, with two more parts behind it.
    lib_.refuses = parts[10002];
    // The result is the refused part's id, not the 1 that abDeleteKey returned.
    EXPECT_EQ(bdbudel(kClass), parts[10002]);
    EXPECT_EQ(lib_.deleted.size(), 10004u);
    // The last part went too, so the refusal did not stop the loop.
    EXPECT_EQ(lib_.deleted.back(), parts.back());
    // A class of no members leaves everything alone.
    lib_.deleted.clear();
    EXPECT_EQ(bdbudel(kClass + 1), 0);
    EXPECT_TRUE(lib_.deleted.empty());
}

}  // namespace
