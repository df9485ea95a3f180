// What the menus reach through their table: the native menus and tool bar,
// tree windows, docking, strip dragging and customisation, whose defaults
// are the library's own routines (tests put doubles in), and the shell's
// input mode and root list, the view windows' count, the view commands'
// client area and the layer panel, whose owners bind them at start-up and
// whose defaults are neutral.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "hlwaz/latebound.h"

struct MenusServices {
    // bnRefreshMenuBar: brings the native menus up to date; missing: 0, nothing.
    int32_t (*refreshMenuBar)(void);
    // bndtrw / bndtri: a native menu or tool-bar item; missing: 0, nothing drawn.
    int32_t (*nativeItem)(int32_t menu, int32_t item, int32_t type);
    // bndwti: the native tool bar from a kind -4 menu; missing: 1 (not made).
    int32_t (*buildToolBar)(int32_t menu);
    // bnOpenTreeWindow: a tree window for the ids; missing: 1 (not opened).
    int32_t (*openTreeWindow)(int32_t window, int32_t dock, int32_t x, int32_t y, int32_t width, int32_t height,
                              const int32_t* ids, int32_t count);
    // Closing a tree window; missing: nothing.
    void (*closeTreeWindow)(int32_t window);
    // bnDragStrip / bnFarEndPopup / bnCustomizeStrip; missing: nothing (consumed).
    void (*dragStrip)(int32_t entry);
    void (*farEndPopup)(int32_t entry);
    void (*customizeStrip)(int32_t entry, const int32_t* sources, int32_t count);
    // bndocks: docks a dropped strip; missing: nothing.
    void (*dockStrip)(int32_t entry, int32_t type);
    // The screen size for popups; missing: the window layer's usable area.
    void (*screenSize)(int32_t* width, int32_t* height);
    // The input mode shared with the shell's main loop (1 pick, 0 key-in)
    // and its flip; missing: a switch of the menus' own, starting at 1.
    int32_t (*inputMode)(void);
    void (*toggleInputMode)(void);
    // b1RootListStub: the records of the list the relation table tool takes
    // its root from (ids null: only *count); missing: *count 0, nothing written.
    void (*rootList)(int32_t* ids, int32_t capacity, int32_t* count);
    // awEnumWins15: the number of open view windows; missing: 0.
    int32_t (*viewWindowCount)(void);
    // awUpdateClientRect after the main window changed size; missing: nothing.
    void (*updateClientRect)(void);
    // The layer panels (60, 70) restored from a layout record: stored open
    // state, rectangle (x, y, width, height), whether it equals the open
    // window's; missing: nothing.
    void (*restoreLayerPanel)(int32_t n, int32_t state, const int32_t* rect, int32_t unchanged);
};

void bnSetMenusServices(const MenusServices* services);
const MenusServices& bnMenusServices();
KV_LATE_TABLE_OF(MenusServices);

// The floating-menu word: the plain popup's entry, or the switch of the
// floating-menu dialog (menus/src/floating.cpp; 0 at start).
extern "C" int32_t FloatingMenuWord;

// Puts every table and cached value of the menus back to its start value
// (tests, and a menu database attached anew).
void bnResetMenuState();
