// The layer-class override: while set, one exact layer name (at most 42
// bytes) classifies as the given class before every rule of b0NameClass. A
// command that makes a layer of a class its name does not say yet (the
// comment layers of a sheet) sets it for the time it files into the layer.
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// flag 1: set the override (name cut to 42 bytes; a negative length: NUL
// terminated); any other flag or a null name clears it.
KV_EXPORT void b0SetNameClassOverride(int32_t flag, const char* name, int32_t length, int32_t klass);
// The override's class for the name, -1 when it does not apply.
KV_EXPORT int32_t b0NameClassOverride(const char* name, int32_t length);

KV_END_C

#ifdef __cplusplus
namespace kv::layers {
// Clears the override (the library's reset).
void resetNameClassOverride();
}  // namespace kv::layers
#endif
