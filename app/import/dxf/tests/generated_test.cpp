// The files written by ezdxf (tests/data/gen, made by make_dxf.py) walked as
// the import walks them, against what ezdxf itself read back from each: the
// version, the layer table in order with colours and line types, the line
// types, the image definitions, and per layer and kind the entities; and
// imported whole, the figures of each layer against ezdxf's count of the
// entities of the kinds the import converts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "db/figureread.h"
#include "db/figurewrite.h"
#include "db/projection.h"
#include "db/transform.h"
#include "db/stream.h"
#include "dxf/attributes.h"
#include "dxf/groups.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf/import.h"
#include "dxf/filing.h"
#include "dxf/joins.h"
#include "graphics/boxes.h"
#include "dxf_fixture.h"
#include "dxf_parts.h"
#include "hlwa4/fileutil.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "kvtest/layerfixture.h"
#include "layers/lists.h"
#include "layers/model.h"
#include "parts/api.h"

namespace {

const std::string kGenFolder = std::string(KV_DXF_TEST_DATA) + "/gen";

struct GenLayer {
    std::string name;  // Shift-JIS bytes
    int32_t colour;
    std::string lineType;
};

struct GenExpect {
    std::string version;
    std::vector<GenLayer> layers;
    int32_t lineTypes = -1;
    int32_t images = -1;
    std::map<std::pair<std::string, std::string>, int32_t> entities;
    std::map<std::pair<std::string, std::string>, int32_t> blocks;  // (block, kind)
    bool hasExtents = false;
    double extents[6] = {};
    // Per layer: the curves the joins take and the chains they make.
    std::map<std::string, std::pair<int32_t, int32_t>> chains;
};

std::string genUnhex(const std::string& h)
{
    std::string out;
    for (size_t i = 0; i + 1 < h.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(h.substr(i, 2), nullptr, 16)));
    return out;
}

GenExpect readExpect(const std::string& path)
{
    GenExpect x;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "version") {
            words >> x.version;
        } else if (key == "layer") {
            GenLayer l;
            std::string name;
            words >> name >> l.colour >> l.lineType;
            l.name = genUnhex(name);
            x.layers.push_back(l);
        } else if (key == "linetypes") {
            words >> x.lineTypes;
        } else if (key == "images") {
            words >> x.images;
        } else if (key == "entities") {
            std::string layer, kind;
            int32_t n = 0;
            words >> layer >> kind >> n;
            x.entities[{genUnhex(layer), kind}] = n;
        } else if (key == "block") {
            std::string block, kind;
            int32_t n = 0;
            words >> block >> kind >> n;
            x.blocks[{genUnhex(block), kind}] = n;
        } else if (key == "extents") {
            x.hasExtents = true;
            for (double& v : x.extents) words >> v;
        } else if (key == "chains") {
            std::string layer;
            int32_t curves = 0, n = 0;
            words >> layer >> curves >> n;
            x.chains[genUnhex(layer)] = {curves, n};
        }
    }
    return x;
}

std::vector<std::string> generatedFiles()
{
    std::vector<std::string> stems;
    for (const auto& e : std::filesystem::directory_iterator(kGenFolder))
        if (e.path().extension() == ".expect") stems.push_back(e.path().stem().string());
    std::sort(stems.begin(), stems.end());
    return stems;
}

class GeneratedFile : public ::testing::TestWithParam<std::string> {
protected:
    // The blocks' entities go through their converters, which need the
    // program's work buffers and checks.
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
    }
    void TearDown() override { dxftest::freshState(); }
};

TEST_P(GeneratedFile, ReadsAsEzdxfReadsIt)
{
    const GenExpect x = readExpect(kGenFolder + "/" + GetParam() + ".expect");
    ASSERT_FALSE(x.layers.empty());
    DxfImportState* st = bdImportState();
    std::strcpy(st->fileFolder, "C:\\data\\");
    FILE* f = nullptr;
    ASSERT_EQ(bdOpenDxfFile((kGenFolder + "/" + GetParam() + ".dxf").c_str(), &f), 0);
    ASSERT_EQ(bdHeaderIn(f), 0);
    EXPECT_EQ(bdGetVersionClass(), x.version == "AC1009" ? 12 : 2000);
    ASSERT_EQ(bdClassesSkip(f), 0);
    ASSERT_EQ(bdTablesCount(f), 0);
    ASSERT_EQ(bdAllocTables(), 0);
    ASSERT_EQ(bdTablesIn(f), 0);

    ASSERT_EQ(st->counts.layer, static_cast<int32_t>(x.layers.size()));
    for (size_t i = 0; i < x.layers.size(); ++i) {
        EXPECT_EQ(std::string(st->layers[i].drawingName), x.layers[i].name) << i;
        EXPECT_EQ(st->layers[i].colour, x.layers[i].colour) << i;
        EXPECT_EQ(std::string(st->layers[i].lineType), x.layers[i].lineType) << i;
    }
    EXPECT_EQ(st->counts.lineType, x.lineTypes);

    const int32_t at = m_aiftel(f);
    ASSERT_EQ(bdObjectsScan(f), 0);
    EXPECT_EQ(bdImageDefs()->count, x.images);
    m_aifsek(f, at, SEEK_SET);
    ASSERT_EQ(bdBlockNamesReg(f), 0);
    m_aifsek(f, at, SEEK_SET);
    ASSERT_EQ(bdBlocksIn(f), 0);

    // The entities, each on the drawing name its layer index gives; the
    // pieces that follow a polyline or an insert are not entities of their own.
    int32_t code = 0;
    char value[8192];
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    ASSERT_STREQ(value, "SECTION");
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    ASSERT_STREQ(value, "ENTITIES");
    std::map<std::pair<std::string, std::string>, int32_t> seen;
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    ASSERT_EQ(code, 0);
    while (std::string(value) != "ENDSEC") {
        const std::string kind = value;
        int32_t words[14];
        int32_t count = 0;
        int32_t layer = -1;
        double extrusion[3] = {0, 0, 1};
        int32_t rc = 0;
        while ((rc = bdReadGroup(f, &code, value, sizeof value)) == 0 && code != 0)
            bdCommonGroup(code, value, words, 14, &count, &layer, extrusion);
        ASSERT_EQ(rc, 0) << kind;
        if (kind == "VERTEX" || kind == "SEQEND" || kind == "ATTRIB") continue;
        ASSERT_GE(layer, 0) << kind;
        ASSERT_LT(layer, st->counts.layer) << kind;
        ++seen[{st->layers[layer].drawingName, kind}];
    }
    EXPECT_EQ(seen, x.entities);
    std::fclose(f);
}

INSTANTIATE_TEST_SUITE_P(Ezdxf, GeneratedFile, ::testing::ValuesIn(generatedFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// The kinds the import turns into one figure each; a placement (INSERT) is
// one figure too.
const char* const kConverted[] = {"LINE",   "POINT",     "TRACE",      "SOLID",    "3DFACE", "ARC",
                                  "CIRCLE", "ELLIPSE",   "LWPOLYLINE", "POLYLINE", "INSERT", "TEXT",
                                  "MTEXT",  "DIMENSION", "HATCH",      "LEADER",   "MLINE",  "MESH"};

using dxftest::findCode;
using dxftest::gParts;
using dxftest::PartsDrawing;

class ImportedFile : public PartsDrawing, public ::testing::WithParamInterface<std::string> {};

int32_t convertedOf(const std::map<std::pair<std::string, std::string>, int32_t>& counts, const std::string& owner)
{
    int32_t n = 0;
    for (const char* kind : kConverted) {
        const auto it = counts.find({owner, kind});
        if (it != counts.end()) n += it->second;
    }
    return n;
}

TEST_P(ImportedFile, EachLayerHoldsAFigurePerConvertedEntityAndEachBlockIsAPartOfItsEntities)
{
    const GenExpect x = readExpect(kGenFolder + "/" + GetParam() + ".expect");
    const std::string path = kGenFolder + "/" + GetParam() + ".dxf";
    ASSERT_EQ(bdtxfi(path.c_str(), -1), 0);
    int32_t group = 0;
    b0ggni(3, "DXF1", -1, &group);
    ASSERT_GT(group, 0);
    for (const GenLayer& l : x.layers) {
        SCOPED_TRACE(l.name);
        int32_t layer = 0, cell = 0;
        b0FindLayerByName(3, l.name.c_str(), static_cast<int32_t>(l.name.size()), &layer);
        ASSERT_GT(layer, 0);
        b0FindCell(3, layer, group, &cell);
        EXPECT_EQ(cell > 0 ? m_a4sfhn(cell, 4, 1) : 0, convertedOf(x.entities, l.name));
    }
    std::set<std::string> blocks;
    for (const auto& [key, n] : x.blocks) blocks.insert(key.first);
    for (const std::string& b : blocks) {
        SCOPED_TRACE(b);
        const auto it = gParts.everyone.find(b);
        ASSERT_NE(it, gParts.everyone.end());
        int32_t ids[256] = {}, n = 0, cursor = 0;
        m_a4sf(it->second, 8, ids, 256, &n, &cursor);
        EXPECT_EQ(n, convertedOf(x.blocks, b));
    }
    // The layouts' own blocks are no parts; any other name is not ezdxf's.
    for (const auto& [name, id] : gParts.everyone) EXPECT_EQ(blocks.count(name), 1u) << name;
}

// With the layer pass on, each layer holds a figure per chain of touching
// curves where ezdxf counts the chains, and what the figures of curves and
// points cover is ezdxf's box of the model space.
TEST_P(ImportedFile, TheLayerPassLeavesAFigurePerChainAndTheBoxStays)
{
    const GenExpect x = readExpect(kGenFolder + "/" + GetParam() + ".expect");
    if (x.chains.empty()) GTEST_SKIP() << "no curves";
    bdInstallJoins();
    bdImportOptions()->joinCurves = 2;
    const std::string path = kGenFolder + "/" + GetParam() + ".dxf";
    const int32_t r = bdtxfi(path.c_str(), -1);
    bdImportOptions()->joinCurves = 0;
    bdSetPassHooks(nullptr);
    ASSERT_EQ(r, 0);
    int32_t group = 0;
    b0ggni(3, "DXF1", -1, &group);
    ASSERT_GT(group, 0);
    double box[7] = {};
    const int32_t header[2] = {5, 6};
    std::memcpy(&box[0], header, sizeof header);
    for (int32_t k = 0; k < 3; ++k) box[1 + k] = 1e300, box[4 + k] = -1e300;
    for (const GenLayer& l : x.layers) {
        SCOPED_TRACE(l.name);
        const auto it = x.chains.find(l.name);
        const int32_t converted = convertedOf(x.entities, l.name);
        const int32_t want = it == x.chains.end() ? converted : converted - it->second.first + it->second.second;
        int32_t layer = 0, cell = 0;
        b0FindLayerByName(3, l.name.c_str(), static_cast<int32_t>(l.name.size()), &layer);
        b0FindCell(3, layer, group, &cell);
        std::vector<int32_t> ids(256);
        int32_t n = 0, cursor = 0;
        if (cell > 0) m_a4sfh(cell, 4, ids.data(), 256, 1, &n, &cursor);
        EXPECT_EQ(n, want);
        std::vector<double> words(400000);
        for (int32_t i = 0; i < n; ++i) {
            int32_t length = 0, at = 0;
            if (a7ReadFigure(m_a4sf1(ids[size_t(i)], 5), words.data(), 400000, &length, &at) == 0)
                aggbox(words.data(), length, box);
        }
    }
    // ezdxf boxes dimensions by their blocks and texts by its own font
    // measure: the box is compared where the curves and points alone span it.
    static const std::set<std::string> plain = {"LINE", "ARC", "CIRCLE", "LWPOLYLINE", "POLYLINE", "POINT"};
    for (const auto& [key, n] : x.entities)
        if (plain.count(key.second) == 0) return;
    ASSERT_TRUE(x.hasExtents);
    for (int32_t k = 0; k < 6; ++k) EXPECT_NEAR(box[1 + k], x.extents[k], 1e-6) << k;
}

std::vector<std::string> readableFiles()
{
    std::vector<std::string> stems = generatedFiles();
    stems.erase(std::remove(stems.begin(), stems.end(), "r2000_binary"), stems.end());
    return stems;
}

INSTANTIATE_TEST_SUITE_P(Ezdxf, ImportedFile, ::testing::ValuesIn(readableFiles()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// A dimension's record of the builders, back in its plane form: its words
// and the words of its value text's attributes (e).
struct LinearRecord {
    std::vector<double> w;
    int32_t e = -1;
};
LinearRecord linearRecord(const std::vector<std::vector<double>>& figures)
{
    LinearRecord r;
    if (figures.size() != 1) return r;
    const int32_t at = findCode(figures[0], 140);
    if (at < 0) return r;
    const double identity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    r.w.resize(2000);
    int32_t words = 0;
    if (a7DimTo2d(identity, &figures[0][static_cast<size_t>(at)], r.w.data(), 2000, &words) != 0) return r;
    r.w.resize(static_cast<size_t>(words));
    r.e = kv::db::headerCount(r.w.data()) - 31;
    return r;
}

using DimensionFile = PartsDrawing;

// Rendered by ezdxf: a rotated dimension of 3000, one turned by -90
// degrees, an aligned one (type 33) and an ordinate one.
TEST_F(DimensionFile, DimensionsBecomeNativeDimensionRecordsOfTheirPointsAndDirections)
{
    ASSERT_EQ(bdtxfi((std::string(KV_DXF_TEST_DATA) + "/dimensions.dxf").c_str(), -1), 0);
    const LinearRecord lin = linearRecord(figuresOn("LIN"));
    ASSERT_GE(lin.e, 0);
    const double* w = lin.w.data() + lin.e;
    // The two origins 3000 apart along the dimension line (1, 0).
    EXPECT_NEAR(w[18], 0, 1e-9);
    EXPECT_NEAR(w[25], 3000, 1e-9);
    EXPECT_NEAR(w[14], 1, 1e-12);
    EXPECT_NEAR(w[15], 0, 1e-12);
    // ezdxf's P10 (0, 1000) is a point of the dimension line; the record's
    // is where the second extension line meets it, and the extension lines
    // stand square to the dimension line.
    EXPECT_NEAR(w[12], 3000, 1e-9);
    EXPECT_NEAR(w[13], 1000, 1e-9);
    EXPECT_NEAR(w[16], 0, 1e-12);
    EXPECT_NEAR(std::fabs(w[17]), 1, 1e-12);
    // -90 degrees is 270: the line runs down, not up as 90 would.
    const LinearRecord down = linearRecord(figuresOn("DOWN"));
    ASSERT_GE(down.e, 0);
    EXPECT_NEAR(down.w[static_cast<size_t>(down.e + 14)], 0, 1e-9);
    EXPECT_NEAR(down.w[static_cast<size_t>(down.e + 15)], -1, 1e-9);
    // Type 33 is aligned: the line follows its points (300, 400).
    const LinearRecord aligned = linearRecord(figuresOn("ALN"));
    ASSERT_GE(aligned.e, 0);
    EXPECT_NEAR(std::fabs(aligned.w[static_cast<size_t>(aligned.e + 14)]), 0.6, 1e-6);
    EXPECT_NEAR(std::fabs(aligned.w[static_cast<size_t>(aligned.e + 15)]), 0.8, 1e-6);
    EXPECT_TRUE(figuresOn("ORD").empty());
}

TEST(GeneratedFiles, EveryVersionAndTheBinaryFormAreThere)
{
    const std::vector<std::string> stems = generatedFiles();
    for (const char* prefix : {"r12_cp932_", "r2000_cp932_", "r2000_cp1252_", "r2007_utf8_"})
        EXPECT_GE(
            std::count_if(stems.begin(), stems.end(), [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }), 4)
            << prefix;
    FILE* f = nullptr;
    EXPECT_EQ(bdOpenDxfFile((kGenFolder + "/r2000_binary.dxf").c_str(), &f), 12);
    EXPECT_EQ(f, nullptr);
}

}  // namespace
