// The elements lying inside a box a drag spans in a view window: the
// window's element index gives the ones whose boxes meet it, and each is
// taken when its own box lies inside.
#include <algorithm>

#include "figgen/hooks.h"
#include "figgen/services.h"
#include "figgen_internal.h"
#include "figgen/solidhooks.h"
#include "figgen/solids.h"
#include "hlwad/worklevel.h"

void apbget(int32_t window, const double* corners, int32_t mode, int32_t* keys, int32_t capacity, int32_t* count)
{
    kv::WorkLevel level("apbget");
    double view[6] = {};
    if (kv::figgen::hooks().modelToView(window, corners, 2, view) != 0) return;
    *count = 0;
    double box[6];
    for (int i = 0; i < 3; ++i) {
        box[i] = std::min(view[i], view[3 + i]);
        box[3 + i] = std::max(view[i], view[3 + i]);
    }
    const auto& s = kv::figgen::solidHooks();
    int32_t cursor = 0;
    do {
        int32_t found[64] = {}, n = 0;
        if (kv::figgen::boxScan(window, box, found, 64, &n, &cursor) != 0) return;
        for (int32_t i = 0; i < std::clamp(n, 0, 64); ++i) {
            const int32_t key = found[i] < 0 ? -found[i] : found[i];
            if (key == 0) continue;
            if (std::find(keys, keys + *count, key) != keys + *count) continue;
            double b[6] = {};
            if (s.elementBox(window, key, b) != 0) continue;
            if (b[0] < box[0] || b[1] < box[1] || b[3] > box[3] || b[4] > box[4]) continue;
            if (mode == 1 && s.isWall(key) == 0) continue;
            if (*count >= capacity) return;
            keys[(*count)++] = key;
        }
    } while (cursor != 0);
}
