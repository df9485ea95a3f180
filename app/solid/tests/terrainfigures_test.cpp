// Terrain from stored figures of a scratch drawing, and the grid surface
// through the expansion engine; the engine is a double that collects
// coordinates under option 17 = 2 and otherwise copies its input.
#include "db/figurewrite.h"
#include "db/kindtables.h"
#include "kvtest/scratchdb.h"
#include "solid/terrain.h"

#include "solidtest.h"

namespace soltest {
namespace terrainfigures_tests {

std::vector<int32_t> gCollectModes;  // option 17 at each expansion

int32_t collectingExpansion(const double* s, int32_t words, double* out, int32_t capacity, int32_t* w)
{
    const int32_t mode = options().ints[17];
    gCollectModes.push_back(mode);
    if (mode != 2) return identityExpansion(s, words, out, capacity, w);
    int32_t n = 0;
    for (const Record& r : records(s, words)) {
        if (r.code != 5 && r.code != 6) continue;
        if (n + int32_t(r.payload.size()) > capacity) return 1;
        std::copy(r.payload.begin(), r.payload.end(), out + n);
        n += int32_t(r.payload.size());
    }
    *w = n;
    return 0;
}

class TerrainFigures : public SolidTest {
protected:
    void SetUp() override
    {
        SolidTest::SetUp();
        ASSERT_EQ(a7ReadTypeTables(KV_KIND_TABLES_SHIPPED, -1), 0);
        dbs_.open("terrain");
        graphics_.agExpand = collectingExpansion;
        install();
        options().ints[17] = 5;
        gCollectModes.clear();
    }
    void TearDown() override
    {
        EXPECT_EQ(options().ints[17], 5) << "option 17 not restored";
        TerrainGridMode = 0;
        TerrainGridRows = TerrainGridColumns = 10;
        SolidTest::TearDown();
    }
    static int32_t store(Words stream)
    {
        int32_t id = 0, position = 0;
        EXPECT_EQ(a7WriteFigure(&id, stream.data(), size32(stream), &position), 0);
        return id;
    }
    static Words run(int32_t mode, const std::vector<int32_t>& ids, int32_t expectStatus = 0)
    {
        Words out(4000);
        int32_t w = 0;
        EXPECT_EQ(a8geos(mode, ids.data(), int32_t(ids.size()), out.data(), 4000, &w), expectStatus);
        out.resize(size_t(w));
        return out;
    }
    static Words direct(bool solid, const std::vector<double>& p)
    {
        Words out(4000);
        int32_t w = 0;
        const int32_t n = int32_t(p.size() / 3);
        EXPECT_EQ(solid ? a8gSolid(p.data(), n, out.data(), 4000, &w) : a8g001(p.data(), n, out.data(), 4000, &w), 0);
        out.resize(size_t(w));
        return out;
    }
    kvtest::ScratchDatabases dbs_;
};

TEST_F(TerrainFigures, PointsOfTheFiguresMakeTheSurfaceOrTheSolid)
{
    const int32_t a = store(StreamBuilder().record(6, {0, 0, 0, 10, 0, 1}).build());
    const int32_t b = store(StreamBuilder().record(5, {0, 10, 2, 10, 10, 3}).build());
    const std::vector<double> points = {0, 0, 0, 10, 0, 1, 0, 10, 2, 10, 10, 3};
    // A figure that cannot be read is passed over.
    EXPECT_EQ(run(2, {a, 999999, b}), direct(false, points));
    EXPECT_EQ(run(1, {a, b}), direct(true, points));
    EXPECT_EQ(gCollectModes, std::vector<int32_t>(gCollectModes.size(), 2));
    // Under a grid mode the lines also give their crossings with the grid's
    // vertical planes x = 0, 5, 10 and y = 0, 5, 10: (5, 0, 0.5) and
    // (5, 10, 2.5); their ends lie on planes and are no crossings.
    TerrainGridMode = 1;
    TerrainGridRows = TerrainGridColumns = 3;
    gCollectModes.clear();
    std::vector<double> more = points;
    more.insert(more.end(), {5, 0, 0.5, 5, 10, 2.5});
    EXPECT_EQ(run(2, {a, b}), direct(false, more));
    EXPECT_EQ(gCollectModes, (std::vector<int32_t>{2, 2, 1, 1}));
    EXPECT_EQ(run(2, {}, 0), Words{});
}

TEST_F(TerrainFigures, GridSurfaceIsExpandedUnlessCompoundRecordsAreKept)
{
    TerrainGridMode = 2;
    TerrainGridRows = TerrainGridColumns = 2;
    const std::vector<double> p = {0, 0, 0, 10, 0, 1, 0, 10, 2, 10, 10, 3};
    // Option 0 off: the mesh goes through the engine (the double hands it
    // back as it is) into out.
    options().ints[17] = 5;
    graphics_.agExpand = [](const double* s, int32_t words, double* out, int32_t capacity, int32_t* w) {
        if (codeOf(s) != 53 || words != 3 + 12) return 2;
        if (words + 1 > capacity) return 1;
        std::copy(s, s + words, out);
        out[words] = kv::db::makeHeader(1, 0);  // marks the engine's hand
        *w = words + 1;
        return 0;
    };
    install();
    const Words surface = direct(false, p);
    ASSERT_EQ(surface.size(), 16u);
    EXPECT_EQ(codeOf(surface.data()), 53);
    EXPECT_EQ(codeOf(&surface[15]), 1);
    // The failure of the expansion is passed on.
    graphics_.agExpand = [](const double*, int32_t, double*, int32_t, int32_t*) { return 5; };
    install();
    Words out(4000);
    int32_t w = 0;
    EXPECT_EQ(a8g001(p.data(), 4, out.data(), 4000, &w), 5);
    EXPECT_EQ(azerr, 5);
}

}  // namespace terrainfigures_tests
}  // namespace soltest
