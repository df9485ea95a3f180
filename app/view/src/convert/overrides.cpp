// Attribute overrides read by number from the override store.
#include "view/displayhooks.h"
#include "view/members.h"

#include "hlwaz/status.h"
#include "view/services.h"

// Reads one numbered override set through the attrSetRead hook into the caller's buffer and
// reports its length only when it fits, so nWords stays 0 after a failure.
KV_BEGIN_C

int32_t aoReadIdxData(int32_t number, double* buf, int32_t capacity, int32_t* nWords)
{
    *nWords = 0;
    if (number < 1) return kv::fail(2);
    int32_t words = 0;
    const int32_t r = kv::view::overrideHooks().attrSetRead(number, buf, capacity < 0 ? 0 : capacity, &words);
    if (r == 1) return kv::fail(1);
    if (r != 0) return kv::fail(2);
    if (words < 0 || words > capacity) return kv::fail(1);
    *nWords = words;
    return 0;
}

KV_END_C
