// Filling a view window's element index on the layer drawing: which cells a
// new window registers by its kind and the display scopes, a sheet window's
// scale, clip and relation-8 cells, and a stored sub-view's KER marks. The
// model display's entry set-up and list building are recorded doubles; the
// element index is the view core's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>
#include <vector>

#include "edit/attrs.h"
#include "edit/edithooks.h"
#include "edit/services.h"
#include "edit/windows.h"
#include "entrywriter.h"
#include "hlwa4/record.h"
#include "hlwa4/relation.h"
#include "hlwaz/status.h"
#include "kvtest/layerfixture.h"
#include "layers/current.h"
#include "layers/model.h"
#include "shell/services.h"
#include "view/keyset.h"
#include "view/limits.h"
#include "view/projection.h"
#include "view/register.h"
#include "view/sheetbind.h"
#include "view/table.h"

namespace {

struct Recorded {
    std::vector<std::pair<int32_t, int32_t>> entries;  // (window, cell) set up
    std::vector<int32_t> figures;                      // handed to the list build
    int32_t set = 0;                                   // the view's attribute set
} gR;

class Registering : public kvtest::LayerDrawing {
protected:
    void SetUp() override
    {
        LayerDrawing::SetUp();
        edittest::bindEntryWriter();
        gR = Recorded{};
        ShellServices s = shellServices();
        s.aoDrawList = [](const int32_t* entry, int32_t window, int32_t) {
            gR.entries.emplace_back(window, entry[0]);
            return int32_t{0};
        };
        s.aodpkd = [](const int32_t*, const int32_t* figures, int32_t count) {
            gR.figures.insert(gR.figures.end(), figures, figures + count);
        };
        setShellServices(&s);
        kv::edit::EditSheetHooks e{};
        e.b0GetSheetScale = [](int32_t, double* scale) {
            *scale = 2.5;
            return int32_t{0};
        };
        e.arGetOrMakeSet = [](int32_t, int32_t* set) {
            *set = gR.set;
            return int32_t{gR.set > 0 ? 0 : 1};
        };
        kv::edit::setEditSheetHooks(&e);
    }
    void TearDown() override
    {
        setShellServices(nullptr);
        kv::edit::setEditSheetHooks(nullptr);
        LayerDrawing::TearDown();
    }

    // Window n of a kind and function with a frame no window is behind.
    static int32_t window(int32_t n, int32_t kind, int32_t func, int32_t parent = 0)
    {
        ViewWinDesc desc;
        desc.kind = kind;
        desc.func = func;
        desc.width = 200;
        desc.height = 100;
        desc.parentWin = parent;
        desc.frame = reinterpret_cast<kvui::Hwnd>(static_cast<uintptr_t>(0x1000 + n));
        return awRegisterWin(n, &desc) == 0 ? n : 0;
    }
    static int32_t cell(int32_t layer, int32_t group)
    {
        int32_t c = 0;
        b0FindCell(3, b0GetLayerId(3, layer), b0GetGroupId(3, group), &c);
        return c;
    }
    static std::vector<int32_t> cellsSetUp(int32_t w)
    {
        std::vector<int32_t> out;
        for (const auto& [window, c] : gR.entries)
            if (window == w) out.push_back(c);
        return out;
    }
    static std::vector<int32_t> allCells()
    {
        std::vector<int32_t> out;
        for (const CellSpec& c : kCells) out.push_back(cell(c.layer, c.group));
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<int32_t> sorted(std::vector<int32_t> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    static int32_t elementCount()
    {
        int32_t n = 0;
        for (const CellSpec& c : kCells) n += c.figures;
        return n;
    }
};

TEST_F(Registering, AModelWindowTakesTheCellsItsScopeNames)
{
    ASSERT_EQ(window(1, 3, 1), 1);
    // Scope 1: every model cell, with the figures of all their elements.
    EXPECT_EQ(B0SKHJ(1), 0);
    EXPECT_EQ(sorted(cellsSetUp(1)), allCells());
    EXPECT_EQ(static_cast<int32_t>(gR.figures.size()), elementCount());

    // Scope 2: nothing; any other scope: the current model cell only.
    ASSERT_EQ(window(2, 3, 1), 2);
    b0SetLayerDispScope(0);
    gR = Recorded{};
    b0SetNewWinScope(2);
    EXPECT_EQ(B0SKHJ(2), 0);
    EXPECT_TRUE(gR.entries.empty());
    b0SetNewWinScope(0);
    ASSERT_EQ(b0SetCurrent(3, 4, 4), 0);
    EXPECT_EQ(B0SKHJ(2), 0);
    EXPECT_EQ(cellsSetUp(2), std::vector<int32_t>{cell(4, 4)});
    EXPECT_EQ(gR.figures.size(), 3u);
    // A current layer and group without a cell: nothing.
    gR = Recorded{};
    ASSERT_EQ(b0SetCurrent(3, 1, 1), 0);
    EXPECT_EQ(B0SKHJ(2), 0);
    EXPECT_TRUE(gR.entries.empty());
}

TEST_F(Registering, APlainDrawingWindowStaysEmpty)
{
    ASSERT_EQ(window(1, 2, 1), 1);
    EXPECT_EQ(B0SKHJ(1), 0);
    EXPECT_TRUE(gR.entries.empty());
    EXPECT_TRUE(gR.figures.empty());
}

TEST_F(Registering, ASheetWithoutAListTakesItsRelationEightCellsItsScaleAndClip)
{
    int32_t sheet = 0;
    ASSERT_EQ(m_a4cd(&sheet), 0);
    const int32_t a = cell(2, 2), b = cell(4, 4);
    m_a4l(sheet, 8, a, 7);
    m_a4l(sheet, 8, b, 7);
    const double box[4] = {-10, -20, 30, 40};
    ASSERT_EQ(b0PutViewClip(0, sheet, 1, box), 0);
    ASSERT_EQ(window(3, 1, 12), 3);
    const int32_t binding[7] = {1, 0, 0, 0, 0, 200, 100};
    ASSERT_EQ(awBindSheetView(3, binding, sheet), 0);

    EXPECT_EQ(B0SKHJ(3), 0);
    EXPECT_EQ(sorted(cellsSetUp(3)), sorted({a, b}));
    EXPECT_EQ(gR.figures.size(), 5u);
    EXPECT_DOUBLE_EQ(awSheetDrawScale(3), 2.5);
    int32_t kind = -1;
    double clip[4] = {};
    awGetWinClip(3, &kind, clip);
    EXPECT_EQ(kind, 1);
    EXPECT_DOUBLE_EQ(clip[0], -10);
    EXPECT_DOUBLE_EQ(clip[3], 40);

    // (Window 1 keeps its scale 1 whatever it shows: the sheet is window 3.)
    // A sheet whose scale cannot be read keeps the window's.
    kv::edit::EditSheetHooks e = kv::edit::editSheetHooks();
    e.b0GetSheetScale = [](int32_t, double* scale) {
        *scale = 7;
        return int32_t{1};
    };
    kv::edit::setEditSheetHooks(&e);
    EXPECT_EQ(B0SKHJ(3), 0);
    EXPECT_DOUBLE_EQ(awSheetDrawScale(3), 2.5);
}

TEST_F(Registering, AStoredSubViewMarksItsKerTargets)
{
    const int32_t c = cell(4, 4);
    int32_t elements[4] = {}, n = 0, cursor = 0;
    m_a4sfh(c, 4, elements, 4, 1, &n, &cursor);
    ASSERT_EQ(n, 3);
    auto figureOf = [](int32_t e) {
        int32_t ids[2] = {}, k = 0, at = 0;
        m_a4sf(e, 5, ids, 2, &k, &at);
        return k > 0 ? ids[0] : 0;
    };
    const int32_t marked = figureOf(elements[0]), plain = figureOf(elements[1]);
    ASSERT_EQ(m_a4gcc(marked), 10);

    // The sheet window, the sub-view on it and its view record with a stored
    // target list naming the cell and a KER list naming one figure and junk.
    int32_t sheet = 0, view = 0, set = 0;
    ASSERT_EQ(m_a4cd(&sheet), 0);
    ASSERT_EQ(m_a4cd(&view), 0);
    ASSERT_EQ(m_a4cd(&set), 0);
    gR.set = set;
    ASSERT_EQ(window(1, 1, 12), 1);
    const int32_t binding[7] = {1, 0, 0, 0, 0, 200, 100};
    ASSERT_EQ(awBindSheetView(1, binding, sheet), 0);
    ASSERT_EQ(window(2, 3, 1, 1), 2);
    kv::view::table().subViewState[1] = -2;
    awSetViewRecord(2, view);
    ASSERT_EQ(awSubViewState(2), -2);
    float depth = 0.65f;
    int32_t depthBits = 0;
    std::memcpy(&depthBits, &depth, 4);
    const int32_t targets[5] = {c, 4, 7, depthBits, 0};
    ASSERT_EQ(b0PutAttrValueAt(set, 1, 49008, 1, targets, sizeof targets), 0);
    const int32_t ker[3] = {marked, 999999, sheet};
    ASSERT_EQ(b0PutAttrValueAt(set, 1, 49010, 1, ker, sizeof ker), 0);

    EXPECT_EQ(B0SKHJ(2), 0);
    EXPECT_EQ(cellsSetUp(2), std::vector<int32_t>{c});
    int32_t entry[5] = {}, found = 0;
    aoIdxLookup(2, c, entry, &found);
    ASSERT_EQ(found, 1);
    int32_t rec[11] = {};
    ASSERT_EQ(aoIdxGet(entry[4], marked, rec), 0);
    EXPECT_NE(rec[7] & 0x80, 0);
    const int32_t saved = azerr;
    if (aoIdxGet(entry[4], plain, rec) == 0) { EXPECT_EQ(rec[7] & 0x80, 0); }
    azerr = saved;
}

}  // namespace
