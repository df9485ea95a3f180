// Scroll bars: the "scrollbar" control class and the scroll bars of a window
// (WS_HSCROLL / WS_VSCROLL, drawn in its non-client area), with ranges, page,
// position, disabled arrows and thumb tracking.
//
// A bar tells of the user's actions with WM_HSCROLL / WM_VSCROLL,
// wParam = code | position << 16 (the position only for SB_THUMBTRACK and
// SB_THUMBPOSITION), lParam = the control (0 for a window's own bars). A
// control tells its parent, a window bar the window itself. A bar does not
// move its position on its own: the receiver sets it (setScrollPos). While
// the thumb is dragged the thumb follows the mouse and SB_THUMBTRACK gives
// each new position; the release gives SB_THUMBPOSITION and SB_ENDSCROLL.
// Arrows and the track repeat while held: first after 500 ms, then every
// 50 ms (virtual time when headless).
//
// Invariants
//  - min <= max; 0 <= page <= max - min + 1; min <= pos <= max - max(page - 1, 0).
#pragma once
#include <cstdint>

#include "kvui/window.h"

namespace kvui {

enum : int { SB_HORZ = 0, SB_VERT = 1, SB_CTL = 2, SB_BOTH = 3 };
enum : uint32_t {
    SB_LINEUP = 0, SB_LINELEFT = 0, SB_LINEDOWN = 1, SB_LINERIGHT = 1, SB_PAGEUP = 2, SB_PAGELEFT = 2,
    SB_PAGEDOWN = 3, SB_PAGERIGHT = 3, SB_THUMBPOSITION = 4, SB_THUMBTRACK = 5, SB_TOP = 6, SB_LEFT = 6,
    SB_BOTTOM = 7, SB_RIGHT = 7, SB_ENDSCROLL = 8,
};
enum : uint32_t {
    SIF_RANGE = 0x0001, SIF_PAGE = 0x0002, SIF_POS = 0x0004, SIF_DISABLENOSCROLL = 0x0008,
    SIF_TRACKPOS = 0x0010, SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS,
};
enum : uint32_t {
    ESB_ENABLE_BOTH = 0x0000, ESB_DISABLE_BOTH = 0x0003, ESB_DISABLE_LEFT = 0x0001, ESB_DISABLE_RIGHT = 0x0002,
    ESB_DISABLE_UP = 0x0001, ESB_DISABLE_DOWN = 0x0002, ESB_DISABLE_LTUP = 0x0001, ESB_DISABLE_RTDN = 0x0002,
};
// Control styles.
enum : uint32_t { SBS_HORZ = 0x0000, SBS_VERT = 0x0001 };
// Control messages.
enum : uint32_t {
    SBM_SETPOS = 0x00E0, SBM_GETPOS = 0x00E1, SBM_SETRANGE = 0x00E2, SBM_GETRANGE = 0x00E3,
    SBM_ENABLE_ARROWS = 0x00E4, SBM_SETRANGEREDRAW = 0x00E6, SBM_SETSCROLLINFO = 0x00E9,
    SBM_GETSCROLLINFO = 0x00EA,
};

struct ScrollInfo {
    uint32_t mask = 0;  // SIF_*
    int min = 0;
    int max = 0;
    uint32_t page = 0;
    int pos = 0;
    int trackPos = 0;   // the thumb's position while it is dragged (read only)
};

inline constexpr const char* kScrollBarClassName = "scrollbar";

// bar: SB_HORZ / SB_VERT for the window's own bars, SB_CTL for a "scrollbar"
// control. Returns the new position. A window bar that cannot scroll is
// hidden, or disabled with SIF_DISABLENOSCROLL; it comes back when it can.
int setScrollInfo(Hwnd hwnd, int bar, const ScrollInfo& info, bool redraw);
bool getScrollInfo(Hwnd hwnd, int bar, ScrollInfo* info);
int setScrollPos(Hwnd hwnd, int bar, int pos, bool redraw);  // returns the previous position
int getScrollPos(Hwnd hwnd, int bar);
bool setScrollRange(Hwnd hwnd, int bar, int min, int max, bool redraw);
bool getScrollRange(Hwnd hwnd, int bar, int* min, int* max);
// bar: SB_HORZ, SB_VERT, SB_BOTH or SB_CTL; arrows: ESB_*. Returns false when nothing changed.
bool enableScrollBar(Hwnd hwnd, uint32_t bar, uint32_t arrows);
bool showScrollBar(Hwnd hwnd, int bar, bool show);

// Where the parts of a bar lie, in the coordinates of the window's surface
// (for a control: its client area). Empty rectangles for a missing bar.
struct ScrollBarLayout {
    Rect bar, lineUp, lineDown, thumb;
    bool vertical = false;
};
bool getScrollBarLayout(Hwnd hwnd, int bar, ScrollBarLayout* out);

}  // namespace kvui
