// What the start binds for the view frames, the rotation display, part boxes
// and the work-area entry of the screen, through their callers: the rotation
// display's speed kept in the display settings file, a part's box stored
// with it and read back, and the view functions' grid areas handed to the
// shell and taken back.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <sstream>
#include <string>

#include "hlwa4/record.h"
#include "kvtest/database.h"
#include "kvtest/fresh.h"
#include "kvtest/tempdir.h"
#include "kvtest/viewwindow.h"
#include "services.h"
#include "input/start.h"
#include "graphics/curves.h"
#include "shell/config.h"
#include "shell/displayfile.h"
#include "shell/screenblocks.h"
#include "shell/services.h"
#include "view/elembox.h"
#include "view/gesture.h"
#include "view/glbind.h"
#include "view/planeorigin.h"
#include "view/rotate.h"
#include "view/services.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/start.h"
#include "viewshell.h"
#include "view/winhooks.h"

namespace klv_viewframes_test {
namespace {

std::string readAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ViewAndShellStarted : public ::testing::Test {
protected:
    void SetUp() override
    {
        kvtest::resetAll();
        kv::view::start();
        klvstart::bindViewShell();
    }
    void TearDown() override
    {
        awSetViewServices(nullptr);
        kvtest::resetAll();
    }
    kvtest::TempDir dir_;
};

TEST_F(ViewAndShellStarted, TheRotationSpeedIsWrittenToTheDisplayFileAndReadBack)
{
    klvstart::start();
    const std::string display = dir_.file("DISPLAY.DAT");
    {
        std::ofstream out(display);
        out << "TIMEAUTO  600\n";
    }
    ASSERT_EQ(b1SetConfigValue("DISPLAY", 7, display.data(), static_cast<int32_t>(display.size())), 0);

    // What closing the rotation table does with the speed the bar was left at.
    awViewServices().setSettingInt("ROUNDSPEED", 450);
    EXPECT_EQ(rotateSpeed, 450);
    const std::string text = readAll(display);
    EXPECT_NE(text.find("TIMEAUTO  600"), std::string::npos) << "the other lines are kept";
    EXPECT_NE(text.find("ROUNDSPEED  450"), std::string::npos) << text;

    // The next run reads it at start-up; the table then opens on it.
    rotateSpeed = 300;
    int32_t mask = 0;
    ASSERT_EQ(b1LoadDisplaySettings(&mask), 0);
    EXPECT_NE(mask & kDisplayRoundSpeed, 0);
    int32_t speed = 0;
    ASSERT_EQ(awViewServices().settingInt("ROUNDSPEED", &speed), 0);
    EXPECT_EQ(speed, 450);
    // Keys the file does not serve are not found.
    EXPECT_EQ(awViewServices().settingInt("WHEEL", &speed), 1);
    EXPECT_EQ(speed, 450);
    awViewServices().setSettingInt("WHEEL", 3);
    EXPECT_EQ(readAll(display).find("WHEEL"), std::string::npos);
}

TEST_F(ViewAndShellStarted, TheShellsButtonsReachTheViewCore)
{
    // The undo refresh switches the redo and undo gestures of the windows.
    shellServices().awSetToolButtonEnabled(8, 1);
    EXPECT_EQ(kv::view::gestureRow(8).length, 7);
    shellServices().awSetToolButtonEnabled(8, 0);
    EXPECT_EQ(kv::view::gestureRow(8).length, -7);
}

TEST_F(ViewAndShellStarted, APartsBoxIsStoredWithItAndReadBack)
{
    kvtest::TempDir dir;
    kvtest::ScratchDatabase db(dir.file("d"));
    int32_t part = 0;
    ASSERT_EQ(m_a4cd(&part), 0);
    m_a4pci1(part, 1);
    m_a4pci2(part, 48);
    std::array<double, 6> box{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(kv::view::drawingHooks().partViewBox(part, box.data()), 1) << "none stored yet";
    const std::array<double, 6> stored{-1.5, 2, 0, 10, 20.5, 3};
    aqStoredBoxWrite(part, stored.data());
    ASSERT_EQ(kv::view::drawingHooks().partViewBox(part, box.data()), 0);
    EXPECT_EQ(box, stored);
}

TEST_F(ViewAndShellStarted, TheGridAreasGoToTheShellAndComeBack)
{
    klvstart::start();
    const ShellServices& s = shellServices();
    awClassGridRange[2][0] = -500;
    awClassGridPitch[2] = 250;
    WorkAreaTable* t = s.awWorkAreaTable();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->area[2][0], -500);
    EXPECT_EQ(t->area[2][3], 24000);
    EXPECT_EQ(t->pitch[2], 250);
    EXPECT_EQ(t->pitch[0], 2000);

    // A restore writes the table; the view functions take it once the
    // windows are brought up.
    t->area[13] = {-10, -20, 30, 40};
    t->pitch[13] = 5;
    int32_t windows[100] = {};
    s.awOpenViewWindows(windows, 100);
    EXPECT_EQ(awClassGridRange[13][1], -20);
    EXPECT_EQ(awClassGridRange[13][2], 30);
    EXPECT_EQ(awClassGridPitch[13], 5);
    EXPECT_EQ(awClassGridRange[14][0], -24000) << "functions past the table keep theirs";
}

class ViewFramesOverViewWindows : public kvtest::ViewWindows {
protected:
    void SetUp() override
    {
        kvtest::ViewWindows::SetUp();
        kv::view::start();
        klvstart::bindViewShell();
    }
};

TEST_F(ViewFramesOverViewWindows, AMaximisedWindowHandsItsStateToTheNextInTheMdiClient)
{
    ASSERT_EQ(open(1, 3, 1, 200, 100), 1);
    ASSERT_EQ(open(2, 3, 1, 200, 100), 2);
    ASSERT_EQ(kv::view::mainIsMdi(), 1);
    auto& t = kv::view::table();
    awCurWin = 1;
    kv::view::maximiseFrame(t.frameWnd[0], 1);
    ASSERT_TRUE(kvui::isZoomed(t.frameWnd[0]));
    t.shownMaximised[0] = 1;

    AWXWIDX(0, 2);
    EXPECT_EQ(awCurWin, 2);
    EXPECT_EQ(t.shownMaximised[0], 0);
    EXPECT_EQ(t.shownMaximised[1], 1);
    EXPECT_TRUE(kvui::isZoomed(t.frameWnd[1])) << "the next window comes up maximised";

    kv::view::maximiseFrame(t.frameWnd[1], 0);
    EXPECT_FALSE(kvui::isZoomed(t.frameWnd[1]));
}

TEST_F(ViewFramesOverViewWindows, BindingAWindowGivesTheRendererItsWorkPlaneNormal)
{
    ASSERT_EQ(open(1, 3, 1, 200, 100), 1);
    auto& plane = kv::view::table().workPlane[0];
    plane[9] = 1, plane[10] = 0, plane[11] = 0;  // a YZ plane
    agResetPlaneNormals();
    awSelectGL(1, 0);
    EXPECT_EQ(agWorkPlaneNormal[0], 1);
    EXPECT_EQ(agWorkPlaneNormal[2], 0);
    agResetPlaneNormals();
}

}  // namespace
}  // namespace klv_viewframes_test
