// The parts list window and its class list: the layout for a list kind, a
// size and a view, opening and closing, the current class, the part size
// of the scale panel and the handler of their events.
#include "parts/listwindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cmdlang/hostloop.h"
#include "cmdlang/programs.h"
#include "cmdlang/programstack.h"
#include "figset/services.h"
#include "forms/cells.h"
#include "forms/defining.h"
#include "forms/events.h"
#include "forms/opening.h"
#include "forms/painting.h"
#include "forms/scrolling.h"
#include "hlwad/takes.h"
#include "hlwad/worklevel.h"
#include "hlwa4/fileio.h"
#include "hlwaz/codepage.h"
#include "hlwaz/libreset.h"
#include "hlwaz/sjis.h"
#include "menus/menudb.h"
#include "menus/menuwin.h"
#include "hlwaz/status.h"
#include "internal.h"
#include "materials/api.h"
#include "parts/api.h"
#include "parts/command.h"
#include "parts/current.h"
#include "parts/keys.h"
#include "parts/listflows.h"
#include "parts/names.h"
#include "parts/paramtable.h"
#include "parts/placement.h"
#include "parts/pictures.h"
#include "parts/slots.h"
#include "shell/config.h"
#include "shell/dialogs.h"
#include "shell/driver.h"
#include "shell/undo.h"
#include "window/events.h"

// Kinds 0 to 8 as the code tests them. Kind 4 shows only the class list, kinds 0, 5 and 8 can
// choose a database file, and 0 to 4 have the point-input strip.
int32_t abListKind = 0;
int32_t abCurrentDbPart = 0;
int32_t abPointInputMode = 1;
// Nonzero makes listClick refuse a part for which apcpts gives a nonzero value.
int32_t abReplacePointCheck = 0;
// Nonzero lets classes of reserved kind 2 into the lists and makes listClick ask for the parameter
// table with flag 1.
int32_t abListOpenings = 0;
AbListLayout abListLayout = {4, 2, 1, 5, 20, 20};
// Width and height of the picture cells, kept while the name view is shown. abLayoutPartsList(2)
// rebuilds the image view from them.
int32_t abSavedCellSize[2] = {0, 0};
PartsListStateRecord PartsListState = {};

namespace {

using kv::parts::closeIfOpen;
using kv::parts::windowOpen;

constexpr int32_t kList = 3, kSecond = 63, kClasses = 6, kSide = 5, kParamTable = 290, kParamList = 285,
                  kScalePanel = 20;
constexpr int32_t kRow = 20;
constexpr int32_t kVerticalBar = 11;  // the control kind of the grid's scroll bar
constexpr int32_t kWorkWords = 300000;
constexpr int32_t kEvPopupItem = 19;
constexpr int32_t kNameCell = 4;  // the name view's text offset and margin
constexpr const char* kRoutine = "ABMHYO";

// The open item is a class unless it is the directory itself (no class current).
bool hasClass(const PartsDirCache* c)
{
    // A null cache counts as having no class, so results of dirCache can be passed in unchecked.
    return c != nullptr && c->openItem != 0 && c->openItem != c->directory && c->openItemIndex != 0;
}

int32_t listWindow() { return windowOpen(kList) ? kList : windowOpen(kSecond) ? kSecond : 0; }

// The grid's cells and geometry.
struct Field {
    int32_t x = 0, y = 0, width = 0, height = 0, rows = 0, columns = 0, insetX = 0, insetY = 0, cellWidth = 0,
            cellHeight = 0, font = 0;
};
Field fieldOf(int32_t window, int32_t pane, int32_t field)
{
    Field f;
    bxFieldGeometry(window, pane, field, &f.x, &f.y, &f.width, &f.height, &f.rows, &f.columns, &f.insetX, &f.insetY,
                    &f.cellWidth, &f.cellHeight, &f.font);
    return f;
}
int32_t defineField(int32_t window, int32_t pane, int32_t field, const Field& f)
{
    return bxDefineField(window, pane, field, f.x, f.y, f.width, f.height, f.rows, f.columns, f.insetX, f.insetY,
                         f.cellWidth, f.cellHeight, f.font);
}

// A picture height of 0 is the only mark of the name view, so code that sets abImageHeight also
// chooses the view.
bool nameView() { return abImageHeight == 0; }

int32_t classIndexOf(int32_t kind, int32_t slot)
{
    const PartsDirCache* c = kv::parts::dirCache(kind, slot);
    return c != nullptr ? c->classIndex : 0;
}

int32_t partsCount(int32_t kind, int32_t slot)
{
    const PartsDirCache* c = kv::parts::dirCache(kind, slot);
    if (!hasClass(c)) return 0;
    return static_cast<int32_t>(kv::parts::relatedAll(c->openItem, kv::parts::kMembers).size());
}

int32_t classCount(int32_t kind, int32_t slot)
{
    // Counting goes through classesFrom so that hidden classes are left out just as in the painted
    // list. The buffer limits the count to 4096.
    std::vector<int32_t> ids(4096);
    return kv::parts::classesFrom(kind, slot, 0, ids.data(), static_cast<int32_t>(ids.size()));
}

int32_t slotDb(int32_t kind, int32_t slot)
{
    const PartsDirCache* c = kv::parts::dirCache(kind, slot);
    return c != nullptr ? c->database : 0;
}

void setGridScroll(int32_t window)
{
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    int32_t record[3];
    // The record holds total rows, visible rows and first row. PartsListState must already have
    // visibleParts and firstPart up to date, since both are read here.
    kv::parts::gridScrollRecord(partsCount(kind, slot), std::max(abListLayout.columns, 1),
                                PartsListState.list.visibleParts, PartsListState.list.firstPart, record);
    if (window != 0) bxSetScrollBar(window, 2, 1, record);
}

void writePointInput(int32_t window)
{
    const char* label = kv::parts::pointInputLabel(abPointInputMode);
    bxCellTextFill(window, 3, 4, 1, 1, label, static_cast<int32_t>(std::strlen(label)), 1);
}

// The grid's part pictures (whole list: the header cells too).
int32_t paintList(int32_t window, int32_t mode)
{
    // Mode 0 also writes the title, the class name and the view symbol; other modes repaint the
    // grid alone. Without an open list window there is nothing to do and the result is 0.
    if (window == 0) return 0;
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    if (mode == 0) {
        const char* title = kind == 1 ? "内部部品" : nullptr;
        char name[261];
        int32_t length = 0;
        if (title == nullptr) {
            abSlotFileName(slot, name, 260, &length);
            title = name;
        } else {
            length = static_cast<int32_t>(std::strlen(title));
        }
        bxCellTextFill(window, 1, 7, 1, 1, title, std::max(length, 0), 116);
        const PartsDirCache* c = kv::parts::dirCache(kind, slot);
        char cls[24];
        int32_t n = 0;
        if (hasClass(c) && abGetItemName(c->openItem, cls, 24, &n) == 0)
            bxCellTextFill(window, 1, 1, 1, 1, cls, n, 116);
        bxdspa(window, 1, 8, 1, 1, nameView() ? "t022" : "t023");
    }
    bxPaintField(window, 1, 2);
    const Field g = fieldOf(window, 1, 2);
    const int32_t cells = g.rows * g.columns;
    std::vector<int32_t> ids(static_cast<size_t>(std::max(cells, 0)));
    const int32_t n = kv::parts::partsFrom(kind, slot, PartsListState.list.firstPart, ids.data(), cells);
    // partsShown is what listClick later uses to tell a filled cell from an empty one, so it
    // follows each repaint.
    PartsListState.list.partsShown = n;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t row = i / std::max(g.columns, 1) + 1, column = i % std::max(g.columns, 1) + 1;
        Hwnd canvas{};
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        kvui::HFONT font{};
        if (bxCellRectChecked(window, 1, 2, row, column, &canvas, &left, &top, &right, &bottom, &font) != 0) continue;
        const int32_t st = abcimg(ids[size_t(i)], abListViewKind, abViewRelation(abListViewKind), window, left + 2,
                                  top + 2, right - 2, bottom - 2, 2, 0, 125, 116);
        if (st != 0) return st;
    }
    // Painting the field removed the highlight, so the chosen cell is inverted again. Row 0 means
    // no cell is chosen.
    if (PartsListState.list.partRow > 0)
        bxInvertCell(window, 1, 2, PartsListState.list.partRow, PartsListState.list.partColumn);
    return 0;
}

void clearCurrentPart()
{
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    abCurrentPart = 0;
    abCurrentPartKind = 0;
    abCurrentDbPart = 0;
}

// After a change of class, parts kind or file.
void resetList(int32_t window)
{
    // The first part and the chosen cell are zeroed before the scroll bar and the painting read
    // them; otherwise the new class would open at the old position with a cell inverted that
    // nobody chose. The painting comes last and in mode 0, because title and class name change
    // too.
    PartsListState.list.firstPart = 0;
    PartsListState.list.partRow = PartsListState.list.partColumn = 0;
    setGridScroll(window);
    abSelectPart(0);
    clearCurrentPart();
    closeIfOpen(kParamTable);
    abClosePopupWindow();
    paintList(window, 0);
}

// The class list's names from the first shown class.
int32_t paintClasses()
{
    if (!windowOpen(kClasses)) return 0;
    const Field g = fieldOf(kClasses, 1, 1);
    const int32_t cells = std::max(g.rows * g.columns, 0);
    std::vector<int32_t> ids(static_cast<size_t>(cells));
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    const int32_t n = kv::parts::classesFrom(kind, slot, PartsListState.list.firstClass, ids.data(), cells);
    PartsListState.list.classesShown = n;
    // Set again below only if the open class is on the shown page; after scrolling it out of view
    // the row stays 0 and there is no cell to invert back.
    PartsListState.list.classRow = PartsListState.list.classColumn = 0;
    const PartsDirCache* c = kv::parts::dirCache(kind, slot);
    // Runs over the cells and not just the names, so that cells after the last class are
    // overwritten with empty text. name is left unset for them, which works because length is 0.
    for (int32_t i = 0; i < cells; ++i) {
        const int32_t row = i / std::max(g.columns, 1) + 1, column = i % std::max(g.columns, 1) + 1;
        char name[24];
        int32_t length = 0;
        if (i >= n || abGetItemName(ids[size_t(i)], name, 24, &length) != 0) length = 0;
        bxCellTextBoxed(kClasses, 1, 1, row, column, 125, name, std::min(length, 16), 116, 125, 124, 123);
        if (i < n && c != nullptr && ids[size_t(i)] == c->openItem) {
            bxInvertCell(kClasses, 1, 1, row, column);
            PartsListState.list.classRow = row;
            PartsListState.list.classColumn = column;
        }
    }
    return 0;
}

// The list's choice of a parts-database file (list kinds 0, 5 and 8): the
// file opened read-only in the slot and its parts shown.
int32_t chooseDbFile(int32_t window)
{
    if (abListKind != 0 && abListKind != 5 && abListKind != 8) return 0;
    char path[261];
    int32_t length = 0;
    const int32_t chosen = abfinp(path, 260, &length);
    if (chosen == 1) return 0;
    if (chosen != 0) return chosen * 1000 + 8;
    const int32_t slot = abGetDbSlot();
    abSetPartsKind(2);
    // A file already open in the slot is closed first. An answer of 1 from the close ends the
    // choice quietly; other codes are reported through azerr.
    if (classIndexOf(2, slot) != 0) {
        const int32_t closed = abCloseDbSlot(slot, "CANCEL");
        if (closed == 1) return 0;
        if (closed != 0) return azerr * 1000 + 2;
    }
    if (abOpenDbSlot(slot, path, length, 1) != 0) return azerr * 1000 + 2;
    abSetPartsKind(2);
    // The scope can be set only now, since the database number is known after the opening. A class
    // is made current before resetList, which paints its name and parts.
    kv::parts::DbScope scope(slotDb(2, slot));
    abEnsureCurrentClass(2, slot);
    resetList(window);
    return 0;
}

// The scale panel drawn whole by the placements' panel handler.
void refreshScalePanel()
{
    int32_t source = kScalePanel, event = 0, row = 0;
    kv::parts::api().absinp(&source, &event, &row);
}

// Image view and name view swapped: the list closed, laid out again and reopened.
int32_t switchView(int32_t window)
{
    if (window == kSecond) return 0;
    // The list is closed before the layout changes and reopened after it. The negative window
    // number keeps the current part through the switch.
    closeIfOpen(kList);
    abLayoutPartsList(2);
    return abShowPartsList(-kList, abListKind);
}

void cyclePointInput(int32_t window)
{
    if (abGetDbSlot() == 4) return;
    // The clicks go 2, 0, 1, 2 and so on; a value outside that range goes to 1, the initial mode.
    // With slot 4 the mode cannot be changed here.
    abPointInputMode = abPointInputMode == 2 ? 0 : abPointInputMode == 0 ? 1 : abPointInputMode == 1 ? 2 : 1;
    writePointInput(window);
}

}  // namespace

namespace kv::parts {

bool windowOpen(int32_t window)
{
    int32_t state = 0;
    bxWindowOpenState(window, &state);
    return state != 0;
}

void closeIfOpen(int32_t window)
{
    if (windowOpen(window)) bxCloseWindow(window);
}

void gridScrollRecord(int32_t parts, int32_t columns, int32_t visibleCells, int32_t firstPart, int32_t record[3])
{
    const int32_t c = std::max(columns, 1);
    // One cell more than the parts is counted, so that an empty cell for a new name can be
    // scrolled to. With 4 columns, 7 parts need (7 + 1 + 3) / 4 = 2 rows, but 8 parts need 3.
    record[0] = (std::max(parts, 0) + 1 + c - 1) / c;
    record[1] = visibleCells / c;
    record[2] = firstPart / c;
}

// Keeps the last page full: 10 rows with 4 visible allow first row 6 at most, so 8 becomes 6. When
// fewer rows exist than are visible the difference is negative and the result is 0.
int32_t limitFirstRow(const int32_t record[3]) { return std::max(0, std::min(record[2], record[0] - record[1])); }

bool listedClass(const char* name, int32_t length)
{
    const int32_t reserved = abIsReservedClass(name, length);
    // Windows and doors are listed only while openings are placed.
    return reserved == 0 || (reserved == 2 && abListOpenings != 0);
}

// Both first and capacity count listed classes only, after hidden and unreadable ones are passed
// over. With first 2, the third listed class becomes ids[0]. The scroll position, the cell numbers
// and the clicks all rely on this same order.
int32_t classesFrom(int32_t kind, int32_t slot, int32_t first, int32_t* ids, int32_t capacity)
{
    const PartsDirCache* c = dirCache(kind, slot);
    if (c == nullptr || c->directory == 0 || capacity <= 0) return 0;
    DbScope scope(c->database);
    int32_t n = 0, seen = 0;
    for (const int32_t cls : relatedAll(c->directory, kMembers)) {
        char name[24];
        int32_t length = 0;
        if (abGetItemName(cls, name, 24, &length) != 0) continue;
        if (!listedClass(name, length)) continue;
        if (seen++ < first) continue;
        ids[n++] = cls;
        if (n >= capacity) break;
    }
    return n;
}

int32_t partsFrom(int32_t kind, int32_t slot, int32_t first, int32_t* ids, int32_t capacity)
{
    const PartsDirCache* c = dirCache(kind, slot);
    if (!hasClass(c) || capacity <= 0) return 0;
    DbScope scope(c->database);
    const std::vector<int32_t> all = relatedAll(c->openItem, kMembers);
    int32_t n = 0;
    // A part list has no filter, so first is a plain index into the class's members; a negative
    // one is taken as 0 and one past the end gives no parts.
    for (size_t i = size_t(std::max(first, 0)); i < all.size() && n < capacity; ++i) ids[n++] = all[i];
    return n;
}

const char* pointInputLabel(int32_t mode)
{
    return mode == 0 ? "１点入力(面上補正無)" : mode == 1 ? "１点入力(面上補正)" : "３点指定";
}

void resetListWindow()
{
    // State added to the globals above has to be reset here too, with the same start values, or it
    // would survive a library reset.
    abListKind = 0;
    abCurrentDbPart = 0;
    abPointInputMode = 1;
    abReplacePointCheck = 0;
    abListOpenings = 0;
    abListLayout = {4, 2, 1, 5, 20, 20};
    abSavedCellSize[0] = abSavedCellSize[1] = 0;
    PartsListState = {};
}

}  // namespace kv::parts

// Returns 0 with the path, 1 when the user cancels, 2 when the folder setting cannot be read, and
// otherwise the dialog's status x 1000 + 8. length stays 0 unless a path is returned, and it
// counts bytes.
int32_t abfinp(char* path, int32_t size, int32_t* length)
{
    *length = 0;
    const int32_t key = b1ConfigKeyIndex("BUHINDIR", 8);
    char folder[261] = {};
    int32_t n = 0;
    if (key < 0 || b1ConfigValueAt(key, 0, folder, 259, &n) != 0) return 2;
    folder[n] = 0;
    for (;;) {
        int32_t got = 0;
        // A file a maintenance command holds for writing is chosen as one to write.
        const bool writing = (kv::parts::writeSessionFlags() & 1) != 0;
        const int32_t st = writing ? saveFileDialogDefault(1001, 0, folder, "", path, size, &got)
                                   : openFileDialogDefault(1, 0, folder, path, size, &got);
        if (st == 1 || (st == 0 && got <= 0)) return 1;
        if (st != 0) return st * 1000 + 8;
        // The last separator, never the second byte of a double-byte character.
        size_t cut = std::string_view::npos;
        // In Shift-JIS a second byte may be 0x5C, the code of the backslash; 表 is 0x95 0x5C. A
        // pair is therefore stepped over whole, as a plain search for the last separator could cut
        // inside a character.
        for (int32_t i = 0; i < got;) {
            if (m_aaachk(path + i) == 3) {
                i += 2;
                continue;
            }
            if (path[i] == '\\' || path[i] == '/') cut = static_cast<size_t>(i);
            ++i;
        }
        const std::string_view chosen(path, static_cast<size_t>(got));
        if (cut == std::string_view::npos) {
            b1Report("abfinp", 3001, 0);
            continue;
        }
        // The separator stays on the folder: for C:\parts\a.b the cut is 8 and the first 9 bytes
        // are kept. The setting is changed only when m_aicacc answers 0 for that folder, and the
        // chosen path is returned either way.
        const std::string dir(chosen.substr(0, cut + 1));
        if (m_aicacc(dir.c_str(), 0) == 0)
            b1SetConfigValue("BUHINDIR", 8, dir.data(), static_cast<int32_t>(dir.size()));
        *length = got;
        return 0;
    }
}

int32_t abCellsInSpace(int32_t space, int32_t cell)
{
    if (cell <= 0) return 0;
    const int32_t whole = space / cell;
    // A partly visible cell is added when more than a third of it fits. With cell 30, a space of
    // 100 leaves 10 and gives 3 cells, while 101 leaves 11 and gives 4.
    return whole + (cell / 3 + cell * whole < space ? 1 : 0);
}

int32_t abListHeaderRows(int32_t kind)
{
    // Counts the rows of kRow height outside the grid; for kinds 0 to 4 these are the title, the
    // class row and the strip below. abLayoutPartsList(1) uses it for the smallest window height.
    if (kind >= 0 && kind <= 4) return 3;
    switch (kind) {
    case 5: return 2;
    case 6: return 1;
    case 7: return 0;
    case 8: return 2;
    default: return 3;
    }
}

int32_t abListTextHeight(void)
{
    const int32_t lines = abListLayout.lines;
    // One unit of space goes between lines: 2 lines with halfLine 5 give 2 x 5 x 2 + 1 = 21.
    return lines * abListLayout.halfLine * 2 + lines - 1;
}

int32_t abLayoutPartsList(int32_t mode)
{
    const int32_t w = kList;
    // Modes up to 0 carry the new list kind negated, so kind 0 arrives as 0. Mode 1 fits the panes
    // to a resized window, and mode 2 swaps the image and name views. This branch needs abListKind
    // to hold the old kind still, as it works from the difference.
    if (mode <= 0) {
        const int32_t k = -mode, from = abListKind;
        if (from <= 4 && k <= 4) return 0;
        int32_t wx = 0, wy = 0, ww = 0, wh = 0;
        bxWindowRect(w, &wx, &wy, &ww, &wh);
        int32_t flags = 0, px = 0, py = 0, pw = 0, ph = 0;
        bxPaneFlags(w, 2, &flags, &px, &py, &pw, &ph);
        Field g = fieldOf(w, 1, 2);
        int32_t ox = 0, oy = 0;
        bxFieldTextOrigin(w, 1, 2, &ox, &oy);
        const bool titleWanted = k <= 5 || k == 8;
        int32_t tx = 0, ty = 0, tw = 0, th = 0;
        bxItemRect(w, 1, 7, &tx, &ty, &tw, &th);
        // The title field counts as present when its rectangle has an area; fields 7 and 3 are
        // defined and deleted together.
        const bool hasTitle = tw > 0 && th > 0;
        if (hasTitle && !titleWanted) {
            bxDeleteField(w, 1, 7);
            bxDeleteField(w, 1, 3);
        } else if (!hasTitle && titleWanted) {
            bxDefineField(w, 1, 7, 0, 0, px, kRow, 1, 1, 0, 0, px, kRow, g.font);
            bxSetFieldTextOffset(w, 1, 7, ox, oy);
            bxDefineField(w, 1, 3, px, 0, kRow, kRow, 1, 1, 0, 0, kRow, kRow, 0);
            bxSetFieldTextOffset(w, 1, 3, 0, 3);
        }
        const int32_t titles = titleWanted ? 1 : 0;
        if (k <= 6 || k == 8) bxDefineField(w, 1, 6, px - kRow, titles * kRow, kRow, kRow, 1, 1, 0, 0, kRow, kRow, 0);
        else bxDeleteField(w, 1, 6);
        if ((from <= 5) != (k <= 5)) {
            bxDefineField(w, 1, 1, 0, titles * kRow, g.width, kRow, 1, 1, 0, 0, g.width, kRow, g.font);
            bxDefineField(w, 1, 8, px, titles * kRow, kRow, kRow, 1, 1, 0, 0, kRow, kRow, 0);
        }
        // The grid keeps its height and moves under the header rows, so the window grows or
        // shrinks with the kind. A grid 200 high gives 3 x 20 + 200 = 260 for kind 0 and 20 + 200
        // = 220 for kind 6.
        const int32_t top = (titles + 1) * kRow;
        bxDefinePane(w, 1, 1, 0, 0, ww, top + g.height);
        g.y = top;
        defineField(w, 1, 2, g);
        bxDefinePane(w, 2, 2, px, top, abListLayout.sideColumn, g.height);
        const int32_t strip = k <= 4 ? 1 : 0;
        bxDefinePane(w, 3, 1, 0, top + g.height, ww, strip * kRow);
        bxDefineField(w, 3, 4, 0, 0, ww - kRow, kRow, 1, 1, 0, 0, ww - kRow, kRow, g.font);
        bxDefineWindow(w, wx, wy, ww, (titles + strip + 1) * kRow + g.height);
        return 0;
    }
    const int32_t win = listWindow() != 0 ? listWindow() : w;
    Field g = fieldOf(win, 1, 2);
    if (mode == 2) {
        const int32_t availableWidth = g.width, availableHeight = g.height;
        if (!nameView()) {
            // The picture cell's size is saved before it is overwritten; the way back has no other
            // source for it. abImageHeight then becomes 0, which is what nameView tests.
            abSavedCellSize[0] = g.cellWidth;
            abSavedCellSize[1] = g.cellHeight;
            abImageWidth = availableWidth - kNameCell;
            abImageHeight = 0;
            g.cellHeight = abListTextHeight() + 2 * kNameCell;
            g.cellWidth = availableWidth;
            g.rows = (availableHeight + g.cellHeight - 1) / g.cellHeight;
            g.columns = 1;
            defineField(win, 1, 2, g);
            bxSetFieldColour(win, 1, 2, 123);
            bxSetFieldTextOffset(win, 1, 2, 0, kNameCell);
        } else {
            // The picture gets what the cell leaves after the text and 4 units of margin: a saved
            // cell of 70 x 90 with text height 21 gives 66 x 65.
            abImageWidth = abSavedCellSize[0] - 4;
            abImageHeight = abSavedCellSize[1] - abListTextHeight() - 4;
            g.cellWidth = abSavedCellSize[0];
            g.cellHeight = abSavedCellSize[1];
            g.columns = abCellsInSpace(availableWidth, g.cellWidth);
            g.rows = abCellsInSpace(availableHeight, g.cellHeight);
            defineField(win, 1, 2, g);
            bxSetFieldTextOffset(win, 1, 2, 0, 0);
        }
        // Scrolling and clicks calculate with abListLayout.columns while painting reads the field,
        // so the two must be kept equal.
        abListLayout.rows = g.rows;
        abListLayout.columns = g.columns;
        return 0;
    }
    if (mode == 1) {
        int32_t wx = 0, wy = 0, ww = 0, wh = 0;
        bxWindowRect(win, &wx, &wy, &ww, &wh);
        int32_t colour = 0;
        bxCellColour(win, 1, 2, &colour);
        const int32_t cellW = g.columns > 0 ? g.width / g.columns : g.cellWidth;
        const int32_t cellH = g.rows > 0 ? g.height / g.rows : g.cellHeight;
        const int32_t headers = abListHeaderRows(abListKind) * kRow;
        const int32_t side = abListLayout.sideColumn;
        // The window is not allowed smaller than one cell beside the scroll bar and below the
        // headers; the name view asks for 64 units of width instead.
        if (!nameView()) {
            ww = std::max(ww, side + cellW);
            wh = std::max(wh, headers + cellH);
        } else {
            ww = std::max(ww, side + 64);
            wh = std::max(wh, headers + abSavedCellSize[1]);
        }
        bxDefineWindow(win, wx, wy, ww, wh);
        const int32_t strip = abListKind <= 4 ? kRow : 0;
        bxDefinePane(win, 1, 1, 0, 0, ww, wh - strip);
        g.width = ww - side;
        g.height = std::max(wh - strip - g.y, 0);
        g.columns = nameView() ? 1 : abCellsInSpace(g.width, cellW);
        if (nameView()) g.cellWidth = g.width;
        g.rows = abCellsInSpace(g.height, cellH);
        abListLayout.rows = g.rows;
        abListLayout.columns = g.columns;
        defineField(win, 1, 2, g);
        bxSetFieldColour(win, 1, 2, colour > 0 ? colour - 1 : colour);
        const int32_t titleY = g.y - kRow;
        bxDefineField(win, 1, 7, 0, 0, g.width, kRow, 1, 1, 0, 0, g.width, kRow, g.font);
        bxDefineField(win, 1, 3, g.width, 0, kRow, kRow, 1, 1, 0, 0, kRow, kRow, 0);
        bxDefineField(win, 1, 6, g.width - kRow, titleY, kRow, kRow, 1, 1, 0, 0, kRow, kRow, 0);
        bxDefineField(win, 1, 1, 0, titleY, g.width - kRow, kRow, 1, 1, 0, 0, g.width - kRow, kRow, g.font);
        bxDefineField(win, 1, 8, g.width, titleY, kRow, kRow, 1, 1, 0, 0, kRow, kRow, 0);
        bxDefinePane(win, 2, 2, g.width, g.y, side, g.height);
        bxDefineControl(win, 2, 1, 0, 0, side, g.height, kVerticalBar, 1);
        bxDefinePane(win, 3, 1, 0, wh - strip, ww, strip);
        bxDefineField(win, 3, 4, 0, 0, std::max(ww - kRow, 0), kRow, 1, 1, 0, 0, std::max(ww - kRow, 0), kRow, g.font);
    }
    return 0;
}

int32_t abEnsureCurrentClass(int32_t kind, int32_t slot)
{
    PartsDirCache* c = kv::parts::dirCache(kind, slot);
    if (c == nullptr || c->directory == 0) return 0;
    kv::parts::DbScope scope(c->database);
    // The open class is kept if it may still be listed. After abListOpenings is cleared, a class
    // of reserved kind 2 fails this test and the first listed class is opened instead.
    if (hasClass(c)) {
        char name[24];
        int32_t length = 0;
        if (abGetItemName(c->openItem, name, 24, &length) == 0 && kv::parts::listedClass(name, length)) return 0;
    }
    int32_t first = 0;
    if (kv::parts::classesFrom(kind, slot, 0, &first, 1) == 0) return 0;
    if (abOpenItemInSlot(kind, first, slot) != 0) return azerr != 0 ? azerr : 1;
    return 0;
}

int32_t abOpenClassList(void)
{
    kv::parts::DbScope keep;
    const Field g = fieldOf(kClasses, 1, 1);
    bxSetPaneColour(kClasses, 1, 125);
    // Window 6 is opened only if it is closed, so a second call just goes back to the first class
    // and repaints.
    if (!windowOpen(kClasses) && (bxOpenWindow(kClasses) != 0 || bxhdsp(kClasses) != 0))
        return kv::fail(azerr * 1000 + 11);
    for (int32_t row = 1; row <= 4; ++row) bxFrameCell(kClasses, 1, 3, row, 1, 125, 124, 123);
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    kv::parts::DbScope scope(slotDb(kind, slot));
    PartsListState.list.visibleClasses = g.rows * g.columns;
    PartsListState.list.firstClass = 0;
    // The extra 1 in the total lets the empty cell for a new class name be reached by scrolling.
    // The visible count must be stored before this, as it is the second entry.
    const int32_t record[3] = {classCount(kind, slot) + 1, PartsListState.list.visibleClasses, 0};
    bxSetScrollBar(kClasses, 2, 1, record);
    return paintClasses();
}

int32_t abShowPartsList(int32_t window, int32_t kind)
{
    kv::parts::DbScope keep;
    // The sign of window carries a wish: a positive number starts without a current part, a
    // negative one shows the same window and keeps it.
    const int32_t w = window < 0 ? -window : window;
    // Done while abListKind still has the old value, which the layout compares with the new kind.
    if (kind != abListKind && w == kList) abLayoutPartsList(-kind);
    abListKind = kind;
    const int32_t slot = abGetDbSlot(), partsKind = abGetPartsKind();
    if (classIndexOf(partsKind, slot) == 0 && abSelectDbSlot(slot) != 0) return kv::fail(azerr * 1000 + 2);
    Field g = fieldOf(w, 1, 2);
    // Kind 4 shows classes and no parts, so the open class is closed and the parts window is not
    // opened.
    if (kind == 4) {
        if (PartsDirCache* c = kv::parts::dirCache(partsKind, slot); c != nullptr) abCloseOpenItem(partsKind, slot);
        PartsListState.list.classRow = PartsListState.list.classColumn = 0;
        return abOpenClassList();
    }
    if (!windowOpen(w)) {
        g = fieldOf(w, 1, 2);
        bxSetPaneColour(w, 1, 125);
        const int32_t opened = kind < 5 ? bxOpenWindow(w) : bxhopn(w, 0);
        if (opened != 0) return kv::fail(azerr * 1000 + 11);
        if (kind >= 5 && (bxCreatePaneWindow(w, 1) != 0 || bxCreatePaneWindow(w, 2) != 0))
            return kv::fail(azerr * 1000 + 11);
        if (bxhdsp(w) != 0) return kv::fail(azerr * 1000 + 11);
    }
    kv::parts::DbScope scope(slotDb(partsKind, slot));
    if (window > 0) {
        abCurrentPart = 0;
        abCurrentDbPart = 0;
    }
    // A class has to be current before the scroll bar and the grid are built, as both read its
    // parts.
    abEnsureCurrentClass(partsKind, slot);
    PartsListState.list.visibleParts = g.rows * g.columns;
    PartsListState.list.firstPart = 0;
    setGridScroll(w);
    // Field 3 gets its symbol in the kinds in which chooseDbFile accepts a click on it.
    if (kind == 0 || kind == 5 || kind == 8) {
        if (const int32_t st = bxdspa(w, 1, 3, 1, 1, "T021"); st != 0) return st;
    }
    if (kind < 5) {
        bxdspa(w, 3, 5, 1, 1, "CYCLE");
        writePointInput(w);
    }
    if (const int32_t st = paintList(w, 0); st != 0) return st;
    if (kind == 0 || kind == 8) {
        if (!windowOpen(kScalePanel) && (bxOpenWindow(kScalePanel) != 0 || bxhdsp(kScalePanel) != 0))
            return kv::fail(azerr * 1000 + 11);
        refreshScalePanel();
    }
    const PartsDirCache* c = kv::parts::dirCache(partsKind, slot);
    // Kind 3 opens the class list each time; kind 1 opens it when no class could be made current,
    // so the user can type or pick one.
    if (kind == 3 || (kind == 1 && !hasClass(c))) return abOpenClassList();
    return 0;
}

void abClosePartsList(void)
{
    closeIfOpen(kList);
    std::memset(abCurrentPartName, ' ', sizeof abCurrentPartName);
    abCurrentPart = 0;
    abCurrentPartKind = 0;
    abCurrentDbPart = 0;
    abSetPartsKind(1);
    PartsListView& v = PartsListState.list;
    v.classRow = v.classColumn = v.partRow = v.partColumn = 0;
    v.visibleParts = v.partsShown = v.firstPart = 0;
    if (windowOpen(kClasses)) {
        bxCloseWindow(kClasses);
        v.visibleClasses = v.classesShown = v.firstClass = 0;
    }
    closeIfOpen(kScalePanel);
    abClosePopupWindow();
}

void abSetPartSize(int32_t part)
{
    double box[6] = {};
    {
        kv::parts::ReadFrameScope frame;
        a7SetReadFrame(0, 0);
        // A part without a readable box leaves the former size in place and the panel as it was.
        // The inner block ends the read frame before the panel is drawn.
        if (abgboxViewAny(part, 0, box) != 0) return;
    }
    double* size = kv::parts::partSize();
    // Entries 0 to 2 are the low corner and 3 to 5 the high one: from 100 to 900 the size is 800.
    for (int i = 0; i < 3; ++i) size[i] = box[i + 3] - box[i];
    if (windowOpen(kScalePanel)) refreshScalePanel();
}

namespace kv::parts {

// The picked part's parameters: none closes both windows, variables fill
// the parameter table (flag 1 with the placement-point group), a
// figure-parameter list shows its window. 0, or the table's status x 1000 + 15.
int32_t showPartParams(int32_t flag)
{
    if (abCurrentPartKind == 0) {
        closeIfOpen(kParamList);
        closeIfOpen(kParamTable);
        return 0;
    }
    if (abCurrentPartKind == 2) {
        abShowParamList();
        return 0;
    }
    closeIfOpen(kParamList);
    CurrentParams& p = currentParams();
    const int32_t table[10] = {10, p.count, 0, 0, p.count, 1, 1, 1, 1, 0};
    int32_t status = 0;
    abBuildParamTable(flag, &status);
    // Each step runs only while the status is 0. With no parameters abBuildParamTable still runs,
    // but the table is neither filled nor shown.
    if (status == 0 && p.count > 0)
        abFillParamTable(kParamTable, table, &p.names[0][0], 12, p.descriptors, p.count, &status);
    if (status == 0 && p.count > 0 && bxhdsp(kParamTable) != 0) status = 1;
    return status != 0 ? kv::fail(status * 1000 + 15) : 0;
}

// The text box of a new part name near the list window's grid.
int32_t newNameAt(int32_t w, int32_t* result)
{
    int32_t x = 0, y = 0, width = 0, height = 0;
    bxWindowRectScreen(w != 0 ? w : kList, &x, &y, &width, &height);
    // typeNewPartName takes off 20 and 10 again: for a window at 300, 200 it gets 340, 260 and the
    // box opens at 320, 250.
    return typeNewPartName(x + 40, y + 60, result);
}

// New content for an existing internal part in one undo step "部品登録".
int32_t newContentOf(int32_t part)
{
    if (undo_begin("部品登録") != 0) return 1;
    const int32_t r = newPartContent(part, true);
    if (r != 0) {
        // The abort brings back the content that newPartContent deleted at its start. Code 2, a
        // cancel or a refusal already shown, counts as handled and becomes 0.
        undo_abort();
        return r == 2 ? 0 : r;
    }
    undo_end("部品登録");
    return paintList(listWindow(), 2);
}

// Cells in hit count from 1. result receives the chosen class or part, and the return value is a
// status that ABMHYO turns into a rollback when it is not 0.
int32_t listClick(const ListHit& hit, int32_t* result)
{
    const int32_t slot = abGetDbSlot();
    int32_t kind = abGetPartsKind();
    const int32_t w = listWindow();
    if (hit.window == kClasses) {
        if (hit.field != 1 || classIndexOf(kind, slot) == 0) return 0;
        const Field g = fieldOf(kClasses, 1, 1);
        // Cells are numbered from 1 row by row, and a number above classesShown is an empty cell.
        const int32_t i = (hit.row - 1) * std::max(g.columns, 1) + hit.column;
        if (i > PartsListState.list.classesShown) {
            if (abListKind == 2 || abListKind == 3 || (hit.event == kEvRightDown && abListKind != 1 && abListKind != 4))
                closeIfOpen(kClasses);
            // The empty cell: a new class name (list kind 1, or a double click in 0 and 5 to 8).
            else if (abListKind == 1 || (hit.event == kEvLeftDouble && (abListKind == 0 || abListKind >= 5)))
                return typeNewClassName(hit.row, hit.column, result);
            return 0;
        }
        std::vector<int32_t> ids(size_t(std::max(i, 1)));
        if (classesFrom(kind, slot, PartsListState.list.firstClass, ids.data(), i) < i) return 0;
        const int32_t cls = ids[size_t(i - 1)];
        // Closed before the comparison below, so a click on the class already open just closes the
        // list. In kind 4 the window stays, and only then is the highlight moved.
        if (abListKind != 4) closeIfOpen(kClasses);
        *result = cls;
        const PartsDirCache* c = dirCache(kind, slot);
        if (c != nullptr && c->openItem == cls) return 0;
        if (windowOpen(kClasses)) {
            if (PartsListState.list.classRow > 0)
                bxInvertCell(kClasses, 1, 1, PartsListState.list.classRow, PartsListState.list.classColumn);
            bxInvertCell(kClasses, 1, 1, hit.row, hit.column);
        }
        PartsListState.list.classRow = hit.row;
        PartsListState.list.classColumn = hit.column;
        if (abOpenItemInSlot(kind, cls, slot) != 0) return azerr * 1000 + 7;
        resetList(w);
        return 0;
    }
    // Without an open database the grid has nothing to pick, but field 3 chooses a file and field
    // 7 changes the parts kind, so these two still work.
    if (hit.field != 3 && hit.field != 7 && classIndexOf(kind, slot) == 0) return 0;
    switch (hit.field) {
    case 1:
    case 6:
        if (abListKind == 7) return 0;
        if (windowOpen(kClasses)) {
            bxCloseWindow(kClasses);
            return 0;
        }
        return abOpenClassList();
    case 2: {
        if (abListKind == 4) return 0;
        // Only list kind 0 gets its right button here: the popup.
        if (hit.event == kEvRightDown) return showListPopup();
        const int32_t columns = std::max(abListLayout.columns, 1);
        if (partsCount(kind, slot) == 0 && hit.event != kEvRightDown) {
            const PartsDirCache* c = dirCache(kind, slot);
            if (!hasClass(c)) {
                b1Report(kRoutine, 10, 0);
                return 0;
            }
        }
        // Row 2, column 3 of 4 columns is cell 7, which the lookup below turns into index
        // firstPart + 6.
        const int32_t i = (hit.row - 1) * columns + hit.column;
        if (i > PartsListState.list.partsShown || i < 1) {
            // The empty cell: a new part name (list kind 1, or a double click in kind 0).
            if (abListKind == 1 || (abListKind == 0 && hit.event == kEvLeftDouble)) return newNameAt(w, result);
            return 0;
        }
        int32_t part = 0;
        if (partsFrom(kind, slot, PartsListState.list.firstPart + i - 1, &part, 1) != 1) return 0;
        // Tested before the highlight and selection change, so a refused click leaves the former
        // choice in place.
        if (abReplacePointCheck != 0) {
            if (const int32_t code = kv::materials::api().apcpts(part, 1); code != 0) {
                b1Report(kRoutine, 21017, code);
                *result = 0;
                return 0;
            }
        }
        if (w != 0) {
            // bxInvertCell toggles, so the old cell is inverted a second time to clear it before
            // the new one is marked.
            if (PartsListState.list.partRow > 0)
                bxInvertCell(w, 1, 2, PartsListState.list.partRow, PartsListState.list.partColumn);
            bxInvertCell(w, 1, 2, hit.row, hit.column);
        }
        PartsListState.list.partRow = hit.row;
        PartsListState.list.partColumn = hit.column;
        int32_t id = part;
        // A database part is passed on with a negative number: part 57 becomes -57, while
        // abCurrentDbPart keeps 57.
        if (kind == 2) {
            abCurrentDbPart = part;
            id = -part;
        }
        *result = id;
        if (const int32_t st = abSelectPart(id); st != 0) return st;
        abCurrentPart = id;
        abSetPartSize(part);
        // Kinds 1 to 4 leave out the parameter windows and the double click for new content.
        if (abListKind < 1 || abListKind > 4) {
            if (const int32_t st = showPartParams(abListOpenings != 0 ? 1 : 0); st != 0) return st;
            // A double click gives an internal part new content.
            if (kind == 1 && hit.event == kEvLeftDouble && abListKind != 1) return newContentOf(part);
        }
        // A part of the file is taken into the drawing's parts.
        if (kind == 2) {
            int32_t internal = 0;
            // A successful import has already made the copy current. Its positive number replaces
            // the negative one in result, so the caller works with the internal part.
            if (const int32_t st = importPickedPart(part, &internal); st != 0) return st;
            if (internal != 0) *result = internal;
        }
        return 0;
    }
    case 4:
    case 5: cyclePointInput(w); return 0;
    case 7:
        // The title switches between the two kinds. Going to the file needs one open in the slot,
        // and without one the click asks for it as field 3 does.
        if (kind == 2) {
            abSetPartsKind(1);
            resetList(w);
            return 0;
        }
        if (abListKind != 0 && abListKind != 5 && abListKind != 8) {
            b1Report(kRoutine, 3, 0);
            return 0;
        }
        if (classIndexOf(2, slot) == 0) return chooseDbFile(w);
        abSetPartsKind(2);
        resetList(w);
        return 0;
    case 3: return chooseDbFile(w);
    case 8: return switchView(w);
    default: return 0;
    }
}

ListPopupHandlers& listPopupHandlers()
{
    // One table shared by the whole program. A handler left null disables its item in
    // showListPopup, and listHostCommand tests for null again before calling.
    static ListPopupHandlers handlers;
    return handlers;
}

int32_t showListPopup()
{
    static int32_t menu = 0;
    // The number is looked up once and kept; 0 means not found, so a later call tries again.
    if (menu == 0) bnFindCommand("POPBUHIN", -1, &menu);
    if (menu == 0) return 3;
    const ListPopupHandlers& h = listPopupHandlers();
    const bool internalPart = abCurrentPart != 0 && abGetPartsKind() == 1;
    const struct {
        const char* name;
        bool enabled;
    } items[] = {
        {"部品削除", internalPart && h.deletePart != nullptr},
        {"並び替え", internalPart && h.reorder != nullptr},
        {"DXF読込", h.readDxf != nullptr},
    };
    for (const auto& item : items) {
        int32_t ids[8] = {}, n = 0, more = 0;
        bnFindItemsByName(menu, item.name, static_cast<int32_t>(std::strlen(item.name)), ids, 8, &n, &more);
        for (int32_t i = 0; i < n; ++i) bnSetItemDisabled(menu, ids[i], item.enabled ? 0 : 1);
    }
    bnPopupMenu(menu, 0);
    return 0;
}

int32_t listHostCommand(int32_t command, int32_t* result)
{
    const int32_t w = listWindow();
    const ListPopupHandlers& h = listPopupHandlers();
    switch (command) {
    case 1:
        if (abCurrentPart == 0) return 3;
        // The inversion is undone while the row is still known; then it is zeroed so that the next
        // paint marks nothing.
        if (w != 0 && PartsListState.list.partRow > 0)
            bxInvertCell(w, 1, 2, PartsListState.list.partRow, PartsListState.list.partColumn);
        PartsListState.list.partRow = PartsListState.list.partColumn = 0;
        abSelectPart(0);
        abCurrentPart = 0;
        return 0;
    case 2: {
        if (h.readDxf == nullptr) return 0;
        int32_t part = 0;
        if (const int32_t st = h.readDxf(&part); st != 0) return st;
        if (part != 0) {
            *result = part;
            if (const int32_t st = abSelectPart(part); st != 0) return st;
            abCurrentPart = part;
        }
        return paintList(w, 2);
    }
    case 3: return h.deletePart != nullptr ? h.deletePart() : 0;
    case 4: {
        if (h.reorder == nullptr) return 0;
        int32_t event = 0;
        if (const int32_t st = h.reorder(&event); st != 0) return st;
        return event == 999 ? 1 : 0;
    }
    case 5: return switchView(w);
    default: return 0;
    }
}

int32_t paramTableLoop(int32_t* event)
{
    CurrentParams& p = currentParams();
    // The table's description as the current part's loading lays it out.
    const int32_t table[10] = {10, p.count, 0, 0, p.count, 1, 1, 1, 1, 0};
    int32_t more = 0;
    do {
        int32_t status = 0;
        // more decides whether another round follows. Status -1 ends the loop normally, -2 hands
        // the row over to APPMNT, and event 999 leaves with 4, which ABMHYO passes on without a
        // rollback.
        api().ABPHPT(kParamTable, table, &p.names[0][0], 12, p.descriptors, p.count, 0, event, &more, &status);
        if (*event == 999) return 4;
        if (status == -2) {
            // A row of the figure commands' table: theirs, same continuation.
            int32_t changed = 0;
            apGetFigSetServices()->APPMNT(kParamTable, event, &changed, &more);
            if (*event == 999) return 4;
        } else if (status == -1) {
            return 0;
        } else if (status != 0) {
            return status * 1000 + 15;
        }
    } while (more != 0);
    return 0;
}

int32_t typedName(const char16_t* text, int32_t bytes, char* name, int32_t room)
{
    if (text == nullptr || bytes <= 0 || room <= 0) return 0;
    // bytes counts UTF-16 bytes, so 10 bytes are 5 units, while room counts Shift-JIS bytes. 13
    // two-byte characters with room 24 are cut to 12; with room 23 to 11. The result is neither
    // padded nor terminated.
    const std::string sjis = kv::codepage::utf16ToSjis(std::u16string_view(text, static_cast<size_t>(bytes / 2)));
    const int32_t n = kv::sjis::wholeCharacters(sjis, std::min(room, static_cast<int32_t>(sjis.size())));
    std::memcpy(name, sjis.data(), static_cast<size_t>(n));
    return n;
}

}  // namespace kv::parts

int32_t ABBDSP(void) { return paintClasses(); }

int32_t ABMHYO(int32_t* window, int32_t* event, int32_t* result)
{
    *result = 0;
    const int32_t w = listWindow();
    // The element keys and the part list of the containment check.
    kv::WorkLevel level(kRoutine);
    int32_t* keys = nullptr;
    int32_t* list = nullptr;
    if (m_adgwbi(kWorkWords, &keys) != 0 || m_adgwbi(kWorkWords, &list) != 0) return kv::fail(37);
    int32_t program = 0;
    if (findProgram("ABMHYO", &program) != 0 || program == 0 || pushProgram(program) != 0) return kv::fail(20);
    struct Pull {
        // Pops the program on each way out from here on; it is declared after a successful push,
        // so a failed one pops nothing.
        ~Pull() { pullProgram(); }
    } pull;
    const int32_t slot = abGetDbSlot();
    kv::parts::DbScope scope(slotDb(abGetPartsKind(), slot));
    const int32_t n = *window, e = *event;
    // Event 999 and events of other windows leave with 4 before anything is handled, so neither
    // the rollback nor the deselection at the end takes place.
    if (e == 999) return kv::fail(4);
    if (n != w && n != kClasses && n != kParamTable && n != kSide) return kv::fail(4);
    int32_t status = 0;
    if (e == kEvClose) {
        if (n == kClasses) {
            bxCloseWindow(kClasses);
        } else if (n == kSide) {
            bxCloseWindow(kSide);
        } else {
            // A close of the list or the parameter table is not carried out here; the caller gets
            // 6.
            return kv::fail(6);
        }
    } else if (e == kEvRightDown && abListKind != 0 && n != kSide) {
        // Only kind 0 has a popup; in the other kinds the right button leads to status 3 and with
        // it to the rollback at the end.
        status = 3;
    } else if (e == kEvPopupItem) {
        bnPopupItemAtCursor();
        bnRefreshCycle();
        int32_t command = 0, count = 0, kinds[50] = {};
        void* addresses[50] = {};
        if (nextCommand(&command, &count, addresses, kinds) == 0) status = kv::parts::listHostCommand(command, result);
    } else if (e == -2) {
        // A new class name, typed into the class list's first free cell.
        if (!windowOpen(kClasses)) status = abOpenClassList();
        if (status == 0) {
            // The first free cell follows the last shown class, but stays on the page: 5 shown of
            // 12 gives 6, 12 of 12 gives 12.
            const int32_t cell =
                std::min(PartsListState.list.classesShown + 1, std::max(PartsListState.list.visibleClasses, 1));
            status = kv::parts::typeNewClassName(cell, 1, result);
        }
    } else if (e == -1) {
        status = kv::parts::newNameAt(w, result);
    } else if (e == kEvResized && n == kList) {
        abLayoutPartsList(1);
        status = abShowPartsList(-kList, abListKind);
    } else if (e == kEvScroll) {
        int32_t sn = 0, sp = 0, sf = 0, code = 0;
        bxScrollEvent(&sn, &sp, &sf, &code);
        if (n == w && w != 0) {
            const int32_t count = partsCount(abGetPartsKind(), slot);
            if (count > 0) {
                int32_t record[3];
                const int32_t c = std::max(abListLayout.columns, 1);
                kv::parts::gridScrollRecord(count, c, PartsListState.list.visibleParts, PartsListState.list.firstPart,
                                            record);
                const int32_t before = record[2];
                bxApplyScroll(w, 2, 1, code, record);
                if (record[2] != before) {
                    // The bar moves in rows and the list in parts: row 3 with 4 columns starts at
                    // index 12.
                    PartsListState.list.firstPart = kv::parts::limitFirstRow(record) * c;
                    paintList(w, 2);
                }
            }
        } else if (n == kClasses) {
            const int32_t count = classCount(abGetPartsKind(), slot);
            int32_t record[3] = {count + 1, PartsListState.list.visibleClasses, PartsListState.list.firstClass};
            const int32_t before = record[2];
            bxApplyScroll(kClasses, 2, 1, code, record);
            if (record[2] != before) {
                PartsListState.list.firstClass = kv::parts::limitFirstRow(record);
                paintClasses();
            }
        } else {
            status = abSideListEvent(n, e, result);
        }
    } else if (e == kEvLeftDown || e == kEvRightDown || e == kEvLeftDouble) {
        if (n == kSide) {
            const int32_t kind = abGetPartsKind();
            // The side list is handled as parts kind 2 during the click, then the list's own kind
            // comes back. Status 3 from it is a request to close and not an error.
            abSetPartsKind(2);
            status = abSideListEvent(n, e, result);
            abSetPartsKind(kind);
            if (status == 3) {
                bxCloseWindow(kSide);
                status = 0;
            }
        } else if (n != kParamTable) {
            int32_t cn = 0, cp = 0, cf = 0, row = 0, column = 0;
            bxEventCell(&cn, &cp, &cf, &row, &column);
            status = kv::parts::listClick({n, e, cp, cf, row, column}, result);
        } else {
            status = kv::parts::paramTableLoop(event);
            if (status == 4) return kv::fail(4);
        }
    }
    // Success answers with event -1. For any other status reaching this point the undo step is
    // rolled back and nothing stays selected, so the caller finds no half-done choice.
    if (status == 0) {
        *event = -1;
        return 0;
    }
    undo_abort();
    abSelectPart(0);
    return kv::fail(status);
}

namespace {
void resetLibrary() { kv::parts::resetListWindow(); }
}  // namespace

KV_LIBRARY_RESET(kvparts_list, 10, resetLibrary)

// The side list window: class names and part pictures of one parts kind.
namespace {

void clearSidePart()
{
    abCurrentPartName[0] = ' ';
    abCurrentPart = 0;
    abCurrentPartKind = 0;
    closeIfOpen(kParamTable);
    closeIfOpen(kParamList);
}

}  // namespace

int32_t ABTDSP(int32_t mode)
{
    const int32_t width = abImageWidth, height = abImageHeight, lines = abListLayout.lines;
    // The side list draws 64 x 64 pictures with one text line by setting the shared globals. The
    // destructor puts them back on each return, also after a failed picture; a height left at 64
    // would turn the main list's name view into the image view.
    struct Restore {
        int32_t w, h, l;
        ~Restore()
        {
            abImageWidth = w;
            abImageHeight = h;
            abListLayout.lines = l;
        }
    } restore{width, height, lines};
    abImageWidth = 64;
    abImageHeight = 64;
    abListLayout.lines = 1;
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    PartsListView& v = PartsListState.side;
    const PartsDirCache* c = kv::parts::dirCache(kind, slot);
    // Mode 1 repaints the classes, 2 the parts and 0 both; scrolling one field leaves the other as
    // it is.
    if (mode != 2) {
        const Field g = fieldOf(kSide, 1, 2);
        const int32_t cells = std::max(g.rows * g.columns, 0);
        v.visibleClasses = cells;
        std::vector<int32_t> ids(static_cast<size_t>(cells));
        v.classesShown = kv::parts::classesFrom(kind, slot, v.firstClass, ids.data(), cells);
        v.classRow = v.classColumn = 0;
        for (int32_t i = 0; i < cells; ++i) {
            const int32_t row = i / std::max(g.columns, 1) + 1, column = i % std::max(g.columns, 1) + 1;
            char name[24];
            int32_t length = 0;
            if (i >= v.classesShown || abGetItemName(ids[size_t(i)], name, 24, &length) != 0) length = 0;
            bxCellTextBoxed(kSide, 1, 2, row, column, 125, name, std::min(length, 16), 116, 125, 124, 123);
            if (i < v.classesShown && c != nullptr && ids[size_t(i)] == c->openItem) {
                bxInvertCell(kSide, 1, 2, row, column);
                v.classRow = row;
                v.classColumn = column;
            }
        }
        if (mode == 1) return 0;
    }
    const Field g = fieldOf(kSide, 1, 3);
    const int32_t cells = std::max(g.rows * g.columns, 0);
    v.visibleParts = cells;
    bxPaintField(kSide, 1, 3);
    // A repaint drops the highlight, and the row is zeroed so the next click does not invert a
    // cell that was not marked.
    v.partRow = v.partColumn = 0;
    std::vector<int32_t> ids(static_cast<size_t>(cells));
    v.partsShown = kv::parts::partsFrom(kind, slot, v.firstPart, ids.data(), cells);
    for (int32_t i = 0; i < cells; ++i) {
        // Two columns are fixed here: i = 3 is row 2, column 2. sideClick and the scroll records
        // count with 2 as well and must change together with this.
        const int32_t row = i / 2 + 1, column = i % 2 + 1;
        bxFrameCell(kSide, 1, 3, row, column, 125, 124, 123);
        if (i >= v.partsShown) continue;
        Hwnd canvas{};
        int32_t left = 0, top = 0, right = 0, bottom = 0;
        kvui::HFONT font{};
        if (bxCellRectChecked(kSide, 1, 3, row, column, &canvas, &left, &top, &right, &bottom, &font) != 0) continue;
        const int32_t st = abcimg(ids[size_t(i)], abListViewKind, abViewRelation(abListViewKind), kSide, left + 2,
                                  top + 2, right - 2, bottom - 2, 2, 0, 125, 116);
        if (st != 0) return st;
    }
    return 0;
}

namespace kv::parts {

int32_t sideClick(const ListHit& hit, int32_t* result)
{
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    PartsListView& v = PartsListState.side;
    if (classIndexOf(kind, slot) == 0) return 0;
    if (hit.field == 2) {
        const Field g = fieldOf(kSide, 1, 2);
        const int32_t i = (hit.row - 1) * std::max(g.columns, 1) + hit.column;
        if (i > v.classesShown || i < 1) return 0;  // new class names: the registration flows
        std::vector<int32_t> ids(static_cast<size_t>(i));
        if (classesFrom(kind, slot, v.firstClass, ids.data(), i) < i) return 0;
        const int32_t cls = ids[size_t(i - 1)];
        *result = cls;
        const PartsDirCache* c = dirCache(kind, slot);
        if (c != nullptr && c->openItem == cls) return 0;
        if (v.classRow > 0) bxInvertCell(kSide, 1, 2, v.classRow, v.classColumn);
        bxInvertCell(kSide, 1, 2, hit.row, hit.column);
        v.classRow = hit.row;
        v.classColumn = hit.column;
        if (abOpenItemInSlot(kind, cls, slot) != 0) return azerr * 1000 + 7;
        // The new class starts at its first part, so firstPart is zeroed before ABTDSP(2) reads
        // it. The old selection is cleared after the painting, even when that failed.
        v.firstPart = 0;
        int32_t record[3];
        gridScrollRecord(partsCount(kind, slot), 2, v.visibleParts, 0, record);
        bxSetScrollBar(kSide, 3, 1, record);
        const int32_t st = ABTDSP(2);
        clearSidePart();
        return st;
    }
    if (hit.field == 3) {
        const int32_t i = (hit.row - 1) * 2 + hit.column;
        if (i > v.partsShown || i < 1) return 0;
        int32_t part = 0;
        if (partsFrom(kind, slot, v.firstPart + i - 1, &part, 1) != 1) return 0;
        // Kind 4 takes the pick without marking the cell, and only kind 0 goes on to the
        // parameters.
        if (v.kind != 4) {
            if (v.partRow > 0) bxInvertCell(kSide, 1, 3, v.partRow, v.partColumn);
            bxInvertCell(kSide, 1, 3, hit.row, hit.column);
            v.partRow = hit.row;
            v.partColumn = hit.column;
        }
        const int32_t id = kind == 2 ? -part : part;
        *result = id;
        if (const int32_t st = abSelectPart(id); st != 0) return st;
        abCurrentPart = id;
        if (v.kind == 0) return showPartParams(1);
    }
    return 0;
}

}  // namespace kv::parts

int32_t abSideListEvent(int32_t window, int32_t event, int32_t* result)
{
    *result = 0;
    const int32_t slot = abGetDbSlot(), kind = abGetPartsKind();
    kv::parts::DbScope scope(slotDb(kind, slot));
    if (window != kSide) return 0;
    if (event == kEvClose) {
        // The window is not closed here; 3 asks the caller to do it.
        azerr = 3;
        return 3;
    }
    PartsListView& v = PartsListState.side;
    if (event == kEvScroll) {
        int32_t sn = 0, sp = 0, sf = 0, code = 0;
        bxScrollEvent(&sn, &sp, &sf, &code);
        // Pane 2 scrolls the classes one at a time and other panes scroll the parts, whose bar
        // counts rows of two: row 3 starts at index 6.
        if (sp == 2) {
            const int32_t n = classCount(kind, slot);
            if (n == 0) return 0;
            int32_t record[3] = {n + 1, v.visibleClasses, v.firstClass};
            const int32_t before = record[2];
            bxApplyScroll(kSide, 2, 1, code, record);
            if (record[2] != before) {
                v.firstClass = kv::parts::limitFirstRow(record);
                return ABTDSP(1);
            }
        } else {
            const int32_t n = partsCount(kind, slot);
            if (n == 0) return 0;
            int32_t record[3];
            kv::parts::gridScrollRecord(n, 2, v.visibleParts, v.firstPart, record);
            const int32_t before = record[2];
            bxApplyScroll(kSide, 3, 1, code, record);
            if (record[2] != before) {
                v.firstPart = kv::parts::limitFirstRow(record) * 2;
                return ABTDSP(2);
            }
        }
        return 0;
    }
    if (event != kEvLeftDown) return 0;
    int32_t cn = 0, cp = 0, cf = 0, row = 0, column = 0;
    bxEventCell(&cn, &cp, &cf, &row, &column);
    if (cp != 1) return 0;
    return kv::parts::sideClick({window, event, cp, cf, row, column}, result);
}

namespace {

// The side list's kind made current with its database open: the slot's file
// (asked for when the slot names none, and once more when it cannot be
// opened) or slot 1's internal parts. 0; 1 the choice cancelled; else the
// failing step's code (3, 8, 13).
int32_t openSideKind()
{
    const int32_t partsKind = abGetPartsKind(), slot = abGetDbSlot();
    if (classIndexOf(partsKind, slot) != 0) return 0;
    if (partsKind == 1) return abSelectDbSlot(1) == 0 ? 0 : 3;
    char file[261] = {};
    int32_t length = 0;
    abSlotFileName(slot, file, 260, &length);
    while (length > 0 && file[length - 1] == ' ') --length;
    // Trailing blanks were cut off above, so a name of nothing but blanks counts as missing. named
    // also decides about the second dialog: a file the user has just chosen is not asked for
    // again.
    const bool named = length > 0;
    if (!named) {
        const int32_t r = abfinp(file, 260, &length);
        if (r == 1) return 1;
        if (r != 0) return 8;
    }
    if (abOpenDbSlot(slot, file, length, 1) == 0) return 0;
    if (!named) return 13;
    const int32_t r = abfinp(file, 260, &length);
    if (r == 1) return 1;
    if (r != 0) return 8;
    return abOpenDbSlot(slot, file, length, 1) == 0 ? 0 : 13;
}

}  // namespace

int32_t abShowSideList(int32_t kind)
{
    kv::parts::DbScope home;
    // 1 and -1 stand for the internal parts and 2 upward for the file; 0 keeps the kind that is
    // set.
    if (kind == 1 || kind == -1) abSetPartsKind(1);
    else if (kind >= 2) abSetPartsKind(2);
    // A cancelled choice is a normal end: azerr is cleared and 0 returned. Other codes are
    // combined, so azerr 5 with step 13 gives 5013.
    if (const int32_t r = openSideKind(); r != 0) return r == 1 ? (azerr = 0) : kv::fail(azerr * 1000 + r);
    PartsListState.side = {};
    PartsListState.side.kind = kind;
    if (!windowOpen(kSide) && (bxOpenWindow(kSide) != 0 || bxhdsp(kSide) != 0)) return kv::fail(azerr * 1000 + 11);
    const char* title = "　内　部　部　品　";
    char name[261];
    int32_t length = static_cast<int32_t>(std::strlen(title));
    if (abGetPartsKind() == 2) {
        abSlotFileName(abGetDbSlot(), name, 260, &length);
        title = name;
    }
    bxCellTextFill(kSide, 1, 1, 1, 1, title, std::max(length, 0), 116);
    abEnsureCurrentClass(abGetPartsKind(), abGetDbSlot());
    return ABTDSP(0);
}
