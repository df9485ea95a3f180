// The layers' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_LAYER_ENTRIES in its place.
#include "layers/services.h"

#include "hlwaz/latebound.h"
#include "input/driver.h"
#include "layers/table.h"

namespace {

LayerServices defaults()
{
    LayerServices d{};
    d.b0GetRedrawSuspend = [] { return int32_t{0}; };
    d.b0RedrawDeferred = [] {};
    d.b0LayerCellsRefresh = [] {};
    d.b0ceCreated = [](const int32_t*, int32_t) { return int32_t{0}; };
    d.b0lkzx = [](int32_t, int32_t, int32_t) { return int32_t{0}; };
    d.b0RecordAttrs = [](int32_t, int32_t*, int32_t, int32_t* words) {
        if (words) *words = 0;
        return int32_t{0};
    };
    d.b0ceDeleted = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0ceRelinkD = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0ceRelinkS = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0SwapDeleteHookSwitch = [](int32_t) { return int32_t{0}; };
    d.b0hgu2 = [](int32_t, int32_t) { return int32_t{1}; };
    d.arGetAttrValueAt = [](int32_t, int32_t, int32_t, int32_t, void*, int32_t, int32_t* length) {
        if (length) *length = 0;
        return int32_t{1};
    };
    d.abPlacedPartId = [](int32_t) { return int32_t{0}; };
    d.awFindViewSlot = [](int32_t) { return int32_t{0}; };
    d.bwGetDbWorkValue = [] { return int32_t{0}; };
    d.bwSetWorkPlaneOrigin = [](int32_t, const double*) { return int32_t{1}; };
    d.bcCurAttrStream = [](double*, int32_t, int32_t* words) {
        if (words) *words = 0;
        return int32_t{0};
    };
    d.bcFollowFloorHeight = [](double, double) {};
    d.bcGetPaletteColors = [](const char*, int32_t, int32_t, int32_t*) { return int32_t{1}; };
    d.bcjlimg = [](const int32_t*, int32_t, int32_t, int32_t, const int32_t*, void*, int32_t) { return int32_t{1}; };
    d.ViewBackColour = [] { return int32_t{0}; };
    d.bctkln = [](int32_t) {};
    d.arpvlp = [](int32_t, int32_t, int32_t, int32_t, const void*, int32_t) { return int32_t{1}; };
    d.arpcnv = [](int32_t, int32_t) { return int32_t{0}; };
    d.arLoadAttrItems = [] {};
    d.aoDispPrepare = [](int32_t) {};
    d.aoElemDispKeys = [](int32_t, int32_t, int32_t*, int32_t, int32_t* n) {
        if (n) *n = 0;
        return int32_t{1};
    };
    d.aoDelKeys2 = [](int32_t, const int32_t*, int32_t) {};
    d.aordkWrap = [](int32_t, const int32_t*, int32_t) {};
    d.b0ShowCellInWin = [](int32_t, int32_t) { return int32_t{1}; };
    d.cwShowCurCellAttrs = cwShowCurCellAttrs;
    d.b0LayerStateOfFig = b0LayerStateOfFig;
    d.b0ElemStateInWin = [](int32_t window, int32_t cell) {
        int32_t state = 0;
        b0ElemStateInWin(window, cell, &state);
        return state;
    };
    d.b0LayerToolbarSync = [] {};
    d.b0ResetTableScroll = [](int32_t, int32_t) {};
    d.b0SetRedrawSuspend = [](int32_t) {};
    d.b0PendingShowAdd = [](int32_t, const int32_t*, int32_t) {};
    d.b0PendingShowClear = [] {};
    d.b0PendingShowDropWin = [](int32_t) {};
    d.b0whrs = [](int32_t, const int32_t*, int32_t) {};
    d.b0SelClear = [] {};
    d.b0MovingList = [](int32_t** numbers, int32_t** count) {
        static int32_t none = 0;
        if (numbers) *numbers = nullptr;
        if (count) *count = &none;
        none = 0;
    };
    d.b0LayersByKey = [](const char*, int32_t, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0WinKind3 = [](int32_t) { return int32_t{3}; };
    d.awGridRedraw = [](int32_t) { return int32_t{0}; };
    d.apRecUHat = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.apDelUHat = [] { return int32_t{1}; };
    d.bcShowCellAttrs = [](const int32_t*, int32_t) {};
    d.B0LMNO = [](int32_t*, int32_t* event) {
        if (event) *event = -1;
        return int32_t{0};
    };
    d.b0DispAttrMode = [](int32_t*, int32_t*) { return int32_t{0}; };
    d.b0SelInBox = [](int32_t, const double*, int32_t*, int32_t) { return int32_t{0}; };
    d.b0SelAddNums = [](const int32_t*, int32_t) { return int32_t{0}; };
    d.b0SelRemoveNum = [](int32_t) { return int32_t{0}; };
    d.b0PickHighlightClear = [] {};
    d.bcRefreshPanel2 = [] {};
    d.bcSetTexName2 = [](const int32_t*, int32_t) {};
    d.bcApplyButtonState = [](int32_t) {};
    d.b0DrawingKeyFile = [](int32_t* keyFile, int32_t* database) {
        if (keyFile) *keyFile = 0;
        if (database) *database = 0;
        return int32_t{1};
    };
    d.b0ceModified = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0CellElements = [](int32_t, int32_t*, int32_t, int32_t* count, int32_t* cursor) {
        if (count) *count = 0;
        if (cursor) *cursor = 0;
    };
    d.b0EntryGroup = [](int32_t, int32_t* group) {
        if (group) *group = 0;
        return int32_t{2};
    };
    d.b0ListModelCells = [](int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0LayerNameOf = [](int32_t, int32_t, char*, int32_t, int32_t* length) {
        if (length) *length = 0;
        return int32_t{1};
    };
    d.b0GetNewWinScope = [] { return int32_t{1}; };
    d.abOpenDbSlot = [](int32_t, const char*, int32_t, int32_t) { return int32_t{1}; };
    d.abCloseDbSlot = [](int32_t, const char*) {};
    d.abSelectDbSlot = [](int32_t) {};
    d.abFindClassInSlot = [](const char*, int32_t, int32_t, int32_t* cls) {
        if (cls) *cls = 0;
        return int32_t{0};
    };
    d.abFindOrAddClass = [](const char*, int32_t, int32_t, int32_t* cls) {
        if (cls) *cls = 0;
        return int32_t{1};
    };
    d.abFindName = [](const char*, int32_t, int32_t* part) {
        if (part) *part = 0;
        return int32_t{0};
    };
    d.abCopyPartIn = [](int32_t, int32_t* copy) {
        if (copy) *copy = 0;
        return int32_t{1};
    };
    d.abSlotFileName = [](int32_t, char*, int32_t, int32_t* length) {
        if (length) *length = 0;
        return int32_t{0};
    };
    d.abSetSlotFileName = [](int32_t, const char*, int32_t) {};
    d.cwViewPaste = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.CWSYED = [](int32_t, int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.cwSynMskCreate = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.cwSynMskDelete = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.cwSynMskEdit = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.aqPoint = aqPoint;
    d.lightCount = [] { return int32_t{0}; };
    d.lightPlacement = [](int32_t, LightPlacement*) { return int32_t{1}; };
    d.b0PickLoop = [](int32_t*, int32_t*, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{3};
    };
    d.b0PickInBox = [](int32_t, const double*, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0bget = [](int32_t, int32_t, const double*, int32_t, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{0};
    };
    d.b0SelAddKeys = [](const int32_t*, int32_t) { return int32_t{0}; };
    d.b0SelRemove = [](int32_t) { return int32_t{0}; };
    d.bqeditD = [](int32_t, const double*, double*, int32_t, int32_t* words) {
        if (words) *words = 0;
        return int32_t{1};
    };
    return d;
}

const LayerServices kDefaults = defaults();
LayerServices gServices = kDefaults;

#define KV_LAYER_ENTRIES(X)                              \
    X(b0GetRedrawSuspend, "edit commands")               \
    X(b0RedrawDeferred, "edit commands")                 \
    X(b0LayerCellsRefresh, "edit commands")              \
    X(b0ceCreated, "edit commands")                      \
    X(b0lkzx, "edit commands")                           \
    X(b0RecordAttrs, "edit commands")                    \
    X(b0ceDeleted, "edit commands")                      \
    X(b0ceRelinkD, "edit commands")                      \
    X(b0ceRelinkS, "edit commands")                      \
    X(b0SwapDeleteHookSwitch, "edit commands")           \
    X(b0hgu2, "edit commands")                           \
    X(arGetAttrValueAt, "edit commands")                 \
    X(abPlacedPartId, "parts library")                   \
    X(awFindViewSlot, "view commands")                   \
    X(bwGetDbWorkValue, "view commands")                 \
    X(bwSetWorkPlaneOrigin, "view commands")             \
    X(bcCurAttrStream, "materials and lights")           \
    X(bcFollowFloorHeight, "materials and lights")       \
    X(bcGetPaletteColors, "materials and lights")        \
    X(bcjlimg, "materials and lights")                   \
    X(ViewBackColour, "materials and lights")            \
    X(bctkln, "materials and lights")                    \
    X(arpvlp, "attributes and memos")                    \
    X(arpcnv, "attributes and memos")                    \
    X(arLoadAttrItems, "attributes and memos")           \
    X(aoDispPrepare, "model display")                    \
    X(aoElemDispKeys, "model display")                   \
    X(aoDelKeys2, "hatching and part display")           \
    X(aordkWrap, "model display")                        \
    X(b0ShowCellInWin, "layers, groups and sheets")      \
    X(cwShowCurCellAttrs, "")                            \
    X(b0LayerStateOfFig, "")                             \
    X(b0ElemStateInWin, "")                              \
    X(b0LayerToolbarSync, "layers, groups and sheets")   \
    X(b0ResetTableScroll, "layers, groups and sheets")   \
    X(b0SetRedrawSuspend, "edit commands")               \
    X(b0PendingShowAdd, "edit commands")                 \
    X(b0PendingShowClear, "edit commands")               \
    X(b0PendingShowDropWin, "edit commands")             \
    X(b0whrs, "edit commands")                           \
    X(b0SelClear, "edit commands")                       \
    X(b0MovingList, "edit commands")                     \
    X(b0LayersByKey, "edit commands")                    \
    X(b0WinKind3, "edit commands")                       \
    X(awGridRedraw, "print and image output")            \
    X(apRecUHat, "materials and lights")                 \
    X(apDelUHat, "materials and lights")                 \
    X(bcShowCellAttrs, "materials and lights")           \
    X(B0LMNO, "layers, groups and sheets")               \
    X(b0DispAttrMode, "layers, groups and sheets")       \
    X(b0DrawingKeyFile, "drawing generation")            \
    X(b0ceModified, "edit commands")                     \
    X(b0CellElements, "edit commands")                   \
    X(b0EntryGroup, "edit commands")                     \
    X(b0ListModelCells, "edit commands")                 \
    X(b0LayerNameOf, "edit commands")                    \
    X(b0GetNewWinScope, "edit commands")                 \
    X(abOpenDbSlot, "parts library")                     \
    X(abCloseDbSlot, "parts library")                    \
    X(abSelectDbSlot, "parts library")                   \
    X(abFindClassInSlot, "parts library")                \
    X(abFindOrAddClass, "parts library")                 \
    X(abFindName, "parts library")                       \
    X(abCopyPartIn, "parts library")                     \
    X(abSlotFileName, "parts library")                   \
    X(abSetSlotFileName, "parts library")                \
    X(cwViewPaste, "layers, groups and sheets")          \
    X(CWSYED, "layers, groups and sheets")               \
    X(cwSynMskCreate, "layers, groups and sheets")       \
    X(cwSynMskDelete, "layers, groups and sheets")       \
    X(cwSynMskEdit, "layers, groups and sheets")         \
    X(aqPoint, "")                                       \
    X(b0SelInBox, "edit commands")                       \
    X(b0SelAddNums, "edit commands")                     \
    X(b0SelRemoveNum, "edit commands")                   \
    X(b0PickHighlightClear, "edit commands")             \
    X(bcRefreshPanel2, "materials and lights")           \
    X(bcSetTexName2, "materials and lights")             \
    X(bcApplyButtonState, "materials and lights")        \
    X(lightCount, "materials and lights")                \
    X(lightPlacement, "materials and lights")           \
    X(b0PickLoop, "edit commands")                       \
    X(b0PickInBox, "edit commands")                      \
    X(b0bget, "edit commands")                           \
    X(b0SelAddKeys, "edit commands")                     \
    X(b0SelRemove, "edit commands")                      \
    X(bqeditD, "element transform editor")

KV_LATE_TABLE(LayerServices, KV_LAYER_ENTRIES);

}  // namespace

extern "C" {

void b0SetLayerServices(const LayerServices* services) { kv::lateInstall(gServices, services, kDefaults); }

const LayerServices& b0LayerServices(void) { return gServices; }

}  // extern "C"

namespace kv {
std::vector<LateEntry> unboundEntries(const LayerServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
}  // namespace kv
