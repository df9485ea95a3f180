// The scroll command: drag the picture, zoom by a Shift drag, centre on a
// click.
//
// Invariants
//  - The event switches, key repeat, cursor, overlay mode, drawing slot and
//    awViewCommandBusy are given back on every exit.
//  - The outline overlay is erased before the command returns.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../internal.h"
#include "viewstate.h"
#include "view/boxcache.h"
#include "view/cursor.h"
#include "view/displayhooks.h"
#include "view/dispoverlay.h"
#include "view/dispswitch.h"
#include "view/history.h"
#include "view/outline.h"
#include "view/overlayhooks.h"
#include "view/placement.h"
#include "view/projection.h"
#include "view/props.h"
#include "view/reader.h"
#include "view/scroll.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/windowophooks.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"
#include "graphics/render.h"

using kv::view::exists;
using kv::view::kWindows;
using kv::view::S;
using kv::view::T;

namespace {

// Runs one interactive view command: an outer loop waits for the press that starts a drag, and an
// inner loop follows that drag to its end. A plain drag pans step by step, a Shift drag changes
// viewScale and viewExtents, and a plain press released without a step counts as a click. Saved
// takes over the shared input and drawing state first, and its destructor gives it back on each
// return. pixelIn expresses event points in pixels of the moved window, and afterZoomStep follows
// each zoom step before anything is drawn. moveFlagsOf decides between live redrawing and an
// outline.
constexpr int32_t kOutlineWords = 300000;

// A window of kind 1 answers with the largest flags value among the windows that name it as
// parent, or 0 when it has none. Other windows answer with their own value.
int32_t moveFlagsOf(int32_t n)
{
    if (T().kind[n - 1] != 1) return T().moveFlags[n - 1];
    int32_t flags = 0;
    for (int32_t a = 1; a <= kWindows; ++a)
        if (exists(a) && T().parentWin[a - 1] == n) flags = std::max(flags, T().moveFlags[a - 1]);
    return flags;
}

// Scope guard that reads each setting before changing it, so it must exist before awscrl first
// touches the cursor or the event switches. It also owns the outline overlay: the handle in
// outline is 0 while none is shown, and the destructor erases one that is left.
struct Saved {
    int32_t cursor = 0, repeat = 0, motion = 0, buttonUp = 0, overlay = 0, alias = 0, previous = 0;
    int32_t outline = 0;
    Saved()
    {
        viewBusy = 1;
        alias = S().currentSlotAlias();
        previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
        ajwGetKeyRepeat(&repeat);
        ajwSetKeyRepeat(0);
        myGetMotionEvents(&motion);
        myGetButtonUpEvents(&buttonUp);
        overlay = aosdmd(0);
        myGetCursorShape(&cursor);
    }
    ~Saved()
    {
        // The erase comes first, while the command's own drawing slot and overlay mode are still
        // in force.
        if (outline != 0) kv::view::overlayHooks().overlayErase(outline);
        viewBusy = 0;
        mySetCursorShape(cursor);
        if (alias != 0) S().switchDrawingSlot(previous);
        aosdmd(overlay);
        mySetMotionEvents(motion);
        mySetButtonUpEvents(buttonUp);
        ajwSetKeyRepeat(repeat);
    }
};

// Pixel of the last event (at view point p of window from) in window w.
void pixelIn(int32_t w, int32_t from, const double* p, int32_t* out)
{
    // eventPixel answers in pixels of the window the event came from, so a pixel for another
    // window goes through screen coordinates. With canvases at screen (100, 50) and (400, 50),
    // pixel (350, 20) of the first becomes (50, 20) of the second.
    kv::view::eventPixel(from, p, out);
    if (from == w) return;
    kvui::Point s{out[0], out[1]};
    kvui::clientToScreen(T().canvasWnd[from - 1], &s);
    kvui::screenToClient(T().canvasWnd[w - 1], &s);
    out[0] = s.x, out[1] = s.y;
}

// The view after a zoom-drag step: the projection, titles and display scale.
void afterZoomStep(int32_t w)
{
    awBuildProjection(w);
    awLoadViewMatrices(w);
    const int i = w - 1;
    // Projection option 2 takes its display scale from drawScaleRatio and keeps its title. The
    // other options use viewScale, which a zoom step changes, so their scale title is redone as
    // well.
    if (T().viewOptions[i][kv::view::kOptProjection] != 2) {
        kv::view::windowOpHooks().setScaleTitle(w);
        awRefreshWinTitle(w);
        ajSetDisplayScale(T().viewScale[i]);
    } else {
        ajSetDisplayScale(T().drawScaleRatio[i]);
    }
}

}  // namespace

void awscrl(int32_t* window, int32_t* event, double* point)
{
    if (!window || !event || !point) return;
    // Queued without a window of its own, the command moves the window its
    // first drag or click is made in.
    bool chosen = exists(*window);
    int32_t w = chosen ? *window : awCurWin;
    if (!exists(w)) return;
    int i = w - 1;
    Saved saved;
    awCursorOverlayOff(w);
    kv::view::guideHooks().guideShow(3110);
    // Bit 0 of F selects the outline instead of live redrawing in a zoom drag, and a nonzero F
    // raises the drag flag around each step.
    int32_t F = moveFlagsOf(w);
    std::vector<double> buffer;
    int32_t source = 0;
    for (;;) {
        mySetCursorShape(51);
        awMenuInput(&source, event, point);
        int32_t e = *event;
        // Event 999 stays in *event for the caller, while event 3 and Esc below hand back -1.
        if (e == 999) break;
        int32_t key = 0;
        if (e == 30 || e == 307) myEventValue(&key);
        if (e == -1 || ((e == 30 || e == 307) && key != kKeyEsc)) continue;
        if (e == 3 || key == kKeyEsc) {
            *event = -1;
            break;
        }
        if (source >= 0) {
            if (e == 10) continue;
            *window = source;  // the event goes back with its own source
            aoBoxCacheDrop(w);
            return;
        }
        if (e != 1 && e != 7) continue;
        // A picture event carries its window number negated in source. The window is adopted once:
        // later presses in other windows still move this one, with pixelIn converting their
        // points.
        if (!chosen) {
            w = -source, i = w - 1;
            F = moveFlagsOf(w);
            chosen = true;
            *window = w;
        }
        int32_t start[2] = {0, 0};
        pixelIn(w, -source, point, start);
        // pressed stays at the press for the click test at the release, while start moves on with
        // each step.
        const int32_t pressed[2] = {start[0], start[1]};
        int32_t atPress = 0;
        myEventShift(&atPress);
        const bool zoom = atPress != 0;
        mySetCursorShape(zoom ? 4 : 52);
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        bool stepped = false, moved = false, zoomDragged = false;
        for (;;) {
            awMenuInput(&source, event, point);
            e = *event;
            if (e == 999) {
                aoBoxCacheDrop(w);
                return;
            }
            // Keys change nothing but the cursor during a drag. Whether a step pans or zooms is
            // read from the Shift state at that step.
            if (e == 30 || e == 307) {
                int32_t key = 0;
                myEventValue(&key);
                if (key == 500) mySetCursorShape(51);
                if (key == 501) mySetCursorShape(4);
                continue;
            }
            int32_t held = 0;
            myEventLButton(&held);
            // Event 10 with the left button up ends the drag too, so a release that was not
            // received cannot leave the picture following the pointer.
            if (e == 3 || (e == 10 && !held)) {
                if (moved) awPanView(w, 0, 0);
                break;
            }
            if (e == 10 && source < 0) {
                int32_t p[2] = {0, 0};
                pixelIn(w, -source, point, p);
                const int32_t dx = p[0] - start[0], dy = p[1] - start[1];
                int32_t now = 0;
                myEventShift(&now);
                mySetCursorShape(now ? 4 : 52);
                if (F != 0) aoSetDragFlag(1);
                if (!now) {
                    awPanView(w, dx, dy);
                    stepped = true;
                } else {
                    const auto& r = T().clientRect[i];
                    const double rx = static_cast<double>(dx) / std::max(r[2] - r[0], 1);
                    // Pixel y runs down: an upward move gives a positive ry.
                    const double up = -static_cast<double>(dy) / std::max(r[1] - r[3], 1);
                    // Mainly sideways steps leave the scale alone. Moving up half the window
                    // height gives up = 0.5 and f = 1 + 5 = 6, and moving down as far gives 1 / (1
                    // + 5), so the two cancel. The extents are divided by the factor the scale is
                    // multiplied by, to keep both in agreement.
                    if (std::abs(rx) < std::abs(up)) {
                        const double f = up >= 0 ? 1 + 10 * up : 1 / (1 - 10 * up);
                        T().viewScale[i] *= f;
                        for (double& v : T().viewExtents[i]) v /= f;
                        zoomDragged = true;
                    }
                    afterZoomStep(w);
                    if ((F & 1) == 0) {
                        kv::view::Drawing drawing(w);
                        awUpdateAttachedWins(w);
                        awResetWinDisplay(w);
                        awResetOverlays(w);
                        aoBoxCacheDrop(w);
                        kv::view::displayListHooks().repaint(w);
                        stepped = true;
                    } else {
                        // The buffer is allocated at the first outline step and reused for the
                        // rest of the command.
                        if (buffer.empty()) buffer.assign(kOutlineWords, 0);
                        int32_t words = 0;
                        awbget(w, buffer.data(), kOutlineWords, &words);
                        // The old outline goes before the new one is added, because saved.outline
                        // can hold one handle and a lost handle could not be erased.
                        if (saved.outline != 0) kv::view::overlayHooks().overlayErase(saved.outline);
                        saved.outline = 0;
                        if (words > 0) kv::view::overlayHooks().overlayAddWin(w, buffer.data(), words, &saved.outline);
                    }
                }
                if (F != 0) aoSetDragFlag(0);
                moved = dx != 0 || dy != 0;
                start[0] = p[0], start[1] = p[1];
                continue;
            }
            if (e != 4) continue;
            if (saved.outline != 0) kv::view::overlayHooks().overlayErase(saved.outline);
            saved.outline = 0;
            // Zoom steps with bit 0 set drew just the outline, so the real picture is repainted
            // here, at the release.
            if (F & 1) {
                aoBoxCacheDrop(w);
                if (zoomDragged && T().kind[i] == 1) awUpdateAttachedWins(w);
                aoSetDragFlag(1);
                kv::view::displayListHooks().repaint(w);
                aoSetDragFlag(0);
            }
            if (stepped) {
                kv::view::Drawing drawing(w);
                kv::view::displayListHooks().repaint(w);
                break;
            }
            int32_t p[2] = {0, 0};
            if (source < 0) pixelIn(w, -source, point, p);
            int32_t dx = p[0] - pressed[0], dy = p[1] - pressed[1];
            // Press and release on the same pixel is a click, and the pan brings that pixel to the
            // middle. In an 800 by 600 window a click at (100, 500) gives dx = 400 - 100 = 300 and
            // dy = 300 - 500 = -200.
            if (dx == 0 && dy == 0) {
                const auto& r = T().clientRect[i];
                dx = (r[2] - r[0]) / 2 - pressed[0];
                dy = (r[1] - r[3]) / 2 - pressed[1];
            }
            if ((dx != 0 || dy != 0) && !zoom) {
                // The history entry is pushed before the pan so that it holds the view being left.
                awPushViewHistory(w);
                mySetCursorShape(1);
                aosdmd(1);
                // The window's move flags are zero for this one pan and must be put back straight
                // after it, since moveFlagsOf reads them for later drags.
                const int32_t flags = T().moveFlags[i];
                T().moveFlags[i] = 0;
                awPanView(w, dx, dy);
                T().moveFlags[i] = flags;
                awResetOverlays(w);
                aosdmd(0);
                mySetCursorShape(52);
            }
            break;
        }
        // The event switches return to their former values between drags; the next press turns
        // them on again.
        mySetMotionEvents(saved.motion);
        mySetButtonUpEvents(saved.buttonUp);
    }
    aoBoxCacheDrop(w);
    if (T().kind[i] == 1 && T().parentWin[i] != 0) S().cwsprm(w);
}
