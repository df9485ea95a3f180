// The table of late-bound entries of the menus.
#include "menus/services.h"
#include "menus/layoutrec.h"

#include "hlwaz/export.h"
#include "hlwaz/latebound.h"
#include "forms/events.h"
#include "internal.h"
#include "menus/menuwin.h"
#include "menus/native.h"
#include "menus/strips.h"
#include "menus/treewin.h"
#include "window/winops.h"
#include "state.h"

extern "C" {
KV_EXPORT int32_t FloatingMenuWord = 0;
}

namespace {

void defaultScreenSize(int32_t* width, int32_t* height) { ajwUsableArea(width, height); }

int32_t defaultInputMode(void) { return kv::menus::menusState().services.inputMode; }
void defaultToggleInputMode(void) { kv::menus::menusState().services.inputMode = kv::menus::menusState().services.inputMode ? 0 : 1; }

void defaultRootList(int32_t*, int32_t, int32_t* count) { *count = 0; }

// The strips' own routines behind the entries the menu events call.
void dockStrip(int32_t entry, int32_t type)
{
    const MenuWindowEntry* e = entry > 0 ? bnMenuWindowEntry(entry) : nullptr;
    const int32_t menu = e ? e->menu : 0;
    if (type == 0) {
        int32_t drop[7] = {};
        bnStripDropRecord(drop);
        bndocks(menu, 0, drop + 1, drop + 3);
        return;
    }
    bndocks(type == 3 ? 0 : menu, type, nullptr, nullptr);
}

int32_t entryMenu(int32_t entry)
{
    const MenuWindowEntry* e = entry > 0 ? bnMenuWindowEntry(entry) : nullptr;
    return e ? e->menu : 0;
}

void dragStrip(int32_t entry)
{
    int32_t n = 0, p = 0, x = 0, y = 0, window = 0, event = 0;
    bxEventPos(&n, &p, &x, &y);
    bnDragStrip(entryMenu(entry), x, y, &window, &event);
}

void farEndPopup(int32_t entry) { bnFarEndPopup(entryMenu(entry)); }

void customizeStrip(int32_t entry, const int32_t* sources, int32_t count)
{
    int32_t standard[13] = {};
    if (!sources || count <= 0) {
        bnStripSourceMenus(standard);
        sources = standard;
        count = 13;
    }
    bnCustomizeStrip(entryMenu(entry), sources, count);
}

int32_t openTreeWindow(int32_t window, int32_t dock, int32_t x, int32_t y, int32_t width, int32_t height,
                       const int32_t* ids, int32_t count)
{
    return bnOpenTreeWindow(window, dock, x, y, width, height, ids, count, nullptr);
}

void closeTreeWindow(int32_t window) { bnCloseTreeWindow(window); }

MenusServices defaults()
{
    MenusServices s{};
    s.dockStrip = dockStrip;
    s.dragStrip = dragStrip;
    s.farEndPopup = farEndPopup;
    s.customizeStrip = customizeStrip;
    s.openTreeWindow = openTreeWindow;
    s.nativeItem = kv::menus::nativeItem;
    s.buildToolBar = bndwti;
    s.refreshMenuBar = bnRefreshMenuBar;
    s.closeTreeWindow = closeTreeWindow;
    s.screenSize = defaultScreenSize;
    s.inputMode = defaultInputMode;
    s.toggleInputMode = defaultToggleInputMode;
    s.rootList = defaultRootList;
    s.viewWindowCount = [] { return int32_t{0}; };
    s.updateClientRect = [] {};
    s.restoreLayerPanel = [](int32_t, int32_t, const int32_t*, int32_t) {};
    return s;
}

// Each entry with the subsystem that fills it ("": the menus' own routine).
#define KV_MENUS_ENTRIES(X) \
    X(refreshMenuBar, "")   \
    X(nativeItem, "")       \
    X(buildToolBar, "")     \
    X(openTreeWindow, "")   \
    X(closeTreeWindow, "")  \
    X(dragStrip, "")        \
    X(farEndPopup, "")      \
    X(customizeStrip, "")   \
    X(dockStrip, "")        \
    X(screenSize, "")       \
    X(inputMode, 7)         \
    X(toggleInputMode, 7)   \
    X(rootList, 7)          \
    X(viewWindowCount, 20)  \
    X(updateClientRect, 29) \
    X(restoreLayerPanel, 30)

}  // namespace

KV_LATE_TABLE(MenusServices, 11, KV_MENUS_ENTRIES, defaults());

namespace kv::menus {

MenusState& menusState()
{
    static MenusState state;
    return state;
}

int32_t waitEvent(int32_t* n, int32_t* code)
{
    // A message that makes no event gives -1; only input that has run out
    // (a headless run, a quit) gives nothing but that, time after time.
    constexpr int32_t kNothingLimit = 1000;
    for (int32_t k = 0; k < kNothingLimit; ++k) {
        *n = 0;
        *code = -1;
        bxWaitEvent(n, code);
        if (*code != -1) return 0;
    }
    return 1;
}

}  // namespace kv::menus

void bnSetMenusServices(const MenusServices* services) { kv::lateTable<MenusServices>().install(services); }

const MenusServices& bnMenusServices() { return kv::lateTable<MenusServices>().get(); }

void bnResetMenuState()
{
    kv::menus::resetRegistry();
    kv::menus::resetTables();
    kv::menus::resetRecordsState();
    kv::menus::resetScripts();
    kv::menus::resetOpenState();
    kv::menus::resetShowState();
    kv::menus::resetPaintState();
    kv::menus::resetDragState();
    kv::menus::resetDockState();
    kv::menus::resetStripState();
    kv::menus::resetTreeWindows();
    kv::menus::resetNativeMenus();
    kv::menus::resetShortcuts();
    kv::menus::resetBsmain();
    kv::menus::resetOutlines();
    kv::menus::resetMenuTree();
    kv::menus::resetRelationTables();
    bnResetLayoutRecords();
    FloatingMenuWord = 0;
    kv::menus::menusState().services.inputMode = 1;
}
