// The layer table's entries drawn into a test-defined sub-window 70 over the
// scratch drawing: group headers with floor heights and FL, layer headers,
// state texts and colour marks, the current row and column in colour 113,
// the texts in 116 on cells of 125, against a reference picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <string>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/fonts.h"
#include "forms/install.h"
#include "forms/opening.h"
#include "forms/pool.h"
#include "kvtest/layerfixture.h"
#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "kvui/window.h"
#include "layers/services.h"
#include "window/gditext.h"

// window/frames.h names its frame kinds as db/modelinit.h names the document
// kinds, so the window layer's class registration is declared here alone.
extern "C" int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                     int32_t showCommand, kvui::Hwnd host);

namespace table_picture_cases {

class TablePicture : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        window_ = std::make_unique<kvtest::ScratchDatabase>(dir_.file("window"));
        int32_t previous = 0;
        m_a2xvcb(db_->id(), &previous);
        bxSetWindowDatabase(window_->id());
        ASSERT_EQ(myRegisterClasses(1, 0, "", kvui::SW_SHOWNORMAL, nullptr), 1);
        bxInstallToolkitServices();
        // Palette 0, NORIXCOL: a grey ramp with the shipped table's colours at 113, 116 and 125.
        std::vector<int32_t> colours(3 * 128);
        for (int i = 0; i < 128; ++i) colours[3 * i] = colours[3 * i + 1] = colours[3 * i + 2] = (i * 2) % 256;
        const int32_t highlight[3] = {255, 230, 150}, text[3] = {0, 0, 0}, normal[3] = {240, 240, 240};
        std::memcpy(&colours[3 * 113], highlight, sizeof highlight);
        std::memcpy(&colours[3 * 116], text, sizeof text);
        std::memcpy(&colours[3 * 125], normal, sizeof normal);
        ajwSetPalette(0, "NORIXCOL", colours.data(), 128);
    }
    void TearDown() override
    {
        bxSetWindowDatabase(0);
        int32_t previous = 0;
        window_.reset();
        m_a2xvcb(db_->id(), &previous);
        LayerDrawing::TearDown();
    }
    // Sub-window 70: cells (field 1), layer headers (2), group headers (3),
    // floor heights (8) and FL (9), 5 layer rows and 3 group columns.
    void defineTable()
    {
        ASSERT_EQ(bxDefineFont(1, "12ＭＳ ゴシック", 15), 0);
        ASSERT_EQ(bxDefineFont(3, "12ＭＳ ゴシック", 15), 0);
        ASSERT_EQ(bxDefineWindow(70, 10, 10, 300, 170), 0);
        ASSERT_EQ(bxSetWindowStyle(70, 3, 0, 1, 0, 0), 0);
        ASSERT_EQ(bxDefinePane(70, 1, 1, 0, 0, 300, 170), 0);
        ASSERT_EQ(bxSetPanePalette(70, 1, "NORIXCOL", 8), 0);
        ASSERT_EQ(bxSetPaneColour(70, 1, 125), 0);
        // field, x, y, width, height, rows, columns, cell width and height
        const int32_t fields[5][9] = {{1, 82, 62, 129, 95, 5, 3, 43, 19},
                                      {2, 4, 62, 74, 95, 5, 1, 74, 19},
                                      {3, 82, 4, 129, 19, 1, 3, 43, 19},
                                      {8, 82, 23, 129, 19, 1, 3, 43, 19},
                                      {9, 82, 42, 129, 19, 1, 3, 43, 19}};
        for (const auto& f : fields)
            ASSERT_EQ(bxDefineField(70, 1, f[0], f[1], f[2], f[3], f[4], f[5], f[6], 0, 0, f[7], f[8], 1), 0) << f[0];
        ASSERT_EQ(bxhdsp(70), 0);
    }
    std::unique_ptr<kvtest::ScratchDatabase> window_;
};

int32_t stateOf(int32_t, int32_t cell) { return cell % 10 - 2; }

TEST_F(TablePicture, HeadersStatesMarksAndTheCurrentPair)
{
    defineTable();

    LayerServices s{};
    s.b0LayerStateOfFig = stateOf;
    b0SetLayerServices(&s);
    // Colour marks: direct colours on two cells.
    const float red[3] = {1.0f, 0.0f, 0.0f}, green[3] = {0.0f, 0.6f, 0.0f};
    for (const auto& [layer, group, rgb] :
         {std::tuple{2, 2, red}, std::tuple{4, 4, green}}) {
        int32_t cell = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &cell);
        ASSERT_NE(cell, 0);
        int32_t element[6] = {74, 2, 0, 0, 0, 0};
        std::memcpy(&element[3], rgb, 12);
        ASSERT_EQ(b0MergeCellAttrs(cell, element, 6), 0);
    }
    ASSERT_EQ(b0SetCurrent(3, 3, 3), 0);
    LayerTableState& t = *b0LayerTableState();
    t.rows = 5;
    t.columns = 3;
    t.shown = 1;
    t.window = 70;
    b0KindBlock(3)->firstRow = 1;
    b0KindBlock(3)->firstColumn = 2;
    LayerTableTarget = 5;
    EXPECT_EQ(b0GroupCellChars(), 8);
    EXPECT_EQ(b0LayerNameChars(), 14);
    b0RedrawTableRange(0, 0, 2, 4);
    b0RedrawTableRange(1, 5, 0, 0);
    b0RedrawTableRange(1, 5, 2, 4);

    kvui::Hwnd pane = nullptr;
    bxPaneHandle(70, 1, &pane);
    ASSERT_NE(pane, nullptr);
    // The entries are drawn into the canvas's back buffer.
    kvui::Surface picture(300, 170);
    for (int y = 0; y < 170; ++y)
        for (int x = 0; x < 300; ++x) {
            int32_t c[3] = {0, 0, 0};
            ajwGetPixel(pane, x, y, c);
            picture.set(x, y, static_cast<uint32_t>(c[0]) << 16 | static_cast<uint32_t>(c[1]) << 8 |
                                  static_cast<uint32_t>(c[2]));
        }
    EXPECT_TRUE(kvtest::matchesReference(picture, std::string(KV_TEST_DATA) + "/layer-table.png", 0, 0));
    t = LayerTableState{0, 0, 0, 70};
    LayerTableTarget = 0;
}

TEST_F(TablePicture, SplittersOfTheHeaderBand)
{
    defineTable();
    b0LayerTableState()->columns = 3;
    int32_t x = 0, low = 0, high = 0, top = 0, bottom = 0;
    // The first splitter lies one pixel left of field 3 (x 82).
    EXPECT_EQ(b0SplitterHit(76, 10, &x, &low, &high, &top, &bottom), 0);
    ASSERT_EQ(b0SplitterHit(81, 10, &x, &low, &high, &top, &bottom), 1);
    EXPECT_EQ(x, 81);
    EXPECT_EQ(low, 4 + 65);
    EXPECT_EQ(high, 4 + 215);
    EXPECT_EQ(top, 4);
    ASSERT_EQ(b0SplitterHit(81 + 43 + 3, 30, &x, &low, &high, &top, &bottom), 2);
    EXPECT_EQ(x, 82);
    EXPECT_EQ(low, 82 + 34);
    EXPECT_EQ(high, 82 + 204);
    // Below the FL row (model: field 9 ends at 61) by more than 4 pixels.
    EXPECT_EQ(b0SplitterHit(81, 70, &x, &low, &high, &top, &bottom), 0);
    b0LayerTableState()->columns = 0;
}

}  // namespace table_picture_cases
