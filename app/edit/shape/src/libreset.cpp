// The shape edits' one reset: the late-bound table.
#include "hlwaz/libreset.h"
#include "shape/services.h"

namespace {
void resetShape() { b0SetShapeServices(nullptr); }
}  // namespace

KV_LIBRARY_RESET(kvshape, 11, resetShape)
