// The view window table, the view-function table, the accessors and the
// window enumerator.
//
// Invariants
//  - Every routine that takes a window number treats a number outside
//    1..100 as a free slot.
//  - An enumeration visits group, class and slot in a fixed nested order;
//    its cursor encodes the position of the first window not yet stored, so
//    that batches of any capacity give the same list.
#include <cmath>
#include <cstring>

#include "hlwaz/status.h"
#include "internal.h"
#include "view/attrset.h"
#include "view/dispoverlay.h"
#include "view/fitzoom.h"
#include "view/highlight.h"
#include "view/hooks.h"
#include "view/keyset.h"
#include "view/overlayhooks.h"
#include "view/pickscope.h"
#include "view/toolkithooks.h"
#include "view/transform.h"

// Keeps the state of up to 100 view windows in parallel arrays indexed by window number minus one,
// and answers questions about them. awRegisterWin checks a description, clears the slot and fills
// it from a function row and the default view that row names; awUnregisterWin clears it again. A
// slot counts as open while its frameWnd is not null, and the accessors and the enumerator rest on
// that test or on the start values clearSlot leaves. awCurWin steers the enumeration, whose kind
// is held in enumKind from one batch to the next. resetAll returns the table and the state of the
// neighbouring view modules to the start.
int32_t awCurWin = 0;
int32_t awGlWin = 0;
int32_t awGlOwner = 0;
int32_t enumKind = 0;
int32_t winJournalSuspend = 0;
int32_t winJournalFlags = 0;
int32_t viewBusy = 0;
int32_t partnerMaster = 0;
int32_t WinRestoreMode = 0;
int32_t awResizeWin = 0;

namespace kv::view {
namespace {

// Option 0 is 2 for perspective, which awRegisterWin reads for the depth range. Option 1 is the 2
// or 3 that takenAt compares with its class table.
constexpr std::array<int32_t, 9> kModel3d{1, 3, 3, 2, 1, 2, 1, 1, 0};
constexpr std::array<int32_t, 9> kSection{1, 2, 2, 2, 1, 2, 0, 0, 0};
constexpr std::array<int32_t, 9> kFlat{1, 2, 3, 2, 1, 2, 0, 0, 0};

// Written when an elevation window is made with another view, and by the
// view commands.
std::array<FunctionRow, 14> gFunctions{{
    {"平面", 3, 2, 1, kModel3d, 3},
    {"立面", 3, 3, 2, kModel3d, 4},
    {"立面", 3, 3, 3, kModel3d, 4},
    {"透視", 3, 1, 4, {2, 2, 3, 2, 1, 2, 0, 0, 0}, 2},
    {"透視", 3, 1, 5, {2, 3, 3, 2, 1, 2, 1, 1, 0}, 2},
    {"アクソメ", 3, 1, 6, kModel3d, 2},
    {"立面", 3, 3, 7, kModel3d, 4},
    {"立面", 3, 3, 8, kModel3d, 4},
    {"断面", 3, 4, 9, kSection, 5},
    {"断面", 3, 4, 10, kSection, 5},
    {"図面", 2, 0, 11, kFlat, 0},
    {"シート", 1, 0, 12, kFlat, 0},
    {"平面詳細", 3, 2, 1, kModel3d, 3},
    {"立面詳細", 3, 3, 2, kModel3d, 4},
}};
// Copied during start-up, before any setter can edit a row, and so must stay below gFunctions.
// resetAll restores the rows from it.
const std::array<FunctionRow, 14> kFunctionStart = gFunctions;

constexpr std::array<double, 3> kOrigin{0, 0, 0};
constexpr std::array<double, 3> kRaised{0, 0, 1500};
constexpr std::array<double, 2> kModelDepth{0, -400000};
constexpr std::array<double, 2> kFlatDepth{0, -2};
constexpr std::array<double, 2> kHalf{0.5, 0.5};

// View v is entry v - 1. A frame holds the eye point and then three axes. In view 5 the third axis
// points from the target to the eye: (0, -70000, 68500) divided by its length of about 97940 gives
// (0, -0.7147, 0.6994).
constexpr std::array<DefaultView, 12> kDefaultViews{{
    {{0, 0, 100000, 1, 0, 0, 0, 1, 0, 0, 0, 1}, kOrigin, kModelDepth, 0, kHalf},
    {{0, -30000, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0}, kOrigin, kModelDepth, 0, kHalf},
    {{30000, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, kOrigin, kModelDepth, 0, kHalf},
    {{0, 0, 500000, 1, 0, 0, 0, 1, 0, 0, 0, 1}, kRaised, {-1000, -400000}, 1000, kHalf},
    {{0, -70000, 70000, 1, 0, 0, 0, 0.69940756736997, 0.71472306154595, 0, -0.71472306154595, 0.69940756736997},
     kRaised,
     {-1000, -400000},
     1000,
     kHalf},
    {{-48000, -55000, 68415, 0.7534246575342465, -0.6575342465753425, 0, 0.4491103555704716, 0.5146056157578319,
      0.7303978017148376, -0.48026156825085214, -0.550299713620768, 0.6830219990967588},
     kRaised,
     kModelDepth,
     0,
     kHalf},
    {{-30000, 0, 0, 0, -1, 0, 0, 0, 1, -1, 0, 0}, kOrigin, kModelDepth, 0, kHalf},
    {{0, 30000, 0, -1, 0, 0, 0, 0, 1, 0, 1, 0}, kOrigin, kModelDepth, 0, kHalf},
    {{0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, 0}, kOrigin, kFlatDepth, 0, kHalf},
    {{0, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0}, kOrigin, kFlatDepth, 0, kHalf},
    {{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}, kOrigin, kFlatDepth, 0, kHalf},
    {{0, 0, 9999, 1, 0, 0, 0, 1, 0, 0, 0, 1}, kOrigin, {0, -10000}, 0, {0, 0}},
}};

// Raised at every deletion of a window and never cleared with its slot.
std::array<int32_t, kWindows> gReuse{};
// Set to 1 by the shell once the start-up has built the menus.
int32_t gStartFlag = 0;

WindowTable& theTable()
{
    // Built on the first call, so code running in another file's static initialisation finds a
    // finished table.
    static WindowTable t;
    return t;
}

// Every field of slot i back to its start value.
void clearSlot(WindowTable& t, int i)
{
    // The table comes in as a parameter because the constructor calls this while the static in
    // theTable() is still being built, and fetching it from there would re-enter that
    // initialisation. Handles are only forgotten here; no window is destroyed.
    t.frameWnd[i] = t.canvasWnd[i] = nullptr;
    t.kind[i] = t.func[i] = t.drawingSlot[i] = t.sheetNo[i] = t.parentWin[i] = 0;
    t.awWinDC[i] = nullptr;
    t.hglrc[i] = nullptr;
    t.awWinDrawMode[i] = t.minimised[i] = t.shownMaximised[i] = 0;
    t.restoreRect[i] = {};
    t.clientRect[i] = {};
    t.viewOptions[i] = {};
    t.renderSwitches[i] = {1, 1, 0};
    t.sheetFlag[i] = 0;
    t.awWinScaleDen[i] = 1;
    t.viewScale[i] = 1.0;
    t.drawScaleRatio[i] = 0.005;
    t.drawScale[i] = 1.0;
    t.styleByte[i] = 0;
    t.propArea[i] = 0;
    t.redrawCount[i] = 0;
    // Origin at zero followed by the three unit axes, the same layout as viewFrame.
    t.workPlane[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewRecord[i] = 0;
    t.workPlaneAxis[i] = 1;
    t.workPlaneState[i] = 1;
    t.clipMode[i] = 0;
    t.clipRect[i] = {};
    // Freed, not emptied: a window made later in the slot starts without a buffer.
    std::vector<double>().swap(t.hideRegion[i]);
    t.viewFrame[i] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    t.viewFrameCs[i] = 1;
    t.viewTarget[i] = {};
    t.perspDistance[i] = 1.0;
    t.depthRange[i] = {0, -400000};
    t.projMatrix[i] = {};
    t.projInverse[i] = {};
    t.viewExtents[i] = {};
    t.subViewPlacement[i] = {};
    t.subViewArea[i] = {};
    t.repaintPending[i] = 0;
    t.damageList[i].reset();
    t.deferredLists[i].reset();
    t.gridXMin[i] = t.gridYMin[i] = -24000;
    t.gridXMax[i] = t.gridYMax[i] = 24000;
    t.gridPitch[i] = 2000;
    t.gridSpan[i] = 1;
    t.axisMarkId[i] = 0;
    t.limitBoxArea[i] = {};
    t.selectKeys[i] = {};
    t.subViewState[i] = 0;
    t.deviceFactors[i] = {};
    t.planHeight[i] = 0;
    // An empty range, with the low end above the high end, so that the first height taken in by
    // minimum and maximum sets both ends.
    t.heightRange[i] = {1.7976931348623157e308, -1.7976931348623157e308};
    t.glMode[i] = t.fromLayout[i] = t.reloadMark[i] = 0;
    t.counters[i] = {};
    t.clipWords[i] = {};
    t.viewHistory[i] = {};
    t.viewHistoryPos[i] = {};
    t.viewSerial[i] = 0;
    t.moveFlags[i] = 0;
    t.homeView[i] = {};
    t.homeMatrix[i] = {};
    t.sheetView[i] = t.sheetParamA[i] = t.sheetParamB[i] = 0;
    t.sheetRect[i] = {};
    // Reached for slots that never held an item too, since the constructor and awRegisterWin clear
    // a slot before it is filled.
    freePropItem(t, i);
    t.planeBase[i] = {};
    t.gridItems[i] = {};
    t.backList[i] = t.backTex[i] = 0;
    t.backTexObject[i] = 0;
    t.ownerData[i].reset();
}

int32_t foldKind(int32_t kind) { return kind == 4 ? 3 : kind; }

// Without a current window this is 0, the drawing slot a cleared window has.
int32_t currentSlot() { return exists(awCurWin) ? T().drawingSlot[awCurWin - 1] : 0; }

// Slot s is taken in group g (0..3) and class c (0..4) under the filter.
bool takenAt(int32_t filter, int g, int c, int s, int32_t curSlot)
{
    // Groups 0 and 1 hold windows of the current drawing, 2 and 3 those of other drawings; 0 and 2
    // hold the kind being enumerated, 1 and 3 the other kinds. Each window fits one group only, so
    // none is listed twice.
    const WindowTable& t = T();
    if (!t.frameWnd[s]) return false;
    if (t.parentWin[s] != 0 && !(filter & 2)) return false;
    const bool sameDrawing = t.drawingSlot[s] == curSlot;
    if (sameDrawing != (g == 0 || g == 1)) return false;
    const int32_t folded = foldKind(t.kind[s]);
    if (g == 0 || g == 2) {
        if (folded != enumKind) return false;
        // Without bit 8, an enumeration started from a sheet takes no sheet except the current
        // one.
        if (enumKind == 1 && !(filter & 8) && s + 1 != awCurWin) return false;
    } else if (folded == enumKind) {
        return false;
    }
    // Read as columns: class 2 is kind 3 with option 2, class 3 is kind 3 with option 3. A window
    // whose pair matches no column is passed over by the walk.
    static constexpr int32_t kClassDim[5] = {2, 2, 2, 3, 3};
    static constexpr int32_t kClassKind[5] = {1, 2, 3, 3, 4};
    return t.viewOptions[s][1] == kClassDim[c] && t.kind[s] == kClassKind[c];
}

bool groupOpen(int32_t filter, int g)
{
    // Bit 1 opens the other drawings and bit 4 the other kinds, so group 3 needs both. Bits 2 and
    // 8 are judged window by window in takenAt.
    switch (g) {
    case 0: return true;
    case 1: return filter & 4;
    case 2: return filter & 1;
    default: return (filter & 1) && (filter & 4);
    }
}

}  // namespace

WindowTable::WindowTable()
{
    for (int i = 0; i < kWindows; ++i) clearSlot(*this, i);
}
WindowTable::~WindowTable() = default;

WindowTable& table() { return theTable(); }

bool exists(int32_t n)
{
    const int i = slotOf(n);
    // A slot registered during a layout restore passes too, because its frame handle is -1 and not
    // null; placeholder() tells the two apart.
    return i >= 0 && T().frameWnd[i] != nullptr;
}

int32_t dcOwner(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return 0;
    // A sub-view has no device context of its own but shares its parent's, so the parent is named.
    // A free slot within range yields n itself, not 0.
    return T().parentWin[i] > 0 ? T().parentWin[i] : n;
}

bool placeholder(int32_t n)
{
    const int i = slotOf(n);
    return i >= 0 && WinRestoreMode != 0 && T().propArea[i] < 0;
}

int32_t clientWidth(int32_t n)
{
    const int i = slotOf(n);
    return i < 0 ? 0 : T().clientRect[i][2] - T().clientRect[i][0];
}

int32_t clientHeight(int32_t n)
{
    const int i = slotOf(n);
    // The bottom edge is at index 1 and the top at 3, the reverse of a usual rectangle, so the
    // subtraction runs that way to stay positive.
    return i < 0 ? 0 : T().clientRect[i][1] - T().clientRect[i][3];
}

const FunctionRow* functionRow(int32_t func)
{
    // Thousands are stripped, so 1009 finds row 9. An exact 1000 is not reduced and 2000 becomes
    // 0; both give null.
    if (func > 1000) func %= 1000;
    return func >= 1 && func <= 14 ? &gFunctions[func - 1] : nullptr;
}

bool setFunctionDefaultView(int32_t func, int32_t view)
{
    if (func > 1000) func %= 1000;
    // Refusing unknown views here is what lets awRegisterWin and awGetDefaultFrame use
    // defaultView(row->base) without a null check.
    if (func < 1 || func > 14 || !defaultView(view)) return false;
    gFunctions[func - 1].base = view;
    return true;
}

bool setFunctionDefaultOption(int32_t func, int32_t k, int32_t value)
{
    if (func > 1000) func %= 1000;
    if (func < 1 || func > 14 || k < 0 || k > 8) return false;
    // Reaches only windows registered from now on, because each window takes its own copy of the
    // options at registration.
    gFunctions[func - 1].options[static_cast<size_t>(k)] = value;
    return true;
}

const DefaultView* defaultView(int32_t view) { return view >= 1 && view <= 12 ? &kDefaultViews[view - 1] : nullptr; }

// Since clearSlot leaves the count alone, a changed value tells the holder of a window number that
// the window it knew has been deleted.
int32_t reuseCount(int32_t n) { return slotOf(n) >= 0 ? gReuse[n - 1] : 0; }
void bumpReuseCount(int32_t n)
{
    if (slotOf(n) >= 0) ++gReuse[n - 1];
}

void resetAll()
{
    WindowTable& t = T();
    // Slots are emptied in place and no window is closed, so this is not a way to shut windows
    // down. A new module with state of its own needs its reset call added below.
    for (int i = 0; i < kWindows; ++i) clearSlot(t, i);
    awCurWin = awGlWin = awGlOwner = enumKind = 0;
    PickScope = 0;
    winJournalSuspend = winJournalFlags = viewBusy = partnerMaster = WinRestoreMode = awResizeWin = 0;
    resetTransformCache();
    resetGlBinding();
    resetGrid();
    resetCapture();
    resetDevice();
    resetSwitch();
    resetResize();
    resetGestures();
    resetReader();
    resetWinHooks();
    resetOverlayHooks();
    resetDisplayHooks();
    resetWindowHooks();
    setPanelHooks(nullptr);
    setStripMenuHooks(nullptr);
    setMenuItemHooks(nullptr);
    setFrameHooks(nullptr);
    setCursorHooks(nullptr);
    resetInputLoop();
    resetPlanePanel();
    resetRotate();
    resetMoveDialog();
    resetCreation();
    resetJournal();
    resetMoveWin();
    gFunctions = kFunctionStart;
    gReuse = {};
    gStartFlag = 0;
    resetCursor();
    resetViewPanel();
    resetViewCommands();
    resetLimitBoxes();
    resetScroll();
    resetToolkitHooks();
    // The highlight lists and the attribute overrides.
    kvview::highlightReset();
    kvview::attrSetReset();
    // The overlay list lives in the key sets' pool: kept, it would name a
    // cell of the next pool. The display index: a window's key set left here
    // answers the next window's picks.
    kvview::overlayReset();
    kvview::keySetResetAll();
}

}  // namespace kv::view

using namespace kv::view;

int32_t awRegisterWin(int32_t n, const ViewWinDesc* desc)
{
    const int i = slotOf(n);
    const FunctionRow* row = desc ? functionRow(desc->func) : nullptr;
    if (i < 0 || !row) return kv::fail(2);
    WindowTable& t = T();
    // -2 stands for no parent and -1 for a parent number out of range. Otherwise the parent has to
    // be an open window of kind 1.
    const int p = desc->parentWin > 0 ? slotOf(desc->parentWin) : -2;
    if (p == -1 || (p >= 0 && (!t.frameWnd[p] || t.kind[p] != 1))) return kv::fail(2);
    // All refusals come before this point, so a failed call leaves the slot as it was. An occupied
    // slot is not refused but overwritten.
    clearSlot(t, i);
    t.kind[i] = desc->kind;
    t.func[i] = desc->func;
    t.drawingSlot[i] = desc->drawingSlot;
    t.parentWin[i] = p >= 0 ? desc->parentWin : 0;
    // A sub-view takes frame, canvas and device context from its parent; only the rendering
    // context comes from its own description.
    t.frameWnd[i] = p >= 0 ? t.frameWnd[p] : desc->frame;
    t.canvasWnd[i] = p >= 0 ? t.canvasWnd[p] : desc->canvas;
    t.awWinDC[i] = p >= 0 ? t.awWinDC[p] : desc->dc;
    t.hglrc[i] = desc->context;
    // Order is left, bottom, right, top. Left 10, top 20, width 300 and height 200 give {10, 220,
    // 310, 20}, from which clientWidth and clientHeight read back 300 and 200.
    t.clientRect[i] = {desc->left, desc->top + desc->height, desc->left + desc->width, desc->top};
    t.viewOptions[i] = row->options;
    t.sheetFlag[i] = desc->kind == 1 ? 1 : 0;
    t.propArea[i] = desc->propArea;
    const DefaultView* base = defaultView(row->base);
    t.viewFrame[i] = base->frame;
    t.viewTarget[i] = base->target;
    // Until the view commands set a view: one unit a pixel, the eye at its
    // target distance (the picture plane for perspective windows).
    const double dx = base->frame[0] - base->target[0], dy = base->frame[1] - base->target[1],
                 dz = base->frame[2] - base->target[2];
    const double distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    // Flat views such as 9 to 11 have eye and target at the same point; 1.0 keeps the distance
    // from becoming zero.
    t.perspDistance[i] = distance > 0 ? distance : 1.0;
    // With the starting rows, function 5 uses view 5, whose eye is about 97940 from its target,
    // giving about {-97940, -400000}. Non-perspective windows start at 0.
    t.depthRange[i] = {row->options[0] == 2 ? -t.perspDistance[i] : 0.0, -400000.0};
    t.viewExtents[i] = {-desc->width / 2.0, -desc->height / 2.0, desc->width / 2.0, desc->height / 2.0};
    if (WinRestoreMode != 0) {
        // Restoring a saved layout: the slot is only registered, without a window behind it.
        t.frameWnd[i] = reinterpret_cast<kvui::Hwnd>(intptr_t{-1});
        t.canvasWnd[i] = nullptr;
        t.awWinDC[i] = nullptr;
        // The negative mark makes placeholder() true and makes AWXWIDX refuse the window while the
        // restore mode lasts.
        t.propArea[i] = -1;
    }
    // Comes after the frame, target, depths and extents are in place, and the cached matrices of
    // the slot's former window are dropped after it.
    awBuildProjection(n);
    awDropMatrixCache(n, 0);
    return 0;
}

int32_t awUnregisterWin(int32_t n)
{
    const int i = slotOf(n);
    if (i < 0) return kv::fail(2);
    // Sub-views of n are not looked for, so they have to go first, as bwCloseSlotWindows arranges.
    // Clearing a slot that is already free succeeds, and the reuse count is not raised here.
    awDropMatrixCache(n, 0);
    if (awGlWin == n) awGlWin = 0;
    if (awCurWin == n) awCurWin = 0;
    clearSlot(T(), i);
    return 0;
}

void bwCloseSlotWindows(int32_t slot)
{
    // Free slots carry drawing slot 0, so 0 names no drawing to close.
    if (slot <= 0) return;
    // Sub-views go before the sheets they are placed on, so that no window
    // is left naming a freed parent.
    for (const bool subViews : {true, false})
        for (int32_t n = 1; n <= kWindows; ++n) {
            const int i = n - 1;
            if (!exists(n) || T().drawingSlot[i] != slot || (T().parentWin[i] != 0) != subViews) continue;
            awDeleteWin(n);
            // Whatever awDeleteWin leaves open is taken out of the table directly, so no window of
            // the drawing stays registered.
            if (exists(n)) awUnregisterWin(n);
        }
}

void awSetStartFlag(int32_t flag) { gStartFlag = flag; }
int32_t awGetStartFlag(void) { return gStartFlag; }

void awGetCurWin(int32_t* n)
{
    if (n) *n = awCurWin;
}

void awGetWinKind(int32_t n, int32_t* kind)
{
    // The raw kind, with 4 not folded into 3, and 0 for a window that is not open.
    if (kind) *kind = exists(n) ? T().kind[n - 1] : 0;
}

int32_t awGetWinFunc(int32_t n) { return slotOf(n) >= 0 ? T().func[n - 1] : 0; }
int32_t awWinFunc(int32_t n) { return awGetWinFunc(n); }

int32_t awGetSheetNo(int32_t n) { return slotOf(n) >= 0 ? T().sheetNo[n - 1] : 0; }

void awGetDrawMode(int32_t n, int32_t* mode)
{
    if (!mode) return;
    // The mode is kept with the window that owns the device context, so a sub-view reports its
    // parent's mode.
    const int32_t owner = dcOwner(n);
    *mode = owner > 0 ? T().awWinDrawMode[owner - 1] : 0;
}

double awGetDrawScale(void) { return exists(awCurWin) ? T().drawScale[awCurWin - 1] : 1.0; }

int32_t awGetJournalFlags(void) { return winJournalFlags; }
int32_t awSetJournalFlags(int32_t flags) { return winJournalFlags = flags; }

void awGetDefaultFrame(int32_t func, double* frame)
{
    if (!frame) return;
    const FunctionRow* row = functionRow(func);
    if (!row) {
        // An unknown function gives twelve zeros, which is no usable frame; the buffer must hold
        // twelve doubles in either case.
        std::memset(frame, 0, 12 * sizeof(double));
        return;
    }
    const auto& f = defaultView(row->base)->frame;
    std::memcpy(frame, f.data(), sizeof f);
}

void awEnumWins(int32_t filter, int32_t* list, int32_t capacity, int32_t* count, int32_t* cursor)
{
    int32_t stored = 0;
    // Fixed by the first batch only; later batches keep the kind the enumeration began with.
    if (*cursor <= 0) enumKind = exists(awCurWin) ? foldKind(T().kind[awCurWin - 1]) : 0;
    // From a sheet, with neither bit 4 nor bit 8, the answer can only be the current window, so
    // the walk is skipped.
    if (enumKind == 1 && !(filter & 12)) {
        if (capacity > 0) list[stored++] = awCurWin;
        *count = stored;
        *cursor = 0;
        return;
    }
    const int32_t curSlot = currentSlot();
    // Four groups of five classes of 100 slots make 2000 positions. Position 1237 is group 2,
    // class 2, slot 37, which is window 38.
    for (int32_t pos = *cursor > 0 ? *cursor - 1 : 0; pos < 2000; ++pos) {
        const int g = pos / 500, c = pos / 100 % 5, s = pos % 100;
        if (!groupOpen(filter, g)) {
            // Set to the last position of the closed group, so the loop's own step lands on the
            // next group: 999 becomes 1000 after group 1.
            pos = (g + 1) * 500 - 1;
            continue;
        }
        if (!takenAt(filter, g, c, s, curSlot)) continue;
        // Tested only once a further window is found, so a list that fits exactly ends with cursor
        // 0 instead of an extra empty batch. The cursor holds the position plus one, leaving 0
        // free to mean finished.
        if (stored >= capacity) {
            *count = stored;
            *cursor = pos + 1;
            return;
        }
        list[stored++] = s + 1;
    }
    *count = stored;
    *cursor = 0;
}

// The number is the filter, a sum of bits: 1 other drawings, 2 sub-views, 4 other kinds, 8 all
// sheets. So 15 leaves nothing out, 13 drops sub-views and 14 stays within the current drawing.
void awEnumWins15(int32_t* l, int32_t c, int32_t* n, int32_t* k) { awEnumWins(15, l, c, n, k); }
void awEnumWins8(int32_t* l, int32_t c, int32_t* n, int32_t* k) { awEnumWins(8, l, c, n, k); }
void awEnumWins13(int32_t* l, int32_t c, int32_t* n, int32_t* k) { awEnumWins(13, l, c, n, k); }
void awEnumWins10(int32_t* l, int32_t c, int32_t* n, int32_t* k) { awEnumWins(10, l, c, n, k); }
void awEnumWins2(int32_t* l, int32_t c, int32_t* n, int32_t* k) { awEnumWins(2, l, c, n, k); }
void awEnumWins14(int32_t* l, int32_t c, int32_t* n, int32_t* k) { awEnumWins(14, l, c, n, k); }
