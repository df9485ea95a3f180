// Main window and status bar.
#include "shell/mainwin.h"

#include <cstdio>
#include <cstring>

#include "forms/defining.h"
#include "forms/opening.h"
#include "kvui/window.h"
#include "menus/menudb.h"
#include "menus/native.h"
#include "shell/services.h"
#include "window/backbuffer.h"
#include "window/gditext.h"
#include "window/tables.h"
#include "window/winops.h"
#include "hlwaz/status.h"

namespace {

// Opens main window 151 and, along the bottom of its client area, status window 152.
// b1OpenMainWindow either fills a host window or places its own frame and attaches the menu, and
// on both paths b1OpenStatusBar follows when gStatusBarOn is set. The bar's fields come from
// b1StatusBarLayout according to the coordinate mode; b1StatusCoordinates reads the same mode and
// writes by field number, so the two must agree on the numbers. The flags and the bar switch are
// read while opening, so set them first.
constexpr int32_t kMainWindow = 151, kStatusWindow = 152;
int32_t gMainWinFlags = 0;
bool gStatusBarOn = true;

struct Step {
    int32_t field, less, width, cellWidth, textX;  // textX < 0: e + 4
};
constexpr Step kSteps[] = {
    {10, 95, 63, 63, 1}, {9, 30, 28, 13, -1}, {8, 65, 63, 63, 1}, {7, 30, 28, 13, -1}, {6, 65, 63, 63, 1},
    {5, 30, 28, 13, 4},  {4, 45, 43, 43, 4},  {3, 55, 53, 53, 4}, {2, 50, 48, 48, 4},
};

bool statusBarOpen()
{
    int32_t state = 0;
    bxWindowOpenState(kStatusWindow, &state);
    return state != 0;
}

}  // namespace

// Works from the right edge leftwards, with r as the width still free. With width 500 and mode 0,
// field 10 takes 95 and starts at 406, field 9 takes 30 and starts at 376; after all nine steps 35
// is left, so field 1 is 33 wide.
std::vector<StatusField> b1StatusBarLayout(int32_t width, int32_t mode)
{
    std::vector<StatusField> fields;
    int32_t r = width;
    if (mode != 1) {
        const int32_t e = mode == 2 ? 14 : 0;
        const size_t steps = mode == 2 ? 4 : 9;
        for (size_t i = 0; i < steps; ++i) {
            const Step& s = kSteps[i];
            r -= s.less;
            // A bar too narrow for the next step keeps the fields placed so far and gets no field
            // 1.
            if (r <= 0) return fields;
            fields.push_back({s.field, r + 1, s.width, s.cellWidth, s.textX < 0 ? e + 4 : s.textX, 4});
        }
    }
    if (r - 2 > 0) fields.push_back({1, 1, r - 2, r - 2, 4, 4});
    return fields;
}

void b1DefaultPaneColours()
{
    // The window layer's stand-in table, should the colour-table step have
    // left slot 1 empty; one loaded there stays as it is.
    myPanelPaletteStart();
}

int32_t& b1MainWinFlags() { return gMainWinFlags; }
void b1SetStatusBarOn(bool on) { gStatusBarOn = on; }

extern "C" {

int32_t b1OpenMainWindow(void)
{
    const int32_t n = kMainWindow;
    int32_t caption = 0, menu = 0, frameWidth = 0, frameHeight = 0;
    ajwFrameMetrics(&caption, &menu, &frameWidth, &frameHeight);
    if (kvui::Hwnd host = ajwGetHostWindow()) {
        kvui::Rect client;
        kvui::getClientRect(host, &client);
        if (bxDefineWindow(n, 0, 0, client.width(), client.height()) != 0 || bxOpenWindow(n) != 0) return kv::fail(1);
        myLayoutDocks();
        shellServices().awUpdateClientRect();
        bxhdsp(n);
        if (gStatusBarOn) b1OpenStatusBar();
        return 0;
    }
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRect(n, &x, &y, &width, &height);
    // With bit 0 clear, the stored rectangle is moved inside frame and caption and its size
    // replaced by the usable area; with it set, the rectangle is used as it stands.
    if ((gMainWinFlags & 1) == 0) {
        x += frameWidth;
        y += frameHeight + caption;
        ajwUsableArea(&width, &height);
    }
    if (bxDefineWindow(n, x, y, width, height) != 0 || bxOpenWindow(n) != 0) return kv::fail(1);
    b1AttachWinMenu();
    bxhdsp(n);
    if (gStatusBarOn) {
        b1OpenStatusBar();
        myLayoutDocks();
    }
    return 0;
}

int32_t b1CreateMainWindow(void) { return b1OpenMainWindow(); }

int32_t b1AttachWinMenu(void)
{
    int32_t id = 0;
    // Lengths count two for a full-width character and one for others: three kana and MENU make
    // 10.
    bnFindCommand("ウィンMENU", 10, &id);
    if (id == 0) return 1;
    int32_t index = 0;
    bnAddMenuBarEntry(id, 0, &index);
    if (index == 0) return 2;
    if (bnBuildMenus() != 0) return 3;
    return 0;
}

int32_t b1OpenStatusBar(void)
{
    // A bar that is switched off or already open counts as success, so repeated calls do nothing.
    if (!gStatusBarOn || statusBarOpen()) return 0;
    int32_t left = 0, top = 0, width = 0, height = 0;
    myMainClientArea(&left, &top, &width, &height);
    const int32_t n = kStatusWindow;
    if (bxDefineWindow(n, left, top + height - 20, width, 20) != 0) return 1;
    if (bxDefinePane(n, 1, 1, 0, 0, width, 20) != 0) return 1;
    for (const StatusField& f : b1StatusBarLayout(width, shellServices().b1CoordMode())) {
        if (bxDefineField(n, 1, f.field, f.x, 1, f.width, 18, 1, 1, 0, 0, f.cellWidth, 18, 3) != 0) return 1;
        bxSetFieldColour(n, 1, f.field, 3);
        bxSetFieldTextOffset(n, 1, f.field, f.textX, f.textY);
    }
    if (bxOpenWindow(n) != 0 || bxhdsp(n) != 0) return 1;
    return 0;
}

void b1StatusCoordinates(void)
{
    const int32_t mode = shellServices().b1CoordMode();
    if (mode == 1) return;
    // The point, its lamps and the relative origin are the point input's,
    // which writes them as the cursor moves: here the labels and a zero point.
    if (mode == 2) {
        ajwStatusText(6, 0, "x", 1);
        ajwStatusText(8, 0, "y", 1);
        return;
    }
    ajwStatusText(4, 0, "x", 1);
    ajwStatusText(6, 0, "y", 1);
    ajwStatusText(8, 0, "z", 1);
    ajwStatusText(3, 0, "絶対値", 6);
    ajwStatusText(1, 0, "SHIFTｷｰ", 7);
    // "%10.1f" turns 0.0 into seven blanks and "0.0", exactly the 10 characters passed on.
    for (int32_t field : {5, 7, 9}) {
        char text[16];
        std::snprintf(text, sizeof text, "%10.1f", 0.0);
        ajwStatusForce(1);
        ajwStatusText(field, 0, text, 10);
    }
}

}  // extern "C"
