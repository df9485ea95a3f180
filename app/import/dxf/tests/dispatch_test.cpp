// The entity dispatcher and the entity loop over small DXF texts.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "db/stream.h"
#include "dxf/entities.h"
#include "dxf/groups.h"
#include "dxf/state.h"
#include "dxf_fixture.h"
#include "hlwaz/status.h"

namespace {

class DxfDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dxftest::figureChecks());
        dxftest::freshState();
    }
    void TearDown() override { dxftest::freshState(); }

    struct Read {
        int32_t result;
        int32_t length;
        int32_t layer;
    };
    Read next(FILE* f)
    {
        Read r{};
        r.length = 0;
        r.result = bdReadEntity(f, stream_.data(), 300, &r.length, attrs_, 200, &count_, &r.layer);
        return r;
    }
    std::vector<double> stream_ = std::vector<double>(300, 0.0);
    int32_t attrs_[200] = {};
    int32_t count_ = 0;
};

const std::string kLine = "0\nLINE\n8\n0\n10\n1\n11\n2\n";

TEST_F(DxfDispatch, NamesAndWarnings)
{
    struct Row {
        const char* entity;  // the entity before a LINE
        int32_t warnings;
    } rows[] = {
        {"0\nLINE \n10\n1\n", 1},  // a trailing blank is another name
        {"0\nline\n10\n1\n", 1},   // case counts
        // Solids, regions, splines and tables are passed over as the
        // viewport is, without a warning.
        {"0\n3DSOLID\n1\nxyz\n", 0},
        {"0\nREGION\n1\nxyz\n", 0},
        {"0\nSPLINE\n10\n1\n", 0},
        {"0\nACAD_TABLE\n2\n*T1\n", 0},
        {"0\nVIEWPORT\n10\n1\n", 0},
        {"999\na comment\n5\n1F\n", 0},
        {"0\nSHAPE\n2\nS\n", 1},  // a name the reader has no converter for
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.entity);
        dxftest::freshState();
        dxftest::Stream f(std::string(row.entity) + kLine + "0\nEOF\n");
        const Read r = next(f);
        EXPECT_EQ(r.result, 0);
        EXPECT_EQ(r.length, 7);
        EXPECT_EQ(kv::db::headerCode32(&stream_[0]), 5);
        EXPECT_EQ(bdGetWarning(), row.warnings);
        EXPECT_EQ(next(f).result, -1);
    }
}

TEST_F(DxfDispatch, SpecialPositions)
{
    {
        dxftest::Stream f("0\nVERTEX\n10\n1\n" + kLine);
        EXPECT_EQ(next(f).result, 6);
        EXPECT_EQ(azerr, 6);
    }
    {
        dxftest::Stream f("0\nENDBLK\n8\n0\n" + kLine + "0\nEOF\n");
        EXPECT_EQ(next(f).result, 100);
        EXPECT_EQ(next(f).length, 7);
    }
    {
        // Inside blocks an ATTDEF is read over without a warning.
        bdImportState()->inBlocks = 1;
        dxftest::Stream f("0\nATTDEF\n2\nTAG\n" + kLine + "0\nEOF\n");
        EXPECT_EQ(next(f).length, 7);
        EXPECT_EQ(bdGetWarning(), 0);
        bdImportState()->inBlocks = 0;
    }
    {
        // An empty name is a half line.
        dxftest::Stream f("0\n\n10\n1\n11\n1\n0\nEOF\n");
        const Read r = next(f);
        EXPECT_EQ(r.length, 7);
        EXPECT_DOUBLE_EQ(stream_[4], 100001);
    }
    {
        // After ENDSEC, the OBJECTS entries cost no warning.
        dxftest::Stream f("0\nENDSEC\n0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n0\nENDSEC\n0\nEOF\n");
        EXPECT_EQ(next(f).length, 0);
        EXPECT_EQ(next(f).length, 0);
        EXPECT_EQ(next(f).result, -1);
        EXPECT_EQ(bdGetWarning(), 0);
    }
}

TEST_F(DxfDispatch, FailuresAndDrops)
{
    {
        // The file ends inside an entity: a failure of the call.
        dxftest::Stream f("0\nLINE\n10\n");
        EXPECT_EQ(next(f).result, 4);
    }
    {
        // A collapsed entity is dropped and the file stands on the next one.
        dxftest::Stream f("0\nTRACE\n39\n3\n" + kLine + "0\nEOF\n");
        EXPECT_EQ(next(f).result, 29);
        EXPECT_EQ(next(f).length, 7);
    }
    {
        // No room with words already held fails; an entity alone too large
        // for the stream is dropped.
        dxftest::Stream f(kLine + kLine + "0\nEOF\n");
        int32_t length = 295, layer = 0;
        EXPECT_EQ(bdReadEntity(f, stream_.data(), 5, &length, attrs_, 200, &count_, &layer), 1);
        dxftest::Stream g(kLine + kLine + "0\nEOF\n");
        length = 0;
        EXPECT_EQ(bdReadEntity(g, stream_.data(), 5, &length, attrs_, 200, &count_, &layer), 29);
        EXPECT_EQ(next(g).length, 7);
    }
}

TEST_F(DxfDispatch, EntityLoop)
{
    DxfImportState* st = bdImportState();
    st->counts.layer = 2;
    ASSERT_EQ(bdAllocTables(), 0);
    st->layers[1].excluded = 1;
    std::snprintf(st->layers[0].dxfName, 256, "A");
    std::snprintf(st->layers[1].dxfName, 256, "OFF");
    st->layerCount = 2;
    st->applyOffset = 1;
    st->options.offset[0] = 100;
    // Excluded, unknown and dropped entities are passed over.
    dxftest::Stream f("0\nLINE\n8\nOFF\n10\n1\n0\nLINE\n8\nNONE\n10\n1\n0\nTRACE\n39\n1\n"
                      "0\nPOINT\n8\nA\n10\n1\n20\n2\n0\nEOF\n");
    int32_t length = 0, layer = 0, state = 0;
    EXPECT_EQ(bdNextEntity(f, stream_.data(), 300, &length, attrs_, 200, &count_, &layer, &state), 0);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(layer, 0);
    ASSERT_EQ(length, 4);
    EXPECT_DOUBLE_EQ(stream_[1], 101);
    EXPECT_DOUBLE_EQ(stream_[2], 2);
    EXPECT_EQ(bdGetWarning(), 1);  // the collapsed TRACE
    EXPECT_EQ(bdNextEntity(f, stream_.data(), 300, &length, attrs_, 200, &count_, &layer, &state), -1);
    EXPECT_EQ(state, 0);

    dxftest::Stream v("0\nVERTEX\n10\n1\n0\nEOF\n");
    state = 1;
    EXPECT_EQ(bdNextEntity(v, stream_.data(), 300, &length, attrs_, 200, &count_, &layer, &state), 1);
    EXPECT_EQ(state, 0);
}

// An entity the import cannot take is dropped with the run's warning and
// the loop delivers the next one.
TEST_F(DxfDispatch, AnUnconvertibleAnnotationIsDroppedAndTheLoopGoesOn)
{
    DxfImportState* st = bdImportState();
    st->counts.layer = 1;
    ASSERT_EQ(bdAllocTables(), 0);
    std::snprintf(st->layers[0].dxfName, 256, "A");
    st->layerCount = 1;
    const char* const dropped[] = {
        "0\nDIMENSION\n8\nA\n2\n*D7\n70\n1\n",                                // its block is not in the file
        "0\nHATCH\n8\nA\n70\n1\n91\n1\n92\n7\n93\n3\n10\n0\n20\n0\n97\n0\n",  // vertices short of 93
        "0\nMESH\n8\nA\n92\n-8\n10\n0\n20\n0\n30\n0\n",                       // a negative count
        "0\nMLINE\n8\nA\n72\n5\n73\n1\n11\n0\n21\n0\n",                       // vertices short of 72
    };
    for (const char* entity : dropped) {
        SCOPED_TRACE(entity);
        bdSetWarning(0);
        dxftest::Stream f(std::string(entity) + "0\nPOINT\n8\nA\n10\n1\n20\n2\n0\nEOF\n");
        int32_t length = 0, layer = 0, state = 0;
        ASSERT_EQ(bdNextEntity(f, stream_.data(), 300, &length, attrs_, 200, &count_, &layer, &state), 0);
        EXPECT_EQ(length, 4);
        EXPECT_EQ(kv::db::headerCode32(&stream_[0]), kv::db::EC::Point);
        EXPECT_EQ(bdGetWarning(), 1);
    }
}

// A wipeout goes on the "%&WipeOut" entry without attributes unless it
// keeps its own layer.
TEST_F(DxfDispatch, AWipeoutGoesOnTheWipeoutLayerUnlessItKeepsItsOwn)
{
    DxfImportState* st = bdImportState();
    st->counts.layer = 3;
    ASSERT_EQ(bdAllocTables(), 0);
    std::snprintf(st->layers[0].dxfName, 256, "0");
    std::snprintf(st->layers[1].dxfName, 256, "A");
    st->layerCount = 2;
    st->wipeOutLayer = -2;
    const std::string wipeout = "0\nWIPEOUT\n8\nA\n62\n1\n13\n1\n23\n1\n71\n1\n91\n2\n14\n-0.5\n24\n-0.5\n14\n0.5\n24\n"
                                "0.5\n0\nEOF\n";
    for (int32_t own : {0, 1}) {
        SCOPED_TRACE(own);
        st->options.wipeOutOwnLayer = own;
        dxftest::Stream f(wipeout);
        const Read r = next(f);
        ASSERT_EQ(r.result, 0);
        EXPECT_EQ(kv::db::headerCode32(&stream_[0]), kv::db::EC::Face);
        EXPECT_EQ(r.layer, own == 0 ? 2 : 1);
        EXPECT_EQ(count_, own == 0 ? 0 : 6);
        EXPECT_EQ(st->wipeOutLayer, 2);
    }
}

// A 3DFACE of corners (x, y, z) each; a triangle repeats its third corner.
std::string face(const char* layer, std::vector<std::array<double, 3>> c, const char* colour = "1")
{
    if (c.size() == 3) c.push_back(c[2]);
    std::string s = std::string("0\n3DFACE\n8\n") + layer + "\n62\n" + colour + "\n";
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) s += std::to_string(10 * (k + 1) + i) + "\n" + std::to_string(c[i][k]) + "\n";
    return s;
}

// Squares of side 10 along X from x0.
std::string square(const char* layer, double x0, double y0 = 0)
{
    return face(layer, {{x0, y0, 0}, {x0 + 10, y0, 0}, {x0 + 10, y0 + 10, 0}, {x0, y0 + 10, 0}});
}

class DxfMergeFaces : public DxfDispatch {
protected:
    void SetUp() override
    {
        DxfDispatch::SetUp();
        DxfImportState* st = bdImportState();
        st->counts.layer = 2;
        ASSERT_EQ(bdAllocTables(), 0);
        std::snprintf(st->layers[0].dxfName, 256, "A");
        std::snprintf(st->layers[1].dxfName, 256, "B");
        st->layerCount = 2;
        st->options.mergeFaces = 1;
    }
    // The codes and counts of the elements each call returns, up to the end.
    std::vector<std::pair<int32_t, int32_t>> calls(const std::string& text)
    {
        dxftest::Stream f(text + "0\nEOF\n");
        std::vector<std::pair<int32_t, int32_t>> out;
        for (int i = 0; i < 10; ++i) {
            const Read r = next(f);
            if (r.result != 0) {
                EXPECT_EQ(r.result, -1);
                break;
            }
            out.emplace_back(kv::db::headerCode32(&stream_[0]), kv::db::headerCount(&stream_[0]));
            EXPECT_EQ(r.length, kv::db::headerCount(&stream_[0]) + 1);
        }
        return out;
    }
};

using Elements = std::vector<std::pair<int32_t, int32_t>>;

TEST_F(DxfMergeFaces, FacesSharingVerticesBecomeOnePolyfaceAndWhatEndsThemIsReadAgain)
{
    struct Row {
        const char* what;
        std::string text;
        Elements expected;
    } rows[] = {
        {"three squares in a row, then a line",
         square("A", 0) + square("A", 10) + square("A", 20) + kLine,
         {{38, 60}, {5, 6}}},
        {"a single face stays a face", square("A", 0) + kLine, {{25, 19}, {5, 6}}},
        {"another layer starts anew", square("A", 0) + square("A", 10) + square("B", 20), {{38, 40}, {25, 19}}},
        {"a face apart starts anew", square("A", 0) + square("A", 50, 50), {{25, 19}, {25, 19}}},
        // A SOLID is a face too, but nothing gathers onto or behind it.
        {"a solid ends them",
         square("A", 0) + square("A", 10) +
             "0\nSOLID\n8\nA\n10\n20\n20\n0\n11\n30\n21\n0\n12\n20\n22\n10\n13\n20\n23\n10\n",
         {{38, 40}, {25, 16}}},
        {"an unread name ends them", square("A", 0) + "0\nSPLINE\n8\nA\n" + square("A", 10), {{25, 19}, {25, 19}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(calls(row.text), row.expected);
    }
    bdImportState()->options.mergeFaces = 0;
    EXPECT_EQ(calls(square("A", 0) + square("A", 10)), (Elements{{25, 19}, {25, 19}}));
}

TEST_F(DxfMergeFaces, AClosedSetOfFacesIsAPolyhedronWithTheFirstFacesAttributes)
{
    // A tetrahedron, every face turned outward: no edge is left open. Each
    // triangle takes 17 words.
    const std::array<double, 3> a = {0, 0, 0}, b = {10, 0, 0}, c = {0, 10, 0}, d = {0, 0, 10};
    const std::string closed =
        face("B", {a, c, b}, "5") + face("B", {a, b, d}, "3") + face("B", {a, d, c}, "3") + face("B", {b, c, d}, "3");
    EXPECT_EQ(calls(closed), (Elements{{39, 68}}));
    // Three of them leave the base open.
    EXPECT_EQ(calls(face("B", {a, b, d}) + face("B", {a, d, c}) + face("B", {b, c, d})), (Elements{{38, 51}}));

    // The attributes and layer are those the first face alone gives.
    dxftest::Stream alone(face("B", {a, c, b}, "5") + "0\nEOF\n");
    const Read first = next(alone);
    const std::vector<int32_t> firstAttrs(attrs_, attrs_ + count_);
    dxftest::Stream merged(closed + "0\nEOF\n");
    const Read all = next(merged);
    EXPECT_EQ(all.layer, first.layer);
    EXPECT_EQ(all.layer, 1);
    EXPECT_EQ(std::vector<int32_t>(attrs_, attrs_ + count_), firstAttrs);
    // The faces follow the header as they were read.
    EXPECT_DOUBLE_EQ(stream_[1 + 2], 0);           // the first face's first corner
    EXPECT_DOUBLE_EQ(stream_[1 + 2 + 3 + 1], 10);  // its second corner: c
}

// A polyface mesh of the square's four corners and face records of the
// indices given (a 0 ends a record).
std::string polyface(const std::vector<std::array<int, 4>>& faces)
{
    std::string s = "0\nPOLYLINE\n8\n0\n66\n1\n70\n64\n71\n4\n72\n" + std::to_string(faces.size()) + "\n";
    const int corners[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (const auto& c : corners)
        s += "0\nVERTEX\n10\n" + std::to_string(c[0]) + "\n20\n" + std::to_string(c[1]) + "\n70\n192\n";
    for (const auto& f : faces) {
        s += "0\nVERTEX\n10\n0\n20\n0\n70\n128\n";
        for (int i = 0; i < 4; ++i)
            if (f[i] != 0) s += std::to_string(71 + i) + "\n" + std::to_string(f[i]) + "\n";
    }
    return s + "0\nSEQEND\n";
}

TEST_F(DxfDispatch, PolylinesReadTheirVerticesAndFacesUpToTheirEnd)
{
    // A triangle record and a quadrilateral: one face set by vertex list; an
    // invisible edge's sign does not matter.
    dxftest::Stream both(polyface({{1, 2, -3, 0}, {1, 2, 3, 4}}) + kLine + "0\nEOF\n");
    const Read r = next(both);
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(kv::db::headerCode32(&stream_[0]), kv::db::EC::VertexPolyface);
    EXPECT_EQ(bdGetWarning(), 0);
    EXPECT_EQ(next(both).length, 7);  // the LINE after SEQEND

    // A face naming a fifth corner is dropped with the warning, the rest kept.
    dxftest::Stream bad(polyface({{1, 2, 5, 0}, {1, 2, 3, 4}}) + "0\nEOF\n");
    const Read kept = next(bad);
    ASSERT_EQ(kept.result, 0);
    EXPECT_LT(kept.length, r.length);
    EXPECT_EQ(bdGetWarning(), 1);

    // Without a SEQEND the next entity ends the vertices and is read next.
    dxftest::Stream open("0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n10\n20\n0\n" + kLine +
                         "0\nEOF\n");
    const Read line = next(open);
    ASSERT_EQ(line.result, 0);
    EXPECT_EQ(kv::db::headerCode32(&stream_[0]), kv::db::EC::OpenPolyline);
    EXPECT_EQ(next(open).length, 7);
    EXPECT_EQ(next(open).result, -1);
}

}  // namespace
