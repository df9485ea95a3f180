// Late-bound services of later subsystems, installed by their owners.
#include "db/services.h"

#include "db/modelinit.h"

#include "hlwaz/latebound.h"
#include "hlwaz/status.h"

namespace kv::db {
namespace {
// Each entry with the subsystem that fills it.
#define KV_FIGURE_ENTRIES(X)                               \
    X(textCorners, "expansion engine")                     \
    X(intOption, "expansion engine")                       \
    X(currentDrawingSlot, "shell")                         \
    X(viewFrame, "view window core")                       \
    X(dropViewMatrices, "view window core")                \
    X(expand, "expansion engine")                          \
    X(planeCheck, "loop and plane kernel")                 \
    X(outlineArea2d, "element evaluation")                 \
    X(outlineArea3d, "element evaluation")                 \
    X(convertOldText, "figure settings")                   \
    X(convertOldDimension, "figure settings")              \
    X(attributeText, "attributes and memos")               \
    X(deleteTree, "database access")                       \
    X(markedOwner, "database access")                      \
    X(importMapId, "exchange import and export")           \
    X(importMapPacked, "exchange import and export")       \
    X(undoBegin, "shell")                                  \
    X(undoEndMerge, "shell")                               \
    X(undoAbort, "shell")                                  \
    X(undoIsOpen, "shell")                                 \
    X(undoAddRestoreCallback, "shell")                     \
    X(sessionWorkDb, "shell")                              \
    X(systemFilePath, "shell")                             \
    X(openDbEntry, "shell")                                \
    X(workListAppend, "shell")                             \
    X(clearSavedSelection, "edit commands")                \
    X(sheetDeleteNotice, "layers, groups and sheets")      \
    X(winDbScope, "view window core")                      \
    X(putCellAttributes, "edit commands")                  \
    X(nearestColor, "materials and lights")                \
    X(paletteColors, "materials and lights")               \
    X(hatchListIndex, "materials and lights")              \
    X(lineTypeRecord, "materials and lights")              \
    X(trueTypeFont, "expansion engine")                    \
    X(forgetTrueTypeFace, "expansion engine")              \
    X(jpegToBitmap, "print and output")                    \
    X(codedToBitmap, "print and output")                   \
    X(runLengthToBitmap, "print and output")               \
    X(dibWords, "screen toolkit")                          \
    X(copyAttributeFigure, "attributes and memos")         \
    X(classAttributeSet, "attributes and memos")           \
    X(fieldGrid, "screen toolkit")                         \
    X(newGroup, "layers, groups and sheets")               \
    X(newLayer, "layers, groups and sheets")               \
    X(layerExcluded, "layers, groups and sheets")          \
    X(setCurrentLayerGroup, "layers, groups and sheets")   \
    X(initKindRoots, "edit commands")                      \
    X(blankLayerTable, "layers, groups and sheets")        \
    X(layerToolbarSync, "layers, groups and sheets")       \
    X(redrawDeferred, "layers, groups and sheets")         \
    X(pendingShowClear, "layers, groups and sheets")       \
    X(journalWords, "shell")                               \
    X(findCell, "edit commands")                           \
    X(deleteCell, "edit commands")                         \
    X(deleteGroup, "edit commands")                        \
    X(deleteLayer, "edit commands")                        \
    X(currentKind, "layers, groups and sheets")            \
    X(elementBox, "point input")                           \
    X(clearCommandItems, "menus")                          \
    X(referenceTime, "construction schedule")              \
    X(scheduleDateChanged, "construction schedule")        \
    X(nextViewWindow, "view window core")                  \
    X(windowIs3D, "view window core")                      \
    X(windowViewOption, "view window core")                \
    X(redrawWindow, "view window core")                    \
    X(waitCursor, "window layer")                          \
    X(overlayGraphics, "model display")                    \
    X(highlight, "Model display III")                      \
    X(clearTemporarySelection, "edit commands")            \
    X(sheetWindow, "view commands")                        \
    X(exchangeReset, "exchange import and export")         \
    X(exchangeKeySetsDrop, "exchange import and export")   \
    X(exchangeWriteFigure, "exchange import and export")   \
    X(exchangeClose, "exchange import and export")         \
    X(exchangeRead, "exchange import and export")          \
    X(setCurrentKind, "layers, groups and sheets")         \
    X(setLayerTarget, "layers, groups and sheets")         \
    X(displayRemove, "model display")                      \
    X(keyIndexRemove, "model display")                     \
    X(releaseAttributeImageLists, "attributes and memos")  \
    X(modelToView, "view window core")                     \
    X(slotDatabase, "shell")                               \
    X(setSheetWindowDefaults, "none: sheet windows take their extents from their client area")          \
    X(placedParts, "parts library")                        \
    X(partsDbSlot, "parts library")                        \
    X(setPartsDbSlot, "parts library")                     \
    X(attributeRecord, "attributes and memos")             \
    X(attributeValue, "attributes and memos")              \
    X(setAttributeValue, "edit commands")                  \
    X(pixelMillimetres, "window layer")                    \
    X(openViewWindow, "view window core")                  \
    X(isPartnerMaster, "view window core")                 \
    X(drawMode, "view window core")                        \
    X(setDrawMode, "view window core")                     \
    X(indexEntry, "model display")                         \
    X(indexPut, "model display")                           \
    X(partGroupRefresh, "highlighting and display undo")   \
    X(markRepaint, "model display")                        \
    /* 0, the first change opens an undoable step, is the form every caller has */ \
    X(layerUndoMode, "none: the layer commands keep no undo-mode word") \
    X(setNoJournal, "model display")                       \
    X(lightCount, "materials and lights")                  \
    X(lightEntry, "materials and lights")                  \
    X(decodeLight, "materials and lights")                 \
    X(ambientLight, "materials and lights")                \
    X(decodeAmbient, "materials and lights")               \
    X(setAmbientModel, "materials and lights")             \
    X(configureGlLight, "materials and lights")            \
    X(clipboardBitmap, "window layer")                     \
    X(clipboardCopy, "window layer")                       \
    X(readImageElement, "materials and lights")            \
    X(showMessage, "screen toolkit")                       \
    X(imageFileInfo, "screen toolkit")                     \
    X(readImageFile, "screen toolkit")                     \
    X(currentViewWindow, "view window core")               \
    X(textureName, "materials and lights")                 \
    X(textureDialog, "materials and lights")               \
    X(buildImagePlane, "print and output")                 \
    X(storeTexture, "materials and lights")                \
    X(streamReferences, "materials and lights")            \
    X(currentCell, "layers, groups and sheets")            \
    X(elementCreated, "layers, groups and sheets")         \
    X(runMenuItem, "menus")                                \
    X(queueCommand, "command language")
KV_LATE_TABLE(FigureServices, KV_FIGURE_ENTRIES);

// Every entry starts empty; the service* calls below give the neutral answers.
const FigureServices kDefaults{};
FigureServices gServices{};
}  // namespace

void setFigureServices(const FigureServices* services) { lateInstall(gServices, services, kDefaults); }

const FigureServices& figureServices() { return gServices; }

int32_t serviceTextCorners(const double* textElement, double* corners)
{
    return gServices.textCorners ? gServices.textCorners(textElement, corners) : 1;
}

int32_t serviceIntOption(int32_t number, int32_t* value)
{
    return gServices.intOption ? gServices.intOption(number, value) : 1;
}

int32_t serviceDrawingSlot() { return gServices.currentDrawingSlot ? gServices.currentDrawingSlot() : 1; }

int32_t serviceViewFrame(int32_t window, int32_t* system, double* frame)
{
    return gServices.viewFrame ? gServices.viewFrame(window, system, frame) : 1;
}

void serviceDropViewMatrices(int32_t window, int32_t system)
{
    if (gServices.dropViewMatrices) gServices.dropViewMatrices(window, system);
}

int32_t serviceExpand(const double* stream, int32_t length, double* buffer, int32_t capacity, int32_t* outLength)
{
    return gServices.expand ? gServices.expand(stream, length, buffer, capacity, outLength) : 2;
}

int32_t servicePlaneCheck(const double* face, int32_t* notPlanar)
{
    return gServices.planeCheck ? gServices.planeCheck(face, notPlanar) : 1;
}

int32_t serviceOutlineArea2d(const double* outline, int32_t length, double* area)
{
    return gServices.outlineArea2d ? gServices.outlineArea2d(outline, length, area) : 1;
}

int32_t serviceOutlineArea3d(const double* outline, int32_t length, double* areaVector)
{
    return gServices.outlineArea3d ? gServices.outlineArea3d(outline, length, areaVector) : 1;
}

int32_t serviceConvertOldText(const double* element, double* out, int32_t capacity, int32_t* words)
{
    if (gServices.convertOldText) return gServices.convertOldText(element, out, capacity, words);
    return kv::fail(5);
}

int32_t serviceConvertOldDimension(const double* element, double* out, int32_t capacity, int32_t* words)
{
    if (gServices.convertOldDimension) return gServices.convertOldDimension(element, out, capacity, words);
    return kv::fail(5);
}

int32_t serviceAttributeText(int32_t element, int32_t item, char* buffer, int32_t capacity, int32_t* length)
{
    if (gServices.attributeText) return gServices.attributeText(element, item, 1, buffer, capacity, length);
    return kv::fail(9);
}

int32_t serviceDeleteTree(const int32_t* ids, int32_t n)
{
    return gServices.deleteTree ? gServices.deleteTree(ids, n) : 1;
}

int32_t serviceMarkedOwner(int32_t record) { return gServices.markedOwner ? gServices.markedOwner(record) : 0; }

int32_t serviceImportMapId(int32_t id) { return gServices.importMapId ? gServices.importMapId(id) : 0; }

int32_t serviceImportMapPacked(int32_t value)
{
    return gServices.importMapPacked ? gServices.importMapPacked(value) : value;
}

int32_t serviceUndoBegin(const char* caption) { return gServices.undoBegin ? gServices.undoBegin(caption) : 1; }

void serviceUndoEndMerge()
{
    if (gServices.undoEndMerge) gServices.undoEndMerge();
}

void serviceUndoAbort()
{
    if (gServices.undoAbort) gServices.undoAbort();
}

int32_t serviceUndoIsOpen() { return gServices.undoIsOpen ? gServices.undoIsOpen() : 0; }

void serviceUndoAddRestore(UndoRestoreCallback callback, const int32_t* words, int32_t count)
{
    if (gServices.undoAddRestoreCallback) gServices.undoAddRestoreCallback(callback, 0, words, count);
}

int32_t serviceSessionWorkDb() { return gServices.sessionWorkDb ? gServices.sessionWorkDb() : 0; }

int32_t serviceSystemFilePath(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    return gServices.systemFilePath ? gServices.systemFilePath(key, keyLength, buffer, capacity, length) : 1;
}

int32_t serviceOpenDbEntry(int32_t n) { return gServices.openDbEntry ? gServices.openDbEntry(n) : 0; }

int32_t serviceWorkListAppend(int32_t kind, const int32_t* ids, int32_t count)
{
    return gServices.workListAppend ? gServices.workListAppend(kind, ids, count) : 1;
}

void serviceClearSavedSelection()
{
    if (gServices.clearSavedSelection) gServices.clearSavedSelection();
}

void serviceSheetDeleteNotice(const int32_t* ids, int32_t count)
{
    if (gServices.sheetDeleteNotice) gServices.sheetDeleteNotice(ids, count);
}

void serviceWinDbScope(int32_t window, int32_t* values, int32_t* count)
{
    *count = 0;
    if (gServices.winDbScope) gServices.winDbScope(window, values, count);
}

int32_t servicePutCellAttributes(int32_t cell, const int32_t* elements, int32_t words)
{
    return gServices.putCellAttributes ? gServices.putCellAttributes(cell, elements, words) : 1;
}

int32_t serviceNearestColor(const float* rgb, int32_t* number)
{
    return gServices.nearestColor ? gServices.nearestColor(rgb, number) : 1;
}

int32_t servicePaletteColors(const char* table, int32_t first, int32_t n, int32_t* rgb)
{
    return gServices.paletteColors ? gServices.paletteColors(table, first, n, rgb) : 1;
}

int32_t serviceHatchListIndex(const double* element, int32_t* index)
{
    if (gServices.hatchListIndex) return gServices.hatchListIndex(element, index);
    *index = 0;
    return 0;
}

int32_t serviceLineTypeRecord(int32_t lineType, double* out, int32_t room, int32_t* words)
{
    return gServices.lineTypeRecord ? gServices.lineTypeRecord(lineType, out, room, words) : 2;
}

int32_t serviceTrueTypeFont(const char* face, int32_t length, int32_t italic, int32_t weight, int32_t* ascent,
                            int32_t* descent)
{
    return gServices.trueTypeFont ? gServices.trueTypeFont(face, length, italic, weight, ascent, descent) : 1;
}

void serviceForgetTrueTypeFace()
{
    if (gServices.forgetTrueTypeFace) gServices.forgetTrueTypeFace();
}

int32_t serviceExpandPicture(int32_t coding, const double* element, int32_t length, double* out, int32_t capacity,
                             int32_t* outLength)
{
    auto* expander = coding == -1 ? gServices.jpegToBitmap
                     : coding == -2 ? gServices.codedToBitmap
                     : coding == -3 ? gServices.runLengthToBitmap
                                    : nullptr;
    return expander ? expander(element, length, out, capacity, outLength) : 2;
}

int32_t serviceDibWords(int32_t bitDepth, int32_t width, int32_t height)
{
    return gServices.dibWords ? gServices.dibWords(bitDepth, width, height) : 0;
}

int32_t serviceCopyAttributeFigure(int32_t source, int32_t targetDb, int32_t copy)
{
    return gServices.copyAttributeFigure ? gServices.copyAttributeFigure(source, targetDb, copy) : -1;
}

int32_t serviceClassAttributeSet(int32_t record, int32_t* set)
{
    *set = 0;
    return gServices.classAttributeSet ? gServices.classAttributeSet(record, set) : 1;
}

void serviceFieldGrid(int32_t window, int32_t pane, int32_t field, int32_t* rows, int32_t* columns)
{
    *rows = 0;
    *columns = 0;
    if (gServices.fieldGrid) gServices.fieldGrid(window, pane, field, rows, columns);
}

int32_t serviceNewGroup(int32_t kind, const char* name, int32_t length, const double* values, int32_t* record)
{
    *record = 0;
    return gServices.newGroup ? gServices.newGroup(kind, name, length, values, record) : 1;
}

int32_t serviceNewLayer(int32_t kind, const char* name, int32_t length, int32_t* record)
{
    *record = 0;
    return gServices.newLayer ? gServices.newLayer(kind, name, length, record) : 1;
}

int32_t serviceLayerExcluded(int32_t n) { return gServices.layerExcluded ? gServices.layerExcluded(n) : 0; }

void serviceSetCurrentLayerGroup(int32_t kind, int32_t layer, int32_t group)
{
    if (gServices.setCurrentLayerGroup) {
        gServices.setCurrentLayerGroup(kind, layer, group);
    } else if (LayerGroupBlock* block = b0KindBlock(kind)) {
        block->curLayer = layer;
        block->curGroup = group;
    }
}

void serviceInitKindRoots()
{
    if (gServices.initKindRoots) gServices.initKindRoots();
}

void serviceBlankLayerTable(int32_t window)
{
    if (gServices.blankLayerTable) gServices.blankLayerTable(window);
}

void serviceLayerToolbarSync()
{
    if (gServices.layerToolbarSync) gServices.layerToolbarSync();
}

void serviceRedrawDeferred()
{
    if (gServices.redrawDeferred) gServices.redrawDeferred();
}

void servicePendingShowClear()
{
    if (gServices.pendingShowClear) gServices.pendingShowClear();
}

int32_t serviceJournalWords(const int32_t* words, int32_t n)
{
    return gServices.journalWords ? gServices.journalWords(words, n) : 0;
}

int32_t serviceFindCell(int32_t kind, int32_t layer, int32_t group)
{
    return gServices.findCell ? gServices.findCell(kind, layer, group) : 0;
}

int32_t serviceDeleteCell(int32_t kind, int32_t cell)
{
    return gServices.deleteCell ? gServices.deleteCell(kind, cell) : 1;
}

int32_t serviceDeleteGroup(int32_t kind, int32_t group)
{
    return gServices.deleteGroup ? gServices.deleteGroup(kind, group) : 1;
}

int32_t serviceDeleteLayer(int32_t kind, int32_t layer)
{
    return gServices.deleteLayer ? gServices.deleteLayer(kind, layer) : 1;
}

int32_t serviceCurrentKind() { return gServices.currentKind ? gServices.currentKind() : 3; }

int32_t serviceElementBox(int32_t element, double* box)
{
    return gServices.elementBox ? gServices.elementBox(element, box) : 1;
}

void serviceClearCommandItems(const char* name)
{
    if (gServices.clearCommandItems) gServices.clearCommandItems(name);
}

int32_t serviceReferenceTime(int32_t* unitFlag, int32_t* ymdt)
{
    return gServices.referenceTime ? gServices.referenceTime(unitFlag, ymdt) : 1;
}

void serviceScheduleDateChanged()
{
    if (gServices.scheduleDateChanged) gServices.scheduleDateChanged();
}

int32_t serviceNextViewWindow(int32_t after)
{
    return gServices.nextViewWindow ? gServices.nextViewWindow(after) : 0;
}

int32_t serviceWindowIs3D(int32_t window) { return gServices.windowIs3D ? gServices.windowIs3D(window) : 0; }

int32_t serviceWindowViewOption(int32_t window, int32_t option)
{
    return gServices.windowViewOption ? gServices.windowViewOption(window, option) : 0;
}

void serviceRedrawWindow(int32_t window)
{
    if (gServices.redrawWindow) gServices.redrawWindow(window);
}

void serviceWaitCursor(int32_t on)
{
    if (gServices.waitCursor) gServices.waitCursor(on);
}

void serviceOverlayGraphics(int32_t on)
{
    if (gServices.overlayGraphics) gServices.overlayGraphics(on);
}

void serviceHighlight(const int32_t* ids, int32_t n, int32_t on)
{
    if (gServices.highlight) gServices.highlight(ids, n, on);
}

int32_t serviceClearTemporarySelection()
{
    return gServices.clearTemporarySelection ? gServices.clearTemporarySelection() : 0;
}

int32_t serviceSheetWindow(int32_t sheet) { return gServices.sheetWindow ? gServices.sheetWindow(sheet) : 0; }

void serviceExchangeReset()
{
    if (gServices.exchangeReset) gServices.exchangeReset();
}

void serviceExchangeKeySetsDrop()
{
    if (gServices.exchangeKeySetsDrop) gServices.exchangeKeySetsDrop();
}

int32_t serviceExchangeWriteFigure(int32_t keyRecord, int32_t figure)
{
    return gServices.exchangeWriteFigure ? gServices.exchangeWriteFigure(keyRecord, figure) : 1;
}

int32_t serviceExchangeClose() { return gServices.exchangeClose ? gServices.exchangeClose() : 1; }

int32_t serviceExchangeRead(const int64_t* words, int32_t count)
{
    return gServices.exchangeRead ? gServices.exchangeRead(words, count) : 2;
}

void serviceSetCurrentKind(int32_t kind)
{
    if (gServices.setCurrentKind) gServices.setCurrentKind(kind);
}

void serviceSetLayerTarget(int32_t mode)
{
    if (gServices.setLayerTarget) gServices.setLayerTarget(mode);
}

void serviceDisplayRemove(const int32_t* ids, int32_t n)
{
    if (gServices.displayRemove) gServices.displayRemove(ids, n);
}

void serviceKeyIndexRemove(const int32_t* ids, int32_t n)
{
    if (gServices.keyIndexRemove) gServices.keyIndexRemove(ids, n);
}

void serviceReleaseAttributeImageLists()
{
    if (gServices.releaseAttributeImageLists) gServices.releaseAttributeImageLists();
}

int32_t serviceModelToView(int32_t window, const double* in, double* out)
{
    return gServices.modelToView ? gServices.modelToView(window, in, out) : 1;
}

int32_t serviceSlotDatabase(int32_t slot) { return gServices.slotDatabase ? gServices.slotDatabase(slot) : 0; }

void serviceSetSheetWindowDefaults(const double* box, double extent)
{
    if (gServices.setSheetWindowDefaults) gServices.setSheetWindowDefaults(box, extent);
}

void servicePlacedParts(int32_t figure, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor)
{
    *n = 0;
    if (gServices.placedParts) gServices.placedParts(figure, ids, room, n, cursor);
    else *cursor = 0;
}

int32_t servicePartsDbSlot() { return gServices.partsDbSlot ? gServices.partsDbSlot() : 0; }

void serviceSetPartsDbSlot(int32_t slot)
{
    if (gServices.setPartsDbSlot) gServices.setPartsDbSlot(slot);
}

int32_t serviceAttributeRecord(int32_t element, int32_t* record)
{
    return gServices.attributeRecord ? gServices.attributeRecord(element, record) : 1;
}

int32_t serviceAttributeValue(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                              int32_t* length)
{
    *length = 0;
    return gServices.attributeValue ? gServices.attributeValue(record, item, occurrence, buffer, bytes, length) : 1;
}

int32_t serviceSetAttributeValue(int32_t record, int32_t item, int32_t occurrence, const void* words, int32_t bytes)
{
    return gServices.setAttributeValue ? gServices.setAttributeValue(record, item, occurrence, words, bytes) : 1;
}

double servicePixelMillimetres() { return gServices.pixelMillimetres ? gServices.pixelMillimetres() : 25.4 / 96.0; }

int32_t serviceOpenViewWindow(int32_t after, int32_t* kind)
{
    *kind = 0;
    return gServices.openViewWindow ? gServices.openViewWindow(after, kind) : 0;
}

int32_t serviceIsPartnerMaster(int32_t window)
{
    return gServices.isPartnerMaster ? gServices.isPartnerMaster(window) : 0;
}

int32_t serviceDrawMode(int32_t window) { return gServices.drawMode ? gServices.drawMode(window) : 0; }

void serviceSetDrawMode(int32_t window, int32_t mode)
{
    if (gServices.setDrawMode) gServices.setDrawMode(window, mode);
}

int32_t serviceIndexEntry(int32_t window, int32_t id, int32_t* flags)
{
    *flags = 0;
    return gServices.indexEntry ? gServices.indexEntry(window, id, flags) : 0;
}

int32_t serviceIndexPut(int32_t window, int32_t id, int32_t flags, float size)
{
    return gServices.indexPut ? gServices.indexPut(window, id, flags, size) : 1;
}

void servicePartGroupRefresh(int32_t window, int32_t id)
{
    if (gServices.partGroupRefresh) gServices.partGroupRefresh(window, id);
}

void serviceMarkRepaint(int32_t window)
{
    if (gServices.markRepaint) gServices.markRepaint(window);
}

int32_t serviceLayerUndoMode() { return gServices.layerUndoMode ? gServices.layerUndoMode() : 0; }

void serviceSetNoJournal(int32_t on)
{
    if (gServices.setNoJournal) gServices.setNoJournal(on);
}

int32_t serviceLightCount() { return gServices.lightCount ? gServices.lightCount() : 0; }

int32_t serviceLightEntry(int32_t i, int32_t* record, int32_t* state, int32_t* glPlusOne)
{
    *record = *state = *glPlusOne = 0;
    return gServices.lightEntry ? gServices.lightEntry(i, record, state, glPlusOne) : 1;
}

void serviceDecodeLight(int32_t i, const double* words, int32_t n, const double* position, const double* second)
{
    if (gServices.decodeLight) gServices.decodeLight(i, words, n, position, second);
}

int32_t serviceAmbientLight() { return gServices.ambientLight ? gServices.ambientLight() : 0; }

void serviceDecodeAmbient(const double* words, int32_t n)
{
    if (gServices.decodeAmbient) gServices.decodeAmbient(words, n);
}

void serviceSetAmbientModel(const double* words, int32_t n)
{
    if (gServices.setAmbientModel) gServices.setAmbientModel(words, n);
}

void serviceConfigureGlLight(int32_t number, const double* words, int32_t n)
{
    if (gServices.configureGlLight) gServices.configureGlLight(number, words, n);
}

void serviceClipboardBitmap(int32_t* width, int32_t* height, int32_t* depth)
{
    *width = *height = *depth = 0;
    if (gServices.clipboardBitmap) gServices.clipboardBitmap(width, height, depth);
}

int32_t serviceClipboardCopy(void* bytes, int64_t room, int32_t width, int32_t height)
{
    return gServices.clipboardCopy ? gServices.clipboardCopy(bytes, room, width, height) : 1;
}

int32_t serviceReadImageElement(double* element, int32_t words, int32_t width, int32_t height)
{
    return gServices.readImageElement ? gServices.readImageElement(element, words, width, height) : 1;
}

void serviceShowMessage(int32_t number, const char* routine, int32_t value)
{
    if (gServices.showMessage) gServices.showMessage(number, routine, value);
}

int32_t serviceImageFileInfo(const char* file, int32_t* width, int32_t* height, int64_t* size)
{
    *width = *height = 0;
    *size = 0;
    return gServices.imageFileInfo ? gServices.imageFileInfo(file, width, height, size) : 1;
}

int32_t serviceReadImageFile(const char* file, double* element, int32_t words)
{
    return gServices.readImageFile ? gServices.readImageFile(file, element, words) : 1;
}

int32_t serviceCurrentViewWindow() { return gServices.currentViewWindow ? gServices.currentViewWindow() : 0; }

int32_t serviceTextureName(int32_t i, char* name, int32_t room)
{
    return gServices.textureName ? gServices.textureName(i, name, room) : -1;
}

int32_t serviceTextureDialog(const double* element, int32_t words, const char* name, int32_t* answer)
{
    *answer = 0;
    return gServices.textureDialog ? gServices.textureDialog(element, words, name, answer) : 1;
}

int32_t serviceBuildImagePlane(double* element, int32_t words, int32_t window, double* stream, int32_t room,
                               int32_t* length)
{
    *length = 0;
    return gServices.buildImagePlane ? gServices.buildImagePlane(element, words, window, stream, room, length) : 1;
}

int32_t serviceStoreTexture(const char* name, const double* element, int32_t words, const char* file)
{
    return gServices.storeTexture ? gServices.storeTexture(name, element, words, file) : 1;
}

int32_t serviceStreamReferences(const double* stream, int32_t length, int32_t* ids, int32_t room, int32_t* n)
{
    *n = 0;
    return gServices.streamReferences ? gServices.streamReferences(stream, length, ids, room, n) : 0;
}

int32_t serviceCurrentCell() { return gServices.currentCell ? gServices.currentCell() : 0; }

void serviceElementCreated(int32_t element)
{
    if (gServices.elementCreated) gServices.elementCreated(element);
}

int32_t serviceRunMenuItem(const char* command, const char* item)
{
    return gServices.runMenuItem ? gServices.runMenuItem(command, item) : 0;
}

void serviceQueueCommand(const char* text)
{
    if (gServices.queueCommand) gServices.queueCommand(text);
}

}  // namespace kv::db

std::vector<kv::LateEntry> kv::unboundEntries(const FigureServices& table)
{
    return lateUnbound(table, db::kDefaults, db::kLateEntries);
}
