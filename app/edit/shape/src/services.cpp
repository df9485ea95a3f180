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
    return d;
}

#define KV_SHAPE_ENTRIES(X) X(b0gcrs, 31)

}  // namespace

KV_LATE_TABLE(ShapeServices, 31, KV_SHAPE_ENTRIES, defaults());

extern "C" {

void b0SetShapeServices(const ShapeServices* services) { kv::lateTable<ShapeServices>().install(services); }

const ShapeServices& b0ShapeServices(void) { return kv::lateTable<ShapeServices>().get(); }

}  // extern "C"
