// Polygon meshes of POLYLINEs: the mesh element of their counts and
// densities, and the meshes whose vertices do not match their counts; MESH
// entities as polyfaces of their vertex and face lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "db/stream.h"
#include "dxf/groups.h"
#include "dxf/multilines.h"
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

// A unit cube of 8 vertices and 6 quadrilaterals; bad, when given, replaces
// the first index of the last face.
std::string cube(const char* bad = nullptr, const char* listCount = "30")
{
    std::string s = "8\n0\n71\n2\n72\n0\n91\n0\n92\n8\n";
    for (int i = 0; i < 8; ++i)
        s += "10\n" + std::to_string(i & 1) + "\n20\n" + std::to_string((i >> 1) & 1) + "\n30\n" +
             std::to_string(i >> 2) + "\n";
    const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    s += std::string("93\n") + listCount + "\n";
    for (int f = 0; f < 6; ++f) {
        s += "90\n4\n";
        for (int k = 0; k < 4; ++k)
            s += "90\n" + (f == 5 && k == 0 && bad ? std::string(bad) : std::to_string(faces[f][k])) + "\n";
    }
    return s + "94\n1\n90\n0\n90\n1\n95\n0\n";
}

struct MeshRead {
    int32_t result = -1, written = 0;
    std::vector<double> w = std::vector<double>(200, 0.0);
};

MeshRead readMesh(const std::string& groups)
{
    Stream f(groups + "0\nEOF\n");
    MeshRead m;
    int32_t attrs[200], count = 0, layer = 0;
    m.result = bdiMESH(f, m.w.data(), 200, &m.written, attrs, 200, &count, &layer);
    return m;
}

std::vector<int32_t> faceList(const MeshRead& m)
{
    const double* tail = &m.w[2 + 24];
    const int32_t n = kv::db::lowInt(tail);
    std::vector<int32_t> v;
    for (int32_t i = 0; i < n; ++i)
        v.push_back(i % 2 == 0 ? kv::db::lowInt(tail + 1 + i / 2) : kv::db::highInt(tail + 1 + i / 2));
    return v;
}

TEST(DxfMeshEntity, ACubeIsAPolyfaceOfItsVerticesAndItsFaceListAsGiven)
{
    dxftest::freshState();
    const MeshRead m = readMesh(cube());
    ASSERT_EQ(m.result, 0);
    EXPECT_EQ(m.written, 24 + 3 + 15);
    EXPECT_EQ(kv::db::headerCode32(&m.w[0]), 213);
    EXPECT_EQ(kv::db::headerCount(&m.w[0]), m.written - 1);
    EXPECT_EQ(kv::db::headerCode32(&m.w[1]), 214);
    EXPECT_EQ(kv::db::headerCount(&m.w[1]), 24);
    EXPECT_DOUBLE_EQ(m.w[2 + 3 * 7 + 2], 1);  // vertex 7 is (1, 1, 1)
    EXPECT_EQ(kv::db::highInt(&m.w[26]), 0);
    const std::vector<int32_t> list = faceList(m);
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(std::vector<int32_t>(list.begin(), list.begin() + 5), (std::vector<int32_t>{4, 0, 2, 3, 1}));
    EXPECT_EQ(std::vector<int32_t>(list.end() - 5, list.end()), (std::vector<int32_t>{4, 1, 3, 7, 5}));
    EXPECT_EQ(bdGetWarning(), 0);
}

TEST(DxfMeshEntity, BadIndicesDropTheirFaceAndBadCountsTheMesh)
{
    for (const char* bad : {"8", "-1"}) {
        SCOPED_TRACE(bad);
        dxftest::freshState();
        const MeshRead m = readMesh(cube(bad));
        ASSERT_EQ(m.result, 0);
        EXPECT_EQ(faceList(m).size(), 25u);
        EXPECT_EQ(bdGetWarning(), 1);
    }
    // Values beyond group 93 are ignored with the warning.
    dxftest::freshState();
    const MeshRead shorter = readMesh(cube(nullptr, "25"));
    ASSERT_EQ(shorter.result, 0);
    EXPECT_EQ(faceList(shorter).size(), 25u);
    EXPECT_EQ(bdGetWarning(), 1);
    // More values promised than given, a negative count or one past the
    // file's size drop the mesh.
    for (const char* count : {"31", "-4", "2000000000"}) {
        SCOPED_TRACE(count);
        dxftest::freshState();
        EXPECT_EQ(readMesh(cube(nullptr, count)).result, 29);
    }
    dxftest::freshState();
    std::string fewer = cube();
    fewer.replace(fewer.find("92\n8\n"), 6, "92\n9\n");
    EXPECT_EQ(readMesh(fewer).result, 29);
}

}  // namespace
