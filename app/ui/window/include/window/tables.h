// Window handle tables, screen metrics and the geometry of the main window.
//
// Invariants
//  - A slot is free when its handle is null; a window is in at most one slot
//    of one table, entered by its creation handler and cleared by its
//    destruction handler.
//  - Each table's one-entry cache (handle, 0-based slot) never names a slot
//    that no longer holds that handle: the destruction handlers reset it.
//  - Millimetres per pixel are millimetres / pixels whenever either changes
//    (mySetPixelSize alone stores them directly).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/window.h"

using kvui::Hwnd;

// MyWindowSlot: 1-based slot number at the interface; 0-based inside the layer.
using MyWindowSlot = int32_t;
inline constexpr int kTableSlots = 200;

struct FrameSlot {
    Hwnd handle = nullptr;
    int32_t kind = 0;        // MyWindowKind, with its sign
    int32_t style = 0;       // 0 caption-less with strip, 1 captioned, 2 plain
    int32_t resizable = 0;
    int32_t dockSide = 0;    // 0 none, 1 top, 2 bottom, 3 left, 4 right
    int32_t eventFlags = 0;
    kvui::HDC stripDC = nullptr;        // drag strip back buffer (style 0 frames of kinds 3, 4, 7, 8, 12)
    kvui::HBITMAP stripBitmap = nullptr;
};
struct CanvasSlot {
    Hwnd handle = nullptr;
    int32_t kind = 0;
    int32_t flags = 0;
    kvui::HDC dc = nullptr;  // back buffer
    kvui::HBITMAP bitmap = nullptr;
    char palette[9] = {};    // palette name, terminated
};
struct ControlSlot {
    Hwnd handle = nullptr;
    int32_t kind = 0;        // control kind (panels 0)
    kvui::HDC dc = nullptr;  // back buffer of a panel
    kvui::HBITMAP bitmap = nullptr;
    char palette[9] = {};
};
struct SlotCache {
    Hwnd handle = nullptr;
    int32_t index = -1;
};
struct WindowTables {
    std::array<FrameSlot, kTableSlots> frames{};
    std::array<CanvasSlot, kTableSlots> canvases{};
    std::array<ControlSlot, kTableSlots> controls{};
    SlotCache frameCache, canvasCache, controlCache;
};
WindowTables& myWindowTables();

// The three palettes of the layer (numbers 0-2), filled by the palette
// wrappers; the main frame's destruction deletes them.
struct PaletteSlot {
    kvui::HPALETTE handle = nullptr;
    char name[9] = {};
};
std::array<PaletteSlot, 3>& myPalettes();

struct ScreenMetrics {
    int32_t widthPx = 1024, heightPx = 768;
    int32_t largestPx = 1024;
    double widthMm = 298.0, heightMm = 238.0;
    double largestMm = 298.0;
    double mmPerPixelX = 0.291015, mmPerPixelY = 0.309896;
};
ScreenMetrics& myScreenMetrics();

// Empties the tables and caches and restores the start metrics (tests).
void myResetTables();
void myResetFrameCache();
void myResetCanvasCache();
void myResetControlCache();

// Parts of a frame that myNcPress can press.
enum MyNcPart : int32_t { kNcCaption = 1, kNcMinimize = 2, kNcMaximize = 3, kNcSysMenu = 4 };

extern "C" {
// Getters by 1-based slot (1-199): 0 and the handle (null when free); 1 and null outside.
KV_EXPORT int32_t myFrameFromSlot(MyWindowSlot slot, Hwnd* handle);
KV_EXPORT int32_t myCanvasFromSlot(MyWindowSlot slot, Hwnd* handle);
KV_EXPORT int32_t myControlFromSlot(MyWindowSlot slot, Hwnd* handle);
// 0 and the 1-based slot (full scan, no cache); 1 when the handle is in no slot.
KV_EXPORT int32_t myFrameSlot(Hwnd handle, MyWindowSlot* slot);
KV_EXPORT int32_t myCanvasSlot(Hwnd handle, MyWindowSlot* slot);
KV_EXPORT int32_t myControlSlot(Hwnd handle, MyWindowSlot* slot);
// 0-based slot through the cache; -1 for none or a null handle.
KV_EXPORT int32_t myFrameIndex(Hwnd handle);
KV_EXPORT int32_t myCanvasIndex(Hwnd handle);
KV_EXPORT int32_t myControlIndex(Hwnd handle);
// Enter the first free slot: 0, or 1 (nothing changed) when the table is full.
KV_EXPORT int32_t myAddFrame(Hwnd handle);
KV_EXPORT int32_t myAddFrameSlot(Hwnd handle, MyWindowSlot* slot);
KV_EXPORT int32_t myAddCanvasSlot(Hwnd handle, MyWindowSlot* slot);
KV_EXPORT int32_t myAddControlSlot(Hwnd handle, MyWindowSlot* slot);
KV_EXPORT int32_t myAddCanvas(Hwnd handle);
KV_EXPORT int32_t myAddControl(Hwnd handle);
// Back buffers; null when the window is not in the table.
KV_EXPORT kvui::HDC myCanvasDC(Hwnd handle);
KV_EXPORT kvui::HDC myControlDC(Hwnd handle);
KV_EXPORT kvui::HDC myFrameStripDC(Hwnd handle);
// Unchecked access by 0-based slot.
KV_EXPORT void myCanvasDCAt(int32_t index, kvui::HDC* dc);
KV_EXPORT void myFrameAt(int32_t index, Hwnd* handle);
KV_EXPORT void myAnyCanvasDC(kvui::HDC* dc);
// The first non-empty device context of the window table (null when none).
KV_EXPORT void myFirstWindowDc(kvui::HDC* dc);
KV_EXPORT void myMdiClient(Hwnd* handle);
KV_EXPORT void myStatusBar(Hwnd* handle);
KV_EXPORT void myPaletteAt(int32_t number, kvui::HPALETTE* handle);

// Geometry and showing.
KV_EXPORT void myWindowArea(Hwnd frame, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void myWindowAreaEx(int32_t plain, Hwnd window, int32_t* x, int32_t* y, int32_t* width,
                              int32_t* height);
KV_EXPORT void myPlaceFrame(Hwnd frame, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void myLayoutDocks(void);
KV_EXPORT void myMainClientArea(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
// A view window's picture is presented by the view core, others from their back buffers.
KV_EXPORT void myPaintCanvasRect(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void myShowInvalidate(Hwnd window);
KV_EXPORT void myRefreshWindow(Hwnd window);
KV_EXPORT void myMinimizeWindow(Hwnd window);
KV_EXPORT Hwnd myFrameAncestor(Hwnd window);
KV_EXPORT void myNcPress(Hwnd window, int32_t x, int32_t y, int32_t part);
KV_EXPORT void myGetCursorPos(kvui::Point* point);

// Screen metrics.
KV_EXPORT void myScreenPixels(int32_t* width, int32_t* height);
KV_EXPORT void myPixelSize(double* x, double* y);
KV_EXPORT void myScreenSizeMm(double* width, double* height);
KV_EXPORT void myDeviceScreenSizeMm(double* width, double* height);
KV_EXPORT void mySetScreenSizeMm(double width, double height);
KV_EXPORT void mySetScreenPixels(int32_t width, int32_t height);
KV_EXPORT void myScreenLargest(int32_t* pixels, double* millimetres);
KV_EXPORT void mySetPixelSize(double x, double y);
KV_EXPORT void myWorkArea(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
}
