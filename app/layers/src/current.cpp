// The current layer and group of a kind, and the entries of the layer
// table: group and layer headers, cells, their widths and the splitters.
//
// Invariants
//  - Entries are drawn only while the table is shown, the redraw is not
//    suspended and the entry lies in the visible rows and columns.
//  - The current numbers of a kind lie in 0..count.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "db/coordsys.h"
#include "db/kindstate.h"
#include "db/readsettings.h"
#include "forms/cells.h"
#include "forms/fonts.h"
#include "hlwaz/numtext.h"
#include "hlwaz/sjis.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "layers/current.h"
#include "layers/layerhooks.h"
#include "layers/lists.h"
#include "materials/api.h"
#include "view/capture.h"
#include "view/drawmode.h"
#include "view/table.h"
#include "view/winaccess.h"
#include "window/backbuffer.h"
#include "window/tables.h"

using namespace kv::layers;

namespace {

constexpr int32_t kPane = 1;
constexpr int32_t kCellField = 1, kLayerField = 2, kGroupField = 3, kHeightField = 8, kLevelField = 9;

// The draw functions call this first and return when it is false, so they may be called at any
// time without a check of the table.
bool tableDrawable()
{
    const LayerTableState* t = b0LayerTableState();
    return t->shown != 0 && t->window == kTableWindow && !suspended();
}

// The floor height (words 1-2) or FL (3-4) of a group, 0 without one.
double floorValue(int32_t group, int32_t word)
{
    const int32_t floor = floorRecord(group);
    // A double fills the words word and word + 1, so word 3 is read only from a record of at least
    // 4 words. A shorter record gives 0.
    return floor != 0 && m_a4gdsz(floor) >= word + 1 ? m_a4gdd(floor, word) : 0.0;
}

// Measures the first cell of a field. A rectangle that cannot be had gives 0, which the callers
// turn into room for no characters.
int32_t cellWidth(int32_t field)
{
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (bxCellRectChecked(kTableWindow, kPane, field, 1, 1, &canvas, &l, &t, &r, &b, &font) != 0) return 0;
    return r - l;
}

// Figures filed in a cell (members of its entry chain).
int32_t cellFigures(int32_t cell);

}  // namespace

namespace kv::layers {

// The global azerr is put back after the call, so a failure shows only in the returned value and
// does not disturb an error the caller still holds.
int32_t setWorkPlaneOrigin(int32_t window, const double* point)
{
    const int32_t saved = azerr;
    const int32_t r = awSetPlaneOriginAbs(window, point);
    azerr = saved;
    return r;
}

// Fits a name into exactly w characters. A short name is padded with blanks, an empty one becomes
// all asterisks, and a long one is either abbreviated at its prefix or cut with a trailing
// underscore.
std::string headerText(const std::string& name, int32_t w, const char* prefix)
{
    std::string text(static_cast<size_t>(w), ' ');
    if (w <= 0) return text;
    if (name.empty()) return std::string(static_cast<size_t>(w), '*');
    if (static_cast<int32_t>(name.size()) <= w) {
        text.replace(0, name.size(), name);
        return text;
    }
    const size_t p = std::strlen(prefix);
    // A long name that starts with the prefix keeps its first letter and whatever follows the
    // prefix, so the distinguishing end survives. With prefix "LAYER" and w = 4, "LAYER12" becomes
    // "L_12". A result still longer than w is cut at w.
    if (name.compare(0, p, prefix) == 0) {
        const std::string shown = name.substr(0, 1) + "_" + name.substr(p);
        text.replace(0, std::min<size_t>(shown.size(), static_cast<size_t>(w)), shown, 0, static_cast<size_t>(w));
        return text;
    }
    text = name.substr(0, static_cast<size_t>(w));
    // When the check reports 4 at position w, the last two bytes are replaced instead of one. The
    // text stays w bytes long either way.
    if (m_aaachkn(name.data(), static_cast<int32_t>(name.size()), w) == 4 && w >= 2)
        text.replace(static_cast<size_t>(w - 2), 2, "__");
    else
        text[static_cast<size_t>(w - 1)] = '_';
    return text;
}

// Counts the figures of one cell or of a total entry. A number above its count stands for the
// whole range: with 3 layers, i = 4 sums layers 1 to 3 of group j. With both numbers above their
// counts the result is the grand total.
int32_t tableCount(int32_t i, int32_t j)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    const int32_t l0 = i > b->layerCount ? 1 : i, l1 = i > b->layerCount ? b->layerCount : i;
    const int32_t g0 = j > b->groupCount ? 1 : j, g1 = j > b->groupCount ? b->groupCount : j;
    int32_t total = 0;
    for (int32_t l = l0; l <= l1; ++l)
        for (int32_t g = g0; g <= g1; ++g) {
            // Reset for each pair, so that a cell found for one pair is not counted again for the
            // next.
            int32_t cell = 0;
            b0FindCell(k, b0GetLayerId(k, l), b0GetGroupId(k, g), &cell);
            total += cellFigures(cell);
        }
    return total;
}

int32_t tableColour(int32_t entry) { return tableColourIn(entry, 0); }

// Returns entry itself when the chosen palette holds it. Otherwise the highlight colour falls back
// to 11, the normal colour to 2 and everything else to 1.
int32_t tableColourIn(int32_t entry, int32_t number)
{
    // A number outside 0..2 selects no palette. The entry count is then 0 and the fallback below
    // applies to each entry.
    const kvui::HPALETTE palette =
        number >= 0 && number <= 2 ? myPalettes()[static_cast<size_t>(number)].handle : nullptr;
    const unsigned entries = palette ? kvui::GetPaletteEntries(palette, 0, 0, nullptr) : 0;
    if (entry >= 0 && static_cast<unsigned>(entry) < entries) return entry;
    switch (entry) {
    case kHighlightColour: return 11;
    case kNormalColour: return 2;
    default: return 1;
    }
}

}  // namespace kv::layers

namespace {

// Right-aligns the word: w = 8 gives three blanks and "total". Below 5 characters the text stays
// blank, since a cut word would mislead.
std::string totalText(int32_t w)
{
    std::string text(static_cast<size_t>(std::max(0, w)), ' ');
    if (w >= 5) text.replace(static_cast<size_t>(w - 5), 5, "total");
    return text;
}

void drawText(int32_t field, int32_t row, int32_t column, const std::string& text, int32_t fill, int32_t highlight)
{
    bxCellText(kTableWindow, kPane, field, row, column, fill, text.data(), static_cast<int32_t>(text.size()),
               tableColour(kTextColour));
    // Inversion works on what is already in the cell, so it has to follow the text.
    if (highlight == 1) bxInvertCell(kTableWindow, kPane, field, row, column);
}

// Reads the chain in pages of up to 100 ids and adds up the page sizes; the ids themselves are not
// used. Anything whose type is not 2 counts as 0.
int32_t cellFigures(int32_t cell)
{
    if (typeOf(cell) != 2) return 0;
    int32_t ids[100], n = 0, cursor = 0, total = 0;
    do {
        m_a4sbh(cell, 4, ids, 100, 1, &n, &cursor);
        total += std::max(0, n);
    } while (cursor != 0 && n > 0);
    // A page without entries also ends the loop, so a cursor that stays non-zero cannot keep it
    // running for ever.
    return total;
}

// The first element of a code in a stream of 4-byte words; -1 none.
int32_t findElement(const int32_t* s, int32_t length, int32_t code)
{
    for (int32_t at = 0; at + 2 <= length;) {
        const int32_t count = s[at + 1];
        // The count is compared with the pairs that still fit before it is used as a step.
        // Dividing the remainder, not doubling the count, avoids an overflow with a huge count. A
        // bad count ends the search as not found.
        if (count < 0 || count > (length - at - 2) / 2) return -1;
        // Only the low 16 bits, taken as signed, hold the code to compare.
        if (static_cast<int16_t>(s[at] & 0xffff) == code) return at;
        at += 2 + 2 * count;
    }
    return -1;
}

// The RGB of a colour element at at (indexed through "NORIXCOL", or three
// floats); false when it cannot be had.
bool elementColour(const int32_t* s, int32_t length, int32_t at, int32_t* rgb)
{
    // The words at + 2 to at + 5 are read below, which needs two pairs and six words within the
    // stream. An at of -1 from findElement ends here too, so callers can pass its result straight
    // on.
    if (at < 0 || s[at + 1] < 2 || at + 6 > length) return false;
    // A non-zero first value selects the palette index in the next word; zero means that three
    // floats follow.
    if (s[at + 2] != 0) return kv::materials::api().bcGetPaletteColors("NORIXCOL", s[at + 3], 1, rgb) == 0;
    for (int32_t k = 0; k < 3; ++k) {
        float f = 0;
        std::memcpy(&f, &s[at + 3 + k], 4);
        // Clamping does not remove a NaN, and converting one to an integer is undefined, so it is
        // refused first.
        if (!std::isfinite(f)) return false;
        // Values are held to 0..1 and the product is truncated: 0.5 gives 127, and 1.7 gives 255.
        rgb[k] = static_cast<int32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f);
    }
    return true;
}

int32_t setCurrent(int32_t kind, int32_t layer, int32_t group);

}  // namespace

extern "C" {

// Selects what the cells show: 0 the state of the target, with the current row and column
// highlighted; 1 figure counts with an extra total row and column; 2 and above a sample of colour
// and line.
int32_t LayerTableMode = 0;
// The element the cell states are asked for in mode 0 and the display keys in mode 3. With 0 the
// cells of mode 0 carry no state.
int32_t LayerTableTarget = 0;
int32_t LayerSelectBusy = 0;
int32_t CurLayerChanged = 0;
ExcludedLayerTable ExcludedLayerNames = {};

// Turns the current number into an id through the group list. A kind without a block gives 0, and
// the call itself still returns 0.
int32_t b0GetCurGroupId(int32_t kind, int32_t* id)
{
    const LayerGroupBlock* b = block(kind);
    *id = b ? listed(b->groupList, b->curGroup, b->groupCount) : 0;
    return 0;
}

int32_t b0GetCurLayerId(int32_t kind, int32_t* id)
{
    const LayerGroupBlock* b = block(kind);
    *id = b ? listed(b->layerList, b->curLayer, b->layerCount) : 0;
    return 0;
}
int32_t b0SheetCurGroupId(int32_t* id) { return b0GetCurGroupId(kKindSheet, id); }
int32_t b0DrawingCurGroupId(int32_t* id) { return b0GetCurGroupId(kKindDrawing, id); }
int32_t b0CurModelGroupId(int32_t* id) { return b0GetCurGroupId(kKindModel, id); }
int32_t b0GetSheetLayerId(int32_t* id) { return b0GetCurLayerId(kKindSheet, id); }
int32_t b0GetDrawingLayerId(int32_t* id) { return b0GetCurLayerId(kKindDrawing, id); }
int32_t b0GetModelLayerId(int32_t* id) { return b0GetCurLayerId(kKindModel, id); }

int32_t b0SetCurrent(int32_t kind, int32_t layer, int32_t group) { return setCurrent(kind, layer, group); }
int32_t b0SheetCurGroupSet(int32_t layer, int32_t group) { return setCurrent(kKindSheet, layer, group); }
int32_t b0DrawingCurGroupSet(int32_t layer, int32_t group) { return setCurrent(kKindDrawing, layer, group); }
int32_t b0ModelCurGroupSet(int32_t layer, int32_t group) { return setCurrent(kKindModel, layer, group); }

// Takes a group id, looks up its number and makes it current while keeping the current layer. An
// id that is not listed fails before anything changes.
int32_t b0SetCurGroup(int32_t kind, int32_t group)
{
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = b0KindBlock(k);
    int32_t n = 0;
    b0ggki(k, group, &n);
    if (!b || n == 0) return kv::fail(1);
    // Must be read before setCurrent overwrites it, because the column that loses the highlight
    // has to be redrawn as well.
    const int32_t old = b->curGroup;
    if (setCurrent(k, b->curLayer, n) != 0) return kv::fail(1);
    // While the redraw is suspended the new group is already stored; only the drawing and the hook
    // are left out.
    if (suspended()) return 0;
    if (k == CurDocKind) {
        b0DrawGroupHeader(0, old);
        b0DrawGroupHeader(0, n);
        const int32_t rows = b0LayerTableState()->rows;
        // Only the old and the new column change their fill, so the visible rows of these two are
        // redrawn and not the whole table.
        for (int32_t i = b->firstRow; i < b->firstRow + rows; ++i) {
            b0DrawCell(0, i, old);
            b0DrawCell(0, i, n);
        }
    }
    b0CrossLayerHook(3);
    return 0;
}
int32_t b0SheetSetCurGroup(int32_t group) { return b0SetCurGroup(kKindSheet, group); }
int32_t b0DrawingSetCurGroup(int32_t group) { return b0SetCurGroup(kKindDrawing, group); }
int32_t b0ModelGroupRemove(int32_t group) { return b0SetCurGroup(kKindModel, group); }

// The counterpart of b0SetCurGroup for layers: it keeps the current group and redraws the old and
// the new row over the visible columns.
int32_t b0SetCurLayer(int32_t kind, int32_t layer)
{
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = b0KindBlock(k);
    int32_t n = 0;
    b0glsi(k, layer, &n);
    if (!b || n == 0) return kv::fail(1);
    const int32_t old = b->curLayer;
    if (setCurrent(k, n, b->curGroup) != 0) return kv::fail(1);
    if (suspended()) return 0;
    if (k == CurDocKind) {
        b0DrawLayerHeader(0, old);
        b0DrawLayerHeader(0, n);
        const int32_t columns = b0LayerTableState()->columns;
        for (int32_t j = b->firstColumn; j < b->firstColumn + columns; ++j) {
            b0DrawCell(0, old, j);
            b0DrawCell(0, n, j);
        }
    }
    b0CrossLayerHook(3);
    return 0;
}
int32_t b0SheetSetCurLayer(int32_t layer) { return b0SetCurLayer(kKindSheet, layer); }
int32_t b0DrawingSetCurLayer(int32_t layer) { return b0SetCurLayer(kKindDrawing, layer); }
int32_t b0ModelSetCurLayer(int32_t layer) { return b0SetCurLayer(kKindModel, layer); }

// An unknown kind reports length 0, leaves the buffer untouched and still returns 0.
int32_t b0GroupName(int32_t kind, int32_t group, char* buffer, int32_t size, int32_t* length)
{
    switch (kindOf(kind)) {
    case kKindSheet: return b0SheetGroupName(group, buffer, size, length);
    case kKindDrawing: return b0DrawingGroupName(group, buffer, size, length);
    case kKindModel: return b0ModelGroupName(group, buffer, size, length);
    default: *length = 0; return 0;
    }
}

// A character takes 5 pixels after 2 pixels of margin, so a width of 64 holds 62 / 5 = 12. A width
// of 0 gives -2 / 5 = 0, so the result can size a string directly.
int32_t b0GroupCellChars(void) { return std::clamp((cellWidth(kGroupField) - 2) / 5, 0, kMaxName); }
int32_t b0LayerNameChars(void) { return std::clamp((cellWidth(kLayerField) - 2) / 5, 0, kMaxName); }

void b0DrawGroupHeader(int32_t highlight, int32_t n)
{
    if (!tableDrawable()) return;
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    // Columns are counted from 1 on the screen: with firstColumn 5, group 7 lies in column 3.
    // Numbers scrolled out of view are dropped on the next line.
    const int32_t column = n - b->firstColumn + 1;
    if (column < 1 || column > b0LayerTableState()->columns) return;
    const int32_t w = b0GroupCellChars();
    const int32_t group = b0GetGroupId(k, n);
    const char* prefix = k == kKindModel ? "GROUP" : k == kKindDrawing ? "ZUMEN" : "SHEET";
    std::string text(static_cast<size_t>(w), ' ');
    if (group != 0)
        text = headerText(groupName(group, 38), w, prefix);
    else if (LayerTableMode == 1 && n == b->groupCount + 1)
        text = totalText(w);
    // In mode 0 the highlight marks the current group, in mode 1 the total column.
    const bool current = (LayerTableMode == 0 && n == b->curGroup) || (LayerTableMode == 1 && n == b->groupCount + 1);
    const int32_t fill = current ? tableColour(kHighlightColour) : tableColour(kNormalColour);
    drawText(kGroupField, 1, column, text, fill, highlight);
    // Height and level exist only for the model kind, and they are left out while the target is a
    // non-zero partnerMaster.
    if (k != kKindModel || (partnerMaster != 0 && LayerTableTarget == partnerMaster)) return;
    // Unlike the name above, the values follow the current group in each mode.
    const int32_t valueFill = n == b->curGroup ? tableColour(kHighlightColour) : tableColour(kNormalColour);
    // The height starts at word 1 of the floor record and the level at word 3. A group without a
    // floor shows the value 0, a column without a group stays blank.
    for (const auto& [field, word] : {std::pair{kHeightField, 1}, std::pair{kLevelField, 3}}) {
        std::string value(static_cast<size_t>(w), ' ');
        if (group != 0 && w > 0) {
            int32_t count = 0;
            m_aaftoa2(floorValue(group, word), w, 0, value.data(), &count);
        }
        drawText(field, 1, column, value, valueFill, highlight);
    }
}

// Draws the row header in the same way as b0DrawGroupHeader draws a column header, with the total
// row just after the last layer in mode 1.
void b0DrawLayerHeader(int32_t highlight, int32_t n)
{
    if (!tableDrawable()) return;
    const LayerGroupBlock* b = b0KindBlock(CurDocKind);
    const int32_t row = n - b->firstRow + 1;
    if (row < 1 || row > b0LayerTableState()->rows) return;
    const int32_t w = b0LayerNameChars();
    const int32_t layer = b0GetLayerId(CurDocKind, n);
    std::string text(static_cast<size_t>(w), ' ');
    if (layer != 0)
        text = headerText(setName(layer, 40), w, "LAYER");
    else if (LayerTableMode == 1 && n == b->layerCount + 1)
        text = totalText(w);
    const bool current = (LayerTableMode == 0 && n == b->curLayer) || (LayerTableMode == 1 && n == b->layerCount + 1);
    drawText(kLayerField, row, 1, text, current ? tableColour(kHighlightColour) : tableColour(kNormalColour),
             highlight);
}

// Numbers are positions in the layer and group lists, not screen positions. Mode 1 ends in the
// count branch; the other modes build a four-character state text and add a colour bar or a
// sample.
void b0DrawCell(int32_t highlight, int32_t i, int32_t j)
{
    if (!tableDrawable()) return;
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    const LayerTableState* t = b0LayerTableState();
    const int32_t row = i - b->firstRow + 1, column = j - b->firstColumn + 1;
    if (row < 1 || row > t->rows || column < 1 || column > t->columns) return;
    kvui::HFONT font{};
    bxFontHandle(3, &font);
    const int32_t w = b0GroupCellChars();

    // The upper limits are one above the counts, so the total row, the total column and their
    // corner are included; tableCount takes such a number as the whole range.
    if (LayerTableMode == 1 && i >= 1 && j >= 1 && i <= b->layerCount + 1 && j <= b->groupCount + 1) {
        const int32_t total = tableCount(i, j);
        std::string text(static_cast<size_t>(w), ' ');
        int32_t count = 0;
        if (w > 0) m_aaitoa2(total, w, text.data(), &count);
        const bool isTotal = i > b->layerCount || j > b->groupCount;
        drawText(kCellField, row, column, text, isTotal ? tableColour(kHighlightColour) : tableColour(kNormalColour),
                 highlight);
        return;
    }
    int32_t index = 0, cell = 0;
    if (LayerTableMode == 0 && LayerTableTarget != 0) {
        b0FindCell(k, b0GetLayerId(k, i), b0GetGroupId(k, j), &cell);
        if (cell != 0) {
            const int32_t state = services().b0LayerStateOfFig(LayerTableTarget, cell);
            // A cell without figures shows state text 1, whatever state was returned for it.
            index = cellFigures(cell) == 0 ? 1 : cellStateIndex(state);
        }
    } else if (LayerTableMode >= 2) {
        b0FindCell(k, b0GetLayerId(k, i), b0GetGroupId(k, j), &cell);
        index = cell != 0 ? 1 : 0;
    }
    const bool current = LayerTableMode == 0 && (i == b->curLayer || j == b->curGroup);
    std::string text(static_cast<size_t>(std::max(0, w)), ' ');
    const char* state = kCellStateTexts[index];
    // Centres the four characters: w = 12 puts them at 4 to 7, w = 4 at 0. Narrower cells stay
    // blank.
    const int32_t at = w / 2 - 2;
    if (w >= 4 && at >= 0) text.replace(static_cast<size_t>(at), 4, state, 4);
    if (LayerTableMode < 2) {
        bxCellText(kTableWindow, kPane, kCellField, row, column,
                   current ? tableColour(kHighlightColour) : tableColour(kNormalColour), text.data(),
                   static_cast<int32_t>(text.size()), tableColour(kTextColour));
        // The bar is painted over the cell, so it has to come after the text call that fills the
        // background.
        if (cell != 0) b0DrawCellColour(cell, row, column);
    } else {
        const int32_t white[3] = {255, 255, 255};
        bxFillCellRgb(kTableWindow, kPane, kCellField, row, column, white);
        // A result of 1 means that no sample was drawn, and the state text stands in for it. For
        // index 0 the cell just stays white.
        if (index != 0 && b0DrawCellSample(cell, row, column) == 1)
            bxCellTextOnly(kTableWindow, kPane, kCellField, row, column, text.data(), static_cast<int32_t>(text.size()),
                           tableColour(kTextColour));
    }
    if (highlight == 1) bxInvertCell(kTableWindow, kPane, kCellField, row, column);
}

// Paints a bar 8 pixels wide at the left of the cell, 2 pixels in from its edges. Without a usable
// colour element 74 nothing is drawn.
void b0DrawCellColour(int32_t cell, int32_t row, int32_t column)
{
    int32_t s[kAttrWords], n = 0;
    b0GetItemData(cell, s, kAttrWords, &n);
    int32_t rgb[3];
    if (!elementColour(s, n, findElement(s, n, 74), rgb)) return;
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (bxCellRectChecked(kTableWindow, kPane, kCellField, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return;
    myFillRectRgb(canvas, l + 2, t + 2, 8, std::max(0, b - t - 4), rgb);
}

// Returns 0 once the sample is drawn and 1 in every other case, which b0DrawCell uses to choose
// the text. Without any attributes the sample is black with line type 1.
int32_t b0DrawCellSample(int32_t cell, int32_t row, int32_t column)
{
    if (cell == 0) return 1;
    int32_t rgb[3] = {0, 0, 0};
    int32_t lineType = 1;
    bool haveColour = false, haveLine = false;
    // Fills only what is still unset, so the order of the calls decides the precedence. Colour and
    // line type are settled separately and may come from different sources.
    auto take = [&](const int32_t* s, int32_t n) {
        if (!haveColour) haveColour = elementColour(s, n, findElement(s, n, 74), rgb);
        if (!haveLine) {
            const int32_t at = findElement(s, n, 73);
            if (at >= 0 && s[at + 1] >= 1) {
                lineType = s[at + 2];
                haveLine = true;
            }
        }
    };
    // In mode 3 the display keys for the target come first; the cell's own data then supplies only
    // what they lack.
    if (LayerTableMode == 3 && LayerTableTarget != 0) {
        std::vector<int32_t> keys(500);
        int32_t n = 0;
        if (kv::layers::layerDisplayHooks().aoElemDispKeys(LayerTableTarget, cell, keys.data(), 500, &n) == 0)
            take(keys.data(), std::clamp(n, 0, 500));
    }
    int32_t s[kAttrWords], n = 0;
    b0GetItemData(cell, s, kAttrWords, &n);
    take(s, n);
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t l = 0, t = 0, r = 0, b = 0;
    if (bxCellRectChecked(kTableWindow, kPane, kCellField, row, column, &canvas, &l, &t, &r, &b, &font) != 0) return 1;
    int32_t x = l + 1, width = r - l - 2;
    const int32_t y = t + 1, height = b - t - 2;
    // The sample is at most 80 pixels wide and centred: a room of 100 moves x by 10.
    if (width > 80) {
        x += (width - 80) / 2;
        width = 80;
    }
    // Has to precede the buffer size below, which relies on positive dimensions.
    if (width < 1 || height < 1) return 1;
    int32_t background[3] = {0, 0, 0};
    kv::materials::api().bcGetPaletteColors("NORIXCOL", kv::materials::api().ViewBackColour(), 1, background);
    // The buffer takes 64 bytes plus 4 for each pixel: 80 by 10 pixels need 3264.
    const int32_t room = 64 + width * height * 4;
    std::vector<unsigned char> dib(static_cast<size_t>(room));
    if (kv::materials::api().bcjlimg(rgb, lineType, width, height, background, dib.data(), room) != 0) return 1;
    return myStretchDib(canvas, x, y, width, height, 0, 0, width, height, dib.data(), 0) == 0 ? 0 : 1;
}

// A first number of 0 selects headers: with firstGroup 0 the layer headers are drawn, with
// firstLayer 0 the group headers, and with both 0 nothing. Entries out of view are skipped by the
// draw functions themselves.
void b0RedrawTableRange(int32_t firstLayer, int32_t lastLayer, int32_t firstGroup, int32_t lastGroup)
{
    if (firstLayer > 0 && firstGroup > 0) {
        for (int32_t i = firstLayer; i <= lastLayer; ++i)
            for (int32_t j = firstGroup; j <= lastGroup; ++j) b0DrawCell(0, i, j);
    } else if (firstLayer > 0) {
        for (int32_t i = firstLayer; i <= lastLayer; ++i) b0DrawLayerHeader(0, i);
    } else if (firstGroup > 0) {
        for (int32_t j = firstGroup; j <= lastGroup; ++j) b0DrawGroupHeader(0, j);
    }
}

// Finds the pixel width for the longest name, of the layers for which = 1 and of the groups
// otherwise. The start values act as a minimum of 10 and 6 characters, which is 54 and 34 pixels.
int32_t b0AutoColumnWidth(int32_t which)
{
    const int32_t k = CurDocKind;
    const LayerGroupBlock* b = b0KindBlock(k);
    size_t longest = which == 1 ? 10 : 6;
    if (which == 1) {
        for (int32_t n = 1; n <= b->layerCount; ++n) longest = std::max(longest, setName(b0GetLayerId(k, n), 40).size());
    } else {
        for (int32_t n = 1; n <= b->groupCount; ++n)
            longest = std::max(longest, groupName(b0GetGroupId(k, n), 40).size());
    }
    // Fits the division in b0LayerNameChars and b0GroupCellChars: 12 characters give 64 pixels,
    // and (64 - 2) / 5 is 12 again.
    return static_cast<int32_t>(longest) * 5 + 4;
}

// Returns the number of the splitter within 4 pixels of x, or 0. Splitter 1 bounds the layer
// names; splitter k above 1 is the right edge of group column k - 1.
int32_t b0SplitterHit(int32_t x, int32_t y, int32_t* splitterX, int32_t* minX, int32_t* maxX, int32_t* top,
                      int32_t* bottom)
{
    const LayerTableState* t = b0LayerTableState();
    if (t->window != kTableWindow) return 0;
    kvui::Hwnd canvas{};
    kvui::HFONT font{};
    int32_t gl = 0, gt = 0, gr = 0, gb = 0, bl = 0, bt = 0, br = 0, bb = 0, ll = 0, lt = 0, lr = 0, lb = 0;
    if (bxCellRectChecked(kTableWindow, kPane, kGroupField, 1, 1, &canvas, &gl, &gt, &gr, &gb, &font) != 0) return 0;
    // The splitters reach down to the lowest header row: the level row for the model kind, the
    // first cell row otherwise. If that cell cannot be had, the bottom of the group header is
    // used.
    const int32_t lowField = CurDocKind == kKindModel ? kLevelField : kCellField;
    if (bxCellRectChecked(kTableWindow, kPane, lowField, 1, 1, &canvas, &bl, &bt, &br, &bb, &font) != 0) bb = gb;
    if (bxCellRectChecked(kTableWindow, kPane, kLayerField, 1, 1, &canvas, &ll, &lt, &lr, &lb, &font) != 0) ll = 0;
    *top = gt;
    *bottom = bb;
    if (y < gt - 4 || y > bb + 4) return 0;
    const int32_t columnWidth = gr - gl;
    // There is one splitter more than there are columns, because the left edge of the first column
    // counts too.
    for (int32_t k = 1; k <= t->columns + 1; ++k) {
        // All columns share the width of the first, so the edges are computed, not queried. With
        // gl = 100 and a width of 50, splitter 3 lies at 199; the block below then gives splitterX
        // 150, the left edge of column 2, with limits 184 and 354.
        const int32_t sx = gl - 1 + (k - 1) * columnWidth;
        if (std::abs(x - sx) > 4) continue;
        if (k == 1) {
            *splitterX = sx;
            *minX = ll + 65;
            *maxX = ll + 215;
        } else {
            *splitterX = gl + (k - 2) * columnWidth;
            *minX = *splitterX + 34;
            *maxX = *splitterX + 204;
        }
        return k;
    }
    return 0;
}

// Compares byte for byte, so case and inner blanks matter. Equal lengths of at most 40 are
// required before the bytes are compared, and at most 10 entries are looked at.
int32_t b0IsExcludedName(const char* name, int32_t length)
{
    length = nameLength(name, length);
    const int32_t count = std::clamp(ExcludedLayerNames.count, 0, 10);
    for (int32_t i = 0; i < count; ++i)
        if (ExcludedLayerNames.lengths[i] == length && length <= 40 &&
            std::memcmp(ExcludedLayerNames.names[i], name, static_cast<size_t>(length)) == 0)
            return 1;
    return 0;
}

int32_t b0IsExcludedLayer(int32_t layer)
{
    const std::string name = setName(layer, 40);
    // A layer without a name is never excluded, whatever the table holds.
    return name.empty() ? 0 : b0IsExcludedName(name.data(), static_cast<int32_t>(name.size()));
}

int32_t b0IsExcludedModelLayer(int32_t n) { return b0IsExcludedLayer(b0GetLayerId(kKindModel, n)); }

}  // extern "C"

namespace {

// The common path of the functions that set a current layer or group. It checks the numbers,
// carries the frame, floor and windows over to the new group if the kind is the one shown, and
// only then stores the numbers.
int32_t setCurrent(int32_t kind, int32_t layer, int32_t group)
{
    const int32_t k = kindOf(kind);
    LayerGroupBlock* b = b0KindBlock(k);
    // Zero is allowed and means none is current. The check stands before all side effects, so a
    // refused call changes nothing.
    if (!b || layer < 0 || layer > b->layerCount || group < 0 || group > b->groupCount) return kv::fail(1);
    if (k == CurDocKind) {
        // A group takes effect only together with a layer. If either number is 0, both ids count
        // as 0 and the work frame is restored below.
        const bool wasCurrent = b->curLayer >= 1 && b->curGroup >= 1;
        const int32_t oldGroup = wasCurrent ? b0GetGroupId(k, b->curGroup) : 0;
        const bool isCurrent = layer >= 1 && group >= 1;
        const int32_t newLayer = isCurrent ? b0GetLayerId(k, layer) : 0;
        const int32_t newGroup = isCurrent ? b0GetGroupId(k, group) : 0;
        int32_t cell = 0;
        b0FindCell(k, newLayer, newGroup, &cell);
        // Moving from layer 2 to 3 within one group skips the floor and the coordinate system,
        // since both belong to the group.
        if (newGroup != oldGroup) {
            if (k == kKindModel) {
                const double before = oldGroup ? floorValue(oldGroup, 1) : 0.0;
                const double after = newGroup ? floorValue(newGroup, 1) : 0.0;
                // Two groups on floors of equal height leave the hook uncalled.
                if (before != after || std::isnan(before) || std::isnan(after))
                    kv::materials::api().bcFollowFloorHeight(before, after);
            }
            int32_t cs = 0, previous = 0;
            // If the group yields no coordinate system, the one in use stays. The work frame
            // returns only when no group is current.
            if (newGroup != 0 && b0GroupCoordSys(k, newGroup, &cs) == 0) {
                a7SwapCoordSystem(cs, &previous);
                a7SetReadFrame(cs, 0);
                if (k == kKindModel && bwGetDbWorkValue() == 1) {
                    // The windows are listed in portions of up to 100; the cursor returns to 0
                    // after the last one.
                    int32_t list[100], n = 0, cursor = 0;
                    do {
                        awEnumWins14(list, 100, &n, &cursor);
                        for (int32_t w = 0; w < n; ++w) {
                            int32_t winKind = 0, mode = 0;
                            awGetWinKind(list[w], &winKind);
                            if (winKind < 3) continue;
                            double plane[12] = {};
                            awGetWorkPlane(list[w], plane);
                            // The new origin keeps the first two values of the window's plane and
                            // sets the third to 0.
                            const double origin[3] = {plane[0], plane[1], 0.0};
                            awGetDrawMode(list[w], &mode);
                            // A window in mode 0 is switched to 3 while its origin is set, then
                            // given -1 and redrawn. Windows in other modes keep their mode and are
                            // not redrawn here.
                            if (mode == 0) awSetDrawMode(list[w], 3);
                            setWorkPlaneOrigin(list[w], origin);
                            if (mode == 0) {
                                awSetDrawMode(list[w], -1);
                                awRedrawWin(list[w]);
                            }
                        }
                    } while (cursor != 0);
                }
            } else if (newGroup == 0) {
                int32_t frame = 0;
                a7GetWorkFrame(&frame);
                a7SwapCoordSystem(frame, &previous);
                a7SetReadFrame(frame, 0);
            }
        }
        if (isCurrent && cell != 0) kv::layers::layerDisplayHooks().aoDispPrepare(cell);
    }
    // Stored only now, because the code above still needs the old group from the block.
    b->curLayer = layer;
    b->curGroup = group;
    // These calls come after the store, so whatever they read from the block is already the new
    // selection.
    if (k == CurDocKind) {
        if (layer >= 1 && group >= 1) services().cwShowCurCellAttrs();
        kv::layers::layerTableHooks().b0LayerToolbarSync();
    }
    return 0;
}

}  // namespace
