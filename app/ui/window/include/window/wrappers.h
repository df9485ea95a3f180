// Wrappers through which the screen toolkit and the menus reach native
// menus, scroll-bar controls, the clipboard's bitmap, a few window
// operations and image drawing on back buffers.
//
// Invariants
//  - Each wrapper does nothing when the handle it needs is null and keeps no
//    state of its own.
//  - The clipboard is opened with the main frame as owner and always closed
//    again; a pasted bitmap is written only into a buffer that holds it.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/menu.h"
#include "kvui/window.h"

using kvui::Hwnd;
using kvui::Hmenu;

// Bitmap resources the layer draws itself.
inline constexpr int32_t kCloseBoxBitmap = 123;  // 10 x 10 close box of a drag strip
// A new bitmap of a resource (the caller owns it); null for an unknown id.
kvui::HBITMAP myLoadBitmapResource(int32_t id);

extern "C" {
KV_EXPORT void ajwCreateMenu(Hmenu* menu);
KV_EXPORT void ajwCreatePopupMenu(Hmenu* menu);
KV_EXPORT void ajwDestroyMenu(Hmenu menu);
KV_EXPORT void ajwGetMenu(Hwnd window, Hmenu* menu);
KV_EXPORT void ajwSetMenu(Hwnd window, Hmenu menu);
KV_EXPORT void ajwDrawMenuBar(Hwnd window);
// Tracks the right button, owned by the main frame; the choice comes as event 16.
KV_EXPORT void ajwTrackPopupMenu(Hmenu menu, int32_t x, int32_t y);
KV_EXPORT void ajwEnableMenuItem(Hmenu menu, int32_t id, int32_t grey);
KV_EXPORT void ajwCheckMenuItem(Hmenu menu, int32_t id, int32_t check);
KV_EXPORT void ajwDeleteMenuItem(Hmenu menu, int32_t id);
KV_EXPORT void ajwModifyMenuItem(Hmenu menu, int32_t id, const char* text);
// Before the item with command id: type 1 submenu (newIdOrSubmenu the submenu),
// 2 text item with that id, 3 separator. 0; 2 for a null menu; 1 (also in
// azerr) when refused or for another type.
KV_EXPORT int32_t ajwInsertMenu(Hmenu menu, int32_t id, int32_t type, uintptr_t newIdOrSubmenu, const char* text);
// At a position, which is also the new item's id: 1 text with submenu, 2 text, 3 separator.
KV_EXPORT void ajwInsertMenuItem(Hmenu menu, int32_t type, int32_t position, Hmenu submenu, const char* text);

KV_EXPORT void ajwEnableScrollBar(Hwnd bar, int32_t enable);
KV_EXPORT void ajwScrollSetRange(Hwnd bar, int32_t minimum, int32_t maximum);
KV_EXPORT void ajwScrollSetPos(Hwnd bar, int32_t position);
// 407 line up, 405 line down, 406 page up, 404 page down, 410 thumb
// released, 411 thumb dragged, 408 top, 409 bottom; other actions leave *code.
KV_EXPORT void ajwScrollCode(int32_t* code);
KV_EXPORT void ajwScrollEventPos(Hwnd* bar, int32_t* position);

// Waits until an event with a window and a code outside 0xC000-0xFFFF comes.
KV_EXPORT void ajwNextEvent(Hwnd* window, int32_t* code);
KV_EXPORT void ajwWindowAtCursor(Hwnd* window, int32_t* x, int32_t* y);
KV_EXPORT void ajwEventWParamInt(int32_t* value);
KV_EXPORT void ajwDestroyFrame(Hwnd frame);
KV_EXPORT void ajwDestroyWindow(Hwnd window);
KV_EXPORT void ajwRestoreMain(void);
// mode 1 selects all the text; otherwise the caret goes to its end.
KV_EXPORT void ajwFocusEdit(Hwnd edit, int32_t mode);
KV_EXPORT void ajwLimitText(Hwnd edit, int32_t unused, int32_t limit);
// 1 when the panel was not created; 0 otherwise (also, with nothing made,
// for a frame outside the frame table).
KV_EXPORT int32_t ajwCreatePanelPane(Hwnd frame, Hwnd* pane, int32_t x, int32_t y, int32_t width, int32_t height);
KV_EXPORT void ajwTextMetrics(int32_t* charWidth, int32_t* lineHeight);

// Of the clipboard's bitmap; width and height 0 (depth unchanged) without one.
KV_EXPORT void ajwClipboardBitmapInfo(int32_t* width, int32_t* height, int32_t* bitsPerPixel);
// The clipboard's bitmap stretched to width x height as a 32-bit DIB (40-byte
// header, rows bottom first) into buffer of capacity bytes (ajwDibSize for
// 32 bits). 0 written; 1 (buffer untouched) without a bitmap or when the
// buffer is too small.
KV_EXPORT int32_t ajwPasteBitmap(int32_t width, int32_t height, void* buffer, int32_t capacity);

KV_EXPORT int32_t ajwDrawDibPart(Hwnd window, int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width,
                                 int32_t height, const void* dib, int32_t rasterMode);
KV_EXPORT void ajwDrawPaletteImage(Hwnd canvas, int32_t x, int32_t y, int32_t width, int32_t lines,
                                   const uint8_t* pixels);
KV_EXPORT void ajwDrawResourceBitmap(Hwnd window, int32_t x, int32_t y, int32_t width, int32_t height,
                                     int32_t resourceId, int32_t andFlag);
KV_EXPORT void ajwDrawLineWindow(Hwnd window, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t penWidth,
                                 int32_t penStyle, int32_t paletteColour);
}
