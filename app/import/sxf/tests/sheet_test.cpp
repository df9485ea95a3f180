// The sheet pass on files of the test writer: the sheet's free name, its
// paper and orientation, the scale and placement of the main drawing; the
// sheet's own figures; the classes of sub-figure names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwaz/log.h"
#include "importfixture.h"
#include "jww/frame.h"
#include "sxf/options.h"
#include "sxf/sheet.h"

namespace {

using namespace sxftest;
using kv::sxf::bkiPlacement;

class SxfSheet : public SxfDrawing {
protected:
    void TearDown() override
    {
        bkOptionSet(kv::sxf::kSxfSheetNameFromFile, 0);
        SxfDrawing::TearDown();
    }
    // The sheet pass over w: its result, the name and the record.
    int32_t pass(const Writer& w, const char* path = "C:\\data\\plan.sfc")
    {
        open(w);
        int32_t length = -1;
        std::memset(name, 0, sizeof name);
        std::memset(record, 0x55, sizeof record);
        const int32_t r = bkiSheetPass(path, name, &length, record);
        EXPECT_EQ(length, static_cast<int32_t>(std::strlen(name)));
        return r;
    }
    void makeSheet(const char* n)
    {
        const int32_t p[7] = {1, 4, 1, 0, 0, 0, 0};
        int32_t made = 0;
        ASSERT_EQ(cwSheetKernel_Create(n, -1, p, 7, &made), 0) << n;
    }
    // The point p carried by the stored placement frame.
    static std::vector<double> placed(double x, double y)
    {
        const double* f = bkiPlacement().frame;
        const double dx = x - f[0], dy = y - f[1];
        return {f[3] * dx + f[4] * dy, f[6] * dx + f[7] * dy};
    }

    char name[64] = {};
    int32_t record[7] = {};
};

// n double-byte characters (Shift-JIS "あ").
std::string wide(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += "\x82\xa0";
    return s;
}

TEST_F(SxfSheet, TheNameIsMadeFreeAmongTheDrawingsSheets)
{
    struct Case {
        std::vector<std::string> existing;
        std::string given;
        std::string expected;
    };
    const std::string long40(40, 'n');
    const std::string cut34 = std::string(34, 'n');
    const Case cases[] = {
        {{}, "", "SHEET"},
        {{"SHEET"}, "", "SHEET_001"},
        {{"SHEET", "SHEET_001"}, "", "SHEET_002"},
        {{}, long40, std::string(38, 'n')},
        {{}, "a" + wide(20), "a" + wide(18)},  // no character split at byte 38
        {{"\x82\xa0"}, "\x82\xa0", "\x82\xa0_001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        TearDown();
        SetUp();
        for (const std::string& e : c.existing) makeSheet(e.c_str());
        Writer w;
        addSheet(w, c.given, 3, 0);
        ASSERT_EQ(pass(w), 0);
        EXPECT_EQ(std::string(name), c.expected);
    }
    // A long name that clashes is cut to 34 bytes before its counter.
    TearDown();
    SetUp();
    makeSheet(std::string(38, 'n').c_str());
    Writer w;
    addSheet(w, long40, 3, 0);
    ASSERT_EQ(pass(w), 0);
    EXPECT_EQ(std::string(name), cut34 + "_001");
}

TEST_F(SxfSheet, TheNameCanComeFromTheFile)
{
    ASSERT_EQ(bkOptionSet(kv::sxf::kSxfSheetNameFromFile, 1), 0);
    Writer w;
    addSheet(w, "inside", 3, 0);
    ASSERT_EQ(pass(w, "C:\\data\\plan01.sfc"), 0);
    EXPECT_STREQ(name, "plan01");
    SXFclose_part21();
    ASSERT_EQ(pass(w, "/data/b.sfc"), 0);
    EXPECT_STREQ(name, "b");
    // Nothing is left of ".sfc": no sheet can be looked up by that name.
    SXFclose_part21();
    azerr = 0;
    EXPECT_EQ(pass(w, "C:\\data\\.sfc"), 2);
    EXPECT_EQ(azerr, 2);
}

TEST_F(SxfSheet, PaperAndOrientationAndTheNearestFreeSize)
{
    struct Case {
        int32_t paper, orientation, width, height;
        int32_t expectedPaper, expectedOrientation;
    };
    const Case cases[] = {
        {3, 0, 0, 0, 3, 1},     {4, 1, 0, 0, 4, 2},      {9, 0, 420, 297, 3, 2},  // A3 lying: exact
        {9, 0, 297, 420, 3, 1}, {9, 0, 500, 500, 14, 1},  // B3 is 151 off both ways: the first kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        TearDown();
        SetUp();
        Writer w;
        addSheet(w, "S", c.paper, c.orientation, c.width, c.height);
        ASSERT_EQ(pass(w), 0);
        EXPECT_EQ(record[0], 0);
        EXPECT_EQ(record[1], c.expectedPaper);
        EXPECT_EQ(record[2], c.expectedOrientation);
    }
}

TEST_F(SxfSheet, TheFirstPlainPlacementGivesScaleAndFrame)
{
    struct Case {
        double x, y, angle, ratio;
        int32_t scale, mode;
        double px, py;  // where the sub-figure's (0, 0) lands
    };
    const Case cases[] = {
        {30, 60, 0, 0.3, 3, 1, 100, 200},
        {0, 0, 0, 0.01, 100, -1, 0, 0},
        {0, 0, 0, 1e-300, 0, -1, 0, 0},  // no int holds the scale
        {10, 0, 90, 1, 1, 1, 10, 0},     // last: checked once more below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        TearDown();
        SetUp();
        Writer w;
        addLocate(w, "$$ATRF$$", 1, 1, 0, 1);  // an attribute holder: not a placement
        addLocate(w, "main", c.x, c.y, c.angle, c.ratio);
        w.add("attribute_feature", {I(1)});
        addSheet(w, "S", 3, 0);
        ASSERT_EQ(pass(w), 0);
        EXPECT_EQ(record[0], c.scale);
        EXPECT_EQ(bkiPlacement().mode, c.mode);
        EXPECT_STREQ(bkiPlacement().name, "main");
        if (c.mode == 1) {
            const auto p = placed(0, 0);
            EXPECT_NEAR(p[0], c.px, 1e-9);
            EXPECT_NEAR(p[1], c.py, 1e-9);
        }
    }
    // The rotated one carries (1, 0) a quarter turn on.
    const auto p = placed(1, 0);
    EXPECT_NEAR(p[0], 10, 1e-9);
    EXPECT_NEAR(p[1], 1, 1e-9);
}

TEST_F(SxfSheet, ASecondPlacementOrAFigureClearsThePlacement)
{
    for (const bool lineFirst : {false, true}) {
        SCOPED_TRACE(lineFirst);
        TearDown();
        SetUp();
        Writer w;
        if (lineFirst) addLine(w, 1, 0, 0, 10, 0);
        addLocate(w, "a", 30, 60, 0, 0.5);
        if (!lineFirst) addLocate(w, "b", 0, 0, 0, 1);
        addSheet(w, "S", 3, 0);
        ASSERT_EQ(pass(w), 0);
        EXPECT_EQ(bkiPlacement().mode, 0);
        EXPECT_STREQ(bkiPlacement().name, "");
        EXPECT_EQ(record[0], 0);
    }
}

TEST_F(SxfSheet, AFileWithoutSheetFails)
{
    Writer w;
    w.add("sfig_org_feature", {T("a"), I(1)});
    azerr = 0;
    EXPECT_EQ(pass(w), 2);
    EXPECT_EQ(azerr, 2);
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 43);
}

// The sheet's figures: the line goes into its layer's cell, or "ST0" for
// an unknown layer; placements of the main drawing and attributes are not
// figures.
TEST_F(SxfSheet, TheSheetsFiguresAreStoredInTheirCells)
{
    Writer w;
    addLayer(w, "wall");
    addLine(w, 1, 5, 5, 6, 6);  // a curve's and a sub-figure's figures are not the sheet's
    w.add("composite_curve_org_feature", {I(0), I(0), I(0), I(1)});
    addLine(w, 1, 7, 7, 8, 8);
    w.add("sfig_org_feature", {T("main"), I(1)});
    addLine(w, 1, 0, 0, 10, 0);
    addLine(w, 7, 1, 2, 3, 4);
    addLocate(w, "main", 0, 0, 0, 1);
    w.add("attribute_feature", {I(1)});
    addSheet(w, "S", 3, 0);
    open(w);
    ASSERT_EQ(bkiLayerTable(), 0);
    bkiSkipToSheet();
    bkiPlacement().mode = -1;
    std::strcpy(bkiPlacement().name, "main");
    EXPECT_EQ(bkiSheetFigures(), 0);
    EXPECT_EQ(kv::sxf::bkiState().stage, 32);
    const auto wall = figuresOf(cellOf("STwall"));
    ASSERT_EQ(wall.size(), 1u);
    EXPECT_EQ(firstLine(wall[0]), (std::vector<double>{0, 0, 10, 0}));
    const auto st0 = figuresOf(cellOf("ST0"));
    ASSERT_EQ(st0.size(), 1u);
    EXPECT_EQ(firstLine(st0[0]), (std::vector<double>{1, 2, 3, 4}));
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 0);
}

TEST_F(SxfSheet, AFigureThatCannotBeStoredIsLoggedAndThePassGoesOn)
{
    Writer w;
    addLine(w, 1, 0, 0, 10, 0);
    addLine(w, 2, 1, 2, 3, 4);
    addSheet(w, "S", 3, 0);
    open(w);
    // Layer 1's "cell" is the sheet itself, which files no figures.
    ASSERT_EQ(bkiAddLayerEntry(sheet, 1), 0);
    bkiSkipToSheet();
    const std::string text = logOf([] { EXPECT_EQ(bkiSheetFigures(), 0); });
    EXPECT_NE(text.find("図形の生成に失敗しました。 ST"), std::string::npos) << text;
    EXPECT_EQ(kv::sxf::bkiState().codes.FeatureFailureCode, 30);
    EXPECT_EQ(figuresOf(cellOf("ST0")).size(), 1u);
}

TEST(SxfNameClass, NamesStandForImagesColoursAndAttributeHolders)
{
    struct Case {
        std::string name;
        int32_t cls;
        std::string value;
    };
    // "背景色$$色$$" and "画像$$" in Shift-JIS.
    const std::string background = "\x94\x77\x8c\x69\x90\x46$$\x90\x46$$";
    const std::string image = "\x89\xe6\x91\x9c$$";
    const Case cases[] = {
        {"$$RASTER$$ab.bmp", 1, "ab.bmp"},
        {"$$RASTER$$a.bm", 0, ""},
        {"$$ATRU$$x$$" + background + "255_255_255", 2, "255_255_255"},
        {"$$ATRU$$x$$" + background, 0, ""},
        {"$$ATRU$$x$$y$$" + image + "p.jpg", 1, "p.jpg"},
        {"$$ATRU$$x$$y$$" + image + "p.j", 0, ""},
        {"$$ATRF$$", 3, ""},
        {"$$ATRS$$", 4, ""},
        {"$$ATR$$", 0, ""},
        {"\x95\x94\x95\x69\x41", 0, ""},  // 部品A
        {"RASTER$$ab.bmp", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t cls = -1, length = -1;
        char value[64] = "junk";
        EXPECT_EQ(bkiNameClass(c.name.c_str(), &cls, value, sizeof value, &length), 0);
        EXPECT_EQ(cls, c.cls);
        EXPECT_EQ(std::string(value, static_cast<size_t>(length)), c.value);
    }
    int32_t cls = -1, length = 0;
    char small[6] = {};
    azerr = 0;
    EXPECT_EQ(bkiNameClass("$$RASTER$$ab.bmp", &cls, small, sizeof small, &length), 1);
    EXPECT_EQ(azerr, 1);
    EXPECT_EQ(cls, -1);
}

}  // namespace
