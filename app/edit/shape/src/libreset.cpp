// The shape edits' one reset: the crossing seam, the trimming
// parameter window's state and the angle panel's values.
#include "hlwaz/libreset.h"
#include "shape/editstest.h"
#include "shape/faceslope.h"
#include "shape/crossinghooks.h"

namespace {
void resetShape()
{
    kv::shape::setCrossingHooks(nullptr);
    kv::shape::edits::resetTrimParamWindow();
    kv::shape::resetAnglePanel();
}
}  // namespace

KV_LIBRARY_RESET(kvshape, 11, resetShape)
