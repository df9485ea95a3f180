// What the element transform editor (subsystem 32) offers its callers: the
// editor on one element and on one figure of a sheet, the element list of a
// stream, and the structure table of the active editor. An entry not bound
// keeps its neutral default, which writes no out-parameter: a caller that
// reads one presets the value it takes when the entry is unbound. The element
// list is bound at start-up to the edit commands' copy of the walk
// (kv::edit::start) until the editor takes it over.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

struct StructureTable;  // graphics/services.h

// X(result, name, (parameters), absent value, contract)
#define KV_TRANSFORM_API(X)                                                                                          \
    X(int32_t, bqedit, (int32_t number, int32_t * window, int32_t * event, double* point, int32_t* edited), 1,       \
      "the element transform editor on element `number`, *edited the element it leaves (0 none); 0; 1 (nothing "     \
      "made) when unbound, *edited untouched")                                                                       \
    X(int32_t, bqeditD, (int32_t figure, const double* point, double* out, int32_t capacity, int32_t* words), 1,     \
      "the transform editor of one figure from a pressed point: the edited stream (8-byte words, at most capacity, " \
      "*words); 0, 1 refused; 1 (nothing edited) when unbound, *words untouched")                                    \
    X(int32_t, bqStructList,                                                                                         \
      (const double* stream, int32_t words, int32_t* levels, int32_t* positions, int32_t* codes, int32_t capacity,   \
       int32_t* count),                                                                                              \
      1,                                                                                                             \
      "the element list of a stream (levels, word positions, codes; at most capacity entries, *count); 0; 1 (no "    \
      "structure) when unbound, *count untouched: the caller presets 0")                                             \
    X(const StructureTable*, bqStructureTable, (void), nullptr,                                                      \
      "the structure table of the active editor; nullptr (the editor is not active) when unbound")                   \
    X(void, bqyodl, (void), 0,                                                                                       \
      "removes every highlight of the element under edit (its entries, the selection, the material view and the "    \
      "frame); nothing when unbound")                                                                                \
    X(void, bqCloseEntryPanel, (void), 0, "closes the numeric entry panel (sub-window 295); nothing when unbound")

KV_PROVIDER_API(TransformApi, KV_TRANSFORM_API);

namespace kv::transform {

inline const TransformApi& api() { return ::kv::lateTable<TransformApi>().get(); }

}  // namespace kv::transform
