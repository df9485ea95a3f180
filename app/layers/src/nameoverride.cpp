// The layer-class override consulted first by b0NameClass.
#include "layers/nameoverride.h"

#include <algorithm>
#include <cstring>


namespace {

// Size of the name buffer in bytes; names are kept with their length and without a closing zero.
constexpr int32_t kOverrideName = 42;

struct Override {
    bool set = false;
    int32_t length = 0;
    char name[kOverrideName] = {};
    int32_t klass = 0;
} gOverride;

}  // namespace

namespace kv::layers {
void resetNameClassOverride() { gOverride = Override{}; }
}  // namespace kv::layers

extern "C" {

// Any flag other than 1, or a null name, clears the override.
void b0SetNameClassOverride(int32_t flag, const char* name, int32_t length, int32_t klass)
{
    if (flag != 1 || !name) {
        gOverride = Override{};
        return;
    }
    // A negative length means that the name ends with a zero byte.
    if (length < 0) length = static_cast<int32_t>(std::strlen(name));
    gOverride.length = std::min(length, kOverrideName);
    std::memcpy(gOverride.name, name, static_cast<size_t>(gOverride.length));
    gOverride.klass = klass;
    gOverride.set = true;
}

// Gives -1 when no override applies, so the caller can go on to its own rules.
int32_t b0NameClassOverride(const char* name, int32_t length)
{
    if (!gOverride.set || !name) return -1;
    if (length < 0) length = static_cast<int32_t>(std::strlen(name));
    // Lengths are compared first, which keeps memcmp inside the stored buffer.
    if (length != gOverride.length || std::memcmp(name, gOverride.name, static_cast<size_t>(length)) != 0) return -1;
    return gOverride.klass;
}

}  // extern "C"
