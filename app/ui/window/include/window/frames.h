// Window classes, frame windows and their procedures, window kinds and the
// global references of the layer (MainWindowRefs).
//
// Invariants
//  - The instance handle is kept by the first start-up call and never replaced.
//  - Every frame enters its frame slot in WM_CREATE and leaves it in
//    WM_DESTROY; myCreateFrame then records the style, resizable flag, kind
//    (with its sign), dock side and event flags as finally applied.
//  - The MDI client, tool-tip window and overlay live from the main frame's
//    WM_CREATE to its WM_DESTROY; their handles are null outside that span.
//  - A null window handle makes every operation do nothing.
#pragma once
#include <cstdint>
#include <string>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/window.h"

using kvui::Hwnd;

// MyWindowKind: the kind of a frame; creation uses its magnitude, the frame
// table keeps the sign (-1: the main frame as the MDI frame).
enum MyWindowKind : int32_t {
    kKindMain = 1, kKindMdi = 2, kKindTable = 3, kKindTableMdi = 4, kKindPalette = 7,
    kKindDrawing = 8, kKindWindowTable = 9, kKindChildTable = 11, kKindOwnedTable = 12,
};
// Frame event flags.
enum : int32_t {
    kFlagMoves = 1, kFlagReleases = 2, kFlagWheel = 4, kFlagDropFiles = 8,
};
inline constexpr int kStripHeight = 10;  // drag strip above the contents of a style-0 frame

// A frame or pane rectangle from a stored position and size, taken in 64 bits
// and held within the window system's limits, so that the strip and frame
// added to it later cannot overflow. A negative size stays negative: the
// window system makes it empty.
inline kvui::Rect myHeldRect(int64_t x, int64_t y, int64_t width, int64_t height) {
    auto held = [](int64_t v, int64_t far) { return static_cast<int>(v < -far ? -far : v > far ? far : v); };
    const int left = held(x, kvui::kMaxWindowCoord), top = held(y, kvui::kMaxWindowCoord);
    return {left, top, left + held(width, kvui::kMaxWindowExtent), top + held(height, kvui::kMaxWindowExtent)};
}

struct MainWindowRefs {
    uintptr_t instance = 0;
    uintptr_t previousInstance = 0;
    std::string commandLine;
    int32_t showMode = 0;                 // start-up show mode; 1 once the first show is done
    Hwnd host = nullptr;                  // host mode while set
    Hwnd mdiClient = nullptr;
    Hwnd toolTip = nullptr;
    Hwnd overlay = nullptr;               // "MyDesktopFrame"
    Hwnd statusBar = nullptr;             // never set: the status line is a sub-window
    Hwnd toolBar = nullptr;
    int32_t toolBarSide = 0;
    Hwnd dockBars[5] = {};                // by side 1-4; [0] unused
    int32_t windowsVersion = 0;           // major * 10 + minor
    int32_t mainShow = 0;                 // size type of the last non-minimize resize
    int32_t noDockEdge = 0;
    int32_t noCanvasBackBuffer = 0;
    int32_t pendingCanvasKind = 0;
    int32_t pendingCanvasFlags = 0;
    // Made by the main frame for the canvas and panel procedures.
    uint32_t staticBackColor = 0xFFFFFF;  // COLORREF
    kvui::HBRUSH staticBackBrush = nullptr;
    kvui::Rect virtualScreen;             // covered by the overlay
    // Tool-palette drag state.
    kvui::Point grabPoint;
    kvui::Rect grabRect;
};
MainWindowRefs& myMainRefs();
// Start-of-run values (tests).
void myResetMainRefs();
// The main frame (frame slot 1), null when there is none.
Hwnd myMainFrame();

// Shared rules of the frame procedures (also used by the pump).
void myMainSizeEvent(Hwnd window, kvui::WParam wParam, kvui::LParam lParam);
void mySizeEvent(Hwnd window, kvui::WParam wParam, kvui::LParam lParam);
void myMoveEvent(Hwnd window, kvui::WParam wParam, kvui::LParam lParam);
// True when the command was the close command (event 15 raised, command not carried out).
bool myCloseCommand(Hwnd window, kvui::WParam wParam, kvui::LParam lParam);
void myReleaseFrameSlot(Hwnd window);
// Posts the main frame a fresh WM_SIZE (maximized or restored, its client
// size) so that its size handler lays the docks out again.
void myPostMainRelayout(bool dropPending);

extern "C" {
// 1 when every class was registered, 0 at the first failure.
KV_EXPORT int32_t myRegisterClasses(uintptr_t instance, uintptr_t previousInstance, const char* commandLine,
                                    int32_t showCommand, Hwnd host);
KV_EXPORT int32_t myRegisterDockBarClass(void);
// Creates a frame; *handle null when nothing was created.
KV_EXPORT void myCreateFrame(Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height, int32_t kind,
                             int32_t resizable, int32_t style, int32_t minimizeBox, int32_t maximizeBox,
                             int32_t dockSide, int32_t eventFlags);
KV_EXPORT void myCreateCanvas(Hwnd parent, Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height,
                              int32_t canvasKind, int32_t unused, int32_t canvasFlags);
KV_EXPORT void myCreatePanel(Hwnd parent, Hwnd* handle, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void myEnsureDockBar(Hwnd* handle, int32_t side, int32_t neededWidth, int32_t neededHeight);
KV_EXPORT void mySetHostWindow(Hwnd window);
KV_EXPORT void myGetMainShow(int32_t* value);
KV_EXPORT void mySetMainShow(int32_t value);
KV_EXPORT void mySetNoDockEdge(int32_t value);
KV_EXPORT void myGetCanvasNoBackBuffer(int32_t* value);
KV_EXPORT void mySetCanvasNoBackBuffer(int32_t value);

// Window procedures of the frames and the overlay.
KV_EXPORT kvui::LResult myFrameWindowProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myMdiWindowProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myWindowHyoFrameProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myHyoFrameProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myMenuFrameProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myDesktopFrameProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT void myPaintDragStrip(Hwnd frame);
KV_EXPORT void myDragStripClick(Hwnd frame, uint32_t message, kvui::WParam wParam, kvui::LParam lParam);

// ---- Provided by the canvas, panel and dock-bar family and the cursor family.
// The class registration and the main frame call these.
KV_EXPORT kvui::LResult myCanvasProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myPanelProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
KV_EXPORT kvui::LResult myDockBarProc(Hwnd, uint32_t, kvui::WParam, kvui::LParam);
// Fills CursorTable with the current shape 0 (main frame creation) / releases it (destruction).
KV_EXPORT void myCursorTableStart(void);
KV_EXPORT void myCursorTableStop(void);
// Shows the current cursor / the fixed cursor rule (shapes 1, 3, 6, 7, 9,
// 76, 77, 78 as they are, every other shape as shape 0).
KV_EXPORT void myShowCurrentCursor(void);
KV_EXPORT void myShowFixedCursor(void);
// Deletes palette number 0-2, clearing its handle and name.
KV_EXPORT void myDeletePalette(int32_t number);
}
