// The display expansion of a window.
//
// Invariants
//  - Only the figure reader's placement dimension changes, and only for a
//    window that is open.
#include "view/expandmode.h"

#include "db/partparams.h"
#include "hlwaz/status.h"
#include "view/table.h"

KV_BEGIN_C

int32_t aoSetExpandMode(int32_t type, int32_t w, int32_t* previous)
{
    if (!kv::view::exists(w)) return kv::fail(1);
    int32_t now = 0;
    a7GetPlaceDim(&now);
    if (previous) *previous = now;
    a7SetPlaceDim(type == 2 || type == 3 ? type : 0);
    return 0;
}

KV_END_C
