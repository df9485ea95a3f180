// The model display, drawing slots and image paste that klv binds last,
// through the callers in the database access, the shell and the layers.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "db/delete.h"
#include "db/editstate.h"
#include "db/importhelpers.h"
#include "db/services.h"
#include "hlwa4/record.h"
#include "kvtest/scratchdb.h"
#include "kvtest/viewwindow.h"
#include "layers/layerhooks.h"
#include "layers/services.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/slots.h"
#include "windowaccess.h"
#include "layers/start.h"
#include "shell/start.h"
#include "view/start.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/keyset.h"
#include "view/register.h"
#include "view/targets.h"
#include "view/windowophooks.h"

namespace klv_store_display_test {
namespace {

int gCleared = 0;
std::vector<int32_t> gOverlayModes;

class StoreDisplayOverViewLayersAndShell : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        kvview::keySetResetAll();
        gCleared = 0;
        gOverlayModes.clear();
        // What the window access and the store's display entries take: the
        // view core's, the layers' and the shell's starts.
        klvstart::bindWindowAccess();
        kv::view::start();
        kv::layers::start();
        kv::shell::start();
        // The scratch database is drawing slot 1's and current.
        db_ = dbs_.open("drawing").id;
        b1SlotTable().slotCount = 2;
        b1SetSlotDb(1, db_);
    }
    void TearDown() override
    {
        kv::db::setFigureServices(nullptr);
        setShellServices(nullptr);
        b0SetLayerServices(nullptr);
        b1ResetSlots();
        kvview::keySetResetAll();
        kvtest::ViewWindows::TearDown();
    }
    static void registerEntry(int32_t w, int32_t key, int32_t flags)
    {
        int32_t entry[5] = {key, 0, flags, 0, 0};
        ASSERT_EQ(alect3(w, entry, 1), 0);
    }
    static bool lookup(int32_t w, int32_t key, int32_t* entry)
    {
        int32_t found = 0;
        aoIdxLookup(w, key, entry, &found);
        return found != 0;
    }
    kvtest::ScratchDatabases dbs_;
    int32_t db_ = 0;
};

// Showing writes new entries (id, 4, shown, 0.65) and sets the shown state of
// hidden ones; hiding an entry marks the whole window for repaint.
TEST_F(StoreDisplayOverViewLayersAndShell, PartLayerShowWritesTheWindowIndex)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    registerEntry(1, 40, 0);
    const int32_t ids[2] = {40, 41};
    ASSERT_EQ(b0PartLayerShow(1, ids, 2, 1), 0);
    int32_t entry[5] = {};
    ASSERT_TRUE(lookup(1, 40, entry));
    EXPECT_EQ(entry[2] & 0xFFFF, 7);
    ASSERT_TRUE(lookup(1, 41, entry)) << "a new entry";
    EXPECT_EQ(entry[1], 4);
    EXPECT_EQ(entry[2] & 0xFFFF, 7);
    EXPECT_EQ(std::bit_cast<float>(entry[3]), 0.65f);

    const float* boxes = nullptr;
    ASSERT_EQ(awDamageState(1, &boxes), -2) << "no damage yet";
    // The redraw after the hide would apply the damage at once: kept here to
    // be seen.
    kv::view::WindowOpHooks windows = kv::view::windowOpHooks();
    windows.flushPending = [](int32_t) -> int32_t { return 0; };
    kv::view::setWindowOpHooks(&windows);
    ASSERT_EQ(b0PartLayerShow(1, ids, 1, 0), 0);
    ASSERT_TRUE(lookup(1, 40, entry));
    EXPECT_EQ(entry[2] & 0xFFFF, 0);
    EXPECT_EQ(awDamageState(1, &boxes), -1) << "the whole window waits for a repaint";
}

// The delete under the selection switch empties the saved selection only
// when the current database is that of the first open drawing.
TEST_F(StoreDisplayOverViewLayersAndShell, ADeleteInTheFirstDrawingClearsTheSavedSelection)
{
    FigureServices figures = kv::db::figureServices();
    figures.clearSavedSelection = [] { ++gCleared; };
    kv::db::setFigureServices(&figures);
    const int32_t previous = b4DeleteSelSwitch(1);

    b1SetSlotDb(1, 0);
    b1SetSlotDb(2, db_);
    ASSERT_EQ(b4DeleteTree(nullptr, 0), 0);
    EXPECT_EQ(gCleared, 0) << "the drawing is not the first open one";
    b1SetSlotDb(2, 0);
    b1SetSlotDb(1, db_);
    ASSERT_EQ(b4DeleteTree(nullptr, 0), 0);
    EXPECT_EQ(gCleared, 1);
    b4DeleteSelSwitch(previous);
}

// The selection update batches its highlight changes in the overlay.
TEST_F(StoreDisplayOverViewLayersAndShell, ASelectionUpdateBatchesTheOverlay)
{
    FigureServices figures = kv::db::figureServices();
    figures.highlight = [](const int32_t*, int32_t, int32_t) {
        int32_t mode = 0;
        aoGetOverlayMode(&mode);
        gOverlayModes.push_back(mode);
    };
    kv::db::setFigureServices(&figures);
    int32_t room[4] = {};
    SelectionListState kept = SelectionList;
    SelectionList = SelectionListState{4, 0, room};
    const int32_t ids[2] = {7, 8};
    EXPECT_EQ(b0ech2(ids, 2, 2), 0);
    SelectionList = kept;
    EXPECT_EQ(gOverlayModes, (std::vector<int32_t>{1, 1}));
    int32_t mode = -1;
    aoGetOverlayMode(&mode);
    EXPECT_EQ(mode, 0) << "batching ends with the update";
}

// A delete with notices (mode 2) takes the deleted records out of the key
// index of the drawing's windows.
TEST_F(StoreDisplayOverViewLayersAndShell, ADeleteWithNoticesLeavesNoIndexEntry)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    awCurWin = 1;
    int32_t record = 0;
    ASSERT_EQ(m_a4cd(&record), 0);
    registerEntry(1, record, 7);
    int32_t entry[5] = {};
    ASSERT_TRUE(lookup(1, record, entry));
    ASSERT_EQ(b0DelWithNotice2(&record, 1), 0);
    EXPECT_FALSE(lookup(1, record, entry));
}

// The image paste from an empty clipboard says so (message 2901) and fails
// with 2, not with the "nothing pasted" of the default.
TEST_F(StoreDisplayOverViewLayersAndShell, AnImagePasteFromAnEmptyClipboardFailsWithTwo)
{
    EXPECT_EQ(kv::shell::shellImagePasteHooks().pasteClipboard(), 2);
    EXPECT_NE(kv::shell::shellImagePasteHooks().pasteFile("missing.png", 11), 0);
}

// The layers prepare the targets of the current cell's display: the windows
// whose index holds it.
TEST_F(StoreDisplayOverViewLayersAndShell, ACurrentCellsDisplayIsPrepared)
{
    ASSERT_EQ(fake(1, 3, 1), 1);
    awCurWin = 1;
    int32_t cell = 0;
    ASSERT_EQ(m_a4cd(&cell), 0);
    registerEntry(1, cell, 7);
    aoDispTargets()->key = 0;
    aoDispTargets()->last = 0;
    kv::layers::layerDisplayHooks().aoDispPrepare(cell);
    EXPECT_EQ(aoDispTargets()->key, cell);
    EXPECT_EQ(aoDispTargets()->last, 1) << "window 1 shows it";
    EXPECT_EQ(aoDispTargets()->t[1].window, 1);
}

}  // namespace
}  // namespace klv_store_display_test
