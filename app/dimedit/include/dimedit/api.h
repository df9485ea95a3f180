// What dimension editing (subsystem 39) offers its callers: the per-kind
// editors of the transform mode for dimension lines and extensions. An entry
// not bound keeps its neutral default: the entry stays chosen and the mode
// waits for the next pick, as for an element without an editor of its own.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_DIMEDIT_API(X)                                                                                        \
    X(int32_t, bqh140,                                                                                           \
      (double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,    \
       int32_t* event, double* point, int32_t* pickedId),                                                        \
      (*event = -1, *source = 0, 0),                                                                             \
      "the transform editor of linear dimension lines (140), with their points added and deleted; an editor's "  \
      "result, -1 the class table is to be rebuilt; *event -1, *source 0 and 0 (the mode waits) when unbound")   \
    X(int32_t, bqh141,                                                                                           \
      (double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,    \
       int32_t* event, double* point, int32_t* pickedId),                                                        \
      (*event = -1, *source = 0, 0),                                                                             \
      "the transform editor of angle dimension lines (141); an editor's result, 5 the class table is to be "     \
      "rebuilt; *event -1, *source 0 and 0 (the mode waits) when unbound")                                       \
    X(int32_t, bqh142,                                                                                           \
      (double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,    \
       int32_t* event, double* point, int32_t* pickedId),                                                        \
      (*event = -1, *source = 0, 0),                                                                             \
      "the transform editor of diameter and radius dimension lines (142, 143); an editor's result, 5 the class " \
      "table is to be rebuilt; *event -1, *source 0 and 0 (the mode waits) when unbound")                        \
    X(int32_t, bqh149,                                                                                           \
      (double* stream, int32_t capacity, int32_t* length, int32_t wordIndex, int32_t pickId, int32_t* source,    \
       int32_t* event, double* point, int32_t* pickedId),                                                        \
      (*event = -1, *source = 0, 0),                                                                             \
      "the transform editor of dimension extensions (149); an editor's result, -1 or 5 the class table is to "   \
      "be rebuilt, 1 (*event -1, *source 0) no editor for the inner record; *event -1, *source 0 and 0 (the "    \
      "mode waits) when unbound")

// Declares the table from the list above; api.cpp passes the same list to KV_PROVIDER_API_DEFINE,
// so an entry is added or changed in the list and both follow. The third item of an entry is a
// comma expression in parentheses: it sets *event to -1 and *source to 0 and then has the value 0,
// the result. It names the parameters event and source, so a renamed parameter has to be renamed
// there too, and it writes through both pointers, so callers pass valid ones even when no editor
// is bound.
KV_PROVIDER_API(DimEditApi, KV_DIMEDIT_API);

namespace kv::dimedit {

// Asks lateTable for the table at each call and keeps no copy here. Callers go through this
// function and not through the editors themselves, so they need no link to the editors' code and
// get the neutral result while start() has not installed the editors.
inline const DimEditApi& api() { return ::kv::lateTable<DimEditApi>().get(); }

}  // namespace kv::dimedit
