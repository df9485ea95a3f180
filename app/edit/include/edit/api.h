// What the edit commands (subsystem 25) offer the libraries below them, the
// shell and the layers: the redraw switch, the selection list, the pick loop,
// the layer names and the delete notice. kvedit links both, so they reach it
// through this one table, which kvedit's start fills.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_EDIT_API(X)                                                                                               \
    /* ---- redraws ---- */                                                                                          \
    X(void, b0SetRedrawSuspend, (int32_t value), 0,                                                                  \
      "sets the redraw-suspend switch (0 lifts it and catches up); nothing when unbound")                            \
    X(void, b0RedrawDeferred, (void), 0, "redraws the table entries deferred while suspended; nothing when unbound") \
    X(void, b0LayerCellsRefresh, (void), 0,                                                                          \
      "redraws the visible table cells of the current kind; nothing when unbound")                                   \
    /* ---- the selection list and its pick loop ---- */                                                             \
    X(void, b0SelClear, (void), 0, "empties the edit selection of its highlight; nothing when unbound")              \
    X(int32_t, b0SelRemove, (int32_t key), 0, "takes one key out of the selection list; 0 when unbound")             \
    X(int32_t, b0SelAddKeys, (const int32_t* keys, int32_t n), 0,                                                    \
      "takes keys into the selection list highlighted; 0 when unbound")                                              \
    X(int32_t, b0PickLoop, (int32_t * window, int32_t * event, int32_t * keys, int32_t capacity, int32_t * count),   \
      KV_PROVIDER_NULL,                                                                                              \
      "the plain pick loop (window, event in/out; at most capacity keys, *count); 0 or the point input's status; "   \
      "null when unbound: the layers answer 3 (no input), the shell its own point input, both with *count 0")        \
    /* ---- layers and notices ---- */                                                                               \
    X(int32_t, b0LayerNameOf, (int32_t kind, int32_t layer, char* name, int32_t capacity, int32_t* length),          \
      (length ? * length = 0 : 0, 1),                                                                                \
      "the name of a layer of a kind (at most capacity bytes, *length); 0; 1 with *length 0 when unbound")           \
    X(int32_t, b0ceDeleted, (const int32_t* keys, int32_t n), 1,                                                     \
      "the change notice of elements deleted (they are then deleted); non-zero on failure; 1 (nothing deleted) "     \
      "when unbound")

KV_PROVIDER_API(EditApi, KV_EDIT_API);

namespace kv::edit {

inline const EditApi& api() { return ::kv::lateTable<EditApi>().get(); }

}  // namespace kv::edit
