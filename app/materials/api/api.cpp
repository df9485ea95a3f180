// The materials subsystem's table and its neutral defaults.
#include "materials/api.h"

#include <cstring>

#include "hlwaz/status.h"

namespace kv::materials::absent {
namespace {

// A line type nobody knows is drawn solid: kind 1, no values, pattern length 0.
int32_t solidLineType(int32_t* cells, int32_t capacity)
{
    if (cells && capacity >= 3) {
        cells[0] = 1;
        cells[1] = 0;
        const float length = 0;
        std::memcpy(&cells[2], &length, sizeof length);
    }
    return kv::fail(1);
}

}  // namespace
}  // namespace kv::materials::absent

KV_PROVIDER_API_DEFINE(MaterialsApi, 35, KV_MATERIALS_API);
