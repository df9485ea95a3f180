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
    return d;
}

const ShapeServices kDefaults = defaults();
ShapeServices gServices = kDefaults;

#define KV_SHAPE_ENTRIES(X)          \
    X(b0gcrs, "shape edits")         \
    X(bctkln, "materials and lights")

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
