// Polygon meshes of POLYLINEs: the mesh element of their counts and
// densities, and the meshes whose vertices do not match their counts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dxf/groups.h"
#include "dxf/polylines.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "graphics/solids.h"
#include "hlwaz/status.h"

extern "C" void agStartSolidGenerators(void);

namespace {

using dxftest::Stream;

// A POLYLINE mesh header and its VERTEX records, the points of a grid.
std::string mesh(int m, int n, int vertices, const char* mDensity, const char* nDensity = "0")
{
    std::string s = "0\nPOLYLINE\n8\n0\n66\n1\n70\n16\n71\n" + std::to_string(m) + "\n72\n" + std::to_string(n) +
                    "\n73\n" + mDensity + "\n74\n" + nDensity + "\n";
    for (int i = 0; i < vertices; ++i)
        s += "0\nVERTEX\n8\n0\n10\n" + std::to_string(i / n) + "\n20\n" + std::to_string(i % n) + "\n30\n" +
             std::to_string(i) + "\n70\n64\n";
    return s + "0\nSEQEND\n0\nEOF\n";
}

class DxfMeshes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        agStartSolidGenerators();
        dxftest::freshState();
    }
    void TearDown() override { dxftest::freshState(); }
    int32_t read(const std::string& text)
    {
        Stream f(text);
        char value[64];
        int32_t code = 0;
        bdReadGroup(f, &code, value, sizeof value);  // the POLYLINE's group 0
        int32_t attrs[200], count = 0, layer = 0;
        written_ = 0;
        return bdiPOLY(f, stream_.data(), static_cast<int32_t>(stream_.size()), &written_, attrs, 200, &count, &layer);
    }
    std::vector<double> stream_ = std::vector<double>(20000, 0.0);
    int32_t written_ = 0;
};

// The faces under the stream's polyface header.
int32_t faces(const std::vector<double>& w, int32_t words)
{
    if (words < 1 || kv::db::headerCode16(&w[0]) != kv::db::EC::Polyface) return -1;
    int32_t n = 0;
    for (int32_t p = 1; p < words; p += kv::db::headerCount(&w[static_cast<size_t>(p)]) + 1) {
        const int32_t code = kv::db::headerCode16(&w[static_cast<size_t>(p)]);
        if (code == kv::db::EC::Face || code == kv::db::EC::FaceNoNormal) ++n;
    }
    return n;
}

// The first face's words after its header, -1 none.
int32_t firstFaceCount(const std::vector<double>& w, int32_t words)
{
    return words > 1 && kv::db::headerCode16(&w[1]) == kv::db::EC::Face ? kv::db::headerCount(&w[1]) : -1;
}

// A grid of 3 rows of 2 gives 2 quadrilaterals under a polyface. A density
// marks its direction closed, which the expansion draws smooth: each face
// then carries a normal at each of its 4 corners (12 words more than the
// loop of 13 and the face normal of 3).
TEST_F(DxfMeshes, TheDensitiesMarkTheMeshClosedInTheirDirections)
{
    struct Row {
        const char *mDensity, *nDensity;
        int32_t faceWords;
    } rows[] = {{"0", "0", 16}, {"3", "0", 28}, {"0", "3", 28}, {"3", "3", 28}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.mDensity) + " " + row.nDensity);
        ASSERT_EQ(read(mesh(3, 2, 6, row.mDensity, row.nDensity)), 0);
        EXPECT_EQ(faces(stream_, written_), 2);
        EXPECT_EQ(firstFaceCount(stream_, written_), row.faceWords);
    }
}

TEST_F(DxfMeshes, VerticesShortOfTheCountsDropTheMeshAndExtraOnesAreNotIts)
{
    EXPECT_EQ(read(mesh(3, 2, 5, "0")), 29);
    EXPECT_EQ(bdGetWarning(), 1);
    bdSetWarning(0);
    ASSERT_EQ(read(mesh(3, 2, 7, "0")), 0);
    EXPECT_EQ(faces(stream_, written_), 2);
    // Counts of none, or negative ones, make no mesh.
    EXPECT_EQ(read(mesh(0, 2, 6, "0")), 29);
    EXPECT_EQ(read(mesh(-3, -2, 6, "0")), 29);
}

TEST(DxfMeshSizes, ASizeTheVerticesDoNotMatchIsRefused)
{
    double v[18] = {};
    int32_t length = 15;
    EXPECT_EQ(bdmmsh(0, v, &length, 18, 2, 3), 1);
    length = 18;
    EXPECT_EQ(bdmmsh(4, v, &length, 18, 2, 3), 1);
}

}  // namespace
