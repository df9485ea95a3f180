// What the window layer takes from subsystems that sit above it or beside it
// (the shell, the command language, the screen toolkit, the view core, the
// menus, the shared geometry fonts). Each is a function pointer installed by
// its owner at start-up; while one is missing the layer does the least the
// operation allows (stated per entry) and claims nothing more.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "hlwaz/latebound.h"
#include "kvui/window.h"

struct WindowServices {
    // b1WindowsVersion: major and minor; missing: 6 and 1, as the shell reports.
    int32_t (*windowsVersion)(int32_t* major, int32_t* minor);
    // agTextFontStart / agTextFontStop; missing: nothing.
    void (*textFontStart)(void);
    void (*textFontStop)(void);
    // acVariableAddress for a numeric variable; null when unknown; missing: unknown.
    int32_t* (*variableAddress)(const char* name);
    // bxPaneRecord: the sub-window and pane whose canvas, panel or pane window
    // this is; 0 found; missing: not found.
    int32_t (*paneRecord)(kvui::Hwnd window, int32_t* subWindow, int32_t* pane);
    // bxFrameToWindow: the sub-window whose frame this is, 0 none; missing: 0.
    int32_t (*frameToWindow)(kvui::Hwnd frame);
    // bxWindowRect: the defined x, y, width, height of a sub-window; 0 found; missing: not found.
    int32_t (*windowRect)(int32_t subWindow, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
    // bxMainWindowNumber and bxWindowHandle: the frame of the main sub-window;
    // missing: the main frame (frame slot 1).
    kvui::Hwnd (*mainSubWindowFrame)(void);
    // bxSetOpening's switch: non-zero while a sub-window is being opened; missing: 0.
    int32_t (*opening)(void);
    // Non-zero while the shell rebuilds the status bar (b1RebuildStatusBar); missing: 0.
    int32_t (*rebuildingStatusBar)(void);
    // awSwapRect: presents a rectangle of view window 1-100; missing: nothing.
    void (*swapRect)(int32_t view, int32_t x, int32_t y, int32_t width, int32_t height);
    // bnStripDrag: stage 1 start, 2 moving, 0 dropped, screen point; 0 when it
    // takes the window; missing: never takes it.
    int32_t (*stripDrag)(kvui::Hwnd palette, int32_t stage, int32_t x, int32_t y);
    // awGetDragMarks / awSetDragMarks (bit 1 left, 2 right); missing: none kept.
    int32_t (*getDragMarks)(void);
    void (*setDragMarks)(int32_t marks);
    // Timer 3 tick of a frame (the shell's AutoBackupTicks); missing: the
    // layer's own counter (myAutoBackupTicks).
    void (*backupTick)(void);
    // b1ProgramTitle: copies the title without terminator; 0, or -1 when it
    // does not fit; missing: the empty title.
    int32_t (*programTitle)(char* buffer, int32_t capacity, int32_t* length);
    // b1HookWindowEnable: the extension hook's result; missing: 0.
    int32_t (*hookWindowEnable)(int32_t flag);
    // bcGetFrameColour: the dock bars' colour; missing: the inactive-border
    // system colour (what the shell stores there at start-up).
    void (*frameColour)(int32_t* red, int32_t* green, int32_t* blue);
    // The sub-window is open (state bit 2 of WindowPool); missing: not open.
    int32_t (*subWindowOpen)(int32_t subWindow);
    // A floating frame the layer moved along with the main frame: the
    // toolkit keeps its new place as the sub-window's, as after a move event
    // (which a pending size event of the main frame holds back); missing: nothing.
    void (*frameMoved)(kvui::Hwnd frame);
};

// Installs the services (copied); nullptr removes them all.
void mySetWindowServices(const WindowServices* services);
const WindowServices& myWindowServices();
// The layer's own count of timer-3 ticks while no backupTick is installed.
int32_t& myAutoBackupTicks();
KV_LATE_TABLE_OF(WindowServices);
