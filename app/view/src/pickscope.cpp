// The element pick's scope, kept by the view core.
#include "view/pickscope.h"

int32_t PickScope = 0;
