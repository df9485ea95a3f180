// The main window (sub-window 151) free on the desktop or filling a host
// window, its menu bar, and the status bar (sub-window 152) with its fields
// laid out by the coordinate read-out mode.
#pragma once
#include <cstdint>
#include <vector>

#include "hlwaz/export.h"

struct StatusField {
    int32_t field;
    int32_t x;
    int32_t width;
    int32_t cellWidth;
    int32_t textX;
    int32_t textY;
};

// The fields of a status bar pane width wide in a read-out mode (1 none,
// 2 two values, other three values), in the order they are defined.
std::vector<StatusField> b1StatusBarLayout(int32_t width, int32_t mode);

// Gives the window layer the panes' colour table "HYOCOL" in the window
// system's face colours when no table of that name is loaded: toolkit texts
// are drawn in table colours only.
void b1DefaultPaneColours();

// Bit 0: the environment placed the main window already.
int32_t& b1MainWinFlags();
// Whether the status bar is switched on (default on).
void b1SetStatusBarOn(bool on);

extern "C" {
// 0; 1 (azerr 1) the window could not be defined or opened.
KV_EXPORT int32_t b1OpenMainWindow(void);
KV_EXPORT int32_t b1CreateMainWindow(void);  // alias
// 0; 1 no menu "ウィンMENU"; 2 it cannot be registered; 3 the menus cannot be built.
KV_EXPORT int32_t b1AttachWinMenu(void);
// 0 (also when switched off or already open); 1 a definition or the opening failed.
KV_EXPORT int32_t b1OpenStatusBar(void);
// The status-bar fields of the SHIFT key and the coordinate read-out.
KV_EXPORT void b1StatusCoordinates(void);
}
