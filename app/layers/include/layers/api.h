// What the layers and sheets (subsystem 30) answer the libraries below them:
// the view record of a sheet's view. The shell and the view read it through
// this one table, which the layers' start fills.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_LAYERS_API(X)                                                                                       \
    X(int32_t, cwReadSheetView, (int32_t sheet, int32_t * record), 1,                                          \
      "the view record of sheet view sheet (SheetViewRecord's 7 ints) into record; 0; 1 no such view; 1 (not " \
      "read) when unbound")

KV_PROVIDER_API(LayersApi, KV_LAYERS_API);

namespace kv::layers {

inline const LayersApi& api() { return ::kv::lateTable<LayersApi>().get(); }

}  // namespace kv::layers
