// What klv binds of the routines already built, each through its caller: the
// solid measures' projection, the key-in waits'
// click reader, the undo buttons' pictures, native popups and the display
// size of the settings dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forms/services.h"
#include "graphics/services.h"
#include "forms/pictures.h"
#include "hlwa4/database.h"
#include "hlwa4/fileutil.h"
#include "hlwad/stacks.h"
#include "hlwaz/status.h"
#include "kvtest/elementtext.h"
#include "kvtest/scratchdb.h"
#include "kvtest/tempdir.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "services.h"
#include "input/start.h"
#include "view/start.h"
#include "graphics/annotation.h"
#include "shell/start.h"
#include "shell/config.h"
#include "shell/services.h"
#include "shell/shellhooks.h"
#include "shell/undo.h"
#include "shipped_menus.h"
#include "solid/measure.h"
#include "solid/services.h"
#include "view/gesture.h"
#include "view/reader.h"

namespace klvbound {

// The facing and silhouette areas go through the expansion engine and the
// element evaluator's projection (a segment has neither area).
TEST(SolidMeasures, FacingAndSilhouetteAreasProjectThroughTheEvaluator)
{
    klvtest::loadShippedPrograms();
    klvstart::start();
    const std::vector<double> segment = kvtest::ElementText::parse("( 5 0 0 0 3 0 0 )");
    const double up[3] = {0, 0, 1};
    double facing = 7, silhouette = 7;
    EXPECT_EQ(a8care(segment.data(), static_cast<int32_t>(segment.size()), up, &facing, &silhouette), 0) << azerr;
    EXPECT_EQ(facing, 0);
    EXPECT_EQ(silhouette, 0);
    // Without the projection the measure fails at that step.
    SolidServices solid = *a8GetSolidServices();
    solid.aegp = nullptr;
    a8SetSolidServices(&solid);
    EXPECT_EQ(a8care(segment.data(), static_cast<int32_t>(segment.size()), up, &facing, &silhouette), 3);
    azerr = 0;
    a8SetSolidServices(nullptr);
    setGraphicsServices(nullptr);
    acResetLevels();
    acResetProgramStack();
}

// The key-in waits read through the view core and keep its key-in flag.
TEST(KeyinWaits, ReadThroughTheViewCoreAndKeepItsFlag)
{
    klvstart::start();
    const FormsServices& forms = bxFormsServices();
    EXPECT_EQ(forms.readWinClick, &awReadWinClick);
    const int32_t before = awGetKeyinFlag();
    forms.setKeyinFlag(1);
    EXPECT_EQ(awGetKeyinFlag(), 1);
    EXPECT_EQ(forms.getKeyinFlag(), 1);
    forms.setKeyinFlag(before);
    bxSetFormsServices(nullptr);
}

class ShippedMenus : public ::testing::Test {
protected:
    void SetUp() override
    {
        klvtest::loadShippedPrograms();
        klvtest::attachShippedMenus(dbs_);
        klvstart::start();
    }
    void TearDown() override { klvtest::releaseShippedMenus(); }
    static int32_t find(const char* name)
    {
        int32_t id = 0;
        bnFindCommand(name, static_cast<int32_t>(std::char_traits<char>::length(name)), &id);
        return id;
    }
    kvtest::ScratchDatabases dbs_;
};

// With nothing to undo the UNDO button shows the picture named "y002" of the
// menu database. (The shipped database keeps it as the button's own face and
// names none; here the REDO button's face is named "y002".)
TEST_F(ShippedMenus, TheUndoButtonTakesThePictureOfItsState)
{
    const int32_t toolbar = find("TOOLBAR");
    ASSERT_NE(toolbar, 0);
    int32_t undo = 0, redo = 0, count = 0, more = 0;
    bnFindItemsByName(toolbar, "UNDO", 4, &undo, 1, &count, &more);
    ASSERT_EQ(count, 1);
    bnFindItemsByName(toolbar, "REDO", 4, &redo, 1, &count, &more);
    ASSERT_EQ(count, 1);
    int32_t undoFace = 0, redoFace = 0;
    bnItemFace(undo, 0, &undoFace);
    bnItemFace(redo, 0, &redoFace);
    ASSERT_NE(redoFace, 0);
    ASSERT_NE(redoFace, undoFace);
    EXPECT_EQ(kv::shell::shellUndoMenuHooks().findPicture("y002", 4), 0) << "none named yet";
    int32_t previous = 0, ignored = 0;
    m_a2xvcb(bnMenuDbId(), &previous);
    ASSERT_EQ(bxNamePicture("y002", 4, redoFace, "OVER"), 0);
    m_a2xvcb(previous, &ignored);
    EXPECT_EQ(kv::shell::shellUndoMenuHooks().findPicture("y002", 4), redoFace);

    b1UndoMenuReset();
    undo_menu_refresh(1);
    int32_t face = 0;
    bnItemFace(undo, 0, &face);
    EXPECT_EQ(face, redoFace);
    b1UndoMenuReset();
}

// A native popup (kind -3) is registered with the native menus and shown by
// their next refresh.
TEST_F(ShippedMenus, ANativePopupIsRegisteredForTheNextRefresh)
{
    const int32_t popup = find("POPUNDO");
    ASSERT_NE(popup, 0);
    bnSetKind(popup, -3);
    EXPECT_EQ(bnMenuBarIndex(popup), 0);
    EXPECT_EQ(bnPopupMenuMode(0, popup, 0), 0);
    EXPECT_NE(bnMenuBarIndex(popup), 0);
    EXPECT_EQ(bnPopupMenuMode(0, popup, 0), 0) << "a registered popup is not registered twice";
}

// The settings dialog shows "fixed size" when the display settings file
// holds the screen size.
TEST(DisplaySettings, AFixedScreenSizeIsSeenInTheDisplayFile)
{
    klvstart::start();
    b1ResetConfigTable();
    kvtest::TempDir dir;
    const std::string path = dir.file("DISPLAY.DAT");
    ASSERT_EQ(b1SetConfigValue("DISPLAY", 7, path.data(), static_cast<int32_t>(path.size())), 0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("ACCELERAT 1\nTIMEAUTO  600\n", f);
    std::fclose(f);
    EXPECT_EQ(kv::shell::shellSetDialogHooks().displaySizeFixed(), 0);
    f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("X 300.0\nY 200.0\nACCELERAT 1\n", f);
    std::fclose(f);
    EXPECT_EQ(kv::shell::shellSetDialogHooks().displaySizeFixed(), 1);
    b1ResetConfigTable();
}

}  // namespace klvbound
