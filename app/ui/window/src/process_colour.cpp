// The colour chooser window and its modal run.
//
// Invariants
//  - The chooser's state lives on the caller's stack for the modal run and
//    is reached through the window's user data, cleared before it goes.
#include "window/process_colour.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

#include "kvui/backend.h"
#include "kvui/font.h"
#include "kvui/gdi.h"
#include "kvui/gdi_window.h"
#include "kvsys/debugout.h"
#include "window/frames.h"
#include "window/modal.h"

using namespace kvui;

namespace {

// Colours a test script answers the next choosers with, in order.
std::deque<uint32_t>& scriptedColours() {
    static std::deque<uint32_t> colours;
    return colours;
}

constexpr uint32_t kMsgScripted = WM_USER + 0x7A2;

// State of one modal run. current is the picked colour with red in the low byte. done ends the
// run, and chosen then tells OK from cancel.
struct Chooser {
    uint32_t current = 0;
    int nextCustom = 0;
    bool done = false;
    bool chosen = false;
};

// Null before ajwChooseColor stores the pointer and after it clears it, so chooserProc leaves
// messages outside the run to the default procedure.
Chooser* chooserOf(Hwnd h) { return reinterpret_cast<Chooser*>(getWindowLongPtr(h, GWLP_USERDATA)); }

// Cells run eight to a row: index 10 is column 2, row 1. Painting and hit testing both use this,
// so they cannot drift apart.
Rect swatch(int index, int top) {
    const int col = index % 8, row = index / 8;
    const int x = kSwatchLeft + col * kSwatchWidth, y = top + row * kSwatchHeight;
    return {x, y, x + kSwatchWidth, y + kSwatchHeight};
}

void fill(HDC dc, const Rect& r, uint32_t colour) {
    HBRUSH b = CreateSolidBrush(colour);
    RECT rc{r.left, r.top, r.right, r.bottom};
    FillRect(dc, &rc, b);
    DeleteObject(b);
    HBRUSH edge = CreateSolidBrush(getSysColor(COLOR_BTNSHADOW));
    FrameRect(dc, &rc, edge);
    DeleteObject(edge);
}

void button(HDC dc, const Rect& r, const char* label) {
    fill(dc, r, getSysColor(COLOR_BTNFACE));
    RECT rc{r.left, r.top, r.right, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, label, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void paint(Hwnd h, const Chooser& c) {
    PaintStruct ps;
    HDC dc = BeginPaint(h, &ps);
    if (!dc) return;
    for (int i = 0; i < 48; ++i) {
        Rect r = swatch(i, kSwatchTop);
        fill(dc, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, myBasicColour(i));
    }
    for (int i = 0; i < 16; ++i) {
        Rect r = swatch(i, kCustomTop);
        fill(dc, {r.left + 2, r.top + 2, r.right - 2, r.bottom - 2}, myCustomColours()[static_cast<size_t>(i)]);
    }
    fill(dc, kPreview, c.current);
    button(dc, kAddButton, "色の追加");
    button(dc, kOkButton, "OK");
    button(dc, kCancelButton, "キャンセル");
    EndPaint(h, &ps);
}

// Only marks the result. The window stays until ajwChooseColor has left its modal loop, because
// that function still has to clear the user data pointing at its stack.
void finish(Hwnd h, Chooser& c, bool chosen) {
    c.chosen = chosen;
    c.done = true;
    invalidateRect(h, nullptr, false);
}

LResult chooserProc(Hwnd h, uint32_t m, WParam w, LParam l) {
    Chooser* c = chooserOf(h);
    if (!c) return defWindowProc(h, m, w, l);
    switch (m) {
    case WM_PAINT:
        paint(h, *c);
        return 0;
    case WM_LBUTTONDOWN: {
        const Point p{xFromLParam(l), yFromLParam(l)};
        for (int i = 0; i < 48; ++i)
            if (swatch(i, kSwatchTop).contains(p)) c->current = myBasicColour(i);
        for (int i = 0; i < 16; ++i)
            if (swatch(i, kCustomTop).contains(p)) c->current = myCustomColours()[static_cast<size_t>(i)];
        // Custom colours fill in turn and wrap after slot 15. nextCustom lives in the Chooser, so
        // each new run starts again at slot 0 while the colours themselves outlast the run.
        if (kAddButton.contains(p)) {
            myCustomColours()[static_cast<size_t>(c->nextCustom)] = c->current;
            c->nextCustom = (c->nextCustom + 1) % 16;
        }
        if (kOkButton.contains(p)) finish(h, *c, true);
        if (kCancelButton.contains(p)) finish(h, *c, false);
        invalidateRect(h, nullptr, false);
        return 0;
    }
    case WM_KEYDOWN:
        if (w == VK_RETURN) finish(h, *c, true);
        if (w == VK_ESCAPE) finish(h, *c, false);
        return 0;
    // Not passed on, since the default handling would destroy the window here instead of in
    // ajwChooseColor.
    case WM_CLOSE:
        finish(h, *c, false);
        return 0;
    case kMsgScripted:
        finish(h, *c, static_cast<int>(w) == IDOK);
        return 0;
    default:
        return defWindowProc(h, m, w, l);
    }
}

// A class registered by an earlier chooser counts as success, so repeated calls do not register it
// twice.
bool registerChooser() {
    WndClass c;
    if (getClassInfo(kColourChooserClass, &c)) return true;
    c = WndClass{};
    c.className = kColourChooserClass;
    c.wndProc = chooserProc;
    c.background = COLOR_BTNFACE + 1;
    c.cursor = loadCursor(0, IDC_ARROW);
    return registerClass(c) != 0;
}

// A channel of a colour of hue h (degrees), saturation 1 and lightness l.
uint32_t hslChannel(double p, double q, double t) {
    // The caller shifts the hue by a third either way for red and blue; this wraps it back into 0
    // to 1.
    t = t < 0 ? t + 1 : (t > 1 ? t - 1 : t);
    // Around the hue circle a channel climbs from p to q in the first sixth, stays at q up to one
    // half, falls back by two thirds and rests at p.
    double v = t < 1.0 / 6 ? p + (q - p) * 6 * t : t < 0.5 ? q : t < 2.0 / 3 ? p + (q - p) * (2.0 / 3 - t) * 6 : p;
    return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

}  // namespace

// One set of sixteen for the whole process, black at first. The reference is writable, and the add
// button stores through it.
std::array<uint32_t, 16>& myCustomColours() {
    static std::array<uint32_t, 16> colours{};
    return colours;
}

// An index outside 0 to 47 is clamped to the nearest end. Index 16 is column 0, row 2: hue 0 at
// lightness 0.5 gives q 1 and p 0, which is pure red.
uint32_t myBasicColour(int index) {
    // Seven hues and a grey column, from light to dark row by row.
    constexpr double kHues[] = {0, 30, 60, 120, 180, 240, 300};
    constexpr double kLightness[] = {0.85, 0.7, 0.5, 0.35, 0.22, 0.1};
    const int col = std::clamp(index, 0, 47) % 8, row = std::clamp(index, 0, 47) / 8;
    const double l = kLightness[row];
    if (col == 7) {
        // The grey steps down evenly from white to black: row 0 gives 255, row 1 gives 204 and row
        // 5 gives 0.
        const uint32_t g = static_cast<uint32_t>(std::lround((1.0 - row / 5.0) * 255));
        return RGB(g, g, g);
    }
    const double q = l < 0.5 ? l * 2 : 1.0, p = 2 * l - q, h = kHues[col] / 360.0;
    return RGB(hslChannel(p, q, h + 1.0 / 3), hslChannel(p, q, h), hslChannel(p, q, h - 1.0 / 3));
}

extern "C" {

// Queues one answer, or empties the queue when given null. Only the low byte of each channel
// counts, so 256 becomes 0.
KV_EXPORT void ajwScriptColour(const int32_t* rgb) {
    if (!rgb) {
        scriptedColours().clear();
        return;
    }
    scriptedColours().push_back(RGB(rgb[0] & 0xFF, rgb[1] & 0xFF, rgb[2] & 0xFF));
}

// colour holds red, green and blue, in and out. It is written only on OK, which returns 0; cancel
// and every failure return 1 and leave it alone.
KV_EXPORT int32_t ajwChooseColor(int32_t, int32_t* colour) {
    // Tested before the frames are disabled, so this early return cannot leave them that way.
    if (!colour || !registerChooser()) return 1;
    myEnableFrames(0);
    Chooser c;
    c.current = RGB(colour[0] & 0xFF, colour[1] & 0xFF, colour[2] & 0xFF);
    Hwnd main = myMainFrame();
    Rect work = screenInfo().workArea;
    const int width = 300, height = 280;
    Hwnd h = createWindowEx(0, kColourChooserClass, "色の設定", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                            work.left + (work.width() - width) / 2, work.top + (work.height() - height) / 2, width,
                            height, main, 0, myMainRefs().instance, nullptr);
    if (h) {
        setWindowLongPtr(h, GWLP_USERDATA, reinterpret_cast<intptr_t>(&c));
        showWindow(h, SW_SHOW);
        setActiveWindow(h);
        // A scripted colour goes before a scripted modal answer, which is not even taken while a
        // colour is queued. The answer is posted rather than sent, so it arrives through the
        // message queue.
        if (!scriptedColours().empty()) {
            c.current = scriptedColours().front();
            scriptedColours().pop_front();
            kvsys::debugOutput("colour " + std::to_string(c.current & 0xFF) + " " +
                               std::to_string((c.current >> 8) & 0xFF) + " " +
                               std::to_string((c.current >> 16) & 0xFF) + "\n");
            postMessage(h, kMsgScripted, static_cast<WParam>(IDOK), 0);
        } else if (int scripted; takeModalAnswer(&scripted)) {
            postMessage(h, kMsgScripted, static_cast<WParam>(scripted), 0);
        }
        runModalLoop(h, &c.done);
        // The user data is cleared before destruction, so messages sent while the window goes away
        // no longer reach the Chooser on this stack.
        if (isWindow(h)) {
            setWindowLongPtr(h, GWLP_USERDATA, 0);
            destroyWindow(h);
        }
    }
    const bool chosen = c.done && c.chosen;
    if (chosen) {
        colour[0] = static_cast<int32_t>(c.current & 0xFF);
        colour[1] = static_cast<int32_t>((c.current >> 8) & 0xFF);
        colour[2] = static_cast<int32_t>((c.current >> 16) & 0xFF);
    }
    myEnableFrames(1);
    if (main) setFocus(main);
    return chosen ? 0 : 1;
}

}  // extern "C"
