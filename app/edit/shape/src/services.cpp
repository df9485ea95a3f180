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

#define KV_SHAPE_ENTRIES(X)  \
    X(b0gcrs, 31)            \
    X(ceoker, 42)            \
    X(ceoUni, 42)            \
    X(ceReadMemory, 42)      \
    X(cekget, 42)            \
    X(ceimnt, 42)            \
    X(ceOptionGet, 42)       \
    X(ceOptionSet, 42)       \
    X(ceRefreshFrameIds, 42) \
    X(ceKeySetsDrop, 42)

}  // namespace

KV_LATE_TABLE(ShapeServices, 31, KV_SHAPE_ENTRIES, defaults());

extern "C" {

void b0SetShapeServices(const ShapeServices* services) { kv::lateTable<ShapeServices>().install(services); }

const ShapeServices& b0ShapeServices(void) { return kv::lateTable<ShapeServices>().get(); }

}  // extern "C"
