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
#include "view/qvtread.h"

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

// Entries 106, 121 and 127 of "NORIXCOL" while the colour tables are not
// bound: highlight red, a second highlight yellow and a grey face colour;
// a written entry is read back.
int32_t* ownColour(int32_t index)
{
    static int32_t c106[3] = {255, 255, 0}, c121[3] = {192, 192, 192}, c127[3] = {255, 0, 0};
    return index == 106 ? c106 : index == 121 ? c121 : index == 127 ? c127 : nullptr;
}
void ownColourEntry(int32_t index, int32_t* rgb)
{
    const int32_t* c = ownColour(index);
    for (int k = 0; k < 3; ++k) rgb[k] = c ? c[k] : 0;
}
void setOwnColourEntry(int32_t index, const int32_t* rgb)
{
    if (int32_t* c = ownColour(index)) std::memcpy(c, rgb, 3 * sizeof(int32_t));
}

// The shadow offset while the shadow pass keeps none of its own.
double shadowOffset = 5.0;

ViewServices defaults()
{
    ViewServices d{};
    d.setDrawState = d.setDimension = d.setSheetMode = d.setStyleByte = d.setVariantFlag = noInt;
    d.setBackColourList = d.setForeColourList = noRgb;
    d.recordColourLists = noVoid;
    // Until the light sources are bound, windows are lit as a new drawing is.
    d.reapplyLights = awApplyDefaultLights;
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
    d.awReloadViewFigures = d.awSaveInitialView = d.awDropSlotLinks = noInt;
    d.awCentreTarget = one;
    d.awRepaintCmd = kv::view::redrawWithoutJournal;
    d.awcbak = noInt;
    d.savedMultiMode = zero;
    d.openViewsFromRecords = [](int32_t, int32_t, int32_t, const int64_t*, int32_t) -> int32_t { return 1; };
    d.getWinClip = kv::view::coreGetWinClip;
    d.setWinClip = kv::view::coreSetWinClip;
    d.redockSchedule = noVoid;
    // view commands I
    d.awGetScopeAll = zero;
    d.b0RedrawCellFigures = noInt;
    d.awGridAxesOutline = [](int32_t, double*, int32_t, int32_t* words) -> int32_t { return *words = 0, 0; };
    d.awKeepEyeAbovePlane = [](int32_t, const double*) {};
    d.aodpt1 = [](int32_t, const double*, int32_t, int32_t, int32_t*, int32_t*) -> int32_t { return 0; };
    d.awPutWinProp = [](int32_t, const char*, const char*, int32_t) -> int32_t { return 1; };
    d.awgvlp = [](int32_t, const char*, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    d.B0SKHJ = d.bcApplyBackColors = noInt;
    d.fitOnOpen = d.viewLimitOn = d.keepTargetCentred = d.frameSetting = d.offscreenSetup = zero;
    d.zoomAboutCursor = []() -> int32_t { return -1; };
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
    // Cursor-following overlays and the recorded-view panel.
    d.cursorSettings = [](ViewCursorSettings* settings) { *settings = ViewCursorSettings{}; };
    d.overlayPut = [](int32_t, const void*, int32_t, int32_t, int32_t* id) -> int32_t {
        if (id) *id = 0;
        return 0;
    };
    d.rotationRunning = zero;
    d.popupAnchor = [](int32_t, int32_t* x, int32_t* y) { *x = *y = 0; };
    d.panelState = zeroOf;
    d.panelShow = one;
    d.panelPicture = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*) -> int32_t { return 3; };
    d.panelBitmap = [](int32_t, int32_t, int32_t, int32_t, int32_t, const void*, int32_t) -> int32_t { return 1; };
    d.jpegToBitmap = [](const void*, int32_t, void*, int32_t, int32_t* bytes) -> int32_t {
        if (bytes) *bytes = 0;
        return 1;
    };
    // Model display I.
    d.displayJournalAppend = [](int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    d.aoElemColour = [](int32_t, int32_t*, int32_t*, int32_t, int32_t*) -> int32_t { return 1; };
    // hatching and part display I
    d.dispGetZukei = [](int32_t, int32_t, int32_t, double*, int32_t, int32_t* words, int32_t* extra) -> int32_t {
        if (words) *words = 0;
        if (extra) *extra = 0;
        return -1;
    };
    d.aoAttrSetGet = [](int32_t, int32_t) -> int32_t { return 0; };
    d.attrSetRead = [](int32_t, double*, int32_t, int32_t* words) -> int32_t {
        if (words) *words = 0;
        return 2;
    };
    d.hatchListEntry = [](int32_t, double*, int32_t, int32_t* words) -> int32_t {
        if (words) *words = 0;
        return 1;
    };
    d.agdhatu = [](const double*, double*, int32_t, int32_t* words, int32_t*) -> int32_t {
        if (words) *words = 0;
        return 1;
    };
    d.bggbx0 = [](int32_t, int32_t, double*) -> int32_t { return 1; };
    d.texMapCoords = [](const double*, const double*, int32_t, double*, double*) -> int32_t { return 1; };
    d.scheduleFrame = []() -> int32_t { return 0; };
    d.abgetk = [](int32_t, int32_t*, int32_t, int32_t* count, int32_t* more) -> int32_t {
        if (count) *count = 0;
        if (more) *more = 0;
        return 0;
    };
    d.abgetkknTwin = [](int32_t, int32_t*, int32_t, int32_t* count) -> int32_t {
        if (count) *count = 0;
        return 0;
    };
    d.partShown = [](int32_t) -> int32_t { return 1; };
    d.abGetItemName = [](int32_t, char*, int32_t, int32_t* length) -> int32_t {
        if (length) *length = 0;
        return 1;
    };
    d.abgboxView = [](int32_t, int32_t, double*) -> int32_t { return 1; };
    d.partViewBox = [](int32_t, double*) -> int32_t { return 1; };
    d.abSelectDbSlot = [](int32_t) -> int32_t { return 1; };
    d.abFindInList = [](const char*, int32_t, int32_t, int32_t* id) -> int32_t {
        if (id) *id = 0;
        return 0;
    };
    d.abGetOwnerSet = [](int32_t, int32_t*, int32_t, int32_t* count, int32_t) {
        if (count) *count = 0;
    };
    d.abProgramPrimitive = [](const double*, int32_t, int32_t, int32_t, double*, int32_t, int32_t* written) -> int32_t {
        if (written) *written = 0;
        return 1;
    };
    d.avoprt = [](int32_t, const double*, int32_t, const double*, int32_t, double*, int32_t, int32_t* len) -> int32_t {
        if (len) *len = 0;
        return 1;
    };
    d.aoCutMembers = [](int32_t, double*, int32_t, int32_t* len) -> int32_t { return *len = 0, 1; };
    d.aoCutMembersB = [](int32_t, double*, int32_t, int32_t* len) -> int32_t { return *len = 0, 1; };
    d.algwbo = [](int32_t, int32_t, int32_t, double*) -> int32_t { return -1; };
    d.aoClassShown = [](int32_t, int32_t) -> int32_t { return 1; };
    d.progressBegin = [](const char*, int32_t, int32_t, int32_t, int32_t) -> int32_t { return 0; };
    d.progressStep = [](int32_t) -> int32_t { return 0; };
    d.progressEnd = []() -> int32_t { return 0; };
    d.progressDepth = []() -> int32_t { return 0; };
    d.progressPosition = [](int32_t*) -> int32_t { return 1; };
    d.selHlList = [](int32_t, int32_t*, int32_t, int32_t* n) -> int32_t { return *n = 0, 0; };
    d.aohls0 = [](int32_t, int32_t, const int32_t*, const int32_t*, int32_t) {};
    d.aohls0Pairs = [](int32_t, int32_t, const int32_t*, const int32_t*, int32_t) {};
    d.getHighlightMode = []() -> int32_t { return 1; };
    d.setHighlightMode = [](int32_t) {};
    d.hlOverlay = [](int32_t, int32_t, int32_t, int32_t) {};
    d.aoqdpr = [](int32_t, const float*, int32_t, const int32_t*, int32_t, int32_t*, int32_t*, int32_t*, int32_t,
                  int32_t* n) -> int32_t { return *n = 0, 0; };
    d.colourEntry = ownColourEntry;
    d.setColourEntry = setOwnColourEntry;
    d.tempKeysOf = [](int32_t, const int32_t*, int32_t, int32_t*) -> int32_t { return 1; };
    d.tempDrop = [](const int32_t*, int32_t) {};
    d.aodptz = [](int32_t, const double*, const int32_t*, int32_t, int32_t*) {};
    d.partInRange = [](int32_t, int32_t* found) -> int32_t { return *found = 1, 1; };
    d.hasSubParts = zeroOf;
    d.partClass = zeroOf;
    d.displayJournalSize = [](int32_t*) -> int32_t { return 1; };
    d.displayJournalRead = [](int32_t*, int32_t, int32_t*) -> int32_t { return 1; };
    d.displayJournalWrite = [](const int32_t*, int32_t) -> int32_t { return 1; };
    d.elemBoxWin = [](int32_t, int32_t, int32_t, double*) -> int32_t { return 1; };
    d.elemBoxShown = [](int32_t, int32_t, float*) -> int32_t { return 1; };
    d.readOverrideData = [](int32_t, int32_t, int64_t*, int32_t, int32_t* words) -> int32_t { return *words = 0, 1; };
    d.addRestoreCallback = [](int32_t (*)(const int32_t*, int32_t), const int32_t*, int32_t) -> int32_t { return 1; };
    d.aordd = [](const int32_t*, int32_t) {};
    d.aledst0 = [](int32_t, const int32_t*, int32_t, int32_t) {};
    d.aoAttrSetStore = [](int32_t* number, const int32_t*, int32_t) -> int32_t { return *number = 0, 0; };
    d.aoSetAttrSet = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
    d.pointInput = [](int32_t* window, int32_t* event, double*) -> int32_t { return *window = 0, *event = 999, 0; };
    d.panelText = [](int32_t, int32_t, int32_t, int32_t, int32_t, const char*, int32_t) {};
    d.warningBox = [](const char*, int32_t) {};
    d.messageBox = [](int32_t) {};
    d.accelSetting = []() -> int32_t { return 0; };
    d.setAccelSetting = [](int32_t) {};
    d.saveDisplaySettings = [](int32_t) -> int32_t { return 1; };
    d.memberRefs = [](int32_t, int32_t*, int32_t, int32_t* n, int32_t* more) { *n = 0, *more = 0; };
    d.storedBox = [](int32_t, double*) -> int32_t { return 1; };
    d.member2Dto3D = [](const double*, int32_t, double*, int32_t, int32_t* words) -> int32_t { return *words = 0, 1; };
    d.boxToWorld = [](int32_t, const double*, const float*, float*) -> int32_t { return 1; };
    d.apRefreshPreviews = [](int32_t) {};
    d.aqWorkPlanePoint = [](int32_t, double*, int32_t) {};
    d.arGetAttrValue = [](int32_t, int32_t, void*, int32_t, int32_t*) -> int32_t { return 1; };
    d.biBmpToJpeg = [](const void*, int32_t, void*, int32_t, int32_t* written) -> int32_t { return *written = 0, 1; };
    d.cwsprm = [](int32_t) {};
    d.drawingOpen = []() -> int32_t { return a7CurrentCoordSystem() != 0 ? 1 : 0; };
    d.windowReserved = [](int32_t n) -> int32_t {
        return n > 0 && (n == awViewServices().slotRootWindow(0) || n == awViewServices().slotRootWindow(1)) ? 1 : 0;
    };
    d.closeTileGap = [](int32_t) -> int32_t { return 1; };
    d.ckOpenWindow = []() -> int32_t { return 1; };
    d.ckRefresh = []() -> int32_t { return 1; };
    d.qvtRead = aoQvtRead;
    d.awGridRedraw = [](int32_t) -> int32_t { return 0; };
    d.overlayAddXorWin = [](int32_t, const double*, int32_t, int32_t*) -> int32_t { return 1; };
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
    d.statusField = [](int32_t, const char*, int32_t, int32_t) {};
    d.sheetViewName = [](int32_t, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    d.cwEnumSheets = [](int32_t*, int32_t, int32_t* count, int32_t* cursor) -> int32_t {
        *count = 0, *cursor = 0;
        return 0;
    };
    d.cwReadSheetView = [](int32_t, int32_t*) -> int32_t { return 1; };
    d.cwSheetMemberViews = [](int32_t, int32_t*, int32_t) -> int32_t { return 0; };
    d.cwAddMemberSubView = [](int32_t, int32_t) -> int32_t { return 1; };
    d.cwReleaseSheetWin = noInt;
    d.sheetName = [](int32_t, char*, int32_t) -> int32_t { return 0; };
    d.sheetDrawScale49011 = [](int32_t) { return 1.0; };
    d.brPaperSize = [](int32_t, int32_t, double*) -> int32_t { return 1; };
    d.outputRefScale = [] { return -1.0; };
    d.currentDrawingSlot = [] { return int32_t{1}; };
    d.sysdefLoading = zero;
    d.menuItemAdd = [](const char*, const char*, const char*, const char*) -> int32_t { return 1; };
    d.menuItemFind = [](const char*, const char*) -> int32_t { return 0; };
    d.menuItemRemove = [](const char*, const char*) {};
    d.menuItemCheck = [](const char*, const char*, int32_t) {};
    d.menuItemRelabel = [](const char*, const char*, const char*, int32_t, const char*) {};
    d.menuItemGrey = [](const char*, const char*, int32_t) {};
    d.updateSheetEntries = [](int32_t, int32_t, int32_t, int32_t) {};
    d.undoJournalReset = noVoid;
    d.awmvShowRecords = [](int32_t, int32_t, int32_t, const double*) {};
    d.awmvavi = [](int32_t, int32_t, int32_t first, int32_t, const int32_t*, const double*, int32_t, int32_t) {
        return first - 1;
    };
    d.walkFileDialog = [](int32_t, const char*, const char*, char*, int32_t, int32_t*) -> int32_t { return 1; };
    d.configValue = [](const char*, char*, int32_t) -> int32_t { return 1; };
    d.walkPanelOpen = [](int32_t, int32_t) -> int32_t { return 1; };
    d.walkPaneOpen = [](int32_t) -> int32_t { return 1; };
    d.walkPaneClose = [](int32_t) {};
    d.walkSlider = [](const int32_t*) {};
    d.walkSliderTrack = [](int32_t, int32_t, int32_t*) -> int32_t { return 1; };
    d.walkSliderStop = [] {};
    d.walkSetText = [](int32_t, const char*, int32_t, int32_t) {};
    d.walkGetText = [](int32_t, char*, int32_t, int32_t*) -> int32_t { return 1; };
    d.walkFocus = [](int32_t) {};
    d.walkFocusPane = []() -> int32_t { return 0; };
    d.walkPause = [](int32_t) -> int32_t { return 0; };
    d.aohlrd = [](int32_t) {};
    d.setRubberBand = [](int32_t, const double*, int32_t) {};
    d.rubberBand = [](int32_t* type, double*, int32_t, int32_t* count) { *type = 0, *count = 0; };
    d.heightState = [](double*) -> int32_t { return 1; };
    d.setHeightState = [](int32_t, const double*) {};
    d.fieldText = [](int32_t, int32_t, int32_t, char* out, int32_t capacity, int32_t* length) {
        if (capacity > 0) out[0] = '\0';
        *length = 0;
    };
    d.setFieldText = [](int32_t, int32_t, int32_t, const char*, int32_t) {};
    d.selectFieldText = [](int32_t, int32_t, int32_t) {};
    d.inputOption = [](int32_t) -> int32_t { return 0; };
    d.guidePanelClose = [] {};
    d.askBox = [](const char*, int32_t, int32_t, int32_t) -> int32_t { return 0; };
    d.aqClearAux = [](int32_t, int32_t) {};
    d.editSetText = [](int32_t, int32_t, const char*, int32_t, int32_t) {};
    d.editGetText = [](int32_t, int32_t, char*, int32_t, int32_t*) -> int32_t { return 1; };
    d.editSelect = [](int32_t, int32_t) {};
    d.editFocusPane = [](int32_t) -> int32_t { return 0; };
    d.mouseEventPos = [](int32_t* sub, int32_t* x, int32_t* y) { *sub = *x = *y = 0; };
    d.panelPosition = [](int32_t, int32_t* x, int32_t* y) { *x = *y = 0; };
    d.placedPartTest = [](int32_t) -> int32_t { return 0; };
    d.storePartBox = [](int32_t, const double*) {};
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
    d.releaseWinDisplay = d.closeAfterHook = noInt;
    d.menuInputMode = zero;
    d.toggleMenuInputMode = noVoid;
    d.keyinLine = [](const char*, const char*, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    d.inputEnded = zero;
    d.aoGroupRedisplay = [](int32_t) -> int32_t { return 1; };
    d.aovsbb = [](int32_t, int32_t, const int32_t*, int32_t) {};
    d.registerCells = [](const int32_t*, int32_t, const int32_t*, int32_t) -> int32_t { return 1; };
    d.isCommentFig = [](int32_t) -> int32_t { return 2; };
    d.aosetB = [](int32_t, int32_t, const int32_t*) {};
    d.aosetBTwin = [](int32_t) {};
    d.partKeyTest = [](int32_t, int32_t, int32_t, int32_t, int32_t, int32_t* hit) -> int32_t {
        *hit = 0;
        return 1;
    };
    d.runPartProgram = [](const double*, int32_t, int32_t, int32_t, int32_t*, double*, int32_t, int32_t* len) -> int32_t {
        return *len = 0, 2;
    };
    d.aoCutMembersSplit = [](int32_t, double*, int32_t, int32_t* a, double*, int32_t, int32_t* b) -> int32_t {
        return *a = *b = 0, 1;
    };
    d.layerClass = [](int32_t, int32_t) -> int32_t { return 0; };
    d.abgboxTwin = [](int32_t) -> int32_t { return 1; };
    d.setupLights = [] {};
    d.panelDefine = [](int32_t, int32_t, int32_t, int32_t, int32_t) -> int32_t { return 1; };
    d.checkBoxSet = [](int32_t, int32_t, int32_t, const char*, int32_t) {};
    d.checkBoxGet = [](int32_t, int32_t, int32_t) -> int32_t { return 0; };
    d.eventControl = [](int32_t* sub, int32_t* pane, int32_t* field) { *sub = *pane = *field = 0; };
    d.bhGetShadowOffset = [] { return shadowOffset; };
    d.bhSetShadowOffset = [](double value) { shadowOffset = value; };
    d.biImageInfo = [](const char*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) -> int32_t { return 1; };
    d.biReadImage = [](const char*, double*, int32_t, int32_t* words) -> int32_t { return *words = 0, 1; };
    d.bcReadImage = [](double*, int32_t, int32_t*, int32_t, int32_t) -> int32_t { return 1; };
    d.bcSelectTexDb = [] { return int32_t{1}; };
    d.bcTexRecordByName = [](const char*, int32_t, int32_t, int32_t* record) -> int32_t { return *record = 0, 1; };
    d.bcTexImageSize = [](int32_t, int32_t*, int32_t*) -> int32_t { return 1; };
    d.bcOpenTexList = [] { return int32_t{1}; };
    d.bcCloseTexList = [] {};
    d.BCZBPT = [](int32_t, int32_t, int32_t, int32_t* picked) -> int32_t { return *picked = 0, 0; };
    d.BCZBDP = [] {};
    d.bcPutTexImage = [](int32_t, const double*, int32_t) -> int32_t { return 1; };
    d.imageFileDialog = [](const char*, char*, int32_t, int32_t* length) -> int32_t { return *length = 0, 1; };
    d.setConfigValue = [](const char*, const char*, int32_t) -> int32_t { return 1; };
    d.subWinResize = [](int32_t, int32_t, int32_t, int32_t, int32_t) -> int32_t { return 1; };
    d.biSaveImageByExt = [](const char*, const double*, int32_t, const void*) -> int32_t { return 2; };
    d.bifsav = [](int32_t, const char*, const double*, int32_t, const void*) -> int32_t { return 2; };
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_VIEW_ENTRIES(X)                        \
    X(setDrawState, "renderer")                   \
    X(setDimension, "renderer")                   \
    X(setSheetMode, "renderer")                   \
    X(setStyleByte, "renderer")                   \
    X(setVariantFlag, "renderer")                 \
    X(setBackColourList, "renderer")              \
    X(setForeColourList, "renderer")              \
    X(recordColourLists, "materials and lights")  \
    X(setPlaneNormal, "view commands")            \
    X(setScalePair, "renderer")                   \
    X(setMarkScale, "renderer")                   \
    X(setDisplayScale, "renderer")                \
    X(recordOrientationList, "renderer")          \
    X(reapplyLights, "layers, groups and sheets") \
    X(drawFlags, "renderer")                      \
    X(setRealOption, "expansion engine")          \
    X(intOption, "expansion engine")              \
    X(paletteColors, "materials and lights")      \
    X(mouseMovePending, "renderer")               \
    X(wheelPending, "renderer")                   \
    X(repaint, "model display")                   \
    X(overlaysOffScreen, "view commands")         \
    X(markOverlays, "view commands")              \
    X(flushPending, "view window core")           \
    X(cursorOverlayOff, "view window core")       \
    X(elemViewBox, "point input")                 \
    X(tempShow, "model display")                  \
    X(tempDelete, "model display")                \
    X(createWin, "view window core")              \
    X(deleteWin, "view window core")              \
    X(freeWinGL, "view window core")              \
    X(snapPixels, "view commands")                \
    X(gridShown, "view commands")                 \
    X(axisMarkStream, "view commands")            \
    X(outputCopy, "view commands")                \
    X(outputMode, "print and output")             \
    X(printMethod, "print and output")            \
    X(printWindow, "print and output")            \
    X(switchDrawingSlot, "view commands")         \
    X(slotRootWindow, "shell")                    \
    X(backColour, "materials and lights")         \
    X(foregroundColour, "materials and lights")   \
    X(clipItem, "view commands")                  \
    X(showError, "screen toolkit")                \
    X(queueCommand, "view commands")              \
    X(runMenuCommand, "menus")                    \
    X(setIntVariable, "view window core")         \
    X(setPopupPos, "menus")                       \
    X(closePopups, "menus")                       \
    X(setCommandMode, "menus")                    \
    X(greyFileImports, "layers, groups and sheets") \
    X(windowChangeHook, "view commands")          \
    X(stripPane, "view commands")                 \
    X(stripButton, "view commands")               \
    X(itemPicture, "view commands")               \
    X(statePicture, "view commands")              \
    X(sheetDrawScale, "view window core")         \
    X(redrawStripMark, "view commands")           \
    X(mainFrame, "view commands")                 \
    X(mainIsMdi, "view commands")                 \
    X(setFrameBorder, "renderer")                 \
    X(maximiseFrame, "view commands")             \
    X(sendMove, "renderer")                       \
    X(resizeWinArea, "view window core")          \
    X(closeToolPanelFor, "view commands")         \
    X(attachToolPanel, "view commands")           \
    X(markDisplayMenu, "view window core")        \
    X(updateDisplayMenuEntry, "view window core") \
    X(updatePopups, "view window core")           \
    X(sheetSetCurrent, "view commands")           \
    X(refreshLayerDisplay, "view commands")       \
    X(sheetFunctionLabel, "view commands")        \
    X(resetCoordDisplay, "view commands")         \
    X(showCurrentCs, "view commands")             \
    X(setFigDimMode, "view commands")             \
    X(zoomAt, "view window core")                 \
    X(wheelSign, "view commands")                 \
    X(wheelFactor, "none: the zoom step is the fixed 1.2 of the view settings")               \
    X(maximiseStyle, "view commands")             \
    X(prepareLimitBox, "view window core")        \
    X(restoreLimitBox, "view window core")        \
    X(defaultWorkPlane, "view window core")       \
    X(setSubViewTitle, "view window core")        \
    X(setWinTitle, "view window core")            \
    X(markSlotWindow, "view window core")         \
    X(dropOverlayMarks, "view window core")       \
    X(dropHiddenLists, "model display")           \
    X(boxCacheDrop, "model display")              \
    X(fitView, "view window core")                \
    X(setSheetWinTitle, "view commands")          \
    X(refreshAfterView, "view window core")       \
    X(setupWin, "view window core")               \
    X(releaseWin, "view window core")             \
    X(getArrangement, "view window core")         \
    X(setArrangement, "view window core")         \
    X(moveSubWindow, "screen toolkit")            \
    X(placeSubView, "view window core")           \
    X(storeSheetView, "view commands")            \
    X(refreshSheetItem, "view commands")          \
    X(changeNotice, "view commands")              \
    X(undoBegin, "shell")                         \
    X(undoEnd, "shell")                           \
    X(undoAbort, "shell")                         \
    X(undoPause, "shell")                         \
    X(undoRestoreRecord, "view window core")      \
    X(journalWindow, "view window core")          \
    X(journalElemIndex, "model display")          \
    X(setHighlightSuspend, "model display")       \
    X(setRedrawSuspend, "model display")          \
    X(readElemIndex, "view commands")             \
    X(registerElemIndex, "model display")         \
    X(setElemIndexMode, "model display")          \
    X(detachSheetViews, "view commands")          \
    X(closeWindow, "view window core")            \
    X(openWindowAs, "view window core")           \
    X(loadViewFromSheet, "view commands")         \
    X(attachSheetViews, "view commands")          \
    X(readEvent, "screen toolkit")                \
    X(eventPos, "screen toolkit")                 \
    X(cursorOverlayMove, "view window core")      \
    X(rubberMode, "view window core")             \
    X(rubberLine, "view window core")             \
    X(scrollPixels, "view commands")              \
    X(panFlags, "view commands")                  \
    X(setPanFlags, "view commands")               \
    X(panOverlay, "model display")                \
    X(eraseOverlay, "model display")              \
    X(setDragFlag, "model display")               \
    X(gestureLine, "view commands")               \
    X(deferredClickWanted, "none: the point input never holds a left press back")       \
    X(viewMovement, "view commands")              \
    X(subViewState, "view window core")           \
    X(mainSubWindow, "view commands")             \
    X(startShowMode, "view commands")             \
    X(refreshCycle, "menus")                      \
    X(flushPendingMenus, "menus")                 \
    X(paramPanel, "materials and lights")         \
    X(toolbar, "menus")                           \
    X(partnerDrag, "view commands")               \
    X(tileResize, "view commands")                \
    X(stripButtonAt, "view commands")             \
    X(popupMenu, "view commands")                 \
    X(markStripButton, "view commands")           \
    X(shortcutKey, "view commands")               \
    X(paneRecord, "screen toolkit")               \
    X(runMenuItem, "menus")                       \
    X(viewsPanelEvent, "view commands")           \
    X(storeWinRect, "view commands")              \
    X(updateClientRect, "view commands")          \
    X(countClick, "view commands")                \
    X(wheelEntry, "none: the wheel has no command assignment; it zooms")                \
    X(arrowStep, "view commands")                 \
    X(hostFind, "view commands")                  \
    X(hostPush, "view commands")                  \
    X(hostPull, "view commands")                  \
    X(hostNext, "view commands")                  \
    X(viewCommand, "view commands")               \
    X(guidePush, "screen toolkit")                \
    X(guidePop, "screen toolkit")                 \
    X(guideClear, "screen toolkit")               \
    X(journalMarkMoved, "shell")                  \
    X(autoScroll, "view commands")                \
    X(applyMainShow, "view commands")             \
    X(restoreMinimised, "view commands")          \
    X(retileOnRestore, "view commands")           \
    X(resizeKeepsCentre, "view window core")      \
    X(closeHook, "view commands")                 \
    X(deleteSheetView, "view commands")           \
    X(deleteWindow, "view commands")              \
    X(findStripButton, "view commands")           \
    X(panelMove, "screen toolkit")                \
    X(panelSize, "screen toolkit")                \
    X(panelOpen, "screen toolkit")                \
    X(panelClose, "screen toolkit")               \
    X(panelCell, "view commands")                 \
    X(panelFrameCell, "view commands")            \
    X(panelInvertCell, "view commands")           \
    X(panelScrollBar, "view commands")            \
    X(panelEventCell, "screen toolkit")           \
    X(panelScrollEvent, "screen toolkit")         \
    X(panelApplyScroll, "screen toolkit")         \
    X(panelKeyIn, "screen toolkit")               \
    X(planeRecCount, "view commands")             \
    X(planeRecCurrent, "view commands")           \
    X(planeRecName, "view commands")              \
    X(planeRecFrame, "view commands")             \
    X(planeRecStore, "view commands")             \
    X(planeRecSetName, "view commands")           \
    X(planeRecDelete, "view commands")            \
    X(planeRecSetCurrent, "view commands")        \
    X(planeRecNewName, "view commands")           \
    X(commonWorkPlane, "view commands")           \
    X(setCommonWorkPlane, "view commands")        \
    X(workPlaneState, "view commands")            \
    X(selectWorkPlane, "view commands")           \
    X(defaultPlaneFrame, "view commands")         \
    X(setWorkPlane, "view commands")              \
    X(matchStdPlane, "view commands")             \
    X(stripButtonPos, "view commands")            \
    X(pointPick, "point input")                   \
    X(lastPointState, "point input")              \
    X(pickedPoints, "point input")                \
    X(readFigure, "figure store")                 \
    X(displayBox, "Model display III")            \
    X(elemBox, "Hatching and part display II")    \
    X(settingInt, "view commands")                \
    X(setSettingInt, "view commands")             \
    X(tempShowB, "model display")                 \
    X(tempSymbol, "model display")                \
    X(pushViewHistory, "view commands")           \
    X(setViewHistorySuspend, "view commands")     \
    X(setViewAngle, "view commands")              \
    X(temporaryFolder, "view commands")           \
    X(setCursorShape, "view commands")            \
    X(workFramePoints, "figure store")            \
    /* the movement panel's cells are drawn, with no edit to read or focus */ \
    X(panelCellText, "screen toolkit")            \
    X(resetWinDisplay, "view commands")           \
    X(arrangeFrames, "window layer")              \
    X(guideText, "screen toolkit")                \
    X(guideShow, "screen toolkit")                \
    X(pickElements, "view commands")              \
    X(getPointInput, "view commands")             \
    X(setPointInput, "view commands")             \
    X(swapForceProject, "view commands")          \
    X(setOverlayMode, "view commands")            \
    X(setEvalProjection, "view commands")         \
    X(currentSlotAlias, "shell")                  \
    X(setScaleTitle, "view commands")             \
    X(updateWinTitle, "view commands")            \
    X(copyWinSettings, "view commands")           \
    X(panelFocusCell, "screen toolkit")           \
    X(tempFigure, "model display")                \
    X(tempFigureDown, "model display")            \
    X(snapSymbolsOn, "view commands")             \
    X(overlayAddWin, "model display")             \
    X(overlayErase, "model display")              \
    X(pointSnap, "point input")                   \
    X(findMenu, "menus")                          \
    X(prepareWinMenu, "view commands")            \
    X(trackPopup, "menus")                        \
    X(awGetScopeAll, "layers, groups and sheets") \
    X(b0RedrawCellFigures, "layers, groups and sheets") \
    X(awGridAxesOutline, "print and output") \
    X(awKeepEyeAbovePlane, "print and output") \
    X(aodpt1, "model display") \
    X(aoIdxInitPseudo, "model display") \
    X(aohlsw, "model display") \
    X(aodet1, "model display") \
    X(aordw, "model display") \
    X(aordp, "model display") \
    X(aosdmd, "model display") \
    X(al3get, "model display") \
    X(aoGetDispBox, "model display") \
    X(aoDrawKeyList, "model display") \
    X(aopstb, "model display") \
    X(aoSetNoJournal, "model display") \
    X(awDeleteSynonymWin, "view commands") \
    X(awSaveViewRecords, "view commands") \
    X(awAddLimitBox, "view commands") \
    X(awdboxx, "view commands") \
    X(awRefitPanes, "view commands") \
    X(awReloadViewFigures, "view commands") \
    X(awSaveInitialView, "view commands") \
    X(awDropSlotLinks, "none: a drawing keeps its slot's master windows reserved") \
    X(awCentreTarget, "view commands") \
    X(awRepaintCmd, "view commands") \
    X(awcbak, "view commands") \
    X(savedMultiMode, "none: no window-mode preference is saved; 0") \
    X(openViewsFromRecords, "shell") \
    X(getWinClip, "view commands") \
    X(setWinClip, "view commands") \
    X(redockSchedule, "construction schedule") \
    X(awPutWinProp, "view commands") \
    X(awgvlp, "view commands") \
    X(B0SKHJ, "layers, groups and sheets") \
    X(bcApplyBackColors, "materials and lights") \
    X(fitOnOpen, "view commands") \
    X(viewLimitOn, "view commands") \
    X(keepTargetCentred, "none: no setting keeps the target centred; off") \
    X(zoomAboutCursor, "none: no setting switches it; zoom about the cursor") \
    X(frameSetting, "none: no frame setting is kept; 0") \
    X(offscreenSetup, "print and output") \
    X(openFrame, "screen toolkit") \
    X(closeFrame, "screen toolkit") \
    X(placeFrame, "screen toolkit") \
    X(menuAddWinItem, "menus") \
    X(menuRemoveWinItem, "menus") \
    X(menuCheckWinItem, "menus") \
    X(menuGreyArrange, "menus") \
    X(popupTips, "menus") \
    X(undoJournalWindow, "shell") \
    X(openHook, "shell") \
    X(getIntVariable, "command language") \
    X(cursorSettings, "view commands") \
    X(overlayPut, "model display") \
    X(rotationRunning, "view commands") \
    X(popupAnchor, "view commands") \
    X(panelState, "screen toolkit") \
    X(panelShow, "screen toolkit") \
    X(panelPicture, "screen toolkit") \
    X(panelBitmap, "screen toolkit") \
    X(jpegToBitmap, "print and output")           \
    X(displayJournalAppend, "shell")              \
    X(aoElemColour, "hatching and part display")  \
    X(aoClassShown, "model display")              \
    X(displayJournalSize, "shell")                \
    X(displayJournalRead, "shell")                \
    X(displayJournalWrite, "shell")               \
    X(elemBoxWin, "point input")                  \
    X(elemBoxShown, "point input")                \
    X(readOverrideData, "hatching and part display") \
    X(addRestoreCallback, "shell")                \
    X(aordd, "model display")                     \
    X(aledst0, "hatching and part display")       \
    X(aoAttrSetStore, "hatching and part display") \
    X(aoSetAttrSet, "hatching and part display")  \
    X(pointInput, "point input")                  \
    X(panelText, "screen toolkit")                \
    X(warningBox, "shell")                        \
    X(messageBox, "shell")                        \
    X(accelSetting, "window layer")               \
    X(setAccelSetting, "window layer")            \
    X(saveDisplaySettings, "shell")               \
    X(memberRefs, "figure store")                 \
    X(storedBox, "point input")                   \
    X(member2Dto3D, "hatching and part display")  \
    X(boxToWorld, "hatching and part display") \
    X(dispGetZukei, "shell") \
    X(aoAttrSetGet, "hatching and part display II") \
    X(attrSetRead, "hatching and part display II") \
    X(hatchListEntry, "materials and lights") \
    X(agdhatu, "solid generators") \
    X(bggbx0, "hatching and part display II") \
    X(texMapCoords, "materials and lights") \
    X(scheduleFrame, "construction schedule") \
    X(abgetk, "parts library") \
    X(abgetkknTwin, "parametric fittings") \
    X(partShown, "parts library") \
    X(abGetItemName, "parts library") \
    X(abgboxView, "parts library") \
    X(partViewBox, "point input") \
    X(abSelectDbSlot, "parts library") \
    X(abFindInList, "parts library") \
    X(abGetOwnerSet, "parts library") \
    X(abProgramPrimitive, "parts library") \
    X(avoprt, "solid Boolean operations") \
    X(aoCutMembers, "hatching and part display II") \
    X(aoCutMembersB, "hatching and part display II") \
    X(algwbo, "hatching and part display") \
    X(apRefreshPreviews, "materials") \
    X(aqWorkPlanePoint, "point input") \
    X(arGetAttrValue, "edit commands") \
    X(progressBegin, "shell") \
    X(progressStep, "shell") \
    X(progressEnd, "shell") \
    X(progressDepth, "shell") \
    X(progressPosition, "shell") \
    X(selHlList, "hatching and part display II") \
    X(aohls0, "hatching and part display II") \
    X(aohls0Pairs, "hatching and part display II") \
    X(getHighlightMode, "hatching and part display II") \
    X(setHighlightMode, "hatching and part display II") \
    X(hlOverlay, "model display III") \
    X(aoqdpr, "hatching and part display II") \
    X(colourEntry, "materials and lights") \
    X(setColourEntry, "materials and lights") \
    X(tempKeysOf, "model display III") \
    X(tempDrop, "model display III") \
    X(aodptz, "model display III") \
    X(partInRange, "parts library") \
    X(hasSubParts, "parts library") \
    X(partClass, "parts library") \
    X(biBmpToJpeg, "print and image output") \
    X(cwsprm, "layers, groups and sheets") \
    X(drawingOpen, "shell") \
    X(windowReserved, "shell") \
    X(closeTileGap, "view commands VI") \
    X(ckOpenWindow, "construction schedule") \
    X(ckRefresh, "construction schedule") \
    X(qvtRead, "exchange import") \
    X(awGridRedraw, "print and image output") \
    X(overlayAddXorWin, "model display III") \
    X(dropLayerTarget, "layers, groups and sheets") \
    X(inputResetState, "point input") \
    X(coordToolbarRebuild, "point input") \
    X(inputSwitches, "point input") \
    X(removeInputAid, "point input") \
    X(inputAidFlags, "point input") \
    X(clearInputAidFlags, "point input") \
    X(coordToolbarOpen, "point input") \
    X(coordToolbarCell, "point input") \
    X(inputPoints, "point input") \
    X(setShownPoint, "point input") \
    X(statusMode, "shell") \
    X(statusField, "shell") \
    X(sheetViewName, "layers, groups and sheets") \
    X(cwEnumSheets, "layers, groups and sheets") \
    X(cwReadSheetView, "layers, groups and sheets") \
    X(cwSheetMemberViews, "layers, groups and sheets") \
    X(cwAddMemberSubView, "layers, groups and sheets") \
    X(cwReleaseSheetWin, "layers, groups and sheets") \
    X(sheetName, "layers, groups and sheets") \
    X(sheetDrawScale49011, "layers, groups and sheets") \
    X(brPaperSize, "print and output") \
    X(outputRefScale, "print and output") \
    X(currentDrawingSlot, "shell") \
    X(sysdefLoading, "shell") \
    X(menuItemAdd, "menus") \
    X(menuItemFind, "menus") \
    X(menuItemRemove, "menus") \
    X(menuItemCheck, "menus") \
    X(menuItemRelabel, "menus") \
    X(menuItemGrey, "menus") \
    X(updateSheetEntries, "shell") \
    X(undoJournalReset, "shell") \
    X(awmvShowRecords, "video output") \
    X(awmvavi, "video output") \
    X(walkFileDialog, "shell") \
    X(configValue, "shell") \
    X(walkPanelOpen, "screen toolkit") \
    X(walkPaneOpen, "screen toolkit") \
    X(walkPaneClose, "screen toolkit") \
    X(walkSlider, "screen toolkit") \
    X(walkSliderTrack, "screen toolkit") \
    X(walkSliderStop, "screen toolkit") \
    X(walkSetText, "screen toolkit") \
    X(walkGetText, "screen toolkit") \
    X(walkFocus, "screen toolkit") \
    X(walkFocusPane, "screen toolkit") \
    X(walkPause, "window system") \
    X(aohlrd, "model display III") \
    X(setRubberBand, "point input") \
    X(rubberBand, "point input") \
    X(heightState, "point input") \
    X(setHeightState, "point input") \
    X(fieldText, "screen toolkit") \
    X(setFieldText, "screen toolkit") \
    X(selectFieldText, "screen toolkit") \
    X(inputOption, "point input") \
    X(guidePanelClose, "point input") \
    X(askBox, "window system") \
    X(aqClearAux, "point input") \
    X(editSetText, "screen toolkit") \
    X(editGetText, "screen toolkit") \
    X(editSelect, "screen toolkit") \
    X(editFocusPane, "screen toolkit") \
    X(mouseEventPos, "screen toolkit") \
    X(panelPosition, "screen toolkit") \
    X(placedPartTest, "parts library") \
    X(storePartBox, "point input") \
    X(cwSetSheetDrawScale, "layers and sheets") \
    X(keyinTableClose, "point input") \
    X(snapStream, "point input") \
    X(planeAdjust, "point input") \
    X(coordToolbarShow, "point input") \
    X(coordToolbarHide, "point input") \
    X(coordMarkErase, "point input") \
    X(masterResizeHook, "shell") \
    X(cwSheetListWindow, "layers, groups and sheets") \
    X(releaseWinDisplay, "view commands VI") \
    X(closeAfterHook, "shell") \
    X(menuInputMode, "shell") \
    X(toggleMenuInputMode, "shell") \
    X(keyinLine, "shell") \
    X(inputEnded, "shell") \
    X(aoGroupRedisplay, "hatching and part display II") \
    X(aovsbb, "hatching and part display II") \
    X(registerCells, "edit commands") \
    X(isCommentFig, "application shell") \
    X(aosetB, "model display III") \
    X(aosetBTwin, "model display III") \
    X(partKeyTest, "parts library") \
    X(runPartProgram, "parts library") \
    X(aoCutMembersSplit, "hatching and part display II") \
    X(layerClass, "layers, groups and sheets") \
    X(abgboxTwin, "parts library") \
    X(setupLights, "layers, groups and sheets") \
    X(panelDefine, "screen toolkit") \
    X(checkBoxSet, "screen toolkit") \
    X(checkBoxGet, "screen toolkit") \
    X(eventControl, "screen toolkit") \
    X(bhGetShadowOffset, "drawing generation, hidden surfaces and shadows") \
    X(bhSetShadowOffset, "drawing generation, hidden surfaces and shadows") \
    X(biImageInfo, "print and output") \
    X(biReadImage, "print and output") \
    X(bcReadImage, "materials and lights") \
    X(bcSelectTexDb, "materials and lights") \
    X(bcTexRecordByName, "materials and lights") \
    X(bcTexImageSize, "materials and lights") \
    X(bcOpenTexList, "materials and lights") \
    X(bcCloseTexList, "materials and lights") \
    X(BCZBPT, "materials and lights") \
    X(BCZBDP, "materials and lights") \
    X(bcPutTexImage, "materials and lights") \
    X(imageFileDialog, "application shell") \
    X(setConfigValue, "application shell") \
    X(subWinResize, "screen toolkit") \
    X(biSaveImageByExt, "print and output") \
    X(bifsav, "print and output")
KV_LATE_TABLE(ViewServices, KV_VIEW_ENTRIES);

const ViewServices kDefaults = defaults();
ViewServices gServices = kDefaults;

}  // namespace

void awSetViewServices(const ViewServices* services) { kv::lateInstall(gServices, services, kDefaults); }

const ViewServices& awViewServices() { return gServices; }

std::vector<kv::LateEntry> kv::unboundEntries(const ViewServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
