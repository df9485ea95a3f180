// Shared by the renderer's fuzz entry points: the engine's 38 integer options
// as a plain table, so the drawers can read and set them without the engine.
#pragma once
#include <cstdint>

#include "graphics/api.h"
#include "hlwaz/lateentry.h"

namespace kvfuzz {

inline int32_t renderOptions[38];

inline void useOptionTable()
{
    kv::setLateEntry(&GraphicsApi::agGetIntOption, [](int32_t k, int32_t* v) -> int32_t {
        if (k < 0 || k > 37) return 1;
        *v = renderOptions[k];
        return 0;
    });
    kv::setLateEntry(&GraphicsApi::agSetIntOption, [](int32_t k, int32_t v) -> int32_t {
        if (k < 0 || k > 37) return 1;
        renderOptions[k] = v;
        return 0;
    });
}

}  // namespace kvfuzz
