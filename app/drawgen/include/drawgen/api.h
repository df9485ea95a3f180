// What drawing generation, hidden surfaces and shadows (subsystem 40) offers
// its callers: the moved end of an arc. Until the subsystem lands its entry
// stays null and the caller answers the missing entry itself.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_DRAWGEN_API(X)                                                                                        \
    X(int32_t, bhArcMoveEnd, (int32_t which, double* arc, const double* point), KV_PROVIDER_NULL,                \
      "moves the start (which 1) or the end (2) of the arc element (its words, in place) to point and rebuilds " \
      "it through the old midpoint shifted with the chord's; 0, or 1 (azerr 1) on a chord or leg below the "     \
      "tolerance, the arc unchanged; null while not built: the caller moves the end by the arc rule of the "     \
      "shape edits (bqArcMoveEnd)")

KV_PROVIDER_API(DrawGenApi, KV_DRAWGEN_API);

namespace kv::drawgen {

inline const DrawGenApi& api() { return ::kv::lateTable<DrawGenApi>().get(); }

}  // namespace kv::drawgen
