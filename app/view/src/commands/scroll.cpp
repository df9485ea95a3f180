// The step scroll, the auto-scroll at the window edges and the fast shifted
// drawing of a captured picture; the scroll command is in scrollcmd.cpp.
//
// Invariants
//  - Window numbers outside 1..100 are never indexes.
//  - A captured picture is checked against the window's size before it is
//    drawn: a picture of another size or depth draws nothing.
//  - The auto-scroll leaves no timer running and applies what it
//    accumulated, however it ends.
#include "view/scroll.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "../internal.h"
#include "viewstate.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/history.h"
#include "view/placement.h"
#include "view/reader.h"
#include "view/transform.h"
#include "view/winsettings.h"
#include "window/backbuffer.h"
#include "window/events.h"
#include "window/modal.h"
#include "window/winops.h"

using kv::view::exists;
using kv::view::S;
using kv::view::T;

// Moves the picture of a view window by steps, by a held mouse button at its edge, or by redrawing
// a captured picture at an offset. The edge scroll takes over the input loop: timer ticks add up
// an offset and show it with the captured picture, and the view itself is panned once when the run
// ends. If the press turns out not to be a scroll, the event read after it is kept in one shared
// slot, which the caller empties through awTakeHeldInput. The global settings here are plain
// variables with a common reset.
int32_t awNewWinScale = 200;
int32_t awNewWinScaleMode = 0;
int32_t awNewWinSizeMode = 0;
int32_t awNewWinWidth = 800;
int32_t awNewWinHeight = 600;
int32_t awNewWinLayers = 1;
double awPlanEyeHeight = 100000;
int32_t awWinCaptionOff = 0;
int32_t awWinCaptionHeight = 18;
int32_t awAutoScroll = 1;
int32_t awWheelZoomDir = -1;
int32_t awWinFillFrame = 0;

namespace {

constexpr int32_t kEdge = 10;
constexpr int32_t kStepDivisor = 64;
constexpr int32_t kFirstDelay = 400;
constexpr int32_t kTick = 1;
constexpr int32_t kTimerId = 1;

// Copies the bytes because the picture pointer need not be aligned for a 32-bit read.
int32_t get32(const uint8_t* p)
{
    int32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// Rounds up, so any size above 0 gives a step of at least 1: 800 gives 13, and 0 or less gives 0.
int32_t ceilDiv(int32_t size) { return (std::max(size, 0) + kStepDivisor - 1) / kStepDivisor; }

// Holds one input event. A second one stored before the first is taken replaces it.
struct HeldInput {
    bool held = false;
    int32_t source = 0, event = 0;
    double point[3] = {};
};
HeldInput gHeld;

// The view window an event of the input loop belongs to: source -n for a
// press or move in n's picture; 0 for others.
int32_t viewOf(int32_t source)
{
    // The range is tested before the number is negated and looked up, so no other source value
    // reaches the window tables.
    return source <= -1 && source >= -kv::view::kWindows && exists(-source) ? -source : 0;
}

}  // namespace

namespace kv::view {

// Repeats the starting values of the variables above; a changed default has to be changed in both
// places.
void resetScroll()
{
    awNewWinScale = 200, awNewWinScaleMode = awNewWinSizeMode = 0;
    awNewWinWidth = 800, awNewWinHeight = 600, awNewWinLayers = 1;
    awPlanEyeHeight = 100000;
    awWinCaptionOff = 0, awWinCaptionHeight = 18;
    awAutoScroll = 1, awWheelZoomDir = -1, awWinFillFrame = 0;
}

}  // namespace kv::view

// Directions 1 and 2 move vertically by a share of the height, 3 and the rest horizontally by a
// share of the width; 1 and 2 have opposite signs, as have 3 and 4. A share that truncates to 0
// becomes 1, so a height of 600 with 0.001 still moves one pixel. The old view goes into the
// history before the pan.
void awScrollStep(int32_t n, int32_t d, double fraction)
{
    if (!exists(n) || !std::isfinite(fraction)) return;
    const auto& r = T().clientRect[n - 1];
    int32_t dx = 0, dy = 0;
    if (d <= 2) {
        int32_t e = static_cast<int32_t>(std::trunc((r[1] - r[3]) * fraction));
        if (e == 0) e = 1;
        dy = d == 1 ? e : -e;
    } else {
        int32_t c = static_cast<int32_t>(std::trunc((r[2] - r[0]) * fraction));
        if (c == 0) c = 1;
        dx = d == 3 ? -c : c;
    }
    awPushViewHistory(n);
    int32_t mode = 0;
    awGetDrawMode(n, &mode);
    // Draw mode 0 is replaced by 3 for the pan and restored after it; any other mode is left as it
    // is.
    if (mode == 0) awSetDrawMode(n, 3);
    awPanView(n, dx, dy);
    if (mode == 0) awSetDrawMode(n, 0);
}

void awStepScroll(int32_t n, int32_t d, double fraction) { awScrollStep(n, d, fraction); }

// Draws the picture moved by dx, dy and fills the uncovered strips. Returns 1 without drawing
// anything if the window, the picture or its size does not fit, and 0 otherwise.
int32_t awFastScroll(int32_t n, const void* picture, int32_t bytes, int32_t dx, int32_t dy)
{
    if (!exists(n) || !picture || bytes < 40) return 1;
    const int i = n - 1;
    const auto* p = static_cast<const uint8_t*>(picture);
    const int32_t width = T().clientRect[i][2] - T().clientRect[i][0];
    const int32_t height = T().clientRect[i][1] - T().clientRect[i][3];
    const int32_t header = get32(p), w = get32(p + 4), h = get32(p + 8);
    int16_t planes = 0, bits = 0;
    std::memcpy(&planes, p + 12, 2);
    std::memcpy(&bits, p + 14, 2);
    // The header must be the 40-byte bitmap header with 24 bits per pixel. Its height may be
    // negative, which marks rows stored from the top, so only the magnitude is compared.
    if (header != 40 || w != width || std::abs(h) != height || bits != 24 || width <= 0 || height <= 0) return 1;
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 10 takes 30 bytes and is stored
    // in 32. The product is 64-bit so that the length test cannot overflow.
    const int64_t row = (static_cast<int64_t>(width) * 3 + 3) / 4 * 4;
    if (40 + row * height > bytes) return 1;
    const kvui::Hwnd canvas = T().canvasWnd[i];
    // Offsets beyond the window are cut to its size, so a far scroll fills the whole window and
    // draws no picture.
    const int32_t ax = std::min(std::abs(dx), width), ay = std::min(std::abs(dy), height);
    if (ax > 0) myFillRectPalette(canvas, dx > 0 ? 0 : width - ax, 0, ax, height, 0);
    if (ay > 0) myFillRectPalette(canvas, 0, dy > 0 ? 0 : height - ay, width, ay, 0);
    if (ax < width && ay < height) {
        // Only the part that stays inside the picture is drawn.
        const int32_t sx = dx > 0 ? 0 : ax, sy = dy > 0 ? 0 : ay;
        // With a width of 800 and dx of -30, the 770 columns from source column 30 go to column 0,
        // and the strip from 770 on was filled above.
        myStretchDib(canvas, dx > 0 ? ax : 0, dy > 0 ? ay : 0, width - ax, height - ay, sx, sy, width - ax, height - ay,
                     picture, 0);
    }
    return 0;
}

// Acts only on a press or move in a view's picture while the auto-scroll is on. It then reads
// further input itself, so on return source, event and point may hold a later event than the one
// passed in; *used tells that it read any.
void awascl(int32_t* source, int32_t* event, double* point, int32_t* used)
{
    if (used) *used = 0;
    if (awAutoScroll != 1 || !source || !event || !point) return;
    const int32_t w = viewOf(*source);
    if (w == 0 || (*event != 10 && *event != 1 && *event != 7)) return;
    // A press in the edge zone starts the scroll at once; one that leaves
    // it before the first step (a drag from the view's corner) is the
    // press of the drag and goes back to the caller.
    const int32_t startSource = *source, startEvent = *event;
    double startPoint[3] = {point[0], point[1], point[2]};
    // These three record whether input was read, a tick came and the view was panned. Together
    // they decide at the end whether the press is given back.
    bool shifted = false, ticked = false, took = false;
    const int i = w - 1;
    const kvui::Hwnd frame = T().frameWnd[i];
    bool armed = false, timer = false, arrow = false, captured = false;
    int32_t dx = 0, dy = 0, sumX = 0, sumY = 0;
    kvui::Point at{};
    std::vector<uint8_t> picture;

    // The whole run becomes one pan and one history entry, however many ticks it had. The sums are
    // cleared so that a second call does nothing.
    const auto apply = [&] {
        if (sumX == 0 && sumY == 0) return;
        shifted = true;
        awPushViewHistory(w);
        awPanView(w, sumX, sumY);
        sumX = sumY = 0;
        awResetOverlays(w);
    };
    const auto stopTimer = [&] {
        if (timer) ajwKillTimer(frame, kTimerId);
        timer = false;
    };
    for (;;) {
        const int32_t e = *event;
        if ((e == 10 || e == 1 || e == 7) && viewOf(*source) == w) {
            int32_t pixel[2] = {0, 0};
            kv::view::eventPixel(w, point, pixel);
            const int32_t x = pixel[0], y = pixel[1];
            const int32_t W = T().clientRect[i][2] - T().clientRect[i][0];
            const int32_t H = T().clientRect[i][1] - T().clientRect[i][3];
            // Inside the border the scroll ends. For a width of 800 the columns 10 to 790 are
            // inside; column 5 gives a step of 13 and column 795 one of -13.
            if (x > kEdge - 1 && x <= W - kEdge && y > kEdge - 1 && y <= H - kEdge) break;
            // The position is renewed on each event in the edge zone, so moving along the edge
            // changes direction without stopping the run.
            kvui::getCursorPos(&at);
            dx = x < kEdge ? ceilDiv(W) : x > W - kEdge ? -ceilDiv(W) : 0;
            dy = y < kEdge ? ceilDiv(H) : y > H - kEdge ? -ceilDiv(H) : 0;
            // Arrows 21 left, 22 right, 23 up, 24 down, 25-28 the corners.
            const int32_t shape = dx > 0   ? (dy > 0   ? 25
                                              : dy < 0 ? 26
                                                       : 21)
                                  : dx < 0 ? (dy > 0   ? 27
                                              : dy < 0 ? 28
                                                       : 22)
                                  : dy > 0 ? 23
                                           : 24;
            mySetCursorShape(shape);
            arrow = true;
            int32_t left = 0;
            myEventLButton(&left);
            // A drag that reaches the edge waits for the longer first delay, and further moves do
            // not restart it. A press restarts the timer with the short tick.
            if (e == 10 && left && !timer) {
                timer = mySetTimer(frame, kTimerId, kFirstDelay) == 0;
                armed = true;
            } else if (e != 10) {
                stopTimer();
                timer = mySetTimer(frame, kTimerId, kTick) == 0;
                armed = true;
            }
        } else if (e == 18 && (*source == w || *source == 400 + w) && armed) {
            ticked = true;
            stopTimer();
            kvui::Point now{};
            kvui::getCursorPos(&now);
            int32_t left = 0;
            myIsLButtonDown(&left);
            // A move not yet seen as an event, or a released button, ends the run. The sums are
            // applied and the picture is dropped, since it shows the view before the pan.
            if (now.x != at.x || now.y != at.y || !left) {
                armed = false;
                picture.clear();
                captured = false;
                apply();
            } else {
                timer = mySetTimer(frame, kTimerId, kTick) == 0;
                // The first tick captures the picture and moves nothing; the first call asks for
                // the size, the second fills the buffer. If the capture fails, the next tick tries
                // again.
                if (!captured) {
                    int32_t words = 0;
                    awCaptureWinBitmap(w, nullptr, 0, &words);
                    picture.assign(static_cast<size_t>(std::max(words, 1)) * 8, 0);
                    captured = awCaptureWinBitmap(w, picture.data(), words, &words) == 0;
                } else {
                    sumX += dx, sumY += dy;
                    // The sums are offsets from the captured picture, not from the last drawing,
                    // so each tick redraws from the same source. The picture begins 8 bytes into
                    // the buffer.
                    awFastScroll(w, picture.data() + 8, static_cast<int32_t>(picture.size()) - 8, sumX, sumY);
                }
            }
        } else {
            break;
        }
        if (used) *used = 1;
        took = true;
        awMenuInput(source, event, point);
        if (*event == 999) break;
    }
    if (arrow) mySetCursorShape(0);
    // Covers the ways out with a run still going, including event 999: the timer is stopped first,
    // then the remaining offset is applied.
    if (armed) {
        stopTimer();
        apply();
    }
    const bool press = startEvent == 1 || startEvent == 7;
    // No tick and no pan means that the press was not a scroll. The event that ended the loop is
    // put aside and the caller gets its press back unchanged.
    if (press && took && !ticked && !shifted && *event != 999) {
        gHeld = {true, *source, *event, {point[0], point[1], point[2]}};
        *source = startSource;
        *event = startEvent;
        std::copy(startPoint, startPoint + 3, point);
    }
}

// Hands out the kept event once and returns 1; with nothing kept it returns 0 and leaves the
// arguments alone. A caller has to ask here before reading new input, or the events come out of
// order. The pointers must not be null.
int32_t awTakeHeldInput(int32_t* source, int32_t* event, double* point)
{
    if (!gHeld.held) return 0;
    gHeld.held = false;
    *source = gHeld.source;
    *event = gHeld.event;
    std::copy(gHeld.point, gHeld.point + 3, point);
    return 1;
}
