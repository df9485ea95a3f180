// What drawing generation, hidden surfaces and shadows (subsystem 40) offers
// its callers: the drawing-generation and shadow commands, the drawing store's
// root and key files, the settings record, the shadow offset and the arc end
// move of the transform editor. One entry a routine, whichever library calls
// it; an entry not bound answers with its neutral default (the absent value of
// its row).
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_DRAWGEN_API(X)                                                                                             \
    /* ---- the commands ---- */                                                                                      \
    X(int32_t, bzzhyo, (int32_t * event, int32_t * pick), 0,                                                          \
      "the drawing-generation command (402) on (event, pick); status; 0 when unbound")                                \
    X(int32_t, BZSHYO, (int32_t * event, int32_t * pick), 0,                                                          \
      "the shadow command (403) on (event, pick); status; 0 when unbound")                                            \
    /* ---- the drawing store ---- */                                                                                 \
    X(int32_t, bzDrawingRoot, (void), 0, "the generated drawings' root made for an opened drawing; 0 when unbound")   \
    X(void, bzCloseWorkKeyFiles, (void), 0, "closes the work key files of generated drawings")                        \
    X(int32_t, b0DrawingKeyFile, (int32_t * keyFile, int32_t * database),                                             \
      (keyFile && (*keyFile = 0), database && (*database = 0), 1),                                                    \
      "the drawing store's key file (id) and its database; 0, 1 no key file (both 0) when unbound")                   \
    /* ---- settings ---- */                                                                                          \
    X(int32_t, bhSettingsSave, (int64_t * at, int32_t room, int32_t * written), (*written = 0, 0),                    \
      "the hidden-line settings record (20027) at at, room units, *written the units; 0; nothing written while not "  \
      "built")                                                                                                        \
    X(void, bhSettingsLoad, (const int64_t* record, int32_t units), 0,                                                \
      "applies a hidden-line settings record; nothing applied when unbound")                                          \
    X(double, bhGetShadowOffset, (void), kv::drawgen::absent::shadowOffset(),                                         \
      "the shadow pass's offset; when unbound a value kept by the table, starting at 5.0")                            \
    X(void, bhSetShadowOffset, (double value), kv::drawgen::absent::setShadowOffset(value),                           \
      "sets the shadow pass's offset; when unbound the value the table keeps")                                        \
    /* ---- the transform editor ---- */                                                                              \
    X(int32_t, bhArcMoveEnd, (int32_t end, double* arc, const double* point), kv::fail(1),                            \
      "moves an arc's start (end 1) or end (any other value) to point, the arc rebuilt through the moved middle; 0, " \
      "1 (azerr) cannot be rebuilt, arc unchanged; 1 (azerr) when unbound")

KV_PROVIDER_API(DrawGenApi, KV_DRAWGEN_API);

namespace kv::drawgen {

inline const DrawGenApi& api() { return ::kv::lateTable<DrawGenApi>().get(); }

}  // namespace kv::drawgen
