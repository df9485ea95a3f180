// The parts list window (sub-window 3, its second instance 63) with its
// class list window (6), and the side list window (5): their layout for the
// purpose the list is shown for, the state of both views, the input
// handler the parts commands pass every event of these windows to, and the
// side list's drawing and events.
#pragma once
#include <cstdint>

#include "hlwaz/export.h"

KV_BEGIN_C

// What the list is shown for: 0 placement (ABTIP1), 1 registration, 2 choice
// of a part, 3 reclassify, 4 choice of a class, 8 line and pitch members;
// 5-7 known to the layout only.
KV_EXPORT extern int32_t abListKind;
// The id of the parts-database part last picked in the grid (positive).
KV_EXPORT extern int32_t abCurrentDbPart;
// 0 one point without face correction, 1 one point with it, 2 three points.
KV_EXPORT extern int32_t abPointInputMode;
// On while the replacement's first mode has a picked part's points checked
// (the face check) before the pick counts; 0 at load.
KV_EXPORT extern int32_t abReplacePointCheck;
// On while the list serves the openings' placement: the classes 窓 and 扉
// are listed and a picked part's table gets the placement-point group.
KV_EXPORT extern int32_t abListOpenings;

// The layout values, process-wide: rows and columns of the grid (recomputed
// by every layout), name lines under a picture, half line height, header
// row height and side column width, in pixels.
struct AbListLayout {
    int32_t rows, columns, lines, halfLine, headerRow, sideColumn;
};
KV_EXPORT extern struct AbListLayout abListLayout;
// The image view's cell width and height while the name view is shown.
KV_EXPORT extern int32_t abSavedCellSize[2];

// One view of the lists: highlighted class and part cells (row 0 none), the
// parts and classes shown, the first shown part (a multiple of the columns)
// and class (0-based), the visible part and class cells, and the kind.
struct PartsListView {
    int32_t classRow, classColumn, partRow, partColumn;
    int32_t partsShown, classesShown, firstPart, firstClass;
    int32_t visibleParts, visibleClasses, kind;
};
struct PartsListStateRecord {
    struct PartsListView side;  // the side list window
    struct PartsListView list;  // the parts list window and its class list
};
KV_EXPORT extern struct PartsListStateRecord PartsListState;

// Grid cells in a space: whole cells, plus one when more than a third of the next shows.
KV_EXPORT int32_t abCellsInSpace(int32_t space, int32_t cell);
// Header rows of the list window for a list kind (minimum height).
KV_EXPORT int32_t abListHeaderRows(int32_t kind);
// Pixels of the names under a picture.
KV_EXPORT int32_t abListTextHeight(void);

// Opens (window 3 or 63) or refreshes (negated: the current part kept) the
// list for the kind. 0; azerr x 1000 + 2 the slot is not ready, + 11 the
// window cannot be opened; a failed picture's status.
KV_EXPORT int32_t abShowPartsList(int32_t window, int32_t kind);
// Repaints the class grid of the class list window (nothing while it is
// closed): the classes from the first shown, the open one inverted. 0.
KV_EXPORT int32_t ABBDSP(void);
KV_EXPORT void abClosePartsList(void);
// mode <= 0 lays window 3 out for list kind -mode; 2 switches image and
// name view; 1 fits the layout to the window's size. 0.
KV_EXPORT int32_t abLayoutPartsList(int32_t mode);
// 0; azerr x 1000 + 11 the window cannot be opened.
KV_EXPORT int32_t abOpenClassList(void);
// Keeps the slot's current class of the kind or makes the first class that
// is not reserved current. 0 (also when there is none); azerr.
KV_EXPORT int32_t abEnsureCurrentClass(int32_t kind, int32_t slot);
// The part size of the scale panel from the part's box; kept when it cannot be read.
KV_EXPORT void abSetPartSize(int32_t part);
// The name the transform editor knows it by.
KV_EXPORT void abPartBaseSize(int32_t part);

// Asks for a parts-database file, starting in the folder of key BUHINDIR,
// which then becomes the chosen file's folder. 0 with the path; 1 cancelled;
// 2 no key BUHINDIR; the dialog's status x 1000 + 8. *length 0 but on 0.
KV_EXPORT int32_t abfinp(char* path, int32_t size, int32_t* length);

// The handler of every event of windows 3, 63, 6, 5 and 290. *event -1 when
// consumed; *result 0, a part (negative a database part), 1 a new name in
// list kind 1, or a class. 0; 1 an inner input ended; 3 cancelled; 4 event
// 999 or a window not handled; 6 close; 20 program "ABMHYO" missing; 37 no
// work memory; callee x 1000 + step.
KV_EXPORT int32_t ABMHYO(int32_t* window, int32_t* event, int32_t* result);

// The side list: mode 1 the class grid, 2 the part grid, other both. 0; 13
// no work memory; a failed picture's status.
KV_EXPORT int32_t ABTDSP(int32_t mode);
// *result 0, a class or a part (negative a database part). 0; 3 close;
// azerr x 1000 + step.
KV_EXPORT int32_t abSideListEvent(int32_t window, int32_t event, int32_t* result);
// Opens the side list window for a side list kind (1 or -1 internal parts,
// 2 or more database parts, 0 with parameter tables), the current kind
// following it; a file not open in the slot is opened read only (asked for
// when the slot names none). 0, also when the choice is cancelled; azerr x
// 1000 + 3 slot 1 not selected, + 8 no file chosen, + 13 the file not
// opened, + 11 the window.
KV_EXPORT int32_t abShowSideList(int32_t kind);

KV_END_C

namespace kv::parts {

// A click already resolved to its cell (the part of ABMHYO that
// bxEventCell feeds): window, event, pane, field, row and column.
struct ListHit {
    int32_t window, event, pane, field, row, column;
};
int32_t listClick(const ListHit& hit, int32_t* result);
int32_t sideClick(const ListHit& hit, int32_t* result);
// The scroll record {total rows, visible rows, first row} of a grid of n
// parts in C columns, and the first row after a scroll limited to total - visible.
void gridScrollRecord(int32_t parts, int32_t columns, int32_t visibleCells, int32_t firstPart, int32_t record[3]);
int32_t limitFirstRow(const int32_t record[3]);
// Whether a class of that name is listed: not reserved, or a window and
// door class while abListOpenings is on.
bool listedClass(const char* name, int32_t length);
// The classes of the slot and kind in order, reserved names skipped.
int32_t classesFrom(int32_t kind, int32_t slot, int32_t first, int32_t* ids, int32_t capacity);
// The parts of the current class of the slot and kind, from position first.
int32_t partsFrom(int32_t kind, int32_t slot, int32_t first, int32_t* ids, int32_t capacity);
// The point-input mode's label.
const char* pointInputLabel(int32_t mode);
// The handlers of the popup's items that other parts of the library give;
// an item without its handler stays greyed. readDxf gives 0 and the new
// part, reorder may set *event 999 (the inner input ended).
struct ListPopupHandlers {
    int32_t (*readDxf)(int32_t* part) = nullptr;
    int32_t (*deletePart)() = nullptr;
    int32_t (*reorder)(int32_t* event) = nullptr;
};
ListPopupHandlers& listPopupHandlers();
// Greys the popup's items for the current part and pops it up at the mouse.
// 0; 3 no popup "POPBUHIN".
int32_t showListPopup();
// Host command 1-5 of program "ABMHYO" (a popup item chosen): 0; 1 the
// inner input ended; 3 nothing to clear; a handler's status.
int32_t listHostCommand(int32_t command, int32_t* result);
// A name typed in the name key-in window as the drawing keeps names
// (Shift-JIS), cut at whole characters to room bytes; its length.
int32_t typedName(const char16_t* text, int32_t bytes, char* name, int32_t room);
// The events of the parameter table window (290) for the current part's
// rows, the rows of the figure commands passed on, while a row's editing
// goes on: 0; 4 the input ended (*event 999); a failure of the table times
// 1000 plus 15.
int32_t paramTableLoop(int32_t* event);
// Back to the values at load.
void resetListWindow();

}  // namespace kv::parts
