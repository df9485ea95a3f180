// The zoom command with its scale panel (sub-window 110): box and click
// zoom in a view window, typed screen and reference scales, fit.
//
// Invariants
//  - The panel, the guidance, the cursor, the event switches and the
//    overlay mode are given back on every exit.
//  - A typed denominator is outside input: it is parsed whole and clamped
//    to 0.001..99999 before it is divided by.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "../internal.h"
#include "viewstate.h"
#include "forms/guidance.h"
#include "forms/messages.h"
#include "graphics/agoptions.h"
#include "graphics/render.h"
#include "hlwa6/tolerance.h"
#include "kvui/window.h"
#include "view/cursor.h"
#include "view/dispoverlay.h"
#include "view/fitzoom.h"
#include "view/history.h"
#include "view/placement.h"
#include "view/reader.h"
#include "view/rotate.h"
#include "view/strip2.h"
#include "view/toolkithooks.h"
#include "view/transform.h"
#include "view/zoom.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

using kv::view::exists;
using kv::view::S;
using kv::view::T;

namespace {

constexpr int32_t kPanel = 110;
constexpr double kMinDen = 0.001, kMaxDen = 99999;

// Window numbers count from 1 and index the state tables as n - 1. There is no range check here,
// so the caller must pass an existing window.
bool perspective(int32_t n) { return T().viewOptions[n - 1][kv::view::kOptProjection] == 2; }

std::string denominator(double scale)
{
    // Written as a negated test so that NaN is caught together with zero and negative scales; all
    // of them print as "***" and the division below is not reached.
    if (!(scale > 0)) return "***";
    const double d = 1 / scale;
    char text[40];
    // Below 10 three decimals are shown, so a scale of 0.4 gives d = 2.5 and "2.500"; from 10 on
    // whole numbers padded to five places, so 0.01 gives "  100". The padding can come back
    // through the key-in, which is why parseDenominator strips blanks.
    std::snprintf(text, sizeof text, d < 10 ? "%5.3f" : "%5.0f", d);
    return text;
}

void field(int32_t f, const std::string& text)
{
    S().panelCell(kPanel, 1, f, 1, 1, 0, text.data(), static_cast<int32_t>(text.size()));
}

// In screen coordinates: at the mouse less 10 pixels for a command from the
// window's popup, else at the strip icon's left edge under the strip.
kvui::Point panelPlace(int32_t w)
{
    // Starts at (0, 0), which is what comes back when the window has neither a strip pane nor a
    // canvas.
    kvui::Point at{};
    if (awCmdFromPopup != 0) {
        kvui::getCursorPos(&at);
        return {at.x - 10, at.y - 10};
    }
    int32_t x = 0, h = 0;
    awStripItemPos(w, &x, &h);
    kvui::Hwnd pane = nullptr;
    int32_t width = 0, height = 0;
    if (S().stripPane(w, &pane, &width, &height) == 0 && pane) {
        // x is the icon's left edge and height the pane's full height, both relative to the pane,
        // so the point has to be converted to screen coordinates before the panel is moved to it.
        at = {x, height};
        kvui::clientToScreen(pane, &at);
    } else if (const kvui::Hwnd canvas = T().canvasWnd[w - 1]) {
        at = {x, 0};
        kvui::clientToScreen(canvas, &at);
    }
    return at;
}

void fill(int32_t n)
{
    field(1, "ﾌｨｯﾄ表示");
    field(4, "画面縮尺 1/");
    field(5, "基準縮尺 1/");
    // Field 2 is written through the shared function rather than directly, so that a perspective
    // window gets "***" here by the same rule as after each zoom.
    awShowScaleDenominator(n);
    field(3, denominator(T().drawScaleRatio[n - 1]));
}

// A typed denominator: digits with an optional point, blanks around.
bool parseDenominator(const char* text, int32_t length, double* out)
{
    // The clamp turns a negative length into an empty string, which is refused below. The text
    // must have as many readable bytes as the clamped length says.
    std::string s(text, static_cast<size_t>(std::clamp(length, 0, 64)));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    size_t start = s.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    s = s.substr(start);
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Refuses text with no number at its start, text with anything left over after the number
    // ("12a"), and infinities or NaN. Zero and negative numbers pass this test and are raised to
    // 0.001 by the clamp, so 1 / d is at most 1000.
    if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    *out = std::clamp(v, kMinDen, kMaxDen);
    return true;
}

void refresh(int32_t n)
{
    // Saved switches the overlay mode to 0 for the whole command. The redraw needs it at 1, and
    // the value returned by the first call is put back afterwards, so refresh leaves the mode as
    // it found it.
    const int32_t overlay = aosdmd(1);
    awRefreshAfterView(n, 0);
    aosdmd(overlay);
}

double tolerance()
{
    double e = 0;
    m_a6z7eg(&e);
    // The fallback keeps the result above zero. The box test in awpbai compares with "less than",
    // so with a tolerance of 0 a box of zero width would pass and be divided by.
    return e > 0 ? e : 1e-9;
}

// Holds the state the command changes: the constructor records and switches it, the destructor
// puts it back. Every return in awpbai, including those inside the inner loop, relies on this
// instead of its own clean-up.
struct Saved {
    int32_t cursor = 0, repeat = 0, motion = 0, buttonUp = 0, overlay = 0, alias = 0, previous = 0;
    Saved()
    {
        viewBusy = 1;
        azmGuidePush();
        myGetCursorShape(&cursor);
        ajwGetKeyRepeat(&repeat);
        ajwSetKeyRepeat(0);
        myGetMotionEvents(&motion);
        myGetButtonUpEvents(&buttonUp);
        overlay = aosdmd(0);
        alias = S().currentSlotAlias();
        // The slot is switched only when there is an alias, and the returned value is what the
        // destructor switches back to. The destructor tests the same alias, so the two calls stay
        // paired.
        previous = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    }
    ~Saved()
    {
        viewBusy = 0;
        if (alias != 0) S().switchDrawingSlot(previous);
        mySetCursorShape(cursor);
        aosdmd(overlay);
        ajwSetKeyRepeat(repeat);
        mySetMotionEvents(motion);
        mySetButtonUpEvents(buttonUp);
        S().panelClose(kPanel);
        azmGuidePop();
    }
};

// The typed scale of field f (2 screen, 3 reference); false ends the command.
bool typeScale(int32_t n, int32_t f)
{
    const int i = n - 1;
    for (;;) {
        const std::string now = denominator(f == 2 ? T().viewScale[i] : T().drawScaleRatio[i]);
        char text[64] = {};
        int32_t length = 0, source = 0, event = 0;
        // At most 63 characters go into the zero-filled 64-byte buffer, which leaves a terminating
        // zero. A failed call, an event other than -1 or an empty entry all end the command
        // through the false result.
        if (S().panelKeyIn(kPanel, 1, f, 1, 1, now.data(), static_cast<int32_t>(now.size()), text, 63, &length,
                           &source, &event) != 0 ||
            event != -1 || length <= 0)
            return false;
        double d = 0;
        if (!parseDenominator(text, length, &d)) {
            azmShowError("awpbai", 32, 0);
            continue;
        }
        const auto& b = T().viewExtents[i];
        // The extents are x0, y0, x1, y1, so this is the middle of what is shown now. Handing it
        // back with the new scale keeps the view in place: typing 50 sets the scale to 0.02 about
        // the same centre.
        const double centre[2] = {(b[0] + b[2]) / 2, (b[1] + b[3]) / 2};
        if (f == 2) {
            awPushViewHistory(n);
            awSetViewCentre(n, centre, 1 / d);
            refresh(n);
            awShowScaleDenominator(n);
            return true;
        }
        // The ratio is stored before the question is asked, so it stays changed even when the user
        // declines the redraw.
        T().drawScaleRatio[i] = 1 / d;
        // The display scale, mark scale and real option 111 are set only when n is the window in
        // awGlWin; for another window the table entry alone changes.
        if (n == awGlWin) {
            if (perspective(n)) S().setDisplayScale(1 / d);
            ajSetMarkScale(1 / d);
            agSetRealOption(111, 1 / d);
        }
        static const char kAsk[] = "ウィンドウを再描画します。よろしいですか？";
        int32_t answer = 0;
        myMessageBox(kAsk, static_cast<int32_t>(sizeof kAsk - 1), 2, 2, 1, &answer);
        if (answer == 1) awRedrawWinCmd(n);
        refresh(n);
        // Written back from the stored ratio, so the field shows the clamped number and not the
        // typed one.
        field(3, denominator(T().drawScaleRatio[i]));
        return true;
    }
}

}  // namespace

void awShowScaleDenominator(int32_t n)
{
    if (!exists(n) || S().panelState(kPanel) == 0) return;
    field(2, perspective(n) ? "***" : denominator(T().viewScale[n - 1]));
}

// Runs until the user cancels, an event belongs elsewhere, or event 999 arrives. A cancel reports
// -1 in *event; an event from another source is left in *event and *point, with that source in
// *window, so the caller can handle it.
void awpbai(int32_t* window, int32_t* event, double* point)
{
    if (!window || !event || !point || S().rotationRunning() != 0) return;
    // Queued without a window of its own, the command zooms the window its
    // first box or click is made in; the panel shows the current one until then.
    bool chosen = exists(*window);
    int32_t w = chosen ? *window : awCurWin;
    if (!exists(w)) return;
    if (S().panelState(kPanel) != 0) S().panelClose(kPanel);
    // Built after the checks above, so those returns leave all state untouched. From here on,
    // leaving the function by any path runs the destructor.
    Saved saved;
    awCursorOverlayOff(w);
    // Without its panel the command still zooms by box and click.
    if (S().panelOpen(kPanel) == 0) {
        const kvui::Point at = panelPlace(w);
        S().panelMove(kPanel, at.x, at.y);
        fill(w);
        S().panelShow(kPanel);
    }
    bool zoomOut = false;
    int32_t source = 0;
    for (;;) {
        mySetCursorShape(zoomOut ? 5 : 4);
        if (!perspective(w)) kv::view::guideHooks().guideShow(3114);
        awMenuInput(&source, event, point);
        const int32_t e = *event;
        if (e == 999) return;
        if (e == 3) {
            *event = -1;
            return;
        }
        if (e == 30 || e == 307) {
            int32_t key = 0;
            myEventValue(&key);
            if (key == 500 || key == 501) zoomOut = key == 501;
            // Esc ends the command as a cancel does.
            if (key == kKeyEsc) {
                *event = -1;
                return;
            }
            continue;
        }
        if (source == kPanel) {
            if (e == 15) {
                *event = -1;
                return;
            }
            if (e != 1 && e != 7) continue;
            int32_t sub = 0, pane = 0, f = 0, row = 0, column = 0;
            S().panelEventCell(&sub, &pane, &f, &row, &column);
            if (f == 1) {
                awFitView(w);
                awShowScaleDenominator(w);
            } else if ((f == 2 && !perspective(w)) || f == 3) {
                // In a perspective window field 2 shows "***" and cannot be typed into; field 3
                // can be typed into in both projections.
                if (!typeScale(w, f)) {
                    *event = -1;
                    return;
                }
            }
            continue;
        }
        if (source >= 0) {
            if (e == 10) continue;
            *window = source;  // the event goes back with its own source
            return;
        }
        if (e != 1 && e != 7) continue;
        int32_t shift = 0;
        myEventShift(&shift);
        // The shift state at the press replaces whatever keys 500 and 501 had chosen before, so an
        // unshifted press zooms in. Those keys can still change the direction while the button is
        // held.
        zoomOut = shift != 0;
        // A box or a click in view window w2, applied to w.
        const int32_t w2 = -source;
        // Only the first press picks the window. After that w stays fixed while w2 follows each
        // press, so a box drawn in window 3 can zoom window 1.
        if (!chosen) {
            w = w2;
            chosen = true;
            *window = w;
        }
        // Copied because the awMenuInput calls below overwrite point, and the press position is
        // needed until the release.
        const double anchor[3] = {point[0], point[1], point[2]};
        int32_t pressPixel[2] = {0, 0};
        kv::view::eventPixel(w2, anchor, pressPixel);
        awSetRubberBand(w2, 2, anchor);
        mySetMotionEvents(1);
        mySetButtonUpEvents(1);
        kv::view::guideHooks().guideShow(zoomOut ? 3107 : 3106);
        for (;;) {
            awMenuInput(&source, event, point);
            const int32_t e2 = *event;
            if (e2 == 999) {
                awSetRubberBand(0, 0, nullptr);
                return;
            }
            if (e2 == 30 || e2 == 307) {
                int32_t key = 0;
                myEventValue(&key);
                if (key == 500) zoomOut = false;
                if (key == 501) zoomOut = true;
                continue;
            }
            if (e2 == 3) {
                awSetRubberBand(0, 0, nullptr);
                awShowScaleDenominator(w);
                break;
            }
            int32_t held = 0;
            myEventLButton(&held);
            // Event 10 without the left button held means the release was not delivered to this
            // loop. The box is dropped; otherwise the loop would go on waiting for event 4.
            if (e2 == 10 && !held) {
                awSetRubberBand(0, 0, nullptr);
                break;
            }
            if (e2 == 10 || source != -w2) continue;
            if (e2 != 4) continue;
            int32_t releasePixel[2] = {0, 0};
            kv::view::eventPixel(w2, point, releasePixel);
            // Measured in pixels so that a small hand movement counts as a click at every scale: 4
            // pixels on both axes is still a click, 5 on either axis is a box.
            const bool box = std::abs(releasePixel[0] - pressPixel[0]) > 4 || std::abs(releasePixel[1] - pressPixel[1]) > 4;
            // Dragging leftwards reverses the direction. With zoomOut false a left drag zooms out;
            // with zoomOut true it zooms in. Only boxes use this, a click follows zoomOut alone.
            const bool out = zoomOut != (point[0] < anchor[0]);
            const int i = w - 1;
            const auto vb = T().viewExtents[i];
            const double r[2] = {(vb[0] + vb[2]) / 2, (vb[1] + vb[3]) / 2};
            double f = 2, a[2] = {anchor[0], anchor[1]}, mid[2] = {anchor[0], anchor[1]};
            bool zoomIn = !zoomOut;
            if (box) {
                zoomIn = !out;
                const double dx = point[0] - anchor[0], dy = point[1] - anchor[1];
                const double tol = tolerance();
                awSetRubberBand(0, 0, nullptr);
                if (std::abs(dx) < tol || std::abs(dy) < tol) break;
                const double fx = std::abs((vb[2] - vb[0]) / dx), fy = std::abs((vb[3] - vb[1]) / dy);
                // For a view of 100 by 80 and a box of 20 by 40, fx is 5 and fy is 2. Zooming in
                // takes 2, so the whole box stays visible; zooming out takes 5, which is inverted
                // to 0.2 below.
                f = zoomIn ? std::min(fx, fy) : std::max(fx, fy);
                a[0] = (anchor[0] + point[0]) / 2, a[1] = (anchor[1] + point[1]) / 2;
                mid[0] = r[0], mid[1] = r[1];
            } else {
                awSetRubberBand(0, 0, nullptr);
            }
            if (!zoomIn) f = 1 / f;
            const double scale = T().viewScale[i] * f;
            // A limit of 0 means none is set. Each direction is tested against its own limit only,
            // so a view already beyond one limit can still be zoomed back towards the range.
            if ((zoomIn && awScaleMax != 0 && scale > awScaleMax) || (!zoomIn && awScaleMin != 0 && scale < awScaleMin)) {
                azmShowError("awpbai", 10036, 0);
                break;
            }
            // Point mid of the old view lands where a is in the new one. For a click at x = 30 in
            // a view from 0 to 100 with f = 2, x0 is 15 and x1 is 65: the clicked point stays 30
            // percent from the left edge.
            const double x0 = a[0] - (mid[0] - vb[0]) / f, y0 = a[1] - (mid[1] - vb[1]) / f;
            const double x1 = a[0] + (vb[2] - mid[0]) / f, y1 = a[1] + (vb[3] - mid[1]) / f;
            const double centre[2] = {(x0 + x1) / 2, (y0 + y1) / 2};
            azmGuideClear();
            // The history is pushed while the window still has its old view, so this must come
            // before awSetViewCentre.
            awPushViewHistory(w);
            awSetViewCentre(w, centre, scale);
            refresh(w);
            if (perspective(w)) field(3, denominator(T().drawScaleRatio[i]));
            else awShowScaleDenominator(w);
            break;
        }
        // Reached after a zoom, a refused box and a cancelled one alike. The switches return to
        // their values from before the command, not to 0, because the caller may have had them on.
        mySetMotionEvents(saved.motion);
        mySetButtonUpEvents(saved.buttonUp);
    }
}
