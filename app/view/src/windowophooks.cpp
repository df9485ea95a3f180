// The real routines behind the view windows' hook tables: the 表示 menu's
// window entries and the strip's tool tips through the menus and the screen
// toolkit, what a window keeps in the property store, the command language
// and the window journal, and the window operations of the view core.
//
// Invariants
//  - The 表示 menu's window entries are named by the window's label and
//    found by it again.
#include "view/windowophooks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "cmdlang/varstore.h"
#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "view/create.h"
#include "view/fitzoom.h"
#include "view/hooks.h"
#include "view/history.h"
#include "view/menuentries.h"
#include "view/movewin.h"
#include "view/projection.h"
#include "view/props.h"
#include "view/services.h"
#include "view/table.h"
#include "view/viewcmd.h"
#include "view/viewrecord.h"
#include "view/workplane.h"
#include "window/frames.h"
#include "window/modal.h"

namespace kv::view {
namespace {

// ---- what a window keeps elsewhere ------------------------------------------------------

// The int32 command-language variable name holds; null when there is none.
void* intVariableAt(const char* name)
{
    void* address = nullptr;
    return acVariableAddress(name, &address) == 0 ? address : nullptr;
}

int32_t intVariable(const char* name, int32_t* value)
{
    void* address = intVariableAt(name);
    if (!address) return 1;
    std::memcpy(value, address, sizeof *value);
    return 0;
}

int32_t setIntVariable(const char* name, int32_t value)
{
    void* address = intVariableAt(name);
    if (!address) return 1;
    std::memcpy(address, &value, sizeof value);
    return 0;
}

// One window's record for the window journal: 0, 1 too small, 2 none.
int32_t journalRecord(int32_t n, int64_t* words, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (n <= 0) return 2;
    const int32_t saved = azerr;
    const int32_t r = awWinViewRecord(n, words, capacity, count);
    azerr = saved;
    if (r != 0) return *count = 0, 1;
    return *count > 0 ? 0 : 2;
}

const WinStoreHooks kRealStore = {
    awPutWinProp, intVariable, setIntVariable, journalRecord, awGetCommonPlane, awSetCommonPlane,
};
WinStoreHooks gStore = kRealStore;

// ---- the window operations ----------------------------------------------------------------

int32_t openWindowAs(int32_t n, int32_t func, const int32_t* placement, double scale)
{
    const int32_t denominator = scale > 0 ? static_cast<int32_t>(std::lround(1.0 / scale)) : 100;
    return awCreateWinDefault(n, func, placement, std::max(denominator, 1));
}

void fitView(int32_t n) { awFitView(n); }
void zoomAt(int32_t n, double factor, int32_t x, int32_t y) { awZoomAt(n, factor, x, y); }

int32_t flushPending(int32_t n)
{
    const int32_t saved = azerr;
    const int32_t r = awFlushPending(n) == 0 ? 1 : 0;
    azerr = saved;
    return r;
}

int32_t resizeKeepsCentre(int32_t mode) { return awSetResizeMode(mode, nullptr); }
double sheetDrawScale(int32_t n) { return awSheetDrawScale(n); }
void placeSubView(int32_t sheet, int32_t n) { awPlaceSubView(sheet, n); }
void setScaleTitle(int32_t n) { awSetScaleTitle(n); }
void repaintCmd(int32_t n) { awRedrawWinCmd(n); }

const WindowOpHooks kRealWindows = {awDeleteWin,       openWindowAs,      fitView,        zoomAt,       flushPending,
                                    awMoveWin,         resizeKeepsCentre, sheetDrawScale, awSetupGL,    placeSubView,
                                    awResetWinDisplay, setScaleTitle,     repaintCmd,     awViewCommand};
WindowOpHooks gWindows = kRealWindows;

}  // namespace

const WinStoreHooks& winStoreHooks() { return gStore; }
void setWinStoreHooks(const WinStoreHooks* hooks) { kv::lateInstall(gStore, hooks, kRealStore); }

const WindowOpHooks& windowOpHooks() { return gWindows; }
void setWindowOpHooks(const WindowOpHooks* hooks) { kv::lateInstall(gWindows, hooks, kRealWindows); }

void resetWinHooks()
{
    setWindowOpHooks(nullptr);
    setWinStoreHooks(nullptr);
}

}  // namespace kv::view
