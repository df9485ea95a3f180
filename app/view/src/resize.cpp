// Lifting a sheet sub-view into a window of its own and putting it back.
//
// Invariants
//  - At most one sub-view is lifted: awResizeWin and awResizeSheet are both
//    0 or both set.
//  - While lifted, the sub-view's parentWin, frameWnd and propArea are its
//    own (not the sheet window's), and its clientRect is in main-window
//    pixels; put back, they are the sheet window's again.
//  - An unchanged sub-view leaves no undo step; a changed one leaves exactly
//    one, whose restore record puts the old placement back.
#include "forms/messages.h"
#include "view/resize.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "forms/opening.h"
#include "hlwa6/tolerance.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/window.h"
#include "view/create.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/grid.h"
#include "view/strip.h"
#include "view/switch.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/windowophooks.h"
#include "window/modal.h"
#include "window/tables.h"
#include "window/winops.h"
#include "shell/api.h"
#include "window/frames.h"

int32_t awResizeSheet = 0;

namespace kv::view {
namespace {

constexpr int32_t kMinSize = 50;
constexpr int32_t kTitleBar = 18;

std::array<double, 12> gSavedFrame{};
double gSavedScale = 0;
std::array<int32_t, 4> gSavedRect{};

// Sizing borders and boxes of every other view frame and the main frame.
void setBorders(int32_t except, int32_t on)
{
    int32_t list[100], count = 0, cursor = 0;
    do {
        awEnumWins13(list, 100, &count, &cursor);
        for (int32_t i = 0; i < count; ++i)
            if (list[i] != except && T().frameWnd[list[i] - 1]) ajwSetFrameBoxesOf(T().frameWnd[list[i] - 1], on);
    } while (cursor != 0 && count > 0);
    if (kvui::Hwnd main = myMainFrame()) {
        ajwSetFrameBoxesOf(main, on);
        kvui::setActiveWindow(main);
    }
}

// The sheet window's top-left corner (smaller x, smaller y of its clientRect).
void cornerOf(int32_t s, int32_t* x, int32_t* y)
{
    const auto& r = T().clientRect[s - 1];
    *x = std::min(r[0], r[2]);
    *y = std::min(r[1], r[3]);
}

double tolerance()
{
    double length = 0.001;
    m_a6z7eg(&length);
    return length;
}

}  // namespace

void resetResize()
{
    awResizeWin = awResizeSheet = 0;
    gSavedFrame = {};
    gSavedScale = 0;
    gSavedRect = {};
}

}  // namespace kv::view

using namespace kv::view;

int32_t awsdchk(int32_t n)
{
    if (n <= 0 || !exists(n) || T().parentWin[n - 1] == 0) return 0;
    const int32_t s = T().parentWin[n - 1];
    int32_t result = 0, code = 0;
    if (kvui::isZoomed(T().frameWnd[s - 1])) {
        result = 3;
        code = 21021;
    } else {
        int32_t W = INT_MAX, H = INT_MAX;
        if (kvui::Hwnd main = myMainFrame()) {
            int32_t mx = 0, my = 0;
            myWindowArea(main, &mx, &my, &W, &H);
        }
        const auto& p = T().subViewPlacement[n - 1];
        const double corners[6] = {p[0], p[1], 0, p[2], p[3], 0};
        int32_t px[4];
        awViewToPixels(s, corners, 2, px);
        const int32_t x0 = px[0], y0 = px[1], x1 = px[2], y1 = px[3];
        const int32_t w = clientWidth(s), h = clientHeight(s);
        if ((x0 < 0 && x1 > w && y0 > h && y1 < 0) || x1 - x0 > W || y0 - y1 > H) {
            result = 1;
            code = 21019;
        } else if (x1 - x0 < kMinSize || y0 - y1 < kMinSize) {
            result = 2;
            code = 21020;
        }
    }
    if (result) azmShowError("awsdchk", code, 0);
    return result;
}

int32_t awBeginSubViewResize(int32_t n)
{
    if (awResizeWin != 0) return kv::fail(3);
    if (!exists(n) || T().parentWin[n - 1] == 0 || askSubViewState(n) == 0) return kv::fail(1);
    const int i = n - 1;
    setBorders(n, 0);
    {
        const bool suspend = winJournalSuspend == 0;
        if (suspend) winJournalSuspend = 1;
        awPrepareLimitBox(n);
        if (suspend) winJournalSuspend = 0;
    }
    awResizeSheet = T().parentWin[i];
    awResizeWin = n;
    T().parentWin[i] = 0;
    T().frameWnd[i] = nullptr;
    T().propArea[i] = 0;
    gSavedFrame = T().viewFrame[i];
    gSavedScale = T().viewScale[i];
    gSavedRect = T().clientRect[i];
    int32_t cx = 0, cy = 0;
    cornerOf(awResizeSheet, &cx, &cy);
    auto& r = T().clientRect[i];
    r[0] += cx, r[2] += cx, r[1] += cy, r[3] += cy;

    awBuildProjection(n);
    const int32_t arrangement = awIsMultiMode();
    awSetMultiMode(1);
    windowOpHooks().setupWin(n);
    const int32_t left = std::min(r[0], r[2]), top = std::min(r[1], r[3]);
    if (left < 0 || top < 0) bxMoveWindow(400 + n, left, (top - kTitleBar));
    const FunctionRow* row = functionRow(T().func[i]);
    if (row && row->group == 2 && T().workPlane[i][2] == 0) T().workPlane[i][2] = T().viewFrame[i][2];
    awSetSubViewTitle(n);
    awLoadViewMatrices(n);
    awSetDrawMode(n, 3);
    awResetGridAndPlane(n);
    awtdsp(n);
    awSetDrawMode(n, 0);
    awSetMultiMode(arrangement);
    awActivateWin(n);
    awRefreshAfterView(n, 0);
    awActivateWin(n);
    if (T().frameWnd[i]) kvui::enableWindow(T().frameWnd[i], true);
    return 0;
}

int32_t awsdcls(int32_t stay)
{
    if (awResizeWin == 0) return kv::fail(2);
    int32_t cursor = 0;
    myGetCursorShape(&cursor);
    const int32_t n = awResizeWin, s = awResizeSheet;
    const int i = n - 1;
    awDropAxisMarks(n, 1);
    setBorders(n, 1);
    T().subViewArea[i] = T().viewExtents[i];
    awUpdatePopups(n);
    awFreeWinGL(n);
    awFreeWinProps(n);
    if (awGlWin == n) awSelectGL(0, 0);
    T().parentWin[i] = s;
    T().frameWnd[i] = T().frameWnd[s - 1];
    T().canvasWnd[i] = T().canvasWnd[s - 1];
    T().propArea[i] = 0;
    awResizeWin = awResizeSheet = 0;
    int32_t cx = 0, cy = 0;
    cornerOf(s, &cx, &cy);
    auto& r = T().clientRect[i];
    r[0] -= cx, r[2] -= cx, r[1] -= cy, r[3] -= cy;

    const bool unchanged = T().viewScale[i] == gSavedScale && T().viewFrame[i] == gSavedFrame && r == gSavedRect;
    if (unchanged) {
        awBuildProjection(n);
        awRestoreLimitBox(n);
    } else {
        // The new placement: the pixel rectangle in the sheet window's view coordinates.
        const int32_t pixels[4] = {r[0], r[1], r[2], r[3]};
        double corners[6];
        awPixelsToView(s, pixels, 2, corners);
        const std::array<double, 4> old = T().subViewPlacement[i];
        const std::array<double, 4> placed = {std::min(corners[0], corners[3]), std::min(corners[1], corners[4]),
                                              std::max(corners[0], corners[3]), std::max(corners[1], corners[4])};
        windowOpHooks().placeSubView(s, n);
        const int32_t opened = kv::shell::api().undoBegin("シート - ビューリサイズ");
        awRestoreLimitBox(n);
        S().undoPause(0);
        S().storeSheetView(n);
        S().undoPause(1);
        bool moved = false;
        for (int k = 0; k < 4; ++k) moved = moved || std::abs(placed[k] - old[k]) > tolerance();
        if (moved) {
            int32_t words[12] = {3, T().viewRecord[i], 1, 0};
            std::memcpy(words + 4, old.data(), sizeof old);
            S().undoRestoreRecord(words, 12);
            T().subViewPlacement[i] = placed;
            windowOpHooks().placeSubView(s, n);
            S().refreshSheetItem(s, n);
            int32_t before = 0;
            awGetDrawMode(n, &before);
            awSetDrawMode(n, 3);
            S().changeNotice(n);
            awAddDamageBoxes(s, 0, nullptr, 0);
            awSetDrawMode(n, before);
            if (opened == 0) kv::shell::api().undoEnd();
        } else if (opened == 0) {
            kv::shell::api().undoAbort();
        }
    }
    awSelectGL(0, 0);
    awSelectGL(n, 0);
    awLoadViewMatrices(n);
    S().greyFileImports(0);
    if (s != awCurWin) {
        if (T().frameWnd[s - 1]) kvui::setActiveWindow(T().frameWnd[s - 1]);
        if (stay != 1) awActivateWin(s);
    }
    awRedrawWin(s);
    mySetCursorShape(cursor);
    return 0;
}

int32_t awEndSubViewResize(void) { return awsdcls(0); }

int32_t awRestorePlacement(const int32_t* words, int32_t count)
{
    if (!words || count != 12 || words[0] != 3) return kv::fail(2);
    for (int32_t n = 1; n <= kWindows; ++n) {
        if (!exists(n) || T().parentWin[n - 1] == 0 || T().viewRecord[n - 1] != words[1]) continue;
        std::memcpy(T().subViewPlacement[n - 1].data(), words + 4, 4 * sizeof(double));
        windowOpHooks().placeSubView(T().parentWin[n - 1], n);
        return 0;
    }
    return kv::fail(2);
}
