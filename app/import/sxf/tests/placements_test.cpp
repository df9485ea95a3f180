// SXF placements: predefined symbols kept as parts and placed as point
// members, and sub-figures placed by name as parts or brought to the
// sheet's scale.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "hlwa4/relation.h"
#include "importfixture.h"
#include "layers/sheet.h"
#include "partsdouble.h"
#include "streamwords.h"
#include "sxf/features.h"
#include "sxf/placements.h"
#include "sxf/sheet.h"
#include "sxf/subfigures.h"

namespace sxf_placements_test {

using namespace sxftest;

// "SXF既定義シンボル" (Shift-JIS).
const std::string kSymbolClass = "SXF\x8a\xf9\x92\xe8\x8b\x60\x83\x56\x83\x93\x83\x7b\x83\x8b";

int32_t code(double w) { return halves(w).a; }
int32_t count(double w) { return halves(w).b; }

class SxfPlacements : public SxfDrawing {
protected:
    void SetUp() override
    {
        SxfDrawing::SetUp();
        installPartsNames();
        kv::sxf::bkiAssemblyTableClear();
        kv::sxf::bkiPlacement() = kv::sxf::SxfSheetPlacement{};
        kv::sxf::bkiPlacement().mode = 1;
        for (int32_t& c : kv::sxf::bkiState().partClasses) c = 0;
    }
    void TearDown() override
    {
        kv::lateTable<PartsApi>().install(nullptr);
        kv::sxf::bkiAssemblyTableClear();
        kv::sxf::bkiPlacement() = kv::sxf::SxfSheetPlacement{};
        SxfDrawing::TearDown();
    }
    int32_t feature(const char* kind, const void* record, int32_t capacity = 400)
    {
        out.assign(static_cast<size_t>(capacity) + 4, -7.0);
        written = -1;
        int32_t cell = -1;
        return bkiFeature(kind, record, &cell, out.data(), capacity, &written);
    }
    static SxfSymbolRecord symbol(const char* name, int32_t colourFlag, int32_t colour)
    {
        SxfSymbolRecord r{};
        r.layer = 1;
        r.colourFlag = colourFlag;
        r.colour = colour;
        std::strcpy(r.name, name);
        r.x = 10, r.y = 20, r.angle = 90, r.scale = 2;
        return r;
    }
    static SxfLocateRecord locate(const std::string& name, double sx, double sy)
    {
        SxfLocateRecord r{};
        r.layer = 1;
        std::memcpy(r.name, name.data(), name.size());
        r.x = 1, r.y = 2, r.angle = 0, r.scaleX = sx, r.scaleY = sy;
        return r;
    }
    // A part of the import's first sub-figure class under its part name.
    int32_t subFigurePart(const std::string& name)
    {
        char part[kv::sxf::kPartNameWidth + 1] = {};
        int32_t length = 0;
        EXPECT_EQ(bkiAddSubFigureName(1, name.c_str(), part, kv::sxf::kPartNameWidth, &length), 0);
        int32_t& cls = kv::sxf::bkiState().partClasses[0];
        if (cls == 0) cls = newNamesRecord();
        const int32_t id = newNamesRecord();
        g_names.parts[{cls, std::string(part, static_cast<size_t>(length))}] = id;
        kv::sxf::bkiAssemblies().entries.back().partId = id;
        return id;
    }
    // A line (0, 0)-(10, 20) filed in the sheet, as an image's element.
    int32_t sheetElement()
    {
        const int32_t cell = bkiTargetCell(0, 0);
        double s[5] = {};
        const int32_t h[2] = {10005, 4};
        std::memcpy(s, h, sizeof h);
        s[3] = 10, s[4] = 20;
        int32_t element = 0;
        EXPECT_EQ(b0cokl(cell, s, 5, &element), 0);
        return element;
    }
    std::vector<double> lineOf(int32_t element) { return firstLine(figureOfEntry(element)); }

    std::vector<double> out;
    int32_t written = 0;
};

TEST_F(SxfPlacements, ASymbolIsBuiltOnceAsAPartAndPlacedAsAPointMember)
{
    const SxfSymbolRecord r = symbol("sxf_hatch_style_8_symbol", 0, 3);
    ASSERT_EQ(feature("EXTERNALLY_DEFINED_SYMBOL", &r), 0);
    ASSERT_EQ(written, 10);  // colour flag 0: no colour bracket
    ASSERT_EQ(g_names.classes.count(kSymbolClass), 1u);
    const int32_t cls = g_names.classes.at(kSymbolClass);
    const int32_t part = g_names.parts.at({cls, "sxf_hatch_style_8_symbol"});
    EXPECT_EQ(code(out[0]), 10100);
    EXPECT_EQ(count(out[0]), 9);
    EXPECT_EQ(halves(out[1]).a, part);
    EXPECT_EQ(halves(out[1]).b, 0);
    const double expected[8] = {10, 20, 0, 1, -1, 0, 2, 2};
    for (int32_t i = 0; i < 8; ++i) EXPECT_NEAR(out[2 + i], expected[i], 1e-12) << i;
    // The part's member record holds the built symbol.
    const int32_t member = m_a4sf1(part, 8);
    ASSERT_GT(member, 0);
    const std::vector<double> figure = figureOfEntry(member);
    ASSERT_FALSE(figure.empty());
    EXPECT_EQ(code(figure[0]), 10035);
    EXPECT_EQ(count(figure[0]), 28);

    // Again, coloured this time: only the point member, in its colour, and
    // brought to the drawing unit like every figure.
    kv::sxf::bkiState().ImportUnitDivisor = 0.5;
    kv::sxf::bkiState().workDatabase += 1000;  // another import: the divisor is read afresh
    const SxfSymbolRecord again = symbol("sxf_hatch_style_8_symbol", 1, 3);
    ASSERT_EQ(feature("EXTERNALLY_DEFINED_SYMBOL", &again), 0);
    EXPECT_EQ(g_names.registered, 1);
    EXPECT_EQ(code(out[0]), 137);
    const size_t at = 2 + static_cast<size_t>(halves(out[1]).a);
    ASSERT_EQ(code(out[at]), 10100);
    EXPECT_EQ(halves(out[at + 1]).a, part);
    EXPECT_NEAR(out[at + 2], 20, 1e-9);
    EXPECT_NEAR(out[at + 3], 40, 1e-9);
    EXPECT_EQ(code(out[at + 10]), 138);
    EXPECT_EQ(written, static_cast<int32_t>(at + 12));
}

TEST_F(SxfPlacements, AnUnknownSymbolIsItsTextInPlace)
{
    const SxfSymbolRecord r = symbol("no_such_symbol", 0, 0);
    ASSERT_EQ(feature("EXTERNALLY_DEFINED_SYMBOL", &r), 0);
    EXPECT_EQ(code(out[0]), 10047);
    EXPECT_EQ(written, count(out[0]) + 1);
    EXPECT_EQ(g_names.registered, 0);
    // No room for the point member or the text.
    for (const char* name : {"sxf_hatch_style_7_symbol", "no_such_symbol"}) {
        SCOPED_TRACE(name);
        const SxfSymbolRecord s = symbol(name, 0, 0);
        int32_t cell = 0, n = -1;
        std::vector<double> small(12, -7.0);
        EXPECT_EQ(bkiDEFS(&s, &cell, small.data(), 9, &n), 1);
        EXPECT_EQ(small[9], -7.0);
    }
}

TEST_F(SxfPlacements, SubFiguresArePlacedByTheirPartNames)
{
    const std::string longName(30, 'A');
    const int32_t shortPart = subFigurePart(longName);
    const int32_t plain = subFigurePart("PLAN");
    struct Case {
        std::string name;
        double sx, sy;
        int32_t part;
    };
    const Case cases[] = {{longName, 1, 1, shortPart}, {"PLAN", 2, 3, plain}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SxfLocateRecord r = locate(c.name, c.sx, c.sy);
        ASSERT_EQ(feature("SFIG_LOCATE", &r), 0);
        ASSERT_EQ(written, 10);
        EXPECT_EQ(code(out[0]), 10100);
        EXPECT_EQ(halves(out[1]).a, c.part);
        EXPECT_EQ(out[2], 1);
        EXPECT_EQ(out[3], 2);
        EXPECT_EQ(out[8], c.sx);
        EXPECT_EQ(out[9], c.sy);
    }
    // In a drawing unit of a hundredth the placement moves there, and its
    // factors stay as the file gives them: the part's figures came in at
    // that unit already.
    kv::sxf::bkiState().ImportUnitDivisor = 0.01;
    kv::sxf::bkiState().workDatabase += 1000;
    const SxfLocateRecord scaled = locate("PLAN", 2, 3);
    ASSERT_EQ(feature("SFIG_LOCATE", &scaled), 0);
    EXPECT_NEAR(out[2], 100, 1e-9);
    EXPECT_NEAR(out[3], 200, 1e-9);
    EXPECT_EQ(out[8], 2);
    EXPECT_EQ(out[9], 3);
    // A long name the table does not hold, and a name of no part or
    // assembly: the placement's failure.
    for (const std::string& name : {std::string(30, 'B'), std::string("NOWHERE")}) {
        const SxfLocateRecord r = locate(name, 1, 1);
        EXPECT_EQ(feature("SFIG_LOCATE", &r), 9);
        int32_t target = 0;
        EXPECT_EQ(bkiFindTarget(name.c_str(), &target), 4);
    }
    // A class whose part file does not open.
    g_names.failOpen = kv::sxf::bkiState().partClasses[0];
    int32_t target = 0;
    EXPECT_EQ(bkiFindTarget("PLAN", &target), 3);
}

TEST_F(SxfPlacements, APartsImagesGrowWithItsPlacement)
{
    const int32_t part = subFigurePart("PLAN");
    const int32_t image = sheetElement();
    char unused[kv::sxf::kPartNameWidth + 1];
    int32_t length = 0;
    ASSERT_EQ(bkiAddSubFigureName(-1, "$$RASTER$$img.bmp", unused, kv::sxf::kPartNameWidth, &length), 0);
    kv::sxf::bkiAssemblies().entries.back().figureRef = -image;
    kv::sxf::bkiAssemblies().entries.back().partId = part;
    // An entry of the part without an element (-1) has nothing to scale.
    ASSERT_EQ(bkiAddSubFigureName(-1, "$$RASTER$$none.bmp", unused, kv::sxf::kPartNameWidth, &length), 0);
    kv::sxf::bkiAssemblies().entries.back().partId = part;
    ASSERT_EQ(kv::sxf::bkiAssemblies().entries.back().figureRef, -1);
    const SxfLocateRecord r = locate("PLAN", 3, 1);
    ASSERT_EQ(feature("SFIG_LOCATE", &r), 0);
    EXPECT_EQ(written, 10);
    EXPECT_EQ(lineOf(image), (std::vector<double>{0, 0, 30, 60}));
}

TEST_F(SxfPlacements, AnAssemblyThatIsNoPartIsBroughtToTheSheetsScale)
{
    const int32_t image = sheetElement();
    char unused[kv::sxf::kPartNameWidth + 1];
    int32_t length = 0;
    ASSERT_EQ(bkiAddSubFigureName(-1, "IMAGE", unused, kv::sxf::kPartNameWidth, &length), 0);
    kv::sxf::bkiAssemblies().entries.back().figureRef = -image;
    int32_t view[7] = {0, 3, 1, 0, 0, 0, 0};
    struct Case {
        int32_t scale;
        std::vector<double> line;
    };
    // The scale is the view record's first value; 0 (none) leaves the figure.
    const Case cases[] = {{0, {0, 0, 10, 20}}, {10, {0, 0, 1, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        view[0] = c.scale;
        ASSERT_EQ(cwSetSheetParams(sheet, view), 0);
        const SxfLocateRecord r = locate("IMAGE", 1, 1);
        ASSERT_EQ(feature("SFIG_LOCATE", &r), 0);
        EXPECT_EQ(written, 0);
        EXPECT_EQ(lineOf(image), c.line);
    }
    // Without a sheet placement the entry takes the assembly being read.
    kv::sxf::bkiPlacement().mode = 0;
    kv::sxf::bkiState().assemblyTarget = 77;
    const SxfLocateRecord r = locate("IMAGE", 1, 1);
    ASSERT_EQ(feature("SFIG_LOCATE", &r), 0);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(kv::sxf::bkiAssemblies().entries.back().partId, 77);
    kv::sxf::bkiState().assemblyTarget = 0;
}

}  // namespace sxf_placements_test
