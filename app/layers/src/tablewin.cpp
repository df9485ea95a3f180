// The layer table window, screen-toolkit sub-window 70: its layout from a
// rectangle, opening and closing with the display menu's check and the
// tool bar's button, the state popups of its cells, and the small window
// that names a picked entry's group and layer.
//
// Invariants
//  - The table is defined at least R + 86 pixels high with one row and
//    N + 30 + C pixels wide with one column.
//  - LayerTableDims always holds the rows and columns of the last layout.
//  - Opening and closing keep the display menu's check mark and the tool
//    bar's button in step with LayerTableShown.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "cmdlang/levels.h"
#include "db/sheetsettings.h"
#include "edit/api.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/messages.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwaz/sjis.h"
#include "internal.h"
#include "internaltable.h"
#include "layers/current.h"
#include "layers/lists.h"
#include "layers/table.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/scripts.h"
#include "view/inputloop.h"
#include "window/tables.h"
#include "window/winops.h"

using namespace kv::layers;

extern "C" {
// The layout reads its row height, name width and group width from here, so a change to them
// reaches the fields and rules at the next b0LayerTableLayout and not before.
LayerTableViewState LayerTableView = {kTableWindow, 13, 54, 34};
}

namespace {

constexpr int32_t kRuleColour = 116;
// These stand in for the window's rectangle while it has no positive width and height, both in
// tableRect and in b0LayerTableOpen.
constexpr int32_t kFirstX = 20, kFirstY = 420, kFirstWidth = 330, kFirstHeight = 225;
constexpr int32_t kFont = 4;

// One field of the table pane: its rectangle, its grid of rows and columns, the size of one cell
// and the offset of the text in the cell. A negative offsetX means that no text offset is set.
struct FieldDef {
    int32_t field, x, y, width, height, rows, columns, cellWidth, cellHeight, offsetX, offsetY;
};

// Popup result pairs (from, to) by field and row.
constexpr std::array<std::array<int32_t, 2>, 6> kCellPopup = {{{100, 2}, {100, 6}, {100, 1}, {100, 0}, {98, 99}, {99, 98}}};
// The first index is the popup field less 1, the second the popup row less 1. Field 2, row 3 gives
// {0, 6}, a change from state 0 to state 6. Within one field the target stays the same and the
// three rows run through the other states.
constexpr std::array<std::array<std::array<int32_t, 2>, 3>, 4> kHeaderPopupStates = {{
    {{{6, 2}, {1, 2}, {0, 2}}},
    {{{2, 6}, {1, 6}, {0, 6}}},
    {{{2, 1}, {6, 1}, {0, 1}}},
    {{{2, 0}, {6, 0}, {1, 0}}},
}};
// These belong to popup fields 5 to 10, so the index is the field less 5: field 7 gives {98, 1}.
constexpr std::array<std::array<int32_t, 2>, 6> kHeaderPopupFilters = {{{98, 2}, {98, 6}, {98, 1}, {98, 0}, {98, 99}, {99, 98}}};
// The corner popup by row: the three other states, the row's target.
struct CornerRow {
    // texts and states run in parallel. The popup writes texts[k - 1] in row k, and a click on
    // that row returns states[k - 1], so the two must keep one order.
    std::array<const char*, 3> texts;
    std::array<int32_t, 3> states;
    const char* target;
    int32_t state;
};
// The rows follow the corner field's rows in the first set of kCornerTexts, ◎, ○, △, ×. A
// reordering there must be made here too, because the clicked row number is the index.
constexpr std::array<CornerRow, 4> kCornerRows = {{
    {{"○→", "△→", "×→"}, {6, 1, 0}, "◎", 2},
    {{"◎→", "△→", "×→"}, {2, 1, 0}, "○", 6},
    {{"◎→", "○→", "×→"}, {2, 6, 0}, "△", 1},
    {{"◎→", "○→", "△→"}, {2, 6, 1}, "×", 0},
}};
// Ties a table field to its popup window. The width and height serve to place the popup on the
// screen, so a wrong size shows as a popup that hangs over the edge.
struct PopupDef {
    int32_t field, window, width, height;
};
// Fields 4 and 5 share window 73, so their popups give the same choices. A field without an entry
// here makes b0LayerStatePopup return 4.
constexpr std::array<PopupDef, 4> kPopups = {{{1, 72, 34, 84}, {4, 73, 40, 246}, {5, 73, 40, 246}, {10, 74, 40, 72}}};

// The corner field's texts by table mode (2 and 3 differ outside the model).
constexpr std::array<std::array<const char*, 4>, 4> kCornerTexts = {{
    {"ALL ◎", "ALL ○", "ALL △", "ALL ×"},
    {" MOVE ", " COPY ", " DEL  ", "      "},
    {" 既定 ", " 一時 ", "      ", " ﾘｾｯﾄ "},
    {" 既定 ", "      ", "      ", " ﾘｾｯﾄ "},
}};

// Defines the pane's fields for a grid with row pitch h and column pitch w. Cells of the grid are
// one pixel smaller than the pitch, and addRules draws its lines in the gaps, so the offsets here
// and there must change together. It stops at the first field that is refused and returns that
// code.
int32_t defineFields(int32_t rows, int32_t cols, int32_t h, int32_t w)
{
    const int32_t N = LayerTableView.nameWidth;
    // Y is the height of the body, and the fields under it hang from it. With 10 rows of pitch 14,
    // Y is 140, the corner field and the first label start at 168 and the second label at 182.
    const int32_t Y = rows * h;
    const FieldDef fields[] = {
        {kFieldCells, N + 14, 27, cols * w, Y, rows, cols, w - 1, h - 1, 3, 1},
        {kFieldLayers, 2, 27, N, Y, rows, 1, N, h - 1, 1, 1},
        {kFieldGroups, N + 14, 2, cols * w, 13, 1, cols, w - 1, 13, 1, 1},
        {kFieldRowButtons, N + 4, 27, 8, Y, rows, 1, 8, h - 1, -1, -1},
        {kFieldColumnButtons, N + 14, 17, cols * w, 8, 1, cols, w - 1, 8, -1, -1},
        {kFieldLabel1, 38, Y + 28, N - 26, 13, 1, 1, N - 26, 13, N - 47, 1},
        {kFieldLabel2, 38, Y + 42, N - 26, 13, 1, 1, N - 26, 13, N - 47, 1},
        {kFieldHeights, N + 14, Y + 28, cols * w, 13, 1, cols, w - 1, 13, 1, 1},
        {kFieldLevels, N + 14, Y + 42, cols * w, 13, 1, cols, w - 1, 13, 1, 1},
        {kFieldCorner, 2, Y + 28, 34, 56, 4, 1, 34, 13, 1, 1},
        {kFieldAttrs, 24, 6, 12, 12, 1, 1, 12, 12, 1, 1},
        {kFieldEdit, 5, 6, 12, 12, 1, 1, 12, 12, 1, 1},
        {kFieldSwitch, 43, 6, 17, 12, 1, 1, 17, 12, 1, 1},
    };
    const int32_t n = kTableWindow;
    for (const auto& f : fields) {
        if (const int32_t r = bxDefineField(n, kTablePane, f.field, f.x, f.y, f.width, f.height, f.rows, f.columns,
                                            0, 0, f.cellWidth, f.cellHeight, kFont);
            r != 0)
            return r;
        // The two button fields carry -1 and keep the offset that the definition gave them.
        if (f.offsetX >= 0) bxSetFieldTextOffset(n, kTablePane, f.field, f.offsetX, f.offsetY);
    }
    return 0;
}

void rule(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width)
{
    bxAddPaneLine(kTableWindow, kTablePane, x1, y1, x2, y2, width, 0, 1, 0, 0, tableColour(kRuleColour));
}

// The lines lie one pixel outside the rectangle, so the field inside keeps its full area: a field
// at 24, 6 of 12 by 12 gets lines at x 23 and 36 and at y 5 and 18.
void frame(int32_t x, int32_t y, int32_t w, int32_t h)
{
    rule(x - 1, y - 1, x + w, y - 1, 1);
    rule(x - 1, y + h, x + w, y + h, 1);
    rule(x - 1, y - 1, x - 1, y + h, 1);
    rule(x + w, y - 1, x + w, y + h, 1);
}

// Draws the lines for the grid that defineFields set up with the same arguments. Column lines
// stand at N + 13 + c * w, one pixel left of each cell's start at N + 14 + c * w, and row lines at
// r * h + 26, one pixel above the cells.
void addRules(int32_t W, int32_t rows, int32_t cols, int32_t h, int32_t w)
{
    const int32_t N = LayerTableView.nameWidth;
    const int32_t Y = rows * h;
    rule(N + 12, 0, W, 0, 2);
    rule(N + 12, 15, W, 15, 2);
    rule(0, 25, W, 25, 2);
    rule(0, Y + 26, W, Y + 26, 2);
    rule(0, 0, 0, Y + 84, 2);
    for (int32_t r = 1; r < rows; ++r) rule(0, r * h + 26, W, r * h + 26, 1);
    for (int32_t c = 0; c < cols; ++c) rule(N + 13 + c * w, 0, N + 13 + c * w, Y + 26, 1);
    const bool model = CurDocKind == kKindModel;
    // These close the four rows of the corner field, which begin at Y + 28 and repeat every 14
    // pixels. In the model they run across the whole width, since the heights and levels beside
    // the corner are ruled too; otherwise they stop just past the corner field, which ends at x
    // 36.
    for (const int32_t y : {Y + 41, Y + 55, Y + 69, Y + 83}) rule(0, y, model ? W : 37, y, 1);
    frame(24, 6, 12, 12);
    frame(5, 6, 12, 12);
    // The switch has a frame under the same condition as its text in b0LayerTableOpen. The field
    // itself is defined in every mode.
    if (LayerTargetMode < 2) frame(43, 6, 17, 12);
}

// Brings the first visible row and column back into range after the number of visible rows or
// columns has changed. It works on the stored block of the current kind, so the new origin also
// holds for later clicks and scrolling.
void keepOriginInside(int32_t rows, int32_t cols)
{
    LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (!b) return;
    switch (CurDocKind) {
    case kKindModel:
        // The model goes back to 1 if there are fewer layers than rows, and otherwise only limits
        // the origin to the last layer. With 20 layers and 10 rows an origin of 25 becomes 20,
        // while 15 stays, with blank rows below the last layer.
        if (b->firstRow != 1) {
            if (b->layerCount < rows) b->firstRow = 1;
            else if (b->layerCount < b->firstRow) b->firstRow = b->layerCount;
        }
        if (b->firstColumn != 1) {
            if (b->groupCount < cols) b->firstColumn = 1;
            else if (b->groupCount < b->firstColumn) b->firstColumn = b->groupCount;
        }
        break;
    case kKindDrawing:
        // A drawing keeps its last page of rows full. With 20 layers, 10 rows and an origin of 15,
        // only 6 layers would be left to show, so the origin moves back to 11 and rows 11 to 20
        // are seen.
        if (b->firstRow != 1 && b->layerCount - b->firstRow + 1 < rows)
            b->firstRow = std::max(1, b->layerCount - rows + 1);
        if (b->firstColumn != 1 && b->groupCount - b->firstColumn + 1 < cols)
            b->firstColumn = std::max(1, b->groupCount - cols + 2);
        break;
    default:
        if (b->firstRow != 1 && b->layerCount < rows) b->firstRow = 1;
        if (b->firstColumn != 1 && b->groupCount < cols) b->firstColumn = 1;
        break;
    }
    // A stored origin of 0 or less can pass the branches above untouched. Clicks and scroll
    // positions count from 1, so it is raised here.
    b->firstRow = std::max(1, b->firstRow);
    b->firstColumn = std::max(1, b->firstColumn);
}

// Pane 1 and column 1 are fixed, which lets the table and the popups share this. The length passed
// on is a count of bytes up to the terminating null, not of characters.
void writeCell(int32_t window, int32_t field, int32_t row, const char* text)
{
    bxCellText(window, 1, field, row, 1, tableColour(kNormalColour), text, static_cast<int32_t>(std::strlen(text)),
               tableColour(kTextColour));
}

// Room for two ids is enough to tell a unique name from a repeated one. The result is 0 both when
// nothing matches and when several items do, so an ambiguous name changes no item.
int32_t findMenuItem(int32_t menu, const char* name)
{
    int32_t ids[2] = {}, count = 0, more = 0;
    bnFindItemsByName(menu, name, static_cast<int32_t>(std::strlen(name)), ids, 2, &count, &more);
    return count == 1 ? ids[0] : 0;
}

// Sets or clears the check of the table's entry in the display menu. A missing caption, menu or
// entry ends it quietly, so opening and closing the table do not depend on the menu.
void checkDisplayMenu(int32_t flag)
{
    char caption[64] = {};
    int32_t length = 0, menu = 0;
    bnDisplayCaption(caption, sizeof caption, &length);
    if (length <= 0) return;
    bnFindCommand(caption, length, &menu);
    if (menu == 0) return;
    if (const int32_t item = findMenuItem(menu, "レイヤー表"); item != 0) bnCheckItem(menu, item, flag);
}

// Gives 0 when the lookup finds no menu, and the callers then skip the tool bar.
int32_t toolbarMenu()
{
    int32_t menu = 0;
    bnFindCommand("TOOLBAR", 7, &menu);
    return menu;
}

// The screen rectangle of a popup of size w x h placed beside a table cell.
void placePopup(int32_t field, int32_t row, int32_t column, int32_t w, int32_t h, int32_t* x, int32_t* y)
{
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    // The cell's rectangle is relative to the canvas, so the canvas's place on the screen is added
    // below. The popup starts two thirds across the cell and is centred on its middle height: a
    // cell from 100 to 134 across on a canvas at 200 gives x = 200 + 100 + 22 = 322.
    bxCellRectChecked(kTableWindow, kTablePane, field, row, column, &canvas, &l, &t, &r, &b, &font);
    kvui::Hwnd frameWindow{};
    bxWindowHandle(kTableWindow, &frameWindow);
    int32_t ax = 0, ay = 0, aw = 0, ah = 0;
    if (canvas) myWindowArea(canvas, &ax, &ay, &aw, &ah);
    *x = ax + l + (r - l) * 2 / 3;
    *y = ay + (t + b) / 2 - h / 2;
    // The top is corrected before the bottom, so a popup that is too low is still moved up
    // afterwards.
    if (*y < 1) *y = 10;
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    // A popup that would cross the edge is moved in with a margin of 10 pixels. A screen size of 0
    // counts as unknown and moves nothing.
    if (sw > 0 && *x + w > sw) *x = sw - w - 10;
    if (sh > 0 && *y + h > sh) *y = sh - h - 10;
}

}  // namespace

namespace kv::layers {

// Turns a click on field g, row k of a popup into a pair of states. from and to are written only
// when the result is true; false tells the caller that the cell means nothing and the popup can
// stay open. cornerRow matters only for popups other than 72 and 73.
bool statePopupMeaning(int32_t popup, int32_t cornerRow, int32_t g, int32_t k, int32_t* from, int32_t* to)
{
    // The cell popup has one field of six rows; row 2 gives from 100, to 6.
    if (popup == 72) {
        if (g != 1 || k < 1 || k > 6) return false;
        *from = kCellPopup[static_cast<size_t>(k - 1)][0];
        *to = kCellPopup[static_cast<size_t>(k - 1)][1];
        return true;
    }
    // Fields 1 to 4 pick a target state and their row picks the state it replaces: field 3, row 2
    // gives from 6, to 1.
    if (popup == 73) {
        if (g >= 1 && g <= 4 && k >= 1 && k <= 3) {
            *from = kHeaderPopupStates[static_cast<size_t>(g - 1)][static_cast<size_t>(k - 1)][0];
            *to = kHeaderPopupStates[static_cast<size_t>(g - 1)][static_cast<size_t>(k - 1)][1];
            return true;
        }
        // These fields carry one meaning each, so the row is not looked at.
        if (g >= 5 && g <= 10) {
            *from = kHeaderPopupFilters[static_cast<size_t>(g - 5)][0];
            *to = kHeaderPopupFilters[static_cast<size_t>(g - 5)][1];
            return true;
        }
        return false;
    }
    // Any other popup number is taken for the corner's, and the table row that opened it decides
    // the target state.
    if (cornerRow < 1 || cornerRow > 4) return false;
    const CornerRow& c = kCornerRows[static_cast<size_t>(cornerRow - 1)];
    switch (g) {
    case 1:
        if (k < 1 || k > 3) return false;
        *from = c.states[static_cast<size_t>(k - 1)];
        *to = c.state;
        return true;
    case 2: *from = 98; *to = c.state; return true;
    case 3: *from = 98; *to = 99; return true;
    case 4: *from = 99; *to = 98; return true;
    default: return false;
    }
}

// Sets one scroll bar from the entry count and the visible span. Nothing happens unless the table
// is fully shown, so a call made before b0LayerTableOpen has set shown to 1 has no effect.
void resetTableScroll(int32_t pane, int32_t count)
{
    const LayerTableState* t = b0LayerTableState();
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    if (t->shown != 1 || !b || (pane != kLayerBarPane && pane != kGroupBarPane)) return;
    const bool layers = pane == kLayerBarPane;
    const int32_t visible = layers ? t->rows : t->columns;
    const int32_t first = layers ? b->firstRow : b->firstColumn;
    // The position in the record counts from 0 while the block's origin counts from 1. With 20
    // entries, 10 visible and an origin of 5 the record is {29, 10, 4}; with 4 entries and 10
    // visible it begins with 4.
    const int32_t record[3] = {count < visible ? count : count - 1 + visible, visible, first - 1};
    bxSetScrollBar(kTableWindow, pane, 1, record);
}

// Writes empty text into the grid, name and button cells. The loop bounds come from the stored
// rows and columns, so the layout must have stored the new ones before this runs.
void blankTableFields()
{
    const LayerTableState* t = b0LayerTableState();
    for (const int32_t field : {kFieldCells, kFieldLayers, kFieldRowButtons, kFieldGroups, kFieldHeights, kFieldLevels,
                                kFieldColumnButtons}) {
        const bool rowField = field == kFieldCells || field == kFieldLayers || field == kFieldRowButtons;
        const int32_t rows = rowField ? t->rows : 1;
        // Names and row buttons have one column; headers, heights and levels have one row and a
        // column for each visible group.
        const int32_t cols = field == kFieldLayers || field == kFieldRowButtons ? 1 : t->columns;
        for (int32_t i = 1; i <= rows; ++i)
            for (int32_t j = 1; j <= cols; ++j)
                bxCellText(kTableWindow, kTablePane, field, i, j, tableColour(kNormalColour), "", 0,
                           tableColour(kTextColour));
    }
}

// Updates the switch in place without a new layout. Modes 2 and 3 have no switch, so they are
// ignored, as is a closed table.
void tableSwitchText(int32_t mode)
{
    const LayerTableState* t = b0LayerTableState();
    if (t->shown == 0 || mode < 0 || mode > 1) return;
    writeCell(kTableWindow, kFieldSwitch, 1, mode == 0 ? "CUR" : "ALL");
}

// The rectangle is replaced as a whole: if either the width or the height is missing, the window's
// x and y are dropped too.
void tableRect(int32_t* x, int32_t* y, int32_t* w, int32_t* h)
{
    bxWindowRect(kTableWindow, x, y, w, h);
    if (*w > 0 && *h > 0) return;
    *x = kFirstX;
    *y = kFirstY;
    *w = kFirstWidth;
    *h = kFirstHeight;
}

// Lays the table out again in the rectangle it has. b0LayerTableKind relies on this, since the
// rules, labels and switch depend on the document kind and the target mode.
int32_t relayoutTable()
{
    int32_t x = 0, y = 0, w = 0, h = 0;
    tableRect(&x, &y, &w, &h);
    return b0LayerTableLayout(x, y, w, h);
}

bool queueText(const std::string& text)
{
    return acQueueCommandText(text.data(), static_cast<int32_t>(text.size())) == 0;
}

void showMessage(int32_t number, const char* routine, int32_t value) { azmShowError(routine, number, value); }

// n counts bytes. The cut falls back to the end of a whole character, since a two-byte Shift-JIS
// character split in the middle would leave a stray half at the end.
std::string cutText(const std::string& text, size_t n)
{
    if (text.size() <= n) return text;
    return text.substr(0, static_cast<size_t>(kv::sjis::wholeCharacters(text, static_cast<int32_t>(n))));
}

// Trailing nulls go as well as spaces, so values from fixed-size buffers can be trimmed too.
std::string trimRight(std::string text)
{
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

}  // namespace kv::layers

extern "C" {

// Computes the grid for the rectangle, defines the window, panes, fields and rules anew, and opens
// the table again if it was open. The order is close, define, store the dimensions, reopen. A
// definition that fails returns early, which leaves a table that was open closed and the old row
// and column counts in place.
int32_t b0LayerTableLayout(int32_t x, int32_t y, int32_t W, int32_t H)
{
    LayerTableState* t = b0LayerTableState();
    const int32_t R = LayerTableView.rowHeight, N = LayerTableView.nameWidth, C = LayerTableView.groupWidth;
    // This also holds for -1, the state of a table on its way to being shown minimised.
    const bool wasShown = t->shown != 0;
    int32_t minimised = 0;
    if (wasShown) {
        kvui::Hwnd frameWindow{};
        bxWindowHandle(kTableWindow, &frameWindow);
        // The minimised state has to be asked before the close below, while the window still
        // exists on the screen.
        if (frameWindow) ajwIsIconic(frameWindow, &minimised);
        b0LayerTableClose();
    }
    // The headings and the footer take 85 pixels of the height; the name column and 29 more come
    // off the width. With a row height of 13, a name width of 54 and a group width of 34, a window
    // of 330 by 225 gives 140 / 14 = 10 rows and 247 / 35 = 7 columns.
    int32_t rows = (H - 85) / (R + 1), cols = (W - 29 - N) / (C + 1);
    if (rows < 1) {
        rows = 1;
        // H and W grow with the forced single row or column, so the pitch computed below comes out
        // as R + 1 or C + 1 and not as zero or less.
        H = R + 86;
    }
    if (cols < 1) {
        cols = 1;
        W = N + 30 + C;
    }
    // The spare pixels are shared among the rows and columns. At row height 13 a height of 250
    // gives 165 / 14 = 11 rows, and 165 / 11 makes each 15 pixels high instead of 14.
    const int32_t h = (H - 85) / rows, w = (W - 29 - N) / cols;
    const int32_t n = kTableWindow;
    if (const int32_t r = bxDefineWindow(n, x, y, W, H); r != 0) return kv::fail(r);
    // A resizable frame of its own that can be minimised, raising moves and
    // releases: splitter drags and the manager's selections follow the mouse.
    if (const int32_t r = bxSetWindowStyle(n, 6, 1, 1, 1, 0); r != 0) return kv::fail(r);
    if (const int32_t r = bxDefinePane(n, kTablePane, 1, 0, 0, W, H); r != 0) return kv::fail(r);
    // The table draws in colour numbers of the drawing's table, not the panels' one.
    bxSetPanePalette(n, kTablePane, "NORIXCOL", 8);
    bxSetPaneColour(n, kTablePane, tableColour(kNormalColour));
    // Clearing has to come before addRules, which adds its lines to the pane's drawing.
    bxClearPaneDrawing(n, kTablePane);
    if (const int32_t r = defineFields(rows, cols, h, w); r != 0) return kv::fail(r);
    const int32_t Y = rows * h;
    // The layer bar stands to the right of the cells and the group bar under the footer. Each step
    // runs only if the one before succeeded, so r holds the first failure.
    int32_t r = bxDefinePane(n, kLayerBarPane, 2, N + 15 + cols * w, 25, 15, Y + 3);
    if (r == 0) r = bxDefineControl(n, kLayerBarPane, 1, 0, 0, 15, Y + 3, 11, kFont);
    if (r == 0) r = bxDefinePane(n, kGroupBarPane, 2, N + 12, Y + 57, cols * w + 3, 15);
    if (r == 0) r = bxDefineControl(n, kGroupBarPane, 1, 0, 0, cols * w + 3, 15, 10, kFont);
    if (r != 0) return kv::fail(r);
    addRules(W, rows, cols, h, w);
    // The dimensions must be stored before the reopening below, because b0LayerTableOpen blanks
    // the cells by these counts.
    t->rows = rows;
    t->columns = cols;
    keepOriginInside(rows, cols);
    if (wasShown) {
        // The close has set shown to 0. The value -1 makes b0LayerTableOpen bring the window back
        // minimised instead of popping it up.
        if (minimised) t->shown = -1;
        if (b0LayerTableOpen() != 0) return kv::fail(1);
    }
    kv::edit::api().b0RedrawDeferred();
    // The caption is set again here for the newly defined window.
    cwShowSheetFunc();
    return 0;
}

// Opens the window, fills its fixed texts, displays it and then brings the menus into step. A
// table that is already shown returns 0 with nothing done. The contents of the cells are not drawn
// here but requested at the end.
int32_t b0LayerTableOpen(void)
{
    LayerTableState* t = b0LayerTableState();
    if (t->shown == 1) return 0;
    const int32_t n = kTableWindow;
    int32_t x = 0, y = 0, w = 0, h = 0;
    // An empty rectangle means that the window has no layout yet. With shown at 0 the layout only
    // defines the window and does not come back into this method.
    bxWindowRect(n, &x, &y, &w, &h);
    // A table never laid out (no saved screen) takes a rectangle of its own.
    if ((w <= 0 || h <= 0) && b0LayerTableLayout(kFirstX, kFirstY, kFirstWidth, kFirstHeight) != 0) return kv::fail(1);
    if (bxOpenWindow(n) != 0) return kv::fail(1);
    blankTableFields();
    if (CurDocKind == kKindModel) {
        writeCell(n, kFieldLabel1, 1, "階高");
        writeCell(n, kFieldLabel2, 1, "ＦＬ");
    }
    const int32_t mode = std::clamp(LayerTableMode, 0, 3);
    // Modes 0 and 1 pick their own texts. Modes 2 and 3 both give way to the document kind, so
    // mode 3 in the model still takes set 2.
    const auto& corner = kCornerTexts[static_cast<size_t>(mode >= 2 ? (CurDocKind == kKindModel ? 2 : 3) : mode)];
    for (int32_t row = 1; row <= 4; ++row) writeCell(n, kFieldCorner, row, corner[static_cast<size_t>(row - 1)]);
    // This button is on from mode 2 up and the edit button only in mode 1, so the two are never on
    // together.
    bxdspb(n, kTablePane, kFieldAttrs, 1, 1, LayerTableMode >= 2 ? "YA2ON" : "YA2OF");
    bxCellTip(n, kTablePane, kFieldAttrs, 1, 1, 16, "表示属性");
    bxdspb(n, kTablePane, kFieldEdit, 1, 1, LayerTableMode == 1 ? "YAON" : "YAOF");
    bxCellTip(n, kTablePane, kFieldEdit, 1, 1, 17, "編集");
    if (LayerTargetMode < 2) {
        writeCell(n, kFieldSwitch, 1, LayerTargetMode == 0 ? "CUR" : "ALL");
        bxCellTip(n, kTablePane, kFieldSwitch, 1, 1, 18, "対象ウィンドウ");
    }
    // The bars start empty. resetTableScroll can fill them only once shown is 1.
    const int32_t zero[3] = {0, 0, 0};
    bxSetScrollBar(n, kLayerBarPane, 1, zero);
    bxSetScrollBar(n, kGroupBarPane, 1, zero);
    int32_t shown = 0;
    // The request for a minimised window is used up here, so a display that fails leaves the table
    // marked as closed.
    if (t->shown == -1) {
        shown = bxhdspi(n);
        t->shown = 0;
    } else {
        shown = bxhdsp(n);
    }
    if (shown != 0) return kv::fail(1);
    // This must precede the menu and redraw calls: routines that test shown, such as
    // resetTableScroll, would otherwise do nothing. An item of the tool bar that calls
    // b0LayerToolbar in turn returns at once.
    t->shown = 1;
    checkDisplayMenu(1);
    if (const int32_t menu = toolbarMenu(); menu != 0) bnRunItemsByName(menu, "レイヤー");
    kv::edit::api().b0RedrawDeferred();
    return 0;
}

int32_t b0LayerToolbar(void) { return b0LayerTableOpen(); }

// Closes a shown table and undoes the menu check and the tool bar button. shown is cleared before
// the menus are touched, so a nested call to this method ends at its first test.
void b0LayerTableClose(void)
{
    LayerTableState* t = b0LayerTableState();
    if (t->shown == 0) return;
    bxCloseWindow(kTableWindow);
    t->shown = 0;
    checkDisplayMenu(0);
    if (const int32_t menu = toolbarMenu(); menu != 0) bnReleaseByName(menu, "レイヤー", 8);
}

void b0LayerTableToolbar(void) { b0LayerTableClose(); }

// Runs the popup of a table cell until something is decided. It returns 0 with from and to for a
// choice, 1 when the input ended the popup and event tells how, 2 when reading input failed, 3
// when the popup could not be shown, and 4 when the field has no popup.
int32_t b0LayerStatePopup(int32_t field, int32_t row, int32_t column, int32_t* window, int32_t* event,
                          int32_t* from, int32_t* to)
{
    const auto def = std::find_if(kPopups.begin(), kPopups.end(), [&](const PopupDef& p) { return p.field == field; });
    if (def == kPopups.end()) return 4;
    const int32_t popup = def->window;
    bxInvertCell(kTableWindow, kTablePane, field, row, column);
    // Inverting the cell a second time restores it, so any exit after the first inversion has to
    // pass through here exactly once.
    auto done = [&](int32_t status) {
        bxCloseWindow(popup);
        bxInvertCell(kTableWindow, kTablePane, field, row, column);
        return status;
    };
    int32_t x = 0, y = 0;
    placePopup(field, row, column, def->width, def->height, &x, &y);
    bxMoveWindow(popup, x, y);
    if (bxOpenWindow(popup) != 0) return done(3);
    // The corner popup is filled anew at each opening, because its texts depend on the row
    // clicked. The row test also keeps the index inside kCornerRows.
    if (field == kFieldCorner && row >= 1 && row <= 4) {
        const CornerRow& c = kCornerRows[static_cast<size_t>(row - 1)];
        for (int32_t k = 1; k <= 3; ++k) writeCell(popup, 1, k, c.texts[static_cast<size_t>(k - 1)]);
        writeCell(popup, 2, 1, c.target);
    }
    if (bxhdsp(popup) != 0) return done(3);
    for (;;) {
        int32_t w = 0, code = 0;
        double point[3] = {};
        if (awinp1(&w, &code, point) != 0) return done(2);
        if (code == 6 || code == 10 || code == -1) continue;
        // This code is passed on whichever window it came from, ahead of the window test.
        if (code == 999) {
            *window = w;
            *event = code;
            return done(1);
        }
        // Input for another window closes the popup and goes back to the caller, so that the click
        // which dismissed the popup can still be acted on.
        if (w != popup) {
            *window = w;
            *event = code;
            return done(1);
        }
        // Here only event is set; window keeps the value the caller gave it.
        if (code != 1) {
            *event = -1;
            return done(1);
        }
        int32_t n = 0, p = 0, g = 0, k = 0, c = 0;
        bxEventCell(&n, &p, &g, &k, &c);
        // The cell comes from a separate query, so it is checked again to belong to the popup's
        // first pane before it is used.
        if (n != popup || p != 1) continue;
        // A cell without a meaning leaves the popup open and waits for the next input.
        if (statePopupMeaning(popup, row, g, k, from, to)) return done(0);
    }
}

// S is the number of the window to use. The entry must lead to exactly one cell, and the cell to
// exactly one group and to a layer; in any other case nothing is shown and a window S that is
// already open stays as it is.
void b0ShowEntryInfo(int32_t S, int32_t entry)
{
    const auto cells = [&] {
        std::vector<int32_t> out;
        if (typeOf(entry) != 2) return out;
        int32_t ids[2] = {}, n = 0, cursor = 0;
        // Two slots suffice, since only the difference between one cell and several matters.
        m_a4sf(entry, 1, ids, 2, &n, &cursor);
        for (int32_t i = 0; i < std::clamp(n, 0, 2); ++i) out.push_back(ids[i]);
        return out;
    }();
    if (cells.size() != 1) return;
    const int32_t cell = cells[0];
    const std::vector<int32_t> groups = relatedAll(cell, 7);
    const int32_t layer = setOwner(cell);
    if (groups.size() != 1 || layer == 0) return;
    std::string text = groupName(groups[0], 38);
    // Padding the group name to 38 bytes makes the layer name start at the same place in each
    // text.
    text.resize(38, ' ');
    text += " / " + setName(layer, 38);
    text = trimRight(text);
    if (text.empty()) return;
    int32_t state = 0;
    bxWindowOpenState(S, &state);
    // An earlier display is closed first, because the window is defined again below with a new
    // size.
    if (state != 0) bxCloseWindow(S);
    int32_t en = 0, ep = 0, ex = 0, ey = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    bxEventPos(&en, &ep, &ex, &ey);
    bxWindowRect(en, &wx, &wy, &ww, &wh);
    // Each byte is given 5 pixels of width: a layer name of 4 bytes makes 38 + 3 + 4 = 45 bytes
    // and 229 pixels.
    const auto width = static_cast<int32_t>(text.size()) * 5 + 4, height = 13;
    // The event position is relative to its window, so the window's origin is added, with a small
    // shift that keeps the text off the picked point.
    int32_t x = ex + wx + 4, y = ey + wy + 14;
    if (x < 0) x = 10;
    if (y < 0) y = 10;
    int32_t sw = 0, sh = 0;
    myScreenPixels(&sw, &sh);
    if (sw > 0 && x + width > sw) x = sw - width - 10;
    if (sh > 0 && y + height > sh) y = sh - height - 10;
    if (bxDefineWindow(S, x, y, width, height) != 0 || bxDefinePane(S, 1, 1, 0, 0, width, height) != 0) return;
    bxClearPaneDrawing(S, 1);
    // The pane has the panels' palette (HYOCOL, palette 1), not the table's.
    if (bxAddPaneText(S, 1, 2, 1, kFont, text.data(), static_cast<int32_t>(text.size()),
                      tableColourIn(kTextColour, 1)) != 0)
        return;
    // A window that was opened but could not be displayed is closed again, so that S does not stay
    // open unseen.
    if (bxOpenWindow(S) != 0 || bxhdsp(S) != 0) bxCloseWindow(S);
}

}  // extern "C"
