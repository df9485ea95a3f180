// The exchange channel's one reset: no area, lock or counters, as in a new
// process.
#include "hlwaz/libreset.h"
#include "hlwcn/channel.h"

KV_LIBRARY_RESET(hlwcn, 2, hlwcn::cncReset)
