// Progress windows and their options, layout and CANCEL box.
#include "shell/progress.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/fonts.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "kvui/menu.h"
#include "kvui/window.h"
#include "shell/captions.h"
#include "window/backbuffer.h"
#include "window/foreign.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"

namespace {

using kvui::Hwnd;

// Nested operations each call begin, step and end, and gState keeps one level for each of the
// first ten while deeper ones are only counted and shown as stars. The outermost begin defines the
// window but leaves it closed; a later step opens it once the operation has lasted long enough, so
// short work shows nothing. Steps also poll the message queue now and then and return whether
// CANCEL was clicked. The outermost end deletes the window and clears the levels, but keeps its
// position and title for the next operation. All of this is plain shared state without a lock.
constexpr int32_t kShownLevels = 10, kMostCounted = 30;
constexpr int32_t kBarWidth = 300, kMarginX = 10, kMarginY = 4, kCaptionGap = 4, kBarGap = 6;
constexpr std::array<int32_t, kShownLevels> kBarHeight = {15, 10, 10, 10, 10, 10, 10, 10, 10, 10};
constexpr int32_t kWidth = kBarWidth + 2 * kMarginX;
constexpr int32_t kFont = 3, kCaptionBytes = 256, kTitleBytes = 259, kPollPeriod = 500;
// The ten bars take the fields from 11 to 20, one for each level.
constexpr int32_t kLabelField = 1, kBarField = 11, kOverflowField = 31;
constexpr int32_t kStaticControl = 2, kProgressControl = 18;
// Only a leading part is shown, at most 20 stars.
constexpr char kStars[] = "******************************";

// The caption has no terminator when it fills all 256 bytes, so it must be read by its length. The
// range and position are kept even while no window is open, because openWindow fills the bars from
// them.
struct Level {
    char caption[kCaptionBytes] = {};
    int32_t length = 0;
    int32_t rangeMin = 0, rangeMax = 0, position = 0;
    Hwnd label = nullptr, bar = nullptr;
};

// Several starting values are marks: window number 0 means none defined, position -1,-1 not
// placed, title length -1 not built, and cancel box state -1 not drawn yet.
struct State {
    int32_t levelCount = 0;
    std::vector<int32_t> cancellable;
    std::array<Level, kShownLevels> levels{};
    int32_t windowNo = 0;
    Hwnd frame = nullptr;
    int32_t shown = 0;
    int32_t windowX = -1, windowY = -1;
    char title[kTitleBytes + 1] = {};
    int32_t titleLength = -1;
    int32_t fittedLevels = 0;
    int32_t interrupted = 0;
    int32_t cancelBoxState = -1;
    uint32_t startTime = 0, lastPoll = 0;
    // While suppressed is 1 the enable option is forced to 0, and savedEnable holds the value to
    // put back at the outermost end.
    int32_t suppressed = 0, savedEnable = 0;
    int32_t captionHeight = 0, titleHeight = 0;
};

State gState;
// In order: whether progress is shown, the milliseconds before the window opens, and the least
// milliseconds between two redraws.
std::array<int32_t, 3> gOptions = {1, 1000, 500};

int32_t& enabled() { return gOptions[0]; }

uint32_t now() { return kvui::getTickCount(); }
// Milliseconds since a mark, right across the clock's wrap.
uint32_t since(uint32_t mark, uint32_t t) { return t - mark; }

int32_t fontHeight()
{
    kvui::HFONT font = nullptr;
    bxFontHandle(kFont, &font);
    int32_t half = 0, height = 0;
    if (font) myFontHeight(font, &half, &height);
    return height;
}

bool pending(Hwnd window, uint32_t message)
{
    kvui::Msg m;
    // The message stays in the queue for its real receiver; a null window looks at all windows of
    // the calling thread.
    return kvui::peekMessage(&m, window, message, message, kvui::PM_NOREMOVE);
}

void setText(int32_t field, const char* text, int32_t length)
{
    if (gState.windowNo != 0) bxSetFieldValue(gState.windowNo, 1, field, text, length);
}

void showOverflow(int32_t levels)
{
    // The first ten levels have bars of their own: 13 levels give three stars, 10 give none, and
    // 30 or more give twenty.
    const int32_t stars = std::clamp(levels - kShownLevels, 0, kMostCounted - kShownLevels);
    setText(kOverflowField, kStars, stars);
}

void refresh(Hwnd window)
{
    if (window) {
        kvui::showWindow(window, kvui::SW_SHOW);
        myRefreshWindow(window);
    }
}

// The label's current text differs from the level's caption.
bool labelDiffers(const Level& level)
{
    char current[512];
    const int32_t n = ajwGetWindowText(level.label, current, int32_t(sizeof current));
    return n != level.length || std::memcmp(current, level.caption, size_t(level.length)) != 0;
}

void putCaption(const Level& level)
{
    // Writing only a changed text spares a needless repaint. Levels without a label keep their
    // caption in the state but do not show it.
    if (!level.label || !labelDiffers(level)) return;
    // Copied into a buffer one byte longer, because a full caption has no room for the terminator.
    char text[kCaptionBytes + 1];
    std::memcpy(text, level.caption, size_t(level.length));
    text[level.length] = '\0';
    ajwSetWindowText(level.label, text);
}

// Defines the window for all ten levels; 0 when no window could be defined.
int32_t defineWindow()
{
    State& s = gState;
    const int32_t n = bxFreeWindowNumber();
    if (n == 0) return 0;
    s.captionHeight = fontHeight();
    s.titleHeight = fontHeight();
    const int32_t hc = s.captionHeight, ht = s.titleHeight, half = hc / 2;
    const int32_t height = b1ProgressHeight(kShownLevels, hc, ht);
    // Centred only the first time: on a screen 1920 wide, x is 960 - 160 = 800. Later windows open
    // where the last one was left.
    if (s.windowX == -1 && s.windowY == -1) {
        int32_t sw = 0, sh = 0;
        myScreenPixels(&sw, &sh);
        s.windowX = sw / 2 - kWidth / 2;
        s.windowY = sh / 2 - height / 2;
    }
    if (s.titleLength == -1) {
        const std::string title = b1CaptionText(0);
        s.titleLength = int32_t(std::min<size_t>(title.size(), kTitleBytes));
        std::memcpy(s.title, title.data(), size_t(s.titleLength));
        s.title[s.titleLength] = '\0';
    }
    // The title strip with the CANCEL cell is pane 2 at the top; the label and the bars lie in
    // pane 1 below it.
    const int32_t strip = ht + kMarginY;
    bool ok = bxDefineWindow(n, s.windowX, s.windowY, kWidth, height) == 0 &&
              bxSetWindowStyle(n, 3, 0, 1, 0, 0) == 0 &&
              bxDefinePane(n, 1, 2, 0, strip, kWidth, height - strip) == 0 &&
              bxDefinePane(n, 2, 1, 0, 0, kWidth, strip) == 0;
    if (ok) {
        // Wide enough for the six letters plus room: with a font height of 16 the box is 60 wide
        // and starts at 250, which leaves the margin of 10 on the right.
        const int32_t boxWidth = 6 * half + kMarginX + 2;
        ok = bxDefineField(n, 2, 1, kWidth - 6 * half - 2 * kMarginX - 2, kMarginY - 2, boxWidth, ht + 2, 1, 1, 0, 0,
                           boxWidth, ht + 2, kFont) == 0 &&
             bxDefineControl(n, 1, kLabelField, kMarginX, 0, kBarWidth, hc, kStaticControl, kFont) == 0;
        // With a caption height of 16 the bars start at 20, 41, 57 and so on; the star field
        // follows the last one.
        int32_t y = hc + kCaptionGap;
        for (int32_t k = 0; ok && k < kShownLevels; ++k) {
            ok = bxDefineControl(n, 1, kBarField + k, kMarginX, y, kBarWidth, kBarHeight[size_t(k)], kProgressControl,
                                 kFont) == 0;
            y += kBarHeight[size_t(k)] + kBarGap;
        }
        ok = ok && bxDefineControl(n, 1, kOverflowField, kMarginX, y, kBarWidth, hc, kStaticControl, kFont) == 0;
    }
    // A half-defined window is removed again. The number 0 lets the operation run on with its
    // levels counted but nothing shown.
    if (!ok) {
        bxDeleteWindowDef(n);
        return 0;
    }
    return n;
}

void openWindow(uint32_t t)
{
    State& s = gState;
    const int32_t n = s.windowNo;
    // On failure shown stays 0, so a later step tries again.
    if (bxOpenWindow(n) != 0) return;
    bxWindowHandle(n, &s.frame);
    if (s.frame) {
        // Without the Close entry the user cannot close from the menu a window whose handles are
        // still in use here.
        if (kvui::Hmenu menu = kvui::getSystemMenu(s.frame, false)) kvui::deleteMenu(menu, kvui::SC_CLOSE, kvui::MF_BYCOMMAND);
        ajwSetFrameTitle(s.frame, s.title);
    }
    // Handles are fetched for all ten levels, as deeper ones may begin while the window is open.
    // Only the first level gets a label.
    for (int32_t k = 0; k < kShownLevels; ++k) {
        Level& level = s.levels[size_t(k)];
        level.label = nullptr;
        if (k == 0) bxControlHandle(n, 1, kLabelField, &level.label);
        bxControlHandle(n, 1, kBarField + k, &level.bar);
    }
    bxhdsp(n);
    // Must be set before the cancel cell is drawn, which does nothing while shown is 0.
    s.shown = 1;
    // From here on the mark no longer measures the opening delay but the time since the last
    // redraw.
    s.startTime = t;
    b1ProgressCancelCell();
    // Levels begun before the window existed only stored their values; they are now put into the
    // controls.
    for (int32_t k = 0; k < std::min(s.levelCount, kShownLevels); ++k) {
        const Level& level = s.levels[size_t(k)];
        if (level.bar) {
            ajwProgressSetRange(level.bar, level.rangeMin, level.rangeMax);
            ajwProgressSetPos(level.bar, level.position);
        }
        putCaption(level);
    }
    if (s.levelCount > kShownLevels) showOverflow(s.levelCount);
}

void redraw(uint32_t t)
{
    State& s = gState;
    for (int32_t k = 0; k < std::min(s.levelCount, kShownLevels); ++k) {
        const Level& level = s.levels[size_t(k)];
        if (level.bar) ajwProgressSetPos(level.bar, level.position);
        putCaption(level);
    }
    for (int32_t p : {1, 2}) {
        Hwnd pane = nullptr;
        bxPaneHandle(s.windowNo, p, &pane);
        if (pane) myRefreshWindow(pane);
    }
    s.startTime = t;
}

// The CANCEL cell's canvas and rectangle; false when it cannot be found.
bool cancelCell(Hwnd* canvas, int32_t* x, int32_t* y, int32_t* width, int32_t* height, kvui::HFONT* font)
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (bxCellRectChecked(gState.windowNo, 2, 1, 1, 1, canvas, &left, &top, &right, &bottom, font) != 0) return false;
    *x = left, *y = top, *width = right - left, *height = bottom - top;
    return *canvas != nullptr;
}

// Handles at most one removed message per call, so a poll stays short. Without it the windows
// would get no messages while the operation runs.
void pollInput()
{
    State& s = gState;
    kvui::Msg m;
    if (pending(nullptr, kvui::WM_LBUTTONUP)) kvui::releaseCapture();
    // Left clicks are taken out of the queue wherever they fall, and those outside the CANCEL cell
    // are dropped, so they cannot start other work in the middle of the operation.
    if (kvui::peekMessage(&m, nullptr, kvui::WM_LBUTTONDOWN, kvui::WM_LBUTTONDOWN, kvui::PM_REMOVE)) {
        // Read as signed 16-bit values, since a coordinate can be negative: 0xFFF6 is -10.
        const auto x = int16_t(m.lParam & 0xFFFF), y = int16_t((m.lParam >> 16) & 0xFFFF);
        int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
        bxPointToCell(m.hwnd, x, y, &n, &p, &f, &row, &column);
        if (s.windowNo != 0 && n == s.windowNo && p == 2 && f == 1 && s.cancelBoxState == 1) {
            Hwnd canvas = nullptr;
            int32_t cx = 0, cy = 0, cw = 0, ch = 0;
            kvui::HFONT font = nullptr;
            // Inverted on the first click only, because a second inversion would make the cell
            // look unpressed again.
            if (s.interrupted == 0 && cancelCell(&canvas, &cx, &cy, &cw, &ch, &font)) {
                ajwInvertRect(canvas, cx, cy, cw, ch);
                myRefreshWindow(canvas);
            }
            s.interrupted = 1;
        }
        return;
    }
    // Dispatching a message may change the cursor, so its shape is put back afterwards.
    int32_t shape = 0;
    myGetCursorShape(&shape);
    if (pending(nullptr, kvui::WM_LBUTTONUP) || pending(nullptr, kvui::WM_RBUTTONUP) ||
        pending(nullptr, kvui::WM_MBUTTONUP))
        kvui::releaseCapture();
    if (kvui::peekMessage(&m, nullptr, 0, 0, kvui::PM_REMOVE)) {
        if (m.message == kvui::WM_QUIT) {
            // The end of the run is not ours to swallow.
            kvui::postQuitMessage(int(m.wParam));
        } else if (s.frame && m.hwnd == s.frame) {
            if (m.message != kvui::WM_PAINT) kvui::dispatchMessage(&m);
        } else {
            myDispatchForeign(&m);
        }
    }
    mySetCursorShape(shape);
}

// Leaves the window number, frame, position and title alone; the caller must have closed the
// window first, since the control handles are lost here.
void clearLevels()
{
    State& s = gState;
    s.levels = {};
    s.cancellable.clear();
    s.cancellable.shrink_to_fit();
    s.fittedLevels = 0;
    s.cancelBoxState = -1;
    s.interrupted = 0;
    s.shown = 0;
}

}  // namespace

ProgressView b1ProgressView()
{
    const State& s = gState;
    return {s.windowNo, s.shown, s.fittedLevels, s.cancelBoxState, s.interrupted, s.suppressed};
}

std::string b1ProgressCaption(int32_t level)
{
    if (level < 1 || level > kShownLevels) return {};
    const Level& l = gState.levels[size_t(level - 1)];
    return std::string(l.caption, size_t(l.length));
}

int32_t b1ProgressHeight(int32_t levels, int32_t captionHeight, int32_t titleHeight)
{
    // The first level counts with its caption: for font heights of 16 it needs 16 + 4 + 41 = 61.
    // Each further level adds 16, so three need 93, and ten need 205 plus 16 for the star line.
    int32_t height = titleHeight + kMarginY + (kMarginY + captionHeight + kBarHeight[0] + kBarGap);
    for (int32_t k = 2; k <= std::min(levels, kShownLevels); ++k) height += kBarHeight[size_t(k - 1)] + kBarGap;
    if (levels >= kShownLevels) height += captionHeight;
    return height;
}

void b1ResetProgress()
{
    if (gState.windowNo != 0) {
        bxCloseWindow(gState.windowNo);
        bxDeleteWindowDef(gState.windowNo);
    }
    // A fresh state also forgets the window's position and title, unlike a normal end.
    gState = State{};
    gOptions = {1, 1000, 500};
}

extern "C" {

int32_t b1ProgressOptionGet(int32_t option, int32_t* value)
{
    if (option < 1 || option > 3) return 2;
    *value = gOptions[size_t(option - 1)];
    return 0;
}

int32_t b1ProgressOptionSet(int32_t option, int32_t value)
{
    if (option < 1 || option > 3) return 2;
    // Refused with 5 while a level is open, since begin and end must agree on whether there is a
    // window to close.
    if (option == 1 && gState.levelCount > 0) return 5;
    gOptions[size_t(option - 1)] = value;
    return 0;
}

// Mode 1 is for a level just begun, any other for one just ended; levelCount must already hold the
// new depth.
int32_t b1ProgressLayout(int32_t mode)
{
    State& s = gState;
    if (enabled() == 0) return 0;
    if (s.levelCount < 1) return 2;
    const int32_t c = s.levelCount;
    if (mode == 1) {
        if (c <= kShownLevels) {
            // The window only grows: fittedLevels holds the greatest depth so far, so a loop that
            // keeps opening and closing inner levels does not make it jump in size.
            if (c > s.fittedLevels && s.windowNo != 0) {
                s.fittedLevels = c;
                int32_t x = 0, y = 0, width = 0, height = 0;
                bxWindowRect(s.windowNo, &x, &y, &width, &height);
                const int32_t fitted = b1ProgressHeight(c, s.captionHeight, s.titleHeight);
                // An open window is resized where the user has moved it; one not yet open just
                // gets a new definition.
                if (s.frame) {
                    int32_t fx = 0, fy = 0, fw = 0, fh = 0;
                    myWindowArea(s.frame, &fx, &fy, &fw, &fh);
                    myPlaceFrame(s.frame, fx, fy, width, fitted);
                    kvui::showWindow(s.frame, kvui::SW_SHOWNOACTIVATE);
                } else {
                    bxDefineWindow(s.windowNo, x, y, width, fitted);
                }
            }
            const Level& level = s.levels[size_t(c - 1)];
            refresh(level.label);
            refresh(level.bar);
        } else if (c <= kMostCounted) {
            showOverflow(c);
        }
        return 0;
    }
    if (c < kShownLevels) {
        // The count is already lowered, so it indexes the level that just ended: with two left,
        // index 2 is the third level. Its bar goes back to the start for the next use.
        const Level& closed = s.levels[size_t(c)];
        if (closed.label) ajwHideWindow(closed.label);
        if (closed.bar) ajwProgressSetPos(closed.bar, closed.rangeMin);
    } else if (c <= kMostCounted) {
        // At a depth of exactly ten this writes no stars and so erases the last one.
        showOverflow(c);
    }
    return 0;
}

int32_t b1ProgressCancelCell(void)
{
    State& s = gState;
    if (enabled() != 1 || s.shown == 0 || s.levelCount < 1 || s.windowNo == 0) return 0;
    // The outermost level alone decides whether the operation can be cancelled; the flags of inner
    // levels have no effect on the box.
    const int32_t state = !s.cancellable.empty() && s.cancellable[0] == 1 ? 1 : 0;
    if (state == s.cancelBoxState) return 0;
    s.cancelBoxState = state;
    Hwnd canvas = nullptr;
    int32_t x = 0, y = 0, w = 0, h = 0;
    kvui::HFONT font = nullptr;
    if (state == 1) {
        if (!cancelCell(&canvas, &x, &y, &w, &h, &font)) return 0;
        myDrawLinePalette(canvas, x, y, x + w - 1, y, 1, 0, 1, 0);
        myDrawLinePalette(canvas, x + w - 1, y, x + w - 1, y + h - 1, 1, 0, 1, 0);
        myDrawLinePalette(canvas, x + w - 1, y + h - 1, x, y + h - 1, 1, 0, 1, 0);
        myDrawLinePalette(canvas, x, y + h - 1, x, y, 1, 0, 1, 0);
        ajwDrawTextBox(canvas, x, y, w, h, "CANCEL", 6, 1, font, 0, 1);
    } else {
        bxRedrawPane(s.windowNo, 2);
        bxPaneHandle(s.windowNo, 2, &canvas);
    }
    if (canvas) myRefreshWindow(canvas);
    return 0;
}

// Each call needs its own b1ProgressEnd, even when progress is disabled or the result is 1, which
// means the level is too deep for a bar and is only counted.
int32_t b1ProgressBegin(const char* caption, int32_t length, int32_t rangeMin, int32_t rangeMax, int32_t cancellable)
{
    State& s = gState;
    if (s.levelCount == 0 && s.suppressed == 0) {
        const Hwnd main = myMainFrame();
        // Looked at only for the outermost level: with such a message waiting, progress stays off
        // for the whole nest.
        if (pending(nullptr, kvui::WM_APP) || (main && pending(main, kvui::WM_SIZE))) {
            s.suppressed = 1;
            s.savedEnable = enabled();
            enabled() = 0;
        }
    }
    // Counted before the enable test, so that the ends balance in a disabled nest as well.
    ++s.levelCount;
    if (enabled() == 0) return 0;
    if (!caption) length = 0;
    // A negative length asks for the terminated string to be measured; a null caption has become
    // length 0 before this.
    if (length < 0) length = int32_t(std::strlen(caption));
    if (s.cancellable.size() < size_t(s.levelCount)) s.cancellable.resize(s.cancellable.size() + 100, 0);
    if (s.levelCount == 1) {
        s.interrupted = 0;
        s.windowNo = defineWindow();
        s.startTime = now();
    }
    b1ProgressLayout(1);
    if (s.levelCount > kShownLevels) return 1;
    s.cancellable[size_t(s.levelCount - 1)] = cancellable;
    b1ProgressCancelCell();
    Level& level = s.levels[size_t(s.levelCount - 1)];
    level.length = std::min(length, kCaptionBytes);
    if (level.length > 0) std::memcpy(level.caption, caption, size_t(level.length));
    putCaption(level);
    if (level.bar) ajwProgressSetRange(level.bar, rangeMin, rangeMax);
    level.rangeMin = rangeMin;
    level.rangeMax = rangeMax;
    // One below the range marks that no step was made yet: a range from 0 starts at -1. The step
    // call after it therefore changes no bar, but it can open the window or poll the input.
    level.position = rangeMin - 1;
    b1ProgressStep(rangeMin - 1);
    return 0;
}

int32_t b1ProgressStep(int32_t position)
{
    State& s = gState;
    // A suppressed operation neither draws nor polls, so the waiting messages stay in the queue.
    if (s.suppressed == 1) return s.interrupted;
    const uint32_t t = now();
    if (enabled() == 1 && s.levelCount > 0) {
        Level* innermost = s.levelCount <= kShownLevels ? &s.levels[size_t(s.levelCount - 1)] : nullptr;
        if (s.shown == 0) {
            // With the default of 1000 the window opens on the first step made more than a second
            // after the outermost begin.
            if (s.windowNo != 0 && since(s.startTime, t) > uint32_t(gOptions[1])) openWindow(t);
            if (innermost) innermost->position = position;
        } else if (innermost) {
            if (position != innermost->position) {
                // Stored even when the redraw is skipped as too early, so the next redraw shows
                // the newest position.
                innermost->position = position;
                if (since(s.startTime, t) > uint32_t(gOptions[2])) redraw(t);
            }
        } else {
            Hwnd overflow = nullptr;
            bxControlHandle(s.windowNo, 1, kOverflowField, &overflow);
            if (overflow) myRefreshWindow(overflow);
        }
    }
    // Runs with the display disabled too, as long as the operation is not suppressed.
    if (since(s.lastPoll, t) >= kPollPeriod) {
        s.lastPoll = t;
        pollInput();
    }
    return s.interrupted == 1 ? 1 : 0;
}

int32_t b1ProgressEnd(void)
{
    State& s = gState;
    if (s.levelCount < 1) return 5;
    // The new depth is also the index of the level that ends.
    const int32_t k = --s.levelCount;
    if (k == 0 && s.suppressed == 1) {
        s.suppressed = 0;
        // Accepted only because the count has already reached 0; with a level open the option call
        // would refuse.
        b1ProgressOptionSet(1, s.savedEnable);
        enabled() = s.savedEnable;
        clearLevels();
        return 0;
    }
    if (enabled() == 0) return 0;
    if (k < kShownLevels && s.levels[size_t(k)].bar) ajwProgressSetPos(s.levels[size_t(k)].bar, s.levels[size_t(k)].rangeMax);
    if (k > 0) {
        b1ProgressCancelCell();
        b1ProgressLayout(2);
        return 0;
    }
    if (s.windowNo != 0) {
        // The position is read before the window is closed, so that the next operation opens where
        // the user left this one.
        if (s.shown && s.frame) {
            int32_t w = 0, h = 0;
            myWindowArea(s.frame, &s.windowX, &s.windowY, &w, &h);
        }
        bxCloseWindow(s.windowNo);
        bxDeleteWindowDef(s.windowNo);
    }
    s.windowNo = 0;
    s.frame = nullptr;
    clearLevels();
    return 0;
}

// Returns 2 when progress is disabled or no level is open, and -1 when the innermost level is
// deeper than ten and has no stored position; *position is 0 in both cases.
int32_t b1ProgressPosition(int32_t* position)
{
    const State& s = gState;
    *position = 0;
    if (enabled() == 0 || s.levelCount < 1) return 2;
    if (s.levelCount > kShownLevels) return -1;
    *position = s.levels[size_t(s.levelCount - 1)].position;
    return 0;
}

// Includes levels without a bar and those begun while disabled.
int32_t b1ProgressDepth(void) { return gState.levelCount; }

}  // extern "C"
