// The sheet kernel: sheets made with their record, paper frame and drawing
// frame, and the current sheet layer they leave.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/sheetunits.h"
#include "db/figureread.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/deletes.h"
#include "layers/lists.h"
#include "layers/sheet.h"
#include "systemsets.h"
#include "view/paperframe.h"
#include "view/services.h"

namespace sheetkernel_test {
namespace {

// Creates and updates sheets through the kernel calls on the fixture's drawing, then checks them
// from the stored data instead of trusting the return code alone. What was drawn is read back as
// raw figure words by entryStream, the seven parameters by cwReadSheetView, and the current layer
// by b0GetCurLayerId. Unit mode, the paper frame switch and the view services are global state, so
// SetUp fixes them after the base fixture is ready and TearDown puts them back before the base is
// taken down.
class SheetKernel : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        kvtest::LayerDrawing::SetUp();
        ViewServices s{};
        awSetViewServices(&s);
        SheetUnitMode = 0;
    }
    void TearDown() override
    {
        awSetViewServices(nullptr);
        SheetUnitMode = 1;
        // A test may end with the paper frame switched off; clearing it here keeps the next test's
        // sheets from losing their paper.
        SheetNoPaperFrame = 0;
        kvtest::LayerDrawing::TearDown();
    }
    // The first entry's figure words of the sheet's cell on the named layer.
    static std::vector<double> entryStream(int32_t sheet, const char* layerName)
    {
        // Goes from layer name to the cell of that layer and sheet, to its first entry (relation
        // 4), to that entry's figure (relation 5). Any missing link gives an empty vector, so
        // empty means "nothing drawn here" without telling which link was absent.
        int32_t layer = 0, cell = 0;
        if (b0FindSheetLayer(layerName, -1, &layer) != 0 || layer == 0) return {};
        if (b0FindCell(1, layer, sheet, &cell) != 0 || cell == 0) return {};
        const int32_t entry = m_a4sf1(cell, 4);
        const int32_t figure = entry > 0 ? m_a4sf1(entry, 5) : 0;
        if (figure <= 0) return {};
        std::vector<double> out(64);
        int32_t words = 0, cursor = 0;
        if (a7ReadFigure(figure, out.data(), 64, &words, &cursor) != 0) return {};
        out.resize(static_cast<size_t>(words));
        return out;
    }
};

TEST_F(SheetKernel, PaperAndRangeFollowPaperOrientationAndScaledUnits)
{
    struct Case {
        const char* name;
        int32_t orientation, scale, units;
        double w, h, x0, y0, x1, y1;
    };
    // The range is the paper less its margins. "P": x from 20 to 210 - 5 = 205, y from 10 to 297 -
    // 10 = 287. "S" has the same paper and margins, but mode 1 multiplies by the scale: (210 - 5)
    // * 100 = 20500.
    const Case cases[] = {
        {"P", 1, 1, 0, 210, 297, 20, 10, 205, 287},
        {"L", 2, 1, 0, 297, 210, 20, 10, 292, 200},
        {"S", 1, 100, 1, 21000, 29700, 2000, 1000, 20500, 28700},
    };
    for (const Case& c : cases) {
        SheetUnitMode = c.units;
        const int32_t p[7] = {c.scale, 4, c.orientation, 10, 20, 10, 5};
        int32_t sheet = 0;
        ASSERT_EQ(cwCreateSheet(c.name, -1, p, 7, &sheet, 0), 0) << c.name;
        const std::vector<double> s = entryStream(sheet, "ST.用紙枠");
        ASSERT_EQ(s.size(), 18u) << c.name;
        const double paper[8] = {0, 0, c.w, 0, c.w, c.h, 0, c.h};
        const double range[8] = {c.x0, c.y0, c.x1, c.y0, c.x1, c.y1, c.x0, c.y1};
        // Words 0 and 9 precede the two rings of four corners, so the coordinates start at 1 and
        // 10, which makes 18 words in all.
        for (int i = 0; i < 8; ++i) {
            EXPECT_DOUBLE_EQ(s[1 + i], paper[i]) << c.name << i;
            EXPECT_DOUBLE_EQ(s[10 + i], range[i]) << c.name << i;
        }
        int32_t back[7];
        ASSERT_EQ(cwReadSheetView(sheet, back), 0);
        EXPECT_EQ(std::vector<int32_t>(back, back + 7), std::vector<int32_t>(p, p + 7));
        int32_t frame = 0;
        EXPECT_EQ(cwFindFrameEntry(sheet, &frame), 1);  // frame 0: none placed
    }
}

TEST_F(SheetKernel, BadParametersAndAnExistingNameChangeNothing)
{
    const int32_t groups = b0KindBlock(1)->groupCount;
    // Each row breaks one value only: orientation 3, scale 0, a top margin of -1, a right margin
    // of -2.
    const int32_t bad[][7] = {{1, 4, 3, 0, 0, 0, 0}, {0, 4, 1, 0, 0, 0, 0}, {1, 4, 1, -1, 0, 0, 0},
                              {1, 4, 1, 0, 0, 0, -2}};
    int32_t sheet = 9;
    for (const auto& p : bad) EXPECT_EQ(cwSheetKernel_Create("N", -1, p, 7, &sheet), 1);
    // Paper numbers run from 0 to 21 (A0 to A10, B0 to B10), so 22 is the first one past the end;
    // it has its own result, 4.
    const int32_t p[7] = {1, 22, 1, 0, 0, 0, 0};
    EXPECT_EQ(cwSheetKernel_Create("N", -1, p, 7, &sheet), 4);
    const int32_t good[7] = {1, 4, 1, 0, 0, 0, 0};
    EXPECT_EQ(cwSheetKernel_Create("N", -1, good, 6, &sheet), 1);
    // A taken name is not just refused: the output receives the id of the sheet that holds it.
    EXPECT_EQ(cwSheetKernel_Create("SHEET1", -1, good, 7, &sheet), 10);
    EXPECT_EQ(sheet, b0GetSheetGroupId(1));
    EXPECT_EQ(b0KindBlock(1)->groupCount, groups);
}

TEST_F(SheetKernel, NoPaperFrameSwitchLeavesThePaperLayerEmpty)
{
    cwSetNoPaperFrame(1);
    const int32_t p[7] = {1, 4, 1, 0, 0, 0, 0};
    int32_t sheet = 0;
    ASSERT_EQ(cwSheetKernel_Create("NP", -1, p, 7, &sheet), 0);
    // An empty stream alone could also mean that no sheet was made; the parameters read below show
    // that it exists with its record.
    EXPECT_TRUE(entryStream(sheet, "ST.用紙枠").empty());
    int32_t back[7];
    EXPECT_EQ(cwReadSheetView(sheet, back), 0);
}

TEST_F(SheetKernel, OnlySystemLayersGiveANewCurrentSheetLayer)
{
    layertest::SystemSets sets(dir_, db_->id(), layertest::kMeaningSets);
    const int32_t p[7] = {1, 4, 1, 0, 0, 0, 0};
    int32_t sheet = 0;
    ASSERT_EQ(cwCreateSheet("NEW", -1, p, 7, &sheet, -1), 0);
    int32_t current = 0;
    ASSERT_EQ(b0GetCurLayerId(1, &current), 0);
    ASSERT_GT(current, 0);
    EXPECT_EQ(b0IsSheetSysLayer(current), 0);
    char name[48] = {};
    int32_t length = 0;
    m_a5gnam2(current, name, 40, &length);
    // Only the first seven bytes are compared, so whatever follows the prefix is left open.
    EXPECT_EQ(std::string(name, 7), "STLAYER");
    // A second sheet keeps that layer.
    int32_t other = 0;
    // The current layer is now an ordinary one, so creating a sheet has no reason to make another.
    ASSERT_EQ(cwCreateSheet("NEW2", -1, p, 7, &other, 0), 0);
    int32_t again = 0;
    b0GetCurLayerId(1, &again);
    EXPECT_EQ(again, current);
}

}  // namespace
}  // namespace sheetkernel_test

namespace sheetkernel_test {
namespace {

TEST_F(SheetKernel, AnUpdateRewritesThePaperAndRefusesSheetsWithoutIt)
{
    const int32_t p[7] = {1, 4, 1, 0, 0, 0, 0};
    int32_t sheet = 0;
    ASSERT_EQ(cwSheetKernel_Create("UP", -1, p, 7, &sheet), 0);
    const int32_t q[7] = {1, 4, 2, 0, 0, 0, 0};
    // One call both renames the sheet and turns the paper from upright to landscape; the figure
    // and the name lookup below check one half each.
    ASSERT_EQ(m_cwSheetKernel_update("UP2", -1, q, 7, &sheet, 0), 0);
    const std::vector<double> s = entryStream(sheet, "ST.用紙枠");
    ASSERT_EQ(s.size(), 18u);
    // Words 5 and 6 are the paper's third corner, its width and height: 210 x 297 has become 297 x
    // 210.
    EXPECT_EQ(s[5], 297);
    EXPECT_EQ(s[6], 210);
    int32_t found = 0;
    cwgSheetNametoKer("UP2", -1, &found);
    EXPECT_EQ(found, sheet);
    EXPECT_EQ(m_cwSheetKernel_update("SHEET1", -1, q, 7, &sheet, 0), 10);
    // Made without a paper frame: no cells at all gives 1.
    cwSetNoPaperFrame(1);
    int32_t bare = 0;
    ASSERT_EQ(cwSheetKernel_Create("BARE", -1, p, 7, &bare), 0);
    // Switched back on before the update, so the refusal comes from what the sheet lacks and not
    // from the switch.
    cwSetNoPaperFrame(0);
    EXPECT_EQ(m_cwSheetKernel_update("BARE", -1, q, 7, &bare, 0), 1);
    // A drawing-frame cell but no paper frame gives 4.
    int32_t layer = 0, cell = 0;
    ASSERT_EQ(b0FindSheetLayer("ST.図面枠", -1, &layer), 0);
    ASSERT_EQ(b0FindOrNewCell(1, 2, layer, bare, &cell), 0);
    EXPECT_EQ(m_cwSheetKernel_update("BARE", -1, q, 7, &bare, 0), 4);
}

}  // namespace
}  // namespace sheetkernel_test
