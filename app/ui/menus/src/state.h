// Everything the menus keep between calls, in one place: the menu database
// and its search, the menu window table, the native bar and tool bar, the
// strip drag and outline, the shortcut and key tables, the outline lists,
// the relation tables and the window-layout switches. Each file reaches its
// part through menusState(); the library's one reset (libreset.cpp) puts it
// back.
#pragma once
#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kvui/window.h"
#include "menus/menutree.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/services.h"
#include "menus/stripedit.h"
#include "reltable_rows.h"

namespace kv::menus {
namespace parts {

// ---- aytool.cpp: the relation tool ----
enum class ToolMode { Normal, Pick, Expand };
struct Choice {
    int32_t record = 0, table = 0, row = 0;
};
struct Tool {
    int32_t x = 100, y = 100, width = 495, height = 415;  // new table windows
    std::vector<int32_t> relations;
    std::vector<std::string> relationNames;
    int32_t dialog = 0;
    Choice choices[2];
    int32_t cursorTable = 0, cursorRow = 0;
    ToolMode mode = ToolMode::Normal;
    int32_t picked = 0;
};

// ---- keydialog.cpp ----
struct KeyLayout {
    int32_t window = 0, base = 0, tree = 0;  // W0 and T0 of the first layout
    int32_t pageRows = 10, first = 1, selected = 0, listWidth = 0, listHeight = 0;
};

// ---- dock/strips.cpp ----
struct StripOutline {
    bool shown = false;
    int32_t list[12] = {};
    int32_t colour[3] = {}, window[3] = {};
    int32_t rect[4] = {};
};

// ---- dock/dockh.cpp: the strip editor ----
struct Editor {
    const char* const* pictures = nullptr;
    const char* const* texts = nullptr;
    int32_t rows = 0;
    int32_t slot = 0;
    int32_t font = 3;
    int32_t treeSelected = 0;
    std::unique_ptr<StripEdit> edit;
};

// ---- menutree.cpp ----
struct KeyEntry {
    std::array<char, 2> key{' ', ' '};
    std::array<char, kBnKeyName> name{};
    int32_t row = 0;
};

// ---- outline.cpp ----
struct Column {
    int32_t kind = 1;
    const char* const* texts = nullptr;
    std::vector<int32_t> lengths;
    int32_t width = 0;
};
struct List {
    int32_t capacity = 1000;  // rows, grown in steps of as many
    int32_t n = 0, p = 0, field = 1;
    int32_t count = 0;
    const int32_t* levels = nullptr;
    std::vector<Column> columns;
    std::vector<int32_t> width, state, shown, selected, colour;
    int32_t pageRows = 0, pageColumns = 0, cellWidth = 24;
    int32_t shownCount = 0, widest = 0, top = 0, left = 1;
    int32_t ordinal = 1, current = 1;
    int32_t mode = 0, multi = 0, longest = 0;
    int32_t firstSelected = 1, lastSelected = 1, selectedCount = 1;
    int32_t slot = 0;

    int32_t level(int32_t r) const { return levels[r]; }  // 0-based
    bool leaf(int32_t r) const { return state[static_cast<size_t>(r)] == 0; }
    // The row ends where the first later row is at its level or above.
    int32_t subtreeEnd(int32_t r) const
    {
        int32_t j = r + 1;
        while (j < count && level(j) > level(r)) ++j;
        return j;
    }
    bool selectable(int32_t r) const { return mode == 0 || (mode == 3 && level(r) == 1); }
};

// ---- open.cpp ----
struct Saved {
    int32_t item = 0, x = 0, y = 0;
};

// ---- treewin.cpp ----
struct TreeWindow {
    int32_t window = 0;
    std::vector<int32_t> levels;
    std::vector<const char*> texts;
};

// ---- paint.cpp ----
struct Style {
    int32_t menu = 0;
    int32_t frame = -1, bevel1 = 0, bevel2 = 0;
    int32_t colours[4] = {-1, -1, -1, -1};  // off bg, off text, on bg, on text
};

// ---- shortcuts.cpp ----
struct Shortcut {
    int32_t kind = 0;
    std::array<char, 2> key{' ', ' '};
    int32_t command = 0;
    int32_t item = 0;
    std::string text;
};
struct Function {
    std::string name;
    int32_t flag = 1;
    int32_t menu = 0;
};

// ---- native.cpp ----
struct BarEntry {
    int32_t menu = 0, page = 0, parent = 0;
    uintptr_t handle = 0;
};

// ---- menudb.cpp ----
struct ItemSearch {
    int32_t menu = 0;
    std::string name;
    std::vector<int32_t> found;
    size_t next = 0;
};

// ---- drag.cpp ----
struct Drag {
    kvui::Hwnd frame = nullptr;
    int32_t entry = 0;
    bool active = false;
    int32_t grabX = 0, grabY = 0;  // at the start; the band's own offset follows from it
    int32_t offsetX = 0;
    int32_t count = 0;
    int32_t width = 0, height = 0;
    int32_t own = 1, orientation = 1;  // rows
    int32_t side = 0;
    bool drawn = false;
    int32_t outline[12] = {};
    int32_t colours[2][3] = {};
};

// ---- tables.cpp ----
struct Group {
    int32_t menu = 0, item = 0;
};
struct Pending {
    int32_t menu = 0, item = 0;
};
inline constexpr int32_t kMaxWindows = 50, kGroups = 100;

}  // namespace parts

struct MenusState {
    struct {
        parts::Tool tool;
    } aytool;
    struct {
        int32_t index = 0;
    } bsmain;
    struct {
        parts::Drag drag;
        int32_t drop[7] = {};
    } drag;
    struct {
        parts::KeyLayout layout;
    } keydialog;
    struct {
        int32_t dockOrder[4] = {};
        int32_t dockPending = 0;
    } layoutrec;
    struct {
        int32_t menuDb = 0;
        int32_t nameIndex = 0;
        parts::ItemSearch search;
    } menudb;
    struct {
        std::vector<parts::KeyEntry> entries;
        std::vector<int32_t> order;
        int32_t sort = 1;
        std::vector<BnTreeSnap*> snaps;  // in opening order
    } menutree;
    struct {
        std::vector<parts::BarEntry> bar;
        kvui::Hwnd toolBar = nullptr;
        std::map<int32_t, int32_t> faceImages;  // face -> image index on toolBar
        int32_t buttonWidth = 0, buttonHeight = 0;
    } native;
    struct {
        int32_t remembered = 0;
        parts::Saved saved[50];
        int32_t nextX = 0, nextY = 0, useNext = 0;
    } open;
    struct {
        std::vector<std::unique_ptr<parts::List>> slots;
        parts::List* current = nullptr;
        int32_t lastCut = 0;
        int32_t measure = 1;
    } outline;
    struct {
        parts::Style style;
    } paint;
    struct {
        int32_t cellWidth = kStripCellWidth, cellHeight = kStripCellHeight;
        int32_t outerWidth = 0, outerHeight = 0;
    } records;
    struct {
        std::vector<RelationTable> tables;
        int32_t open = 0, currentWindow = 0;
        RelationTable* table = nullptr;
    } reltable;
    struct {
        int32_t compiled = 0;
        char caption[24] = {};
        bool captionSet = false;
    } scripts;
    struct {
        int32_t inputMode = 1;  // the input mode while the shell's is not bound
    } services;
    struct {
        std::vector<parts::Shortcut> table;
        std::vector<parts::Function> functions;
        bool textsStale = false;  // the native entries' key names are older than the table
    } shortcuts;
    struct {
        int32_t fileId = 0;
        int32_t fileDb = 0;
        char variable[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    } shtcut;
    struct {
        std::vector<int32_t> layoutChanges;
    } show;
    struct {
        std::array<MenuWindowEntry, parts::kMaxWindows> table{};
        int32_t count = 0;
        std::array<parts::Group, parts::kGroups> groups{};
        std::vector<parts::Pending> pending;
        int32_t requestedMode = 0, appliedMode = 0;
        // Until a mode has been applied the items with a mode mask keep the
        // states they were built with: the first cycle applies mode 0 too, so
        // that items which need a mode start greyed.
        bool modeApplied = false;
        int32_t suspended = 0;
    } tables;
    struct {
        std::list<parts::TreeWindow> windows;
    } treewin;
    struct {
        parts::Editor* editor = nullptr;
    } dockh;
    struct {
        int32_t sideMask = 0;
    } docks;
    struct {
        int32_t outerWidth = 0, outerHeight = 0;
    } entries;
    struct {
        parts::StripOutline outline;
        int32_t tempStrip = 0, tempItem = 0, tempOwner = 0;
    } strips;
    struct {
        int32_t numberEntry = 1;
        int32_t maximised = 0;
        int32_t* pending = nullptr;
        int32_t pendingCapacity = 0;  // 8-byte words
        int32_t pendingUsed = 0;
        kvui::Hwnd commonToolBar = nullptr;
    } winlayout;
};

MenusState& menusState();

}  // namespace kv::menus
