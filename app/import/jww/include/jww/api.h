// What the JWC, JWW and MPX import (subsystem 45) offers its callers: the
// three import commands and each importer's interactive switch. An entry not
// bound keeps its neutral default; a caller that reads a switch presets the
// value it takes when the entry is unbound.
#pragma once

#include <cstdint>

#include "hlwaz/providerapi.h"

namespace kv::jww::absent {
// The importers' option values at their start (JWC 4, JWW 9 int32), kept
// until the importers install their own stores.
extern int32_t jwcStartOptions[4];
extern int32_t jwwStartOptions[9];
}  // namespace kv::jww::absent

// X(result, name, (parameters), absent value, contract)
#define KV_JWW_API(X)                                                                                               \
    X(int32_t, bjcadi, (const char* name, int32_t length), 12,                                                      \
      "reads a JWC file into the current drawing as one undo step (length 0: the user picks the file, below 0: "    \
      "the name ends at its NUL); 0 done or abandoned, else the failure status, also in azerr; 12 (the file "       \
      "cannot be opened) when unbound")                                                                             \
    X(int32_t, BJWIMPJW, (const char* name, int32_t length), 12,                                                    \
      "reads a JWW file likewise; 0 done or cancelled, 12 on failure, also in azerr; 12 when unbound")              \
    X(int32_t, bjmtxfi, (const char* name, int32_t length), 12,                                                     \
      "reads an MPX file likewise; 0 done or cancelled, else the failure status, also in azerr; 12 (the file "      \
      "cannot be opened) when unbound")                                                                             \
    X(void, bjcInteractiveGet, (int32_t * on), 0,                                                                   \
      "the JWC importer's interactive switch (1 at start: its option dialog and messages) into *on; *on "           \
      "untouched when unbound")                                                                                     \
    X(void, bjcInteractiveSet, (int32_t on), 0, "sets the JWC importer's interactive switch; nothing when unbound") \
    X(void, bjwInteractiveGet, (int32_t * on), 0,                                                                   \
      "the JWW importer's interactive switch into *on; *on untouched when unbound")                                 \
    X(void, bjwInteractiveSet, (int32_t on), 0, "sets the JWW importer's interactive switch; nothing when unbound") \
    X(void, bjmInteractiveGet, (int32_t * on), 0,                                                                   \
      "the MPX importer's interactive switch into *on; *on untouched when unbound")                                 \
    X(void, bjmInteractiveSet, (int32_t on), 0, "sets the MPX importer's interactive switch; nothing when unbound") \
    X(int32_t*, bjcOptions, (void), kv::jww::absent::jwcStartOptions,                                               \
      "the JWC import's four option values (settings record 20047); the start values 1, 0, 0, 0 when unbound")      \
    X(int32_t*, bjwOptions, (void), kv::jww::absent::jwwStartOptions,                                               \
      "the JWW import's nine option values (record 20048); the start values 1, 0, 0, 0, 0, 2, 2, 0, 0 while not "   \
      "built")

KV_PROVIDER_API(JwwApi, KV_JWW_API);

namespace kv::jww {

inline const JwwApi& api() { return ::kv::lateTable<JwwApi>().get(); }

}  // namespace kv::jww
