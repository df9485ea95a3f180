// Window creation and OpenGL set-up.
//
// Invariants
//  - A window that awCreateWin could not set up is taken out again whole:
//    no frame, context or slot is left behind.
//  - The two contexts a drawing's 3D windows share live while at least one
//    3D window is open.
//  - A sheet sub-view draws on its sheet window's device context and never
//    releases it.
#include "view/create.h"

#include <algorithm>
#include <cstring>

#include "hlwaz/status.h"
#include "internal.h"
#include "kvui/gdi_window.h"
#include "materials/api.h"
#include "view/background.h"
#include "view/displayhooks.h"
#include "view/hooks.h"
#include "view/dispoverlay.h"
#include "view/drawmode.h"
#include "view/fitzoom.h"
#include "view/glbind.h"
#include "view/history.h"
#include "view/journal.h"
#include "view/overlayhooks.h"
#include "view/projection.h"
#include "view/strip.h"
#include "view/strip2.h"
#include "view/switch.h"
#include "view/tempdisp.h"
#include "view/transform.h"
#include "view/viewkind.h"
#include "view/windowophooks.h"
#include "view/winsettings.h"
#include "window/frames.h"
#include "window/glformat.h"
#include "window/glstate.h"
#include "window/wrappers.h"
#include "view/clones.h"

namespace kv::view {
namespace {

// Stays 0 until a pixel format is first chosen, then holds 1 for ajwsin or 2 for
// ajwPixelFormatNew.
int32_t gLastChooser = 0;
// The shared-context entries made by awSetupGL (window-table entries).
std::array<bool, kWindows> gShared{};

// Passes on the chosen routine's result, which callers read as zero for success.
int32_t choosePixelFormat(kvui::HDC dc)
{
    int32_t version = 0;
    // Either a non-zero lookup result or a value of at least 101 picks the newer routine. A lookup
    // that returns 0 with version 100, or leaves version at its initial 0, picks ajwsin.
    const bool newer = winStoreHooks().getIntVariable("WWWVER", &version) != 0 || version >= 101;
    gLastChooser = newer ? 2 : 1;
    return newer ? ajwPixelFormatNew(dc) : ajwsin(dc);
}

// The state every view draws under (depth test, blending, lighting model),
// given to a new context at once: without it a view whose context no
// overlay has touched yet draws a solid's far faces over its near ones.
// The binding in force is given back.
void startContextState(kvui::HDC dc, kvui::HGLRC context)
{
    kvui::HGLRC wasContext = kvui::wglGetCurrentContext();
    kvui::HDC wasDc = kvui::wglGetCurrentDC();
    if (ajwMakeCurrent(dc, context) != 0) return;
    ajwInitGlState();
    if (wasContext) ajwMakeCurrent(wasDc, wasContext);
    else kvui::wglMakeCurrent(nullptr, nullptr);
}

// The DCs taken for windows, by the canvas they belong to.
kvui::Hwnd canvasOf(int32_t owner) { return T().canvasWnd[owner - 1]; }

// Fills only those root entries that are valid and have no context yet, so repeated calls are
// harmless. A failure is not reported: the entry stays empty and the next 3D window set-up tries
// again.
void makeSharedContexts(int32_t n)
{
    for (int32_t which : {0, 1}) {
        const int32_t root = S().slotRootWindow(which);
        if (slotOf(root) < 0 || T().hglrc[root - 1]) continue;
        kvui::Hwnd main = myMainFrame();
        kvui::Hwnd from = main ? main : canvasOf(dcOwner(n));
        kvui::HDC dc = from ? kvui::GetDC(from) : nullptr;
        if (!dc) continue;
        kvui::HGLRC context = nullptr;
        if (choosePixelFormat(dc) == 0) ajwCreateContext(dc, &context);
        if (context) startContextState(dc, context);
        // The DC is only borrowed to choose a format and create the context, so it goes back
        // whether or not that worked.
        kvui::ReleaseDC(from, dc);
        if (!context) continue;
        T().hglrc[root - 1] = context;
        // Records that the context was made here. A root entry that already had a context is
        // skipped above and never marked, so dropSharedContexts leaves it alone.
        gShared[static_cast<size_t>(root - 1)] = true;
        kv::materials::api().bcApplyBackColors(n);
        S().reapplyLights();
    }
}

void dropSharedContexts()
{
    for (int32_t which : {0, 1}) {
        const int32_t root = S().slotRootWindow(which);
        if (slotOf(root) < 0 || !gShared[static_cast<size_t>(root - 1)]) continue;
        kvui::HGLRC& context = T().hglrc[root - 1];
        // The context is unbound before it is deleted, and awGlWin and awGlOwner are zeroed with
        // it so that they do not go on naming a window whose binding is gone.
        if (context && kvui::wglGetCurrentContext() == context) {
            kvui::wglMakeCurrent(nullptr, nullptr);
            awGlWin = awGlOwner = 0;
        }
        if (context) ajwDeleteContext(context);
        context = nullptr;
        gShared[static_cast<size_t>(root - 1)] = false;
    }
}

// The mark a layout restore registers a window with before its frame exists.
bool frameMark(kvui::Hwnd frame) { return reinterpret_cast<intptr_t>(frame) == -1; }

// Leaves n out because awFreeWinGL asks while n is still in the table; counting it would keep the
// shared contexts alive after the last 3D window.
bool otherOpen3d(int32_t n)
{
    for (int32_t w = 1; w <= kWindows; ++w)
        if (w != n && exists(w) && T().viewOptions[w - 1][1] == 3) return true;
    return false;
}

// What awCreateWin made of n, taken out again.
void undoHalfMade(int32_t n)
{
    // The order matters: awFreeWinGL needs the table entries that awUnregisterWin takes out. For a
    // window with its own frame it normally closes that frame too. For a sub-view it returns
    // earlier, and awCloseWinFrame then forgets the copied handles while the sheet's frame stays
    // open.
    awFreeWinGL(n);
    if (T().frameWnd[n - 1]) awCloseWinFrame(n);
    awUnregisterWin(n);
}

}  // namespace

int32_t lastPixelChooser() { return gLastChooser; }
bool sharedContextMade(int32_t entry) { return slotOf(entry) >= 0 && gShared[static_cast<size_t>(entry - 1)]; }

// Clears the records only. Contexts already in the window table stay there, and dropSharedContexts
// no longer touches them.
void resetCreation()
{
    gLastChooser = 0;
    gShared = {};
}

// Returns 0 with both handles set, or 1 with *frame null. *frame is assigned last, so a caller
// never receives a frame that has no canvas.
int32_t coreOpenFrame(int32_t, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                      kvui::Hwnd* canvas)
{
    *frame = *canvas = nullptr;
    kvui::Hwnd child = nullptr;
    myCreateFrame(&child, x, y, width, height, kKindMdi, 1, 1, 1, 1, 0, 0);
    if (!child) return 1;
    // A clone's frame is drawn into but never shown.
    if (awGetOffscreenOutput() == 0) kvui::showWindow(child, kvui::SW_SHOWNORMAL);
    // The setting is not tied to one canvas, so the old value is put back right after this canvas
    // is made, even if making it failed.
    int32_t noBackBuffer = 0;
    myGetCanvasNoBackBuffer(&noBackBuffer);
    mySetCanvasNoBackBuffer(1);  // GL presents into the canvas itself
    // The canvas fills the frame below the header band: with height 430 and a band of 30 it starts
    // at 30 and is 400 high.
    myCreateCanvas(child, canvas, 0, headerBand(), width, height - headerBand(), 1, 0, 0);
    mySetCanvasNoBackBuffer(noBackBuffer);
    if (!*canvas) {
        kvui::destroyWindow(child);
        return 1;
    }
    kvui::showWindow(*canvas, kvui::SW_SHOWNORMAL);
    *frame = child;
    return 0;
}

void coreCloseFrame(int32_t, kvui::Hwnd frame)
{
    if (frame) kvui::destroyWindow(frame);
}

void corePlaceFrame(int32_t, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width, int32_t height,
                    int32_t header)
{
    if (frame) kvui::moveWindow(frame, x, y, width, height, true);
    if (canvas) kvui::moveWindow(canvas, 0, header, width, height - header, true);
}

}  // namespace kv::view

using namespace kv::view;

// The sign of func is a flag: -12 creates function 12 and marks the window as coming from a
// layout. Bad arguments or an n already open fail with 2 before anything is changed; a failed
// set-up is undone and fails with 1.
int32_t awCreateWin(int32_t n, int32_t func, const int32_t* rect, int32_t scale, int32_t view)
{
    const int i = slotOf(n);
    const int32_t f = std::abs(func);
    if (i < 0 || exists(n) || !functionRow(f) || !defaultView(view) || !rect || scale <= 0) return kv::fail(2);
    // The new window takes over the current window's drawing slot, or slot 1 when no window is
    // current. A non-zero slot alias overrides this below.
    const int32_t slot = exists(awCurWin) ? T().drawingSlot[awCurWin - 1] : 1;
    awUnregisterWin(n);
    const int32_t alias = S().currentSlotAlias();
    // The switch lasts for the whole creation and is reversed at the end on both the success and
    // the failure path, so no return may be added in between.
    const int32_t previousSlot = alias != 0 ? S().switchDrawingSlot(alias) : 0;
    T().drawingSlot[i] = alias != 0 ? alias : slot;
    // Selection keys are copied from the lowest-numbered other open window; with none open they
    // stay as they are.
    for (int32_t w = 1; w <= kWindows; ++w)
        if (w != n && exists(w)) {
            T().selectKeys[i] = T().selectKeys[w - 1];
            break;
        }
    if (f == 2) setFunctionDefaultView(2, view);
    awDefineView(n, f, rect, scale, view);
    T().propArea[i] = 1;
    if (func < 0) T().fromLayout[i] = 1;
    int32_t result = 0;
    if (awSetupGL(n) != 0) {
        undoHalfMade(n);
        result = kv::fail(1);
    } else {
        awSetWinTitle(n);
        windowOpHooks().setScaleTitle(n);
        awAddPopupTips(n);
        awLoadViewMatrices(n);
        awSetDrawMode(n, 3);
        awInitWinDisplay(n);
        awtdsp(n);
        awSetDrawMode(n, -1);
        awAddDamageBoxes(n, 0, nullptr, 0);
        // The window already exists at this point, so an error raised while fitting or drawing it
        // must not show up as a failed creation.
        const int32_t saved = azerr;
        // Functions such as 12, 1012 and 2012 are fitted, and the result is ignored. The others
        // are redrawn without fitting unless awNewWinScaleMode is 2; then they are fitted first
        // and redrawn only if awFitView returns non-zero.
        if (f % 1000 == 12) awFitView(n);
        else if (awNewWinScaleMode != 2 || awFitView(n) != 0) awRedrawWin(n);
        azerr = saved;
    }
    if (alias != 0) S().switchDrawingSlot(previousSlot);
    return result;
}

int32_t awCreateWinDefault(int32_t n, int32_t func, const int32_t* rect, int32_t scale)
{
    const FunctionRow* row = functionRow(std::abs(func));
    if (!row) return kv::fail(2);
    return awCreateWin(n, func, rect, scale, row->base);
}

int32_t awOpenWindowAs(int32_t n, int32_t func, const int32_t* rect, int32_t scale)
{
    return awCreateWinDefault(n, func, rect, scale);
}

void awResetWinMarks(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return;
    // The mark is only ever set here, not cleared: kind 3 in slot 2 sets it, while kind 3 in slot
    // 1 leaves the old value.
    if (T().kind[i] > 2 && T().drawingSlot[i] != 1) T().reloadMark[i] = 1;
    awClearWinHistory(n);
    T().counters[i] = {};
}

void awInitWinDisplay(int32_t n)
{
    if (!exists(n)) return;
    awResetWinMarks(n);
    awAddDamageBoxes(n, 0, nullptr, 0);
    tempFigureHooks().aoIdxInitPseudo(n);
    const int32_t previous = awCurWin;
    // Zero when no window was current, so the layer refresh below runs only on a change from kind
    // 3 or above to a kind below 3.
    const int32_t previousKind = exists(previous) ? T().kind[previous - 1] : 0;
    // The kind-dependent refresh runs now: queued as command text it would
    // cut into a command file that is opening windows.
    const int32_t immediate = immediateRefresh;
    immediateRefresh = 1;
    AWXWIDX(0, n);
    immediateRefresh = immediate;
    awResetGridAndPlane(n);
    S().B0SKHJ(n);
    if (previousKind >= 3 && T().kind[n - 1] < 3) S().refreshLayerDisplay();
    highlightHooks().aohlsw(n, 0);
    awMenuAddWin(n);
    aoOverlayReAdd(n);
    S().openHook(n);
}

// The shorter form of awInitWinDisplay: it runs no AWXWIDX refresh, grid reset or menu entry.
void awInitWinState(int32_t n)
{
    if (!exists(n)) return;
    awResetWinMarks(n);
    awAddDamageBoxes(n, 0, nullptr, 0);
    tempFigureHooks().aoIdxInitPseudo(n);
    highlightHooks().aohlsw(n, 0);
    aoOverlayReAdd(n);
    S().openHook(n);
}

void awInitSubViewState(int32_t n) { awInitWinState(n); }

// Makes only what is missing, in the order frame, DC, pixel format, context, so a window that has
// some of these keeps them. On failure it returns non-zero and leaves finished parts in the table
// for the caller to undo.
int32_t awSetupGL(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return kv::fail(1);
    WindowTable& t = T();
    const bool offscreen = awGetOffscreenOutput() != 0;
    if (!offscreen) t.glMode[i] = t.kind[i] == 1 ? 1 : 0;
    const int32_t parent = t.parentWin[i];
    if (parent > 0 && !exists(parent)) return kv::fail(1);
    const bool restoring = placeholder(n);
    // A window registered by a layout restore carries a mark in place of its
    // frame until it gets one here; it keeps the mark when none can be had.
    const bool marked = !restoring && frameMark(t.frameWnd[i]);
    if ((!t.frameWnd[i] || marked) && parent <= 0) {
        const auto& r = t.clientRect[i];
        kvui::Hwnd frame = nullptr, canvas = nullptr;
        // clientRect is the canvas area with y growing downwards, and the frame adds the header
        // band above it. For {100, 500, 700, 100} and a band of 30 the frame is at 100, 70 with
        // size 600 by 430, which leaves a canvas of 600 by 400.
        if (frameHooks().openFrame(n, r[0], r[3] - headerBand(), r[2] - r[0], r[1] - r[3] + headerBand(), &frame,
                                   &canvas) != 0 ||
            !frame || !canvas)
            return kv::fail(1);
        t.frameWnd[i] = frame;
        t.canvasWnd[i] = canvas;
        if (marked && t.propArea[i] < 0) t.propArea[i] = 1;
    }
    // A sheet that still carries the mark has no real canvas for its sub-view to draw on.
    if (parent > 0 && frameMark(t.frameWnd[parent - 1])) return kv::fail(1);
    const int32_t owner = parent > 0 ? parent : n;
    const int o = owner - 1;
    if (parent > 0) {
        t.frameWnd[i] = t.frameWnd[o];
        t.canvasWnd[i] = t.canvasWnd[o];
    }
    if (!restoring && !t.awWinDC[o]) {
        // A DC is taken once per canvas; the sub-views of a sheet share it.
        kvui::HDC dc = t.canvasWnd[o] ? kvui::GetDC(t.canvasWnd[o]) : nullptr;
        if (!dc) return kv::fail(1);
        // Stored before the format is chosen, so that awFreeWinGL can release a window's own DC if
        // the choice fails. A context can only be created on a DC whose pixel format is set.
        t.awWinDC[o] = dc;
        if (choosePixelFormat(dc) != 0) return kv::fail(1);
    }
    t.awWinDC[i] = t.awWinDC[o];
    // Each sub-view gets a context of its own, although it shares the sheet's DC.
    if (!t.hglrc[i] && !restoring) {
        kvui::HGLRC context = nullptr;
        ajwCreateContext(t.awWinDC[o], &context);
        if (!context) return kv::fail(1);
        startContextState(t.awWinDC[o], context);
        t.hglrc[i] = context;
        kv::materials::api().bcApplyBackColors(n);
        S().setupLights();
        S().reapplyLights();
    }
    if (t.viewOptions[i][1] == 3 && !offscreen) makeSharedContexts(n);
    // Here 1 shows the frame, any other non-zero value hides it, and 0 leaves it as it is.
    if (t.minimised[i] != 0 && parent <= 0 && t.frameWnd[i])
        kvui::showWindow(t.frameWnd[i], t.minimised[i] == 1 ? kvui::SW_SHOWNORMAL : kvui::SW_HIDE);
    return 0;
}

// Releases in reverse order of set-up: context, then DC, then frame. It returns 0 on every path,
// including for an invalid n or a window without a frame.
int32_t awFreeWinGL(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return 0;
    WindowTable& t = T();
    const int32_t parent = t.parentWin[i];
    if (!t.frameWnd[i] && parent <= 0) return 0;
    if (WinRestoreMode != 0 && t.propArea[i] < 0) t.propArea[i] = 0;
    // Moves the selection off n before its context goes, to the current window if that is another
    // open one, otherwise to none.
    if (awGlWin == n) awSelectGL(awCurWin != n && exists(awCurWin) ? awCurWin : 0, 0);
    if (t.viewOptions[i][1] == 3 && !otherOpen3d(n)) dropSharedContexts();
    // A lifted sub-view keeps its context: it draws with it on its sheet again.
    if (t.hglrc[i] && awResizeWin != n) {
        awDropBackTexture(n);
        // Tests the real binding rather than awGlWin, since the two can differ.
        if (kvui::wglGetCurrentContext() == t.hglrc[i]) {
            kvui::wglMakeCurrent(nullptr, nullptr);
            awGlWin = awGlOwner = 0;
        }
        ajwDeleteContext(t.hglrc[i]);
        t.hglrc[i] = nullptr;
    }
    if (parent > 0) {
        t.awWinDC[i] = nullptr;
        return 0;
    }
    // The DC is released while its canvas still exists; awCloseWinFrame below closes the frame and
    // clears the handle.
    if (t.awWinDC[i] && t.canvasWnd[i] && !frameMark(t.frameWnd[i])) kvui::ReleaseDC(t.canvasWnd[i], t.awWinDC[i]);
    t.awWinDC[i] = nullptr;
    awCloseWinFrame(n);
    return 0;
}

int32_t awReleaseContext(int32_t n) { return awFreeWinGL(n); }
int32_t awTearDownWin(int32_t n) { return awFreeWinGL(n); }

// Does nothing during a layout restore, so the handles survive it. A sub-view or a marked window
// only has its handles cleared, because the frame belongs to the sheet or is not a real window.
void awCloseWinFrame(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0 || WinRestoreMode != 0) return;
    kvui::Hwnd frame = T().frameWnd[i];
    if (frame && !frameMark(frame) && T().parentWin[i] <= 0) frameHooks().closeFrame(n, frame);
    T().frameWnd[i] = nullptr;
    T().canvasWnd[i] = nullptr;
}

void awSetMultiMode(int32_t flag)
{
    // Any non-zero flag counts as 1, so passing 5 while the mode is 1 changes nothing and skips
    // the menu and rectangle updates.
    const int32_t mode = flag != 0 ? 1 : 0;
    if (mode == awMultiMode) return;
    awMultiMode = mode;
    if (mode == 0) awLayoutCode = 0;
    greyArrangeItems(mode);
    awUpdateClientRect();
}

void awGetMultiMode(int32_t* flag) { *flag = awMultiMode; }
// Stores the flag unchanged and without the updates awSetMultiMode makes. After a stored 5,
// awSetMultiMode(1) still sees a change and runs them.
void awPutMultiMode(int32_t flag) { awMultiMode = flag; }
int32_t awIsMultiMode(void) { return awMultiMode; }

// An invalid n gives 0, the same value as a window whose kind is not 1.
int32_t awGetGlMode(int32_t n) { return slotOf(n) >= 0 ? T().glMode[n - 1] : 0; }

void awApplyLighting(int32_t n)
{
    if (n <= 0 || slotOf(n) < 0) return;
    ajwSetLighting(T().viewOptions[n - 1][7]);
}

void awFreeWinProps(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return;
    freePropItem(T(), i);
    T().propArea[i] = 0;
}
