// What the view core reaches of the screen toolkit's sub-windows, the menu
// database and the window layer's frames: the real routines, unless a test
// puts its own in (a null hook or table: the real one), to inject a failure
// or to see what the headless toolkit does not keep. The view's reset puts
// the real routines back.
#pragma once
#include <cstdint>

#include "kvui/window.h"
#include "view/services.h"

namespace kv::view {

// The toolkit's sub-windows the view panels open and draw.
struct PanelHooks {
    // bxMoveWindow (0 moved), bxWindowRect size and position, bxOpenWindow
    // then bxhdsp (0 shown), bxCloseWindow.
    int32_t (*panelMove)(int32_t sub, int32_t x, int32_t y);
    void (*panelSize)(int32_t sub, int32_t* width, int32_t* height);
    void (*panelPosition)(int32_t sub, int32_t* x, int32_t* y);
    int32_t (*panelOpen)(int32_t sub);
    void (*panelClose)(int32_t sub);
    // bxWindowOpenState (1 shown, -1 open and hidden, 0 closed) and bxhdsp (0 shown).
    int32_t (*panelState)(int32_t sub);
    int32_t (*panelShow)(int32_t sub);
    // bxDefineWindow (a stored definition placed at x, y and sized; 0), and
    // the same with an open sub-window moved and sized to it (0).
    int32_t (*panelDefine)(int32_t sub, int32_t x, int32_t y, int32_t width, int32_t height);
    int32_t (*subWinResize)(int32_t sub, int32_t x, int32_t y, int32_t width, int32_t height);
    // A cell's text in a 3D frame (swapped 1: highlighted; the movement
    // panels' values go into their edits), a framed cell, an inverted cell,
    // a scroll bar {range, page, position}.
    void (*panelCell)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t swapped,
                      const char* text, int32_t length);
    void (*panelFrameCell)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column);
    void (*panelInvertCell)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column);
    void (*panelScrollBar)(int32_t sub, int32_t pane, int32_t field, int32_t range, int32_t page, int32_t position);
    // bxdspa: a named picture of the window database into a cell (0); a
    // device-independent bitmap (bytes long) stretched over a cell (0).
    int32_t (*panelPicture)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const char* name);
    int32_t (*panelBitmap)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const void* dib,
                           int32_t bytes);
    // The cell of the last event (a movement panel's edit as its cell),
    // bxScrollEvent of the last event, bxApplyScroll on {range, page, position}.
    void (*panelEventCell)(int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column);
    void (*panelScrollEvent)(int32_t* sub, int32_t* pane, int32_t* field, int32_t* code);
    void (*panelApplyScroll)(int32_t sub, int32_t pane, int32_t field, int32_t code, int32_t* scroll);
    // bxKeyInCell: the text typed in a cell; 0 with the ending event (-1 Enter).
    int32_t (*panelKeyIn)(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const char* text,
                          int32_t length, char* out, int32_t capacity, int32_t* outLength, int32_t* source,
                          int32_t* event);
    // A movement panel's edit cell: its text (0; 1 no such edit) and the
    // focus to it with the whole text selected.
    int32_t (*panelCellText)(int32_t sub, int32_t field, int32_t cell, char* out, int32_t capacity, int32_t* length);
    void (*panelFocusCell)(int32_t sub, int32_t field, int32_t cell);
};
const PanelHooks& panelHooks();
void setPanelHooks(const PanelHooks* hooks);

// The button strip and the popup menus of the menu database.
struct StripMenuHooks {
    // The strip pane (pane 1 of sub-window 400 + n): handle and size; 0.
    int32_t (*stripPane)(int32_t n, kvui::Hwnd* pane, int32_t* width, int32_t* height);
    // Button index (0-based) of the submenu whose kind word is func under the
    // strip menu (synonym 1: "ｼﾉﾆﾑﾒﾆｭｰ", else "ﾎﾟｯﾌﾟｱｯﾌﾟﾒﾆｭｰ"); 0, 1 none.
    int32_t (*stripButton)(int32_t synonym, int32_t func, int32_t index, ViewStripButton* out);
    // The item's own picture, or a state picture of the window database by
    // name, read as a figure (at most capacity words); 0.
    int32_t (*itemPicture)(int32_t item, double* figure, int32_t capacity, int32_t* words);
    int32_t (*statePicture)(const char* name, double* figure, int32_t capacity, int32_t* words);
    // bnFindCommand: a menu by name (0 none); bnPopupMenuMode (mode, menu, sub-window).
    int32_t (*findMenu)(const char* name);
    int32_t (*trackPopup)(int32_t mode, int32_t menu, int32_t sub);
    // The strip's tool tips of pane 1 of sub-window 400 + n (add 1, remove 0).
    void (*popupTips)(int32_t n, int32_t add);
};
const StripMenuHooks& stripMenuHooks();
void setStripMenuHooks(const StripMenuHooks* hooks);

// The items of the popup menus by name (the sheet entries, the windows'
// entries of the 表示 menu): an item keyed by key text added under the
// menu's item list with its label and command (0 added; 1 no such menu),
// found (1), removed, checked, and an item named by its name greyed (1) or
// enabled.
struct MenuItemHooks {
    int32_t (*menuItemAdd)(const char* menu, const char* key, const char* label, const char* command);
    int32_t (*menuItemFind)(const char* menu, const char* key);
    void (*menuItemRemove)(const char* menu, const char* key);
    void (*menuItemCheck)(const char* menu, const char* key, int32_t state);
    void (*menuItemGrey)(const char* menu, const char* name, int32_t grey);
};
const MenuItemHooks& menuItemHooks();
void setMenuItemHooks(const MenuItemHooks* hooks);
// The menu that lists the view windows, and its arrangement items (重ねて
// 表示 .. アイコンの整列) greyed (1) or enabled through menuItemGrey.
inline constexpr char kDisplayMenu[] = "表示";
void greyArrangeItems(int32_t grey);

// The window layer's frames: the frames arranged (1 cascade, 2 and 3 tile,
// 5 icons), whether a wheel turn waits in the queue (1), a status bar
// field's text (lit 1 highlighted).
struct FrameHooks {
    void (*arrangeFrames)(int32_t how);
    int32_t (*wheelPending)(void);
    void (*statusField)(int32_t field, const char* text, int32_t length, int32_t lit);
    // The frame of view window n, the toolkit's sub-window 400 + n with its
    // strip and drawing panes: opened at client pixels (x, y, width, height)
    // with the drawing child that carries the GL canvas (0; 1 not opened),
    // closed again, and its panes fitted to a new size.
    int32_t (*openFrame)(int32_t n, int32_t x, int32_t y, int32_t width, int32_t height, kvui::Hwnd* frame,
                         kvui::Hwnd* canvas);
    void (*closeFrame)(int32_t n, kvui::Hwnd frame);
    void (*placeFrame)(int32_t n, kvui::Hwnd frame, kvui::Hwnd canvas, int32_t x, int32_t y, int32_t width,
                       int32_t height, int32_t header);
};
const FrameHooks& frameHooks();
void setFrameHooks(const FrameHooks* hooks);
// View window frames of the window layer alone, an MDI child with a canvas
// destroyed again, for a program that has not the toolkit's sub-windows
// (the tests and benches install them); the other entries are null.
const FrameHooks& windowLayerFrames();

// The figure settings the cursor figure reads (the input settings' ruler).
struct CursorHooks {
    void (*cursorSettings)(ViewCursorSettings* settings);
};
const CursorHooks& cursorHooks();
void setCursorHooks(const CursorHooks* hooks);

}  // namespace kv::view
