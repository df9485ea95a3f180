// What the shell (subsystem 7) answers the libraries below it: the
// configuration keys and the undo journal's steps. The forms, the menus, the text display, the image
// server's client and the view read and set them through this one table,
// which the shell's start fills.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

// X(result, name, (parameters), absent value, contract)
#define KV_SHELL_API(X)                                                                                            \
    X(int32_t, configValue, (const char* key, int32_t keyLength, char* buffer, int32_t capacity, int32_t* length), \
      (length ? * length = 0 : 0, 0),                                                                              \
      "the value of a configuration key, no terminator, and *length; a missing key gives length 0 and 0 (callers " \
      "take length 0 as not configured), a value over capacity length 0 and 5; length 0 and 0 while not built")    \
    X(int32_t, setConfigValue, (const char* key, int32_t keyLength, const char* value, int32_t length), 3,         \
      "sets a key's value, appending a missing key; 0, 2 a key or value too long, 3 the table full; 3 (nothing "   \
      "stored) while not built")                                                                                   \
    /* ---- the undo journal's steps ---- */                                                                       \
    X(int32_t, undoBegin, (const char* caption), 1,                                                                \
      "opens an undoable step with a caption; 0 opened; 1 (no journal) while not built")                           \
    X(int32_t, undoEnd, (void), 1, "closes the open step; 0; 1 (no journal) while not built")                      \
    X(int32_t, undoAbort, (void), 1, "drops the open step; 0; 1 (no journal) while not built")

KV_PROVIDER_API(ShellApi, KV_SHELL_API);

namespace kv::shell {

inline const ShellApi& api() { return ::kv::lateTable<ShellApi>().get(); }

}  // namespace kv::shell
