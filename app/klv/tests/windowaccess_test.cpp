// The routines klv binds into the tables of libraries that link neither
// way, through the entries their callers use.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "cmdlang/host.h"
#include "db/options.h"
#include "db/services.h"
#include "forms/services.h"
#include "graphics/curves.h"
#include "graphics/render.h"
#include "hlwaz/latebound.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewwindow.h"
#include "menus/services.h"
#include "menus/start.h"
#include "services.h"
#include "shell/services.h"
#include "view/hooks.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewkind.h"
#include "window/modal.h"

namespace klv_windowaccess_test {
namespace {

class WindowAccessOverViewWindows : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        // The entries go into the starts of the libraries that may bind
        // them; the window access keeps the pairs that link neither way.
        klvstart::start();
        // The program's frames, the toolkit's sub-windows, over the fixture's.
        kv::view::setFrameHooks(nullptr);
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        kvtest::ViewWindows::TearDown();
    }
    static std::vector<int32_t> walk(int32_t (*next)(int32_t))
    {
        std::vector<int32_t> out;
        for (int32_t w = 0, k = 0; k < 200 && (w = next(w)) != 0; ++k) out.push_back(w);
        return out;
    }
};

TEST_F(WindowAccessOverViewWindows, TheEntriesAreOffTheirDefaults)
{
    const auto missing = [](const std::vector<kv::LateEntry>& list, const char* name) {
        const std::vector<std::string> names = kv::lateNames(list);
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    for (const char* name :
         {"nextViewWindow", "openViewWindow", "windowIs3D", "windowViewOption", "redrawWindow", "currentViewWindow",
          "isPartnerMaster", "drawMode", "setDrawMode", "clearCommandItems", "runMenuItem", "showMessage",
          "currentDrawingSlot", "slotDatabase", "clipboardBitmap", "clipboardCopy", "waitCursor", "pixelMillimetres"})
        EXPECT_FALSE(missing(kv::unboundEntries(kv::db::figureServices()), name)) << name;
    EXPECT_FALSE(missing(kv::unboundEntries(shellServices()), "droppedFile"));
}

// The database access walks the current drawing's windows of the current
// kind one after another, and every open window with its kind.
TEST_F(WindowAccessOverViewWindows, TheDatabaseAccessWalksTheViewWindows)
{
    fake(1, 3, 1);                  // plan, slot 1
    fake(2, 2, 11);                 // drawing window
    fake(4, 3, 9);                  // second plan
    fake(6, 3, 1, 200, 100, 0, 2);  // plan of slot 2
    awCurWin = 1;
    const FigureServices& f = kv::db::figureServices();
    const std::vector<int32_t> current = walk(f.nextViewWindow);
    ASSERT_EQ(current.size(), 2u);
    for (const int32_t w : current) EXPECT_TRUE(w == 1 || w == 4) << w;
    EXPECT_EQ(f.nextViewWindow(current.back()), 0);
    EXPECT_EQ(f.nextViewWindow(9), 0);  // not a window of the list: the walk ends

    std::vector<int32_t> every, kinds;
    int32_t kind = -1;
    for (int32_t w = 0, k = 0; k < 200 && (w = f.openViewWindow(w, &kind)) != 0; ++k) {
        every.push_back(w);
        kinds.push_back(kind);
    }
    std::vector<int32_t> sorted = every;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int32_t>{1, 2, 4, 6}));
    ASSERT_FALSE(every.empty());
    for (size_t k = 0; k < every.size(); ++k) EXPECT_EQ(kinds[k], every[k] == 2 ? 2 : 3) << every[k];
    EXPECT_EQ(f.openViewWindow(every.back(), &kind), 0);
    EXPECT_EQ(kind, 0);
}

// Option k is the window's word k: word 5 is the surface mode, word 1 the dimension.
TEST_F(WindowAccessOverViewWindows, ViewOptionsAndDimensionComeFromTheWindowTable)
{
    fake(1, 3, 1);
    int32_t options[9] = {};
    awGetViewOptions(1, options);
    const FigureServices& f = kv::db::figureServices();
    EXPECT_EQ(f.windowIs3D(1), options[1] == 3 ? 1 : 0);
    for (int32_t k = 0; k < 9; ++k) EXPECT_EQ(f.windowViewOption(1, k), options[k] != 0 ? 1 : 0) << k;
    kv::view::table().viewOptions[0][5] = 1;
    EXPECT_EQ(f.windowViewOption(1, 5), 1);
    kv::view::table().viewOptions[0][5] = 0;
    EXPECT_EQ(f.windowViewOption(1, 5), 0);
    for (const int32_t bad : {-1, 9, 100}) EXPECT_EQ(f.windowViewOption(1, bad), 0) << bad;
    EXPECT_EQ(f.windowIs3D(0), 0);
    EXPECT_EQ(f.windowViewOption(0, 5), 0);
    EXPECT_EQ(f.windowIs3D(50), 0);
}

TEST_F(WindowAccessOverViewWindows, ThePartnerMasterIsTheCoresMaster)
{
    fake(1, 3, 1);
    fake(2, 3, 9);
    const FigureServices& f = kv::db::figureServices();
    partnerMaster = 2;
    EXPECT_EQ(f.isPartnerMaster(2), 1);
    EXPECT_EQ(f.isPartnerMaster(1), 0);
    partnerMaster = 0;
    EXPECT_EQ(f.isPartnerMaster(0), 0);
    EXPECT_EQ(f.isPartnerMaster(2), 0);
}

// A nested wait cursor keeps the shape from before the first.
TEST_F(WindowAccessOverViewWindows, TheWaitCursorRestoresTheShapeBeforeIt)
{
    mySetCursorShape(7);
    const FigureServices& f = kv::db::figureServices();
    f.waitCursor(1);
    f.waitCursor(1);
    int32_t shape = 0;
    myGetCursorShape(&shape);
    EXPECT_EQ(shape, 1);
    f.waitCursor(0);
    myGetCursorShape(&shape);
    EXPECT_EQ(shape, 1);
    f.waitCursor(0);
    myGetCursorShape(&shape);
    EXPECT_EQ(shape, 7);
    f.waitCursor(0);  // one too many changes nothing
    myGetCursorShape(&shape);
    EXPECT_EQ(shape, 7);
}

// Sheet conversions divide by the pixel size: never 0.
TEST_F(WindowAccessOverViewWindows, APixelHasAPositiveWidth) { EXPECT_GT(kv::db::figureServices().pixelMillimetres(), 0.0); }

// The renderer takes an array's steps from the engine: a 2D record keeps z
// at 0, a flat column span turns the row span, a short record is refused.
TEST_F(WindowAccessOverViewWindows, ArrayStepsComeFromTheEngine)
{
    const auto word = [](int32_t lo, int32_t hi) {
        const int32_t w[2] = {lo, hi};
        double d = 0;
        std::memcpy(&d, w, sizeof d);
        return d;
    };
    // 2D array: one item word, P0..P3, 4 columns and 2 rows.
    const std::vector<double> array{word(10153, 10), 0, 1, 1, 2, 2, 10, 2, 2, 2, word(4, 2)};
    double offset[3] = {9, 9, 9}, column[3] = {9, 9, 9}, row[3] = {9, 9, 9};
    ASSERT_EQ(ajArrayEngineSteps(array.data(), offset, column, row), 0);
    EXPECT_EQ(std::vector<double>(offset, offset + 3), (std::vector<double>{1, 1, 0}));
    EXPECT_EQ(std::vector<double>(column, column + 3), (std::vector<double>{2, 0, 0}));
    // The row span P3 - P1 has no extent: the column span turned by a right angle.
    EXPECT_EQ(std::vector<double>(row, row + 3), (std::vector<double>{0, 4, 0}));
    const std::vector<double> shortRecord{word(10153, 5), 0, 0, 0, 0, 0};
    EXPECT_EQ(ajArrayEngineSteps(shortRecord.data(), offset, column, row), 2);
}

// A save that moves the drawing to a new database id keeps its options:
// the copy in memory is the new database's, not read again from it.
TEST_F(WindowAccessOverViewWindows, OptionsFollowTheDrawingToItsNewDatabase)
{
    kv::db::resetOptionStore();
    {
        kvtest::ScratchDatabases dbs;
        const kvtest::ScratchDatabases::Db before = dbs.open("before");
        ASSERT_EQ(b4OptLoad(), 0);
        ASSERT_EQ(b4OptCreate(3, "ABC", 3), 0);
        const kvtest::ScratchDatabases::Db after = dbs.open("after");
        shellServices().b1ReplaceDbIds(before.id, after.id);
        EXPECT_EQ(kv::db::optionStoreState().loadedDb, after.id);
        int32_t option = 0;
        EXPECT_EQ(b4OptFindName("ABC", 3, &option), 0);
        EXPECT_EQ(option, 3);
        // Another database's copy is left where it is.
        shellServices().b1ReplaceDbIds(before.id + 100, before.id);
        EXPECT_EQ(kv::db::optionStoreState().loadedDb, after.id);
    }
    kv::db::resetOptionStore();
}

}  // namespace
}  // namespace klv_windowaccess_test

#if defined(KV_MENUS_SHIPPED) && defined(KV_KIND_TABLES_SHIPPED) && defined(KV_PROGRAM_SOURCE_SHIPPED)
#include "db/kindstate.h"
#include "menus/menudb.h"
#include "shipped_menus.h"

namespace klv_windowaccess_test {
namespace {

class KlvSheetMenus : public ::testing::Test {
protected:
    kvtest::ScratchDatabases dbs;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(klvtest::loadShippedPrograms());
        kv::db::setFigureServices(nullptr);
        kv::menus::startFigureItems();
        ASSERT_NO_FATAL_FAILURE(klvtest::attachShippedMenus(dbs));
    }
    void TearDown() override
    {
        klvtest::releaseShippedMenus();
        kv::db::setFigureServices(nullptr);
    }
    static int32_t find(const char* name)
    {
        int32_t id = 0;
        bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &id);
        return id;
    }
    static std::vector<int32_t> items(int32_t page)
    {
        std::vector<int32_t> out;
        int32_t batch[4], count = 0, cursor = 0;
        for (int k = 0; k < 1000; ++k) {
            bnSearchItems(page, batch, 4, &count, &cursor);
            out.insert(out.end(), batch, batch + count);
            if (cursor == 0) break;
        }
        return out;
    }
};

// Closing a drawing takes the per-sheet entries off the three sheet
// commands, however many there are; the commands themselves stay.
TEST_F(KlvSheetMenus, ClosingADrawingClearsTheSheetEntries)
{
    std::vector<int32_t> pages;
    for (const char* name : {"シート削除", "シート編集", "OPEN"}) {
        const int32_t menu = find(name);
        if (menu == 0) {
            int32_t id = 0;
            ASSERT_EQ(bnRegisterName(name, static_cast<int32_t>(std::strlen(name)), &id), 0) << name;
            ASSERT_NE(find(name), 0) << name;
        }
        int32_t page = 0;
        bnFindPage(find(name), 1, &page);
        if (page == 0) { ASSERT_EQ(bnAddPage(find(name), 1, &page), 0) << name; }
        for (int k = 1; k <= 9; ++k) {
            const std::string entry = "sheet " + std::to_string(k);
            int32_t item = 0;
            ASSERT_EQ(bnAddNamedItem(page, entry.data(), static_cast<int32_t>(entry.size()), &item), 0);
        }
        ASSERT_GE(items(page).size(), 9u) << name;
        pages.push_back(page);
    }
    cwSheetMenus();
    for (const int32_t page : pages) EXPECT_TRUE(items(page).empty()) << page;
    EXPECT_NE(find("シート削除"), 0);
    // A command that is not there is no failure.
    azerr = 0;
    cwSheetMenuClear("ないコマンド");
    EXPECT_EQ(azerr, 0);
}

}  // namespace
}  // namespace klv_windowaccess_test
#endif
