// The view core's table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry is named in KV_VIEW_ENTRIES (checked by size), so the list
//    of entries on their defaults is whole.
#include "view/services.h"

#include <cstring>

#include "internal.h"

namespace {

void noInt(int32_t) {}
void noRgb(float, float, float) {}
void noVoid() {}
void noDoubles(const double*) {}
void noScalePair(double, double) {}
void noScale(double) {}
int32_t zero() { return 0; }
int32_t zeroOf(int32_t) { return 0; }
void noRealOption(int32_t, double) {}
int32_t intOptionDefault(int32_t number) { return number == 21 ? 2 : 0; }
int32_t noPalette(const char*, int32_t, int32_t, int32_t*) { return 1; }
int32_t noViewBox(int32_t, const int32_t*, float*) { return 1; }
int32_t noTempShow(int32_t, const double*, int32_t, int32_t*) { return 1; }
void noTempDelete(const int32_t*, const int32_t*, int32_t) {}
int32_t noCreate(int32_t, int32_t*) { return 1; }
int32_t one(int32_t) { return 1; }
double onePixel() { return 1.0; }
int32_t gridShown(int32_t, int32_t) { return 1; }
int32_t noAxisMark(int32_t, double*, int32_t, int32_t* words)
{
    if (words) *words = 0;
    return 1;
}
int32_t notInTable() { return -1; }
int32_t foreground() { return 103; }
int32_t noClip(int32_t, int32_t*, int32_t) { return 0; }

ViewServices defaults()
{
    ViewServices d{};
    d.setDrawState = d.setDimension = d.setSheetMode = d.setStyleByte = d.setVariantFlag = noInt;
    d.setBackColourList = d.setForeColourList = noRgb;
    d.recordColourLists = d.reapplyLights = noVoid;
    d.setPlaneNormal = d.recordOrientationList = noDoubles;
    d.setScalePair = noScalePair;
    d.setMarkScale = d.setDisplayScale = noScale;
    d.drawFlags = d.mouseMovePending = d.wheelPending = zero;
    d.setRealOption = noRealOption;
    d.intOption = intOptionDefault;
    d.paletteColors = noPalette;
    d.repaint = d.overlaysOffScreen = d.markOverlays = d.cursorOverlayOff = noInt;
    d.flushPending = zeroOf;
    d.elemViewBox = noViewBox;
    d.tempShow = noTempShow;
    d.tempDelete = noTempDelete;
    d.createWin = noCreate;
    d.deleteWin = d.freeWinGL = one;
    d.snapPixels = onePixel;
    d.gridShown = gridShown;
    d.axisMarkStream = noAxisMark;
    d.outputCopy = d.outputMode = d.printMethod = d.printWindow = zero;
    d.switchDrawingSlot = d.slotRootWindow = zeroOf;
    d.backColour = notInTable;
    d.foregroundColour = foreground;
    d.clipItem = noClip;

    // view window core II
    d.showError = [](const char*, int32_t, int32_t) {};
    d.queueCommand = [](const char*, int32_t) -> int32_t { return 1; };
    d.runMenuCommand = [] () -> int32_t { return 0; };
    d.setIntVariable = [](const char*, int32_t) -> int32_t { return 1; };
    d.setPopupPos = [](int32_t, int32_t) {};
    d.closePopups = [] {};
    d.setCommandMode = d.greyFileImports = noInt;
    d.windowChangeHook = [](int32_t, int32_t) {};
    d.stripPane = [](int32_t, kvui::Hwnd*, int32_t*, int32_t*) -> int32_t { return 1; };
    d.stripButton = [](int32_t, int32_t, int32_t, ViewStripButton*) -> int32_t { return 1; };
    d.itemPicture = [](int32_t, double*, int32_t, int32_t*) -> int32_t { return 1; };
    d.statePicture = [](const char*, double*, int32_t, int32_t*) -> int32_t { return 1; };
    d.sheetDrawScale = one;
    d.redrawStripMark = noInt;
    d.mainFrame = []() -> kvui::Hwnd { return nullptr; };
    d.mainIsMdi = zero;
    d.setFrameBorder = d.maximiseFrame = [](kvui::Hwnd, int32_t) {};
    d.sendMove = [](kvui::Hwnd) {};
    d.resizeWinArea = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
    d.closeToolPanelFor = noInt;
    d.attachToolPanel = noVoid;
    d.markDisplayMenu = d.updateDisplayMenuEntry = d.updatePopups = d.sheetSetCurrent = noInt;
    d.refreshLayerDisplay = noVoid;
    d.sheetFunctionLabel = noInt;
    d.resetCoordDisplay = [](int32_t, int32_t) {};
    d.showCurrentCs = noVoid;
    d.setFigDimMode = noInt;
    d.zoomAt = [](int32_t, double, int32_t, int32_t) {};
    d.wheelSign = []() -> int32_t { return -1; };
    d.wheelFactor = [] { return 1.2; };
    d.maximiseStyle = zero;
    d.prepareLimitBox = d.restoreLimitBox = d.defaultWorkPlane = d.setSubViewTitle = d.setWinTitle = noInt;
    d.markSlotWindow = d.dropOverlayMarks = d.dropHiddenLists = d.boxCacheDrop = d.fitView = noInt;
    d.setSheetWinTitle = noInt;
    d.refreshAfterView = [](int32_t, int32_t) {};
    d.setupWin = one;
    d.releaseWin = noInt;
    d.getArrangement = zero;
    d.setArrangement = noInt;
    d.moveSubWindow = [](int32_t, int32_t, int32_t) {};
    d.placeSubView = d.refreshSheetItem = [](int32_t, int32_t) {};
    d.storeSheetView = d.changeNotice = noInt;
    d.undoBegin = [](const char*) -> int32_t { return 1; };
    d.undoEnd = d.undoAbort = []() -> int32_t { return 1; };
    d.undoPause = one;
    d.undoRestoreRecord = [](const int32_t*, int32_t) -> int32_t { return 1; };
    d.journalWindow = [](int32_t, int32_t, int32_t, int32_t) {};
    d.journalElemIndex = noInt;
    d.setHighlightSuspend = d.setRedrawSuspend = d.setElemIndexMode = zeroOf;
    d.readElemIndex = [](int32_t, int32_t*, int32_t, int32_t* count) -> int32_t {
        if (count) *count = 0;
        return 0;
    };
    d.registerElemIndex = [](int32_t, const int32_t*, int32_t) {};
    d.detachSheetViews = noInt;
    d.closeWindow = one;
    d.openWindowAs = [](int32_t, int32_t, const int32_t*, double) -> int32_t { return 1; };
    d.loadViewFromSheet = [](int32_t, int32_t) -> int32_t { return 2; };
    d.attachSheetViews = [](int32_t, int32_t) {};
    d.updateSheetMenus = noVoid;
    d.readEvent = [](int32_t* source, int32_t* code) {
        *source = 0;
        *code = 999;
    };
    d.eventPos = [](int32_t, int32_t* pane, int32_t* x, int32_t* y) { *pane = *x = *y = 0; };
    d.cursorOverlayMove = [](int32_t, const int32_t*) {};
    d.rubberMode = zero;
    d.rubberLine = [](int32_t, const double*) {};
    d.scrollPixels = [](int32_t, int32_t, int32_t) {};
    d.panFlags = zeroOf;
    d.setPanFlags = [](int32_t, int32_t) {};
    d.panOverlay = [](int32_t, int32_t*) {};
    d.eraseOverlay = d.setDragFlag = noInt;
    d.gestureLine = [](int32_t, int32_t, const double*) {};
    d.deferredClickWanted = zero;
    d.viewMovement = [](int32_t*, int32_t*, double*) {};
    d.subViewState = one;
    d.mainSubWindow = []() -> int32_t { return 151; };
    d.startShowMode = []() -> int32_t { return 1; };
    d.refreshCycle = zero;
    d.flushPendingMenus = d.paramPanel = noVoid;
    d.toolbar = d.tileResize = [](int32_t*, int32_t*) {};
    d.partnerDrag = [](int32_t*, int32_t*, double*) {};
    d.stripButtonAt = [](int32_t, int32_t, int32_t, int32_t*) -> int32_t { return 1; };
    d.popupMenu = [](int32_t, int32_t) -> int32_t { return 0; };
    d.markStripButton = [](int32_t, int32_t) {};
    d.shortcutKey = [](int32_t, int32_t) -> int32_t { return 1; };
    d.paneRecord = [](kvui::Hwnd, int32_t* sub, int32_t* pane) { *sub = *pane = 0; };
    d.runMenuItem = [](const char*, int32_t, const char*, int32_t) -> int32_t { return 1; };
    d.viewsPanelEvent = noInt;
    d.storeWinRect = [](int32_t, int32_t, int32_t, int32_t, int32_t) {};
    d.updateClientRect = d.countClick = noVoid;
    d.wheelEntry = [](int32_t, int32_t* mode, char*, int32_t, int32_t* length) { *mode = *length = 0; };
    d.arrowStep = [] { return 0.02; };
    d.hostFind = [](const char*, int32_t* index) -> int32_t { return *index = 0, 1; };
    d.hostPush = one;
    d.hostPull = noVoid;
    d.hostNext = [](int32_t*, int32_t*, void**, int32_t*) -> int32_t { return 1; };
    d.viewCommand = [](int32_t, int32_t, int32_t*, int32_t*, double*, void* const*, const int32_t*, int32_t)
        -> int32_t { return 0; };
    d.guidePush = d.guidePop = d.guideClear = noVoid;
    d.journalMarkMoved = zero;
    d.autoScroll = [](int32_t*, int32_t*, double*) {};
    d.applyMainShow = [](int32_t, int32_t) {};
    d.restoreMinimised = d.retileOnRestore = noInt;
    d.resizeKeepsCentre = zeroOf;
    d.closeHook = zeroOf;
    d.deleteSheetView = d.deleteWindow = noInt;
    d.findStripButton = [](int32_t, const char*, int32_t, int32_t*) -> int32_t { return 1; };
    d.panelMove = [](int32_t, int32_t, int32_t) -> int32_t { return 1; };
    d.panelSize = [](int32_t, int32_t* w, int32_t* h) { *w = *h = 0; };
    d.panelOpen = one;
    d.panelClose = noInt;
    d.panelCell = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t) {};
    d.panelFrameCell = d.panelInvertCell = [](int32_t, int32_t, int32_t, int32_t, int32_t) {};
    d.panelScrollBar = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) {};
    d.panelEventCell = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* row, int32_t* column) {
        *sub = *pane = *field = *row = *column = 0;
    };
    d.panelScrollEvent = [](int32_t* sub, int32_t* pane, int32_t* field, int32_t* code) {
        *sub = *pane = *field = *code = 0;
    };
    d.panelApplyScroll = [](int32_t, int32_t, int32_t, int32_t, int32_t*) {};
    d.panelKeyIn = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t, char*, int32_t,
                      int32_t* length, int32_t*, int32_t*) -> int32_t { return *length = 0, 1; };
    d.planeRecCount = d.planeRecCurrent = zero;
    d.planeRecName = [](int32_t, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 2; };
    d.planeRecFrame = [](int32_t, double*) -> int32_t { return 2; };
    d.planeRecStore = [](int32_t*, const double*) -> int32_t { return 2; };
    d.planeRecSetName = [](int32_t, const char*, int32_t) -> int32_t { return 2; };
    d.planeRecDelete = [](int32_t) -> int32_t { return 2; };
    d.planeRecSetCurrent = noInt;
    d.planeRecNewName = [](char*, int32_t, int32_t* length) { *length = 0; };
    d.commonWorkPlane = [](double* frame) {
        static constexpr double kIdentity[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(frame, kIdentity, sizeof kIdentity);
    };
    d.setCommonWorkPlane = noDoubles;
    d.workPlaneState = [](int32_t, int32_t* common, int32_t* plane) -> int32_t { return *common = *plane = 0, 1; };
    d.selectWorkPlane = [](int32_t, int32_t, int32_t) {};
    d.defaultPlaneFrame = [](int32_t, double*) -> int32_t { return 1; };
    d.setWorkPlane = [](int32_t, const double*, int32_t) {};
    d.matchStdPlane = [](const double*) -> int32_t { return 1; };
    d.stripButtonPos = [](int32_t, int32_t* x, int32_t* height) { *x = *height = 0; };
    d.pointPick = [](int32_t*, int32_t* event, double*, int32_t*, int32_t, int32_t* count) -> int32_t {
        *count = 0;
        *event = -1;
        return 1;
    };
    d.lastPointState = [] { return 0; };
    d.pickedPoints = [](double*, int32_t, int32_t* words) { *words = 0; };
    d.readFigure = [](int32_t, double*, int32_t, int32_t* words) -> int32_t { return *words = 0, 2; };
    d.displayBox = [](const double*, int32_t, double*) -> int32_t { return 1; };
    d.elemBox = [](int32_t, double*) -> int32_t { return 1; };
    d.settingInt = [](const char*, int32_t*) -> int32_t { return 1; };
    d.setSettingInt = [](const char*, int32_t) {};
    d.tempShowB = [](int32_t, const double*, int32_t, int32_t*) -> int32_t { return 1; };
    d.tempSymbol = [](int32_t, int32_t, const double*, int32_t*) {};
    d.pushViewHistory = noInt;
    d.setViewHistorySuspend = [](int32_t) { return 0; };
    d.setViewAngle = [](int32_t, double) {};
    d.temporaryFolder = [](char*, int32_t) -> int32_t { return 1; };
    d.setCursorShape = noInt;
    d.workFramePoints = [](int32_t, double*, int32_t, int32_t) {};
    d.panelCellText = [](int32_t, int32_t, int32_t, char*, int32_t, int32_t* length) -> int32_t {
        return *length = 0, 1;
    };
    d.resetWinDisplay = d.arrangeFrames = noInt;
    d.guideText = [](const char*) {};
    d.guideShow = noInt;
    d.pickElements = [](int32_t, const double*, int32_t, int32_t*, int32_t, int32_t* count) { *count = 0; };
    d.getPointInput = [](ViewPointInput* settings) { *settings = ViewPointInput{}; };
    d.setPointInput = [](const ViewPointInput*) {};
    d.swapForceProject = d.setOverlayMode = zeroOf;
    d.setEvalProjection = noInt;
    d.currentSlotAlias = zero;
    d.setScaleTitle = d.updateWinTitle = noInt;
    d.copyWinSettings = [](int32_t, int32_t) {};
    d.panelFocusCell = [](int32_t, int32_t, int32_t) {};
    d.tempFigure = [](const double*, int32_t, int32_t*) -> int32_t { return 1; };
    d.tempFigureDown = d.overlayErase = noInt;
    d.snapSymbolsOn = zero;
    d.overlayAddWin = [](int32_t, const double*, int32_t, int32_t*) -> int32_t { return 1; };
    d.pointSnap = [](int32_t*, int32_t* event, double*) -> int32_t { return *event = -1, 1; };
    d.findMenu = [](const char*) -> int32_t { return 0; };
    d.prepareWinMenu = noInt;
    d.trackPopup = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };

    // window creation, fitting and the window journal
    d.aoIdxInitPseudo = d.aodet1 = d.aordw = d.aordp = noInt;
    d.aohlsw = [](int32_t, int32_t) {};
    d.aosdmd = zeroOf;
    d.al3get = [](int32_t, double*) -> int32_t { return 1; };
    d.aoGetDispBox = [](int32_t, int32_t, double*) -> int32_t { return 1; };
    d.aoDrawKeyList = [](int32_t, const int32_t*, int32_t) {};
    d.aopstb = one;
    d.aoSetNoJournal = noInt;
    d.awDeleteSynonymWin = one;
    d.awSaveViewRecords = [](int32_t, int64_t*, int32_t, int32_t* count) -> int32_t { return *count = 0, 2; };
    d.awAddLimitBox = [](int32_t, int32_t, const int32_t*) -> int32_t { return 1; };
    d.awdboxx = [](int32_t, int32_t, const float*) -> int32_t { return 1; };
    d.awRefitPanes = noVoid;
    d.awReloadViewFigures = d.awSaveInitialView = d.awDropSlotLinks = d.awPopupAnchor = noInt;
    d.awCentreTarget = one;
    d.awRepaintCmd = kv::view::redrawWithoutJournal;
    d.awcbak = noInt;
    d.savedMultiMode = zero;
    d.openViewsFromRecords = [](int32_t, int32_t, int32_t, const int64_t*, int32_t) -> int32_t { return 1; };
    d.getWinClip = kv::view::coreGetWinClip;
    d.setWinClip = kv::view::coreSetWinClip;
    d.redockSchedule = noVoid;
    d.awPutWinProp = kv::view::corePutWinProp;
    d.awgvlp = kv::view::coreGetWinProp;
    d.B0SKHJ = d.bcApplyBackColors = noInt;
    d.fitOnOpen = d.viewLimitOn = d.keepTargetCentred = d.frameSetting = d.offscreenSetup = zero;
    d.zoomAboutCursor = []() -> int32_t { return -1; };
    d.sheetScaleTie = []() -> int32_t { return 1; };
    d.biJpegToBmp2 = [](const uint8_t*, int32_t, uint8_t*, int32_t, int32_t* w, int32_t* h) -> int32_t {
        return *w = *h = 0, 1;
    };
    d.openFrame = kv::view::coreOpenFrame;
    d.closeFrame = kv::view::coreCloseFrame;
    d.placeFrame = kv::view::corePlaceFrame;
    d.menuAddWinItem = [](const char*, const char*, const char*, int32_t) -> int32_t { return 1; };
    d.menuRemoveWinItem = [](const char*) {};
    d.menuCheckWinItem = [](const char*, int32_t) {};
    d.menuGreyArrange = noInt;
    d.popupTips = [](int32_t, int32_t) {};
    d.undoJournalWindow = [](int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    d.openHook = noInt;
    d.getIntVariable = [](const char*, int32_t*) -> int32_t { return 1; };
    // Model display I.
    d.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    d.aoElemColour = [](int32_t, int32_t*, int32_t*, int32_t, int32_t*) -> int32_t { return 1; };
    d.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
    d.displayJournalSize = [](int32_t*) -> int32_t { return 1; };
    d.displayJournalRead = [](int32_t*, int32_t, int32_t*) -> int32_t { return 1; };
    d.displayJournalWrite = [](const int32_t*, int32_t) -> int32_t { return 1; };
    return d;
}

#define KV_VIEW_ENTRIES_II(X)                                                                                       \
    X(showError) X(queueCommand) X(runMenuCommand) X(setIntVariable) X(setPopupPos) X(closePopups)                  \
    X(setCommandMode) X(greyFileImports) X(windowChangeHook) X(stripPane) X(stripButton) X(itemPicture)             \
    X(statePicture) X(sheetDrawScale) X(redrawStripMark) X(mainFrame) X(mainIsMdi) X(setFrameBorder)                \
    X(maximiseFrame) X(sendMove) X(resizeWinArea) X(closeToolPanelFor) X(attachToolPanel) X(markDisplayMenu)        \
    X(updateDisplayMenuEntry) X(updatePopups) X(sheetSetCurrent) X(refreshLayerDisplay) X(sheetFunctionLabel)       \
    X(resetCoordDisplay) X(showCurrentCs) X(setFigDimMode) X(zoomAt) X(wheelSign) X(wheelFactor)                    \
    X(maximiseStyle) X(prepareLimitBox) X(restoreLimitBox) X(defaultWorkPlane) X(setSubViewTitle) X(setWinTitle)    \
    X(markSlotWindow) X(dropOverlayMarks) X(dropHiddenLists) X(boxCacheDrop) X(fitView) X(setSheetWinTitle)         \
    X(refreshAfterView) X(setupWin) X(releaseWin) X(getArrangement) X(setArrangement) X(moveSubWindow)              \
    X(placeSubView) X(storeSheetView) X(refreshSheetItem) X(changeNotice) X(undoBegin) X(undoEnd) X(undoAbort)      \
    X(undoPause) X(undoRestoreRecord) X(journalWindow) X(journalElemIndex) X(setHighlightSuspend)                   \
    X(setRedrawSuspend) X(readElemIndex) X(registerElemIndex) X(setElemIndexMode) X(detachSheetViews)               \
    X(closeWindow) X(openWindowAs) X(loadViewFromSheet) X(attachSheetViews) X(updateSheetMenus) X(readEvent)        \
    X(eventPos) X(cursorOverlayMove) X(rubberMode) X(rubberLine) X(scrollPixels) X(panFlags) X(setPanFlags)         \
    X(panOverlay) X(eraseOverlay) X(setDragFlag) X(gestureLine) X(deferredClickWanted) X(viewMovement) X(subViewState)          \
    X(mainSubWindow) X(startShowMode) X(refreshCycle) X(flushPendingMenus) X(paramPanel) X(toolbar) X(partnerDrag)   \
    X(tileResize) X(stripButtonAt) X(popupMenu) X(markStripButton) X(shortcutKey) X(paneRecord) X(runMenuItem)       \
    X(viewsPanelEvent) X(storeWinRect) X(updateClientRect) X(countClick) X(wheelEntry) X(arrowStep) X(hostFind) X(hostPush)               \
    X(hostPull) X(hostNext) X(viewCommand) X(guidePush) X(guidePop) X(guideClear) X(journalMarkMoved) X(autoScroll)  \
    X(applyMainShow) X(restoreMinimised) X(retileOnRestore) X(resizeKeepsCentre) X(closeHook) X(deleteSheetView)     \
    X(deleteWindow) X(findStripButton) X(panelMove) X(panelSize) X(panelOpen) X(panelClose) X(panelCell)            \
    X(panelFrameCell) X(panelInvertCell) X(panelScrollBar) X(panelEventCell) X(panelScrollEvent) X(panelApplyScroll) \
    X(panelKeyIn) X(planeRecCount) X(planeRecCurrent) X(planeRecName) X(planeRecFrame) X(planeRecStore)              \
    X(planeRecSetName) X(planeRecDelete) X(planeRecSetCurrent) X(planeRecNewName) X(commonWorkPlane)                 \
    X(setCommonWorkPlane) X(workPlaneState) X(selectWorkPlane) X(defaultPlaneFrame) X(setWorkPlane)                  \
    X(matchStdPlane) X(stripButtonPos) X(pointPick) X(lastPointState) X(pickedPoints) X(readFigure)              \
    X(displayBox) X(elemBox) X(settingInt) X(setSettingInt) X(tempShowB) X(tempSymbol) X(pushViewHistory)        \
    X(setViewHistorySuspend) X(setViewAngle) X(temporaryFolder) X(setCursorShape) X(workFramePoints)        \
    X(panelCellText) X(resetWinDisplay) X(arrangeFrames) X(guideText) X(guideShow) X(pickElements)           \
    X(getPointInput) X(setPointInput) X(swapForceProject) X(setOverlayMode) X(setEvalProjection)                 \
    X(currentSlotAlias) X(setScaleTitle) X(updateWinTitle) X(copyWinSettings) X(panelFocusCell)   \
    X(tempFigure) X(tempFigureDown) X(snapSymbolsOn) X(overlayAddWin) X(overlayErase) X(pointSnap)         \
    X(findMenu) X(prepareWinMenu) X(trackPopup) KV_VIEW_ENTRIES_III(X)

#define KV_VIEW_ENTRIES_III(X)                                                                                      \
    X(aoIdxInitPseudo) X(aohlsw) X(aodet1) X(aordw) X(aordp) X(aosdmd) X(al3get) X(aoGetDispBox) X(aoDrawKeyList)  \
    X(aopstb) X(aoSetNoJournal) X(awDeleteSynonymWin) X(awSaveViewRecords) X(awAddLimitBox) X(awdboxx)             \
    X(awRefitPanes) X(awReloadViewFigures) X(awSaveInitialView) X(awDropSlotLinks) X(awPopupAnchor)                \
    X(awCentreTarget) X(awRepaintCmd) X(awcbak) X(savedMultiMode) X(openViewsFromRecords) X(getWinClip)            \
    X(setWinClip) X(redockSchedule) X(awPutWinProp) X(awgvlp) X(B0SKHJ) X(bcApplyBackColors) X(fitOnOpen)          \
    X(viewLimitOn) X(keepTargetCentred) X(zoomAboutCursor) X(frameSetting) X(sheetScaleTie) X(biJpegToBmp2)        \
    X(offscreenSetup) X(openFrame) X(closeFrame) X(placeFrame) X(menuAddWinItem) X(menuRemoveWinItem)              \
    X(menuCheckWinItem) X(menuGreyArrange) X(popupTips) X(undoJournalWindow) X(openHook) X(getIntVariable)       \
    KV_VIEW_ENTRIES_MDISP1(X)

#define KV_VIEW_ENTRIES_MDISP1(X)                                                                                   \
    X(displayJournalAppend) X(aoElemColour) X(aoClassShown) X(displayJournalSize) X(displayJournalRead)            \
    X(displayJournalWrite)

#define KV_VIEW_ENTRIES(X)                                                                                          \
    X(setDrawState) X(setDimension) X(setSheetMode) X(setStyleByte) X(setVariantFlag) X(setBackColourList)           \
    X(setForeColourList) X(recordColourLists) X(setPlaneNormal) X(setScalePair) X(setMarkScale) X(setDisplayScale)   \
    X(recordOrientationList) X(reapplyLights) X(drawFlags) X(setRealOption) X(intOption) X(paletteColors)            \
    X(mouseMovePending) X(wheelPending) X(repaint) X(overlaysOffScreen) X(markOverlays) X(flushPending)              \
    X(cursorOverlayOff) X(elemViewBox) X(tempShow) X(tempDelete) X(createWin) X(deleteWin) X(freeWinGL)              \
    X(snapPixels) X(gridShown) X(axisMarkStream) X(outputCopy) X(outputMode) X(printMethod) X(printWindow)           \
    X(switchDrawingSlot) X(slotRootWindow) X(backColour) X(foregroundColour) X(clipItem)                    \
    KV_VIEW_ENTRIES_II(X)

#define KV_COUNT_ENTRY(name) +1
static_assert(sizeof(ViewServices) == (0 KV_VIEW_ENTRIES(KV_COUNT_ENTRY)) * sizeof(void*),
              "every entry of ViewServices is listed");

const ViewServices kDefaults = defaults();
ViewServices gServices = kDefaults;

}  // namespace

void awSetViewServices(const ViewServices* services)
{
    gServices = kDefaults;
    if (!services) return;
#define KV_TAKE(name) \
    if (services->name) gServices.name = services->name;
    KV_VIEW_ENTRIES(KV_TAKE)
#undef KV_TAKE
}

const ViewServices& awViewServices() { return gServices; }

std::vector<std::string> awMissingViewServices()
{
    std::vector<std::string> missing;
#define KV_MISSING(name) \
    if (gServices.name == kDefaults.name) missing.push_back(#name);
    KV_VIEW_ENTRIES(KV_MISSING)
#undef KV_MISSING
    return missing;
}
