// The view windows' creation, fitting, deletion and window journal as klv
// binds them: the view core's entries and the neighbours' entries it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "db/services.h"
#include "hlwad/stacks.h"
#include "menus/services.h"
#include "services.h"
#include "shell/services.h"
#include "shell/slots.h"
#include "shell/viewrecord.h"
#include "view/checks.h"
#include "view/journal.h"
#include "view/projection.h"
#include "view/services.h"
#include "view/table.h"

namespace klv_viewbind_test {
namespace {

class KlvViewWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_adinit();
        awSetViewServices(nullptr);
        klvstart::bindShell();
    }
    void TearDown() override { awSetViewServices(nullptr); }
};

TEST_F(KlvViewWindows, TheWindowShareEntriesAreOffTheirDefaults)
{
    const std::vector<std::string> missing = awMissingViewServices();
    for (const char* bound :
         {"createWin", "deleteWin", "freeWinGL", "closeWindow", "openWindowAs", "setupWin", "releaseWin",
          "sheetDrawScale", "subViewState", "placeSubView", "setWinTitle", "setSubViewTitle", "restoreLimitBox",
          "fitView", "refreshAfterView", "zoomAt", "journalWindow", "getArrangement", "setArrangement",
          "flushPending", "markDisplayMenu", "updateDisplayMenuEntry", "markSlotWindow", "defaultWorkPlane",
          "resizeWinArea", "resizeKeepsCentre", "currentSlotAlias", "closeHook", "openHook", "undoJournalWindow",
          "getIntVariable", "openFrame", "closeFrame", "placeFrame", "menuAddWinItem", "menuRemoveWinItem",
          "menuCheckWinItem", "menuGreyArrange", "openViewsFromRecords", "awSaveViewRecords"})
        EXPECT_EQ(std::find(missing.begin(), missing.end(), bound), missing.end()) << bound;
}

TEST_F(KlvViewWindows, TheNeighboursReachTheViewCore)
{
    const ShellServices& s = shellServices();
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
    desc.frame = reinterpret_cast<kvui::Hwnd>(uintptr_t{0x5000});
    ASSERT_EQ(awRegisterWin(4, &desc), 0);
    std::vector<int64_t> words(200);
    int32_t count = 0;
    EXPECT_EQ(awViewServices().awSaveViewRecords(4, words.data(), 10, &count), 1);
    ASSERT_EQ(awViewServices().awSaveViewRecords(4, words.data(), 200, &count), 0);
    ViewRecordFields v;
    ASSERT_TRUE(b1DecodeViewRecord(words.data(), count, v));
    EXPECT_EQ(v.func, 2);
    EXPECT_EQ(v.pixelRect, kv::view::table().clientRect[3]);
    EXPECT_EQ(v.frame, kv::view::table().viewFrame[3]);
    EXPECT_EQ(awViewServices().awSaveViewRecords(9, words.data(), 200, &count), 2);
    kv::view::resetAll();
}

}  // namespace
}  // namespace klv_viewbind_test
