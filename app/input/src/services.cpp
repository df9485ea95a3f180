// The point input's table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry: installing fills every
//    null from the defaults.
//  - Every entry is named in KV_INPUT_ENTRIES in its place (checked at
//    compile time), so the list of entries on their defaults is whole.
#include "input/services.h"

#include <cstring>

#include "hlwaz/latebound.h"

namespace {

int32_t gEditModes[2] = {0, 0};
int32_t gKeyInSource = 0;
double gKeyInPoint[3] = {};

InputServices makeDefaults()
{
    InputServices d{};
    d.bcPanelDispatch = [](int32_t*, int32_t*, int32_t*, int32_t) { return 1; };
    d.B0LPNT = [](int32_t*, int32_t*, double*) { return 1; };
    d.ckhopn = [](int32_t*, int32_t*) { return 1; };
    d.materialCommand = [](int32_t, int32_t, int32_t) {};
    d.bwGetInputOption = [](int32_t) { return 0; };
    d.ForceProjectOption = [] { return 0; };
    d.bwGetGuideTrack = [] { return 0; };
    d.bwSetGuideTrack = [](int32_t) {};
    d.keyInTableMode = [] { return 0; };
    d.setKeyInTableMode = [](int32_t) {};
    d.b0CurModelGroupId = [](int32_t* id) { return *id = 0, int32_t{1}; };
    d.b0DispState = [](int32_t, int32_t) { return int32_t{-1}; };
    d.aoElemEntries = [](int32_t, int32_t, int32_t*, int32_t, int32_t* count) { return *count = 0, int32_t{1}; };
    d.bgpchkDefault = [](int32_t, const int32_t*, int32_t n, int32_t* results) {
        for (int32_t i = 0; i < n; ++i) results[i] = 0;
        return int32_t{0};
    };
    d.b0GetEditPointModes = [](int32_t* first, int32_t* second) {
        *first = gEditModes[0];
        *second = gEditModes[1];
    };
    d.b0SetEditPointModes = [](int32_t first, int32_t second) {
        gEditModes[0] = first;
        gEditModes[1] = second;
    };
    d.b0DropMoving = [](int32_t) { return 0; };
    d.apWorkPlaneFromFace = [](const double*, int32_t, const double*, double*) { return 1; };
    d.aqKeypadOn = [] { return 0; };
    d.aqKeypadShown = [] { return 0; };
    d.aqKeypadOpen = [](int32_t, const double*) { return 1; };
    d.aqKeypadEvent = [](int32_t*, int32_t*, double*) { return 3; };
    d.aqKeypadClose = [] {};
    d.aqKeypadTakeResult = [](int32_t*, double*) { return 0; };
    d.aqspnt = [](int32_t*, int32_t*, double*) { return 1; };
    d.aqxyzi = [](int32_t*, int32_t*, double*, const int32_t*, int32_t) { return 0; };
    d.aqKeyInTrack = [](int32_t, int32_t, const double*) { return 0; };
    d.aqOriginFollow = [](const double*) {};
    d.aqOriginMarkShown = [] { return 0; };
    d.aqCoordToolbarSwitch = [] {};
    d.keyInPoint = [](int32_t* source, double* point) {
        *source = gKeyInSource;
        std::memcpy(point, gKeyInPoint, sizeof gKeyInPoint);
    };
    d.setKeyInPoint = [](int32_t source, const double* point) {
        gKeyInSource = source;
        std::memcpy(gKeyInPoint, point, sizeof gKeyInPoint);
    };
    d.axisLocks = [](double*) { return 0; };
    d.keyInRelative = [](double*) { return 0; };
    d.aphhip = [](int32_t*, int32_t*, double*) { return 2; };
    d.aqAuxAcquire = [](int32_t, const double*, int32_t, const int32_t*, int32_t) {};
    d.aqGuidesAtClick = [](int32_t, const double*, int32_t*, int32_t*) {};
    d.aqGuideLengthAt = [](int32_t, const double*, int32_t) {};
    d.aqAuxLineKind = [](int32_t, int32_t) {};
    d.guideEntry = [](int32_t, int32_t*, int32_t*) { return 1; };
    d.guideFigure = [](int32_t, double*, int32_t, int32_t* words) {
        *words = 0;
        return 2;
    };
    d.aoGetOverlayMode = [] { return 0; };
    d.aosdmd = [](int32_t) {};
    d.aoOverlayAddXor = [](int32_t, const double*, int32_t, int32_t* id) {
        *id = 0;
        return 1;
    };
    d.aoOverlayErase = [](int32_t) {};
    d.aoOverlayAdd = [](const double*, int32_t, int32_t* id) {
        *id = 0;
        return 1;
    };
    d.aoSnapFigure = [](int32_t, int32_t, const double*, int32_t* id) {
        *id = 0;
        return 1;
    };
    d.aoimgc = [](int32_t) {};
    d.aoBoxBuffer = [](int32_t, const int32_t** words, int32_t* length, int32_t* top) {
        *words = nullptr;
        *length = *top = 0;
        return 1;
    };
    d.aoElemGeometry = [](int32_t, int32_t, double*, int32_t, int32_t* words) {
        *words = 0;
        return 1;
    };
    d.aoElemMember = [](int32_t, int32_t, int32_t, double*, int32_t, int32_t*, int32_t*, double*) { return 1; };
    d.aoElemShown = [](int32_t, int32_t) { return 1; };
    d.aoSetPickPoint = [](int32_t, const double*, double, int32_t) {};
    d.aoReleaseTempRecs = [] {};
    d.bqChainPickFilter = [](int32_t*, int32_t*) {};
    return d;
}

// Each entry with the subsystem that fills it.
#define KV_INPUT_ENTRIES(X)                               \
    X(bcPanelDispatch, "materials and lights")            \
    X(B0LPNT, "layers, groups and sheets")                \
    X(ckhopn, "construction schedule")                    \
    X(materialCommand, "materials and lights")            \
    X(bwGetInputOption, "view commands")                  \
    X(ForceProjectOption, "view commands")                \
    X(bwGetGuideTrack, "view commands")                   \
    X(bwSetGuideTrack, "view commands")                   \
    X(keyInTableMode, "view commands")                    \
    X(setKeyInTableMode, "view commands")                 \
    X(b0GetEditPointModes, "layers, groups and sheets")       \
    X(b0SetEditPointModes, "layers, groups and sheets")       \
    X(b0DropMoving, "edit commands")                      \
    X(apWorkPlaneFromFace, "parts library")               \
    X(aqKeypadOn, "point input II")                       \
    X(aqKeypadShown, "point input II")                    \
    X(aqKeypadOpen, "point input II")                     \
    X(aqKeypadEvent, "point input II")                    \
    X(aqKeypadClose, "point input II")                    \
    X(aqKeypadTakeResult, "point input II")               \
    X(aqspnt, "point input II")                           \
    X(aqxyzi, "point input II")                           \
    X(aqKeyInTrack, "point input II")                     \
    X(aqOriginFollow, "point input II")                   \
    X(aqOriginMarkShown, "point input II")                \
    X(aqCoordToolbarSwitch, "point input II")             \
    X(keyInPoint, "point input II")                       \
    X(setKeyInPoint, "point input II")                    \
    X(axisLocks, "point input II")                        \
    X(keyInRelative, "point input II")                    \
    X(aphhip, "point input II")                           \
    X(aqAuxAcquire, "point input II")                     \
    X(aqGuidesAtClick, "point input II")                  \
    X(aqGuideLengthAt, "point input II")                  \
    X(aqAuxLineKind, "point input II")                    \
    X(guideEntry, "point input II")                       \
    X(guideFigure, "point input II")                      \
    X(aoGetOverlayMode, "model display")                  \
    X(aosdmd, "model display")                            \
    X(aoOverlayAddXor, "model display")                   \
    X(aoOverlayErase, "model display")                    \
    X(aoOverlayAdd, "model display")                      \
    X(aoSnapFigure, "model display")                      \
    X(aoimgc, "model display")                            \
    X(aoBoxBuffer, "model display")                       \
    X(aoElemGeometry, "model display")                    \
    /* the display gives no member-by-member reading with frames yet */ \
    X(aoElemMember, "model display")                      \
    X(aoElemShown, "model display")                       \
    X(aoSetPickPoint, "model display")                    \
    X(aoReleaseTempRecs, "model display")                 \
    X(b0CurModelGroupId, "layers, groups and sheets")     \
    X(b0DispState, "layers, groups and sheets")           \
    X(aoElemEntries, "model display")                     \
    X(bgpchkDefault, "hatching and part display")         \
    X(bqChainPickFilter, "element transform editor")
KV_LATE_TABLE(InputServices, KV_INPUT_ENTRIES);

const InputServices& defaults()
{
    static const InputServices d = makeDefaults();
    return d;
}

InputServices& installed()
{
    static InputServices s = defaults();
    return s;
}

}  // namespace

void aqSetInputServices(const InputServices* services) { kv::lateInstall(installed(), services, defaults()); }

const InputServices& aqInputServices() { return installed(); }

std::vector<kv::LateEntry> kv::unboundEntries(const InputServices& table)
{
    return lateUnbound(table, defaults(), kLateEntries);
}

namespace kv::input {
void resetServicesState()
{
    gEditModes[0] = gEditModes[1] = 0;
    gKeyInSource = 0;
    std::memset(gKeyInPoint, 0, sizeof gKeyInPoint);
}
}  // namespace kv::input
