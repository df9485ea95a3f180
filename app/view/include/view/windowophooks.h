// The view windows' calls of their own window routines that tests replace
// (to count the calls, inject a failure or keep a window's frame and menu
// out of the toolkit): one table per domain, each on the real routines
// unless a test puts its own (null: the real ones; the view library's reset
// puts them back).
#pragma once
#include <cstdint>

#include "kvui/window.h"

namespace kv::view {

// What a window stores and reads beside its table: a property (0 stored),
// an int32 command-language variable read and set ("AWWID"; 0 found, 1 no
// such variable), its view record for the window journal (words of 8 bytes;
// 0, 1 too small, 2 none), the common work plane (12 doubles) read and set.
struct WinStoreHooks {
    int32_t (*awPutWinProp)(int32_t n, const char* key, const char* text, int32_t length);
    int32_t (*getIntVariable)(const char* name, int32_t* value);
    int32_t (*setIntVariable)(const char* name, int32_t value);
    int32_t (*awSaveViewRecords)(int32_t n, int64_t* words, int32_t capacity, int32_t* count);
    void (*commonWorkPlane)(double* frame);
    void (*setCommonWorkPlane)(const double* frame);
};
const WinStoreHooks& winStoreHooks();
void setWinStoreHooks(const WinStoreHooks* hooks);

// The window operations that the function change, the switching, the input
// loop, the strip and the view commands ask of one another: closing a window
// (0) and opening it again as another function (placement left, bottom,
// right, top; scale; 0), fitting, zooming by a factor about a pixel, the
// pending damage applied (1 when there was some), the drawing area moved
// (mode 1 full redraw), the resize mode that keeps the centre (gives the
// previous one), the sheet's drawing scale, the GL set-up of a lifted
// sub-view (0), a sub-view placed on its sheet, the display state reset
// after a view change, the scale title, the redraw command (an undo step of
// its own), the view commands by number for window n with the fetched
// arguments (0; they leave the last event in source, event, point).
struct WindowOpHooks {
    int32_t (*closeWindow)(int32_t n);
    int32_t (*openWindowAs)(int32_t n, int32_t func, const int32_t* placement, double scale);
    void (*fitView)(int32_t n);
    void (*zoomAt)(int32_t n, double factor, int32_t x, int32_t y);
    int32_t (*flushPending)(int32_t n);
    void (*resizeWinArea)(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode);
    int32_t (*resizeKeepsCentre)(int32_t mode);
    double (*sheetDrawScale)(int32_t n);
    int32_t (*setupWin)(int32_t n);
    void (*placeSubView)(int32_t sheet, int32_t n);
    void (*resetWinDisplay)(int32_t n);
    void (*setScaleTitle)(int32_t n);
    void (*awRepaintCmd)(int32_t n);
    int32_t (*viewCommand)(int32_t number, int32_t n, int32_t* source, int32_t* event, double* point,
                           void* const* arguments, const int32_t* kinds, int32_t count);
};
const WindowOpHooks& windowOpHooks();
void setWindowOpHooks(const WindowOpHooks* hooks);

}  // namespace kv::view
