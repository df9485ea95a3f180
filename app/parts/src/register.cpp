// Registering elements as parts: the selection's filter.
#include "parts/register.h"

#include "hlwa4/relation.h"
#include "layers/lists.h"
#include "shell/driver.h"

namespace {

// The relation an operation system's member keeps to its system.
constexpr int32_t kOperationParent = 35;
// b0LayerClass's classes of the layers that hold no part content.
constexpr int32_t kGridLines = 1, kMemo = 2;

void (*gWarn)(int32_t) = nullptr;

void warn(int32_t number)
{
    if (gWarn) {
        gWarn(number);
        return;
    }
    int32_t answer = 0;
    messageBoxByNumber(number, 1, 1, 1, &answer);
}

}  // namespace

namespace kv::parts {

void setSelectionWarnings(void (*w)(int32_t number)) { gWarn = w; }

}  // namespace kv::parts

int32_t abFilterSelection(int32_t* keys, int32_t count, int32_t* kept)
{
    int32_t flags = 0, n = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t key = keys[i];
        int32_t drop = 0;
        if (m_a4sfn(key, kOperationParent) > 0) {
            drop = 1;
        } else {
            const int32_t layer = b0LayerClass(4, key);
            if (layer == kGridLines) drop = 2;
            else if (layer == kMemo) drop = 4;
        }
        flags |= drop;
        if (drop == 0) keys[n++] = key;
    }
    *kept = n;
    if (flags & 1) warn(822);
    if (flags & 2) warn(821);
    if (flags & 4) warn(820);
    return flags;
}
