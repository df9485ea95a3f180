// Services the figure store and database access take through their table
// from the subsystems above them (annotation and text geometry, the expansion engine, the
// loop kernels, the view windows, the figure settings, attributes and memos,
// the exchange import, the shell's drawing slots, the
// application shell and its undo steps, the edit commands, layers and
// sheets). Their owners fill the entries at start-up; an empty entry
// answers as the callers' failure status says, and tests put doubles in.
#pragma once
#include <stdint.h>

#include <vector>

#include "hlwaz/latebound.h"

extern "C" {

// A restore entry's callback: applies the entry's words (and registers the
// inverse on the step being replayed); 0, or a status.
typedef int32_t (*UndoRestoreCallback)(const int32_t* words, int32_t count);

struct FigureServices {
    // agmojnR: the four corners of a text element's frame in model
    // coordinates (12 doubles for a 3D element, 8 for a 2D one); 0 on
    // success. Missing: 1 (the text's extent cannot be computed).
    int32_t (*textCorners)(const double* textElement, double* corners);
    // agGetIntOption: integer expansion option 0-37 into *value; 0, or 1 for
    // a number outside that range. Missing: 1.
    int32_t (*intOption)(int32_t number, int32_t* value);
    // The shell's current drawing slot, 1-10, 0 when none is current.
    // Missing: 1 (one drawing).
    int32_t (*currentDrawingSlot)(void);
    // awGetViewFrame: the view frame (12 doubles) of window n (1-100) and the
    // coordinate system it is given in; 0. Missing: 1 (no view to take).
    int32_t (*viewFrame)(int32_t window, int32_t* system, double* frame);
    // awDropMatrixCache(n, cs): drops cached view matrices; (0, 0) all.
    // Missing: nothing to drop.
    void (*dropViewMatrices)(int32_t window, int32_t system);
    // a8PlChk: plane check of a face; 0 when it ran, *notPlanar non-zero for
    // a face that is not planar. Missing: 1 (it cannot run).
    int32_t (*planeCheck)(const double* face, int32_t* notPlanar);
    // a6lgs2 / a6lgs3: signed area of a closed 2D outline stream, area
    // vector of a closed 3D one; 0. Missing: 1.
    int32_t (*outlineArea2d)(const double* outline, int32_t length, double* area);
    int32_t (*outlineArea3d)(const double* outline, int32_t length, double* areaVector);
    // apmcnv / apOldDimCnv: an old text (42, 10042) or old linear dimension
    // (147, 10147) in the current layout at out (capacity in words), *words
    // written; 0, 2 no room, other codes failures. Missing: 5.
    int32_t (*convertOldText)(const double* element, double* out, int32_t capacity, int32_t* words);
    int32_t (*convertOldDimension)(const double* element, double* out, int32_t capacity, int32_t* words);

    // ---- application shell ----
    // undo_end_merge: ends the open operation merged with the previous step
    // of the same caption (it opens and aborts through the shell's own
    // table, shell/api.h). Missing: nothing happens.
    void (*undoEndMerge)(void);
    // undo_is_open: 1 while undo is on, not replaying and a step is open.
    // Missing: 0.
    int32_t (*undoIsOpen)(void);
    // undo_add_restore_callback: attaches the words to the open step; when
    // the step is undone or redone the callback runs with them, newest entry
    // first, and what it registers forms the opposite step. Missing: the
    // entry is dropped (the change cannot be undone).
    void (*undoAddRestoreCallback)(UndoRestoreCallback callback, int32_t flags, const int32_t* words, int32_t count);
    // SessionWorkDb: the session's scratch database, 0 while none is open.
    // Missing: 0.
    int32_t (*sessionWorkDb)(void);
    // system_file_path: the value of a configuration key copied without a
    // terminator; 0, non-zero when the key cannot be read. Missing: 1.
    int32_t (*systemFilePath)(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length);
    // b1OpenDbEntry: entry n (1-based) of the session's open databases, 0
    // out of range. Missing: 0.
    int32_t (*openDbEntry)(int32_t n);
    // b1WorkListAppend: appends ids with a kind code to the work lists of
    // the scratch database; 0, 1 when they are not open. Missing: 1.
    int32_t (*workListAppend)(int32_t kind, const int32_t* ids, int32_t count);

    // ---- edit commands, sheets, view windows ----
    // b0ClearSavedSelection: empties the edit command's saved element list.
    // Missing: nothing.
    void (*clearSavedSelection)(void);
    // b0SheetDeleteNotice: drops deleted figures from the sheet views'
    // display lists. Missing: nothing.
    void (*sheetDeleteNotice)(const int32_t* ids, int32_t count);
    // awGetWinDbScope: the scope of view window n (0: the first open one),
    // up to two values and their count (0 when no window is open).
    // Missing: count 0.
    void (*winDbScope)(int32_t window, int32_t* values, int32_t* count);
    // b0ReadFigScoped: an element's figure under the scope of the keys
    // (count 0-2; -1 the first open window's), a motion element in its
    // display form; 0. Missing: 2002, nothing read (the caller reads the
    // figure itself).
    int32_t (*readFigScoped)(int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity,
                             int32_t* length);

    // ---- layers, colour and hatch tables, fonts, pictures ----
    // b0PutFigExtras: merges attribute elements (int32 words) into a cell's
    // display attributes, codes 77-99 not stored; 0. Missing: 1 (nothing
    // stored).
    int32_t (*putCellAttributes)(int32_t cell, const int32_t* elements, int32_t words);
    // bcLineTypeRecord: the line-type record (code 73) of a line type into
    // out (room in 8-byte words), *words written; 0, 1 no room, 2 a negative
    // line type or room below 2. Missing: 2.
    int32_t (*lineTypeRecord)(int32_t lineType, double* out, int32_t room, int32_t* words);
    // agTrueTypeFont with agTextAscent and agTextDescent: sets the face up
    // and gives its ascent and descent (negative below the baseline); 0.
    // Missing: 1 (no TrueType faces).
    int32_t (*trueTypeFont)(const char* face, int32_t length, int32_t italic, int32_t weight, int32_t* ascent,
                            int32_t* descent);
    // agTextFaceLength = 0: the next trueTypeFont call sets its face up
    // again. Missing: nothing.
    void (*forgetTrueTypeFace)(void);
    // bxDibWords: the 8-byte words a bitmap element of that depth and size
    // takes once expanded. Missing: 0 (unknown).
    int32_t (*dibWords)(int32_t bitDepth, int32_t width, int32_t height);
    // ---- attributes and memos ----

    // ---- layers and groups, the layer table ----
    // bxFieldGrid: rows and columns of field f of pane p of sub-window n.
    // Missing: 0 and 0.
    void (*fieldGrid)(int32_t window, int32_t pane, int32_t field, int32_t* rows, int32_t* columns);
    // b0NewGroup(kind, 1, ...): makes a named group of the kind with its two
    // values and appends it to the kind's group list; 0 with *record, or a
    // status. Missing: 1 (no group made).
    int32_t (*newGroup)(int32_t kind, const char* name, int32_t length, const double* values, int32_t* record);
    // b0NewLayer(kind, 1, ...): the same for a layer. Missing: 1.
    int32_t (*newLayer)(int32_t kind, const char* name, int32_t length, int32_t* record);
    // b0LayerExcluded: 1 when model layer n is on the exclusion list.
    // Missing: 0.
    int32_t (*layerExcluded)(int32_t n);
    // b0ModelCurGroupSet, b0DrawingCurGroupSet, b0SheetCurGroupSet: make
    // layer n and group g current in the kind. Missing: the two numbers are
    // stored in the kind's block.
    void (*setCurrentLayerGroup)(int32_t kind, int32_t layer, int32_t group);
    // B0INITTwin and b0InitSheetSets: set up the root records of the drawing
    // and sheet kinds. Missing: nothing.
    void (*initKindRoots)(void);
    // Draws every cell of the shown layer table (sub-window n) blank.
    // Missing: nothing.
    void (*blankLayerTable)(int32_t window);
    // b0LayerToolbarSync, b0RedrawDeferred, b0PendingShowClear. Missing:
    // nothing.
    void (*layerToolbarSync)(void);
    void (*redrawDeferred)(void);
    void (*pendingShowClear)(void);
    // The undo journal writer: words into the open step; its result.
    // Missing: 0 (nothing to journal into).
    int32_t (*journalWords)(const int32_t* words, int32_t n);
    // b0FindCell: the cell of a layer and a group (ids) of the kind, 0 none.
    // Missing: 0.
    int32_t (*findCell)(int32_t kind, int32_t layer, int32_t group);
    // b0DeleteCell(kind, 1, cell), b0dgk(kind, 0, group), b0dls(kind, 0,
    // layer): 0, or non-zero on failure. Missing: 1 (nothing deleted).
    int32_t (*deleteCell)(int32_t kind, int32_t cell);
    int32_t (*deleteGroup)(int32_t kind, int32_t group);
    int32_t (*deleteLayer)(int32_t kind, int32_t layer);
    // CurDocKind: the current kind, 1-3. Missing: 3 (model).
    int32_t (*currentKind)(void);
    // aqElemBoxA: the bounding box (xmin, ymin, zmin, xmax, ymax, zmax) of
    // an element record; 0. Missing: 1 (no box).
    int32_t (*elementBox)(int32_t element, double* box);
    // The menu entries listed under the first child of kind 1 of a menu
    // command (bnFindCommand) are removed from the menus and the menu bar.
    // Missing: nothing.
    void (*clearCommandItems)(const char* name);

    // ---- schedule, view windows, selection highlight ----
    // The drawing's reference time: unit flag (1 seconds, 0 minutes) and
    // year, month, day, time of day; 0. Missing: 1 (none).
    int32_t (*referenceTime)(int32_t* unitFlag, int32_t* ymdt);
    // The view window after window `after` (0: the first) of the current
    // drawing and kind, 0 when none is left. Missing: 0.
    int32_t (*nextViewWindow)(int32_t after);
    // 1 when window w shows three dimensions / has view option k set.
    // Missing: 0.
    int32_t (*windowIs3D)(int32_t window);
    int32_t (*windowViewOption)(int32_t window, int32_t option);
    // Redraws view window w. Missing: nothing.
    void (*redrawWindow)(int32_t window);
    // Shows the wait cursor (on 1) or the one before (0). Missing: nothing.
    void (*waitCursor)(int32_t on);
    // Overlay graphics on (1) or back off (0). Missing: nothing.
    void (*overlayGraphics)(int32_t on);
    // Highlights (on 1) or unhighlights ids in every view window. Missing:
    // nothing.
    void (*highlight)(const int32_t* ids, int32_t n, int32_t on);
    // Removes the temporary elements of a temporary selection when one is
    // shown; 1 when one was, else 0. Missing: 0.
    int32_t (*clearTemporarySelection)(void);

    // ---- sheet settings records, exchange streams ----
    // awFindViewSlot: the view window that shows sheet s, 0 none. Missing: 0.
    int32_t (*sheetWindow)(int32_t sheet);
    // CurDocKind := kind (1-3). Missing: nothing.
    void (*setCurrentKind)(int32_t kind);
    // b0SetLayerTarget: applies a target-window mode of the layer toolbar.
    // Missing: nothing.
    void (*setLayerTarget)(int32_t mode);

    // ---- displays of deleted records ----
    // Takes ids (negative: opening elements) out of every display. Missing:
    // nothing.
    void (*displayRemove)(const int32_t* ids, int32_t n);
    // Removes ids from the key index of every view window and stores each
    // window's view parameters again. Missing: nothing.
    void (*keyIndexRemove)(const int32_t* ids, int32_t n);
    // awModelToView: a point (3 doubles) of the read frame into the
    // coordinates of view window n; 0. Missing: 1 (no view to map into).
    int32_t (*modelToView)(int32_t window, const double* in, double* out);
    // The database of drawing slot n, 0 when the slot is empty. Missing: 0.
    int32_t (*slotDatabase)(int32_t slot);
    // The default view box (4 doubles) and extent of sheet windows (window
    // function 12). Missing: nothing.
    void (*setSheetWindowDefaults)(const double* box, double extent);

    // arGetOrMakeSet: an element's attribute record, made when missing; 0.
    // Missing: 1 (no record).
    int32_t (*attributeRecord)(int32_t element, int32_t* record);
    // arGetAttrValue: the value of an attribute item (occurrence 1-based)
    // into buffer (bytes), *length its bytes; 0. Missing: 1.
    int32_t (*attributeValue)(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                              int32_t* length);
    // b0CellSetOp: stores an attribute item value; 0. Missing: 1.
    int32_t (*setAttributeValue)(int32_t record, int32_t item, int32_t occurrence, const void* words, int32_t bytes);
    // The width of a screen pixel in millimetres. Missing: 25.4 / 96.
    double (*pixelMillimetres)(void);

    // ---- element indexes and draw modes of the view windows ----
    // The open view window after `after` (0: the first) of any drawing and
    // kind, *kind its kind (1-3); 0 when none is left. Missing: 0.
    int32_t (*openViewWindow)(int32_t after, int32_t* kind);
    // 1 for the partner master window. Missing: 0.
    int32_t (*isPartnerMaster)(int32_t window);
    // A window's draw mode (1 back buffer, 3 deferred) and its setter.
    // Missing: 0 / nothing.
    int32_t (*drawMode)(int32_t window);
    void (*setDrawMode)(int32_t window, int32_t mode);
    // The element-index entry of id in window w: 1 with its state flags, 0
    // when it has none. Missing: 0.
    int32_t (*indexEntry)(int32_t window, int32_t id, int32_t* flags);
    // aoIdxPutAll: writes the entry (id, 4, flags, size); 0. Missing: 1.
    int32_t (*indexPut)(int32_t window, int32_t id, int32_t flags, float size);
    // Refreshes the part-group display of an entry. Missing: nothing.
    void (*partGroupRefresh)(int32_t window, int32_t id);
    // Marks the whole window for repaint. Missing: nothing.
    void (*markRepaint)(int32_t window);
    // The undo mode word of the layer commands (-1 no journal, 0 or
    // positive: undoable). Missing: 0.
    int32_t (*layerUndoMode)(void);
    // aoSetNoJournal: the display journal off (1) or on (0). Missing:
    // nothing.
    void (*setNoJournal)(int32_t on);

    // ---- pictures, the texture library, image planes ----
    // Width, height and bit depth of the clipboard bitmap (width 0: none).
    // Missing: width 0.
    void (*clipboardBitmap)(int32_t* width, int32_t* height, int32_t* depth);
    // Copies the clipboard bitmap as a 32-bit bitmap (header, pixels) into
    // bytes; 0. Missing: 1.
    int32_t (*clipboardCopy)(void* bytes, int64_t room, int32_t width, int32_t height);
    // Shows catalogue message `number` under a routine name with a value.
    // Missing: nothing.
    void (*showMessage)(int32_t number, const char* routine, int32_t value);
    // An image file's width, height and the bytes reading it takes (at
    // least its plain bitmap); 0. Missing: 1.
    int32_t (*imageFileInfo)(const char* file, int32_t* width, int32_t* height, int64_t* size);
    // Reads an image file into an image element (words); 0. Missing: 1.
    int32_t (*readImageFile)(const char* file, double* element, int32_t words);
    // The current view window, 0 none. Missing: 0.
    int32_t (*currentViewWindow)(void);
    // The current cell of the current kind, made when missing; 0 none.
    // Missing: 0.
    int32_t (*currentCell)(void);
    // Announces a new element and refreshes the layer cells. Missing:
    // nothing.
    void (*elementCreated)(int32_t element);
    // Runs menu command `command`'s item `item`: 1 when it ran. Missing: 0.
    int32_t (*runMenuItem)(const char* command, const char* item);
};
}

namespace kv::db {

// Installs the entries (copied); nullptr empties them all.
void setFigureServices(const FigureServices* services);
const FigureServices& figureServices();
// Calls through the table with the neutral answers of empty entries.
int32_t serviceTextCorners(const double* textElement, double* corners);
int32_t serviceIntOption(int32_t number, int32_t* value);
int32_t serviceDrawingSlot();
int32_t serviceViewFrame(int32_t window, int32_t* system, double* frame);
void serviceDropViewMatrices(int32_t window, int32_t system);
int32_t serviceExpand(const double* stream, int32_t length, double* buffer, int32_t capacity, int32_t* outLength);
int32_t servicePlaneCheck(const double* face, int32_t* notPlanar);
int32_t serviceOutlineArea2d(const double* outline, int32_t length, double* area);
int32_t serviceOutlineArea3d(const double* outline, int32_t length, double* areaVector);
int32_t serviceConvertOldText(const double* element, double* out, int32_t capacity, int32_t* words);
int32_t serviceConvertOldDimension(const double* element, double* out, int32_t capacity, int32_t* words);
int32_t serviceAttributeText(int32_t element, int32_t item, char* buffer, int32_t capacity, int32_t* length);
int32_t serviceImportMapId(int32_t id);
int32_t serviceImportMapPacked(int32_t value);
int32_t serviceUndoBegin(const char* caption);
void serviceUndoEndMerge();
void serviceUndoAbort();
int32_t serviceUndoIsOpen();
void serviceUndoAddRestore(UndoRestoreCallback callback, const int32_t* words, int32_t count);
int32_t serviceSessionWorkDb();
int32_t serviceSystemFilePath(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length);
int32_t serviceOpenDbEntry(int32_t n);
int32_t serviceWorkListAppend(int32_t kind, const int32_t* ids, int32_t count);
void serviceClearSavedSelection();
void serviceSheetDeleteNotice(const int32_t* ids, int32_t count);
void serviceWinDbScope(int32_t window, int32_t* values, int32_t* count);
// 2002 while unbound (nothing read).
int32_t serviceReadFigScoped(int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity,
                             int32_t* length);
bool serviceReadFigScopedBound();
int32_t servicePutCellAttributes(int32_t cell, const int32_t* elements, int32_t words);
int32_t serviceNearestColor(const float* rgb, int32_t* number);
int32_t servicePaletteColors(const char* table, int32_t first, int32_t n, int32_t* rgb);
int32_t serviceHatchListIndex(const double* element, int32_t* index);
int32_t serviceLineTypeRecord(int32_t lineType, double* out, int32_t room, int32_t* words);
int32_t serviceTrueTypeFont(const char* face, int32_t length, int32_t italic, int32_t weight, int32_t* ascent,
                            int32_t* descent);
void serviceForgetTrueTypeFace();
// coding -1, -2 or -3 picks the expander.
int32_t serviceExpandPicture(int32_t coding, const double* element, int32_t length, double* out, int32_t capacity,
                             int32_t* outLength);
int32_t serviceDibWords(int32_t bitDepth, int32_t width, int32_t height);
int32_t serviceCopyAttributeFigure(int32_t source, int32_t targetDb, int32_t copy);
int32_t serviceClassAttributeSet(int32_t record, int32_t* set);
void serviceFieldGrid(int32_t window, int32_t pane, int32_t field, int32_t* rows, int32_t* columns);
int32_t serviceNewGroup(int32_t kind, const char* name, int32_t length, const double* values, int32_t* record);
int32_t serviceNewLayer(int32_t kind, const char* name, int32_t length, int32_t* record);
int32_t serviceLayerExcluded(int32_t n);
void serviceSetCurrentLayerGroup(int32_t kind, int32_t layer, int32_t group);
void serviceInitKindRoots();
void serviceBlankLayerTable(int32_t window);
void serviceLayerToolbarSync();
void serviceRedrawDeferred();
void servicePendingShowClear();
int32_t serviceJournalWords(const int32_t* words, int32_t n);
int32_t serviceFindCell(int32_t kind, int32_t layer, int32_t group);
int32_t serviceDeleteCell(int32_t kind, int32_t cell);
int32_t serviceDeleteGroup(int32_t kind, int32_t group);
int32_t serviceDeleteLayer(int32_t kind, int32_t layer);
int32_t serviceCurrentKind();
int32_t serviceElementBox(int32_t element, double* box);
void serviceClearCommandItems(const char* name);
int32_t serviceReferenceTime(int32_t* unitFlag, int32_t* ymdt);
void serviceScheduleDateChanged();
int32_t serviceNextViewWindow(int32_t after);
int32_t serviceWindowIs3D(int32_t window);
int32_t serviceWindowViewOption(int32_t window, int32_t option);
void serviceRedrawWindow(int32_t window);
void serviceWaitCursor(int32_t on);
void serviceOverlayGraphics(int32_t on);
void serviceHighlight(const int32_t* ids, int32_t n, int32_t on);
int32_t serviceClearTemporarySelection();
int32_t serviceSheetWindow(int32_t sheet);
void serviceExchangeReset();
void serviceExchangeKeySetsDrop();
int32_t serviceExchangeWriteFigure(int32_t keyRecord, int32_t figure);
int32_t serviceExchangeClose();
int32_t serviceExchangeRead(const int64_t* words, int32_t count);
void serviceSetCurrentKind(int32_t kind);
void serviceSetLayerTarget(int32_t mode);
void serviceDisplayRemove(const int32_t* ids, int32_t n);
void serviceKeyIndexRemove(const int32_t* ids, int32_t n);
void serviceReleaseAttributeImageLists();
int32_t serviceModelToView(int32_t window, const double* in, double* out);
int32_t serviceSlotDatabase(int32_t slot);
void serviceSetSheetWindowDefaults(const double* box, double extent);
void servicePlacedParts(int32_t figure, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor);
int32_t servicePartsDbSlot();
void serviceSetPartsDbSlot(int32_t slot);
int32_t serviceAttributeRecord(int32_t element, int32_t* record);
int32_t serviceAttributeValue(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                              int32_t* length);
int32_t serviceSetAttributeValue(int32_t record, int32_t item, int32_t occurrence, const void* words, int32_t bytes);
double servicePixelMillimetres();
int32_t serviceOpenViewWindow(int32_t after, int32_t* kind);
int32_t serviceIsPartnerMaster(int32_t window);
int32_t serviceDrawMode(int32_t window);
void serviceSetDrawMode(int32_t window, int32_t mode);
int32_t serviceIndexEntry(int32_t window, int32_t id, int32_t* flags);
int32_t serviceIndexPut(int32_t window, int32_t id, int32_t flags, float size);
void servicePartGroupRefresh(int32_t window, int32_t id);
void serviceMarkRepaint(int32_t window);
int32_t serviceLayerUndoMode();
void serviceSetNoJournal(int32_t on);
int32_t serviceLightCount();
int32_t serviceLightEntry(int32_t i, int32_t* record, int32_t* state, int32_t* glPlusOne);
void serviceDecodeLight(int32_t i, const double* words, int32_t n, const double* position, const double* second);
int32_t serviceAmbientLight();
void serviceDecodeAmbient(const double* words, int32_t n);
void serviceSetAmbientModel(const double* words, int32_t n);
void serviceConfigureGlLight(int32_t number, const double* words, int32_t n);
void serviceClipboardBitmap(int32_t* width, int32_t* height, int32_t* depth);
int32_t serviceClipboardCopy(void* bytes, int64_t room, int32_t width, int32_t height);
int32_t serviceReadImageElement(double* element, int32_t words, int32_t width, int32_t height);
void serviceShowMessage(int32_t number, const char* routine, int32_t value);
int32_t serviceImageFileInfo(const char* file, int32_t* width, int32_t* height, int64_t* size);
int32_t serviceReadImageFile(const char* file, double* element, int32_t words);
int32_t serviceCurrentViewWindow();
int32_t serviceTextureName(int32_t i, char* name, int32_t room);
int32_t serviceTextureDialog(double* element, int32_t words, const char* name, int32_t* answer);
int32_t serviceBuildImagePlane(double* element, int32_t words, int32_t window, double* stream, int32_t room,
                               int32_t* length);
int32_t serviceStoreTexture(const char* name, const double* element, int32_t words, const char* file);
int32_t serviceStreamReferences(const double* stream, int32_t length, int32_t* ids, int32_t room, int32_t* n);
int32_t serviceCurrentCell();
void serviceElementCreated(int32_t element);
int32_t serviceRunMenuItem(const char* command, const char* item);
void serviceQueueCommand(const char* text);

}  // namespace kv::db

KV_LATE_TABLE_OF(FigureServices);
