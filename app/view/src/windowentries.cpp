// The view windows' frames, creation, fitting and deletion, and the 表示
// menu's window entries, through the screen toolkit, the menus, the command
// language and the window layer.
//
// Invariants
//  - A view window's frame is sub-window 400 + n with its strip pane 1 and
//    drawing pane 2; the GL canvas is the drawing pane's only child.
//  - The 表示 menu's window entries are named by the window's label and
//    found by it again.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cmdlang/varstore.h"
#include "forms/defining.h"
#include "forms/opening.h"
#include "hlwaz/status.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "view/checks.h"
#include "view/clones.h"
#include "view/create.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/function.h"
#include "view/hooks.h"
#include "view/journal.h"
#include "view/menuentries.h"
#include "view/movewin.h"
#include "view/projection.h"
#include "view/resize.h"
#include "view/services.h"
#include "view/start.h"
#include "view/switch.h"
#include "view/table.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/viewrecord.h"
#include "view/winsettings.h"
#include "window/frames.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::view {
namespace {

constexpr int32_t kFrameBase = 400;

}  // namespace

// ---- frames: sub-window 400 + n -------------------------------------------------------

int32_t toolkitOpenFrame(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                         kvui::Hwnd* canvas)
{
    *frame = *canvas = nullptr;
    const int32_t sub = kFrameBase + n;
    // Without the command strips the frame has no pane 1.
    const int32_t band = awWinCaptionOff == 0 ? awWinCaptionHeight : 0;
    if (bxDefineWindow(sub, x, y, width, height) != 0 ||
        (band > 0 && bxDefinePane(sub, 1, 1, 0, 0, width, band) != 0) ||
        bxDefinePane(sub, 2, 1, 0, band, width, height - band) != 0)
        return 1;
    // A captioned child of the main frame's client area, resizable, with its
    // boxes; a clone's frame is a plain window of its own that is never shown.
    const bool offscreen = awGetOffscreenOutput() != 0;
    const int32_t styled =
        offscreen ? bxSetWindowStyle(sub, 3, 1, 0, 0, 0) : bxSetWindowStyle(sub, kKindMdi, 1, 1, 1, 1);
    if (styled != 0 || bxOpenWindow(sub) != 0) return 1;
    if (!offscreen) bxhdsp(sub);
    kvui::Hwnd pane = nullptr;
    bxWindowHandle(sub, frame);
    bxPaneHandle(sub, 2, &pane);
    if (!*frame || !pane) {
        bxCloseWindow(sub);
        return 1;
    }
    int32_t noBackBuffer = 0;
    myGetCanvasNoBackBuffer(&noBackBuffer);
    mySetCanvasNoBackBuffer(1);  // GL presents into the canvas itself
    // Drags in a view (scroll, zoom box) read its moves and releases while
    // the layer's switches for them are on.
    myCreateCanvas(pane, canvas, 0, 0, width, height - band, 3, 0, kFlagMoves | kFlagReleases);
    mySetCanvasNoBackBuffer(noBackBuffer);
    if (!*canvas) {
        bxCloseWindow(sub);
        *frame = nullptr;
        return 1;
    }
    kvui::showWindow(*canvas, kvui::SW_SHOWNORMAL);
    if (offscreen) kvui::showWindow(*frame, kvui::SW_HIDE);
    return 0;
}

void toolkitCloseFrame(int32_t n, kvui::Hwnd) { bxCloseWindow(kFrameBase + n); }

void toolkitPlaceFrame(int32_t n, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t header)
{
    const int32_t sub = kFrameBase + n;
    if (header > 0) bxDefinePane(sub, 1, 1, 0, 0, width, header);
    bxDefinePane(sub, 2, 1, 0, header, width, height - header);
    if (frame) {
        // (x, y, width, height) is the frame's client area: the frame goes
        // round it as its present style (captioned or tiled) has it.
        kvui::Rect outer{x, y, x + width, y + height};
        kvui::adjustWindowRectEx(&outer, static_cast<uint32_t>(kvui::getWindowLong(frame, kvui::GWL_STYLE)), false,
                                 static_cast<uint32_t>(kvui::getWindowLong(frame, kvui::GWL_EXSTYLE)));
        kvui::moveWindow(frame, outer.left, outer.top, outer.width(), outer.height(), true);
    }
    kvui::Hwnd strip = nullptr, area = nullptr;
    bxPaneHandle(sub, 1, &strip);
    bxPaneHandle(sub, 2, &area);
    if (strip) {
        kvui::moveWindow(strip, 0, 0, width, header, true);
        // The strip is painted in its back buffer: one of the first width
        // would leave the rest of a wider strip unpainted.
        ajwResizeCanvasBuffer(strip, width, header);
    }
    if (area) kvui::moveWindow(area, 0, header, width, height - header, true);
    if (canvas) kvui::moveWindow(canvas, 0, 0, width, height - header, true);
}

}  // namespace kv::view
