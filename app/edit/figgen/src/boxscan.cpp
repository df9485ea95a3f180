// The figure commands' box scan: the drawn box records of a window's box
// buffer that meet a box, handed out as element keys.
#include <algorithm>
#include <cstdlib>

#include "figgen_internal.h"
#include "hlwaz/status.h"
#include "view/boxcache.h"
#include "view/boxquery.h"

namespace kv::figgen {

int32_t boxScan(int32_t window, const double* box, int32_t* keys, int32_t max, int32_t* n, int32_t* cursor)
{
    *n = 0;
    if (*cursor == 0) {
        float shown[6] = {};
        const int32_t saved = azerr;
        if (aoGetDispBox(window, 0, shown) != 0) {
            azerr = saved;
            return 0;
        }
    }
    constexpr int32_t kChunk = 64;
    int32_t records[kChunk * 11];
    while (*n < max) {
        int32_t found = 0;
        aoBoxQuery(box, records, std::min(kChunk, max - *n), &found, cursor);
        for (int32_t i = 0; i < found; ++i) keys[(*n)++] = std::abs(records[i * 11]);
        if (*cursor == 0) break;
    }
    return 0;
}

}  // namespace kv::figgen
