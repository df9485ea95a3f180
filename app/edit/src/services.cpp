// The edit commands' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_EDIT_ENTRIES in its place.
#include "edit/services.h"

#include "hlwaz/latebound.h"

namespace {

EditServices defaults()
{
    EditServices d{};
    d.b0ShowInWindow = [](int32_t, const int32_t*, int32_t, int32_t) { return int32_t{1}; };
    d.b0GetSheetScale = [](int32_t, double* scale) {
        if (scale) *scale = 1.0;
        return int32_t{1};
    };
    d.cwResolveViewWin = [](int32_t, int32_t) { return int32_t{0}; };
    d.cwResolveWinSheet = [](int32_t, int32_t) { return int32_t{0}; };
    d.b0SetCellDispMode = [](int32_t, int32_t, int32_t, int32_t) { return int32_t{1}; };
    d.awIsPartnerWin = [](int32_t) { return int32_t{0}; };
    d.cwsprm = [](const int32_t*, int32_t, int32_t) {};
    d.ckMotionCheckDelete = [](const int32_t*, int32_t) { return int32_t{0}; };
    d.ckMotionCheckMove = [](const int32_t*, int32_t, int32_t*, int32_t, int32_t* n) {
        if (n) *n = 0;
        return int32_t{0};
    };
    d.ckMotionDropCopies = [](const int32_t*, int32_t) {};
    d.bcGetColorMode = [] { return int32_t{2}; };
    d.arGetOrMakeSet = [](int32_t, int32_t* set) {
        if (set) *set = 0;
        return int32_t{1};
    };
    d.arItemDefFind = [](int32_t) { return int32_t{0}; };
    d.aoDelDispRecs = [](const int32_t*, int32_t) {};
    d.aordk = [](const int32_t*, int32_t, int32_t*, int32_t*) { return int32_t{0}; };
    d.aqRefElemsDeleted = [](const int32_t*, int32_t) {};
    d.aqRefElemsChanged = [](const int32_t*, int32_t) {};
    d.a7SharedMembers = [](int32_t, int32_t*, int32_t, int32_t* n) {
        if (n) *n = 0;
        return int32_t{1};
    };
    d.bgpchk = [](int32_t, const int32_t*, int32_t, int32_t, int32_t*) { return int32_t{1}; };
    d.apip = [](double*, int32_t, int32_t* words, int32_t*, int32_t*, int32_t* code) {
        if (words) *words = 0;
        if (code) *code = 999;
        return int32_t{1};
    };
    d.bqedit = [](int32_t, int32_t*, int32_t*, double*, int32_t* edited) {
        if (edited) *edited = 0;
        return int32_t{1};
    };
    d.avzwa0 = [](const int32_t*, int32_t, int32_t*, int32_t, int32_t* n, int32_t*, int32_t* m, int32_t*,
                  int32_t*) {
        if (n) *n = 0;
        if (m) *m = 0;
        return int32_t{1};
    };
    d.AV1CUT = [](int32_t*, int32_t*, int32_t*, int32_t, int32_t*) { return int32_t{1}; };
    d.ABTIP1 = d.ABTIP2 = [](double*, int32_t, int32_t* words, int32_t*, int32_t*) {
        if (words) *words = 0;
        return int32_t{1};
    };
    d.ablpz = d.abptz = [](int32_t, int32_t*, int32_t*, double*, int32_t, int32_t* words) {
        if (words) *words = 0;
        return int32_t{1};
    };
    d.abstz = [](int32_t*, int32_t*, double*, int32_t, int32_t* words) {
        if (words) *words = 0;
        return int32_t{1};
    };
    d.abMakePart = [](const int32_t*, int32_t, int32_t* part) {
        if (part) *part = 0;
        return int32_t{1};
    };
    d.b0ccpy = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.b0cpst = [](int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{1};
    };
    d.b0cut = d.B0LNK = d.b0bcut = [](int32_t*, int32_t*, int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.B0TRM = [](int32_t, int32_t*, int32_t*, int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.B0MMEN = d.B0CNER = d.B0MENKEI = d.B0MENORI = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.b0TPlanEdit = [](int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.b0rvpl = [](int32_t) { return int32_t{1}; };
    d.bcPanelDispatch = [](int32_t*, int32_t*, int32_t*, int32_t, int32_t* number) {
        if (number) *number = 0;
        return int32_t{1};
    };
    d.BCZCHG = [](const int32_t*, int32_t, const int32_t*, int32_t) { return int32_t{1}; };
    d.B0ZHPZ = [](int32_t, int32_t) {};
    d.bcMaterialTarget = [](int32_t) { return int32_t{1}; };
    d.bcMaterialChanged = [](int32_t) {};
    d.bcmget = [](const char*, int32_t*, int32_t, int32_t* length) {
        if (length) *length = 0;
        return int32_t{1};
    };
    d.bcSetPanelMaterial = [](const int32_t*, int32_t) {};
    d.bcSelectTexDb = [] { return int32_t{1}; };
    d.arLoadAttrItems = [] {};
    d.argdid = [](int32_t, int32_t, const double*, int32_t* item, int32_t* record) {
        if (item) *item = 0;
        if (record) *record = 0;
        return int32_t{1};
    };
    d.ARHBMPI = [](int32_t*, int32_t*, int32_t, int32_t, int32_t, int32_t* opened) {
        if (opened) *opened = 0;
        return int32_t{1};
    };
    d.ARMFILE = [](int32_t, int32_t*, int32_t*, int32_t, int32_t, int32_t* opened) {
        if (opened) *opened = 0;
        return int32_t{1};
    };
    d.ckTaskProperties = [](int32_t, int32_t, int32_t, int32_t*, int32_t*) { return int32_t{1}; };
    d.ckHasTask = [](int32_t) { return int32_t{0}; };
    d.c7sseltbl = [](const int32_t*, int32_t) { return int32_t{1}; };
    d.c7SelListOpen = [](int32_t) { return int32_t{0}; };
    d.c7SelListEvent = [](int32_t*, int32_t*) { return int32_t{1}; };
    d.c7SelListClose = [] {};
    d.c7EditDialog = [](int32_t*, int32_t*, int32_t*, int32_t, int32_t*) { return int32_t{1}; };
    d.bcPickDialog = [](int32_t, int32_t, int32_t, const char*, int32_t*, int32_t*, char*, int32_t, int32_t*) {
        return int32_t{1};
    };
    d.bqStructList = [](const double*, int32_t, int32_t*, int32_t*, int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{1};
    };
    d.absinp = [](int32_t*, int32_t*, int32_t* row) {
        if (row) *row = 0;
    };
    d.apParamPanel = [](const int32_t*, int32_t, int32_t) { return int32_t{1}; };
    return d;
}

const EditServices kDefaults = defaults();
EditServices gServices = kDefaults;

#define KV_EDIT_ENTRIES(X)                              \
    X(b0ShowInWindow, "layers, groups and sheets")      \
    X(b0GetSheetScale, "layers, groups and sheets")     \
    X(cwResolveViewWin, "layers, groups and sheets")    \
    X(cwResolveWinSheet, "layers, groups and sheets")   \
    X(b0SetCellDispMode, "layers, groups and sheets")   \
    X(awIsPartnerWin, "view commands")                  \
    X(cwsprm, "layers, groups and sheets")              \
    X(ckMotionCheckDelete, "construction schedule")     \
    X(ckMotionCheckMove, "construction schedule")       \
    X(ckMotionDropCopies, "construction schedule")      \
    X(bcGetColorMode, "materials and lights")           \
    X(arGetOrMakeSet, "attributes and memos")           \
    X(arItemDefFind, "attributes and memos")            \
    X(aoDelDispRecs, "model display")                   \
    X(aordk, "model display")                           \
    X(aqRefElemsDeleted, "point input")                 \
    X(aqRefElemsChanged, "point input")                 \
    X(a7SharedMembers, "figure store")                  \
    X(bgpchk, "point input")                            \
    X(apip, "figure command line")                      \
    X(bqedit, "element transform editor")               \
    X(avzwa0, "solid Boolean operations")               \
    X(AV1CUT, "solid Boolean operations")               \
    X(ABTIP1, "parts library")                          \
    X(ABTIP2, "parts library")                          \
    X(ablpz, "parts library")                           \
    X(abptz, "parts library")                           \
    X(abstz, "parts library")                           \
    X(abMakePart, "parts library")                      \
    X(b0ccpy, "shape edits")                            \
    X(b0cpst, "shape edits")                            \
    X(b0cut, "shape edits")                             \
    X(B0LNK, "shape edits")                             \
    X(b0bcut, "shape edits")                            \
    X(B0TRM, "shape edits")                             \
    X(B0MMEN, "shape edits")                            \
    X(B0CNER, "shape edits")                            \
    X(B0MENKEI, "shape edits")                          \
    X(B0MENORI, "shape edits")                          \
    X(b0TPlanEdit, "shape edits")                       \
    X(b0rvpl, "shape edits")                            \
    X(bcPanelDispatch, "materials and lights")          \
    X(BCZCHG, "materials and lights")                   \
    X(B0ZHPZ, "materials and lights")                   \
    X(bcMaterialTarget, "materials and lights")         \
    X(bcMaterialChanged, "materials and lights")        \
    X(bcmget, "materials and lights")                   \
    X(bcSetPanelMaterial, "materials and lights")       \
    X(bcSelectTexDb, "materials and lights")            \
    X(arLoadAttrItems, "attributes and memos")          \
    X(argdid, "attributes and memos")                   \
    X(ARHBMPI, "attributes and memos")                  \
    X(ARMFILE, "attributes and memos")                  \
    X(ckTaskProperties, "construction schedule")        \
    X(ckHasTask, "construction schedule")               \
    X(c7sseltbl, "selected-figure list")                    \
    X(c7SelListOpen, "selected-figure list")                \
    X(c7SelListEvent, "selected-figure list")               \
    X(c7SelListClose, "selected-figure list")               \
    X(c7EditDialog, "figure edit dialog")                   \
    X(bcPickDialog, "materials and lights")                 \
    X(bqStructList, "element transform editor")             \
    X(absinp, "parts library")                              \
    X(apParamPanel, "figure command line")

KV_LATE_TABLE(EditServices, KV_EDIT_ENTRIES);

}  // namespace

extern "C" {

void b0SetEditServices(const EditServices* services) { kv::lateInstall(gServices, services, kDefaults); }

const EditServices& b0EditServices(void) { return gServices; }

}  // extern "C"

namespace kv {
std::vector<LateEntry> unboundEntries(const EditServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
}  // namespace kv
