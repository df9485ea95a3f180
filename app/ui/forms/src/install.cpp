// The toolkit's entries in the late-bound tables of the window layer and the
// command language.
#include "forms/install.h"

#include <cstring>

#include "cmdlang/host.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "kvui/window.h"
#include "toolkit.h"
#include "window/frames.h"
#include "window/gditext.h"
#include "window/services.h"
#include "window/tables.h"

namespace {

constexpr int32_t kStatusLine = 152;

// A canvas made inside a pane (a view window's GL canvas) answers for that
// pane: presenting and painting it must reach the view, not its back buffer.
int32_t paneRecord(kvui::Hwnd window, int32_t* n, int32_t* p) {
    bxPaneRecord(window, n, p);
    if (*n == 0 && window && myCanvasIndex(window) >= 0) bxPaneRecord(kvui::getParent(window), n, p);
    return *n != 0 ? 0 : 1;
}

int32_t frameToWindow(kvui::Hwnd frame) {
    int32_t n = 0;
    bxFrameToWindow(frame, &n);
    return n;
}

// The place a frame now has becomes its sub-window's, as a move event's does.
void frameMoved(kvui::Hwnd frame) {
    int32_t n = 0;
    bxFrameToWindow(frame, &n);
    if (n <= 0) return;
    int32_t x = 0, y = 0, w = 0, h = 0;
    myWindowArea(frame, &x, &y, &w, &h);
    const int32_t saved = azerr;
    bxDefineWindow(n, x, y, w, h);
    azerr = saved;
}

int32_t windowRect(int32_t n, int32_t* x, int32_t* y, int32_t* width, int32_t* height) {
    if (!bx::window(n)) return 1;
    bxWindowRect(n, x, y, width, height);
    return 0;
}

// The frame of the main sub-window; the main frame while it has none.
kvui::Hwnd mainSubWindowFrame() {
    int32_t n = 0;
    bxMainWindowNumber(&n);
    kvui::Hwnd frame = nullptr;
    bxWindowHandle(n, &frame);
    return frame ? frame : myMainFrame();
}

int32_t subWindowOpen(int32_t n) {
    return bx::inRange(n) && (bxWindowPool().stateBits[bx::slot(n)] & 2) != 0 ? 1 : 0;
}

void drawCell(StatusCell kind, int32_t field, const char* text, int32_t length, int32_t fill) {
    const int32_t f = field + 1;
    switch (kind) {
    case StatusCell::Clip: bxCellTextClip(kStatusLine, 1, f, 1, 1, fill, text, length, 1); break;
    case StatusCell::Boxed: bxCellTextBoxed(kStatusLine, 1, f, 1, 1, fill, text, length, 1, 3, 4, 1); break;
    case StatusCell::Plain: bxCellText(kStatusLine, 1, f, 1, 1, fill, text, length, 1); break;
    case StatusCell::BoxedSwapped:
        bxCellTextBoxedSwapped(kStatusLine, 1, f, 1, 1, fill, text, length, 1, 3, 4, 1);
        break;
    }
}

void drawLamp(int32_t field, const char* picture) {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxFieldRect(kStatusLine, 1, field + 1, &x, &y, &w, &h);
    const int32_t saved = azerr;
    bxdspc(kStatusLine, 1, x + 13, y + 4, picture, static_cast<int32_t>(std::strlen(picture)));
    azerr = saved;
}

void refreshPane() {
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(kStatusLine, 1, &pane);
    myRefreshWindow(pane);
}

int32_t windowStyle(int32_t n, int32_t* resizable, int32_t* minimizeBox, int32_t* maximizeBox) {
    if (!bx::window(n)) return 1;
    bxWindowStyle(n, nullptr, resizable, nullptr, minimizeBox, maximizeBox);
    return 0;
}

}  // namespace

void bxInstallToolkitServices() {
    WindowServices window = myWindowServices();
    KV_BIND(window, paneRecord, paneRecord);
    KV_BIND(window, frameToWindow, frameToWindow);
    KV_BIND(window, windowRect, windowRect);
    KV_BIND(window, mainSubWindowFrame, mainSubWindowFrame);
    KV_BIND(window, opening, bxOpeningSwitch);
    KV_BIND(window, subWindowOpen, subWindowOpen);
    KV_BIND(window, frameMoved, frameMoved);
    mySetWindowServices(&window);

    StatusLineServices status = myStatusLineServices();
    KV_BIND(status, drawCell, drawCell);
    KV_BIND(status, drawLamp, drawLamp);
    KV_BIND(status, setRefresh, bxSetRefresh);
    KV_BIND(status, refreshPane, refreshPane);
    KV_BIND(status, windowStyle, windowStyle);
    mySetStatusLineServices(&status);

    ClHostServices host{};
    if (const ClHostServices* current = acHostServices()) host = *current;
    KV_BIND(host, guideSetTag, azmGuideSetTag);
    acSetHostServices(&host);
}
