// The shape edits' table of late-bound entries and its defaults.
//
// Invariants
//  - The installed table never holds a null entry.
//  - Every entry is named in KV_SHAPE_ENTRIES in its place.
#include "shape/services.h"

#include "hlwaz/latebound.h"

namespace {

ShapeServices defaults()
{
    ShapeServices d{};
    d.b0gcrs = [](int32_t, const double*, int32_t, const double*, const double*, int32_t, int32_t, const double*,
                  const double*, int32_t, double*, int32_t*, int32_t, int32_t* count, int32_t, int32_t) {
        if (count) *count = 0;
    };
    d.bctkln = [](int32_t) {};
    d.bcTexMapCoords = [](int32_t*, int32_t, const double*, int32_t) { return int32_t{3}; };
    d.bcRefreshPanel1 = d.bcRefreshPanel2 = [] {};
    d.bcSetTexName1 = d.bcSetTexName2 = [](const int32_t*, int32_t) {};
    d.ceoker = [](int32_t, int32_t, int32_t) { return int32_t{1}; };
    d.ceoUni = [] { return int32_t{1}; };
    d.ceReadMemory = [](const double*, int32_t) { return int32_t{2}; };
    d.cekget = [](int32_t*, int32_t, int32_t* count) {
        if (count) *count = 0;
        return int32_t{2};
    };
    d.ceimnt = [] { return int32_t{2}; };
    d.ceOptionGet = [](int32_t) { return int32_t{0}; };
    d.ceOptionSet = [](int32_t, int32_t) {};
    d.ceRefreshFrameIds = d.ceKeySetsDrop = [] {};
    return d;
}

const ShapeServices kDefaults = defaults();
ShapeServices gServices = kDefaults;

#define KV_SHAPE_ENTRIES(X)                     \
    X(b0gcrs, "shape edits")                    \
    X(bctkln, "materials and lights")           \
    X(bcTexMapCoords, "materials and lights")   \
    X(bcRefreshPanel1, "materials and lights")  \
    X(bcRefreshPanel2, "materials and lights")  \
    X(bcSetTexName1, "materials and lights")    \
    X(bcSetTexName2, "materials and lights")    \
    X(ceoker, "exchange import and export")     \
    X(ceoUni, "exchange import and export")     \
    X(ceReadMemory, "exchange import and export") \
    X(cekget, "exchange import and export")     \
    X(ceimnt, "exchange import and export")     \
    X(ceOptionGet, "exchange import and export") \
    X(ceOptionSet, "exchange import and export") \
    X(ceRefreshFrameIds, "exchange import and export") \
    X(ceKeySetsDrop, "exchange import and export")

KV_LATE_TABLE(ShapeServices, KV_SHAPE_ENTRIES);

}  // namespace

extern "C" {

void b0SetShapeServices(const ShapeServices* services) { kv::lateInstall(gServices, services, kDefaults); }

const ShapeServices& b0ShapeServices(void) { return gServices; }

}  // extern "C"

namespace kv {
std::vector<LateEntry> unboundEntries(const ShapeServices& table)
{
    return lateUnbound(table, kDefaults, kLateEntries);
}
}  // namespace kv
