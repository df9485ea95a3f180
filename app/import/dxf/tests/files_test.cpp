// Whole files of each encoding walked as the import walks them: header,
// classes, tables counted and read, images, block names, blocks, and the
// first entity's common groups.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dxf/attributes.h"
#include "dxf/groups.h"
#include "dxf/sections.h"
#include "dxf/state.h"
#include "dxf/tables.h"
#include "dxf_fixture.h"
#include "hlwa4/fileutil.h"

namespace {

struct Layer {
    std::string name;
    int32_t colour;
    std::string lineType;
};

struct Expected {
    const char* file;
    int32_t versionClass;
    std::vector<Layer> layers;
    int32_t warnings;
};

class DxfFileWalk : public ::testing::TestWithParam<Expected> {
protected:
    void SetUp() override { dxftest::freshState(); }
    void TearDown() override { dxftest::freshState(); }
};

TEST_P(DxfFileWalk, TablesAndTheFirstEntity)
{
    const Expected& x = GetParam();
    DxfImportState* st = bdImportState();
    std::strcpy(st->fileFolder, "C:\\data\\");
    FILE* f = nullptr;
    ASSERT_EQ(bdOpenDxfFile((std::string(KV_DXF_TEST_DATA) + "/" + x.file).c_str(), &f), 0);
    EXPECT_EQ(bdHeaderIn(f), 0);
    EXPECT_EQ(bdGetVersionClass(), x.versionClass);
    EXPECT_EQ(bdClassesSkip(f), 0);
    ASSERT_EQ(bdTablesCount(f), 0);
    ASSERT_EQ(bdAllocTables(), 0);
    ASSERT_EQ(bdTablesIn(f), 0);
    ASSERT_EQ(st->counts.layer, static_cast<int32_t>(x.layers.size()));
    for (size_t i = 0; i < x.layers.size(); ++i) {
        EXPECT_EQ(std::string(st->layers[i].drawingName), x.layers[i].name) << i;
        EXPECT_EQ(st->layers[i].colour, x.layers[i].colour) << i;
        EXPECT_EQ(std::string(st->layers[i].lineType), x.layers[i].lineType) << i;
    }
    ASSERT_EQ(st->counts.lineType, 2);
    EXPECT_EQ(st->lineTypes[1].number, 2);
    const int32_t at = m_aiftel(f);
    ASSERT_EQ(bdObjectsScan(f), 0);
    ASSERT_EQ(bdImageDefs()->count, 1);
    EXPECT_STREQ(bdImageDefs()->entries[0].path, "C:\\data\\photo.jpg");
    EXPECT_EQ(bdImageDefs()->entries[0].handle, 0x3A);
    m_aifsek(f, at, SEEK_SET);
    ASSERT_EQ(bdBlockNamesReg(f), 0);
    m_aifsek(f, at, SEEK_SET);
    EXPECT_EQ(bdGetWarning(), x.warnings);
    ASSERT_EQ(bdBlocksIn(f), 0);
    // No part is registered in this walk: DOOR's LINE is dropped.
    EXPECT_EQ(bdGetWarning(), 1);
    // The entities: their section, then the LINE on the last layer.
    int32_t code = 0;
    char value[8192];
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "SECTION");
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "ENTITIES");
    ASSERT_EQ(bdReadGroup(f, &code, value, sizeof value), 0);
    EXPECT_STREQ(value, "LINE");
    int32_t words[14];
    int32_t count = 0;
    int32_t layer = -9;
    double extrusion[3] = {0, 0, 1};
    while (bdReadGroup(f, &code, value, sizeof value) == 0 && code != 0)
        bdCommonGroup(code, value, words, 14, &count, &layer, extrusion);
    EXPECT_EQ(layer, static_cast<int32_t>(x.layers.size()) - 1);
    EXPECT_EQ(count, 6);
    std::fclose(f);
}

const std::string kWall = "\x95\xC7";  // 壁

INSTANTIATE_TEST_SUITE_P(
    Encodings, DxfFileWalk,
    ::testing::Values(Expected{"r12_cp932.dxf", 12, {{"0", 7, "CONTINUOUS"}, {kWall, 1, "DASHED"}}, 0},
                      Expected{"r2000_cp1252.dxf",
                               2000,
                               {{"0", 7, "CONTINUOUS"}, {kWall, 3, "DASHED"}, {"Caf?", 5, "CONTINUOUS"}},
                               1},
                      Expected{"r2007_utf8.dxf", 2000, {{"0", 7, "CONTINUOUS"}, {kWall, 2, "DASHED"}}, 0}));

TEST(DxfFileWalkBinary, IsRefused)
{
    FILE* f = nullptr;
    EXPECT_EQ(bdOpenDxfFile((std::string(KV_DXF_TEST_DATA) + "/binary.dxf").c_str(), &f), 12);
    EXPECT_EQ(f, nullptr);
}

}  // namespace
