// The GDSII import's steps around the conversion: structure names as parts
// of the import, and the removal of the parts that came out empty.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "db/relations.h"
#include "gdswriter.h"
#include "hlwa4/relation.h"
#include "importfixture.h"
#include "partsdouble.h"
#include "sxf/gdsconvert.h"
#include "sxf/gdsimport.h"
#include "sxf/gdsread.h"

namespace {

using gdstest::Gds;

class GdsImportSteps : public sxftest::SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        sxftest::installPartsNames();
        blTargetSet(3, nullptr);
        blStatusSet(0);
        blLayerTableFree();
    }
    void TearDown() override
    {
        blLayerTableFree();
        kv::lateTable<PartsApi>().install(nullptr);
        SxfDrawing::TearDown();
    }
    int32_t buildTable()
    {
        table.assign(256, 0);
        int32_t top = 0, structures = 0;
        return blStructTable(image.data(), static_cast<int64_t>(image.size()), table.data(), 256, &total, &top,
                             &structures);
    }
    std::vector<unsigned char> image;
    std::vector<int32_t> table;
    int32_t total = 0;
};

// The parts the double holds, by name.
std::set<std::string> partNames()
{
    std::set<std::string> names;
    for (const auto& [key, id] : sxftest::g_names.parts) names.insert(key.second);
    return names;
}

TEST_F(GdsImportSteps, EveryStructureIsNamedAsAPart)
{
    // T places A, A places C twice, B stands alone: T and B are the tops.
    Gds g;
    g.header().begin("C").box(1, 0, 0, 1, 1).end();
    g.begin("A").sref("C").sref("C", 5, 5).end();
    g.begin("T").sref("A").end();
    g.begin("B").end().endlib();
    image = g.bytes;
    ASSERT_EQ(buildTable(), 0);
    ASSERT_EQ(blRegisterParts(image.data(), static_cast<int32_t>(image.size()), table.data(), total), 0);
    EXPECT_EQ(partNames(), (std::set<std::string>{"A", "B", "C", "T"}));

    // The first failure ends the walk with its code: the double refuses a
    // name it holds already, and the table lists the tops T and B first.
    sxftest::g_names.parts.clear();
    sxftest::g_names.parts[{0, "B"}] = sxftest::newNamesRecord();
    EXPECT_EQ(blRegisterParts(image.data(), static_cast<int32_t>(image.size()), table.data(), total), 2);
    EXPECT_EQ(partNames(), (std::set<std::string>{"B", "T"}));

    // A table whose entry points at no STRNAME record.
    std::vector<int32_t> damaged = table;
    damaged[4] = 0;
    EXPECT_EQ(blRegisterParts(image.data(), static_cast<int32_t>(image.size()), damaged.data(), total), 12);
}

TEST_F(GdsImportSteps, EmptyUnreferencedPartsAreDeleted)
{
    // A holds a box and places C; C and D hold nothing; D is used by nothing.
    Gds g;
    g.header().begin("A");
    const int32_t startA = g.size();
    g.box(1, 0, 0, 1, 1).sref("C").end();
    g.begin("C");
    const int32_t startC = g.size();
    g.end().endlib();
    image = g.bytes;
    static std::vector<int32_t> members, deleted;
    static int32_t refuse = 0;
    members.clear();
    deleted.clear();
    refuse = 0;
    const int32_t a = sxftest::newNamesRecord(), c = sxftest::newNamesRecord(), d = sxftest::newNamesRecord();
    sxftest::g_names.parts[{0, "A"}] = a;
    sxftest::g_names.parts[{0, "C"}] = c;
    const int32_t size = static_cast<int32_t>(image.size());
    ASSERT_EQ(bliCrC(image.data(), size, startA, a), 0);
    ASSERT_EQ(bliCrC(image.data(), size, startC, c), 0);
    // What the parts library keeps of A's placement of C.
    m_a4l(sxftest::newNamesRecord(), 7, c, 8);
    members = {a, c, d};
    static PartsApi p;
    p = kv::parts::api();
    p.abGetOwnerSet = [](int32_t, int32_t* ids, int32_t capacity, int32_t* count, int32_t) {
        *count = 0;
        for (const int32_t id : members)
            if (*count < capacity) ids[(*count)++] = id;
    };
    p.abDeleteKey = [](int32_t part) -> int32_t {
        if (part == refuse) return 1;
        deleted.push_back(part);
        return 0;
    };
    kv::lateTable<PartsApi>().install(&p);

    int32_t before = 0;
    b4RelFlagGet(3, 20, &before);
    EXPECT_EQ(blbudel(99), 0);
    EXPECT_EQ(deleted, std::vector<int32_t>{d});
    int32_t after = 0;
    b4RelFlagGet(3, 20, &after);
    EXPECT_EQ(after, before);

    deleted.clear();
    refuse = d;
    EXPECT_EQ(blbudel(99), d);
    EXPECT_TRUE(deleted.empty());
}

}  // namespace
