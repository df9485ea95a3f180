// The shape edits' one reset: the late-bound table, the trimming
// parameter window's state and the angle panel's values.
#include "hlwaz/libreset.h"
#include "shape/editstest.h"
#include "shape/faceslope.h"
#include "shape/services.h"

namespace {
void resetShape()
{
    b0SetShapeServices(nullptr);
    kv::shape::edits::resetTrimParamWindow();
    kv::shape::resetAnglePanel();
}
}  // namespace

KV_LIBRARY_RESET(kvshape, 11, resetShape)
