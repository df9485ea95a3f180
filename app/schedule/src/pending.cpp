// Routines of the schedule that later work replaces, each with the plain
// behaviour the built parts rely on meanwhile.
#include "schedule/pending.h"

KV_BEGIN_C

// Replaced by the light options ("Construction schedule VII").
int32_t CKOLOP(int32_t*, int32_t*) { return 1; }

KV_END_C
