// The grouped-output switch of the 2D projection.
#include "graphics/groupoutput.h"

namespace {
int32_t groupOutput = 0;
}  // namespace

namespace kv::graphics {
void resetGroupOutput() { groupOutput = 0; }
}  // namespace kv::graphics

extern "C" {

int32_t aeGetGroupOutput(void) { return groupOutput; }
void aeSetGroupOutput(int32_t value) { groupOutput = value; }

}  // extern "C"
