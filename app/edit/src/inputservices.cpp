// The edit inputs' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_EDIT_INPUT_ENTRIES in its place.
#include "edit/inputservices.h"

namespace {

EditInputServices defaults()
{
    EditInputServices d{};
    d.aohlsd = [](const int32_t*, int32_t) {};
    d.aohlsdColour = [](const int32_t*, const int32_t*, int32_t) {};
    d.aohlr0 = [](int32_t) {};
    d.aohlrd = [](int32_t) {};
    d.aoTempShow = [](const double*, int32_t, int32_t* id) {
        if (id) *id = 0;
        return int32_t{1};
    };
    d.aoTempShowPreview = [](const double*, int32_t, int32_t* id) {
        if (id) *id = 0;
        return int32_t{1};
    };
    d.aoTempReplacePreview = [](int32_t, const double*, int32_t) { return int32_t{1}; };
    d.aodelp = [](const int32_t*, int32_t) {};
    d.aoGetOverlayMode = [] { return int32_t{0}; };
    d.aosdmd = [](int32_t) {};
    d.aoOverlayAdd = [](const double*, int32_t, int32_t* id) {
        if (id) *id = 0;
        return int32_t{1};
    };
    d.aoOverlayErase = [](int32_t) {};
    d.aoOverlayFree = [](int32_t) {};
    d.aordel = [](int32_t) {};
    d.aormv = [](int32_t, const double*) { return int32_t{1}; };
    d.aordp2 = [](int32_t, const double*) {};
    d.aodptz = [](int32_t, const double*, const int32_t*, int32_t, int32_t*) { return int32_t{1}; };
    d.aodptzAll = [](const double*, const int32_t*, int32_t, int32_t*) { return int32_t{1}; };
    d.aodptzDel = [](int32_t) {};
    d.aozdpxSame = [](int32_t, int32_t, double*, int32_t, int32_t* words, int32_t* state) {
        if (words) *words = 0;
        if (state) *state = 0;
        return int32_t{2};
    };
    d.bgvbox = [](int32_t, int32_t, double*) { return int32_t{1}; };
    d.aqElemBoxWin = [](int32_t, int32_t, int32_t, double*) { return int32_t{1}; };
    d.aqElemBoxB = [](int32_t, double*) { return int32_t{1}; };
    return d;
}

const EditInputServices kDefaults = defaults();
EditInputServices gServices = kDefaults;

#define KV_EDIT_INPUT_ENTRIES(X)                         \
    X(aohlsd, "hatching and part display II")            \
    X(aohlsdColour, "hatching and part display II")      \
    X(aohlr0, "model display III")                       \
    X(aohlrd, "model display III")                       \
    X(aoTempShow, "model display")                       \
    X(aoTempShowPreview, "model display")                \
    X(aoTempReplacePreview, "model display")             \
    X(aodelp, "model display")                           \
    X(aoGetOverlayMode, "model display")                 \
    X(aosdmd, "model display")                           \
    X(aoOverlayAdd, "model display")                     \
    X(aoOverlayErase, "model display")                   \
    X(aoOverlayFree, "model display")                    \
    X(aordel, "model display")                           \
    X(aormv, "model display")                            \
    X(aordp2, "model display")                           \
    X(aodptz, "model display III")                       \
    X(aodptzAll, "model display III")                    \
    X(aodptzDel, "model display III")                    \
    X(aozdpxSame, "model display")                       \
    X(bgvbox, "point input")                             \
    X(aqElemBoxWin, "point input")                       \
    X(aqElemBoxB, "point input")

KV_LATE_TABLE(EditInputServices, KV_EDIT_INPUT_ENTRIES);

}  // namespace

extern "C" {

void b0SetEditInputServices(const EditInputServices* services) { kv::lateInstall(gServices, services, kDefaults); }

const EditInputServices& b0EditInputServices(void) { return gServices; }

}  // extern "C"

namespace kv {
std::vector<LateEntry> unboundEntries(const EditInputServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
}  // namespace kv
