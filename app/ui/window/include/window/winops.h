// Small window services: frames (activate, maximise, hide, titles, boxes),
// child placement, metrics and coordinates, the details of the last event,
// the keyboard and the queue, sound, timers, progress bars, window texts and
// month calendars. Each does nothing for a null window unless it says so.
//
// Invariants
//  - Every copy into a caller's buffer is bounded by its capacity and
//    terminated; the length given back is what the buffer holds.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/window.h"

using kvui::Hwnd;

// Month-calendar messages and their date record (int16 year, int8 month, int8 day).
inline constexpr uint32_t MCM_GETCURSEL = 0x1001, MCM_SETCURSEL = 0x1002;
struct SystemTime {
    uint16_t year = 0, month = 0, dayOfWeek = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
};
#pragma pack(push, 1)
struct CalendarDate {
    int16_t year = 0;
    int8_t month = 0;
    int8_t day = 0;
};
#pragma pack(pop)
inline constexpr uint32_t PBM_SETPOS = 0x0402, PBM_SETRANGE32 = 0x0406;
inline constexpr uint32_t TB_AUTOSIZE = 0x0421;
inline constexpr uint32_t EM_LIMITTEXT = 0x00C5;

// Image lists: images of one size, added from bitmaps that hold one or more
// of them side by side. A handle stays invalid after its list is destroyed.
using ImageListHandle = uintptr_t;
// The image's bitmap (owned by the list), null for none.
kvui::HBITMAP myImageListImage(ImageListHandle list, int32_t index);
int32_t myImageListCount(ImageListHandle list);

extern "C" {
KV_EXPORT void ajwImageListCreate(ImageListHandle* list, int32_t width, int32_t height, uint32_t flags);
// The index of the first image added, -1 when nothing could be added.
KV_EXPORT int32_t ajwImageListAdd(ImageListHandle list, kvui::HBITMAP bitmap);
// 1 destroyed, 0 for no such list.
KV_EXPORT int32_t ajwImageListDestroy(ImageListHandle list);
// Every image of the list removed, the list kept: 1, 0 for no such list.
KV_EXPORT int32_t ajwImageListRemoveAll(ImageListHandle list);
KV_EXPORT void ajwActivateFrame(Hwnd window);
KV_EXPORT void ajwMaximizeMdi(Hwnd window, int32_t on);
KV_EXPORT void ajwShowMaximized(Hwnd window, int32_t on);
KV_EXPORT void ajwMinimizeNoActivate(Hwnd window, int32_t on);
KV_EXPORT void ajwHideWindow(Hwnd window);
KV_EXPORT void ajwRaiseWindow(Hwnd window);
KV_EXPORT void ajwSendMove(Hwnd window);
KV_EXPORT void ajwSetFrameBoxes(int32_t on);
KV_EXPORT void ajwSetFrameBoxesOf(Hwnd frame, int32_t on);
KV_EXPORT void ajwSetFrameTitle(Hwnd window, const char* text);
KV_EXPORT void ajwSetFrameTitleStrip(Hwnd window, const char* text);
KV_EXPORT void ajwMoveChildWindow(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height);
// A canvas whose window was given another size gets a back buffer of that
// size, keeping what the old one held (a canvas without a back buffer and a
// window that is no canvas are left alone).
KV_EXPORT void ajwResizeCanvasBuffer(Hwnd window, int32_t width, int32_t height);
KV_EXPORT void ajwIsIconic(Hwnd window, int32_t* value);
KV_EXPORT void ajwIsZoomed(Hwnd window, int32_t* value);
KV_EXPORT void ajwNextWindow(Hwnd window, Hwnd* next);
KV_EXPORT void ajwGetFocus(Hwnd* window);
KV_EXPORT int32_t ajwFlashWindow(Hwnd window, int32_t invert);
KV_EXPORT void ajwPostApp(Hwnd window);
// 1 cascade, 2 tile horizontally, 3 tile vertically, 5 arrange icons; others nothing.
KV_EXPORT void ajwArrangeMdi(int32_t kind);
KV_EXPORT void ajwActiveMdiChild(Hwnd* window);
KV_EXPORT void ajwShowToolBar(Hwnd toolBar, int32_t side);
KV_EXPORT void ajwRebuildStatusBar(void);

KV_EXPORT void ajwFrameMetrics(int32_t* captionHeight, int32_t* menuHeight, int32_t* frameWidth,
                               int32_t* frameHeight);
KV_EXPORT void ajwUsableArea(int32_t* width, int32_t* height);
KV_EXPORT void ajwMdiClientRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void ajwMdiClientOrigin(int32_t* x, int32_t* y, int32_t* width, int32_t* height);
KV_EXPORT void ajwWindowArea(Hwnd window, int32_t* x, int32_t* y);
// points and out: count (x, y) int pairs; they may be the same array.
KV_EXPORT void ajwScreenToClient(Hwnd window, const int32_t* points, int32_t count, int32_t* out);
KV_EXPORT void ajwClientToScreen(Hwnd window, const int32_t* points, int32_t count, int32_t* out);
KV_EXPORT void ajwMdiClientToScreen(const int32_t* points, int32_t count, int32_t* out);
KV_EXPORT void ajwSetCursorPos(Hwnd window, int32_t x, int32_t y);
KV_EXPORT int32_t ajwDragFullWindows(void);
KV_EXPORT Hwnd ajwGetHostWindow(void);
KV_EXPORT void ajwGetStartShowMode(int32_t* mode);

KV_EXPORT void ajwEventPos(Hwnd* window, int32_t* x, int32_t* y);
KV_EXPORT void ajwEventWParam(int32_t* value);
KV_EXPORT void ajwEventIsRepeat(int32_t* value);
KV_EXPORT void ajwSetEventValue(int32_t value);
KV_EXPORT void ajwGetMotionSwitch(int32_t* value);
KV_EXPORT void ajwSetWheelEvents(int32_t on);
KV_EXPORT void ajwGetKeyRepeat(int32_t* value);
KV_EXPORT void ajwSetKeyRepeat(int32_t value);
// code 431 left, 432 up, 433 right, 434 down; other codes leave *down alone.
KV_EXPORT void ajwArrowKeyDown(int32_t code, int32_t* down);
KV_EXPORT int32_t ajwLeftButtonPending(void);
KV_EXPORT int32_t ajwMiddleButtonPending(void);

// Frequency clamped to 37-32767 Hz; 1 sounded.
KV_EXPORT int32_t ajwBeep(int32_t frequency, int32_t milliseconds);
KV_EXPORT void ajwKillTimer(Hwnd window, int32_t id);
KV_EXPORT void ajwSleep(int32_t milliseconds);
KV_EXPORT void ajwProgressSetPos(Hwnd bar, int32_t position);
KV_EXPORT void ajwProgressSetRange(Hwnd bar, int32_t low, int32_t high);
// Copies at most capacity - 1 bytes and terminates; returns the bytes copied.
KV_EXPORT int32_t ajwGetWindowText(Hwnd window, char* text, int32_t capacity);
KV_EXPORT int32_t ajwGetWindowTextLength(Hwnd window);
KV_EXPORT void ajwSetWindowText(Hwnd window, const char* text);
// At most capacity - 1 bytes and a terminator; *length the bytes copied.
KV_EXPORT void ajwGetWindowTextN(Hwnd window, char* text, int32_t capacity, int32_t* length);
// UTF-16: capacity and length in bytes; at most capacity / 2 - 1 units and a
// two-byte terminator.
KV_EXPORT void ajwGetWindowTextNW(Hwnd window, char16_t* text, int32_t capacity, int32_t* length);
KV_EXPORT void ajwFocusEditText(Hwnd* window, char* text, int32_t capacity, int32_t* length);
KV_EXPORT void ajwFocusEditTextW(Hwnd* window, char16_t* text, int32_t capacity, int32_t* length);
// length in bytes (negative: up to a terminator); at most 2048 bytes are taken.
KV_EXPORT void ajwSetEditTextW(Hwnd edit, const char16_t* text, int32_t length, int32_t ignored, int32_t limit);
// 0, or -1 for a null window or when the calendar answers 0.
KV_EXPORT int32_t ajwCalendarGet(Hwnd calendar, CalendarDate* date);
KV_EXPORT int32_t ajwCalendarSet(Hwnd calendar, const CalendarDate* date);
}
