// The grid settings dialog (sub-window 81) and the window settings dialog
// (291) of the shipped window database as they open on a plan window, whole
// (every pane with its cells and edits), against reference pictures.
#include <gtest/gtest.h>

#include <cstdint>

#include "forms/cells.h"
#include "forms/opening.h"
#include "kvtest/reference.h"
#include "kvui/headless.h"
#include "panel_picture_fixture.h"
#include "view/griddialog.h"
#include "view/services.h"
#include "view/switch.h"
#include "view/toolkithooks.h"
#include "view/windialog.h"
#include "view/winsettings.h"

namespace viewdialogpicture_test {

struct Taken {
    kvui::Surface picture{1, 1};
    bool taken = false;
    int32_t sub = 0;
};
Taken gTaken;

// The whole sub-window once the window system has painted it.
kvui::Surface windowPicture(int32_t sub)
{
    panel_picture::panePicture(sub);  // works off what is waiting, painting included
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(sub, &frame);
    return frame ? kvui::headless::composeWindow(frame) : kvui::Surface(1, 1);
}

template <int32_t Sub>
class DialogPicture : public panel_picture::Panels {
protected:
    DialogPicture() : Panels(Sub) {}
    void SetUp() override
    {
        Panels::SetUp();
        if (IsSkipped()) return;
        gTaken = Taken{};
        gTaken.sub = Sub;
        // The new-window settings are globals other tests change; the
        // reference shows them as a fresh start has them.
        awNewWinScale = 200, awNewWinScaleMode = 0, awNewWinSizeMode = 0;
        awNewWinWidth = 800, awNewWinHeight = 600, awNewWinLayers = 1;
        awPlanEyeHeight = 100000, awWinCaptionOff = 0, awWinCaptionHeight = 18;
        awAutoScroll = 1, awWheelZoomDir = -1;
        ViewServices s = awViewServices();
        kv::view::DialogHooks dialog = kv::view::dialogHooks();
        // The first wait takes the picture; Cancel then closes the dialog.
        s.pointInput = [](int32_t* source, int32_t* event, double*) -> int32_t {
            if (!gTaken.taken) {
                gTaken.picture = windowPicture(gTaken.sub);
                gTaken.taken = true;
            }
            *source = gTaken.sub;
            *event = 3;
            return 0;
        };
        dialog.editSetText = [](int32_t sub, int32_t pane, const char* text, int32_t length, int32_t limit) {
            bxSetFieldText(sub, pane, 1, text, length, limit);
        };
        awSetViewServices(&s);
        kv::view::setDialogHooks(&dialog);
        ASSERT_EQ(fake(1, 3, 1, 400, 300), 1);  // a plan window, current
        awCurWin = 1;
    }
};

using GridDialogPicture = DialogPicture<81>;
using WindowDialogPicture = DialogPicture<291>;

TEST_F(GridDialogPicture, OpensWithTheGridOfThePlanFunctionAndClosesOnCancel)
{
    int32_t source = 0, event = 0;
    EXPECT_EQ(bwnspr(&source, &event), 0);
    EXPECT_EQ(event, -1);
    ASSERT_TRUE(gTaken.taken);
    ASSERT_GT(gTaken.picture.width, 1);
    EXPECT_TRUE(kvtest::matchesReference(gTaken.picture, KV_TEST_DATA "/grid-settings-dialog.png", 2, 0));
    int32_t open = 1;
    bxWindowOpenState(81, &open);
    EXPECT_EQ(open, 0);
}

TEST_F(WindowDialogPicture, OpensWithTheWindowSettingsAndClosesOnCancel)
{
    int32_t source = 0, event = 0;
    EXPECT_EQ(awwset(&source, &event, nullptr), 0);
    EXPECT_EQ(event, -1);
    ASSERT_TRUE(gTaken.taken);
    ASSERT_GT(gTaken.picture.width, 1);
    EXPECT_TRUE(kvtest::matchesReference(gTaken.picture, KV_TEST_DATA "/window-settings-dialog.png", 2, 0));
    int32_t open = 1;
    bxWindowOpenState(291, &open);
    EXPECT_EQ(open, 0);
}

}  // namespace viewdialogpicture_test
