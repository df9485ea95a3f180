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
    X(apip, "figure command line")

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
