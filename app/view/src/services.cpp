// The view core's table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry is named in KV_VIEW_ENTRIES in its place (checked at compile
//    time), so the list of entries on their defaults is whole.
#include "view/services.h"

#include <cstring>

#include "internal.h"
#include "db/coordsys.h"
#include "hlwaz/latebound.h"
#include "view/defaultlight.h"

namespace {

void noInt(int32_t) {}
void noVoid() {}
int32_t zero() { return 0; }
int32_t zeroOf(int32_t) { return 0; }
int32_t one(int32_t) { return 1; }

ViewServices defaults()
{
    ViewServices d{};
    // Unbound, windows are lit as a new drawing is.
    d.reapplyLights = awApplyDefaultLights;
    d.switchDrawingSlot = d.slotRootWindow = zeroOf;

    // view window core II
    d.greyFileImports = noInt;
    d.windowChangeHook = [](int32_t, int32_t) {};
    d.sheetSetCurrent = noInt;
    d.refreshLayerDisplay = noVoid;
    d.sheetFunctionLabel = noInt;
    d.showCurrentCs = noVoid;
    d.setFigDimMode = noInt;
    d.wheelFactor = [] { return 1.2; };
    d.refreshSheetItem = [](int32_t, int32_t) {};
    d.storeSheetView = d.changeNotice = noInt;
    d.undoPause = one;
    d.undoRestoreRecord = [](const int32_t*, int32_t) -> int32_t { return 1; };
    d.journalWindow = [](int32_t, int32_t, int32_t, int32_t) {};
    d.setRedrawSuspend = zeroOf;
    d.detachSheetViews = noInt;
    d.readEvent = [](int32_t* source, int32_t* code) {
        *source = 0;
        *code = 999;
    };
    d.eventPos = [](int32_t, int32_t* pane, int32_t* x, int32_t* y) { *pane = *x = *y = 0; };
    d.deferredClickWanted = zero;
    d.toolbar = [](int32_t*, int32_t*) {};
    d.shortcutKey = [](int32_t, int32_t) -> int32_t { return 1; };
    d.countClick = noVoid;
    d.wheelEntry = [](int32_t, int32_t* mode, char*, int32_t, int32_t* length) { *mode = *length = 0; };
    d.journalMarkMoved = zero;
    d.closeHook = zeroOf;
    d.deleteSheetView = noInt;
    d.pointPick = [](int32_t*, int32_t* event, double*, int32_t*, int32_t, int32_t* count) -> int32_t {
        *count = 0;
        *event = -1;
        return 1;
    };
    d.lastPointState = [] { return 0; };
    d.pickedPoints = [](double*, int32_t, int32_t* words) { *words = 0; };
    d.settingInt = [](const char*, int32_t*) -> int32_t { return 1; };
    d.setSettingInt = [](const char*, int32_t) {};
    d.temporaryFolder = [](char*, int32_t) -> int32_t { return 1; };
    d.pickElements = [](int32_t, const double*, int32_t, int32_t*, int32_t, int32_t* count) { *count = 0; };
    d.getPointInput = [](ViewPointInput* settings) { *settings = ViewPointInput{}; };
    d.setPointInput = [](const ViewPointInput*) {};
    d.currentSlotAlias = zero;
    d.pointSnap = [](int32_t*, int32_t* event, double*) -> int32_t { return *event = -1, 1; };

    // window creation, fitting and the window journal
    d.awDropSlotLinks = noInt;
    d.savedMultiMode = zero;
    d.openViewsFromRecords = [](int32_t, int32_t, int32_t, const int64_t*, int32_t) -> int32_t { return 1; };
    // view commands I
    d.awGetScopeAll = zero;
    d.b0RedrawCellFigures = noInt;
    d.B0SKHJ = noInt;
    d.viewLimitOn = d.keepTargetCentred = d.frameSetting = zero;
    d.zoomAboutCursor = []() -> int32_t { return -1; };
    d.undoJournalWindow = [](int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    d.openHook = noInt;
    // Model display I.
    d.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    // hatching and part display I
    d.dispGetZukei = [](int32_t, int32_t, int32_t, double*, int32_t, int32_t* words, int32_t* extra) -> int32_t {
        if (words) *words = 0;
        if (extra) *extra = 0;
        return -1;
    };
    d.hatchListEntry = [](int32_t, double*, int32_t, int32_t* words) -> int32_t {
        if (words) *words = 0;
        return 1;
    };
    d.progressBegin = [](const char*, int32_t, int32_t, int32_t, int32_t) -> int32_t { return 0; };
    d.progressStep = [](int32_t) -> int32_t { return 0; };
    d.progressEnd = []() -> int32_t { return 0; };
    d.progressDepth = []() -> int32_t { return 0; };
    d.progressPosition = [](int32_t*) -> int32_t { return 1; };
    d.displayJournalSize = [](int32_t*) -> int32_t { return 1; };
    d.displayJournalRead = [](int32_t*, int32_t, int32_t*) -> int32_t { return 1; };
    d.displayJournalWrite = [](const int32_t*, int32_t) -> int32_t { return 1; };
    d.addRestoreCallback = [](int32_t (*)(const int32_t*, int32_t), const int32_t*, int32_t) -> int32_t { return 1; };
    d.pointInput = [](int32_t* window, int32_t* event, double*) -> int32_t { return *window = 0, *event = 999, 0; };
    d.messageBox = [](int32_t) {};
    d.saveDisplaySettings = [](int32_t) -> int32_t { return 1; };
    d.arGetAttrValue = [](int32_t, int32_t, void*, int32_t, int32_t*) -> int32_t { return 1; };
    d.cwsprm = [](int32_t) {};
    d.windowReserved = [](int32_t n) -> int32_t {
        return n > 0 && (n == awViewServices().slotRootWindow(0) || n == awViewServices().slotRootWindow(1)) ? 1 : 0;
    };
    d.dropLayerTarget = [](int32_t) {};
    // view commands VIII
    d.inputResetState = d.coordToolbarRebuild = d.clearInputAidFlags = noVoid;
    d.inputSwitches = [](const int32_t*) {};
    d.removeInputAid = [](int32_t, int32_t) {};
    d.inputAidFlags = [](int32_t* flags) { flags[0] = flags[1] = 0; };
    d.coordToolbarOpen = zero;
    d.coordToolbarCell = [](int32_t, const char*, int32_t) {};
    d.inputPoints = [](double* r, double* s, double* o) {
        for (int k = 0; k < 3; ++k) r[k] = s[k] = o[k] = 0.0;
    };
    d.setShownPoint = [](const double*) {};
    d.statusMode = [] { return int32_t{1}; };
    d.sheetViewName = [](int32_t, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    d.cwEnumSheets = [](int32_t*, int32_t, int32_t* count, int32_t* cursor) -> int32_t {
        *count = 0, *cursor = 0;
        return 0;
    };
    d.cwSheetMemberViews = [](int32_t, int32_t*, int32_t) -> int32_t { return 0; };
    d.cwAddMemberSubView = [](int32_t, int32_t) -> int32_t { return 1; };
    d.cwReleaseSheetWin = noInt;
    d.sheetName = [](int32_t, char*, int32_t) -> int32_t { return 0; };
    d.sheetDrawScale49011 = [](int32_t) { return 1.0; };
    d.sysdefLoading = zero;
    d.updateSheetEntries = [](int32_t, int32_t, int32_t, int32_t) {};
    d.undoJournalReset = noVoid;
    d.walkFileDialog = [](int32_t, const char*, const char*, char*, int32_t, int32_t*) -> int32_t { return 1; };
    d.setRubberBand = [](int32_t, const double*, int32_t) {};
    d.rubberBand = [](int32_t* type, double*, int32_t, int32_t* count) { *type = 0, *count = 0; };
    d.heightState = [](double*) -> int32_t { return 1; };
    d.setHeightState = [](int32_t, const double*) {};
    d.inputOption = [](int32_t) -> int32_t { return 0; };
    d.guidePanelClose = [] {};
    d.aqClearAux = [](int32_t, int32_t) {};
    d.cwSetSheetDrawScale = [](int32_t, double) -> int32_t { return 2; };
    d.keyinTableClose = [] {};
    d.snapStream = [](const double** words, int32_t* length) {
        *words = nullptr;
        *length = 0;
    };
    d.planeAdjust = [](int32_t, int32_t, const double*, double*, int32_t, int32_t* length) -> int32_t {
        *length = 0;
        return 0;
    };
    d.coordToolbarShow = [] {};
    d.coordToolbarHide = [] {};
    d.coordMarkErase = [] {};
    // view commands VI
    d.masterResizeHook = [](int32_t) {};
    d.cwSheetListWindow = [](int32_t*, int32_t*, int32_t* sheet) -> int32_t { return *sheet = 0, 1; };
    d.closeAfterHook = noInt;
    d.menuInputMode = zero;
    d.toggleMenuInputMode = noVoid;
    d.keyinLine = [](const char*, const char*, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    d.inputEnded = zero;
    d.registerCells = [](const int32_t*, int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    d.isCommentFig = [](int32_t) -> int32_t { return 2; };
    d.layerClass = [](int32_t, int32_t) -> int32_t { return 0; };
    d.setupLights = [] {};
    d.imageFileDialog = [](const char*, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_VIEW_ENTRIES(X)                                                         \
    X(reapplyLights, 30)                                                           \
    X(switchDrawingSlot, 29)                                                       \
    X(slotRootWindow, 7)                                                           \
    X(greyFileImports, 30)                                                         \
    X(windowChangeHook, 29)                                                        \
    X(sheetSetCurrent, 30)                                                         \
    X(refreshLayerDisplay, 25)                                                     \
    X(sheetFunctionLabel, 30)                                                      \
    X(showCurrentCs, 30)                                                           \
    X(setFigDimMode, 24)                                                           \
    X(wheelFactor, "none: the zoom step is the fixed 1.2 of the view settings")    \
    X(storeSheetView, 30)                                                          \
    X(refreshSheetItem, 30)                                                        \
    X(changeNotice, 25)                                                            \
    X(undoPause, 7)                                                                \
    X(undoRestoreRecord, 20)                                                       \
    X(journalWindow, 20)                                                           \
    X(setRedrawSuspend, 25)                                                        \
    X(detachSheetViews, 30)                                                        \
    X(readEvent, 23)                                                               \
    X(eventPos, 23)                                                                \
    X(deferredClickWanted, "none: the point input never holds a left press back")  \
    X(toolbar, 23)                                                                 \
    X(shortcutKey, 23)                                                             \
    X(countClick, 29)                                                              \
    X(wheelEntry, "none: the wheel has no command assignment; it zooms")           \
    X(journalMarkMoved, 7)                                                         \
    X(closeHook, 29)                                                               \
    X(deleteSheetView, 30)                                                         \
    X(pointPick, 23)                                                               \
    X(lastPointState, 23)                                                          \
    X(pickedPoints, 23)                                                            \
    X(settingInt, 29)                                                              \
    X(setSettingInt, 29)                                                           \
    X(temporaryFolder, 29)                                                         \
    /* the movement panel's cells are drawn, with no edit to read or focus */      \
    X(pickElements, 23)                                                            \
    X(getPointInput, 23)                                                           \
    X(setPointInput, 23)                                                           \
    X(currentSlotAlias, 7)                                                         \
    X(pointSnap, 23)                                                               \
    X(awGetScopeAll, 30)                                                           \
    X(b0RedrawCellFigures, 30)                                                     \
    X(awDropSlotLinks, "none: a drawing keeps its slot's master windows reserved") \
    X(savedMultiMode, "none: no window-mode preference is saved; 0")               \
    X(openViewsFromRecords, 7)                                                     \
    X(B0SKHJ, 25)                                                                  \
    X(viewLimitOn, 30)                                                             \
    X(keepTargetCentred, "none: no setting keeps the target centred; off")         \
    X(zoomAboutCursor, "none: no setting switches it; zoom about the cursor")      \
    X(frameSetting, "none: no frame setting is kept; 0")                           \
    X(undoJournalWindow, 7)                                                        \
    X(openHook, 7)                                                                 \
    X(displayJournalAppend, 7)                                                     \
    X(displayJournalSize, 7)                                                       \
    X(displayJournalRead, 7)                                                       \
    X(displayJournalWrite, 7)                                                      \
    X(addRestoreCallback, 7)                                                       \
    X(pointInput, 23)                                                              \
    X(messageBox, 7)                                                               \
    X(saveDisplaySettings, 7)                                                      \
    X(dispGetZukei, 7)                                                             \
    X(hatchListEntry, 24)                                                          \
    X(arGetAttrValue, 25)                                                          \
    X(progressBegin, 7)                                                            \
    X(progressStep, 7)                                                             \
    X(progressEnd, 7)                                                              \
    X(progressDepth, 7)                                                            \
    X(progressPosition, 7)                                                         \
    X(cwsprm, 30)                                                                  \
    X(windowReserved, 7)                                                           \
    X(dropLayerTarget, 30)                                                         \
    X(inputResetState, 23)                                                         \
    X(coordToolbarRebuild, 23)                                                     \
    X(inputSwitches, 23)                                                           \
    X(removeInputAid, 23)                                                          \
    X(inputAidFlags, 23)                                                           \
    X(clearInputAidFlags, 23)                                                      \
    X(coordToolbarOpen, 23)                                                        \
    X(coordToolbarCell, 23)                                                        \
    X(inputPoints, 23)                                                             \
    X(setShownPoint, 23)                                                           \
    X(statusMode, 7)                                                               \
    X(sheetViewName, 30)                                                           \
    X(cwEnumSheets, 30)                                                            \
    X(cwSheetMemberViews, 30)                                                      \
    X(cwAddMemberSubView, 30)                                                      \
    X(cwReleaseSheetWin, 30)                                                       \
    X(sheetName, 30)                                                               \
    X(sheetDrawScale49011, 30)                                                     \
    X(sysdefLoading, 7)                                                            \
    X(updateSheetEntries, 7)                                                       \
    X(undoJournalReset, 7)                                                         \
    X(walkFileDialog, 7)                                                           \
    X(setRubberBand, 23)                                                           \
    X(rubberBand, 23)                                                              \
    X(heightState, 23)                                                             \
    X(setHeightState, 23)                                                          \
    X(inputOption, 23)                                                             \
    X(guidePanelClose, 23)                                                         \
    X(aqClearAux, 23)                                                              \
    X(cwSetSheetDrawScale, 30)                                                     \
    X(keyinTableClose, 23)                                                         \
    X(snapStream, 23)                                                              \
    X(planeAdjust, 23)                                                             \
    X(coordToolbarShow, 23)                                                        \
    X(coordToolbarHide, 23)                                                        \
    X(coordMarkErase, 23)                                                          \
    X(masterResizeHook, 7)                                                         \
    X(cwSheetListWindow, 30)                                                       \
    X(closeAfterHook, 7)                                                           \
    X(menuInputMode, 7)                                                            \
    X(toggleMenuInputMode, 7)                                                      \
    X(keyinLine, 7)                                                                \
    X(inputEnded, 7)                                                               \
    X(registerCells, 25)                                                           \
    X(isCommentFig, 7)                                                             \
    X(layerClass, 30)                                                              \
    X(setupLights, 30)                                                             \
    X(imageFileDialog, 7)                                                          \

}  // namespace

KV_LATE_TABLE(ViewServices, 20, KV_VIEW_ENTRIES, defaults());

void awSetViewServices(const ViewServices* services) { kv::lateTable<ViewServices>().install(services); }

const ViewServices& awViewServices() { return kv::lateTable<ViewServices>().get(); }
