// The shape edits' one reset: the late-bound table and the trimming
// parameter window's state.
#include "hlwaz/libreset.h"
#include "shape/editstest.h"
#include "shape/services.h"

namespace {
void resetShape()
{
    b0SetShapeServices(nullptr);
    kv::shape::edits::resetTrimParamWindow();
}
}  // namespace

KV_LIBRARY_RESET(kvshape, 11, resetShape)
