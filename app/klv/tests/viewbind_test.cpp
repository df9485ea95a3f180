// The view windows' creation, fitting, deletion and window journal as klv
// binds them: the view core's entries and the neighbours' entries it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/services.h"
#include "hlwad/stacks.h"
#include "kvtest/fresh.h"
#include "menus/services.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "view/checks.h"
#include "view/journal.h"
#include "view/projection.h"
#include "hlwaz/latebound.h"
#include "view/services.h"
#include "view/table.h"
#include "view/windowophooks.h"

namespace klv_viewbind_test {
namespace {

// Checks that klvstart::start() fills the service tables through which the view core, shell, menus
// and database call one another. The fixture clears the view table and runs the start-up before
// each of its tests, which then look for entries still on their defaults, compare bound addresses,
// and save a window as a record for the shell to decode. The last test needs no fixture: it sends
// a record through the test encoder and the shell's decoder.
class KlvViewWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        // Binding steps such as bindTidy5 copy the current table, change entries and store it
        // back, so an entry left by an earlier test would otherwise pass as bound by this start.
        awSetViewServices(nullptr);
        klvstart::start();
    }
    void TearDown() override
    {
        awSetViewServices(nullptr);
        kvtest::resetAll();
    }
};

TEST_F(KlvViewWindows, TheWindowShareEntriesAreOffTheirDefaults)
{
    // The loop passes when a name is absent from this list of unbound entries, so each name has to
    // be spelled exactly as the table spells it.
    const std::vector<std::string> missing = kv::lateNames(kv::unboundEntries(awViewServices()));
    for (const char* bound : {"deleteWin",         "freeWinGL",         "closeWindow",
                              "openWindowAs",      "setupWin",          "releaseWin",
                              "sheetDrawScale",    "subViewState",      "placeSubView",
                              "setWinTitle",       "setSubViewTitle",   "restoreLimitBox",
                              "fitView",           "refreshAfterView",  "zoomAt",
                              "journalWindow",     "getArrangement",    "setArrangement",
                              "flushPending",      "markDisplayMenu",   "updateDisplayMenuEntry",
                              "markSlotWindow",    "defaultWorkPlane",  "resizeWinArea",
                              "resizeKeepsCentre", "currentSlotAlias",  "closeHook",
                              "openHook",          "undoJournalWindow", "getIntVariable",
                              "menuAddWinItem",    "menuRemoveWinItem", "menuCheckWinItem",
                              "menuGreyArrange",   "popupTips",         "openViewsFromRecords",
                              "awSaveViewRecords"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), bound), missing.end()) << bound;
}

TEST_F(KlvViewWindows, TheNeighboursReachTheViewCore)
{
    const ShellServices& s = shellServices();
    // These compare addresses, so binding a forwarding lambda instead of the view core's function
    // would fail even if it behaved the same.
    EXPECT_EQ(s.awundo, &awundo);
    EXPECT_EQ(s.awGetParentWin, &awGetParentWin);
    EXPECT_EQ(s.awWinFunc, &awWinFunc);
    EXPECT_EQ(s.awWinSheet, &awGetSheetNo);
    EXPECT_EQ(kv::db::figureServices().winDbScope, &awGetWinDbScope);
    EXPECT_NE(bnMenusServices().viewWindowCount, nullptr);
    // With no window open: no count, no kind, no parent.
    kv::view::resetAll();
    EXPECT_EQ(bnMenusServices().viewWindowCount(), 0);
    EXPECT_EQ(s.awWinKind(3), 0);
    EXPECT_EQ(s.awGetParentWin(3), 0);
}

TEST_F(KlvViewWindows, AViewDefinitionIsAViewRecordTheShellReadsBack)
{
    kv::view::resetAll();
    ViewWinDesc desc;
    desc.func = 2;
    desc.width = 300;
    desc.height = 200;
    // An arbitrary nonzero handle with no real window behind it; the test only needs the
    // registration to accept it.
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x5000});
    ASSERT_EQ(awRegisterWin(4, &desc), 0);
    std::vector<int64_t> words(200);
    int32_t count = 0;
    // The return codes tell the cases apart: 1 when 10 words are too few for the record, 0 when
    // 200 suffice, and 2 below for window 9, which was not registered.
    EXPECT_EQ(kv::view::winStoreHooks().awSaveViewRecords(4, words.data(), 10, &count), 1);
    ASSERT_EQ(kv::view::winStoreHooks().awSaveViewRecords(4, words.data(), 200, &count), 0);
    ViewRecordFields v;
    ASSERT_TRUE(b1DecodeViewRecord(words.data(), count, v));
    EXPECT_EQ(v.func, 2);
    // Window numbers start at 1 and the table's rows at 0, so window 4 is row 3.
    EXPECT_EQ(v.pixelRect, kv::view::table().clientRect[3]);
    EXPECT_EQ(v.frame, kv::view::table().viewFrame[3]);
    EXPECT_EQ(kv::view::winStoreHooks().awSaveViewRecords(9, words.data(), 200, &count), 2);
    kv::view::resetAll();
}

}  // namespace
}  // namespace klv_viewbind_test

#include "kvtest/viewrecord.h"

namespace klv_viewbind_test {
namespace {

// The test encoder writes what the shell's decoder reads.
TEST(KlvViewRecordEncoder, TheShellDecodesWhatTheTestEncoderWrites)
{
    ViewRecordFields v;
    v.func = 6;
    v.options = {1, 3, 3, 2, 1, 2, 1, 1, 0};
    v.pixelRect = {400, 300, 800, 0};
    v.extents = {-5000, -3750, 5000, 3750};
    // A point followed by three directions of about unit length. The third is roughly the cross
    // product of the first two, for example 0.75 * 0.51 + 0.65 * 0.44 = 0.67 against 0.68.
    v.frame = {-48000, -55000, 68415, 0.75, -0.65, 0, 0.44, 0.51, 0.73, -0.48, -0.55, 0.68};
    v.target = {0, 0, 1500};
    v.depth = {0, -400000};
    v.scale = 0.01;
    v.maximised = 1;
    v.state = 2;
    const std::vector<int64_t> units = kvtest::encodeViewRecord(v);
    ViewRecordFields back;
    ASSERT_TRUE(b1DecodeViewRecord(units.data(), static_cast<int32_t>(units.size()), back));
    EXPECT_EQ(back.func, 6);
    EXPECT_EQ(back.options, v.options);
    EXPECT_EQ(back.pixelRect, v.pixelRect);
    EXPECT_EQ(back.extents, v.extents);
    // Equality on doubles is exact here, so neither the encoder nor the decoder may round a value.
    EXPECT_EQ(back.frame, v.frame);
    EXPECT_EQ(back.target, v.target);
    EXPECT_EQ(back.depth, v.depth);
    EXPECT_EQ(back.scale, 0.01);
    EXPECT_EQ(back.maximised, 1);
    EXPECT_EQ(back.state, 2);
    // The kind is not assigned on v above, so it is compared with a literal.
    EXPECT_EQ(back.kind, 3);
}

}  // namespace
}  // namespace klv_viewbind_test
