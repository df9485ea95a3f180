// Tool tips: the "tooltips_class32" window class. A tool-tip window holds
// tools (a window and an id, with a rectangle of the window's client area or,
// with TTF_IDISHWND, a whole window) and shows a tool's text below the cursor
// once the cursor has stayed on the tool for the initial delay (500 ms unless
// set; virtual time when headless; moves within the tool do not restart it). It learns of the mouse from TTM_RELAYEVENT or, for tools
// with TTF_SUBCLASS, by subclassing the tool's window. It hides when the
// cursor leaves the tool, on a button press, and after the auto-pop delay.
//
// Without TTS_ALWAYSTIP a tip shows only while the tool's top-level window
// is active. The window copies the texts it is given.
#pragma once
#include <cstdint>

#include "kvui/window.h"

namespace kvui {

inline constexpr const char* kToolTipClassName = "tooltips_class32";

enum : uint32_t { TTS_ALWAYSTIP = 0x01, TTS_NOPREFIX = 0x02, TTS_NOANIMATE = 0x10, TTS_NOFADE = 0x20, TTS_BALLOON = 0x40 };
enum : uint32_t {
    TTF_IDISHWND = 0x0001, TTF_CENTERTIP = 0x0002, TTF_SUBCLASS = 0x0010, TTF_TRACK = 0x0020,
    TTF_ABSOLUTE = 0x0080, TTF_TRANSPARENT = 0x0100,
};
enum : uint32_t { TTDT_AUTOMATIC = 0, TTDT_RESHOW = 1, TTDT_AUTOPOP = 2, TTDT_INITIAL = 3 };
enum : uint32_t {
    TTM_ACTIVATE = 0x0401, TTM_SETDELAYTIME = 0x0403, TTM_ADDTOOLA = 0x0404, TTM_DELTOOLA = 0x0405,
    TTM_NEWTOOLRECTA = 0x0406, TTM_RELAYEVENT = 0x0407, TTM_GETTOOLINFOA = 0x0408, TTM_SETTOOLINFOA = 0x0409,
    TTM_HITTESTA = 0x040A, TTM_GETTEXTA = 0x040B, TTM_UPDATETIPTEXTA = 0x040C, TTM_GETTOOLCOUNT = 0x040D,
    TTM_ENUMTOOLSA = 0x040E, TTM_GETCURRENTTOOLA = 0x040F, TTM_SETTIPBKCOLOR = 0x0413,
    TTM_SETTIPTEXTCOLOR = 0x0414, TTM_GETDELAYTIME = 0x0415, TTM_GETTIPBKCOLOR = 0x0416,
    TTM_GETTIPTEXTCOLOR = 0x0417, TTM_SETMAXTIPWIDTH = 0x0418, TTM_GETMAXTIPWIDTH = 0x0419, TTM_POP = 0x041C,
    TTM_UPDATE = 0x041D,
};
// Notifications (WM_NOTIFY to the tool's window): the code member of NmHdr.
enum : int { TTN_GETDISPINFOA = -520, TTN_SHOW = -521, TTN_POP = -522 };

// The header of every WM_NOTIFY record.
struct NmHdr {
    Hwnd hwndFrom = nullptr;
    uintptr_t idFrom = 0;
    int code = 0;
};

// A tool (TTM_ADDTOOLA, TTM_DELTOOLA, TTM_GETTOOLINFOA, ...). text is
// Shift-JIS and copied by the tool-tip window; kToolTextCallback makes it ask
// the tool's window (TTN_GETDISPINFOA) each time it shows.
struct ToolInfo {
    uint32_t flags = 0;    // TTF_*
    Hwnd hwnd = nullptr;   // the window whose client area holds the tool
    uintptr_t id = 0;      // with TTF_IDISHWND: the tool's own window
    Rect rect;             // client coordinates of hwnd (ignored with TTF_IDISHWND)
    const char* text = nullptr;
    LParam lParam = 0;
};
inline const char* const kToolTextCallback = reinterpret_cast<const char*>(static_cast<intptr_t>(-1));

// TTN_GETDISPINFOA: the window answers by pointing text at its text (valid
// until it returns) or by filling buffer.
struct ToolTipDispInfo {
    NmHdr hdr;
    const char* text = nullptr;
    char buffer[80] = {};
    LParam lParam = 0;
};

// TTM_HITTESTA: pt in client coordinates of hwnd; on a hit tool is filled.
struct ToolHitTest {
    Hwnd hwnd = nullptr;
    Point pt;
    ToolInfo tool;
};

}  // namespace kvui
