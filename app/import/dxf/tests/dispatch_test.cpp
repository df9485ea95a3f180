// The entity dispatcher and the entity loop over small DXF texts.
#include <gtest/gtest.h>

#include <string>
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
        {"0\n3DSOLID\n1\nxyz\n", 1},
        {"0\nREGION\n1\nxyz\n", 1},
        {"0\nSPLINE\n10\n1\n", 1},
        {"0\nVIEWPORT\n10\n1\n", 0},
        {"0\nPOLYLINE\n66\n1\n0\nVERTEX\n10\n1\n0\nVERTEX\n10\n2\n0\nSEQEND\n", 1},
        {"0\nINSERT\n2\nBLK\n", 1},
        {"999\na comment\n5\n1F\n", 0},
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

}  // namespace
