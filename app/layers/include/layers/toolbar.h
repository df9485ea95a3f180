// The layer toolbars: the current group and layer of the current kind as
// caption texts 2 and 3 of the main window and as the caption of the
// "TOOLJ" items "レイヤー", "レイヤー２" and "レイヤー３".
#pragma once
#include <stdint.h>

#include "hlwaz/export.h"

KV_BEGIN_C

// A kind without a current group or layer gives empty names; the items read
// the group name, a blank and the layer name.
KV_EXPORT void b0LayerToolbarSync(void);

KV_END_C
