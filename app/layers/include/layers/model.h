// Layers, groups and the cells that join them, for the three document kinds
// (1 sheet, 2 drawing, 3 model; a kind argument 0 is CurDocKind): the
// current kind, the set-up of the drawing and sheet kinds, finding and
// making cells, filing figures, the lookups from a record to its kind, cell
// or coordinate system, the cells' attribute records, and the list services
// the figure-making subsystems call.
//
// The per-kind lists and current numbers are app/db's blocks (b0KindBlock);
// statuses are returned and stored in azerr.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// The current document kind, 3 (model) at start.
KV_EXPORT extern int32_t CurDocKind;
KV_EXPORT int32_t b0CurKind(void);
KV_EXPORT void b0SetCurKind(int32_t kind);

// Sets up the drawing kind from "ZUMEN   ", "ZLAYER  " and "ZGROUP  "
// (lists rebuilt from the root when either is empty); 0, 1 no list record
// can be made, 2 no work memory.
KV_EXPORT int32_t B0INITTwin(void);
// Sets up the sheet kind from "SHEET   ", "SLAYER  " and "SGROUP  ",
// making what is missing.
KV_EXPORT void b0InitSheetSets(void);

// The cell of a layer and a group (ids); *cell 0 when none. Returns 0.
KV_EXPORT int32_t b0FindCell(int32_t kind, int32_t layer, int32_t group, int32_t* cell);
// Finds or makes the cell: mode 0 full, 1 without table refresh and hook, 2
// without registering it in the view windows. 0 made, 10 existed (*cell
// it), 1 an id below 1, 2 no record, 3 registration failed, 5 the layer or
// group is not in the kind's lists (nothing made), 6 no attribute record.
KV_EXPORT int32_t b0FindOrNewCell(int32_t kind, int32_t mode, int32_t layer, int32_t group, int32_t* cell);
// The cell of the current layer and group of the kind; 0 when none.
KV_EXPORT int32_t b0CurCell(int32_t kind, int32_t* cell);
// Finds or makes the current cell of the current kind (mode 0); its status.
KV_EXPORT int32_t b0ShowCurCell(int32_t* cell);
// A new entry in the cell's chain; *entry 0 when it cannot be made.
KV_EXPORT int32_t b0NewCellEntry(int32_t cell, int32_t* entry);
KV_EXPORT int32_t b0CellOwnerLayer(int32_t cell, int32_t* entry);
// Files the figure under the entry; 0, 1 an id below 1, 3 the entry holds a
// figure, else the follow-up's status (a part's member, in no layer-group
// cell, has its follow-up too: the entry takes the links).
KV_EXPORT int32_t b0FileInCell(int32_t entry, int32_t figure);
// The same for a figure its filer knows to name nothing (no member, texture,
// boxed-text pair, distance text or figure reference): the follow-up, which
// reads the figure again to find those, is left out. 0, 1 or 3.
KV_EXPORT int32_t b0FileInCellPlain(int32_t entry, int32_t figure);
// The cell whose chain holds the entry, 0 none.
KV_EXPORT int32_t b0EntryCell(int32_t entry);
// The coordinate-system figure of the cell's group (cell -> group -> frame
// -> figure, each the only one) into *system, 0 none. 0, or 1 when the cell
// has none.
KV_EXPORT int32_t b0LayerCoordSystem(int32_t cell, int32_t* system);
// The cell's entries from the chain's near end, n per call with a cursor as
// m_a4sbh, keeping in order those whose figure's box can be had and has its
// lowest z at or above z; *kept the number kept. 0, 1 not a cell.
KV_EXPORT int32_t b0LayerFigsAtOrAbove(int32_t cell, double z, int32_t* ids, int32_t n, int32_t* kept, int32_t* cursor);
// The box (lowest x, y, z, then highest) of the figures of the cell's
// entries other than the count ids listed. 0; 1 not a cell, or no such
// entry with a box.
KV_EXPORT int32_t b0LayerBoxExcept(int32_t cell, double* box, const int32_t* ids, int32_t count);
// Deletes the n records with everything they own, their elements taken off
// the display first. 0, or b4DeleteTree's status.
KV_EXPORT int32_t b0DeleteCellList(const int32_t* ids, int32_t n);
// Kind of a cell (through its group), of a group (through its root), of a
// layer (its first cell, else the first kind listing it); 0 none.
KV_EXPORT int32_t b0ElemOwnerInfo(int32_t cell);
KV_EXPORT int32_t b0GroupKind(int32_t group);
KV_EXPORT int32_t b0LayerKind(int32_t layer);
// The coordinate-system figure of a group; 0, 1 a missing link.
KV_EXPORT int32_t b0GroupCoordSys(int32_t kind, int32_t group, int32_t* figure);
KV_EXPORT int32_t b0GroupOf(int32_t kind, int32_t group, int32_t* figure);
// The first n 4-byte words of the cell's attribute stream; *count 0 none.
KV_EXPORT int32_t b0GetItemData(int32_t cell, int32_t* buffer, int32_t n, int32_t* count);
// The record's attribute record (relation 17) holds exactly the n words:
// rewritten, or made and linked; n 0 unlinks and deletes it. 0, 2 (azerr)
// not a record of type 2, or no record can be made.
KV_EXPORT int32_t bcPutAttrRecord(int32_t record, const int32_t* words, int32_t n);
// At most capacity words of it; *n 0 when there is none. 0.
KV_EXPORT int32_t bcGetAttrRecord(int32_t record, int32_t* words, int32_t capacity, int32_t* n);
// Merges attribute elements (4-byte words) into the cell's attribute
// record, codes 77-99 left out; 0, 1 a damaged stored stream or no room.
KV_EXPORT int32_t b0MergeCellAttrs(int32_t cell, const int32_t* stream, int32_t words);
KV_EXPORT int32_t b0PutFigExtras(int32_t cell, const int32_t* stream, int32_t words);
// The cell's attribute stream becomes its layer's.
KV_EXPORT void b0ResetCellAttrs(int32_t cell);
// Merges elements into a stream (capacity and lengths in 8-byte words, used
// in and out): an element of a code the stream held before replaces it in
// place, others are appended. 0, 1 no room or a damaged element.
KV_EXPORT int32_t b0MergeAttrStream(double* stream, int32_t capacity, int32_t* used, const double* elements,
                                    int32_t length);
KV_EXPORT int32_t b4MergeAttrs(double* stream, int32_t capacity, int32_t* used, const double* elements, int32_t length);
// Converts the class-3 attribute records of the entries; 0, 1 any failed.
KV_EXPORT int32_t b0ConvertEntryAttrs(const int32_t* entries, int32_t count);
// arpvlp with its second argument 1.
KV_EXPORT int32_t b0CellSetOp(int32_t record, int32_t item, int32_t occurrence, const void* value, int32_t bytes);
// Appends the group to the kind's group list and refreshes; 0, 1 not stored.
KV_EXPORT int32_t b0AppendGroup(int32_t kind, int32_t group);
// Runs the extension hook Disp_CrossLayer_After (1 added, 3 changed).
KV_EXPORT void b0CrossLayerHook(int32_t value);

// ---- list services ----
// The next n layer (group) ids of the kind's list from *cursor + 1; *cursor
// advances, 0 at the end. 0.
KV_EXPORT int32_t b0LayerListNext(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t bzPutNextData(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t b0GroupListNext(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t arPutNextData(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
// Appends an existing layer to the kind's list unless it is there; 0, 1 not
// stored.
KV_EXPORT int32_t b0AppendLayer(int32_t kind, int32_t layer);
// The names the sheet, light and part code calls the two by.
KV_EXPORT int32_t b0LayerListAppend(int32_t kind, int32_t layer);
KV_EXPORT int32_t arGroupListRead(int32_t kind, int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
// The records attached (relation 8) to the sheet root, max at a time from
// *cursor (0 first; 0 again after the last); *count 0 without the root or
// a sheet group. 0; 1 (count 0) for max 0 or less.
KV_EXPORT int32_t b0SheetChildren(int32_t* ids, int32_t max, int32_t* count, int32_t* cursor);
// The next free group name of a kind: the prefix (or "GROUP", "ZUMEN",
// "SHEET") and the lowest number in 1..n that no group's name carries after
// it (blanks around the number allowed), else n + 1, for n groups; the
// model prefixes "JWC" and "JWW" number as "JWC3_", a name counting up to
// its first "_". For the model also the floor height and FL above the
// highest group (5000 and 0 when no group has a floor record). 0, with
// *length 0 for a prefix longer than 38 bytes; 1 the name does not fit.
KV_EXPORT int32_t B0GDGK(int32_t kind, const char* prefix, int32_t prefixLength, char* name, int32_t size,
                         int32_t* length, double* height, double* level);
// B0GDGK for the model kind.
KV_EXPORT int32_t bzNextModelGroupName(const char* prefix, int32_t prefixLength, char* name, int32_t size,
                                       int32_t* length, double* height, double* level);
KV_EXPORT int32_t b0NextGroupName(char* name, int32_t size, int32_t* length, double* height, double* level);
// Stores a stream (8-byte words) as a new figure in the current cell of the
// current kind (made when missing); 0, 2 a value that is not finite (nothing
// filed), 3 no cell, else b0cokl's result.
KV_EXPORT int32_t b0PutFigureInCurCell(double* stream, int32_t words, int32_t* figure);
// Stores a stream given in the reading frame (none: the work plane) as a new
// figure of the cell in the frame of the cell's group (cell -> group (7) ->
// frame (10) -> its figure (5), each the only one), where the caller drew
// it; member kinds (parts, sets, polyfaces, hatchings, ...) through the
// structure check when the element tables describe them; filed under a new
// entry of the cell. The reading settings are given back. 0; 500 no cell or
// no such frame (nothing written); status + 200 not stored, azerr + 400 no
// entry or not filed, status + 1000 no room for the stream in the group's
// frame (nothing left behind in each case); *entry 0 on failure.
KV_EXPORT int32_t b0cokl(int32_t cell, double* stream, int32_t words, int32_t* entry);
// b0PutFigureInCurCell.
KV_EXPORT int32_t b0coklCur(double* stream, int32_t words, int32_t* figure);
// The view windows that can show a cell, in batches; 0.
KV_EXPORT int32_t b0CellWindows(int32_t cell, int32_t* windows, int32_t room, int32_t* n, int32_t* cursor);
KV_EXPORT int32_t b0WinsOfElement(int32_t element, int32_t* windows, int32_t room, int32_t* n, int32_t* cursor);
// Redraws a record in every view window whose element index holds it; 0.
KV_EXPORT int32_t aoCellAttrRedraw(int32_t record);
// The attribute lists of a model cell compiled again in the windows it is
// filed in (their figures' lists call them), and those windows redrawn.
KV_EXPORT int32_t aoCellAttrListsCompile(int32_t record);

// ---- per-kind forms ----
KV_EXPORT int32_t b0SheetCurCell(int32_t* cell);
KV_EXPORT int32_t b0DrawingCurCell(int32_t* cell);
KV_EXPORT int32_t b0CurModelCell(int32_t* cell);
KV_EXPORT int32_t b0SheetCellNew(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0DrawingCellNew(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0ModelCellNew(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0ModelCellNewQuiet(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0ModelCellNewHidden(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0SheetCell(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0DrawingCell(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0ModelCell(int32_t layer, int32_t group, int32_t* cell);
KV_EXPORT int32_t b0SheetGroupOf(int32_t group, int32_t* figure);
KV_EXPORT int32_t b0DrawingGroupOf(int32_t group, int32_t* figure);
KV_EXPORT int32_t b0ModelGroupOf(int32_t group, int32_t* figure);
KV_EXPORT int32_t b0SheetAppendLayer(int32_t layer);
KV_EXPORT int32_t b0ModelAppendLayer(int32_t layer);
KV_EXPORT int32_t b0SheetGroupListNext(int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t b0DrawingGroupListNext(int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);
KV_EXPORT int32_t b0ModelLayerNew(int32_t* ids, int32_t n, int32_t* got, int32_t* cursor);

KV_END_C

#ifdef __cplusplus
namespace kv::layers {
// The named variables of record 1 per kind (index kind - 1): root record,
// group list, layer list; 8 bytes, blank padded.
struct KindVariables {
    const char* root;
    const char* groups;
    const char* layers;
};
inline constexpr KindVariables kKindVariables[3] = {
    {"SHEET   ", "SGROUP  ", "SLAYER  "},
    {"ZUMEN   ", "ZGROUP  ", "ZLAYER  "},
    {"MODEL   ", "GROUP   ", "LAYER   "},
};
}  // namespace kv::layers
#endif
