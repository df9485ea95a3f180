/*
 * Holds six tables of function pointers through which the view code reaches the toolkit, renderer,
 * script and drawing routines. Each live table starts as a copy of its constant real one and is
 * read through a getter that returns a const reference. A setter hands the live table, the
 * caller's hooks and the real table to kv::lateInstall, and resetWindowHooks calls every setter
 * with null. Small adapters stand in the real tables where a routine's arguments or result differ
 * from the hook's.
 */
#include "view/winhooks.h"

#include "db/coordsys.h"
#include "db/fields.h"
#include "forms/opening.h"
#include "graphics/render.h"
#include "graphics/viewproject.h"
#include "hlwaz/latebound.h"
#include "internal.h"
#include "menus/scripts.h"
#include "view/elembox.h"
#include "view/funcpanel.h"
#include "view/placement.h"
#include "view/strip2.h"
#include "view/tiling.h"
#include "window/glstate.h"
#include "window/modal.h"
#include "window/winops.h"

namespace kv::view {

namespace {

void refitPanes() { awRetile(0, 0, 0, nullptr); }

// The strip's icons are placed in its pane's client coordinates.
int32_t stripButtonAt(int32_t n, int32_t x, int32_t y, int32_t* button)
{
    // For window 3 this asks for pane 1 of sub-window 403. A frame opened without command strips
    // has no such pane; the handle then stays null and x and y go to the hit test unconverted.
    kvui::Hwnd pane = nullptr;
    bxPaneHandle(400 + n, 1, &pane);
    int32_t p[2] = {x, y};
    if (pane) ajwScreenToClient(pane, p, 1, p);
    return awStripItemAt(n, p[0], p[1], button);
}

void prepareWinMenu(int32_t n) { awSelectStripMenu(n); }

int32_t drawFlags()
{
    // Starts at zero so that a call that stores nothing yields no flags.
    int32_t flags = 0;
    ajGetDrawFlags(&flags);
    return flags;
}

int32_t drawingOpen() { return a7CurrentCoordSystem() != 0 ? 1 : 0; }

void memberRefs(int32_t member, int32_t* out, int32_t capacity, int32_t* n, int32_t* more)
{
    // The cursor starts at zero and one call is made; a nonzero cursor afterwards is reported as
    // more references than this call delivered.
    int32_t cursor = 0;
    a7MemberRefs(member, out, capacity, n, &cursor);
    *more = cursor != 0 ? 1 : 0;
}

int32_t partViewBox(int32_t part, double* box) { return aqStoredBox(0, part, box); }

const PointerHooks kRealPointer = {mySetCursorShape};
PointerHooks gPointer = kRealPointer;

const WindowHooks kRealWindow = {awReleaseWinDisplay, awScrollPixels, refitPanes};
WindowHooks gWindow = kRealWindow;

const StripHooks kRealStrip = {stripButtonAt, awPressStripItem, prepareWinMenu};
StripHooks gStrip = kRealStrip;

const ScriptHooks kRealScript = {BNACMD};
ScriptHooks gScript = kRealScript;

const RenderHooks kRealRender = {drawFlags, aeSetProjFlag, ajwSetDrawState};
RenderHooks gRender = kRealRender;

const DrawingHooks kRealDrawing = {drawingOpen, memberRefs, partViewBox};
DrawingHooks gDrawing = kRealDrawing;

}  // namespace

const PointerHooks& pointerHooks() { return gPointer; }
void setPointerHooks(const PointerHooks* hooks) { kv::lateInstall(gPointer, hooks, kRealPointer); }

const WindowHooks& windowHooks() { return gWindow; }
void setWindowHooks(const WindowHooks* hooks) { kv::lateInstall(gWindow, hooks, kRealWindow); }

const StripHooks& stripHooks() { return gStrip; }
void setStripHooks(const StripHooks* hooks) { kv::lateInstall(gStrip, hooks, kRealStrip); }

const ScriptHooks& scriptHooks() { return gScript; }
void setScriptHooks(const ScriptHooks* hooks) { kv::lateInstall(gScript, hooks, kRealScript); }

const RenderHooks& renderHooks() { return gRender; }
void setRenderHooks(const RenderHooks* hooks) { kv::lateInstall(gRender, hooks, kRealRender); }

const DrawingHooks& drawingHooks() { return gDrawing; }
void setDrawingHooks(const DrawingHooks* hooks) { kv::lateInstall(gDrawing, hooks, kRealDrawing); }

void resetWindowHooks()
{
    setPointerHooks(nullptr);
    setWindowHooks(nullptr);
    setStripHooks(nullptr);
    setScriptHooks(nullptr);
    setRenderHooks(nullptr);
    setDrawingHooks(nullptr);
}

}  // namespace kv::view
