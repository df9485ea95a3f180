// The native tool bar ("ToolbarWindow32"): a row of buttons with images from
// the bar's image list, plain or with a drop-down arrow, enabled, greyed or
// checked, each with a tip; and the wrappers the menus use on it.
//
// Invariants
//  - A button's rectangle follows from the buttons before it: they stand
//    left to right (top to bottom for a vertical bar) from the bar's origin.
//  - The bar owns the images added to it and deletes them with itself.
//  - A click sends WM_COMMAND (the command id) to the bar's parent; a press
//    on a drop-down arrow sends TBN_DROPDOWN (WM_NOTIFY) instead.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"
#include "kvui/gdi.h"
#include "kvui/tooltip.h"
#include "kvui/window.h"

using kvui::Hwnd;

inline constexpr const char* kToolBarClassName = "ToolbarWindow32";

// Messages, with their customary numbers.
inline constexpr uint32_t TB_ENABLEBUTTON = 0x0401, TB_CHECKBUTTON = 0x0402, TB_ISBUTTONENABLED = 0x0409,
                          TB_ISBUTTONCHECKED = 0x040A, TB_GETSTATE = 0x0412, TB_ADDBITMAP = 0x0413,
                          TB_ADDBUTTONSA = 0x0414, TB_GETBUTTON = 0x0417, TB_BUTTONCOUNT = 0x0418,
                          TB_GETITEMRECT = 0x041D, TB_BUTTONSTRUCTSIZE = 0x041E, TB_SETBUTTONSIZE = 0x041F,
                          TB_SETBITMAPSIZE = 0x0420, TB_GETTOOLTIPS = 0x0423, TB_SETTOOLTIPS = 0x0424,
                          TB_CHANGEBITMAP = 0x042B, TB_GETBITMAP = 0x042C, TB_SETEXTENDEDSTYLE = 0x0454,
                          TB_GETEXTENDEDSTYLE = 0x0455;
// TB_AUTOSIZE (0x0421) is in winops.h.
inline constexpr uint8_t TBSTATE_CHECKED = 0x01, TBSTATE_PRESSED = 0x02, TBSTATE_ENABLED = 0x04,
                         TBSTATE_HIDDEN = 0x08;
inline constexpr uint8_t TBSTYLE_BUTTON = 0x00, TBSTYLE_SEP = 0x01, TBSTYLE_CHECK = 0x02, BTNS_DROPDOWN = 0x08;
inline constexpr uint32_t TBSTYLE_EX_DRAWDDARROWS = 0x01;
// Placement styles of the bar: top (default), bottom, vertical at the left or right.
inline constexpr uint32_t CCS_TOP = 0x01, CCS_BOTTOM = 0x03, CCS_VERT = 0x80, CCS_LEFT = 0x81, CCS_RIGHT = 0x83;
inline constexpr int TBN_DROPDOWN = -710;
inline constexpr int kSeparatorWidth = 8;
inline constexpr int kDropArrowWidth = 14;

// The button record, laid out as the platform's 32-byte one.
struct TbButton {
    int32_t bitmap = 0;  // image index
    int32_t command = 0;
    uint8_t state = 0;
    uint8_t style = 0;
    uint8_t reserved[6] = {};
    uintptr_t data = 0;
    intptr_t string = 0;
};
static_assert(sizeof(TbButton) == 32);
// TB_ADDBITMAP: with instance 0, id is the bitmap's handle.
struct TbAddBitmap {
    uintptr_t instance = 0;
    uintptr_t id = 0;
};
// TBN_DROPDOWN's record: the header and the button's command id.
struct NmToolBarDrop {
    kvui::NmHdr hdr;
    int32_t item = 0;
};

// Registers the tool-bar class when it is not yet registered; true when it is there.
bool myRegisterToolBarClass();

extern "C" {
// Creates the native tool bar on a side (1-4) of the window and shrinks the
// MDI client for it; *handle null when nothing was made.
KV_EXPORT void ajwCreateToolBar(Hwnd parent, int32_t side, int32_t buttonWidth, int32_t buttonHeight,
                                Hwnd* handle);
// A packed DIB (header, colour table for 1, 4, 8 bits, bits) as one image:
// its index, -1 without a tool bar or for a DIB that cannot be read. A DIB
// no wider than 0 or of height 0 holds no picture and is refused with -1
// (a negative height is a top-down DIB and is taken).
KV_EXPORT int32_t ajwToolBarAddBitmap(Hwnd toolBar, const void* dib);
// Appends a button (command 0: a separator) and its tip. 0; -1 without a tool
// bar; -2 when the bar refused the button or its rectangle.
KV_EXPORT int32_t ajwToolBarAddButton(int32_t dropDown, Hwnd toolBar, int32_t index, int32_t command,
                                      int32_t image, const char* tip);
// The bitmap and the button in one step; nothing when window is null.
KV_EXPORT void ajwToolBarAddImageButton(int32_t dropDown, Hwnd window, Hwnd toolBar, int32_t index,
                                        int32_t command, const void* dib, const char* tip);
KV_EXPORT void ajwToolBarEnable(Hwnd toolBar, int32_t command, int32_t disabled);
KV_EXPORT void ajwToolBarCheck(Hwnd toolBar, int32_t command, int32_t state);
// 0; -2 refused; -1 for a null bar, command 0 or a negative index.
KV_EXPORT int32_t ajwToolBarSetImage(Hwnd toolBar, int32_t command, int32_t image);
// The button's rectangle in tool-bar coordinates: 0, or 1 when there is none.
KV_EXPORT int32_t ajwToolBarItemRect(Hwnd toolBar, int32_t index, int32_t* x, int32_t* y, int32_t* width,
                                     int32_t* height);
}
