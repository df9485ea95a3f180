// The screen toolkit's sub-windows the view panels open and draw through.
#include <cstring>

#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/keyin.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwaz/latebound.h"
#include "kvui/window.h"
#include "view/hooks.h"
#include "view/movepanel.h"
#include "view/viewpanel.h"
#include "window/backbuffer.h"

namespace kv::view {

namespace {

// A bitmap stretched over a panel cell with a plain copy.
int32_t cellBitmap(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, const void* dib,
                   int32_t bytes)
{
    // The size check comes before the header is copied out, since the copy and the stretch below
    // both rely on complete data.
    if (!bitmapIsWhole(static_cast<const uint8_t*>(dib), static_cast<size_t>(bytes))) return 1;
    kvui::Hwnd canvas = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    kvui::HFONT font = nullptr;
    // A cell without a canvas counts as a failure too, even when the lookup itself succeeded.
    if (bxCellRectChecked(sub, pane, field, row, column, &canvas, &left, &top, &right, &bottom, &font) != 0 || !canvas)
        return 1;
    kvui::BITMAPINFOHEADER h;
    std::memcpy(&h, dib, sizeof h);
    // A negative height marks a bitmap stored from the top row down; its magnitude is the number
    // of rows, so -48 gives 48.
    const int32_t rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    return myStretchDib(canvas, left, top, right - left, bottom - top, 0, 0, h.biWidth, rows, dib, 0);
}

// Movement panel edits first: the movement panels' values are edits the user types into.
void panelCell(int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t swapped, const char* text,
               int32_t length)
{
    // If the movement panel takes the cell as one of its edits, the ordinary drawing is left out,
    // so it does not paint over the edit.
    if (movePanelEditText(sub, pane, field, column, text, length)) return;
    if (swapped) bxCellTextBoxedSwapped(sub, pane, field, row, column, 4, text, length, 0, 3, 4, 0);
    else bxCellTextBoxed(sub, pane, field, row, column, 4, text, length, 0, 3, 4, 0);
}

// The initialisers must keep the order in which PanelHooks declares its members, or the table does
// not compile.
const PanelHooks kRealPanels = {
    .panelMove = [](int32_t sub, int32_t x, int32_t y) { return bxMoveWindow(sub, x, y); },
    .panelSize =
        [](int32_t sub, int32_t* width, int32_t* height) {
            // The toolkit reports position and size in one call; the position goes into locals and
            // is dropped.
            int32_t x = 0, y = 0;
            bxWindowRect(sub, &x, &y, width, height);
        },
    .panelPosition =
        [](int32_t sub, int32_t* x, int32_t* y) {
            int32_t width = 0, height = 0;
            bxWindowRect(sub, x, y, &width, &height);
        },
    .panelOpen = [](int32_t sub) -> int32_t { return bxOpenWindow(sub) != 0 ? 1 : bxhdsp(sub); },
    .panelClose = [](int32_t sub) { bxCloseWindow(sub); },
    .panelState =
        [](int32_t sub) {
            // Starts at 0, so a value is returned even if the query stores nothing.
            int32_t state = 0;
            bxWindowOpenState(sub, &state);
            return state;
        },
    .panelShow = [](int32_t sub) { return bxhdsp(sub); },
    .panelDefine = bxDefineWindow,
    .subWinResize = [](int32_t sub, int32_t x, int32_t y, int32_t width, int32_t height) -> int32_t {
        // The definition is changed first, and if that fails the window on screen stays where it
        // was.
        if (bxDefineWindow(sub, x, y, width, height) != 0) return 1;
        kvui::Hwnd frame = nullptr;
        bxWindowHandle(sub, &frame);
        // Without a window handle the new definition stands alone and there is nothing to move.
        if (frame) kvui::moveWindow(frame, x, y, width, height, true);
        return 0;
    },
    .panelCell = panelCell,
    .panelFrameCell = [](int32_t sub, int32_t pane, int32_t field, int32_t row,
                         int32_t column) { bxFrameCell(sub, pane, field, row, column, 3, 4, 0); },
    .panelInvertCell = [](int32_t sub, int32_t pane, int32_t field, int32_t row,
                          int32_t column) { bxInvertCell(sub, pane, field, row, column); },
    .panelScrollBar =
        [](int32_t sub, int32_t pane, int32_t field, int32_t range, int32_t page, int32_t position) {
            // The order is range, page, position, the same as in the array the work-plane panel
            // hands to panelApplyScroll.
            const int32_t record[3] = {range, page, position};
            bxSetScrollBar(sub, pane, field, record);
        },
    .panelPicture = [](int32_t sub, int32_t pane, int32_t field, int32_t row, int32_t column,
                       const char* name) { return bxdspa(sub, pane, field, row, column, name); },
    .panelBitmap = cellBitmap,
    .panelEventCell = movePanelEventCell,
    .panelScrollEvent = bxScrollEvent,
    .panelApplyScroll = bxApplyScroll,
    .panelKeyIn = bxKeyInCell,
    .panelCellText = movePanelCellText,
    .panelFocusCell = movePanelFocusCell,
};
// The live table starts as a copy, so the constant one stays available when another table is
// installed.
PanelHooks gPanels = kRealPanels;

}  // namespace

// Returns the live table itself, so a caller that asks again at each use sees a table installed in
// between.
const PanelHooks& panelHooks() { return gPanels; }

void setPanelHooks(const PanelHooks* hooks) { kv::lateInstall(gPanels, hooks, kRealPanels); }

}  // namespace kv::view
