// The docked material panels: the router, the colour bar (286), the fill
// palette (287), the line panel (288), their opening and closing in the
// tool bar's groups, the panel mode and the refresh of changed kinds.
//
// Invariants
//  - A handler writes its records into the caller's buffer only; the
//    router clears the count before any handler runs.
//  - Redraws act on shown panels (state 1) only; a hidden panel counts as
//    open for the tool bar and the hide memory.
//  - The colour bar is the base of the page and the line panel: the groups
//    close it only when neither of them stays shown.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "db/attrchange.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/guidance.h"
#include "forms/lists.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwa4/relation.h"
#include "framearea.h"
#include "hlwaz/status.h"
#include "input/driver.h"
#include "materials/attrsets.h"
#include "materials/colourlists.h"
#include "materials/colours.h"
#include "materials/glresources.h"
#include "materials/matpage.h"
#include "materials/linesamples.h"
#include "materials/panels.h"
#include "materials/panelsvc.h"
#include "materials/patterns.h"
#include "materials/texlib.h"
#include "materials/texmap.h"
#include "materials/texwin.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "menus/paint.h"
#include "menus/scripts.h"
#include "window/backbuffer.h"
#include "window/events.h"

namespace kv::materials {
namespace {

constexpr int32_t kBar = 286, kFill = 287, kLine = 288, kPage = 54, kLight = 55, kTexParams = 246, kBrowser = 244,
                  kRegister = 243;
// Position order is relied on: bcPanelWindow numbers these from 1, and bcTogglePanels saves
// positions 1 to 7 and restores 1 to 4 by number, so the first four must stay bar, fill palette,
// line panel and page.
constexpr std::array<int32_t, 8> kPanelWindows = {kBar, kFill, kLine, kPage, kTexParams, kBrowser, kRegister, 242};
constexpr int32_t kQuit = 999;
// barCell and bcColorBarEvent both convert with this width, while bcDrawColorBar numbers its cells
// by the field's own column count. The two must agree, or a click would pick another entry than
// the one painted there.
constexpr int32_t kBarColumns = 16;
constexpr int32_t kCell = 24;
// bcDrawLinePanel compares these with the current width by exact float equality, so a current
// width that is not one of them marks no row.
constexpr std::array<float, 5> kWidths = {0.3f, 0.6f, 0.9f, 1.2f, 1.5f};

// A window whose events go to a handler registered through setPanelHandler instead of a function
// of this module.
struct Forward {
    int32_t window;
    PanelHandler handler;
};
// The table is fixed: setPanelHandler fills in handlers but adds no windows. With a null handler
// the router answers 1 for that window.
std::array<Forward, 4> gForward = {
    {{kLight, nullptr}, {kTexParams, nullptr}, {kBrowser, nullptr}, {kRegister, nullptr}}};

// What the panels remember between events. It is one object so that resetToolPanels can restore
// every default with a single assignment.
struct State {
    std::array<int32_t, 7> hidden{};  // open state of entries 1-7 at the last hide
    int32_t toolsOpen[2] = {};        // 基本補正, 補助線 at the last hide
    int32_t marked = 0;               // colour bar's marked entry
    // fillFirst is the zero-based index in fillEntries() of the top left cell. Rows and columns
    // come from the window size in bcOpenFillPalette, and fillScroll is 1 while the scroll bar is
    // to be kept up to date. lastFillMode holds the mode in force before a hatch was picked, so it
    // is never 2.
    int32_t fillFirst = 0, fillRows = 0, fillColumns = 0, fillScroll = 0, lastFillMode = 1;
    // Zero-based index of the first visible row in each of the two lists.
    int32_t lineFirst = 0, widthFirst = 0;
    // The attribute set the panels show and edit. bcSetPanelMode lets in 1 and 2 only.
    int32_t mode = 1;
};
State gS;
std::vector<int32_t> gFillOverride;
// A separate flag, so that an empty replacement list still counts as a replacement.
bool gFillOverridden = false;

int32_t state(int32_t n)
{
    // Starts at 0, so a query that fills in nothing reads as a closed window.
    int32_t s = 0;
    bxWindowOpenState(n, &s);
    return s;
}
// The opening functions need both tests: a shown panel needs nothing more, while one that is open
// but hidden skips bxOpenWindow and goes straight to bxhdsp.
bool shown(int32_t n) { return state(n) == 1; }
bool open(int32_t n) { return state(n) != 0; }

void norix(int32_t entry, int32_t* rgb)
{
    // Cleared first, so an entry the lookup does not fill comes out black.
    rgb[0] = rgb[1] = rgb[2] = 0;
    bcGetPaletteColors("NORIXCOL", entry, 1, rgb);
}

// Attribute records are made of 64-bit words, each holding two 32-bit halves. In a record's first
// word the low half is the kind and the high half the number of words that follow. The bytes are
// copied because reading the word through an int32_t pointer would break the aliasing rules.
int32_t low(const int64_t* w)
{
    int32_t v = 0;
    std::memcpy(&v, w, 4);
    return v;
}
int32_t high(const int64_t* w)
{
    int32_t v = 0;
    std::memcpy(&v, reinterpret_cast<const char*>(w) + 4, 4);
    return v;
}
// Copies the float's bits instead of converting its value, since the records carry floats in
// 32-bit integer places.
void putFloat(int32_t* out, float f) { std::memcpy(out, &f, 4); }

// The fill palette's entries: no fill, solid, then the hatch table's patterns.
std::vector<int32_t> fillEntries()
{
    // Entry values are codes: 0 is no fill, a negative one solid, a positive one a hatch number.
    // Drawing and picking both go by the sign.
    if (gFillOverridden) return gFillOverride;
    std::vector<int32_t> e = {0, -1};
    double data[8];
    int32_t got = 0;
    // The list ends at result 2 or at 100 entries, which leaves room for 98 hatches after the two
    // fixed ones. Other results still add the number.
    for (int32_t i = 1; e.size() < 100; ++i) {
        // The loop normally runs one past the last hatch, so the error state is put back to keep
        // that probe from showing up as a failure.
        const int32_t saved = azerr;
        const int32_t r = bcHatchPattern(i, data, 8, &got);
        azerr = saved;
        if (r == 2) break;
        e.push_back(i);
    }
    return e;
}

// Draws a one-pixel outline as four strips that lie inside w by h. For 10 by 9 at 0, 0 the bottom
// strip is at y 8 and the right one at x 9.
void frame(int32_t n, int32_t f, int32_t row, int32_t column, int32_t x, int32_t y, int32_t w, int32_t h,
           int32_t colour)
{
    bcFillCellRect(n, 1, f, row, column, x, y, w, 1, colour);
    bcFillCellRect(n, 1, f, row, column, x, y + h - 1, w, 1, colour);
    bcFillCellRect(n, 1, f, row, column, x, y, 1, h, colour);
    bcFillCellRect(n, 1, f, row, column, x + w - 1, y, 1, h, colour);
}

// Entries, rows and columns all count from 1. Entry 16 is row 1, column 16, and entry 17 is row 2,
// column 1. bcColorBarEvent does the reverse.
void barCell(int32_t n, int32_t* row, int32_t* column)
{
    *row = (n - 1) / kBarColumns + 1;
    *column = n - (*row - 1) * kBarColumns;
}

// The bar's own fields below the grid: the fill-mode picture and the expander.
void layOutBar()
{
    // Both fields are single 16 x 16 cells. Their numbers, 2 and 3, are the ones bcColorBarEvent
    // tests to tell the mode picture from the expander.
    bxDeleteField(kBar, 1, 4);
    bxDefineField(kBar, 1, 2, 0, 55, 16, 16, 1, 1, 0, 0, 16, 16, 3);
    bxDefineField(kBar, 1, 3, 144, 55, 16, 16, 1, 1, 0, 0, 16, 16, 3);
}

void expanderPicture(const char* name)
{
    if (shown(kBar)) bxdspb(kBar, 1, 3, 1, 1, name);
}

// Without a slot for kind 72 this returns 1 with all three values at 0. The callers do not look at
// the result and so go on as for mode 0, no fill.
int32_t currentFill(int32_t* mode, int32_t* pattern, int32_t* third)
{
    const int64_t* s = attrSlot(bcPanelMode(), 72);
    *mode = *pattern = *third = 0;
    if (!s) return 1;
    *mode = low(s + 1);
    *pattern = high(s + 1);
    *third = low(s + 2);
    return 0;
}

// Changes the current set and reports the same record to the caller. Without a slot nothing is
// written and the count keeps the 0 its caller gave it.
void storeFill(int32_t mode, int32_t pattern, int32_t third, int32_t* buffer, int32_t* count)
{
    int64_t* s = attrSlot(bcPanelMode(), 72);
    if (!s) return;
    // Six 32-bit values make three 64-bit words: the header (kind 72, two words following), then
    // mode with pattern, then third. Hence the count of 3.
    int32_t w[6] = {72, 2, mode, pattern, third, 0};
    std::memcpy(s, w, sizeof w);
    if (buffer && count) {
        std::memcpy(buffer, w, sizeof w);
        *count = 3;
    }
}

void redrawPreview()
{
    if (shown(kPage)) bcDrawMaterialColours();
}

// Never returns less than 1, so line type 1 stays listed and can be picked even when the table is
// empty.
int32_t lineTypeCount(std::vector<int32_t>* numbers)
{
    int32_t count = 0;
    LineTypeStipple* table = bcLineTypeTable(&count);
    (void)table;
    // The line panel lists the numbers 1..count; a type is marked and picked
    // by its number alike.
    if (numbers) {
        numbers->clear();
        for (int32_t i = 1; i <= std::max(count, 1); ++i) numbers->push_back(i);
    }
    return std::max(count, 1);
}

int32_t setScroll(int32_t n, int32_t p, int32_t total, int32_t page, int32_t first)
{
    // Total, page size and first position, in the order bxApplyScroll also takes them. The page is
    // kept at 1 or more, since a grid not laid out yet would give 0.
    const int32_t record[3] = {total, std::max(page, 1), first};
    bxSetScrollBar(n, p, 1, record);
    return 0;
}

// Closes the named tool menus' windows, remembering which were open.
int32_t menuId(const char* name)
{
    // Stays 0 when the lookup fills in nothing, and the callers take 0 as no such menu.
    int32_t id = 0;
    bnFindCommand(name, static_cast<int32_t>(std::strlen(name)), &id);
    return id;
}

// The toggles of menu m bound to item set on or off as a panel is shown,
// and drawn so: a tool bar's button sunk, a drop-down's entry checked.
// Only the state: their scripts open and close the very panels whose state
// they show, and a toggle whose state strayed from its panel would close the
// panel at the next pick while it shows on.
void followPanel(int32_t m, const char* item, bool on)
{
    if (m == 0) return;
    // A length in bytes, not characters, which matters for the Japanese item names.
    const auto length = static_cast<int32_t>(std::strlen(item));
    on ? bnSwitchOnByName(m, item, length) : bnReleaseByName(m, item, length);
    // The repaint queue leaves out menus without a menu window, as the
    // native ones are: their items are drawn here.
    std::array<int32_t, 8> ids{};
    int32_t found = 0, more = 0;
    bnFindItemsByName(m, item, length, ids.data(), static_cast<int32_t>(ids.size()), &found, &more);
    // The reported number is held to the size of ids, so a larger one cannot lead the loop past
    // the array.
    for (int32_t i = 0; i < std::clamp(found, 0, static_cast<int32_t>(ids.size())); ++i)
        bnDrawItem(2, m, ids[static_cast<size_t>(i)]);
}

void pressItems(const char* menu, const char* item, bool on) { followPanel(menuId(menu), item, on); }

}  // namespace

// Returns the handler that was set before, so a caller can put it back later. Null means either
// that none was set or that the window is not one of gForward's.
PanelHandler setPanelHandler(int32_t window, PanelHandler handler)
{
    for (Forward& f : gForward)
        if (f.window == window) return std::exchange(f.handler, handler);
    return nullptr;
}

// Null goes back to the built-in list, while a non-null pointer with count 0 gives an empty
// palette. The entries are copied, so the caller may free its array. Nothing is redrawn here.
void setFillPaletteList(const int32_t* entries, int32_t count)
{
    gFillOverridden = entries != nullptr;
    gFillOverride.assign(entries ? entries : entries, entries ? entries + count : entries);
}

int32_t panelState(int32_t window) { return state(window); }

// Rows, columns and scroll are those worked out when the palette was last opened. They are 0
// before that.
void fillPaletteGrid(int32_t* rows, int32_t* columns, int32_t* scroll, int32_t* first)
{
    *rows = gS.fillRows;
    *columns = gS.fillColumns;
    *scroll = gS.fillScroll;
    *first = gS.fillFirst;
}

// Only the lower bound is held. Any first position other than 0 also makes bcOpenFillPalette add
// the scroll bar, even when all entries would fit.
void setFillPaletteFirst(int32_t first) { gS.fillFirst = std::max(first, 0); }

// Forgets state and handlers but closes no window, so panels still on screen stay there.
void resetToolPanels()
{
    gS = State{};
    gFillOverride.clear();
    gFillOverridden = false;
    for (Forward& f : gForward) f.handler = nullptr;
}

}  // namespace kv::materials

using namespace kv::materials;

extern "C" {

int32_t bcPanelWindow(int32_t position)
{
    return position >= 1 && position <= 8 ? kPanelWindows[static_cast<size_t>(position - 1)] : 0;
}

int32_t bcPanelDispatch(int32_t* window, int32_t* event, int32_t* buffer, int32_t capacity, int32_t* count)
{
    *count = 0;
    // The one capacity check for the bar, the palette and the line panel, whose handlers ignore
    // the capacity they are given. Their longest answer is 5 words.
    if (capacity < 400) return kv::fail(2);
    switch (*window) {
    case kBar: return bcColorBarEvent(window, event, buffer, capacity, count);
    case kFill: return bcFillPaletteEvent(window, event, buffer, capacity, count);
    case kLine: return bcLinePanelEvent(window, event, buffer, capacity, count);
    case kPage: return bczinp(window, event, buffer, capacity, count);
    default: break;
    }
    // A forwarded window without a handler gives a plain 1. An unknown window goes through
    // kv::fail instead.
    for (const Forward& f : gForward)
        if (f.window == *window) return f.handler ? f.handler(window, event, buffer, capacity, count) : 1;
    return kv::fail(1);
}

// dx and dy count from the cell's top left corner. The rectangle is not cut to the cell, so
// callers must keep within it.
void bcFillCellRect(int32_t window, int32_t pane, int32_t field, int32_t row, int32_t column, int32_t dx, int32_t dy,
                    int32_t width, int32_t height, int32_t colour)
{
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    // A cell that cannot be resolved is skipped without an error, so the drawing loops need not
    // check each one.
    if (bxCellRectChecked(window, pane, field, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return;
    int32_t rgb[3] = {};
    norix(colour, rgb);
    myFillRectRgb(canvas, l + dx, t + dy, width, height, rgb);
}

// ---- the colour bar ----

void bcMarkColourCell(int32_t n)
{
    if (n < kUserFirst || n > kUserLast || !shown(kBar)) return;
    int32_t row = 0, column = 0;
    barCell(n, &row, &column);
    // Three layers, in this order: an outer 10 x 9 frame, the 8 x 7 swatch, and an inner frame
    // over the swatch's edge that leaves 6 x 5 of the entry's colour. The inner frame has to
    // follow the swatch, which would cover it.
    frame(kBar, 1, row, column, 0, 0, 10, 9, 115);
    bcFillCellRect(kBar, 1, 1, row, column, 1, 1, 8, 7, n);
    frame(kBar, 1, row, column, 1, 1, 8, 7, 116);
}

void bcUnmarkColourCell(int32_t n)
{
    if (n < kUserFirst || n > kUserLast || !shown(kBar)) return;
    int32_t row = 0, column = 0;
    barCell(n, &row, &column);
    // Covers both frames of the mark with one 10 x 9 block, then puts the 8 x 7 swatch back, which
    // leaves a plain one-pixel border.
    bcFillCellRect(kBar, 1, 1, row, column, 0, 0, 10, 9, 116);
    bcFillCellRect(kBar, 1, 1, row, column, 1, 1, 8, 7, n);
}

void bcDrawFillModePicture(void)
{
    if (!shown(kBar)) return;
    int32_t mode = 0, pattern = 0, third = 0;
    currentFill(&mode, &pattern, &third);
    static const char* const kNames[3] = {"ZK0", "ZK1", "ZK2"};
    // Modes 0 to 2 choose the picture. With any other value the picture on screen is left as it
    // is.
    if (mode >= 0 && mode <= 2) bxdspb(kBar, 1, 2, 1, 1, kNames[mode]);
}

void bcDrawColorBar(void)
{
    if (!open(kBar)) return;
    bxRedrawPane(kBar, 1);
    int32_t rows = 0, columns = 0;
    bxFieldGrid(kBar, 1, 1, &rows, &columns);
    int32_t entry = 1;
    // Entries run on from row to row by the grid's own columns. Cells past kUserLast are painted
    // with entry 0.
    for (int32_t row = 1; row <= rows; ++row)
        for (int32_t column = 1; column <= columns; ++column, ++entry)
            bcFillCellRect(kBar, 1, 1, row, column, 1, 1, 8, 7, entry <= kUserLast ? entry : 0);
    bcDrawFillModePicture();
    // The expander points left only while both the page and the palette are shown, the same test
    // bcColorBarEvent uses to decide between closing and opening them.
    bxdspb(kBar, 1, 3, 1, 1, shown(kPage) && shown(kFill) ? "ZKLEFT" : "ZKRIGHT");
    // Comes last because the loop above has just painted over the marked cell.
    bcMarkColourCell(gS.marked);
}

// The bar is drawn only after bxhdsp, because the mode picture and the mark are skipped while the
// window is not yet shown.
int32_t bcOpenColorBar(void)
{
    if (shown(kBar)) return 0;
    layOutBar();
    if (!open(kBar) && bxOpenWindow(kBar) != 0) return kv::fail(1);
    if (bxhdsp(kBar) != 0) return kv::fail(1);
    bcDrawColorBar();
    bcSyncToolbars();
    return 0;
}

void bcCloseColorBar(void)
{
    bxCloseWindow(kBar);
    bcSyncToolbars();
}

int32_t bcColorBarEvent(int32_t* window, int32_t* event, int32_t* buffer, int32_t, int32_t* count)
{
    *count = 0;
    if (*event == kEvClose) {
        bcCloseColorBar();
        return 0;
    }
    if (*event == kEvKey) return 1;
    if (*event != kEvLeftDown && *event != kEvLeftDouble) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    materialPageIo().cell(&n, &p, &f, &row, &column);
    if (n != *window || p != 1) return 0;
    if (f == 1) {
        // The reverse of barCell: row 2, column 3 gives 1 + 16 + 3 - 1 = 19.
        const int32_t entry = 1 + (row - 1) * kBarColumns + column - 1;
        if (entry < kUserFirst || entry > kUserLast) return 0;
        int32_t rgb[3] = {};
        norix(entry, rgb);
        if (*event == kEvLeftDouble) {
            // A non-zero result means no colour was chosen: the mark is drawn again and neither
            // palette nor attributes change.
            if (materialPageIo().chooseColour(rgb) != 0) {
                bcMarkColourCell(gS.marked);
                return 0;
            }
            bcStoreUserColors(entry, 1, rgb);
        }
        // Five 64-bit words: kind 74 with two words following, whose four places hold a 0 and the
        // three colour parts, then kinds 77 and 78 as bare headers with count 0. The parts go in
        // as floats from 0 to 1, starting at index 3.
        int32_t w[10] = {74, 2, 0, 0, 0, 0, 77, 0, 78, 0};
        for (int k = 0; k < 3; ++k) putFloat(&w[3 + k], static_cast<float>(rgb[k] / 255.0));
        std::memcpy(buffer, w, sizeof w);
        *count = 5;
        // The old mark is removed while gS.marked still names it. Setting gS.marked earlier would
        // leave the old frame on screen.
        bcUnmarkColourCell(gS.marked);
        bcSetCurrentColorEntry(entry);
        bcMarkColourCell(entry);
        gS.marked = entry;
        const float c[3] = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f};
        // The two kinds sent as bare headers above are switched on in set 0 and given the picked
        // colour here.
        for (int32_t kind : {77, 78}) {
            bcAttrSwitch(kind, 1);
            bcSetAttrColour(0, kind, c);
        }
        if (shown(kPage)) {
            setMaterialFileChoice(-1);
            bcDrawMaterialColours();
        }
        clearChangedSlotsB();
        return 0;
    }
    if (f == 2) {
        int32_t mode = 0, pattern = 0, third = 0;
        currentFill(&mode, &pattern, &third);
        // From a hatch the click goes back to the last mode that was not one, otherwise it swaps 0
        // and 1. With lastFillMode 1, clicks starting from mode 2 give 1, 0, 1 and so on. The
        // hatch number stays in the record, but only the palette can choose mode 2 again.
        mode = mode == 2 ? gS.lastFillMode : mode == 0 ? 1 : 0;
        storeFill(mode, pattern, third, buffer, count);
        // Called even when the palette is hidden, because it also redraws the bar's mode picture.
        bcDrawFillPalette();
        redrawPreview();
        clearChangedSlotsB();
        return 0;
    }
    if (f == 3) {
        // Closes only when both are shown. If just one is, the other branch adds the missing one,
        // as each opening function leaves a shown window in place.
        if (shown(kPage) && shown(kFill)) {
            expanderPicture("ZKRIGHT");
            bcRightButtonB();
            bcRightButtonA();
            bcCloseTexPanels();
        } else {
            expanderPicture("ZKLEFT");
            bcOpenMaterialWindow();
            bcOpenFillPalette();
        }
    }
    return 0;
}

// ---- the fill palette ----

int32_t bcOpenFillPalette(void)
{
    if (shown(kFill)) return 0;
    int32_t x = 0, y = 0, w = 0, h = 0;
    bxWindowRect(kFill, &x, &y, &w, &h);
    // An empty rectangle would give a grid without cells, so it is refused before anything is
    // defined.
    if (w <= 0 || h <= 0) return kv::fail(1);
    bxDefineWindow(kFill, x, y, w, h);
    bxDefinePane(kFill, 1, 1, 0, 0, w, h);
    // A partly visible column or row counts when more than 8 pixels of it show: a width of 200
    // gives 8 columns, 201 gives 9.
    gS.fillColumns = w / kCell + (w % kCell > 8 ? 1 : 0);
    gS.fillRows = h / kCell + (h % kCell > 8 ? 1 : 0);
    const auto total = static_cast<int32_t>(fillEntries().size());
    // A palette that is scrolled down gets the bar even if everything would now fit, since there
    // would be no other way back to the first entries.
    if (gS.fillFirst != 0 || total > gS.fillRows * gS.fillColumns) {
        gS.fillScroll = 1;
        bxDefinePane(kFill, 2, 2, w - 15, 0, 15, h);
        bxDefineControl(kFill, 2, 1, 0, 0, 15, h, 11 | 1 << 8, 3);
    } else {
        gS.fillScroll = 0;
        // Removes the scroll pane an earlier, smaller layout may have left behind.
        bxDeletePane(kFill, 2);
    }
    bxDefineField(kFill, 1, 1, 0, 0, gS.fillColumns * kCell, gS.fillRows * kCell, gS.fillRows, gS.fillColumns, 0, 0,
                  kCell, kCell, 3);
    if (!open(kFill) && bxOpenWindow(kFill) != 0) return kv::fail(1);
    if (bxhdsp(kFill) != 0) return kv::fail(1);
    bcDrawFillPalette();
    bcSyncToolbars();
    return 0;
}

// Closes the fill palette. The expander turns back first, as page and palette are then no longer
// both shown.
void bcRightButtonA(void)
{
    expanderPicture("ZKRIGHT");
    bxCloseWindow(kFill);
    bcSyncToolbars();
}

void bcDrawFillPalette(void)
{
    // Stands before the test for the palette, so the bar's picture follows the mode even when the
    // palette is hidden.
    bcDrawFillModePicture();
    if (!shown(kFill)) return;
    const std::vector<int32_t> entries = fillEntries();
    const auto total = static_cast<int32_t>(entries.size());
    if (gS.fillScroll == 1) setScroll(kFill, 2, total, gS.fillRows * gS.fillColumns, gS.fillFirst);
    bxRedrawPane(kFill, 1);
    int32_t mode = 0, pattern = 0, third = 0;
    currentFill(&mode, &pattern, &third);
    int32_t at = gS.fillFirst;
    for (int32_t row = 1; row <= gS.fillRows; ++row)
        for (int32_t column = 1; column <= gS.fillColumns; ++column, ++at) {
            if (at >= total) return;
            const int32_t e = entries[static_cast<size_t>(at)];
            // The mode decides which entry is marked, and the hatch number counts in mode 2 only.
            // A number left over from an earlier hatch therefore marks nothing in modes 0 and 1.
            const bool selected = (mode == 0 && e == 0) || (mode == 1 && e < 0) || (mode == 2 && e == pattern);
            bxFrameCell(kFill, 1, 1, row, column, selected ? 5 : 0, selected ? 5 : 0, 1);
            if (e < 0) {
                bcFillCellRect(kFill, 1, 1, row, column, 2, 2, 19, 19, 1);
                continue;
            }
            if (e == 0) continue;
            int32_t bits[32] = {};
            // A hatch without a stipple keeps its empty frame, so the cells after it hold their
            // places.
            if (bcGetStipple(e, bits) != 0) continue;
            // The 32 x 32 stipple scaled to 19 x 19.
            for (int32_t yy = 0; yy < 19; ++yy)
                for (int32_t xx = 0; xx < 19; ++xx) {
                    // Nearest lower source pixel: 1 maps to 1 and 18 to 30, so the index stays
                    // below 32. The highest bit is the leftmost pixel, and the cast to unsigned
                    // keeps the shift from dragging the sign along.
                    const int32_t sy = yy * 32 / 19, sx = xx * 32 / 19;
                    if ((static_cast<uint32_t>(bits[sy]) >> (31 - sx)) & 1u)
                        bcFillCellRect(kFill, 1, 1, row, column, 2 + xx, 2 + yy, 1, 1, 1);
                }
        }
}

int32_t bcFillPaletteEvent(int32_t* window, int32_t* event, int32_t* buffer, int32_t, int32_t* count)
{
    *count = 0;
    if (*event == kEvClose || *event == kEvRightDown) {
        bcRightButtonA();
        if (shown(kPage)) {
            const char* t = "塗潰し";
            bxDrawButtonCell(kPage, 1, 9, 1, 1, 0, t, static_cast<int32_t>(std::strlen(t)), 0, 0, 1);
        }
        return 0;
    }
    if (*event == kEvResized) {
        takeFrameArea(kFill);
        int32_t x = 0, y = 0, w = 0, h = 0;
        // The new rectangle is read before the window closes. Closing is needed because
        // bcOpenFillPalette returns at once for a shown palette and would not work out the grid
        // again.
        bxWindowRect(kFill, &x, &y, &w, &h);
        bxCloseWindow(kFill);
        bxDefineWindow(kFill, x, y, w, h);
        bcOpenFillPalette();
        return 0;
    }
    if (*event == kEvKey) return 1;
    const auto total = static_cast<int32_t>(fillEntries().size());
    const int32_t page = gS.fillRows * gS.fillColumns;
    if (*event == kEvScroll) {
        int32_t sn = 0, sp = 0, sf = 0, code = 0;
        bxScrollEvent(&sn, &sp, &sf, &code);
        int32_t record[3] = {total, std::max(page, 1), gS.fillFirst};
        bxApplyScroll(kFill, 2, 1, code, record);
        gS.fillFirst = std::max(record[2], 0);
        // The same condition as in bcOpenFillPalette, the other way round: once all entries fit
        // and the first one is at the top, the scroll bar is no longer updated. With 20 entries,
        // 24 cells and first 0 the larger value is 0, so the flag drops.
        if (std::max(total - page, gS.fillFirst) <= 0) gS.fillScroll = 0;
        bcDrawFillPalette();
        return 0;
    }
    if (*event != kEvLeftDown) return 0;
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    materialPageIo().cell(&n, &p, &f, &row, &column);
    if (n != *window || p != 1 || f != 1) return 0;
    // With first entry 10 and 5 columns, row 2, column 3 gives 10 + 5 + 2 = 17. Cells past the
    // last entry are turned away by the next line.
    const int32_t at = gS.fillFirst + (row - 1) * gS.fillColumns + column - 1;
    if (at < 0 || at >= total) return 0;
    int32_t mode = 0, pattern = 0, third = 0;
    currentFill(&mode, &pattern, &third);
    // Noted before storeFill overwrites the mode, so that a click on the bar's mode picture can
    // leave the hatch again.
    if (mode != 2) gS.lastFillMode = mode;
    const int32_t e = fillEntries()[static_cast<size_t>(at)];
    // The entry's sign becomes the mode: 0 none, negative solid, positive hatch. The pattern is
    // cleared unless a hatch was picked, and the third value is carried over unchanged.
    storeFill(e == 0 ? 0 : e < 0 ? 1 : 2, e > 0 ? e : 0, third, buffer, count);
    bcDrawFillPalette();
    redrawPreview();
    return 0;
}

// ---- the line panel ----

void bcGetLineTypeWidth(int32_t* lineType, float* width)
{
    int32_t id = 1;
    float w = 0.3f;
    // Mode 1 asks with 1 and mode 2 with 0. The values set above stand if the call fills in
    // nothing.
    bcGetLineTypeWidthOf(bcPanelMode() == 1 ? 1 : 0, &id, &w);
    *lineType = id;
    *width = w;
}

int32_t bcOpenLinePanel(void)
{
    if (shown(kLine)) return 0;
    if (!open(kLine) && bxOpenWindow(kLine) != 0) return kv::fail(1);
    // An open window is enough for bcDrawLinePanel, so the contents are drawn ahead of bxhdsp and
    // once more when the panel is shown.
    bcDrawLinePanel();
    int32_t rows = 0, columns = 0;
    bxFieldGrid(kLine, 1, 1, &rows, &columns);
    setScroll(kLine, 2, lineTypeCount(nullptr), rows, gS.lineFirst);
    // The width list uses the row count of the type list as its page size, as bcLinePanelEvent
    // does when scrolling.
    setScroll(kLine, 3, static_cast<int32_t>(kWidths.size()), rows, gS.widthFirst);
    if (bxhdsp(kLine) != 0) return kv::fail(1);
    bcDrawLinePanel();
    bcSyncToolbars();
    return 0;
}

void bcCloseLinePanel(void)
{
    bxCloseWindow(kLine);
    bcSyncToolbars();
}

void bcDrawLinePanel(void)
{
    if (!open(kLine)) return;
    int32_t current = 1;
    float width = 0.3f;
    bcGetLineTypeWidth(&current, &width);
    bxRedrawPane(kLine, 1);
    int32_t rows = 0, columns = 0;
    bxFieldGrid(kLine, 1, 1, &rows, &columns);
    std::vector<int32_t> numbers;
    const int32_t types = lineTypeCount(&numbers);
    for (int32_t row = 1; row <= rows; ++row) {
        const int32_t at = gS.lineFirst + row - 1;
        if (at >= types) break;
        const int32_t number = numbers[static_cast<size_t>(at)];
        // A type whose definition cannot be read is drawn as an unbroken line, and the error state
        // is put back below.
        int32_t kind = 0, factor = 1, bits = 0xFFFF;
        const int32_t saved = azerr;
        bcGetLineTypeDef(number, &kind, &factor, &bits);
        azerr = saved;
        const int32_t colour = number == current ? 5 : 1;
        // Each of the 16 pattern bits covers factor pixels, highest bit first, and the pattern
        // repeats. With factor 2, x 5 and 6 show bit 15 and x 7 shows bit 14. A factor below 1 is
        // taken as 1 to avoid dividing by zero.
        for (int32_t x = 5; x < 70; ++x)
            if ((bits >> (15 - ((x - 5) / std::max(factor, 1)) % 16)) & 1)
                bcFillCellRect(kLine, 1, 1, row, 1, x, 8, 1, 1, colour);
    }
    int32_t wrows = 0;
    bxFieldGrid(kLine, 1, 2, &wrows, &columns);
    for (int32_t row = 1; row <= wrows; ++row) {
        const int32_t at = gS.widthFirst + row - 1;
        if (at >= static_cast<int32_t>(kWidths.size())) break;
        const float w = kWidths[static_cast<size_t>(at)];
        const int32_t colour = w == width ? 5 : 1;
        const int32_t k = at + 1;
        // The sample's thickness is its place in the list, not the width to scale: 0.3 is one
        // pixel at y 8 and 1.5 is five, from y 6 to y 10.
        for (int32_t i = 0; i < k; ++i) bcFillCellRect(kLine, 1, 2, row, 1, 5, 8 - k / 2 + i, 20, 1, colour);
        char text[16];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(w));
        bxCellTextAt(kLine, 1, 2, row, 1, 30, 2, text, static_cast<int32_t>(std::strlen(text)), colour);
    }
}

int32_t bcLinePanelEvent(int32_t* window, int32_t* event, int32_t* buffer, int32_t, int32_t* count)
{
    *count = 0;
    if (*event == kEvClose) {
        bcCloseLinePanel();
        return 0;
    }
    if (*event == kEvKey) return 1;
    int32_t rows = 0, columns = 0;
    bxFieldGrid(kLine, 1, 1, &rows, &columns);
    const int32_t types = lineTypeCount(nullptr);
    if (*event == kEvScroll) {
        int32_t sn = 0, sp = 0, sf = 0, code = 0;
        bxScrollEvent(&sn, &sp, &sf, &code);
        // A reference, so that one piece of code scrolls either list: pane 3 holds the widths, the
        // other scroll pane the line types.
        int32_t& first = sp == 3 ? gS.widthFirst : gS.lineFirst;
        int32_t record[3] = {sp == 3 ? static_cast<int32_t>(kWidths.size()) : types, std::max(rows, 1), first};
        bxApplyScroll(kLine, sp, 1, code, record);
        first = std::max(record[2], 0);
        bcDrawLinePanel();
        return 0;
    }
    if (*event != kEvLeftDown) return 0;
    int32_t id = 1;
    float width = 0.3f;
    // Read first because a click changes only one of the two, while type and width are set and
    // reported together.
    bcGetLineTypeWidth(&id, &width);
    int32_t n = 0, p = 0, f = 0, row = 0, column = 0;
    materialPageIo().cell(&n, &p, &f, &row, &column);
    if (n != *window || p != 1) return 0;
    if (f == 1) {
        std::vector<int32_t> numbers;
        lineTypeCount(&numbers);
        const int32_t at = gS.lineFirst + row - 1;
        if (at < 0 || at >= types) return 0;
        id = numbers[static_cast<size_t>(at)];
    } else if (f == 2) {
        const int32_t at = gS.widthFirst + row - 1;
        if (at < 0 || at >= static_cast<int32_t>(kWidths.size())) return 0;
        width = kWidths[static_cast<size_t>(at)];
    } else {
        return 0;
    }
    bcSetLineTypeWidth(id, width);
    // Two records of two 64-bit words each: kind 73 with the type number, then kind 76 with the
    // width as float bits. The second starts four 32-bit places on, which makes 4 words in all.
    int32_t w[4] = {73, 1, id, 0};
    int32_t v[4] = {76, 1, 0, 0};
    putFloat(&v[2], width);
    std::memcpy(buffer, w, sizeof w);
    std::memcpy(buffer + 4, v, sizeof v);
    *count = 4;
    bcDrawLinePanel();
    redrawPreview();
    return 0;
}

// ---- the page and the texture windows ----

int32_t bcOpenMaterialWindow(void)
{
    // Done before the early return, so the texture database is selected even when the page is
    // already shown.
    bcSelectTexDb();
    if (shown(kPage)) return 0;
    if (!open(kPage) && bxOpenWindow(kPage) != 0) return kv::fail(1);
    if (bxhdsp(kPage) != 0) return kv::fail(1);
    bcFillLineTypeList();
    bcFillArrowLists();
    bcFillMarkerList();
    bcFillMaterialList();
    bcDrawMaterialPage();
    bcDrawMaterialColours();
    bcSyncToolbars();
    return 0;
}

void bcRightButtonB(void)
{
    expanderPicture("ZKRIGHT");
    bxCloseWindow(kPage);
    bcSyncToolbars();
}

int32_t bcOpenMaterialPanel(void)
{
    // Unlike bcOpenMaterialWindow, this leaves a page that is open but hidden as it is, and does
    // not select the texture database then.
    if (open(kPage)) return 0;
    bcSelectTexDb();
    if (bxOpenWindow(kPage) != 0) return kv::fail(1);
    if (bxhdsp(kPage) != 0) return kv::fail(1);
    bcFillLineTypeList();
    bcFillArrowLists();
    bcFillMarkerList();
    bcDrawMaterialPage();
    bcDrawMaterialColours();
    bcFillMaterialList();
    bcSyncToolbars();
    return 0;
}

void bcCloseMaterialPanel(void)
{
    clearMaterialPageModified();
    bxCloseWindow(kPage);
    bcCloseTexPanels();
    bcCloseTexBrowser();
    bcCloseTexRegister();
    // The light window is not among kPanelWindows, so bcTogglePanels does not reach it. It is
    // closed here.
    if (open(kLight)) bxCloseWindow(kLight);
    bcCloseColorBar();
    bcCloseLinePanel();
    bcRightButtonA();
}

// Has no bcSyncToolbars of its own, because the two functions it calls end with one and by then
// the parameter window is closed.
void bcCloseTexPanels(void)
{
    bxCloseWindow(kTexParams);
    bcCloseTexBrowser();
    bcCloseTexRegister();
}

void bcCloseTexBrowser(void)
{
    bxCloseWindow(kBrowser);
    bcSyncToolbars();
}
void bcCloseTexRegister(void)
{
    bxCloseWindow(kRegister);
    bcSyncToolbars();
}

void bcTogglePanels(void)
{
    static int32_t menus[4] = {};
    static const char* const kMenus[4] = {"点入力", "表示属性表", "基本補正", "補助線"};
    for (int i = 0; i < 4; ++i)
        if (menus[i] == 0) menus[i] = menuId(kMenus[i]);
    bool hide = false;
    for (int32_t position = 1; position <= 7; ++position) hide = hide || open(bcPanelWindow(position));
    if (hide) {
        // All states are saved before the first window closes, since the closing functions change
        // what open() reports.
        for (int32_t position = 1; position <= 7; ++position)
            gS.hidden[static_cast<size_t>(position - 1)] = open(bcPanelWindow(position)) ? 1 : 0;
        bcCloseColorBar();
        bcRightButtonA();
        bcCloseLinePanel();
        bcRightButtonB();
        bcCloseTexPanels();
        bcCloseTexBrowser();
        bcCloseTexRegister();
        return;
    }
    // Runs only when none of the seven is open. Of the saved positions the first four are brought
    // back, the page first. Before any hide all are 0 and nothing opens.
    auto was = [](int32_t position) { return gS.hidden[static_cast<size_t>(position - 1)] != 0; };
    if (was(4)) bcOpenMaterialWindow();
    if (was(1)) bcOpenColorBar();
    if (was(2)) bcOpenFillPalette();
    if (was(3)) bcOpenLinePanel();
}

void bcPanelGroup(int32_t command)
{
    switch (command) {
    case 2:
        if (!shown(kPage)) {
            bcOpenMaterialWindow();
            bcOpenColorBar();
        } else {
            // The bar and the palette stay if the line panel still needs them. Command 3 does the
            // same with the page and the line panel exchanged.
            bcRightButtonB();
            bcCloseTexPanels();
            if (!shown(kLine)) {
                bcCloseColorBar();
                bcRightButtonA();
            }
        }
        break;
    case 3:
        if (!shown(kLine)) {
            bcOpenColorBar();
            bcOpenLinePanel();
        } else {
            bcCloseLinePanel();
            if (!shown(kPage)) {
                bcCloseColorBar();
                bcRightButtonA();
            }
        }
        break;
    case 4: bcTogglePanels(); break;
    case 5:
        bcOpenColorBar();
        bcOpenFillPalette();
        break;
    case 6:
        if (shown(kPage)) {
            bcRightButtonB();
            bcCloseTexPanels();
        } else {
            bcOpenMaterialPanel();
        }
        break;
    case 7: {
        // The pick reports its last window and event, which nobody needs when it is started from a
        // menu.
        int32_t window = 0, event = 0;
        bcMaterialPick(&window, &event);
        break;
    }
    case 8: bcOpenColorBar(); break;
    case 9: bcCloseColorBar(); break;
    case 10:
        if (shown(kFill)) {
            bcRightButtonA();
            if (!shown(kLine)) bcCloseColorBar();
        } else {
            bcOpenColorBar();
            bcOpenFillPalette();
        }
        break;
    case 11:
        // Closing takes the palette, the bar, the line panel and the texture windows along with
        // the page, whereas command 6 leaves the first three alone.
        if (shown(kPage)) bcCloseMaterialPanel();
        else bcOpenMaterialPanel();
        break;
    case 12:
        if (shown(kLine)) {
            bcCloseLinePanel();
            bcRightButtonA();
            bcCloseColorBar();
        } else {
            bcOpenColorBar();
            bcOpenFillPalette();
            bcOpenLinePanel();
        }
        break;
    case 13:
        if (shown(kBrowser)) bcCloseTexBrowser();
        else bcOpenTexBrowser();
        break;
    case 14:
        if (shown(kRegister)) bcCloseTexRegister();
        else bcOpenTexRegister();
        break;
    default: break;
    }
}

// ---- mode and refresh ----

int32_t bcPanelMode(void) { return gS.mode; }

void bcSetPanelMode(int32_t mode)
{
    if (mode != 1 && mode != 2) return;
    gS.mode = mode;
    setCurrentAttrSet(mode);
    // Only kinds that differ between the two sets are marked, so the next bcRefreshPanels redraws
    // what the switch really changes. The change lists count kinds from 70, hence kind - 70.
    for (int32_t kind = 70; kind < 100; ++kind) {
        const int64_t* a = attrSlot(1, kind);
        const int64_t* b = attrSlot(2, kind);
        if (!a || !b) continue;
        // The length comes from set 1's header: count 2 gives 3 words, or 24 bytes. It is bounded
        // by the slot's room. Since the header is compared too, differing counts alone mark the
        // kind.
        const int32_t words = std::min(std::abs(high(a)), attrSlotRoom(kind)) + 1;
        if (std::memcmp(a, b, static_cast<size_t>(words) * 8) != 0) bcAttrMarkChanged(kind - 70);
    }
    // The tool images are refreshed for mode 1 only, as the texture buttons show the colour of set
    // 1.
    if (mode == 1) bcRefreshToolImages();
}

void bcRefreshPanels(void)
{
    const std::vector<int32_t> listed = changedSlotsA();
    if (listed.empty()) {
        // Nothing changed: fit mode still shows the texture's sizes as fixed.
        const int32_t* fit = bcTexFitMode();
        if (gS.mode == 1 && fit && *fit == 1) bcShowFitSizes();
        return;
    }
    // Bit 1 is the fill palette, 2 the line panel, 4 the current colour, 8 the texture preview and
    // 16 the texture parameter panel. Kind 82 sets 8 and 16, so the preview is cleared and the
    // panel drawn again.
    int32_t flags = 0;
    for (int32_t slot : listed) {
        const int32_t kind = slot + 70;
        if (kind == 72) flags |= 1;
        else if (kind == 73 || kind == 76) flags |= 2;
        else if (kind == 74) flags |= 4;
        else if (kind == 75 || (kind >= 77 && kind <= 81)) flags |= 8;
        else if (kind == 82) flags |= 8 | 16;
        else if (kind == 83 || kind == 84) flags |= 16;
    }
    // Cleared before the drawing starts, so that a kind marked while the panels are drawn stays
    // listed for the next refresh.
    clearChangedSlotsA();
    // Without a test for shown, because this also keeps the bar's mode picture up to date.
    if (flags & 1) bcDrawFillPalette();
    if (flags & 2 && shown(kLine)) bcDrawLinePanel();
    if (flags & 4) {
        int32_t n = 0;
        bcPanelColorNo(&n);
        if (shown(kBar)) {
            bcUnmarkColourCell(gS.marked);
            gS.marked = n;
            bcMarkColourCell(n);
            bcDrawFillModePicture();
        } else {
            // Kept for a hidden bar too: bcDrawColorBar marks this entry when the bar is next
            // opened.
            gS.marked = n;
        }
        if (gS.mode == 1) bcPaintTexToolButtons();
    }
    if ((flags & (4 | 8 | 16)) != 0 && shown(kTexParams)) {
        bcClearTexPreview();
        if (flags & 16) bcDrawTexParamPanel();
    }
    // Any listed change redraws the page, even one of a kind that sets no flag above.
    if (shown(kPage)) {
        bcDrawMaterialColours();
        bcDrawMaterialPage();
    }
}

void bcSyncToolbars(void)
{
    const bool page = open(kPage);
    // On the tool bar one button stands for the bar, the palette and the line panel, so it stays
    // sunk while any of them is open.
    const bool colour = open(kBar) || open(kFill) || open(kLine);
    pressItems("TOOLBAR", "材質表", page);
    pressItems("TOOLBAR", "カラーパレット", colour);
    pressItems("TOOLBAR", "テクスチャ", page);
    char caption[64] = {};
    int32_t length = 0, menu = 0;
    bnDisplayCaption(caption, sizeof caption, &length);
    if (length <= 0) return;
    bnFindCommand(caption, length, &menu);
    if (menu == 0) return;
    auto check = [menu](const char* name, bool on) { followPanel(menu, name, on); };
    check("材質表", page);
    // In this menu the same item name follows the fill palette alone, unlike on the tool bar
    // above.
    check("カラーパレット", open(kFill));
    check("線種線幅", open(kLine));
    check("テクスチャー一覧", open(kBrowser));
    check("テクスチャー登録", open(kRegister));
}

void bcShowSetInPanels(int32_t set, const int32_t* stream, int32_t words)
{
    if (set != 1 && set != 2) return;
    // The attributes being edited are those of the stream alone.
    if (set == 2 && stream) bcAttrSetOff2();
    // The stream is read as 64-bit words, so it must be aligned for them although the parameter is
    // a 32-bit pointer.
    if (stream && words > 0) bcAttrSetFromStream(set, reinterpret_cast<const int64_t*>(stream), words);
    // Must follow the loading: it compares the two sets and marks the kinds that differ, which
    // bcRefreshPanels then draws.
    bcSetPanelMode(set);
    bcRefreshPanels();
}

void bcResetPanelDisplay(void)
{
    gS.marked = 0;
    gS.fillFirst = gS.lineFirst = gS.widthFirst = 0;
    bcDrawColorBar();
    bcDrawFillPalette();
    bcDrawLinePanel();
    bcDrawMaterialPage();
    bcDrawMaterialColours();
}

void bcApplyButtonState(int32_t on)
{
    if (!shown(kPage)) return;
    const char* t = "     反 映";
    bxDrawButtonCell(kPage, 1, 1, 1, 1, 0, t, static_cast<int32_t>(std::strlen(t)), 0, 0, on ? 1 : 4);
}

void bcShowLayerAttrs(int32_t record, int32_t)
{
    std::vector<int64_t> stream(kSetWords);
    int32_t words = 0;
    if (record > 0) bcGetRecordAttrs(record, stream.data(), kSetWords, &words);
    // Done for every call, so a record without attributes does not go on showing those of the one
    // before it.
    bcAttrSetOff2();
    if (words > 0) bcAttrSetFromStream2(stream.data(), words);
    bcSetPanelMode(2);
    bcSetDeferredApply(1);
    bcRefreshPanels();
}

void bcMaterialChanged(int32_t flag)
{
    if (flag == 0) return;
    // Only marks slots 1 to 17. Nothing is drawn until a later refresh.
    for (int32_t kind = 71; kind <= 87; ++kind) bcAttrMarkChanged(kind - 70);
}

int32_t bcRefreshToolImages(void)
{
    const int32_t lines = bcDrawLineTypeTools();
    bcPaintTexToolButtons();
    // The result tells of the line type images alone, since painting the texture buttons reports
    // nothing.
    return lines != 0 ? 1 : 0;
}

void bcPaintTexToolButtons(void)
{
    const int32_t menu = menuId("TOOLJ");
    if (menu == 0) return;
    constexpr const char* kItems[3] = {"テクスチャ", "テクスチャ２", "テクスチャ３"};
    int32_t items[3] = {};
    for (int i = 0; i < 3; ++i) {
        int32_t ids[1] = {}, found = 0, more = 0;
        bnFindItemsByName(menu, kItems[i], static_cast<int32_t>(std::strlen(kItems[i])), ids, 1, &found, &more);
        // All three items are looked up before any is coloured, so one missing item leaves the
        // others as they were.
        if (found < 1) return;
        items[i] = ids[0];
    }
    // The colour of set 1 as the item's every colour: the buttons show it.
    float rgb[3] = {};
    const int32_t saved = azerr;
    if (bcGetElemColor(rgb) != 0) {
        azerr = saved;
        return;
    }
    int32_t packed = 0;
    // Red goes into the lowest byte, then green, then blue, each cut off and held to 0 to 255. The
    // colour 1, 0.5, 0 gives 255, 127 and 0, packed as 0x007FFF.
    for (int k = 0; k < 3; ++k)
        packed |= static_cast<int32_t>(std::clamp(static_cast<int32_t>(rgb[k] * 255.0f), 0, 255)) << (8 * k);
    for (const int32_t item : items) bnSetItemColors(item, packed, packed, packed, packed);
    int32_t index = 0;
    bnWindowIndex(menu, &index);
    // The colours are set in any case, but painting needs a menu that has a window.
    if (index > 0)
        for (const int32_t item : items) bnPaintItemState(menu, item);
}

int32_t bcAttrCodeOfSlot(int32_t position)
{
    // Positions are offsets in 64-bit words from the slot of kind 71, so position 0 gives 71. A
    // position that is no slot's first word gives -1.
    const int64_t* base = attrSlot(1, 71);
    if (!base) return -1;
    for (int32_t kind = 70; kind < 100; ++kind) {
        const int64_t* s = attrSlot(1, kind);
        if (s && s - base == position) return kind;
    }
    return -1;
}

// Copies the wanted records one after another, in order of kind and not in the order of codes, so
// a code given twice is copied once. Capacity and count are in 64-bit words, so out needs room for
// twice as many 32-bit values.
int32_t bcCopyAttrs(int32_t set, const int32_t* codes, int32_t ncodes, int32_t* out, int32_t capacity, int32_t* count)
{
    *count = 0;
    if (set < 0 || set > 2) return 0;
    int32_t used = 0;
    for (int32_t kind = 70; kind < 100; ++kind) {
        const int64_t* s = attrSlot(set, kind);
        if (!s || std::find(codes, codes + ncodes, kind) == codes + ncodes) continue;
        const int32_t c = high(s);
        if (c < 1) continue;
        const int32_t words = std::min(c, attrSlotRoom(kind)) + 1;
        // A record is never split. The first one that does not fit ends the copy, even if a later,
        // shorter one would fit. Kinds 72 and 73 with counts 2 and 1 take 3 + 2 = 5 words.
        if (used + words > capacity) break;
        std::memcpy(out + 2 * used, s, static_cast<size_t>(words) * 8);
        used += words;
    }
    *count = used;
    return used;
}

int32_t bcCopyInputAttrs(const int32_t* codes, int32_t ncodes, int32_t* out, int32_t capacity, int32_t* count)
{
    return bcCopyAttrs(1, codes, ncodes, out, capacity, count);
}

// Waits for a click on a figure, loads its attributes into set 1 and shows them. Every way out of
// the loop is a break, so the guide pushed at the start is popped and the two pick buttons are
// released however it ends.
int32_t bcMaterialPick(int32_t* window, int32_t* event)
{
    azmGuidePush();
    azmGuideSetShow(4003);
    for (;;) {
        double point[3] = {};
        int32_t keys[8] = {}, got = 0;
        aqPick(window, event, point, keys, 8, &got);
        if (*event == kQuit || *event == kEvRightDown || *event == kEvLeftDouble || *event == kEvClose) break;
        // A click that hits nothing does not end the pick. The user can try again.
        if (*event != kEvLeftDown || got < 1 || keys[0] < 0) continue;
        int32_t ids[2] = {}, found = 0, cursor = 0;
        m_a4sf(keys[0], 5, ids, 2, &found, &cursor);
        // The first figure found through relation 5 is used in place of the picked one. Without
        // such a relation the picked figure itself counts.
        const int32_t figure = found > 0 ? ids[0] : keys[0];
        std::vector<double> attrs(400);
        int32_t words = 0;
        // The doubles serve only as 64-bit storage: the words are handed on bit for bit as
        // attribute records. If reading fails, set 1 keeps its contents and the pick still ends in
        // mode 1.
        if (A7Z2CHG(figure, attrs.data(), 400, &words) == 0 && words > 0)
            bcAttrSetFromStream1(reinterpret_cast<const int64_t*>(attrs.data()), words);
        bcSetPanelMode(1);
        bcRefreshPanels();
        break;
    }
    azmGuidePop();
    pressItems("TOOLJ", "材質取得", false);
    pressItems("TOOLJ", "材質取得２", false);
    return 0;
}

}  // extern "C"
