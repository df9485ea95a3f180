// Late-bound services of later subsystems, installed by their owners.
#include "db/services.h"

#include <cstring>
#include <vector>

#include "cmdlang/levels.h"
#include "db/modelinit.h"
#include "graphics/api.h"

#include "hlwaz/latebound.h"
#include "hlwaz/status.h"
#include "attributes/api.h"
#include "output/api.h"
#include "qvf/api.h"
#include "materials/api.h"
#include "parts/api.h"
#include "schedule/api.h"
#include "shell/api.h"

namespace kv::db {
namespace {
// Each entry with the subsystem that fills it.
#define KV_FIGURE_ENTRIES(X)                                                                   \
    X(textCorners, 16)                                                                         \
    X(intOption, 16)                                                                           \
    X(currentDrawingSlot, 7)                                                                   \
    X(viewFrame, 20)                                                                           \
    X(dropViewMatrices, 20)                                                                    \
    X(planeCheck, 18)                                                                          \
    X(outlineArea2d, 19)                                                                       \
    X(outlineArea3d, 19)                                                                       \
    X(convertOldText, 24)                                                                      \
    X(convertOldDimension, 24)                                                                 \
    X(undoEndMerge, 7)                                                                         \
    X(undoIsOpen, 7)                                                                           \
    X(undoAddRestoreCallback, 7)                                                               \
    X(sessionWorkDb, 7)                                                                        \
    X(systemFilePath, 7)                                                                       \
    X(openDbEntry, 7)                                                                          \
    X(workListAppend, 7)                                                                       \
    X(clearSavedSelection, 25)                                                                 \
    X(sheetDeleteNotice, 30)                                                                   \
    X(winDbScope, 20)                                                                          \
    X(readFigScoped, 43)                                                                       \
    X(putCellAttributes, 30)                                                                   \
    X(lineTypeRecord, 24)                                                                      \
    X(trueTypeFont, 16)                                                                        \
    X(forgetTrueTypeFace, 16)                                                                  \
    X(dibWords, 10)                                                                            \
    X(fieldGrid, 10)                                                                           \
    X(newGroup, 30)                                                                            \
    X(newLayer, 30)                                                                            \
    X(layerExcluded, 30)                                                                       \
    X(setCurrentLayerGroup, 30)                                                                \
    X(initKindRoots, 30)                                                                       \
    X(blankLayerTable, 30)                                                                     \
    X(layerToolbarSync, 30)                                                                    \
    X(redrawDeferred, 25)                                                                      \
    X(pendingShowClear, 25)                                                                    \
    X(journalWords, 30)                                                                        \
    X(findCell, 30)                                                                            \
    X(deleteCell, 30)                                                                          \
    X(deleteGroup, 30)                                                                         \
    X(deleteLayer, 30)                                                                         \
    X(currentKind, 30)                                                                         \
    X(elementBox, 21)                                                                          \
    X(clearCommandItems, 11)                                                                   \
    X(referenceTime, 7)                                                                        \
    X(nextViewWindow, 20)                                                                      \
    X(windowIs3D, 20)                                                                          \
    X(windowViewOption, 20)                                                                    \
    X(redrawWindow, 20)                                                                        \
    X(waitCursor, 9)                                                                           \
    X(overlayGraphics, 21)                                                                     \
    X(highlight, 21)                                                                           \
    X(clearTemporarySelection, 25)                                                             \
    X(sheetWindow, 29)                                                                         \
    X(setCurrentKind, 30)                                                                      \
    X(setLayerTarget, 30)                                                                      \
    X(displayRemove, 21)                                                                       \
    X(keyIndexRemove, 30)                                                                      \
    X(modelToView, 20)                                                                         \
    X(slotDatabase, 7)                                                                         \
    X(setSheetWindowDefaults, "none: sheet windows take their extents from their client area") \
    X(attributeRecord, 43)                                                                     \
    X(attributeValue, 25)                                                                      \
    X(setAttributeValue, 30)                                                                   \
    X(pixelMillimetres, 9)                                                                     \
    X(openViewWindow, 20)                                                                      \
    X(isPartnerMaster, 20)                                                                     \
    X(drawMode, 20)                                                                            \
    X(setDrawMode, 20)                                                                         \
    X(indexEntry, 21)                                                                          \
    X(indexPut, 21)                                                                            \
    X(partGroupRefresh, 22)                                                                    \
    X(markRepaint, 21)                                                                         \
    /* 0, the first change opens an undoable step, is the form every caller has */             \
    X(layerUndoMode, "none: the layer commands keep no undo-mode word")                        \
    X(setNoJournal, 21)                                                                        \
    X(clipboardBitmap, 9)                                                                      \
    X(clipboardCopy, 9)                                                                        \
    X(showMessage, 10)                                                                         \
    X(imageFileInfo, 10)                                                                       \
    X(readImageFile, 10)                                                                       \
    X(currentViewWindow, 20)                                                                   \
    X(currentCell, 30)                                                                         \
    X(elementCreated, 25)                                                                      \
    X(runMenuItem, 11)
}  // namespace
}  // namespace kv::db

// Every entry starts empty; the service* calls below give the neutral answers.
KV_LATE_TABLE(FigureServices, 13, KV_FIGURE_ENTRIES, FigureServices{});

namespace kv::db {

// Hands the owners' table to the shared late-bound slot. Entries an owner leaves null keep the
// fallback of the matching service* call, so a table may be filled in part; the entry list at the
// top names what can be filled.
void setFigureServices(const FigureServices* services) { kv::lateTable<FigureServices>().install(services); }

// Gives read access to the same table the wrappers below use. Code that calls an entry directly
// has to test it for null first, because the fallbacks live in the wrappers and not in the table.
const FigureServices& figureServices() { return kv::lateTable<FigureServices>().get(); }

namespace {
// The wrappers fetch the table again on each use and keep no entry between calls, so a call made
// after an install works with the new entries while an earlier one got the fallback.
const FigureServices& S() { return kv::lateTable<FigureServices>().get(); }
}  // namespace

// With no entry the answer is 1 and corners stays as the caller had it. Look at the status before
// reading any corner; the same pattern, status 1 with untouched outputs, holds for several
// wrappers below.
int32_t serviceTextCorners(const double* textElement, double* corners)
{
    return S().textCorners ? S().textCorners(textElement, corners) : 1;
}

// On the fallback 1 the value is not written, so a caller that wants a default has to set it
// before the call or branch on the status.
int32_t serviceIntOption(int32_t number, int32_t* value) { return S().intOption ? S().intOption(number, value) : 1; }

// The fallback is slot 1 and not 0, unlike the window and database lookups below, whose 0 stands
// for nothing found. Callers therefore get a usable slot number even with an empty table.
int32_t serviceDrawingSlot() { return S().currentDrawingSlot ? S().currentDrawingSlot() : 1; }

int32_t serviceViewFrame(int32_t window, int32_t* system, double* frame)
{
    // Neither system nor frame is preset here, so both are meaningful only when the status does
    // not say 1 for an empty entry.
    return S().viewFrame ? S().viewFrame(window, system, frame) : 1;
}

void serviceDropViewMatrices(int32_t window, int32_t system)
{
    // A wrapper without a result simply does nothing when its entry is empty, and the caller gets
    // no sign of it.
    if (S().dropViewMatrices) S().dropViewMatrices(window, system);
}

int32_t serviceExpand(const double* stream, int32_t length, double* buffer, int32_t capacity, int32_t* outLength)
{
    // Forwards to the graphics table instead of FigureServices and returns its status unchanged.
    // There is no fallback of its own here, and outLength is left for agExpand to set.
    return kv::graphics::api().agExpand(stream, length, buffer, capacity, outLength);
}

int32_t servicePlaneCheck(const double* face, int32_t* notPlanar)
{
    // The status and the finding are separate: 1 from an empty entry says that no check took
    // place, not that the face is out of plane, and notPlanar is then unwritten.
    return S().planeCheck ? S().planeCheck(face, notPlanar) : 1;
}

int32_t serviceOutlineArea2d(const double* outline, int32_t length, double* area)
{
    // The result is a single number through area, where the 3D form below fills a vector; both
    // leave their output alone when they answer 1 for an empty entry.
    return S().outlineArea2d ? S().outlineArea2d(outline, length, area) : 1;
}

int32_t serviceOutlineArea3d(const double* outline, int32_t length, double* areaVector)
{
    return S().outlineArea3d ? S().outlineArea3d(outline, length, areaVector) : 1;
}

int32_t serviceConvertOldText(const double* element, double* out, int32_t capacity, int32_t* words)
{
    // Unlike the plain numbers returned elsewhere, a missing converter is reported through
    // kv::fail with 5, because an old text that cannot be converted is an error and not a neutral
    // answer.
    if (S().convertOldText) return S().convertOldText(element, out, capacity, words);
    return kv::fail(5);
}

int32_t serviceConvertOldDimension(const double* element, double* out, int32_t capacity, int32_t* words)
{
    // Same rule as for old texts: no converter means kv::fail(5), with out and words untouched, so
    // the caller must not store what is in the buffer.
    if (S().convertOldDimension) return S().convertOldDimension(element, out, capacity, words);
    return kv::fail(5);
}

int32_t serviceAttributeText(int32_t element, int32_t item, char* buffer, int32_t capacity, int32_t* length)
{
    // The pointer is read once into text, so the entry tested is the entry called. The third
    // argument is fixed at 1, and a missing entry in the attributes table ends in kv::fail(9).
    if (const auto text = kv::attributes::api().ARGIDAT) return text(element, item, 1, buffer, capacity, length);
    return kv::fail(9);
}

int32_t serviceImportMapId(int32_t id) { return kv::qvf::api().ceMapId(id); }

int32_t serviceImportMapPacked(int32_t value) { return kv::qvf::api().ceMapPacked(value); }

// Undo is split over two tables: begin and abort go to the shell directly, while ending, the open
// test and the restore callbacks go through FigureServices. A change to the undo protocol has to
// look at both.
int32_t serviceUndoBegin(const char* caption) { return kv::shell::api().undoBegin(caption); }

void serviceUndoEndMerge()
{
    if (S().undoEndMerge) S().undoEndMerge();
}

void serviceUndoAbort() { kv::shell::api().undoAbort(); }

// With no entry the answer is 0, no step open, so code that asks first behaves as it would outside
// any undoable step.
int32_t serviceUndoIsOpen() { return S().undoIsOpen ? S().undoIsOpen() : 0; }

void serviceUndoAddRestore(UndoRestoreCallback callback, const int32_t* words, int32_t count)
{
    // The second argument is always 0 here; the caller's words and count follow it. With an empty
    // entry the callback is dropped, and since there is no result the caller cannot tell.
    if (S().undoAddRestoreCallback) S().undoAddRestoreCallback(callback, 0, words, count);
}

// The fallback 0 is the same no-database answer that serviceSlotDatabase gives, so one test
// against 0 covers both.
int32_t serviceSessionWorkDb() { return S().sessionWorkDb ? S().sessionWorkDb() : 0; }

int32_t serviceSystemFilePath(const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length)
{
    *length = 0;
    // The length is cleared before the entry is tested, so a caller that looks only at length
    // finds an empty path on the fallback. The buffer itself is not written then and has no
    // terminator put into it.
    return S().systemFilePath ? S().systemFilePath(key, keyLength, buffer, capacity, length) : 1;
}

int32_t serviceOpenDbEntry(int32_t n) { return S().openDbEntry ? S().openDbEntry(n) : 0; }

int32_t serviceWorkListAppend(int32_t kind, const int32_t* ids, int32_t count)
{
    // The fallback 1 tells the caller that nothing was appended, so ids that depend on the list
    // must not be taken as queued.
    return S().workListAppend ? S().workListAppend(kind, ids, count) : 1;
}

void serviceClearSavedSelection()
{
    if (S().clearSavedSelection) S().clearSavedSelection();
}

void serviceSheetDeleteNotice(const int32_t* ids, int32_t count)
{
    if (S().sheetDeleteNotice) S().sheetDeleteNotice(ids, count);
}

void serviceWinDbScope(int32_t window, int32_t* values, int32_t* count)
{
    *count = 0;
    // The count is zeroed first and values is not touched on the fallback. A loop up to count then
    // runs zero times, which keeps unset values from being read.
    if (S().winDbScope) S().winDbScope(window, values, count);
}

int32_t serviceReadFigScoped(int32_t element, const int32_t* keys, int32_t count, double* out, int32_t capacity,
                             int32_t* length)
{
    *length = 0;
    // The fallback is 2002 instead of the usual 1, which keeps a missing reader apart from an
    // ordinary failure status. The length is already 0 at that point.
    return S().readFigScoped ? S().readFigScoped(element, keys, count, out, capacity, length) : 2002;
}

// Lets a caller ask beforehand whether a scoped reader is installed, which spares it from
// inferring this from the status 2002 after a call.
bool serviceReadFigScopedBound() { return S().readFigScoped != nullptr; }

int32_t servicePutCellAttributes(int32_t cell, const int32_t* elements, int32_t words)
{
    return S().putCellAttributes ? S().putCellAttributes(cell, elements, words) : 1;
}

int32_t serviceNearestColor(const float* rgb, int32_t* number)
{
    return kv::materials::api().bcNearestColor(rgb, number);
}

int32_t servicePaletteColors(const char* table, int32_t first, int32_t n, int32_t* rgb)
{
    // The callers answer a colour the tables do not hold themselves.
    const int32_t status = azerr;
    const int32_t r = kv::materials::api().bcGetPaletteColors(table, first, n, rgb);
    // On failure azerr gets back the value it had before the lookup, so the returned r is the only
    // sign. With azerr 0 before and a lookup that fails and sets it, the caller sees r nonzero and
    // azerr still 0. On success azerr is left as the lookup left it.
    if (r != 0) azerr = status;
    return r;
}

int32_t serviceHatchListIndex(const double* element, int32_t* index)
{
    *index = 0;
    // The index is cleared before the call, so a lookup that writes nothing leaves 0 and not
    // whatever the caller's variable held.
    return kv::materials::api().bcHatchListIndex(element, index);
}

int32_t serviceLineTypeRecord(int32_t lineType, double* out, int32_t room, int32_t* words)
{
    // The fallback here is 2, not 1, and out and words are not written. Keep the number when
    // changing this wrapper, since callers can tell it from other statuses.
    return S().lineTypeRecord ? S().lineTypeRecord(lineType, out, room, words) : 2;
}

int32_t serviceTrueTypeFont(const char* face, int32_t length, int32_t italic, int32_t weight, int32_t* ascent,
                            int32_t* descent)
{
    // On the fallback 1 ascent and descent are unset, so text metrics have to come from somewhere
    // else in that case.
    return S().trueTypeFont ? S().trueTypeFont(face, length, italic, weight, ascent, descent) : 1;
}

void serviceForgetTrueTypeFace()
{
    if (S().forgetTrueTypeFace) S().forgetTrueTypeFace();
}

int32_t serviceExpandPicture(int32_t coding, const double* element, int32_t length, double* out, int32_t capacity,
                             int32_t* outLength)
{
    const OutputApi& output = kv::output::api();
    // The coding picks one of three converters that must share one signature, or the chained
    // choice does not compile. Coding -2 gives codedToBitmap; coding 0 or -4 gives a null pointer.
    auto* expander = coding == -1   ? output.biJpegToBmp2
                     : coding == -2 ? output.codedToBitmap
                     : coding == -3 ? output.runLengthToBitmap
                                    : nullptr;
    // An unknown coding and a known one whose converter is not installed end alike in 2, with out
    // and outLength unwritten. A new coding only needs a line in the choice above.
    return expander ? expander(element, length, out, capacity, outLength) : 2;
}

int32_t serviceDibWords(int32_t bitDepth, int32_t width, int32_t height)
{
    // The fallback 0 words means that no size is known; it must not be used as the size of a
    // buffer to fill.
    return S().dibWords ? S().dibWords(bitDepth, width, height) : 0;
}

int32_t serviceCopyAttributeFigure(int32_t source, int32_t targetDb, int32_t copy)
{
    const auto copyFigure = kv::attributes::api().copyAttributeFigure;
    // The missing-entry answer is -1, where most wrappers use 1, and the function pointer is
    // fetched once so that the test and the call see the same one.
    return copyFigure ? copyFigure(source, targetDb, copy) : -1;
}

int32_t serviceClassAttributeSet(int32_t record, int32_t* set)
{
    *set = 0;
    // The set is already 0 here, so a class record without a set and a missing entry both read as
    // 0; the status tells them apart where the entry reports success.
    const auto classSet = kv::attributes::api().classAttributeSet;
    return classSet ? classSet(record, set) : 1;
}

void serviceFieldGrid(int32_t window, int32_t pane, int32_t field, int32_t* rows, int32_t* columns)
{
    *rows = 0;
    *columns = 0;
    // Rows and columns are cleared together first, so the fallback is a grid without cells and
    // loops over it do nothing.
    if (S().fieldGrid) S().fieldGrid(window, pane, field, rows, columns);
}

int32_t serviceNewGroup(int32_t kind, const char* name, int32_t length, const double* values, int32_t* record)
{
    *record = 0;
    // The record is 0 until the entry fills it. On the fallback 1 nothing was created, and a
    // caller that ignores the status at least does not hold an old record number. serviceNewLayer
    // works the same way.
    return S().newGroup ? S().newGroup(kind, name, length, values, record) : 1;
}

int32_t serviceNewLayer(int32_t kind, const char* name, int32_t length, int32_t* record)
{
    *record = 0;
    return S().newLayer ? S().newLayer(kind, name, length, record) : 1;
}

// The fallback 0 means not excluded, so with an empty table no layer is left out.
int32_t serviceLayerExcluded(int32_t n) { return S().layerExcluded ? S().layerExcluded(n) : 0; }

void serviceSetCurrentLayerGroup(int32_t kind, int32_t layer, int32_t group)
{
    // This setter does real work even without its entry: it writes layer and group straight into
    // the block of the kind. For kind 3, layer 5, group 2 the block then holds curLayer 5 and
    // curGroup 2. An installed entry replaces that write altogether and has to see to the block
    // itself.
    if (S().setCurrentLayerGroup) {
        S().setCurrentLayerGroup(kind, layer, group);
    } else if (LayerGroupBlock* block = b0KindBlock(kind)) {
        // Both fields are set together because a group is chosen within a layer; a kind for which
        // b0KindBlock gives null is passed over silently.
        block->curLayer = layer;
        block->curGroup = group;
    }
}

void serviceInitKindRoots()
{
    if (S().initKindRoots) S().initKindRoots();
}

void serviceBlankLayerTable(int32_t window)
{
    if (S().blankLayerTable) S().blankLayerTable(window);
}

void serviceLayerToolbarSync()
{
    if (S().layerToolbarSync) S().layerToolbarSync();
}

void serviceRedrawDeferred()
{
    if (S().redrawDeferred) S().redrawDeferred();
}

void servicePendingShowClear()
{
    if (S().pendingShowClear) S().pendingShowClear();
}

int32_t serviceJournalWords(const int32_t* words, int32_t n)
{
    // The fallback is 0, so a caller goes on as usual when no journal is installed.
    return S().journalWords ? S().journalWords(words, n) : 0;
}

int32_t serviceFindCell(int32_t kind, int32_t layer, int32_t group)
{
    // 0 stands for no cell, so a caller sees the same answer for a cell that does not exist and
    // for an empty entry.
    return S().findCell ? S().findCell(kind, layer, group) : 0;
}

// The three delete wrappers answer 1 when their entry is empty. Nothing was deleted then, so
// callers must keep the record they meant to remove.
int32_t serviceDeleteCell(int32_t kind, int32_t cell) { return S().deleteCell ? S().deleteCell(kind, cell) : 1; }

int32_t serviceDeleteGroup(int32_t kind, int32_t group) { return S().deleteGroup ? S().deleteGroup(kind, group) : 1; }

int32_t serviceDeleteLayer(int32_t kind, int32_t layer) { return S().deleteLayer ? S().deleteLayer(kind, layer) : 1; }

// The fallback kind is 3. serviceSetCurrentKind drops its argument when its own entry is empty, so
// in an empty table setting kind 5 and asking again still gives 3.
int32_t serviceCurrentKind() { return S().currentKind ? S().currentKind() : 3; }

int32_t serviceElementBox(int32_t element, double* box) { return S().elementBox ? S().elementBox(element, box) : 1; }

void serviceClearCommandItems(const char* name)
{
    if (S().clearCommandItems) S().clearCommandItems(name);
}

int32_t serviceReferenceTime(int32_t* unitFlag, int32_t* ymdt)
{
    // Neither unitFlag nor ymdt is written on the fallback 1; the caller has to bring its own time
    // then.
    return S().referenceTime ? S().referenceTime(unitFlag, ymdt) : 1;
}

void serviceScheduleDateChanged() { kv::schedule::api().scheduleDateChanged(); }

// 0 is no window, so a loop that hands each answer back as the next after ends at once with an
// empty entry.
int32_t serviceNextViewWindow(int32_t after) { return S().nextViewWindow ? S().nextViewWindow(after) : 0; }

int32_t serviceWindowIs3D(int32_t window) { return S().windowIs3D ? S().windowIs3D(window) : 0; }

int32_t serviceWindowViewOption(int32_t window, int32_t option)
{
    // An option that cannot be asked reads as 0, the same as one that is switched off.
    return S().windowViewOption ? S().windowViewOption(window, option) : 0;
}

void serviceRedrawWindow(int32_t window)
{
    if (S().redrawWindow) S().redrawWindow(window);
}

void serviceWaitCursor(int32_t on)
{
    if (S().waitCursor) S().waitCursor(on);
}

void serviceOverlayGraphics(int32_t on)
{
    if (S().overlayGraphics) S().overlayGraphics(on);
}

void serviceHighlight(const int32_t* ids, int32_t n, int32_t on)
{
    if (S().highlight) S().highlight(ids, n, on);
}

int32_t serviceClearTemporarySelection() { return S().clearTemporarySelection ? S().clearTemporarySelection() : 0; }

int32_t serviceSheetWindow(int32_t sheet) { return S().sheetWindow ? S().sheetWindow(sheet) : 0; }

void serviceExchangeReset() { kv::qvf::api().ceRefreshFrameIds(); }

void serviceExchangeKeySetsDrop() { kv::qvf::api().ceKeySetsDrop(); }

int32_t serviceExchangeWriteFigure(int32_t keyRecord, int32_t figure)
{
    // The first argument is fixed at 0 here, and the key record and figure follow it in that
    // order. Both are int32_t, so swapping them would compile without a word.
    return kv::qvf::api().ceoker(0, keyRecord, figure);
}

int32_t serviceExchangeClose() { return kv::qvf::api().ceoUni(); }

int32_t serviceExchangeRead(const int64_t* words, int32_t count)
{
    // The reader takes the words as doubles; a copy keeps the types apart.
    if (count < 0) return 2;
    std::vector<double> stream(static_cast<size_t>(count));
    // The bits are copied, not converted, so the word 1 stays the bit pattern of integer 1 and
    // does not become 1.0. This relies on int64_t and double both being 8 bytes wide. The count
    // test keeps memcpy away from the pointer of an empty vector.
    if (count > 0) std::memcpy(stream.data(), words, static_cast<size_t>(count) * sizeof(double));
    // The copy lives only until this function returns, so ceReadMemory must take what it needs
    // during the call and not keep the pointer. A count of 0 still reaches it.
    return kv::qvf::api().ceReadMemory(stream.data(), count);
}

void serviceSetCurrentKind(int32_t kind)
{
    if (S().setCurrentKind) S().setCurrentKind(kind);
}

void serviceSetLayerTarget(int32_t mode)
{
    if (S().setLayerTarget) S().setLayerTarget(mode);
}

void serviceDisplayRemove(const int32_t* ids, int32_t n)
{
    if (S().displayRemove) S().displayRemove(ids, n);
}

void serviceKeyIndexRemove(const int32_t* ids, int32_t n)
{
    if (S().keyIndexRemove) S().keyIndexRemove(ids, n);
}

void serviceReleaseAttributeImageLists()
{
    // The entry is bound and tested in one step; without it there are no image lists to release
    // through this table and the call is a no-op.
    if (const auto release = kv::attributes::api().releaseAttributeImageLists) release();
}

int32_t serviceModelToView(int32_t window, const double* in, double* out)
{
    return S().modelToView ? S().modelToView(window, in, out) : 1;
}

int32_t serviceSlotDatabase(int32_t slot) { return S().slotDatabase ? S().slotDatabase(slot) : 0; }

void serviceSetSheetWindowDefaults(const double* box, double extent)
{
    if (S().setSheetWindowDefaults) S().setSheetWindowDefaults(box, extent);
}

void servicePlacedParts(int32_t figure, int32_t* ids, int32_t room, int32_t* n, int32_t* cursor)
{
    *n = 0;
    // The cursor is not cleared before the call, unlike n, because it carries the position from
    // one batch to the next. When a call gives no ids but leaves the cursor at 7, the next line
    // sets it to 0, so a loop that runs while the cursor is nonzero cannot spin.
    kv::parts::api().abgetk(figure, ids, room, n, cursor);
    if (*n <= 0) *cursor = 0;  // nothing given, nothing more to ask for
}

int32_t servicePartsDbSlot() { return kv::parts::api().abGetDbSlot(); }

void serviceSetPartsDbSlot(int32_t slot) { kv::parts::api().abSetDbSlot(slot); }

int32_t serviceAttributeRecord(int32_t element, int32_t* record)
{
    // The record is not preset here, in contrast to the creating calls above, so it may be read
    // only after a status that reports success.
    return S().attributeRecord ? S().attributeRecord(element, record) : 1;
}

int32_t serviceAttributeValue(int32_t record, int32_t item, int32_t occurrence, void* buffer, int32_t bytes,
                              int32_t* length)
{
    *length = 0;
    // The room is given in bytes and the buffer is untyped, so a caller reading doubles passes 8
    // for each one. The length is 0 whenever the entry is empty.
    return S().attributeValue ? S().attributeValue(record, item, occurrence, buffer, bytes, length) : 1;
}

int32_t serviceSetAttributeValue(int32_t record, int32_t item, int32_t occurrence, const void* words, int32_t bytes)
{
    return S().setAttributeValue ? S().setAttributeValue(record, item, occurrence, words, bytes) : 1;
}

// The fallback is the size of a pixel at 96 dots per inch: 25.4 / 96 is about 0.2646 mm, so 96
// pixels make 25.4 mm. The result is never 0 on this path and can be divided by.
double servicePixelMillimetres() { return S().pixelMillimetres ? S().pixelMillimetres() : 25.4 / 96.0; }

int32_t serviceOpenViewWindow(int32_t after, int32_t* kind)
{
    *kind = 0;
    // Works like serviceNextViewWindow but also reports a kind, which is cleared first so that the
    // end of the walk gives 0 for both.
    return S().openViewWindow ? S().openViewWindow(after, kind) : 0;
}

int32_t serviceIsPartnerMaster(int32_t window) { return S().isPartnerMaster ? S().isPartnerMaster(window) : 0; }

int32_t serviceDrawMode(int32_t window) { return S().drawMode ? S().drawMode(window) : 0; }

void serviceSetDrawMode(int32_t window, int32_t mode)
{
    if (S().setDrawMode) S().setDrawMode(window, mode);
}

int32_t serviceIndexEntry(int32_t window, int32_t id, int32_t* flags)
{
    *flags = 0;
    // Flags are cleared first, so an id without an index entry gives 0 for the result and for the
    // flags; the flags alone do not show whether the entry exists.
    return S().indexEntry ? S().indexEntry(window, id, flags) : 0;
}

int32_t serviceIndexPut(int32_t window, int32_t id, int32_t flags, float size)
{
    return S().indexPut ? S().indexPut(window, id, flags, size) : 1;
}

void servicePartGroupRefresh(int32_t window, int32_t id)
{
    if (S().partGroupRefresh) S().partGroupRefresh(window, id);
}

void serviceMarkRepaint(int32_t window)
{
    if (S().markRepaint) S().markRepaint(window);
}

int32_t serviceLayerUndoMode() { return S().layerUndoMode ? S().layerUndoMode() : 0; }

void serviceSetNoJournal(int32_t on)
{
    if (S().setNoJournal) S().setNoJournal(on);
}

int32_t serviceLightCount() { return kv::materials::api().lightCount(); }

int32_t serviceLightEntry(int32_t i, int32_t* record, int32_t* state, int32_t* glPlusOne)
{
    *record = *state = *glPlusOne = 0;
    return kv::materials::api().lightEntry(i, record, state, glPlusOne);
}

void serviceDecodeLight(int32_t i, const double* words, int32_t n, const double* position, const double* second)
{
    // The light calls from here on go straight to the materials table without a null test or a
    // fallback, so their behaviour with nothing installed is decided over there.
    kv::materials::api().decodeLight(i, words, n, position, second);
}

int32_t serviceAmbientLight() { return kv::materials::api().ambientLight(); }

void serviceDecodeAmbient(const double* words, int32_t n) { kv::materials::api().decodeAmbient(words, n); }

void serviceSetAmbientModel(const double* words, int32_t n) { kv::materials::api().setAmbientModel(words, n); }

void serviceConfigureGlLight(int32_t number, const double* words, int32_t n)
{
    kv::materials::api().configureGlLight(number, words, n);
}

void serviceClipboardBitmap(int32_t* width, int32_t* height, int32_t* depth)
{
    *width = *height = *depth = 0;
    // Zero width, height and depth stand for no bitmap, which is also what a caller sees when the
    // entry is empty; it should test this before sizing a buffer for serviceClipboardCopy.
    if (S().clipboardBitmap) S().clipboardBitmap(width, height, depth);
}

int32_t serviceClipboardCopy(void* bytes, int64_t room, int32_t width, int32_t height)
{
    // The room is 64 bit while the sides are 32 bit, so a caller should multiply width and height
    // in 64 bit when it works out the size.
    return S().clipboardCopy ? S().clipboardCopy(bytes, room, width, height) : 1;
}

int32_t serviceReadImageElement(double* element, int32_t words, int32_t width, int32_t height)
{
    // Re-sampled in place within the words the element has.
    const auto readImage = kv::materials::api().bcReadImage;
    // The length reported by the reader ends in this local and is not passed on; the caller gets
    // only the status, with 1 for a missing reader.
    int32_t length = 0;
    return readImage ? readImage(element, words, &length, width, height) : 1;
}

void serviceShowMessage(int32_t number, const char* routine, int32_t value)
{
    if (S().showMessage) S().showMessage(number, routine, value);
}

int32_t serviceImageFileInfo(const char* file, int32_t* width, int32_t* height, int64_t* size)
{
    *width = *height = 0;
    *size = 0;
    // All outputs are cleared first, so on the fallback 1 a file reads as 0 by 0 with size 0. The
    // size is 64 bit, the sides are not.
    return S().imageFileInfo ? S().imageFileInfo(file, width, height, size) : 1;
}

int32_t serviceReadImageFile(const char* file, double* element, int32_t words)
{
    return S().readImageFile ? S().readImageFile(file, element, words) : 1;
}

int32_t serviceCurrentViewWindow() { return S().currentViewWindow ? S().currentViewWindow() : 0; }

int32_t serviceTextureName(int32_t i, char* name, int32_t room)
{
    return kv::materials::api().textureName(i, name, room);
}

int32_t serviceTextureDialog(double* element, int32_t words, const char* name, int32_t* answer)
{
    *answer = 0;
    // The answer is 0 before the dialog runs, so a dialog that ends without setting it counts as
    // not confirmed for a caller that tests for nonzero.
    return kv::materials::api().textureDialog(element, words, name, answer);
}

int32_t serviceBuildImagePlane(double* element, int32_t words, int32_t window, double* stream, int32_t room,
                               int32_t* length)
{
    *length = 0;
    return kv::output::api().buildImagePlane(element, words, window, stream, room, length);
}

int32_t serviceStoreTexture(const char* name, const double* element, int32_t words, const char* file)
{
    return kv::materials::api().storeTexture(name, element, words, file);
}

int32_t serviceStreamReferences(const double* stream, int32_t length, int32_t* ids, int32_t room, int32_t* n)
{
    *n = 0;
    // The count is cleared before the scan, so a failing scan leaves an empty id list for callers
    // that walk ids up to n.
    return kv::materials::api().streamReferences(stream, length, ids, room, n);
}

int32_t serviceCurrentCell() { return S().currentCell ? S().currentCell() : 0; }

void serviceElementCreated(int32_t element)
{
    if (S().elementCreated) S().elementCreated(element);
}

int32_t serviceRunMenuItem(const char* command, const char* item)
{
    // 0 means that no item was run, which is also the answer with an empty entry, so a caller can
    // use it to try another way.
    return S().runMenuItem ? S().runMenuItem(command, item) : 0;
}

void serviceQueueCommand(const char* text)
{
    // Null is ignored. The length passed is that of the text without its terminator, so "abc" goes
    // in with 3, and an empty text is still queued with length 0.
    if (text) acQueueCommandText(text, static_cast<int32_t>(std::strlen(text)));
}

}  // namespace kv::db
