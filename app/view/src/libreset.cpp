// The view core's one reset is resetAll (view/table.h).
#include "hlwaz/libreset.h"
#include "view/table.h"

KV_LIBRARY_RESET(kvview, 6, kv::view::resetAll)
